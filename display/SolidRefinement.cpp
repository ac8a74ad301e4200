#include "display/SolidRefinement.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Tool.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Prs3d_Drawer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "display/RendererBuffers.h"

namespace {

// How far, in pixels, a solid's mesh may lie from its surface and edges.
constexpr double kExactWithin = 0.5;
// The finest a face is meshed at, against the solid's size: deeper in, a sphere
// would be meshed into millions of triangles.
constexpr double kFinestShare = 2e-6;
// A copy meshed a little finer than asked serves a view zoomed a little further.
constexpr double kSlack = 1.02;
// Solids measured and judged in the first chunk of a look, before its pace is known.
constexpr size_t kFirstSolids = 16;

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether the box, moved to the world by `toWorld`, shows in the view.
bool MeetsView(const Bnd_Box& box, const gp_Trsf& toWorld, const ViewProjection& view)
{
    if (box.IsVoid())
        return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    double px0 = std::numeric_limits<double>::max(), py0 = px0, px1 = -px0, py1 = -px0;
    for (int corner = 0; corner < 8; ++corner) {
        gp_XYZ p(corner & 1 ? x1 : x0, corner & 2 ? y1 : y0, corner & 4 ? z1 : z0);
        toWorld.Transforms(p);
        const gp_XY pixel = view.Pixel(p);
        px0 = std::min(px0, pixel.X());
        py0 = std::min(py0, pixel.Y());
        px1 = std::max(px1, pixel.X());
        py1 = std::max(py1, pixel.Y());
    }
    return px1 >= -1. && py1 >= -1. && px0 <= view.Width() + 1. && py0 <= view.Height() + 1.;
}

// How far the face's mesh may lie from the face: its surface, or its boundary's polygons.
double MeshDeviation(const TopoDS_Face& face)
{
    TopLoc_Location location;
    const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
    if (mesh.IsNull())
        return std::numeric_limits<double>::infinity();
    double deviation = mesh->Deflection();
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) {
        const Handle(Poly_PolygonOnTriangulation) polygon =
            BRep_Tool::PolygonOnTriangulation(TopoDS::Edge(edge.Current()), mesh, location);
        if (!polygon.IsNull())
            deviation = std::max(deviation, polygon->Deflection());
    }
    return deviation;
}

bool Covers(const std::vector<int>& all, const std::vector<int>& some)
{
    return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

}  // namespace

SolidRefinement::SolidRefinement(const Handle(AIS_InteractiveContext)& context, std::function<void()> wake,
                                 size_t budgetBytes)
    : context_(context), budget_(budgetBytes), wake_(std::move(wake)),
      worker_(std::make_unique<SolidMeshWorker>([this](SolidMeshWorker::Result r) { finished(std::move(r)); }))
{
}

SolidRefinement::~SolidRefinement()
{
    worker_.reset();  // before the results' queue it reports to
}

bool SolidRefinement::ShowsExactly(const Handle(V3d_View)& view) const
{
    return view_.view == view.get() && view_.generation != 0 && view_.key == ViewProjection::KeyOf(view) &&
           pending_ == 0 && !frameDue_ && std::all_of(records_.begin(), records_.end(), [&](const auto& entry) {
               return entry.second.judgedAt == view_.generation;
           });
}

size_t SolidRefinement::RefinedCount() const
{
    return size_t(std::count_if(records_.begin(), records_.end(),
                                [](const auto& entry) { return !entry.second.fine.IsNull(); }));
}

size_t SolidRefinement::Bytes() const
{
    size_t bytes = 0;
    for (const auto& entry : records_)
        bytes += entry.second.bytes;
    return bytes;
}

bool SolidRefinement::Look(const Handle(V3d_View)& view, const std::vector<Handle(AIS_InteractiveObject)>& solids,
                           const QElapsedTimer& clock, int untilMs)
{
    if (context_.IsNull() || view.IsNull())
        return true;
    if (view_.view != view.get()) {
        // Another view took the drawing over: what the one before wanted goes.
        cancelJobs();
        for (auto& entry : records_)
            setWant(entry.second, Want(), false);
        view_ = ViewState{view.get(), {}, 0};
    }
    const ViewProjection::Key key = ViewProjection::KeyOf(view);
    if (key != view_.key || view_.generation == 0) {
        // Meshes for a camera the view has left: what the new one needs is judged anew.
        cancelJobs();
        view_.key = key;
        view_.generation = ++generations_;
    }
    follow(solids);
    // Each solid is judged once for a camera: when it came, or when the camera did.
    std::vector<Record*> unjudged;
    for (auto& entry : records_)
        if (entry.second.judgedAt != view_.generation)
            unjudged.push_back(&entry.second);
    if (unjudged.empty())
        return true;
    const ViewProjection projection(view);
    if (!projection.IsValid())
        return true;  // nothing to judge by until it is
    // A chunk at a time, as many as what is left of the step allows at the pace measured.
    bool redraw = false;
    size_t next = 0;
    while (next < unjudged.size() && (next == 0 || clock.elapsed() < untilMs)) {
        const double leftMs = std::max(1., double(untilMs) - double(clock.nsecsElapsed()) / 1e6);
        const size_t wanted = msPerSolid_ > 0. ? size_t(leftMs / msPerSolid_) : kFirstSolids;
        const size_t count = std::clamp<size_t>(wanted, 1, unjudged.size() - next);
        const std::vector<Record*> chunk(unjudged.begin() + long(next), unjudged.begin() + long(next + count));
        QElapsedTimer took;
        took.start();
        measure(chunk, projection);
        for (Record* record : chunk) {
            record->judgedAt = view_.generation;
            Want want;
            const bool seen = judge(*record, projection, want);
            setWant(*record, std::move(want), seen);
            redraw = serve(*record) || redraw;
        }
        msPerSolid_ = double(took.nsecsElapsed()) / 1e6 / double(count);
        next += count;
    }
    const bool done = next == unjudged.size();
    if (done)
        redraw = keepWithinBudget() || redraw;
    frameDue_ = frameDue_ || redraw;
    return done;
}

void SolidRefinement::follow(const std::vector<Handle(AIS_InteractiveObject)>& solids)
{
    ++stamp_;
    for (const Handle(AIS_InteractiveObject)& solid : solids) {
        const Handle(AIS_Shape) shape = Handle(AIS_Shape)::DownCast(solid);
        if (shape.IsNull() || shape->Shape().IsNull())
            continue;
        const auto [at, added] = records_.try_emplace(solid.get());
        Record& record = at->second;
        record.stamp = stamp_;
        const TopoDS_Shape& now = shape->Shape();
        if (!added && (now.IsEqual(record.coarse) || (!record.fine.IsNull() && now.IsEqual(record.fine))))
            continue;
        // New, or given another shape by the display: its first mesh is what it draws.
        if (record.job)
            jobs_.erase(record.job);
        if (!record.fine.IsNull())
            shape->Attributes()->UnsetOwnIsoOnTriangulation();
        forget(record);
        record = Record();
        record.object = shape;
        record.coarse = now;
        record.stamp = stamp_;
        attach(record);
    }
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.stamp == stamp_) {
            ++it;
            continue;
        }
        if (it->second.job)
            jobs_.erase(it->second.job);
        forget(it->second);
        it = records_.erase(it);  // gone from the display, its copy with it
    }
}

void SolidRefinement::attach(Record& record)
{
    Measures& measures = measures_[record.coarse.TShape().get()];
    record.measures = &measures;
    ++measures.users;
}

void SolidRefinement::measure(const std::vector<Record*>& records, const ViewProjection& view)
{
    // A solid's box reads every node of its mesh, its faces' deviations every
    // face: two hundred bottles took tens of milliseconds one after another.
    std::vector<std::pair<Measures*, TopoDS_Shape>> shapes;
    std::unordered_set<const Measures*> taken;
    for (const Record* record : records)
        if (!record->measures->boxed && taken.insert(record->measures).second)
            shapes.emplace_back(record->measures, record->coarse.Located(TopLoc_Location()));
    OSD_Parallel::For(0, int(shapes.size()), [&](int i) {
        Measures& measures = *shapes[size_t(i)].first;
        try {
            OCC_CATCH_SIGNALS
            BRepBndLib::Add(shapes[size_t(i)].second, measures.box, /*useTriangulation*/ true);
        } catch (const Standard_Failure&) {
            measures.box.SetVoid();  // never judged in view
        }
        if (!measures.box.IsVoid())
            measures.floorDeflection = kFinestShare * std::sqrt(measures.box.SquareExtent());
        measures.boxed = true;
    });
    shapes.clear();
    taken.clear();
    for (const Record* record : records) {
        if (record->measures->deviation >= 0. || taken.count(record->measures))
            continue;
        if (!MeetsView(record->measures->box, toWorld(*record), view))
            continue;
        taken.insert(record->measures);
        shapes.emplace_back(record->measures, record->coarse.Located(TopLoc_Location()));
    }
    OSD_Parallel::For(0, int(shapes.size()),
                      [&](int i) { measureFaces(*shapes[size_t(i)].first, shapes[size_t(i)].second, false); });
}

void SolidRefinement::forget(Record& record)
{
    if (record.measures && --record.measures->users == 0)
        measures_.erase(record.coarse.TShape().get());
    record.measures = nullptr;
}

void SolidRefinement::measureFaces(Measures& measures, const TopoDS_Shape& shape, bool boxes)
{
    try {
        OCC_CATCH_SIGNALS
        if (measures.deviation < 0.) {
            measures.deviation = 0.;
            for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
                measures.faceDeviation.push_back(MeshDeviation(TopoDS::Face(face.Current())));
                measures.deviation = std::max(measures.deviation, measures.faceDeviation.back());
            }
        }
        if (boxes && measures.faceBoxes.empty())
            for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
                Bnd_Box box;
                BRepBndLib::Add(face.Current(), box, /*useTriangulation*/ true);
                measures.faceBoxes.push_back(box);
            }
    } catch (const Standard_Failure&) {
        // Left with its first mesh.
        measures.faceDeviation.clear();
        measures.deviation = 0.;
        measures.faceBoxes.clear();
    }
}

gp_Trsf SolidRefinement::toWorld(const Record& record)
{
    gp_Trsf trsf = record.object->Transformation();
    trsf.Multiply(record.coarse.Location().Transformation());
    return trsf;
}

bool SolidRefinement::judge(Record& record, const ViewProjection& view, Want& want) const
{
    Measures& measures = *record.measures;
    const gp_Trsf placed = toWorld(record);
    if (!MeetsView(measures.box, placed, view))
        return false;
    want.deflection = std::max(kExactWithin * view.PixelSize(), measures.floorDeflection);
    const TopoDS_Shape bare = record.coarse.Located(TopLoc_Location());
    measureFaces(measures, bare, false);
    if (measures.deviation <= want.deflection)
        return true;  // its first mesh will do: the faces' boxes are not needed
    measureFaces(measures, bare, true);
    for (size_t i = 0; i < measures.faceBoxes.size() && i < measures.faceDeviation.size(); ++i)
        if (measures.faceDeviation[i] > want.deflection && MeetsView(measures.faceBoxes[i], placed, view))
            want.faces.push_back(int(i));
    return true;
}

void SolidRefinement::setWant(Record& record, Want want, bool seen)
{
    record.want = seen ? std::move(want) : Want();
    record.seen = seen;
    if (seen)
        record.lastSeenMs = NowMs();
}

bool SolidRefinement::serve(Record& record)
{
    if (record.job)
        return false;  // looked at again when it is done
    const std::vector<int>& faces = record.want.faces;
    const double deflection = record.want.deflection;
    if (faces.empty())
        // Its first mesh does where it is seen: its copy goes.
        return record.seen && revert(record);
    if (!record.fine.IsNull() && Covers(record.fineFaces, faces) && record.fineDeflection <= deflection * kSlack)
        return false;
    startJob(record, faces, deflection);
    return false;
}

void SolidRefinement::startJob(Record& record, const std::vector<int>& faces, double deflection)
{
    Job job;
    job.object = record.object.get();
    job.faces = faces;
    job.deflection = deflection;
    SolidMeshWorker::Job work;
    try {
        OCC_CATCH_SIGNALS
        // A copy of the faces and edges with their first mesh, sharing the
        // geometry, which the mesher only reads; made here, where nothing meshes
        // the shape meanwhile. It is drawn from where the coarse shape is.
        const TopoDS_Shape bare = record.coarse.Located(TopLoc_Location());
        BRepBuilderAPI_Copy copy(bare, /*copyGeom*/ false, /*copyMesh*/ true);
        if (!copy.IsDone())
            return;
        work.shape = copy.Shape();
        job.shape = work.shape.Located(record.coarse.Location());
        int index = 0;
        auto wanted = faces.begin();
        for (TopExp_Explorer face(work.shape, TopAbs_FACE); face.More() && wanted != faces.end(); face.Next(), ++index)
            if (index == *wanted) {
                work.faces.push_back(TopoDS::Face(face.Current()));
                ++wanted;
            }
    } catch (const Standard_Failure&) {
        return;  // keeps its first mesh
    }
    work.id = nextJob_++;
    work.deflection = deflection;
    static const double angle = Handle(Prs3d_Drawer)(new Prs3d_Drawer())->DeviationAngle();  // as the first mesh
    work.angle = angle;
    record.job = work.id;
    jobs_.emplace(work.id, std::move(job));
    ++pending_;
    worker_->Add(std::move(work));
}

void SolidRefinement::draw(Record& record, const TopoDS_Shape& shape)
{
    ++redrawn_;
    record.object->SetShape(shape);
    // The wireframe's isolines are sampled for the shape's size: on the copy
    // they are cut from its mesh instead, as fine as its faces in view.
    const Handle(Prs3d_Drawer)& drawer = record.object->Attributes();
    if (shape.IsEqual(record.coarse))
        drawer->UnsetOwnIsoOnTriangulation();
    else
        drawer->SetIsoOnTriangulation(true);
    if (context_->IsDisplayed(record.object))
        context_->Redisplay(record.object, false, true);
}

bool SolidRefinement::revert(Record& record)
{
    if (record.fine.IsNull())
        return false;
    draw(record, record.coarse);
    record.fine.Nullify();
    record.fineFaces.clear();
    record.fineDeflection = 0.;
    record.bytes = 0;
    return true;
}

bool SolidRefinement::keepWithinBudget()
{
    size_t bytes = Bytes();
    if (bytes <= budget_)
        return false;
    std::vector<Record*> unseen;
    for (auto& entry : records_)
        if (!entry.second.fine.IsNull() && !entry.second.seen && !entry.second.job)
            unseen.push_back(&entry.second);
    std::sort(unseen.begin(), unseen.end(), [](const Record* a, const Record* b) { return a->lastSeenMs < b->lastSeenMs; });
    bool reverted = false;
    for (Record* record : unseen) {
        if (bytes <= budget_)
            break;
        bytes -= record->bytes;
        reverted = revert(*record) || reverted;
    }
    return reverted;
}

void SolidRefinement::cancelJobs()
{
    pending_ -= worker_->CancelAll();
    jobs_.clear();  // the running one's result is dropped
    for (auto& entry : records_)
        if (entry.second.job) {
            entry.second.job = 0;
            entry.second.judgedAt = 0;  // the view asks again for what it needs
        }
}

void SolidRefinement::finished(SolidMeshWorker::Result result)
{
    std::lock_guard<std::mutex> lock(doneMutex_);
    done_.push_back(std::move(result));
    if (woken_)
        return;
    woken_ = true;
    if (wake_)
        wake_();
}

bool SolidRefinement::ResultsWaiting() const
{
    std::lock_guard<std::mutex> lock(doneMutex_);
    return !done_.empty();
}

void SolidRefinement::DrawResults(const QElapsedTimer& clock, int untilMs)
{
    bool drew = false;
    for (bool first = true; first || clock.elapsed() < untilMs; first = false) {
        SolidMeshWorker::Result result;
        {
            std::lock_guard<std::mutex> lock(doneMutex_);
            if (done_.empty()) {
                woken_ = false;  // the worker tells of the next
                break;
            }
            result = std::move(done_.front());
            done_.erase(done_.begin());
        }
        --pending_;
        const auto job = jobs_.find(result.job.id);
        if (job == jobs_.end())
            continue;  // cancelled, or its solid left or changed
        const auto at = records_.find(job->second.object);
        if (at == records_.end() || at->second.job != result.job.id) {
            jobs_.erase(job);
            continue;
        }
        Record& record = at->second;
        record.job = 0;
        Job made = std::move(job->second);
        jobs_.erase(job);
        if (!result.meshed)
            continue;  // keeps what it draws; a later look asks again
        record.fine = made.shape;
        record.fineFaces = std::move(made.faces);
        record.fineDeflection = made.deflection;
        record.bytes = result.bytes;
        draw(record, record.fine);
        MakeRendererBuffers(context_, record.object);  // not in the frame that shows it
        drew = true;
        serve(record);  // the view may want more by now
    }
    if (drew) {
        keepWithinBudget();
        frameDue_ = true;
    }
}
