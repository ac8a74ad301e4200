// MOVE, COPY, SCALE, ROTATE, MIRROR and ERASE: select entities, give a base
// point, then a target that a preview follows. Every change is one transaction
// and one undo step; a cancel ends the command with false but keeps what was
// already committed.
#include "commands/ModifyCommands.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <memory>

#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "interaction/TransformDraggers.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

constexpr double kTolerance = 1e-7;

void Print(VexlorDocument* doc, const QString& text)
{
    doc->GetLineInput().Model().AddHistory(text);
}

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
bool RunModify(VexlorDocument* doc, const char* basePrompt, const TargetStep& target)
{
    bool changed = false;
    for (;;) {
        VexlorSelection selection;
        const int picked = doc->SelectionInputLoop(tr_("Select objects"), selection);
        // A pre-selection is taken at once: whatever stays selected would be the next set.
        doc->ClearSelection();
        if (picked < 0)
            return false;
        if (picked == 0)
            return changed;
        for (;;) {
            gp_Pnt base;
            const int r = doc->GetPoint(tr_(basePrompt), base);
            if (r == -1)
                return false;
            if (r == 0)
                break;
            if (r != 1)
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
            copy->ResetPresentation();  // the copy gets a display object of its own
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

// The translated message with its "%f" replaced by the value as printf writes it.
QString WithNumber(const char* message, double value)
{
    return tr_(message).replace(QStringLiteral("%f"), QString::number(value, 'f', 6));
}

int AskEndPoint(VexlorDocument* doc, std::unique_ptr<VexlorDragger> preview, gp_Pnt& end)
{
    return doc->GetPointDrag(tr_("End point"), std::move(preview), end);
}

void ReportRefused(VexlorDocument* doc)
{
    Print(doc, tr_("*Invalid input*"));
}

}  // namespace

bool MoveCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Start point", [doc](const VexlorSelection& selection, const gp_Pnt& start) {
        for (;;) {
            gp_Pnt end;
            const int r = AskEndPoint(doc, std::make_unique<TranslateDragger>(doc, selection, start), end);
            if (r == -1)
                return Step::Cancelled;
            if (r == 0)
                return Step::AskBase;
            if (r != 1)
                continue;
            if (ChangeEach(doc, selection, [&](VexlorDbObject& o) { o.TranslateFromTo(start, end); }))
                return Step::Changed;
            ReportRefused(doc);
        }
    });
}

bool CopyCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Start point", [doc](const VexlorSelection& selection, const gp_Pnt& start) {
        bool copied = false;  // from this start point
        for (;;) {
            gp_Pnt end;
            const int r = AskEndPoint(doc, std::make_unique<TranslateDragger>(doc, selection, start), end);
            if (r == -1)
                return Step::Cancelled;
            if (r == 0)
                return copied ? Step::Changed : Step::AskBase;
            if (r != 1)
                continue;
            if (CopyEach(doc, selection, [&](VexlorDbObject& o) { o.TranslateFromTo(start, end); }))
                copied = true;
            else
                ReportRefused(doc);
        }
    });
}

bool ScaleCommand(VexlorDocument* doc)
{
    return RunModify(doc, "Base point", [doc](const VexlorSelection& selection, const gp_Pnt& base) {
        double reference = 1.0;  // for this base point only
        for (;;) {
            int keyword = -1;
            double value = 0.;
            const int r = doc->GetDragDistanceOrKeyword(
                tr_("Scale factor or []"), QVariant(), std::make_unique<ScaleDragger>(doc, selection, base, reference),
                QStringLiteral("reference"), keyword, value);
            if (r == -1)
                return Step::Cancelled;
            if (r == 0)
                return Step::AskBase;
            if (r == 2) {
                double length = 0.;
                const int d = doc->DoGetDistance(tr_("Reference distance"), reference, length);
                if (d == -1)
                    return Step::Cancelled;
                if (d != 1)
                    continue;
                if (!(length > 0.) || !std::isfinite(length)) {
                    Print(doc, WithNumber("Invalid reference distance %f", length));
                    reference = 1.0;
                } else {
                    reference = length;
                }
                continue;
            }
            if (r != 1)
                continue;
            if (!(value > 0.) || !std::isfinite(value)) {
                Print(doc, WithNumber("Invalid scale factor %f", value));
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
            const int r = doc->AngleInputLoop(tr_("Angle of rotation or []"), QVariant(), centre,
                                              std::make_unique<RotateDragger>(doc, selection, centre, reference),
                                              QStringLiteral("reference"), keyword, angle);
            if (r == -1)
                return Step::Cancelled;
            if (r == 0)
                return Step::AskBase;
            if (r == 2) {
                gp_Pnt start;
                const int s = doc->GetPoint(tr_("Reference angle, start point"), start);
                if (s == -1)
                    return Step::Cancelled;
                if (s != 1)
                    continue;
                double referenceAngle = 0.;
                const int e = doc->GetAngleFrom(tr_("Reference angle, end point"), QVariant(), start, referenceAngle);
                if (e == -1)
                    return Step::Cancelled;
                if (e == 1)
                    reference = referenceAngle;
                continue;
            }
            if (r != 1)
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
        for (;;) {
            gp_Pnt end;
            const int r = AskEndPoint(doc, std::make_unique<MirrorDragger>(doc, selection, start), end);
            if (r == -1)
                return Step::Cancelled;
            if (r == 0)
                return Step::AskBase;
            if (r != 1)
                continue;
            // The mirror plane holds start -> end and the UCS normal: a point on the
            // start point or straight above it (a 3-D snap) defines none.
            const gp_Dir normal = UcsNormal(doc);
            const gp_Vec along(start, end);
            if (along.Magnitude() <= kTolerance || along.Crossed(gp_Vec(normal)).Magnitude() <= kTolerance) {
                ReportRefused(doc);
                continue;
            }
            QString answer;
            if (doc->GetKeyword(tr_("Erase source objects [] ?"), QStringLiteral("yes,no"), answer,
                                QStringLiteral("no")) == -1)
                return Step::Cancelled;
            const auto mirror = [&](VexlorDbObject& o) { o.MirrorAboutLine(start, end, normal); };
            const bool done = answer == QLatin1String("yes") ? ChangeEach(doc, selection, mirror)
                                                              : CopyEach(doc, selection, mirror);
            if (done)
                return Step::Changed;
            ReportRefused(doc);
        }
    });
}

bool EraseCommand(VexlorDocument* doc)
{
    bool erased = false;
    for (;;) {
        VexlorSelection selection;
        const int picked = doc->SelectionInputLoop(tr_("Select objects:"), selection);
        doc->ClearSelection();
        if (picked < 0)
            return false;
        if (picked == 0)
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
