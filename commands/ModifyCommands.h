#pragma once
// Undo and redo, the commands that move, copy, scale, rotate, mirror and erase
// selected entities, and the offset command. Each runs on the drawing's worker.
class VexlorDocument;

bool UndoCommand(VexlorDocument* doc);
bool RedoCommand(VexlorDocument* doc);
bool MoveCommand(VexlorDocument* doc);
bool CopyCommand(VexlorDocument* doc);
bool ScaleCommand(VexlorDocument* doc);
bool RotateCommand(VexlorDocument* doc);
bool MirrorCommand(VexlorDocument* doc);
bool EraseCommand(VexlorDocument* doc);
bool OffsetCommand(VexlorDocument* doc);

// UNDO, REDO, MOVE, COPY, SCALE, ROTATE, MIRROR, ERASE and OFFSET, in that order.
void RegisterModifyCommands();
