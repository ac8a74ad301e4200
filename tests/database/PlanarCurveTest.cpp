// Behaviour every curved entity shares through its plane: transforms, snap
// points by curve kind, intersections and the conversion into plane curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <Geom2d_Circle.hxx>
#include <gp_Circ2d.hxx>
#include <Geom2d_TrimmedCurve.hxx>

#include "CurveTestKit.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorEllipse.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorLine.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorXLine.h"

namespace {

// Non-axis normal and an origin away from zero, so every transform changes every coordinate. The X
// direction (1, 0, -0.2) is perpendicular to the normal (0.2, -0.3, 1): 0.2 - 0.2 = 0.
const gp_Ax3 kTilted(gp_Pnt(1, 2, 3), gp_Dir(0.2, -0.3, 1), gp_Dir(1, 0, -0.2));

struct Maker {
    const char* name;
    std::function<std::unique_ptr<VexlorPlanarCurve>()> make;
};

// Each maker builds a fresh entity, so one transform never sees another's result.
std::vector<Maker> Makers()
{
    return {
        {"circle", [] { return std::make_unique<VexlorCircle>(kTilted, 1.5); }},
        {"arc", [] { return std::make_unique<VexlorArc>(kTilted, 2, 0.3, 2.5); }},
        {"offset ellipse", [] { return std::make_unique<VexlorEllipse>(kTilted, 3, 1, 0.5); }},
        {"polyline with an arc and an offset piece",
         [] {
             auto p = std::make_unique<VexlorPolyLine>(kTilted);
             // Built in the default plane, then added as a 2D curve to the polyline, whose 2D
             // coordinates are those of kTilted; the segment and arc that follow start where it
             // ends.
             VexlorEllipseArc piece(gp_Ax3(), 3, 1, 0, M_PI / 2, 0.5);  // (3.5, 0) to (0, 1.5)
             p->AddCurve(Handle(Geom2d_TrimmedCurve)::DownCast(piece.GetCurve(0)));
             p->AddSegment(p->ToWorld(gp_Pnt2d(0, 1.5)), p->ToWorld(gp_Pnt2d(-2, 1.5)));
             p->AddArc3Points(p->ToWorld(gp_Pnt2d(-2, 1.5)), p->ToWorld(gp_Pnt2d(-3, 0.5)),
                              p->ToWorld(gp_Pnt2d(-2, -0.5)));
             EXPECT_EQ(p->GetCurveCount(), 3);
             return p;
         }},
        {"inner offset elliptical arc", [] { return std::make_unique<VexlorEllipseArc>(kTilted, 3, 1, 0.2, 2, -0.4); }},
    };
}

struct Transform {
    const char* name;
    gp_Trsf t;
    bool keepsNormal;  // whether the plane's normal comes out unchanged
};

// One gp_Trsf is reused, and each Set call replaces the previous transform. keepsNormal false only
// switches off the normal check in the test below.
std::vector<Transform> Transforms()
{
    std::vector<Transform> list;
    gp_Trsf t;
    t.SetRotation(gp::OX(), M_PI);
    list.push_back({"half turn about X", t, false});
    t.SetMirror(gp_Ax2(gp::Origin(), gp::DY()));
    list.push_back({"mirror in XZ", t, false});
    t.SetMirror(gp_Ax2(gp::Origin(), gp::DZ()));
    list.push_back({"mirror in XY", t, false});
    t.SetMirror(gp_Ax2(gp_Pnt(1, 0, 0), gp_Dir(std::cos(M_PI / 6), std::sin(M_PI / 6), 0)));
    list.push_back({"mirror in a vertical plane at 30 deg", t, false});
    t.SetMirror(gp_Pnt(1, 1, 1));
    list.push_back({"point mirror", t, false});
    t.SetScale(gp_Pnt(1, -1, 0), 2);
    list.push_back({"scale 2", t, true});
    t.SetScale(gp_Pnt(1, -1, 0), -2);
    list.push_back({"scale -2", t, false});
    t.SetTranslation(gp_Vec(3, -4, 5));
    list.push_back({"translation", t, true});
    return list;
}

// Every sample point of the curve goes where the transformation takes it, and
// the plane stays right-handed.
TEST(PlanarCurve, TransformsMapEverySamplePoint)
{
    for (const Maker& m : Makers())
        for (const Transform& tr : Transforms()) {
            SCOPED_TRACE(std::string(m.name) + ", " + tr.name);
            auto entity = m.make();
            // The curve is sampled before and after; the before samples are moved by the same
            // transform and looked up in the after set, because sampling may start from the other
            // end.
            std::vector<gp_Pnt> before = SampleWorldPoints(*entity);
            PointList ends = entity->GetEndPoints();
            entity->Transform(tr.t);
            std::vector<gp_Pnt> after = SampleWorldPoints(*entity);
            for (gp_Pnt& p : before)
                p.Transform(tr.t);
            for (gp_Pnt& p : ends)
                p.Transform(tr.t);
            // Mirrors may reverse the sense of travel: compare as sets for those.
            PointList moved = entity->GetEndPoints();
            // When the first moved end is not where the first end went, the sense of travel was
            // reversed, so the list is reversed before comparing.
            if (!moved.empty() && !ends.empty() && moved[0].Distance(ends[0]) > 1e-9)
                std::reverse(moved.begin(), moved.end());
            EXPECT_TRUE(SamePoints(moved, ends));
            ASSERT_EQ(after.size(), before.size());
            for (const gp_Pnt& p : before) {
                bool found = false;
                for (const gp_Pnt& q : after)
                    found = found || p.Distance(q) < 1e-9;
                EXPECT_TRUE(found) << "lost a point";
            }
            const gp_Ax3& plane = entity->GetLocation();
            // Whatever the transform, the plane must stay right-handed with its normal equal to X
            // × Y.
            EXPECT_TRUE(plane.Direct());
            EXPECT_TRUE(plane.Direction().IsEqual(plane.XDirection().Crossed(plane.YDirection()), 1e-12));
            EXPECT_TRUE(plane.Direction().Dot(kTilted.Direction()) > 0 || !tr.keepsNormal);
        }
}

// Each case gives the expected plane origin, X direction, radius and whether the 2D circle is left
// reversed, with the plane normal always +Z. The half turn and the XZ mirror keep the normal +Z by
// reversing the 2D circle. The XY mirror leaves every point of the circle in place. Scale -2 takes
// (1, 0, 0) to (-2, 0, 0) and X to -X, which is a half turn within the plane and not a mirror.
TEST(PlanarCurve, TransformRuleKeepsOrMirrorsTheCurve)
{
    // A circle of radius 1 about (1, 0, 0) in the world XY plane.
    const gp_Ax3 at1(gp_Pnt(1, 0, 0), gp::DZ(), gp::DX());
    struct Case {
        const char* name;
        gp_Trsf t;
        gp_Pnt origin;
        gp_Dir x;
        bool curveMirrored;
        double radius;
    };
    gp_Trsf rot, mxz, mxy, s2, sm2;
    rot.SetRotation(gp::OX(), M_PI);
    mxz.SetMirror(gp::ZOX());
    mxy.SetMirror(gp::XOY());
    s2.SetScale(gp::Origin(), 2);
    sm2.SetScale(gp::Origin(), -2);
    const Case cases[] = {
        {"half turn about X", rot, {1, 0, 0}, {1, 0, 0}, true, 1},
        {"mirror in XZ", mxz, {1, 0, 0}, {1, 0, 0}, true, 1},
        {"mirror in XY", mxy, {1, 0, 0}, {1, 0, 0}, false, 1},
        {"scale 2", s2, {2, 0, 0}, {1, 0, 0}, false, 2},
        {"scale -2", sm2, {-2, 0, 0}, {-1, 0, 0}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VexlorCircle circle(at1, 1);
        circle.Transform(c.t);
        EXPECT_TRUE(SamePoint(circle.GetLocation().Location(), c.origin));
        EXPECT_TRUE(circle.GetLocation().XDirection().IsEqual(c.x, 1e-12));
        EXPECT_TRUE(circle.GetLocation().Direction().IsEqual(gp::DZ(), 1e-12));
        auto curve = Handle(Geom2d_Circle)::DownCast(circle.GetCurve(0));
        // IsDirect false means the 2D circle runs the other way.
        EXPECT_EQ(!curve->Circ2d().IsDirect(), c.curveMirrored);
        EXPECT_NEAR(circle.GetRadius(), c.radius, 1e-12);
    }
}

TEST(PlanarCurve, SnapPointsByCurveKind)
{
    // A quarter arc of radius 2 at z = 1 from angle 0 to π/2: its ends are (2, 0, 1) and (0, 2, 1)
    // and its midpoint at π/4 is (√2, √2, 1).
    VexlorArc arc(gp_Ax3(gp_Pnt(0, 0, 1), gp::DZ(), gp::DX()), 2, 0, M_PI / 2);
    EXPECT_TRUE(SamePoints(arc.GetEndPoints(), {{2, 0, 1}, {0, 2, 1}}));
    EXPECT_TRUE(SamePoints(arc.GetMidPoints(), {{std::sqrt(2.0), std::sqrt(2.0), 1}}));
    EXPECT_TRUE(SamePoints(arc.GetCenters(), {{0, 0, 1}}));
    VexlorCircle circle(kTilted, 3);
    // A full circle has no ends or midpoints to snap to, only its centre.
    EXPECT_TRUE(circle.GetEndPoints().empty());
    EXPECT_TRUE(circle.GetMidPoints().empty());
    EXPECT_TRUE(SamePoints(circle.GetCenters(), {kTilted.Location()}));
}

TEST(PlanarCurve, CurvesInPlane)
{
    const gp_Ax3 flipped(gp_Pnt(9, 9, 9), gp_Dir(-0.2, 0.3, -1), gp_Dir(1, 0, 0.2));
    const gp_Ax3 across(gp_Pnt(0, 0, 0), gp::DX(), gp::DY());
    {
        VexlorCircle circle(kTilted, 3);
        // The plane is passed in and overwritten with the circle's own origin and normal; the
        // circle comes back as two curves ending at (-3, 0) and (3, 0).
        gp_Ax3 plane = flipped;  // opposite normal: accepted
        std::vector<Handle(Geom2d_Curve)> curves;
        EXPECT_EQ(circle.GetCurvesInPlane(curves, plane), CurvesClosedChain);
        EXPECT_TRUE(SamePoint(plane.Location(), kTilted.Location()));
        EXPECT_TRUE(plane.Direction().IsEqual(kTilted.Direction(), 1e-12));
        ASSERT_EQ(curves.size(), 2u);
        EXPECT_LT(curves[0]->Value(curves[0]->LastParameter()).Distance(gp_Pnt2d(-3, 0)), 1e-9);
        EXPECT_LT(curves[1]->Value(curves[1]->LastParameter()).Distance(gp_Pnt2d(3, 0)), 1e-9);
        // The returned curves are new handles, not the entity's stored curve.
        EXPECT_NE(curves[0], circle.GetCurve(0));
    }
    {
        VexlorArc arc(kTilted, 2, 0.3, 2.5);
        gp_Ax3 plane = kTilted;
        std::vector<Handle(Geom2d_Curve)> curves;
        EXPECT_EQ(arc.GetCurvesInPlane(curves, plane), CurvesOpenChain);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_NE(curves[0], arc.GetCurve(0));  // a copy
        // A plane with normal X is not parallel to kTilted: the result is CurvesNotParallel, the
        // list is emptied and the plane is left as given.
        plane = across;
        EXPECT_EQ(arc.GetCurvesInPlane(curves, plane), CurvesNotParallel);
        EXPECT_TRUE(curves.empty());
        EXPECT_TRUE(SamePoint(plane.Location(), across.Location()));
        EXPECT_TRUE(plane.Direction().IsEqual(gp::DX(), 1e-15));
    }
}

TEST(PlanarCurve, IntersectionsWithLinesAndCurves)
{
    VexlorCircle circle(gp_Ax3(), 1);
    VexlorLine through(gp_Pnt(-2, 0, 0), gp_Pnt(2, 0, 0));
    VexlorLine endsInside(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0));
    VexlorLine piercing(gp_Pnt(1, 0, 1), gp_Pnt(1, 0, -1));
    VexlorXLine axis(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
    VexlorCircle other(gp_Ax3(gp_Pnt(1, 0, 0), gp::DZ(), gp::DX()), 1);
    VexlorArc upper(gp_Ax3(gp_Pnt(1, 0, 0), gp::DZ(), gp::DX()), 1, 0, M_PI);
    // Unit circles centred at x = 0 and x = 1 meet at x = 0.5, y = ±√(1 - 0.25) = ±h.
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        const char* name;
        const VexlorDbObject& a;
        const VexlorDbObject& b;
        PointList expected;
    };
    // The segment from the centre only reaches (1, 0, 0); the piercing line crosses z = 0 at (1,
    // 0, 0), on the circle; the upper arc keeps only y ≥ 0, so only (0.5, h).
    const Case cases[] = {
        {"line through", circle, through, {{-1, 0, 0}, {1, 0, 0}}},
        {"segment ending inside", circle, endsInside, {{1, 0, 0}}},
        {"line piercing the plane on the circle", circle, piercing, {{1, 0, 0}}},
        {"construction line", circle, axis, {{0, -1, 0}, {0, 1, 0}}},
        {"two circles", circle, other, {{0.5, -h, 0}, {0.5, h, 0}}},
        {"circle and upper arc", circle, upper, {{0.5, h, 0}}},
    };
    // Sorts by x, then y, so the intersections can be compared with each expected list in order.
    auto sorted = [](PointList p) {
        std::sort(p.begin(), p.end(), [](const gp_Pnt& a, const gp_Pnt& b) {
            return a.X() != b.X() ? a.X() < b.X() : a.Y() < b.Y();
        });
        return p;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SamePoints(sorted(c.a.GetIntersections(c.b)), c.expected, 1e-7));
        // Both argument orders must give the same points.
        EXPECT_TRUE(SamePoints(sorted(c.b.GetIntersections(c.a)), c.expected, 1e-7));
    }
    EXPECT_TRUE(circle.GetIntersections(circle).empty());  // a curve against itself is skipped
}

}  // namespace
