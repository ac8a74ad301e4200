#pragma once
// The drawing's display in an interactive context. Curve entities are drawn in
// batches (one display object per look and about ten thousand curves, one pick
// set per batch); other entities (solids) keep a display object of their own
// whose owner carries the entity's id. Every call runs on the GUI thread: Batch
// carries the database's synchronisation there with one blocking call.
//
// The facade over three rooms: the store (CurveStore: what draws each entity),
// the scheduler (StageScheduler: how far each display object is brought), and
// the view's regenerator (ViewRegenerator: curves sampled for the view). It runs
// the scheduler and the regenerator in turn a step at a time, and commits the
// regenerator's moves itself: neither calls the other.
#include <AIS_InteractiveContext.hxx>
#include <Bnd_Box.hxx>

#include <cstdint>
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
#include "display/CurveStore.h"
#include "display/DisplayStage.h"
#include "display/RenderOrigin.h"
#include "display/SolidRefinement.h"
#include "display/StageScheduler.h"
#include "display/ViewProjection.h"

class VexlorDatabase;
class ViewRegenerator;
class QElapsedTimer;

class DrawingDisplay : public DisplaySink {
public:
    explicit DrawingDisplay(const Handle(AIS_InteractiveContext)& context, int batchSize = 10000);
    // More solids than this waiting at an update are drawn, and made pickable, in steps.
    static constexpr size_t kPickableAtOnce = StageScheduler::kPickableAtOnce;
    // More batches than this waiting at an update are computed and drawn in steps.
    static constexpr size_t kComputedAtOnce = StageScheduler::kComputedAtOnce;
    // Most computed batches one frame shows for the first time.
    static constexpr size_t kShownPerFrame = StageScheduler::kShownPerFrame;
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
    // (about kDisplayStepMs of work) brings the rest on:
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
    // Grows with the display's work (a stage moved, a job for the view begun, curves
    // sampled for it or a frame of them, a solid meshed for it drawn): whoever waits
    // for the display knows from it whether it still works, however slowly.
    uint64_t WorkDone() const;
    // The box of what the display shows, drawn or still waiting to be (a fit of
    // an opened drawing before its first frame); void when nothing is.
    Bnd_Box Bounds() const;

    // Curves drawn as the curves they are, at any zoom. Each curve has a coarse
    // sampling (about 32 points a circle) for as long as the view shows it
    // within half a pixel so. A little after the view stops changing (pan, zoom,
    // rotation, a preset, a new size: it tells ViewChanged), the curves it shows that the coarse
    // sampling would not draw within half a pixel (bends too coarse for the
    // zoom, or floats too far from the drawing's origin) are sampled for that
    // view: finely where they lie in and around it, from an origin at its
    // middle (a region of curves with layers of its own), and go back to the
    // coarse sampling once the view needs no more. One view at a time: a view
    // that tells ViewChanged takes the drawing's curves over from the one before.
    // The work goes in steps of a few tens of
    // milliseconds a turn, each curve drawn all the while, coarse or fine.
    //
    // Whether the curves the view shows are drawn for its current camera and
    // size: sampled for it, nothing waiting, and its solids meshed for it
    // (SolidRefinement). A view never looked at is not.
    bool ShowsExactly(const Handle(V3d_View)& view) const;
    // The view's camera or size may have changed, or it was shown again: called
    // by the view (a frame, a move of its camera). Cheap when nothing changed.
    void ViewChanged(const Handle(V3d_View)& view);
    // The curves a frame of the view drawn now leaves out, counted batch by
    // batch: those of batches the view does not show, or that joined their
    // batch since it was last computed (a hook on the view's frames asks).
    int CurvesNotDrawnIn(const Handle(V3d_View)& view) const;
    // Before a frame of the view draws its whole scene (and in every update):
    // when at most kExactAtOnce curves it shows are not sampled for its camera
    // (a zoom, curves added, changed, moved or brought back), they are sampled
    // now, on every core, and the frame draws them where they settle; with
    // more, or more than four times that in view or to judge (a big drawing
    // seen whole), the steps sample them and they are drawn coarse meanwhile.
    // The curves in view are found by their boxes: a big drawing zoomed into
    // a few hundred of its curves samples them before the frame.
    void PrepareFrame(const Handle(V3d_View)& view);
    // Most curves sampled for a view before its frame: about 30 ms on every core.
    static constexpr size_t kExactAtOnce = 5000;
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
    int IdRange() const { return store_.IdRange(); }
    // The owner a pick of the entity gives (what selecting it takes); null when hidden.
    Handle(SelectMgr_EntityOwner) OwnerOf(int id);
    // One rubber-band copy of the ids that are curves shown in batches (save
    // construction lines), of the points the batches draw, as offsets from
    // `from` (the drawing's origin when null), in its pointer layer; takes those
    // out of `ids` and leaves the rest. Null when none is.
    Handle(AIS_InteractiveObject) PreviewOfCurves(std::vector<int>& ids, const RenderOrigin* from = nullptr) const;
    // Where the drawing is drawn from: chosen at its first curve.
    const RenderOrigin& Origin() const { return store_.Origin(); }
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
    // The view's curves sampled for its camera now when cheap, committed and
    // shown for the frame that follows. `lookedAtOnly`: not for a view whose
    // curves were never sampled for it (it settles first).
    void exactBeforeFrame(bool lookedAtOnly);
    void showOwn(int id, VexlorDbObject& entity);
    // An object of its own (a solid's shape) drawn from a point of its own.
    void placeOwn(const Handle(AIS_InteractiveObject)& prs);
    const CurveLook& lookOf(const VexlorDbObject& entity);
    void resetLook();
    bool sampling() const;
    StageScheduler::PickTrees pickTrees() const;
    // One step of bringing the display objects on and of the view's job, in a later turn of the event loop.
    void stepLater();
    void step();
    void regenerationStep(const QElapsedTimer& clock);
    // The mesh worker's results drawn, and the solids shown judged for the view's
    // camera once it has settled, until the clock reaches `untilMs`.
    void solidsStep(const QElapsedTimer& clock, int untilMs);
    // The solids' work waits for a step.
    bool solidsWait() const;
    // A frame of the whole scene now, its cost measured.
    void drawFrame();

    Handle(AIS_InteractiveContext) context_;
    CurveStore store_;
    StageScheduler scheduler_;
    std::unique_ptr<ViewRegenerator> regenerator_;  // of the view that told last
    std::unique_ptr<RenderOrigin> previewOrigin_;   // made at the first preview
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
    bool stepPosted_ = false;
    bool lookDue_ = false;  // the solids shown are to be judged for the view's camera
    double frameMs_ = 0.;   // what the display's last frame took; 0: none yet
    uint64_t workDone_ = 0;
    SampledCurve sampled_;  // the curve being shown, its memory kept for the next
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    const VexlorDatabase* source_ = nullptr;
    std::function<void()> whenResampled_;
    std::unique_ptr<SolidRefinement> solids_;  // with a context
};
