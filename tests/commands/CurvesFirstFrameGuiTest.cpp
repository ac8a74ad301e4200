// The first frame that shows a curve drawn, moved or brought back by UNDO deep
// in a zoom, and the first frame after a burst of wheel notches, draw each curve
// where it settles: within 2 pixels of the picture the view shows once its
// curves are sampled for it. Every frame is read back as it is drawn
// (FrameRecorder); commands are typed into the command line, the wheel is the X
// server's.
#include "FrameRecorder.h"
#include "ViewDisplayFixture.h"
#include "ViewPixels.h"

#include <V3d_View.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "display/CurveBatch.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorView.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
// How far a frame may draw a curve from where it settles.
constexpr int kReach = 2;

// The pixels of a frame one colour test takes.
struct Mask {
    int width = 0, height = 0;
    std::vector<char> on;

    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y * width + x)]; }
    int Count() const { return int(std::count(on.begin(), on.end(), 1)); }
};

using ColourTest = std::function<bool(const uint8_t* rgb)>;

bool Lit(const uint8_t* rgb) { return rgb[0] + rgb[1] + rgb[2] > 60; }

Mask MaskOf(const RecordedFrame& frame, const ColourTest& is)
{
    Mask mask;
    mask.width = frame.width;
    mask.height = frame.height;
    mask.on.assign(size_t(frame.width * frame.height), 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            mask.on[size_t(y * frame.width + x)] = is(frame.At(x, y)) ? 1 : 0;
    return mask;
}

// Pixels on in `a` with none on in `b` within kReach pixels.
int Unmatched(const Mask& a, const Mask& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.At(x, y))
                continue;
            bool near = false;
            for (int dy = -kReach; dy <= kReach && !near; ++dy)
                for (int dx = -kReach; dx <= kReach && !near; ++dx)
                    near = dx * dx + dy * dy <= kReach * kReach && b.At(x + dx, y + dy);
            n += near ? 0 : 1;
        }
    return n;
}

// The frame draws what the settled picture does, each pixel within kReach of
// one of the other's (a pixel in two hundred aside, where lines of two looks cross).
::testing::AssertionResult DrawsAsSettled(const Mask& frame, const Mask& settled)
{
    const int extra = Unmatched(frame, settled), missing = Unmatched(settled, frame);
    std::ostringstream figures;
    figures << frame.Count() << " pixels drawn, " << settled.Count() << " settled; " << extra
            << " drawn more than " << kReach << " px from any settled, " << missing << " settled with none drawn within "
            << kReach << " px";
    const int slack = settled.Count() / 200;
    if (extra > slack || missing > slack)
        return ::testing::AssertionFailure() << figures.str();
    return ::testing::AssertionSuccess() << figures.str();
}

gp_Ax3 Plane(double x, double y) { return gp_Ax3(gp_Pnt(x, y, 0.), gp::DZ(), gp::DX()); }

}  // namespace

class CurvesFirstFrameGuiTest : public XInputViewFixture {
protected:
    void SetUpView() override
    {
        ASSERT_NO_FATAL_FAILURE(HideUcsIcon());  // it stands at the origin
        recorder_ = new FrameRecorder(view->View());
        recorder_->Attach(doc->Context());
    }
    void TearDown() override
    {
        if (recorder_)
            recorder_->Detach(doc->Context());
        XInputViewFixture::TearDown();
    }

    // A frame of the picture as it stands, once every frame asked for is drawn.
    const RecordedFrame* FrameNow()
    {
        const int before = recorder_->Count();
        view->update();
        if (!PumpUntil([&] { return recorder_->Count() > before; }))
            return nullptr;
        return &recorder_->Frames().back();
    }

    // The first frame from `first` up to `end` drawn with the camera of `last`; null when none was.
    const RecordedFrame* FirstWithCameraOf(const RecordedFrame& last, int first, int end) const
    {
        for (int i = first; i < end; ++i)
            if (recorder_->Frames()[size_t(i)].camera == last.camera)
                return &recorder_->Frames()[size_t(i)];
        return nullptr;
    }

    // The wheel turned quickly with the pointer over the world point.
    ::testing::AssertionResult Zoom(const gp_Pnt& about, int notches)
    {
        if (!x_.MoveTo(*view, PixelOf(about)) || !x_.WheelBurst(notches))
            return ::testing::AssertionFailure() << x_.LastError();
        return ::testing::AssertionSuccess();
    }

    Handle(FrameRecorder) recorder_;
};

// ---------------------------------------------------------------- a change deep in a zoom

namespace {

enum class Change { TypedCircle, Move, UndoOfErase };

struct ChangeCase {
    const char* name;
    Change change;
    int notches;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const ChangeCase kChangeCases[] = {
    {"TypedCircleAt6Notches", Change::TypedCircle, 6}, {"TypedCircleAt12Notches", Change::TypedCircle, 12},
    {"MoveAt6Notches", Change::Move, 6},               {"MoveAt12Notches", Change::Move, 12},
    {"UndoOfEraseAt6Notches", Change::UndoOfErase, 6}, {"UndoOfEraseAt12Notches", Change::UndoOfErase, 12},
};

QString Number(double v) { return QString::number(v, 'f', 9); }

}  // namespace

class CurveChangedDeepInAZoomGuiTest : public CurvesFirstFrameGuiTest,
                                       public ::testing::WithParamInterface<ChangeCase> {};

// The view zoomed about the origin; then a circle 1,500 px in radius, whose top
// passes 60 px above the origin across the view, is typed, moved 40 px down or
// brought back by UNDO after ERASE. Drawn with its coarse chords it would lie
// up to 7 px off its curve. Every frame from the command on draws the picture
// before or the settled one, and at least one before the settled frame draws
// the settled one.
TEST_P(CurveChangedDeepInAZoomGuiTest, EachFrameDrawsTheCurveWhereItSettles)
{
    const ChangeCase& c = GetParam();
    const gp_Pnt origin(0, 0, 0);
    ASSERT_TRUE(Zoom(origin, c.notches));
    ASSERT_TRUE(ShownExactly());
    const double scale = PixelsPerUnit(view->View(), origin);
    ASSERT_GT(scale, 30.);
    const double radius = 1500. / scale;
    const gp_Pnt centre(0., 60. / scale - radius, 0.);
    const gp_Pnt top(0., 60. / scale, 0.);
    if (c.change != Change::TypedCircle) {
        AddEntity(std::make_unique<VexlorCircle>(Plane(centre.X(), centre.Y()), radius));
        ASSERT_TRUE(ShownExactly());
    }
    if (c.change == Change::UndoOfErase) {
        Type("ERASE");
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        Click(PixelOf(top));
        ASSERT_TRUE(Answer({{"Select objects : ", ""}, {"Select objects : ", ""}}));
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(Live<VexlorCircle>().empty());
        ASSERT_TRUE(ShownExactly());
    }
    const RecordedFrame* before = FrameNow();
    ASSERT_TRUE(before);
    const Mask beforeMask = MaskOf(*before, Lit);
    const int first = recorder_->Count();

    switch (c.change) {
    case Change::TypedCircle:
        Type("CIRCLE");
        ASSERT_TRUE(Answer({{"Center point : ", Number(centre.X()) + "," + Number(centre.Y()) + ",0"},
                            {"Radius : ", Number(radius)}}));
        ASSERT_TRUE(CancelAt("Center point : "));  // one circle
        break;
    case Change::Move:
        Type("MOVE");
        ASSERT_TRUE(WaitForPrompt("Select objects : "));
        Click(PixelOf(top));
        ASSERT_TRUE(Answer({{"Select objects : ", ""},
                            {"Start point : ", "0,0,0"},
                            {"End point : ", "0," + Number(-40. / scale) + ",0"},
                            {"Select objects : ", ""}}));
        break;
    case Change::UndoOfErase:
        Type("UNDO");
        break;
    }
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Live<VexlorCircle>().size(), 1u);
    ASSERT_TRUE(ShownExactly());
    const int drawn = recorder_->Count();
    const RecordedFrame* last = FrameNow();
    ASSERT_TRUE(last);
    const Mask settled = MaskOf(*last, Lit);
    ASSERT_GT(Unmatched(settled, beforeMask), 300) << "the change shows in the settled picture";

    int changed = 0;
    for (int i = first; i < drawn; ++i) {
        const RecordedFrame& frame = recorder_->Frames()[size_t(i)];
        ASSERT_TRUE(frame.camera == last->camera) << "frame " << i << ": the view moved";
        const Mask mask = MaskOf(frame, Lit);
        if (Unmatched(mask, beforeMask) <= beforeMask.Count() / 200)
            continue;  // the picture before
        ++changed;
        EXPECT_TRUE(DrawsAsSettled(mask, settled)) << "frame " << i - first << " of " << drawn - first;
    }
    EXPECT_GT(changed, 0) << "no frame showed the change before the view was exact";
}

INSTANTIATE_TEST_SUITE_P(Changes, CurveChangedDeepInAZoomGuiTest, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a burst of notches

namespace {

// Twelve layers' colours, far apart.
const Color kLayerColours[12] = {{255, 0, 0},   {0, 255, 0},   {60, 60, 255},  {255, 255, 0},
                                 {255, 0, 255}, {0, 255, 255}, {255, 128, 0},  {160, 60, 255},
                                 {0, 128, 255}, {255, 0, 128}, {128, 255, 0},  {255, 255, 255}};

// Whether the pixel has the colour (a step of the renderer's rounding aside).
ColourTest Colour(const Color& c)
{
    return [c](const uint8_t* rgb) {
        return std::abs(rgb[0] - c.GetR()) < 24 && std::abs(rgb[1] - c.GetG()) < 24 && std::abs(rgb[2] - c.GetB()) < 24;
    };
}

}  // namespace

// 960 circles and arcs on 12 layers of 12 colours, fitted; of each layer's
// 80, three circles or arcs of radius 20 to 200 pass within a unit of the
// middle, the rest lie in rings around it. Twelve notches into the middle in
// one quick turn: the first frame drawn with the camera the view settles at
// draws each layer's curves within 2 px of the settled picture (at that zoom
// their coarse chords lie tens of pixels off them).
TEST_F(CurvesFirstFrameGuiTest, TwelveNotchesIntoManyLooksDrawTheirFirstFrameAsTheySettle)
{
    VexlorTransaction* t = Db().StartTransaction();
    ASSERT_TRUE(t);
    int layers[12];
    for (int k = 0; k < 12; ++k) {
        auto layer = std::make_unique<VexlorLayer>(QString("Look%1").arg(k));
        layer->LayerColor = kLayerColours[k];
        layers[k] = t->Add(std::move(layer));
    }
    for (int i = 0; i < 960; ++i) {
        const int k = i % 12, n = i / 12;  // the layer, and the curve's number on it
        const double radius = 20. + 180. * ((i * 37) % 97) / 97.;
        const double direction = std::fmod(2.39996 * i, 2 * M_PI);  // the golden angle: spread evenly
        // Where it passes: near the middle for three of each layer, else in a ring.
        const double reach = n < 3 ? 0.6 * ((i * 7) % 11) / 11. : 60. + 300. * ((i * 13) % 89) / 89.;
        const gp_Pnt passes(reach * std::cos(1.3 * i), 0.6 * reach * std::sin(1.3 * i), 0.);
        const gp_Ax3 centre = Plane(passes.X() - radius * std::cos(direction), passes.Y() - radius * std::sin(direction));
        std::unique_ptr<VexlorEntity> curve;
        if (i % 2)
            curve = std::make_unique<VexlorArc>(centre, radius, direction - M_PI / 3, direction + M_PI / 3);
        else
            curve = std::make_unique<VexlorCircle>(centre, radius);
        curve->SetLayer(layers[k]);
        t->Add(std::move(curve));
    }
    t->Commit();
    Type("VIEW");
    ASSERT_TRUE(Answer({{kView, "t"}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(ShownExactly());

    const int first = recorder_->Count();
    ASSERT_TRUE(Zoom(gp_Pnt(0, 0, 0), 12));
    ASSERT_TRUE(ShownExactly());
    const int drawn = recorder_->Count();
    const RecordedFrame* last = FrameNow();
    ASSERT_TRUE(last);
    const RecordedFrame* settledCamera = FirstWithCameraOf(*last, first, drawn);
    ASSERT_TRUE(settledCamera) << "no frame drew the camera the view settled at before it was exact";
    const RecordedFrame& frame = *settledCamera;

    int looks = 0;
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const Mask settled = MaskOf(*last, Colour(kLayerColours[k]));
        if (settled.Count() < 100)
            continue;
        ++looks;
        EXPECT_TRUE(DrawsAsSettled(MaskOf(frame, Colour(kLayerColours[k])), settled));
    }
    EXPECT_GE(looks, 8) << "layers whose curves the zoomed view shows";
}

// 100,000 circles and arcs: 300 of radius 20 to 200 pass within a unit of the
// middle, the rest, of radius 1 to 4, lie on a grid 2,000 units wide about it,
// in batches of thousands. Twelve notches into the middle in one quick turn,
// where the view shows a few hundred of them, then three back out: the first
// frame drawn with each camera the view settles at draws every curve within
// 2 px of the settled picture (at the first their coarse chords lie tens of
// pixels off them, at the second their sampling for the camera before does
// outside its middle), though the batches that hold them hold far more.
TEST_F(CurvesFirstFrameGuiTest, AZoomIntoABigDrawingDrawsItsFirstFrameAsItSettles)
{
    constexpr int kCurves = 100000, kThrough = 300, kGrid = 316;
    constexpr double kSpacing = 2000. / kGrid;
    VexlorTransaction* t = Db().StartTransaction();
    ASSERT_TRUE(t);
    for (int i = 0; i < kCurves; ++i) {
        double radius = 0., x = 0., y = 0.;
        double direction = std::fmod(2.39996 * i, 2 * M_PI);  // the golden angle: spread evenly
        if (i < kThrough) {
            radius = 20. + 180. * ((i * 37) % 97) / 97.;
            const double reach = 0.6 * ((i * 7) % 11) / 11.;
            x = reach * std::cos(1.3 * i) - radius * std::cos(direction);
            y = 0.6 * reach * std::sin(1.3 * i) - radius * std::sin(direction);
        } else {
            const int n = i - kThrough;
            radius = 1. + 3. * ((n * 13) % 29) / 29.;
            x = kSpacing * (n % kGrid - kGrid / 2 + 0.5);
            y = kSpacing * (n / kGrid - kGrid / 2 + 0.5);
            direction = 2 * M_PI * ((n * 7) % 23) / 23.;
        }
        if (i % 2)
            t->Add(std::make_unique<VexlorArc>(Plane(x, y), radius, direction - M_PI / 3, direction + M_PI / 3));
        else
            t->Add(std::make_unique<VexlorCircle>(Plane(x, y), radius));
    }
    t->Commit();
    Type("VIEW");
    ASSERT_TRUE(Answer({{kView, "t"}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(ShownExactly());
    int held = 0;
    for (const Handle(CurveBatch)& batch : Display().Batches())
        held += batch->LiveCount();
    ASSERT_GT(held, 4 * int(DrawingDisplay::kExactAtOnce)) << "the batches hold more than a frame may look at";

    for (const int notches : {12, -3}) {
        SCOPED_TRACE(notches);
        const int first = recorder_->Count();
        ASSERT_TRUE(Zoom(gp_Pnt(0, 0, 0), notches));
        ASSERT_TRUE(ShownExactly());
        const int drawn = recorder_->Count();
        const RecordedFrame* last = FrameNow();
        ASSERT_TRUE(last);
        const RecordedFrame* frame = FirstWithCameraOf(*last, first, drawn);
        ASSERT_TRUE(frame) << "no frame drew the camera the view settled at before it was exact";
        const Mask settled = MaskOf(*last, Lit);
        ASSERT_GT(settled.Count(), 2000) << "the curves in view";
        EXPECT_TRUE(DrawsAsSettled(MaskOf(*frame, Lit), settled));
    }
}
