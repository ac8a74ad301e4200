#pragma once
// Where lines, planes and planar curves meet, and the arc that leaves a point
// along a tangent to end at another point.
//
// A planar curve is a 2-D kernel curve together with its plane: the 2-D point
// (x, y) stands for origin + x·X + y·Y of the plane. All functions are pure and
// report "no intersection" through their result; apart from MakeTangentArc they
// throw only when the kernel fails on degenerate input (callers catch
// Standard_Failure as around any kernel work).
//
// The tolerance is 1e-7 throughout, with two deliberate exceptions: the line
// where two planes meet is intersected with a curve at 1e-6, and planes count
// as parallel within 1e-12 rad. Lines count as parallel when the squared length
// of the cross product of their (unnormalised) vectors is below 1e-7, which also
// rejects very short lines.
#include <vector>

#include <Geom2d_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Vec2d.hxx>

// Bound flags of IntersectLines and IntersectLines2d.
enum LineBounds : int {
    kBoundNone = 0,
    kBoundFirst = 1,   // the first line ends at its two points
    kBoundSecond = 2,  // the second line ends at its two points
    kBoundBoth = 3,
};

// The lines through a1, a2 and through b1, b2 (3-D): true and the point where they
// meet (the middle of their closest points, which are at most 1e-7 apart).
bool IntersectLines(const gp_Pnt& a1, const gp_Pnt& a2, const gp_Pnt& b1, const gp_Pnt& b2, int bounds,
                    gp_Pnt& result);
// Unbounded lines, each as a point and a direction vector.
bool IntersectLineLine(const gp_Pnt& p1, const gp_Vec& d1, const gp_Pnt& p2, const gp_Vec& d2, gp_Pnt& result);
// An unbounded line (point and direction vector) and the segment b1–b2.
bool IntersectLineSegment(const gp_Pnt& p, const gp_Vec& d, const gp_Pnt& b1, const gp_Pnt& b2, gp_Pnt& result);
// The segments a1–a2 and b1–b2.
bool IntersectSegments(const gp_Pnt& a1, const gp_Pnt& a2, const gp_Pnt& b1, const gp_Pnt& b2, gp_Pnt& result);

// The line through p along d and the plane; false when they are parallel.
bool IntersectLinePlane(const gp_Ax3& plane, const gp_Pnt& p, const gp_Vec& d, gp_Pnt& result);

// The planar curve and the line through a and b (bounded: the segment a–b).
// A line lying in the plane is intersected in 2-D; any other line contributes the
// point where it pierces the plane when that point is on the curve. A line whose
// two points coincide meets nothing.
std::vector<gp_Pnt> IntersectLineWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                 const gp_Pnt& a, const gp_Pnt& b, bool bounded);
std::vector<gp_Pnt> IntersectSegmentWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                    const gp_Pnt& a, const gp_Pnt& b);
// The unbounded line through p and p + d.
std::vector<gp_Pnt> IntersectLineDirWithPlanarCurve(const Handle(Geom2d_Curve)& curve, const gp_Ax3& plane,
                                                    const gp_Pnt& p, const gp_Vec& d);

// Two planar curves. Coplanar curves (parallel normals, plane B's origin within
// a squared distance of 1e-7 from plane A) are intersected in A's plane; curves
// in crossing planes meet where both touch the line common to the planes.
// An overlap contributes its middle point.
std::vector<gp_Pnt> IntersectPlanarCurves(const Handle(Geom2d_Curve)& curveA, const gp_Ax3& planeA,
                                          const Handle(Geom2d_Curve)& curveB, const gp_Ax3& planeB);

// The 2-D lines through p1, p2 and through q1, q2, with the bound flags above.
bool IntersectLines2d(const gp_Pnt2d& p1, const gp_Pnt2d& p2, const gp_Pnt2d& q1, const gp_Pnt2d& q2, int bounds,
                      gp_Pnt2d& result);
// The unbounded 2-D lines through p along d and through q along e.
bool IntersectLines2dDir(const gp_Pnt2d& p, const gp_Vec2d& d, const gp_Pnt2d& q, const gp_Vec2d& e,
                         gp_Pnt2d& result);

// The circular arc from start, leaving it along tangent, to end; it runs from
// start to end (its basis circle is clockwise when the arc turns clockwise).
// Throws StdFail_NotDone when end lies on the tangent line through start (either
// way along it), and a kernel failure when end equals start.
Handle(Geom2d_TrimmedCurve) MakeTangentArc(const gp_Pnt2d& start, const gp_Vec2d& tangent, const gp_Pnt2d& end);
