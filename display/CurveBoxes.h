#pragma once
// The boxes of one batch's curves, sorted along a space-filling curve and
// grouped under boxes of their own, so that the curves a view meets are found
// by looking at the groups it meets rather than at every curve: a big drawing
// zoomed into a few hundred of its curves costs a look at those few hundred.
// Made from the batch's geometry as it stands (of the version it records);
// any thread, one at a time.
#include <gp_XYZ.hxx>

#include <cstdint>
#include <vector>

class BatchGeometry;
class ViewProjection;

class CurveBoxes {
public:
    explicit CurveBoxes(const BatchGeometry& geometry);

    // The version of the geometry the boxes were made from.
    uint32_t Version() const { return version_; }
    // Adds to `out`, in slot order, every live slot whose curve's box the view
    // meets, a pixel round its window as CoarseLook::Visible takes it (and a
    // few curves more: whatever the view shows is among them). False, with some
    // added, as soon as more than `most` would be.
    bool Meeting(const ViewProjection& view, size_t most, std::vector<int>& out) const;
    size_t Bytes() const;

private:
    struct Box {
        float lo[3], hi[3];
        void Add(const Box& b);
    };
    // Where the view draws the box, and whether it meets or holds the window.
    enum class Seen { Apart, Meets, Within };
    Seen seen(const Box& box, const ViewProjection& view) const;

    uint32_t version_ = 0;
    gp_XYZ origin_;           // the boxes are offsets from it, as the batch's points
    std::vector<int> slots_;  // along the space-filling curve
    // levels_[0]: each slot's box, in the order of slots_; each level above: a
    // box round each group of kFanOut boxes below. The top one has at most kFanOut.
    std::vector<std::vector<Box>> levels_;
};
