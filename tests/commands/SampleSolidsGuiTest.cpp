// BOTTLE and MANYBOTTLES in a real drawing.
#include "CommandFixture.h"

#include "database/VexlorShape.h"

// Uses the command fixture unchanged.
class SampleSolidsGuiTest : public CommandFixture {};

TEST_F(SampleSolidsGuiTest, BottleAddsOneSolidEntity)
{
    Type("BOTTLE");
    // This uses a longer wait than the default, because building the solid is slow.
    ASSERT_TRUE(WaitIdle(60000));
    EXPECT_TRUE(Succeeded("BOTTLE"));
    const std::vector<VexlorShape*> shapes = Live<VexlorShape>();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->GetShape().ShapeType(), TopAbs_COMPOUND);
}

TEST_F(SampleSolidsGuiTest, ManyBottlesAreTwoHundredSharedCopiesRemovedByOneUndo)
{
    const int undo = Db().GetUndoCount();
    Type("MANYBOTTLES");
    ASSERT_TRUE(WaitIdle(120000));
    EXPECT_TRUE(Succeeded("MANYBOTTLES"));
    const std::vector<VexlorShape*> shapes = Live<VexlorShape>();
    ASSERT_EQ(shapes.size(), 200u);
    for (VexlorShape* shape : shapes)
        EXPECT_TRUE(shape->GetShape().IsPartner(shapes[0]->GetShape()));
    // All 200 copies form one undo step, so a single UNDO takes them all away.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);

    Type("UNDO");
    ASSERT_TRUE(WaitIdle(120000));  // 200 solids leave the display: slow under the sanitizers
    EXPECT_TRUE(Live<VexlorShape>().empty());
}
