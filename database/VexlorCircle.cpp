/*
 * Keeps a full circle as a 2D circle in its plane's local coordinates. Loading refuses any other
 * curve type, and quadrant points pass through without the arc's trim filter. Every offset becomes
 * a new radius handed to WithRadius, which copies this circle and changes only its radius.
 */
#include "database/VexlorCircle.h"

#include <Geom_Circle.hxx>
#include <gp.hxx>
#include <gp_Ax22d.hxx>

#include "database/CircleQuadrants.h"
#include "database/Curve2dCopy.h"
#include "database/GeomXml.h"
#include "support/Tolerance.h"

namespace {
}

VexlorCircle::VexlorCircle() : Curve(new Geom2d_Circle(gp_Ax22d(), 1)) {}

VexlorCircle::VexlorCircle(const gp_Ax3& plane, double radius)
    : DbCloneable(plane), Curve(new Geom2d_Circle(gp_Ax22d(), radius))
{
}

VexlorCircle::VexlorCircle(const VexlorCircle& other)
    : DbCloneable(other), Curve(Handle(Geom2d_Circle)::DownCast(Copy2d(other.Curve)))
{
}

void VexlorCircle::Xmlize(XmlIO& io)
{
    VexlorPlanarCurve::Xmlize(io);
    Handle(Geom2d_Curve) curve = Curve;
    XmlizeRequired(io, "Curve", curve);
    if (io.IsLoading()) {
        Handle(Geom2d_Circle) circle = Handle(Geom2d_Circle)::DownCast(curve);
        // The reader may yield any 2D curve; refusing others keeps GetRadius and the offsets
        // working on a real circle.
        if (circle.IsNull())
            throw XmlError("a circle's curve must be a Geom2d_Circle");
        Curve = circle;
    }
}

PointList VexlorCircle::GetQuadrants(const gp_Ax3& ucs) const
{
    PointList points;
    // A full circle holds every quadrant point, so none is filtered.
    for (const gp_Pnt2d& p : QuadrantPoints2d(*Curve, Location, ucs))
        points.push_back(ToWorld(p));
    return points;
}

EntityList VexlorCircle::WithRadius(double radius) const
{
    EntityList result;
    if (radius <= kTolerance)
        return result;
    auto circle = std::make_unique<VexlorCircle>(Location, radius);
    // The constructor's circle is replaced by a copy of this one so that the axis and sense carry
    // over; the radius is then set again.
    circle->Curve = Handle(Geom2d_Circle)::DownCast(Copy2d(Curve));  // keeps the sense
    circle->Curve->SetRadius(radius);
    result.push_back(std::move(circle));
    return result;
}

EntityList VexlorCircle::OffsetThrough(const gp_Pnt& through) const
{
    return WithRadius(ToPlane(through).Distance(Curve->Location()));
}

EntityList VexlorCircle::OffsetToSide(double distance, const gp_Pnt& side) const
{
    const double R = Curve->Radius();
    const bool inside = ToPlane(side).Distance(Curve->Location()) < R;
    // Example: R = 5 and distance -2 give 3 for a side point 3 from the centre and 7 for one 8
    // away. A side point exactly on the circle counts as outside.
    return WithRadius(inside ? R - std::abs(distance) : R + std::abs(distance));
}

// Offset takes distance with its sign: Offset(-6) on R = 5 gives -1, so no circle.
EntityList VexlorCircle::Offset(double distance) const { return WithRadius(Curve->Radius() + distance); }

void VexlorCircle::ScaleMirror2d(double factor, bool mirror)
{
    gp_Trsf2d t;
    if (ScaleMirror2dTransform(factor, mirror, t))
        TransformCurve2d(Curve, t);
}
