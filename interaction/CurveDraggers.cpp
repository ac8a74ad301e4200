/*
 * Previews curves while a drawing request waits for its next point. Each dragger keeps the points
 * fixed at construction; every Drag call, given the current point and UCS, rebuilds its shapes in
 * numbered preview slots through the VexlorDragger helpers. When a shape cannot be built for the
 * current point, the dragger removes that slot, so a degenerate position never leaves a stale
 * preview on screen. Kernel failures during construction are caught within each Drag and only
 * clear the slot.
 */
#include "interaction/CurveDraggers.h"

#include "database/CurveIntersections.h"
#include "support/Tolerance.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopoDS_Edge.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomAPI.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <StdFail_NotDone.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Preview slot indices; showing into a slot replaces what it held.
enum { kFirst = 0, kSecond = 1, kThird = 2 };

// Wireframe whatever the context shows, in the colour its lines have now.
void StyleAsCurve(const Handle(AIS_Shape)& prs)
{
    // Display mode 0 is wireframe, and the colour is set to the wire aspect's present colour so
    // that the shape keeps the look the context gives it.
    prs->SetDisplayMode(0);
    prs->SetColor(prs->Attributes()->WireAspect()->Aspect()->Color());
}

void OwnLineStyle(const Handle(AIS_Shape)& prs, Quantity_NameOfColor colour, Aspect_TypeOfLine type, double width)
{
    prs->SetDisplayMode(0);
    // Own aspects first: the inherited ones are the context's and shared by all.
    prs->Attributes()->SetWireAspect(new Prs3d_LineAspect(Quantity_Color(colour), type, width));
    prs->Attributes()->SetLineAspect(new Prs3d_LineAspect(Quantity_Color(colour), type, width));
}

// The ellipse centre + r1 cos t X + r2 sin t Y as the kernel holds it (major radius
// first): when r1 < r2 its frame turns by a quarter, and parameters shift by -pi/2.
struct EllipseFrame {
    gp_Elips ellipse;
    double shift;
};
EllipseFrame MakeEllipse(const gp_Ax2& frame, double r1, double r2)
{
    // When r1 is the larger radius, the frame and parameters are used unchanged.
    if (r1 >= r2)
        return {gp_Elips(frame, r1, r2), 0.};
    // The turned frame's X is the old Y, so the major radius r2 lies along it. Example: t = pi/2,
    // the point centre + r2 Y, becomes kernel parameter u = 0 along the turned X.
    const gp_Ax2 turned(frame.Location(), frame.Direction(), frame.YDirection());
    return {gp_Elips(turned, r2, r1), -M_PI / 2};
}

}  // namespace

// ---------------------------------------------------------------- line

LineDragger::LineDragger(DraggerHost* drawing, const gp_Pnt& base) : VexlorDragger(drawing, base) {}

void LineDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    // Within kTolerance of the base no segment is shown, since a zero-length edge cannot be built.
    if (p.Distance(base_) <= kTolerance) {
        RemovePreview(kFirst);
        return;
    }
    ShowSegment(kFirst, base_, p);
}

// ---------------------------------------------------------------- construction line

XLineDragger::XLineDragger(DraggerHost* drawing, const gp_Pnt& base) : VexlorDragger(drawing, base) {}

void XLineDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    const gp_Vec v(base_, p);
    // A gp_Dir cannot be made from a zero vector, so that case clears the slot before any
    // construction.
    if (v.Magnitude() <= gp::Resolution()) {
        RemovePreview(kFirst);
        return;
    }
    ShowInfiniteLine(kFirst, gp_Lin(base_, gp_Dir(v)));
}

// ---------------------------------------------------------------- circle

CircleDragger::CircleDragger(DraggerHost* drawing, const gp_Pnt& centre) : VexlorDragger(drawing, centre) {}

void CircleDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    if (p.Distance(base_) <= kTolerance) {
        RemovePreview(kFirst);
        RemovePreview(kSecond);
        return;
    }
    ShowSegment(kFirst, base_, p);
    // The circle lies in the plane through the centre with the UCS normal; its radius is the full
    // 3D distance to p, including any offset off that plane.
    ShowCircle(kSecond, gp_Circ(gp_Ax2(base_, ucs.Direction(), ucs.XDirection()), p.Distance(base_)), std::nullopt);
}

// ---------------------------------------------------------------- three-point arc

ArcDragger::ArcDragger(DraggerHost* drawing, const gp_Pnt& start, const gp_Pnt& second)
    : VexlorDragger(drawing, start), second_(second)
{
}

void ArcDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    // The end point is projected onto the UCS plane so that all three points lie in one plane for
    // the arc.
    const gp_Pnt end = ProjectToActiveUcs(p);
    try {
        GC_MakeArcOfCircle make(base_, second_, end);
        if (!make.IsDone())
            throw StdFail_NotDone("ArcDragger: no arc");
        const Handle(Geom_TrimmedCurve)& arc = make.Value();
        const Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(arc->BasisCurve());
        // The trim parameters are ordered so that the range passed to ShowCircle always runs from
        // the lower value to the higher.
        const double u1 = std::min(arc->FirstParameter(), arc->LastParameter());
        const double u2 = std::max(arc->FirstParameter(), arc->LastParameter());
        ShowCircle(kFirst, circle->Circ(), std::make_pair(u1, u2));
    } catch (const Standard_Failure&) {
        RemovePreview(kFirst);  // collinear or coincident points
    }
}

// ---------------------------------------------------------------- ellipse

EllipseDragger::EllipseDragger(DraggerHost* drawing, const gp_Pnt& centre, const gp_Pnt& axisEnd)
    : VexlorDragger(drawing, centre), axisEnd_(axisEnd)
{
}

void EllipseDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    if (p.Distance(base_) <= kTolerance) {
        RemovePreview(kFirst);
        RemovePreview(kSecond);
        return;
    }
    ShowSegment(kFirst, base_, p);
    // Example: with axisEnd 10 from the centre and p 4 away, the major axis points to axisEnd with
    // radii 10 and 4; with p 15 away, it turns a quarter and the radii are 15 and 10.
    const double r1 = axisEnd_.Distance(base_);
    const double r2 = p.Distance(base_);
    gp_Dir major(gp_Vec(base_, axisEnd_));  // an axis end on the centre fails here
    if (r1 < r2)
        major.Rotate(gp_Ax1(base_, ucs.Direction()), M_PI / 2);
    const gp_Elips ellipse(gp_Ax2(base_, ucs.Direction(), major), std::max(r1, r2), std::min(r1, r2));
    ShowShape(kSecond, BRepBuilderAPI_MakeEdge(ellipse).Edge(), StyleAsCurve);
}

// ---------------------------------------------------------------- elliptical arc

EllipseArcDragger::EllipseArcDragger(DraggerHost* drawing, const gp_Ax3& placement, double radius1,
                                     double radius2, std::optional<double> startAngle)
    : VexlorDragger(drawing, placement.Location()), placement_(placement), r1_(radius1), r2_(radius2)
{
    if (startAngle) {
        const gp_Dir x = placement.XDirection();
        // Adds the signed angle from the placement's X to world X about the normal, so an angle
        // measured from world X becomes one measured from the placement's X.
        start_ = *startAngle + x.AngleWithRef(gp::DX(), placement.Direction());
    }
}

void EllipseArcDragger::Drag(const gp_Pnt& p, const gp_Ax3&)
{
    const EllipseFrame frame = MakeEllipse(placement_.Ax2(), r1_, r2_);
    // The dotted ellipse is built only while its slot is empty; later drags leave it as it is.
    if (Preview(kFirst).IsNull()) {
        ShowShape(kFirst, BRepBuilderAPI_MakeEdge(frame.ellipse).Edge(),
                  [](const Handle(AIS_Shape)& prs) { OwnLineStyle(prs, Quantity_NOC_GRAY, Aspect_TOL_DOT, 2.); },
                  false);
    }

    // The direction of p in the placement; none when p is on the centre's normal.
    const gp_Vec v(base_, p);
    const double x = v.Dot(gp_Vec(placement_.XDirection()));
    const double y = v.Dot(gp_Vec(placement_.YDirection()));
    // The point on the ellipse along direction (x, y) has parameter t with (cos t, sin t)
    // proportional to (x r2, y r1). Example: r1 = 2, r2 = 1 and direction (1, 1) give cos t = 1/√5
    // and the point (2/√5, 2/√5), which lies on that ray.
    const double xs = x * r2_, ys = y * r1_;
    const double len = std::hypot(xs, ys);
    // p on the normal through the centre, or a zero radius, gives no direction, so both the radius
    // line and the arc are cleared.
    if (std::hypot(x, y) <= 1e-12 || len <= 1e-12) {
        RemovePreview(kSecond);
        RemovePreview(kThird);
        return;
    }
    const double xn = xs / len, yn = ys / len;
    const gp_Pnt onEllipse = base_.Translated(gp_Vec(placement_.XDirection()) * (xn * r1_) +
                                              gp_Vec(placement_.YDirection()) * (yn * r2_));
    ShowSegment(kSecond, base_, onEllipse);

    if (!start_)
        return;
    // Converts the start direction's angle into the ellipse parameter by the same scaling as the
    // point above.
    const double a = std::atan2(r1_ * std::sin(*start_), r2_ * std::cos(*start_));
    double b = std::atan2(yn, xn);
    // Raises b by whole turns until it is at least a, so the arc always runs counterclockwise from
    // the start, spanning less than one full turn.
    while (a > b)
        b += 2 * M_PI;
    // Equal start and end parameters would give an empty arc.
    if (std::fabs(a - b) <= kTolerance) {
        RemovePreview(kThird);
        return;
    }
    Handle(Geom_Ellipse) basis = new Geom_Ellipse(frame.ellipse);
    // The shift turns the parameters into the kernel's own when the frame was turned for r1 < r2.
    const TopoDS_Shape arc = BRepBuilderAPI_MakeEdge(basis, a + frame.shift, b + frame.shift).Edge();
    ShowShape(kThird, arc,
              [](const Handle(AIS_Shape)& prs) { OwnLineStyle(prs, Quantity_NOC_YELLOW, Aspect_TOL_SOLID, 1.); });
}

// ---------------------------------------------------------------- tangent arc

ArcTanDragger::ArcTanDragger(DraggerHost* drawing, const gp_Pnt& start, const gp_Vec& tangent)
    : VexlorDragger(drawing, start), tangent_(tangent)
{
}

void ArcTanDragger::Drag(const gp_Pnt& p, const gp_Ax3& ucs)
{
    // Works in the UCS plane moved to the start: the start becomes the 2D origin, the tangent and
    // the end become 2D coordinates, and GeomAPI::To3d maps the resulting arc back into that
    // plane.
    gp_Ax3 plane = ucs;
    plane.SetLocation(base_);
    const gp_Vec x(plane.XDirection()), y(plane.YDirection());
    const gp_Vec toEnd(base_, p);
    try {
        const Handle(Geom2d_TrimmedCurve) arc2d = MakeTangentArc(
            gp_Pnt2d(0, 0), gp_Vec2d(tangent_.Dot(x), tangent_.Dot(y)), gp_Pnt2d(toEnd.Dot(x), toEnd.Dot(y)));
        const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(GeomAPI::To3d(arc2d, gp_Pln(plane))).Edge();
        ShowShape(kFirst, edge, StyleAsCurve);
    } catch (const Standard_Failure&) {
        RemovePreview(kFirst);  // p on the tangent line
    }
}
