#include "display/ViewSampling.h"

#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <gp.hxx>

#include <algorithm>
#include <cmath>

#include "database/VexlorLine.h"
#include "database/VexlorPlanarCurve.h"
#include "database/VexlorXLine.h"

namespace {

// Bisections of one coarse piece, and points of one curve, at the most: a curve
// seen at a zoom the view cannot reach keeps a sane size.
constexpr int kMaxDepth = 40;
constexpr size_t kMaxPoints = size_t(1) << 20;

// A segment that starts exactly on a pixel's middle row or column may leave that
// pixel out (Mesa's software rasteriser breaks the tie of its start edge through
// the middle against the pixel for some directions), and the segment that ends
// there never draws it: a circle fitted in a view of odd height lost its pixel at
// 180 degrees. A point of a curve that close to a pixel's middle, in either axis,
// is moved along the curve by this much, so it stays on the curve.
constexpr double kNearMiddle = 1. / 64.;
constexpr double kOffMiddle = 1. / 16.;

bool NearPixelMiddle(const gp_XY& s)
{
    const auto near = [](double v) { return std::abs(v - std::floor(v) - 0.5) < kNearMiddle; };
    return near(s.X()) || near(s.Y());
}

struct Region {
    double x0, y0, x1, y1;
    explicit Region(const ViewProjection& view)
        : x0(-kViewMargin * view.Width()),
          y0(-kViewMargin * view.Height()),
          x1((1. + kViewMargin) * view.Width()),
          y1((1. + kViewMargin) * view.Height())
    {
    }
    bool Meets(double ax, double ay, double bx, double by) const
    {
        return std::max(ax, bx) >= x0 && std::min(ax, bx) <= x1 && std::max(ay, by) >= y0 && std::min(ay, by) <= y1;
    }
};

// The parameters in [0, 1] where the pixel segment a-b is inside the region
// (Liang and Barsky); false when it never is.
bool ClipSegment(const gp_XY& a, const gp_XY& b, const Region& r, double& t0, double& t1)
{
    t0 = 0.;
    t1 = 1.;
    const double d[2] = {b.X() - a.X(), b.Y() - a.Y()};
    const double p[2] = {a.X(), a.Y()};
    const double lo[2] = {r.x0, r.y0}, hi[2] = {r.x1, r.y1};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0.) {
            if (p[k] < lo[k] || p[k] > hi[k])
                return false;
            continue;
        }
        double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

void SampleSegment(const gp_Pnt& a, const gp_Pnt& b, const ViewProjection& view, Polylines& out)
{
    out.resize(1);
    Polyline& line = out[0];
    line.clear();
    line.push_back(a);
    double t0 = 0., t1 = 1.;
    if (ClipSegment(view.Pixel(a.XYZ()), view.Pixel(b.XYZ()), Region(view), t0, t1)) {
        const gp_XYZ d = b.XYZ() - a.XYZ();
        constexpr double kEnd = 1e-9;
        if (t0 > kEnd && t0 < 1. - kEnd)
            line.emplace_back(a.XYZ() + d * t0);
        if (t1 > t0 + kEnd && t1 < 1. - kEnd)
            line.emplace_back(a.XYZ() + d * t1);
    }
    line.push_back(b);
}

class PlanarSampler {
public:
    PlanarSampler(const gp_Ax3& plane, const ViewProjection& view)
        : origin_(plane.Location().XYZ()),
          x_(plane.XDirection().XYZ()),
          y_(plane.YDirection().XYZ()),
          view_(view),
          region_(view)
    {
    }

    void Sample(const Handle(Geom2d_Curve)& curve, Polyline& line)
    {
        curve_ = curve;
        line_ = &line;
        Geom2dAdaptor_Curve adaptor(curve);
        GCPnts_TangentialDeflection coarse(adaptor, kCoarseAngularDeflection, kNoSagLimit, 2);
        const int n = coarse.NbPoints();
        if (n < 2)
            return;
        double ta = coarse.Parameter(1);
        gp_XYZ pa = at(ta);
        gp_XY sa = view_.Pixel(pa);
        for (int k = 2; k <= n; ++k) {
            const double tb = coarse.Parameter(k);
            const gp_XYZ pb = at(tb);
            const gp_XY sb = view_.Pixel(pb);
            if (k == 2)
                line.push_back(offMiddle(ta, sa, pa, tb, sb));
            refine(ta, tb, sa, sb, pb, 0);
            ta = tb;
            sa = sb;
        }
        // A closed curve's ends meet where its first point was moved to: the two
        // moved apart could leave the pixel between them out.
        if (curve->IsClosed() && line.size() > 2)
            line.back() = line.front();
    }

private:
    gp_XYZ at(double t) const
    {
        const gp_Pnt2d p = curve_->Value(t);
        return origin_ + x_ * p.X() + y_ * p.Y();
    }

    // The point at t (drawn at s), or, when that is near a pixel's middle, the
    // curve's point a little towards its neighbour at `other` (drawn at so).
    gp_Pnt offMiddle(double t, const gp_XY& s, const gp_XYZ& p, double other, const gp_XY& so) const
    {
        if (!NearPixelMiddle(s))
            return gp_Pnt(p);
        const double pixels = (so - s).Modulus();
        return gp_Pnt(at(t + (other - t) * std::min(0.5, kOffMiddle / std::max(pixels, 1e-300))));
    }

    void refine(double ta, double tb, const gp_XY& sa, const gp_XY& sb, const gp_XYZ& pb, int depth)
    {
        const double tm = 0.5 * (ta + tb);
        const gp_XYZ pm = at(tm);
        const gp_XY sm = view_.Pixel(pm);
        const gp_XY chord = sb - sa;
        const double length = chord.Modulus();
        const double deviation =
            length > 0. ? std::abs(chord.Crossed(sm - sa)) / length : (sm - sa).Modulus();
        // The piece lies within its chord's box grown by twice the middle's
        // deviation (a piece of a conic bends at most so far).
        const double grow = 2. * deviation;
        const bool near = region_.Meets(std::min({sa.X(), sb.X(), sm.X()}) - grow, std::min({sa.Y(), sb.Y(), sm.Y()}) - grow,
                                        std::max({sa.X(), sb.X(), sm.X()}) + grow, std::max({sa.Y(), sb.Y(), sm.Y()}) + grow);
        if (!near || deviation <= kViewTolerance || depth >= kMaxDepth || line_->size() >= kMaxPoints) {
            line_->push_back(offMiddle(tb, sb, pb, ta, sa));
            return;
        }
        refine(ta, tm, sa, sm, pm, depth + 1);
        refine(tm, tb, sm, sb, pb, depth + 1);
    }

    gp_XYZ origin_, x_, y_;
    const ViewProjection& view_;
    Region region_;
    Handle(Geom2d_Curve) curve_;
    Polyline* line_ = nullptr;
};

}  // namespace

bool SampleCurveForView(const VexlorDbObject& entity, const ViewProjection& view, SampledCurve& out)
{
    out.infinite = false;
    out.curved = false;
    if (const auto* line = dynamic_cast<const VexlorLine*>(&entity)) {
        SampleSegment(line->p1, line->p2, view, out.polylines);
    } else if (const auto* xline = dynamic_cast<const VexlorXLine*>(&entity)) {
        const gp_Vec half = gp_Vec(xline->dir) * kInfiniteHalfLength;
        SampleSegment(xline->p.Translated(-half), xline->p.Translated(half), view, out.polylines);
        out.infinite = true;
    } else if (const auto* planar = dynamic_cast<const VexlorPlanarCurve*>(&entity)) {
        out.polylines.clear();
        out.curved = true;
        PlanarSampler sampler(planar->GetLocation(), view);
        for (int i = 0; i < planar->GetCurveCount(); ++i) {
            const Handle(Geom2d_Curve) c = planar->GetCurve(i);
            if (c.IsNull())
                continue;
            Polyline line;
            sampler.Sample(c, line);
            if (line.size() >= 2)
                out.polylines.push_back(std::move(line));
        }
    } else {
        return false;
    }
    if (IsDegenerate(out.polylines))
        out.polylines.clear();
    return true;
}
