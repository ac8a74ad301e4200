/*
 * Tests the 2D search helpers. BoxIndex2d returns, in ascending order, the indices of stored boxes
 * that meet a query box, touching included and void boxes never. CurveBox bounds the whole trimmed
 * curve, then adds its margin on every side. PointSet2d keeps points in the order they were added,
 * drops any within kTolerance of one it already holds, and lists those inside a box in that same
 * order.
 */
#include <gtest/gtest.h>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>

#include "database/NearIndex2d.h"
#include "support/Tolerance.h"

namespace {

Bnd_Box2d Box(double xmin, double ymin, double xmax, double ymax)
{
    Bnd_Box2d b;
    b.Update(xmin, ymin, xmax, ymax);
    return b;
}

TEST(NearIndex2d, BoxesMeetingABoxComeInAscendingOrder)
{
    // Index 2 is a void box, which no query may return, not even one covering everything.
    const std::vector<Bnd_Box2d> boxes{Box(0, 0, 1, 1), Box(5, 5, 6, 6), Bnd_Box2d(), Box(1, 1, 2, 2),
                                       Box(-3, 0, -2, 1)};
    const BoxIndex2d index(boxes);
    EXPECT_EQ(index.Meeting(Box(0.5, 0.5, 1.5, 1.5)), (std::vector<size_t>{0, 3}));
    EXPECT_EQ(index.Meeting(Box(2, 2, 3, 3)), (std::vector<size_t>{3}));  // touching counts
    EXPECT_TRUE(index.Meeting(Box(2.1, 2.1, 4.9, 4.9)).empty());
    EXPECT_TRUE(index.Meeting(Bnd_Box2d()).empty());
    EXPECT_EQ(index.Meeting(Box(-10, -10, 10, 10)), (std::vector<size_t>{0, 1, 3, 4}));  // never the void box
}

TEST(NearIndex2d, CurveBoxHoldsTheWholeCurveWithItsMargin)
{
    // The upper half circle of radius 2: its box reaches y = 2 although its ends lie on y = 0.
    const Handle(Geom2d_Curve) arc(GCE2d_MakeArcOfCircle(gp_Pnt2d(2, 0), gp_Pnt2d(0, 2), gp_Pnt2d(-2, 0)).Value());
    // Margin 0.5 puts the top at y = 2.5 and the corner at (-2.5, -0.5), so (0, 2.45) and (-2.45,
    // -0.45) lie inside while (0, 2.6) lies outside.
    const Bnd_Box2d box = CurveBox(arc, 0.5);
    EXPECT_FALSE(box.IsOut(gp_Pnt2d(0, 2.45)));
    EXPECT_FALSE(box.IsOut(gp_Pnt2d(-2.45, -0.45)));
    EXPECT_TRUE(box.IsOut(gp_Pnt2d(0, 2.6)));
    const Bnd_Box2d segment = CurveBox(GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(10, 0)).Value(), 0);
    EXPECT_FALSE(segment.IsOut(gp_Pnt2d(5, 0)));
    EXPECT_TRUE(segment.IsOut(gp_Pnt2d(5, 0.01)));
}

TEST(NearIndex2d, PointSetKeepsEachPointOnceInOrder)
{
    PointSet2d points;
    EXPECT_TRUE(points.Empty());
    EXPECT_TRUE(points.Add(gp_Pnt2d(3, 0)));
    EXPECT_TRUE(points.Add(gp_Pnt2d(1, 0)));
    // Half a tolerance away counts as the point at x = 3; two tolerances away counts as a new
    // point.
    EXPECT_FALSE(points.Add(gp_Pnt2d(3 + kTolerance / 2, 0)));  // the same point
    EXPECT_TRUE(points.Add(gp_Pnt2d(3 + 2 * kTolerance, 0)));
    ASSERT_EQ(points.Points().size(), 3u);
    EXPECT_EQ(points.Points()[0].X(), 3);
    EXPECT_EQ(points.Points()[1].X(), 1);

    const std::vector<gp_Pnt2d> inside = points.Inside(Box(0, -1, 3, 1));
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].X(), 3);  // the order they were added in
    EXPECT_EQ(inside[1].X(), 1);
}

}  // namespace
