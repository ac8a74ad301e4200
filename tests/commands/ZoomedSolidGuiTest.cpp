// Solids at the zoom a person works at: a cylinder made with CIRCLE and
// EXTRUDE and a sphere made with SPHERE, looked at from the top and zoomed ten
// wheel notches (real X input) about a point of their outline. Once the view
// has settled and says it shows them exactly, the outline drawn (the shaded
// silhouette, the wireframe's circle) lies within a pixel of the true circle.
// In hidden-line mode, seen from the axonometric view fitted and zoomed in, a
// cylinder (whose circle stays in the drawing), a cone and a sphere hide what
// lies behind them and draw what is seen without gaps.
#include "ViewDisplayFixture.h"
#include "FramePixels.h"
#include "ViewPixels.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "database/VexlorShape.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorView.h"

class ZoomedSolidGuiTest;

namespace {

constexpr int kNotches = 10;
constexpr double kRadius = 30.;

// Distances of drawn points to the true circle, in pixels: all within `within`,
// and enough of them to be the outline across the view.
::testing::AssertionResult OnTheCircle(const std::vector<QPointF>& points, const QPointF& centre, double radius,
                                       double within)
{
    double worst = 0., sum = 0.;
    int off = 0;
    for (const QPointF& p : points) {
        const double d = std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius);
        worst = std::max(worst, d);
        sum += d * d;
        off += d > within ? 1 : 0;
    }
    std::ostringstream figures;
    figures << points.size() << " points, " << off << " farther than " << within
            << " px from the true circle, the farthest " << worst << " px, "
            << std::sqrt(sum / std::max<size_t>(1, points.size())) << " px rms (a circle of " << radius << " px)";
    if (points.size() < 300)
        return ::testing::AssertionFailure() << "too little outline in view: " << figures.str();
    if (off > 0)
        return ::testing::AssertionFailure() << figures.str();
    return ::testing::AssertionSuccess() << figures.str();
}

struct SolidCase {
    const char* name;
    std::function<void(ZoomedSolidGuiTest&)> make;
    double zAbout;  // the height of the outline's point the wheel zooms about
};

void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ZoomedSolidGuiTest : public XInputViewFixture {
public:
    void MakeCylinder()
    {
        Type("CIRCLE");
        ASSERT_TRUE(Answer({{"Center point : ", "0,-30,0"}, {"Radius : ", "30"}, {"Center point : ", ""}}));
        ASSERT_TRUE(WaitIdle());
        Type("EXTRUDE");
        ASSERT_TRUE(WaitForQuietPrompt("Select objects : "));
        Click(PixelOf(gp_Pnt(-kRadius, -kRadius, 0)));
        ASSERT_TRUE(PumpUntil([&] { return doc->Context()->NbSelected() == 1; }));
        Type("");
        ASSERT_TRUE(Answer({{"Extrude height : ", "50"}, {"Select objects : ", ""}}));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Live<VexlorShape>().size(), 1u);
    }
    void MakeSphere()
    {
        Type("SPHERE");
        ASSERT_TRUE(Answer({{"Sphere center : ", "0,-30,0"}, {"Sphere radius : ", "30"}, {"Sphere center : ", ""}}));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Live<VexlorShape>().size(), 1u);
    }
    void MakeCone()
    {
        Type("CONE");
        ASSERT_TRUE(Answer({{"Cone base center : ", "0,-30,0"},
                            {"Cone base radius : ", "30"},
                            {"Cone top center or height : ", "50"},
                            {"Cone top radius : ", "10"},
                            {"Cone base center : ", ""}}));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(Live<VexlorShape>().size(), 1u);
    }

protected:
    void SetUpView() override
    {
        ASSERT_NO_FATAL_FAILURE(HideUcsIcon());
        // The background is what the empty view shows most.
        const Image_PixMap& empty = Shot();
        background_ = PixelAt(empty, kViewWidth / 2, kViewHeight / 2);
        furniture_.assign(size_t(kViewWidth * kViewHeight), 0);
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x)
                if (!(PixelAt(empty, x, y) == background_))
                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < kViewWidth && y + dy < kViewHeight)
                                furniture_[size_t((y + dy) * kViewWidth + x + dx)] = 1;
    }

    void Shade(const QString& how)
    {
        Type("SHADE");
        ASSERT_TRUE(PumpUntil([&] { return Prompt().startsWith("Shade"); }));
        Type(how);
        ASSERT_TRUE(WaitIdle());
    }

    // Ten notches of the wheel (or as many as told; fewer than none: out),
    // turned by a person with the pointer over the point; then the view shows
    // its solids for its camera.
    void ZoomAbout(const gp_Pnt& p, int notches = kNotches)
    {
        ASSERT_TRUE(ShownExactly());
        const qreal ratio = view->devicePixelRatioF();
        const QPoint pixel = PixelOf(p);
        ASSERT_TRUE(x_.MoveTo(*view, QPoint(int(pixel.x() / ratio), int(pixel.y() / ratio)))) << x_.LastError();
        ASSERT_TRUE(x_.Wheel(notches)) << x_.LastError();
        ASSERT_TRUE(ShownExactly());
    }

    const Image_PixMap& Shot()
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kViewWidth, kViewHeight));
        return shot_;
    }

    bool Drawn(const Image_PixMap& image, int x, int y) const { return !(PixelAt(image, x, y) == background_); }
    bool Usable(int x, int y) const
    {
        return x > 0 && y > 0 && x < kViewWidth - 1 && y < kViewHeight - 1 && !furniture_[size_t(y * kViewWidth + x)];
    }

    // Where the silhouette of a shaded solid crosses between pixel centres: half
    // way from each drawn pixel to each of its four neighbours that is background.
    std::vector<QPointF> Silhouette()
    {
        const Image_PixMap& image = Shot();
        std::vector<QPointF> crossings;
        for (int y = 1; y < kViewHeight - 1; ++y)
            for (int x = 1; x < kViewWidth - 1; ++x) {
                if (!Usable(x, y) || !Drawn(image, x, y))
                    continue;
                for (const QPoint& step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
                    if (Usable(x + step.x(), y + step.y()) && !Drawn(image, x + step.x(), y + step.y()))
                        crossings.emplace_back(x + 0.5 + 0.5 * step.x(), y + 0.5 + 0.5 * step.y());
            }
        return crossings;
    }
    // The centres of every drawn pixel: the lines of a wireframe.
    std::vector<QPointF> Lines()
    {
        const Image_PixMap& image = Shot();
        std::vector<QPointF> lines;
        for (int y = 1; y < kViewHeight - 1; ++y)
            for (int x = 1; x < kViewWidth - 1; ++x)
                if (Usable(x, y) && Drawn(image, x, y))
                    lines.emplace_back(x + 0.5, y + 0.5);
        return lines;
    }

    Rgb background_;
    std::vector<char> furniture_;
    Image_PixMap shot_;
};

class ZoomedShadedSolidGuiTest : public ZoomedSolidGuiTest, public ::testing::WithParamInterface<SolidCase> {};

namespace {

const SolidCase kSolids[] = {
    {"Cylinder", [](ZoomedSolidGuiTest& t) { t.MakeCylinder(); }, 50.},
    {"Sphere", [](ZoomedSolidGuiTest& t) { t.MakeSphere(); }, 0.},
};

}  // namespace

// Gouraud shading: the silhouette is the circle, not its chords.
TEST_P(ZoomedShadedSolidGuiTest, TenNotchesInTheSilhouetteIsTheCircle)
{
    const SolidCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.make(*this));
    ASSERT_NO_FATAL_FAILURE(Shade("G"));
    const gp_Pnt about(0, 0, c.zAbout);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(about));
    const QPointF centre = Project(view->View(), gp_Pnt(0, -kRadius, c.zAbout));
    const QPointF edge = Project(view->View(), about);
    EXPECT_TRUE(OnTheCircle(Silhouette(), centre, std::hypot(edge.x() - centre.x(), edge.y() - centre.y()), 1.));
}

INSTANTIATE_TEST_SUITE_P(Solids, ZoomedShadedSolidGuiTest, ::testing::ValuesIn(kSolids),
                         [](const ::testing::TestParamInfo<SolidCase>& info) { return std::string(info.param.name); });

class ZoomedSolidLinesGuiTest : public ZoomedSolidGuiTest, public ::testing::WithParamInterface<const char*> {};

// Wireframe and hidden-line: the cylinder's top circle is drawn as the circle it is.
TEST_P(ZoomedSolidLinesGuiTest, TenNotchesInTheCircleIsTheCircle)
{
    ASSERT_NO_FATAL_FAILURE(MakeCylinder());
    ASSERT_NO_FATAL_FAILURE(Shade(GetParam()));
    const gp_Pnt about(0, 0, 50.);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(about));
    const QPointF centre = Project(view->View(), gp_Pnt(0, -kRadius, 50.));
    const QPointF edge = Project(view->View(), about);
    // A line a pixel wide covers pixels up to half a pixel off it either side,
    // more on a slope; the top and bottom circles are drawn over each other.
    EXPECT_TRUE(OnTheCircle(Lines(), centre, std::hypot(edge.x() - centre.x(), edge.y() - centre.y()), 1.5));
}

INSTANTIATE_TEST_SUITE_P(Shading, ZoomedSolidLinesGuiTest, ::testing::Values("Wireframe", "Hidden"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Zoomed in and out again: the cylinder holds no more than it did before (its
// first mesh does again), and its silhouette is still the circle.
TEST_F(ZoomedSolidGuiTest, ZoomedInAndOutTheSolidHoldsWhatItHeldBefore)
{
    ASSERT_NO_FATAL_FAILURE(MakeCylinder());
    ASSERT_NO_FATAL_FAILURE(Shade("G"));
    ASSERT_TRUE(ShownExactly());
    const size_t fitted = Display().Bytes();
    const gp_Pnt about(0, 0, 50.);
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(about));
    const size_t zoomed = Display().Bytes();
    ASSERT_GT(zoomed, fitted + 10000) << "the cylinder was not meshed for the zoom";
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(about, -kNotches));
    // The display's own tables may have grown by a few bytes meanwhile.
    EXPECT_LT(Display().Bytes(), fitted + (zoomed - fitted) / 100);
    const QPointF centre = Project(view->View(), gp_Pnt(0, -kRadius, 50.));
    const QPointF edge = Project(view->View(), about);
    EXPECT_TRUE(OnTheCircle(Silhouette(), centre, std::hypot(edge.x() - centre.x(), edge.y() - centre.y()), 1.));
}

// Hidden-line mode from the axonometric view, fitted and zoomed in: the body
// hides what lies behind it, and what it shows of its edges and outline is
// drawn without gaps.
class HiddenLinesGuiTest : public ZoomedSolidGuiTest {
public:
    // A curve of a solid as world points, t from 0 to 1.
    using Curve = std::function<gp_Pnt(double t)>;

    struct Case {
        const char* name;
        std::function<void(HiddenLinesGuiTest&)> make;
        // Parts of edges the body hides, away from every line drawn.
        std::vector<Curve> hidden;
        // What is drawn: edges seen, outlines.
        std::vector<Curve> drawn;
        gp_Pnt zoomAbout;
    };

    // An arc of the circle about the axis's point, in the plane across it, from
    // and to angles in degrees about the axis, from its X direction.
    static Curve Arc(const gp_Ax2& axis, double radius, double fromDegrees, double toDegrees)
    {
        return [=](double t) {
            const double a = (fromDegrees + t * (toDegrees - fromDegrees)) * M_PI / 180.;
            return axis.Location()
                .Translated(gp_Vec(axis.XDirection()) * (radius * std::cos(a)))
                .Translated(gp_Vec(axis.YDirection()) * (radius * std::sin(a)));
        };
    }
    static Curve Segment(const gp_Pnt& a, const gp_Pnt& b)
    {
        return [=](double t) { return a.Translated(gp_Vec(a, b) * t); };
    }

protected:
    struct Tally {
        int looked = 0;  // samples in the view, off its furniture
        int found = 0;   // of those: a drawn pixel next to them
    };

    // Samples about half a pixel apart; at each one in view, whether a drawn
    // pixel is within a pixel of it.
    Tally Look(const Image_PixMap& image, const Curve& curve)
    {
        const Handle(V3d_View)& v = view->View();
        const QPointF a = Project(v, curve(0.)), b = Project(v, curve(0.5)), c = Project(v, curve(1.));
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y()) + std::hypot(c.x() - b.x(), c.y() - b.y());
        const int n = std::max(2, int(length * 4.));
        Tally tally;
        for (int i = 0; i <= n; ++i) {
            const QPointF q = Project(v, curve(double(i) / n));
            const int x = int(std::floor(q.x())), y = int(std::floor(q.y()));
            if (x < 3 || y < 3 || x >= kViewWidth - 3 || y >= kViewHeight - 3 || !Usable(x, y))
                continue;
            ++tally.looked;
            bool lit = false;
            for (int dy = -1; dy <= 1 && !lit; ++dy)
                for (int dx = -1; dx <= 1 && !lit; ++dx)
                    lit = Drawn(image, x + dx, y + dy);
            tally.found += lit ? 1 : 0;
        }
        return tally;
    }

    void Check(const Case& c, const char* where)
    {
        SCOPED_TRACE(where);
        // Into the view and out of it: the hover's highlight is not what the mode draws.
        ASSERT_TRUE(x_.MoveTo(*view, QPoint(5, 5))) << x_.LastError();
        ASSERT_TRUE(x_.MoveTo(*view->window(), view->mapTo(view->window(), QPoint(kViewWidth / 2, kViewHeight + 20))))
            << x_.LastError();
        ASSERT_TRUE(PumpUntil([&] { return !doc->Context()->HasDetected(); }));
        ASSERT_TRUE(ShownExactly());
        const Image_PixMap& image = Shot();
        KeepShot(std::string(c.name) + "-" + where);
        Tally hidden, drawn;
        for (const Curve& curve : c.hidden) {
            const Tally t = Look(image, curve);
            hidden.looked += t.looked;
            hidden.found += t.found;
        }
        for (const Curve& curve : c.drawn) {
            const Tally t = Look(image, curve);
            drawn.looked += t.looked;
            drawn.found += t.found;
        }
        ASSERT_GT(hidden.looked, 100) << "too little of the hidden edges in view";
        EXPECT_EQ(hidden.found, 0) << "of " << hidden.looked << " points the body hides";
        ASSERT_GT(drawn.looked, 150) << "too little of the edges seen in view";
        EXPECT_EQ(drawn.found, drawn.looked) << "points of the edges seen and the outline drawn";
    }

    // The view's picture, kept where DRAVON_SCREENSHOT names (its ".png" taking the suffix).
    void KeepShot(const std::string& suffix)
    {
        const std::string keep = qEnvironmentVariable("DRAVON_SCREENSHOT").toStdString();
        if (keep.empty())
            return;
        std::string file = keep;
        if (const size_t dot = file.rfind(".png"); dot != std::string::npos)
            file.insert(dot, "-" + suffix);
        view->View()->Dump(file.c_str());
    }
};

namespace {

// Seen from (1, -1, 1), a circle about a vertical axis is hidden behind a body
// rising from it between 45 and 225 degrees from X (less for a cone, whose sides
// face up); the seam of the side face is at 0 degrees.
const gp_Ax2 kBase(gp_Pnt(0, -30, 0), gp::DZ(), gp::DX());
const gp_Ax2 kTop(gp_Pnt(0, -30, 50), gp::DZ(), gp::DX());
// The sphere's outline is the great circle across the line of sight; its
// seam runs over +X from pole to pole.
const gp_Ax2 kAcrossSight(gp_Pnt(0, -30, 0), gp_Dir(1, -1, 1), gp_Dir(1, 1, 0));
const gp_Ax2 kSeamPlane(gp_Pnt(0, -30, 0), gp::DY().Reversed(), gp::DX());

// Where the generators of the cone that outline it stand, in degrees: its sides
// rise at atan(20 / 50) from the vertical.
double ConeOutline(int side)
{
    const double tilt = std::atan(20. / 50.);
    return (side > 0 ? 180. : -180.) / M_PI * std::acos(-std::tan(tilt) / std::sqrt(2.)) - 45.;
}

gp_Pnt OnCircle(const gp_Ax2& axis, double radius, double degrees)
{
    return HiddenLinesGuiTest::Arc(axis, radius, degrees, degrees)(0.);
}

}  // namespace

void PrintTo(const HiddenLinesGuiTest::Case& c, std::ostream* os) { *os << c.name; }

namespace {

const HiddenLinesGuiTest::Case kHiddenLineCases[] = {
    {"Cylinder",
     [](HiddenLinesGuiTest& t) { t.MakeCylinder(); },
     {HiddenLinesGuiTest::Arc(kBase, 30, 130, 195)},
     {HiddenLinesGuiTest::Arc(kTop, 30, 0, 360), HiddenLinesGuiTest::Arc(kBase, 30, -130, 40),
      HiddenLinesGuiTest::Segment(OnCircle(kBase, 30, 225), OnCircle(kTop, 30, 225)),
      HiddenLinesGuiTest::Segment(OnCircle(kBase, 30, 45), OnCircle(kTop, 30, 45))},
     gp_Pnt(0, -30, 25)},
    {"Cone",
     [](HiddenLinesGuiTest& t) { t.MakeCone(); },
     {HiddenLinesGuiTest::Arc(kBase, 30, 130, 190)},
     {HiddenLinesGuiTest::Arc(kTop, 10, 0, 360), HiddenLinesGuiTest::Arc(kBase, 30, ConeOutline(-1) + 5, 55),
      HiddenLinesGuiTest::Segment(OnCircle(kBase, 30, ConeOutline(1)), OnCircle(kTop, 10, ConeOutline(1))),
      HiddenLinesGuiTest::Segment(OnCircle(kBase, 30, ConeOutline(-1)), OnCircle(kTop, 10, ConeOutline(-1)))},
     gp_Pnt(0, -30, 20)},
    {"Sphere",
     [](HiddenLinesGuiTest& t) { t.MakeSphere(); },
     {HiddenLinesGuiTest::Arc(kSeamPlane, 30, -88, -65)},
     {HiddenLinesGuiTest::Arc(kAcrossSight, 30, 0, 360)},
     OnCircle(kSeamPlane, 30, -70)},
};

}  // namespace

class HiddenLinesOfSolidGuiTest : public HiddenLinesGuiTest,
                                  public ::testing::WithParamInterface<HiddenLinesGuiTest::Case> {};

TEST_P(HiddenLinesOfSolidGuiTest, TheBodyHidesWhatLiesBehindItFittedAndZoomed)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.make(*this));
    Type("VIEW");
    ASSERT_TRUE(Answer({{"View [Left,RIght,Front,REar,Top,Bottom,Axo] : ", "a"}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_NO_FATAL_FAILURE(Shade("Hidden"));
    ASSERT_TRUE(ShownExactly());
    ASSERT_NO_FATAL_FAILURE(Check(c, "fitted"));
    ASSERT_NO_FATAL_FAILURE(ZoomAbout(c.zoomAbout, 3));
    ASSERT_NO_FATAL_FAILURE(Check(c, "zoomed"));
}

INSTANTIATE_TEST_SUITE_P(Solids, HiddenLinesOfSolidGuiTest, ::testing::ValuesIn(kHiddenLineCases),
                         [](const ::testing::TestParamInfo<HiddenLinesGuiTest::Case>& info) {
                             return std::string(info.param.name);
                         });

