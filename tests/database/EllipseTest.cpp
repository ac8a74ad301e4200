/*
 * Checks the offset ellipse and ellipse arc entities: radii, quadrant points, offsets, arcs built
 * from angles, the smallest minor radius allowed, transforms, face areas, clones, undo,
 * intersections, presentation and the XML round trip. Most cases build the ellipse with a = 3 and
 * b = 1 at the world origin, so the expected points can be read straight off the numbers. Points
 * are compared through SamePoints and SampleWorldPoints from the shared kits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <AIS_Shape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_ConstructionError.hxx>
#include <StdFail_NotDone.hxx>

#include "CurveTestKit.h"
#include "DatabaseTestKit.h"
#include "database/Curve2dCopy.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "display/EntityPresentation.h"

namespace {

// The ellipse of the examples: a = 3, b = 1 about the world origin.
VexlorEllipse Ellipse31(double offset = 0) { return VexlorEllipse(gp_Ax3(), 1, 3, offset); }

// The offset of the one ellipse an offset call returns.
double OffsetOf(const EntityList& list)
{
    EXPECT_EQ(list.size(), 1u);
    // An empty list gives NAN, so EXPECT_NEAR fails instead of reading past the end.
    return list.empty() ? NAN : static_cast<const VexlorEllipse&>(*list[0]).GetOffset();
}

TEST(Ellipse, RadiiAndQuadrants)
{
    // The radii are passed as 1 and 3, yet they read back as major 3 and minor 1.
    VexlorEllipse e = Ellipse31();
    EXPECT_EQ(e.GetMajorRadius(), 3);
    EXPECT_EQ(e.GetMinorRadius(), 1);
    EXPECT_TRUE(SamePoints(e.GetQuadrants(gp_Ax3()), {{3, 0, 0}, {-3, 0, 0}, {0, 1, 0}, {0, -1, 0}}));
    // Offset 0.5 pushes each vertex 0.5 outward: 3 becomes 3.5 and 1 becomes 1.5.
    EXPECT_TRUE(SamePoints(Ellipse31(0.5).GetQuadrants(gp_Ax3()),
                           {{3.5, 0, 0}, {-3.5, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0}}));
    EXPECT_TRUE(e.GetCenters().empty());  // an offset curve is no conic
    EXPECT_TRUE(e.GetEndPoints().empty());
    // The arc lists the vertices of its full curve.
    VexlorEllipseArc arc(gp_Ax3(), 3, 1, 0, M_PI / 4, 0);
    EXPECT_EQ(arc.GetQuadrants(gp_Ax3()).size(), 4u);
}

TEST(Ellipse, Offsets)
{
    VexlorEllipse e = Ellipse31();
    EXPECT_NEAR(OffsetOf(e.Offset(0.5)), 0.5, 1e-15);
    // An offset of -1 would shrink the minor radius of 1 to nothing, so no entity is made; -0.9
    // still leaves one.
    EXPECT_TRUE(e.Offset(-1).empty());
    EXPECT_NEAR(OffsetOf(e.Offset(-0.9)), -0.9, 1e-15);
    // The side point picks the sign and the magnitude is kept: (1, 0, 0) lies inside, so 0.5 turns
    // into -0.5; (5, 0, 0) lies outside, so -0.5 turns into 0.5.
    EXPECT_NEAR(OffsetOf(e.OffsetToSide(0.5, gp_Pnt(1, 0, 0))), -0.5, 1e-15);
    EXPECT_NEAR(OffsetOf(e.OffsetToSide(-0.5, gp_Pnt(5, 0, 0))), 0.5, 1e-15);
    // Through (4, 0, 0) the offset is 4 - 3 = 1; (0, 0.5, 3) projects to (0, 0.5), which gives 0.5
    // - 1 = -0.5.
    EXPECT_NEAR(OffsetOf(e.OffsetThrough(gp_Pnt(4, 0, 0))), 1, 1e-9);
    EXPECT_NEAR(OffsetOf(e.OffsetThrough(gp_Pnt(0, 0.5, 3))), -0.5, 1e-9);
    // A side point straight above the centre is expected to throw.
    EXPECT_THROW(e.OffsetToSide(1, gp_Pnt(0, 0, 4)), StdFail_NotDone);
    // An offset entity is the same basis ellipse in the same plane, with default attributes.
    e.SetColor(Color(1, 2, 3));
    EntityList out = e.Offset(0.25);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0]->IsColorByLayer());
    EXPECT_EQ(static_cast<const VexlorEllipse&>(*out[0]).GetMajorRadius(), 3);

    VexlorEllipseArc arc(gp_Ax3(), 3, 1, 0, M_PI / 2, 0);
    EntityList arcOut = arc.Offset(1);
    ASSERT_EQ(arcOut.size(), 1u);
    const auto& o = static_cast<const VexlorEllipseArc&>(*arcOut[0]);
    EXPECT_EQ(o.GetOffset(), 1);
    // The quarter arc offset by 1 ends at (3 + 1, 0) and (0, 1 + 1).
    EXPECT_TRUE(SamePoints(o.GetEndPoints(), {{4, 0, 0}, {0, 2, 0}}));
    EXPECT_TRUE(arc.Offset(-1).empty());
    EXPECT_EQ(static_cast<const VexlorEllipseArc&>(*arc.OffsetToSide(0.5, gp_Pnt(0.1, 0.1, 0))[0]).GetOffset(),
              -0.5);
}

TEST(Ellipse, ArcsFromAngles)
{
    struct Case {
        gp_Ax3 plane;
        double start, end;
        double first, span;
        gp_Pnt startPoint, endPoint;
    };
    const Case cases[] = {
        {gp_Ax3(), 0, M_PI / 2, 0, M_PI / 2, {2, 0, 0}, {0, 1, 0}},
        {gp_Ax3(), M_PI / 2, 0, M_PI / 2, 3 * M_PI / 2, {0, 1, 0}, {2, 0, 0}},
        // Angles are measured from the world X axis: in a plane turned by 90
        // degrees the world X axis is the plane's -Y.
        {gp_Ax3(gp::Origin(), gp::DZ(), gp::DY()), 0, M_PI / 2, 3 * M_PI / 2, M_PI / 2, {1, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        VexlorEllipseArc arc(c.plane, 1, 2, c.start, c.end, 0);
        // std::remainder allows the first parameter to differ from the expected one by whole
        // turns.
        EXPECT_NEAR(std::remainder(arc.GetFirstParameter() - c.first, 2 * M_PI), 0, 1e-12);
        EXPECT_NEAR(arc.GetLastParameter() - arc.GetFirstParameter(), c.span, 1e-12);
        EXPECT_TRUE(SamePoints(arc.GetEndPoints(), {c.startPoint, c.endPoint}));
    }
    // Equal start and end angles make no arc.
    EXPECT_THROW(VexlorEllipseArc(gp_Ax3(), 2, 1, 0.3, 0.3, 0), Standard_ConstructionError);
}

TEST(Ellipse, MinorRadiusAtMost1e7IsRefused)
{
    // 1e-7 is refused and 2e-7 is accepted, so the bound itself lies on the refused side.
    EXPECT_THROW(VexlorEllipse(gp_Ax3(), 2, 1e-7, 0), Standard_ConstructionError);
    EXPECT_THROW(VexlorEllipse(gp_Ax3(), 2, -1, 0), Standard_ConstructionError);
    // A zero radius is refused for arcs too.
    EXPECT_THROW(VexlorEllipseArc(gp_Ax3(), 0, 3, 0, 1, 0), Standard_ConstructionError);
    EXPECT_NO_THROW(VexlorEllipse(gp_Ax3(), 2, 2e-7, 0));
    // Not an offset ellipse at all.
    EXPECT_THROW(VexlorEllipse(gp_Ax3(), VexlorCircle().GetCurve(0)), Standard_ConstructionError);

    VexlorEllipse e = Ellipse31();
    std::string xml = StoreEntity(e);
    const std::string minor = "<MinorRadius value=\"1\" />";
    ASSERT_NE(xml.find(minor), std::string::npos) << xml;
    std::string thin = xml;
    // The stored minor radius is swapped for 1e-8, so the same bound must also hold when a file is
    // read.
    thin.replace(thin.find(minor), minor.size(), "<MinorRadius value=\"1e-8\" />");
    EXPECT_FALSE(LoadEntity("VexlorEllipse", thin));
}

TEST(Ellipse, MirrorAndScaleKeepTheOffsetOutside)
{
    VexlorEllipse e = Ellipse31(0.5);
    e.MirrorAboutLine(gp::Origin(), gp_Pnt(1, 0, 0), gp::DZ());  // about its plane's X axis
    // Mirroring about the plane's own X axis keeps the offset positive and the quadrants
    // unchanged.
    EXPECT_NEAR(e.GetOffset(), 0.5, 1e-15);
    EXPECT_TRUE(SamePoints(e.GetQuadrants(gp_Ax3()), {{3.5, 0, 0}, {-3.5, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0}}));
    e.Scale(gp::Origin(), 2);
    EXPECT_NEAR(e.GetMajorRadius(), 6, 1e-12);
    EXPECT_NEAR(e.GetMinorRadius(), 2, 1e-12);
    // Scaling by 2 scales the offset as well: 0.5 becomes 1.
    EXPECT_NEAR(e.GetOffset(), 1, 1e-12);
    // Still counter-clockwise: the point a quarter of the way round is +Y.
    const Handle(Geom2d_Curve) c = e.GetCurve(0);
    EXPECT_GT(c->Value(c->FirstParameter() + M_PI / 2).Y(), 0);
}

TEST(Ellipse, FaceAreas)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(Ellipse31(0.5).GetFace(), props);
    // By Steiner's formula the area is pi*a*b + perimeter*d + pi*d^2 = 9.4248 + 13.3649*0.5 +
    // 0.7854, about 16.8926.
    EXPECT_NEAR(props.Mass(), 16.8926, 1e-3);
    BRepGProp::SurfaceProperties(VexlorEllipse(gp_Ax3(gp_Pnt(4, 5, 6), gp::DX(), gp::DY()), 2, 1, 0).GetFace(),
                                 props);
    // The area pi*2*1 is the same wherever the plane lies and whichever way it faces.
    EXPECT_NEAR(props.Mass(), 2 * M_PI, 1e-6);
    // An open arc bounds no face, so the face is null.
    EXPECT_TRUE(VexlorEllipseArc(gp_Ax3(), 3, 1, 0, 1, 0).GetFace().IsNull());
}

// Clones share nothing: scaling, mirroring or reversing a clone's curve leaves
// the original where it was.
TEST(Ellipse, CopiesAreIndependent)
{
    std::vector<std::unique_ptr<VexlorPlanarCurve>> originals;
    originals.push_back(std::make_unique<VexlorEllipse>(Ellipse31(0.5)));
    originals.push_back(std::make_unique<VexlorEllipseArc>(gp_Ax3(), 3, 1, 0.3, 2, 0.5));
    gp_Trsf mirror;
    mirror.SetMirror(gp_Ax2(gp::Origin(), gp::DY()));
    for (auto& original : originals) {
        const std::vector<gp_Pnt> before = SampleWorldPoints(*original);
        auto scaled = original->Clone(), mirrored = original->Clone(), reversed = original->Clone();
        static_cast<VexlorEntity&>(*scaled).Scale(gp_Pnt(1, 1, 0), 3);
        static_cast<VexlorEntity&>(*mirrored).Transform(mirror);
        // Reversing the clone's own curve in place must not reach the original's curve.
        Reverse2d(static_cast<VexlorPlanarCurve&>(*reversed).GetCurve(0));
        EXPECT_TRUE(SamePoints(SampleWorldPoints(*original), before));
    }
}

TEST(Ellipse, UndoVersionIsUnchangedByAMirror)
{
    VexlorDatabase db;
    db.SetDisplay(std::make_shared<RecordingDisplay>());
    VexlorTransaction* t = db.StartTransaction();
    int id = t->Add(std::make_unique<VexlorEllipseArc>(gp_Ax3(), 3, 1, 0.3, 2, 0.5));
    t->Commit();
    const std::vector<gp_Pnt> before = SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*db.GetObjectPtr(id)));
    t = db.StartTransaction();
    // The mirror about the Y axis maps each sampled point (x, y) to (-x, y).
    t->GetWrite(id)->MirrorAboutLine(gp::Origin(), gp_Pnt(0, 1, 0), gp::DZ());
    t->Commit();
    std::vector<gp_Pnt> expected = before;
    for (gp_Pnt& p : expected)
        p.SetX(-p.X());
    auto& mirrored = static_cast<VexlorPlanarCurve&>(*db.GetObjectPtr(id));
    // The image runs the other way, so each expected point is looked up among all samples instead
    // of being compared in order.
    for (const gp_Pnt& p : expected) {  // the true image, run the other way
        bool found = false;
        for (const gp_Pnt& q : SampleWorldPoints(mirrored))
            found = found || p.Distance(q) < 1e-9;
        EXPECT_TRUE(found);
    }
    // Undo must give back the arc as it was before the mirror.
    ASSERT_TRUE(db.Undo());
    EXPECT_TRUE(SamePoints(SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*db.GetObjectPtr(id))), before));
}

TEST(Ellipse, CurvesInPlaneIntersectionsAndPresentation)
{
    std::vector<Handle(Geom2d_Curve)> curves;
    gp_Ax3 plane;
    // A closed ellipse yields no chain; a half arc yields one open chain.
    EXPECT_EQ(Ellipse31().GetCurvesInPlane(curves, plane), CurvesNone);
    VexlorEllipseArc arc(gp_Ax3(), 3, 1, 0, M_PI, 0);
    EXPECT_EQ(arc.GetCurvesInPlane(curves, plane), CurvesOpenChain);
    ASSERT_EQ(curves.size(), 1u);
    // The chain holds a curve distinct from the arc's own handle, so callers can change it without
    // touching the arc.
    EXPECT_NE(curves[0], arc.GetCurve(0));

    VexlorLine xAxis(gp_Pnt(-5, 0, 0), gp_Pnt(5, 0, 0));
    PointList hits = Ellipse31().GetIntersections(xAxis);
    ASSERT_GE(hits.size(), 2u);  // the kernel may report the seam point twice
    for (const gp_Pnt& p : hits)
        EXPECT_TRUE(SamePoint(gp_Pnt(std::abs(p.X()), p.Y(), p.Z()), gp_Pnt(3, 0, 0), 1e-7));
    VexlorCircle circle(gp_Ax3(), 3);
    // A circle of radius 3 meets the half arc only where |x| = 3.
    for (const gp_Pnt& p : arc.GetIntersections(circle))  // the ends of the major axis
        EXPECT_NEAR(std::abs(p.X()), 3, 1e-6);
    // Intersecting from the circle's side also has to find points.
    EXPECT_FALSE(circle.GetIntersections(arc).empty());

    auto prs = Handle(AIS_Shape)::DownCast(BuildPresentation(Ellipse31()));
    ASSERT_FALSE(prs.IsNull());
}

TEST(Ellipse, XmlRoundTrips)
{
    VexlorEllipse e(gp_Ax3(gp_Pnt(1, 2, 3), gp::DZ(), gp::DX()), 3, 1.25, -0.5);
    VexlorEllipseArc arc(gp_Ax3(gp_Pnt(1, 2, 3), gp::DX(), gp::DY()), 3, 1.25, 0.5, 2.5, 0.75);
    // Mirroring the arc gives it a plane whose stored form differs from its construction, so the
    // round trip covers that case too.
    arc.MirrorAboutLine(gp_Pnt(1, 2, 3), gp_Pnt(1, 3, 3), gp::DX());
    for (VexlorPlanarCurve* c : std::initializer_list<VexlorPlanarCurve*>{&e, &arc}) {
        std::string xml = StoreEntity(*c);
        EXPECT_NE(xml.find("Geom2d_OffsetCurve"), std::string::npos);
        auto back = LoadEntity(c->GetClassName().toStdString(), xml);
        ASSERT_TRUE(back) << xml;
        EXPECT_TRUE(SamePoints(SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*back)), SampleWorldPoints(*c)));
        // The reloaded entity has to store exactly the same text.
        EXPECT_EQ(StoreEntity(*back), xml);
    }
    // An ellipse element holding a trimmed curve is not an ellipse.
    std::string xml = StoreEntity(arc);
    // 16 is the length of "VexlorEllipseArc"; the first and last occurrences are the opening and
    // closing tags of the element.
    xml.replace(xml.find("VexlorEllipseArc"), 16, "VexlorEllipse").replace(xml.rfind("VexlorEllipseArc"), 16,
                                                                            "VexlorEllipse");
    EXPECT_FALSE(LoadEntity("VexlorEllipse", xml));
}

}  // namespace
