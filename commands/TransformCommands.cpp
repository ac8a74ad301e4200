// MOVE, COPY, SCALE, ROTATE, MIRROR and ERASE: select entities, give a base
// point, then a target that a preview follows. Every change is one transaction
// and one undo step; a cancel ends the command with false but keeps what was
// already committed.
#include "commands/TransformCommands.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <memory>

#include "commands/CommandLog.h"
#include "commands/CommandSteps.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "interaction/TransformDraggers.h"
#include "interaction/VexlorDocument.h"
#include "support/Tolerance.h"
#include "support/Translate.h"

namespace {

// The UCS the command's points were given in: the one of the view the input uses.
gp_Dir UcsNormal(VexlorDocument* doc)
{
    return doc->InputUcs().Direction();
}

// Where a selection and its base point led: cancelled, back to the base point
// request, or the drawing changed (a new selection follows).
enum class Step { Cancelled, AskBase, Changed };

using TargetStep = std::function<Step(const VexlorSelection&, const gp_Pnt& base)>;

// The shared flow: "Select objects", the base point, then the command's own
// target step, until an empty selection (whether anything changed) or a cancel (false).
bool RunModify(VexlorDocument* doc, const char* basePrompt, const TargetStep& target,
               SelectionUse use = SelectionUse::Change)
{
    bool changed = false;
    for (;;) {
        VexlorSelection selection;
        const InputResult picked = doc->SelectionInputLoop(tr_("Select objects"), selection, use);
        // A pre-selection is taken at once: whatever stays selected would be the next set.
        doc->ClearSelection();
        if (picked == InputResult::Cancelled)
            return false;
        if (picked != InputResult::Value)
            return changed;
        for (;;) {
            gp_Pnt base;
            const InputResult r = doc->GetPoint(tr_(basePrompt), base);
            if (r == InputResult::Cancelled)
                return false;
            if (r == InputResult::Empty)
                break;
            if (r != InputResult::Value)
                continue;
            const Step step = target(selection, base);
            if (step == Step::Cancelled)
                return false;
            if (step == Step::Changed) {
                changed = true;
                break;
            }
        }
    }
}

// Changes every selected entity in place, in one transaction. False when nothing
// was committed: the kernel refused the change (the transaction is aborted) or
// another writer holds the drawing.
bool ChangeEach(VexlorDocument* doc, const VexlorSelection& selection,
                const std::function<void(VexlorDbObject&)>& change)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return false;
    try {
        OCC_CATCH_SIGNALS
        for (int id : selection) {
            VexlorDbObject* object = t->GetWrite(id);
            if (object && !object->IsErased())
                change(*object);
        }
    } catch (const Standard_Failure&) {
        return false;
    }
    if (!t.Commit())
        return false;
    doc->UpdateActiveView();
    return true;
}

// Adds a changed copy of every selected entity, in one transaction; false as above.
bool CopyEach(VexlorDocument* doc, const VexlorSelection& selection,
              const std::function<void(VexlorDbObject&)>& change)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return false;
    try {
        OCC_CATCH_SIGNALS
        for (int id : selection) {
            const VexlorDbObject* source = t->GetRead(id);
            if (!source || source->IsErased())
                continue;
            std::unique_ptr<VexlorDbObject> copy = source->Clone();
            change(*copy);
            t->Add(std::move(copy));
        }
    } catch (const Standard_Failure&) {
        return false;
    }
    if (!t.Commit())
        return false;
    doc->UpdateActiveView();
    return true;
}

// "End point" again and again with the preview, each point handed to `step`.
RepeatEnd RepeatEndPoint(VexlorDocument* doc, const PreviewMaker& preview, const PointStep& step)
{
    return RepeatPointWithPreview(doc, tr_("End point"), preview, step);
}

// Where a base point's repeated end point led the modify flow.
Step AfterEndPoints(RepeatEnd end)
{
    if (end == RepeatEnd::Cancelled)
        return Step::Cancelled;
    return end == RepeatEnd::Finished ? Step::Changed : Step::AskBase;
}

void ReportRefused(VexlorDocument* doc)
{
    PrintMessage(doc, tr_("*Invalid input*"));
}

}  // namespace

bool MoveCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Start point", [doc](const VexlorSelection& selection, const gp_Pnt& start) {
        return AfterEndPoints(RepeatEndPoint(
            doc, [&] { return std::make_unique<TranslateDragger>(doc, selection, start); },
            [&](const gp_Pnt& end) {
                if (ChangeEach(doc, selection, [&](VexlorDbObject& o) { o.TranslateFromTo(start, end); }))
                    return Then::Finish;
                ReportRefused(doc);
                return Then::AskAgain;
            }));
    });
}

bool CopyCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Start point", [doc](const VexlorSelection& selection, const gp_Pnt& start) {
        bool copied = false;  // from this start point
        const RepeatEnd end = RepeatEndPoint(
            doc, [&] { return std::make_unique<TranslateDragger>(doc, selection, start); },
            [&](const gp_Pnt& end) {
                if (CopyEach(doc, selection, [&](VexlorDbObject& o) { o.TranslateFromTo(start, end); }))
                    copied = true;
                else
                    ReportRefused(doc);
                return Then::AskAgain;
            });
        if (end == RepeatEnd::Cancelled)
            return Step::Cancelled;
        return copied ? Step::Changed : Step::AskBase;
    }, SelectionUse::Read);
}

bool ScaleCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Base point", [doc](const VexlorSelection& selection, const gp_Pnt& base) {
        double reference = 1.0;  // for this base point only
        for (;;) {
            int keyword = -1;
            double value = 0.;
            const InputResult r = doc->GetDragDistanceOrKeyword(
                tr_("Scale factor or []"), QVariant(), std::make_unique<ScaleDragger>(doc, selection, base, reference),
                QStringLiteral("reference"), keyword, value);
            if (r == InputResult::Cancelled)
                return Step::Cancelled;
            if (r == InputResult::Empty)
                return Step::AskBase;
            if (r == InputResult::Keyword) {
                double length = 0.;
                const InputResult d = doc->DoGetDistance(tr_("Reference distance"), reference, length);
                if (d == InputResult::Cancelled)
                    return Step::Cancelled;
                if (d != InputResult::Value)
                    continue;
                if (!(length > 0.) || !std::isfinite(length)) {
                    PrintMessage(doc, WithNumber(tr_("Invalid reference distance %f"), length));
                    reference = 1.0;
                } else {
                    reference = length;
                }
                continue;
            }
            if (r != InputResult::Value)
                continue;
            if (!(value > 0.) || !std::isfinite(value)) {
                PrintMessage(doc, WithNumber(tr_("Invalid scale factor %f"), value));
                continue;
            }
            const double factor = value / reference;
            if (ChangeEach(doc, selection, [&](VexlorDbObject& o) { o.Scale(base, factor); }))
                return Step::Changed;
            ReportRefused(doc);
        }
    });
}

bool RotateCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Center of rotation", [doc](const VexlorSelection& selection, const gp_Pnt& centre) {
        double reference = 0.;  // for this centre only
        for (;;) {
            int keyword = -1;
            double angle = 0.;
            const InputResult r =
                doc->AngleInputLoop(tr_("Angle of rotation or []"), QVariant(), centre,
                                    std::make_unique<RotateDragger>(doc, selection, centre, reference),
                                    QStringLiteral("reference"), keyword, angle);
            if (r == InputResult::Cancelled)
                return Step::Cancelled;
            if (r == InputResult::Empty)
                return Step::AskBase;
            if (r == InputResult::Keyword) {
                gp_Pnt start;
                const InputResult s = doc->GetPoint(tr_("Reference angle, start point"), start);
                if (s == InputResult::Cancelled)
                    return Step::Cancelled;
                if (s != InputResult::Value)
                    continue;
                double referenceAngle = 0.;
                const InputResult e =
                    doc->GetAngleFrom(tr_("Reference angle, end point"), QVariant(), start, referenceAngle);
                if (e == InputResult::Cancelled)
                    return Step::Cancelled;
                if (e == InputResult::Value)
                    reference = referenceAngle;
                continue;
            }
            if (r != InputResult::Value)
                continue;
            const gp_Ax1 axis(centre, UcsNormal(doc));
            const double turn = angle - reference;
            if (ChangeEach(doc, selection, [&](VexlorDbObject& o) { o.Rotate(axis, turn); }))
                return Step::Changed;
            ReportRefused(doc);
        }
    });
}

bool MirrorCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Start point", [doc](const VexlorSelection& selection, const gp_Pnt& start) {
        return AfterEndPoints(RepeatEndPoint(
            doc, [&] { return std::make_unique<MirrorDragger>(doc, selection, start); },
            [&](const gp_Pnt& end) {
                // The mirror plane holds start -> end and the UCS normal: a point on the
                // start point or straight above it (a 3-D snap) defines none.
                const gp_Dir normal = UcsNormal(doc);
                const gp_Vec along(start, end);
                if (along.Magnitude() <= kTolerance || along.Crossed(gp_Vec(normal)).Magnitude() <= kTolerance) {
                    ReportRefused(doc);
                    return Then::AskAgain;
                }
                QString answer;
                if (doc->GetKeyword(tr_("Erase source objects [] ?"), QStringLiteral("yes,no"), answer,
                                    QStringLiteral("no")) == InputResult::Cancelled)
                    return Then::Cancel;
                const auto mirror = [&](VexlorDbObject& o) { o.MirrorAboutLine(start, end, normal); };
                const bool done = answer == QLatin1String("yes") ? ChangeEach(doc, selection, mirror)
                                                                 : CopyEach(doc, selection, mirror);
                if (done)
                    return Then::Finish;
                ReportRefused(doc);
                return Then::AskAgain;
            }));
    });
}

bool EraseCommand(VexlorDocument* doc)
{
    bool erased = false;
    for (;;) {
        VexlorSelection selection;
        const InputResult picked = doc->SelectionInputLoop(tr_("Select objects:"), selection);
        doc->ClearSelection();
        if (picked == InputResult::Cancelled)
            return false;
        if (picked != InputResult::Value)
            return erased;
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t)
            continue;
        for (int id : selection)
            t->Erase(id);
        if (t.Commit()) {
            erased = true;
            doc->UpdateActiveView();
        }
    }
}
