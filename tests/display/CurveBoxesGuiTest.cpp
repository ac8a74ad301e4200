// The curves of a batch a view meets, found by their boxes from any camera:
// every curve the view shows and none whose box lies apart from it, in slot
// order, and no more than asked for; the boxes follow the batch's curves as
// they come and go. Brute force, every point of every curve, tells what the
// view shows.
#include <gtest/gtest.h>

#include <V3d_View.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <Bnd_Box.hxx>

#include "TexturedViewKit.h"
#include "display/CoarseLook.h"
#include "display/CurveBatch.h"
#include "display/ViewProjection.h"

namespace {

constexpr int kCurves = 3000;

// A circle or an arc as its coarse sampling draws it: a point every 0.2 radians.
Polylines Arc(const gp_XYZ& centre, double radius, double start, double sweep)
{
    const int pieces = std::max(2, int(std::ceil(sweep / 0.2)));
    Polyline line;
    for (int i = 0; i <= pieces; ++i) {
        const double a = start + sweep * i / pieces;
        line.emplace_back(centre + radius * gp_XYZ(std::cos(a), std::sin(a), 0.));
    }
    return {line};
}

// Circles and arcs of radius 0.5 to 60 strewn over 1,000 by 600 units, a few
// lifted off the plane; the same every time.
void Strew(CurveBatch& batch)
{
    uint32_t seed = 2024;
    const auto next = [&seed] {  // in [0, 1)
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < kCurves; ++i) {
        const gp_XYZ centre(1000. * next() - 500., 600. * next() - 300., i % 10 == 0 ? 40. * next() : 0.);
        const double radius = 0.5 + 59.5 * next() * next();
        const double sweep = i % 2 ? 2 * M_PI : 0.3 + 5. * next();
        batch.Add(i, Arc(centre, radius, 2 * M_PI * next(), sweep), true);
    }
}

// Where the view draws the curve's points: whether it meets the window, a pixel
// round it (what the view shows), and whether the box round them meets it,
// `margin` pixels round it.
bool Shows(const BatchGeometry& geometry, int slot, const ViewProjection& view)
{
    CoarseLook look(view, geometry.Origin());
    for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
        for (uint32_t i = r->first; i < r->first + r->count; ++i)
            look.Add(geometry.WorldPoint(i).XYZ(), i == r->first);
    return look.Visible();
}
bool BoxMeets(const BatchGeometry& geometry, int slot, const ViewProjection& view, double margin)
{
    Graphic3d_Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const BatchGeometry::Run* r = geometry.RunsBegin(slot); r != geometry.RunsEnd(slot); ++r)
        for (uint32_t i = r->first; i < r->first + r->count; ++i) {
            lo = lo.cwiseMin(geometry.Point(i));
            hi = hi.cwiseMax(geometry.Point(i));
        }
    PixelBox pixels;
    for (int c = 0; c < 8; ++c)
        pixels.Add(view.Pixel(geometry.Origin() +
                              gp_XYZ(c & 1 ? hi.x() : lo.x(), c & 2 ? hi.y() : lo.y(), c & 4 ? hi.z() : lo.z())));
    return pixels.x1 >= -margin && pixels.y1 >= -margin && pixels.x0 <= view.Width() + margin &&
           pixels.y0 <= view.Height() + margin;
}

struct CameraCase {
    const char* name;
    V3d_TypeOfOrientation from;
    double zoom;  // against the fitted view
    gp_Pnt at;    // the view's middle
    size_t mostFound;  // it meets few of them
};

void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

const CameraCase kCameras[] = {
    {"Fitted", V3d_Zpos, 1., gp_Pnt(0, 0, 0), kCurves},
    {"DeepInTheMiddle", V3d_Zpos, 60., gp_Pnt(3, -2, 0), 150},
    {"ZoomedAtTheEdge", V3d_Zpos, 12., gp_Pnt(480, 280, 0), 300},
    {"OffTheDrawing", V3d_Zpos, 20., gp_Pnt(2000, 0, 0), 0},
    {"AxonometricZoomed", V3d_XposYnegZpos, 15., gp_Pnt(-100, 50, 0), 400},
};

class CurveBoxesView : public TexturedView {
protected:
    // The view from that side, the drawing fitted, then zoomed about the point.
    ViewProjection Look(V3d_TypeOfOrientation from, double zoom, const gp_Pnt& at)
    {
        view_->SetProj(from);
        Bnd_Box drawing;
        drawing.Update(-500., -300., 0., 500., 300., 40.);
        view_->FitAll(drawing, 0.01, false);
        view_->SetScale(view_->Scale() * zoom);
        view_->SetAt(at.X(), at.Y(), at.Z());
        return ViewProjection(view_);
    }
};

class CurveBoxesGuiTest : public CurveBoxesView, public ::testing::WithParamInterface<CameraCase> {};

}  // namespace

TEST_P(CurveBoxesGuiTest, FindsEveryCurveTheViewShowsAndNoneApart)
{
    const CameraCase& c = GetParam();
    CurveBatch batch{CurveLook()};
    Strew(batch);
    const ViewProjection view = Look(c.from, c.zoom, c.at);
    ASSERT_TRUE(view.IsValid());
    const BatchGeometry& geometry = batch.Geometry();

    std::vector<int> found{-7};  // what was there before stays
    ASSERT_TRUE(batch.CurvesMeeting(view, size_t(kCurves), found));
    ASSERT_EQ(found.front(), -7);
    found.erase(found.begin());
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end()) << "a slot found twice";

    int shown = 0;
    for (int slot = 0; slot < geometry.SlotCount(); ++slot) {
        const bool isFound = std::binary_search(found.begin(), found.end(), slot);
        if (Shows(geometry, slot, view)) {
            ++shown;
            EXPECT_TRUE(isFound) << "slot " << slot << " is shown, not found";
        }
        if (isFound) {
            EXPECT_TRUE(BoxMeets(geometry, slot, view, 3.)) << "slot " << slot << " lies apart, found";
        }
    }
    EXPECT_LE(found.size(), c.mostFound);
    if (c.mostFound > 0) {
        EXPECT_GT(shown, 0) << "the view shows some of them";
    }

    if (found.size() >= 2) {
        std::vector<int> some;
        EXPECT_FALSE(batch.CurvesMeeting(view, found.size() - 1, some)) << "more than asked for";
        EXPECT_LE(some.size(), found.size() - 1);
        some.clear();
        EXPECT_TRUE(batch.CurvesMeeting(view, found.size(), some));
        EXPECT_EQ(some, found);
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CurveBoxesGuiTest, ::testing::ValuesIn(kCameras),
                         [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

// A curve that leaves is found no more, one that joins (in the slot it left,
// elsewhere) is, from the next look on.
TEST_F(CurveBoxesView, TheyFollowTheCurvesThatComeAndGo)
{
    CurveBatch batch{CurveLook()};
    Strew(batch);
    const ViewProjection view = Look(V3d_Zpos, 40., gp_Pnt(0, 0, 0));
    std::vector<int> before;
    ASSERT_TRUE(batch.CurvesMeeting(view, size_t(kCurves), before));
    ASSERT_FALSE(before.empty());
    const int gone = before.front();
    batch.Remove(gone);
    std::vector<int> after;
    ASSERT_TRUE(batch.CurvesMeeting(view, size_t(kCurves), after));
    EXPECT_FALSE(std::binary_search(after.begin(), after.end(), gone));
    EXPECT_EQ(after.size() + 1, before.size());

    // Far off the view first, then into its middle in the slot left.
    const int slot = batch.Add(kCurves, Arc(gp_XYZ(5000., 0., 0.), 1., 0., 2 * M_PI), true);
    ASSERT_EQ(slot, gone);
    after.clear();
    ASSERT_TRUE(batch.CurvesMeeting(view, size_t(kCurves), after));
    EXPECT_FALSE(std::binary_search(after.begin(), after.end(), slot));
    batch.Replace(slot, Arc(gp_XYZ(0., 0., 0.), 0.5, 0., 2 * M_PI));
    after.clear();
    ASSERT_TRUE(batch.CurvesMeeting(view, size_t(kCurves), after));
    EXPECT_TRUE(std::binary_search(after.begin(), after.end(), slot));
}
