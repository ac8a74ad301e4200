#pragma once
// Solids drawn for the zoom, as curves are sampled for it. A solid is meshed
// once before it is shown, at a deviation relative to its size: seen closely,
// its silhouette and its edges show the chords. When the view settles, each solid
// it shows whose faces in view are meshed more coarsely than half a pixel there
// is meshed again for it: a copy of its shape (the mesher writes into the faces
// it meshes, and the copy is read by no other thread meanwhile) has those faces
// meshed at half a pixel on the mesh worker, while the first mesh stays drawn;
// then the display object draws the copy, shaded, wireframe and hidden-line
// alike, its faces out of view keeping the first mesh. A solid goes back to its
// first mesh once the view needs no more than that; one that the view no longer
// shows keeps its copy until the copies hold more than the budget. A drawing has
// one view: another view that looks takes over from the one before.
// It works only in the display's steps, within their clock: the solids are
// measured and judged for the view a few at a time (Look), and the worker's
// results drawn with their renderer's buffers (DrawResults), shown by the frame
// of a later step (FrameDue).
// GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Bnd_Box.hxx>
#include <V3d_View.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "display/SolidMeshWorker.h"
#include "display/ViewProjection.h"

class QElapsedTimer;

class SolidRefinement {
public:
    // Meshes made for views are kept up to this while the solids leave the views.
    static constexpr size_t kBudgetBytes = size_t(256) << 20;

    // `wake`: called on the worker's thread when a result comes to wait for a step.
    SolidRefinement(const Handle(AIS_InteractiveContext)& context, std::function<void()> wake,
                    size_t budgetBytes = kBudgetBytes);
    ~SolidRefinement();
    SolidRefinement(const SolidRefinement&) = delete;
    SolidRefinement& operator=(const SolidRefinement&) = delete;

    // The view has settled: the solids (shape objects shown in it, the display's
    // own) are judged for its camera when it or they changed since the last look,
    // and those too coarse there are meshed for it; a few at a time, on every
    // core, until the clock reaches `untilMs` (a few at least). True when every
    // solid is judged; cheap then when nothing changed.
    bool Look(const Handle(V3d_View)& view, const std::vector<Handle(AIS_InteractiveObject)>& solids,
              const QElapsedTimer& clock, int untilMs);
    // The worker's results drawn with their renderer's buffers, until the clock
    // reaches `untilMs` (one at least).
    void DrawResults(const QElapsedTimer& clock, int untilMs);
    // A result waits to be drawn.
    bool ResultsWaiting() const;
    // What was drawn since waits for a frame; the display's next step draws it.
    bool FrameDue() const { return frameDue_; }
    void FrameDrawn() { frameDue_ = false; }
    // The solids the view showed at its last look are drawn for its current camera:
    // looked at since it settled, none waiting to be meshed or drawn.
    bool ShowsExactly(const Handle(V3d_View)& view) const;
    // Solids drawn from a mesh made for a view, and the bytes of those meshes.
    size_t RefinedCount() const;
    size_t Bytes() const;
    // Solids drawn anew, from a mesh made for a view or their first, so far.
    uint64_t Redrawn() const { return redrawn_; }

private:
    // What the view wants of a solid's faces.
    struct Want {
        std::vector<int> faces;  // indices, in the shape's face order
        double deflection = 0.;
    };
    // What is measured of a shape as it is made, shared by the solids that are
    // located copies of it (MANYBOTTLES places one bottle 200 times).
    struct Measures {
        Bnd_Box box;  // in the shape's own coordinates
        bool boxed = false;  // box measured
        double floorDeflection = 0.;  // the finest a face is meshed at
        // Of the faces: how far their first mesh (surface and boundary) may lie
        // from them, the farthest, and (once a view needs more than the first
        // mesh) their boxes.
        std::vector<double> faceDeviation;
        double deviation = -1.;  // -1: not measured yet
        std::vector<Bnd_Box> faceBoxes;
        int users = 0;
    };
    struct Record {
        Handle(AIS_Shape) object;
        Measures* measures = nullptr;
        TopoDS_Shape coarse;  // as the display gave it, with its first mesh
        TopoDS_Shape fine;    // the copy drawn instead; null: none
        std::vector<int> fineFaces;  // meshed for the views, sorted
        double fineDeflection = 0.;
        size_t bytes = 0;
        Want want;          // no faces: the first mesh will do
        bool seen = false;  // in the view at its last judgement
        uint64_t judgedAt = 0;  // the camera generation it was last judged at
        int64_t lastSeenMs = 0;
        uint64_t job = 0;  // at the worker; 0: none
        uint32_t stamp = 0;
    };
    // A job at the worker: whose, and what it makes.
    struct Job {
        const AIS_InteractiveObject* object = nullptr;
        TopoDS_Shape shape;  // the copy, located as the coarse shape
        std::vector<int> faces;
        double deflection = 0.;
    };
    struct ViewState {
        const V3d_View* view = nullptr;
        ViewProjection::Key key;
        uint64_t generation = 0;  // of `key`: the solids judged at it are judged for it
    };

    // Records for the solids given: new, changed by the display, or gone.
    void follow(const std::vector<Handle(AIS_InteractiveObject)>& solids);
    // Gives the record the measures of its shape.
    void attach(Record& record);
    // What judge measures first, on every core: the boxes of the records'
    // shapes, and the face deviations of those in view; each shape's once.
    static void measure(const std::vector<Record*>& records, const ViewProjection& view);
    void forget(Record& record);
    // From the shape's own coordinates (its mesh's) to the world's.
    static gp_Trsf toWorld(const Record& record);
    // What the view wants of the solid; false when it does not show it.
    bool judge(Record& record, const ViewProjection& view, Want& want) const;
    static void measureFaces(Measures& measures, const TopoDS_Shape& shape, bool boxes);
    void setWant(Record& record, Want want, bool seen);
    // Meshes it again when the view wants more than its copy holds; back to its
    // first mesh when it wants nothing. True when it was drawn anew.
    bool serve(Record& record);
    void startJob(Record& record, const std::vector<int>& faces, double deflection);
    void draw(Record& record, const TopoDS_Shape& shape);
    bool revert(Record& record);
    // Solids out of the view back to their first mesh, the longest unseen first, until within the budget.
    bool keepWithinBudget();
    void finished(SolidMeshWorker::Result result);
    void cancelJobs();

    Handle(AIS_InteractiveContext) context_;
    size_t budget_;
    std::unordered_map<const AIS_InteractiveObject*, Record> records_;
    std::unordered_map<const TopoDS_TShape*, Measures> measures_;  // of the records' coarse shapes
    ViewState view_;
    double msPerSolid_ = 0.;  // measuring and judging a solid, as measured; 0: not yet
    uint32_t stamp_ = 0;
    uint64_t generations_ = 0;
    uint64_t nextJob_ = 1;
    std::unordered_map<uint64_t, Job> jobs_;  // by id; a result of none is dropped
    size_t pending_ = 0;  // jobs at the worker or results not yet drawn
    bool frameDue_ = false;  // drawn anew since the last frame
    uint64_t redrawn_ = 0;

    std::function<void()> wake_;
    mutable std::mutex doneMutex_;
    std::vector<SolidMeshWorker::Result> done_;
    bool woken_ = false;  // under doneMutex_: the display told of what waits in done_

    std::unique_ptr<SolidMeshWorker> worker_;  // last: stopped first
};
