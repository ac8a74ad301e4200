#include "display/CurveBatch.h"

#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Group.hxx>
#include <SelectMgr_Selection.hxx>

#include <algorithm>
#include <cstring>

#include "display/BatchSensitiveSet.h"
#include "display/CurveBoxes.h"
#include "display/RenderOrigin.h"
#include "display/RendererBuffers.h"
#include "display/RendererFlush.h"
#include "support/GuiThread.h"

IMPLEMENT_STANDARD_RTTIEXT(CurveBatch, AIS_InteractiveObject)

namespace {

Handle(Graphic3d_Group) AddGroup(Graphic3d_Structure& prs, const Handle(Graphic3d_ArrayOfSegments)& array,
                                 const Quantity_Color& colour, Aspect_TypeOfLine type, double width)
{
    Handle(Graphic3d_Group) group = prs.NewGroup();
    group->SetGroupPrimitivesAspect(new Graphic3d_AspectLine3d(colour, type, width));
    group->AddPrimitiveArray(array);
    return group;
}

}  // namespace

void FillSegments(Graphic3d_Structure& prs, const Polylines& lines, const Quantity_Color& colour,
                  Aspect_TypeOfLine type, double width, const gp_XYZ& origin)
{
    int vertices = 0, edges = 0;
    for (const Polyline& line : lines) {
        vertices += int(line.size());
        edges += 2 * (int(line.size()) - 1);
    }
    if (edges <= 0)
        return;
    // Indexed: a sampled curve stores each of its points once.
    Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(vertices, edges);
    for (const Polyline& line : lines) {
        const int first = array->VertexNumber() + 1;
        for (const gp_Pnt& p : line)
            array->AddVertex(gp_Pnt(p.XYZ() - origin));
        for (int i = 0; i + 1 < int(line.size()); ++i)
            array->AddEdges(first + i, first + i + 1);
    }
    AddGroup(prs, array, colour, type, width);
}

CurveBatch::CurveBatch(const CurveLook& look, const RenderOrigin* origin, int region)
    : look_(look), geometry_(origin ? origin->Origin() : gp_XYZ()), region_(region)
{
    SetInfiniteState(look.infinite);
    SetColor(look.colour);
    if (!origin)
        return;
    SetZLayer(origin->LayerId(RenderOrigin::Layer::Model));
    highlightLayer_ = origin->LayerId(RenderOrigin::Layer::Highlight);
    if (origin->Origin().Modulus() > 0.)
        SetLocalTransformation(origin->ToWorld());
}

void CurveBatch::PlaceHighlight(Graphic3d_Structure& prs) const
{
    prs.SetZLayer(highlightLayer_);
    if (geometry_.Origin().Modulus() > 0.)
        prs.SetTransformation(new TopLoc_Datum3D(Transformation()));
}

CurveBatch::~CurveBatch() { *alive_ = false; }

bool CurveBatch::CurvesMeeting(const ViewProjection& view, size_t most, std::vector<int>& out) const
{
    if (!boxes_ || boxes_->Version() != geometry_.Version())
        boxes_ = std::make_unique<CurveBoxes>(geometry_);
    return boxes_->Meeting(view, most, out);
}

int CurveBatch::Add(int entity, const Polylines& lines, bool curved)
{
    grownSinceComputed_ = joinedSinceComputed_ = true;
    const int slot = geometry_.Add(entity, lines, curved);
    owners_.erase(slot);  // a later entity in a slot gets an owner of its own
    return slot;
}

void CurveBatch::Replace(int slot, const Polylines& lines)
{
    grownSinceComputed_ = true;
    geometry_.Replace(slot, lines);
    if (selected_)
        selected_->GeometryChanged();
}

void CurveBatch::Remove(int slot)
{
    if (geometry_.IsLive(slot) && !grownSinceComputed_ && geometry_.RunsBegin(slot) != geometry_.RunsEnd(slot)) {
        leftSinceComputed_.push_back({slot, geometry_.SegmentsOf(slot), geometry_.RunsBegin(slot)->first});
    }
    geometry_.Remove(slot);
    owners_.erase(slot);
    if (selected_)
        selected_->Hide(slot);
}

void CurveBatch::ShowSelected(int slot, int entity, const Handle(PrsMgr_PresentationManager)& manager,
                              const Quantity_Color& colour)
{
    if (!holds(slot, entity))
        return;
    if (!selected_)
        selected_ = std::make_unique<SelectedCurves>(*this);
    selected_->Show(slot, manager, colour);
}

void CurveBatch::HideSelected(int slot, int entity)
{
    if (selected_ && holds(slot, entity)) {
        selected_->Hide(slot);
        releaseNextTurn();
    }
}

// The context lets go of a deselected owner only after unhighlighting it (a
// selection cleared lets go of all at the end): the owners nobody holds any
// more are released in the next turn. Without it a window round a whole batch
// kept its ten thousand owners, as the mark of the release by growth was then
// twice that.
void CurveBatch::releaseNextTurn()
{
    if (releasePosted_)
        return;
    releasePosted_ = true;
    postToGuiNextTurn(WhileAlive(alive_, [this] {
        releasePosted_ = false;
        releaseUnheldOwners();
    }));
}

bool CurveBatch::IsShownSelected(int slot, int entity) const
{
    return selected_ && holds(slot, entity) && selected_->IsShown(slot);
}

void CurveBatch::releaseUnheldOwners() const
{
    for (auto it = owners_.begin(); it != owners_.end();) {
        if (it->second->GetRefCount() == 1 && !it->second->IsSelected())
            it = owners_.erase(it);
        else
            ++it;
    }
    if (owners_.empty())
        decltype(owners_)().swap(owners_);  // the buckets too: a whole batch's worth
    releaseAt_ = std::max<size_t>(64, 2 * owners_.size());
}

Handle(SelectMgr_EntityOwner) CurveBatch::OwnerOf(int slot) const
{
    if (!geometry_.IsLive(slot))
        return nullptr;
    Handle(EntityOwner)& owner = owners_[slot];
    if (owner.IsNull()) {
        owner = new EntityOwner(const_cast<CurveBatch*>(this), geometry_.EntityOf(slot), slot);
        if (owners_.size() > releaseAt_) {
            const Handle(SelectMgr_EntityOwner) held = owner;  // this one stays
            releaseUnheldOwners();
            return held;
        }
    }
    return Handle(SelectMgr_EntityOwner)(owner.get());
}

Handle(SelectMgr_EntityOwner) CurveBatch::ExistingOwnerOf(int slot) const
{
    const auto it = owners_.find(slot);
    return it == owners_.end() ? Handle(SelectMgr_EntityOwner)() : Handle(SelectMgr_EntityOwner)(it->second.get());
}

Polylines CurveBatch::PolylinesOf(int slot, int entity) const
{
    if (!holds(slot, entity))
        return {};
    return geometry_.PolylinesOf(slot);
}

void CurveBatch::Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& prs,
                         const Standard_Integer mode)
{
    if (mode != 0)
        return;
    ++computations_;
    grownSinceComputed_ = joinedSinceComputed_ = false;
    leftSinceComputed_.clear();
    geometry_.Compact();
    if (selected_)
        selected_->GeometryChanged();
    const int segments = geometry_.LiveSegments();
    const uint32_t points = geometry_.PointCount();
    if (segments <= 0 || points == 0)
        return;
    // Straight lines share no points: drawn without indices, which the software
    // renderer draws a fifth faster. Curves share each inner point between two
    // segments: indexed when that saves a quarter of the segments' ends or more.
    const bool indexed = int64_t(geometry_.LivePoints()) * 4 <= int64_t(segments) * 2 * 3;
    Handle(Graphic3d_ArrayOfSegments) array = indexed ? indexedSegments(points, segments) : pairedSegments(segments);
    // A frame of many batches would otherwise leave a software renderer holding
    // the sorted primitives of all of them at once.
    AddRendererFlush(AddGroup(*prs, array, look_.colour, look_.lineType, 1.0), size_t(segments));
}

bool CurveBatch::DrawLeftCurvesAsNothing(const Handle(AIS_InteractiveContext)& context)
{
    // What a computation would compact away is left to one.
    const uint32_t points = geometry_.PointCount();
    const uint32_t garbage = points - uint32_t(geometry_.LivePoints());
    const auto waiting = [](const LeftCurve& c) { return !c.collapsed; };
    if (grownSinceComputed_ || computations_ == 0 || garbage * 8 > points ||
        std::none_of(leftSinceComputed_.begin(), leftSinceComputed_.end(), waiting))
        return false;
    // The computed drawing holds the segments of the slots live then, in slot
    // order: those live now and every one that left since, collapsed already or not.
    std::sort(leftSinceComputed_.begin(), leftSinceComputed_.end(),
              [](const LeftCurve& a, const LeftCurve& b) { return a.slot < b.slot; });
    std::vector<CollapsedSegments> runs;
    int before = 0;  // segments of the slots before the next one that left
    int slot = 0;
    for (const LeftCurve& left : leftSinceComputed_) {
        for (; slot < left.slot; ++slot)
            before += geometry_.SegmentsOf(slot);  // none for a free slot
        if (!left.collapsed) {
            if (left.firstPoint >= points)
                return false;
            runs.push_back({before, left.segments, left.firstPoint, geometry_.Point(left.firstPoint)});
        }
        before += left.segments;
        slot = left.slot + 1;
    }
    if (!CollapseSegments(context, this, runs))
        return false;
    for (LeftCurve& left : leftSinceComputed_)
        left.collapsed = true;
    return true;
}

Handle(Graphic3d_ArrayOfSegments) CurveBatch::indexedSegments(uint32_t points, int segments) const
{
    // Every stored point goes in as it is, in one copy (the few of removed curves
    // too: no edge uses them); the edges join the points of each live curve.
    Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(int(points), 2 * segments);
    std::memcpy(array->Attributes()->ChangeData(), &geometry_.Point(0), size_t(points) * sizeof(Graphic3d_Vec3));
    const Graphic3d_Vec3& last = geometry_.Point(points - 1);
    array->SetVertice(int(points), last.x(), last.y(), last.z());  // the vertex count
    for (int slot = 0; slot < geometry_.SlotCount(); ++slot) {
        if (!geometry_.IsLive(slot))
            continue;
        geometry_.ForEachSegment(slot, [&](uint32_t i) { array->AddEdges(int(i) + 1, int(i) + 2); });
    }
    return array;
}

Handle(Graphic3d_ArrayOfSegments) CurveBatch::pairedSegments(int segments) const
{
    // Both ends of each segment of each live curve, in turn.
    Handle(Graphic3d_ArrayOfSegments) array = new Graphic3d_ArrayOfSegments(2 * segments);
    auto* out = reinterpret_cast<Graphic3d_Vec3*>(array->Attributes()->ChangeData());
    for (int slot = 0; slot < geometry_.SlotCount(); ++slot) {
        if (!geometry_.IsLive(slot))
            continue;
        geometry_.ForEachSegment(slot, [&](uint32_t i) {
            *out++ = geometry_.Point(i);
            *out++ = geometry_.Point(i + 1);
        });
    }
    const Graphic3d_Vec3& last = *(out - 1);
    array->SetVertice(2 * segments, last.x(), last.y(), last.z());  // the vertex count
    return array;
}

void CurveBatch::ComputeSelection(const Handle(SelectMgr_Selection)& selection, const Standard_Integer mode)
{
    if (mode != 0)
        return;
    geometry_.Compact();
    if (geometry_.LiveSegments() > 0)
        selection->Add(new BatchSensitiveSet(*this));
}

size_t CurveBatch::Bytes() const
{
    size_t bytes = sizeof(*this) + geometry_.Bytes() + (boxes_ ? boxes_->Bytes() : 0);
    const Handle(SelectMgr_Selection)& selection = Selection(0);
    if (selection.IsNull())
        return bytes;
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator it(selection->Entities()); it.More();
         it.Next())
        if (const auto* set = dynamic_cast<const BatchSensitiveSet*>(it.Value()->BaseSensitive().get()))
            bytes += set->Bytes();
    return bytes;
}
