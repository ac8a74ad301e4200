#include "display/BatchSensitiveSet.h"

#include <SelectBasics_PickResult.hxx>
#include <SelectBasics_SelectingVolumeManager.hxx>
#include <NCollection_Vector.hxx>
#include <OSD_Parallel.hxx>
#include <SelectMgr_VectorTypes.hxx>

#include <algorithm>
#include <cmath>

#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>

#include "display/CurveBatch.h"

IMPLEMENT_STANDARD_RTTIEXT(BatchSensitiveSet, Select3D_SensitiveSet)

namespace {

// As wide as a single sensitive segment picks.
constexpr int kSegmentSensitivity = 3;

// The depth difference within which curves count as level with the nearest:
// the pick box's width at that depth (in a 2-D view the same everywhere, in
// perspective growing with the distance from the eye). It is read from the
// pick volume's own side planes, which every volume has, the one the selector
// moves into a batch's coordinates included.
double LevelDepth(const SelectBasics_SelectingVolumeManager& manager, double depth)
{
    const double rounding = 1e-9 * std::max(1., std::abs(depth));
    NCollection_Vector<SelectMgr_Vec4> planes;
    manager.GetPlanes(planes);
    if (planes.Length() < 4)
        return rounding;
    const gp_Dir ray = manager.GetViewRayDirection();
    const gp_Pnt at = manager.GetNearPickedPnt().Translated(depth * gp_Vec(ray));
    // Signed distance of `at` from a side plane; none for the near and far
    // planes, whose normals lie along the ray.
    const auto distance = [&](int i, double& out) {
        const SelectMgr_Vec4& e = planes.Value(i);
        const gp_Vec normal(e.x(), e.y(), e.z());
        const double length = normal.Magnitude();
        if (length <= 0 || std::abs(normal.Dot(gp_Vec(ray))) > 0.5 * length)
            return false;
        out = (normal.XYZ().Dot(at.XYZ()) + e.w()) / length;
        return true;
    };
    // Top and bottom, then left and right: the width between a pair is the sum
    // of the distances, whichever way their normals point.
    double width = 0;
    for (int pair = 0; pair + 1 < std::min(planes.Length(), 4); pair += 2) {
        double a = 0, b = 0;
        if (!distance(pair, a) || !distance(pair + 1, b))
            continue;
        const double across = std::abs(a) + std::abs(b);
        width = width > 0 ? std::min(width, across) : across;
    }
    return width > 0 ? width : rounding;
}

}  // namespace

BatchSensitiveSet::BatchSensitiveSet(CurveBatch& batch) : Select3D_SensitiveSet(nullptr), batch_(&batch)
{
    SetSensitivityFactor(kSegmentSensitivity);
    const BatchGeometry& geometry = batch.Geometry();
    segments_.reserve(size_t(geometry.LiveSegments()));
    for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
        if (!geometry.IsLive(slot))
            continue;
        geometry.ForEachSegment(slot, [&](uint32_t i) { segments_.push_back({i, slot}); });
    }
    for (uint32_t i = 0; i < geometry.PointCount(); ++i) {
        const Graphic3d_Vec3& p = geometry.Point(i);
        bounds_.Add(Select3D_Vec3(p.x(), p.y(), p.z()));
    }
}

void BuildPickTrees(const std::vector<const CurveBatch*>& batches, bool together)
{
    std::vector<BatchSensitiveSet*> sets;
    for (const CurveBatch* batch : batches) {
        const Handle(SelectMgr_Selection)& selection = batch->Selection(0);
        if (selection.IsNull())
            continue;
        for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator it(selection->Entities()); it.More();
             it.Next())
            if (auto* set = dynamic_cast<BatchSensitiveSet*>(it.Value()->BaseSensitive().get()))
                sets.push_back(set);
    }
    // Each tree reads its own batch's points, which nothing changes meanwhile.
    if (together && sets.size() > 1)
        OSD_Parallel::For(0, int(sets.size()), [&](int i) { sets[size_t(i)]->BVH(); });
    else
        for (BatchSensitiveSet* set : sets)
            set->BVH();
}

bool BatchSensitiveSet::valid(const Segment& s) const
{
    return s.point + 1 < batch_->Geometry().PointCount();
}

// As the batch draws them: offsets from its origin, which the selector reaches
// through the batch's transformation.
gp_Pnt BatchSensitiveSet::start(const Segment& s) const { return batch_->Geometry().LocalPoint(s.point); }

gp_Pnt BatchSensitiveSet::end(const Segment& s) const { return batch_->Geometry().LocalPoint(s.point + 1); }

Select3D_BndBox3d BatchSensitiveSet::Box(const Standard_Integer index) const
{
    const Segment& s = segments_[size_t(index)];
    const Graphic3d_Vec3& a = batch_->Geometry().Point(s.point);
    const Graphic3d_Vec3& b = batch_->Geometry().Point(s.point + 1);
    return Select3D_BndBox3d(Select3D_Vec3(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())),
                             Select3D_Vec3(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())));
}

Standard_Real BatchSensitiveSet::Center(const Standard_Integer index, const Standard_Integer axis) const
{
    const Segment& s = segments_[size_t(index)];
    const Graphic3d_Vec3& a = batch_->Geometry().Point(s.point);
    const Graphic3d_Vec3& b = batch_->Geometry().Point(s.point + 1);
    return 0.5 * (double(a[axis]) + double(b[axis]));
}

void BatchSensitiveSet::Swap(const Standard_Integer index1, const Standard_Integer index2)
{
    std::swap(segments_[size_t(index1)], segments_[size_t(index2)]);
}

gp_Pnt BatchSensitiveSet::CenterOfGeometry() const
{
    if (bounds_.IsValid())
        return gp_Pnt(0.5 * (bounds_.CornerMin() + bounds_.CornerMax()).x(),
                      0.5 * (bounds_.CornerMin() + bounds_.CornerMax()).y(),
                      0.5 * (bounds_.CornerMin() + bounds_.CornerMax()).z());
    return gp_Pnt();
}

Standard_Boolean BatchSensitiveSet::overlapsElement(SelectBasics_PickResult& result,
                                                    SelectBasics_SelectingVolumeManager& manager,
                                                    Standard_Integer index, Standard_Boolean fullInside)
{
    const Segment& s = segments_[size_t(index)];
    if (!valid(s))
        return false;
    if (fullInside) {
        hits_.push_back({s.slot, 0., 0.});
        return true;
    }
    if (!manager.OverlapsSegment(start(s), end(s), result))
        return false;
    const bool onRay = manager.GetActiveSelectionType() == SelectMgr_SelectionType_Point;
    hits_.push_back({s.slot, result.Depth(), onRay ? manager.DistToGeometryCenter(result.PickedPoint()) : 0.});
    return true;
}

Standard_Boolean BatchSensitiveSet::elementIsInside(SelectBasics_SelectingVolumeManager& manager,
                                                    Standard_Integer index, Standard_Boolean fullInside)
{
    const Segment& s = segments_[size_t(index)];
    if (!valid(s))
        return false;
    if (!fullInside && !(manager.OverlapsPoint(start(s)) && manager.OverlapsPoint(end(s))))
        return false;
    hits_.push_back({s.slot, 0., 0.});
    return true;
}

Standard_Real BatchSensitiveSet::distanceToCOG(SelectBasics_SelectingVolumeManager& manager)
{
    // The nearest segment's middle, as a sensitive entity per curve gave.
    if (myDetectedIdx >= 0 && valid(segments_[size_t(myDetectedIdx)])) {
        const Segment& s = segments_[size_t(myDetectedIdx)];
        return manager.DistToGeometryCenter(gp_Pnt((start(s).XYZ() + end(s).XYZ()) * 0.5));
    }
    return manager.DistToGeometryCenter(CenterOfGeometry());
}

Standard_Boolean BatchSensitiveSet::Matches(SelectBasics_SelectingVolumeManager& manager,
                                            SelectBasics_PickResult& result)
{
    hits_.clear();
    if (detected_.capacity() > 1024) {
        std::vector<int>().swap(detected_);
        std::vector<double>().swap(depths_);
    }
    detected_.clear();
    depths_.clear();
    // Every element is tested on its own: a window takes a curve whose segments
    // all lie inside, whatever the rest of the batch does.
    const bool matched = matches(manager, result, true);
    if (!matched || hits_.empty()) {
        hits_.clear();
        return false;
    }
    // Each curve once, at its nearest segment; nearest first.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.depth != b.depth ? a.depth < b.depth : a.distance < b.distance;
    });
    const bool window = !manager.IsOverlapAllowed();
    const BatchGeometry& geometry = batch_->Geometry();
    std::vector<Hit> curves;
    for (size_t i = 0; i < hits_.size();) {
        size_t j = i;
        while (j < hits_.size() && hits_[j].slot == hits_[i].slot)
            ++j;
        const int slot = hits_[i].slot;
        if (geometry.IsLive(slot) && (!window || int(j - i) == geometry.SegmentsOf(slot)))
            curves.push_back(hits_[i]);
        i = j;
    }
    if (hits_.capacity() > 1024)
        std::vector<Hit>().swap(hits_);
    hits_.clear();
    if (curves.empty())
        return false;
    std::stable_sort(curves.begin(), curves.end(), [](const Hit& a, const Hit& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.distance < b.distance;
    });
    // Curves level with the nearest (in a 2-D drawing all of them, their depths
    // differing by rounding only) go by their distance to the cursor: at a joint
    // the one the pointer is on comes first.
    if (manager.GetActiveSelectionType() == SelectMgr_SelectionType_Point) {
        const double level = curves.front().depth + LevelDepth(manager, curves.front().depth);
        const auto end = std::find_if(curves.begin(), curves.end(), [&](const Hit& c) { return c.depth > level; });
        std::stable_sort(curves.begin(), end, [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    }
    for (const Hit& c : curves) {
        detected_.push_back(c.slot);
        depths_.push_back(c.depth);
    }
    if (manager.GetActiveSelectionType() == SelectMgr_SelectionType_Point)
        result.SetDistToGeomCenter(curves.front().distance);  // how batches rank at one depth
    // The selector takes the owner after this call: the nearest curve's.
    Set(batch_->OwnerOf(detected_.front()));
    return true;
}

size_t BatchSensitiveSet::Bytes() const
{
    size_t bytes = sizeof(*this) + segments_.capacity() * sizeof(Segment);
    const opencascade::handle<BVH_Tree<Standard_Real, 3>>& tree =
        const_cast<BatchSensitiveSet*>(this)->myContent.GetBVH();
    if (!tree.IsNull())
        bytes += size_t(tree->Length()) * (2 * sizeof(BVH_Vec3d) + sizeof(BVH_Vec4i));
    return bytes;
}
