#pragma once
// The drawing's display in an interactive context. Curve entities are drawn in
// batches (one display object per look and about ten thousand curves, one pick
// set per batch); other entities (solids) keep a display object of their own
// whose owner carries the entity's id. Every call runs on the GUI thread: Batch
// carries the database's synchronisation there with one blocking call.
#include <AIS_InteractiveContext.hxx>
#include <Bnd_Box.hxx>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/DisplaySink.h"
#include "support/Color.h"
#include "display/CurveBatch.h"
#include "display/DisplayStage.h"
#include "display/RenderOrigin.h"
#include "display/SolidRefinement.h"
#include "display/ViewProjection.h"

class VexlorDatabase;
class QElapsedTimer;

class DrawingDisplay : public DisplaySink {
public:
    explicit DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize = 10000);
    // More solids than this waiting at an update are drawn, and made pickable, in steps.
    static constexpr size_t kPickableAtOnce = 16;
    // More batches than this waiting at an update are computed and drawn in steps.
    static constexpr size_t kComputedAtOnce = 4;
    // Most computed batches one frame shows for the first time.
    static constexpr size_t kShownPerFrame = 12;
    // The work of one step on the GUI thread, in milliseconds, before the frame that shows it.
    static constexpr int kStepMs = 20;
    ~DrawingDisplay() override;

    const Handle(AIS_InteractiveContext)& GetContext() const { return context_; }

    // Never call it while holding a drawing's database or input lock.
    void Batch(const std::function<void()>& work) override;
    void Prepare(VexlorDbObject& entity) override;
    void Show(int id, VexlorDbObject& entity) override;
    void Hide(int id) override;
    bool IsShown(int id) const override;
    void HideAll() override;
    // Where the curves are read again when a view needs them sampled for it.
    void SetSource(const VexlorDatabase* database) override;
    // Recomputes each batch that changed since the last update, then the viewer.
    // Every display object (a batch of curves, a solid) goes through the stages
    // of DisplayStage, and its stage is all the display keeps of its progress:
    // what waits at a stage is what is at the one before. The update brings new
    // objects as far as it can at once, and one step a turn of the event loop
    // (about kStepMs of work) brings the rest on:
    //  - one new batch: computed, shown and made pickable now;
    //  - a few (up to kComputedAtOnce): shown now, made pickable in steps;
    //  - many (opening a drawing): computed a few a step (hidden, with the
    //    renderer's buffers made in the same turn), then, once none waits, shown
    //    in frames of their own (half of those computed, at most kShownPerFrame,
    //    the last few together), so that no frame hands the renderer every new
    //    batch at once; then made pickable;
    //  - new solids: drawn now when few (kPickableAtOnce), else computed a few
    //    a step (hidden, with their renderer's buffers) and shown in frames of
    //    their own, a frame's share of first draws each (FirstDrawWeight); then
    //    made pickable.
    // Curves that were selected and changed look move to a batch of the new
    // look; that batch is shown in the update however many come (a view filters
    // what it hides out of a selection), and they are selected again before it
    // returns: whoever reads the selection after the change finds all of them,
    // and nothing selects them again later (after Esc).
    void Update() override;
    // Draws what waits to be drawn and makes everything pickable now: call before a pick.
    void EnsurePickable();
    // Every entity is drawn; some may still wait to be made pickable.
    bool Drawn() const;
    // Nothing waits to be drawn or made pickable.
    bool Settled() const;
    // The box of what the display shows, drawn or still waiting to be (a fit of
    // an opened drawing before its first frame); void when nothing is.
    Bnd_Box Bounds() const;

    // Curves drawn as the curves they are, at any zoom. Each curve has a coarse
    // sampling (about 32 points a circle) for as long as every view shows it
    // within half a pixel so. A little after a view stops changing (pan, zoom,
    // rotation, a preset, a new size), the curves it shows that the coarse
    // sampling would not draw within half a pixel (bends too coarse for the
    // zoom, or floats too far from the drawing's origin) are sampled for that
    // view: finely where they lie in and around it, from an origin at its
    // middle (a region of curves with layers of its own), and go back to the
    // coarse sampling once no view needs more. A curve two views need is
    // sampled for the finer. The work goes in steps of a few tens of
    // milliseconds a turn, each curve drawn all the while, coarse or fine.
    //
    // Whether the curves the view shows are drawn for its current camera and
    // size: sampled for it, nothing waiting, and its solids meshed for it
    // (SolidRefinement). A view never looked at is not.
    bool ShowsExactly(const Handle(V3d_View)& view) const;
    // Called after curves were sampled again for a view: what the pointer hovers
    // was drawn from the points before.
    void SetWhenResampled(std::function<void()> fn) { whenResampled_ = std::move(fn); }
    // The view a region's curves were sampled for; null for the drawing's own
    // coarse sampling (region 0) or a region gone.
    const ViewProjection* ProjectionOfRegion(int region) const;

    // What shows an entity: its batch, or its own display object (tests, previews).
    Handle(CurveBatch) BatchOf(int id) const;
    // The entity's slot in its batch; -1 when it is in none.
    int SlotOf(int id) const;
    // Every batch with curves in it.
    std::vector<Handle(CurveBatch)> Batches() const;
    Handle(AIS_InteractiveObject) ObjectOf(int id) const;
    int BatchCount() const;
    // One past the highest id ever placed: the range a check of what is shown walks.
    int IdRange() const { return int(placements_.size()); }
    // The owner a pick of the entity gives (what selecting it takes); null when hidden.
    Handle(SelectMgr_EntityOwner) OwnerOf(int id);
    // One rubber-band copy of the ids that are curves shown in batches (save
    // construction lines), of the points the batches draw, as offsets from
    // `from` (the drawing's origin when null), in its pointer layer; takes those
    // out of `ids` and leaves the rest. Null when none is.
    Handle(AIS_InteractiveObject) PreviewOfCurves(std::vector<int>& ids, const RenderOrigin* from = nullptr) const;
    // Where the drawing is drawn from: chosen at its first curve.
    const RenderOrigin& Origin() const { return *origin_; }
    // Where rubber bands and dragged copies are drawn from: near what the view
    // shows, wherever the drawing's first curve lies. It moves to the view's
    // middle when floats from where it is would be drawn more than a quarter
    // pixel off there; what was drawn from it before keeps its place.
    const RenderOrigin& PreviewOrigin(const Handle(V3d_View)& view);
    // Bytes the display keeps for its entities and batches (placements, geometry,
    // pick data), capacity included, and the meshes of solids made for views;
    // the renderer's copy of the arrays is apart.
    size_t Bytes() const;

private:
    // Where an entity's curve is: 8 bytes an entity, a drawing has millions.
    struct Placement {
        int batch = -1;  // in batchTable_; -1: in no batch
        int slot = -1;
    };
    Placement* placementOf(int id);
    const Handle(CurveBatch)& batchAt(const Placement& p) const;
    Handle(AIS_InteractiveObject) ownObjectOf(int id) const;
    void place(int id, const CurveLook& look, const Polylines& lines, bool curved, int region = 0);
    void showOwn(int id, VexlorDbObject& entity);
    // An object of its own (a solid's shape) drawn from a point of its own.
    void placeOwn(const Handle(AIS_InteractiveObject)& prs);
    void unplace(int id);
    void markDirty(CurveBatch* batch);
    Handle(CurveBatch) openBatch(const CurveLook& look, int region);
    // Takes no more curves.
    bool isFull(const CurveBatch& batch) const;
    const CurveLook& lookOf(const VexlorDbObject& entity);
    // Selects the curves that moved to another batch while selected: they stay
    // selected, highlighted where they are now. Their batches are shown.
    void reselectMoved();

    // ---- the stages (DrawingDisplayStages.cpp)
    struct OwnObject {
        Handle(AIS_InteractiveObject) object;
        DisplayStage stage = DisplayStage::Waiting;
    };
    // The live batches at a stage.
    template <class Visit>
    void forEachBatchAt(DisplayStage stage, Visit visit) const;
    size_t batchesAt(DisplayStage stage) const;
    size_t solidsAt(DisplayStage stage) const;
    // From one stage to the next.
    void compute(CurveBatch& batch);      // Waiting -> Computed
    void show(CurveBatch& batch);         // Waiting -> Shown
    void showInViews(CurveBatch& batch);  // Computed -> Shown
    void display(OwnObject& own);         // Waiting -> Shown
    void compute(OwnObject& own);         // Waiting -> Computed
    void showInViews(OwnObject& own);     // Computed -> Shown
    void activate(CurveBatch& batch);     // Shown -> Pickable
    void activate(OwnObject& own);        // Shown -> Pickable
    void makePickable(AIS_InteractiveObject& object);
    void hideInViews(const Handle(AIS_InteractiveObject)& object);
    void showInViews(const Handle(AIS_InteractiveObject)& object);
    int displayModeOf(const AIS_InteractiveObject& object) const;
    // What a step does, each within the step's clock; false when nothing waited.
    bool computeWaitingBatches(const QElapsedTimer& clock);
    bool showComputedBatches();
    bool bringSolidsOn(const QElapsedTimer& clock);
    bool activateShown(const QElapsedTimer& clock, int untilMs);
    // Update's work without its frame: true when what it did wants a frame now.
    bool recomputeDirty();
    // One step of bringing the display objects on, in a later turn of the event loop.
    void stepLater();
    void step();

    void resetLook();

    // ---- sampling for the views (DrawingDisplayRegeneration.cpp)
    // The curves sampled for one view, drawn from its middle.
    struct Region {
        ViewProjection projection;
        std::unique_ptr<RenderOrigin> origin;  // made with the first curve
    };
    // What the display knows of one view of the viewer.
    struct ViewState {
        Handle(V3d_View) view;
        ViewProjection::Key seen;  // at the last look: a change since then is still going on
        int64_t seenAtMs = 0;      // when a look first found it
        ViewProjection::Key done;  // what its region was sampled for
        bool sampled = false;      // done holds
        int region = 0;            // 0: none
        // Regions of jobs cut short by a move: their curves wait for the next job's judgement.
        std::vector<int> leftOver;
        bool curvesChanged = false;  // curves were shown since: some may need sampling for it
        // Each batch's version at the last look from this view.
        std::unordered_map<const CurveBatch*, uint32_t> looked;
    };
    // A view's curves being sampled again, in steps.
    struct Regeneration {
        ViewState* state = nullptr;
        ViewProjection projection;
        int region = 0;  // where the curves go
        // The view's regions before (none: only more curves): judged, and emptied by the end.
        std::vector<int> oldRegions;
        std::vector<Handle(CurveBatch)> batches;  // to look at
        size_t scanned = 0;  // of batches
        std::vector<int> refine;  // ids to sample for the view
        std::vector<int> judge;   // ids in the old region: kept or back to coarse, as they need
        size_t refined = 0, judged = 0;
        bool moved = false;
        bool unshown = false;   // curves moved since the last frame
        int64_t shownAtMs = 0;  // that frame, or the start
        double msPerPoint = 0.;  // recomputing a batch, as measured; 0: not yet
        double msPerCurve = 0.;  // sampling a curve for the view on every core, as measured; 0: not yet
        std::vector<SampledCurve> samples;  // of a chunk, their memory kept for the next
    };
    void watchViews();
    // True while a view moves, or waits for its curves to be sampled for a new camera.
    bool lookAtViews();
    ViewState* findState(const Handle(V3d_View)& view) const;
    ViewState& stateOf(const Handle(V3d_View)& view);  // made when new
    void startRegeneration(ViewState& state);
    // Within the step's clock; true when the view's curves are done.
    bool regenerationStep(const QElapsedTimer& clock);
    // The view moved on: sampling for a camera it no longer has stops.
    void cutRegenerationShort();
    // Whether curves are drawn in the region; forgets it when none are.
    bool keepRegionIfUsed(int region);
    void scanBatch(Regeneration& job, const CurveBatch& batch);
    bool resampleSome(Regeneration& job, const QElapsedTimer& clock);
    // Points of the batches the next update recomputes: what it costs.
    size_t dirtyPoints() const;
    void finishRegeneration();
    const RenderOrigin& regionOrigin(int region);

    Handle(AIS_InteractiveContext) context_;
    std::unique_ptr<RenderOrigin> origin_;
    std::unique_ptr<RenderOrigin> previewOrigin_;  // made at the first preview
    int batchSize_;
    std::vector<Placement> placements_;  // by entity id
    std::vector<Handle(CurveBatch)> batchTable_;  // what placements name; null: a free index
    std::vector<int> freeBatchIndices_;
    // By region (0: the coarse sampling), then look.
    std::map<std::pair<int, CurveLook>, std::vector<Handle(CurveBatch)>> batches_;
    std::set<CurveBatch*> dirty_;
    CurveBatch* lastDirty_ = nullptr;  // in dirty_: a change's curves mostly share a batch
    std::vector<int> movedSelected_;  // ids, for reselectMoved; empty after every update
    // The look of the entity shown last and what it came from: neighbours in a
    // drawing mostly share it, and working it out reads layer and line type.
    struct LookKey {
        int layer = -2, linetype = -1;
        uint8_t colorKind = 0, linetypeKind = 0;
        Color colour;
        bool operator==(const LookKey& o) const
        {
            return layer == o.layer && linetype == o.linetype && colorKind == o.colorKind &&
                   linetypeKind == o.linetypeKind && colour == o.colour;
        }
    };
    LookKey lastKey_;
    CurveLook lastLook_;
    std::unordered_map<int, OwnObject> own_;  // by entity id: solids
    bool stepPosted_ = false;
    Handle(CurveBatch) lastBatch_;  // where the last curve went: neighbours mostly share it
    SampledCurve sampled_;  // the curve being shown, its memory kept for the next
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    const VexlorDatabase* source_ = nullptr;
    std::map<int, std::unique_ptr<Region>> regions_;  // from 1
    int nextRegion_ = 1;
    std::vector<std::unique_ptr<ViewState>> views_;
    std::unique_ptr<Regeneration> regeneration_;
    bool watching_ = false;
    std::function<void()> whenResampled_;
    std::unique_ptr<SolidRefinement> solids_;  // with a context
};

class VexlorDatabase;

// Makes what the database shows pickable now, when it is shown by a drawing
// display (call before a pick). GUI thread.
void EnsurePickable(const VexlorDatabase& database);
// DrawingDisplay::Bounds of what the database shows; void without a drawing display. GUI thread.
Bnd_Box DrawingBounds(const VexlorDatabase& database);
