// The frames between two settled pictures: a drawing of many looks, zoomed in
// and out with real wheel notches in bursts while its curves are sampled for
// the view in steps, draws every curve in every frame, coarse or fine. A hook
// drawn in each frame counts, batch by batch, the curves the frame leaves out.
#include "SceneFrameCounter.h"
#include "ViewDisplayFixture.h"

#include <Graphic3d_TransformPers.hxx>
#include <V3d_View.hxx>
#include <gp_Ax3.hxx>

#include <memory>
#include <vector>

#include "common/XTestInput.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTransaction.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorView.h"

namespace {

const QString kView = "View [Left,RIght,Front,REar,Top,Bottom,Axo] : ";
constexpr int kLayers = 12;
constexpr int kColumns = 40, kRows = 24;  // 960 curves
constexpr double kSpacing = 25.;

struct Place {
    const char* name;
    gp_Vec offset;
};

class FramesKeepCurvesGuiTest : public ViewDisplayFixture, public ::testing::WithParamInterface<Place> {
protected:
    // Circles and arcs on a grid, each layer's spread over all of it, each layer
    // of a colour of its own: a look a layer.
    void AddDrawing(const gp_Vec& offset)
    {
        VexlorTransaction* t = Db().StartTransaction();
        ASSERT_TRUE(t);
        std::vector<int> layers;
        for (int i = 0; i < kLayers; ++i) {
            auto layer = std::make_unique<VexlorLayer>(QStringLiteral("L%1").arg(i));
            layer->LayerColor = Color(60 + 15 * i, 255 - 15 * i, 40 + 18 * (i % 6));
            layers.push_back(t->Add(std::move(layer)));
        }
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int index = row * kColumns + column;
                const gp_Ax3 plane(gp_Pnt(column * kSpacing, row * kSpacing, 0.).Translated(offset), gp::DZ(), gp::DX());
                std::unique_ptr<VexlorEntity> curve;
                if (index % 2 == 0)
                    curve = std::make_unique<VexlorCircle>(plane, 9. + index % 3);
                else
                    curve = std::make_unique<VexlorArc>(plane, 10., 0.2 * (index % 5), 4. + 0.3 * (index % 4));
                curve->SetLayer(layers[size_t(index % kLayers)]);
                t->Add(std::move(curve));
            }
        ASSERT_TRUE(t->Commit());
    }
};

TEST_P(FramesKeepCurvesGuiTest, BurstsOfNotchesInAndOutLoseNoCurveInAnyFrame)
{
    XTestInput x;
    ASSERT_TRUE(x.IsValid()) << x.LastError();
    const gp_Vec offset = GetParam().offset;
    ASSERT_NO_FATAL_FAILURE(AddDrawing(offset));
    Type("VIEW");
    ASSERT_TRUE(Answer({{kView, "t"}}));
    ASSERT_TRUE(WaitIdle());
    view->FitAll();  // the whole drawing in view, as opened
    ASSERT_TRUE(ShownExactly());
    Display().EnsurePickable();

    // On a circle's rim near the middle: the zoom's centre.
    const gp_Pnt about = gp_Pnt(20 * kSpacing + 9., 12 * kSpacing, 0.).Translated(offset);
    DrawingDisplay& display = Display();
    int frames = 0, framesLosing = 0, mostLost = 0;
    Handle(SceneFrameCounter) probe = new SceneFrameCounter(gp::Origin(), [&] {
        ++frames;
        const int lost = display.CurvesNotDrawnIn(view->View());
        if (lost > 0) {
            ++framesLosing;
            mostLost = std::max(mostLost, lost);
        }
    });
    // At a pixel near the view's corner whatever the camera: drawn in every frame.
    probe->SetTransformPersistence(
        new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_UPPER, Graphic3d_Vec2i(4, 4)));
    doc->Context()->Display(probe, 0, -1, true);
    ASSERT_TRUE(PumpUntil([&] {
        view->update();
        return frames > 0;
    }));
    ASSERT_EQ(framesLosing, 0) << "lost curves before any notch";

    const QPoint pointer = PixelOf(about) / view->devicePixelRatioF();
    ASSERT_TRUE(x.MoveTo(*view, pointer + QPoint(40, 40))) << x.LastError();  // where the last test left it, perhaps
    ASSERT_TRUE(x.MoveTo(*view, pointer)) << x.LastError();
    // 20 bursts of 3 to 6 notches, in and out, never more than 12 in; each waits for a
    // frame of its own, every other one for the curves sampled for it.
    const int bursts[] = {4, 5, -3, 6, -4, 3, -5, 4, -6, 3, 5, -5, 4, -6, 3, -3, 6, -4, 5, -6};
    for (size_t i = 0; i < std::size(bursts); ++i) {
        const int before = frames;
        ASSERT_TRUE(x.Wheel(bursts[i])) << x.LastError();
        ASSERT_TRUE(PumpUntil([&] { return frames > before; })) << "no frame after burst " << i;
        const std::vector<QString> faults = CheckDisplay(Db(), display);  // the soak run's check, mid-job
        EXPECT_TRUE(faults.empty()) << "after burst " << i << ": " << faults.front().toStdString();
        if (i % 2 == 1) {
            ASSERT_TRUE(ShownExactly()) << "after burst " << i;
        }
    }
    ASSERT_TRUE(ShownExactly());
    doc->Context()->Remove(probe, true);
    EXPECT_EQ(framesLosing, 0) << "of " << frames << " frames; at most " << mostLost << " of "
                               << kColumns * kRows << " curves lost in one";
    EXPECT_TRUE(CheckDisplay(Db(), display).empty());
}

INSTANTIATE_TEST_SUITE_P(Places, FramesKeepCurvesGuiTest,
                         ::testing::Values(Place{"AtTheOrigin", gp_Vec()},
                                           Place{"FarAway", gp_Vec(500000., 5000000., 0.)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
