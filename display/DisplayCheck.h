#pragma once
// Whether a drawing's display shows exactly its live entities on layers that
// are on (an entity with nothing to draw, such as a zero-length line, is shown
// by nothing). GUI thread; the caller holds the store's read lock.
#include <QString>

#include <vector>

class DrawingDisplay;
class VexlorDatabase;

// One line per fault found; empty when the display matches the store.
std::vector<QString> CheckDisplay(const VexlorDatabase& db, const DrawingDisplay& display);
