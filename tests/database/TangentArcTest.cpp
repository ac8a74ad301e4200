/*
 * Checks MakeTangentArc, which builds a circular arc that starts at a point, leaves along a given
 * tangent and ends at another point. The table compares centre, radius, end points, the mid-arc
 * point and the starting direction. The failure test covers an end on the tangent line, a zero
 * tangent and an end at the start.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <Geom2d_Circle.hxx>
#include <StdFail_NotDone.hxx>
#include <Standard_Failure.hxx>

#include "database/CurveIntersections.h"

namespace {

// The sine and cosine of 45 degrees, which give the mid-arc points of the quarter arcs on unit
// circles, e.g. (0.707, 0.293) on the circle about (0, 1).
const double kSqrtHalf = std::sqrt(0.5);

struct ArcCase {
    const char* name;
    gp_Pnt2d start;
    gp_Vec2d tangent;
    gp_Pnt2d end;
    gp_Pnt2d centre;
    gp_Pnt2d middle;  // the point half way along the arc
};

}  // namespace

TEST(MakeTangentArc, Table)
{
    const ArcCase cases[] = {
        {"quarter, counter-clockwise", {0, 0}, {1, 0}, {1, 1}, {0, 1}, {kSqrtHalf, 1 - kSqrtHalf}},
        {"three quarters, backward tangent", {0, 0}, {-1, 0}, {1, 1}, {0, 1}, {-kSqrtHalf, 1 + kSqrtHalf}},
        {"quarter, clockwise", {0, 0}, {1, 0}, {1, -1}, {0, -1}, {kSqrtHalf, -1 + kSqrtHalf}},
        {"half, long tangent", {0, 0}, {0, 5}, {2, 0}, {1, 0}, {1, 1}},
        {"half, clockwise", {0, 0}, {0, 5}, {-2, 0}, {-1, 0}, {-1, 1}},
        {"away from the origin", {10, 10}, {0, -1}, {12, 10}, {11, 10}, {11, 9}},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        Handle(Geom2d_TrimmedCurve) arc = MakeTangentArc(c.start, c.tangent, c.end);
        ASSERT_FALSE(arc.IsNull());
        auto circle = Handle(Geom2d_Circle)::DownCast(arc->BasisCurve());
        ASSERT_FALSE(circle.IsNull());
        EXPECT_LT(circle->Location().Distance(c.centre), 1e-9);
        EXPECT_NEAR(circle->Radius(), c.centre.Distance(c.start), 1e-9);
        EXPECT_LT(arc->StartPoint().Distance(c.start), 1e-9);
        EXPECT_LT(arc->EndPoint().Distance(c.end), 1e-9);
        // Halfway in parameter is halfway along the arc, because a circle's parameter is its
        // angle.
        EXPECT_LT(arc->Value((arc->FirstParameter() + arc->LastParameter()) / 2).Distance(c.middle), 1e-9);
        // The arc leaves the start along the tangent, in its sense.
        gp_Pnt2d p;
        gp_Vec2d d;
        arc->D1(arc->FirstParameter(), p, d);
        // A zero cross product means the start derivative is parallel to the tangent, with the
        // tolerance scaled by both lengths. The positive dot product then rules out the opposite
        // sense.
        EXPECT_NEAR(d.Crossed(c.tangent), 0, 1e-9 * d.Magnitude() * c.tangent.Magnitude());
        EXPECT_GT(d.Dot(c.tangent), 0);
    }
}

TEST(MakeTangentArc, EndOnTheTangentLineFails)
{
    const gp_Pnt2d start(0, 0);
    const gp_Vec2d tangent(1, 0);
    EXPECT_THROW(MakeTangentArc(start, tangent, gp_Pnt2d(2, 0)), StdFail_NotDone);
    EXPECT_THROW(MakeTangentArc(start, tangent, gp_Pnt2d(-3, 0)), StdFail_NotDone);
    EXPECT_THROW(MakeTangentArc(start, gp_Vec2d(0, 0), gp_Pnt2d(1, 1)), StdFail_NotDone);
    // An end equal to the start may fail with any Standard_Failure, the base class of
    // StdFail_NotDone.
    EXPECT_THROW(MakeTangentArc(start, tangent, start), Standard_Failure);
}
