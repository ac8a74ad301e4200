// EXTRUDE on a drawing: solids from closed curves, counted failures, one undo
// step per selection, the sources kept.
#include "SolidCommandFixture.h"

#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"

namespace {

// The fixture holds a closed circle of radius 5 at the origin in the XY plane and an open line
// well away from it.
class ExtrudeCommandGuiTest : public SolidCommandFixture {
protected:
    void SetUp() override
    {
        SolidCommandFixture::SetUp();
        circle = AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp::Origin(), gp::DZ()), 5));
        line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)));
    }
    // These are the ids AddEntity returned; each is -1 until SetUp runs.
    int circle = -1, line = -1;
};

TEST_F(ExtrudeCommandGuiTest, ACircleAndALineGiveOneSolidAndOneFailure)
{
    const int undo = Db().GetUndoCount();
    Select({circle, line});
    Start(&ExtrudeCommand, "Extrude height : ");
    // The negative height extrudes along -Z; the circle becomes a solid and the line counts as the
    // one failure.
    Reply("-10", "Select objects : ");
    EXPECT_EQ(LastLog(), "Couldn't extrude 1 objects");
    ASSERT_EQ(ShapeIds().size(), 1u);
    const TopoDS_Shape solid = ShapeOf(ShapeIds()[0]);
    // The expected volume is pi times 5 squared times 10, which is about 785.398.
    EXPECT_NEAR(VolumeOf(solid), 785.398, 1e-2);
    double x0, y0, z0, x1, y1, z1;
    BoundsOf(solid).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(z0, -10, 1e-6);
    EXPECT_NEAR(z1, 0, 1e-6);
    EXPECT_FALSE(IsErased(circle));
    // Both objects share one undo step, even though only one of them became a solid.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    // An empty answer at the repeated selection prompt ends the command.
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(ExtrudeCommandGuiTest, AnEmptyHeightGoesBackToTheSelection)
{
    Select({circle});
    Start(&ExtrudeCommand, "Extrude height : ");
    // An empty height makes nothing and clears the selection before asking again.
    Reply("", "Select objects : ");
    EXPECT_TRUE(ShapeIds().empty());
    EXPECT_EQ(doc->Context()->NbSelected(), 0);
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(ExtrudeCommandGuiTest, AZeroHeightCountsAFailure)
{
    Select({circle});
    Start(&ExtrudeCommand, "Extrude height : ");
    Reply("0", "Select objects : ");
    EXPECT_EQ(LastLog(), "Couldn't extrude 1 objects");
    EXPECT_TRUE(ShapeIds().empty());
    // A zero height counts a failure and leaves no transaction open.
    EXPECT_FALSE(Db().HasOpenTransaction());
    Escape();
    EXPECT_EQ(Finished(), 0);
}

}  // namespace
