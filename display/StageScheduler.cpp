#include "display/StageScheduler.h"

#include <OSD_Parallel.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

#include "display/BatchSensitiveSet.h"
#include "display/FirstDrawWeight.h"
#include "display/RendererBuffers.h"

StageScheduler::StageScheduler(const Handle(AIS_InteractiveContext)& context, CurveStore& store)
    : context_(context), store_(store)
{
}

template <class Visit>
void StageScheduler::forEachBatchAt(DisplayStage stage, Visit visit) const
{
    store_.ForEachListed([&](const Handle(CurveBatch)& batch) {
        if (batch->GetStage() == stage && batch->LiveCount() > 0)
            visit(batch);
    });
}

template <class Visit>
void StageScheduler::forEachSolidAt(DisplayStage stage, Visit visit)
{
    store_.ForEachOwn([&](const Object& object, ObjectStage& at) {
        if (at.Get() == stage)
            visit(object, at);
    });
}

size_t StageScheduler::batchesAt(DisplayStage stage) const
{
    size_t count = 0;
    forEachBatchAt(stage, [&](const Handle(CurveBatch)&) { ++count; });
    return count;
}

size_t StageScheduler::solidsAt(DisplayStage stage) const
{
    size_t count = 0;
    store_.ForEachOwn([&](const Object&, const ObjectStage& at) { count += at.Get() == stage; });
    return count;
}

bool StageScheduler::Drawn() const
{
    return batchesAt(DisplayStage::Waiting) == 0 && batchesAt(DisplayStage::Computed) == 0 &&
           solidsAt(DisplayStage::Waiting) == 0 && solidsAt(DisplayStage::Computed) == 0;
}

bool StageScheduler::Settled() const
{
    return Drawn() && batchesAt(DisplayStage::Shown) == 0 && solidsAt(DisplayStage::Shown) == 0 && laterTrees_.empty();
}

bool StageScheduler::Commit(PickTrees trees)
{
    // Selected curves moved to another batch: the owners they left go out of
    // the selection, and the new ones come in once their batches are shown
    // (below); not those taken out of the selection since they moved (Esc).
    std::vector<int> movedSelected;
    for (const CurveStore::MovedSelected& moved : store_.TakeMovedSelected())
        if (moved.before->IsSelected()) {
            context_->AddOrRemoveSelected(moved.before, false);
            movedSelected.push_back(moved.id);
        }
    // What changed of what is drawn is recomputed now.
    bool changed = false;
    std::vector<const CurveBatch*> recomputed;
    const auto pickable = [&](const Handle(CurveBatch)& batch) {
        if (trees != PickTrees::Later)
            recomputed.push_back(batch.get());
        else if (std::find(laterTrees_.begin(), laterTrees_.end(), batch) == laterTrees_.end())
            laterTrees_.push_back(batch);
    };
    for (const Handle(CurveBatch)& batch : store_.TakeChanged()) {
        if (batch->LiveCount() == 0) {
            changed = changed || context_->IsDisplayed(batch);
            context_->Remove(batch, false);
        } else if (batch->GetStage() != DisplayStage::Waiting) {
            if (!batch->DrawLeftCurvesAsNothing(context_)) {
                context_->Redisplay(batch, false, false);
                if (batch->GetStage() == DisplayStage::Pickable)
                    pickable(batch);
                // Computed by a step while its curves still came: hidden until
                // its frame, which is to find its buffers made, as compute does.
                if (batch->GetStage() == DisplayStage::Computed)
                    MakeRendererBuffers(context_, batch);
            }
            changed = true;
        }
    }
    store_.ForgetEmpty();
    BuildPickTrees(recomputed, trees == PickTrees::Together);

    // New batches: as far as their number allows now; the steps bring the rest on.
    // The batches selected curves moved to are shown now whatever their number.
    for (int id : movedSelected) {
        const Handle(CurveBatch)& batch = store_.BatchOf(id);
        if (batch.IsNull())
            continue;  // hidden or erased in the same change
        if (batch->GetStage() == DisplayStage::Waiting)
            show(batch, batch->Stage());
        else if (batch->GetStage() == DisplayStage::Computed)
            showInViews(batch, batch->Stage());
        changed = true;
    }
    // Curves that left a batch shown in the views are drawn in the batch they
    // joined from the frame that no longer draws them where they were (the
    // left curves drawn as nothing, or their batch recomputed, above), however
    // many such batches there are.
    store_.ForEachListed([&](const Handle(CurveBatch)& batch) {
        if (!batch->WaitsWithDrawnCurves() || batch->LiveCount() == 0)
            return;
        if (batch->GetStage() == DisplayStage::Waiting)
            show(batch, batch->Stage());
        else
            showInViews(batch, batch->Stage());
        changed = true;
    });
    const size_t waiting = batchesAt(DisplayStage::Waiting);
    if (waiting == 1) {
        forEachBatchAt(DisplayStage::Waiting, [&](const Handle(CurveBatch)& batch) {
            show(batch, batch->Stage());
            activate(batch, batch->Stage());
            BuildPickTrees({batch.get()}, false);
        });
    } else if (waiting <= kComputedAtOnce) {
        forEachBatchAt(DisplayStage::Waiting, [&](const Handle(CurveBatch)& batch) { show(batch, batch->Stage()); });
    }
    changed = changed || (waiting > 0 && waiting <= kComputedAtOnce);
    // New solids: drawn and pickable now when few.
    const size_t newSolids = solidsAt(DisplayStage::Waiting);
    if (newSolids > 0 && newSolids <= kPickableAtOnce) {
        forEachSolidAt(DisplayStage::Waiting, [&](const Object& solid, ObjectStage& stage) {
            show(solid, stage);
            activate(solid, stage);
        });
        changed = true;
    }
    // Every batch the selected curves moved to is shown by now: they are selected again.
    for (int id : movedSelected) {
        const Handle(CurveBatch)& batch = store_.BatchOf(id);
        if (batch.IsNull())
            continue;
        const Handle(SelectMgr_EntityOwner) owner = batch->OwnerOf(store_.SlotOf(id));
        if (!owner.IsNull() && !owner->IsSelected())
            context_->AddOrRemoveSelected(owner, false);
    }
    // A frame now when something drawn changed, or nothing waits to be computed
    // (a new batch is drawn once computed).
    return changed || batchesAt(DisplayStage::Waiting) == 0;
}

void StageScheduler::compute(const Object& object, ObjectStage& stage)
{
    context_->Display(object, displayModeOf(*object), -1, false);
    stage.advanceTo(DisplayStage::Computed);
    hideInViews(object);
    MakeRendererBuffers(context_, object);  // not in the frame that shows it
}

void StageScheduler::show(const Object& object, ObjectStage& stage)
{
    context_->Display(object, displayModeOf(*object), -1, false);
    stage.advanceTo(DisplayStage::Shown);
}

void StageScheduler::hideInViews(const Object& object)
{
    for (const Handle(V3d_View)& view : context_->CurrentViewer()->DefinedViews())
        context_->SetViewAffinity(object, view, false);
}

void StageScheduler::showInViews(const Object& object)
{
    for (const Handle(V3d_View)& view : context_->CurrentViewer()->DefinedViews()) {
        context_->SetViewAffinity(object, view, true);
        // The view keeps each layer's bounds (for fitting and depth range).
        view->View()->InvalidateZLayerBoundingBox(object->ZLayer());
    }
}

void StageScheduler::showInViews(const Object& object, ObjectStage& stage)
{
    showInViews(object);
    stage.advanceTo(DisplayStage::Shown);
}

// A batch's curves are wireframe only (CurveBatch::AcceptDisplayMode): mode 0.
int StageScheduler::displayModeOf(const AIS_InteractiveObject& object) const
{
    return object.HasDisplayMode()                               ? object.DisplayMode()
           : object.AcceptDisplayMode(context_->DisplayMode()) ? context_->DisplayMode()
                                                               : 0;
}

void StageScheduler::activate(const Object& object, ObjectStage& stage)
{
    // Shown without a selection mode, the object is not yet known to the
    // selection manager, and activating alone would leave it unpickable.
    const Handle(SelectMgr_SelectionManager)& selection = context_->SelectionManager();
    if (!selection->Contains(object))
        selection->Load(object);
    context_->Activate(object, 0, false);
    stage.advanceTo(DisplayStage::Pickable);
}

bool StageScheduler::computeWaitingBatches(const QElapsedTimer& clock)
{
    bool any = false;
    forEachBatchAt(DisplayStage::Waiting, [&](const Handle(CurveBatch)& batch) {
        if (any && clock.elapsed() >= kDisplayStepMs)
            return;
        compute(batch, batch->Stage());
        any = true;
    });
    return any;
}

// A batch's buffers are made in the step that computed it, but the software
// renderer's first frame with more lines than any before still touches new
// memory for them, several times what drawing them costs: half of the computed
// batches a frame, at most kShownPerFrame, and the last few together keep every
// frame near the cost of drawing the whole drawing once.
bool StageScheduler::showComputedBatches()
{
    const size_t computed = batchesAt(DisplayStage::Computed);
    if (computed == 0)
        return false;
    size_t count = computed <= kShownPerFrame / 2 ? computed : std::min(kShownPerFrame, (computed + 1) / 2);
    forEachBatchAt(DisplayStage::Computed, [&](const Handle(CurveBatch)& batch) {
        if (count == 0)
            return;
        showInViews(batch, batch->Stage());
        --count;
    });
    context_->UpdateCurrentViewer();
    return true;
}

// A solid's first frame costs the software renderer several times a later one
// (FirstDrawWeight): new solids are computed hidden, with their renderer's
// buffers, until they weigh a frame's share of first draws or none waits, and
// that share is shown in a frame of its own.
bool StageScheduler::bringSolidsOn(const QElapsedTimer& clock)
{
    size_t weight = 0;
    forEachSolidAt(DisplayStage::Computed,
                   [&](const Object& solid, ObjectStage&) { weight += FirstDrawWeight(solid); });
    if (weight >= kFirstDrawsPerFrame || (weight > 0 && solidsAt(DisplayStage::Waiting) == 0)) {
        forEachSolidAt(DisplayStage::Computed,
                       [&](const Object& solid, ObjectStage& stage) { showInViews(solid, stage); });
        context_->UpdateCurrentViewer();
        return true;
    }
    bool any = false;
    forEachSolidAt(DisplayStage::Waiting, [&](const Object& solid, ObjectStage& stage) {
        if (weight >= kFirstDrawsPerFrame || (any && clock.elapsed() >= kDisplayStepMs))
            return;
        compute(solid, stage);
        weight += FirstDrawWeight(solid);
        any = true;
    });
    return any;
}

bool StageScheduler::BringOn(const QElapsedTimer& clock)
{
    return computeWaitingBatches(clock) || showComputedBatches() || bringSolidsOn(clock);
}

bool StageScheduler::ActivateShown(const QElapsedTimer& clock, int untilMs, PickTrees trees)
{
    bool any = false;
    const auto due = [&] { return !any || clock.elapsed() < untilMs; };
    // A round of batches a core when their trees are built together.
    const size_t round = trees == PickTrees::Together ? size_t(std::max(1, OSD_Parallel::NbLogicalProcessors())) : 1;
    if (trees != PickTrees::Later)
        any = buildLaterTrees(due);
    std::vector<const CurveBatch*> made;
    while (due()) {
        made.clear();
        forEachBatchAt(DisplayStage::Shown, [&](const Handle(CurveBatch)& batch) {
            if (made.size() == round)
                return;
            activate(batch, batch->Stage());
            made.push_back(batch.get());
        });
        if (made.empty())
            break;
        if (trees != PickTrees::Later)
            BuildPickTrees(made, trees == PickTrees::Together);
        any = true;
    }
    forEachSolidAt(DisplayStage::Shown, [&](const Object& solid, ObjectStage& stage) {
        if (!due())
            return;
        activate(solid, stage);
        any = true;
    });
    return any;
}

namespace {

bool TreeStillWanted(const CurveBatch& batch)
{
    return batch.TableIndex() >= 0 && batch.LiveCount() > 0 && batch.GetStage() == DisplayStage::Pickable;
}

}  // namespace

template <class Due>
bool StageScheduler::buildLaterTrees(Due due)
{
    bool any = false;
    while (!laterTrees_.empty() && due()) {
        const Handle(CurveBatch) batch = std::move(laterTrees_.back());
        laterTrees_.pop_back();
        if (!TreeStillWanted(*batch))
            continue;  // gone
        BuildPickTrees({batch.get()}, false);
        any = true;
    }
    return any;
}

void StageScheduler::BuildLaterTrees()
{
    std::vector<const CurveBatch*> batches;
    for (const Handle(CurveBatch)& batch : laterTrees_)
        if (TreeStillWanted(*batch))
            batches.push_back(batch.get());
    BuildPickTrees(batches, true);
    laterTrees_.clear();
}

void StageScheduler::ShowWaitingBatches()
{
    forEachBatchAt(DisplayStage::Waiting, [&](const Handle(CurveBatch)& batch) { show(batch, batch->Stage()); });
}

bool StageScheduler::BringingOn() const
{
    return batchesAt(DisplayStage::Computed) > 0 || batchesAt(DisplayStage::Waiting) > kComputedAtOnce;
}

void StageScheduler::Unplace(int id)
{
    // A hidden entity leaves the selection: its highlight would stay drawn, and
    // the next command would take what the user no longer sees. A selected
    // curve's owner exists; no owner is made for the others.
    const Handle(CurveBatch)& batch = store_.BatchOf(id);
    const Object own = store_.OwnObjectOf(id);
    const Handle(SelectMgr_EntityOwner) owner = !batch.IsNull() ? batch->ExistingOwnerOf(store_.SlotOf(id))
                                                : !own.IsNull()   ? own->GlobalSelOwner()
                                                                  : nullptr;
    if (!owner.IsNull() && owner->IsSelected())
        context_->AddOrRemoveSelected(owner, false);
    if (!own.IsNull() && own->InteractiveContext() == context_.get())
        context_->Remove(own, false);
    store_.Unplace(id);
}

void StageScheduler::DrawAgain(const Object& object) { context_->Redisplay(object, false, false); }

void StageScheduler::EnsurePickable()
{
    bool drew = false;
    forEachBatchAt(DisplayStage::Waiting, [&](const Handle(CurveBatch)& batch) {
        show(batch, batch->Stage());
        drew = true;
    });
    forEachBatchAt(DisplayStage::Computed, [&](const Handle(CurveBatch)& batch) {
        showInViews(batch, batch->Stage());
        drew = true;
    });
    store_.ForEachOwn([&](const Object& solid, ObjectStage& stage) {
        if (stage.Get() == DisplayStage::Waiting)
            show(solid, stage);
        else if (stage.Get() == DisplayStage::Computed)
            showInViews(solid, stage);
        else
            return;
        drew = true;
    });
    if (drew)
        context_->UpdateCurrentViewer();
    QElapsedTimer noLimit;
    noLimit.start();
    ActivateShown(noLimit, std::numeric_limits<int>::max(), PickTrees::OneByOne);
}
