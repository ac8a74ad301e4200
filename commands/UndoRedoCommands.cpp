// UNDO and REDO step through the drawing's undo history. Their messages are
// printed as they stand: scripts and users match them literally.
#include "commands/UndoRedoCommands.h"

#include "commands/CommandLog.h"
#include "interaction/VexlorDocument.h"

namespace {

bool StepHistory(VexlorDocument* doc, bool undo)
{
    VexlorDatabase& db = doc->GetDatabase();
    if (undo ? db.Undo() : db.Redo()) {
        PrintMessage(doc, undo ? QStringLiteral("UNDONE") : QStringLiteral("REDONE"));
        doc->UpdateActiveView();
    } else {
        PrintMessage(doc, undo ? QStringLiteral("NOTHING TO UNDO") : QStringLiteral("LAST COMMAND DIDN'T UNDO THINGS"));
    }
    return true;
}

}  // namespace

bool UndoCommand(VexlorDocument* doc)
{
    return StepHistory(doc, true);
}

bool RedoCommand(VexlorDocument* doc)
{
    return StepHistory(doc, false);
}
