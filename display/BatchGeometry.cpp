/*
 * Keeps every slot's polylines in two shared arrays: runs_ lists point ranges, and points_ holds
 * float offsets from the origin. Add reuses a freed slot or appends one, then appends its runs and
 * points; Replace rewrites points in place when the run layout is unchanged and otherwise appends
 * new data; Remove leaves the old data as garbage and frees the slot. Compact copies only live
 * slots' data into fresh arrays and recomputes the box. Each change draws a new value from the
 * shared version counter.
 */
#include "display/BatchGeometry.h"

#include <algorithm>

namespace {

// Equal run counts and equal point counts in every run mean the new points fit exactly where the
// old ones are.
bool SameShape(const BatchGeometry::Run* runs, size_t runCount, const Polylines& lines)
{
    if (runCount != lines.size())
        return false;
    for (size_t i = 0; i < runCount; ++i)
        if (runs[i].count != lines[i].size())
            return false;
    return true;
}

// One count for every batch: a batch made where a removed one was never shows
// that one's version. GUI thread.
uint32_t NextVersion()
{
    static uint32_t last = 0;
    return ++last;
}

template <class T>
void TrimCapacity(std::vector<T>& v)
{
    // Shrinks only when capacity exceeds size plus a quarter plus 16: for 100 elements, a capacity
    // of 142 or more shrinks, 141 does not.
    if (v.capacity() > v.size() + v.size() / 4 + 16)
        v.shrink_to_fit();
}

}  // namespace

void BatchGeometry::store(Slot& slot, const Polylines& lines)
{
    // New runs are always appended, so a slot's runs are contiguous from firstRun.
    slot.firstRun = uint32_t(runs_.size());
    // The new count replaces the low bits while the curved bit is kept.
    slot.runCount = uint32_t(lines.size()) | (slot.runCount & kCurvedBit);
    for (const Polyline& line : lines) {
        runs_.push_back({uint32_t(points_.size()), uint32_t(line.size())});
        for (const gp_Pnt& p : line) {
            points_.push_back(local(p));
            grow(points_.back());
        }
        // A run of n points has n - 1 segments; a one-point run adds none.
        liveSegments_ += std::max(0, int(line.size()) - 1);
    }
}

void BatchGeometry::release(Slot& slot)
{
    // The runs and points stay in the arrays until Compact; only the garbage and segment counters
    // change.
    const uint32_t count = runsOf(slot);
    for (const Run* r = runs_.data() + slot.firstRun; r != runs_.data() + slot.firstRun + count; ++r) {
        garbagePoints_ += r->count;
        liveSegments_ -= std::max(0, int(r->count) - 1);
    }
    garbageRuns_ += count;
    // Leaves the curved flag, so a store that follows keeps it.
    slot.runCount &= kCurvedBit;
}

int BatchGeometry::Add(int entity, const Polylines& lines, bool curved)
{
    version_ = NextVersion();
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = int(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[size_t(slot)];
    s.entity = entity;
    s.runCount = curved ? kCurvedBit : 0;
    store(s, lines);
    ++live_;
    // The bool adds 1 for a curved entity, 0 otherwise.
    curved_ += curved;
    return slot;
}

void BatchGeometry::Replace(int slot, const Polylines& lines)
{
    // Dead or out-of-range slots are ignored without bumping the version.
    if (!IsLive(slot))
        return;
    version_ = NextVersion();
    Slot& s = slots_[size_t(slot)];
    if (SameShape(runs_.data() + s.firstRun, runsOf(s), lines)) {  // a moved curve: in place
        for (size_t i = 0; i < lines.size(); ++i) {
            Graphic3d_Vec3* out = points_.data() + runs_[s.firstRun + i].first;
            for (const gp_Pnt& p : lines[i]) {
                *out = local(p);
                // The box only grows here: the previous positions may still lie inside it.
                grow(*out++);
            }
        }
        return;
    }
    release(s);
    store(s, lines);
}

void BatchGeometry::Remove(int slot)
{
    if (!IsLive(slot))
        return;
    version_ = NextVersion();
    Slot& s = slots_[size_t(slot)];
    // Takes the slot out of CurvedCount before its flag is cleared below.
    curved_ -= (s.runCount & kCurvedBit) != 0;
    release(s);
    s.runCount = 0;
    s.entity = -1;
    free_.push_back(slot);
    --live_;
}

int BatchGeometry::SegmentsOf(int slot) const
{
    if (!IsLive(slot))
        return 0;
    int segments = 0;
    for (const Run* r = RunsBegin(slot); r != RunsEnd(slot); ++r)
        segments += std::max(0, int(r->count) - 1);
    return segments;
}

Polylines BatchGeometry::PolylinesOf(int slot) const
{
    Polylines lines;
    if (!IsLive(slot))
        return lines;
    for (const Run* r = RunsBegin(slot); r != RunsEnd(slot); ++r) {
        Polyline line;
        line.reserve(r->count);
        for (uint32_t i = r->first; i < r->first + r->count; ++i)
            line.push_back(WorldPoint(i));
        lines.push_back(std::move(line));
    }
    return lines;
}

void BatchGeometry::Compact()
{
    // Curves sampled for a view come and go with the zoom: a batch keeps little of
    // what they left behind.
    if (garbagePoints_ * 8 <= points_.size() && garbageRuns_ * 8 <= runs_.size()) {
        TrimCapacity(points_);
        TrimCapacity(runs_);
        TrimCapacity(slots_);
        return;
    }
    std::vector<Graphic3d_Vec3> points;
    std::vector<Run> runs;
    points.reserve(points_.size() - garbagePoints_);
    runs.reserve(runs_.size() - garbageRuns_);
    // Live slots are packed in slot order; free slots are skipped and have no runs.
    for (Slot& s : slots_) {
        if (s.entity < 0)
            continue;
        const uint32_t firstRun = uint32_t(runs.size());
        for (uint32_t i = s.firstRun; i < s.firstRun + runsOf(s); ++i) {
            const Run& r = runs_[i];
            runs.push_back({uint32_t(points.size()), r.count});
            points.insert(points.end(), points_.begin() + r.first, points_.begin() + r.first + r.count);
        }
        s.firstRun = firstRun;
    }
    // Recomputed from live points only, so removed curves no longer widen the box.
    boxMin_ = Graphic3d_Vec3(std::numeric_limits<float>::max());
    boxMax_ = Graphic3d_Vec3(-std::numeric_limits<float>::max());
    for (const Graphic3d_Vec3& p : points)
        grow(p);
    points_.swap(points);
    runs_.swap(runs);
    garbagePoints_ = garbageRuns_ = 0;
    TrimCapacity(slots_);
}

size_t BatchGeometry::Bytes() const
{
    // Counts capacity rather than size, so reserved but unused room is included.
    return points_.capacity() * sizeof(Graphic3d_Vec3) + runs_.capacity() * sizeof(Run) +
           slots_.capacity() * sizeof(Slot) + free_.capacity() * sizeof(int);
}
