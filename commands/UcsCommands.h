#pragma once
// UCS sets the user coordinate system of the active view from one of its
// options; UCSICON shows or hides that view's UCS icon. Neither changes the
// drawing: UCS changes are no undo steps.
class VexlorDocument;

// One option per run. False when the option request or the entity request of
// "OBject" is cancelled; true otherwise.
bool UcsCommand(VexlorDocument* doc);
// Always true.
bool UcsIconCommand(VexlorDocument* doc);
// The point options of UCS: false when one of their requests is cancelled.
// Points that define no frame (coinciding, or collinear for 3Points) print
// "Invalid plane" and leave the UCS as it was.
bool UcsBy3Points(VexlorDocument* doc);
bool UcsByZAxis(VexlorDocument* doc);

// UCS, UCSICON, in that order.
void RegisterUcsCommands();
