/*
 * Checks circle and arc entities: three-point construction and its failures, quadrants before and
 * after a mirror, offsets, wires and faces, undo through the database, display presentations and
 * XML round trips. Each test builds its entities directly, or through transactions when undo is
 * involved, and compares results with the point helpers from the test kits within small
 * tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <AIS_Circle.hxx>
#include <AIS_DisplayMode.hxx>
#include <AIS_Shape.hxx>
#include <Geom_Circle.hxx>
#include <gp_Circ2d.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Circle.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopoDS.hxx>

#include "CurveTestKit.h"
#include "DatabaseTestKit.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"
#include "display/EntityPresentation.h"

namespace {

const double kR2 = std::sqrt(0.5);

// The surface "mass" that BRepGProp reports for a face is its area: a disc of radius 2 gives 4π.
double Area(const TopoDS_Shape& face)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}

TEST(CircleArc, ThreePointArcs)
{
    struct Case {
        const char* name;
        gp_Pnt p1, p2, p3;
        gp_Dir hint;
        gp_Dir normal, x;
        double radius, first, last;
        gp_Pnt start, end, mid;
    };
    // With hint -Z the normal is -Z and the X direction becomes (-1,0,0), so Y = N × X is (0,1,0).
    // Parameter 0 then lies at (-1,0,0) and π at (1,0,0), and the start and end swap compared with
    // the +Z case while the midpoint (0,1,0) stays. In the third case the arc runs
    // counter-clockwise from angle -π/2 at (0,-2,5), through (2,0,5), to π/2 at (0,2,5).
    const Case cases[] = {
        {"upper half, hint +Z", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 1, 0, M_PI,
         {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        {"upper half, hint -Z", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}, 1, 0, M_PI,
         {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        // Points given clockwise about the hint: the arc still runs counter-clockwise.
        {"clockwise input", {0, 2, 5}, {2, 0, 5}, {0, -2, 5}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 2, -M_PI / 2 + 2 * M_PI,
         M_PI / 2 + 2 * M_PI, {0, -2, 5}, {0, 2, 5}, {2, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexlorArc arc(c.p1, c.p2, c.p3, c.hint);
        EXPECT_TRUE(arc.GetLocation().Direction().IsEqual(c.normal, 1e-12));
        EXPECT_TRUE(arc.GetLocation().XDirection().IsEqual(c.x, 1e-12));
        EXPECT_NEAR(arc.GetRadius(), c.radius, 1e-12);
        // The first parameter is compared modulo 2π, so 3π/2 and -π/2 both pass. The span on the
        // next line must match exactly, π in every case.
        EXPECT_NEAR(std::remainder(arc.GetFirstParameter() - c.first, 2 * M_PI), 0, 1e-12);
        EXPECT_NEAR(arc.GetLastParameter() - arc.GetFirstParameter(), c.last - c.first, 1e-12);
        EXPECT_TRUE(SamePoints(arc.GetEndPoints(), {c.start, c.end}));
        EXPECT_TRUE(SamePoints(arc.GetMidPoints(), {c.mid}));
        // Whatever order the points come in, the 2-D basis circle must be direct, that is
        // counter-clockwise.
        EXPECT_TRUE(arc.GetCircle()->Circ2d().IsDirect());
    }
}

TEST(CircleArc, ThreePointArcFailuresThrow)
{
    const gp_Dir z(0, 0, 1);
    // Three collinear points; the next call uses two coincident points.
    EXPECT_THROW(VexlorArc(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), z), Standard_ConstructionError);
    EXPECT_THROW(VexlorArc(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(2, 1, 0), z), Standard_ConstructionError);
    // Nearly collinear: the normal exists but the chord bisectors count as parallel.
    EXPECT_THROW(VexlorArc(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(2, 1e-5, 0), z), Standard_ConstructionError);
    // A span from 0.5 to 0.5 is empty and throws. A negative radius throws, but radius 0 is
    // accepted.
    EXPECT_THROW(VexlorArc(gp_Ax3(), 1, 0.5, 0.5), Standard_ConstructionError);
    EXPECT_THROW(VexlorCircle(gp_Ax3(), -1), Standard_ConstructionError);
    EXPECT_NO_THROW(VexlorCircle(gp_Ax3(), 0));
}

TEST(CircleArc, Quadrants)
{
    VexlorCircle circle(gp_Ax3(), 2);
    const PointList expected{{-2, 0, 0}, {0, -2, 0}, {2, 0, 0}, {0, 2, 0}};
    EXPECT_TRUE(SamePoints(circle.GetQuadrants(gp_Ax3()), expected));

    // After a mirror in a vertical plane at 30 degrees the basis circle runs
    // clockwise; the quadrants stay those of the UCS directions.
    gp_Trsf mirror;
    // The mirror plane's normal lies at 30 degrees, so its trace in XY is the line at 120 degrees,
    // and an angle θ maps to 240° - θ.
    mirror.SetMirror(gp_Ax2(gp::Origin(), gp_Dir(std::cos(M_PI / 6), std::sin(M_PI / 6), 0)));
    circle.Transform(mirror);
    ASSERT_FALSE(Handle(Geom2d_Circle)::DownCast(circle.GetCurve(0))->Circ2d().IsDirect());
    EXPECT_TRUE(SamePoints(circle.GetQuadrants(gp_Ax3()), expected));

    VexlorArc arc(gp_Ax3(), 2, 0, M_PI);  // upper half
    EXPECT_TRUE(SamePoints(arc.GetQuadrants(gp_Ax3()), {{-2, 0, 0}, {2, 0, 0}, {0, 2, 0}}));
    // The mirror line is at 120 degrees: the half spans 60 to 240 degrees (clockwise basis).
    arc.Transform(mirror);
    // The mirrored half runs from 60 to 240 degrees, and of the four quadrant angles only 90 and
    // 180 fall inside it, giving (0,2,0) and (-2,0,0).
    EXPECT_TRUE(SamePoints(arc.GetQuadrants(gp_Ax3()), {{-2, 0, 0}, {0, 2, 0}}));

    // A UCS whose Y axis is the circle's normal.
    const gp_Ax3 ucs(gp::Origin(), gp_Dir(0, -1, 0), gp::DX());
    // This UCS has X = (1,0,0) and Y = N × X = (0,0,1), perpendicular to the circle's plane. Only
    // the count is checked: four points are still returned.
    EXPECT_EQ(VexlorCircle(gp_Ax3(), 1).GetQuadrants(ucs).size(), 4u);
}

TEST(CircleArc, Offsets)
{
    VexlorCircle circle(gp_Ax3(gp_Pnt(1, 1, 0), gp::DZ(), gp::DX()), 2);
    struct Case {
        const char* name;
        EntityList result;
        double radius;  // 0: empty
    };
    // The circle has radius 2 and centre (1,1,0). An offset of -3 would give radius -1, so the
    // result is empty. Through (1,5,2) the radius is 4, because only the in-plane distance counts:
    // the point lies 4 away in Y, and its z of 2 is dropped. A side point at the centre gives 2 -
    // 1 = 1, and one on the circle with distance -1 gives 3.
    Case cases[] = {
        {"-3 vanishes", circle.Offset(-3), 0},
        {"-1.5", circle.Offset(-1.5), 0.5},
        {"+1", circle.Offset(1), 3},
        {"side, P at the centre", circle.OffsetToSide(1, gp_Pnt(1, 1, 7)), 1},
        {"side, P on the circle", circle.OffsetToSide(-1, gp_Pnt(3, 1, 0)), 3},
        {"through", circle.OffsetThrough(gp_Pnt(1, 5, 2)), 4},
        {"through the centre", circle.OffsetThrough(gp_Pnt(1, 1, 0)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A radius of 0 in the table marks a case that must return no entity.
        if (c.radius == 0) {
            EXPECT_TRUE(c.result.empty());
            continue;
        }
        ASSERT_EQ(c.result.size(), 1u);
        const auto& o = static_cast<const VexlorCircle&>(*c.result[0]);
        EXPECT_NEAR(o.GetRadius(), c.radius, 1e-12);
        EXPECT_TRUE(SamePoints(o.GetCenters(), {{1, 1, 0}}));
    }
}

// MIRROR, then COPY, then OFFSET: a concentric arc spanning the same angle.
TEST(CircleArc, MirroredArcCopiesAndOffsetsAsItsImage)
{
    // A radius-2 arc from 0.2 to 1.4 rad is mirrored about the line y = x in the XY plane.
    VexlorArc arc(gp_Ax3(), 2, 0.2, 1.4);
    arc.MirrorAboutLine(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0), gp::DZ());
    auto copy = arc.Clone();
    auto& c = static_cast<VexlorArc&>(*copy);
    // The clone holds its own curve handle and does not share the source's.
    EXPECT_NE(c.GetCurve(0), arc.GetCurve(0));
    EXPECT_TRUE(SamePoints(c.GetEndPoints(), arc.GetEndPoints()));
    EntityList offset = c.Offset(1);
    ASSERT_EQ(offset.size(), 1u);
    const auto& o = static_cast<const VexlorArc&>(*offset[0]);
    // An offset of +1 turns radius 2 into 3, so with the centre at the origin each end moves 1.5
    // times further out along its ray.
    EXPECT_NEAR(o.GetRadius(), 3, 1e-12);
    PointList ends = o.GetEndPoints(), source = arc.GetEndPoints();
    for (size_t i = 0; i < 2; ++i)  // same rays from the centre, 1.5 times further
        EXPECT_TRUE(SamePoint(ends[i], gp_Pnt(source[i].XYZ() * 1.5)));
    // The start stays the image of the start under the mirror about y = x.
    EXPECT_TRUE(SamePoint(arc.GetEndPoints()[0], gp_Pnt(2 * std::sin(0.2), 2 * std::cos(0.2), 0)));
}

TEST(CircleArc, WiresAndFaces)
{
    // The normal (1,1,1) and the X direction (1,-1,0) are perpendicular. With radius 2, both the
    // disc area πr² and the circumference 2πr come to 4π.
    VexlorCircle circle(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0)), 2);
    TopoDS_Shape face = circle.GetFace();
    ASSERT_FALSE(face.IsNull());
    EXPECT_NEAR(Area(face), 4 * M_PI, 1e-9);
    GProp_GProps props;
    BRepGProp::LinearProperties(circle.GetWire(), props);
    EXPECT_NEAR(props.Mass(), 4 * M_PI, 1e-9);
    EXPECT_TRUE(SamePoint(props.CentreOfMass(), gp_Pnt(1, 2, 3), 1e-9));

    VexlorArc arc(gp_Ax3(), 1, 0, M_PI);
    // An open arc gives no face, only a wire; the upper half of a unit circle has length π.
    EXPECT_TRUE(arc.GetFace().IsNull());
    BRepGProp::LinearProperties(arc.GetWire(), props);
    EXPECT_NEAR(props.Mass(), M_PI, 1e-9);
}

TEST(CircleArc, CopiesAndUndoVersionsKeepTheirCurve)
{
    VexlorDatabase db;
    db.SetDisplay(std::make_shared<RecordingDisplay>());
    VexlorTransaction* t = db.StartTransaction();
    int circleId = t->Add(std::make_unique<VexlorCircle>(gp_Ax3(), 1));
    int arcId = t->Add(std::make_unique<VexlorArc>(gp_Ax3(), 1, 0.1, 2));
    t->Commit();
    const PointList arcEnds = db.GetObjectPtr(arcId)->GetEndPoints();

    t = db.StartTransaction();
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp::Origin(), gp::DX()));
    // Both edits are in one transaction, so the single Undo below reverts the scale by 3 and the
    // mirror in the plane x = 0 together.
    t->GetWrite(circleId)->Scale(gp::Origin(), 3);
    t->GetWrite(arcId)->Transform(mirror);
    t->Commit();
    EXPECT_NEAR(static_cast<VexlorCircle*>(db.GetObjectPtr(circleId))->GetRadius(), 3, 1e-12);
    ASSERT_TRUE(db.Undo());
    EXPECT_NEAR(static_cast<VexlorCircle*>(db.GetObjectPtr(circleId))->GetRadius(), 1, 1e-12);
    // The arc's ends are back where they were before the mirror, so the version kept for undo did
    // not share the mirrored curve.
    EXPECT_TRUE(SamePoints(db.GetObjectPtr(arcId)->GetEndPoints(), arcEnds));
}

TEST(CircleArc, Presentations)
{
    VexlorCircle circle(gp_Ax3(), 2);
    circle.SetColor(Color(255, 0, 0));
    Handle(AIS_InteractiveObject) prs = BuildPresentation(circle);
    ASSERT_FALSE(Handle(AIS_Circle)::DownCast(prs).IsNull());
    circle.Scale(gp::Origin(), 2);
    // When the previous presentation is passed in, the same handle comes back, updated: the radius
    // 2 scaled by 2 reads 4.
    EXPECT_EQ(BuildPresentation(circle, prs), prs);  // updated in place
    EXPECT_NEAR(Handle(AIS_Circle)::DownCast(prs)->Circle()->Radius(), 4, 1e-12);
    EXPECT_NE(BuildPresentation(circle), prs);  // without the previous object: a second one
    // A circle of radius 0 builds no presentation at all, and the same holds for an arc of radius
    // 0 below.
    EXPECT_TRUE(BuildPresentation(VexlorCircle(gp_Ax3(), 0)).IsNull());

    VexlorArc arc;
    // A default-constructed arc is shown as a shape in wireframe mode, not as an AIS_Circle.
    auto shape = Handle(AIS_Shape)::DownCast(BuildPresentation(arc));
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(shape->DisplayMode(), AIS_WireFrame);
    EXPECT_TRUE(BuildPresentation(VexlorArc(gp_Ax3(), 0, 0, 1)).IsNull());
}

TEST(CircleArc, XmlRoundTrips)
{
    VexlorArc mirrored(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0)), 2.5, 0.25, 4);
    mirrored.MirrorAboutLine(gp_Pnt(1, 2, 3), gp_Pnt(2, 2, 3), gp_Dir(0, 1, 1));
    VexlorCircle circle(gp_Ax3(gp_Pnt(-1, 0, 2), gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)), 0.75);
    for (VexlorPlanarCurve* e : std::initializer_list<VexlorPlanarCurve*>{&mirrored, &circle}) {
        std::string xml = StoreEntity(*e);
        // The stored XML must place the Location element before the Curve element.
        EXPECT_LT(xml.find("<Location>"), xml.find("<Curve>"));
        auto back = LoadEntity(e->GetClassName().toStdString(), xml);
        ASSERT_TRUE(back) << xml;
        EXPECT_TRUE(SamePoints(SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*back)), SampleWorldPoints(*e)));
        // The mirrored arc is compared only by sampled world points, since reading may store it
        // differently. The axis-aligned circle must also store identically after being read back.
        if (e == &circle)  // axis-aligned: nothing to normalise on reading
            EXPECT_EQ(StoreEntity(*back), xml);
    }
    // The wrong curve kind, or none, fails the load.
    std::string xml = StoreEntity(circle);
    // 12 is the length of "VexlorCircle". Only its first and last occurrences are renamed, so the
    // inner content still holds the circle's data under an arc's name.
    EXPECT_FALSE(LoadEntity("VexlorArc", xml.replace(xml.find("VexlorCircle"), 12, "VexlorArc")
                                             .replace(xml.rfind("VexlorCircle"), 12, "VexlorArc")));
    // This document has a Location element but no Curve element.
    EXPECT_FALSE(LoadEntity("VexlorCircle", "<VexlorCircle><Location><p x=\"0\" y=\"0\" z=\"0\"/><n x=\"0\" y=\"0\" "
                                            "z=\"1\"/><vx x=\"1\" y=\"0\" z=\"0\"/></Location></VexlorCircle>"));
}

}  // namespace
