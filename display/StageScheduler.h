#pragma once
// Brings the store's display objects (batches of curves, solids) through the
// stages of DisplayStage and commits the store's changes to the context. The
// one room that changes the context and its selection: the store only records
// what is to change.
// Invariants:
//  - a stage only goes forward: Waiting, Computed, Shown, Pickable; a batch
//    left with no curves leaves the context and the store at the commit;
//  - no frame loses a curve: a commit shows every batch that took curves from
//    a batch shown in the views, in the same turn as it draws them as left there;
//  - every step keeps to its clock (kDisplayStepMs of work), save the frame it asks for;
//  - pick trees are built right after the pick sets are made: together on
//    every core when the caller says so, else one after another; or, while a
//    view's curves are sampled again (their batches recomputed at each commit),
//    later: by the steps after that, or at the first pick that reaches them.
// It knows nothing of views' cameras: the facade runs it and the regenerators
// in turn. GUI thread.
#include <AIS_InteractiveContext.hxx>

#include <cstddef>
#include <vector>

#include "display/CurveStore.h"
#include "display/DisplayStep.h"

class QElapsedTimer;

class StageScheduler {
public:
    // More solids than this waiting at an update are drawn, and made pickable, in steps.
    static constexpr size_t kPickableAtOnce = 16;
    // More batches than this waiting at an update are computed and drawn in steps.
    static constexpr size_t kComputedAtOnce = 4;
    // Most computed batches one frame shows for the first time.
    static constexpr size_t kShownPerFrame = 12;

    enum class PickTrees { OneByOne, Together, Later };

    StageScheduler(const Handle(AIS_InteractiveContext)& context, CurveStore& store);

    // The store's changes to the context: batches changed are computed again
    // (or their left curves drawn as nothing), emptied ones leave; new objects
    // are brought as far as their number allows now (see DrawingDisplay::Update).
    // True when what it did wants a frame now.
    bool Commit(PickTrees trees);
    // Computes waiting batches, or shows computed ones, or brings solids on:
    // true when it did, and the step is over (a frame of its own each).
    bool BringOn(const QElapsedTimer& clock);
    // Makes shown objects pickable until `untilMs` on the clock, and builds the
    // pick trees left for later unless `trees` leaves them still; true when it did any.
    bool ActivateShown(const QElapsedTimer& clock, int untilMs, PickTrees trees);
    // Builds the pick trees left for later now, together on every core.
    void BuildLaterTrees();
    bool LaterTreesDue() const { return !laterTrees_.empty(); }
    // Draws what waits to be drawn and makes everything pickable now.
    void EnsurePickable();
    // Takes the entity out of what is drawn: out of the selection now, its own
    // object out of the context now, its curve out of its batch's drawing at the
    // commit.
    void Unplace(int id);
    // An object of its own changed in place (its stage kept) is drawn again now.
    void DrawAgain(const Handle(AIS_InteractiveObject)& object);
    // Shows every batch that waits, however many, without a frame: the one the
    // caller draws next shows every curve moved to them.
    void ShowWaitingBatches();
    // A drawing is brought on in steps: computed batches wait to be shown, or
    // more than a commit shows at once wait to be computed.
    bool BringingOn() const;

    // Every entity is drawn; some may still wait to be made pickable.
    bool Drawn() const;
    // Nothing waits to be drawn or made pickable, nor a pick tree to be built.
    bool Settled() const;

private:
    // Each listed batch with curves at the stage.
    template <class Visit>
    void forEachBatchAt(DisplayStage stage, Visit visit) const;
    // Each solid at the stage.
    template <class Visit>
    void forEachSolidAt(DisplayStage stage, Visit visit);
    size_t batchesAt(DisplayStage stage) const;
    size_t solidsAt(DisplayStage stage) const;
    // From one stage to the next, a batch and a solid alike.
    using Object = Handle(AIS_InteractiveObject);
    void compute(const Object& object, ObjectStage& stage);      // Waiting -> Computed
    void show(const Object& object, ObjectStage& stage);         // Waiting -> Shown
    void showInViews(const Object& object, ObjectStage& stage);  // Computed -> Shown
    void activate(const Object& object, ObjectStage& stage);     // Shown -> Pickable
    void hideInViews(const Object& object);
    void showInViews(const Object& object);
    int displayModeOf(const AIS_InteractiveObject& object) const;
    bool computeWaitingBatches(const QElapsedTimer& clock);
    bool showComputedBatches();
    bool bringSolidsOn(const QElapsedTimer& clock);

    // Builds the trees left for later, one after another, while `due` says so.
    template <class Due>
    bool buildLaterTrees(Due due);

    Handle(AIS_InteractiveContext) context_;
    CurveStore& store_;
    // Pickable batches recomputed whose trees were left for later.
    std::vector<Handle(CurveBatch)> laterTrees_;
};
