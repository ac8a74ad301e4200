#pragma once
// The editing command group: UNDO, REDO, MOVE, COPY, SCALE, ROTATE, MIRROR,
// ERASE and OFFSET, in that order.
void RegisterModifyCommands();
