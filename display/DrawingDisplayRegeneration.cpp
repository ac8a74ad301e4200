// Sampling the curves a view shows for that view (see ShowsExactly).
#include "display/DrawingDisplay.h"

#include <Standard_Failure.hxx>
#include <OSD_Parallel.hxx>
#include <V3d_Viewer.hxx>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "database/VexlorDatabase.h"
#include "display/ViewSampling.h"
#include "support/GuiThread.h"

namespace {

// Curves sampled for a view a chunk at a time on every core: the first chunk of
// a job, before its pace is known, and the bounds of the others.
constexpr size_t kFirstChunk = 128;
constexpr size_t kLeastInChunk = 16;
constexpr size_t kMostInChunk = 4096;
// How often the views are looked at while they stand still, and while one moves.
constexpr int kWatchMs = 100;
constexpr int kWatchMovingMs = 20;
// A camera found unchanged this long has settled: longer than the gap between
// the notches of a wheel turned briskly, or the steps of a drag.
constexpr int64_t kSettleMs = 60;
// The steps' work is shown in a frame of its own (drawing every curve, which
// with a software renderer can take longer than a step) once the view's work
// is done, and meanwhile at this pace, so that a long job shows its progress.
constexpr int64_t kFrameEveryMs = 500;
// What recomputing a batch costs a point, until a step measured it: a step
// stops moving curves early enough for the recomputation of their batches.
constexpr double kRecomputeMsPerPoint = 3e-4;
// A coarse piece of a curve bends away from its chord by at most this share of
// the chord: its tangent turns at most kCoarseAngularDeflection along it.
const double kCoarseSagRatio = std::tan(kCoarseAngularDeflection / 4.) / 2.;
// How far, in pixels, a coarse curve may be drawn from the true one.
constexpr double kExactWithin = 0.5;
// What a float keeps of a number relative to it, twice: the point's offset and
// the camera's, both from the origin the renderer draws from.
constexpr double kFloatPrecision = 1.2e-7;

// A box of pixels, met by the view or not.
struct PixelBox {
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(const gp_XY& p)
    {
        x0 = std::min(x0, p.X());
        y0 = std::min(y0, p.Y());
        x1 = std::max(x1, p.X());
        y1 = std::max(y1, p.Y());
    }
    bool MeetsView(const ViewProjection& view) const
    {
        return x1 >= -1. && y1 >= -1. && x0 <= view.Width() + 1. && y0 <= view.Height() + 1.;
    }
};

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

double MaxAbs(const gp_XYZ& v) { return std::max({std::abs(v.X()), std::abs(v.Y()), std::abs(v.Z())}); }

// Whether floats `offset` from `origin` are drawn more than a quarter pixel off.
bool FloatsTooCoarse(double offset, const gp_XYZ& origin, const ViewProjection& view)
{
    return (offset + MaxAbs(view.Centre() - origin)) * kFloatPrecision > 0.25 * view.PixelSize();
}

// Looks at a curve's coarse points (given one by one, in order, a new polyline
// marked by `first`) as the view would show them.
class CoarseLook {
public:
    CoarseLook(const ViewProjection& view, const gp_XYZ& origin) : view_(view), origin_(origin) {}
    void Add(const gp_XYZ& world, bool first)
    {
        const gp_XY pixel = view_.Pixel(world);
        box_.Add(pixel);
        if (!first)
            longest_ = std::max(longest_, (pixel - last_).SquareModulus());
        last_ = pixel;
        offset_ = std::max(offset_, MaxAbs(world - origin_));
    }
    bool Visible() const { return box_.MeetsView(view_); }
    // Shown in the view, and not within half a pixel there.
    bool NeedsSampling(bool curved) const
    {
        if (!Visible())
            return false;
        if (curved && std::sqrt(longest_) * kCoarseSagRatio > kExactWithin)
            return true;
        return FloatsTooCoarse(offset_, origin_, view_);
    }

private:
    const ViewProjection& view_;
    const gp_XYZ& origin_;
    PixelBox box_;
    gp_XY last_;
    double longest_ = 0.;  // squared
    double offset_ = 0.;
};

}  // namespace

const ViewProjection* DrawingDisplay::ProjectionOfRegion(int region) const
{
    const auto it = regions_.find(region);
    return it == regions_.end() ? nullptr : &it->second->projection;
}

const RenderOrigin& DrawingDisplay::PreviewOrigin(const Handle(V3d_View)& view)
{
    if (!previewOrigin_)
        previewOrigin_ =
            std::make_unique<RenderOrigin>(context_.IsNull() ? Handle(V3d_Viewer)() : context_->CurrentViewer());
    const ViewProjection projection = view.IsNull() ? ViewProjection() : ViewProjection(view);
    if (!projection.IsValid()) {
        previewOrigin_->Choose(origin_->Origin());
        return *previewOrigin_;
    }
    if (!previewOrigin_->IsChosen() || FloatsTooCoarse(0., previewOrigin_->Origin(), projection))
        previewOrigin_->MoveTo(projection.Centre());
    return *previewOrigin_;
}

const RenderOrigin& DrawingDisplay::regionOrigin(int region)
{
    std::unique_ptr<Region>& r = regions_[region];
    if (!r)
        r = std::make_unique<Region>();
    if (!r->origin) {
        r->origin = std::make_unique<RenderOrigin>(context_->CurrentViewer());
        r->origin->Choose(r->projection.Centre());
    }
    return *r->origin;
}

DrawingDisplay::ViewState* DrawingDisplay::findState(const Handle(V3d_View)& view) const
{
    for (const auto& state : views_)
        if (state->view == view)
            return state.get();
    return nullptr;
}

bool DrawingDisplay::ShowsExactly(const Handle(V3d_View)& view) const
{
    const ViewState* state = findState(view);
    return state && state->sampled && !state->curvesChanged && state->done == ViewProjection::KeyOf(view) &&
           !(regeneration_ && regeneration_->state == state) && Drawn() && solids_->ShowsExactly(view);
}

DrawingDisplay::ViewState& DrawingDisplay::stateOf(const Handle(V3d_View)& view)
{
    if (ViewState* state = findState(view))
        return *state;
    views_.push_back(std::make_unique<ViewState>());
    views_.back()->view = view;
    return *views_.back();
}

void DrawingDisplay::watchViews()
{
    const bool moving = lookAtViews();
    if (!QCoreApplication::instance())
        return;
    QTimer::singleShot(moving ? kWatchMovingMs : kWatchMs, QCoreApplication::instance(),
                       WhileAlive(alive_, [this] { watchViews(); }));
}

bool DrawingDisplay::lookAtViews()
{
    if (!source_ || context_.IsNull())
        return false;
    const V3d_ListOfView& defined = context_->CurrentViewer()->DefinedViews();
    // Views gone from the viewer: their regions' curves are judged by the views left.
    for (auto it = views_.begin(); it != views_.end();) {
        if (std::find(defined.begin(), defined.end(), (*it)->view) != defined.end()) {
            ++it;
            continue;
        }
        if (regeneration_ && regeneration_->state == it->get())
            regeneration_->state = nullptr;
        it = views_.erase(it);
    }
    bool moving = false;
    const int64_t now = NowMs();
    for (const Handle(V3d_View)& view : defined) {
        if (view->View().IsNull() || !view->View()->IsActive())
            continue;  // a drawing's tab at the back draws nothing
        ViewState& state = stateOf(view);
        const ViewProjection::Key key = ViewProjection::KeyOf(view);
        if (key.width <= 0 || key.height <= 0)
            continue;
        if (key != state.seen) {
            state.seen = key;  // still moving, perhaps
            state.seenAtMs = now;
            moving = true;
            continue;
        }
        if (now - state.seenAtMs < kSettleMs) {
            moving = true;
            continue;
        }
        std::vector<Handle(AIS_InteractiveObject)> solids;  // meshed for the view as curves are sampled
        for (const auto& entry : own_)
            if (entry.second.stage >= DisplayStage::Shown)
                solids.push_back(entry.second.object);
        solids_->Look(view, solids);
        const bool moved = !state.sampled || key != state.done;
        if (!moved && !state.curvesChanged)
            continue;
        if (!regeneration_ && Drawn())
            startRegeneration(state);
        else if (moved)
            moving = true;  // looked at again soon; curves shown meanwhile wait for the usual look
    }
    return moving;
}

void DrawingDisplay::startRegeneration(ViewState& state)
{
    auto job = std::make_unique<Regeneration>();
    job->state = &state;
    job->projection = ViewProjection(state.view);
    if (!job->projection.IsValid())
        return;
    // The same camera as last time: only curves shown since need a look.
    const bool more = state.sampled && state.done == job->projection.GetKey();
    job->region = more && state.region ? state.region : nextRegion_++;
    job->oldRegions = std::move(state.leftOver);
    state.leftOver.clear();
    if (state.region != 0 && state.region != job->region)
        job->oldRegions.push_back(state.region);
    if (!regions_.count(job->region)) {
        auto region = std::make_unique<Region>();
        region->projection = job->projection;
        regions_[job->region] = std::move(region);
    } else {
        // The same key, perhaps not the same last bits (the eye's distance moves
        // with each frame's depth fit): a region's curves are all sampled alike.
        job->projection = regions_[job->region]->projection;
    }
    // The drawing's layers draw from near what the view shows: solids, drawn
    // from points of their own, are then exact there wherever the first curve lay.
    if (FloatsTooCoarse(0., origin_->DrawnFrom(), job->projection)) {
        origin_->DrawFrom(job->projection.Centre());
        job->unshown = true;
    }
    if (!more)
        state.looked.clear();
    state.curvesChanged = false;  // what is shown from now on is looked at by the next
    for (const auto& entry : batches_)
        for (const Handle(CurveBatch)& batch : entry.second) {
            const auto looked = state.looked.find(batch.get());
            if (!more || looked == state.looked.end() || looked->second != batch->Geometry().Version())
                job->batches.push_back(batch);
        }
    job->shownAtMs = NowMs();
    regeneration_ = std::move(job);
    stepLater();
}

bool DrawingDisplay::regenerationStep(const QElapsedTimer& clock)
{
    Regeneration& job = *regeneration_;
    const auto resampled = [&] {
        return !source_ || (job.refined == job.refine.size() && job.judged == job.judge.size());
    };
    const bool workLeft = job.scanned < job.batches.size() || !resampled();
    if (job.unshown && (!workLeft || NowMs() - job.shownAtMs >= kFrameEveryMs)) {
        context_->UpdateCurrentViewer();
        job.unshown = false;
        job.shownAtMs = NowMs();
        return !workLeft;
    }
    while (job.scanned < job.batches.size()) {
        const Handle(CurveBatch) batch = job.batches[job.scanned++];
        if (batch->TableIndex() >= 0)  // still listed
            scanBatch(job, *batch);
        if (clock.elapsed() >= kStepMs)
            return false;
    }
    if (resampled())
        return !job.unshown;
    if (clock.elapsed() < kStepMs / 2 && resampleSome(job, clock) && !dirty_.empty()) {
        // The batches that changed are recomputed now, together: no curve is
        // missing from them, coarse or fine, whenever a frame is drawn.
        const size_t points = dirtyPoints();
        QElapsedTimer recomputation;
        recomputation.start();
        recomputeDirty();
        if (points > 0)
            job.msPerPoint = double(recomputation.nsecsElapsed()) / 1e6 / double(points);
    }
    return resampled() && !job.unshown;
}

void DrawingDisplay::scanBatch(Regeneration& job, const CurveBatch& batch)
{
    const int region = batch.Region();
    if (region == job.region)
        return;  // sampled for this camera already
    const BatchGeometry& geometry = batch.Geometry();
    if (job.state)
        job.state->looked[&batch] = geometry.Version();
    if (geometry.LiveCount() == 0)
        return;
    const ViewProjection& view = job.projection;
    const auto sampled = regions_.find(region);
    const ViewProjection* sampledFor = region != 0 && sampled != regions_.end() ? &sampled->second->projection : nullptr;
    const auto judgeAll = [&] {  // by their coarse sampling, which the store gives
        for (int slot = 0; slot < geometry.SlotCount(); ++slot)
            if (geometry.IsLive(slot))
                job.judge.push_back(geometry.EntityOf(slot));
    };
    // This view's before. Zoomed in from there, each needed sampling then and
    // needs it still where the view shows it; the rest are judged.
    const bool own = region != 0 && Holds(job.oldRegions, region);
    if (own && (!sampledFor || !ZoomedInFrom(view, *sampledFor))) {
        judgeAll();
        return;
    }
    if (!own && sampledFor && sampledFor->PixelSize() <= view.PixelSize())
        return;  // another view's, sampled for a view that needs them finer
    const gp_XYZ& origin = geometry.Origin();
    PixelBox box;
    for (int corner = 0; corner < 8; ++corner) {
        const Graphic3d_Vec3& lo = geometry.BoxMin();
        const Graphic3d_Vec3& hi = geometry.BoxMax();
        box.Add(view.Pixel(origin + gp_XYZ(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(),
                                           corner & 4 ? hi.z() : lo.z())));
    }
    if (!box.MeetsView(view)) {
        if (own)
            judgeAll();
        return;
    }
    const double farthest = std::max(MaxAbs(gp_XYZ(geometry.BoxMin().x(), geometry.BoxMin().y(), geometry.BoxMin().z())),
                                     MaxAbs(gp_XYZ(geometry.BoxMax().x(), geometry.BoxMax().y(), geometry.BoxMax().z())));
    if (region == 0 && geometry.CurvedCount() == 0 && !FloatsTooCoarse(farthest, origin, view))
        return;  // straight lines drawn exactly
    for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
        if (!geometry.IsLive(slot))
            continue;
        CoarseLook look(view, origin);
        for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
            for (uint32_t i = r->first; i < r->first + r->count; ++i)
                look.Add(geometry.WorldPoint(i).XYZ(), i == r->first);
        // Another view's curves, sampled more coarsely: this view's when it shows them.
        if (region != 0 ? look.Visible() : look.NeedsSampling(geometry.IsCurved(slot)))
            job.refine.push_back(geometry.EntityOf(slot));
        else if (own)
            job.judge.push_back(geometry.EntityOf(slot));
    }
}

bool DrawingDisplay::resampleSome(Regeneration& job, const QElapsedTimer& clock)
{
    const auto store = source_->TryLockStoreRead();
    if (!store.owns_lock())
        return false;  // a commit is changing the store: the next turn
    const gp_XYZ& coarseOrigin = origin_->Origin();
    SampledCurve coarse;
    bool filled = false;
    // The entity shown at the id, with its look, when it is still a curve shown in a batch.
    auto shownCurve = [&](int id, CurveLook& look) -> const VexlorDbObject* {
        if (id < 0 || size_t(id) >= placements_.size() || placements_[size_t(id)].batch < 0)
            return nullptr;
        const VexlorDbObject* entity = source_->GetObjectPtr(id);
        if (!entity || entity->IsErased())
            return nullptr;
        look = batchAt(placements_[size_t(id)])->Look();
        return entity;
    };
    // Sampled for the view, into `out`: false when it keeps what it is drawn with.
    auto sampleForView = [&](const VexlorDbObject& entity, SampledCurve& out) {
        try {
            return SampleCurveForView(entity, job.projection, out) && !out.polylines.empty();
        } catch (const Standard_Failure&) {
            return false;  // left as it is drawn
        }
    };
    auto placeForView = [&](int id, const CurveLook& look, const SampledCurve& curve) {
        place(id, look, curve.polylines, curve.curved, job.region);
        job.moved = job.unshown = true;
        filled = filled || isFull(*batchAt(placements_[size_t(id)]));
    };
    // A step ends with a batch filled, which is then computed once, not again
    // with each step that adds to it; else after half a step at least, however
    // long the batches take to recompute (a batch costs the same whether few or
    // many curves leave it), or when their recomputation would end the step.
    const double msPerPoint = job.msPerPoint > 0. ? job.msPerPoint : kRecomputeMsPerPoint;
    const auto inBudget = [&] {
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return !filled && (ms < kStepMs / 2 || ms + msPerPoint * double(dirtyPoints()) < kStepMs);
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
        const double leftMs = std::max(1., kStepMs / 2 - double(clock.nsecsElapsed()) / 1e6);
        const size_t wanted = job.msPerCurve > 0. ? size_t(leftMs / job.msPerCurve) : kFirstChunk;
        const size_t count = std::min(job.refine.size() - job.refined, std::clamp(wanted, kLeastInChunk, kMostInChunk));
        chunk.clear();
        for (size_t i = 0; i < count; ++i) {
            const int id = job.refine[job.refined++];
            CurveLook look;
            if (const VexlorDbObject* entity = shownCurve(id, look))
                chunk.push_back({id, entity, look});
        }
        if (job.samples.size() < chunk.size())
            job.samples.resize(chunk.size());
        sampledOk.assign(chunk.size(), 0);
        QElapsedTimer sampling;
        sampling.start();
        OSD_Parallel::For(0, int(chunk.size()), [&](int i) {
            sampledOk[size_t(i)] = sampleForView(*chunk[size_t(i)].entity, job.samples[size_t(i)]);
        });
        if (!chunk.empty())
            job.msPerCurve = double(sampling.nsecsElapsed()) / 1e6 / double(chunk.size());
        for (size_t i = 0; i < chunk.size(); ++i)
            if (sampledOk[i])
                placeForView(chunk[i].id, chunk[i].look, job.samples[i]);
    }
    while (job.refined == job.refine.size() && job.judged < job.judge.size() && inBudget()) {
        const int id = job.judge[job.judged++];
        CurveLook look;
        const VexlorDbObject* entity = shownCurve(id, look);
        if (!entity || !Holds(job.oldRegions, batchAt(placements_[size_t(id)])->Region()))
            continue;  // shown anew meanwhile: judged with what was shown
        try {
            if (!SampleCurve(*entity, coarse) || coarse.polylines.empty())
                continue;
        } catch (const Standard_Failure&) {
            continue;
        }
        CoarseLook seen(job.projection, coarseOrigin);
        for (const Polyline& line : coarse.polylines)
            for (size_t i = 0; i < line.size(); ++i)
                seen.Add(line[i].XYZ(), i == 0);
        if (seen.NeedsSampling(coarse.curved)) {
            if (sampleForView(*entity, sampled_))
                placeForView(id, look, sampled_);
        } else {
            place(id, look, coarse.polylines, coarse.curved);
            job.moved = job.unshown = true;
        }
    }
    return true;
}

size_t DrawingDisplay::dirtyPoints() const
{
    size_t points = 0;
    for (const CurveBatch* batch : dirty_)
        points += batch->Geometry().PointCount();
    return points;
}

bool DrawingDisplay::keepRegionIfUsed(int region)
{
    for (const auto& entry : batches_)
        if (entry.first.first == region)
            for (const Handle(CurveBatch)& batch : entry.second)
                if (batch->LiveCount() > 0)
                    return true;
    regions_.erase(region);  // its batches left the context with the last update
    return false;
}

void DrawingDisplay::finishRegeneration()
{
    const std::unique_ptr<Regeneration> job = std::move(regeneration_);
    if (ViewState* state = job->state) {
        state->done = job->projection.GetKey();
        state->sampled = true;
        state->region = job->region;
        if (!state->curvesChanged)  // the versions the moves gave are looked at too
            for (const auto& entry : batches_)
                for (const Handle(CurveBatch)& batch : entry.second)
                    state->looked[batch.get()] = batch->Geometry().Version();
    }
    for (int old : job->oldRegions)
        keepRegionIfUsed(old);
    if (!keepRegionIfUsed(job->region) && job->state)
        job->state->region = 0;
    if (job->moved && whenResampled_)
        whenResampled_();
}

void DrawingDisplay::cutRegenerationShort()
{
    const std::unique_ptr<Regeneration> job = std::move(regeneration_);
    ViewState& state = *job->state;
    // What it sampled, and what it had yet to judge, waits for the job of the
    // camera the view settles at.
    state.sampled = false;
    state.leftOver.clear();
    for (int region : job->oldRegions)
        if (keepRegionIfUsed(region))
            state.leftOver.push_back(region);
    state.region = keepRegionIfUsed(job->region) ? job->region : 0;
    if (job->moved && whenResampled_)
        whenResampled_();
}
