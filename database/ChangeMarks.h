#pragma once
// How a change is remembered while it is made, for the database's commits and a
// transaction's own view alike: the drawing's settings as one flag, the objects
// listed in name tables by id, a set a table.
#include <array>

#include "database/VexlorDatabase.h"

// Marks the drawing's settings changed, or the object's id in its table's set;
// the object's table kind, or -1.
int MarkChangedId(std::array<IdSet, TableKindCount>& changedIds, bool& settingsChanged, const VexlorDbObject& object,
                  int id);
