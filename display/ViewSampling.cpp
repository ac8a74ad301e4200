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
        line.push_back(gp_Pnt(pa));
        for (int k = 2; k <= n; ++k) {
            const double tb = coarse.Parameter(k);
            const gp_XYZ pb = at(tb);
            const gp_XY sb = view_.Pixel(pb);
            refine(ta, tb, sa, sb, pb, 0);
            ta = tb;
            sa = sb;
        }
    }

private:
    gp_XYZ at(double t) const
    {
        const gp_Pnt2d p = curve_->Value(t);
        return origin_ + x_ * p.X() + y_ * p.Y();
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
            line_->push_back(gp_Pnt(pb));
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
