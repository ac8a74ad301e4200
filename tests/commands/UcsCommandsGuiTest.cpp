// UCS and UCSICON on the drawing bench's view: the options by their prefixes,
// frames from points and from curves, and refused frames that change nothing.
#include "CommandFixture.h"

#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"
#include "interaction/VexlorView.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <algorithm>

namespace {
const QString kUcs = "UCS [Dialog,Previous,World,OBject,Face,View,ORigin,3points,ZAxis,X,Y,Z] : ";

// Pixels not of the black background within 120 pixels of the centre, in the view as drawn.
int LitPixelsAround(VexlorView& view, const QPoint& centre)
{
    Image_PixMap shot;
    view.View()->Redraw();
    if (!view.View()->ToPixMap(shot, view.width(), view.height()))
        return -1;
    int lit = 0;
    for (int y = std::max(0, centre.y() - 120); y < std::min(int(shot.Height()), centre.y() + 120); ++y)
        for (int x = std::max(0, centre.x() - 120); x < std::min(int(shot.Width()), centre.x() + 120); ++x) {
            const Quantity_Color c = shot.PixelColor(x, y).GetRGB();
            if (c.Red() + c.Green() + c.Blue() > 0.3)
                ++lit;
        }
    return lit;
}

bool SameFrame(const gp_Ax3& a, const gp_Ax3& b)
{
    return a.Location().Distance(b.Location()) < 1e-9 && a.Direction().IsEqual(b.Direction(), 1e-9) &&
           a.XDirection().IsEqual(b.XDirection(), 1e-9);
}
}  // namespace

class UcsCommandsGuiTest : public CommandFixture {};

// What each typed prefix starts, by the keyword rules: "z" is Z itself, "za" ZAxis.
TEST_F(UcsCommandsGuiTest, PrefixesChooseTheirOptions)
{
    struct Case {
        const char* typed;
        const char* next;  // the prompt that follows, or the message printed
    };
    const Case cases[] = {{"z", "Not yet implemented"},       {"za", "UCS origin point : "},
                          {"ob", "Select object : "},         {"or", "Not yet implemented"},
                          {"3", "UCS origin point : "},       {"d", "Not yet implemented"},
                          {"p", "No previous UCS available"}, {"f", "Not yet implemented"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type("UCS");
        ASSERT_TRUE(Answer({{kUcs, c.typed}}));
        if (QString(c.next).endsWith(" : ")) {
            ASSERT_TRUE(CancelAt(c.next));
        } else {
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(LastLog(), c.next);
            EXPECT_TRUE(Succeeded("UCS"));
        }
    }
    EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3()));
}

TEST_F(UcsCommandsGuiTest, ThreePointsSetTheFrameAndPreviousGoesBack)
{
    Type("UCS");
    ASSERT_TRUE(Answer({{kUcs, "3"},
                        {"UCS origin point : ", "1,2,3"},
                        {"Point on positive X Axis direction : ", "1,5,3"},
                        {"Point on positive Y Axis direction : ", "-4,2,3"}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("UCS"));
    EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3(gp_Pnt(1, 2, 3), gp::DZ(), gp::DY())));

    Type("UCS");
    ASSERT_TRUE(Answer({{kUcs, "p"}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3()));
}

// Collinear or coinciding points define no frame: the UCS and its history stay.
TEST_F(UcsCommandsGuiTest, PointsThatDefineNoFrameLeaveTheUcsAsItWas)
{
    const std::vector<std::vector<std::pair<QString, QString>>> dialogues = {
        {{kUcs, "3"},
         {"UCS origin point : ", "0,0,0"},
         {"Point on positive X Axis direction : ", "10,0,0"},
         {"Point on positive Y Axis direction : ", "-5,0,0"}},
        {{kUcs, "3"},
         {"UCS origin point : ", "0,0,0"},
         {"Point on positive X Axis direction : ", "0,0,0"},
         {"Point on positive Y Axis direction : ", "0,5,0"}},
        {{kUcs, "za"}, {"UCS origin point : ", "2,2,2"}, {"Point on positive Z Axis direction : ", "2,2,2"}},
    };
    for (const auto& dialogue : dialogues) {
        Type("UCS");
        ASSERT_TRUE(Answer(dialogue));
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(LastLog(), "Invalid plane");
        EXPECT_TRUE(Succeeded("UCS"));
        EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3()));
        EXPECT_TRUE(view->UcsHistory().empty());
    }
}

TEST_F(UcsCommandsGuiTest, CancelledAtTheYPointReturnsTrueAndChangesNothing)
{
    Type("UCS");
    ASSERT_TRUE(Answer({{kUcs, "3"}, {"UCS origin point : ", "1,1,1"}, {"Point on positive X Axis direction : ", "5,1,1"}}));
    ASSERT_TRUE(CancelAt("Point on positive Y Axis direction : "));
    EXPECT_TRUE(Succeeded("UCS"));
    EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3()));
}

TEST_F(UcsCommandsGuiTest, ZAxisStandsTheFrameOnTheNormal)
{
    Type("UCS");
    ASSERT_TRUE(
        Answer({{kUcs, "za"}, {"UCS origin point : ", "0,0,5"}, {"Point on positive Z Axis direction : ", "10,0,5"}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(view->Ucs().Direction().IsEqual(gp::DX(), 1e-9));
    EXPECT_TRUE(Near(view->Ucs().Location(), gp_Pnt(0, 0, 5)));
}

// A circle keeps the plane it was drawn in; OBject gives that plane back. A line has none.
TEST_F(UcsCommandsGuiTest, ObjectTakesTheCurvesPlane)
{
    const gp_Ax3 tilted(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 1), gp::DX());
    AddEntity(std::make_unique<VexlorCircle>(tilted, 20.));
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(50, -50, 0), gp_Pnt(90, -50, 0)));

    Type("UCS");
    ASSERT_TRUE(Answer({{kUcs, "ob"}}));
    ASSERT_TRUE(Settle("Select object : "));
    Click(PixelOf(gp_Pnt(70, -50, 0)));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LastLog(), "Selected object don't define an UCS");
    EXPECT_TRUE(SameFrame(view->Ucs(), gp_Ax3()));

    Type("UCS");
    ASSERT_TRUE(Answer({{kUcs, "ob"}}));
    ASSERT_TRUE(Settle("Select object : "));
    Click(PixelOf(gp_Pnt(20, 0, 0)));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(SameFrame(view->Ucs(), tilted));
}

TEST_F(UcsCommandsGuiTest, UcsIconTwiceLeavesTheIconAsItWas)
{
    const bool shown = view->IsUcsIconShown();
    Type("UCSICON");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(view->IsUcsIconShown(), !shown);
    Type("UCSICON");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(view->IsUcsIconShown(), shown);
    EXPECT_TRUE(Succeeded("UCSICON"));
}

// What a person sees: the icon at the origin goes with the first UCSICON and comes
// back with the second.
TEST_F(UcsCommandsGuiTest, UcsIconHidesAndShowsTheIconInTheView)
{
    const QPoint origin = PixelOf(gp_Pnt(0, 0, 0));
    const int shown = LitPixelsAround(*view, origin);
    ASSERT_GT(shown, 50);
    Type("UCSICON");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(PumpUntil([&] { return LitPixelsAround(*view, origin) == 0; }, 3000));
    Type("UCSICON");
    ASSERT_TRUE(WaitIdle());
    // Back at the size the view gives it now (it was placed before the test's view was set).
    EXPECT_TRUE(PumpUntil([&] { return LitPixelsAround(*view, origin) > 50; }, 3000));
}
