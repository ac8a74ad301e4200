/*
 * Builds and works on the offset-ellipse form. MakeOffsetEllipse creates it, FullOffsetCurve and
 * BasisEllipse peel an arc or an ellipse down to its offset curve and kernel ellipse, and the
 * remaining functions scale, offset, side-test and measure against the full, untrimmed offset
 * curve. OffsetValueAfter, SideDistance and DistanceToCurve dereference what FullOffsetCurve or
 * BasisEllipse return, so they need a curve of the form that CheckEllipticCurve accepts.
 */
#include "database/EllipseCurves.h"

#include <algorithm>
#include <cmath>

#include <Extrema_ExtPC2d.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Standard_ConstructionError.hxx>
#include <StdFail_NotDone.hxx>
#include <gp.hxx>
#include <gp_Ax22d.hxx>

#include "database/Curve2dCopy.h"
#include "database/VexlorPlanarCurve.h"
#include "support/Tolerance.h"

Handle(Geom2d_OffsetCurve) MakeOffsetEllipse(double r1, double r2, double offset)
{
    // For example, (2, 5, 0.5) gives major radius 5, minor radius 2 and offset 0.5 over an ellipse
    // on the default axes.
    const double a = std::max(r1, r2), b = std::min(r1, r2);
    if (b <= kMinEllipseMinorRadius)
        throw Standard_ConstructionError("ellipse: the minor radius must exceed 1e-7");
    return new Geom2d_OffsetCurve(new Geom2d_Ellipse(gp_Ax22d(), a, b), offset);
}

Handle(Geom2d_OffsetCurve) FullOffsetCurve(const Handle(Geom2d_Curve)& curve)
{
    // An arc's trimmed curve has the offset curve as its basis; DownCast yields null for any other
    // type.
    if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(curve))
        return Handle(Geom2d_OffsetCurve)::DownCast(trimmed->BasisCurve());
    return Handle(Geom2d_OffsetCurve)::DownCast(curve);
}

Handle(Geom2d_Ellipse) BasisEllipse(const Handle(Geom2d_Curve)& curve)
{
    Handle(Geom2d_OffsetCurve) full = FullOffsetCurve(curve);
    return full.IsNull() ? nullptr : Handle(Geom2d_Ellipse)::DownCast(full->BasisCurve());
}

void CheckEllipticCurve(const Handle(Geom2d_Curve)& curve, bool trimmed)
{
    const bool isTrimmed = !Handle(Geom2d_TrimmedCurve)::DownCast(curve).IsNull();
    Handle(Geom2d_Ellipse) ellipse = BasisEllipse(curve);
    // The curve's trimming must match the flag, so an ellipse's curve given where an arc is
    // expected is refused too.
    if (isTrimmed != trimmed || ellipse.IsNull())
        throw Standard_ConstructionError("ellipse: not an offset curve over an ellipse");
    if (ellipse->MinorRadius() <= kMinEllipseMinorRadius)
        throw Standard_ConstructionError("ellipse: the minor radius must exceed 1e-7");
}

void ScaleMirrorElliptic(const Handle(Geom2d_Curve)& curve, double factor, bool mirror)
{
    gp_Trsf2d t;
    if (!ScaleMirror2dTransform(factor, mirror, t))
        return;
    // TransformCurve2d gives the true mirror image (a clockwise curve); reversing
    // it keeps the points and makes it counter-clockwise again.
    TransformCurve2d(curve, t);
    if (mirror)
        Reverse2d(curve);
}

std::optional<double> OffsetValueAfter(const Handle(Geom2d_Curve)& curve, double distance)
{
    Handle(Geom2d_OffsetCurve) full = FullOffsetCurve(curve);
    // For example, with minor radius 2 and offset 0.5: a distance of -3 gives -2.5, which is at or
    // below -2, so nothing is returned; a distance of -2.4 gives -1.9.
    const double value = full->Offset() + distance;
    if (value <= -BasisEllipse(curve)->MinorRadius())
        return std::nullopt;
    return value;
}

double SideDistance(const Handle(Geom2d_Curve)& curve, const gp_Pnt2d& q, double distance)
{
    Handle(Geom2d_TrimmedCurve) segment = GCE2d_MakeSegment(gp::Origin2d(), q).Value();
    Geom2dAPI_InterCurveCurve crossing(segment, FullOffsetCurve(curve), kTolerance);
    // A tangent touch counts as a crossing point. For example, over an ellipse with radii 5 and 2
    // and offset 0, q = (1, 0) gives -|d|, while q = (10, 0) crosses at (5, 0) and gives +|d|.
    const bool inside = crossing.NbPoints() == 0 && crossing.NbSegments() == 0;
    return inside ? -std::abs(distance) : std::abs(distance);
}

std::optional<double> DistanceToCurve(const Handle(Geom2d_Curve)& curve, const gp_Pnt2d& q)
{
    Geom2dAdaptor_Curve adaptor(FullOffsetCurve(curve));
    Extrema_ExtPC2d extrema(q, adaptor, 1e-10);
    if (!extrema.IsDone())
        throw StdFail_NotDone("ellipse: no distance to the curve");
    // Keeps the least squared distance and takes one root at the end. With no extremum, best stays
    // at 1e300, but nothing is returned instead.
    double best = 1e300;
    for (int i = 1; i <= extrema.NbExt(); ++i)
        best = std::min(best, extrema.SquareDistance(i));
    if (extrema.NbExt() == 0)
        return std::nullopt;
    return std::sqrt(best);
}
