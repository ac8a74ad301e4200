#pragma once
// The commands that move, copy, scale, rotate, mirror and erase selected
// entities. Each runs on the drawing's worker.
class VexlorDocument;

bool MoveCommand(VexlorDocument* doc);
bool CopyCommand(VexlorDocument* doc);
bool ScaleCommand(VexlorDocument* doc);
bool RotateCommand(VexlorDocument* doc);
bool MirrorCommand(VexlorDocument* doc);
bool EraseCommand(VexlorDocument* doc);
