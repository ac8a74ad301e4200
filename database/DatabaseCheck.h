#pragma once
// Whether a drawing's store holds together: handles unique and below the next
// handle, every reference from an entity, a layer, a material or the current
// settings to a live table object of the right kind, and the name maps listing
// exactly the live table objects. Read-only; the caller holds the store's read
// lock (or is its only user).
#include <QString>

#include <vector>

class VexlorDatabase;

// One line per fault found; empty when the store is sound.
std::vector<QString> CheckDatabase(const VexlorDatabase& db);
