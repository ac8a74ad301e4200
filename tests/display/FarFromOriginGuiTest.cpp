// A drawing far from the world's origin, at map coordinates, in a real OpenGL
// view: it looks as it does at the origin (an arc, joined lines and a solid,
// fitted alike, give the same pixels, where single floats in world coordinates
// made the arc a jagged handful of points), and so do the hover of its solid, its
// hidden-line picture and a modify command's rubber-band copies of its curves and
// its solid, each where it belongs; a pick there takes the curve under the cursor.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <Prs3d_Drawer.hxx>
#include <SelectMgr_ViewerSelector.hxx>
#include <gp_Ax3.hxx>

#include <functional>
#include <memory>
#include <vector>

#include "TexturedViewKit.h"
#include "database/VexlorArc.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "display/EntityPresentation.h"

namespace {

const gp_Vec kMapCoordinates(500000., 5000000., 0.);
// The middle of the cylinder Draw adds, as drawn at the origin.
const gp_Pnt kSolidMiddle(-0.5, -0.6, 0.1);
// Context display mode of the hidden-line view (with the view's computed mode).
constexpr int kHiddenLineMode = 2;

class FarDrawing : public TexturedView {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TexturedView::SetUp());
        view_->SetProj(V3d_Zpos);
    }
    void TearDown() override
    {
        Clear();
        TexturedView::TearDown();
    }

    // Three quarters of a unit circle about `at`, two lines joined at a corner
    // round it, and a line beside the first 0.05 apart (about 5 pixels fitted);
    // and a small cylinder across the arc.
    void Draw(const gp_Vec& at, bool withSolid = false)
    {
        Clear();
        display_ = std::make_shared<DrawingDisplay>(context_);
        db_ = std::make_unique<VexlorDatabase>();
        db_->SetDisplay(display_);
        auto p = [&](double x, double y) { return gp_Pnt(x, y, 0.).Translated(at); };
        VexlorTransaction* t = db_->StartTransaction();
        arc_ = t->Add(std::make_unique<VexlorArc>(gp_Ax3(p(0, 0), gp::DZ(), gp::DX()), 1., 0., 1.5 * M_PI));
        side_ = t->Add(std::make_unique<VexlorLine>(p(1.3, -0.2), p(1.3, 1.3)));
        t->Add(std::make_unique<VexlorLine>(p(1.3, 1.3), p(-0.2, 1.3)));
        beside_ = t->Add(std::make_unique<VexlorLine>(p(1.35, -0.2), p(1.35, 1.3)));
        ids_ = {arc_, side_, side_ + 1, beside_};
        if (withSolid) {
            const gp_Ax2 axis(p(-0.5, -0.6), gp::DZ());
            solid_ = t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeCylinder(axis, 0.3, 0.2).Shape()));
        }
        ASSERT_TRUE(t->Commit());
        display_->EnsurePickable();
    }
    void Clear()
    {
        if (!db_)
            return;
        context_->RemoveAll(false);
        db_->SetDisplay(nullptr);
        db_.reset();
        display_.reset();
    }

    // A square of the view about the point, `half` each way, fills the view.
    void ZoomOn(const gp_Pnt& middle, double half)
    {
        Bnd_Box box;
        box.Add(middle.Translated(gp_Vec(-half, -half, -half)));
        box.Add(middle.Translated(gp_Vec(half, half, half)));
        view_->FitAll(box, 0., false);
    }

    using Mask = std::vector<std::vector<bool>>;
    // Pixels unlike the background.
    static Mask Lit(const Handle(Image_AlienPixMap)& shot)
    {
        const Quantity_Color background = shot->PixelColor(0, 0).GetRGB();
        Mask lit(kViewSize, std::vector<bool>(kViewSize));
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x)
                lit[size_t(y)][size_t(x)] = shot->PixelColor(x, y).GetRGB().Distance(background) > 0.2;
        return lit;
    }
    // Pixels of the colour.
    static Mask Coloured(const Handle(Image_AlienPixMap)& shot, const Quantity_Color& colour)
    {
        Mask is(kViewSize, std::vector<bool>(kViewSize));
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x)
                is[size_t(y)][size_t(x)] = shot->PixelColor(x, y).GetRGB().Distance(colour) < 0.2;
        return is;
    }
    // The pixels moved by (dx, dy); what leaves the view is dropped.
    static Mask Shifted(const Mask& mask, int dx, int dy)
    {
        Mask moved(kViewSize, std::vector<bool>(kViewSize));
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x) {
                const int u = x + dx, v = y + dy;
                if (mask[size_t(y)][size_t(x)] && u >= 0 && v >= 0 && u < kViewSize && v < kViewSize)
                    moved[size_t(v)][size_t(u)] = true;
            }
        return moved;
    }
    static int Count(const Mask& lit)
    {
        int n = 0;
        for (const auto& row : lit)
            for (bool b : row)
                n += b;
        return n;
    }
    // Lit pixels of `a` with no lit pixel of `b` within one pixel.
    static int Unmatched(const Mask& a, const Mask& b)
    {
        int n = 0;
        for (int y = 0; y < kViewSize; ++y)
            for (int x = 0; x < kViewSize; ++x) {
                if (!a[size_t(y)][size_t(x)])
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int u = x + dx, v = y + dy;
                        near = u >= 0 && v >= 0 && u < kViewSize && v < kViewSize && b[size_t(v)][size_t(u)];
                    }
                n += !near;
            }
        return n;
    }

    // The entity a hover over the world point takes, and where the pick met it.
    int PickAt(const gp_Pnt& world, gp_Pnt& met)
    {
        Standard_Integer x = 0, y = 0;
        view_->Convert(world.X(), world.Y(), world.Z(), x, y);
        context_->MoveTo(x, y, view_, false);
        const Handle(SelectMgr_EntityOwner) owner = context_->DetectedOwner();
        if (owner.IsNull())
            return -1;
        met = context_->MainSelector()->PickedPoint(1);
        return EntityIdOfOwner(owner);
    }

    std::shared_ptr<DrawingDisplay> display_;
    std::unique_ptr<VexlorDatabase> db_;
    int arc_ = -1, side_ = -1, beside_ = -1;
    int solid_ = -1;
    std::vector<int> ids_;
};

TEST_F(FarDrawing, LooksAsAtTheOrigin)
{
    Draw(gp_Vec(), true);
    const auto atOrigin = Lit(Screenshot());
    Draw(kMapCoordinates, true);
    const auto far = Lit(Screenshot());
    const int lit = Count(atOrigin);
    ASSERT_GT(lit, 500);  // the arc and the lines are there
    EXPECT_NEAR(Count(far), lit, lit / 50);
    EXPECT_LE(Unmatched(atOrigin, far), lit / 100);
    EXPECT_LE(Unmatched(far, atOrigin), lit / 100);
}

// The hover only recolours pixels the solid lights anyway: its colour's pixels
// tell whether, and where, it is drawn.
TEST_F(FarDrawing, TheHoverOfASolidLooksAsAtTheOrigin)
{
    const Quantity_Color hover = context_->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic)->Color();
    Mask shots[2];
    for (int far = 0; far < 2; ++far) {
        const gp_Vec at = far ? kMapCoordinates : gp_Vec();
        Draw(at, true);
        Screenshot();  // fitted
        gp_Pnt met;
        ASSERT_GE(PickAt(gp_Pnt(-0.2, -0.6, 0.).Translated(at), met), 0);  // the cylinder's rim
        ASSERT_TRUE(Handle(EntityOwner)::DownCast(context_->DetectedOwner()).IsNull());  // not a curve
        shots[far] = Coloured(Screenshot(), hover);
    }
    const int hovered = Count(shots[0]);
    ASSERT_GT(hovered, 100);  // the cylinder's outline at least
    EXPECT_NEAR(Count(shots[1]), hovered, hovered / 50);
    EXPECT_LE(Unmatched(shots[0], shots[1]), hovered / 100);
    EXPECT_LE(Unmatched(shots[1], shots[0]), hovered / 100);
}

// Zoomed in on the solid: its hidden-line picture far away is the one at the
// origin, where the kernel drew the visible edges in world coordinates.
TEST_F(FarDrawing, TheHiddenLinePictureOfASolidLooksAsAtTheOrigin)
{
    context_->SetDisplayMode(kHiddenLineMode, false);
    view_->SetComputedMode(true);
    Mask shots[2];
    for (int far = 0; far < 2; ++far) {
        const gp_Vec at = far ? kMapCoordinates : gp_Vec();
        Draw(at, true);
        ZoomOn(kSolidMiddle.Translated(at), 0.4);
        shots[far] = Lit(Picture());
    }
    const int lit = Count(shots[0]);
    ASSERT_GT(lit, 300);  // the cylinder's rim, the arc beside it
    EXPECT_NEAR(Count(shots[1]), lit, lit / 50);
    EXPECT_LE(Unmatched(shots[0], shots[1]), lit / 100);
    EXPECT_LE(Unmatched(shots[1], shots[0]), lit / 100);
}

// The copy is the curves' picture moved where the move takes them in the view.
TEST_F(FarDrawing, ARubberBandCopyIsTheCurvesMoved)
{
    Draw(kMapCoordinates);
    const Mask curves = Lit(Screenshot());  // fitted; the view stays so
    std::vector<int> ids = ids_;
    const Handle(AIS_InteractiveObject) copy = display_->PreviewOfCurves(ids);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_TRUE(ids.empty());
    context_->EraseAll(false);  // only the copy, moved as a dragger moves it
    const gp_Vec along(0.25, -0.5, 0.);
    gp_Trsf move;
    move.SetTranslation(along);
    display_->Origin().Place(copy, RenderOrigin::Layer::Pointer, move);
    context_->Display(copy, 0, -1, false);
    const Mask moved = Lit(Picture());
    const gp_Pnt from = gp::Origin().Translated(kMapCoordinates), to = from.Translated(along);
    Standard_Integer x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    view_->Convert(from.X(), from.Y(), from.Z(), x0, y0);
    view_->Convert(to.X(), to.Y(), to.Z(), x1, y1);
    const Mask expected = Shifted(curves, x1 - x0, y1 - y0);
    const int lit = Count(expected);
    ASSERT_GT(lit, 500);  // most of the drawing stays in the view
    EXPECT_LE(Unmatched(expected, moved), lit / 100);
    EXPECT_LE(Unmatched(moved, expected), lit / 100);
}

// A modify command's copy of the solid, moved or turned as its dragger moves it
// and zoomed in on, in the plain view and the hidden-line view: far away it is
// the one at the origin, where it was built and drawn in world coordinates.
TEST_F(FarDrawing, TheDraggedCopyOfASolidLooksAsAtTheOrigin)
{
    struct Case {
        const char* name;
        bool hiddenLine;
        std::function<gp_Trsf(const gp_Vec& at)> move;
    };
    const auto shift = [](const gp_Vec&) {
        gp_Trsf t;
        t.SetTranslation(gp_Vec(0.25, -0.5, 0.));
        return t;
    };
    const auto turn = [](const gp_Vec& at) {
        gp_Trsf t;
        t.SetRotation(gp_Ax1(gp_Pnt(0.2, 0.1, 0.).Translated(at), gp::DZ()), 0.6);
        return t;
    };
    for (const Case& c : {Case{"moved", false, shift}, Case{"turned", false, turn},
                          Case{"moved, hidden lines", true, shift}, Case{"turned, hidden lines", true, turn}}) {
        context_->SetDisplayMode(c.hiddenLine ? kHiddenLineMode : 0, false);
        view_->SetComputedMode(c.hiddenLine);
        Mask shots[2];
        for (int far = 0; far < 2; ++far) {
            const gp_Vec at = far ? kMapCoordinates : gp_Vec();
            Draw(at, true);
            const RenderOrigin& origin = display_->Origin();
            const Handle(AIS_InteractiveObject) copy =
                BuildPresentation(*db_->GetObjectPtr(solid_), nullptr, origin.Origin());
            ASSERT_FALSE(copy.IsNull());
            context_->EraseAll(false);  // only the copy
            const gp_Trsf move = c.move(at);
            origin.Place(copy, RenderOrigin::Layer::Pointer, move);
            context_->Display(copy, false);
            ZoomOn(kSolidMiddle.Translated(at).Transformed(move), 0.4);
            shots[far] = Lit(Picture());
        }
        const int lit = Count(shots[0]);
        ASSERT_GT(lit, 200) << c.name;  // the cylinder's rim
        EXPECT_NEAR(Count(shots[1]), lit, lit / 50) << c.name;
        EXPECT_LE(Unmatched(shots[0], shots[1]), lit / 100) << c.name;
        EXPECT_LE(Unmatched(shots[1], shots[0]), lit / 100) << c.name;
    }
}

TEST_F(FarDrawing, APickTakesTheCurveUnderTheCursor)
{
    Draw(kMapCoordinates);
    Screenshot();  // fitted and drawn
    struct Case {
        gp_Pnt at;
        int* id;
    };
    const gp_Pnt onArc = gp_Pnt(std::cos(0.25 * M_PI), std::sin(0.25 * M_PI), 0.).Translated(kMapCoordinates);
    for (const Case& c : {Case{gp_Pnt(1.3, 0.5, 0.).Translated(kMapCoordinates), &side_},
                          Case{gp_Pnt(1.35, 0.7, 0.).Translated(kMapCoordinates), &beside_},
                          Case{onArc, &arc_}}) {
        gp_Pnt met;
        EXPECT_EQ(PickAt(c.at, met), *c.id) << c.at.X() << " " << c.at.Y();
        EXPECT_LT(met.Distance(c.at), 0.02) << c.at.X() << " " << c.at.Y();  // within two pixels
    }
}

}  // namespace
