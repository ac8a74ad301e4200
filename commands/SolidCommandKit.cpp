#include "commands/SolidCommandKit.h"

#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

void PrintMessage(VexlorDocument* doc, const QString& text)
{
    doc->GetLineInput().Model().AddHistory(text);
}

QString WithCount(const QString& text, int count)
{
    return QString(text).replace(QStringLiteral("%d"), QString::number(count));
}

SelectionClasses ClassifySelection(VexlorDocument* doc, const VexlorSelection& selection, bool acceptRegions)
{
    SelectionClasses classes;
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return classes;
    for (int id : selection) {
        VexlorDbObject* object = t->GetRead(id);
        if (!object || object->IsErased())
            continue;
        const bool solid = acceptRegions ? dynamic_cast<VexlorSurfaced*>(object) != nullptr
                                         : dynamic_cast<VexlorShape*>(object) != nullptr;
        (solid ? classes.solids : classes.others).push_back(id);
    }
    t.Abort();
    return classes;
}

void ReportDiscarded(VexlorDocument* doc, const SelectionClasses& classes)
{
    if (!classes.others.empty())
        PrintMessage(doc, WithCount(tr_("Discarded %d non-solid objects"), int(classes.others.size())));
}

bool CleanUpSolidsCommand(VexlorDocument* doc, const QString& prompt, ShapeCleanup clean)
{
    for (;;) {
        VexlorSelection selection;
        const int r = doc->SelectionInputLoop(prompt, selection);
        doc->ClearSelection();
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        const SelectionClasses classes = ClassifySelection(doc, selection);
        if (classes.solids.empty()) {
            PrintMessage(doc, tr_("No solids selected"));
            continue;
        }
        ReportDiscarded(doc, classes);
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        for (int id : classes.solids) {
            VexlorShape* solid = t->GetWriteAs<VexlorShape>(id);
            if (!solid)
                continue;
            TopoDS_Shape cleaned;
            // A failure keeps the solid's shape.
            if (CatchKernel([&] { cleaned = clean(solid->GetShape()); }) && !cleaned.IsNull())
                solid->SetShape(cleaned);
        }
        t.Commit();
        doc->UpdateActiveView();
    }
}
