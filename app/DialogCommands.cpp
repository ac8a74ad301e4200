/*
 * Binds command names to dialog functions and runs SHAPEINFO's pick loop. The dialog commands only
 * hand the drawing to their dialog runner and drop its result, so they succeed whatever the user
 * chose. SHAPEINFO alone reads the database, in one short transaction per pick.
 */
#include "app/DialogCommands.h"

#include "app/Dialogs.h"
#include "commands/CommandLog.h"
#include "database/VexlorSurfaced.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

void RegisterDialogCommands()
{
    RegisterCommand(QStringLiteral("TEXTURES"), &TexturesCommand);
    RegisterCommand(QStringLiteral("MATERIALS"), &MaterialsCommand);
    RegisterCommand(QStringLiteral("LAYERS"), &LayersCommand);
    RegisterCommand(QStringLiteral("SHAPEINFO"), &ShapeInfoCommand);
}

bool TexturesCommand(VexlorDocument* drawing)
{
    EditTextures(drawing);
    return true;
}

bool MaterialsCommand(VexlorDocument* drawing)
{
    EditMaterials(drawing);
    return true;
}

bool LayersCommand(VexlorDocument* drawing)
{
    EditLayers(drawing);
    return true;
}

bool DraftingCommand(VexlorDocument* drawing)
{
    DraftingDialog(drawing);
    return true;
}

bool OsnapCommand(VexlorDocument* drawing)
{
    OsnapDialog(drawing);
    return true;
}

bool ShapeInfoCommand(VexlorDocument* drawing)
{
    if (!drawing)
        return false;
    for (;;) {
        int id = -1;
        const InputResult picked = drawing->GetEntity(tr_("Select a shape:"), id, SelectionUse::Read);
        // Cleared after every pick, whatever its outcome, so no pick stays selected into the next
        // round.
        drawing->ClearSelection();
        // StepAfter sorts the input: AskAgain repeats the prompt, GoOn goes on to read the picked
        // id, and every other step ends the command, returning true only for Finish.
        const LoopStep step = StepAfter(picked);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        // Read the shape, then close the transaction before the window opens: the
        // drawing stays free for others while the user reads.
        TopoDS_Shape shape;
        bool hasShape = false;
        if (VexlorTransaction* t = drawing->GetDatabase().StartTransaction()) {
            TransactionGuard read(t);
            // Peek may yield nothing for the id. Only a surfaced object is cast, and its shape is
            // copied into the local before the guard closes the transaction at the end of this
            // block.
            if (const VexlorDbObject* object = t->Peek(id); object && object->IsSurfaced()) {
                shape = static_cast<const VexlorSurfaced*>(object)->GetShape();
                hasShape = true;
            }
        }
        if (hasShape)
            ShowShapeInfo(shape);
        else
            PrintMessage(drawing, tr_("Selected object has no shape"));
    }
}
