#include "display/DrawingDisplay.h"

#include "display/CurvesPreview.h"

#include <AIS_Shape.hxx>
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
#include "display/RendererBuffers.h"
#include "support/GuiThread.h"

DrawingDisplay::DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize)
    : context_(context),
      origin_(std::make_unique<RenderOrigin>(context.IsNull() ? Handle(V3d_Viewer)() : context->CurrentViewer())),
      batchSize_(std::max(1, batchSize))
{
    if (context_.IsNull())
        return;
    solids_ = std::make_unique<SolidRefinement>(context_);
    // The kernel draws the hover of an object of its own (a solid) as a copy of
    // its presentation in the hover style's layer: the drawing's pointer layer,
    // which draws from the same origin as the object.
    const Graphic3d_ZLayerId pointer = origin_->LayerId(RenderOrigin::Layer::Pointer);
    for (const Prs3d_TypeOfHighlight type : {Prs3d_TypeOfHighlight_Dynamic, Prs3d_TypeOfHighlight_LocalDynamic})
        if (const Handle(Prs3d_Drawer)& style = context_->HighlightStyle(type); !style.IsNull())
            style->SetZLayer(pointer);
}

DrawingDisplay::~DrawingDisplay() { *alive_ = false; }

void DrawingDisplay::SetSource(const VexlorDatabase* database)
{
    source_ = database;
    if (!database)
        regeneration_.reset();  // nothing to read the curves from
    if (database && !watching_ && !context_.IsNull()) {
        watching_ = true;
        postToGui(WhileAlive(alive_, [this] { watchViews(); }));
    }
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

DrawingDisplay::Placement* DrawingDisplay::placementOf(int id)
{
    if (id < 0)
        return nullptr;
    if (size_t(id) >= placements_.size())
        placements_.resize(size_t(id) + 1);
    return &placements_[size_t(id)];
}

const Handle(CurveBatch)& DrawingDisplay::batchAt(const Placement& p) const
{
    static const Handle(CurveBatch) none;
    return p.batch >= 0 ? batchTable_[size_t(p.batch)] : none;
}

Handle(AIS_InteractiveObject) DrawingDisplay::ownObjectOf(int id) const
{
    const auto it = own_.find(id);
    return it == own_.end() ? Handle(AIS_InteractiveObject)() : it->second.object;
}

bool DrawingDisplay::IsShown(int id) const
{
    if (id < 0 || size_t(id) >= placements_.size())
        return false;
    return placements_[size_t(id)].batch >= 0 || own_.count(id) != 0;
}

Handle(CurveBatch) DrawingDisplay::BatchOf(int id) const
{
    return IsShown(id) ? batchAt(placements_[size_t(id)]) : Handle(CurveBatch)();
}

int DrawingDisplay::SlotOf(int id) const
{
    return IsShown(id) && placements_[size_t(id)].batch >= 0 ? placements_[size_t(id)].slot : -1;
}

std::vector<Handle(CurveBatch)> DrawingDisplay::Batches() const
{
    std::vector<Handle(CurveBatch)> all;
    for (const auto& entry : batches_)
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    return all;
}

Handle(AIS_InteractiveObject) DrawingDisplay::ObjectOf(int id) const { return ownObjectOf(id); }

Handle(SelectMgr_EntityOwner) DrawingDisplay::OwnerOf(int id)
{
    if (!IsShown(id))
        return nullptr;
    EnsurePickable();
    const Placement& p = placements_[size_t(id)];
    if (p.batch >= 0)
        return batchAt(p)->OwnerOf(p.slot);
    return ownObjectOf(id)->GlobalSelOwner();
}

Handle(AIS_InteractiveObject) DrawingDisplay::PreviewOfCurves(std::vector<int>& ids, const RenderOrigin* from) const
{
    // From the dragger's origin, which it moves every copy from: the points are
    // moved over from each batch's own.
    if (!from)
        from = origin_.get();
    std::map<CurveLook, std::vector<Graphic3d_Vec3>> ends;
    std::vector<int> others;
    for (int id : ids) {
        const bool inBatch = id >= 0 && size_t(id) < placements_.size() && placements_[size_t(id)].batch >= 0;
        const Placement* p = inBatch ? &placements_[size_t(id)] : nullptr;
        const CurveBatch* batch = p ? batchAt(*p).get() : nullptr;
        if (!batch || batch->IsInfinite()) {
            others.push_back(id);
            continue;
        }
        std::vector<Graphic3d_Vec3>& out = ends[batch->Look()];
        const BatchGeometry& geometry = batch->Geometry();
        const gp_XYZ shift = geometry.Origin() - from->Origin();
        if (shift.Modulus() == 0.) {
            geometry.ForEachSegment(p->slot, [&](uint32_t i) {
                out.push_back(geometry.Point(i));
                out.push_back(geometry.Point(i + 1));
            });
            continue;
        }
        auto moved = [&](uint32_t i) {
            const gp_XYZ q = geometry.LocalPoint(i).XYZ() + shift;
            return Graphic3d_Vec3(float(q.X()), float(q.Y()), float(q.Z()));
        };
        geometry.ForEachSegment(p->slot, [&](uint32_t i) {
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

int DrawingDisplay::BatchCount() const
{
    int count = 0;
    for (const auto& entry : batches_)
        count += int(entry.second.size());
    return count;
}

size_t DrawingDisplay::Bytes() const
{
    size_t bytes = placements_.capacity() * sizeof(Placement) + batchTable_.capacity() * sizeof(Handle(CurveBatch));
    for (const auto& entry : batches_)
        for (const Handle(CurveBatch)& batch : entry.second)
            bytes += batch->Bytes();
    return bytes + (solids_ ? solids_->Bytes() : 0);
}

bool DrawingDisplay::isFull(const CurveBatch& batch) const
{
    // Curves sampled for a view hold many more points a curve and move in steps
    // of a few hundred: smaller batches keep each step's recomputation short.
    return batch.LiveCount() >= (batch.Region() ? std::max(1, batchSize_ / 10) : batchSize_);
}

Handle(CurveBatch) DrawingDisplay::openBatch(const CurveLook& look, int region)
{
    if (!lastBatch_.IsNull() && !isFull(*lastBatch_) && lastBatch_->Region() == region && lastBatch_->Look() == look)
        return lastBatch_;
    std::vector<Handle(CurveBatch)>& list = batches_[{region, look}];
    for (const Handle(CurveBatch)& batch : list)
        if (!isFull(*batch))
            return lastBatch_ = batch;
    Handle(CurveBatch) batch = new CurveBatch(look, region ? &regionOrigin(region) : origin_.get(), region);
    if (freeBatchIndices_.empty()) {
        batch->SetTableIndex(int(batchTable_.size()));
        batchTable_.push_back(batch);
    } else {
        batch->SetTableIndex(freeBatchIndices_.back());
        freeBatchIndices_.pop_back();
        batchTable_[size_t(batch->TableIndex())] = batch;
    }
    list.push_back(batch);
    return lastBatch_ = batch;
}

void DrawingDisplay::markDirty(CurveBatch* batch)
{
    if (batch == lastDirty_)
        return;
    dirty_.insert(batch);
    lastDirty_ = batch;
}

void DrawingDisplay::unplace(int id)
{
    Placement* p = placementOf(id);
    if (!p)
        return;
    if (p->batch >= 0) {
        const Handle(CurveBatch)& batch = batchAt(*p);
        batch->Remove(p->slot);
        markDirty(batch.get());
        p->batch = -1;
        p->slot = -1;
        return;  // a curve in a batch has no object of its own
    }
    const auto own = own_.find(id);
    if (own != own_.end()) {
        if (own->second.object->InteractiveContext() == context_.get())
            context_->Remove(own->second.object, false);
        own_.erase(own);
    }
}

void DrawingDisplay::place(int id, const CurveLook& look, const Polylines& lines, bool curved, int region)
{
    Placement* p = placementOf(id);
    if (p->batch >= 0 && batchAt(*p)->Region() == region && batchAt(*p)->Look() == look) {
        const Handle(CurveBatch)& batch = batchAt(*p);
        batch->Replace(p->slot, lines);
        markDirty(batch.get());
        return;
    }
    // A selected curve that changes look changes batch, and so its owner: the old
    // one leaves the selection, the new one joins it in this update (reselectMoved).
    const Handle(SelectMgr_EntityOwner) before = p->batch >= 0 ? batchAt(*p)->ExistingOwnerOf(p->slot) : nullptr;
    const bool selected = !before.IsNull() && before->IsSelected();
    unplace(id);
    if (selected) {
        context_->AddOrRemoveSelected(before, false);
        movedSelected_.push_back(id);
    }
    // Before the first batch, which draws from it; the middle of the first
    // curve's ends, which for a construction line is its base point.
    if (!origin_->IsChosen() && !lines.empty() && !lines.front().empty())
        origin_->Choose(0.5 * (lines.front().front().XYZ() + lines.front().back().XYZ()));
    Handle(CurveBatch) batch = openBatch(look, region);
    p->slot = batch->Add(id, lines, curved);
    p->batch = batch->TableIndex();
    markDirty(batch.get());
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
    origin_->Choose(from);
    // The presentation was given the entity's shape, in the world: moved to its
    // point by a location, which shares the shape's mesh.
    gp_Trsf toLocal;
    toLocal.SetTranslation(-gp_Vec(from));
    shown->SetShape(shown->Shape().Moved(TopLoc_Location(toLocal)));
    origin_->PlaceAt(prs, RenderOrigin::Layer::Model, from);
}

void DrawingDisplay::reselectMoved()
{
    for (int id : movedSelected_) {
        if (!IsShown(id))
            continue;  // hidden or erased in the same change
        const Placement& p = placements_[size_t(id)];
        if (p.batch < 0)
            continue;
        const Handle(SelectMgr_EntityOwner) owner = batchAt(p)->OwnerOf(p.slot);
        if (!owner.IsNull() && !owner->IsSelected())
            context_->AddOrRemoveSelected(owner, false);
    }
    movedSelected_.clear();
}

void DrawingDisplay::showOwn(int id, VexlorDbObject& entity)
{
    const Placement* p = placementOf(id);
    if (p->batch >= 0)
        unplace(id);
    const Handle(AIS_InteractiveObject) current = ownObjectOf(id);
    Handle(AIS_InteractiveObject) prs = BuildPresentation(entity, current);
    if (!current.IsNull() && current != prs)
        unplace(id);
    if (prs.IsNull())
        return;  // degenerate: nothing to show
    placeOwn(prs);
    prs->SetOwner(NCollection_Handle<int>(new int(id)));
    AIS_InteractiveContext* other = prs->InteractiveContext();
    if (other && other != context_.get())
        other->Remove(prs, true);  // the kernel shows an object in one context only
    OwnObject& own = own_[id];
    own.object = prs;
    if (context_->IsDisplayed(prs))
        context_->Redisplay(prs, false, false);
    else
        own.stage = DisplayStage::Waiting;  // drawn by the update, which knows how many come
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
        unplace(id);  // a degenerate curve: stop showing it
        return;
    }
    CurveLook look = lookOf(entity);
    look.infinite = sampled_.infinite;
    // Coarse first: the views that need it finer sample it again shortly.
    place(id, look, sampled_.polylines, sampled_.curved);
    for (auto& view : views_)
        view->curvesChanged = true;
}

void DrawingDisplay::Hide(int id)
{
    if (!IsShown(id))
        return;
    // A hidden entity leaves the selection: its highlight would stay drawn, and
    // the next command would take what the user no longer sees.
    const Placement& p = placements_[size_t(id)];
    // A selected curve's owner exists; no owner is made for the others.
    const Handle(SelectMgr_EntityOwner) owner =
        p.batch >= 0 ? batchAt(p)->ExistingOwnerOf(p.slot) : ownObjectOf(id)->GlobalSelOwner();
    if (!owner.IsNull() && owner->IsSelected())
        context_->AddOrRemoveSelected(owner, false);
    unplace(id);
}

void DrawingDisplay::HideAll()
{
    for (int id = 0; id < int(placements_.size()); ++id)
        Hide(id);
}

