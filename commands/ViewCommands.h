#pragma once
// VIEW and SHADE choose a standard projection or a shading mode for the main
// window's active view. One keyword per run; nothing in the drawing changes.
class VexlorDocument;

// False when the keyword request is cancelled; true otherwise.
bool ViewCommand(VexlorDocument* doc);
bool ShadeCommand(VexlorDocument* doc);

// VIEW, SHADE, in that order.
void RegisterViewCommands();
