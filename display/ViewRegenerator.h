#pragma once
// Samples the curves one view shows for that view (see DrawingDisplay::ShowsExactly).
// The view tells it when its camera or size may have changed (CameraChanged);
// a little after the camera stops changing, or after curves were shown, it is
// Due, and the display runs its job a step at a time (Start, Work, Finish).
// Invariants:
//  - it owns its region (the curves sampled for the camera it last finished)
//    and the regions of jobs cut short, and forgets each once it holds no curve;
//  - a job samples for one camera: a change of camera cuts it short, and what
//    it sampled or had yet to judge waits for the next job's judgement;
//  - it reaches the curves only through RegionCurves: it moves curves between
//    regions, and never commits them, draws a frame or moves a stage.
// GUI thread.
#include <V3d_View.hxx>

#include <QTimer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "display/RegionCurves.h"
#include "display/ViewProjection.h"

class QElapsedTimer;
class VexlorDatabase;

class ViewRegenerator {
public:
    // `wake`: called when the view has settled, or is told of again settled (it
    // may be Due). `whenResampled`: after a job that moved curves ends.
    ViewRegenerator(const Handle(V3d_View)& view, RegionCurves& curves, std::function<void()> wake,
                    std::function<void()> whenResampled);
    ~ViewRegenerator();
    ViewRegenerator(const ViewRegenerator&) = delete;
    ViewRegenerator& operator=(const ViewRegenerator&) = delete;

    const Handle(V3d_View)& View() const { return view_; }
    // Where the curves are read again; null stops the job.
    void SetSource(const VexlorDatabase* source);

    // The view's camera or size may have changed (or it was shown again).
    void CameraChanged();
    // Curves were shown since: some may need sampling for the view.
    void CurvesChanged() { curvesChanged_ = true; }

    // The view has settled at a camera its curves are not all sampled for.
    bool Due() const;
    // The view shows the camera it was last told of, unchanged for the settling time.
    bool Settled() const;
    bool Busy() const { return job_ != nullptr; }
    // Whether the view's curves are sampled for its current camera and size, no job running.
    bool ShowsExactly() const;

    struct Progress {
        bool moved = false;  // curves moved: the changes are to be committed
        bool frame = false;  // a frame is to show what moved
        bool done = false;   // the job is done: Finish
    };
    void Start();
    // One step's share of the job, within the clock.
    Progress Work(const QElapsedTimer& clock);
    // The commit of a step's moves took `ms` for batches of `points` points.
    void Recomputed(size_t points, double ms);
    void Finish();
    // Stops the job; what it sampled waits for the next.
    void Stop();

    // Its regions, for the regenerator of the view that takes the drawing over.
    std::vector<int> TakeRegions();
    void AdoptRegions(const std::vector<int>& regions);

private:
    struct Job;
    bool viewUsable() const;
    void settled();
    void cutShort();
    void scanBatch(Job& job, const CurveBatch& batch);
    bool resampleSome(Job& job, const QElapsedTimer& clock);

    Handle(V3d_View) view_;
    RegionCurves& curves_;
    std::function<void()> wake_;
    std::function<void()> whenResampled_;
    const VexlorDatabase* source_ = nullptr;
    QTimer settle_;
    ViewProjection::Key seen_;  // told last
    bool settled_ = false;      // seen_ held for the settling time
    ViewProjection::Key done_;  // what its region was sampled for
    bool sampled_ = false;      // done_ holds
    int region_ = 0;            // 0: none
    // Regions of jobs cut short: their curves wait for the next job's judgement.
    std::vector<int> leftOver_;
    bool curvesChanged_ = false;
    // Each batch's version at the last look.
    std::unordered_map<const CurveBatch*, uint32_t> looked_;
    std::unique_ptr<Job> job_;
    SampledCurve judgedCurve_;  // a curve judged, its memory kept for the next
};
