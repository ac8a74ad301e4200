// What all six curve commands share: the end with an empty first input, the
// return value of Esc before and after drawing, one undo step per curve; and
// drawing with the mouse.
#include "CommandFixture.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QDir>
#include <QImage>

#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLine.h"
#include "database/VexlorXLine.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorView.h"

// Adds nothing to CommandFixture; it only gathers the tests below under one suite name.
class DrawCommandsGuiTest : public CommandFixture {};

namespace {

// One row per curve command: its name, the prompt it opens with, the answers that draw exactly one
// curve, and the prompt it shows once that curve is drawn, where the tests press Esc.
struct DrawCase {
    QString command;
    QString firstPrompt;
    std::vector<std::pair<QString, QString>> oneCurve;  // the dialogue that draws one curve
    QString promptAfter;                                // what it asks next
};

const std::vector<DrawCase>& DrawCases()
{
    // Built once on first call and kept for the run; the order matches the order
    // TheCommandsAreRegisteredInOrder expects, and every table-driven test walks all six rows.
    static const std::vector<DrawCase> cases = {
        {"XLINE", "First point : ", {{"First point : ", "0,0,0"}, {"Second point : ", "10,0,0"}}, "Second point : "},
        {"LINE", "First point : ", {{"First point : ", "0,0,0"}, {"Next point : ", "10,0,0"}}, "Next point : "},
        {"CIRCLE", "Center point : ", {{"Center point : ", "0,0,0"}, {"Radius : ", "3,4,0"}}, "Center point : "},
        {"ARC",
         "First point : ",
         {{"First point : ", "0,0,0"}, {"Second point : ", "5,5,0"}, {"Third point : ", "10,0,0"}},
         "First point : "},
        {"ELLIPSE",
         "Axis endpoint of ellipse or [Center] : ",
         {{"Axis endpoint of ellipse or [Center] : ", "0,0,0"},
          {"Other axis endpoint : ", "10,0,0"},
          {"Distance to other axis : ", "5,3,0"}},
         "Distance to other axis : "},
        {"ELLIPSEARC",
         "Axis endpoint of ellipse or [Center] : ",
         {{"Axis endpoint of ellipse or [Center] : ", "0,0,0"},
          {"Other axis endpoint : ", "10,0,0"},
          {"Distance to other axis : ", "5,3,0"},
          {"Start angle of arc : ", "0"},
          {"End angle of arc : ", "90"}},
         "Distance to other axis : "},
    };
    return cases;
}

}  // namespace

// Only requires the six names to stand together in this order from XLINE on; other commands may
// come before or after them. If fewer than six names follow XLINE, mid returns a shorter list and
// the comparison fails.
TEST_F(DrawCommandsGuiTest, TheCommandsAreRegisteredInOrder)
{
    QStringList names;
    for (const auto& [name, fn] : CommandRegistry())
        names << name;
    const QStringList expected = {"XLINE", "LINE", "CIRCLE", "ARC", "ELLIPSE", "ELLIPSEARC"};
    const qsizetype at = names.indexOf("XLINE");
    ASSERT_GE(at, 0);
    EXPECT_EQ(names.mid(at, expected.size()), expected);
}

// Each command is typed in lower case and answered with an empty line at its first prompt; success
// is checked per command, and that none drew a curve is checked once after all six.
TEST_F(DrawCommandsGuiTest, AnEmptyFirstInputEndsTheCommandWithTrue)
{
    for (const DrawCase& c : DrawCases()) {
        SCOPED_TRACE(c.command.toStdString());
        Type(c.command.toLower());
        ASSERT_TRUE(Answer({{c.firstPrompt, ""}}));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Succeeded(c.command.toLower()));
    }
    EXPECT_EQ(CurveCount(), 0);
}

TEST_F(DrawCommandsGuiTest, EscReturnsWhetherTheRunDrewAnythingAndKeepsWhatItDrew)
{
    for (const DrawCase& c : DrawCases()) {
        SCOPED_TRACE(c.command.toStdString());
        // A run cancelled before drawing must leave CommandHistory as long as it was; the test
        // reads that unchanged length as the false return.
        const int history = int(CommandHistory().size());
        Type(c.command);
        ASSERT_TRUE(CancelAt(c.firstPrompt));
        EXPECT_EQ(CommandHistory().size(), history) << "false before drawing";

        const int curves = CurveCount();
        const int undo = Db().GetUndoCount();
        Type(c.command);
        ASSERT_TRUE(Answer(c.oneCurve));
        // Waiting for the new curve before Esc keeps the cancel from arriving while the last
        // answer is still being handled.
        ASSERT_TRUE(PumpUntil([&] { return CurveCount() == curves + 1; }));
        ASSERT_TRUE(CancelAt(c.promptAfter));
        EXPECT_TRUE(Succeeded(c.command)) << "true after drawing";
        EXPECT_EQ(CurveCount(), curves + 1);
        // Exactly one undo step per curve, and Esc must not leave a transaction open.
        EXPECT_EQ(Db().GetUndoCount(), undo + 1);
        EXPECT_FALSE(Db().HasOpenTransaction());
    }
}

// Each click waits for a quiet prompt first, so it lands on the prompt it is meant to answer.
TEST_F(DrawCommandsGuiTest, LineCircleAndArcByClicks)
{
    Type("LINE");
    ASSERT_TRUE(WaitForQuietPrompt("First point : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(-60, -40, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Next point : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(-20, -40, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 1; }));
    // LINE chains from the previous point, so this draws the second line from (-20,-40) to
    // (-20,0); only its end is checked below.
    ASSERT_TRUE(ClickAt(gp_Pnt(-20, 0, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 2; }));
    // The first empty answer ends the chain and brings back First point; the second ends LINE.
    ASSERT_TRUE(Answer({{"Next point : ", ""}, {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());

    Type("CIRCLE");
    ASSERT_TRUE(WaitForQuietPrompt("Center point : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(30, 30, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Radius : "));
    // The radius is the distance from the centre (30,30) to this click: 20.
    ASSERT_TRUE(ClickAt(gp_Pnt(50, 30, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Center point : "));
    Type("");
    ASSERT_TRUE(WaitIdle());

    Type("ARC");
    ASSERT_TRUE(WaitForQuietPrompt("First point : "));
    // The three points (20,-30), (40,-10) and (60,-30) are all 20 from (40,-30), giving the centre
    // and radius checked below.
    ASSERT_TRUE(ClickAt(gp_Pnt(20, -30, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Second point : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(40, -10, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Third point : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(60, -30, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 4; }));
    ASSERT_TRUE(Answer({{"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());

    const std::vector<VexlorLine*> lines = Live<VexlorLine>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Near(lines[0]->p1, gp_Pnt(-60, -40, 0)));
    EXPECT_TRUE(Near(lines[0]->p2, gp_Pnt(-20, -40, 0)));
    EXPECT_TRUE(Near(lines[1]->p2, gp_Pnt(-20, 0, 0)));
    const std::vector<VexlorCircle*> circles = Live<VexlorCircle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->GetRadius(), 20., 1e-6);
    EXPECT_TRUE(Near(circles[0]->GetLocation().Location(), gp_Pnt(30, 30, 0)));
    const std::vector<VexlorArc*> arcs = Live<VexlorArc>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->GetRadius(), 20., 1e-6);
    EXPECT_TRUE(Near(arcs[0]->GetLocation().Location(), gp_Pnt(40, -30, 0)));

    // What a person would see: dark background, the three curves drawn.
    Image_PixMap shot;
    // Setting the top view and redrawing before the read-back makes PixelOf and the shot share one
    // camera.
    TopView();
    view->View()->Redraw();
    ASSERT_TRUE(view->View()->ToPixMap(shot, kViewWidth, kViewHeight));
    QImage image(int(shot.Width()), int(shot.Height()), QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Pixel colour components come in 0..1 and are scaled to 0..255 for the QImage.
            const Quantity_Color c = shot.PixelColor(x, y).GetRGB();
            image.setPixel(x, y, qRgb(int(c.Red() * 255), int(c.Green() * 255), int(c.Blue() * 255)));
        }
    // Looks at the 3x3 block around the point's pixel so a curve drawn one pixel off still counts;
    // grey above 128 counts as drawn against the dark background.
    auto litAt = [&](const gp_Pnt& p) {
        const QPoint px = PixelOf(p);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (qGray(image.pixel(px.x() + dx, px.y() + dy)) > 128)
                    return true;
        return false;
    };
    // The middles of both lines, the top and left of the circle, and the arc's middle point: one
    // lit block for each curve of all three commands.
    for (const gp_Pnt& p : {gp_Pnt(-40, -40, 0), gp_Pnt(-20, -20, 0), gp_Pnt(30, 50, 0), gp_Pnt(10, 30, 0),
                            gp_Pnt(40, -10, 0)})
        lit += litAt(p) ? 1 : 0;
    EXPECT_EQ(lit, 5);
    // The picture is written only when the variable names a directory.
    const QByteArray out = qgetenv("DRAVON_SCREENSHOT_DIR");
    if (!out.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(out)).filePath("draw_commands.png"));
}

TEST_F(DrawCommandsGuiTest, XLineEllipseAndEllipseArcByClicks)
{
    Type("XLINE");
    ASSERT_TRUE(ClickAt(gp_Pnt(0, -50, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Second point : "));
    // From (0,-50) to (10,-40) the direction is (1,1,0), normalised before the check below.
    ASSERT_TRUE(ClickAt(gp_Pnt(10, -40, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 1; }));
    ASSERT_TRUE(Answer({{"Second point : ", ""}, {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());

    Type("ELLIPSE");
    ASSERT_TRUE(WaitForQuietPrompt("Axis endpoint of ellipse or [Center] : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(0, 20, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Other axis endpoint : "));
    // The axis endpoints (0,20) and (20,20) put the centre at (10,20) with a major radius of 10.
    ASSERT_TRUE(ClickAt(gp_Pnt(20, 20, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Distance to other axis : "));
    // The click is 6 from the centre across the axis, so the minor radius is 6.
    ASSERT_TRUE(ClickAt(gp_Pnt(10, 26, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 2; }));
    // An empty answer at the repeated distance prompt returns to the first prompt, and a second
    // empty answer ends the command.
    ASSERT_TRUE(Answer({{"Distance to other axis : ", ""}, {"Axis endpoint of ellipse or [Center] : ", ""}}));
    ASSERT_TRUE(WaitIdle());

    Type("ELLIPSEARC");
    ASSERT_TRUE(WaitForQuietPrompt("Axis endpoint of ellipse or [Center] : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(-40, 20, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Other axis endpoint : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(-20, 20, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Distance to other axis : "));
    // With the axis from (-40,20) to (-20,20), the centre is (-30,20), the major radius 10, and
    // this click makes the minor radius 4.
    ASSERT_TRUE(ClickAt(gp_Pnt(-30, 24, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("Start angle of arc : "));
    // The start click lies on the major axis, giving parameter 0; the end click at (-30,30) lies
    // straight above the centre, giving π/2.
    ASSERT_TRUE(ClickAt(gp_Pnt(-20, 20, 0)));
    ASSERT_TRUE(WaitForQuietPrompt("End angle of arc : "));
    ASSERT_TRUE(ClickAt(gp_Pnt(-30, 30, 0)));
    ASSERT_TRUE(PumpUntil([&] { return CurveCount() == 3; }));
    ASSERT_TRUE(Answer({{"Distance to other axis : ", ""}, {"Axis endpoint of ellipse or [Center] : ", ""}}));
    ASSERT_TRUE(WaitIdle());

    const std::vector<VexlorXLine*> xlines = Live<VexlorXLine>();
    ASSERT_EQ(xlines.size(), 1u);
    EXPECT_TRUE(Near(xlines[0]->p, gp_Pnt(0, -50, 0)));
    EXPECT_TRUE(xlines[0]->dir.IsEqual(gp_Dir(1, 1, 0), 1e-6));
    const std::vector<VexlorEllipse*> ellipses = Live<VexlorEllipse>();
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_TRUE(Near(ellipses[0]->GetLocation().Location(), gp_Pnt(10, 20, 0)));
    EXPECT_NEAR(ellipses[0]->GetMajorRadius(), 10., 1e-6);
    EXPECT_NEAR(ellipses[0]->GetMinorRadius(), 6., 1e-6);
    const std::vector<VexlorEllipseArc*> arcs = Live<VexlorEllipseArc>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(Near(arcs[0]->GetLocation().Location(), gp_Pnt(-30, 20, 0)));
    EXPECT_NEAR(arcs[0]->GetMajorRadius(), 10., 1e-6);
    EXPECT_NEAR(arcs[0]->GetMinorRadius(), 4., 1e-6);
    EXPECT_NEAR(arcs[0]->GetFirstParameter(), 0., 1e-6);
    EXPECT_NEAR(arcs[0]->GetLastParameter(), M_PI / 2, 1e-6);
}
