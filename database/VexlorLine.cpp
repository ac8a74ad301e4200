/*
 * Implements the straight segment. Transforms move both points, and snapping offers the midpoint,
 * intersections, perpendicular feet and ray picks. Intersections with lines and construction lines
 * are computed here; any other planar curve is asked to intersect with this line instead.
 * GetCurvesInPlane gives a 2-D segment from the plane's origin after moving the plane to p1. Each
 * offset returns a translated copy.
 */
#include "database/VexlorLine.h"

#include <cmath>

#include <GCE2d_MakeSegment.hxx>
#include <Geom_CartesianPoint.hxx>
#include <gp.hxx>

#include "database/CurveIntersections.h"
#include "database/GeomXml.h"
#include "database/StraightLineGeometry.h"
#include "database/VexlorXLine.h"
#include "support/Tolerance.h"

// A drawing may hold millions of lines: with malloc's 8 bytes of header a line
// takes a 96-byte chunk.
static_assert(sizeof(VexlorLine) <= 88, "a line fits a 96-byte heap chunk");

namespace {

EntityList Moved(const VexlorLine& line, const gp_Vec& move)
{
    EntityList result;
    // The copy is built from the points alone, so it has default layer and kinds, not this line's.
    result.push_back(std::make_unique<VexlorLine>(line.p1.Translated(move), line.p2.Translated(move)));
    return result;
}

// gp_Dir throws for a zero vector, so callers that need the direction throw when p1 equals p2.
gp_Dir Direction(const VexlorLine& line) { return gp_Dir(gp_Vec(line.p1, line.p2)); }
}  // namespace

void VexlorLine::Xmlize(XmlIO& io)
{
    VexlorEntity::Xmlize(io);
    XmlizeRequired(io, "p1", p1);
    XmlizeRequired(io, "p2", p2);
}

void VexlorLine::Transform(const gp_Trsf& t)
{
    p1.Transform(t);
    p2.Transform(t);
}

PointList VexlorLine::GetMidPoints() const { return {gp_Pnt((p1.XYZ() + p2.XYZ()) / 2)}; }

PointList VexlorLine::GetIntersections(const VexlorDbObject& other) const
{
    gp_Pnt x;
    if (other.IsLine()) {
        const auto& o = static_cast<const VexlorLine&>(other);
        if (IntersectLines(p1, p2, o.p1, o.p2, kBoundBoth, x))
            return {x};
        return {};
    }
    if (other.IsXLine()) {
        const auto& o = static_cast<const VexlorXLine&>(other);
        // The construction line is passed as the two points p and p + dir, a unit apart.
        if (IntersectLines(o.p, o.p.Translated(gp_Vec(o.dir)), p1, p2, kBoundSecond, x))
            return {x};
        return {};
    }
    if (other.IsPlanarCurve())
        return other.GetIntersections(*this);
    return {};
}

PointList VexlorLine::GetPerpendiculars(const gp_Pnt& from) const { return PerpendicularFoot(p1, Direction(*this), from); }

PointList VexlorLine::GetNearest(const gp_Pnt& rayOrigin, const gp_Dir& rayDir) const
{
    std::optional<gp_Pnt> c = ClosestToRay(p1, Direction(*this), rayOrigin, rayDir);
    if (!c)
        return {};
    // Within the segment, compared as squared distances against the squared length.
    const double limit = p1.SquareDistance(p2) + kTolerance;
    // For example, with p1 (0,0,0) and p2 (10,0,0) the limit is about 100. A point at (5,0,0)
    // gives 25 and 25 and is kept; one at (12,0,0) gives 144 and is dropped.
    if (c->SquareDistance(p1) < limit && c->SquareDistance(p2) < limit)
        return {*c};
    return {};
}

int VexlorLine::GetCurvesInPlane(std::vector<Handle(Geom2d_Curve)>& curves, gp_Ax3& plane) const
{
    curves.clear();
    gp_Trsf toPlane;
    // This maps world coordinates into the plane's local coordinates.
    toPlane.SetTransformation(plane);
    const gp_Pnt a = p1.Transformed(toPlane), b = p2.Transformed(toPlane);
    // Ends at different heights mean the segment is not parallel to the plane.
    if (std::abs(a.Z() - b.Z()) >= kTolerance)
        return CurvesNotParallel;
    const gp_Pnt2d end(b.X() - a.X(), b.Y() - a.Y());
    if (end.Distance(gp::Origin2d()) <= kTolerance)
        return CurvesNone;
    // Only the origin moves, so the segment starts at the 2-D origin. For example, p1 (1,1,0) and
    // p2 (4,5,0) in the XY plane give the end (3,4).
    plane.SetLocation(p1);
    curves.push_back(GCE2d_MakeSegment(gp::Origin2d(), end).Value());
    return CurvesOpenChain;
}

EntityList VexlorLine::OffsetThrough(const gp_Pnt& through) const
{
    // With no distance given, the through point fixes both the distance and the side.
    std::optional<gp_Vec> move = SideMove(p1, Direction(*this), through, std::nullopt);
    return move ? Moved(*this, *move) : EntityList{};
}

EntityList VexlorLine::OffsetToSide(double distance, const gp_Pnt& side) const
{
    std::optional<gp_Vec> move = SideMove(p1, Direction(*this), side, distance);
    return move ? Moved(*this, *move) : EntityList{};
}

EntityList VexlorLine::Offset(double distance) const { return Moved(*this, OffsetMove(Direction(*this), distance)); }
