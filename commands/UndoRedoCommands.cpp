// UNDO and REDO step through the drawing's undo history. Their messages are
// printed as they stand: scripts and users match them literally.
#include "commands/ModifyCommands.h"

#include "interaction/VexlorDocument.h"

namespace {

bool StepHistory(VexlorDocument* doc, bool undo)
{
    VexlorDatabase& db = doc->GetDatabase();
    LineInputModel& line = doc->GetLineInput().Model();
    if (undo ? db.Undo() : db.Redo()) {
        line.AddHistory(undo ? QStringLiteral("UNDONE") : QStringLiteral("REDONE"));
        doc->UpdateActiveView();
    } else {
        line.AddHistory(undo ? QStringLiteral("NOTHING TO UNDO") : QStringLiteral("LAST COMMAND DIDN'T UNDO THINGS"));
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
