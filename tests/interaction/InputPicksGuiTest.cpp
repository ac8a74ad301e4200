// Object snap, the snap marker, polar tracking and the selection picks in a real
// view under Xvfb, over line entities of a real drawing database.
#include <gtest/gtest.h>

#include "TestViewHost.h"
#include "common/DisplayWait.h"
#include "common/TestUtil.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "database/VexlorTransaction.h"
#include "interaction/ObjectSnap.h"
#include "interaction/PolarTracking.h"
#include "interaction/SelectionPicking.h"
#include "interaction/SnapMarker.h"
#include "interaction/SnapModes.h"
#include "interaction/VexlorView.h"

#include <Image_PixMap.hxx>

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class InputPicksGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<TestViewHost>();
        db = std::make_unique<VexlorDatabase>();
        display = std::make_shared<DrawingDisplay>(host->Context(), BatchSize());
        db->SetDisplay(display);
        window = std::make_unique<QWidget>();
        window->setFixedSize(kWidth, kHeight);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new VexlorView(host.get(), window.get());
        layout->addWidget(view);
        window->show();
        ASSERT_TRUE(PumpUntil([&] { return !view->View().IsNull() && view->isVisible(); }));
        PumpEvents(100);
        view->View()->MustBeResized();
        // Top view, 2 pixels per unit, the origin in the middle.
        view->View()->SetProj(0, 0, 1);
        view->View()->SetTwist(0);
        view->View()->SetAt(0, 0, 0);
        view->View()->SetEye(0, 0, 100);
        view->View()->SetSize(kWidth / 2.0);
        view->View()->Redraw();
    }

    void TearDown() override
    {
        db->SetDisplay(nullptr);
        db.reset();
        window.reset();
        host.reset();
    }

    int AddLine(const gp_Pnt& a, const gp_Pnt& b)
    {
        VexlorTransaction* t = db->StartTransaction();
        const int id = t->Add(std::make_unique<VexlorLine>(a, b));
        t->Commit();
        return id;
    }

    QPoint Pixel(const gp_Pnt& p) const { return ProjectToPixel(view->View(), p); }
    virtual int BatchSize() const { return 10000; }

    SnapHit Snap(const QPoint& cursor, int mode, std::optional<gp_Pnt> base = std::nullopt)
    {
        return FindSnapPoint(*view, *db, *display, cursor, mode, base, nullptr, 15, 15);
    }

    const Image_PixMap& Shot()
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kWidth, kHeight));
        return shot_;
    }
    Image_PixMap shot_;

    std::unique_ptr<TestViewHost> host;
    std::unique_ptr<VexlorDatabase> db;
    std::shared_ptr<DrawingDisplay> display;
    std::unique_ptr<QWidget> window;
    VexlorView* view = nullptr;
};

bool IsRed(const Quantity_Color& c) { return c.Red() > 0.7 && c.Green() < 0.3 && c.Blue() < 0.3; }
bool IsGreenish(const Quantity_Color& c) { return c.Green() > 0.2 && c.Red() < 0.1 && c.Blue() < 0.1; }

TEST_F(InputPicksGuiTest, SnapFindsEndMidAndIntersectionPoints)
{
    AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(60, 0, 0));   // mid (10, 0)
    AddLine(gp_Pnt(0, -30, 0), gp_Pnt(0, 50, 0));   // mid (0, 10)
    const int mode = 367;

    struct Case {
        gp_Pnt near;
        QPoint offset;
        int mode;
        gp_Pnt point;
    };
    const Case cases[] = {
        {gp_Pnt(60, 0, 0), QPoint(-3, 2), kSnapEndpoint, gp_Pnt(60, 0, 0)},
        {gp_Pnt(10, 0, 0), QPoint(2, -3), kSnapMidpoint, gp_Pnt(10, 0, 0)},
        {gp_Pnt(0, 0, 0), QPoint(2, 2), kSnapIntersection, gp_Pnt(0, 0, 0)},
        {gp_Pnt(0, 40, 0), QPoint(3, 0), kSnapEndpoint, gp_Pnt(0, 50, 0)},  // nearer to the end than the mid
    };
    for (const Case& c : cases) {
        const SnapHit hit = Snap(Pixel(c.near) + c.offset, mode);
        EXPECT_EQ(hit.mode, c.mode);
        EXPECT_LT(hit.point.Distance(c.point), 1e-9);
    }
    // Outside the aperture nothing snaps: the point on the UCS plane under the cursor.
    const SnapHit none = Snap(Pixel(gp_Pnt(30, 30, 0)), mode);
    EXPECT_EQ(none.mode, 0);
    EXPECT_TRUE(none.valid);
    EXPECT_LT(none.point.Distance(gp_Pnt(30, 30, 0)), 1.0);
    // Nearest alone: the point on the line under the cursor.
    const SnapHit nearest = Snap(Pixel(gp_Pnt(30, 0, 0)) + QPoint(0, 4), kSnapNearest);
    EXPECT_EQ(nearest.mode, kSnapNearest);
    EXPECT_NEAR(nearest.point.Y(), 0, 1e-9);
    EXPECT_NEAR(nearest.point.X(), 30, 1.0);
    // Perpendicular from a base point, only with a base.
    const SnapHit per = Snap(Pixel(gp_Pnt(25, 0, 0)) + QPoint(0, 3), kSnapPerpendicular, gp_Pnt(20, 30, 0));
    EXPECT_EQ(per.mode, kSnapPerpendicular);
    EXPECT_LT(per.point.Distance(gp_Pnt(20, 0, 0)), 1e-9);
    EXPECT_EQ(Snap(Pixel(gp_Pnt(25, 0, 0)), kSnapPerpendicular).mode, 0);
    // The pick tolerance is back at half the pickbox.
    EXPECT_EQ(host->Context()->MainSelector()->CustomPixelTolerance(), 7);
}

TEST_F(InputPicksGuiTest, TheEndPointMarkerIsARedSquareWithItsLabel)
{
    AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(60, 0, 0));
    const gp_Pnt end(-40, 0, 0);
    const QPoint px = Pixel(end);
    Handle(AIS_InteractiveObject) overlay;
    DrawSnapMarker(host->Context(), view->View(), overlay, end, kSnapEndpoint);
    ASSERT_FALSE(overlay.IsNull());
    const Image_PixMap& shot = Shot();
    // The square spans 17 by 17 pixels around the end; outside it is the background.
    for (int dx : {-7, 0, 7})
        for (int dy : {-7, 0, 7})
            EXPECT_TRUE(IsRed(shot.PixelColor(px.x() + dx, px.y() + dy).GetRGB())) << dx << "," << dy;
    EXPECT_FALSE(IsRed(shot.PixelColor(px.x() - 11, px.y() - 11).GetRGB()));
    EXPECT_FALSE(IsRed(shot.PixelColor(px.x() + 10, px.y() - 10).GetRGB()));
    // The label box below right of the marker is light yellow.
    const QRect box = Handle(SnapMarkerPrs)::DownCast(overlay)->LabelBox();
    EXPECT_EQ(box.topLeft(), px + QPoint(12, 12));
    const Quantity_Color label = shot.PixelColor(box.left() + 1, box.top() + 1).GetRGB();
    EXPECT_GT(label.Red(), 0.9);
    EXPECT_GT(label.Green(), 0.9);
    EXPECT_LT(label.Blue(), 0.95);
    // Mode 0 clears the marker.
    DrawSnapMarker(host->Context(), view->View(), overlay, end, 0);
    EXPECT_FALSE(IsRed(Shot().PixelColor(px.x(), px.y() - 5).GetRGB()));
    ReleaseOverlay(host->Context(), view->View(), overlay);
    EXPECT_TRUE(overlay.IsNull());
}

TEST_F(InputPicksGuiTest, TheProjectorGivesTheViewsOwnPixels)
{
    view->View()->SetProj(1, -1, 1);
    view->View()->SetSize(173.3);
    const PixelProjector project(view->View());
    for (const gp_Pnt& p : {gp_Pnt(0, 0, 0), gp_Pnt(13.7, -21.2, 5), gp_Pnt(-77, 31, -9), gp_Pnt(0.49, 0.51, 0)})
        EXPECT_EQ(project(p), ProjectToPixel(view->View(), p));
}

TEST_F(InputPicksGuiTest, PolarTrackingUsesTheViewScale)
{
    // 2 pixels per unit: 1.5 units off the 45 degree ray are 3 pixels, 4 units are 8.
    const gp_Pnt base(0, 0, 0);
    const gp_Vec along(std::sqrt(0.5), std::sqrt(0.5), 0), across(-std::sqrt(0.5), std::sqrt(0.5), 0);
    PolarTrackResult r = PolarTrackPoint(view->View(), base, base.Translated(along * 40 + across * 1.5), gp_Ax3(), 8, 7);
    EXPECT_TRUE(r.tracked);
    EXPECT_LT(r.point.Distance(base.Translated(along * 40)), 1e-9);
    r = PolarTrackPoint(view->View(), base, base.Translated(along * 40 + across * 4), gp_Ax3(), 8, 7);
    EXPECT_FALSE(r.tracked);
    r = PolarTrackPoint(view->View(), base, base.Translated(along * 40 + across * 1.5), gp_Ax3(), 4, 7);
    EXPECT_FALSE(r.tracked);

    Handle(AIS_Line) tracking;
    ShowTrackingLine(host->Context(), view->View(), tracking, gp_Lin(base, gp_Dir(1, 1, 0)));
    ASSERT_FALSE(tracking.IsNull());
    EXPECT_TRUE(host->Context()->IsDisplayed(tracking));
    const Handle(AIS_Line) first = tracking;
    ShowTrackingLine(host->Context(), view->View(), tracking, gp_Lin(base, gp_Dir(1, 0, 0)));
    EXPECT_EQ(tracking, first);
    HideTrackingLine(host->Context(), tracking);
    EXPECT_TRUE(tracking.IsNull());
    EXPECT_FALSE(host->Context()->IsDisplayed(first));
}

// The pick takes the entity the hover highlights, where curves overlap too; the
// UCS icon, which lies on the first line, is neither hovered nor taken.
TEST_F(InputPicksGuiTest, ThePickTakesTheHoveredEntity)
{
    const int a = AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(40, 0, 0));
    const int b = AddLine(gp_Pnt(-40, 0, 0), gp_Pnt(0, 0, 0));  // lies on the first one's left half
    const Handle(AIS_InteractiveContext) context = host->Context();
    Handle(SelectMgr_EntityOwner) picked = DetectSingle(context, view->View(), Pixel(gp_Pnt(20, 0, 0)));
    ASSERT_FALSE(picked.IsNull());
    EXPECT_EQ(EntityIdOfOwner(picked), a);
    EXPECT_EQ(context->DetectedOwner(), picked);
    const Handle(SelectMgr_EntityOwner) overlap = DetectSingle(context, view->View(), Pixel(gp_Pnt(-20, 0, 0)));
    ASSERT_FALSE(overlap.IsNull());
    EXPECT_EQ(context->DetectedOwner(), overlap);
    EXPECT_TRUE(EntityIdOfOwner(overlap) == a || EntityIdOfOwner(overlap) == b);
    EXPECT_TRUE(DetectSingle(context, view->View(), Pixel(gp_Pnt(20, 30, 0))).IsNull());
    // A selected object is still detected.
    context->AddOrRemoveSelected(picked, false);
    EXPECT_EQ(DetectSingle(context, view->View(), Pixel(gp_Pnt(20, 0, 0))), picked);
}

TEST_F(InputPicksGuiTest, WindowKeepsWhatIsInsideCrossingAlsoWhatCrosses)
{
    const int inside = AddLine(gp_Pnt(-10, 0, 0), gp_Pnt(10, 0, 0));
    const int crossing = AddLine(gp_Pnt(0, -10, 0), gp_Pnt(0, 60, 0));
    AddLine(gp_Pnt(50, 50, 0), gp_Pnt(60, 60, 0));  // outside
    const QPoint c1 = Pixel(gp_Pnt(-20, 20, 0)), c2 = Pixel(gp_Pnt(20, -20, 0));
    const int before = host->Context()->MainSelector()->CustomPixelTolerance();
    const auto ids = [](const std::vector<Handle(SelectMgr_EntityOwner)>& owners) {
        std::vector<int> v;
        for (const auto& o : owners)
            if (EntityIdOfOwner(o) >= 0)  // the UCS icon has no id
                v.push_back(EntityIdOfOwner(o));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(ids(CollectInWindow(host->Context(), view->View(), c1, c2)), std::vector<int>({inside}));
    EXPECT_EQ(ids(CollectInRectangle(host->Context(), view->View(), c2, c1)), std::vector<int>({inside, crossing}));
    EXPECT_EQ(host->Context()->MainSelector()->CustomPixelTolerance(), before);  // restored
    // A rectangle without width or height collects nothing.
    EXPECT_TRUE(CollectInRectangle(host->Context(), view->View(), c1, QPoint(c1.x(), c2.y())).empty());
    EXPECT_TRUE(CollectInRectangle(host->Context(), view->View(), c1, c1).empty());
}

TEST_F(InputPicksGuiTest, CrossingSamplesCoverTheRectangle)
{
    const CrossingSamples s = CrossingSamplePoints(QPoint(10, 20), QPoint(110, 70));
    EXPECT_EQ(s.centres.size(), 15u * 8u);  // cell 7.07: 15 columns, 8 rows
    EXPECT_EQ(s.tolerance, 5);
    EXPECT_TRUE(CrossingSamplePoints(QPoint(5, 5), QPoint(5, 50)).centres.empty());
}

TEST_F(InputPicksGuiTest, TheWindowBandIsGreenAndTheCrossingBandRed)
{
    Handle(AIS_InteractiveObject) overlay;
    DrawSelectionBand(host->Context(), view->View(), overlay, QPoint(100, 100), QPoint(200, 180), true);
    EXPECT_TRUE(IsGreenish(Shot().PixelColor(150, 140).GetRGB()));
    EXPECT_FALSE(IsGreenish(Shot().PixelColor(250, 140).GetRGB()));
    DrawSelectionBand(host->Context(), view->View(), overlay, QPoint(200, 180), QPoint(100, 100), false);
    const Quantity_Color red = Shot().PixelColor(150, 140).GetRGB();
    EXPECT_GT(red.Red(), 0.2);
    EXPECT_LT(red.Green(), 0.1);
    // The marker replaces the band in the one overlay.
    DrawSnapMarker(host->Context(), view->View(), overlay, gp_Pnt(0, 0, 0), kSnapEndpoint);
    EXPECT_FALSE(Handle(SnapMarkerPrs)::DownCast(overlay).IsNull());
    ReleaseOverlay(host->Context(), view->View(), overlay);
}

// ---- curves drawn in batches: picks and highlights still speak of one entity

class BatchedPicksGuiTest : public InputPicksGuiTest {
protected:
    int BatchSize() const override { return 8; }
};

// Whether a colour matching `is` lies within a pixel of `at`.
template <class Predicate>
bool ColourNear(const Image_PixMap& shot, const QPoint& at, Predicate is)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (is(shot.PixelColor(at.x() + dx, at.y() + dy).GetRGB()))
                return true;
    return false;
}

bool IsWhite(const Quantity_Color& c) { return c.Red() > 0.9 && c.Green() > 0.9 && c.Blue() > 0.9; }
bool IsCyan(const Quantity_Color& c) { return c.Red() < 0.3 && c.Green() > 0.7 && c.Blue() > 0.7; }

TEST_F(BatchedPicksGuiTest, EveryPickInEveryBatchMapsToItsEntity)
{
    std::vector<int> ids;
    for (int i = 0; i < 36; ++i) {
        const double x = -87.5 + 5 * i;  // ten pixels apart
        ids.push_back(AddLine(gp_Pnt(x, -20, 0), gp_Pnt(x, 20 - i % 3, 0)));
    }
    EXPECT_EQ(display->BatchCount(), 5);  // eight curves each
    for (int i = 0; i < 36; ++i) {
        const double x = -87.5 + 5 * i;
        const Handle(SelectMgr_EntityOwner) picked =
            DetectSingle(host->Context(), view->View(), Pixel(gp_Pnt(x, 10, 0)));
        EXPECT_EQ(EntityIdOfOwner(picked), ids[size_t(i)]) << i;
    }
    // A window around one line takes that line alone, though its batch reaches wider.
    const QPoint c1 = Pixel(gp_Pnt(-89, 22, 0)), c2 = Pixel(gp_Pnt(-86, -22, 0));
    std::vector<int> inside;
    for (const auto& owner : CollectInWindow(host->Context(), view->View(), c1, c2))
        if (EntityIdOfOwner(owner) >= 0)
            inside.push_back(EntityIdOfOwner(owner));
    EXPECT_EQ(inside, std::vector<int>{ids[0]});
}

// Many new batches are shown over several frames, a few at a time: a frame that
// first draws a batch costs the software renderer several times what drawing
// it again does.
TEST_F(BatchedPicksGuiTest, ManyNewBatchesAreShownAFewAFrame)
{
    const int batches = 3 * int(DrawingDisplay::kShownPerFrame);
    VexlorTransaction* t = db->StartTransaction();
    for (int i = 0; i < 8 * batches; ++i)
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(i % 40, i / 40, 0), gp_Pnt(i % 40 + 0.5, i / 40, 0)));
    ASSERT_TRUE(t->Commit());

    int lastVisible = 0, mostAtOnce = 0;
    QTimer look;  // between turns of the event loop: each shows at most one frame
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        AIS_ListOfInteractive shown;
        host->Context()->DisplayedObjects(shown);
        int visible = 0;
        for (const Handle(AIS_InteractiveObject)& object : shown)
            visible += object->IsKind(STANDARD_TYPE(CurveBatch)) &&
                       !view->View()->View()->HiddenObjects()->Contains(object.get());
        mostAtOnce = std::max(mostAtOnce, visible - lastVisible);
        lastVisible = visible;
    });
    look.start();
    ASSERT_TRUE(WaitForDisplay(*display, [&] { return display->Drawn() && lastVisible == batches; }));
    look.stop();
    EXPECT_GT(mostAtOnce, 0);
    EXPECT_LE(mostAtOnce, int(DrawingDisplay::kShownPerFrame));
}

// A batch of straight lines alone is drawn from pairs of points, one with curves
// from shared points and indices: both light the pixels along every curve they
// hold, and none of a curve erased from them.
TEST_F(BatchedPicksGuiTest, BatchesOfLinesAndOfCurvesLightThePixelsAlongEachCurve)
{
    std::vector<std::pair<gp_Pnt, gp_Pnt>> lines;
    for (int i = 0; i < 8; ++i)  // one batch of lines alone
        lines.emplace_back(gp_Pnt(-92 + 10 * i, 25, 0), gp_Pnt(-86 + 10 * i, 55, 0));
    lines.emplace_back(gp_Pnt(-80, -50, 0), gp_Pnt(-20, -20, 0));  // with the circles
    lines.emplace_back(gp_Pnt(-80, -20, 0), gp_Pnt(-20, -50, 0));
    std::vector<int> lineIds;
    for (const auto& [a, b] : lines)
        lineIds.push_back(AddLine(a, b));
    const gp_Pnt centres[] = {gp_Pnt(20, 40, 0), gp_Pnt(60, 40, 0), gp_Pnt(40, -40, 0)};
    VexlorTransaction* t = db->StartTransaction();
    for (const gp_Pnt& c : centres)
        t->Add(std::make_unique<VexlorCircle>(gp_Ax3(c, gp_Dir(0, 0, 1)), 12));
    ASSERT_TRUE(t->Commit());
    ASSERT_EQ(display->BatchCount(), 2);
    ASSERT_NE(display->BatchOf(lineIds[0]), display->BatchOf(lineIds[8]));

    const auto lit = [&](const Image_PixMap& shot, const gp_Pnt& p) { return ColourNear(shot, Pixel(p), IsWhite); };
    const auto along = [](const std::pair<gp_Pnt, gp_Pnt>& line, double u) {
        return gp_Pnt(line.first.XYZ() * (1 - u) + line.second.XYZ() * u);
    };
    const auto expectDrawn = [&](const Image_PixMap& shot, int erased) {
        for (size_t i = 0; i < lines.size(); ++i)
            for (double u : {0.2, 0.5, 0.8})
                EXPECT_EQ(lit(shot, along(lines[i], u)), int(i) != erased) << "line " << i << " at " << u;
        for (const gp_Pnt& c : centres) {
            for (int k = 0; k < 8; ++k) {
                const double a = k * M_PI / 4 + 0.2;
                EXPECT_TRUE(lit(shot, gp_Pnt(c.X() + 12 * std::cos(a), c.Y() + 12 * std::sin(a), 0))) << k;
            }
            EXPECT_FALSE(lit(shot, c));
        }
        for (const gp_Pnt& empty : {gp_Pnt(-50, 5, 0), gp_Pnt(85, -5, 0)})
            EXPECT_FALSE(lit(shot, empty));
    };
    expectDrawn(Shot(), -1);

    t = db->StartTransaction();
    ASSERT_TRUE(t->Erase(lineIds[3]));
    ASSERT_TRUE(t->Commit());
    expectDrawn(Shot(), 3);
}

// A curve of many segments shares its batch with lines: a window takes it only
// when every segment lies inside, a crossing rectangle through any of them does,
// and neither takes the lines of the batch outside.
TEST_F(InputPicksGuiTest, AWindowTakesACurveOfABatchOnlyWhollyInside)
{
    VexlorTransaction* t = db->StartTransaction();
    const int circle = t->Add(std::make_unique<VexlorCircle>(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 30));
    const int line = t->Add(std::make_unique<VexlorLine>(gp_Pnt(50, -20, 0), gp_Pnt(50, 20, 0)));
    ASSERT_TRUE(t->Commit());
    ASSERT_EQ(display->BatchOf(circle), display->BatchOf(line));
    const Handle(AIS_InteractiveContext) context = host->Context();
    const auto ids = [](const std::vector<Handle(SelectMgr_EntityOwner)>& owners) {
        std::vector<int> found;
        for (const auto& owner : owners)
            if (EntityIdOfOwner(owner) >= 0)
                found.push_back(EntityIdOfOwner(owner));
        return found;
    };
    const QPoint leftHalf1 = Pixel(gp_Pnt(-35, 35, 0)), leftHalf2 = Pixel(gp_Pnt(5, -35, 0));
    EXPECT_EQ(ids(CollectInWindow(context, view->View(), leftHalf1, leftHalf2)), std::vector<int>{});
    EXPECT_EQ(ids(CollectInRectangle(context, view->View(), leftHalf1, leftHalf2)), std::vector<int>{circle});
    const QPoint whole1 = Pixel(gp_Pnt(-35, 35, 0)), whole2 = Pixel(gp_Pnt(35, -35, 0));
    EXPECT_EQ(ids(CollectInWindow(context, view->View(), whole1, whole2)), std::vector<int>{circle});
}

// Two curves of one batch both in the aperture: the hover takes the one under
// the cursor, and so does the pick, as it does for curves of two objects.
TEST_F(InputPicksGuiTest, NearTwoCurvesOfABatchTheHoverAndThePickTakeTheOneUnderTheCursor)
{
    const int a = AddLine(gp_Pnt(-60, 0, 0), gp_Pnt(60, 0, 0));
    const int b = AddLine(gp_Pnt(-60, 0.5, 0), gp_Pnt(0, 0.5, 0));  // a pixel above, half as long
    ASSERT_EQ(display->BatchOf(a), display->BatchOf(b));
    const Handle(AIS_InteractiveContext) context = host->Context();
    for (const auto& [at, id] : {std::pair{gp_Pnt(-30, 0, 0), a}, std::pair{gp_Pnt(-30, 0.5, 0), b}}) {
        const QPoint pixel = Pixel(at);
        context->MoveTo(pixel.x(), pixel.y(), view->View(), false);
        ASSERT_TRUE(context->HasDetected());
        EXPECT_EQ(EntityIdOfOwner(context->DetectedOwner()), id);
        EXPECT_EQ(EntityIdOfOwner(DetectSingle(context, view->View(), pixel)), id);
    }
    EXPECT_EQ(EntityIdOfOwner(DetectSingle(context, view->View(), Pixel(gp_Pnt(30, 0, 0)))), a);
}

TEST_F(InputPicksGuiTest, HoverAndSelectionHighlightOneCurveNotItsBatch)
{
    const int a = AddLine(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0));
    AddLine(gp_Pnt(-60, -20, 0), gp_Pnt(60, -20, 0));
    ASSERT_EQ(display->BatchOf(a), display->BatchOf(a + 1));
    const QPoint onA = Pixel(gp_Pnt(-40, 20, 0)), onB = Pixel(gp_Pnt(-40, -20, 0));
    ASSERT_TRUE(ColourNear(Shot(), onA, IsWhite));

    const Handle(AIS_InteractiveContext) context = host->Context();
    context->MoveTo(Pixel(gp_Pnt(40, 20, 0)).x(), Pixel(gp_Pnt(40, 20, 0)).y(), view->View(), true);
    EXPECT_TRUE(ColourNear(Shot(), onA, IsCyan));
    EXPECT_TRUE(ColourNear(Shot(), onB, IsWhite));
    EXPECT_FALSE(ColourNear(Shot(), onB, IsCyan));

    context->HighlightStyle(Prs3d_TypeOfHighlight_Selected)->SetColor(Quantity_NOC_RED);
    const Handle(SelectMgr_EntityOwner) owner = DetectSingle(context, view->View(), Pixel(gp_Pnt(40, 20, 0)));
    context->AddOrRemoveSelected(owner, false);
    context->MoveTo(0, 0, view->View(), false);  // the cursor leaves: the hover ends
    EXPECT_TRUE(ColourNear(Shot(), onA, IsRed));
    EXPECT_FALSE(ColourNear(Shot(), onB, IsRed));
    context->ClearSelected(false);
    EXPECT_FALSE(ColourNear(Shot(), onA, IsRed));
    EXPECT_TRUE(ColourNear(Shot(), onA, IsWhite));
}

TEST_F(InputPicksGuiTest, ASelectionSurvivesAChangeToAnotherCurveOfItsBatch)
{
    const int a = AddLine(gp_Pnt(-60, 20, 0), gp_Pnt(60, 20, 0));
    const int b = AddLine(gp_Pnt(-60, -20, 0), gp_Pnt(60, -20, 0));
    const Handle(AIS_InteractiveContext) context = host->Context();
    context->AddOrRemoveSelected(DetectSingle(context, view->View(), Pixel(gp_Pnt(0, 20, 0))), false);
    VexlorTransaction* t = db->StartTransaction();
    static_cast<VexlorLine*>(t->GetWrite(b))->p2 = gp_Pnt(60, -30, 0);
    t->Commit();
    // The batch was drawn again; the picked curve keeps its owner and stays selected.
    const Handle(SelectMgr_EntityOwner) again = DetectSingle(context, view->View(), Pixel(gp_Pnt(0, 20, 0)));
    ASSERT_FALSE(again.IsNull());
    EXPECT_EQ(EntityIdOfOwner(again), a);
    EXPECT_TRUE(context->IsSelected(again));
    EXPECT_EQ(context->NbSelected(), 1);
}

}  // namespace
