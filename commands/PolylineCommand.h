#pragma once
// POLYLINE: one polyline of straight and arc segments at a time, in the plane
// of the UCS through its first point.
class VexlorDocument;

// True when an empty input ends it at "First point" or "Next point or []"; false on a cancel.
bool PolylineCommand(VexlorDocument* doc);
