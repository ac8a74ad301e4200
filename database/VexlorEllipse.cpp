/*
 * Implements a full ellipse entity as an offset curve over a kernel ellipse in the entity's plane.
 * Constructors and reading check that a curve has that elliptic form. The curve is duplicated on
 * copy, so entities never share one. Offsets copy the curve and change only its offset value.
 * EllipseVertices gives the quadrant points of the offset curve in world space.
 */
#include "database/VexlorEllipse.h"

#include <Standard_Failure.hxx>

#include "database/Curve2dCopy.h"
#include "database/EllipseCurves.h"
#include "database/GeomXml.h"

PointList EllipseVertices(const VexlorPlanarCurve& entity, const Handle(Geom2d_Curve)& curve)
{
    const Handle(Geom2d_Ellipse) ellipse = BasisEllipse(curve);
    const double o = FullOffsetCurve(curve)->Offset();
    // With major radius 2, minor 1 and offset 0.5, A is 2.5 and B is 1.5, giving plane points
    // (±2.5, 0) and (0, ±1.5) before ToWorld.
    const double A = ellipse->MajorRadius() + o, B = ellipse->MinorRadius() + o;
    return {entity.ToWorld(gp_Pnt2d(A, 0)), entity.ToWorld(gp_Pnt2d(-A, 0)), entity.ToWorld(gp_Pnt2d(0, B)),
            entity.ToWorld(gp_Pnt2d(0, -B))};
}

VexlorEllipse::VexlorEllipse() : Curve(MakeOffsetEllipse(2, 1, 0)) {}

VexlorEllipse::VexlorEllipse(const gp_Ax3& plane, double r1, double r2, double offset)
    : DbCloneable(plane), Curve(MakeOffsetEllipse(r1, r2, offset))
{
}

VexlorEllipse::VexlorEllipse(const gp_Ax3& plane, const Handle(Geom2d_Curve)& curve) : DbCloneable(plane)
{
    // The check runs before the copy, so a curve of another form throws and no entity is built.
    CheckEllipticCurve(curve, false);
    Curve = Handle(Geom2d_OffsetCurve)::DownCast(Copy2d(curve));
}

VexlorEllipse::VexlorEllipse(const VexlorEllipse& other)
    : DbCloneable(other), Curve(Handle(Geom2d_OffsetCurve)::DownCast(Copy2d(other.Curve)))
{
}

double VexlorEllipse::GetMajorRadius() const { return BasisEllipse(Curve)->MajorRadius(); }
double VexlorEllipse::GetMinorRadius() const { return BasisEllipse(Curve)->MinorRadius(); }

void VexlorEllipse::Xmlize(XmlIO& io)
{
    VexlorPlanarCurve::Xmlize(io);
    // Read into a local, so a curve that fails the check leaves Curve as it was.
    Handle(Geom2d_Curve) curve = Curve;
    XmlizeRequired(io, "Curve", curve);
    if (io.IsLoading()) {
        try {
            CheckEllipticCurve(curve, false);
        } catch (const Standard_Failure& e) {
            // A kernel failure is turned into an XmlError, so reading the file fails like any
            // other bad document.
            throw XmlError(e.GetMessageString());
        }
        Curve = Handle(Geom2d_OffsetCurve)::DownCast(curve);
    }
}

PointList VexlorEllipse::GetQuadrants(const gp_Ax3&) const { return EllipseVertices(*this, Curve); }

EntityList VexlorEllipse::Offset(double distance) const
{
    EntityList result;
    try {
        // No value means the new offset would turn the curve inside out, and the result stays
        // empty.
        std::optional<double> value = OffsetValueAfter(Curve, distance);
        if (!value)
            return result;
        // The copy keeps this entity's curve unchanged; the new ellipse shares its plane,
        // Location.
        Handle(Geom2d_OffsetCurve) copy = Handle(Geom2d_OffsetCurve)::DownCast(Copy2d(Curve));
        copy->SetOffsetValue(*value);
        result.push_back(std::make_unique<VexlorEllipse>(Location, copy));
    } catch (const Standard_Failure&) {
        // A kernel failure part way through gives an empty list.
        result.clear();
    }
    return result;
}

EntityList VexlorEllipse::OffsetToSide(double distance, const gp_Pnt& side) const
{
    // SideDistance gives the distance its sign from the side the point lies on.
    return Offset(SideDistance(Curve, ToPlane(side), distance));
}

EntityList VexlorEllipse::OffsetThrough(const gp_Pnt& through) const
{
    // No distance to the curve yields an empty list.
    std::optional<double> distance = DistanceToCurve(Curve, ToPlane(through));
    return distance ? OffsetToSide(*distance, through) : EntityList{};
}

void VexlorEllipse::ScaleMirror2d(double factor, bool mirror) { ScaleMirrorElliptic(Curve, factor, mirror); }
