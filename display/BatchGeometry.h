#pragma once
// The sampled curves of one batch, each point stored once as three floats, the
// form the graphic array takes, as an offset from the batch's origin (near the
// drawing, so that the floats keep the drawing's precision far from the world's
// origin): drawing, picking and highlighting read them from here. A slot holds one entity's polylines; slots are reused after removal, and
// the points of removed or reshaped curves are dropped by Compact. GUI thread.
#include <Graphic3d_Vec3.hxx>
#include <gp_Pnt.hxx>

#include <cstdint>
#include <limits>
#include <vector>

#include "display/CurveSampling.h"

class BatchGeometry {
public:
    // Consecutive points of one polyline.
    struct Run {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    // Points are kept as offsets from `origin`.
    explicit BatchGeometry(const gp_XYZ& origin = gp_XYZ()) : origin_(origin) {}
    const gp_XYZ& Origin() const { return origin_; }

    // `curved`: not a straight line, so its sampling may bend away from it.
    int Add(int entity, const Polylines& lines, bool curved = false);  // the slot
    void Replace(int slot, const Polylines& lines);
    void Remove(int slot);
    // Drops the points of removed and reshaped curves when they are many: point
    // indices change, so callers build their arrays and pick data afterwards.
    void Compact();

    bool IsLive(int slot) const { return slot >= 0 && slot < int(slots_.size()) && slots_[size_t(slot)].entity >= 0; }
    int EntityOf(int slot) const { return IsLive(slot) ? slots_[size_t(slot)].entity : -1; }
    bool IsCurved(int slot) const { return IsLive(slot) && (slots_[size_t(slot)].runCount & kCurvedBit) != 0; }
    int CurvedCount() const { return curved_; }
    // Changes with every change of the curves held (never back to a value of any
    // batch's before): a look at them stays good while it stays.
    uint32_t Version() const { return version_; }
    // A box round every point held (those of removed curves perhaps too), as offsets.
    const Graphic3d_Vec3& BoxMin() const { return boxMin_; }
    const Graphic3d_Vec3& BoxMax() const { return boxMax_; }
    int SlotCount() const { return int(slots_.size()); }
    int LiveCount() const { return live_; }
    int LivePoints() const { return int(points_.size() - garbagePoints_); }
    int LiveSegments() const { return liveSegments_; }
    // Line segments of a live slot: a curve lies in a window only with all of them.
    int SegmentsOf(int slot) const;

    const Run* RunsBegin(int slot) const { return runs_.data() + slots_[size_t(slot)].firstRun; }
    const Run* RunsEnd(int slot) const { return RunsBegin(slot) + runsOf(slots_[size_t(slot)]); }
    // Calls visit(i) for each line segment of a live slot's curve, in order: the
    // segment from Point(i) to Point(i + 1).
    template <class Visit>
    void ForEachSegment(int slot, Visit visit) const
    {
        for (const Run* r = RunsBegin(slot); r != RunsEnd(slot); ++r)
            for (uint32_t i = r->first; i + 1 < r->first + r->count; ++i)
                visit(i);
    }
    // A point as an offset from the origin.
    const Graphic3d_Vec3& Point(uint32_t index) const { return points_[index]; }
    gp_Pnt LocalPoint(uint32_t index) const
    {
        const Graphic3d_Vec3& p = points_[index];
        return gp_Pnt(p.x(), p.y(), p.z());
    }
    uint32_t PointCount() const { return uint32_t(points_.size()); }
    gp_Pnt WorldPoint(uint32_t index) const { return gp_Pnt(LocalPoint(index).XYZ() + origin_); }
    // The polylines of a live slot, as points of the world.
    Polylines PolylinesOf(int slot) const;

    // Bytes held, capacity included (for the memory figures of benchmarks).
    size_t Bytes() const;

private:
    // The top bit of a slot's run count marks a curved entity: a slot stays 12 bytes.
    static constexpr uint32_t kCurvedBit = 0x80000000u;
    struct Slot {
        int entity = -1;  // -1: free
        uint32_t firstRun = 0;
        uint32_t runCount = 0;
    };
    static uint32_t runsOf(const Slot& s) { return s.runCount & ~kCurvedBit; }
    void grow(const Graphic3d_Vec3& p)
    {
        boxMin_ = boxMin_.cwiseMin(p);
        boxMax_ = boxMax_.cwiseMax(p);
    }
    void store(Slot& slot, const Polylines& lines);
    Graphic3d_Vec3 local(const gp_Pnt& p) const
    {
        return Graphic3d_Vec3(float(p.X() - origin_.X()), float(p.Y() - origin_.Y()), float(p.Z() - origin_.Z()));
    }
    void release(Slot& slot);

    gp_XYZ origin_;
    std::vector<Graphic3d_Vec3> points_;
    std::vector<Run> runs_;
    std::vector<Slot> slots_;
    std::vector<int> free_;
    size_t garbagePoints_ = 0, garbageRuns_ = 0;
    int live_ = 0;
    int liveSegments_ = 0;
    int curved_ = 0;
    uint32_t version_ = 0;
    Graphic3d_Vec3 boxMin_{std::numeric_limits<float>::max()}, boxMax_{-std::numeric_limits<float>::max()};
};
