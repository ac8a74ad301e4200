#include "display/SolidMeshWorker.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopoDS_Compound.hxx>

#include "database/KernelSignals.h"
#include "support/FreedMemory.h"

namespace {

// Says stop to the mesher once the job is cancelled.
class Breaker : public Message_ProgressIndicator {
public:
    explicit Breaker(const std::atomic<bool>& cancelled) : cancelled_(cancelled) {}
    Standard_Boolean UserBreak() override { return cancelled_.load(); }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}

private:
    const std::atomic<bool>& cancelled_;
};

// What a face's mesh holds: points with their parameters and normals, and triangles.
size_t MeshBytes(const Handle(Poly_Triangulation)& mesh)
{
    if (mesh.IsNull())
        return 0;
    return size_t(mesh->NbNodes()) * (sizeof(gp_Pnt) + sizeof(gp_Pnt2d) + 3 * sizeof(float)) +
           size_t(mesh->NbTriangles()) * sizeof(Poly_Triangle);
}

}  // namespace

SolidMeshWorker::SolidMeshWorker(std::function<void(Result)> finished)
    : finished_(std::move(finished)), thread_([this] { run(); })
{
}

SolidMeshWorker::~SolidMeshWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
        cancelled_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SolidMeshWorker::Add(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

size_t SolidMeshWorker::CancelAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t dropped = queue_.size();
    queue_.clear();
    cancelled_ = true;
    return dropped;
}

void SolidMeshWorker::run()
{
    EnableKernelSignals();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            cancelled_ = false;  // what CancelAll said was for the jobs before this one
        }
        finished_(mesh(std::move(job)));
    }
}

SolidMeshWorker::Result SolidMeshWorker::mesh(Job job) const
{
    Result result;
    KeepFreedMemory();  // the mesher frees and allocates a megabyte block per face
    try {
        OCC_CATCH_SIGNALS
        BRep_Builder builder;
        TopoDS_Compound faces;
        builder.MakeCompound(faces);
        for (const TopoDS_Face& face : job.faces)
            builder.Add(faces, face);
        IMeshTools_Parameters parameters;
        parameters.Deflection = job.deflection;
        parameters.Angle = job.angle;
        parameters.InParallel = Standard_True;
        // Several times as fast as the default on the faces a deep zoom wants:
        // a sphere at half a pixel ten notches in, 130,000 triangles, took 0.6 s against 4.
        parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
        Handle(Breaker) breaker = new Breaker(cancelled_);
        BRepMesh_IncrementalMesh mesher(faces, parameters, breaker->Start());
        result.meshed = mesher.IsDone() && !cancelled_.load();
        // The normals too, which the shaded builder would otherwise compute on the GUI thread.
        for (const TopoDS_Face& face : job.faces) {
            if (!result.meshed)
                break;
            TopLoc_Location location;
            const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(face, location);
            if (mesh.IsNull())
                continue;
            StdPrs_ToolTriangulatedShape::ComputeNormals(face, mesh);
            result.bytes += MeshBytes(mesh);
        }
    } catch (const Standard_Failure&) {
        result.meshed = false;  // the solid keeps the mesh it is drawn with
    }
    result.job = std::move(job);
    return result;
}
