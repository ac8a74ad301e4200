#pragma once
// The curve form shared by ellipses and elliptical arcs: an offset curve over a
// kernel ellipse centred at (0, 0) with its major axis along the 2-D X axis
// (trimmed for an arc). Offsetting changes only the offset value, so an offset
// ellipse stays exact.
#include <optional>

#include <Geom2d_Ellipse.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <gp_Pnt2d.hxx>

// Minor radii at or below this are refused: the kernel accepts them, but every
// evaluation of an offset curve over such an ellipse then throws.
constexpr double kMinEllipseMinorRadius = 1e-7;

// Radii in either order. Throws Standard_ConstructionError when the smaller one
// is at most kMinEllipseMinorRadius (negative radii included).
Handle(Geom2d_OffsetCurve) MakeOffsetEllipse(double r1, double r2, double offset);
// The offset curve of an ellipse's curve or of an elliptical arc's trimmed
// curve; null when the curve has another form.
Handle(Geom2d_OffsetCurve) FullOffsetCurve(const Handle(Geom2d_Curve)& curve);
Handle(Geom2d_Ellipse) BasisEllipse(const Handle(Geom2d_Curve)& curve);
// Throws Standard_ConstructionError unless the curve has the form above (an
// offset ellipse when `trimmed` is false, a trimmed one otherwise) with a minor
// radius above kMinEllipseMinorRadius.
void CheckEllipticCurve(const Handle(Geom2d_Curve)& curve, bool trimmed);

// ScaleMirror2d for these curves: scaled, mirrored, and then reversed so that
// the curve runs counter-clockwise again with its offset on the same side.
void ScaleMirrorElliptic(const Handle(Geom2d_Curve)& curve, double factor, bool mirror);
// The offset value of a new entity `distance` further out, or nothing when the
// curve would turn inside out (o + d <= -b).
std::optional<double> OffsetValueAfter(const Handle(Geom2d_Curve)& curve, double distance);
// The signed distance for an offset to the side of q: -|d| when the segment from
// the centre to q meets the full curve nowhere (q inside), else |d|. Throws
// StdFail_NotDone when q is the centre.
double SideDistance(const Handle(Geom2d_Curve)& curve, const gp_Pnt2d& q, double distance);
// The distance from q to the full curve; nothing when the kernel finds no
// extremum. Throws StdFail_NotDone when the search does not finish.
std::optional<double> DistanceToCurve(const Handle(Geom2d_Curve)& curve, const gp_Pnt2d& q);
