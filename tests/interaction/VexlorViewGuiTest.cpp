// A real view in a real window under Xvfb: drawing, navigation, presets, shading,
// UCS, pixel-to-plane, clicks and keys, and calls from a worker thread.
#include <gtest/gtest.h>

#include "TestViewHost.h"
#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/VexlorView.h"

#include <ElSLib.hxx>
#include <Image_PixMap.hxx>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

namespace {

// The window's fixed size; the projection helpers and the pixel checks rely on it.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The pixel a 3D point is drawn at.
QPoint PixelOf(const Handle(V3d_View)& view, const gp_Pnt& p)
{
    Standard_Integer x = 0, y = 0;
    // Convert yields whole pixels, so the results lose sub-pixel accuracy and callers check them
    // with a tolerance.
    view->Convert(p.X(), p.Y(), p.Z(), x, y);
    return QPoint(x, y);
}

// Where a 3D point is drawn in continuous pixels (x right, y down), and the point
// of the view plane drawn there.
QPointF Projected(const Handle(V3d_View)& view, const gp_Pnt& p)
{
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    // Project gives normalised device coordinates, -1 to 1 across the viewport.
    const gp_Pnt ndc = view->Camera()->Project(p);
    // x maps -1..1 onto 0..width, and y is flipped so +1 is the top; at 640 by 480, NDC (0,0)
    // gives (320, 240).
    return QPointF((ndc.X() + 1.) * 0.5 * width, (1. - ndc.Y()) * 0.5 * height);
}
gp_Pnt Unprojected(const Handle(V3d_View)& view, const QPointF& at)
{
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    // Inverts Projected at NDC depth 0: (320, 240) becomes NDC (0,0,0) before unprojecting.
    return view->Camera()->UnProject(gp_Pnt(2. * at.x() / width - 1., 1. - 2. * at.y() / height, 0.));
}

gp_Dir Proj(const Handle(V3d_View)& view)
{
    double x, y, z;
    // The direction the view looks from; the presets expect (0,0,1) for the top view.
    view->Proj(x, y, z);
    return gp_Dir(x, y, z);
}

bool SameAx3(const gp_Ax3& a, const gp_Ax3& b)
{
    // Compares the origin, the main direction and the X direction, each within 1e-9.
    return a.Location().Distance(b.Location()) < 1e-9 && a.Direction().IsEqual(b.Direction(), 1e-9) &&
           a.XDirection().IsEqual(b.XDirection(), 1e-9);
}

// A view whose native window a test can replace.
class ProbeView : public VexlorView {
public:
    using VexlorView::VexlorView;
    void Recreate()
    {
        // Destroys the native window but not those of the children, then create() makes a new one,
        // as Qt may do on its own.
        destroy(true, false);
        create();
    }
};

}  // namespace

class VexlorViewGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The host displays the test box before the view is made.
        host = std::make_unique<TestViewHost>();
        box = host->DisplayBox();
        window = std::make_unique<QWidget>();
        window->setFixedSize(kWidth, kHeight);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ProbeView(host.get(), window.get());
        layout->addWidget(view);
        window->show();
        // The view's 3D view exists only once the widget is shown, so the test pumps until both
        // hold.
        ASSERT_TRUE(PumpUntil([&] { return !view->View().IsNull() && view->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), WindowWaitMs()));
        ASSERT_TRUE(WaitForPaint(*view));
        // After the first paint, MustBeResized lets the 3D view take the final size, and ViewAxo
        // sets a known, fitted camera.
        view->View()->MustBeResized();
        view->ViewAxo();
    }

    void TearDown() override
    {
        window.reset();  // deletes the view
        host.reset();
    }

    const Handle(V3d_View)& V() const { return view->View(); }

    // Turns device pixels into logical ones: at a ratio of 2, pixel (100,50) becomes (50,25); at 1
    // it is unchanged.
    QPoint Logical(const QPoint& pixel) const
    {
        const qreal r = view->devicePixelRatioF();
        return QPoint(qRound(pixel.x() / r), qRound(pixel.y() / r));
    }

    void SendMouse(QEvent::Type type, const QPoint& pixel, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF local = Logical(pixel);
        QMouseEvent e(type, local, view->mapToGlobal(local), button, buttons, mods);
        // sendEvent delivers synchronously, so the view has handled the event when this returns.
        QApplication::sendEvent(view, &e);
    }

    void SendWheel(const QPoint& pixel, int delta)
    {
        const QPointF local = Logical(pixel);
        // The angle delta is (0, delta) with no pixel delta; 120 is one wheel notch.
        QWheelEvent e(local, view->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    }

    void SendKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(view, &e);
    }

    std::unique_ptr<TestViewHost> host;
    Handle(AIS_Shape) box;
    std::unique_ptr<QWidget> window;
    ProbeView* view = nullptr;
};

TEST_F(VexlorViewGuiTest, ShowsTheShadedBoxOnABlackBackground)
{
    // A redraw before the grab, so the image shows the current scene.
    V()->Redraw();
    Image_PixMap shot;
    ASSERT_TRUE(V()->ToPixMap(shot, kWidth, kHeight));
    const Quantity_Color centre = shot.PixelColor(kWidth / 2, kHeight / 2).GetRGB();
    const Quantity_Color corner = shot.PixelColor(kWidth - 5, 5).GetRGB();
    EXPECT_GT(centre.Red() + centre.Green() + centre.Blue(), 0.1);
    EXPECT_LT(corner.Red() + corner.Green() + corner.Blue(), 0.01);
}

TEST_F(VexlorViewGuiTest, AHiddenViewStopsDrawingAndShowsItsSceneAgainWhenShown)
{
    // Hiding the window deactivates the 3D view, so the redraw below draws nothing.
    window->hide();
    EXPECT_FALSE(V()->View()->IsActive());
    V()->Redraw();  // skipped: the window is unviewable
    // Shown again, the view is active and the grab shows the box instead of an empty frame.
    window->show();
    ASSERT_TRUE(PumpUntil([&] { return view->isVisible(); }));
    EXPECT_TRUE(V()->View()->IsActive());
    Image_PixMap shot;
    ASSERT_TRUE(V()->ToPixMap(shot, kWidth, kHeight));
    const Quantity_Color centre = shot.PixelColor(kWidth / 2, kHeight / 2).GetRGB();
    EXPECT_GT(centre.Red() + centre.Green() + centre.Blue(), 0.1);
}

TEST_F(VexlorViewGuiTest, FitAllBringsTheWholeBoxBackIntoView)
{
    // Zooming in 20 times and panning far puts the box mostly off screen before the fit.
    V()->SetScale(V()->Scale() * 20);
    V()->Pan(3000, 2000);
    view->FitAll();

    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    // The bits of i pick the corners: bit 0 for x, bit 1 for y, bit 2 for z, so i = 5 gives
    // (50,-50,50).
    for (int i = 0; i < 8; ++i) {
        const QPoint p = PixelOf(V(), gp_Pnt(i & 1 ? 50 : -50, i & 2 ? 50 : -50, i & 4 ? 50 : -50));
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    EXPECT_GE(minX, 0);
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxX, kWidth);
    EXPECT_LE(maxY, kHeight);
    // The fitted box spans over 80% of the width or the height, so it is not merely visible but
    // fills the view.
    EXPECT_TRUE(maxX - minX > 0.8 * kWidth || maxY - minY > 0.8 * kHeight);
    // The icon follows the fit, sized 100 / scale.
    EXPECT_NEAR(host->iconSize, 100. / V()->Scale(), 1e-9);
}

TEST_F(VexlorViewGuiTest, WheelZoomsAboutTheCursor)
{
    struct Case {
        int delta;
        double zoom;
    };
    // Fine-resolution wheels send fractions of a notch, fast turns several notches.
    for (const Case& c : {Case{120, 1.6}, Case{-120, 0.625}, Case{240, 2.2}, Case{15, 1.075}, Case{-30, 1 / 1.15}}) {
        // The expected zooms follow 1 + delta/200 for positive deltas and 1/(1 + |delta|/200) for
        // negative ones: 240 gives 2.2, and -30 gives 1/1.15.
        SCOPED_TRACE(c.delta);
        view->FitAll();
        const QPoint cursor(470, 130);
        // Pixel (470,130) covers 470..471, so its middle is at 470.5, 130.5.
        const QPointF middle = QPointF(cursor) + QPointF(0.5, 0.5);
        // The point of the view plane drawn at that middle before the zoom.
        const gp_Pnt under = Unprojected(V(), middle);
        const double scale = V()->Scale();

        SendWheel(cursor, c.delta);

        // The zoom is judged as the ratio of the scales after and before the wheel event.
        EXPECT_NEAR(V()->Scale() / scale, c.zoom, 1e-9);
        // What the middle of the cursor's pixel showed is still drawn there.
        const QPointF after = Projected(V(), under);
        // Zooming about the cursor leaves that point in place within a millionth of a pixel.
        EXPECT_LT(std::hypot(after.x() - middle.x(), after.y() - middle.y()), 1e-6);
    }
}

TEST_F(VexlorViewGuiTest, MiddleDragPansAndShiftCtrlMiddleDragRotates)
{
    const QPoint before = PixelOf(V(), gp::Origin());
    const QPoint start(300, 200), end(340, 225);
    SendMouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
    // A move halfway along, so the pan has to add up over two moves.
    SendMouse(QEvent::MouseMove, QPoint(320, 210), Qt::NoButton, Qt::MiddleButton);
    SendMouse(QEvent::MouseMove, end, Qt::NoButton, Qt::MiddleButton);
    SendMouse(QEvent::MouseButtonRelease, end, Qt::MiddleButton, Qt::NoButton);
    const QPoint after = PixelOf(V(), gp::Origin());
    // The origin moved by the drag of (40, 25), within 1 pixel for the rounding in PixelOf.
    EXPECT_NEAR(after.x() - before.x(), end.x() - start.x(), 1);
    EXPECT_NEAR(after.y() - before.y(), end.y() - start.y(), 1);
    const gp_Dir proj = Proj(V());

    // Moves after the release do not pan.
    SendMouse(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(PixelOf(V(), gp::Origin()), after);

    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // The same drag with Shift and Ctrl held must turn the camera, not move it sideways.
    SendMouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton, both);
    SendMouse(QEvent::MouseMove, QPoint(380, 260), Qt::NoButton, Qt::MiddleButton, both);
    SendMouse(QEvent::MouseButtonRelease, QPoint(380, 260), Qt::MiddleButton, Qt::NoButton, both);
    EXPECT_FALSE(Proj(V()).IsEqual(proj, 1e-3));
}

TEST_F(VexlorViewGuiTest, MiddleDoubleClickFits)
{
    // Zooming in 50 times first means only a fit brings the origin back to the centre.
    V()->SetScale(V()->Scale() * 50);
    SendMouse(QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    const QPoint c = PixelOf(V(), gp::Origin());
    EXPECT_NEAR(c.x(), kWidth / 2, 3);
    EXPECT_NEAR(c.y(), kHeight / 2, 3);
}

TEST_F(VexlorViewGuiTest, PresetsLookFromTheirSide)
{
    // Plain functions rather than member pointers: in a test body, GCC's
    // dynamic-type check (-fsanitize=vptr) on a call through a member pointer
    // checks the wrong object and stops the sanitizer build.
    struct Case {
        void (*preset)(VexlorView&);
        gp_Dir eye;
    };
    // The directions each preset looks from; the axonometric (1,-1,1) is normalised by gp_Dir.
    const Case cases[] = {
        {[](VexlorView& v) { v.ViewLeft(); }, gp_Dir(-1, 0, 0)},
        {[](VexlorView& v) { v.ViewRight(); }, gp_Dir(1, 0, 0)},
        {[](VexlorView& v) { v.ViewFront(); }, gp_Dir(0, -1, 0)},
        {[](VexlorView& v) { v.ViewRear(); }, gp_Dir(0, 1, 0)},
        {[](VexlorView& v) { v.ViewTop(); }, gp_Dir(0, 0, 1)},
        {[](VexlorView& v) { v.ViewBottom(); }, gp_Dir(0, 0, -1)},
        {[](VexlorView& v) { v.ViewAxo(); }, gp_Dir(1, -1, 1)},
    };
    for (const Case& c : cases) {
        c.preset(*view);
        const gp_Dir proj = Proj(V());
        EXPECT_TRUE(proj.IsEqual(c.eye, 1e-9)) << proj.X() << " " << proj.Y() << " " << proj.Z();
        // Each preset fits: the box centre is in the middle of the window.
        const QPoint centre = PixelOf(V(), gp::Origin());
        // The box centre lies within 3 pixels of (320, 240).
        EXPECT_NEAR(centre.x(), kWidth / 2, 3);
        EXPECT_NEAR(centre.y(), kHeight / 2, 3);
    }
}

TEST_F(VexlorViewGuiTest, ShadingModesSwitchTheContextAndTheView)
{
    struct Case {
        void (*shade)(VexlorView&);  // not a member pointer: see PresetsLookFromTheirSide
        int displayMode;
        bool computed;
        // nullopt means the mode leaves the view's shading model as it was.
        std::optional<Graphic3d_TypeOfShadingModel> model;
    };
    const Case cases[] = {
        {[](VexlorView& v) { v.ShadeFlat(); }, 1, false, Graphic3d_TOSM_FACET},
        {[](VexlorView& v) { v.ShadeHidden(); }, 2, true, std::nullopt},
        {[](VexlorView& v) { v.ShadeGouraud(); }, 1, false, Graphic3d_TOSM_VERTEX},
        {[](VexlorView& v) { v.ShadeWireframe(); }, 0, false, std::nullopt},
        {[](VexlorView& v) { v.ShadeTextured(); }, 3, false, Graphic3d_TOSM_VERTEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayMode);
        // Each case starts from the fragment model, so a mode that sets none shows it unchanged.
        V()->SetShadingModel(Graphic3d_TOSM_FRAGMENT);
        c.shade(*view);
        EXPECT_EQ(host->Context()->DisplayMode(), c.displayMode);
        EXPECT_EQ(bool(V()->ComputedMode()), c.computed);
        EXPECT_EQ(V()->ShadingModel(), c.model.value_or(Graphic3d_TOSM_FRAGMENT));
    }
    // Textured shading shows the progress indicator around the change.
    EXPECT_EQ(host->calls, QStringList({"progress:Updating view....", "progressEnd"}));
}

TEST_F(VexlorViewGuiTest, PixelToPlaneFindsThePointOfARotatedUcsUnderThePixel)
{
    // The X direction (1,-1,0) is perpendicular to the normal (1,1,2), since 1 - 1 + 0 = 0.
    const gp_Ax3 ucs(gp_Pnt(10, -5, 20), gp_Dir(1, 1, 2), gp_Dir(1, -1, 0));
    ASSERT_TRUE(view->SetUcs(ucs));
    view->FitAll();
    const gp_Pln plane(ucs);
    // The model length of one pixel, the tolerance for the round trip below.
    const double pixelSize = V()->Convert(1);

    // The centre pixel and two near opposite corners.
    for (const QPoint& pixel : {QPoint(320, 240), QPoint(100, 400), QPoint(600, 30)}) {
        gp_Pnt p;
        ASSERT_TRUE(view->PixelToPlane(pixel, p));
        EXPECT_LT(plane.Distance(p), 1e-6);
        // The point found is drawn back at the very same pixel.
        EXPECT_EQ(PixelOf(V(), p), pixel);
    }
    // A point of the plane comes back from its own pixel within that pixel's size.
    const gp_Pnt onPlane = ElSLib::Value(30., -12., plane);
    gp_Pnt back;
    ASSERT_TRUE(view->PixelToPlane(PixelOf(V(), onPlane), back));
    // The whole-pixel rounding in PixelOf allows a drift of up to about a pixel, so 2 pixel sizes
    // are allowed.
    EXPECT_LT(back.Distance(onPlane), 2 * pixelSize);
}

TEST_F(VexlorViewGuiTest, PixelToPlaneRefusesAnEdgeOnUcsButCarriesOntoAGivenPlane)
{
    view->ViewFront();  // looks along the world XY plane
    gp_Pnt p(7, 8, 9);
    // With the plane edge-on to the eye, no point is found and p keeps its old value.
    EXPECT_FALSE(view->PixelToPlane(QPoint(200, 100), p));
    EXPECT_TRUE(p.IsEqual(gp_Pnt(7, 8, 9), 0.));

    // A given placement is reached along its own normal, so edge-on still gives a point.
    const gp_Ax3 xy;
    const gp_Pnt origin(0, 0, 5);
    // The given placement is the world XY plane raised to z = 5, so the point found lies at z = 5.
    ASSERT_TRUE(view->PixelToPlane(QPoint(200, 100), p, &origin, &xy));
    EXPECT_NEAR(p.Z(), 5., 1e-9);

    // The grid flag truncates each coordinate to 0.01.
    view->ViewTop();
    gp_Pnt g;
    // The final true asks for the grid.
    ASSERT_TRUE(view->PixelToPlane(QPoint(417, 123), g, nullptr, nullptr, true));
    // Each coordinate times 100 is within 1e-6 of a whole number.
    for (double v : {g.X(), g.Y(), g.Z()})
        EXPECT_NEAR(v * 100, std::round(v * 100), 1e-6);
}

TEST_F(VexlorViewGuiTest, UcsHistoryGoesBackStepByStep)
{
    const gp_Ax3 world;
    const gp_Ax3 tilted(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0));
    // Setting a UCS also places the host's icon there.
    ASSERT_TRUE(view->SetUcs(tilted));
    EXPECT_TRUE(SameAx3(host->iconUcs, tilted));
    ASSERT_TRUE(view->SetUcsWorld());
    // Two entries: the world UCS saved before the tilted one, then the tilted one saved before the
    // return to world.
    EXPECT_EQ(view->UcsHistory().size(), 2u);

    // Each call steps back one entry, and the icon follows; a third call finds the history empty,
    // fails and keeps world.
    EXPECT_TRUE(view->SetUcsPrevious());
    EXPECT_TRUE(SameAx3(view->Ucs(), tilted));
    EXPECT_TRUE(SameAx3(host->iconUcs, tilted));
    EXPECT_TRUE(view->SetUcsPrevious());
    EXPECT_TRUE(SameAx3(view->Ucs(), world));
    EXPECT_FALSE(view->SetUcsPrevious());
    EXPECT_TRUE(SameAx3(view->Ucs(), world));
}

TEST_F(VexlorViewGuiTest, RejectedUcsInputKeepsTheUcsButGrowsTheHistory)
{
    struct Case {
        const char* name;
        std::function<bool()> change;
    };
    // Y = -2X is parallel to X; the other two cases give a zero X axis and a zero normal.
    const Case cases[] = {
        {"parallel X and Y", [&] { return view->SetUcsOriginXY(gp_Pnt(1, 1, 1), gp_Vec(1, 0, 0), gp_Vec(-2, 0, 0)); }},
        {"zero X", [&] { return view->SetUcsOriginXY(gp_Pnt(1, 1, 1), gp_Vec(0, 0, 0), gp_Vec(0, 1, 0)); }},
        {"zero normal", [&] { return view->SetUcsOriginNormal(gp_Pnt(1, 1, 1), gp_Vec(0, 0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gp_Ax3 before = view->Ucs();
        const size_t history = view->UcsHistory().size();
        EXPECT_FALSE(c.change());
        EXPECT_TRUE(SameAx3(view->Ucs(), before));
        // Each rejected input still adds one history entry while the UCS stays put.
        EXPECT_EQ(view->UcsHistory().size(), history + 1);
    }
}

TEST_F(VexlorViewGuiTest, UcsFromPointsAndFromTheView)
{
    // X (0,2,0) becomes +Y, and the normal is X × Y = (0,2,0) × (-1,1,0) = (0,0,2), so +Z; Y need
    // not be perpendicular.
    ASSERT_TRUE(view->SetUcsOriginXY(gp_Pnt(1, 2, 3), gp_Vec(0, 2, 0), gp_Vec(-1, 1, 0)));
    EXPECT_TRUE(view->Ucs().Direction().IsEqual(gp_Dir(0, 0, 1), 1e-12));
    EXPECT_TRUE(view->Ucs().XDirection().IsEqual(gp_Dir(0, 1, 0), 1e-12));
    EXPECT_TRUE(view->Ucs().Location().IsEqual(gp_Pnt(1, 2, 3), 0.));

    // A normal of (0,0,-3) gives -Z.
    ASSERT_TRUE(view->SetUcsOriginNormal(gp_Pnt(0, 0, 4), gp_Vec(0, 0, -3)));
    EXPECT_TRUE(view->GetUcsNormal().IsEqual(gp_Dir(0, 0, -1), 1e-12));

    view->ViewRight();
    // Looking from the right makes the UCS normal the view's eye direction (1,0,0), with the
    // origin at the world origin.
    ASSERT_TRUE(view->SetUcsView());
    EXPECT_TRUE(view->GetUcsNormal().IsEqual(gp_Dir(1, 0, 0), 1e-9));
    EXPECT_TRUE(view->Ucs().Location().IsEqual(gp::Origin(), 0.));
}

TEST_F(VexlorViewGuiTest, WorkerCallsArePostedToTheGuiThread)
{
    view->ViewAxo();
    // Shaded display, applied at once, so display mode 1 is the starting point.
    host->Context()->SetDisplayMode(AIS_Shaded, true);
    const int placements = host->iconPlacements;

    // None of these calls run on the worker: they are posted.
    std::thread worker([&] {
        view->ViewTop();
        view->ShadeWireframe();
        view->UpdateView();
        view->RefreshCursor();
    });
    // The join comes before any pumping, so the GUI thread has had no chance yet to run what was
    // posted.
    worker.join();
    // Nothing ran yet: the calls wait for the GUI thread.
    EXPECT_TRUE(Proj(V()).IsEqual(gp_Dir(1, -1, 1), 1e-9));
    EXPECT_EQ(host->Context()->DisplayMode(), 1);
    EXPECT_EQ(host->iconPlacements, placements);

    // Pumping until wireframe (display mode 0) shows the posted calls ran.
    ASSERT_TRUE(PumpUntil([&] { return host->Context()->DisplayMode() == 0; }));
    EXPECT_TRUE(Proj(V()).IsEqual(gp_Dir(0, 0, 1), 1e-9));
    EXPECT_GT(host->iconPlacements, placements);
    // The host saw no call off the GUI thread.
    EXPECT_TRUE(host->allOnGui);
}

TEST_F(VexlorViewGuiTest, WorkerUcsChangesRunOnTheGuiThreadAndWait)
{
    std::atomic<int> results{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // These calls wait for the GUI thread to run them and return their results.
        results += view->SetUcsOriginNormal(gp_Pnt(0, 0, 1), gp_Vec(0, 1, 0)) ? 1 : 0;
        results += view->SetUcsPrevious() ? 1 : 0;
        view->DropDragger();
        view->DropOverlay();
        done = true;
    });
    // The GUI thread pumps events until the worker is done; without that the worker's calls would
    // never be run.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(results.load(), 2);
    // SetUcsPrevious removed the entry that SetUcsOriginNormal added, leaving the history empty.
    EXPECT_TRUE(view->UcsHistory().empty());
    EXPECT_EQ(host->calls, QStringList({"dragger", "overlay"}));
    EXPECT_TRUE(host->allOnGui);
}

TEST_F(VexlorViewGuiTest, DeleteWithASelectionErasesAndAppendsTheEscape)
{
    host->selection = true;
    // With a selection, Delete sends the erase macro at once.
    SendKey(Qt::Key_Delete);
    EXPECT_EQ(host->calls, QStringList({"macro:<ESC>ERASE<CR>"}));
    // The second call arrives later through the event loop.
    ASSERT_TRUE(PumpUntil([&] { return host->calls.size() == 2; }));
    // Appended with PostLine: typing Esc would drop ERASE if the worker had not taken it.
    EXPECT_EQ(host->calls, QStringList({"macro:<ESC>ERASE<CR>", "post:<ESC>"}));
}

TEST_F(VexlorViewGuiTest, OtherKeysGoToTheCommandLine)
{
    // With nothing selected, Delete goes to the command line like any other key.
    SendKey(Qt::Key_Delete);  // nothing selected
    SendKey(Qt::Key_A);
    // Shift+Delete is forwarded too, and it is recorded by key code alone, as a plain Delete.
    SendKey(Qt::Key_Delete, Qt::ShiftModifier);
    SendKey(Qt::Key_Tab);
    // All posted events are run before the recorded calls are read.
    ASSERT_TRUE(HandlePostedEvents());
    EXPECT_EQ(host->calls, QStringList({"key:" + QString::number(Qt::Key_Delete), "key:" + QString::number(Qt::Key_A),
                                        "key:" + QString::number(Qt::Key_Delete),
                                        "key:" + QString::number(Qt::Key_Tab)}));
}

TEST_F(VexlorViewGuiTest, ClicksAndMovesFollowTheInputState)
{
    struct Case {
        ViewInputFlags flags;
        QString click, move;
    };
    const Case cases[] = {
        {{false, false, false, false}, "selClick", "selMove"},   // idle: selection
        {{true, true, false, false}, "pointClick", "pointMove"}, // point request
        {{true, false, true, false}, "selClick", "selMove"},     // selection request
        {{true, false, false, false}, "", ""},                   // command busy
    };
    for (const Case& c : cases) {
        host->calls.clear();
        host->flags = c.flags;
        // A press and release at one spot make a click, then a move follows 5 pixels to the right.
        SendMouse(QEvent::MouseButtonPress, QPoint(50, 60), Qt::LeftButton, Qt::LeftButton);
        SendMouse(QEvent::MouseButtonRelease, QPoint(50, 60), Qt::LeftButton, Qt::NoButton);
        SendMouse(QEvent::MouseMove, QPoint(55, 60), Qt::NoButton, Qt::NoButton);
        QStringList expected;
        // A busy command gets no click and no move at all.
        if (!c.click.isEmpty())
            expected << c.click << c.move;
        EXPECT_EQ(host->calls, expected);
    }

    host->calls.clear();
    // A plain right press sends Enter; with Ctrl held it opens the context menu.
    SendMouse(QEvent::MouseButtonPress, QPoint(50, 60), Qt::RightButton, Qt::RightButton);
    SendMouse(QEvent::MouseButtonPress, QPoint(50, 60), Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(host->calls, QStringList({"macro:<CR>", "menu"}));
}

TEST_F(VexlorViewGuiTest, TheCursorFollowsTheInputState)
{
    // A point request with snap mode 1 gives the size-all cursor.
    host->flags = ViewInputFlags{true, true, false, false};
    host->snapMode = 1;
    view->RefreshCursor();
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
    // After a move with idle flags, the cursor becomes the open hand.
    host->flags = ViewInputFlags{};
    SendMouse(QEvent::MouseMove, QPoint(55, 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(VexlorViewGuiTest, AViewOutlivingItsDrawingIsInert)
{
    // The host goes first while the view stays in its window.
    host.reset();
    // The view drops its host and its 3D view.
    EXPECT_EQ(view->Host(), nullptr);
    EXPECT_TRUE(view->View().IsNull());
    // Calls and events on the orphaned view do nothing and do not fail.
    view->ViewTop();
    view->FitAll();
    SendMouse(QEvent::MouseButtonPress, QPoint(50, 60), Qt::LeftButton, Qt::LeftButton);
    SendKey(Qt::Key_Delete);
    view->update();
    EXPECT_TRUE(HandlePostedEvents());
}

TEST(VexlorViewRules, WheelNotchesZoomBy1Point6AndPanTowardsTheCursor)
{
    // The cursor lies (130.5, -139.5) from the centre.
    const QPointF centre(320, 240), cursor(450.5, 100.5);
    const VexlorView::WheelStep in = VexlorView::WheelZoom(120, centre, cursor);
    EXPECT_DOUBLE_EQ(in.zoom, 1.6);
    // Notch in: the pan fraction is 1 - 1/1.6 = 0.375, and dx = -(cursor x - centre x) times it.
    EXPECT_DOUBLE_EQ(in.dx, -48.9375);  // -130.5 * 0.375, not rounded
    // y is not negated: (cursor y - centre y) = -139.5 times 0.375.
    EXPECT_DOUBLE_EQ(in.dy, -52.3125);  // -(139.5 * 0.375)
    const VexlorView::WheelStep out = VexlorView::WheelZoom(-120, centre, cursor);
    EXPECT_DOUBLE_EQ(out.zoom, 0.625);
    // Notch out: the fraction is 1 - 1/0.625 = -0.6, so the pan is reversed and larger.
    EXPECT_DOUBLE_EQ(out.dx, 78.3);  // -130.5 * -0.6
    EXPECT_DOUBLE_EQ(out.dy, 83.7);  // -(139.5 * -0.6)
}

TEST(VexlorViewRules, GridTruncatesTowardZeroWithoutLosingExactSteps)
{
    // Truncation to 0.01 toward zero: -1.237 gives -1.23, not -1.24, and exact steps such as 0.29
    // and 4.35 survive binary rounding.
    const std::pair<double, double> cases[] = {
        {1.237, 1.23}, {2.999, 2.99}, {-1.237, -1.23}, {0.29, 0.29}, {4.35, 4.35}, {-0.004, 0.}, {0., 0.},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_NEAR(VexlorView::SnapToGrid(in), out, 1e-12) << in;
    }
    // -0.004 truncates to positive zero, not -0.
    EXPECT_FALSE(std::signbit(VexlorView::SnapToGrid(-0.004)));
}

TEST(VexlorViewRules, CursorChoice)
{
    struct Case {
        ViewInputFlags flags;
        int snap;
        ViewCursor cursor;
    };
    // Going by the case labels in ClicksAndMovesFollowTheInputState: idle shows crosshair with
    // pickbox, and a busy command or a point request shows the crosshair. A point request with
    // snap 5 shows the aperture, a selection request shows the pickbox, and a selection request
    // with the fourth flag set shows the crosshair.
    const Case cases[] = {
        {{false, false, false, false}, 0, ViewCursor::CrosshairPickbox},
        {{true, false, false, false}, 0, ViewCursor::Crosshair},
        {{true, true, false, false}, 0, ViewCursor::Crosshair},
        {{true, true, false, false}, 5, ViewCursor::CrosshairAperture},
        {{true, false, true, false}, 5, ViewCursor::Pickbox},
        {{true, false, true, true}, 5, ViewCursor::Crosshair},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VexlorView::CursorFor(c.flags, c.snap), c.cursor);
}

TEST_F(VexlorViewGuiTest, ANewNativeWindowIsTakenOver)
{
    // Qt may give a widget a new native window (window flags, re-parenting across
    // screens); destroying and re-creating it forces that here.
    const WId before = view->winId();
    // The widget now has a new native window id.
    view->Recreate();
    view->show();
    // The test pumps until the 3D view's window uses the new native handle.
    PumpUntil([&] { return Aspect_Drawable(view->winId()) == V()->Window()->NativeHandle(); });
    ASSERT_NE(view->winId(), before);
    EXPECT_EQ(Aspect_Drawable(view->winId()), V()->Window()->NativeHandle());

    // Resize and preset before the grab, so the box is framed in the new window.
    V()->MustBeResized();
    view->ViewAxo();
    Image_PixMap shot;
    ASSERT_TRUE(V()->ToPixMap(shot, kWidth, kHeight));
    const Quantity_Color centre = shot.PixelColor(kWidth / 2, kHeight / 2).GetRGB();
    EXPECT_GT(centre.Red() + centre.Green() + centre.Blue(), 0.1);
}

namespace {

// Records, after each frame it paints, whether the test's box was hidden in it; runs
// a test's step right after the first frame, before any later turn of the event loop.
class FramesProbe : public VexlorView {
public:
    // Holds a handle to the watched object, so its hidden state can be read in each frame.
    FramesProbe(ViewHost* host, Handle(AIS_InteractiveObject) watched, QWidget* parent)
        : VexlorView(host, parent), watched_(std::move(watched))
    {
    }
    // One entry per painted frame: whether the watched object was hidden in it.
    std::vector<bool> hiddenInFrame;
    // Called once, inside the first paint, before the event loop turns again.
    std::function<void()> afterFirstFrame;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints first, so the state recorded is the one this frame drew.
        VexlorView::paintEvent(e);
        // There is no 3D view once the host is gone.
        if (View().IsNull())
            return;
        hiddenInFrame.push_back(View()->View()->HiddenObjects()->Contains(watched_.get()));
        // The size test makes the hook run only on the first frame.
        if (hiddenInFrame.size() == 1 && afterFirstFrame)
            afterFirstFrame();
    }

private:
    Handle(AIS_InteractiveObject) watched_;
};

struct FramesWindow {
    // The box is displayed before the view is made, and the window is not shown, so a test can set
    // its hook before the first paint.
    explicit FramesWindow(TestViewHost& host) : box(host.DisplayBox())
    {
        window.setFixedSize(kWidth, kHeight);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new FramesProbe(&host, box, &window);
        layout->addWidget(view);
    }
    Handle(AIS_Shape) box;
    QWidget window;
    FramesProbe* view = nullptr;
};

}  // namespace

// A new view's first frame makes its buffers on the background alone; the drawing
// and the view's trihedron come in a frame of a later turn.
TEST(VexlorViewFirstFrames, TheFirstFrameIsBareAndTheSceneFollows)
{
    TestViewHost host;
    FramesWindow w(host);
    w.window.show();
    // The test pumps until a frame in which the box is no longer hidden.
    ASSERT_TRUE(PumpUntil([&] { return !w.view->hiddenInFrame.empty() && !w.view->hiddenInFrame.back(); }));
    // The first frame had the box hidden, and afterwards nothing is hidden at all.
    EXPECT_TRUE(w.view->hiddenInFrame.front());
    EXPECT_TRUE(w.view->View()->View()->HiddenObjects()->IsEmpty());

    Image_PixMap shot;
    ASSERT_TRUE(w.view->View()->ToPixMap(shot, kWidth, kHeight));
    bool trihedron = false;  // drawn in the lower left corner
    // A bright pixel, over 0.3 in summed RGB, within the lower-left 80 by 80 pixels counts as the
    // trihedron.
    for (int y = kHeight - 80; y < kHeight && !trihedron; ++y)
        for (int x = 0; x < 80 && !trihedron; ++x) {
            const Quantity_Color c = shot.PixelColor(x, y).GetRGB();
            trihedron = c.Red() + c.Green() + c.Blue() > 0.3;
        }
    EXPECT_TRUE(trihedron);
}

// A fit asked for between the bare frame and the scene's frame measures the scene,
// not the empty background.
TEST(VexlorViewFirstFrames, AFitBeforeTheSceneFollowsFitsTheScene)
{
    TestViewHost host;
    FramesWindow w(host);
    double scaleOfEarlyFit = 0.;
    // This fit runs inside the first paint, while the box is still hidden.
    w.view->afterFirstFrame = [&] {
        w.view->FitAll();
        scaleOfEarlyFit = w.view->View()->Scale();
    };
    w.window.show();
    ASSERT_TRUE(PumpUntil([&] { return !w.view->hiddenInFrame.empty() && !w.view->hiddenInFrame.back(); }));
    ASSERT_GT(scaleOfEarlyFit, 0.);
    w.view->FitAll();
    // A later fit with the scene shown gives the same scale to within a relative 1e-9, so the
    // early fit measured the box.
    EXPECT_NEAR(w.view->View()->Scale(), scaleOfEarlyFit, 1e-9 * scaleOfEarlyFit);
}

// An object taken out of the drawing and put back while the scene is still to
// follow is shown, and picked, in the view like any other.
TEST(VexlorViewFirstFrames, AnObjectRemovedAndShownAgainMeanwhileIsShown)
{
    TestViewHost host;
    FramesWindow w(host);
    w.view->afterFirstFrame = [&] {
        // The box is removed and shown again inside the first paint, while it is still hidden in
        // the view.
        host.Context()->Remove(w.box, false);
        host.Context()->Display(w.box, AIS_Shaded, 0, false);
    };
    w.window.show();
    ASSERT_TRUE(PumpUntil([&] { return !w.view->hiddenInFrame.empty(); }));
    // Within 2000 ms nothing is left hidden.
    EXPECT_TRUE(PumpUntil([&] { return w.view->View()->View()->HiddenObjects()->IsEmpty(); }, 2000));
    w.view->FitAll();
    const QPoint centre = PixelOf(w.view->View(), gp_Pnt(0, 0, 0));
    // Moving to the box centre's pixel detects the box, so it can be picked.
    host.Context()->MoveTo(centre.x(), centre.y(), w.view->View(), true);
    EXPECT_TRUE(host.Context()->HasDetected());
}
