/*
 * Gives the view a quick way to find the live curves of one batch that it may show, without
 * looking at every curve. The constructor boxes each live slot's points, orders the boxes along a
 * Morton curve of their middles, and stacks levels in which each box bounds kFanOut boxes of the
 * level below. Meeting works down from the top level. It projects each box's eight corners to
 * pixels, drops the boxes that are apart from the window, and takes every slot under a box the
 * window holds without looking further down. The object is fixed once made and records the
 * geometry version it came from.
 */
#include "display/CurveBoxes.h"

#include <algorithm>
#include <limits>

#include "display/BatchGeometry.h"
#include "display/CoarseLook.h"
#include "display/ViewProjection.h"

namespace {

// Boxes a group holds: few enough that a group the view cuts costs little to
// look into, many enough that the levels above are small.
constexpr size_t kFanOut = 16;
// Pixels round the window beyond CoarseLook's: a curve on its edge is never
// lost to the rounding of a box's corners.
constexpr double kSlack = 1.;

// The bits of a number below 2^10 spread to every third bit.
uint32_t Spread(uint32_t v)
{
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

}  // namespace

void CurveBoxes::Box::Add(const Box& b)
{
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], b.lo[k]);
        hi[k] = std::max(hi[k], b.hi[k]);
    }
}

CurveBoxes::CurveBoxes(const BatchGeometry& geometry) : version_(geometry.Version()), origin_(geometry.Origin())
{
    constexpr float kFar = std::numeric_limits<float>::max();
    struct Entry {
        uint32_t code;
        int slot;
        Box box;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(geometry.LiveCount()));
    Box all{{kFar, kFar, kFar}, {-kFar, -kFar, -kFar}};
    for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
        if (!geometry.IsLive(slot))
            continue;
        Box box{{kFar, kFar, kFar}, {-kFar, -kFar, -kFar}};
        for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
            for (uint32_t i = r->first; i < r->first + r->count; ++i) {
                const Graphic3d_Vec3& p = geometry.Point(i);
                for (int k = 0; k < 3; ++k) {
                    box.lo[k] = std::min(box.lo[k], p[k]);
                    box.hi[k] = std::max(box.hi[k], p[k]);
                }
            }
        // A slot whose runs hold no point keeps its inverted kFar box, and it is left out of both
        // slots_ and `all`.
        if (box.lo[0] > box.hi[0])
            continue;  // no point: nothing of it is ever shown
        entries.push_back({0, slot, box});
        all.Add(box);
    }
    // Ordered along a Morton curve of the boxes' middles: neighbours share groups.
    for (Entry& e : entries) {
        // Each axis gives a 10-bit share of the middle's place across `all`, spread and shifted by
        // the axis number, so the three shares interleave into one 30-bit code; a middle halfway
        // along x gives share 0.5, 0.5 × 1023 = 511.5, truncated to 511.
        uint32_t code = 0;
        for (int k = 0; k < 3; ++k) {
            const double extent = double(all.hi[k]) - double(all.lo[k]);
            const double middle = 0.5 * (double(e.box.lo[k]) + double(e.box.hi[k]));
            // A flat extent, such as all boxes at one z, puts every middle at 0 on that axis
            // rather than dividing by zero.
            const double share = extent > 0. ? (middle - double(all.lo[k])) / extent : 0.;
            code |= Spread(uint32_t(std::clamp(share, 0., 1.) * 1023.)) << k;
        }
        e.code = code;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Equal codes fall back to slot order, so the same geometry always gives the same order.
        return a.code != b.code ? a.code < b.code : a.slot < b.slot;
    });
    slots_.reserve(entries.size());
    levels_.emplace_back();
    levels_[0].reserve(entries.size());
    for (const Entry& e : entries) {
        slots_.push_back(e.slot);
        levels_[0].push_back(e.box);
    }
    // Groups are consecutive runs of kFanOut boxes, so the slots under any box are one contiguous
    // span of slots_. For 1000 boxes the levels hold 1000, 63 and 4 boxes. With no live curve,
    // levels_[0] is empty and Meeting finds nothing.
    while (levels_.back().size() > kFanOut) {
        const std::vector<Box>& below = levels_.back();
        std::vector<Box> above;
        above.reserve((below.size() + kFanOut - 1) / kFanOut);
        for (size_t i = 0; i < below.size(); i += kFanOut) {
            Box group = below[i];
            for (size_t j = i + 1; j < std::min(below.size(), i + kFanOut); ++j)
                group.Add(below[j]);
            above.push_back(group);
        }
        levels_.push_back(std::move(above));
    }
}

CurveBoxes::Seen CurveBoxes::seen(const Box& box, const ViewProjection& view) const
{
    PixelBox pixels;
    for (int corner = 0; corner < 8; ++corner)
        pixels.Add(view.Pixel(origin_ + gp_XYZ(corner & 1 ? box.hi[0] : box.lo[0], corner & 2 ? box.hi[1] : box.lo[1],
                                               corner & 4 ? box.hi[2] : box.lo[2])));
    // One pixel is taken as CoarseLook's, plus kSlack, so for an 800-pixel-wide view anything left
    // of -2 or right of 802 is apart.
    const double margin = 1. + kSlack;
    const double right = view.Width() + margin, bottom = view.Height() + margin;
    if (pixels.x1 < -margin || pixels.y1 < -margin || pixels.x0 > right || pixels.y0 > bottom)
        return Seen::Apart;
    if (pixels.x0 >= -margin && pixels.y0 >= -margin && pixels.x1 <= right && pixels.y1 <= bottom)
        return Seen::Within;
    return Seen::Meets;
}

bool CurveBoxes::Meeting(const ViewProjection& view, size_t most, std::vector<int>& out) const
{
    const size_t first = out.size();
    // Set false once the slots taken would pass `most`; this ends the walk, and whatever was added
    // stays in `out`.
    bool within = true;  // not more than `most`
    // A box of `level` at `index`; every slot under it goes when the view holds it.
    struct Look {
        size_t level, index;
    };
    std::vector<Look> toLook;
    for (size_t i = 0; i < levels_.back().size(); ++i)
        toLook.push_back({levels_.size() - 1, i});
    while (!toLook.empty() && within) {
        const Look look = toLook.back();
        toLook.pop_back();
        const Seen how = seen(levels_[look.level][look.index], view);
        if (how == Seen::Apart)
            continue;
        if (look.level == 0 || how == Seen::Within) {
            // A box at `level` covers kFanOut^level slots from index × span; for example, level 2
            // at index 3 covers slots_[768, 1024), cut short by slots_.size() for the last group.
            size_t span = 1;
            for (size_t l = 0; l < look.level; ++l)
                span *= kFanOut;
            const size_t begin = look.index * span, end = std::min(slots_.size(), begin + span);
            // Only this call's additions count against `most`, not what `out` held before.
            if (out.size() - first + (end - begin) > most) {
                within = false;
                break;
            }
            out.insert(out.end(), slots_.begin() + long(begin), slots_.begin() + long(end));
            continue;
        }
        const std::vector<Box>& below = levels_[look.level - 1];
        for (size_t i = look.index * kFanOut; i < std::min(below.size(), (look.index + 1) * kFanOut); ++i)
            toLook.push_back({look.level - 1, i});
    }
    // The walk yields slots in Morton order; only the part this call added is sorted into slot
    // order.
    std::sort(out.begin() + long(first), out.end());
    return within;
}

size_t CurveBoxes::Bytes() const
{
    // Counts the slot list, the outer level vector and each level by capacity, not by size.
    size_t bytes = sizeof(*this) + slots_.capacity() * sizeof(int) + levels_.capacity() * sizeof(levels_[0]);
    for (const std::vector<Box>& level : levels_)
        bytes += level.capacity() * sizeof(Box);
    return bytes;
}
