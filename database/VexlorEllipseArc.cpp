/*
 * Builds and edits an elliptical arc held as a trimmed curve over an offset ellipse from
 * EllipseCurves.h. MakeArc turns polar angles about the plane's normal into eccentric parameters
 * of the basis ellipse and trims the curve between them. The constructor that takes a curve, and
 * Xmlize, keep only curves that CheckEllipticCurve accepts. The radii and the offset are read back
 * through the basis and offset curves under the trim. Offsets build a new arc from a copy, so the
 * const arc itself is left unchanged.
 */
#include "database/VexlorEllipseArc.h"

#include <algorithm>
#include <cmath>

#include <Standard_Failure.hxx>

#include "database/Curve2dCopy.h"
#include "database/EllipseCurves.h"
#include "database/GeomXml.h"
#include "database/VexlorEllipse.h"

namespace {
// The eccentric parameter of the point at the polar angle.
double ParameterAt(double a, double b, double angle) { return std::atan2(a * std::sin(angle), b * std::cos(angle)); }

// The result runs from u1 up to u2, and u2 is never below u1.
Handle(Geom2d_TrimmedCurve) MakeArc(const gp_Ax3& plane, double r1, double r2, double start, double end,
                                    double offset)
{
    // The angles are measured from the world X axis; the curve's from the plane's X.
    const double lambda = plane.XDirection().AngleWithRef(gp_Dir(1, 0, 0), plane.Direction());
    Handle(Geom2d_OffsetCurve) curve = MakeOffsetEllipse(r1, r2, offset);
    // The larger radius goes to ParameterAt as a and the smaller as b. For example, r1 = 1 and r2
    // = 2 give a = 2 and b = 1.
    const double a = std::max(r1, r2), b = std::min(r1, r2);
    // With a = 2, b = 1 and a total angle of pi/4, this is atan2(2 * 0.707, 1 * 0.707) = atan(2),
    // about 1.107.
    const double u1 = ParameterAt(a, b, lambda + start);
    double u2 = ParameterAt(a, b, lambda + end);
    // atan2 returns values in (-pi, pi], so an end below the start is raised by whole turns. For
    // example, u1 = 3.0 and u2 = -3.0 turn u2 into about 3.283.
    while (u2 < u1)
        u2 += 2 * M_PI;
    return new Geom2d_TrimmedCurve(curve, u1, u2);
}
}  // namespace

// The parameters 0 and pi are used directly as eccentric parameters, without ParameterAt.
VexlorEllipseArc::VexlorEllipseArc() : Curve(new Geom2d_TrimmedCurve(MakeOffsetEllipse(2, 1, 0), 0, M_PI)) {}

VexlorEllipseArc::VexlorEllipseArc(const gp_Ax3& plane, double r1, double r2, double start, double end,
                                   double offset)
    : DbCloneable(plane), Curve(MakeArc(plane, r1, r2, start, end, offset))
{
}

VexlorEllipseArc::VexlorEllipseArc(const gp_Ax3& plane, const Handle(Geom2d_Curve)& curve) : DbCloneable(plane)
{
    // The check runs before anything is stored, so a curve it rejects leaves the constructor by
    // exception with Curve unset.
    CheckEllipticCurve(curve, true);
    Curve = Handle(Geom2d_TrimmedCurve)::DownCast(Copy2d(curve));
}

VexlorEllipseArc::VexlorEllipseArc(const VexlorEllipseArc& other) : DbCloneable(other), Curve(Copy2d(other.Curve)) {}

// These read through the trim to the basis ellipse and the offset curve beneath it.
double VexlorEllipseArc::GetMajorRadius() const { return BasisEllipse(Curve)->MajorRadius(); }
double VexlorEllipseArc::GetMinorRadius() const { return BasisEllipse(Curve)->MinorRadius(); }
double VexlorEllipseArc::GetOffset() const { return FullOffsetCurve(Curve)->Offset(); }

void VexlorEllipseArc::Xmlize(XmlIO& io)
{
    VexlorPlanarCurve::Xmlize(io);
    Handle(Geom2d_Curve) curve = Curve;
    XmlizeRequired(io, "Curve", curve);
    // Only on loading is the read curve checked. A kernel Standard_Failure is rethrown as
    // XmlError, and Curve is replaced only after the check passes.
    if (io.IsLoading()) {
        try {
            CheckEllipticCurve(curve, true);
        } catch (const Standard_Failure& e) {
            throw XmlError(e.GetMessageString());
        }
        Curve = Handle(Geom2d_TrimmedCurve)::DownCast(curve);
    }
}

PointList VexlorEllipseArc::GetQuadrants(const gp_Ax3&) const { return EllipseVertices(*this, Curve); }

EntityList VexlorEllipseArc::Offset(double distance) const
{
    EntityList result;
    try {
        // An empty value yields an empty list.
        std::optional<double> value = OffsetValueAfter(Curve, distance);
        if (!value)
            return result;
        Handle(Geom2d_TrimmedCurve) copy = Copy2d(Curve);
        FullOffsetCurve(copy)->SetOffsetValue(*value);
        // The new arc lies in this arc's plane, Location.
        result.push_back(std::make_unique<VexlorEllipseArc>(Location, copy));
    } catch (const Standard_Failure&) {
        result.clear();
    }
    return result;
}

EntityList VexlorEllipseArc::OffsetToSide(double distance, const gp_Pnt& side) const
{
    // The side point is taken into plane coordinates, and SideDistance derives from it the signed
    // distance that Offset adds.
    return Offset(SideDistance(Curve, ToPlane(side), distance));
}

EntityList VexlorEllipseArc::OffsetThrough(const gp_Pnt& through) const
{
    // The point's distance to the curve becomes the offset distance, and the same point then picks
    // the side. Without a distance, the result is empty.
    std::optional<double> distance = DistanceToCurve(Curve, ToPlane(through));
    return distance ? OffsetToSide(*distance, through) : EntityList{};
}

void VexlorEllipseArc::ScaleMirror2d(double factor, bool mirror) { ScaleMirrorElliptic(Curve, factor, mirror); }
