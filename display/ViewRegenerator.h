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

#include <atomic>
#include <cstddef>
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
    // The camera differs from the one the view last told of: changed by a call
    // on the kernel's view that no frame of the widget followed.
    bool CameraUntold() const;
    // Curves were shown since: some may need sampling for the view.
    void CurvesChanged()
    {
        curvesChanged_ = true;
        tooManyKnown_ = false;
    }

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
    // Before a frame: when the view's curves are not sampled for its camera and
    // at most `most` are to be sampled or judged, the whole job now, its scan
    // and sampling on every core, ready to Finish (true). Scanned are the curves
    // of the view's regions and, of the rest, those the view meets, however many
    // the batches that hold them; those of its regions it does not show wait
    // for the next job. False, with nothing changed, when more are to
    // be sampled or judged, or four times more scanned (the steps sample them
    // then), when it is exact,
    // when a job for this camera is under way, or, with `lookedAtOnly`, when the
    // view's curves were never sampled for it.
    bool WorkNow(size_t most, bool lookedAtOnly);
    // One step's share of the job, within the clock; a frame of progress once
    // the steps worked a few times what the last frame took (`frameMs`).
    Progress Work(const QElapsedTimer& clock, double frameMs);
    // A step that worked for the job took `ms`.
    void Worked(double ms);
    // The commit of a step's moves took `ms` for batches of `points` points.
    void Recomputed(size_t points, double ms);
    // `hoverNextTurn`: in a turn that draws a frame, before or after this; the
    // hover is found again in the next turn, so that the two do not add up to
    // one long stall.
    void Finish(bool hoverNextTurn = false);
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
    // The job for the view's camera, changing nothing yet (its region made at begin); null when the view shows nothing.
    std::unique_ptr<Job> plan() const;
    void begin(std::unique_ptr<Job> job);
    void scanBatch(Job& job, const CurveBatch& batch);
    // The batch's curves the job samples for the view, and those it judges. With
    // `lookable`, the curves left to look at, shared by the scans before one frame
    // (less than none once the batch would look at more), and of the view's
    // regions only the curves it shows. Any thread.
    void scanCurves(const Job& job, const CurveBatch& batch, std::vector<int>& refine, std::vector<int>& judge,
                    std::atomic<ptrdiff_t>* lookable = nullptr) const;
    // `all`: every curve left, on every core, whatever the clock says.
    bool resampleSome(Job& job, const QElapsedTimer& clock, bool all = false);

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
    // A camera found to show more than WorkNow's `most` curves to sample, curves unchanged since.
    ViewProjection::Key tooMany_;
    bool tooManyKnown_ = false;
    // Each batch's version at the last look.
    std::unordered_map<const CurveBatch*, uint32_t> looked_;
    std::unique_ptr<Job> job_;
    SampledCurve judgedCurve_;  // a curve judged, its memory kept for the next
};
