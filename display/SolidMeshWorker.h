#pragma once
// Meshes chosen faces of shapes again, finer, on a thread of its own, one shape
// at a time; the mesher spreads a shape's faces over every core. The mesher
// writes its triangles into the faces it meshes: a job's shape is a copy that
// no other thread reads until its result is handed back. Cancelled jobs stop
// at the mesher's next progress check. Any thread, save where said.
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SolidMeshWorker {
public:
    struct Job {
        uint64_t id = 0;
        TopoDS_Shape shape;               // a copy no other thread reads
        std::vector<TopoDS_Face> faces;   // of `shape`, to mesh
        double deflection = 0., angle = 0.;
    };
    struct Result {
        Job job;
        bool meshed = false;  // false: cancelled, or the mesher failed
        size_t bytes = 0;     // of the meshes made
    };
    // `finished` runs on the worker's thread, once for each job taken, also a cancelled one.
    explicit SolidMeshWorker(std::function<void(Result)> finished);
    // Cancels what waits and runs, and waits for the thread.
    ~SolidMeshWorker();
    SolidMeshWorker(const SolidMeshWorker&) = delete;
    SolidMeshWorker& operator=(const SolidMeshWorker&) = delete;

    void Add(Job job);
    // Jobs not yet started are dropped, not reported: returns how many. The
    // running one stops soon, reported as not meshed.
    size_t CancelAll();

private:
    void run();
    Result mesh(Job job) const;

    std::function<void(Result)> finished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    // Stops the running job's mesher; reset as each job starts.
    std::atomic<bool> cancelled_{false};
    std::thread thread_;  // last: started once the rest is made
};
