// Solids at the zoom a person works at: a cylinder made with CIRCLE and
// EXTRUDE and a sphere made with SPHERE, looked at from the top and zoomed ten
// wheel notches (real X input) about a point of their outline. Once the view
// has settled and says it shows them exactly, the outline drawn (the shaded
// silhouette, the wireframe's circle) lies within a pixel of the true circle.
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
