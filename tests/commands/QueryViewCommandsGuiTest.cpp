// DIST, ID, VIEW and SHADE typed at the drawing bench's command line.
#include "CommandFixture.h"

#include <V3d_View.hxx>

#include "interaction/VexlorView.h"

namespace {
// The VIEW and SHADE prompts, matched exactly by Answer.
const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
const QString kShade = "Shade [Wireframe,Flat,Gouraud,Textured,Hidden] : ";
}  // namespace

class QueryViewCommandsGuiTest : public CommandFixture {
protected:
    // The view's projection direction as V3d_View::Proj reports it, so the tests can compare it
    // with an axis.
    gp_Dir Projection()
    {
        double x, y, z;
        view->View()->Proj(x, y, z);
        return gp_Dir(x, y, z);
    }
};

TEST_F(QueryViewCommandsGuiTest, DistPrintsEachMeasurementAndAnEmptySecondPointAsksAgain)
{
    Type("DIST");
    // DIST keeps asking for a first point. An empty second point returns to the first point
    // without measuring, and an empty first point ends the command.
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"},
                        {"Second point : ", "3,4,0"},
                        {"First point : ", "1,1,1"},
                        {"Second point : ", ""},
                        {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("DIST"));
    const QStringList log = Log();
    // A 3-4-5 triangle gives distance 5, with every number in a %15.6f field.
    const QString measured = "Distance=       5.000000\ndx=       3.000000  dy=       4.000000  dz=       0.000000";
    EXPECT_EQ(log.count(measured), 1);
    // The measurement appears once, right after the echo of its second point, so the (1,1,1) pair
    // with the empty second point printed nothing.
    EXPECT_EQ(log.indexOf(measured), log.indexOf("Second point : 3,4,0") + 1);
}

TEST_F(QueryViewCommandsGuiTest, IdPrintsWorldCoordinatesUntilAnEmptyPointAndACancelIsFalse)
{
    // Typed in a UCS moved by (10, 0, 0): the printed point is the world one.
    ASSERT_TRUE(view->SetUcs(gp_Ax3(gp_Pnt(10, 0, 0), gp::DZ(), gp::DX())));
    Type("ID");
    ASSERT_TRUE(Answer({{"Specify point : ", "1.5,-2,0"}, {"Specify point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("ID"));
    // The typed X of 1.5 plus the UCS offset of 10 gives a world X of 11.5.
    EXPECT_TRUE(Log().contains("X=      11.500000  Y=      -2.000000  Z=       0.000000"));

    // A cancelled run is not added to the command history, so the size taken here must not change.
    const qsizetype commands = CommandHistory().size();
    Type("ID");
    ASSERT_TRUE(CancelAt("Specify point : "));
    EXPECT_EQ(CommandHistory().size(), commands);  // false: not added to the history
}

TEST_F(QueryViewCommandsGuiTest, ViewTurnsTheProjectionAndLeavesTheUcs)
{
    const gp_Ax3 ucs(gp_Pnt(5, 5, 0), gp::DX(), gp::DY());
    ASSERT_TRUE(view->SetUcs(ucs));
    // "r" fits rear and right: the candidates are printed and the question asked again.
    Type("VIEW");
    // "r" is a prefix of both REar and RIght. The command lists them and asks again, rather than
    // logging invalid input.
    ASSERT_TRUE(Answer({{kView, "r"}}));
    ASSERT_TRUE(Settle(kView));
    EXPECT_NE(LastLog(), "*Invalid input*");
    // "ri" picks the right view, whose projection is +X.
    ASSERT_TRUE(Answer({{kView, "ri"}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Projection().IsEqual(gp::DX(), 1e-9));

    Type("VIEW");
    ASSERT_TRUE(Answer({{kView, "top"}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Projection().IsEqual(gp::DZ(), 1e-9));
    // VIEW changes only the projection: the UCS keeps its origin (5,5,0) and its normal.
    EXPECT_TRUE(Near(view->Ucs().Location(), ucs.Location()));
    EXPECT_TRUE(view->Ucs().Direction().IsEqual(ucs.Direction(), 1e-9));
    EXPECT_TRUE(Succeeded("VIEW"));
}

TEST_F(QueryViewCommandsGuiTest, ShadeSetsEveryModeAndEscapeChangesNothing)
{
    struct Case {
        const char* keyword;
        int displayMode;
        bool computed;
    };
    // For each keyword: the context's display mode and whether the view's computed mode is on.
    // Gouraud, like flat, expects mode 1, and only "h" turns computed mode on.
    const Case cases[] = {{"f", 1, false}, {"h", 2, true}, {"t", 3, false}, {"g", 1, false}, {"w", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        Type("SHADE");
        ASSERT_TRUE(Answer({{kShade, c.keyword}}));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Succeeded("SHADE"));
        EXPECT_EQ(view->GetContext()->DisplayMode(), c.displayMode);
        EXPECT_EQ(bool(view->View()->ComputedMode()), c.computed);
    }
    // The last case leaves wireframe, mode 0, and the cancelled SHADE must keep it.
    const qsizetype commands = CommandHistory().size();
    Type("SHADE");
    ASSERT_TRUE(CancelAt(kShade));
    EXPECT_EQ(CommandHistory().size(), commands);
    EXPECT_EQ(view->GetContext()->DisplayMode(), 0);
}
