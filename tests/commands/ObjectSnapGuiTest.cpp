// Object snap with every mode on, as "Set all" in the object-snap dialog leaves
// it, reached as a person reaches it: the wheel turned, the pointer moved and
// clicked by the X server, ID typed at the command line. What the click took is what ID
// prints; what the pointer is shown is the marker on the screen.
#include "ViewDisplayFixture.h"

#include <V3d_View.hxx>

#include <QColor>
#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <string>

#include "database/VexlorCircle.h"
#include "interaction/LayersDrop.h"
#include "interaction/SnapMarker.h"
#include "interaction/SnapModes.h"
#include "interaction/VexlorView.h"

namespace {

constexpr int kEverySnapMode = 2047;
const QString kSpecifyPoint = "Specify point : ";

bool IsMarkerRed(const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
bool IsLabelYellow(const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 180 && c.blue() < 245; }

gp_Pnt OnCircle(double radius, double degrees)
{
    const double a = degrees * M_PI / 180;
    return gp_Pnt(radius * std::cos(a), radius * std::sin(a), 0);
}

}  // namespace

class ObjectSnapGuiTest : public XInputViewFixture {
protected:
    void SetUpView() override
    {
        owner.settings.SnapMode = kEverySnapMode;
    }

    int AddCircle(double radius)
    {
        return AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), radius));
    }

    bool Inside(const QPoint& pixel) const { return QRect(0, 0, kViewWidth, kViewHeight).contains(pixel); }

    // The marker the request's overlay holds now: its mode (0 for none) and pixel.
    std::pair<int, QPoint> Marker()
    {
        const Handle(SnapMarkerPrs) marker = Handle(SnapMarkerPrs)::DownCast(doc->LockInputRead()->overlay);
        if (marker.IsNull())
            return {0, QPoint()};
        return {marker->Mode(), marker->Pixel()};
    }
    QRect LabelBox()
    {
        const Handle(SnapMarkerPrs) marker = Handle(SnapMarkerPrs)::DownCast(doc->LockInputRead()->overlay);
        return marker.IsNull() ? QRect() : marker->LabelBox();
    }

    bool ScreenShows(const QPoint& pixel, int radius, bool (*colour)(const QColor&))
    {
        return ScreenShowsNear(pixel, radius, [colour](const QColor& c) { return colour(c); });
    }

    // The point the last ID printed.
    std::optional<gp_Pnt> Identified() const
    {
        static const QRegularExpression line(R"(^X=\s*(\S+)\s+Y=\s*(\S+)\s+Z=\s*(\S+)$)");
        const QStringList log = Log();
        for (qsizetype i = log.size() - 1; i >= 0; --i) {
            const QRegularExpressionMatch m = line.match(log[i]);
            if (m.hasMatch())
                return gp_Pnt(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble());
        }
        return std::nullopt;
    }
};

// ---------------------------------------------------------------- what a click takes

namespace {

struct ClickCase {
    const char* name;
    double radius;      // of the circle about the origin
    double degrees;     // where on it the pointer is
    int notches;        // of the wheel about that point, from the bench's view
    std::optional<gp_Pnt> taken;  // the snap point the click takes; none: the point under it
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

const ClickCase kClickCases[] = {
    // 137 pixels a unit: the quadrant (10, 0) lies 870 pixels away, the centre
    // farther, both off the 640 x 400 view. Nearest finds nothing on a circle:
    // the click takes the point under it.
    {"NineNotchesDeepAQuadrantOffTheViewIsNotTaken", 10., 37., 9, std::nullopt},
    // 2 pixels a unit: the quadrant (30, 0) 40 pixels away, the centre 60.
    {"FittedAQuadrant40PixelsAwayBeatsTheCentre", 30., 2 * std::asin(1. / 3.) * 180 / M_PI, 0, gp_Pnt(30, 0, 0)},
};

}  // namespace

class ObjectSnapClickGuiTest : public ObjectSnapGuiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ObjectSnapClickGuiTest, IdPrintsAPointOnTheScreen)
{
    const ClickCase& c = GetParam();
    AddCircle(c.radius);
    const gp_Pnt onCircle = OnCircle(c.radius, c.degrees);
    if (c.notches != 0) {
        ASSERT_TRUE(x_.MoveTo(*view, PixelOf(onCircle))) << x_.LastError();
        ASSERT_TRUE(x_.Wheel(c.notches)) << x_.LastError();
    }
    ASSERT_TRUE(ShownExactly());
    // A person clicks the circle where it is drawn now.
    const QPoint click = PixelOf(onCircle);
    ASSERT_TRUE(Inside(click));
    const QPoint quadrant = PixelOf(gp_Pnt(c.radius, 0, 0));
    const QPoint centre = PixelOf(gp::Origin());
    const double toQuadrant = std::hypot(quadrant.x() - click.x(), quadrant.y() - click.y());
    const double toCentre = std::hypot(centre.x() - click.x(), centre.y() - click.y());
    EXPECT_LT(toQuadrant, toCentre);
    if (c.taken)
        EXPECT_NEAR(toQuadrant, 40., 1.);
    else
        EXPECT_FALSE(Inside(quadrant)) << quadrant.x() << ", " << quadrant.y() << ": " << toQuadrant << " px away";

    Type("ID");
    ASSERT_TRUE(WaitForQuietPrompt(kSpecifyPoint));
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().pointInput; }));
    ASSERT_TRUE(x_.MoveTo(*view, click + QPoint(0, 1))) << x_.LastError();
    ASSERT_TRUE(x_.MoveTo(*view, click)) << x_.LastError();
    // The marker shows what the click will take, where the eye can follow.
    if (c.taken) {
        EXPECT_TRUE(PumpUntil([&] { return Marker() == std::make_pair(int(kSnapQuadrant), quadrant); }));
        EXPECT_TRUE(ScreenShows(quadrant, 3, IsMarkerRed));
    } else {
        EXPECT_EQ(Marker().first, 0);
    }
    ASSERT_TRUE(x_.Click(*view, click)) << x_.LastError();
    ASSERT_TRUE(Settle(kSpecifyPoint));
    const std::optional<gp_Pnt> printed = Identified();
    ASSERT_TRUE(printed) << "ID printed no point";
    Type("");
    ASSERT_TRUE(WaitIdle());

    const QPoint printedPixel = PixelOf(*printed);
    EXPECT_TRUE(Inside(printedPixel)) << printedPixel.x() << ", " << printedPixel.y();
    if (c.taken) {
        EXPECT_TRUE(Near(*printed, *c.taken, 1e-6));
    } else {
        EXPECT_LE((printedPixel - click).manhattanLength(), 2);
        const double pixelsPerUnit = std::hypot(quadrant.x() - centre.x(), quadrant.y() - centre.y()) / c.radius;
        EXPECT_LE(std::abs(printed->Distance(gp::Origin()) - c.radius) * pixelsPerUnit, 1.5)
            << "off the circle";
    }
}

INSTANTIATE_TEST_SUITE_P(Circle, ObjectSnapClickGuiTest, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the marker follows the pointer

// Moved by the X server out of the view, over the command line or the layer
// drop-down, the pointer leaves no snap marker and no label behind; back in the
// view it finds them again.
TEST_F(ObjectSnapGuiTest, TheMarkerAndItsLabelEndWhenThePointerLeavesTheView)
{
    AddCircle(30.);
    ASSERT_TRUE(ShownExactly());
    const QPoint quadrant = PixelOf(gp_Pnt(30, 0, 0));
    const QPoint near = quadrant + QPoint(-3, 2);
    Type("ID");
    ASSERT_TRUE(WaitForQuietPrompt(kSpecifyPoint));
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().pointInput; }));
    QWidget* commandLine = doc->GetLineInput().InputLine();
    for (QWidget* outside : {commandLine, static_cast<QWidget*>(&doc->GetLayersDrop())}) {
        SCOPED_TRACE(outside->metaObject()->className());
        ASSERT_TRUE(x_.MoveTo(*view, near)) << x_.LastError();
        ASSERT_TRUE(PumpUntil([&] { return Marker() == std::make_pair(int(kSnapQuadrant), quadrant); }));
        const QRect label = LabelBox();
        ASSERT_FALSE(label.isNull());
        ASSERT_TRUE(PumpUntil([&] { return ScreenShows(quadrant, 3, IsMarkerRed); }));
        ASSERT_TRUE(PumpUntil([&] { return ScreenShows(label.topLeft() + QPoint(2, 2), 1, IsLabelYellow); }));

        ASSERT_TRUE(x_.MoveTo(*outside, outside->rect().center())) << x_.LastError();
        EXPECT_TRUE(PumpUntil([&] { return Marker().first == 0; }));
        EXPECT_TRUE(PumpUntil([&] { return !ScreenShows(quadrant, 3, IsMarkerRed); }));
        EXPECT_TRUE(PumpUntil([&] { return !ScreenShows(label.topLeft() + QPoint(2, 2), 1, IsLabelYellow); }));
    }
    // The request still waits and takes the quadrant.
    ASSERT_TRUE(x_.Click(*view, near)) << x_.LastError();
    ASSERT_TRUE(Settle(kSpecifyPoint));
    const std::optional<gp_Pnt> printed = Identified();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(Near(*printed, gp_Pnt(30, 0, 0)));
    Type("");
    ASSERT_TRUE(WaitIdle());
}
