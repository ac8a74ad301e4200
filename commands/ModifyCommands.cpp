/*
 * Binds each editing command name to the function that carries it out, through the command
 * registry; the calls run in the order the header gives for the group.
 */
#include "commands/ModifyCommands.h"

#include "commands/OffsetCommand.h"
#include "commands/TransformCommands.h"
#include "commands/UndoRedoCommands.h"

#include "interaction/CommandRegistry.h"

void RegisterModifyCommands()
{
    RegisterCommand("UNDO", UndoCommand);
    RegisterCommand("REDO", RedoCommand);
    RegisterCommand("MOVE", MoveCommand);
    RegisterCommand("COPY", CopyCommand);
    RegisterCommand("SCALE", ScaleCommand);
    RegisterCommand("ROTATE", RotateCommand);
    RegisterCommand("MIRROR", MirrorCommand);
    RegisterCommand("ERASE", EraseCommand);
    RegisterCommand("OFFSET", OffsetCommand);
}
