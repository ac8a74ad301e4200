// PEDIT: the polyline it edits stays taken for writing in one open transaction
// while the edit loop waits; every conversion, open, close and join commits it
// and opens the next, so each is its own undo step.
#include "commands/PeditCommand.h"

#include <Geom2d_Curve.hxx>
#include <gp_Ax3.hxx>

#include <memory>
#include <optional>
#include <vector>

#include "commands/CommandLog.h"
#include "commands/KernelCalls.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

namespace {

using Curves2d = std::vector<Handle(Geom2d_Curve)>;

// How a stage of PEDIT ended: back to "Select polyline", on to the edit loop, or cancelled.
enum class Stage { SelectAgain, Edit, Cancelled };

// The entity's curves in the plane (which may be replaced by the curves' own plane);
// see CurvesInPlane. A kernel failure counts as no usable curve.
int CurvesOf(const VexlorDbObject* object, Curves2d& curves, gp_Ax3& plane)
{
    const auto* entity = dynamic_cast<const VexlorEntity*>(object);
    if (!entity || entity->IsErased())
        return CurvesNone;
    int found = CurvesNone;
    if (!CatchKernel([&] { found = entity->GetCurvesInPlane(curves, plane); }))
        return CurvesNone;
    return found;
}

// Asks a yes/no question without default; an empty answer is `emptyMeans`.
InputResult AskYesNo(VexlorDocument* doc, const QString& prompt, bool emptyMeans, bool& yes)
{
    int index = -1;
    const InputResult r = doc->GetKeyword(prompt, tr_("yes,no"), index);
    if (r == InputResult::Value)
        yes = index == 0;
    else if (r == InputResult::Empty)
        yes = emptyMeans;
    return r == InputResult::Empty ? InputResult::Value : r;
}

// Steps 2-4: a curve that is not a polyline becomes one in the UCS plane. On Edit,
// `id` is the new polyline's and `t` holds a fresh transaction.
Stage ConvertToPolyline(VexlorDocument* doc, std::optional<TransactionGuard>& t, int& id)
{
    gp_Ax3 plane = doc->InputUcs();
    Curves2d curves;
    const int found = CurvesOf((*t)->GetRead(id), curves, plane);
    if (found == CurvesNotParallel) {
        PrintMessage(doc, tr_("Selected object is not parallel to current UCS"));
        return Stage::SelectAgain;
    }
    if (found == CurvesNone) {
        PrintMessage(doc, tr_("Selected object can't be converted to polyline"));
        return Stage::SelectAgain;
    }
    bool yes = false;
    InputResult r = AskYesNo(doc, tr_("Selected object is not a polyline. Convert it [] ?"), true, yes);
    if (r == InputResult::Cancelled)
        return Stage::Cancelled;
    if (!yes)
        return Stage::SelectAgain;

    auto poly = std::make_unique<VexlorPolyLine>(plane);
    int refused = 0;
    for (const Handle(Geom2d_Curve)& curve : curves) {
        bool joined = false;
        if (!CatchKernel([&] { joined = poly->JoinCurve(curve, plane); }) || !joined)
            ++refused;
    }
    if (curves.empty() || refused == int(curves.size())) {
        PrintMessage(doc, tr_("Failed creating polyline from selected object"));
        return Stage::SelectAgain;
    }
    if (refused != 0) {
        r = AskYesNo(doc, WithCount(tr_("Failed converting %d segments. Continue [] ?"), refused), false, yes);
        if (r == InputResult::Cancelled)
            return Stage::Cancelled;
        if (!yes)
            return Stage::SelectAgain;
    }
    (*t)->Erase(id);
    const int polyId = (*t)->Add(std::move(poly));
    if (polyId < 0 || !t->Commit())
        return Stage::SelectAgain;
    doc->UpdateActiveView();
    id = polyId;
    t.emplace(doc->GetDatabase().StartTransaction());
    return *t ? Stage::Edit : Stage::SelectAgain;
}

// Step 6: joins the selected curves that chain onto the polyline, in passes until
// a pass joins nothing (a curve may chain only onto one joined before it).
InputResult JoinTo(VexlorDocument* doc, std::optional<TransactionGuard>& t, int id, VexlorPolyLine& poly)
{
    VexlorSelection selection;
    const InputResult r = doc->GetSelection(tr_("Select objects to join"), selection,
                                            std::make_unique<VexlorSelectionFilterSkipOne>(id));
    doc->ClearSelection();
    if (r != InputResult::Value)
        return r;

    struct Candidate {
        int id;
        Curves2d curves;
        gp_Ax3 plane;
    };
    std::vector<Candidate> candidates;
    for (int picked : selection) {
        Candidate c{picked, {}, poly.GetLocation()};
        if (picked != id && CurvesOf((*t)->GetRead(picked), c.curves, c.plane) > CurvesNone && !c.curves.empty())
            candidates.push_back(std::move(c));
    }
    std::vector<int> joined;
    for (bool progress = true; progress;) {
        progress = false;
        for (auto it = candidates.begin(); it != candidates.end(); ++it) {
            bool accepted = false;
            if (CatchKernel([&] { accepted = poly.JoinCurves(it->curves, it->plane); }) && accepted) {
                joined.push_back(it->id);
                candidates.erase(it);
                progress = true;
                break;
            }
        }
    }
    const int selected = selection.GetCount();
    const int added = int(joined.size());
    if (added == selected)
        PrintMessage(doc, WithCount(tr_("Added all %d objects"), selected));
    else if (added > 0)
        PrintMessage(doc, WithCounts(tr_("Added %d of %d objects"), {added, selected}));
    else
        PrintMessage(doc, tr_("No objects were added to polyline"));
    for (int joinedId : joined)
        (*t)->Erase(joinedId);
    return InputResult::Value;
}

// Commits the edit so far, redraws, and opens the transaction of the next one.
bool CommitAndReopen(VexlorDocument* doc, std::optional<TransactionGuard>& t)
{
    t->Commit();
    doc->UpdateActiveView();
    t.emplace(doc->GetDatabase().StartTransaction());
    return bool(*t);
}

// Step 5: open, close and join until an empty answer.
Stage EditPolyline(VexlorDocument* doc, std::optional<TransactionGuard>& t, int id)
{
    for (;;) {
        VexlorPolyLine* poly = (*t)->GetWriteAs<VexlorPolyLine>(id);
        if (!poly)
            return Stage::SelectAgain;
        const bool closed = poly->IsClosed();
        int index = -1;
        const InputResult r =
            doc->GetKeyword(tr_("Edit polyline command []"), closed ? tr_("open") : tr_("join,close"), index);
        if (r == InputResult::Cancelled)
            return Stage::Cancelled;
        if (r == InputResult::Empty) {
            t->Commit();
            doc->UpdateActiveView();
            return Stage::SelectAgain;
        }
        if (r != InputResult::Value)
            continue;
        if (closed) {
            poly->Open();
        } else if (index == 1) {
            CatchKernel([&] { poly->Close(); });
        } else {
            const InputResult j = JoinTo(doc, t, id, *poly);
            if (j == InputResult::Cancelled)
                return Stage::Cancelled;
            if (j != InputResult::Value)
                continue;
        }
        if (!CommitAndReopen(doc, t))
            return Stage::SelectAgain;
    }
}

}  // namespace

bool PeditCommand(VexlorDocument* doc)
{
    for (;;) {
        int id = -1;
        const InputResult r = doc->GetEntity(tr_("Select polyline"), id);
        doc->ClearSelection();
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;
        // Aborted on every way out that does not commit it.
        std::optional<TransactionGuard> t;
        t.emplace(doc->GetDatabase().StartTransaction());
        if (!*t)
            continue;
        const VexlorDbObject* object = (*t)->GetRead(id);
        if (!object || object->IsErased())
            continue;
        Stage stage = Stage::Edit;
        if (!dynamic_cast<const VexlorPolyLine*>(object))
            stage = ConvertToPolyline(doc, t, id);
        if (stage == Stage::Edit)
            stage = EditPolyline(doc, t, id);
        if (stage == Stage::Cancelled)
            return false;
    }
}
