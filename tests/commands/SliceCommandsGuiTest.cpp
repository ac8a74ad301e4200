// SLICE, SECTION, SEPARATE, UNIFYFACES and FIXSHAPE over 10^3 boxes.
#include "SolidCommandFixture.h"

#include "database/VexlorLine.h"
#include "database/VexlorRegion.h"

namespace {

const char* const kKeepPrompt = "Point on side to keep or <enter> for both sides : ";

class SliceCommandsGuiTest : public SolidCommandFixture {
protected:
    void SetUp() override
    {
        SolidCommandFixture::SetUp();
        box = AddBox(gp_Pnt(0, 0, 0), 10, 10, 10);
    }
    bool WaitForPromptWith(const QString& part)
    {
        const bool ok = PumpUntil([&] { return Prompt().contains(part); });
        EXPECT_TRUE(ok) << "waiting for '" << part.toStdString() << "', got '" << Prompt().toStdString() << "'";
        return ok;
    }
    // The plane x = c (normal +X) by three typed points, then waits for `next`.
    void PlaneAtX(double c, const QString& next)
    {
        const QString x = QString::number(c);
        ASSERT_TRUE(WaitForPromptWith("Origin point"));
        Type(x + ",0,0");
        ASSERT_TRUE(WaitForPromptWith("Point on x axis"));
        Type(x + ",1,0");
        ASSERT_TRUE(WaitForPromptWith("Point on y axis"));
        Type(x + ",0,1");
        ASSERT_TRUE(WaitForPromptWith(next));
    }
    std::vector<int> IdsOf(bool regions)
    {
        std::vector<int> ids;
        for (int id : ShapeIds())
            if ((dynamic_cast<VexlorRegion*>(Db().GetObjectPtr(id)) != nullptr) == regions)
                ids.push_back(id);
        return ids;
    }
    int box = -1;
};

TEST_F(SliceCommandsGuiTest, SliceKeepsTheSideOfThePointAndRefusesAPointOnThePlane)
{
    const int undo = Db().GetUndoCount();
    Select({box});
    Start(&SliceCommand);
    PlaneAtX(5, kKeepPrompt);
    Type("5,3,3");
    EXPECT_TRUE(PumpUntil([&] { return LastLog() == "Keep point is on cut plane - *invalid*"; }));
    EXPECT_EQ(Prompt(), kKeepPrompt);
    Reply("2,5,5", "Select objects : ");
    ASSERT_EQ(ShapeIds().size(), 1u);
    EXPECT_NEAR(Volume(box), 500, 1e-6);
    double x0, y0, z0, x1, y1, z1;
    BoundsOf(ShapeOf(box)).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x1, 5, 1e-6);
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, SliceKeepingBothSidesCopiesTheAttributes)
{
    const int layer = AddLayer("PARTS");
    {
        VexlorTransaction* t = Db().StartTransaction();
        t->GetWrite(box)->SetLayer(layer);
        t->Commit();
    }
    Select({box});
    Start(&SliceCommand);
    PlaneAtX(5, kKeepPrompt);
    Reply("", "Select objects : ");
    const std::vector<int> ids = ShapeIds();
    ASSERT_EQ(ids.size(), 2u);
    for (int id : ids) {
        EXPECT_NEAR(Volume(id), 500, 1e-6);
        EXPECT_EQ(LayerOf(id), layer);
    }
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(SliceCommandsGuiTest, APlaneThatMissesSkipsTheSolid)
{
    Select({box});
    Start(&SliceCommand);
    PlaneAtX(50, kKeepPrompt);
    Reply("", "Select objects : ");
    EXPECT_TRUE(LogHas("skipped 1 objects not intersecting plane"));
    ASSERT_EQ(ShapeIds().size(), 1u);
    EXPECT_NEAR(Volume(box), 1000, 1e-6);
    // Keeping either side of a plane that misses changes nothing either.
    for (const char* keep : {"60,0,0", "0,0,0"}) {
        Select({box});
        Type("");
        PlaneAtX(50, kKeepPrompt);
        Reply(keep, "Select objects : ");
        ASSERT_EQ(ShapeIds().size(), 1u);
        EXPECT_NEAR(Volume(box), 1000, 1e-6);
        EXPECT_EQ(Log().filter("skipped 1 objects not intersecting plane").size(), keep[0] == '6' ? 2 : 3);
    }
    Escape();
    EXPECT_EQ(Finished(), 0);
}

TEST_F(SliceCommandsGuiTest, SectionAddsRegionsAndKeepsTheSelectionForTheNextPlane)
{
    const int other = AddBox(gp_Pnt(0, 20, 0), 10, 10, 10);
    Select({box, other});
    Start(&SectionCommand);
    PlaneAtX(5, "Origin point");
    EXPECT_EQ(IdsOf(true).size(), 2u);
    PlaneAtX(2, "Origin point");
    EXPECT_EQ(IdsOf(true).size(), 4u);
    EXPECT_EQ(IdsOf(false).size(), 2u);
    EXPECT_NEAR(Volume(box), 1000, 1e-6);
    // A plane past both boxes adds nothing.
    PlaneAtX(50, "Origin point");
    EXPECT_TRUE(LogHas("skipped 2 objects not intersecting plane"));
    EXPECT_EQ(IdsOf(true).size(), 4u);
    Reply("", "Select objects : ");
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, SeparateSplitsAUnionOfDisjointBoxes)
{
    const int far = AddBox(gp_Pnt(50, 0, 0), 10, 10, 10);
    Select({box, far});
    Start(&UnionCommand, "Select objects : ");
    Type("");
    ASSERT_EQ(Finished(), 1);
    ASSERT_EQ(ShapeIds().size(), 1u);

    const int single = AddBox(gp_Pnt(0, 50, 0), 10, 10, 10);
    Select({box, single});
    Start(&SeparateCommand, "Select objects : ");
    const std::vector<int> ids = ShapeIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(IsErased(box));
    EXPECT_FALSE(IsErased(single));
    for (int id : ids)
        EXPECT_NEAR(Volume(id), 1000, 1e-6);
    Type("");
    EXPECT_EQ(Finished(), 1);
}

TEST_F(SliceCommandsGuiTest, CleanUpCommandsOverCurvesAndSolids)
{
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 50, 0), gp_Pnt(10, 50, 0)));
    for (bool (*command)(VexlorDocument*) : {&UnifyFacesCommand, &FixShapeCommand}) {
        const int undo = Db().GetUndoCount();
        Select({line});
        Start(command, "Select objects : ");
        EXPECT_EQ(LastLog(), "No solids selected");
        EXPECT_EQ(Db().GetUndoCount(), undo);
        Select({box});
        Type("");
        EXPECT_TRUE(PumpUntil([&] { return Db().GetUndoCount() == undo + 1; }));
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        EXPECT_NEAR(Volume(box), 1000, 1e-6);
        Escape();
        EXPECT_EQ(Finished(), 0);
    }
}

}  // namespace
