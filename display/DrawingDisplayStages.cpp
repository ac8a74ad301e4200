// Bringing the display objects through their stages (see DrawingDisplay::Update).
#include "display/DrawingDisplay.h"

#include <AIS_Shape.hxx>
#include <OSD_Parallel.hxx>
#include <BRepBndLib.hxx>
#include <Standard_Failure.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <optional>

#include "database/VexlorDatabase.h"
#include "display/BatchSensitiveSet.h"
#include "display/FirstDrawWeight.h"
#include "display/RendererBuffers.h"
#include "support/GuiThread.h"

template <class Visit>
void DrawingDisplay::forEachBatchAt(DisplayStage stage, Visit visit) const
{
    for (const auto& entry : batches_)
        for (const Handle(CurveBatch)& batch : entry.second)
            if (batch->GetStage() == stage && batch->LiveCount() > 0)
                visit(*batch);
}

size_t DrawingDisplay::batchesAt(DisplayStage stage) const
{
    size_t count = 0;
    forEachBatchAt(stage, [&](CurveBatch&) { ++count; });
    return count;
}

size_t DrawingDisplay::solidsAt(DisplayStage stage) const
{
    return size_t(
        std::count_if(own_.begin(), own_.end(), [&](const auto& entry) { return entry.second.stage == stage; }));
}

bool DrawingDisplay::Drawn() const
{
    return batchesAt(DisplayStage::Waiting) == 0 && batchesAt(DisplayStage::Computed) == 0 &&
           solidsAt(DisplayStage::Waiting) == 0 && solidsAt(DisplayStage::Computed) == 0;
}

bool DrawingDisplay::Settled() const
{
    return Drawn() && batchesAt(DisplayStage::Shown) == 0 && solidsAt(DisplayStage::Shown) == 0;
}

Bnd_Box DrawingDisplay::Bounds() const
{
    Bnd_Box box;
    for (const auto& entry : batches_)
        for (const Handle(CurveBatch)& batch : entry.second) {
            const BatchGeometry& geometry = batch->Geometry();
            if (batch->LiveCount() == 0 || batch->IsInfinite())
                continue;  // a construction line has no extent to fit
            const gp_XYZ& o = geometry.Origin();
            const Graphic3d_Vec3& lo = geometry.BoxMin();
            const Graphic3d_Vec3& hi = geometry.BoxMax();
            box.Update(o.X() + lo.x(), o.Y() + lo.y(), o.Z() + lo.z(), o.X() + hi.x(), o.Y() + hi.y(), o.Z() + hi.z());
        }
    for (const auto& entry : own_) {
        const Handle(AIS_InteractiveObject)& object = entry.second.object;
        Bnd_Box own;
        if (const Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(object); !shape.IsNull()) {
            try {
                BRepBndLib::Add(shape->Shape(), own);  // its mesh, when it has one
            } catch (const Standard_Failure&) {
                continue;
            }
        } else if (context_->IsDisplayed(object)) {
            object->BoundingBox(own);
        }
        if (!own.IsVoid() && object->HasTransformation())
            own = own.Transformed(object->LocalTransformation());  // both boxes are the object's own
        box.Add(own);
    }
    return box;
}

void DrawingDisplay::Update()
{
    if (recomputeDirty())
        context_->UpdateCurrentViewer();
    stepLater();
}

bool DrawingDisplay::recomputeDirty()
{
    // What changed of what is drawn is recomputed now.
    // While a view's curves are sampled again, the batches they move between are
    // recomputed together, their pick trees too (see activateShown).
    std::optional<PickTreesTogether> trees;
    if (regeneration_)
        trees.emplace();
    bool changed = false;
    for (auto& entry : batches_) {
        std::vector<Handle(CurveBatch)>& list = entry.second;
        for (const Handle(CurveBatch)& batch : list) {
            if (!dirty_.count(batch.get()))
                continue;
            if (batch->GetStage() != DisplayStage::Waiting && !context_->IsDisplayed(batch))
                batch->SetStage(DisplayStage::Waiting);  // taken out of the context behind our back
            if (batch->LiveCount() == 0) {
                changed = changed || context_->IsDisplayed(batch);
                context_->Remove(batch, false);
            } else if (batch->GetStage() != DisplayStage::Waiting) {
                if (!batch->DrawLeftCurvesAsNothing(context_)) {
                    context_->Redisplay(batch, false, false);
                    // Computed by a step while its curves still came: hidden until
                    // its frame, which is to find its buffers made, as compute does.
                    if (batch->GetStage() == DisplayStage::Computed)
                        MakeRendererBuffers(context_, batch);
                }
                changed = true;
            }
        }
        for (const Handle(CurveBatch)& batch : list)
            if (batch->LiveCount() == 0 && batch->TableIndex() >= 0) {
                batchTable_[size_t(batch->TableIndex())].Nullify();
                freeBatchIndices_.push_back(batch->TableIndex());
                batch->SetTableIndex(-1);
            }
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const Handle(CurveBatch)& b) { return b->LiveCount() == 0; }),
                   list.end());
    }
    if (!lastBatch_.IsNull() && lastBatch_->LiveCount() == 0)
        lastBatch_.Nullify();
    dirty_.clear();
    lastDirty_ = nullptr;

    // New batches: as far as their number allows now; the steps bring the rest on.
    // The batches selected curves moved to are shown now whatever their number.
    for (int id : movedSelected_) {
        const Placement& p = placements_[size_t(id)];
        if (p.batch < 0)
            continue;  // hidden or erased in the same change
        CurveBatch& batch = *batchAt(p);
        if (batch.GetStage() == DisplayStage::Waiting)
            show(batch);
        else if (batch.GetStage() == DisplayStage::Computed)
            showInViews(batch);
        changed = true;
    }
    const size_t waiting = batchesAt(DisplayStage::Waiting);
    if (waiting == 1) {
        forEachBatchAt(DisplayStage::Waiting, [&](CurveBatch& batch) {
            show(batch);
            activate(batch);
        });
    } else if (waiting <= kComputedAtOnce) {
        forEachBatchAt(DisplayStage::Waiting, [&](CurveBatch& batch) { show(batch); });
    }
    changed = changed || (waiting > 0 && waiting <= kComputedAtOnce);
    // New solids: drawn and pickable now when few.
    const size_t newSolids = solidsAt(DisplayStage::Waiting);
    if (newSolids > 0 && newSolids <= kPickableAtOnce) {
        for (auto& entry : own_)
            if (entry.second.stage == DisplayStage::Waiting) {
                display(entry.second);
                activate(entry.second);
            }
        changed = true;
    }
    reselectMoved();  // every batch they moved to is shown by now
    // A frame now when something drawn changed, or nothing waits to be computed
    // (a new batch is drawn once computed).
    return changed || batchesAt(DisplayStage::Waiting) == 0;
}

void DrawingDisplay::compute(CurveBatch& batch)
{
    const Handle(CurveBatch) handle(&batch);
    context_->Display(handle, 0, -1, false);
    batch.SetStage(DisplayStage::Computed);
    hideInViews(handle);
    MakeRendererBuffers(context_, handle);  // not in the frame that shows it
}

void DrawingDisplay::show(CurveBatch& batch)
{
    context_->Display(Handle(CurveBatch)(&batch), 0, -1, false);
    batch.SetStage(DisplayStage::Shown);
}

void DrawingDisplay::hideInViews(const Handle(AIS_InteractiveObject)& object)
{
    for (const Handle(V3d_View)& view : context_->CurrentViewer()->DefinedViews())
        context_->SetViewAffinity(object, view, false);
}

void DrawingDisplay::showInViews(const Handle(AIS_InteractiveObject)& object)
{
    for (const Handle(V3d_View)& view : context_->CurrentViewer()->DefinedViews()) {
        context_->SetViewAffinity(object, view, true);
        // The view keeps each layer's bounds (for fitting and depth range).
        view->View()->InvalidateZLayerBoundingBox(object->ZLayer());
    }
}

void DrawingDisplay::showInViews(CurveBatch& batch)
{
    showInViews(Handle(CurveBatch)(&batch));
    batch.SetStage(DisplayStage::Shown);
}

int DrawingDisplay::displayModeOf(const AIS_InteractiveObject& object) const
{
    return object.HasDisplayMode()                               ? object.DisplayMode()
           : object.AcceptDisplayMode(context_->DisplayMode()) ? context_->DisplayMode()
                                                               : 0;
}

void DrawingDisplay::display(OwnObject& own)
{
    context_->Display(own.object, displayModeOf(*own.object), -1, false);
    own.stage = DisplayStage::Shown;
}

void DrawingDisplay::compute(OwnObject& own)
{
    context_->Display(own.object, displayModeOf(*own.object), -1, false);
    hideInViews(own.object);
    MakeRendererBuffers(context_, own.object);  // not in the frame that shows it
    own.stage = DisplayStage::Computed;
}

void DrawingDisplay::showInViews(OwnObject& own)
{
    showInViews(own.object);
    own.stage = DisplayStage::Shown;
}

void DrawingDisplay::makePickable(AIS_InteractiveObject& object)
{
    const Handle(AIS_InteractiveObject) handle(&object);
    // Shown without a selection mode, the object is not yet known to the
    // selection manager, and activating alone would leave it unpickable.
    const Handle(SelectMgr_SelectionManager)& selection = context_->SelectionManager();
    if (!selection->Contains(handle))
        selection->Load(handle);
    context_->Activate(handle, 0, false);
}

void DrawingDisplay::activate(CurveBatch& batch)
{
    makePickable(batch);
    batch.SetStage(DisplayStage::Pickable);
}

void DrawingDisplay::activate(OwnObject& own)
{
    makePickable(*own.object);
    own.stage = DisplayStage::Pickable;
}

bool DrawingDisplay::computeWaitingBatches(const QElapsedTimer& clock)
{
    bool any = false;
    forEachBatchAt(DisplayStage::Waiting, [&](CurveBatch& batch) {
        if (any && clock.elapsed() >= kStepMs)
            return;
        compute(batch);
        any = true;
    });
    return any;
}

// A batch's buffers are made in the step that computed it, but the software
// renderer's first frame with more lines than any before still touches new
// memory for them, several times what drawing them costs: half of the computed
// batches a frame, at most kShownPerFrame, and the last few together keep every
// frame near the cost of drawing the whole drawing once.
bool DrawingDisplay::showComputedBatches()
{
    const size_t computed = batchesAt(DisplayStage::Computed);
    if (computed == 0)
        return false;
    size_t count = computed <= kShownPerFrame / 2 ? computed : std::min(kShownPerFrame, (computed + 1) / 2);
    forEachBatchAt(DisplayStage::Computed, [&](CurveBatch& batch) {
        if (count == 0)
            return;
        showInViews(batch);
        --count;
    });
    context_->UpdateCurrentViewer();
    return true;
}

// A solid's first frame costs the software renderer several times a later one
// (FirstDrawWeight): new solids are computed hidden, with their renderer's
// buffers, until they weigh a frame's share of first draws or none waits, and
// that share is shown in a frame of its own.
bool DrawingDisplay::bringSolidsOn(const QElapsedTimer& clock)
{
    size_t weight = 0;
    for (const auto& entry : own_)
        if (entry.second.stage == DisplayStage::Computed)
            weight += FirstDrawWeight(entry.second.object);
    if (weight >= kFirstDrawsPerFrame || (weight > 0 && solidsAt(DisplayStage::Waiting) == 0)) {
        for (auto& entry : own_)
            if (entry.second.stage == DisplayStage::Computed)
                showInViews(entry.second);
        context_->UpdateCurrentViewer();
        return true;
    }
    bool any = false;
    for (auto& entry : own_) {
        if (entry.second.stage != DisplayStage::Waiting)
            continue;
        if (weight >= kFirstDrawsPerFrame || (any && clock.elapsed() >= kStepMs))
            break;
        compute(entry.second);
        weight += FirstDrawWeight(entry.second.object);
        any = true;
    }
    return any;
}

bool DrawingDisplay::activateShown(const QElapsedTimer& clock, int untilMs)
{
    bool any = false;
    const auto due = [&] { return !any || clock.elapsed() < untilMs; };
    // While a view's curves are sampled again, a round of batches a core: their
    // pick sets' trees are built together. Not when a drawing opens: trees built
    // on other threads hold their memory in those threads' heaps, a few percent
    // more at the peak of a big drawing's opening.
    const size_t round = regeneration_ ? size_t(std::max(1, OSD_Parallel::NbLogicalProcessors())) : 1;
    while (due()) {
        size_t made = 0;
        {
            std::optional<PickTreesTogether> trees;
            if (round > 1)
                trees.emplace();
            forEachBatchAt(DisplayStage::Shown, [&](CurveBatch& batch) {
                if (made == round)
                    return;
                activate(batch);
                ++made;
            });
        }
        if (made == 0)
            break;
        any = true;
    }
    for (auto& entry : own_)
        if (entry.second.stage == DisplayStage::Shown && due()) {
            activate(entry.second);
            any = true;
        }
    return any;
}

void DrawingDisplay::stepLater()
{
    if (stepPosted_ || (Settled() && !regeneration_))
        return;
    stepPosted_ = true;
    postToGuiNextTurn(WhileAlive(alive_, [this] {
        stepPosted_ = false;
        step();
        stepLater();
    }));
}

// One path for everything the display still has to do, in the order a person
// needs it: drawn, then pickable and exact together.
void DrawingDisplay::step()
{
    QElapsedTimer clock;
    clock.start();
    if (computeWaitingBatches(clock) || showComputedBatches())
        return;  // a frame of its own each
    if (bringSolidsOn(clock))
        return;
    // While a view's curves are sampled again, each gets about half the step:
    // the curves moved are made pickable as they come.
    activateShown(clock, regeneration_ ? kStepMs / 2 : kStepMs);
    if (regeneration_ && regeneration_->state &&
        ViewProjection::KeyOf(regeneration_->state->view) != regeneration_->projection.GetKey())
        cutRegenerationShort();  // another notch of the wheel: the camera it settles at is the one to sample for
    if (regeneration_ && regenerationStep(clock))
        finishRegeneration();
}

void DrawingDisplay::EnsurePickable()
{
    bool drew = false;
    forEachBatchAt(DisplayStage::Waiting, [&](CurveBatch& batch) {
        show(batch);
        drew = true;
    });
    forEachBatchAt(DisplayStage::Computed, [&](CurveBatch& batch) {
        showInViews(batch);
        drew = true;
    });
    for (auto& entry : own_) {
        if (entry.second.stage == DisplayStage::Waiting)
            display(entry.second);
        else if (entry.second.stage == DisplayStage::Computed)
            showInViews(entry.second);
        else
            continue;
        drew = true;
    }
    if (drew)
        context_->UpdateCurrentViewer();
    QElapsedTimer noLimit;
    noLimit.start();
    activateShown(noLimit, std::numeric_limits<int>::max());
}

void EnsurePickable(const VexlorDatabase& database)
{
    if (auto* display = dynamic_cast<DrawingDisplay*>(database.GetDisplay()))
        display->EnsurePickable();
}

Bnd_Box DrawingBounds(const VexlorDatabase& database)
{
    if (const auto* display = dynamic_cast<const DrawingDisplay*>(database.GetDisplay()))
        return display->Bounds();
    return Bnd_Box();
}
