#pragma once
// The drawing a table-editing dialog works on: its database, and its status bar
// for the text shown while the dialog's commit redisplays what changed. A dialog
// opened from another one gets the same target.
#include <functional>

#include <QString>

class VexlorDatabase;
class VexlorDocument;

struct TableTarget {
    VexlorDatabase* database = nullptr;  // null: no drawing
    std::function<void(const QString&)> beginProgress;
    std::function<void()> endProgress;
};

// The drawing's database and status bar; an empty target for a null drawing.
TableTarget TargetOf(VexlorDocument* drawing);
