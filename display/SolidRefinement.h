#pragma once
// Solids drawn for the zoom, as curves are sampled for it. A solid is meshed
// once before it is shown, at a deviation relative to its size: seen closely,
// its silhouette and its edges show the chords. When a view settles, each solid
// it shows whose faces in view are meshed more coarsely than half a pixel there
// is meshed again for it: a copy of its shape (the mesher writes into the faces
// it meshes, and the copy is read by no other thread meanwhile) has those faces
// meshed at half a pixel on the mesh worker, while the first mesh stays drawn;
// then the display object draws the copy, shaded, wireframe and hidden-line
// alike, its faces out of view keeping the first mesh. A solid goes back to its
// first mesh once the views that show it need no more than that; one that no
// view shows keeps its copy until the copies hold more than the budget. The
// results are drawn half a step of kStepMs at a time, with their renderer's
// buffers, and shown by a frame in the next turn.
// GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Bnd_Box.hxx>
#include <V3d_View.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "display/SolidMeshWorker.h"
#include "display/ViewProjection.h"

class SolidRefinement {
public:
    // Meshes made for views are kept up to this while the solids leave the views.
    static constexpr size_t kBudgetBytes = size_t(256) << 20;
    // Work on the GUI thread a turn, in milliseconds.
    static constexpr int kStepMs = 20;

    explicit SolidRefinement(const Handle(AIS_InteractiveContext)& context, size_t budgetBytes = kBudgetBytes);
    ~SolidRefinement();
    SolidRefinement(const SolidRefinement&) = delete;
    SolidRefinement& operator=(const SolidRefinement&) = delete;

    // The view has settled: the solids (shape objects shown in it, the display's
    // own) are judged for its camera when it or they changed since the last look,
    // and those too coarse there are meshed for it. Cheap when nothing changed.
    void Look(const Handle(V3d_View)& view, const std::vector<Handle(AIS_InteractiveObject)>& solids);
    // The solids the view showed at its last look are drawn for its current camera:
    // looked at since it settled, none waiting to be meshed or drawn.
    bool ShowsExactly(const Handle(V3d_View)& view) const;
    // Solids drawn from a mesh made for a view, and the bytes of those meshes.
    size_t RefinedCount() const;
    size_t Bytes() const;

private:
    // What one view wants of a solid's faces.
    struct Want {
        const V3d_View* view = nullptr;
        std::vector<int> faces;  // indices, in the shape's face order
        double deflection = 0.;
    };
    // What is measured of a shape as it is made, shared by the solids that are
    // located copies of it (MANYBOTTLES places one bottle 200 times).
    struct Measures {
        Bnd_Box box;  // in the shape's own coordinates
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
        std::vector<Want> wants;      // of the views that show it; empty wants: the first mesh will do
        std::vector<const V3d_View*> seenBy;
        // The camera generation each view last judged it at.
        std::vector<std::pair<const V3d_View*, uint64_t>> judged;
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

    ViewState& stateOf(const Handle(V3d_View)& view);
    // Records for the solids given: new, changed by the display, or gone.
    void follow(const std::vector<Handle(AIS_InteractiveObject)>& solids);
    // Gives the record the measures of its shape; true when it is their first user.
    bool attach(Record& record);
    // The boxes of the records' shapes, each the first user of its measures, on every core.
    static void measureBoxes(const std::vector<Record*>& records);
    // The face deviations of the records the view is to judge, on every core.
    void measureFacesToJudge(const ViewState& state, const ViewProjection& view);
    void forget(Record& record);
    // From the shape's own coordinates (its mesh's) to the world's.
    static gp_Trsf toWorld(const Record& record);
    // What the view wants of the solid; false when it does not show it.
    bool judge(Record& record, const ViewProjection& view, Want& want) const;
    static void measureFaces(Measures& measures, const TopoDS_Shape& shape, bool boxes);
    static bool judgedAt(const Record& record, const ViewState& state);
    void setWant(Record& record, const V3d_View* view, Want want, bool seen);
    // Meshes it again when the views want more than its copy holds; back to its
    // first mesh when they want nothing. True when it was drawn anew.
    bool serve(Record& record);
    void startJob(Record& record, const std::vector<int>& faces, double deflection);
    void draw(Record& record, const TopoDS_Shape& shape);
    bool revert(Record& record);
    // Solids out of every view back to their first mesh, the longest unseen first, until within the budget.
    bool keepWithinBudget();
    void finished(SolidMeshWorker::Result result);
    // Draws the worker's results, a step at a time, each step's frame in a turn of its own.
    void drawResults();
    void cancelJobs();

    Handle(AIS_InteractiveContext) context_;
    size_t budget_;
    std::unordered_map<const AIS_InteractiveObject*, Record> records_;
    std::unordered_map<const TopoDS_TShape*, Measures> measures_;  // of the records' coarse shapes
    std::vector<ViewState> views_;
    uint32_t stamp_ = 0;
    uint64_t generations_ = 0;
    uint64_t nextJob_ = 1;
    std::unordered_map<uint64_t, Job> jobs_;  // by id; a result of none is dropped
    size_t pending_ = 0;  // jobs at the worker or results not yet drawn
    bool frameDue_ = false;  // results drawn that no frame showed yet

    std::mutex doneMutex_;
    std::vector<SolidMeshWorker::Result> done_;
    bool drawPosted_ = false;  // under doneMutex_

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<SolidMeshWorker> worker_;  // last: stopped first
};
