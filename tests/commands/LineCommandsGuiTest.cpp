// LINE, XLINE and CIRCLE in a real drawing: the prompts, the 1e-7 rule, undo
// steps, the plane of the UCS and the remembered radius.
#include "CommandFixture.h"
#include "SceneFrameCounter.h"

#include <V3d_View.hxx>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"
#include "database/VexlorXLine.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorView.h"

class LineCommandsGuiTest : public CommandFixture {
protected:
    // The rubber band's yellow on the screen within two pixels of a view pixel.
    bool BandOnScreen(const QPoint& pixel) const
    {
        return ScreenShowsNear(pixel, 2, [](const QColor& c) { return c.red() > 150 && c.green() > 150 && c.blue() < 100; });
    }
};

TEST_F(LineCommandsGuiTest, LineDrawsAChainWithOneUndoStepPerSegment)
{
    const int undo = Db().GetUndoCount();
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"},
                        {"Next point : ", "10,0,0"},
                        {"Next point : ", "10,5,0"},
                        {"Next point : ", ""},
                        {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("LINE"));
    const std::vector<VexlorLine*> lines = Live<VexlorLine>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Near(lines[0]->p1, gp_Pnt(0, 0, 0)));
    EXPECT_TRUE(Near(lines[0]->p2, gp_Pnt(10, 0, 0)));
    EXPECT_TRUE(Near(lines[1]->p1, gp_Pnt(10, 0, 0)));
    EXPECT_TRUE(Near(lines[1]->p2, gp_Pnt(10, 5, 0)));
    EXPECT_EQ(Db().GetUndoCount(), undo + 2);

    ASSERT_TRUE(Db().Undo());
    EXPECT_EQ(Live<VexlorLine>().size(), 1u);
}

// The prompt of each request is on the screen, not only in its label: between
// two requests the prompt is blank for a moment, and the request after that
// showed a blank line until the pointer next crossed the command line.
TEST_F(LineCommandsGuiTest, EachPointRequestShowsItsPromptOnTheScreen)
{
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    const QLabel* prompt = doc->GetLineInput().findChild<QLabel*>("prompt");
    ASSERT_TRUE(prompt);
    // Dark text pixels where the screen shows the prompt label.
    const auto inkOnScreen = [prompt] {
        const QPoint corner = prompt->mapToGlobal(QPoint(0, 0));
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, corner.x(), corner.y(), prompt->width(), prompt->height())
                                 .toImage();
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ink += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
        return ink;
    };
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"}}));
    for (const char* point : {"10,0,0", "10,5,0", "0,5,0"}) {
        ASSERT_TRUE(Answer({{"Next point : ", point}}));
        ASSERT_TRUE(WaitForQuietPrompt("Next point : "));
        // Time to draw it (the blank line stayed for good, until the pointer moved).
        EXPECT_TRUE(PumpUntil([&] { return inkOnScreen() > 20; }, 3000)) << "after " << point;
    }
    ASSERT_TRUE(Answer({{"Next point : ", ""}, {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
}

// The rubber band follows the pointer over the drawing's last frame, without
// drawing the drawing again: in a big drawing a full frame a move made the band
// lag far behind the pointer.
TEST_F(LineCommandsGuiTest, TheRubberBandFollowsThePointerWithoutDrawingTheDrawingAgain)
{
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    for (double y : {-20., 20.})
        AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-40, y, 0), gp_Pnt(40, y, 0)));
    Handle(SceneFrameCounter) counter = new SceneFrameCounter;
    doc->Context()->Display(counter, 0, -1, true);
    ASSERT_GT(counter->Frames(), 0);
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("Next point : "));
    Hover(gp_Pnt(30, 0, 0));
    const int framesBefore = FramesWhenDrawn(*view, *counter);
    ASSERT_GT(framesBefore, 0);
    for (const gp_Pnt& end : {gp_Pnt(30, 30, 0), gp_Pnt(-30, 10, 0), gp_Pnt(-10, -30, 0)}) {
        Hover(end);
        const QPoint middle = (PixelOf(gp_Pnt(0, 0, 0)) + PixelOf(end)) / 2;
        EXPECT_TRUE(PumpUntil([&] { return BandOnScreen(middle); }, 3000)) << end.X() << " " << end.Y();
        // Where the band was before, nothing stays.
        const QPoint before = (PixelOf(gp_Pnt(0, 0, 0)) + PixelOf(gp_Pnt(30, 0, 0))) / 2;
        EXPECT_FALSE(BandOnScreen(before));
    }
    EXPECT_EQ(counter->Frames(), framesBefore);
    // A point typed ends the request and adds a segment: the drawing is drawn with
    // it by the commit and by the command's refresh of the view, not also for the
    // band's end; the band is gone from where it was.
    ASSERT_TRUE(Answer({{"Next point : ", "-30,10,0"}}));
    ASSERT_TRUE(Settle("Next point : "));
    ASSERT_EQ(Live<VexlorLine>().size(), 3u);
    const int framesAfter = FramesWhenDrawn(*view, *counter);
    ASSERT_GT(framesAfter, framesBefore);
    EXPECT_LE(framesAfter, framesBefore + 2 + 1);  // and the one asked for there
    EXPECT_FALSE(BandOnScreen((PixelOf(gp_Pnt(0, 0, 0)) + PixelOf(gp_Pnt(-10, -30, 0))) / 2));
    ASSERT_TRUE(CancelAt("Next point : "));
    ASSERT_TRUE(WaitIdle());
    doc->Context()->Remove(counter, true);
}

// Seen from above at an angle, a band reaching far beyond a small drawing leaves
// the depth range the drawing's frame was fitted to: it is still drawn whole.
TEST_F(LineCommandsGuiTest, ARubberBandFarBeyondTheDrawingIsDrawnWhole)
{
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-2, 0, 0), gp_Pnt(2, 0, 0)));
    const Handle(V3d_View)& v = view->View();
    v->SetProj(V3d_XposYnegZpos);
    v->SetAt(0, 0, 0);
    v->SetSize(4000);
    v->Redraw();
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("Next point : "));
    for (const gp_Pnt& end : {gp_Pnt(1200, -1200, 0), gp_Pnt(-1200, 1200, 0)}) {
        Hover(end);
        const QPoint pixel = PixelOf(gp_Pnt(end.XYZ() * 0.9));
        ASSERT_TRUE(view->rect().contains(pixel));
        EXPECT_TRUE(PumpUntil([&] { return BandOnScreen(pixel); }, 3000)) << end.X() << " " << end.Y();
    }
    ASSERT_TRUE(CancelAt("Next point : "));
    ASSERT_TRUE(WaitIdle());
}

TEST_F(LineCommandsGuiTest, LineAsksAgainForAPointWithinTheToleranceOfTheStart)
{
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "1,1,0"}, {"Next point : ", "1,1.00000009,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("Next point : "));
    EXPECT_EQ(CurveCount(), 0);
    EXPECT_EQ(LastLog(), "Next point : 1,1.00000009,0");

    ASSERT_TRUE(Answer({{"Next point : ", "1,1.0000002,0"}, {"Next point : ", ""}, {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Live<VexlorLine>().size(), 1u);
}

TEST_F(LineCommandsGuiTest, XLineDrawsEveryFurtherLineThroughTheFirstPoint)
{
    Type("XLINE");
    ASSERT_TRUE(Answer({{"First point : ", "2,3,0"},
                        {"Second point : ", "12,3,0"},
                        {"Second point : ", "2,3,0"},  // on the first point: asked again
                        {"Second point : ", "2,-7,0"},
                        {"Second point : ", ""},
                        {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("XLINE"));
    const std::vector<VexlorXLine*> xlines = Live<VexlorXLine>();
    ASSERT_EQ(xlines.size(), 2u);
    for (VexlorXLine* x : xlines)
        EXPECT_TRUE(Near(x->p, gp_Pnt(2, 3, 0)));
    EXPECT_TRUE(xlines[0]->dir.IsEqual(gp::DX(), 1e-9));
    EXPECT_TRUE(xlines[1]->dir.IsEqual(-gp::DY(), 1e-9));
}

TEST_F(LineCommandsGuiTest, CircleLiesInTheUcsPlaneThroughItsCentre)
{
    // A UCS standing on the world YZ plane: typed x, y are world y, z.
    ASSERT_TRUE(view->SetUcs(gp_Ax3(gp_Pnt(0, 0, 0), gp::DX(), gp::DY())));
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "0,0,0"}, {"Radius : ", "3,4,0"}, {"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    const std::vector<VexlorCircle*> circles = Live<VexlorCircle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->GetRadius(), 5., 1e-9);
    EXPECT_TRUE(circles[0]->GetLocation().Direction().IsEqual(gp::DX(), 1e-9));
    EXPECT_TRUE(Near(circles[0]->GetLocation().Location(), gp_Pnt(0, 0, 0)));
}

TEST_F(LineCommandsGuiTest, CircleOffersTheLastRadiusAlsoAfterSaveAndReopen)
{
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "0,0,0"},
                        {"Radius : ", "3,4,0"},
                        {"Center point : ", "20,0,0"},
                        {"Radius (5) : ", "20,0,0"},  // radius 0: skipped, yet the next default
                        {"Center point : ", "40,0,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("Radius (0) : "));
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("CIRCLE"));
    EXPECT_EQ(Live<VexlorCircle>().size(), 1u);

    // Only a drawn circle stores its radius, and the drawing file keeps it.
    QTemporaryDir dir;
    const QString file = dir.filePath("circles.vxd");
    ASSERT_TRUE(doc->SaveAs(file));
    CloseDocument();
    OpenDocument();
    TopView();
    ASSERT_TRUE(doc->Open(file));

    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "30,0,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("Radius (5) : "));
    Hover(gp_Pnt(45, 10, 0));  // the default is a distance towards the cursor
    ASSERT_TRUE(Answer({{"Radius (5) : ", ""}, {"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    const std::vector<VexlorCircle*> circles = Live<VexlorCircle>();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[1]->GetRadius(), 5., 1e-9);
    EXPECT_TRUE(Near(circles[1]->GetLocation().Location(), gp_Pnt(30, 0, 0)));
}

TEST_F(LineCommandsGuiTest, ATypedRadiusNeedsNoMouse)
{
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "0,0,0"},
                        {"Radius : ", "7"},
                        {"Center point : ", "30,0,0"},
                        {"Radius (7) : ", ""},
                        {"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    const std::vector<VexlorCircle*> circles = Live<VexlorCircle>();
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_NEAR(circles[0]->GetRadius(), 7., 1e-9);
    EXPECT_NEAR(circles[1]->GetRadius(), 7., 1e-9);
}

TEST_F(LineCommandsGuiTest, StartingCircleEmptiesTheRedoList)
{
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)));
    ASSERT_TRUE(Db().Undo());
    ASSERT_EQ(Db().GetRedoCount(), 1);
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("CIRCLE"));
    EXPECT_EQ(Db().GetRedoCount(), 0);
    EXPECT_EQ(CurveCount(), 0);
}

TEST_F(LineCommandsGuiTest, AnEmptyRadiusWithoutADefaultEndsCircle)
{
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "0,0,0"}, {"Radius : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("CIRCLE"));
    EXPECT_EQ(CurveCount(), 0);
}
