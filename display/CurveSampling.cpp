/*
 * Turns curve entities into the polylines and looks that the batched display draws, with one
 * polyline per piece. A line becomes its one segment. A construction line becomes a long segment
 * centred on its base point. Each 2D curve of a planar curve is sampled by tangential deflection
 * and placed into its plane. Any result whose points all coincide is emptied. Looks order and
 * compare by layer, by colour rounded to millionths, by line type and by infinite.
 */
#include "display/CurveSampling.h"

#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <gp.hxx>

#include <cmath>

#include "database/VexlorEntity.h"
#include "database/VexlorLine.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorPlanarCurve.h"
#include "database/VexlorXLine.h"

namespace {


int ColourKey(const Quantity_Color& c, int channel)
{
    // Rounds a channel to millionths, so that 0.5 keys as 500000 and colours differing below the
    // rounding order as equal.
    const double v = channel == 0 ? c.Red() : channel == 1 ? c.Green() : c.Blue();
    return int(std::lround(v * 1e6));
}

void SamplePlanar(const VexlorPlanarCurve& curve, Polylines& out)
{
    const gp_Ax3& plane = curve.GetLocation();
    const gp_XYZ origin = plane.Location().XYZ(), x = plane.XDirection().XYZ(), y = plane.YDirection().XYZ();
    for (int i = 0; i < curve.GetCurveCount(); ++i) {
        const Handle(Geom2d_Curve) c = curve.GetCurve(i);
        if (c.IsNull())
            continue;
        Geom2dAdaptor_Curve adaptor(c);
        // The minimum of 2 points keeps even a nearly straight curve from being sampled as one
        // point.
        GCPnts_TangentialDeflection points(adaptor, kCoarseAngularDeflection, kNoSagLimit, 2);
        Polyline line;
        line.reserve(size_t(points.NbPoints()));
        for (int k = 1; k <= points.NbPoints(); ++k) {
            const gp_Pnt p = points.Value(k);  // (u, v, 0) in the plane
            // (u, v) lands at origin + u·X + v·Y of the curve's plane.
            line.emplace_back(origin + x * p.X() + y * p.Y());
        }
        // A piece with fewer than two points draws no segment and is dropped.
        if (line.size() >= 2)
            out.push_back(std::move(line));
    }
}

}  // namespace

bool IsDegenerate(const Polylines& lines)
{
    // Every point is measured against its own polyline's first point, so an empty set of
    // polylines, or polylines of one point each, counts as degenerate.
    for (const Polyline& line : lines)
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i].Distance(line.front()) >= gp::Resolution())
                return false;
    return true;
}

bool CurveLook::operator<(const CurveLook& o) const
{
    auto key = [](const CurveLook& l) {
        return std::make_tuple(l.layer, ColourKey(l.colour, 0), ColourKey(l.colour, 1), ColourKey(l.colour, 2),
                               int(l.lineType), l.infinite);
    };
    return key(*this) < key(o);
}

bool CurveLook::operator==(const CurveLook& o) const
{
    // Asked for every curve placed: the same values need no rounding.
    if (layer == o.layer && lineType == o.lineType && infinite == o.infinite && colour.Rgb() == o.colour.Rgb())
        return true;
    // Falling back to the rounded keys keeps == in agreement with <, which orders the store's map
    // keys.
    return !(*this < o) && !(o < *this);
}

CurveLook LookOf(const VexlorDbObject& entity)
{
    CurveLook look;
    look.layer = entity.GetLayer();
    look.colour = ToQuantityColor(entity.GetColor());
    look.lineType = LinetypeStyle(entity.GetLinetypeObject());
    return look;
}

namespace {

void SetSegment(Polylines& lines, const gp_Pnt& a, const gp_Pnt& b)
{
    lines.resize(1);
    lines[0].assign({a, b});
}

}  // namespace

bool SampleCurve(const VexlorDbObject& entity, SampledCurve& out)
{
    out.infinite = false;
    out.curved = false;
    if (const auto* line = dynamic_cast<const VexlorLine*>(&entity)) {
        SetSegment(out.polylines, line->p1, line->p2);
    } else if (const auto* xline = dynamic_cast<const VexlorXLine*>(&entity)) {
        // The segment runs kInfiniteHalfLength each way from the base point along the direction,
        // so 1e6 long when dir is a unit vector.
        const gp_Vec half = gp_Vec(xline->dir) * kInfiniteHalfLength;
        SetSegment(out.polylines, xline->p.Translated(-half), xline->p.Translated(half));
        out.infinite = true;
    } else if (const auto* planar = dynamic_cast<const VexlorPlanarCurve*>(&entity)) {
        out.polylines.clear();
        SamplePlanar(*planar, out.polylines);
        out.curved = true;
    } else {
        return false;
    }
    // A degenerate curve still returns true: it is a curve entity, with nothing to draw.
    if (IsDegenerate(out.polylines))
        out.polylines.clear();
    return true;
}
