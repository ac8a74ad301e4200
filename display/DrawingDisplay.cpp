#include "display/DrawingDisplay.h"

#include "display/CurvesPreview.h"

#include <AIS_Shape.hxx>
#include <BRepBndLib.hxx>
#include <Standard_Failure.hxx>
#include <BRep_Tool.hxx>
#include <NCollection_Handle.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QElapsedTimer>

#include <algorithm>

#include "database/VexlorDatabase.h"
#include "database/VexlorEntity.h"
#include "display/EntityPresentation.h"
#include "display/FloatPrecision.h"
#include "display/ViewRegenerator.h"
#include "support/GuiThread.h"

DrawingDisplay::DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize)
    : context_(context),
      store_(context.IsNull() ? Handle(V3d_Viewer)() : context->CurrentViewer(), batchSize),
      scheduler_(context, store_)
{
    if (context_.IsNull())
        return;
    // The mesh worker's results wait for the display's steps.
    solids_ = std::make_unique<SolidRefinement>(
        context_, [alive = std::weak_ptr<bool>(alive_), this] { postToGui(WhileAlive(alive, [this] { stepLater(); })); });
    // The kernel draws the hover of an object of its own (a solid) as a copy of
    // its presentation in the hover style's layer: the drawing's pointer layer,
    // which draws from the same origin as the object.
    const Graphic3d_ZLayerId pointer = store_.Origin().LayerId(RenderOrigin::Layer::Pointer);
    for (const Prs3d_TypeOfHighlight type : {Prs3d_TypeOfHighlight_Dynamic, Prs3d_TypeOfHighlight_LocalDynamic})
        if (const Handle(Prs3d_Drawer)& style = context_->HighlightStyle(type); !style.IsNull())
            style->SetZLayer(pointer);
}

DrawingDisplay::~DrawingDisplay()
{
    *alive_ = false;
    regenerator_.reset();  // before the store it reaches
}

void DrawingDisplay::SetSource(const VexlorDatabase* database)
{
    source_ = database;
    if (regenerator_)
        regenerator_->SetSource(database);
}

void DrawingDisplay::ViewChanged(const Handle(V3d_View)& view)
{
    if (view.IsNull() || context_.IsNull())
        return;
    if (!regenerator_ || regenerator_->View() != view) {
        auto next = std::make_unique<ViewRegenerator>(
            view, store_,
            WhileAlive(alive_,
                       [this] {
                           lookDue_ = true;  // the solids are judged for the camera it settled at
                           stepLater();
                       }),
            WhileAlive(alive_, [this] {
                if (whenResampled_)
                    whenResampled_();
            }));
        if (regenerator_)
            next->AdoptRegions(regenerator_->TakeRegions());
        regenerator_ = std::move(next);
        regenerator_->SetSource(source_);
    }
    regenerator_->CameraChanged();
}

void DrawingDisplay::PrepareFrame(const Handle(V3d_View)& view)
{
    if (view.IsNull() || context_.IsNull())
        return;
    if (!regenerator_ || regenerator_->View() != view)
        ViewChanged(view);  // the view that draws is the one whose curves are sampled
    exactBeforeFrame(false);
}

void DrawingDisplay::exactBeforeFrame(bool lookedAtOnly)
{
    // Not while a drawing is brought on in steps: its batches are not all drawn.
    if (!regenerator_ || scheduler_.BringingOn() || !regenerator_->WorkNow(kExactAtOnce, lookedAtOnly))
        return;
    // The batches the curves left and joined are computed now, and those they
    // joined shown, however many: the frame that follows draws every curve of
    // the view where it settles.
    scheduler_.Commit(StageScheduler::PickTrees::Together);
    scheduler_.ShowWaitingBatches();
    regenerator_->Finish(true);
    ++workDone_;
    stepLater();  // the batches shown are made pickable in steps
}

bool DrawingDisplay::ShowsExactly(const Handle(V3d_View)& view) const
{
    return regenerator_ && regenerator_->View() == view && regenerator_->ShowsExactly() && scheduler_.Drawn() &&
           !lookDue_ && solids_->ShowsExactly(view);
}

const ViewProjection* DrawingDisplay::ProjectionOfRegion(int region) const { return store_.ProjectionOf(region); }

const RenderOrigin& DrawingDisplay::PreviewOrigin(const Handle(V3d_View)& view)
{
    if (!previewOrigin_)
        previewOrigin_ =
            std::make_unique<RenderOrigin>(context_.IsNull() ? Handle(V3d_Viewer)() : context_->CurrentViewer());
    const ViewProjection projection = view.IsNull() ? ViewProjection() : ViewProjection(view);
    if (!projection.IsValid()) {
        previewOrigin_->Choose(store_.Origin().Origin());
        return *previewOrigin_;
    }
    if (!previewOrigin_->IsChosen() || FloatsTooCoarse(0., previewOrigin_->Origin(), projection))
        previewOrigin_->MoveTo(projection.Centre());
    return *previewOrigin_;
}

void DrawingDisplay::Batch(const std::function<void()>& work)
{
    runOnGui([&] {
        resetLook();  // the tables may have changed since the last batch
        work();
    });
}

void DrawingDisplay::Prepare(VexlorDbObject& entity) { PrepareForDisplay(entity); }

void DrawingDisplay::resetLook() { lastKey_ = LookKey(); }

const CurveLook& DrawingDisplay::lookOf(const VexlorDbObject& object)
{
    const auto& entity = static_cast<const VexlorEntity&>(object);  // only entities are shown
    const LookKey key{entity.GetLayer(), entity.GetOwnLinetype(), entity.GetColorKind(), entity.GetLinetypeKind(),
                      entity.GetOwnColor()};
    if (!(key == lastKey_)) {
        lastLook_ = LookOf(entity);
        lastKey_ = key;
    }
    return lastLook_;
}

bool DrawingDisplay::IsShown(int id) const { return store_.IsShown(id); }

Handle(CurveBatch) DrawingDisplay::BatchOf(int id) const { return store_.BatchOf(id); }

int DrawingDisplay::SlotOf(int id) const { return store_.SlotOf(id); }

std::vector<Handle(CurveBatch)> DrawingDisplay::Batches() const { return store_.Batches(); }

Handle(AIS_InteractiveObject) DrawingDisplay::ObjectOf(int id) const { return store_.OwnObjectOf(id); }

int DrawingDisplay::BatchCount() const { return store_.BatchCount(); }

size_t DrawingDisplay::Bytes() const { return store_.Bytes() + (solids_ ? solids_->Bytes() : 0); }

Handle(SelectMgr_EntityOwner) DrawingDisplay::OwnerOf(int id)
{
    if (!IsShown(id))
        return nullptr;
    EnsurePickable();
    const Handle(CurveBatch)& batch = store_.BatchOf(id);
    if (!batch.IsNull())
        return batch->OwnerOf(store_.SlotOf(id));
    return store_.OwnObjectOf(id)->GlobalSelOwner();
}

Handle(AIS_InteractiveObject) DrawingDisplay::PreviewOfCurves(std::vector<int>& ids, const RenderOrigin* from) const
{
    // From the dragger's origin, which it moves every copy from: the points are
    // moved over from each batch's own.
    if (!from)
        from = &store_.Origin();
    std::map<CurveLook, std::vector<Graphic3d_Vec3>> ends;
    std::vector<int> others;
    for (int id : ids) {
        const CurveBatch* batch = store_.BatchOf(id).get();
        if (!batch || batch->IsInfinite()) {
            others.push_back(id);
            continue;
        }
        std::vector<Graphic3d_Vec3>& out = ends[batch->Look()];
        const BatchGeometry& geometry = batch->Geometry();
        const gp_XYZ shift = geometry.Origin() - from->Origin();
        if (shift.Modulus() == 0.) {
            geometry.ForEachSegment(store_.SlotOf(id), [&](uint32_t i) {
                out.push_back(geometry.Point(i));
                out.push_back(geometry.Point(i + 1));
            });
            continue;
        }
        auto moved = [&](uint32_t i) {
            const gp_XYZ q = geometry.LocalPoint(i).XYZ() + shift;
            return Graphic3d_Vec3(float(q.X()), float(q.Y()), float(q.Z()));
        };
        geometry.ForEachSegment(store_.SlotOf(id), [&](uint32_t i) {
            out.push_back(moved(i));
            out.push_back(moved(i + 1));
        });
    }
    ids = std::move(others);
    if (ends.empty())
        return nullptr;
    return new CurvesPreview(
        CurvesPreview::Segments(std::make_move_iterator(ends.begin()), std::make_move_iterator(ends.end())), from);
}

void DrawingDisplay::placeOwn(const Handle(AIS_InteractiveObject)& prs)
{
    const Handle(AIS_Shape) shown = Handle(AIS_Shape)::DownCast(prs);
    if (shown.IsNull() || shown->Shape().IsNull())
        return;
    // Each solid is drawn from a point of its own, one of its vertices: the
    // floats of its mesh stay small wherever it lies, and the layers, drawn from
    // near what a view shows, add its place in double precision.
    TopExp_Explorer vertex(shown->Shape(), TopAbs_VERTEX);
    if (!vertex.More())
        return;
    const gp_XYZ from = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())).XYZ();
    store_.Origin().Choose(from);
    // The presentation was given the entity's shape, in the world: moved to its
    // point by a location, which shares the shape's mesh.
    gp_Trsf toLocal;
    toLocal.SetTranslation(-gp_Vec(from));
    shown->SetShape(shown->Shape().Moved(TopLoc_Location(toLocal)));
    store_.Origin().PlaceAt(prs, RenderOrigin::Layer::Model, from);
}

void DrawingDisplay::showOwn(int id, VexlorDbObject& entity)
{
    if (!store_.BatchOf(id).IsNull())
        scheduler_.Unplace(id);
    const Handle(AIS_InteractiveObject) current = store_.OwnObjectOf(id);
    Handle(AIS_InteractiveObject) prs = BuildPresentation(entity, current);
    // The object the context draws is drawn again in place; any other (a new
    // one, or the entity's taken out of the context meanwhile) is a new object
    // to the store, which the scheduler brings on from the start.
    const bool drawn = !prs.IsNull() && prs == current && context_->IsDisplayed(prs);
    if (!current.IsNull() && !drawn)
        scheduler_.Unplace(id);
    if (prs.IsNull())
        return;  // degenerate: nothing to show
    placeOwn(prs);
    prs->SetOwner(NCollection_Handle<int>(new int(id)));
    AIS_InteractiveContext* other = prs->InteractiveContext();
    if (other && other != context_.get())
        other->Remove(prs, true);  // the kernel shows an object in one context only
    if (drawn)
        scheduler_.DrawAgain(prs);
    else
        store_.AddOwn(id, prs);  // drawn by the update, which knows how many come
}

void DrawingDisplay::Show(int id, VexlorDbObject& entity)
{
    if (id < 0)
        return;
    if (!SampleCurve(entity, sampled_)) {
        showOwn(id, entity);
        return;
    }
    if (sampled_.polylines.empty()) {
        scheduler_.Unplace(id);  // a degenerate curve: stop showing it
        return;
    }
    if (!store_.OwnObjectOf(id).IsNull())
        scheduler_.Unplace(id);  // an object of its own before
    CurveLook look = lookOf(entity);
    look.infinite = sampled_.infinite;
    // Coarse first: the views that need it finer sample it again shortly.
    store_.Place(id, look, sampled_.polylines, sampled_.curved);
    if (regenerator_)
        regenerator_->CurvesChanged();
}

void DrawingDisplay::Hide(int id)
{
    if (IsShown(id))
        scheduler_.Unplace(id);
}

void DrawingDisplay::HideAll()
{
    for (int id = 0; id < store_.IdRange(); ++id)
        Hide(id);
}


// ---- bringing the display on, a step at a time

bool DrawingDisplay::Drawn() const { return scheduler_.Drawn(); }

bool DrawingDisplay::Settled() const { return scheduler_.Settled(); }

uint64_t DrawingDisplay::WorkDone() const { return workDone_ + (solids_ ? solids_->Redrawn() : 0); }

bool DrawingDisplay::sampling() const { return regenerator_ && regenerator_->Busy(); }

// While the view's curves are sampled again, the batches they move between
// are recomputed at each commit: their pick trees wait for the sampling's end,
// which builds each once, together on every core (or the steps after a job cut
// short, or a pick). Else the trees are built on this thread: ones built on
// other threads hold their memory in those threads' heaps, a few percent more
// at the peak of a big drawing's opening.
StageScheduler::PickTrees DrawingDisplay::pickTrees() const
{
    return sampling() ? StageScheduler::PickTrees::Later : StageScheduler::PickTrees::OneByOne;
}

void DrawingDisplay::Update()
{
    // Else a view whose camera was set untold would wait for its curves until it next moves.
    if (regenerator_ && regenerator_->CameraUntold())
        regenerator_->CameraChanged();
    // Curves shown since are sampled for the view before the frame that shows them, when that is cheap.
    exactBeforeFrame(true);
    if (scheduler_.Commit(pickTrees()))
        drawFrame();
    lookDue_ = true;  // solids may have come, changed or gone
    stepLater();
}

void DrawingDisplay::EnsurePickable() { scheduler_.EnsurePickable(); }

bool DrawingDisplay::solidsWait() const
{
    return solids_ && (solids_->FrameDue() || solids_->ResultsWaiting() ||
                       (lookDue_ && regenerator_ && regenerator_->Settled()));
}

void DrawingDisplay::drawFrame()
{
    QElapsedTimer took;
    took.start();
    context_->UpdateCurrentViewer();
    frameMs_ = double(took.nsecsElapsed()) / 1e6;
    if (solids_)
        solids_->FrameDrawn();
}

void DrawingDisplay::stepLater()
{
    if (stepPosted_ || (scheduler_.Settled() && !solidsWait() &&
                        !(regenerator_ && (regenerator_->Busy() || regenerator_->Due()))))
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
    if (scheduler_.BringOn(clock)) {
        ++workDone_;
        lookDue_ = true;  // solids may be shown now
        return;           // a frame of its own
    }
    if (solids_ && solids_->FrameDue()) {
        drawFrame();  // what the steps before drew of the solids
        return;
    }
    // While the view's curves are sampled again, each gets about half the step:
    // the curves moved are made pickable as they come.
    const int share = sampling() ? kDisplayStepMs / 2 : kDisplayStepMs;
    if (scheduler_.ActivateShown(clock, share, pickTrees()))
        ++workDone_;
    if (solids_)
        solidsStep(clock, share);
    if (regenerator_)
        regenerationStep(clock);
}

void DrawingDisplay::solidsStep(const QElapsedTimer& clock, int untilMs)
{
    solids_->DrawResults(clock, untilMs);
    if (!lookDue_ || !regenerator_ || !regenerator_->Settled())
        return;
    std::vector<Handle(AIS_InteractiveObject)> solids;  // meshed for the view as curves are sampled
    store_.ForEachOwn([&](const Handle(AIS_InteractiveObject)& solid, const ObjectStage& stage) {
        if (stage.Get() >= DisplayStage::Shown)
            solids.push_back(solid);
    });
    lookDue_ = !solids_->Look(regenerator_->View(), solids, clock, untilMs);
}

void DrawingDisplay::regenerationStep(const QElapsedTimer& clock)
{
    if (!regenerator_->Busy()) {
        if (regenerator_->Due() && scheduler_.Drawn()) {
            regenerator_->Start();
            workDone_ += regenerator_->Busy();
        }
        return;
    }
    const ViewRegenerator::Progress progress = regenerator_->Work(clock, frameMs_);
    if (progress.moved || progress.frame || progress.done)
        ++workDone_;
    if (progress.moved) {
        // The batches the curves moved between are committed now, together: no
        // curve is missing from them, coarse or fine, whenever a frame is drawn.
        const size_t points = store_.ChangedPoints();
        QElapsedTimer commit;
        commit.start();
        scheduler_.Commit(pickTrees());
        regenerator_->Recomputed(points, double(commit.nsecsElapsed()) / 1e6);
    }
    if (progress.frame)
        drawFrame();
    else
        regenerator_->Worked(double(clock.nsecsElapsed()) / 1e6);
    if (progress.done) {
        // Each tree once, in a turn of its own after the frame's, before the
        // hover is found again over the batches (the turn after).
        const bool trees = scheduler_.LaterTreesDue();
        if (trees)
            postToGuiNextTurn(WhileAlive(alive_, [this] { scheduler_.BuildLaterTrees(); }));
        regenerator_->Finish(progress.frame || trees);
    }
}

int DrawingDisplay::CurvesNotDrawnIn(const Handle(V3d_View)& view) const
{
    AIS_ListOfInteractive shown;
    context_->ObjectsForView(shown, view, true);
    std::unordered_set<const AIS_InteractiveObject*> drawn;
    for (const Handle(AIS_InteractiveObject)& object : shown)
        drawn.insert(object.get());
    int left = 0;
    store_.ForEachListed([&](const Handle(CurveBatch)& batch) {
        if (!drawn.count(batch.get()) || !batch->DrawingHoldsAllCurves())
            left += batch->LiveCount();
    });
    return left;
}

Bnd_Box DrawingDisplay::Bounds() const
{
    Bnd_Box box;
    store_.ForEachListed([&](const Handle(CurveBatch)& batch) {
        const BatchGeometry& geometry = batch->Geometry();
        if (batch->LiveCount() == 0 || batch->IsInfinite())
            return;  // a construction line has no extent to fit
        const gp_XYZ& o = geometry.Origin();
        const Graphic3d_Vec3& lo = geometry.BoxMin();
        const Graphic3d_Vec3& hi = geometry.BoxMax();
        box.Update(o.X() + lo.x(), o.Y() + lo.y(), o.Z() + lo.z(), o.X() + hi.x(), o.Y() + hi.y(), o.Z() + hi.z());
    });
    store_.ForEachOwn([&](const Handle(AIS_InteractiveObject)& object, const ObjectStage&) {
        Bnd_Box own;
        if (const Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(object); !shape.IsNull()) {
            try {
                BRepBndLib::Add(shape->Shape(), own);  // its mesh, when it has one
            } catch (const Standard_Failure&) {
                return;
            }
        } else if (context_->IsDisplayed(object)) {
            object->BoundingBox(own);
        }
        if (!own.IsVoid() && object->HasTransformation())
            own = own.Transformed(object->LocalTransformation());  // both boxes are the object's own
        box.Add(own);
    });
    return box;
}
