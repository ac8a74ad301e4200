// Picking with the mouse in the drawing bench's view: which entity a click takes,
// and how hover and selection look.
#include "CommandFixture.h"
#include "SceneFrameCounter.h"

#include <algorithm>

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropClicks.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "interaction/ViewFrameBuffers.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
const QString kShade = "Shade [Wireframe,Flat,Gouraud,Textured,Hidden] : ";

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const Image_PixMap& image, const QPoint& p)
{
    const Quantity_ColorRGBA c = image.PixelColor(p.x(), p.y());
    double r, g, b;
    c.GetRGB().Values(r, g, b, Quantity_TOC_RGB);  // the 8-bit values as stored, not converted
    return {int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5)};
}

// Orange: strong red, half green, little blue.
bool IsSelectionColour(const Rgb& c) { return c.r > 150 && c.g > c.b + 40 && c.r > c.g + 40 && c.b < 80; }
// Cyan: little red, green and blue alike.
bool IsHoverColour(const Rgb& c) { return c.r < 80 && c.g > 100 && c.b > 100; }
bool IsGrey(const Rgb& c) { return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; }

// Whether a pixel within one of `at` matches.
template <class Predicate>
bool AnyNear(const Image_PixMap& image, const QPoint& at, Predicate is)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (is(PixelAt(image, at + QPoint(dx, dy))))
                return true;
    return false;
}

bool IsBlack(const Rgb& c) { return c.r < 30 && c.g < 30 && c.b < 30; }

}  // namespace

class PickingGuiTest : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (!HasView())
            GTEST_SKIP() << "needs a display";
    }

    void Run(const QString& command, const QString& prompt, const QString& answer)
    {
        Type(command);
        ASSERT_TRUE(Answer({{prompt, answer}}));
        ASSERT_TRUE(WaitIdle());
        PumpEvents(20);
    }
    void Axo() { Run("VIEW", kView, "a"); }
    void Shade(const QString& keyword) { Run("SHADE", kShade, keyword); }

    // The drawn image, without refitting the view; valid until the next shot.
    const Image_PixMap& Shot()
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kViewWidth, kViewHeight));
        return shot_;
    }

    // A box in front and one behind it, seen from VIEW A: the top face's centre of
    // the front box covers the inside of the other.
    void TwoBoxesOneBehindTheOther()
    {
        front = AddEntity(std::make_unique<TestBox>(gp_Pnt(0, 0, 0), 40));
        back = AddEntity(std::make_unique<TestBox>(gp_Pnt(-35, 55, -35), 40));
        Axo();
        onFront = PixelOf(gp_Pnt(20, 20, 40));
        const QPoint insideBack = PixelOf(gp_Pnt(-25, 65, -5));  // 45 units further along the sight line
        ASSERT_LE((onFront - insideBack).manhattanLength(), 2);
    }

    // The share of the hover colour in the 31 x 31 pixels around a view pixel, as
    // the screen shows them once the events so far are handled.
    double HoverShareOnScreen(const QPoint& pixel)
    {
        PumpEvents(100);
        const QPoint corner = view->mapToGlobal(pixel - QPoint(15, 15));
        const QImage patch = QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 31, 31).toImage();
        int hover = 0;
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x) {
                const QColor c = patch.pixelColor(x, y);
                hover += IsHoverColour({c.red(), c.green(), c.blue()}) ? 1 : 0;
            }
        return double(hover) / (patch.width() * patch.height());
    }

    int front = -1, back = -1;
    QPoint onFront;

private:
    Image_PixMap shot_;
};

TEST_F(PickingGuiTest, AClickTakesTheSolidInFrontOfAnother)
{
    TwoBoxesOneBehindTheOther();
    const QString idle = Prompt();
    Click(onFront);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(doc->GetSelectedIds(), std::vector<int>{front});
    EXPECT_EQ(Prompt(), idle);  // no selection window was opened
}

TEST_F(PickingGuiTest, ASinglePickTakesTheSolidInFrontOfAnother)
{
    TwoBoxesOneBehindTheOther();
    int picked = -1;
    RegisterTestCommand("PICKSHAPE", [&picked](VexlorDocument* d) {
        gp_Pnt p;
        return d->GetEntity("Select a shape", p, picked) == InputResult::Value;
    });
    Type("PICKSHAPE");
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Select a shape"); }));
    Click(onFront);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Succeeded("PICKSHAPE"));
    EXPECT_EQ(picked, front);
}

TEST_F(PickingGuiTest, ASolidHoveredOrSelectedIsTintedAllOver)
{
    TwoBoxesOneBehindTheOther();
    Shade("f");
    const QPoint face = PixelOf(gp_Pnt(30, 10, 40));  // inside the front box's top face
    ASSERT_TRUE(IsGrey(PixelAt(Shot(), face)));

    MoveMouse(face);
    EXPECT_TRUE(IsHoverColour(PixelAt(Shot(), face)));
    Click(face);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{front});
    MoveMouse(QPoint(5, 5));  // off every entity: the hover ends
    const Image_PixMap& selected = Shot();
    EXPECT_TRUE(IsSelectionColour(PixelAt(selected, face)));
    EXPECT_TRUE(IsGrey(PixelAt(selected, PixelOf(gp_Pnt(-20, 90, 5)))));  // the box behind: as it was
}

// What the window shows (not an image rendered again off the screen): the hover
// is drawn over a copy of the scene, and a copy of depth that lost precision let
// the shape's own faces show through it in stripes.
TEST_F(PickingGuiTest, TheHoverCoversAShadedFaceOnTheScreenWhetherSelectedOrNot)
{
    TwoBoxesOneBehindTheOther();
    Shade("g");
    const QPoint face = PixelOf(gp_Pnt(20, 20, 40));
    auto hoverShare = [&] { return HoverShareOnScreen(face); };
    MoveMouse(face);
    EXPECT_EQ(hoverShare(), 1.0);
    Click(face);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{front});
    MoveMouse(QPoint(5, 5));
    MoveMouse(face);
    EXPECT_EQ(hoverShare(), 1.0);
}

// A view in a tab at the back gives up its window-sized frame buffers; clicked to
// the front again, it draws the scene and its hover as before.
TEST_F(PickingGuiTest, AViewAtTheBackHoldsNoFrameBuffersAndAtTheFrontShowsItsHoverAgain)
{
    TwoBoxesOneBehindTheOther();
    Shade("g");
    const QPoint face = PixelOf(gp_Pnt(20, 20, 40));
    EXPECT_GT(FrameBufferBytes(view->View()), 0u);

    VexlorView* second = views->AddView(doc.get());  // a second view of the drawing, in front
    ASSERT_TRUE(second);
    PumpEvents(100);
    ASSERT_FALSE(view->isVisible());
    EXPECT_EQ(FrameBufferBytes(view->View()), 0u);
    EXPECT_GT(FrameBufferBytes(second->View()), 0u);

    QTabBar* tabs = views->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(views->indexOf(view)).center());
    ASSERT_TRUE(view->isVisible());
    MoveMouse(face);
    EXPECT_EQ(HoverShareOnScreen(face), 1.0);
    EXPECT_GT(FrameBufferBytes(view->View()), 0u);
    EXPECT_EQ(FrameBufferBytes(second->View()), 0u);
}

TEST_F(PickingGuiTest, ACurveHoveredOrSelectedTakesAColourOfItsOwn)
{
    // A white line, drawn in the top view.
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    view->View()->Redraw();
    const QPoint on = PixelOf(gp_Pnt(10, 20, 0));
    ASSERT_TRUE(AnyNear(Shot(), on, [](const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; }));

    MoveMouse(on);
    EXPECT_TRUE(AnyNear(Shot(), on, IsHoverColour));
    Click(on);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds().size(), 1u);
    MoveMouse(QPoint(5, 5));
    EXPECT_TRUE(AnyNear(Shot(), PixelOf(gp_Pnt(-30, 20, 0)), IsSelectionColour));
}

TEST_F(PickingGuiTest, AnEntityMovedToALayerThatIsOffLeavesTheSelectionAndTheView)
{
    const int off = AddLayer("Off");
    {
        TransactionGuard t(Db().StartTransaction());
        static_cast<VexlorLayer*>(t->GetWrite(off))->SetOn(false);
        ASSERT_TRUE(t.Commit());
    }
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, -20, 0), gp_Pnt(60, -20, 0)));  // stays shown
    const QPoint on = PixelOf(gp_Pnt(10, 20, 0));
    Click(on);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{line});

    LayersDrop& drop = doc->GetLayersDrop();
    ASSERT_TRUE(ChooseLayer(drop, "Off"));
    ASSERT_TRUE(PumpUntil([&] { return LayerOf(line) == off; }));
    ASSERT_TRUE(WaitIdle());
    MoveMouse(QPoint(5, 5));
    EXPECT_TRUE(doc->GetSelectedIds().empty());
    const Image_PixMap& shot = Shot();
    for (const gp_Pnt& p : {gp_Pnt(-40, 20, 0), gp_Pnt(10, 20, 0), gp_Pnt(50, 20, 0)})
        EXPECT_FALSE(AnyNear(shot, PixelOf(p), [](const Rgb& c) { return !IsBlack(c); })) << p.X();
}

// All the selected curves of a batch are drawn by one highlight: each shows
// selected, and only those; a curve taken out of the selection stops showing so,
// and a selected curve that changes shape shows selected where it lies now.
TEST_F(PickingGuiTest, EachSelectedCurveShowsSelectedWhereItLies)
{
    const int top = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 30, 0), gp_Pnt(60, 30, 0)));
    const int middle = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 0, 0), gp_Pnt(60, 0, 0)));
    const int bottom = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, -30, 0), gp_Pnt(60, -30, 0)));
    const auto showsSelected = [&](const Image_PixMap& shot, double y) {
        return AnyNear(shot, PixelOf(gp_Pnt(-40, y, 0)), IsSelectionColour);
    };
    Click(PixelOf(gp_Pnt(-80, 50, 0)));  // nothing there: the first corner of a window
    Click(PixelOf(gp_Pnt(80, -50, 0)));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds().size(), 3u);
    {
        const Image_PixMap& shot = Shot();
        for (double y : {30., 0., -30.})
            EXPECT_TRUE(showsSelected(shot, y)) << y;
    }

    Click(PixelOf(gp_Pnt(20, 0, 0)), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(WaitIdle());
    std::vector<int> ids = doc->GetSelectedIds();
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids, (std::vector<int>{top, bottom}));
    {
        const Image_PixMap& shot = Shot();
        EXPECT_TRUE(showsSelected(shot, 30));
        EXPECT_FALSE(showsSelected(shot, 0));
        EXPECT_TRUE(showsSelected(shot, -30));
    }

    {
        TransactionGuard t(Db().StartTransaction());
        auto* line = t->GetWriteAs<VexlorLine>(top);
        line->p1.SetY(45);
        line->p2.SetY(45);
        ASSERT_TRUE(t.Commit());
    }
    ASSERT_TRUE(WaitIdle());
    const Image_PixMap& shot = Shot();
    EXPECT_TRUE(showsSelected(shot, 45));
    EXPECT_FALSE(showsSelected(shot, 30));
    EXPECT_TRUE(showsSelected(shot, -30));
    EXPECT_FALSE(showsSelected(shot, 0)) << middle;
}

// Moved by the drop-down to a layer that is shown, the entities stay selected,
// drawn so, and taken by the next command, as before the move.
TEST_F(PickingGuiTest, EntitiesMovedToAShownLayerStaySelected)
{
    const int red = AddLayer("Red");
    {
        TransactionGuard t(Db().StartTransaction());
        t->GetWrite(red)->SetColor(Color(255, 0, 0));  // another look: the lines change batch
        ASSERT_TRUE(t.Commit());
    }
    const int upper = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    const int lower = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, -20, 0), gp_Pnt(60, -20, 0)));
    const int kept = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, -50, 0), gp_Pnt(60, -50, 0)));
    Click(PixelOf(gp_Pnt(10, 20, 0)));
    Click(PixelOf(gp_Pnt(10, -20, 0)));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds(), (std::vector<int>{upper, lower}));

    LayersDrop& drop = doc->GetLayersDrop();
    ASSERT_TRUE(ChooseLayer(drop, "Red"));
    ASSERT_TRUE(PumpUntil([&] { return LayerOf(upper) == red && LayerOf(lower) == red; }));
    ASSERT_TRUE(WaitIdle());
    MoveMouse(QPoint(5, 5));
    EXPECT_EQ(doc->GetSelectedIds(), (std::vector<int>{upper, lower}));
    EXPECT_EQ(drop.CurrentName(), "Red");
    const Image_PixMap& shot = Shot();
    for (const gp_Pnt& p : {gp_Pnt(-40, 20, 0), gp_Pnt(40, -20, 0)})
        EXPECT_TRUE(AnyNear(shot, PixelOf(p), IsSelectionColour)) << p.X() << "," << p.Y();

    Enter({"ERASE"});  // takes the selection at once, then asks for more
    ASSERT_TRUE(Answer({{"Select objects : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    const std::vector<VexlorLine*> left = Live<VexlorLine>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], Db().GetObjectPtr(kept));
}

// The selection window follows the pointer over the drawing's last frame,
// without drawing the drawing again.
TEST_F(PickingGuiTest, TheSelectionWindowFollowsThePointerWithoutDrawingTheDrawingAgain)
{
    for (double y : {-20., 20.})
        AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-40, y, 0), gp_Pnt(40, y, 0)));
    Handle(SceneFrameCounter) counter = new SceneFrameCounter;
    doc->Context()->Display(counter, 0, -1, true);
    ASSERT_GT(counter->Frames(), 0);
    // The window's green fill on the screen at a view pixel.
    const auto greenOnScreen = [this](const QPoint& pixel) {
        return ScreenShowsNear(pixel, 0, [](const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; });
    };
    Click(PixelOf(gp_Pnt(-60, 30, 0)));  // nothing there: the first corner
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().rectangleOpen; }));
    const int framesBefore = FramesWhenDrawn(*view, *counter);
    ASSERT_GT(framesBefore, 0);
    for (const gp_Pnt& corner : {gp_Pnt(-10, 10, 0), gp_Pnt(30, -30, 0), gp_Pnt(0, 0, 0)}) {
        MoveMouse(PixelOf(corner));
        const QPoint inside = (PixelOf(gp_Pnt(-60, 30, 0)) + PixelOf(corner)) / 2;
        EXPECT_TRUE(PumpUntil([&] { return greenOnScreen(inside); }, 3000)) << corner.X() << " " << corner.Y();
    }
    EXPECT_FALSE(greenOnScreen(PixelOf(gp_Pnt(20, -25, 0))));  // where the larger window was
    EXPECT_EQ(counter->Frames(), framesBefore);
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
    doc->Context()->Remove(counter, true);
}

// ---- the prompt after a selection window

class SelectionWindowPromptGuiTest : public PickingGuiTest {
protected:
    const QPoint empty{150, 120};  // nothing drawn there
    const QString secondPoint = "Second point:";
};

TEST_F(SelectionWindowPromptGuiTest, EscOrAnEmptyEnterAtCommandEndsTheWindowAndBringsThePromptBack)
{
    RegisterTestCommand("DONOTHING", [](VexlorDocument*) { return true; });
    Type("DONOTHING");
    ASSERT_TRUE(WaitIdle());
    const QString idle = Prompt();
    const qsizetype commands = CommandHistory().size();

    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "empty Enter");
        Click(empty);
        ASSERT_TRUE(PumpUntil([&] { return Prompt() == secondPoint; }));
        if (esc)
            PressKey(Qt::Key_Escape);
        else
            Type("");
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Prompt(), idle);
        EXPECT_FALSE(doc->ReadInputFlags().rectangleOpen);
        EXPECT_EQ(CommandHistory().size(), commands);  // nothing was repeated
    }
    // Back at the idle prompt an empty Enter repeats the last command again.
    Type("");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(CommandHistory().size(), commands + 1);
}

TEST_F(SelectionWindowPromptGuiTest, AnEmptyEnterInsideARequestDropsTheWindowAndAsksAgain)
{
    int result = -2;
    RegisterTestCommand("SELECTSOME", [&result](VexlorDocument* d) {
        VexlorSelection selection;
        result = int(d->GetSelection("Select objects", selection, nullptr));
        return true;
    });
    const QString idle = Prompt();
    Type("SELECTSOME");
    ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Select objects"); }));
    const QString asked = Prompt();
    Click(empty);
    ASSERT_TRUE(PumpUntil([&] { return Prompt() == secondPoint; }));
    Type("");
    ASSERT_TRUE(Settle(asked));
    EXPECT_FALSE(doc->ReadInputFlags().rectangleOpen);
    Type("");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(result, int(InputResult::Empty));
    EXPECT_EQ(Prompt(), idle);
}

// The wheel zooms about the still pointer: what lies under it afterwards is
// hovered, not what lay there before the zoom.
TEST_F(PickingGuiTest, AfterAWheelZoomTheHoverIsWhatLiesUnderThePointer)
{
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    const QPoint pointer = PixelOf(gp_Pnt(10, 20, 0)) + QPoint(0, 2);  // just beside the line
    MoveMouse(pointer);
    ASSERT_TRUE(doc->Context()->HasDetected());
    ASSERT_TRUE(AnyNear(Shot(), PixelOf(gp_Pnt(-30, 20, 0)), IsHoverColour));

    TurnWheel(pointer, 4);  // the line moves away from the pointer
    ASSERT_GT((PixelOf(gp_Pnt(10, 20, 0)) - pointer).manhattanLength(), 15);
    EXPECT_FALSE(doc->Context()->HasDetected());
    const QPoint onLine = PixelOf(gp_Pnt(-5, 20, 0));
    EXPECT_FALSE(AnyNear(Shot(), onLine, IsHoverColour));
    EXPECT_TRUE(AnyNear(Shot(), onLine, [](const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; }));

    TurnWheel(pointer, -4);  // and back under it
    EXPECT_TRUE(doc->Context()->HasDetected());
    EXPECT_TRUE(AnyNear(Shot(), PixelOf(gp_Pnt(-30, 20, 0)), IsHoverColour));
}
