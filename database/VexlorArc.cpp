/*
 * Builds and edits a circular arc stored as a 2D trimmed circle in its plane's local coordinates,
 * with Location placing that plane in the world. The three-point constructor sets Location from
 * the computed centre and normal before it converts the points with ToPlane, so the basis circle
 * sits at the local origin. Loading accepts only a trimmed circle. Every offset becomes a radius
 * handed to WithRadius, which copies the trimmed curve and changes only its basis radius.
 */
#include "database/VexlorArc.h"

#include <cmath>

#include <Standard_ConstructionError.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax22d.hxx>
#include <gp_Dir2d.hxx>

#include "database/CircleQuadrants.h"
#include "database/Curve2dCopy.h"
#include "database/CurveIntersections.h"
#include "database/GeomXml.h"
#include "support/Tolerance.h"

namespace {

Handle(Geom2d_TrimmedCurve) MakeArc(double radius, double first, double last)
{
    return new Geom2d_TrimmedCurve(new Geom2d_Circle(gp_Ax22d(), radius), first, last);
}
}  // namespace

VexlorArc::VexlorArc() : Curve(MakeArc(1, 0, M_PI)) {}

VexlorArc::VexlorArc(const gp_Ax3& plane, double radius, double first, double last)
    : DbCloneable(plane), Curve(MakeArc(radius, first, last))
{
}

VexlorArc::VexlorArc(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3, const gp_Dir& hint)
{
    // m1 and m2 are the chord midpoints. n is the normal of the plane of the three points, turned
    // to face hint; it fixes which way counter-clockwise runs.
    const gp_Pnt m1((p1.XYZ() + p2.XYZ()) / 2), m2((p2.XYZ() + p3.XYZ()) / 2);
    const gp_Dir d1(gp_Vec(p1, p2)), d2(gp_Vec(p2, p3));
    gp_Dir n = d1.Crossed(d2);
    if (hint.Dot(n) < 0)
        n.Reverse();
    // The chord bisectors meet at the centre.
    const gp_Dir b1 = d1.Rotated(gp_Ax1(m1, n), -M_PI / 2), b2 = d2.Rotated(gp_Ax1(m2, n), -M_PI / 2);
    gp_Pnt centre;
    if (!IntersectLines(m1, m1.Translated(gp_Vec(b1)), m2, m2.Translated(gp_Vec(b2)), kBoundNone, centre))
        throw Standard_ConstructionError("VexlorArc: the three points give no centre");
    // From here the plane's origin is the centre, so q1's distance from the local origin is the
    // radius, and the angles below are measured about the centre from local X.
    Location = gp_Ax3(gp_Ax2(centre, n));
    const gp_Pnt2d q1 = ToPlane(p1), q2 = ToPlane(p2), q3 = ToPlane(p3);
    const gp_Vec2d v12(q1, q2), v23(q2, q3);
    const double angle1 = gp::DX2d().Angle(gp_Dir2d(q1.XY())), angle3 = gp::DX2d().Angle(gp_Dir2d(q3.XY()));
    // A negative turn from p1 through p2 to p3 about n means the points run clockwise. The trim
    // then goes from p3's angle to p1's, so the stored arc still runs counter-clockwise over the
    // same points. Example: p1 at pi/2 and p3 at 0, clockwise, gives a trim from 0 to pi/2.
    const bool clockwise = v12.Crossed(v23) < 0;
    Curve = MakeArc(q1.Distance(gp::Origin2d()), clockwise ? angle3 : angle1, clockwise ? angle1 : angle3);
}

VexlorArc::VexlorArc(const VexlorArc& other) : DbCloneable(other), Curve(Copy2d(other.Curve)) {}

Handle(Geom2d_Circle) VexlorArc::GetCircle() const { return Handle(Geom2d_Circle)::DownCast(Curve->BasisCurve()); }

void VexlorArc::Xmlize(XmlIO& io)
{
    VexlorPlanarCurve::Xmlize(io);
    Handle(Geom2d_Curve) curve = Curve;
    XmlizeRequired(io, "Curve", curve);
    if (io.IsLoading()) {
        Handle(Geom2d_TrimmedCurve) arc = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
        // The reader may yield any 2D curve; anything but a trimmed circle is refused, so
        // GetCircle's downcast always finds a circle after loading.
        if (arc.IsNull() || Handle(Geom2d_Circle)::DownCast(arc->BasisCurve()).IsNull())
            throw XmlError("an arc's curve must be a trimmed Geom2d_Circle");
        Curve = arc;
    }
}

PointList VexlorArc::GetQuadrants(const gp_Ax3& ucs) const
{
    PointList points;
    const Handle(Geom2d_Circle) circle = GetCircle();
    const double first = Curve->FirstParameter(), last = Curve->LastParameter();
    for (const gp_Pnt2d& p : QuadrantPoints2d(*circle, Location, ucs)) {
        const double u = CircleParameter(*circle, p);  // in [0, 2 pi)
        // Trim parameters can leave [0, 2 pi), so each quadrant point is also tried one period
        // down and up. Example: an arc from 5 to 7 holds the quadrant at u = 0 as c = 2 pi, about
        // 6.283. The break adds each point at most once.
        for (double c : {u, u - 2 * M_PI, u + 2 * M_PI})
            if (c >= first - kTolerance && c <= last + kTolerance) {
                points.push_back(ToWorld(p));
                break;
            }
    }
    return points;
}

EntityList VexlorArc::WithRadius(double radius) const
{
    EntityList result;
    // A radius at or below kTolerance gives an empty list. This includes the negative result of an
    // inward offset larger than the radius.
    if (radius <= kTolerance)
        return result;
    // The radius and angles here are placeholders; the next line replaces the curve with a copy of
    // this arc's.
    auto fresh = std::make_unique<VexlorArc>(Location, 1, 0, M_PI);
    fresh->Curve = Copy2d(Curve);  // keeps the trim parameters and the sense
    fresh->GetCircle()->SetRadius(radius);
    result.push_back(std::move(fresh));
    return result;
}

EntityList VexlorArc::OffsetThrough(const gp_Pnt& through) const
{
    return WithRadius(ToPlane(through).Distance(GetCircle()->Location()));
}

EntityList VexlorArc::OffsetToSide(double distance, const gp_Pnt& side) const
{
    const double R = GetRadius();
    // Example: R = 5 and distance 2 give 3 for a side point 3 from the centre and 7 for one 8
    // away. The sign of distance does not matter.
    const bool inside = ToPlane(side).Distance(GetCircle()->Location()) < R;
    return WithRadius(inside ? R - std::abs(distance) : R + std::abs(distance));
}

EntityList VexlorArc::Offset(double distance) const { return WithRadius(GetRadius() + distance); }

void VexlorArc::ScaleMirror2d(double factor, bool mirror)
{
    gp_Trsf2d t;
    if (ScaleMirror2dTransform(factor, mirror, t))
        TransformCurve2d(Curve, t);
}
