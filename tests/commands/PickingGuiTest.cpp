// Picking with the mouse in the drawing bench's view: which entity a click takes,
// and how hover and selection look.
#include "CommandFixture.h"
#include "FramePixels.h"
#include "SceneFrameCounter.h"

#include <algorithm>
#include <string>
#include <tuple>

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include "common/XTestInput.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "display/EntityOwner.h"
#include "interaction/LayersDrop.h"
#include "interaction/LayersDropClicks.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "interaction/ViewFrameBuffers.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
const QString kShade = "Shade [Wireframe,Flat,Gouraud,Textured,Hidden] : ";

Rgb PixelAt(const Image_PixMap& image, const QPoint& p) { return PixelAt(image, p.x(), p.y()); }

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

    // The share of the hover colour (or another) in the 31 x 31 pixels around a
    // view pixel, as the screen shows them once the events so far are handled.
    double HoverShareOnScreen(const QPoint& pixel, bool (*colour)(const Rgb&) = IsHoverColour)
    {
        PumpEvents(100);
        const QPoint corner = view->mapToGlobal(pixel - QPoint(15, 15));
        const QImage patch = QGuiApplication::primaryScreen()->grabWindow(0, corner.x(), corner.y(), 31, 31).toImage();
        int hover = 0;
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x) {
                const QColor c = patch.pixelColor(x, y);
                hover += colour({c.red(), c.green(), c.blue()}) ? 1 : 0;
            }
        return double(hover) / (patch.width() * patch.height());
    }

    // The entity the hover highlights now, -1 for none.
    int Hovered() const
    {
        return doc->Context()->HasDetected() ? EntityIdOfOwner(doc->Context()->DetectedOwner()) : -1;
    }

    // Whether the screen shows the colour within a few pixels of the view pixel.
    bool OnScreen(const QPoint& pixel, bool (*colour)(const Rgb&))
    {
        PumpEvents(50);
        return ScreenShowsNear(pixel, 3, [colour](const QColor& c) { return colour({c.red(), c.green(), c.blue()}); });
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
// the shape's own faces show through it in stripes. Over a selected shape the
// selection shows, whole, with the pointer still on it or back on it.
TEST_F(PickingGuiTest, TheHoverOrTheSelectionCoversAShadedFaceOnTheScreen)
{
    TwoBoxesOneBehindTheOther();
    Shade("g");
    const QPoint face = PixelOf(gp_Pnt(20, 20, 40));
    MoveMouse(face);
    EXPECT_EQ(HoverShareOnScreen(face), 1.0);
    Click(face);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{front});
    EXPECT_EQ(HoverShareOnScreen(face, IsSelectionColour), 1.0);
    MoveMouse(QPoint(5, 5));
    MoveMouse(face);
    EXPECT_EQ(HoverShareOnScreen(face, IsSelectionColour), 1.0);
    Click(face, Qt::LeftButton, Qt::ShiftModifier);  // out of the selection: hovered again
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(doc->GetSelectedIds().empty());
    EXPECT_EQ(HoverShareOnScreen(face), 1.0);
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

    TurnWheel(pointer, 5);  // the line moves away from the pointer
    QCoreApplication::sendPostedEvents();  // the frame, and the hover found again
    ASSERT_GT((PixelOf(gp_Pnt(10, 20, 0)) - pointer).manhattanLength(), 15);
    EXPECT_FALSE(doc->Context()->HasDetected());
    const QPoint onLine = PixelOf(gp_Pnt(-5, 20, 0));
    EXPECT_FALSE(AnyNear(Shot(), onLine, IsHoverColour));
    EXPECT_TRUE(AnyNear(Shot(), onLine, [](const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; }));

    TurnWheel(pointer, -5);  // and back under it
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(doc->Context()->HasDetected());
    EXPECT_TRUE(AnyNear(Shot(), PixelOf(gp_Pnt(-30, 20, 0)), IsHoverColour));
}

// The notches of the wheel handled before the next frame draw the drawing once,
// together (a big drawing's frame takes long, and notches come faster).
TEST_F(PickingGuiTest, NotchesOfTheWheelDrawTheDrawingOnce)
{
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    Handle(SceneFrameCounter) counter = new SceneFrameCounter;
    doc->Context()->Display(counter, 0, -1, true);
    const QPoint pointer = PixelOf(gp_Pnt(10, 20, 0)) + QPoint(0, 2);
    MoveMouse(pointer);
    ASSERT_TRUE(WaitIdle());
    for (int notches : {1, -1, -2}) {  // the counter stays in view
        const int before = FramesWhenDrawn(*view, *counter);  // none asked for from now on
        ASSERT_GT(before, 0);
        TurnWheel(pointer, notches);
        QCoreApplication::sendPostedEvents();  // a paint event asked for draws now
        EXPECT_EQ(counter->Frames(), before + 1) << notches;
    }
}

// ---- a click takes what the hover shows

// Two lines meeting at an end point, clicked near the joint on either side, with
// both in the pick aperture: the click takes the line the pointer is on, the one
// the hover highlights, whether the two are drawn in one batch or in two; no
// selection window opens.
TEST_F(PickingGuiTest, NearAJointTheClickTakesTheHoveredLineOnEitherSide)
{
    const int red = AddLayer("Red");
    {
        TransactionGuard t(Db().StartTransaction());
        t->GetWrite(red)->SetColor(Color(255, 0, 0));  // another look: another batch
        ASSERT_TRUE(t.Commit());
    }
    const QString idle = Prompt();
    for (const bool oneBatch : {true, false}) {
        SCOPED_TRACE(oneBatch ? "one batch" : "two batches");
        const double y = oneBatch ? 30 : -50;
        const int across = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, y, 0), gp_Pnt(0, y, 0)));
        const int up =
            AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, y, 0), gp_Pnt(40, y + 40, 0)), oneBatch ? -1 : red);
        // One unit is two pixels: each point lies within three pixels of the other line.
        for (const auto& [at, id] : {std::pair{gp_Pnt(-1, y, 0), across}, std::pair{gp_Pnt(1, y + 1, 0), up}}) {
            const QPoint pixel = PixelOf(at);
            MoveMouse(pixel);
            EXPECT_EQ(Hovered(), id);
            Click(pixel);
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(doc->GetSelectedIds(), std::vector<int>{id});
            EXPECT_EQ(Prompt(), idle);  // no selection window
            PressKey(Qt::Key_Escape);
            ASSERT_TRUE(WaitIdle());
            ASSERT_TRUE(PumpUntil([&] { return doc->GetSelectedIds().empty(); }));
        }
    }
}

// Two closed polylines with a side in common: on that side the hover highlights
// one of them and the click takes that one; a Shift+click there takes it out again.
TEST_F(PickingGuiTest, OnASideTwoSquaresShareTheClickTakesTheHoveredOne)
{
    const auto square = [](double x0) {
        auto p = std::make_unique<VexlorPolyLine>();
        EXPECT_TRUE(p->AddSegment(gp_Pnt(x0, -20, 0), gp_Pnt(x0 + 40, -20, 0)));
        EXPECT_TRUE(p->AddSegment(gp_Pnt(x0 + 40, -20, 0), gp_Pnt(x0 + 40, 20, 0)));
        EXPECT_TRUE(p->AddSegment(gp_Pnt(x0 + 40, 20, 0), gp_Pnt(x0, 20, 0)));
        EXPECT_TRUE(p->Close());
        return p;
    };
    const int left = AddEntity(square(-40));
    const int right = AddEntity(square(0));
    const QString idle = Prompt();
    const QPoint onSide = PixelOf(gp_Pnt(0, 5, 0));
    MoveMouse(onSide);
    const int hovered = Hovered();
    ASSERT_TRUE(hovered == left || hovered == right) << hovered;
    Click(onSide);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(doc->GetSelectedIds(), std::vector<int>{hovered});
    EXPECT_EQ(Prompt(), idle);
    Click(onSide, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(doc->GetSelectedIds().empty());
    EXPECT_EQ(Prompt(), idle);
}

// A box with a circle drawn on its top face (z = 0) or its bottom face (z = -40),
// seen from the top; the pixel on the circle also lies on the box's top face.
struct CircleOnABox {
    int box = -1, circle = -1;
    QPoint onCircle;
};

class CircleOnABoxGuiTest : public PickingGuiTest {
protected:
    CircleOnABox Draw(double x, double z)
    {
        CircleOnABox c;
        c.box = AddEntity(std::make_unique<TestBox>(gp_Pnt(x, -40, -40), 40));
        c.circle = AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp_Pnt(x + 20, -20, z), gp::DZ()), 10));
        TopView();
        c.onCircle = PixelOf(gp_Pnt(x + 30, -20, z));
        return c;
    }
};

// In wireframe, and with hidden lines removed (each object's own), the circle is
// seen through the box wherever it lies on it: it wins over the box for the hover
// and the click, even on the bottom face 40 units behind the top one, and EXTRUDE
// makes a solid of it.
TEST_F(CircleOnABoxGuiTest, InWireframeOrHiddenTheCircleIsTakenOverTheBoxAndExtruded)
{
    double x = -150;
    for (const char* mode : {"w", "h"}) {
        Shade(mode);
        for (const double z : {0., -40.}) {
            SCOPED_TRACE(std::string(mode) + (z == 0 ? ", on the top face" : ", on the bottom face"));
            const CircleOnABox c = Draw(x, z);
            x += 75;
            MoveMouse(c.onCircle);
            EXPECT_EQ(Hovered(), c.circle);
            Click(c.onCircle);
            ASSERT_TRUE(WaitIdle());
            ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{c.circle});
            const size_t solidsBefore = Live<VexlorSurfaced>().size();
            Type("EXTRUDE");
            ASSERT_TRUE(Answer({{"Extrude height : ", "10"}, {"Select objects : ", ""}}));
            ASSERT_TRUE(WaitIdle());
            const std::vector<VexlorSurfaced*> solids = Live<VexlorSurfaced>();
            ASSERT_EQ(solids.size(), solidsBefore + 1);
            EXPECT_NE(solids.back(), Db().GetObjectPtr(c.box));  // the newest is the extrusion
        }
    }
}

// Shaded or textured, the box's top face hides a circle on its bottom face: the
// hover and the click take the box.
TEST_F(CircleOnABoxGuiTest, ShadedTheBoxInFrontIsTakenOverACircleBehindItsFace)
{
    const CircleOnABox c = Draw(-20, -40);
    for (const char* mode : {"f", "t"}) {
        SCOPED_TRACE(mode);
        Shade(mode);
        TopView();
        MoveMouse(c.onCircle);
        EXPECT_EQ(Hovered(), c.box);
        Click(c.onCircle);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(doc->GetSelectedIds(), std::vector<int>{c.box});
        PressKey(Qt::Key_Escape);
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(PumpUntil([&] { return doc->GetSelectedIds().empty(); }));
    }
}

// A click on nothing still opens the selection window.
TEST_F(PickingGuiTest, AClickOnNothingOpensTheSelectionWindow)
{
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    const QPoint empty = PixelOf(gp_Pnt(10, -20, 0));
    MoveMouse(empty);
    EXPECT_EQ(Hovered(), -1);
    Click(empty);
    ASSERT_TRUE(PumpUntil([&] { return Prompt() == "Second point:"; }));
    EXPECT_TRUE(doc->ReadInputFlags().rectangleOpen);
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
}

// ---- the hover follows the pointer

// Moved by the X server itself out of the view, over the command line or over the
// layer drop-down, the pointer leaves no hover behind.
TEST_F(PickingGuiTest, TheHoverEndsWhenThePointerLeavesTheView)
{
    XTestInput input;
    ASSERT_TRUE(input.IsValid()) << input.LastError();
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0)));
    const qreal ratio = view->devicePixelRatioF();
    const QPoint on = PixelOf(gp_Pnt(10, 20, 0));
    const QPoint elsewhereOnLine = PixelOf(gp_Pnt(-30, 20, 0));
    QWidget* commandLine = doc->GetLineInput().InputLine();
    for (QWidget* outside : {commandLine, static_cast<QWidget*>(&doc->GetLayersDrop())}) {
        SCOPED_TRACE(outside->metaObject()->className());
        ASSERT_TRUE(input.MoveTo(*view, QPoint(int(on.x() / ratio), int(on.y() / ratio)))) << input.LastError();
        ASSERT_TRUE(PumpUntil([&] { return Hovered() == line; }));
        ASSERT_TRUE(OnScreen(elsewhereOnLine, IsHoverColour));
        ASSERT_TRUE(input.MoveTo(*outside, outside->rect().center())) << input.LastError();
        EXPECT_TRUE(PumpUntil([&] { return Hovered() == -1; }));
        EXPECT_FALSE(OnScreen(elsewhereOnLine, IsHoverColour));
    }
}

// VIEW T refits the drawing under a still pointer: the line hovered before moves
// away from it and is no longer hovered; the one now under it is.
TEST_F(PickingGuiTest, AfterViewTopTheHoverIsWhatLiesUnderTheStillPointer)
{
    view->ShowUcsIcon(false);  // sized by the view's scale, it would change what the next fit takes in
    // Larger than the bench's view: the fit zooms out.
    const int lower = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-300, -150, 0), gp_Pnt(300, -150, 0)));
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-300, 150, 0), gp_Pnt(300, 150, 0)));
    // Where the lower line lies once fitted, and what lies there in the bench's view.
    Run("VIEW", kView, "t");
    const QPoint pointer = PixelOf(gp_Pnt(20, -150, 0));
    TopView();
    gp_Pnt under;
    ASSERT_TRUE(view->PixelToPlane(pointer, under));
    ASSERT_GT(under.Y(), -140.);
    // A short line there, inside the others' extents: it leaves the fit as it was.
    const int before = AddEntity(
        std::make_unique<VexlorLine>(gp_Pnt(under.X() - 5, under.Y(), 0), gp_Pnt(under.X() + 5, under.Y(), 0)));
    view->View()->Redraw();
    MoveMouse(pointer);
    ASSERT_EQ(Hovered(), before);

    Run("VIEW", kView, "t");
    ASSERT_LE((PixelOf(gp_Pnt(20, -150, 0)) - pointer).manhattanLength(), 1);
    EXPECT_TRUE(PumpUntil([&] { return Hovered() == lower; }));
    EXPECT_TRUE(OnScreen(PixelOf(gp_Pnt(-100, -150, 0)), IsHoverColour));
    EXPECT_FALSE(OnScreen(PixelOf(gp_Pnt(under.X() - 3, under.Y(), 0)), IsHoverColour));
}

// ---- what a selected entity under the pointer shows

// Picked, the entity under the still pointer shows the selection's colour, not
// the hover's, on the screen: a line and a shaded solid alike.
TEST_F(PickingGuiTest, ASelectedEntityUnderThePointerShowsSelected)
{
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(-60, 60, 0), gp_Pnt(60, 60, 0)));
    const int box = AddEntity(std::make_unique<TestBox>(gp_Pnt(-20, -40, 0), 40));
    Shade("f");
    for (const auto& [id, at, look] : {std::tuple{line, gp_Pnt(10, 60, 0), gp_Pnt(-30, 60, 0)},
                                       std::tuple{box, gp_Pnt(0, -20, 40), gp_Pnt(-10, -30, 40)}}) {
        SCOPED_TRACE(id);
        const QPoint pointer = PixelOf(at);
        MoveMouse(pointer);
        ASSERT_EQ(Hovered(), id);
        ASSERT_TRUE(OnScreen(PixelOf(look), IsHoverColour));
        Click(pointer);
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(doc->GetSelectedIds(), std::vector<int>{id});
        EXPECT_TRUE(OnScreen(PixelOf(look), IsSelectionColour));
        EXPECT_FALSE(OnScreen(PixelOf(look), IsHoverColour));
        MoveMouse(pointer + QPoint(1, 0));  // still over it
        EXPECT_TRUE(OnScreen(PixelOf(look), IsSelectionColour));
        EXPECT_FALSE(OnScreen(PixelOf(look), IsHoverColour));
        PressKey(Qt::Key_Escape);
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(PumpUntil([&] { return doc->GetSelectedIds().empty(); }));
    }
}
