// Where an ellipse goes from one axis and the distance to the other.
#include <gtest/gtest.h>

#include <Standard_Failure.hxx>

#include "commands/EllipseAxes.h"

namespace {

// Each case gives the two ends of one axis, the distance to the other axis, and the expected
// centre, radii and X direction of the plane.
struct AxesCase {
    gp_Pnt a, b;
    double other;
    gp_Pnt centre;
    double major, minor;
    gp_Dir x;
};

}  // namespace

TEST(EllipseAxesTest, TheLongerOfTheHalfAxisAndTheDistanceIsTheMajorRadius)
{
    // In the first case the axis is 10 long, so its half is 5; the distance 8 is longer, so the
    // major radius is 8 and X turns from +X to +Y. In the fifth case the half is 2 and the
    // distance 1, so X stays along a to b.
    const AxesCase cases[] = {
        {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), 8., gp_Pnt(5, 0, 0), 8., 5., gp::DY()},  // swapped, X turned +90
        {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), 3., gp_Pnt(5, 0, 0), 5., 3., gp::DX()},
        {gp_Pnt(10, 0, 0), gp_Pnt(0, 0, 0), 8., gp_Pnt(5, 0, 0), 8., 5., -gp::DY()},
        {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), 5., gp_Pnt(5, 0, 0), 5., 5., gp::DX()},  // a circle: no swap
        {gp_Pnt(1, 1, 2), gp_Pnt(1, 5, 2), 1., gp_Pnt(1, 3, 2), 2., 1., gp::DY()},
    };
    for (const AxesCase& c : cases) {
        // Every case passes the Z normal, so the plane's direction is checked against it.
        const EllipseAxes axes = PlaceEllipse(c.a, c.b, c.other, gp::DZ());
        EXPECT_LT(axes.plane.Location().Distance(c.centre), 1e-12);
        EXPECT_TRUE(axes.plane.Direction().IsEqual(gp::DZ(), 1e-12));
        EXPECT_TRUE(axes.plane.XDirection().IsEqual(c.x, 1e-12));
        EXPECT_DOUBLE_EQ(axes.major, c.major);
        EXPECT_DOUBLE_EQ(axes.minor, c.minor);
    }
}

// From +Y with a distance of 4 over a half axis of 1, the turn about +Z gives -X, and the turn
// about -Z gives +X.
TEST(EllipseAxesTest, TheTurnFollowsTheNormal)
{
    const EllipseAxes up = PlaceEllipse(gp_Pnt(0, 0, 0), gp_Pnt(0, 2, 0), 4., gp::DZ());
    EXPECT_TRUE(up.plane.XDirection().IsEqual(-gp::DX(), 1e-12));
    const EllipseAxes down = PlaceEllipse(gp_Pnt(0, 0, 0), gp_Pnt(0, 2, 0), 4., -gp::DZ());
    EXPECT_TRUE(down.plane.XDirection().IsEqual(gp::DX(), 1e-12));
}

TEST(EllipseAxesTest, CoincidentEndsAreAKernelFailure)
{
    // Equal ends give no axis direction, and the kernel's Standard_Failure reaches the caller.
    EXPECT_THROW(PlaceEllipse(gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 1), 4., gp::DZ()), Standard_Failure);
}
