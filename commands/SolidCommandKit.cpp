/*
 * Sorts a picked selection into solids and other entities, and builds on that sorting the opening
 * selection requests and the clean-up loop that the solid commands share. Each request clears the
 * drawing's selection, classifies the picked ids through a transaction that only reads and is then
 * aborted, prints why a selection was refused, and returns Retry so the caller asks again.
 */
#include "commands/SolidCommandKit.h"

#include <TopExp_Explorer.hxx>

#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

SelectionClasses ClassifySelection(VexlorDocument* doc, const VexlorSelection& selection, bool acceptRegions)
{
    SelectionClasses classes;
    // When no transaction can start, both lists come back empty and SelectSolids then reports that
    // no solids were selected.
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return classes;
    for (int id : selection) {
        // Only the class is read: no copy of the object and its shape.
        const VexlorDbObject* object = t->Peek(id);
        if (!object || object->IsErased())
            continue;
        // With regions accepted any VexlorSurfaced counts; otherwise only a VexlorShape does.
        const bool solid = acceptRegions ? dynamic_cast<const VexlorSurfaced*>(object) != nullptr
                                         : dynamic_cast<const VexlorShape*>(object) != nullptr;
        (solid ? classes.solids : classes.others).push_back(id);
    }
    t.Abort();
    return classes;
}

bool HasGeometry(const TopoDS_Shape& shape)
{
    // A null shape, or one with no vertex such as an empty compound, has no geometry.
    return !shape.IsNull() && TopExp_Explorer(shape, TopAbs_VERTEX).More();
}

void ReportDiscarded(VexlorDocument* doc, const SelectionClasses& classes)
{
    if (!classes.others.empty())
        PrintMessage(doc, WithCount(tr_("Discarded %d non-solid objects"), int(classes.others.size())));
}

InputResult SelectSolids(VexlorDocument* doc, const QString& prompt, SelectionClasses& classes, bool acceptRegions,
                         VexlorSelection* picked, SelectionUse use)
{
    VexlorSelection selection;
    const InputResult r = doc->SelectionInputLoop(prompt, selection, use);
    // Cleared before the result is checked, so a cancel or an empty input also leaves nothing
    // selected.
    doc->ClearSelection();
    if (r != InputResult::Value)
        return r;
    classes = ClassifySelection(doc, selection, acceptRegions);
    // `picked` is filled before the solid check, so it holds the selection even when Retry
    // follows.
    if (picked)
        *picked = selection;
    if (classes.solids.empty()) {
        PrintMessage(doc, acceptRegions ? tr_("No solids nor regions selected") : tr_("No solids selected"));
        return InputResult::Retry;
    }
    ReportDiscarded(doc, classes);
    return InputResult::Value;
}

InputResult SelectSolidsToCombine(VexlorDocument* doc, SelectionClasses& classes, const QString& noSolidMessage)
{
    VexlorSelection selection;
    const InputResult r = doc->SelectionInputLoop(tr_("Select objects :"), selection);
    doc->ClearSelection();
    if (r != InputResult::Value)
        return r;
    classes = ClassifySelection(doc, selection);
    // Zero solids prints the caller's message and exactly one prints the shared one; both return
    // Retry.
    if (classes.solids.size() < 2) {
        PrintMessage(doc, classes.solids.empty() ? noSolidMessage : tr_("Must select at least 2 solids"));
        return InputResult::Retry;
    }
    ReportDiscarded(doc, classes);
    return InputResult::Value;
}

bool CleanUpSolidsCommand(VexlorDocument* doc, const QString& prompt, ShapeCleanup clean)
{
    for (;;) {
        SelectionClasses classes;
        const InputResult r = SelectSolids(doc, prompt, classes);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        for (int id : classes.solids) {
            // A null from GetWriteAs skips that id without stopping the others.
            VexlorShape* solid = t->GetWriteAs<VexlorShape>(id);
            if (!solid)
                continue;
            TopoDS_Shape cleaned;
            // A failure keeps the solid's shape.
            if (CatchKernel([&] { cleaned = clean(solid->GetShape()); }) && !cleaned.IsNull())
                solid->SetShape(cleaned);
        }
        // The commit runs even when no solid changed; the loop then asks for a new selection.
        t.Commit();
        doc->UpdateActiveView();
    }
}
