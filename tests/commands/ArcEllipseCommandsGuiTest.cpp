// ARC, ELLIPSE and ELLIPSEARC in a real drawing: the refusals and their messages,
// the projection onto the first point's plane, the axis swap and the mode switch.
#include "CommandFixture.h"

#include "database/VexlorArc.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"

#include <gp_Pnt2d.hxx>

class ArcEllipseCommandsGuiTest : public CommandFixture {};

namespace {

// Three typed points and the expected last log line.
struct ArcCase {
    const char* p1;
    const char* p2;
    const char* p3;
    const char* message;  // "" when an arc is drawn
};

// Both points and the collinearity test use a tolerance: 0.00000009 off still counts as collinear
// or as the same point. The later points are projected onto the first point's plane z = 0, so
// (5,0,9) becomes (5,0,0) and falls on the line. In the last case (5,5,7) and (10,0,-3) become
// (5,5,0) and (10,0,0).
const ArcCase kArcCases[] = {
    {"0,0,0", "5,5,0", "10,0,0", ""},
    {"0,0,0", "5,0,0", "10,0,0", "Points are collinear"},
    {"0,0,0", "5,0.00000009,0", "10,0,0", "Points are collinear"},
    {"0,0,0", "5,0,9", "10,0,0", "Points are collinear"},  // collinear once projected
    {"0,0,0", "0,0,0", "10,0,0", "Points must be different"},
    {"0,0,0", "5,5,0", "0,0,0", "Points must be different"},
    {"0,0,0", "5,5,0", "5,5.00000009,0", "Points must be different"},
    {"0,0,0", "5,5,0", "5,5,-3", "Points must be different"},  // the same once projected
    {"0,0,0", "5,5,7", "10,0,-3", ""},                          // drawn in the plane z = 0
};

}  // namespace

TEST_F(ArcEllipseCommandsGuiTest, ArcRefusesDegeneratePointsAndProjectsOntoTheFirstPointsPlane)
{
    Type("ARC");
    size_t drawn = 0;
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(std::string(c.p1) + " " + c.p2 + " " + c.p3);
        // After each triple the command returns to the first prompt, whether it drew an arc or
        // refused the points.
        ASSERT_TRUE(Answer({{"First point : ", c.p1}, {"Second point : ", c.p2}, {"Third point : ", c.p3}}));
        ASSERT_TRUE(WaitForQuietPrompt("First point : "));
        if (*c.message) {
            EXPECT_EQ(LastLog(), c.message);
        } else {
            ++drawn;
            // A drawn arc leaves the third answer as the last log line.
            EXPECT_EQ(LastLog(), QString("Third point : ") + c.p3);
        }
        // The arc count grows only for the cases that were drawn.
        EXPECT_EQ(Live<VexlorArc>().size(), drawn);
    }
    // An empty answer at the first prompt ends ARC.
    ASSERT_TRUE(Answer({{"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("ARC"));

    // Both drawn arcs pass through (0,0,0), (5,5,0) and (10,0,0): centre (5,0,0), radius 5, normal
    // along Z.
    for (VexlorArc* arc : Live<VexlorArc>()) {
        EXPECT_NEAR(arc->GetRadius(), 5., 1e-9);
        EXPECT_TRUE(Near(arc->GetLocation().Location(), gp_Pnt(5, 0, 0)));
        EXPECT_TRUE(arc->GetLocation().Direction().IsParallel(gp::DZ(), 1e-9));
        // Its ends are the first and the (projected) third point.
        const gp_Pnt2d a = arc->GetCurve(0)->Value(arc->GetFirstParameter());
        const gp_Pnt2d b = arc->GetCurve(0)->Value(arc->GetLastParameter());
        const gp_Pnt ends[] = {arc->ToWorld(a), arc->ToWorld(b)};
        EXPECT_TRUE(Near(ends[0], gp_Pnt(0, 0, 0)) || Near(ends[1], gp_Pnt(0, 0, 0)));
        EXPECT_TRUE(Near(ends[0], gp_Pnt(10, 0, 0)) || Near(ends[1], gp_Pnt(10, 0, 0)));
    }
}

TEST_F(ArcEllipseCommandsGuiTest, EllipseSwapsTheAxesWhenTheOtherDistanceIsLonger)
{
    const int undo = Db().GetUndoCount();
    Type("ELLIPSE");
    // The first axis runs from (0,0,0) to the projected (10,0,0): centre (5,0,0), half axis 5. The
    // distance prompt repeats for the same axis, and each answer draws one ellipse.
    ASSERT_TRUE(Answer({{"Axis endpoint of ellipse or [Center] : ", "0,0,0"},
                        {"Other axis endpoint : ", "10,0,4"},  // projected onto z = 0
                        {"Distance to other axis : ", "5,8,0"},
                        {"Distance to other axis : ", "5,0,2"},  // the distance itself is not projected
                        {"Distance to other axis : ", ""},
                        {"Axis endpoint of ellipse or [Center] : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("ELLIPSE"));
    // Each ellipse is a separate undo step.
    EXPECT_EQ(Db().GetUndoCount(), undo + 2);

    const std::vector<VexlorEllipse*> ellipses = Live<VexlorEllipse>();
    ASSERT_EQ(ellipses.size(), 2u);
    for (VexlorEllipse* e : ellipses) {
        EXPECT_TRUE(Near(e->GetLocation().Location(), gp_Pnt(5, 0, 0)));
        EXPECT_TRUE(e->GetLocation().Direction().IsEqual(gp::DZ(), 1e-9));
        EXPECT_EQ(e->GetOffset(), 0.);
    }
    // Distance 8 beats the half axis 5: the major radius 8 runs along Y.
    EXPECT_NEAR(ellipses[0]->GetMajorRadius(), 8., 1e-9);
    EXPECT_NEAR(ellipses[0]->GetMinorRadius(), 5., 1e-9);
    EXPECT_TRUE(ellipses[0]->GetLocation().XDirection().IsParallel(gp::DY(), 1e-9));
    // The distance from the centre (5,0,0) to (5,0,2) is 2, which is below 5, so the axes keep
    // their order and 2 is the minor radius.
    EXPECT_NEAR(ellipses[1]->GetMajorRadius(), 5., 1e-9);
    EXPECT_NEAR(ellipses[1]->GetMinorRadius(), 2., 1e-9);
    EXPECT_TRUE(ellipses[1]->GetLocation().XDirection().IsEqual(gp::DX(), 1e-9));
}

TEST_F(ArcEllipseCommandsGuiTest, EllipseKeepsTheChosenModeAndRefusesNullAxes)
{
    Type("ELLIPSE");
    // "c" switches to centre mode. The distance from the centre (5,0,0) to (5,0,0) is 0, so it is
    // refused.
    ASSERT_TRUE(Answer({{"Axis endpoint of ellipse or [Center] : ", "c"},
                        {"Center point of ellipse or [Axis] : ", "5,0,0"},
                        {"Axis endpoint : ", "10,0,0"},
                        {"Distance to other axis : ", "5,0,0"}}));
    EXPECT_TRUE(PumpUntil([&] { return LastLog() == "Invalid null axis distance"; })) << qPrintable(LastLog());
    // (5,3,0) gives a distance of 3, so the minor radius is 3. The empty answer returns to the
    // first prompt.
    ASSERT_TRUE(Answer({{"Distance to other axis : ", "5,3,0"}, {"Distance to other axis : ", ""}}));
    // Back at the first prompt, still in centre mode.
    ASSERT_TRUE(Answer({{"Center point of ellipse or [Axis] : ", "5,0,0"},
                        {"Axis endpoint : ", "5,0,6"}}));  // projected onto the centre
    EXPECT_TRUE(PumpUntil([&] { return LastLog() == "Invalid null axis length"; })) << qPrintable(LastLog());
    // "a" switches back to axis mode, where an empty answer ends the command.
    ASSERT_TRUE(Answer({{"Center point of ellipse or [Axis] : ", "a"},
                        {"Axis endpoint of ellipse or [Center] : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("ELLIPSE"));

    const std::vector<VexlorEllipse*> ellipses = Live<VexlorEllipse>();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_TRUE(Near(ellipses[0]->GetLocation().Location(), gp_Pnt(5, 0, 0)));
    EXPECT_NEAR(ellipses[0]->GetMajorRadius(), 5., 1e-9);
    EXPECT_NEAR(ellipses[0]->GetMinorRadius(), 3., 1e-9);
    // The axis runs from the typed end (10,0,0) to its mirror image (0,0,0).
    EXPECT_TRUE(ellipses[0]->GetLocation().XDirection().IsEqual(-gp::DX(), 1e-9));
}

TEST_F(ArcEllipseCommandsGuiTest, EllipseArcAsksAgainForAnEndAngleOnItsStartAngle)
{
    Type("ELLIPSEARC");
    // Start 30 and ends 30, 390 and -330 are all the same angle modulo 360, so the end is asked
    // for again each time and nothing is drawn.
    ASSERT_TRUE(Answer({{"Axis endpoint of ellipse or [Center] : ", "0,0,0"},
                        {"Other axis endpoint : ", "10,0,0"},
                        {"Distance to other axis : ", "5,3,0"},
                        {"Start angle of arc : ", "30"},
                        {"End angle of arc : ", "30"},
                        {"End angle of arc : ", "390"},
                        {"End angle of arc : ", "-330"}}));
    ASSERT_TRUE(WaitForQuietPrompt("End angle of arc : "));
    EXPECT_EQ(CurveCount(), 0);
    // 0 to 90 degrees gives parameters 0 to π/2. After drawing, the command returns to the
    // distance prompt.
    ASSERT_TRUE(Answer({{"End angle of arc : ", ""},  // back to the distance
                        {"Distance to other axis : ", "5,3,0"},
                        {"Start angle of arc : ", "0"},
                        {"End angle of arc : ", "90"},
                        {"Distance to other axis : ", ""}}));
    ASSERT_TRUE(WaitForQuietPrompt("Axis endpoint of ellipse or [Center] : "));
    // Escape cancels the command, but it still counts as succeeded because an arc was drawn.
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("ELLIPSEARC"));  // cancelled after drawing

    const std::vector<VexlorEllipseArc*> arcs = Live<VexlorEllipseArc>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->GetMajorRadius(), 5., 1e-9);
    EXPECT_NEAR(arcs[0]->GetMinorRadius(), 3., 1e-9);
    EXPECT_NEAR(arcs[0]->GetFirstParameter(), 0., 1e-9);
    EXPECT_NEAR(arcs[0]->GetLastParameter(), M_PI / 2, 1e-9);
    EXPECT_FALSE(Db().HasOpenTransaction());
}

TEST_F(ArcEllipseCommandsGuiTest, AKernelRefusalClosesItsTransactionAndAsksAgain)
{
    // An axis just over the tolerance: swapped, its half becomes a minor radius the
    // ellipse refuses.
    const int undo = Db().GetUndoCount();
    Type("ELLIPSE");
    // The axis is 0.00000015 long, so its half is 0.000000075. The distance 5 is longer, so the
    // axes swap, and the half axis becomes a minor radius the kernel refuses.
    ASSERT_TRUE(Answer({{"Axis endpoint of ellipse or [Center] : ", "0,0,0"},
                        {"Other axis endpoint : ", "0.00000015,0,0"},
                        {"Distance to other axis : ", "0,5,0"}}));
    EXPECT_TRUE(PumpUntil([&] { return LastLog() == "*Invalid input*"; })) << qPrintable(LastLog());
    ASSERT_TRUE(CancelAt("Distance to other axis : "));
    EXPECT_FALSE(Succeeded("ELLIPSE"));  // nothing was drawn
    EXPECT_FALSE(Db().HasOpenTransaction());
    // The refused curve leaves no undo step and no open transaction.
    EXPECT_EQ(Db().GetUndoCount(), undo);
    EXPECT_EQ(CurveCount(), 0);

    // The next curve is a step of its own, not nested in a leftover.
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"}, {"Next point : ", "1,0,0"}, {"Next point : ", ""},
                        {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    // The line adds exactly one undo step, so no transaction was left open to nest it in.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
}
