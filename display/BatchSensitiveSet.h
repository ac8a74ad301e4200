#pragma once
// The pick data of a whole batch of curves: one sensitive set over the batch's
// line segments (a BVH over segment indices, the points read from the batch),
// instead of a sensitive entity and an owner per curve. A pick finds segments,
// maps them to their curves' slots, and hands the selector the owner of the
// nearest curve, which the batch makes when first asked for. Every curve the
// pick found (all in the aperture, or all wholly inside a window) is kept until
// the set's next pick, for the callers that take them all; the nearest is the
// one least deep along the pick ray and, at one depth, nearest the ray. The
// set lies where the batch's points do, in the batch's own coordinates. GUI thread.
#include <Select3D_SensitiveSet.hxx>

#include <cstdint>
#include <vector>

class CurveBatch;

// Builds the pick trees of the batches' current pick sets that have none yet:
// together on every core, or one after another on this thread. A set's tree is
// otherwise built at the first pick that reaches it. GUI thread.
void BuildPickTrees(const std::vector<const CurveBatch*>& batches, bool together);

class BatchSensitiveSet : public Select3D_SensitiveSet {
    DEFINE_STANDARD_RTTIEXT(BatchSensitiveSet, Select3D_SensitiveSet)
public:
    // Reads the batch's current geometry; the batch outlives its pick data in the
    // selector whenever a pick runs.
    explicit BatchSensitiveSet(CurveBatch& batch);

    // The slots of the curves the last pick found, the nearest first, and the
    // depth along the pick ray each was found at (0 for a window).
    const std::vector<int>& DetectedSlots() const { return detected_; }
    const std::vector<double>& DetectedDepths() const { return depths_; }
    CurveBatch* Batch() const { return batch_; }
    // Each segment the set picks: the index of its first point, and its slot.
    template <class Visit>
    void ForEachSegment(Visit visit) const
    {
        for (const Segment& s : segments_)
            visit(s.point, s.slot);
    }

    Standard_Integer Size() const override { return Standard_Integer(segments_.size()); }
    Select3D_BndBox3d Box(const Standard_Integer index) const override;
    Standard_Real Center(const Standard_Integer index, const Standard_Integer axis) const override;
    void Swap(const Standard_Integer index1, const Standard_Integer index2) override;
    Standard_Boolean Matches(SelectBasics_SelectingVolumeManager& manager,
                             SelectBasics_PickResult& result) override;
    Standard_Integer NbSubElements() const override { return Size(); }
    Select3D_BndBox3d BoundingBox() override { return bounds_; }
    gp_Pnt CenterOfGeometry() const override;

    // Bytes held by the set and its BVH (for the memory figures of benchmarks).
    size_t Bytes() const;

protected:
    Standard_Boolean overlapsElement(SelectBasics_PickResult& result, SelectBasics_SelectingVolumeManager& manager,
                                     Standard_Integer index, Standard_Boolean fullInside) override;
    Standard_Boolean elementIsInside(SelectBasics_SelectingVolumeManager& manager, Standard_Integer index,
                                     Standard_Boolean fullInside) override;
    Standard_Real distanceToCOG(SelectBasics_SelectingVolumeManager& manager) override;

private:
    struct Segment {
        uint32_t point;  // the segment runs from this point to the next
        int slot;
    };
    gp_Pnt start(const Segment& s) const;
    gp_Pnt end(const Segment& s) const;
    bool valid(const Segment& s) const;

    CurveBatch* batch_;
    std::vector<Segment> segments_;
    struct Hit {
        int slot;
        double depth;     // along the pick ray
        double distance;  // from the ray, at one depth
    };
    std::vector<Hit> hits_;  // the segments found, during a pick
    std::vector<int> detected_;
    std::vector<double> depths_;
    Select3D_BndBox3d bounds_;
};
