#pragma once
// The curve-drawing commands. Each loops over its prompts and commits every new
// curve as its own undo step. An empty input at the first prompt ends it with
// true; a cancel ends it with whether this run drew anything.
class VexlorDocument;

// Construction lines through one point.
bool XLineCommand(VexlorDocument* doc);
// Chains of line segments.
bool LineCommand(VexlorDocument* doc);
// Circles by centre and radius; remembers the radius as "CircleRadius".
bool CircleCommand(VexlorDocument* doc);
// Arcs through three points.
bool ArcCommand(VexlorDocument* doc);
// Full ellipses from one axis and the distance to the other.
bool EllipseCommand(VexlorDocument* doc);
// Elliptical arcs: an ellipse as for ELLIPSE, then a start and an end angle.
bool EllipseArcCommand(VexlorDocument* doc);

// XLINE, LINE, CIRCLE, ARC, ELLIPSE, ELLIPSEARC, in that order.
void RegisterDrawCommands();
