/*
 * Holds an infinite construction line as a point `p` and a unit direction `dir`. It writes both to
 * XML, moves them under a transformation, and answers intersection, perpendicular, nearest-to-ray
 * and offset queries by passing the point and direction to shared straight-line helpers. Every
 * offset result is a translated copy built by `Moved`, with the direction kept.
 */
#include "database/VexlorXLine.h"

#include <Geom_Line.hxx>
#include <gce_MakeDir.hxx>
#include <gp_Ax1.hxx>

#include "database/CurveIntersections.h"
#include "database/GeomXml.h"
#include "database/StraightLineGeometry.h"
#include "database/VexlorLine.h"

namespace {
// Returns the shifted line as a one-element list, the form the offset methods return; the copy
// keeps `dir`, so it is parallel to the original.
EntityList Moved(const VexlorXLine& line, const gp_Vec& move)
{
    EntityList result;
    result.push_back(std::make_unique<VexlorXLine>(line.p.Translated(move), line.dir));
    return result;
}
}  // namespace

// `dir` is the unit vector from `from` to `towards`: from (0,0,0) towards (0,0,5) gives (0,0,1).
VexlorXLine::VexlorXLine(const gp_Pnt& from, const gp_Pnt& towards) : p(from), dir(gce_MakeDir(from, towards).Value())
{
}

void VexlorXLine::Xmlize(XmlIO& io)
{
    VexlorEntity::Xmlize(io);
    XmlizeRequired(io, "p", p);
    XmlizeRequired(io, "dir", dir);
}

void VexlorXLine::Transform(const gp_Trsf& t)
{
    // Transforming point and direction together as an axis applies the translation part to the
    // location only, while the direction takes just the linear part.
    gp_Ax1 axis(p, dir);
    axis.Transform(t);
    p = axis.Location();
    dir = axis.Direction();
}

PointList VexlorXLine::GetIntersections(const VexlorDbObject& other) const
{
    if (other.IsLine() || other.IsPlanarCurve())
        return other.GetIntersections(*this);
    if (other.IsXLine()) {
        const auto& o = static_cast<const VexlorXLine&>(other);
        gp_Pnt x;
        // Each line goes to IntersectLines as two points one unit apart, unbounded at both ends;
        // when it reports no intersection the empty list below is returned.
        if (IntersectLines(o.p, o.p.Translated(gp_Vec(o.dir)), p, p.Translated(gp_Vec(dir)), kBoundNone, x))
            return {x};
    }
    return {};
}

PointList VexlorXLine::GetPerpendiculars(const gp_Pnt& from) const { return PerpendicularFoot(p, dir, from); }

PointList VexlorXLine::GetNearest(const gp_Pnt& rayOrigin, const gp_Dir& rayDir) const
{
    std::optional<gp_Pnt> c = ClosestToRay(p, dir, rayOrigin, rayDir);
    return c ? PointList{*c} : PointList{};
}

EntityList VexlorXLine::OffsetThrough(const gp_Pnt& through) const
{
    std::optional<gp_Vec> move = SideMove(p, dir, through, std::nullopt);
    return move ? Moved(*this, *move) : EntityList{};
}

EntityList VexlorXLine::OffsetToSide(double distance, const gp_Pnt& side) const
{
    std::optional<gp_Vec> move = SideMove(p, dir, side, distance);
    return move ? Moved(*this, *move) : EntityList{};
}

EntityList VexlorXLine::Offset(double distance) const { return Moved(*this, OffsetMove(dir, distance)); }
