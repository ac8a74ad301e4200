/*
 * Checks the finite line and the infinite construction line entities: snap points, offsets,
 * intersections, curves in a plane, transforms and XML storage. kX10 is a shared segment along X
 * from the origin to (10,0,0), and AsLine casts a returned entity back to a line. Offsets return
 * new entities in an EntityList, which start on no layer and follow the layer's colour.
 */
#include <gtest/gtest.h>

#include <AIS_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Standard_ConstructionError.hxx>
#include <StdFail_NotDone.hxx>

#include "CurveTestKit.h"
#include "DatabaseTestKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "database/VexlorXLine.h"

namespace {

// A segment of length 10 along +X, reused by several tests.
const VexlorLine kX10(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0));

const VexlorLine& AsLine(const std::unique_ptr<VexlorEntity>& e) { return static_cast<const VexlorLine&>(*e); }

TEST(LineEntities, SnapPoints)
{
    EXPECT_TRUE(SamePoints(kX10.GetEndPoints(), {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)}));
    // The midpoint of (0,0,0)–(10,0,0) is (5,0,0).
    EXPECT_TRUE(SamePoints(kX10.GetMidPoints(), {gp_Pnt(5, 0, 0)}));
    // The foot lies on the infinite line, outside the segment.
    EXPECT_TRUE(SamePoints(kX10.GetPerpendiculars(gp_Pnt(20, 3, 0)), {gp_Pnt(20, 0, 0)}));
    // A point on the line has no perpendicular foot.
    EXPECT_TRUE(kX10.GetPerpendiculars(gp_Pnt(4, 0, 0)).empty());
    // Viewed along -Z, (20,1,5) projects to x = 20, past the segment end, so nothing is returned,
    // while (4,1,5) gives (4,0,0).
    EXPECT_TRUE(kX10.GetNearest(gp_Pnt(20, 1, 5), gp_Dir(0, 0, -1)).empty());
    EXPECT_TRUE(SamePoints(kX10.GetNearest(gp_Pnt(4, 1, 5), gp_Dir(0, 0, -1)), {gp_Pnt(4, 0, 0)}));
    // A view direction along the line itself gives no nearest point and throws.
    EXPECT_THROW(kX10.GetNearest(gp_Pnt(4, 1, 5), gp_Dir(1, 0, 0)), Standard_ConstructionError);

    VexlorXLine x(gp_Pnt(1, 1, 0), gp_Dir(1, 0, 0));
    // An infinite line has no end points and no midpoint, but perpendiculars and nearest points
    // work anywhere along it.
    EXPECT_TRUE(x.GetEndPoints().empty());
    EXPECT_TRUE(x.GetMidPoints().empty());
    EXPECT_TRUE(SamePoints(x.GetPerpendiculars(gp_Pnt(50, 4, 0)), {gp_Pnt(50, 1, 0)}));
    EXPECT_TRUE(SamePoints(x.GetNearest(gp_Pnt(-40, 3, 5), gp_Dir(0, 0, -1)), {gp_Pnt(-40, 1, 0)}));
}

TEST(LineEntities, LineOffsets)
{
    struct Case {
        const char* name;
        EntityList result;
        gp_Pnt p1, p2;
    };
    // For a line running along +X, positive distances go left (+Y); OffsetToSide uses only the
    // size of the distance and takes the side of the given point; OffsetThrough uses that point's
    // distance, 4 for (3,4,0).
    Case cases[] = {
        {"+2 goes left", kX10.Offset(2), {0, 2, 0}, {10, 2, 0}},
        {"-2 goes right", kX10.Offset(-2), {0, -2, 0}, {10, -2, 0}},
        {"side ignores the sign", kX10.OffsetToSide(-2, gp_Pnt(3, -7, 0)), {0, -2, 0}, {10, -2, 0}},
        {"side above", kX10.OffsetToSide(-2, gp_Pnt(3, 7, 0)), {0, 2, 0}, {10, 2, 0}},
        {"through", kX10.OffsetThrough(gp_Pnt(3, 4, 0)), {0, 4, 0}, {10, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.result.size(), 1u);
        EXPECT_TRUE(SamePoint(AsLine(c.result[0]).p1, c.p1));
        EXPECT_TRUE(SamePoint(AsLine(c.result[0]).p2, c.p2));
        // Offset copies start on no layer and follow the layer's colour.
        EXPECT_EQ(c.result[0]->GetLayer(), -1);
        EXPECT_TRUE(c.result[0]->IsColorByLayer());
    }
    // Side points on the line or its extension, (30,0,0) and (-4,0,0), give no offset.
    EXPECT_TRUE(kX10.OffsetToSide(2, gp_Pnt(30, 0, 0)).empty());
    EXPECT_TRUE(kX10.OffsetThrough(gp_Pnt(-4, 0, 0)).empty());
    VexlorLine vertical(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5));
    // A line along Z throws instead of offsetting.
    EXPECT_THROW(vertical.Offset(1), Standard_ConstructionError);
}

TEST(LineEntities, XLineOffsetsKeepTheDirection)
{
    VexlorXLine x(gp_Pnt(0, 0, 0), gp_Pnt(0, 5, 0));  // along +Y: left is -X
    // Each offset must yield one construction line whose direction is still +Y; only its base
    // point moves.
    auto check = [](const EntityList& list, const gp_Pnt& p) {
        ASSERT_EQ(list.size(), 1u);
        const auto& o = static_cast<const VexlorXLine&>(*list[0]);
        EXPECT_TRUE(SamePoint(o.p, p));
        EXPECT_TRUE(o.dir.IsEqual(gp_Dir(0, 1, 0), 1e-12));
    };
    check(x.Offset(3), gp_Pnt(-3, 0, 0));
    // (7,9,0) lies on the +X side, so distance -3 still moves the base point to (3,0,0); passing
    // through it gives (7,0,0).
    check(x.OffsetToSide(-3, gp_Pnt(7, 9, 0)), gp_Pnt(3, 0, 0));
    check(x.OffsetThrough(gp_Pnt(7, 9, 0)), gp_Pnt(7, 0, 0));
    // A point on the line itself gives no offset.
    EXPECT_TRUE(x.OffsetThrough(gp_Pnt(0, -9, 0)).empty());
    // Two equal points define no direction, so construction throws.
    EXPECT_THROW(VexlorXLine(gp_Pnt(1, 2, 3), gp_Pnt(1, 2, 3)), StdFail_NotDone);
}

TEST(LineEntities, Intersections)
{
    struct Case {
        const char* name;
        std::shared_ptr<VexlorEntity> a, b;
        PointList expected;
    };
    auto line = [](gp_Pnt p, gp_Pnt q) { return std::make_shared<VexlorLine>(p, q); };
    auto xline = [](gp_Pnt p, gp_Pnt q) { return std::make_shared<VexlorXLine>(p, q); };
    const Case cases[] = {
        {"crossing segments", line({0, 0, 0}, {2, 0, 0}), line({1, -1, 0}, {1, 1, 0}), {{1, 0, 0}}},
        {"lines cross outside", line({0, 0, 0}, {1, 0, 0}), line({2, -1, 0}, {2, 1, 0}), {}},
        {"xline misses the segment", xline({2, -1, 0}, {2, 1, 0}), line({0, 0, 0}, {1, 0, 0}), {}},
        {"segment misses the xline", line({0, 0, 0}, {1, 0, 0}), xline({2, -1, 0}, {2, 1, 0}), {}},
        {"xline crosses the segment", xline({0.5, -7, 0}, {0.5, 1, 0}), line({0, 0, 0}, {1, 0, 0}),
         {{0.5, 0, 0}}},
        {"two xlines", xline({0, 0, 0}, {1, 0, 0}), xline({5, 5, 0}, {5, 6, 0}), {{5, 0, 0}}},
        {"skew", line({0, 0, 0}, {1, 0, 0}), line({0.5, -1, 1}, {0.5, 1, 1}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair is intersected both ways round, so the result must not depend on which entity
        // is asked; skew segments at different Z, and lines that cross only outside a segment,
        // give nothing.
        EXPECT_TRUE(SamePoints(c.a->GetIntersections(*c.b), c.expected));
        EXPECT_TRUE(SamePoints(c.b->GetIntersections(*c.a), c.expected));
    }
}

TEST(LineEntities, CurvesInPlane)
{
    struct Case {
        gp_Pnt p1, p2;
        int result;
    };
    const Case cases[] = {
        {{1, 1, 3}, {4, 5, 3}, CurvesOpenChain},
        {{1, 1, 3}, {4, 5, 4}, CurvesNotParallel},
        {{1, 1, 3}, {1, 1, 8}, CurvesNotParallel},
        {{1, 1, 3}, {1, 1, 3}, CurvesNone},
    };
    for (const Case& c : cases) {
        gp_Ax3 plane;
        // Starts with one null entry so the test sees the vector cleared on every failing path.
        std::vector<Handle(Geom2d_Curve)> curves{nullptr};
        EXPECT_EQ(VexlorLine(c.p1, c.p2).GetCurvesInPlane(curves, plane), c.result);
        if (c.result != CurvesOpenChain) {
            EXPECT_TRUE(curves.empty());
            continue;
        }
        // The plane sits at the first point with normal +Z, so (4,5,3) maps to (3,4) in plane
        // coordinates.
        EXPECT_TRUE(SamePoint(plane.Location(), gp_Pnt(1, 1, 3)));
        EXPECT_TRUE(plane.Direction().IsEqual(gp_Dir(0, 0, 1), 1e-12));
        ASSERT_EQ(curves.size(), 1u);
        auto segment = Handle(Geom2d_TrimmedCurve)::DownCast(curves[0]);
        ASSERT_FALSE(segment.IsNull());
        EXPECT_LT(segment->StartPoint().Distance(gp_Pnt2d(0, 0)), 1e-12);
        EXPECT_LT(segment->EndPoint().Distance(gp_Pnt2d(3, 4)), 1e-12);
    }
    std::vector<Handle(Geom2d_Curve)> curves;
    gp_Ax3 plane;
    // A default-constructed construction line yields no curve.
    EXPECT_EQ(VexlorXLine().GetCurvesInPlane(curves, plane), CurvesNone);
}

TEST(LineEntities, TransformsMapBothPoints)
{
    gp_Trsf rotation, mirror, scale;
    rotation.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)), 0.7);
    mirror.SetMirror(gp_Ax2(gp_Pnt(0, 1, 0), gp_Dir(0, 1, 1)));
    // A scale of -2 also reflects through the centre, so the check covers negative factors.
    scale.SetScale(gp_Pnt(1, 1, 1), -2);
    for (const gp_Trsf& t : {rotation, mirror, scale}) {
        VexlorLine line(gp_Pnt(1, 0, 0), gp_Pnt(3, 4, 5));
        line.Transform(t);
        EXPECT_TRUE(SamePoint(line.p1, gp_Pnt(1, 0, 0).Transformed(t)));
        EXPECT_TRUE(SamePoint(line.p2, gp_Pnt(3, 4, 5).Transformed(t)));
        VexlorXLine x(gp_Pnt(1, 0, 0), gp_Pnt(3, 4, 5));
        x.Transform(t);
        EXPECT_TRUE(SamePoint(x.p, gp_Pnt(1, 0, 0).Transformed(t)));
        // The direction still leads from the image of p towards the image of the second point.
        EXPECT_TRUE(x.dir.IsEqual(gp_Dir(gp_Vec(x.p, gp_Pnt(3, 4, 5).Transformed(t))), 1e-9));
    }
}

TEST(LineEntities, XmlRoundTrip)
{
    VexlorLine line(gp_Pnt(1.5, -2, 3), gp_Pnt(0.1, 0.2, 1e-9));
    line.SetColor(Color(10, 20, 30));
    std::string xml = StoreEntity(line);
    EXPECT_NE(xml.find("<p1 "), std::string::npos);
    auto back = LoadEntity("VexlorLine", xml);
    ASSERT_TRUE(back);
    const auto& l = static_cast<const VexlorLine&>(*back);
    // Coordinates must come back bit for bit, including 0.1 and 1e-9.
    EXPECT_EQ(l.p1.XYZ().Subtracted(line.p1.XYZ()).Modulus(), 0.0);
    EXPECT_EQ(l.p2.XYZ().Subtracted(line.p2.XYZ()).Modulus(), 0.0);
    EXPECT_EQ(l.GetOwnColor(), Color(10, 20, 30));
    // Writing the loaded line again must reproduce the first text exactly.
    EXPECT_EQ(StoreEntity(*back), xml);

    VexlorXLine x(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1));
    std::string xxml = StoreEntity(x);
    EXPECT_NE(xxml.find("<dir "), std::string::npos);
    auto xback = LoadEntity("VexlorXLine", xxml);
    ASSERT_TRUE(xback);
    EXPECT_TRUE(static_cast<const VexlorXLine&>(*xback).dir.IsEqual(x.dir, 1e-15));
    // A missing point fails the load rather than leaving the origin.
    EXPECT_FALSE(LoadEntity("VexlorLine", "<VexlorLine><p1 x=\"1\" y=\"2\" z=\"3\"/></VexlorLine>"));
}

}  // namespace
