/*
 * Intersects lines, segments and 2-D curves lying in 3-D planes, and builds tangent arcs.
 * Line-line intersections find the two lines' closest points with cross products and accept them
 * only when they coincide within kTolerance. Curve intersections project into a plane's 2-D
 * coordinates with ToLocal, run the kernel's curve-curve intersector and lift the results back
 * with ToGlobal. An overlap yields one point, its middle. Single points come before overlap
 * middles, and duplicates are not removed.
 */
#include "database/CurveIntersections.h"

#include <cmath>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomLib_Tool.hxx>
#include <IntAna_QuadQuadGeo.hxx>
#include <Standard_Failure.hxx>
#include <StdFail_NotDone.hxx>
#include <gp.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <gp_Trsf2d.hxx>

#include "database/Curve2dCopy.h"
#include "support/Tolerance.h"

namespace {

// Tolerance for intersecting curve A with the two planes' common line in IntersectPlanarCurves.
constexpr double kPlaneLineTol = 1e-6;
// Angular tolerance for the parallel test of two plane normals and for the plane-plane
// intersector.
constexpr double kAngularTol = 1e-12;

// World -> plane coordinates, and back.
gp_Trsf ToLocal(const gp_Ax3& plane)
{
    gp_Trsf t;
    t.SetTransformation(plane);
    return t;
}

gp_Trsf ToGlobal(const gp_Ax3& plane)
{
    gp_Trsf t;
    t.SetTransformation(plane, gp_Ax3());
    return t;
}

gp_Pnt2d Project(const gp_Pnt& p, const gp_Trsf& toLocal)
{
    // The plane Z is dropped, so a point off the plane lands on its orthogonal foot.
    gp_Pnt l = p.Transformed(toLocal);
    return gp_Pnt2d(l.X(), l.Y());
}

gp_Pnt Lift(const gp_Pnt2d& p, const gp_Trsf& toGlobal)
{
    return gp_Pnt(p.X(), p.Y(), 0).Transformed(toGlobal);
}

// The 2-D transformation that takes plane B's coordinates to plane A's, for two
// coplanar planes: a mirror when their 2-D frames have opposite senses in space.
gp_Trsf2d PlaneToPlane2d(const gp_Ax3& from, const gp_Ax3& to)
{
    gp_Trsf toLocal = ToLocal(to);
    // Plane B's origin and axes are expressed in plane A's coordinates. For coplanar planes their
    // Z parts are about zero and are ignored.
    gp_Pnt o = from.Location().Transformed(toLocal);
    gp_Dir x = from.XDirection().Transformed(toLocal);
    gp_Dir y = from.YDirection().Transformed(toLocal);
    gp_Trsf2d t;
    t.SetTransformation(gp_Ax2d(gp_Pnt2d(o.X(), o.Y()), gp_Dir2d(x.X(), x.Y())));
    // SetTransformation maps into the given 2-D frame; inverting it takes B's 2-D coordinates into
    // A's.
    t.Invert();
    // A negative 2-D cross product of B's axes seen in A means the frames turn opposite ways. For
    // example, X=(1,0) and Y=(0,-1) give -1, so B's (0,1) is first mirrored to (0,-1) and then
    // placed.
    if (x.X() * y.Y() - x.Y() * y.X() < 0) {
        gp_Trsf2d mirror;
        mirror.SetMirror(gp::OX2d());
        t.Multiply(mirror);  // mirror first, then place
    }
    return t;
}

bool ParameterOn(const Handle(Geom2d_Curve)& curve, const gp_Pnt2d& p, double& u)
{
    // The call fails when the point lies farther than kTolerance from the curve, so it also serves
    // as an on-curve test.
    return GeomLib_Tool::Parameter(curve, p, kTolerance, u);
}

// The middle of an overlap, as the midpoint of the middles of its two pieces.
// The kernel may fail to give the pieces (an unbounded overlap): skip it then.
bool OverlapMiddle(const Geom2dAPI_InterCurveCurve& inter, int index, gp_Pnt2d& middle)
{
    try {
        Handle(Geom2d_Curve) c1, c2;
        // Segment can throw for some overlaps; the catch below turns that into a skip.
        inter.Segment(index, c1, c2);
        if (c1.IsNull() || c2.IsNull())
            return false;
        gp_Pnt2d m1 = c1->Value((c1->FirstParameter() + c1->LastParameter()) / 2);
        gp_Pnt2d m2 = c2->Value((c2->FirstParameter() + c2->LastParameter()) / 2);
        middle = gp_Pnt2d((m1.XY() + m2.XY()) / 2);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

// The middle of the first curve's piece of an overlap.
bool OverlapMiddleOnFirst(const Geom2dAPI_InterCurveCurve& inter, int index, gp_Pnt2d& middle)
{
    try {
        Handle(Geom2d_Curve) c1, c2;
        inter.Segment(index, c1, c2);
        // Only the first piece is used, so the second is not checked.
        if (c1.IsNull())
            return false;
        middle = c1->Value((c1->FirstParameter() + c1->LastParameter()) / 2);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace

bool IntersectLines(const gp_Pnt& a1, const gp_Pnt& a2, const gp_Pnt& b1, const gp_Pnt& b2, int bounds,
                    gp_Pnt& result)
{
    // Here u and v are the two directions, and w runs from b1 to a1. nn is the squared magnitude
    // of their cross product, which is below kTolerance for parallel or zero-length inputs.
    gp_Vec u(a1, a2), v(b1, b2), w(b1, a1);
    gp_Vec n = u.Crossed(v);
    double nn = n.SquareMagnitude();
    if (nn < kTolerance)
        return false;
    // Parameters times |n|²: the bounds below are checked on these numerators.
    double t = n.Dot(v.Crossed(w));
    double s = n.Dot(u.Crossed(w));
    // t/nn and s/nn are the parameters on each segment, 0 at its first point and 1 at its second.
    // For a1=(0,0,0), a2=(2,0,0), b1=(1,-1,0), b2=(1,1,0): nn=16, t=s=8, so pa=pb=(1,0,0).
    gp_Pnt pa = a1.Translated(u * (t / nn));
    gp_Pnt pb = b1.Translated(v * (s / nn));
    // Skew lines have closest points apart and give no intersection.
    if (pa.Distance(pb) > kTolerance)
        return false;
    // Bounding a parameter means checking its numerator against [0, nn]; in the example, 8 lies
    // within [0, 16].
    if ((bounds & kBoundFirst) && (t < -kTolerance || t > nn + kTolerance))
        return false;
    if ((bounds & kBoundSecond) && (s < -kTolerance || s > nn + kTolerance))
        return false;
    result = gp_Pnt((pa.XYZ() + pb.XYZ()) / 2);
    return true;
}

bool IntersectLineLine(const gp_Pnt& p1, const gp_Vec& d1, const gp_Pnt& p2, const gp_Vec& d2, gp_Pnt& result)
{
    return IntersectLines(p1, p1.Translated(d1), p2, p2.Translated(d2), kBoundNone, result);
}

bool IntersectLineSegment(const gp_Pnt& p, const gp_Vec& d, const gp_Pnt& b1, const gp_Pnt& b2, gp_Pnt& result)
{
    return IntersectLines(p, p.Translated(d), b1, b2, kBoundSecond, result);
}

bool IntersectSegments(const gp_Pnt& a1, const gp_Pnt& a2, const gp_Pnt& b1, const gp_Pnt& b2, gp_Pnt& result)
{
    return IntersectLines(a1, a2, b1, b2, kBoundBoth, result);
}

bool IntersectLinePlane(const gp_Ax3& plane, const gp_Pnt& p, const gp_Vec& d, gp_Pnt& result)
{
    gp_Vec n(plane.Direction());
    // A direction nearly parallel to the plane has no single crossing point.
    double nd = n.Dot(d);
    if (std::abs(nd) < kTolerance)
        return false;
    // The step along d is the signed distance to the plane divided by n·d, so d need not be a unit
    // vector.
    result = p.Translated(d * (gp_Vec(p, plane.Location()).Dot(n) / nd));
    return true;
}

std::vector<gp_Pnt> IntersectLineWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                 const gp_Pnt& a, const gp_Pnt& b, bool bounded)
{
    std::vector<gp_Pnt> result;
    // A zero-length defining segment gives an empty result.
    if (curve.IsNull() || a.Distance(b) <= gp::Resolution())
        return result;
    const gp_Trsf toLocal = ToLocal(plane), toGlobal = ToGlobal(plane);
    const gp_Pln pln(plane);
    const double first = curve->FirstParameter(), last = curve->LastParameter();

    // The in-plane test needs both defining points within kTolerance of the plane.
    if (pln.Distance(a) <= kTolerance && pln.Distance(b) <= kTolerance) {
        // The line lies in the plane: intersect in 2-D.
        gp_Pnt2d a2 = Project(a, toLocal), b2 = Project(b, toLocal);
        double length = a2.Distance(b2);
        if (length <= gp::Resolution())
            return result;
        // The 2-D line has a unit direction, so its parameter is the distance from a2, and a
        // bounded point must lie within [0, length].
        Handle(Geom2d_Line) line = new Geom2d_Line(a2, gp_Dir2d(gp_Vec2d(a2, b2)));
        auto keep = [&](const gp_Pnt2d& p) {
            double u = 0;
            // Points beyond the curve's own parameter range, plus tolerance, are dropped, which
            // respects trimmed ends.
            if (!ParameterOn(curve, p, u) || u < first - kTolerance || u > last + kTolerance)
                return;
            if (bounded) {
                double v = 0;
                if (!ParameterOn(line, p, v) || v < -kTolerance || v > length + kTolerance)
                    return;
            }
            result.push_back(Lift(p, toGlobal));
        };
        Geom2dAPI_InterCurveCurve inter(curve, line, kTolerance);
        for (int i = 1; i <= inter.NbPoints(); ++i)
            keep(inter.Point(i));
        for (int i = 1; i <= inter.NbSegments(); ++i) {
            gp_Pnt2d middle;
            if (OverlapMiddle(inter, i, middle))
                keep(middle);
        }
        return result;
    }

    // Any other line meets the plane in one point at most.
    gp_Vec d(a, b);
    // Normalizing d makes dn the cosine between the line and the normal. A line parallel to the
    // plane but off it returns empty.
    d.Normalize();
    double dn = d.Dot(gp_Vec(plane.Direction()));
    if (dn < kTolerance && dn > -kTolerance)
        return result;
    gp_Pnt p;
    if (!IntersectLinePlane(plane, a, d, p))
        return result;
    if (bounded) {
        // A point on the line lies between a and b when it is no farther than |ab| from either
        // end. For a=(0,0,0), b=(0,0,2) and p=(0,0,3): 9 > 4, so it is rejected.
        double ab2 = a.SquareDistance(b);
        if (p.SquareDistance(a) > ab2 + kTolerance || p.SquareDistance(b) > ab2 + kTolerance)
            return result;
    }
    double u = 0;
    if (ParameterOn(curve, Project(p, toLocal), u) && u > first - kTolerance && u < last + kTolerance)
        result.push_back(p);
    return result;
}

std::vector<gp_Pnt> IntersectSegmentWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                    const gp_Pnt& a, const gp_Pnt& b)
{
    // The point pair is treated as a bounded segment.
    return IntersectLineWithPlanarCurve(curve, plane, a, b, true);
}

std::vector<gp_Pnt> IntersectLineDirWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                    const gp_Pnt& p, const gp_Vec& d)
{
    // The line runs through p and p+d without bounds; a zero d gives an empty result.
    return IntersectLineWithPlanarCurve(curve, plane, p, p.Translated(d), false);
}

std::vector<gp_Pnt> IntersectPlanarCurves(const Handle(Geom2d_Curve)& curveA, const gp_Ax3& planeA,
                                          const Handle(Geom2d_Curve)& curveB, const gp_Ax3& planeB)
{
    std::vector<gp_Pnt> result;
    if (curveA.IsNull() || curveB.IsNull())
        return result;
    const gp_Trsf toGlobalA = ToGlobal(planeA);

    if (planeA.Direction().IsParallel(planeB.Direction(), kAngularTol)) {
        // A squared distance is compared with kTolerance itself: parallel planes that far apart
        // share no points.
        if (gp_Pln(planeA).SquareDistance(planeB.Location()) >= kTolerance)
            return result;
        // Coplanar: bring B into A's coordinates (a true mirror image when the
        // planes face opposite ways, offset curves included).
        Handle(Geom2d_Curve) bInA = Transformed2d(curveB, PlaneToPlane2d(planeB, planeA));
        Geom2dAPI_InterCurveCurve inter(curveA, bInA, kTolerance);
        for (int i = 1; i <= inter.NbPoints(); ++i)
            result.push_back(Lift(inter.Point(i), toGlobalA));
        for (int i = 1; i <= inter.NbSegments(); ++i) {
            gp_Pnt2d middle;
            if (OverlapMiddle(inter, i, middle))
                result.push_back(Lift(middle, toGlobalA));
        }
        return result;
    }

    // Crossing planes: the curves can meet only on the planes' common line.
    IntAna_QuadQuadGeo planes(gp_Pln(planeA), gp_Pln(planeB), kAngularTol, kTolerance);
    // Anything other than one common line, including a failed computation, returns empty.
    if (!planes.IsDone() || planes.TypeInter() != IntAna_Line || planes.NbSolutions() < 1)
        return result;
    const gp_Lin common = planes.Line(1);
    const gp_Trsf toLocalA = ToLocal(planeA);
    gp_Pnt2d p0 = Project(common.Location(), toLocalA);
    // Two points one unit apart on the common line fix its image in A's 2-D frame.
    gp_Pnt2d p1 = Project(common.Location().Translated(gp_Vec(common.Direction())), toLocalA);
    Handle(Geom2d_Line) line = new Geom2d_Line(p0, gp_Dir2d(gp_Vec2d(p0, p1)));
    // The line is the first curve here, so OverlapMiddleOnFirst takes the middle of the line's
    // piece. ParameterOn then keeps it only if it also lies on curve A.
    Geom2dAPI_InterCurveCurve inter(line, curveA, kPlaneLineTol);
    if (inter.NbPoints() == 0)
        return result;

    std::vector<gp_Pnt> candidates;
    for (int i = 1; i <= inter.NbPoints(); ++i)
        candidates.push_back(Lift(inter.Point(i), toGlobalA));
    for (int i = 1; i <= inter.NbSegments(); ++i) {
        gp_Pnt2d middle;
        double u = 0;
        if (OverlapMiddleOnFirst(inter, i, middle) && ParameterOn(curveA, middle, u))
            candidates.push_back(Lift(middle, toGlobalA));
    }
    const gp_Trsf toLocalB = ToLocal(planeB);
    // Each candidate already lies on both planes and is kept only if its image in B's frame is
    // within kTolerance of curve B.
    for (const gp_Pnt& p : candidates) {
        double u = 0;
        if (ParameterOn(curveB, Project(p, toLocalB), u))
            result.push_back(p);
    }
    return result;
}

bool IntersectLines2d(const gp_Pnt2d& p1, const gp_Pnt2d& p2, const gp_Pnt2d& q1, const gp_Pnt2d& q2, int bounds,
                      gp_Pnt2d& result)
{
    gp_Vec2d u(p1, p2), v(q1, q2), w(p1, q1);
    // det is the 2-D cross product of u and v. Near zero, the lines are parallel or degenerate.
    double det = u.X() * v.Y() - v.X() * u.Y();
    if (std::abs(det) < kTolerance)
        return false;
    // Cramer's rule for p1 + t·u = q1 + s·v. For p1=(0,0), p2=(2,0), q1=(1,-1), q2=(1,1): det=4
    // and t=s=0.5, giving (1,0).
    double t = (w.X() * v.Y() - w.Y() * v.X()) / det;
    double s = (w.X() * u.Y() - u.X() * w.Y()) / det;
    // The upper bound allows a fraction of 1e-7 of each segment's length past its end, while the
    // lower bound is an absolute kTolerance.
    const double upper = 1.0000001;
    if ((bounds & kBoundFirst) && (t < -kTolerance || t > upper))
        return false;
    if ((bounds & kBoundSecond) && (s < -kTolerance || s > upper))
        return false;
    gp_XY a = p1.XY() + u.XY() * t, b = q1.XY() + v.XY() * s;
    // The two parametric points are averaged.
    result = gp_Pnt2d((a + b) / 2);
    return true;
}

bool IntersectLines2dDir(const gp_Pnt2d& p, const gp_Vec2d& d, const gp_Pnt2d& q, const gp_Vec2d& e,
                         gp_Pnt2d& result)
{
    // The lines run through p and q along d and e, without bounds.
    return IntersectLines2d(p, p.Translated(d), q, q.Translated(e), kBoundNone, result);
}

Handle(Geom2d_TrimmedCurve) MakeTangentArc(const gp_Pnt2d& start, const gp_Vec2d& tangent, const gp_Pnt2d& end)
{
    const double chord = start.Distance(end);
    const gp_Dir2d c(gp_Vec2d(start, end));  // throws for coincident points
    const gp_Pnt2d middleOfChord = start.Translated(gp_Vec2d(c) * (chord / 2));
    const gp_Vec2d cPerp(-c.Y(), c.X());
    gp_Pnt2d centre;
    // The centre lies on both the start normal and the chord's perpendicular bisector. A tangent
    // parallel to the chord makes these lines parallel, so there is no arc.
    if (!IntersectLines2dDir(start, gp_Vec2d(-tangent.Y(), tangent.X()), middleOfChord, cPerp, centre))
        throw StdFail_NotDone("");
    const double radius = centre.Distance(start);
    // The arc bulges to the side the tangent points to, seen from the chord.
    const double turn = c.X() * tangent.Y() - c.Y() * tangent.X();
    const gp_Vec2d side = turn > 0 ? cPerp : cPerp.Reversed();
    const gp_Pnt2d middle = centre.Translated(side * radius);
    // The arc through start, middle and end runs from start in the tangent's sense; a failed
    // construction throws like the degenerate cases above.
    GCE2d_MakeArcOfCircle arc(start, middle, end);
    if (!arc.IsDone())
        throw StdFail_NotDone("");
    return arc.Value();
}
