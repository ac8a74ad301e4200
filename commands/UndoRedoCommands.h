#pragma once
// UNDO and REDO: one step back or forward through the drawing's undo history.
class VexlorDocument;

bool UndoCommand(VexlorDocument* doc);
bool RedoCommand(VexlorDocument* doc);
