// Curves at the zoom a person works at: once a view has settled after the wheel,
// what it shows of a circle, an arc, an ellipse arc or a polyline's arc lies on
// the true curve within a pixel and shows all of it that is in view; a drawing
// at map coordinates looks as it does at the origin, whatever curve it drew
// first; the Nearest snap marker and the hover lie on the drawn line; and a
// rubber-band copy far from the drawing's first curve is the curve as drawn.
// Pictures are taken without refitting, once the display says the view shows
// its curves exactly (a deadline only for failures).
#include "SceneFrameCounter.h"
#include "ViewDisplayFixture.h"
#include "FramePixels.h"
#include "ViewPixels.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom2d_Curve.hxx>
#include <Graphic3d_Camera.hxx>
#include <Image_PixMap.hxx>
#include <V3d_View.hxx>
#include <gp_Ax3.hxx>

#include <QApplication>
#include <QColor>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/DisplayWait.h"
#include "common/XTestInput.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLine.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/CurveBatch.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorView.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
const gp_Vec kMapCoordinates(500000., 5000000., 0.);
// A wheel notch zooms by this.
constexpr double kNotch = 1.6;

bool IsCurveWhite(const Rgb& c) { return c.r > 150 && c.g > 150 && c.b > 150; }
bool IsHoverCyan(const Rgb& c) { return c.r < 80 && c.g > 100 && c.b > 100; }
bool IsMarkerRed(const Rgb& c) { return c.r > 180 && c.g < 90 && c.b < 90; }
bool IsAnythingButBlack(const Rgb& c) { return c.r + c.g + c.b > 60; }

// Pixels of a picture of the view; pixel (x, y) covers [x, x + 1) x [y, y + 1),
// y growing downwards.
struct Pixels {
    int width = 0, height = 0;
    std::vector<char> on;

    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y * width + x)]; }
    int Count() const { return int(std::count(on.begin(), on.end(), 1)); }
    std::vector<QPoint> List() const
    {
        std::vector<QPoint> list;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y))
                    list.emplace_back(x, y);
        return list;
    }
    // Whether a pixel whose centre lies within `reach` of the point is on.
    bool Near(const QPointF& p, double reach) const
    {
        const int r = int(std::ceil(reach)) + 1;
        for (int y = int(p.y()) - r; y <= int(p.y()) + r; ++y)
            for (int x = int(p.x()) - r; x <= int(p.x()) + r; ++x)
                if (At(x, y) && std::hypot(x + 0.5 - p.x(), y + 0.5 - p.y()) <= reach)
                    return true;
        return false;
    }
    // Every pixel within `radius` of an on pixel turned on.
    Pixels Grown(int radius) const
    {
        Pixels grown = *this;
        for (const QPoint& p : List())
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int x = p.x() + dx, y = p.y() + dy;
                    if (x >= 0 && y >= 0 && x < width && y < height)
                        grown.on[size_t(y * width + x)] = 1;
                }
        return grown;
    }
};

// The pixels of the image whose colour `is` takes, save those `masked` holds.
Pixels PixelsOf(const Image_PixMap& image, bool (*is)(const Rgb&), const Pixels* masked = nullptr)
{
    Pixels pixels;
    pixels.width = int(image.SizeX());
    pixels.height = int(image.SizeY());
    pixels.on.assign(size_t(pixels.width * pixels.height), 0);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.on[size_t(y * pixels.width + x)] = is(PixelAt(image, x, y)) && !(masked && masked->At(x, y));
    return pixels;
}

// The true curves of entities as the view projects them: points a tenth of a
// pixel apart, with the distance of each pixel of the view to the nearest.
class TrueCurves {
public:
    explicit TrueCurves(const Handle(V3d_View)& view) : camera_(view->Camera())
    {
        view->Window()->Size(width_, height_);
        distance_.assign(size_t(width_ * height_), kFar);
    }

    void Add(const VexlorDbObject* object)
    {
        if (const auto* line = dynamic_cast<const VexlorLine*>(object)) {
            AddPoints([&](double u) { return At(gp_Pnt(line->p1.XYZ() * (1. - u) + line->p2.XYZ() * u)); }, 0., 1.);
            return;
        }
        const auto* curve = dynamic_cast<const VexlorPlanarCurve*>(object);
        ASSERT_TRUE(curve);
        const gp_Ax3& plane = curve->GetLocation();
        const gp_XYZ origin = plane.Location().XYZ(), x = plane.XDirection().XYZ(), y = plane.YDirection().XYZ();
        for (int i = 0; i < curve->GetCurveCount(); ++i) {
            const Handle(Geom2d_Curve) c = curve->GetCurve(i);
            const auto at = [&](double u) {
                const gp_Pnt2d p = c->Value(u);
                return At(gp_Pnt(origin + x * p.X() + y * p.Y()));
            };
            AddPoints(at, c->FirstParameter(), c->LastParameter());
        }
    }
    // The distance of the pixel's centre to the nearest curve (kFar and more: far).
    double Distance(int x, int y) const { return distance_[size_t(y * width_ + x)]; }
    // The curves' points inside the view.
    const std::vector<QPointF>& InView() const { return inView_; }

    static constexpr float kFar = 10.f;

private:
    QPointF At(const gp_Pnt& p) const { return Project(*camera_, width_, height_, p); }
    // Points of the projected curve from `first` to `last` a tenth of a pixel apart.
    void AddPoints(const std::function<QPointF(double)>& at, double first, double last)
    {
        // The projected length, from a coarse pass, decides how many.
        double length = 0.;
        QPointF before = at(first);
        for (int k = 1; k <= 4096; ++k) {
            const QPointF p = at(first + (last - first) * k / 4096.);
            length += std::hypot(p.x() - before.x(), p.y() - before.y());
            before = p;
        }
        const long n = std::clamp(long(length / 0.1), 4096L, 20000000L);
        for (long k = 0; k <= n; ++k)
            Stamp(at(first + (last - first) * double(k) / double(n)));
    }
    void Stamp(const QPointF& p)
    {
        if (p.x() < -3 || p.y() < -3 || p.x() > width_ + 3 || p.y() > height_ + 3)
            return;
        if (p.x() >= 0 && p.y() >= 0 && p.x() < width_ && p.y() < height_)
            inView_.push_back(p);
        for (int y = int(std::floor(p.y())) - 3; y <= int(p.y()) + 3; ++y)
            for (int x = int(std::floor(p.x())) - 3; x <= int(p.x()) + 3; ++x)
                if (x >= 0 && y >= 0 && x < width_ && y < height_) {
                    float& d = distance_[size_t(y * width_ + x)];
                    d = std::min(d, float(std::hypot(x + 0.5 - p.x(), y + 0.5 - p.y())));
                }
    }

    Handle(Graphic3d_Camera) camera_;
    int width_ = 0, height_ = 0;
    std::vector<float> distance_;
    std::vector<QPointF> inView_;
};

// The drawn pixels lie on the true curves (root mean square distance within a
// pixel, hardly any beyond a pixel and a half) and show every part of them in
// view (a drawn pixel within a pixel and a half of each point), save where
// `masked` hides the view.
::testing::AssertionResult DrawnOnTheCurves(const Pixels& drawn, const TrueCurves& curves, const Pixels& masked)
{
    const std::vector<QPoint> pixels = drawn.List();
    double sum = 0.;
    int off = 0;
    for (const QPoint& p : pixels) {
        const double d = curves.Distance(p.x(), p.y());
        sum += d * d;
        off += d > 1.5 ? 1 : 0;
    }
    const double rms = pixels.empty() ? 0. : std::sqrt(sum / double(pixels.size()));
    long shown = 0, missed = 0;
    for (const QPointF& p : curves.InView()) {
        if (p.x() < 2 || p.y() < 2 || p.x() > drawn.width - 2 || p.y() > drawn.height - 2 ||
            masked.At(int(p.x()), int(p.y())))
            continue;
        ++shown;
        missed += drawn.Near(p, 1.5) ? 0 : 1;
    }
    std::ostringstream figures;
    figures << pixels.size() << " pixels drawn, their distance to the true curve " << rms << " px rms, " << off
            << " beyond 1.5 px; " << missed << " of " << shown << " points of the true curve in view with no pixel "
            << "drawn within 1.5 px";
    if (pixels.size() < 50 || shown < 500)
        return ::testing::AssertionFailure() << "too little of the curve in view: " << figures.str();
    if (rms > 1. || off > int(pixels.size()) / 100 || missed > shown / 100)
        return ::testing::AssertionFailure() << figures.str();
    return ::testing::AssertionSuccess() << figures.str();
}

// A circle fitted through the points (algebraically: least squares of
// x² + y² + Dx + Ey + F), and the root mean square of their distances to it.
struct FittedCircle {
    double x = 0, y = 0, radius = 0, rms = 0;
};
FittedCircle FitCircle(const std::vector<QPoint>& points)
{
    FittedCircle fit;
    if (points.size() < 3)
        return fit;
    double mx = 0, my = 0;
    for (const QPoint& p : points) {
        mx += p.x() + 0.5;
        my += p.y() + 0.5;
    }
    mx /= double(points.size());
    my /= double(points.size());
    // Normal equations of [x y 1] (D E F)ᵀ = -(x² + y²), about the centroid.
    double a[3][4] = {};
    for (const QPoint& p : points) {
        const double x = p.x() + 0.5 - mx, y = p.y() + 0.5 - my, row[3] = {x, y, 1.}, rhs = -(x * x + y * y);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                a[i][j] += row[i] * row[j];
            a[i][3] += row[i] * rhs;
        }
    }
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        if (a[c][c] == 0.)
            return fit;
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 4; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    const double d = a[0][3] / a[0][0], e = a[1][3] / a[1][1], f = a[2][3] / a[2][2];
    fit.x = mx - d / 2;
    fit.y = my - e / 2;
    fit.radius = std::sqrt(std::max(0., d * d / 4 + e * e / 4 - f));
    double sum = 0.;
    for (const QPoint& p : points) {
        const double r = std::hypot(p.x() + 0.5 - fit.x, p.y() + 0.5 - fit.y) - fit.radius;
        sum += r * r;
    }
    fit.rms = std::sqrt(sum / double(points.size()));
    return fit;
}

// Pixels on in `a` with no pixel on in `b` within one pixel.
int Unmatched(const Pixels& a, const Pixels& b)
{
    int n = 0;
    for (const QPoint& p : a.List()) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = b.At(p.x() + dx, p.y() + dy);
        n += near ? 0 : 1;
    }
    return n;
}

// Two pictures equal within one pixel: hardly a drawn pixel of either without
// one of the other next to it.
::testing::AssertionResult SamePicture(const Pixels& expected, const Pixels& actual)
{
    const int lit = expected.Count(), missing = Unmatched(expected, actual), extra = Unmatched(actual, expected);
    std::ostringstream figures;
    figures << lit << " pixels expected, " << actual.Count() << " drawn; " << missing
            << " expected with none drawn within a pixel, " << extra << " drawn with none expected within a pixel";
    if (lit < 100)
        return ::testing::AssertionFailure() << "too little in the picture: " << figures.str();
    if (missing > lit / 200 || extra > lit / 200)
        return ::testing::AssertionFailure() << figures.str();
    return ::testing::AssertionSuccess();
}

// Where a view looks from, to look at a drawing moved elsewhere the same way.
struct Camera {
    gp_Pnt eye, center;
    gp_Dir up;
    double scale = 1.;
};

}  // namespace

class CurveRegenerationGuiTest : public ViewDisplayFixture {
protected:
    void SetUpView() override
    {
        ASSERT_NO_FATAL_FAILURE(PrepareDrawing());
    }

    // The UCS icon hidden (it stands at the origin in colours of its own); what
    // else the empty view shows (the axes in its corner) is left out of every picture.
    void PrepareDrawing()
    {
        ASSERT_NO_FATAL_FAILURE(HideUcsIcon());
        ASSERT_NO_FATAL_FAILURE(ViewTop());
        furniture_ = PixelsOf(Shot(), IsAnythingButBlack).Grown(3);
    }
    // A new empty drawing in place of this one.
    void NewDrawing()
    {
        CloseDocument();
        OpenDocument();
        ASSERT_TRUE(HasView());
        ASSERT_NO_FATAL_FAILURE(PrepareDrawing());
    }

    void ViewTop()
    {
        Type("VIEW");
        ASSERT_TRUE(Answer({{kView, "t"}}));
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(ShownExactly());
    }

    // Turns the wheel with the pointer over the world point, once the view shows
    // its curves for its camera; then the pointer leaves the view, so that the
    // curve it stays on is not hovered, and waits until the view shows its curves
    // for its camera again.
    void ZoomAbout(const gp_Pnt& p, int notches)
    {
        TurnWheel(PixelOf(p), notches);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        ASSERT_TRUE(ShownExactly());
    }

    // The view as drawn now, without refitting; valid until the next shot.
    const Image_PixMap& Shot()
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kViewWidth, kViewHeight));
        return shot_;
    }
    Pixels DrawnCurves() { return PixelsOf(Shot(), IsCurveWhite, &furniture_); }

    TrueCurves CurvesOf(const std::vector<int>& ids)
    {
        TrueCurves curves(view->View());
        for (int id : ids)
            curves.Add(Db().GetObjectPtr(id));
        return curves;
    }

    Camera SaveCamera() const
    {
        const Handle(Graphic3d_Camera)& c = view->View()->Camera();
        return {c->Eye(), c->Center(), c->Up(), c->Scale()};
    }
    // Looks as the camera did at a drawing moved by `move`.
    void LookAs(const Camera& camera, const gp_Vec& move)
    {
        const Handle(Graphic3d_Camera)& c = view->View()->Camera();
        c->SetUp(camera.up);
        c->SetEyeAndCenter(camera.eye.Translated(move), camera.center.Translated(move));
        c->SetScale(camera.scale);
        view->View()->Redraw();
        view->update();
    }

    // The ids of the live entities, in the order they were added.
    std::vector<int> EntityIds()
    {
        std::vector<int> ids;
        for (int id = 0; id < Db().GetCount(); ++id) {
            const VexlorDbObject* object = Db().GetObjectPtr(id);
            if (object && !object->IsErased() && object->IsEntity())
                ids.push_back(id);
        }
        return ids;
    }

    Pixels furniture_;

private:
    Image_PixMap shot_;
};

// ---------------------------------------------------------------- a curve zoomed into

namespace {

struct ZoomCase {
    const char* name;
    std::function<std::unique_ptr<VexlorEntity>()> make;
    gp_Pnt about;   // a point of the curve the wheel zooms about
    double radius;  // of the curve's circle; 0: not circular
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

gp_Ax3 Plane(double x, double y) { return gp_Ax3(gp_Pnt(x, y, 0.), gp::DZ(), gp::DX()); }

const ZoomCase kZoomCases[] = {
    {"Circle", [] { return std::make_unique<VexlorCircle>(Plane(0, 0), 100.); }, gp_Pnt(100, 0, 0), 100.},
    {"Arc", [] { return std::make_unique<VexlorArc>(Plane(0, 0), 100., 0.3, 2.6); }, gp_Pnt(0, 100, 0), 100.},
    // Where the eccentric angle is half a radian: bending four times as much as across the minor axis.
    {"EllipseArc", [] { return std::make_unique<VexlorEllipseArc>(Plane(0, 0), 150., 60., -1., 3.5, 0.); },
     gp_Pnt(150 * std::cos(0.5), 60 * std::sin(0.5), 0), 0.},
    {"PolylineArc",
     [] {
         auto p = std::make_unique<VexlorPolyLine>();
         EXPECT_TRUE(p->AddSegment(gp_Pnt(-100, -50, 0), gp_Pnt(0, -50, 0)));
         EXPECT_TRUE(p->AddArc3Points(gp_Pnt(0, -50, 0), gp_Pnt(50, 0, 0), gp_Pnt(0, 50, 0)));
         EXPECT_TRUE(p->AddSegment(gp_Pnt(0, 50, 0), gp_Pnt(-100, 50, 0)));
         return p;
     },
     gp_Pnt(50, 0, 0), 50.},
};

}  // namespace

class ZoomedCurveGuiTest : public CurveRegenerationGuiTest, public ::testing::WithParamInterface<ZoomCase> {};

// Fitted in the top view, then six notches of the wheel about a point of the
// curve: the drawn pixels bend as the curve does at that zoom.
TEST_P(ZoomedCurveGuiTest, SixNotchesInTheCurveIsDrawnAsItIs)
{
    const ZoomCase& c = GetParam();
    const int id = AddEntity(c.make());
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const double fitted = PixelsPerUnit(view->View(), c.about);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(c.about, 6));
    const double scale = PixelsPerUnit(view->View(), c.about);
    ASSERT_NEAR(scale / fitted, std::pow(kNotch, 6), 0.02 * std::pow(kNotch, 6));

    const Pixels drawn = DrawnCurves();
    EXPECT_TRUE(DrawnOnTheCurves(drawn, CurvesOf({id}), furniture_));
    if (c.radius > 0) {
        const FittedCircle fit = FitCircle(drawn.List());
        const double expected = c.radius * scale;
        EXPECT_NEAR(fit.radius, expected, 0.15 * expected) << "the circle through the drawn pixels";
        EXPECT_LE(fit.rms, 1.) << "the drawn pixels' distance to the circle through them";
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, ZoomedCurveGuiTest, ::testing::ValuesIn(kZoomCases),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- frames

// The notches of the wheel handled before the next frame draw the drawing once,
// its few curves sampled for the zoom before that frame; nothing draws the
// whole drawing again after it (a big drawing's frame takes long), though the
// hover is found again on the new points.
TEST_F(CurveRegenerationGuiTest, AZoomDrawsOneFrameForItsNotchesWithTheCurvesSampledForIt)
{
    AddEntity(std::make_unique<VexlorCircle>(Plane(0, 0), 100.));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const gp_Pnt about(100, 0, 0);
    Handle(SceneFrameCounter) counter = new SceneFrameCounter(about);  // in view at every zoom
    doc->Context()->Display(counter, 0, -1, true);
    const int before = FramesWhenDrawn(*view, *counter);  // none asked for from now on
    ASSERT_GT(before, 0);
    TurnWheel(PixelOf(about), 6);
    QCoreApplication::sendPostedEvents();  // a frame asked for draws now
    EXPECT_EQ(counter->Frames(), before + 1) << "the notches, handled before the frame";
    ASSERT_TRUE(ShownExactly());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(counter->Frames(), before + 1) << "a frame of its own for the curves sampled";
}

// ---------------------------------------------------------------- far from the origin

// The first line drawn at the origin and undone, then a circle typed at map
// coordinates: zoomed in as a person does, it is drawn on the true circle and
// looks as the same circle at the origin seen the same way.
TEST_F(CurveRegenerationGuiTest, ACircleAtMapCoordinatesAfterAnUndoneLineAtTheOriginLooksAsAtTheOrigin)
{
    Type("LINE");
    ASSERT_TRUE(Answer({{"First point : ", "0,0,0"}, {"Next point : ", "10,0,0"}, {"Next point : ", ""},
                        {"First point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Live<VexlorLine>().size(), 1u);
    Type("UNDO");
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(Live<VexlorLine>().empty());

    const gp_Pnt centre = gp::Origin().Translated(kMapCoordinates);
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "500000,5000000,0"}, {"Radius : ", "100"}, {"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Live<VexlorCircle>().size(), 1u);
    ASSERT_TRUE(Near(Live<VexlorCircle>()[0]->GetLocation().Location(), centre));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    // About its top, where the curve runs along X: far coordinates rounded in Y move it across.
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(centre.Translated(gp_Vec(0, 100, 0)), 6));
    const Pixels far = DrawnCurves();
    EXPECT_TRUE(DrawnOnTheCurves(far, CurvesOf(EntityIds()), furniture_));
    const Camera seen = SaveCamera();

    ASSERT_NO_FATAL_FAILURE(NewDrawing());
    Type("CIRCLE");
    ASSERT_TRUE(Answer({{"Center point : ", "0,0,0"}, {"Radius : ", "100"}, {"Center point : ", ""}}));
    ASSERT_TRUE(WaitIdle());
    LookAs(seen, -kMapCoordinates);
    ASSERT_TRUE(ShownExactly());
    EXPECT_TRUE(SamePicture(DrawnCurves(), far));
}

namespace {

// A plate: a closed outline of lines and rounded corners joined at their ends,
// 400 x 250 from `at`, with three holes.
std::vector<std::unique_ptr<VexlorEntity>> Plate(const gp_Vec& at)
{
    const auto p = [&](double x, double y) { return gp_Pnt(x, y, 0.).Translated(at); };
    const auto arc = [&](double x, double y, double from) {
        return std::make_unique<VexlorArc>(gp_Ax3(p(x, y), gp::DZ(), gp::DX()), 40., from, from + M_PI / 2);
    };
    const auto circle = [&](double x, double y, double r) {
        return std::make_unique<VexlorCircle>(gp_Ax3(p(x, y), gp::DZ(), gp::DX()), r);
    };
    std::vector<std::unique_ptr<VexlorEntity>> plate;
    plate.push_back(std::make_unique<VexlorLine>(p(40, 0), p(360, 0)));
    plate.push_back(arc(360, 40, -M_PI / 2));
    plate.push_back(std::make_unique<VexlorLine>(p(400, 40), p(400, 210)));
    plate.push_back(arc(360, 210, 0.));
    plate.push_back(std::make_unique<VexlorLine>(p(360, 250), p(40, 250)));
    plate.push_back(arc(40, 210, M_PI / 2));
    plate.push_back(std::make_unique<VexlorLine>(p(0, 210), p(0, 40)));
    plate.push_back(arc(40, 40, M_PI));
    plate.push_back(circle(110, 125, 70.));
    plate.push_back(circle(280, 125, 60.));
    plate.push_back(circle(200, 215, 22.));
    return plate;
}

}  // namespace

// A small real drawing moved to map coordinates, with one stray line at the
// origin drawn first: zoomed onto the plate, then into a rounded corner and
// into a hole, each picture is drawn on the true curves and looks as the same
// plate at the origin seen the same way.
TEST_F(CurveRegenerationGuiTest, APlateAtMapCoordinatesWithAStrayLineAtTheOriginLooksAsAtTheOrigin)
{
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    std::vector<int> plate;
    for (auto& e : Plate(kMapCoordinates))
        plate.push_back(AddEntity(std::move(e)));
    ASSERT_NO_FATAL_FAILURE(ViewTop());  // the stray line and the plate

    // The wheel a little above the plate (at the top of the view) until the
    // plate fills much of the view below it.
    const gp_Pnt above = gp_Pnt(200, 280, 0).Translated(kMapCoordinates);
    const gp_Pnt top = gp_Pnt(0, 250, 0).Translated(kMapCoordinates);
    const gp_Pnt corner = gp_Pnt(0, 0, 0).Translated(kMapCoordinates);
    for (int notches = 0; Project(view->View(), corner).y() - Project(view->View(), top).y() < 160; ++notches) {
        ASSERT_LT(notches, 40) << "the wheel never brought the plate near";
        TurnWheel(PixelOf(above), 1);
    }
    ASSERT_TRUE(ShownExactly());
    struct Seen {
        const char* what;
        Pixels picture;
        Camera camera;
    };
    std::vector<Seen> seen;
    const auto look = [&](const char* what) {
        seen.push_back({what, DrawnCurves(), SaveCamera()});
        EXPECT_TRUE(DrawnOnTheCurves(seen.back().picture, CurvesOf(plate), furniture_)) << what;
    };
    look("the plate");
    const gp_Pnt onCorner =
        gp_Pnt(40 - 40 * std::cos(M_PI / 4), 40 - 40 * std::sin(M_PI / 4), 0).Translated(kMapCoordinates);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(onCorner, 6));
    look("a rounded corner");
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(onCorner, -6));
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(gp_Pnt(180, 125, 0).Translated(kMapCoordinates), 6));
    look("a hole");

    ASSERT_NO_FATAL_FAILURE(NewDrawing());
    for (auto& e : Plate(gp_Vec()))
        AddEntity(std::move(e));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    for (const Seen& s : seen) {
        LookAs(s.camera, -kMapCoordinates);
        ASSERT_TRUE(ShownExactly());
        EXPECT_TRUE(SamePicture(DrawnCurves(), s.picture)) << s.what;
    }
}

// A solid at map coordinates in a drawing whose first curve lies at the origin:
// zoomed into its rim, it looks as the same solid at the origin seen the same way.
TEST_F(CurveRegenerationGuiTest, ASolidAtMapCoordinatesWithAStrayLineAtTheOriginLooksAsAtTheOrigin)
{
    const auto cylinder = [](const gp_Vec& at) {
        const gp_Ax2 axis(gp::Origin().Translated(at), gp::DZ());
        return std::make_unique<VexlorShape>(BRepPrimAPI_MakeCylinder(axis, 100., 20.).Shape());
    };
    AddEntity(cylinder(gp_Vec()));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(gp_Pnt(0, 100, 20), 6));  // the top of its rim
    const Pixels atOrigin = PixelsOf(Shot(), IsAnythingButBlack, &furniture_);
    const Camera seen = SaveCamera();

    ASSERT_NO_FATAL_FAILURE(NewDrawing());
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    AddEntity(cylinder(kMapCoordinates));
    LookAs(seen, kMapCoordinates);
    ASSERT_TRUE(ShownExactly());
    EXPECT_TRUE(SamePicture(atOrigin, PixelsOf(Shot(), IsAnythingButBlack, &furniture_)));
}

// ---------------------------------------------------------------- snap marker and hover

// Deep in an arc (eight notches about its quadrant point), the Quadrant marker
// of a point request and the hover over the curve lie on the pixels drawn for
// it. (Nearest finds points of lines only; the quadrant is the snap point a
// curve has inside it.)
TEST_F(CurveRegenerationGuiTest, DeepInAnArcTheQuadrantMarkerAndTheHoverLieOnTheDrawnCurve)
{
    XTestInput x;
    if (!x.IsValid())
        GTEST_SKIP() << x.LastError();
    const int arc = AddEntity(std::make_unique<VexlorArc>(Plane(0, 0), 100., 17 * M_PI / 180, 133 * M_PI / 180));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const gp_Pnt onArc(0, 100, 0);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(onArc, 8));
    const Pixels drawn = DrawnCurves();
    const TrueCurves curve = CurvesOf({arc});
    EXPECT_TRUE(DrawnOnTheCurves(drawn, curve, furniture_));
    // A person points at the curve where it is drawn: the drawn pixel nearest the arc's point.
    const QPointF target = Project(view->View(), onArc);
    QPoint onDrawn(-1, -1);
    for (const QPoint& p : drawn.List())
        if (onDrawn.x() < 0 || std::hypot(p.x() - target.x(), p.y() - target.y()) <
                                   std::hypot(onDrawn.x() - target.x(), onDrawn.y() - target.y()))
            onDrawn = p;
    ASSERT_GE(onDrawn.x(), 0) << "nothing drawn";

    // Quadrant, typed at LINE's first point, with the pointer a few pixels inside the drawn curve.
    Type("LINE");
    ASSERT_TRUE(WaitForQuietPrompt("First point : "));
    Type("_QUA");
    ASSERT_TRUE(Settle("First point : "));
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().pointInput; }));
    const QPointF inside = Project(view->View(), gp_Pnt(0, 0, 0)) - QPointF(onDrawn);
    const QPoint pointer = (QPointF(onDrawn) + inside * (4. / std::hypot(inside.x(), inside.y()))).toPoint();
    ASSERT_TRUE(x.MoveTo(*view, pointer)) << x.LastError();
    Pixels marker;
    ASSERT_TRUE(PumpUntil([&] {
        marker = PixelsOf(Shot(), IsMarkerRed, &furniture_);
        return marker.Count() > 20;
    })) << "no marker";
    int left = marker.width, right = -1, topmost = marker.height, bottom = -1;
    for (const QPoint& p : marker.List()) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        topmost = std::min(topmost, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QPointF middle((left + right + 1) / 2., (topmost + bottom + 1) / 2.);  // the symbol is symmetric
    EXPECT_LE(right - left, 24) << "one marker";
    EXPECT_LE(curve.Distance(int(middle.x()), int(middle.y())), 1.5) << "the marker is off the true curve";
    EXPECT_TRUE(drawn.Near(middle, 1.5)) << "the marker at (" << middle.x() << ", " << middle.y()
                                         << ") is off the drawn curve, the pointer at (" << pointer.x() << ", "
                                         << pointer.y() << ")";
    ASSERT_TRUE(CancelAt("First point : "));

    // The pointer on the drawn curve: the hover highlights the curve where it is drawn.
    const QPoint onCurve = onDrawn;
    ASSERT_TRUE(x.MoveTo(*view, onCurve + QPoint(0, 30))) << x.LastError();  // off it first
    ASSERT_TRUE(x.MoveTo(*view, onCurve)) << x.LastError();
    Pixels hover;
    EXPECT_TRUE(PumpUntil(
        [&] {
            hover = PixelsOf(Shot(), IsHoverCyan, &furniture_);
            return hover.Near(QPointF(onCurve) + QPointF(0.5, 0.5), 3.);
        },
        5000))
        << "no hover where the pointer is on the curve";
    int offDrawn = 0;
    for (const QPoint& p : hover.List())
        offDrawn += drawn.Near(QPointF(p) + QPointF(0.5, 0.5), 1.5) ? 0 : 1;
    EXPECT_LE(offDrawn, hover.Count() / 100) << "of " << hover.Count() << " hover pixels, off the drawn curve";
    EXPECT_TRUE(DrawnOnTheCurves(hover, curve, furniture_)) << "the hover";
}

// ---------------------------------------------------------------- curves leaving a big batch

namespace {

// Two thousand curves of one look, on a grid 10 apart: one batch.
constexpr int kGridCurves = 2000;
gp_Pnt GridPoint(int i) { return gp_Pnt(10. * (i % 50), 10. * (i / 50), 0.); }

struct GridCase {
    const char* name;
    std::function<std::unique_ptr<VexlorEntity>(const gp_Pnt&)> make;
    int count = kGridCurves;
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<VexlorEntity> GridCircle(const gp_Pnt& p) { return std::make_unique<VexlorCircle>(Plane(p.X(), p.Y()), 4.); }

// Lines have no point of their own to share (drawn as pairs of ends), circles
// share each inner point between two segments (drawn through indices: of 32
// bits past 65,535 points, of 16 below).
const GridCase kGridCases[] = {
    {"Lines", [](const gp_Pnt& p) { return std::make_unique<VexlorLine>(p, p.Translated(gp_Vec(8, 4, 0))); }},
    {"Circles", GridCircle},
    {"FewerCircles", GridCircle, kGridCurves / 2},
};

}  // namespace

class CurvesLeavingABatchGuiTest : public CurveRegenerationGuiTest {
protected:
    std::vector<int> AddGrid(const std::function<std::unique_ptr<VexlorEntity>(const gp_Pnt&)>& make,
                             int count = kGridCurves)
    {
        std::vector<int> ids;
        VexlorTransaction* t = Db().StartTransaction();
        EXPECT_TRUE(t);
        if (!t)
            return ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(t->Add(make(GridPoint(i))));
        t->Commit();
        return ids;
    }
    // The one batch all of them are drawn in.
    Handle(CurveBatch) BatchOfAll(const std::vector<int>& ids)
    {
        const Handle(CurveBatch) batch = Display().BatchOf(ids.front());
        for (int id : ids)
            if (Display().BatchOf(id) != batch)
                return nullptr;
        return batch;
    }
};

class CurveErasedFromABatchGuiTest : public CurvesLeavingABatchGuiTest,
                                     public ::testing::WithParamInterface<GridCase> {};

// Curves of a big batch erased one after the other, each in a change of its
// own: they leave the picture, the rest stays as it was, and the batch is not
// computed again for them.
TEST_P(CurveErasedFromABatchGuiTest, TheyLeaveThePictureAndTheBatchIsNotComputedAgain)
{
    const GridCase& c = GetParam();
    const std::vector<int> ids = AddGrid(c.make, c.count);
    ASSERT_EQ(int(ids.size()), c.count);
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const Handle(CurveBatch) batch = BatchOfAll(ids);
    ASSERT_FALSE(batch.IsNull()) << "the curves share one batch";
    const Pixels before = DrawnCurves();
    const int computed = batch->Computations();

    // In the middle of the view, the second after the first in the batch.
    const std::vector<int> erased = {ids[size_t(c.count / 2 + 25)], ids[size_t(c.count / 2 + 27)]};
    const TrueCurves gone = CurvesOf(erased);
    for (int id : erased) {
        VexlorTransaction* t = Db().StartTransaction();
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->Erase(id));
        t->Commit();
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(ShownExactly());
    }
    const Pixels after = DrawnCurves();

    EXPECT_EQ(batch->Computations(), computed) << "the batch was computed again for the curves that left";
    // Pixels on the erased curves, not within reach of their neighbours.
    int onThemBefore = 0, onThemAfter = 0, changedElsewhere = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            if (gone.Distance(x, y) <= 1.) {
                onThemBefore += before.At(x, y) ? 1 : 0;
                onThemAfter += after.At(x, y) ? 1 : 0;
            } else if (gone.Distance(x, y) > 2.5) {
                changedElsewhere += before.At(x, y) != after.At(x, y) ? 1 : 0;
            }
        }
    EXPECT_GT(onThemBefore, 8) << "the curves were drawn";
    EXPECT_EQ(onThemAfter, 0) << "pixels of the erased curves still drawn";
    EXPECT_EQ(changedElsewhere, 0) << "pixels changed away from the erased curves";
}

INSTANTIATE_TEST_SUITE_P(Grids, CurveErasedFromABatchGuiTest, ::testing::ValuesIn(kGridCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Deep in one circle of two thousand: the few circles in view are sampled for
// it, and the big batch they leave is not computed again (tens of milliseconds
// a thousand curves); the view shows the true circles, without the coarse ones
// they were.
TEST_F(CurvesLeavingABatchGuiTest, DeepInADenseDrawingTheBatchTheCurvesLeaveIsNotComputedAgain)
{
    const std::vector<int> ids = AddGrid(kGridCases[1].make);
    ASSERT_EQ(int(ids.size()), kGridCurves);
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const Handle(CurveBatch) batch = BatchOfAll(ids);
    ASSERT_FALSE(batch.IsNull()) << "the circles share one batch";
    const int computed = batch->Computations();

    const gp_Pnt onCircle = GridPoint(1025).Translated(gp_Vec(4, 0, 0));
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(onCircle, 9));
    std::vector<int> moved;
    for (int id : ids)
        if (Display().BatchOf(id) != batch)
            moved.push_back(id);
    ASSERT_FALSE(moved.empty()) << "no circle was sampled for the view";
    ASSERT_LT(moved.size(), size_t(50)) << "a few in view";
    EXPECT_EQ(batch->Computations(), computed) << "the batch was computed again for the circles that left it";
    std::vector<int> near;
    for (int i = 0; i < kGridCurves; ++i)
        if (GridPoint(i).Distance(onCircle) < 60.)
            near.push_back(ids[size_t(i)]);
    EXPECT_TRUE(DrawnOnTheCurves(DrawnCurves(), CurvesOf(near), furniture_));
}

// The wheel turned again while the curves are being sampled for the camera of
// the notch before (more than the display samples before a frame, so sampled
// in steps): sampling for a camera the view no longer shows stops, and once the
// view settles, its curves are all sampled for what it shows, none left behind
// for the camera passed.
TEST_F(CurvesLeavingABatchGuiTest, ANotchWhileCurvesAreSampledStopsSamplingForTheCameraPassed)
{
    const int count = int(DrawingDisplay::kExactAtOnce) + 1000;
    const std::vector<int> ids =
        AddGrid([](const gp_Pnt& p) { return std::make_unique<VexlorCircle>(Plane(p.X(), p.Y()), 300.); }, count);
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    const auto curvesByRegion = [&] {
        std::map<int, size_t> count;
        for (int id : ids)
            ++count[Display().BatchOf(id)->Region()];
        return count;
    };
    const std::map<int, size_t> fitted = curvesByRegion();
    const gp_Pnt middle(250., 400., 0.);

    TurnWheel(PixelOf(middle), 1);
    int passed = 0;  // the region of the camera of that notch
    ASSERT_TRUE(WaitForDisplay(Display(), [&] {
        for (const auto& [region, count] : curvesByRegion())
            if (count > 0 && fitted.count(region) == 0)
                passed = region;
        return passed != 0;
    }));
    ASSERT_FALSE(Display().ShowsExactly(view->View())) << "sampled for that notch already";
    const size_t sampledBefore = curvesByRegion()[passed];
    ASSERT_LT(sampledBefore, ids.size());

    TurnWheel(PixelOf(middle), 1);
    size_t sampledForPassed = sampledBefore;
    ASSERT_TRUE(WaitForDisplay(Display(), [&] {
        sampledForPassed = std::max(sampledForPassed, curvesByRegion()[passed]);
        return Display().ShowsExactly(view->View());
    }));
    EXPECT_EQ(sampledForPassed, sampledBefore) << "curves were still sampled for the camera passed";
    const std::map<int, size_t> settled = curvesByRegion();
    EXPECT_EQ(settled.count(passed), 0u) << "curves left sampled for the camera passed";
    EXPECT_LE(settled.size(), 2u) << "the coarse sampling and the view's own, at most";
    EXPECT_TRUE(CheckDisplay(Db(), Display()).empty());
}

// ---------------------------------------------------------------- rubber bands

// Far from the drawing's first curve (a line at the origin, undone), deep in a
// circle at map coordinates: MOVE's rubber-band copy is the circle as drawn,
// moved as far as the pointer is from the base point.
TEST_F(CurveRegenerationGuiTest, FarFromTheFirstCurveARubberBandCopyIsTheDrawnCurveMoved)
{
    XTestInput x;
    if (!x.IsValid())
        GTEST_SKIP() << x.LastError();
    AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    ASSERT_TRUE(Db().Undo());  // the drawing is still drawn from where the line was
    const gp_Pnt centre = gp::Origin().Translated(kMapCoordinates);
    const gp_Pnt top = centre.Translated(gp_Vec(0, 100, 0));
    const int circle = AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(centre, gp::DZ(), gp::DX()), 100.));
    ASSERT_NO_FATAL_FAILURE(ViewTop());
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(top, 6));
    const Pixels drawn = DrawnCurves();
    ASSERT_TRUE(DrawnOnTheCurves(drawn, CurvesOf({circle}), furniture_));

    Select({circle});
    Type("MOVE");
    ASSERT_TRUE(Answer({{"Start point : ", "500000,5000100,0"}}));
    ASSERT_TRUE(WaitForQuietPrompt("End point : "));
    const QPointF base = Project(view->View(), top);
    const QPoint pointer = base.toPoint() + QPoint(37, 90);  // inside the circle, clear of it
    ASSERT_TRUE(x.MoveTo(*view, pointer)) << x.LastError();
    gp_Pnt dragged;
    ASSERT_TRUE(PumpUntil([&] {
        dragged = doc->LockInputRead()->lastDraggedPoint;
        return dragged.Distance(top) > 1e-6;
    })) << "the copy never followed the pointer";
    const QPointF shift = Project(view->View(), dragged) - base;

    // The copy: what is drawn now, save the circle itself and the band from the base to the pointer.
    const Pixels drawnNear = drawn.Grown(1);
    Pixels band = drawn;
    std::fill(band.on.begin(), band.on.end(), 0);
    for (double t = 0.; t <= 1.; t += 0.001) {
        const QPointF p = base + t * shift;
        if (p.x() >= 0 && p.y() >= 0 && p.x() < band.width && p.y() < band.height)
            band.on[size_t(int(p.y()) * band.width + int(p.x()))] = 1;
    }
    band = band.Grown(3);
    Pixels copy = DrawnCurves();
    Pixels expected = copy;
    std::fill(expected.on.begin(), expected.on.end(), 0);
    for (const QPoint& p : drawn.List()) {
        const QPointF moved = QPointF(p) + QPointF(0.5, 0.5) + shift;
        const QPoint q(int(std::floor(moved.x())), int(std::floor(moved.y())));
        if (expected.At(q.x(), q.y()) || q.x() < 0 || q.y() < 0 || q.x() >= expected.width || q.y() >= expected.height)
            continue;
        expected.on[size_t(q.y() * expected.width + q.x())] = 1;
    }
    // Compared where the copy's pixels come from pixels in the view.
    const auto comesFromView = [&](int x, int y) {
        const QPointF from = QPointF(x + 0.5, y + 0.5) - shift;
        return from.x() >= 1 && from.y() >= 1 && from.x() < copy.width - 1 && from.y() < copy.height - 1;
    };
    for (Pixels* p : {&copy, &expected})
        for (int i = 0; i < int(p->on.size()); ++i)
            if (drawnNear.on[size_t(i)] || band.on[size_t(i)] || !comesFromView(i % p->width, i / p->width))
                p->on[size_t(i)] = 0;
    EXPECT_TRUE(SamePicture(expected, copy));
    ASSERT_TRUE(CancelAt("End point : "));
}
