// Point, distance and selection requests answered with real mouse events in a real
// drawing: clicks, object snap with its marker and overrides, polar tracking,
// previews, window and crossing selection, single picks and Esc.
#include "DocumentFixture.h"
#include "QtPrinting.h"
#include "WorkerHeldAtPrompt.h"
#include "common/TestUtil.h"
#include "database/VexlorLine.h"
#include "database/VexlorSelection.h"
#include "display/EntityOwner.h"
#include "interaction/CurveDraggers.h"
#include "interaction/LineInput.h"
#include "interaction/SnapModes.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

#include <Image_PixMap.hxx>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

namespace {

// What the test command's request gave.
struct Answer {
    std::mutex lock;
    InputResult result = InputResult::Retry;  // no request below answers that
    gp_Pnt point;
    double value = 0.;
    VexlorSelection selection;
    int id = -1;
    bool done = false;
};

class InputRequestsGuiTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        owner.settings.SnapMode = 0;
        owner.settings.PolarMode = false;
        DocumentFixture::SetUp();
        ASSERT_TRUE(HasView());
        TopView();
    }

    // Top view, 2 pixels per unit, the origin at pixel (320, 199): (10, 0, 0) falls
    // exactly on pixel (340, 199).
    void TopView()
    {
        const Handle(V3d_View)& v = view->View();
        v->SetProj(0, 0, 1);
        v->SetTwist(0);
        v->SetEye(0, 0, 500);
        v->SetAt(0, 0, 0);
        v->SetSize(kViewWidth / 2.0);
        v->Redraw();
    }

    int AddLine(const gp_Pnt& a, const gp_Pnt& b) { return AddEntity(std::make_unique<VexlorLine>(a, b)); }

    // Starts a command whose body runs one request and records its answer.
    void Run(const std::function<void(VexlorDocument*, Answer&)>& request, const QString& prompt)
    {
        answer = std::make_shared<Answer>();
        std::shared_ptr<Answer> a = answer;
        RegisterTestCommand("TESTINPUT", [a, request](VexlorDocument* d) {
            request(d, *a);
            std::lock_guard<std::mutex> g(a->lock);
            a->done = true;
            return true;
        });
        Type("testinput");
        ASSERT_TRUE(WaitForPrompt(prompt)) << Prompt().toStdString();
    }

    bool Done()
    {
        const bool ok = PumpUntil([&] {
            std::lock_guard<std::mutex> g(answer->lock);
            return answer->done;
        });
        return ok && WaitIdle();
    }

    bool IsRedAt(const QPoint& p)
    {
        Image_PixMap shot;
        view->View()->Redraw();
        if (!view->View()->ToPixMap(shot, kViewWidth, kViewHeight))
            return false;
        const Quantity_Color c = shot.PixelColor(p.x(), p.y()).GetRGB();
        return c.Red() > 0.7 && c.Green() < 0.3 && c.Blue() < 0.3;
    }

    int SelectedCount() { return doc->Context()->NbSelected(); }

    // The worker took every typed line (a waiting request never counts as idle).
    bool Taken()
    {
        const bool ok = PumpUntil([&] { return !doc->GetLineInput().Model().HasInput(); });
        PumpEvents(50);
        return ok;
    }

    std::shared_ptr<Answer> answer;
};

TEST_F(InputRequestsGuiTest, AClickAtThePixelOfAPointAnswersWithThatPoint)
{
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point:", a.point); }, "Point : ");
    const QPoint pixel = PixelOf(gp_Pnt(10, 0, 0));
    EXPECT_EQ(pixel, QPoint(340, 199));
    Click(pixel);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_LT(answer->point.Distance(gp_Pnt(10, 0, 0)), 1e-6);
    EXPECT_EQ(Prompt(), "Command>");
}

TEST_F(InputRequestsGuiTest, TypedInputDefaultsAndEsc)
{
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPointEx("Point", QString("10,0,0"), 0, a.point); },
        "Point (10,0,0) : ");
    Type("1,2,3,4");
    ASSERT_TRUE(PumpUntil([&] { return LastLog().endsWith("*Invalid input*"); }));
    EXPECT_EQ(Prompt(), "Point (10,0,0) : ");
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_LT(answer->point.Distance(gp_Pnt(10, 0, 0)), 1e-12);

    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Cancelled);
}

TEST_F(InputRequestsGuiTest, SnapTakesEndMidAndIntersectionAndDrawsTheMarker)
{
    owner.settings.SnapMode = 367;
    AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(60, 0, 0));
    AddLine(gp_Pnt(0, -30, 0), gp_Pnt(0, 50, 0));
    TopView();
    struct Case {
        gp_Pnt near;
        gp_Pnt expected;
    };
    const Case cases[] = {
        {gp_Pnt(59, 1, 0), gp_Pnt(60, 0, 0)},
        {gp_Pnt(11, 1.5, 0), gp_Pnt(10, 0, 0)},
        {gp_Pnt(1, 1, 0), gp_Pnt(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
        MoveMouse(PixelOf(c.near));
        Click(PixelOf(c.near));
        ASSERT_TRUE(Done());
        EXPECT_EQ(answer->result, InputResult::Value);
        EXPECT_LT(answer->point.Distance(c.expected), 1e-9);
    }

    // The marker of the end point: a red square around its pixel while the request waits.
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    const QPoint end = PixelOf(gp_Pnt(-40, 0, 0));
    EXPECT_FALSE(IsRedAt(end + QPoint(-6, -6)));
    MoveMouse(end + QPoint(3, 2));
    EXPECT_TRUE(IsRedAt(end + QPoint(-6, -6)));
    EXPECT_TRUE(IsRedAt(end + QPoint(6, 6)));
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(Done());
    EXPECT_FALSE(IsRedAt(end + QPoint(-6, -6)));  // gone with the request
}

TEST_F(InputRequestsGuiTest, AFailedOneShotOverridePrintsItsMessageAndKeepsWaiting)
{
    owner.settings.SnapMode = 367;
    AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(60, 0, 0));
    TopView();
    Run([](VexlorDocument* d, Answer& a) { a.result = d->DoGetDistance("Distance", QVariant(), a.value); },
        "Distance : ");
    Type("_end");
    ASSERT_TRUE(Taken());
    Click(PixelOf(gp_Pnt(10, 50, 0)));  // nowhere near an end point
    ASSERT_TRUE(PumpUntil([&] { return LastLog() == "endpoint not found"; }));
    EXPECT_EQ(Prompt(), "Distance : ");
    // "_NON": the next click takes the plane point, even on an end point.
    Type("_NON");
    ASSERT_TRUE(Taken());
    Click(PixelOf(gp_Pnt(60, 0, 0)) + QPoint(4, 0));
    ASSERT_TRUE(WaitForPrompt("Second point : "));
    Type("@0,5");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_NEAR(answer->value, 5, 1e-9);
}

TEST_F(InputRequestsGuiTest, PolarTrackingPullsTheClickOntoFourOrEightRays)
{
    owner.settings.PolarMode = true;
    struct Case {
        int quadrants;
        double angleDeg;
        bool tracked;
    };
    for (const Case& c : {Case{4, 90, true}, Case{4, 45, false}, Case{8, 45, true}, Case{8, 135, true}}) {
        SCOPED_TRACE(testing::Message() << c.quadrants << " rays, " << c.angleDeg);
        owner.settings.PolarQuadrants = c.quadrants;
        Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPointFrom("Point", gp_Pnt(0, 0, 0), a.point); },
            "Point : ");
        // 3 pixels (1.5 units) off the ray, 40 units out.
        const double a = c.angleDeg * M_PI / 180;
        const gp_Pnt onRay(40 * std::cos(a), 40 * std::sin(a), 0);
        const gp_Pnt off = onRay.Translated(gp_Vec(-std::sin(a), std::cos(a), 0) * 1.5);
        MoveMouse(PixelOf(off));
        Click(PixelOf(off));
        ASSERT_TRUE(Done());
        ASSERT_EQ(answer->result, InputResult::Value);
        const double offRay = gp_Lin(gp::Origin(), gp_Dir(std::cos(a), std::sin(a), 0)).Distance(answer->point);
        if (c.tracked) {
            EXPECT_LT(offRay, 1e-9);
        } else {
            EXPECT_GT(offRay, 1.);
        }
    }
}

TEST_F(InputRequestsGuiTest, APreviewFollowsTheMouseAndGoesWithTheRequest)
{
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPointFrom("Next point", gp_Pnt(0, 0, 0), a.point); },
        "Next point : ");
    MoveMouse(PixelOf(gp_Pnt(30, 20, 0)));
    std::vector<Handle(AIS_InteractiveObject)> previews;
    {
        const InputReadLock input = doc->LockInputRead();
        ASSERT_TRUE(input->dragger);
        previews = input->dragger->Previews();
    }
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(doc->Context()->IsDisplayed(previews[0]));
    // A bare number goes that far towards the cursor.
    Type("26");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_NEAR(answer->point.Distance(gp::Origin()), 26, 1e-9);
    EXPECT_NEAR(answer->point.Y() / answer->point.X(), 20. / 30., 1e-2);
    EXPECT_FALSE(doc->Context()->IsDisplayed(previews[0]));
    EXPECT_FALSE(doc->LockInputRead()->dragger);
}

// ---------------------------------------------------------------- selection

class SelectionGuiTest : public InputRequestsGuiTest {
protected:
    void SetUp() override
    {
        InputRequestsGuiTest::SetUp();
        inside = AddLine(gp_Pnt(-10, 0, 0), gp_Pnt(10, 0, 0));
        crossing = AddLine(gp_Pnt(30, -10, 0), gp_Pnt(30, 60, 0));
        outside = AddLine(gp_Pnt(80, 50, 0), gp_Pnt(90, 60, 0));
        TopView();
    }

    void Select(const QString& prompt = "Select objects : ")
    {
        Run([](VexlorDocument* d, Answer& a) { a.result = d->SelectionInputLoop("Select objects", a.selection); },
            prompt);
    }

    std::vector<int> Ids()
    {
        std::vector<int> ids(answer->selection.begin(), answer->selection.end());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Rectangle corners around the first line, reaching over the second.
    QPoint TopLeft() { return PixelOf(gp_Pnt(-20, 20, 0)); }
    QPoint BottomRight() { return PixelOf(gp_Pnt(40, -5, 0)); }

    int inside = -1, crossing = -1, outside = -1;
};

TEST_F(SelectionGuiTest, DragDirectionChoosesWindowOrCrossing)
{
    Select();
    Click(TopLeft());
    EXPECT_TRUE(WaitForPrompt("Second point:"));
    MoveMouse(BottomRight());
    Click(BottomRight());
    EXPECT_TRUE(WaitForPrompt("Select objects : "));
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(Ids(), std::vector<int>({inside}));

    doc->ClearSelection();
    Select();
    Click(BottomRight());
    Click(TopLeft());
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(Ids(), std::vector<int>({inside, crossing}));
}

// A selection request that stops waiting with no line typed (its state reset
// from outside) answers with what is selected: it neither waits on nor spins.
TEST_F(SelectionGuiTest, ARequestEndedWithoutALineAnswersWithTheSelection)
{
    Select();
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    ASSERT_EQ(SelectedCount(), 1);
    doc->LockInputWrite()->request = InputState::Request::None;
    doc->Push([] {});  // wakes the worker, as a click that answers a request does
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(Ids(), std::vector<int>({inside}));
}

TEST_F(SelectionGuiTest, ClicksAddShiftClicksRemove)
{
    Select();
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    Click(PixelOf(gp_Pnt(30, 40, 0)));
    EXPECT_EQ(SelectedCount(), 2);
    Click(PixelOf(gp_Pnt(5, 0, 0)), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCount(), 1);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(Ids(), std::vector<int>({crossing}));

    // Already selected: the next request takes them at once.
    Run([](VexlorDocument* d, Answer& a) { a.result = d->SelectionInputLoop("Again", a.selection); }, "Command>");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
}

TEST_F(SelectionGuiTest, KeywordsMakeWindowOrCrossingWhateverTheDirection)
{
    Select();
    Type("W");
    ASSERT_TRUE(WaitForPrompt("First point:"));
    Click(BottomRight());
    Click(TopLeft());  // right to left, still a window
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(Ids(), std::vector<int>({inside}));

    doc->ClearSelection();
    Select();
    Type("w");  // lower case: ignored
    ASSERT_TRUE(Taken());
    EXPECT_EQ(Prompt(), "Select objects : ");
    Type("_C");
    ASSERT_TRUE(WaitForPrompt("First point:"));
    Click(TopLeft());
    Type("x");  // typing while a rectangle is pending
    ASSERT_TRUE(PumpUntil([&] { return LastLog().endsWith("*Invalid input*"); }));
    Click(BottomRight());  // left to right, still a crossing
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(Ids(), std::vector<int>({inside, crossing}));
}

TEST_F(SelectionGuiTest, EnterCancelsAPendingRectangleEscCancelsTheRequest)
{
    Select();
    Click(TopLeft());
    ASSERT_TRUE(WaitForPrompt("Second point:"));
    PressKey(Qt::Key_Return);  // drops the rectangle, the request goes on
    ASSERT_TRUE(Taken());
    EXPECT_FALSE(doc->LockInputRead()->rectangle);
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    EXPECT_EQ(SelectedCount(), 1);
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Cancelled);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_TRUE(answer->selection.IsEmpty());
}

// Moves the mouse over the view ahead of every call a worker hands to the GUI
// thread (runOnGui posts them to the application object), as a person's mouse
// may move at any moment.
class MouseMoveBeforeGuiCalls : public QObject {
public:
    explicit MouseMoveBeforeGuiCalls(std::function<void()> move) : move_(std::move(move))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~MouseMoveBeforeGuiCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall && !moving_) {
            moving_ = true;
            move_();
            moving_ = false;
        }
        return false;
    }

private:
    std::function<void()> move_;
    bool moving_ = false;
};

TEST_F(SelectionGuiTest, TheMouseMovingWhileACommandEndsWithABandOpenKeepsTheWindowAlive)
{
    // The command ends with the rectangle's band still shown; the worker drops it on
    // the GUI thread, where the mouse moving over the view reads the input state.
    Select();
    Click(TopLeft());
    ASSERT_TRUE(WaitForPrompt("Second point:"));
    MoveMouse(BottomRight());  // the band follows
    MouseMoveBeforeGuiCalls mouse([this] { MoveMouse(BottomRight()); });
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(Done());  // never returns when the worker holds the input lock while it waits for the GUI thread
    EXPECT_EQ(answer->result, InputResult::Cancelled);
    EXPECT_FALSE(doc->LockInputRead()->rectangle);
}

// What the command line shows is true: once the request's prompt is there, a
// click belongs to the request. The worker is held right where it hands the
// prompt to the command line, and the click comes once the line shows it.
TEST_F(SelectionGuiTest, AClickOnceThePromptShowsIsTakenByTheRequest)
{
    const QString prompt = "Select objects : ";
    WorkerHeldAtPrompt worker(doc->GetLineInput().Model(), [prompt](const QString& shown) { return shown == prompt; });
    Select(prompt);
    ASSERT_TRUE(worker.WaitHeld());
    const QLabel* shown = doc->GetLineInput().findChild<QLabel*>("prompt");
    ASSERT_TRUE(shown);
    ASSERT_TRUE(PumpUntil([&] { return shown->text() == prompt; }));
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    worker.Open();
    EXPECT_EQ(SelectedCount(), 1);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(Ids(), std::vector<int>({inside}));
}

// The same for "Command>": once it is back, a click is an idle pick, however
// long the command that asked for the selection goes on working after it. The
// worker is held right where it hands "Command>" to the command line.
TEST_F(SelectionGuiTest, AClickOnceTheIdlePromptShowsIsAnIdlePick)
{
    const QString idle = "Command>";
    Select();
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    ASSERT_EQ(SelectedCount(), 1);
    WorkerHeldAtPrompt worker(doc->GetLineInput().Model(), [idle](const QString& shown) { return shown == idle; });
    const QLabel* shown = doc->GetLineInput().findChild<QLabel*>("prompt");
    ASSERT_TRUE(shown);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(worker.WaitHeld());
    ASSERT_TRUE(PumpUntil([&] { return shown->text() == idle; }));
    Click(PixelOf(gp_Pnt(30, 40, 0)));
    worker.Open();
    ASSERT_TRUE(Done());
    EXPECT_EQ(Ids(), std::vector<int>({inside}));
    EXPECT_EQ(SelectedCount(), 2);  // the idle pick joined what the request left selected
}

// Where two entities overlap, the one entity is the one the hover highlights.
TEST_F(SelectionGuiTest, GetEntityTakesTheHoveredEntityWhereTwoOverlap)
{
    const int over = AddLine(gp_Pnt(-10, 0, 0), gp_Pnt(0, 0, 0));  // on the first line's left half
    TopView();
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetEntity("Select a shape:", a.point, a.id); },
        "Select a shape : ");
    const QPoint pixel = PixelOf(gp_Pnt(-5, 0, 0));
    MoveMouse(pixel);
    const Handle(AIS_InteractiveContext) context = doc->Context();
    ASSERT_TRUE(context->HasDetected());
    const int hovered = EntityIdOfOwner(context->DetectedOwner());
    EXPECT_TRUE(hovered == inside || hovered == over) << hovered;
    Click(pixel);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_EQ(answer->id, hovered);
    EXPECT_NEAR(answer->point.X(), -5, 0.5);
    EXPECT_EQ(SelectedCount(), 1);  // it stays selected
}

TEST_F(SelectionGuiTest, IdleShiftClickOnASelectedEntityDeselectsIt)
{
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    EXPECT_EQ(SelectedCount(), 1);
    Click(PixelOf(gp_Pnt(5, 0, 0)), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCount(), 0);
    EXPECT_FALSE(doc->LockInputRead()->rectangle);
}

class RejectAll : public VexlorSelectionFilter {
public:
    bool Accept(int) const override { return false; }
};

TEST_F(SelectionGuiTest, TheFilterRefusesAndIsGoneAfterEveryEnding)
{
    // Refused while the request runs.
    Run([](VexlorDocument* d, Answer& a) {
            a.result = d->GetSelection("Select objects", a.selection, std::make_unique<RejectAll>());
        },
        "Select objects : ");
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    EXPECT_EQ(SelectedCount(), 0);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Empty);
    EXPECT_FALSE(doc->LockInputRead()->selectionFilter);

    // A selection made first returns at once, and the filter still goes.
    Click(PixelOf(gp_Pnt(5, 0, 0)));
    ASSERT_EQ(SelectedCount(), 1);
    Run([](VexlorDocument* d, Answer& a) {
            a.result = d->GetSelection("Select objects", a.selection, std::make_unique<RejectAll>());
        },
        "Command>");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_FALSE(doc->LockInputRead()->selectionFilter);
    doc->ClearSelection();
    Click(PixelOf(gp_Pnt(30, 40, 0)));  // idle picking works again
    EXPECT_EQ(SelectedCount(), 1);
}

// The hover shows what a click would take: nothing the request's filter refuses,
// even where the mouse rested as the request began, and nothing is left behind
// by a refused click.
TEST_F(SelectionGuiTest, TheHoverShowsNothingTheFilterRefuses)
{
    const QPoint onRefused = PixelOf(gp_Pnt(-5, 0, 0));  // off the UCS icon at the origin
    const QPoint onTaken = PixelOf(gp_Pnt(30, 40, 0));
    MoveMouse(onRefused);
    ASSERT_TRUE(HoverOnScreen(onRefused));  // no command: a click would select it
    const int refused = inside;
    Run([refused](VexlorDocument* d, Answer& a) {
            a.result = d->GetSelection("Select objects", a.selection,
                                       std::make_unique<VexlorSelectionFilterSkipOne>(refused));
        },
        "Select objects : ");
    EXPECT_FALSE(HoverOnScreen(onRefused));  // the mouse has not moved
    MoveMouse(onTaken);
    EXPECT_TRUE(HoverOnScreen(onTaken));
    MoveMouse(onRefused);
    EXPECT_FALSE(HoverOnScreen(onRefused));
    EXPECT_FALSE(HoverOnScreen(onTaken));
    Click(onRefused);
    EXPECT_EQ(SelectedCount(), 0);
    view->repaint();  // the view drawn again, as after being uncovered
    EXPECT_FALSE(HoverOnScreen(onRefused));
    Click(onTaken);
    EXPECT_EQ(SelectedCount(), 1);
    PressKey(Qt::Key_Return);
    ASSERT_TRUE(Done());
    EXPECT_EQ(Ids(), std::vector<int>({crossing}));
}

}  // namespace

namespace {

TEST_F(InputRequestsGuiTest, InputUsesTheRequestingDrawingsViewNotTheActiveTab)
{
    // This drawing's view works in a UCS turned a quarter about Z.
    ASSERT_TRUE(view->SetUcs(gp_Ax3(gp::Origin(), gp::DZ(), gp::DY())));
    // Another drawing's tab becomes the active one.
    auto other = std::make_unique<VexlorDocument>(owner);
    VexlorView* otherView = views->AddView(other.get());
    ASSERT_EQ(views->GetActiveView(), otherView);

    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPointFrom("Point", gp_Pnt(0, 0, 0), a.point); },
        "Point : ");
    Type("10,0,0");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_LT(answer->point.Distance(gp_Pnt(0, 10, 0)), 1e-12);  // the UCS X axis is the world Y axis

    views->RemoveView(otherView);
    other.reset();
}

}  // namespace

namespace {

// What a command leaves for the next one: the last picked point is the base of
// relative input; the idle prompt is back.
TEST_F(InputRequestsGuiTest, TheLastPointOfOneCommandIsTheBaseOfTheNext)
{
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    Type("10,20");
    ASSERT_TRUE(Done());
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    Type("@5,0");
    ASSERT_TRUE(Done());
    EXPECT_EQ(answer->result, InputResult::Value);
    EXPECT_LT(answer->point.Distance(gp_Pnt(15, 20, 0)), 1e-9);
    EXPECT_EQ(Prompt(), "Command>");
}

TEST_F(InputRequestsGuiTest, APickedPointIsTheBaseOfTheNextCommandToo)
{
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    Click(PixelOf(gp_Pnt(10, 0, 0)));
    ASSERT_TRUE(Done());
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    Type("@0,5");
    ASSERT_TRUE(Done());
    EXPECT_LT(answer->point.Distance(gp_Pnt(10, 5, 0)), 1e-6);
}

// A rectangle begun at "Command>" and left open when a command starts.
TEST_F(InputRequestsGuiTest, AnIdleRectangleLeftOpenGivesBackTheIdlePromptAfterACommand)
{
    Click(PixelOf(gp_Pnt(50, 50, 0)));  // nothing there: the first corner
    ASSERT_EQ(Prompt(), "Second point:");
    Run([](VexlorDocument* d, Answer& a) { a.result = d->GetPoint("Point", a.point); }, "Point : ");
    Type("1,1");
    ASSERT_TRUE(Done());
    EXPECT_EQ(Prompt(), "Command>");
    EXPECT_FALSE(doc->LockInputRead()->rectangle);
    EXPECT_TRUE(doc->LockInputRead()->overlay.IsNull());
    // The next idle rectangle comes back to "Command>" as well.
    Click(PixelOf(gp_Pnt(50, 50, 0)));
    ASSERT_EQ(Prompt(), "Second point:");
    Click(PixelOf(gp_Pnt(60, 60, 0)));
    EXPECT_EQ(Prompt(), "Command>");
}

}  // namespace

namespace {

// A line whose end points, asked for on the GUI thread while armed, wait for a
// condition (serving the GUI calls the worker makes meanwhile): it holds a
// click's snap search open while the worker moves on.
std::function<bool()> g_holdSnapUntil;

class HoldingLine : public DbCloneable<HoldingLine, VexlorLine> {
public:
    using DbCloneable::DbCloneable;
    PointList GetEndPoints() const override
    {
        if (g_holdSnapUntil && IsGuiThread()) {
            const std::function<bool()> until = std::move(g_holdSnapUntil);
            g_holdSnapUntil = nullptr;
            PumpUntil(until);
        }
        return VexlorLine::GetEndPoints();
    }
};

// The click was read for the first request; while its snap point is searched the
// first request is answered by a typed point and the second one begins. The
// click must not answer the second request.
TEST_F(InputRequestsGuiTest, AClickAnswersOnlyTheRequestItWasMeantFor)
{
    owner.settings.SnapMode = kSnapEndpoint;
    AddEntity(std::make_unique<HoldingLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    auto second = std::make_shared<Answer>();
    answer = std::make_shared<Answer>();
    std::shared_ptr<Answer> first = answer;
    RegisterTestCommand("TESTTWO", [first, second](VexlorDocument* d) {
        first->result = d->GetPoint("First", first->point);
        second->result = d->GetPoint("Second", second->point);
        std::lock_guard<std::mutex> g(first->lock);
        first->done = true;
        return true;
    });
    Type("testtwo");
    ASSERT_TRUE(WaitForPrompt("First : "));

    const QPoint pixel = PixelOf(gp_Pnt(10, 0, 0));
    MoveMouse(pixel);
    QTimer::singleShot(0, [this] { Type("1,1"); });  // runs inside the held search
    g_holdSnapUntil = [this] { return Prompt() == "Second : " && doc->ReadInputFlags().pointInput; };
    const QPoint local = (QPointF(pixel) / view->devicePixelRatioF()).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, local);
    EXPECT_FALSE(g_holdSnapUntil);  // the search was held
    PumpEvents(50);
    EXPECT_TRUE(doc->ReadInputFlags().pointInput);  // the second request still waits
    Type("2,2");
    ASSERT_TRUE(Done());
    EXPECT_LT(first->point.Distance(gp_Pnt(1, 1, 0)), 1e-9);
    EXPECT_EQ(second->result, InputResult::Value);
    EXPECT_LT(second->point.Distance(gp_Pnt(2, 2, 0)), 1e-9);
}

}  // namespace
