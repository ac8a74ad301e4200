/*
 * Checks the line and curve intersection functions against tables of cases. The cases cover 3-D
 * lines and segments under each bounds flag, lines against planes, 2-D lines, lines against 2-D
 * curves placed on a plane, and pairs of such planar curves. Each row holds a name that
 * SCOPED_TRACE attaches to any failure, the inputs and the expected outcome, and a loop calls the
 * function once per row. Several rows sit just inside and just outside the functions' tolerances,
 * so they pin those thresholds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>

#include "database/CurveIntersections.h"

namespace {

// The coordinate of the middle of a unit quarter arc, since cos 45° = sin 45° = √½. It is used
// both as the arc's middle point and as an expected crossing.
const double kSqrtHalf = std::sqrt(0.5);

::testing::AssertionResult Near(const gp_Pnt& a, const gp_Pnt& b, double tol)
{
    // The distance is taken in 3-D, Z included. On failure both points are printed under the
    // active SCOPED_TRACE row name.
    if (a.Distance(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.X() << ", " << a.Y() << ", " << a.Z() << ") is not ("
                                         << b.X() << ", " << b.Y() << ", " << b.Z() << ")";
}

// The points found must be the expected ones, in any order.
void ExpectPoints(std::vector<gp_Pnt> found, const std::vector<gp_Pnt>& expected, double tol = 1e-6)
{
    // A count mismatch ends the matching here, before any point is looked up.
    ASSERT_EQ(found.size(), expected.size());
    for (const gp_Pnt& e : expected) {
        // Each expected point takes the first found point within tol. Erasing that point below
        // means two equal expected points need two found points, so a duplicate that is found only
        // once fails. Because found is a copy, the caller's vector is untouched.
        auto it = std::find_if(found.begin(), found.end(), [&](const gp_Pnt& f) { return f.Distance(e) <= tol; });
        ASSERT_NE(it, found.end()) << "missing (" << e.X() << ", " << e.Y() << ", " << e.Z() << ")";
        found.erase(it);
    }
}

// The centre is (x, y) and the reference direction is +X, so parameter 0 lies at (x + r, y). The
// single-direction gp_Ax22d frame is direct, so the circle runs counterclockwise.
Handle(Geom2d_Curve) Circle(double x, double y, double r)
{
    return new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(x, y), gp_Dir2d(1, 0)), r);
}

// A bounded trimmed line that runs from the first point to the second.
Handle(Geom2d_Curve) Segment2d(double x1, double y1, double x2, double y2)
{
    return Handle(Geom2d_Curve)(GCE2d_MakeSegment(gp_Pnt2d(x1, y1), gp_Pnt2d(x2, y2)).Value());
}

// Normal +Z and X axis +X, so the 2-D point (u, v) maps to the world point (u, v, z).
gp_Ax3 PlaneXY(double z = 0) { return gp_Ax3(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)); }

}  // namespace

// --- 3-D lines ----------------------------------------------------------------

struct LinesCase {
    const char* name;
    gp_Pnt a1, a2, b1, b2;
    // One of the kBound flags, telling which of the two lines is treated as a segment between its
    // two points.
    int bounds;
    bool meets;
    // Read only when meets is true.
    gp_Pnt point;
};

TEST(IntersectLines, Table)
{
    // Rows two to five use the same four points under each flag. The crossing (2,0,0) lies past
    // a's end at x = 1 but within b's y range of -1..1. So kBoundFirst (a bounded) misses, and
    // kBoundSecond (b bounded) meets. In "skew by 5e-8" the point returned is midway between the
    // two lines, at z = 2.5e-8.
    const LinesCase cases[] = {
        {"crossing segments", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, kBoundBoth, true, {1, 0, 0}},
        {"apart, both bounded", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, kBoundBoth, false, {}},
        {"apart, unbounded", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, kBoundNone, true, {2, 0, 0}},
        {"apart, only the first bounded", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, kBoundFirst, false, {}},
        {"apart, only the second bounded", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, kBoundSecond, true,
         {2, 0, 0}},
        {"meeting at an end point", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, kBoundBoth, true, {1, 0, 0}},
        {"in space", {0, 0, 0}, {2, 2, 2}, {2, 0, 0}, {0, 2, 2}, kBoundBoth, true, {1, 1, 1}},
        // |u x v|² = 1e-16: counts as parallel although the segments cross.
        {"short crossing segments", {0, 0, 0}, {1e-4, 0, 0}, {5e-5, -5e-5, 0}, {5e-5, 5e-5, 0}, kBoundNone,
         false, {}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, kBoundNone, false, {}},
        {"coincident", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, kBoundNone, false, {}},
        {"skew by 1e-6", {0, 0, 0}, {1, 0, 0}, {0, 0, 1e-6}, {0, 1, 1e-6}, kBoundNone, false, {}},
        {"skew by 5e-8 (within 1e-7)", {0, 0, 0}, {1, 0, 0}, {0, 0, 5e-8}, {0, 1, 5e-8}, kBoundNone, true,
         {0, 0, 2.5e-8}},
        // The end slack is 1e-7 on t·|n|² (here |n|² = 4): 2e-8 past the end is in, 5e-8 is out.
        {"2e-8 past the end", {0, 0, 0}, {1, 0, 0}, {1 + 2e-8, -1, 0}, {1 + 2e-8, 1, 0}, kBoundBoth, true,
         {1 + 2e-8, 0, 0}},
        {"5e-8 past the end", {0, 0, 0}, {1, 0, 0}, {1 + 5e-8, -1, 0}, {1 + 5e-8, 1, 0}, kBoundBoth, false, {}},
        // With |n|² = 1e4 the slack shrinks to 1e-11 of the length.
        {"long lines, 1e-9 past the end", {0, 0, 0}, {10, 0, 0}, {10 + 1e-9, -10, 0}, {10 + 1e-9, 0, 0}, kBoundBoth,
         false, {}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset far away, so a meeting that left p unwritten cannot pass by accident.
        gp_Pnt p(99, 99, 99);
        // ASSERT stops the whole test at the first row with a wrong verdict; the point is checked
        // only on rows that meet.
        ASSERT_EQ(IntersectLines(c.a1, c.a2, c.b1, c.b2, c.bounds, p), c.meets);
        if (c.meets) {
            EXPECT_TRUE(Near(p, c.point, 1e-12));
        }
    }
}

TEST(IntersectLines, PointAndVectorForms)
{
    gp_Pnt p;
    // Point-and-direction form with both lines unbounded: x axis against the vertical line x = 5.
    ASSERT_TRUE(IntersectLineLine(gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0), gp_Pnt(5, -1, 0), gp_Vec(0, 1, 0), p));
    EXPECT_TRUE(Near(p, gp_Pnt(5, 0, 0), 1e-12));
    // Only the segment is bounded: the line reaches it wherever it is.
    ASSERT_TRUE(IntersectLineSegment(gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0), gp_Pnt(5, -1, 0), gp_Pnt(5, 1, 0), p));
    EXPECT_TRUE(Near(p, gp_Pnt(5, 0, 0), 1e-12));
    // The segment spans y 1..2, so the line y = 0 passes below it.
    EXPECT_FALSE(IntersectLineSegment(gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0), gp_Pnt(5, 1, 0), gp_Pnt(5, 2, 0), p));
    // Both bounded: x = 5 lies past the first segment's end at x = 1.
    EXPECT_FALSE(IntersectSegments(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(5, -1, 0), gp_Pnt(5, 1, 0), p));
}

TEST(IntersectLinePlane, PiercesOrIsParallel)
{
    // Through (0,0,2) with normal (0,1,1), which is the plane y + z = 2.
    const gp_Ax3 tilted(gp_Pnt(0, 0, 2), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0));
    gp_Pnt p;
    // The direction need not be unit: from z = 3 with step -2 the line reaches z = 1 at parameter
    // 1, giving (1,2,1).
    ASSERT_TRUE(IntersectLinePlane(PlaneXY(1), gp_Pnt(1, 2, 3), gp_Vec(0, 0, -2), p));
    EXPECT_TRUE(Near(p, gp_Pnt(1, 2, 1), 1e-12));
    // At x = 3, y = 0 the tilted plane is reached at z = 2.
    ASSERT_TRUE(IntersectLinePlane(tilted, gp_Pnt(3, 0, 0), gp_Vec(0, 0, 1), p));
    EXPECT_TRUE(Near(p, gp_Pnt(3, 0, 2), 1e-12));
    // The direction lies in the plane's parallel, so the line never meets it.
    EXPECT_FALSE(IntersectLinePlane(PlaneXY(), gp_Pnt(0, 0, 1), gp_Vec(1, 0, 0), p));
    // A z slope of 5e-8 still counts as parallel, although a true meeting exists at x = -2e7.
    EXPECT_FALSE(IntersectLinePlane(PlaneXY(), gp_Pnt(0, 0, 1), gp_Vec(1, 0, 5e-8), p));
}

// --- 2-D lines ----------------------------------------------------------------

TEST(IntersectLines2d, Table)
{
    struct Case {
        const char* name;
        gp_Pnt2d p1, p2, q1, q2;
        // A kBound flag, as in the 3-D table.
        int bounds;
        bool meets;
        gp_Pnt2d point;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, kBoundBoth, true, {1, 0}},
        {"apart, bounded", {0, 0}, {1, 0}, {2, -1}, {2, 1}, kBoundBoth, false, {}},
        {"apart, second bounded", {0, 0}, {1, 0}, {2, -1}, {2, 1}, kBoundSecond, true, {2, 0}},
        // The upper parameter bound is 1.0000001, the lower one -1e-7.
        {"5e-8 past the end", {0, 0}, {1, 0}, {1 + 5e-8, -1}, {1 + 5e-8, 1}, kBoundBoth, true, {1 + 5e-8, 0}},
        {"2e-7 past the end", {0, 0}, {1, 0}, {1 + 2e-7, -1}, {1 + 2e-7, 1}, kBoundBoth, false, {}},
        {"5e-8 before the start", {0, 0}, {1, 0}, {-5e-8, -1}, {-5e-8, 1}, kBoundBoth, true, {-5e-8, 0}},
        {"2e-7 before the start", {0, 0}, {1, 0}, {-2e-7, -1}, {-2e-7, 1}, kBoundBoth, false, {}},
        // det = 1e-8: parallel although the lines cross.
        {"short lines", {0, 0}, {1e-4, 0}, {0, 0}, {0, 1e-4}, kBoundNone, false, {}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, kBoundNone, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gp_Pnt2d p(99, 99);
        ASSERT_EQ(IntersectLines2d(c.p1, c.p2, c.q1, c.q2, c.bounds, p), c.meets);
        if (c.meets) {
            // Only rows that meet are checked, to 1e-12.
            EXPECT_LT(p.Distance(c.point), 1e-12);
        }
    }
    gp_Pnt2d p;
    // (0,0)+s(1,1) meets (4,0)+t(0,3) at s = 4 and t = 4/3, giving (4,4). Neither line is bounded.
    ASSERT_TRUE(IntersectLines2dDir(gp_Pnt2d(0, 0), gp_Vec2d(1, 1), gp_Pnt2d(4, 0), gp_Vec2d(0, 3), p));
    EXPECT_LT(p.Distance(gp_Pnt2d(4, 4)), 1e-12);
}

// --- Lines against planar curves ----------------------------------------------

struct LineCurveCase {
    const char* name;
    Handle(Geom2d_Curve) curve;
    gp_Ax3 plane;
    gp_Pnt a, b;
    // When true, the line is the segment from a to b; when false, the infinite line through them.
    bool bounded;
    // Found points are matched in any order.
    std::vector<gp_Pnt> expected;
};

TEST(IntersectLineWithPlanarCurve, Table)
{
    const gp_Ax3 xy = PlaneXY();
    // A clockwise quarter arc from (0,1) to (1,0): its basis circle is indirect.
    Handle(Geom2d_Curve) clockwise(
        GCE2d_MakeArcOfCircle(gp_Pnt2d(0, 1), gp_Pnt2d(kSqrtHalf, kSqrtHalf), gp_Pnt2d(1, 0)).Value());
    // The XZ plane seen from +Y: its 2-D (x, y) is the world (x, z).
    const gp_Ax3 xz(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
    // "Coincident with a segment" yields one point, (2,0,0), which is the middle of the overlap
    // 0..4. "Through the missing part": y = -x meets the unit circle at (-√½,√½) and (√½,-√½),
    // both outside the first-quadrant arc. (±0.6, 0.8) both lie on the unit circle (0.36 + 0.64 =
    // 1), but only +0.6 is on the arc. In the xz rows, the circle's 2-D y is the world z, so a
    // line along Y at z = 2 meets its top.
    const LineCurveCase cases[] = {
        {"vertical line missing the circle", Circle(0, 0, 1), xy, {0, 0, 1}, {0, 0, -1}, true, {}},
        {"vertical line through the circle", Circle(0, 0, 1), xy, {1, 0, 1}, {1, 0, -1}, true, {{1, 0, 0}}},
        {"the same, points swapped", Circle(0, 0, 1), xy, {1, 0, -1}, {1, 0, 1}, true, {{1, 0, 0}}},
        {"vertical segment ending above the plane", Circle(0, 0, 1), xy, {1, 0, 2}, {1, 0, 1}, true, {}},
        {"vertical line ending above the plane", Circle(0, 0, 1), xy, {1, 0, 2}, {1, 0, 1}, false, {{1, 0, 0}}},
        {"line in the plane crossing", Circle(0, 0, 1), xy, {-2, 0, 0}, {2, 0, 0}, true, {{-1, 0, 0}, {1, 0, 0}}},
        {"segment ending inside", Circle(0, 0, 1), xy, {-2, 0, 0}, {0, 0, 0}, true, {{-1, 0, 0}}},
        {"the same, unbounded", Circle(0, 0, 1), xy, {-2, 0, 0}, {0, 0, 0}, false, {{-1, 0, 0}, {1, 0, 0}}},
        {"tangent line", Circle(0, 0, 1), xy, {-2, 1, 0}, {2, 1, 0}, true, {{0, 1, 0}}},
        {"line missing in the plane", Circle(0, 0, 1), xy, {-2, 2, 0}, {2, 2, 0}, false, {}},
        {"coincident with a segment", Segment2d(0, 0, 4, 0), xy, {-10, 0, 0}, {10, 0, 0}, true, {{2, 0, 0}}},
        {"crossing a segment's end", Segment2d(0, 0, 4, 0), xy, {4, -1, 0}, {4, 1, 0}, true, {{4, 0, 0}}},
        {"passing a segment's end by 1e-6", Segment2d(0, 0, 4, 0), xy, {4 + 1e-6, -1, 0}, {4 + 1e-6, 1, 0}, true,
         {}},
        {"clockwise arc, crossing", clockwise, xy, {0, 0, 0}, {2, 2, 0}, true, {{kSqrtHalf, kSqrtHalf, 0}}},
        {"clockwise arc, line through the missing part", clockwise, xy, {-2, 2, 0}, {2, -2, 0}, false, {}},
        {"clockwise arc, piercing inside", clockwise, xy, {0.6, 0.8, 1}, {0.6, 0.8, -1}, true, {{0.6, 0.8, 0}}},
        {"clockwise arc, piercing outside", clockwise, xy, {-0.6, 0.8, 1}, {-0.6, 0.8, -1}, true, {}},
        {"tilted plane", Circle(0, 0, 2), xz, {-5, 0, 0}, {5, 0, 0}, true, {{-2, 0, 0}, {2, 0, 0}}},
        {"tilted plane, piercing", Circle(0, 0, 2), xz, {0, -1, 2}, {0, 1, 2}, true, {{0, 0, 2}}},
        {"parallel above the plane", Circle(0, 0, 1), xy, {-2, 0, 1}, {2, 0, 1}, false, {}},
        {"degenerate line", Circle(0, 0, 1), xy, {1, 0, 0}, {1, 0, 0}, false, {}},
    };
    for (const LineCurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bounded flag picks the segment or the unbounded line.
        ExpectPoints(IntersectLineWithPlanarCurve(c.curve, c.plane, c.a, c.b, c.bounded), c.expected);
    }
}

TEST(IntersectLineWithPlanarCurve, SegmentAndDirectionForms)
{
    Handle(Geom2d_Curve) circle = Circle(0, 0, 1);
    // The segment form is bounded, so from (-2,0) to the centre it reaches only the left crossing.
    ExpectPoints(IntersectSegmentWithPlanarCurve(circle, PlaneXY(), gp_Pnt(-2, 0, 0), gp_Pnt(0, 0, 0)),
                 {{-1, 0, 0}});
    // The direction form is unbounded: a 0.1-long vector still reaches both crossings.
    ExpectPoints(IntersectLineDirWithPlanarCurve(circle, PlaneXY(), gp_Pnt(0, 0, 0), gp_Vec(0.1, 0, 0)),
                 {{-1, 0, 0}, {1, 0, 0}});
}

// --- Planar curves against planar curves ---------------------------------------

TEST(IntersectPlanarCurves, Table)
{
    // Unit circles at x = 0 and x = 1 meet at x = 0.5, y = ±√(1 - 0.25) = ±h.
    const double h = std::sqrt(3.0) / 2;
    // Plane B facing down: its 2-D Y axis is the world -Y.
    const gp_Ax3 down(gp_Pnt(0, 0, 0), gp_Dir(0, 0, -1), gp_Dir(1, 0, 0));
    // An ellipse (2, 1) about 2-D (0, 1) of the downward plane, offset outwards by 0.5:
    // in the world it is centred at (0, -1) and reaches y = -2.5 and y = 0.5.
    Handle(Geom2d_Curve) offsetEllipse =
        new Geom2d_OffsetCurve(new Geom2d_Ellipse(gp_Ax22d(gp_Pnt2d(0, 1), gp_Dir2d(1, 0)), 2, 1), 0.5);
    // The 2-D y is the world z, as in the line table.
    const gp_Ax3 xz(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
    struct Case {
        const char* name;
        Handle(Geom2d_Curve) a;
        gp_Ax3 planeA;
        Handle(Geom2d_Curve) b;
        gp_Ax3 planeB;
        std::vector<gp_Pnt> expected;
    };
    // The squared gap of 1e-8 between planes 1e-4 apart is within the test, while 1e-6 (1e-3
    // apart) is not. The downward plane maps 2-D (x,y) to world (x,-y), so the circle at (1,0)
    // keeps its place. The offset ellipse spans world y from -1 - 1.5 to -1 + 1.5, giving the two
    // points on x = 0. Overlapping segments report the middle of their common part 2..4. Crossing
    // XY and XZ planes share the X axis, where B at 2-D (2,0) meets it at x = 1 and x = 3, and A
    // at x = -1 and x = 1.
    const Case cases[] = {
        {"coplanar circles", Circle(0, 0, 1), PlaneXY(), Circle(1, 0, 1), PlaneXY(), {{0.5, h, 0}, {0.5, -h, 0}}},
        // The coplanarity test is on the squared distance: 1e-4 apart still counts.
        {"planes 1e-4 apart", Circle(0, 0, 1), PlaneXY(), Circle(1, 0, 1), PlaneXY(1e-4),
         {{0.5, h, 0}, {0.5, -h, 0}}},
        {"planes 1e-3 apart", Circle(0, 0, 1), PlaneXY(), Circle(1, 0, 1), PlaneXY(1e-3), {}},
        {"circles apart", Circle(0, 0, 1), PlaneXY(), Circle(3, 0, 1), PlaneXY(), {}},
        {"opposite normals", Circle(0, 0, 1), PlaneXY(), Circle(1, 0, 1), down, {{0.5, h, 0}, {0.5, -h, 0}}},
        {"opposite normals, offset ellipse", Segment2d(0, -5, 0, 5), PlaneXY(), offsetEllipse, down,
         {{0, 0.5, 0}, {0, -2.5, 0}}},
        {"overlapping segments", Segment2d(0, 0, 4, 0), PlaneXY(), Segment2d(2, 0, 6, 0), PlaneXY(), {{3, 0, 0}}},
        {"crossing planes", Circle(0, 0, 1), PlaneXY(), Circle(0, 0, 1), xz, {{-1, 0, 0}, {1, 0, 0}}},
        {"crossing planes, one common point", Circle(0, 0, 1), PlaneXY(), Circle(2, 0, 1), xz, {{1, 0, 0}}},
        {"crossing planes, B misses the line", Circle(0, 0, 1), PlaneXY(), Circle(0, 3, 1), xz, {}},
        {"crossing planes, A misses the line", Circle(0, 3, 1), PlaneXY(), Circle(0, 0, 1), xz, {}},
        // A meets the planes' common line (the X axis) within 1e-6, not farther.
        {"crossing planes, A ends 5e-7 short of the line", Segment2d(0, -1, 0, -5e-7), PlaneXY(), Circle(1, 0, 1),
         xz, {{0, 0, 0}}},
        {"crossing planes, A ends 2e-6 short of the line", Segment2d(0, -1, 0, -2e-6), PlaneXY(), Circle(1, 0, 1),
         xz, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Matched in any order, to 1e-6.
        ExpectPoints(IntersectPlanarCurves(c.a, c.planeA, c.b, c.planeB), c.expected);
    }
}

// The kernel reports a tangency of two circles as an overlap about 3e-4 long
// (where they are within 1e-7), split in two at a circle's seam: each half gives
// its middle, close to the point of contact.
TEST(IntersectPlanarCurves, TouchingCirclesMeetAtTheirContact)
{
    // The circles touch at (1,0,0).
    std::vector<gp_Pnt> found = IntersectPlanarCurves(Circle(0, 0, 1), PlaneXY(), Circle(2, 0, 1), PlaneXY());
    ASSERT_FALSE(found.empty());
    // The tolerance is 1e-3, much looser than elsewhere, because each reported point is the middle
    // of a short overlap rather than the contact itself.
    for (const gp_Pnt& p : found)
        EXPECT_TRUE(Near(p, gp_Pnt(1, 0, 0), 1e-3));
}
