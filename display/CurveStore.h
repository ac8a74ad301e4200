#pragma once
// What draws each of the drawing's entities, and nothing of when: a curve's
// place (its batch and slot), the batches by region and look, the regions of
// curves sampled for a view, and the display objects of their own (solids).
// Invariants:
//  - an entity is in at most one batch, or has at most one object of its own;
//  - a batch changed since the last commit is in the changed set, and the
//    scheduler's commit empties it (TakeChanged); a batch left with no curves
//    is then forgotten, and the key of its region and look with it when no
//    other batch has them;
//  - a region is forgotten by its view's regenerator once it holds no curve
//    (KeepRegionIfUsed);
//  - each batch's stage (CurveBatch::Stage) and each own object's stage are
//    kept here, one ObjectStage each, which only the scheduler moves, forward;
//    an entity's new own object starts at Waiting;
//  - a curve that leaves a batch shown in the views for one not yet shown
//    marks that one (CurveBatch::WaitsWithDrawnCurves): the commit shows it.
// A selected curve that changes batch changes owner: the commit takes the old
// one out of the selection and the new one in (TakeMovedSelected). The store
// changes neither the context nor its selection: the scheduler does.
// GUI thread.
#include <SelectMgr_EntityOwner.hxx>
#include <V3d_Viewer.hxx>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "display/CurveBatch.h"
#include "display/DisplayStage.h"
#include "display/RegionCurves.h"
#include "display/RenderOrigin.h"
#include "display/ViewProjection.h"

class CurveStore : public RegionCurves {
public:
    // Regions' layers are added to the viewer.
    CurveStore(const Handle(V3d_Viewer)& viewer, int batchSize);
    ~CurveStore() override;

    // The point the drawing's curves and solids are drawn from.
    RenderOrigin& Origin() { return *origin_; }
    const RenderOrigin& Origin() const { return *origin_; }

    // ---- where each entity is
    bool IsShown(int id) const;
    const Handle(CurveBatch)& BatchOf(int id) const;  // null when in none
    int SlotOf(int id) const;                         // -1 when in no batch
    int IdRange() const { return int(placements_.size()); }
    // Draws the curve with `lines` in a batch of the look in the region.
    void Place(int id, const CurveLook& look, const Polylines& lines, bool curved, int region = 0);
    // Takes the entity out of its batch, or forgets its own object, which the
    // caller has taken out of the context (StageScheduler::Unplace).
    void Unplace(int id);
    Handle(AIS_InteractiveObject) OwnObjectOf(int id) const;
    // The entity's own object from now on, at Waiting: the scheduler brings it
    // on. Its curve, or the object it had before, is taken out first.
    void AddOwn(int id, const Handle(AIS_InteractiveObject)& object);
    // Each own object with its stage (the scheduler moves the stages).
    template <class Visit>
    void ForEachOwn(Visit visit)
    {
        for (auto& entry : own_)
            visit(entry.second.object, entry.second.stage);
    }
    template <class Visit>
    void ForEachOwn(Visit visit) const
    {
        for (const auto& entry : own_)
            visit(entry.second.object, entry.second.stage);
    }

    // ---- the batches
    template <class Visit>
    void ForEachListed(Visit visit) const
    {
        for (const auto& entry : batches_)
            for (const Handle(CurveBatch)& batch : entry.second)
                visit(batch);
    }
    std::vector<Handle(CurveBatch)> Batches() const;
    int BatchCount() const;
    // The pairs of region and look batches are listed under: none outlives its batches.
    int KeyCount() const { return int(batches_.size()); }
    // The batches changed since the last commit, in the order they are listed; empties the set.
    std::vector<Handle(CurveBatch)> TakeChanged();
    // Forgets the batches with no curves (already out of the context), and their keys.
    void ForgetEmpty();
    // A curve that moved to another batch while selected, and its owner there.
    struct MovedSelected {
        int id = -1;
        Handle(SelectMgr_EntityOwner) before;
    };
    // Those since the last call, in the order they moved.
    std::vector<MovedSelected> TakeMovedSelected();

    // ---- regions
    const RenderOrigin* RegionOrigin(int region) const;

    size_t Bytes() const;

    // ---- RegionCurves
    void ForEachBatch(const std::function<void(const ReadOnlyBatch&)>& visit) const override;
    bool WhereIs(int id, CurveLook& look, int& region) const override;
    bool MoveTo(int id, const CurveLook& look, const SampledCurve& curve, int region) override;
    int NewRegion(const ViewProjection& view) override;
    const ViewProjection* ProjectionOf(int region) const override;
    bool KeepRegionIfUsed(int region) override;
    size_t ChangedPoints() const override;
    const gp_XYZ& CoarseOrigin() const override { return origin_->Origin(); }
    bool DrawLayersNear(const ViewProjection& view) override;

private:
    // Where an entity's curve is: 8 bytes an entity, a drawing has millions.
    struct Placement {
        int batch = -1;  // in batchTable_; -1: in no batch
        int slot = -1;
    };
    // The curves sampled for one view, drawn from its middle.
    struct OwnObject {
        Handle(AIS_InteractiveObject) object;
        ObjectStage stage;
    };
    struct Region {
        ViewProjection projection;
        std::unique_ptr<RenderOrigin> origin;  // made with the first curve
    };
    Placement* placementOf(int id);
    const Handle(CurveBatch)& batchAt(const Placement& p) const;
    void markChanged(CurveBatch* batch);
    Handle(CurveBatch) openBatch(const CurveLook& look, int region);
    // Takes no more curves.
    bool isFull(const CurveBatch& batch) const;
    const RenderOrigin& regionOrigin(int region);

    Handle(V3d_Viewer) viewer_;
    std::unique_ptr<RenderOrigin> origin_;
    int batchSize_;
    std::vector<Placement> placements_;           // by entity id
    std::vector<Handle(CurveBatch)> batchTable_;  // what placements name; null: a free index
    std::vector<int> freeBatchIndices_;
    // By region (0: the coarse sampling), then look; no key without a batch.
    std::map<std::pair<int, CurveLook>, std::vector<Handle(CurveBatch)>> batches_;
    std::unordered_set<CurveBatch*> changed_;
    CurveBatch* lastChanged_ = nullptr;  // in changed_: a change's curves mostly share a batch
    Handle(CurveBatch) lastBatch_;       // where the last curve went: neighbours mostly share it
    std::vector<MovedSelected> movedSelected_;
    std::unordered_map<int, OwnObject> own_;  // by entity id: solids
    std::map<int, std::unique_ptr<Region>> regions_;  // from 1
    int nextRegion_ = 1;
};
