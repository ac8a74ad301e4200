#pragma once
// Whether a drawing's display shows exactly its live entities on layers that
// are on (an entity with nothing to draw, such as a zero-length line, is shown
// by nothing), each curve in the batch slot that holds it and at its own
// points (those of the true curve sampled for the view it is drawn for, or the
// coarse sampling's), each pickable batch's pick data over exactly the segments it draws,
// no pick owner for an entity that is gone, and the context's selection just
// what is highlighted as selected. GUI thread; the caller holds the store's
// read lock.
#include <QString>

#include <vector>

class DrawingDisplay;
class VexlorDatabase;

// One line per fault found; empty when the display matches the store.
std::vector<QString> CheckDisplay(const VexlorDatabase& db, const DrawingDisplay& display);
