// The previews against a real interactive context on the headless driver.
#include <gtest/gtest.h>

#include "display/EntityOwner.h"
#include "display/RenderOrigin.h"
#include "interaction/CurveDraggers.h"
#include "interaction/GraphicDriver.h"
#include "interaction/SolidDraggers.h"
#include "interaction/TransformDraggers.h"

#include <AIS_Circle.hxx>
#include <AIS_Line.hxx>
#include <AIS_Shape.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Point.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Elips.hxx>

#include <functional>
#include <memory>

namespace {

// A DraggerHost with no window: it holds a lease on the shared graphic driver and a viewer and
// context on it, hands draggers the context and its UCS, and makes entity presentations for
// transform draggers to copy. The constructor body runs after every member is built, so lease_
// already holds a driver here although it is declared after context.
class FakeDrawing : public DraggerHost {
public:
    FakeDrawing()
    {
        viewer_ = GraphicDriver::CreateViewer(lease_.Driver());
        context = new AIS_InteractiveContext(viewer_);
    }
    // Takes every displayed object out of the context, with no redraw, before the members go, so
    // previews a test left behind do not outlive the drawing.
    ~FakeDrawing() override { context->RemoveAll(false); }

    Handle(AIS_InteractiveContext) DraggerContext() const override { return context; }
    gp_Ax3 DraggerUcs() const override { return ucs; }
    // A negative id gives a null handle and is not counted. Any other id gives a unit box whose
    // lowest corner is (id, 0, 0), so copies of several entities sit side by side along X: id 2
    // spans x from 2 to 3.
    Handle(AIS_InteractiveObject) NewEntityPresentation(int id) override
    {
        if (id < 0)
            return nullptr;
        ++presentationsMade;
        return new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(id, 0, 0), 1, 1, 1).Shape());
    }

    // Counts what the context shows now, so the table test can check that a dragger's preview list
    // and the context agree, with no stray objects either way.
    int Displayed() const
    {
        AIS_ListOfInteractive list;
        context->DisplayedObjects(list);
        return list.Extent();
    }

    Handle(AIS_InteractiveContext) context;
    // Left as the default gp_Ax3, the world axes. Every drag in these tests uses it.
    gp_Ax3 ucs;
    // Counts only the presentations actually made, not the refused negative ids.
    int presentationsMade = 0;

private:
    GraphicDriver::Lease lease_;
    Handle(V3d_Viewer) viewer_;
};

// One row of the table: a name, a factory, the cursor point of the last drag and how many previews
// must remain shown after it.
struct DragCase {
    const char* name;
    // Takes the drawing because each test builds its own FakeDrawing first and the dragger must be
    // made on that one.
    std::function<std::unique_ptr<VexlorDragger>(FakeDrawing*)> make;
    gp_Pnt p;
    int previews;  // shown after the move
};

const gp_Pnt O(0, 0, 0);

// Each ordinary row is followed by degenerate ones, where the cursor lies on the base, centre,
// tangent, axis or normal, and fewer previews must remain. "line on base" is only 5e-8 off the
// base and still expects none. Going by the zero-scale test below, a transform dragger shows its
// copies plus one segment that goes when the cursor is on the base: "move" of two entities expects
// 3, "scale to zero" of one expects 1.
std::vector<DragCase> Cases()
{
    using D = std::unique_ptr<VexlorDragger>;
    return {
        {"line", [](FakeDrawing* d) { return D(new LineDragger(d, O)); }, gp_Pnt(5, 5, 0), 1},
        {"line on base", [](FakeDrawing* d) { return D(new LineDragger(d, O)); }, gp_Pnt(0, 0, 5e-8), 0},
        {"xline", [](FakeDrawing* d) { return D(new XLineDragger(d, O)); }, gp_Pnt(5, 5, 0), 1},
        {"xline on base", [](FakeDrawing* d) { return D(new XLineDragger(d, O)); }, O, 0},
        {"circle", [](FakeDrawing* d) { return D(new CircleDragger(d, O)); }, gp_Pnt(3, 4, 0), 2},
        {"circle on centre", [](FakeDrawing* d) { return D(new CircleDragger(d, O)); }, O, 0},
        {"arc", [](FakeDrawing* d) { return D(new ArcDragger(d, O, gp_Pnt(5, 5, 0))); }, gp_Pnt(10, 0, 0), 1},
        {"arc collinear", [](FakeDrawing* d) { return D(new ArcDragger(d, O, gp_Pnt(5, 5, 0))); },
         gp_Pnt(10, 10, 0), 0},
        {"arc coincident", [](FakeDrawing* d) { return D(new ArcDragger(d, O, gp_Pnt(5, 5, 0))); }, O, 0},
        {"ellipse", [](FakeDrawing* d) { return D(new EllipseDragger(d, O, gp_Pnt(10, 0, 0))); },
         gp_Pnt(0, 4, 0), 2},
        {"ellipse on centre", [](FakeDrawing* d) { return D(new EllipseDragger(d, O, gp_Pnt(10, 0, 0))); }, O, 0},
        {"ellipse axis end on centre", [](FakeDrawing* d) { return D(new EllipseDragger(d, O, O)); },
         gp_Pnt(0, 4, 0), 0},
        {"elliptical arc, no start",
         [](FakeDrawing* d) { return D(new EllipseArcDragger(d, gp_Ax3(), 10, 5, std::nullopt)); },
         gp_Pnt(3, 3, 0), 2},
        {"elliptical arc",
         [](FakeDrawing* d) { return D(new EllipseArcDragger(d, gp_Ax3(), 10, 5, 0.)); }, gp_Pnt(0, 3, 0), 3},
        {"elliptical arc, minor first",
         [](FakeDrawing* d) { return D(new EllipseArcDragger(d, gp_Ax3(), 5, 10, 0.)); }, gp_Pnt(0, 3, 0), 3},
        {"elliptical arc on start",
         [](FakeDrawing* d) { return D(new EllipseArcDragger(d, gp_Ax3(), 10, 5, 0.)); }, gp_Pnt(4, 0, 0), 2},
        {"elliptical arc on centre",
         [](FakeDrawing* d) { return D(new EllipseArcDragger(d, gp_Ax3(), 10, 5, 0.)); }, O, 1},
        {"tangent arc", [](FakeDrawing* d) { return D(new ArcTanDragger(d, O, gp_Vec(1, 0, 0))); },
         gp_Pnt(5, 5, 0), 1},
        {"tangent arc on tangent", [](FakeDrawing* d) { return D(new ArcTanDragger(d, O, gp_Vec(1, 0, 0))); },
         gp_Pnt(-5, 0, 0), 0},
        {"box", [](FakeDrawing* d) { return D(new BoxDragger(d, 2, 3, O)); }, gp_Pnt(5, 5, 0), 1},
        {"box on base", [](FakeDrawing* d) { return D(new BoxDragger(d, 2, 3, O)); }, O, 0},
        {"box on normal", [](FakeDrawing* d) { return D(new BoxDragger(d, 2, 3, O)); }, gp_Pnt(0, 0, 5), 0},
        {"cone", [](FakeDrawing* d) { return D(new ConeDragger(d, O, 5, gp_Pnt(0, 0, 10))); }, gp_Pnt(2, 0, 10), 2},
        {"cone equal radii", [](FakeDrawing* d) { return D(new ConeDragger(d, O, 5, gp_Pnt(0, 0, 10))); },
         gp_Pnt(5, 0, 10), 0},
        {"cone along UCS X", [](FakeDrawing* d) { return D(new ConeDragger(d, O, 5, gp_Pnt(10, 0, 0))); },
         gp_Pnt(10, 2, 0), 2},
        {"cylinder", [](FakeDrawing* d) { return D(new CylinderDragger(d, 2, O)); }, gp_Pnt(0, 0, 5), 2},
        {"cylinder along UCS X", [](FakeDrawing* d) { return D(new CylinderDragger(d, 2, O)); }, gp_Pnt(5, 0, 0), 2},
        {"cylinder on base", [](FakeDrawing* d) { return D(new CylinderDragger(d, 2, O)); }, O, 0},
        {"sphere", [](FakeDrawing* d) { return D(new SphereDragger(d, O)); }, gp_Pnt(0, 3, 0), 2},
        {"sphere on centre", [](FakeDrawing* d) { return D(new SphereDragger(d, O)); }, O, 0},
        {"plane", [](FakeDrawing* d) { return D(new PlaneDragger(d, Color(), 0.8, O, gp_Pnt(5, 0, 0))); },
         gp_Pnt(1, 1, 1), 1},
        {"plane on X axis", [](FakeDrawing* d) { return D(new PlaneDragger(d, Color(), 0.8, O, gp_Pnt(5, 0, 0))); },
         gp_Pnt(9, 0, 0), 0},
        {"move", [](FakeDrawing* d) { return D(new TranslateDragger(d, VexlorSelection().Add(1).Add(2), O)); },
         gp_Pnt(5, 0, 0), 3},
        {"scale to zero", [](FakeDrawing* d) { return D(new ScaleDragger(d, VexlorSelection().Add(1), O, 1.)); },
         O, 1},
        {"rotate on base", [](FakeDrawing* d) { return D(new RotateDragger(d, VexlorSelection().Add(1), O, 0.)); },
         O, 1},
        {"mirror along normal", [](FakeDrawing* d) { return D(new MirrorDragger(d, VexlorSelection().Add(1), O)); },
         gp_Pnt(0, 0, 4), 2},
    };
}

class DraggerTable : public testing::TestWithParam<DragCase> {};

// The first drag to (1, 7, 0) makes the previews, so the case's point must then update or remove
// them rather than start from nothing. Both drags must not throw. Every preview left must be
// displayed and carry the id -1, which is not an entity id. Destroying the dragger must empty the
// context.
TEST_P(DraggerTable, ShowsItsPreviewsNeverThrowsAndCleansUp)
{
    FakeDrawing drawing;
    const DragCase& c = GetParam();
    std::unique_ptr<VexlorDragger> dragger = c.make(&drawing);
    EXPECT_NO_THROW(dragger->SafeDrag(gp_Pnt(1, 7, 0), drawing.ucs));  // an ordinary move first
    EXPECT_NO_THROW(dragger->SafeDrag(c.p, drawing.ucs));
    // Previews() gives a size_t, cast to compare with the int count in the row.
    EXPECT_EQ(int(dragger->Previews().size()), c.previews);
    EXPECT_EQ(drawing.Displayed(), c.previews);
    for (const Handle(AIS_InteractiveObject)& prs : dragger->Previews()) {
        EXPECT_TRUE(drawing.context->IsDisplayed(prs));
        EXPECT_EQ(EntityIdOf(prs), -1);
    }
    // Resetting here, while the drawing still lives, checks that the dragger's own destruction
    // takes its previews out of the context.
    dragger.reset();
    EXPECT_EQ(drawing.Displayed(), 0);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "elliptical arc, no start" becomes "elliptical_arc__no_start". The cast to unsigned char keeps
// std::isalnum defined for negative chars.
INSTANTIATE_TEST_SUITE_P(Previews, DraggerTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum((unsigned char)ch) ? ch : '_';
                             return name;
                         });

// The one line preview is kept and moved while the cursor moves, removed from the context on the
// base, and made again once the cursor leaves it.
TEST(LineDragger, DisappearsOnTheBaseAndReappearsOffIt)
{
    FakeDrawing drawing;
    LineDragger dragger(&drawing, O);
    dragger.Drag(gp_Pnt(5, 0, 0), drawing.ucs);
    ASSERT_EQ(dragger.Previews().size(), 1u);
    const Handle(AIS_Line) first = Handle(AIS_Line)::DownCast(dragger.Previews()[0]);
    dragger.Drag(gp_Pnt(6, 0, 0), drawing.ucs);
    EXPECT_EQ(dragger.Previews()[0], first);  // updated in place
    dragger.Drag(O, drawing.ucs);
    EXPECT_TRUE(dragger.Previews().empty());
    // Being dropped from the list is not enough: the old object must be undisplayed as well.
    EXPECT_FALSE(drawing.context->IsDisplayed(first));
    dragger.Drag(gp_Pnt(0, 3, 0), drawing.ucs);
    ASSERT_EQ(dragger.Previews().size(), 1u);
    Handle(Geom_Point) a, b;
    Handle(AIS_Line)::DownCast(dragger.Previews()[0])->Points(a, b);
    // The second point of the new line is the cursor, (0, 3, 0).
    EXPECT_TRUE(b->Pnt().IsEqual(gp_Pnt(0, 3, 0), 1e-12));
}

// The preview must be an AIS_Shape whose first edge is elliptical. The ellipse is read back from
// the topology that is actually shown.
gp_Elips ShownEllipse(const Handle(AIS_InteractiveObject)& prs)
{
    const TopoDS_Shape shape = Handle(AIS_Shape)::DownCast(prs)->Shape();
    TopExp_Explorer edges(shape, TopAbs_EDGE);
    return BRepAdaptor_Curve(TopoDS::Edge(edges.Current())).Ellipse();
}

// The axis end (4, 0, 0) gives a radius of 4 along X. The cursor (0, 3, 0) gives 3, so X stays the
// major axis. The cursor (7, 7, 0) is 7√2 ≈ 9.9 from the centre, which is now larger, so it
// becomes the major radius and the major axis turns a quarter, to Y. The ellipse is preview 1.
TEST(EllipseDragger, TheLargerRadiusIsMajorAndTurnsTheAxisAQuarter)
{
    FakeDrawing drawing;
    EllipseDragger dragger(&drawing, O, gp_Pnt(4, 0, 0));
    dragger.Drag(gp_Pnt(0, 3, 0), drawing.ucs);
    gp_Elips e = ShownEllipse(dragger.Previews()[1]);
    EXPECT_NEAR(e.MajorRadius(), 4, 1e-12);
    EXPECT_NEAR(e.MinorRadius(), 3, 1e-12);
    EXPECT_TRUE(e.XAxis().Direction().IsParallel(gp::DX(), 1e-12));
    dragger.Drag(gp_Pnt(7, 7, 0), drawing.ucs);
    e = ShownEllipse(dragger.Previews()[1]);
    EXPECT_NEAR(e.MajorRadius(), 7 * std::sqrt(2.), 1e-9);
    EXPECT_NEAR(e.MinorRadius(), 4, 1e-12);
    EXPECT_TRUE(e.XAxis().Direction().IsParallel(gp::DY(), 1e-12));
    // Display mode 0 of an AIS_Shape is wireframe.
    EXPECT_EQ(Handle(AIS_Shape)::DownCast(dragger.Previews()[1])->DisplayMode(), 0);
}

// Radii 10 and 5 on the world axes with start angle 0 put the start at (10, 0, 0). Only the
// cursor's direction counts: at a distance of 1 along Y, the arc still ends at (0, 5, 0).
TEST(EllipseArcDragger, TheArcRunsFromTheStartAngleToTheCursorDirection)
{
    FakeDrawing drawing;
    // Start at 0 degrees, cursor at 90 degrees: a quarter of the ellipse.
    EllipseArcDragger dragger(&drawing, gp_Ax3(), 10, 5, 0.);
    dragger.Drag(gp_Pnt(0, 1, 0), drawing.ucs);
    ASSERT_EQ(dragger.Previews().size(), 3u);
    const TopoDS_Shape arc = Handle(AIS_Shape)::DownCast(dragger.Previews()[2])->Shape();
    TopExp_Explorer edges(arc, TopAbs_EDGE);
    BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
    EXPECT_TRUE(curve.Value(curve.FirstParameter()).IsEqual(gp_Pnt(10, 0, 0), 1e-9));
    EXPECT_TRUE(curve.Value(curve.LastParameter()).IsEqual(gp_Pnt(0, 5, 0), 1e-9));
    // The radius line ends on the ellipse in the cursor's direction.
    Handle(Geom_Point) a, b;
    Handle(AIS_Line)::DownCast(dragger.Previews()[1])->Points(a, b);
    EXPECT_TRUE(b->Pnt().IsEqual(gp_Pnt(0, 5, 0), 1e-9));
}

// Width 2 and height 3 from the base (1, 1, 0), with the cursor at (1, 6, 0): the length runs
// along Y from 1 to 6, the width is centred on the base's x, giving 1 ± 1 = 0 to 2, and the height
// rises from z 0 to 3.
TEST(BoxDragger, RunsFromTheBaseTowardsTheCursorCentredAcrossIt)
{
    FakeDrawing drawing;
    BoxDragger dragger(&drawing, 2, 3, gp_Pnt(1, 1, 0));
    dragger.Drag(gp_Pnt(1, 6, 0), drawing.ucs);
    ASSERT_EQ(dragger.Previews().size(), 1u);
    const Handle(AIS_Shape) box = Handle(AIS_Shape)::DownCast(dragger.Previews()[0]);
    EXPECT_NEAR(box->Transparency(), 0.2, 1e-6);
    Bnd_Box bounds = box->BoundingBox();
    double x0, y0, z0, x1, y1, z1;
    bounds.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(x1, 2, 1e-6);
    EXPECT_NEAR(y0, 1, 1e-6);
    EXPECT_NEAR(y1, 6, 1e-6);
    EXPECT_NEAR(z0, 0, 1e-6);
    EXPECT_NEAR(z1, 3, 1e-6);
}

// With the context's default display mode set to 3, a solid preview must still come out in mode 1,
// which is shaded for an AIS_Shape.
TEST(SolidDraggers, ShadedWhenTheContextWasTextured)
{
    FakeDrawing drawing;
    drawing.context->SetDisplayMode(3, false);
    SphereDragger dragger(&drawing, O);
    dragger.Drag(gp_Pnt(2, 0, 0), drawing.ucs);
    EXPECT_EQ(dragger.Previews()[0]->DisplayMode(), 1);
}

// Many(n) selects the ids 0 to n-1, which FakeDrawing turns into boxes at x = 0 to n-1. Moved
// counts a copy as moved once its local transformation is no longer the identity.
class TransformDraggerTest : public testing::Test {
protected:
    VexlorSelection Many(int n)
    {
        VexlorSelection s;
        for (int i = 0; i < n; ++i)
            s.Add(i);
        return s;
    }
    static bool Moved(const Handle(AIS_InteractiveObject)& copy)
    {
        return copy->LocalTransformation().Form() != gp_Identity;
    }
    FakeDrawing drawing;
};

// All 1000 copies are made and shown by the constructor. The predicate answers false three times,
// then true. Copies 0, 1 and 2 follow, and after that only every hundredth from 3 (3, 103, …,
// 903): 13 copies in all. asked ends at 4, so the predicate is not asked again once it has
// answered true.
TEST_F(TransformDraggerTest, PendingInputThinsTheCopiesToEveryTenthOfTheSelection)
{
    TranslateDragger dragger(&drawing, Many(1000), O);
    ASSERT_EQ(dragger.CopyCount(), 1000u);
    EXPECT_EQ(drawing.Displayed(), 1000);
    int asked = 0;
    dragger.SetInputPending([&] { return ++asked > 3; });  // pending from the fourth copy on
    dragger.Drag(gp_Pnt(5, 0, 0), drawing.ucs);
    std::vector<size_t> moved;
    for (size_t i = 0; i < dragger.CopyCount(); ++i)
        if (Moved(dragger.Copy(i)))
            moved.push_back(i);
    std::vector<size_t> expected = {0, 1, 2};
    for (size_t i = 3; i < 1000; i += 100)
        expected.push_back(i);
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(asked, 4);
}

// Base (1, 1, 0) with reference angle 0 and the cursor straight above it at (1, 5, 0) make a
// quarter turn. The offset (1, 0) of (2, 1, 0) turns to (0, 1), giving (1, 2, 0). With nothing
// pending, every copy gets it.
TEST_F(TransformDraggerTest, EveryCopyFollowsWhenNothingIsPending)
{
    RotateDragger dragger(&drawing, Many(20), gp_Pnt(1, 1, 0), 0.);
    dragger.SetInputPending([] { return false; });
    dragger.Drag(gp_Pnt(1, 5, 0), drawing.ucs);
    for (size_t i = 0; i < dragger.CopyCount(); ++i) {
        const gp_Trsf t = dragger.Copy(i)->LocalTransformation();
        EXPECT_TRUE(gp_Pnt(2, 1, 0).Transformed(t).IsEqual(gp_Pnt(1, 2, 0), 1e-9)) << i;
    }
}

// The cursor 4 from the base, against the last argument 2, gives a factor of 2 = 4 / 2. On the
// base the factor would be 0. The transformation is then a null handle, the copies keep their last
// factor and only the three copies remain as previews.
TEST_F(TransformDraggerTest, AZeroScaleKeepsTheCopiesAndThrowsNothing)
{
    ScaleDragger dragger(&drawing, Many(3), O, 2.);
    dragger.Drag(gp_Pnt(4, 0, 0), drawing.ucs);
    EXPECT_NEAR(dragger.Copy(0)->LocalTransformation().ScaleFactor(), 2., 1e-12);
    EXPECT_NO_THROW(dragger.Drag(O, drawing.ucs));
    EXPECT_TRUE(dragger.GetTransformation(O, drawing.ucs).IsNull());
    EXPECT_NEAR(dragger.Copy(0)->LocalTransformation().ScaleFactor(), 2., 1e-12);
    EXPECT_EQ(dragger.Previews().size(), 3u);  // the segment went with the zero length
}

// Unlike a scale, a mirror on the base is the identity, not null. The cursor (1, 1, 0) mirrors
// about the 45 degree line, sending (1, 0, 0) to (0, 1, 0).
TEST_F(TransformDraggerTest, MirrorIsTheIdentityOnTheBase)
{
    MirrorDragger dragger(&drawing, Many(1), O);
    EXPECT_EQ(dragger.GetTransformation(O, drawing.ucs)->Trsf().Form(), gp_Identity);
    const gp_Trsf t = dragger.GetTransformation(gp_Pnt(1, 1, 0), drawing.ucs)->Trsf();
    EXPECT_TRUE(gp_Pnt(1, 0, 0).Transformed(t).IsEqual(gp_Pnt(0, 1, 0), 1e-12));
}

// Far from the world's origin a preview is given relative to the drawing's
// origin, so that the renderer's floats stay small, and lands where the world
// points are. Entity `id` is a unit box at the origin + (id, 0, 0): given as
// offsets, the copies are FakeDrawing's.
class FarDrawing : public FakeDrawing {
public:
    // FakeDrawing's constructor has already run, so context exists when origin is built on its
    // viewer.
    FarDrawing() : origin(context->CurrentViewer()) { origin.Choose(gp_XYZ(500000., 5000000., 0.)); }
    const RenderOrigin* DraggerOrigin() const override { return &origin; }
    RenderOrigin origin;
};

// The coordinates are sums of powers of two, exact in double, so the 1e-9 checks test the split
// into a local point and a presentation transformation, not rounding. The local points stay within
// 10 of zero, and the transformation brings them back to the world points.
TEST(FarDraggers, PreviewsAreDrawnFromTheDrawingsOrigin)
{
    FarDrawing drawing;
    const gp_Pnt base(500001.25, 5000002.5, 0.), p(500004.125, 5000006.0625, 0.);
    {
        LineDragger dragger(&drawing, base);
        dragger.Drag(p, drawing.ucs);
        ASSERT_EQ(dragger.Previews().size(), 1u);
        const Handle(AIS_Line) line = Handle(AIS_Line)::DownCast(dragger.Previews()[0]);
        ASSERT_FALSE(line.IsNull());
        Handle(Geom_Point) a, b;
        line->Points(a, b);
        EXPECT_LT(a->Pnt().Distance(gp::Origin()), 10.);  // small numbers for the renderer
        EXPECT_LT(a->Pnt().Transformed(line->Transformation()).Distance(base), 1e-9);
        EXPECT_LT(b->Pnt().Transformed(line->Transformation()).Distance(p), 1e-9);
        EXPECT_EQ(line->ZLayer(), drawing.origin.LayerId(RenderOrigin::Layer::Pointer));
        dragger.Drag(base.Translated(gp_Vec(1, 0, 0)), drawing.ucs);  // moved: still from its origin
        line->Points(a, b);
        EXPECT_LT(b->Pnt().Transformed(line->Transformation()).Distance(base.Translated(gp_Vec(1, 0, 0))), 1e-9);
    }
    {
        CircleDragger dragger(&drawing, base);
        dragger.Drag(p, drawing.ucs);
        Handle(AIS_Circle) circle;
        // DownCast gives null for a preview that is not an AIS_Circle, so the loop keeps the first
        // circle it meets.
        for (const Handle(AIS_InteractiveObject)& prs : dragger.Previews())
            if (circle.IsNull())
                circle = Handle(AIS_Circle)::DownCast(prs);
        ASSERT_FALSE(circle.IsNull());
        const gp_Pnt centre = circle->Circle()->Location();
        EXPECT_LT(centre.Distance(gp::Origin()), 10.);
        EXPECT_LT(centre.Transformed(circle->Transformation()).Distance(base), 1e-9);
        // The radius is a length, untouched by the move to the origin, so it must equal the world
        // distance from base to cursor.
        EXPECT_NEAR(circle->Circle()->Radius(), base.Distance(p), 1e-9);
    }
}

// A modify command's copy of a solid is drawn from the drawing's origin too: in
// its pointer layer, each move acting in the world after the move to the origin.
TEST(FarDraggers, TheCopiesOfASelectionAreMovedFromTheDrawingsOrigin)
{
    // Entity 2's box has its corner at local (2, 0, 0), which must land on the world corner o +
    // (2, 0, 0). After the drag, the copy's transformation must equal the world transformation of
    // the drag applied after that move from the origin.
    FarDrawing drawing;
    const gp_XYZ o = drawing.origin.Origin();
    const gp_Pnt base(o + gp_XYZ(0.5, 0.25, 0.)), p(o + gp_XYZ(3.5, -1.75, 0.));
    VexlorSelection box;
    box.Add(2);
    const gp_Pnt corner(o + gp_XYZ(2., 0., 0.));  // the box's, in the world
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TransformDragger>()> make;
    };
    // The lambdas capture drawing, box and base by reference and are called only inside the loop,
    // while those still live.
    for (const Case& c : {Case{"move", [&] { return std::make_unique<TranslateDragger>(&drawing, box, base); }},
                          Case{"rotate", [&] { return std::make_unique<RotateDragger>(&drawing, box, base, 0.); }}}) {
        const std::unique_ptr<TransformDragger> dragger = c.make();
        ASSERT_EQ(dragger->CopyCount(), 1u) << c.name;
        const Handle(AIS_InteractiveObject) copy = dragger->Copy(0);
        EXPECT_EQ(copy->ZLayer(), drawing.origin.LayerId(RenderOrigin::Layer::Pointer)) << c.name;
        EXPECT_LT(gp_Pnt(2., 0., 0.).Transformed(copy->Transformation()).Distance(corner), 1e-9) << c.name;
        dragger->Drag(p, drawing.ucs);
        const gp_Pnt expected = corner.Transformed(dragger->GetTransformation(p, drawing.ucs)->Trsf());
        EXPECT_LT(gp_Pnt(2., 0., 0.).Transformed(copy->Transformation()).Distance(expected), 1e-9) << c.name;
    }
}

}  // namespace
