#include "display/ViewRegenerator.h"

#include <Graphic3d_CView.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

#include "database/VexlorDatabase.h"
#include "display/CoarseLook.h"
#include "display/DisplayStep.h"
#include "display/FloatPrecision.h"
#include "display/ViewSampling.h"
#include "support/GuiThread.h"

namespace {

// Curves sampled for a view a chunk at a time on every core: the first chunk of
// a job, before its pace is known, and the bounds of the others.
constexpr size_t kFirstChunk = 128;
constexpr size_t kLeastInChunk = 16;
constexpr size_t kMostInChunk = 4096;
// A chunk on every core that got less than this many cores' work done in its
// time (the machine starves the pool, and the GUI thread waits for its slowest
// thread) has the GUI thread try the next alone; while alone is faster, it
// samples alone for this many chunks before it tries every core again.
constexpr double kLeastDelivered = 2.;
constexpr int kAloneChunks = 8;
// A camera told unchanged this long has settled: longer than the gap between
// the notches of a wheel turned briskly, or the steps of a drag.
constexpr int kSettleMs = 60;
// Curves looked at before a frame, at most, for each curve it may sample then.
constexpr size_t kScannedPerSampled = 4;
// The steps' work is shown in a frame of its own (drawing every curve, which
// with a software renderer can take longer than a step) once the view's work
// is done, and meanwhile after this many times the work the last frame took,
// so that a long job shows its progress and frames keep to a share of the
// time whatever they cost.
constexpr double kWorkPerFrame = 3.;
// What recomputing a batch costs a point, until a step measured it: a step
// stops moving curves early enough for the recomputation of their batches.
constexpr double kRecomputeMsPerPoint = 3e-4;
int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool Holds(const std::vector<int>& regions, int region)
{
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

// Looking the same way at the same or a finer zoom: a curve's coarse chords are
// no shorter on the screen now than they were then.
bool ZoomedInFrom(const ViewProjection& now, const ViewProjection& before)
{
    return now.LooksAsOrthographic(before) && now.PixelSize() <= before.PixelSize();
}

// Sampled for the view, into `out`: false when the curve keeps what it is drawn with.
bool SampledForView(const VexlorDbObject& entity, const ViewProjection& view, SampledCurve& out)
{
    try {
        return SampleCurveForView(entity, view, out) && !out.polylines.empty();
    } catch (const Standard_Failure&) {
        return false;  // left as it is drawn
    }
}

// What a curve drawn sampled for another camera needs for this view, judged by
// its coarse sampling; `out` holds the sampling it moves to.
enum class Verdict { Keep, ForView, Coarse };
Verdict Judged(const VexlorDbObject& entity, const ViewProjection& view, const gp_XYZ& coarseOrigin, SampledCurve& out)
{
    try {
        if (!SampleCurve(entity, out) || out.polylines.empty())
            return Verdict::Keep;
    } catch (const Standard_Failure&) {
        return Verdict::Keep;
    }
    CoarseLook seen(view, coarseOrigin);
    seen.Add(out.polylines);
    if (!seen.NeedsSampling(out.curved))
        return Verdict::Coarse;
    return SampledForView(entity, view, out) ? Verdict::ForView : Verdict::Keep;
}

}  // namespace

// The view's curves being sampled again, in steps.
struct ViewRegenerator::Job {
    ViewProjection projection;
    int region = -1;  // where the curves go; -1: a new region, made when the job begins
    bool more = false;  // the camera sampled for already: only curves shown since
    // The view's regions before (none: only more curves): judged, and emptied by the end.
    std::vector<int> oldRegions;
    std::vector<ReadOnlyBatch> batches;  // to look at
    size_t scanned = 0;                       // of batches
    std::vector<int> refine;                  // ids to sample for the view
    std::vector<int> judge;                   // ids in an old region: kept or back to coarse, as they need
    size_t refined = 0, judged = 0;
    bool moved = false;
    bool unshown = false;    // curves moved since the last frame
    double workedMs = 0.;    // the steps' work since that frame, or the start
    double msPerPoint = 0.;  // recomputing a batch, as measured; 0: not yet
    // Sampling a curve for the view, as measured: on every core, and on the GUI
    // thread alone; 0: not yet.
    double msPerCurve = 0., msPerCurveAlone = 0.;
    int aloneLeft = 0;  // chunks the GUI thread samples alone before it tries every core again
    std::vector<SampledCurve> samples;  // of a chunk, their memory kept for the next
};

ViewRegenerator::ViewRegenerator(const Handle(V3d_View)& view, RegionCurves& curves, std::function<void()> wake,
                                 std::function<void()> whenResampled)
    : view_(view), curves_(curves), wake_(std::move(wake)), whenResampled_(std::move(whenResampled))
{
    settle_.setSingleShot(true);
    QObject::connect(&settle_, &QTimer::timeout, [this] { settled(); });
}

ViewRegenerator::~ViewRegenerator() = default;

void ViewRegenerator::SetSource(const VexlorDatabase* source)
{
    source_ = source;
    if (!source)
        Stop();
}

bool ViewRegenerator::viewUsable() const
{
    // A drawing's tab at the back draws nothing.
    return !view_.IsNull() && !view_->View().IsNull() && !view_->View()->IsRemoved() && view_->View()->IsActive();
}

void ViewRegenerator::CameraChanged()
{
    if (!viewUsable())
        return;
    const ViewProjection::Key key = ViewProjection::KeyOf(view_);
    if (key != seen_) {
        seen_ = key;
        settled_ = false;
        // Another notch of the wheel: the camera it settles at is the one to sample for.
        if (job_ && job_->projection.GetKey() != key)
            cutShort();
        settle_.start(kSettleMs);
    } else if (!settled_ && !settle_.isActive()) {
        settle_.start(kSettleMs);
    } else if (settled_) {
        wake_();  // shown again, say
    }
}

bool ViewRegenerator::CameraUntold() const { return viewUsable() && ViewProjection::KeyOf(view_) != seen_; }

void ViewRegenerator::settled()
{
    if (!viewUsable())
        return;
    if (ViewProjection::KeyOf(view_) != seen_) {
        CameraChanged();  // changed since it was told
        return;
    }
    settled_ = true;
    wake_();
}

bool ViewRegenerator::Settled() const
{
    return settled_ && viewUsable() && ViewProjection::KeyOf(view_) == seen_;
}

bool ViewRegenerator::Due() const
{
    if (job_ || !source_ || !settled_ || !viewUsable())
        return false;
    const ViewProjection::Key key = ViewProjection::KeyOf(view_);
    if (key.width <= 0 || key.height <= 0 || key != seen_)
        return false;
    return !sampled_ || key != done_ || curvesChanged_;
}

bool ViewRegenerator::ShowsExactly() const
{
    return sampled_ && !curvesChanged_ && !job_ && done_ == ViewProjection::KeyOf(view_);
}

void ViewRegenerator::Start()
{
    if (std::unique_ptr<Job> job = plan())
        begin(std::move(job));
}

std::unique_ptr<ViewRegenerator::Job> ViewRegenerator::plan() const
{
    auto job = std::make_unique<Job>();
    job->projection = ViewProjection(view_);
    if (!job->projection.IsValid())
        return nullptr;
    // The same camera as last time: only curves shown since need a look.
    job->more = sampled_ && done_ == job->projection.GetKey();
    if (job->more && region_ && curves_.ProjectionOf(region_)) {
        // The same key, perhaps not the same last bits (the eye's distance moves
        // with each frame's depth fit): a region's curves are all sampled alike.
        job->region = region_;
        job->projection = *curves_.ProjectionOf(region_);
    }
    job->oldRegions = leftOver_;
    if (region_ != 0 && region_ != job->region)
        job->oldRegions.push_back(region_);
    curves_.ForEachBatch([&](const ReadOnlyBatch& batch) {
        const auto looked = looked_.find(batch.get());
        if (!job->more || looked == looked_.end() || looked->second != batch->Geometry().Version())
            job->batches.push_back(batch);
    });
    return job;
}

void ViewRegenerator::begin(std::unique_ptr<Job> job)
{
    if (job->region < 0)
        job->region = curves_.NewRegion(job->projection);
    leftOver_.clear();
    // The drawing's layers draw from near what the view shows: solids, drawn
    // from points of their own, are then exact there wherever the first curve lay.
    if (curves_.DrawLayersNear(job->projection))
        job->unshown = true;
    if (!job->more)
        looked_.clear();
    curvesChanged_ = false;  // what is shown from now on is looked at by the next
    job_ = std::move(job);
}

bool ViewRegenerator::WorkNow(size_t most, bool lookedAtOnly)
{
    if (!source_ || !viewUsable() || (lookedAtOnly && !sampled_))
        return false;
    const ViewProjection::Key key = ViewProjection::KeyOf(view_);
    if (key.width <= 0 || key.height <= 0 || ShowsExactly() || (tooManyKnown_ && tooMany_ == key))
        return false;
    if (job_) {
        if (job_->projection.GetKey() == key)
            return false;  // the steps go on with it
        cutShort();
    }
    std::unique_ptr<Job> job = plan();
    if (!job)
        return false;
    // Looking at every curve of a big drawing before the frame would hold that
    // frame longer than drawing the few in view coarse first: the steps look at
    // them. Looked at are each curve of the view's regions, judged or sampled,
    // and of the rest those the view meets, found by their boxes.
    std::atomic<ptrdiff_t> lookable{ptrdiff_t(kScannedPerSampled * most)};
    for (const ReadOnlyBatch& batch : job->batches)
        if (batch->Region() != 0 && batch->Region() != job->region)
            lookable -= ptrdiff_t(std::max(batch->LiveCount(), 0));
    const auto tooMany = [&] {
        tooMany_ = key;
        tooManyKnown_ = true;
        return false;
    };
    if (lookable.load() < 0)
        return tooMany();
    // Scanned a batch a task, until more than `most` curves are found.
    const size_t count = job->batches.size();
    std::vector<std::vector<int>> refine(count), judge(count);
    std::atomic<size_t> found{0};
    OSD_Parallel::For(0, int(count), [&](int i) {
        if (found.load(std::memory_order_relaxed) > most || lookable.load(std::memory_order_relaxed) < 0)
            return;
        const CurveBatch& batch = *job->batches[size_t(i)];
        if (batch.TableIndex() < 0)
            return;  // no longer listed
        scanCurves(*job, batch, refine[size_t(i)], judge[size_t(i)], &lookable);
        found.fetch_add(refine[size_t(i)].size() + judge[size_t(i)].size(), std::memory_order_relaxed);
    });
    if (found.load() > most || lookable.load() < 0)
        return tooMany();
    begin(std::move(job));
    Job& now = *job_;
    for (size_t i = 0; i < count; ++i) {
        const CurveBatch& batch = *now.batches[i];
        if (batch.TableIndex() < 0 || batch.Region() == now.region)
            continue;
        looked_[&batch] = batch.Geometry().Version();
        if (batch.Region() != 0 && batch.LiveCount() > 0 && !Holds(now.oldRegions, batch.Region()))
            now.oldRegions.push_back(batch.Region());
        now.refine.insert(now.refine.end(), refine[i].begin(), refine[i].end());
        now.judge.insert(now.judge.end(), judge[i].begin(), judge[i].end());
    }
    now.scanned = count;
    QElapsedTimer clock;
    clock.start();
    resampleSome(now, clock, true);
    if (now.refined < now.refine.size() || now.judged < now.judge.size())
        return false;  // a commit is changing the store: the steps take the job over
    now.unshown = false;  // the frame that follows shows it
    return true;
}

ViewRegenerator::Progress ViewRegenerator::Work(const QElapsedTimer& clock, double frameMs)
{
    Progress progress;
    Job& job = *job_;
    const auto resampled = [&] {
        return !source_ || (job.refined == job.refine.size() && job.judged == job.judge.size());
    };
    const bool workLeft = job.scanned < job.batches.size() || !resampled();
    if (job.unshown && (!workLeft || job.workedMs >= kWorkPerFrame * frameMs)) {
        progress.frame = true;
        job.unshown = false;
        job.workedMs = 0.;
        progress.done = !workLeft;
        return progress;
    }
    while (job.scanned < job.batches.size()) {
        const ReadOnlyBatch batch = job.batches[job.scanned++];
        if (batch->TableIndex() >= 0)  // still listed
            scanBatch(job, *batch);
        if (clock.elapsed() >= kDisplayStepMs)
            return progress;
    }
    if (!resampled())
        progress.moved = resampleSome(job, clock);
    progress.done = resampled() && !job.unshown;
    return progress;
}

void ViewRegenerator::Worked(double ms)
{
    if (job_)
        job_->workedMs += ms;
}

void ViewRegenerator::Recomputed(size_t points, double ms)
{
    if (job_ && points > 0)
        job_->msPerPoint = ms / double(points);
}

void ViewRegenerator::scanBatch(Job& job, const CurveBatch& batch)
{
    const int region = batch.Region();
    if (region == job.region)
        return;  // sampled for this camera already
    looked_[&batch] = batch.Geometry().Version();
    if (batch.LiveCount() == 0)
        return;
    // Every region is this view's: sampled for a camera before, or cut short.
    if (region != 0 && !Holds(job.oldRegions, region))
        job.oldRegions.push_back(region);
    scanCurves(job, batch, job.refine, job.judge);
}

void ViewRegenerator::scanCurves(const Job& job, const CurveBatch& batch, std::vector<int>& refine,
                                 std::vector<int>& judge, std::atomic<ptrdiff_t>* lookable) const
{
    const int region = batch.Region();
    if (region == job.region)
        return;  // sampled for this camera already
    const BatchGeometry& geometry = batch.Geometry();
    if (geometry.LiveCount() == 0)
        return;
    const ViewProjection& view = job.projection;
    const ViewProjection* sampledFor = region != 0 ? curves_.ProjectionOf(region) : nullptr;
    const auto judgeAll = [&] {  // by their coarse sampling, which the store gives
        for (int slot = 0; slot < geometry.SlotCount(); ++slot)
            if (geometry.IsLive(slot))
                judge.push_back(geometry.EntityOf(slot));
    };
    // Zoomed in from there, each needed sampling then and needs it still where
    // the view shows it; the rest are judged. Before a frame only those it
    // shows are: moved back to the coarse sampling, the others would have
    // their big batches computed again for a frame they are not in.
    const bool own = region != 0;
    const bool zoomedIn = own && sampledFor && ZoomedInFrom(view, *sampledFor);
    if (own && !zoomedIn && !lookable) {
        judgeAll();
        return;
    }
    const gp_XYZ& origin = geometry.Origin();
    PixelBox box;
    for (int corner = 0; corner < 8; ++corner) {
        const Graphic3d_Vec3& lo = geometry.BoxMin();
        const Graphic3d_Vec3& hi = geometry.BoxMax();
        box.Add(view.Pixel(origin + gp_XYZ(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                                           corner & 4 ? hi.z() : lo.z())));
    }
    if (!box.MeetsView(view)) {
        if (own && !lookable)
            judgeAll();
        return;
    }
    const double farthest = std::max(MaxAbs(gp_XYZ(geometry.BoxMin().x(), geometry.BoxMin().y(), geometry.BoxMin().z())),
                                     MaxAbs(gp_XYZ(geometry.BoxMax().x(), geometry.BoxMax().y(), geometry.BoxMax().z())));
    if (region == 0 && geometry.CurvedCount() == 0 && !FloatsTooCoarse(farthest, origin, view))
        return;  // straight lines drawn exactly
    const auto lookAt = [&](int slot) {
        CoarseLook look(view, origin);
        for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
            for (uint32_t i = r->first; i < r->first + r->count; ++i)
                look.Add(geometry.WorldPoint(i).XYZ(), i == r->first);
        if (!own) {
            if (look.NeedsSampling(geometry.IsCurved(slot)))
                refine.push_back(geometry.EntityOf(slot));
        } else if (zoomedIn && look.Visible()) {
            refine.push_back(geometry.EntityOf(slot));  // sampled for this camera where it shows them
        } else if (!lookable || look.Visible()) {
            judge.push_back(geometry.EntityOf(slot));
        }
    };
    if (own) {  // each looked at
        for (int slot = 0; slot < geometry.SlotCount(); ++slot)
            if (geometry.IsLive(slot))
                lookAt(slot);
        return;
    }
    // Of the drawing's coarse curves only those the view meets.
    std::vector<int> meeting;
    const size_t most = lookable ? size_t(std::max<ptrdiff_t>(lookable->load(), 0)) : std::numeric_limits<size_t>::max();
    if (!batch.CurvesMeeting(view, most, meeting) ||
        (lookable && lookable->fetch_sub(ptrdiff_t(meeting.size())) < ptrdiff_t(meeting.size()))) {
        if (lookable)
            lookable->store(-1);
        return;
    }
    for (int slot : meeting)
        lookAt(slot);
}

bool ViewRegenerator::resampleSome(Job& job, const QElapsedTimer& clock, bool all)
{
    const auto store = source_->TryLockStoreRead();
    if (!store.owns_lock())
        return false;  // a commit is changing the store: the next turn
    const gp_XYZ& coarseOrigin = curves_.CoarseOrigin();
    bool filled = false, moved = false;
    // The entity shown at the id, with its look and region, when it is still a curve shown in a batch.
    auto shownCurve = [&](int id, CurveLook& look, int& region) -> const VexlorDbObject* {
        if (!curves_.WhereIs(id, look, region))
            return nullptr;
        const VexlorDbObject* entity = source_->GetObjectPtr(id);
        return entity && !entity->IsErased() ? entity : nullptr;
    };
    auto moveTo = [&](int id, const CurveLook& look, const SampledCurve& curve, int region) {
        const bool full = curves_.MoveTo(id, look, curve, region);
        filled = filled || (full && region == job.region);
        job.moved = job.unshown = moved = true;
    };
    // A step ends with a batch filled, which is then computed once, not again
    // with each step that adds to it; else after half a step at least, however
    // long the batches take to recompute (a batch costs the same whether few or
    // many curves leave it), or when their recomputation would end the step.
    // Each step does some, however long the step's other work took.
    const double msPerPoint = job.msPerPoint > 0. ? job.msPerPoint : kRecomputeMsPerPoint;
    bool some = false;
    const auto inBudget = [&] {
        if (all || !some)
            return true;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return !filled && (ms < kDisplayStepMs / 2 || ms + msPerPoint * double(curves_.ChangedPoints()) < kDisplayStepMs);
    };
    // Sampled a chunk at a time on every core, each chunk as large as what is
    // left of the step's first half allows at the pace measured, then placed here.
    struct Shown {
        int id;
        const VexlorDbObject* entity;
        CurveLook look;
    };
    std::vector<Shown> chunk;
    std::vector<char> sampledOk;
    while (job.refined < job.refine.size() && inBudget()) {
        const bool alone = !all && job.aloneLeft > 0;
        const double pace = alone ? job.msPerCurveAlone : job.msPerCurve;
        const double leftMs = std::max(1., kDisplayStepMs / 2 - double(clock.nsecsElapsed()) / 1e6);
        const size_t wanted = pace > 0. ? size_t(leftMs / pace) : kFirstChunk;
        const size_t left = job.refine.size() - job.refined;
        const size_t count = all ? left : std::min(left, std::clamp(wanted, kLeastInChunk, kMostInChunk));
        some = true;
        chunk.clear();
        for (size_t i = 0; i < count; ++i) {
            const int id = job.refine[job.refined++];
            CurveLook look;
            int region = 0;
            if (const VexlorDbObject* entity = shownCurve(id, look, region))
                chunk.push_back({id, entity, look});
        }
        if (job.samples.size() < chunk.size())
            job.samples.resize(chunk.size());
        sampledOk.assign(chunk.size(), 0);
        QElapsedTimer sampling;
        sampling.start();
        std::atomic<int64_t> workNs{0};
        OSD_Parallel::For(
            0, int(chunk.size()),
            [&](int i) {
                const int64_t from = ThreadCpuNs();
                sampledOk[size_t(i)] =
                    SampledForView(*chunk[size_t(i)].entity, job.projection, job.samples[size_t(i)]);
                workNs.fetch_add(ThreadCpuNs() - from, std::memory_order_relaxed);
            },
            alone);
        if (!chunk.empty()) {
            const double ns = double(sampling.nsecsElapsed());
            const double ms = ns / 1e6 / double(chunk.size());
            if (alone) {
                job.msPerCurveAlone = ms;
                job.aloneLeft = ms < job.msPerCurve ? job.aloneLeft - 1 : 0;
            } else {
                job.msPerCurve = ms;
                const bool starved = double(workNs.load()) < kLeastDelivered * ns;
                if (!all && starved && (job.msPerCurveAlone == 0. || job.msPerCurveAlone < ms))
                    job.aloneLeft = kAloneChunks;
            }
        }
        for (size_t i = 0; i < chunk.size(); ++i)
            if (sampledOk[i])
                moveTo(chunk[i].id, chunk[i].look, job.samples[i], job.region);
    }
    if (all && job.refined == job.refine.size() && job.judged < job.judge.size()) {
        // Judged together on every core: each curve's coarse sampling tells
        // whether the view needs it sampled for it.
        chunk.clear();
        for (; job.judged < job.judge.size(); ++job.judged) {
            const int id = job.judge[job.judged];
            CurveLook look;
            int region = 0;
            const VexlorDbObject* entity = shownCurve(id, look, region);
            if (entity && Holds(job.oldRegions, region))
                chunk.push_back({id, entity, look});  // else shown anew meanwhile: judged with what was shown
        }
        if (job.samples.size() < chunk.size())
            job.samples.resize(chunk.size());
        std::vector<Verdict> verdicts(chunk.size(), Verdict::Keep);
        OSD_Parallel::For(0, int(chunk.size()), [&](int i) {
            verdicts[size_t(i)] = Judged(*chunk[size_t(i)].entity, job.projection, coarseOrigin, job.samples[size_t(i)]);
        });
        for (size_t i = 0; i < chunk.size(); ++i)
            if (verdicts[i] != Verdict::Keep)
                moveTo(chunk[i].id, chunk[i].look, job.samples[i], verdicts[i] == Verdict::ForView ? job.region : 0);
    }
    while (job.refined == job.refine.size() && job.judged < job.judge.size() && inBudget()) {
        const int id = job.judge[job.judged++];
        some = true;
        CurveLook look;
        int region = 0;
        const VexlorDbObject* entity = shownCurve(id, look, region);
        if (!entity || !Holds(job.oldRegions, region))
            continue;  // shown anew meanwhile: judged with what was shown
        const Verdict verdict = Judged(*entity, job.projection, coarseOrigin, judgedCurve_);
        if (verdict != Verdict::Keep)
            moveTo(id, look, judgedCurve_, verdict == Verdict::ForView ? job.region : 0);
    }
    return moved;
}

void ViewRegenerator::Finish(bool hoverNextTurn)
{
    const std::unique_ptr<Job> job = std::move(job_);
    done_ = job->projection.GetKey();
    sampled_ = true;
    region_ = job->region;
    if (!curvesChanged_) {  // the versions the moves gave are looked at too
        looked_.clear();
        curves_.ForEachBatch(
            [&](const ReadOnlyBatch& batch) { looked_[batch.get()] = batch->Geometry().Version(); });
    }
    // Curves out of view left before a frame: the next job judges them.
    for (int old : job->oldRegions)
        if (curves_.KeepRegionIfUsed(old))
            leftOver_.push_back(old);
    if (!curves_.KeepRegionIfUsed(job->region))
        region_ = 0;
    if (job->moved && whenResampled_) {
        if (hoverNextTurn)
            postToGuiNextTurn([then = whenResampled_] { then(); });
        else
            whenResampled_();
    }
}

void ViewRegenerator::cutShort()
{
    const std::unique_ptr<Job> job = std::move(job_);
    // What it sampled, and what it had yet to judge, waits for the job of the
    // camera the view settles at.
    sampled_ = false;
    leftOver_.clear();
    for (int region : job->oldRegions)
        if (curves_.KeepRegionIfUsed(region))
            leftOver_.push_back(region);
    region_ = curves_.KeepRegionIfUsed(job->region) ? job->region : 0;
    if (job->moved && whenResampled_)
        whenResampled_();
}

void ViewRegenerator::Stop()
{
    if (job_)
        cutShort();
}

std::vector<int> ViewRegenerator::TakeRegions()
{
    Stop();
    std::vector<int> regions = std::move(leftOver_);
    leftOver_.clear();
    if (region_ != 0)
        regions.push_back(region_);
    region_ = 0;
    sampled_ = false;
    return regions;
}

void ViewRegenerator::AdoptRegions(const std::vector<int>& regions)
{
    leftOver_.insert(leftOver_.end(), regions.begin(), regions.end());
}
