// POLYLINE and PEDIT in a real drawing: segments as undo steps, "undo", closing,
// arcs, conversion and joining.
#include "CommandFixture.h"

#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"
#include "database/VexlorPolyLine.h"
#include "interaction/VexlorView.h"

namespace {
// The prompts POLYLINE shows, used as the expected prompt in each Answer pair; kNextArc is the
// prompt once the command is in arc mode.
const QString kFirst = "First point : ";
const QString kNext = "Next point or [Arc,Undo] : ";
const QString kNextArc = "Next point or [Second point,Line,Undo] : ";
}  // namespace

class PolylineCommandsGuiTest : public CommandFixture {
protected:
    // Returns the live polyline only when exactly one exists, and null for none or several, so
    // ASSERT_TRUE on it also checks the count.
    VexlorPolyLine* OnlyPolyline()
    {
        const std::vector<VexlorPolyLine*> found = Live<VexlorPolyLine>();
        return found.size() == 1 ? found[0] : nullptr;
    }
};

TEST_F(PolylineCommandsGuiTest, EverySegmentIsAnUndoStepOfOnePolyline)
{
    // Each segment is its own undo step on one polyline entity, so three segments add three steps.
    const int undo = Db().GetUndoCount();
    Type("POLYLINE");
    // Four points give three segments, and the empty answer at kNext ends the command.
    ASSERT_TRUE(Answer({{kFirst, "0,0,0"}, {kNext, "10,0,0"}, {kNext, "10,5,0"}, {kNext, "20,5,0"}, {kNext, ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("POLYLINE"));
    VexlorPolyLine* poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->GetCurveCount(), 3);
    EXPECT_FALSE(poly->IsClosed());
    EXPECT_TRUE(Near(poly->GetEndPoint(), gp_Pnt(20, 5, 0)));
    EXPECT_EQ(Db().GetUndoCount(), undo + 3);
    // One Undo takes back only the last segment: the polyline stays, with two curves.
    ASSERT_TRUE(Db().Undo());
    ASSERT_TRUE(OnlyPolyline());
    EXPECT_EQ(OnlyPolyline()->GetCurveCount(), 2);
}

// "undo" after the first point, after one segment and after several.
TEST_F(PolylineCommandsGuiTest, UndoStartsAgainErasesOrRemovesTheLastSegment)
{
    Type("POLYLINE");
    // A "u" right after the first point returns to kFirst, so (5,5) is forgotten and the polyline
    // starts at (0,0).
    ASSERT_TRUE(Answer({{kFirst, "5,5,0"}, {kNext, "u"}, {kFirst, "0,0,0"}, {kNext, "10,0,0"}}));
    // Settle waits for the command to sit at kNext again; the segment already exists as a polyline
    // while the command still runs.
    ASSERT_TRUE(Settle(kNext));
    ASSERT_TRUE(OnlyPolyline());

    // One segment: the polyline goes, and the next segment starts at the first point.
    ASSERT_TRUE(Answer({{kNext, "u"}}));
    ASSERT_TRUE(Settle(kNext));
    // Undoing the only segment removes the polyline entity itself.
    EXPECT_TRUE(Live<VexlorPolyLine>().empty());
    // Segments run (0,0)→(0,10)→(10,10)→(10,20), and "u" drops the last one, leaving two.
    ASSERT_TRUE(Answer({{kNext, "0,10,0"}, {kNext, "10,10,0"}, {kNext, "10,20,0"}, {kNext, "u"}}));
    ASSERT_TRUE(Settle(kNext));
    VexlorPolyLine* poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->GetCurveCount(), 2);
    // The empty check keeps the test from indexing an empty vector; segments are stored in the
    // polyline's plane, so ToWorld maps the start back.
    EXPECT_TRUE(Near(poly->GetSegments().empty() ? gp_Pnt() : poly->ToWorld(poly->GetSegments()[0]->StartPoint()),
                     gp_Pnt(0, 0, 0)));

    // Several: it goes on from the new end point.
    ASSERT_TRUE(Answer({{kNext, "20,10,0"}, {kNext, ""}}));
    ASSERT_TRUE(WaitIdle());
    poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->GetCurveCount(), 3);
    // After the undo, the next segment starts at (10,10), the end of the second segment, and not
    // at the undone (10,20).
    EXPECT_TRUE(Near(poly->ToWorld(poly->GetSegments()[2]->StartPoint()), gp_Pnt(10, 10, 0)));
    EXPECT_TRUE(Near(poly->GetEndPoint(), gp_Pnt(20, 10, 0)));
}

TEST_F(PolylineCommandsGuiTest, EndingOnTheFirstPointClosesItAndStartsANewOne)
{
    Type("POLYLINE");
    // Typing the first point again closes the polyline, and the closing segment is the third
    // curve; the command then returns to kFirst instead of ending.
    ASSERT_TRUE(Answer({{kFirst, "0,0,0"}, {kNext, "10,0,0"}, {kNext, "10,10,0"}, {kNext, "0,0,0"}}));
    ASSERT_TRUE(Settle(kFirst));
    VexlorPolyLine* poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->IsClosed());
    EXPECT_EQ(poly->GetCurveCount(), 3);

    // A second polyline is drawn within the same run.
    ASSERT_TRUE(Answer({{kFirst, "50,0,0"}, {kNext, "60,0,0"}, {kNext, ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Live<VexlorPolyLine>().size(), 2u);
}

TEST_F(PolylineCommandsGuiTest, ArcsFollowTheTangentAndARefusedPointIsDropped)
{
    Type("POLYLINE");
    // The first tangent arc leaves along +X: from (0,0) to (10,10) it is a quarter
    // circle about (0,10).
    ASSERT_TRUE(Answer({{kFirst, "0,0,0"}, {kNext, "a"}, {kNextArc, "10,10,0"}}));
    ASSERT_TRUE(Settle(kNextArc));
    VexlorPolyLine* poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    gp_Pnt middle;
    const Handle(Geom2d_TrimmedCurve)& arc = poly->GetSegments()[0];
    // This is the midpoint in parameter of the stored 2D arc, mapped to world. It lies 10 from
    // (0,10) only if the arc is that quarter circle.
    middle = poly->ToWorld(arc->Value((arc->FirstParameter() + arc->LastParameter()) / 2.));
    EXPECT_NEAR(middle.Distance(gp_Pnt(0, 10, 0)), 10., 1e-6);
    // The short way, the midpoint is near (7.07, 2.93); the long way round it would lie above y =
    // 10.
    EXPECT_LT(middle.Y(), 10. - 1e-3);  // the short way round

    // An empty answer inside "second point" goes back to the arc prompt.
    ASSERT_TRUE(Answer({{kNextArc, "s"}, {"Second point of arc : ", ""}}));
    ASSERT_TRUE(Settle(kNextArc));
    // An empty answer at "Next point : " also returns without adding an arc, so the count stays at
    // one.
    ASSERT_TRUE(Answer({{kNextArc, "s"}, {"Second point of arc : ", "20,20,0"}, {"Next point : ", ""}}));
    ASSERT_TRUE(Settle(kNextArc));
    EXPECT_EQ(OnlyPolyline()->GetCurveCount(), 1);

    // A three-point arc, then back to the tangent arc; a point on the end is refused.
    ASSERT_TRUE(Answer({{kNextArc, "s"}, {"Second point of arc : ", "17,13,0"}, {"Next point : ", "20,20,0"}}));
    ASSERT_TRUE(Settle(kNextArc));
    EXPECT_EQ(OnlyPolyline()->GetCurveCount(), 2);
    // The current end point typed as a tangent arc end is refused with "Invalid point", and
    // nothing is added.
    ASSERT_TRUE(Answer({{kNextArc, "20,20,0"}}));
    ASSERT_TRUE(Settle(kNextArc));
    EXPECT_EQ(LastLog(), "Invalid point");
    // "l" returns to line mode: a segment to (30,20), then the empty answer ends the command.
    ASSERT_TRUE(Answer({{kNextArc, "l"}, {kNext, "30,20,0"}, {kNext, ""}}));
    ASSERT_TRUE(WaitIdle());
    poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->GetCurveCount(), 3);
    EXPECT_TRUE(Near(poly->GetEndPoint(), gp_Pnt(30, 20, 0)));
}

TEST_F(PolylineCommandsGuiTest, CancelReturnsFalseAndKeepsWhatWasDrawn)
{
    Type("POLYLINE");
    ASSERT_TRUE(Answer({{kFirst, "0,0,0"}, {kNext, "10,0,0"}}));
    // Cancelling marks the run as failed, but the segment already committed stays in the drawing.
    ASSERT_TRUE(CancelAt(kNext));
    EXPECT_FALSE(Succeeded("POLYLINE"));
    EXPECT_TRUE(OnlyPolyline());
}

// Succeeded answers for the latest run only: a cancelled run after a successful
// one of the same command is no success.
TEST_F(PolylineCommandsGuiTest, ACancelledRunAfterASuccessfulOneIsNoSuccess)
{
    Type("POLYLINE");
    ASSERT_TRUE(Answer({{kFirst, "0,0,0"}, {kNext, "10,0,0"}, {kNext, ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("POLYLINE"));
    Type("POLYLINE");
    // The first polyline and this run's segment both remain; only the success flag follows the
    // latest run.
    ASSERT_TRUE(Answer({{kFirst, "20,0,0"}, {kNext, "30,0,0"}}));
    ASSERT_TRUE(CancelAt(kNext));
    EXPECT_FALSE(Succeeded("POLYLINE"));
    EXPECT_EQ(Live<VexlorPolyLine>().size(), 2u);
}

// ---------------------------------------------------------------- PEDIT

TEST_F(PolylineCommandsGuiTest, PeditConvertsACircleIntoAClosedPolyline)
{
    // A circle of radius 20 about the origin, picked at (20,0), a point on the curve.
    const int circle = AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp_Pnt(0, 0, 0), gp::DZ()), 20.));
    Type("PEDIT");
    ASSERT_TRUE(Settle("Select polyline : "));
    Click(PixelOf(gp_Pnt(20, 0, 0)));
    // "y" converts the circle. The empty edit answer leaves the new polyline, and the empty select
    // answer ends PEDIT.
    ASSERT_TRUE(Answer({{"Selected object is not a polyline. Convert it [Yes,No] ? : ", "y"},
                        {"Edit polyline command [Open] : ", ""},
                        {"Select polyline : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("PEDIT"));
    // The conversion erases the circle and leaves one closed polyline in its place.
    EXPECT_TRUE(Db().GetObjectPtr(circle)->IsErased());
    VexlorPolyLine* poly = OnlyPolyline();
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->IsClosed());
}

TEST_F(PolylineCommandsGuiTest, PeditRefusesALineStandingOutOfTheUcsPlane)
{
    // This line climbs in Z from (0,0,0) to (30,0,30), so it does not lie in the XY UCS; the pick
    // is its midpoint.
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(30, 0, 30)));
    Type("PEDIT");
    ASSERT_TRUE(Settle("Select polyline : "));
    Click(PixelOf(gp_Pnt(15, 0, 15)));
    // After the refusal PEDIT asks for a polyline again, and the reason is logged.
    ASSERT_TRUE(Settle("Select polyline : "));
    EXPECT_EQ(LastLog(), "Selected object is not parallel to current UCS");
    ASSERT_TRUE(CancelAt("Select polyline : "));
    EXPECT_FALSE(Succeeded("PEDIT"));
    EXPECT_TRUE(Live<VexlorPolyLine>().empty());
}

// Three lines picked in the order A, B, C: A chains only onto B, B onto the
// polyline, C onto nothing. The repeated pass joins B, then A.
TEST_F(PolylineCommandsGuiTest, PeditJoinTakesACurveThatChainsOnlyAfterAnother)
{
    // The polyline runs (0,0)→(20,0). Line b starts at its end (20,0), and line a starts at b's
    // end (40,0). Line c touches neither.
    auto poly = std::make_unique<VexlorPolyLine>(gp_Ax3());
    ASSERT_TRUE(poly->AddSegment(gp_Pnt(0, 0, 0), gp_Pnt(20, 0, 0)));
    AddEntity(std::move(poly));
    const int a = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(40, 0, 0), gp_Pnt(40, 30, 0)));
    const int b = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(20, 0, 0), gp_Pnt(40, 0, 0)));
    const int c = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 50, 0), gp_Pnt(30, 60, 0)));

    Type("PEDIT");
    ASSERT_TRUE(Settle("Select polyline : "));
    Click(PixelOf(gp_Pnt(10, 0, 0)));
    ASSERT_TRUE(Answer({{"Edit polyline command [Join,Close] : ", "j"}}));
    ASSERT_TRUE(Settle("Select objects to join : "));
    // These are the midpoints of a, b and c, picked in that order.
    for (const gp_Pnt& p : {gp_Pnt(40, 15, 0), gp_Pnt(30, 0, 0), gp_Pnt(15, 55, 0)})
        Click(PixelOf(p));
    ASSERT_TRUE(Answer({{"Select objects to join : ", ""}}));
    ASSERT_TRUE(Settle("Edit polyline command [Join,Close] : "));
    // b joins on the first pass, and a on the repeated pass once b's end is the polyline's end; c
    // never joins.
    EXPECT_TRUE(Log().contains("Added 2 of 3 objects"));

    // "c" closes the joined polyline. The edit prompt then offers only Open, and the two empty
    // answers end PEDIT.
    ASSERT_TRUE(Answer({{"Edit polyline command [Join,Close] : ", "c"},
                        {"Edit polyline command [Open] : ", ""},
                        {"Select polyline : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Db().GetObjectPtr(a)->IsErased());
    EXPECT_TRUE(Db().GetObjectPtr(b)->IsErased());
    EXPECT_FALSE(Db().GetObjectPtr(c)->IsErased());
    VexlorPolyLine* joined = OnlyPolyline();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->GetCurveCount(), 4);  // three pieces and the closing segment
    EXPECT_TRUE(joined->IsClosed());
}
