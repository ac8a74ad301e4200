#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>

#include "CurveTestKit.h"
#include "OffsetTestKit.h"
#include "database/PolylineOffset.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorPolyLine.h"

namespace {

gp_Pnt P(double x, double y) { return gp_Pnt(x, y, 0); }

VexlorPolyLine Through(const std::vector<gp_Pnt>& points)
{
    VexlorPolyLine p;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_TRUE(p.AddSegment(points[i], points[i + 1]));
    return p;
}

const VexlorPolyLine& AsPolyLine(const std::unique_ptr<VexlorEntity>& e) { return static_cast<VexlorPolyLine&>(*e); }

// Every result is a chain in the source's plane whose points keep at least the
// offset distance from the source, and each piece reaches exactly that distance
// somewhere (so it is an offset, not a stray bridge far away).
void ExpectAtDistance(const VexlorPolyLine& source, const EntityList& result, double d)
{
    for (const auto& e : result) {
        const auto& p = AsPolyLine(e);
        ASSERT_GT(p.GetCurveCount(), 0);
        EXPECT_TRUE(p.GetLocation().IsCoplanar(source.GetLocation(), 1e-12, 1e-12));
        for (const auto& piece : p.GetSegments()) {
            double nearest = 1e300;
            for (const gp_Pnt2d& q : SamplePoints2d(piece)) {
                const double dist = DistanceToPolyLine(source, q);
                EXPECT_GE(dist, d - 1e-6);
                nearest = std::min(nearest, dist);
            }
            EXPECT_NEAR(nearest, d, 1e-6);
        }
    }
}

struct Case {
    const char* name;
    std::function<VexlorPolyLine()> source;
    std::function<EntityList(const VexlorPolyLine&)> offset;
    std::vector<PointList> vertices;  // of each resulting polyline; empty: no result
    double distance;
    bool closed = false;
};

TEST(PolylineOffset, Table)
{
    auto segment = [] { return Through({P(0, 0), P(10, 0)}); };
    auto corner = [] { return Through({P(0, 0), P(10, 0), P(10, 10)}); };
    auto square = [] { return Through({P(0, 0), P(10, 0), P(10, 10), P(0, 10), P(0, 0)}); };
    auto arcs = [] {
        VexlorPolyLine p;
        p.AddArc3Points(P(0, 0), P(1, 1), P(2, 0));
        p.AddArc3Points(P(2, 0), P(3, -1), P(4, 0));
        return p;
    };
    // Two collinear segments joined by a half circle of radius 0.5 bulging to the right.
    auto vanishingArc = [] {
        VexlorPolyLine p;
        EXPECT_TRUE(p.AddSegment(P(0, 0), P(10, 0)));
        EXPECT_TRUE(p.AddArc3Points(P(10, 0), P(10.5, -0.5), P(11, 0)));
        EXPECT_TRUE(p.AddSegment(P(11, 0), P(20, 0)));
        return p;
    };
    // A corner rounded with a fillet of radius 2.
    auto filleted = [] {
        VexlorPolyLine p;
        EXPECT_TRUE(p.AddSegment(P(0, 0), P(8, 0)));
        EXPECT_TRUE(p.AddArc3Points(P(8, 0), P(8 + std::sqrt(2.0), 2 - std::sqrt(2.0)), P(10, 2)));
        EXPECT_TRUE(p.AddSegment(P(10, 2), P(10, 10)));
        return p;
    };
    const Case cases[] = {
        {"segment +2", segment, [](auto& p) { return p.Offset(2); }, {{P(0, 2), P(10, 2)}}, 2},
        {"segment -2", segment, [](auto& p) { return p.Offset(-2); }, {{P(0, -2), P(10, -2)}}, 2},
        {"corner inside", corner, [](auto& p) { return p.Offset(1); }, {{P(0, 1), P(9, 1), P(9, 10)}}, 1},
        {"corner outside", corner, [](auto& p) { return p.Offset(-1); }, {{P(0, -1), P(11, -1), P(11, 10)}}, 1},
        {"to the side ignores the sign", corner, [](auto& p) { return p.OffsetToSide(-1, P(5, 3)); },
         {{P(0, 1), P(9, 1), P(9, 10)}}, 1},
        {"through a point", segment, [](auto& p) { return p.OffsetThrough(P(4, -3)); }, {{P(0, -3), P(10, -3)}}, 3},
        {"square outside", square, [](auto& p) { return p.Offset(-1); },
         {{P(-1, -1), P(11, -1), P(11, 11), P(-1, 11), P(-1, -1)}}, 1, true},
        {"square inside", square, [](auto& p) { return p.Offset(1); },
         {{P(1, 1), P(9, 1), P(9, 9), P(1, 9), P(1, 1)}}, 1, true},
        {"collinear offsets bridged where their arc vanished", vanishingArc, [](auto& p) { return p.Offset(2); },
         {{P(0, 2), P(10, 2), P(11, 2), P(20, 2)}}, 2},
        {"the other side's vanished arc costs nothing", vanishingArc, [](auto& p) { return p.Offset(-2); },
         {{P(0, -2), P(9, -2), P(12, -2), P(20, -2)}}, 2},
        {"inside a fillet, without slivers at the arc's ends", filleted, [](auto& p) { return p.Offset(1); },
         {{P(0, 1), P(8, 1), P(9, 2), P(9, 10)}}, 1},
        {"outside a fillet", filleted, [](auto& p) { return p.Offset(-1); },
         {{P(0, -1), P(8, -1), P(11, 2), P(11, 10)}}, 1},
        {"arcs that vanish", arcs, [](auto& p) { return p.Offset(2); }, {}, 2},
        {"arcs that vanish the other way", arcs, [](auto& p) { return p.Offset(-2); }, {}, 2},
        {"zero", segment, [](auto& p) { return p.Offset(0); }, {}, 0},
        {"1e-7", segment, [](auto& p) { return p.Offset(1e-7); }, {}, 0},
        {"side on the polyline", corner, [](auto& p) { return p.OffsetToSide(1, P(10, 5)); }, {}, 0},
        {"through a point on the polyline", corner, [](auto& p) { return p.OffsetThrough(P(4, 0)); }, {}, 0},
        {"empty polyline", [] { return VexlorPolyLine(); }, [](auto& p) { return p.Offset(1); }, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VexlorPolyLine source = c.source();
        EntityList result = c.offset(source);
        ASSERT_EQ(result.size(), c.vertices.size());
        for (size_t i = 0; i < result.size(); ++i) {
            const VexlorPolyLine& p = AsPolyLine(result[i]);
            PointList v = p.GetEndPoints();
            // A closed result may start at any corner and run either way round.
            if (c.closed && !v.empty()) {
                ASSERT_EQ(v.size(), c.vertices[i].size());
                auto start = std::find_if(v.begin(), v.end() - 1,
                                          [&](const gp_Pnt& q) { return q.Distance(c.vertices[i][0]) < 1e-9; });
                ASSERT_NE(start, v.end() - 1);
                std::rotate(v.begin(), start, v.end() - 1);
                v.back() = v.front();
                if (v[1].Distance(c.vertices[i][1]) > 1e-9)
                    std::reverse(v.begin(), v.end());
            }
            EXPECT_TRUE(SamePoints(v, c.vertices[i]));
            EXPECT_EQ(p.IsClosed(), c.closed);
            EXPECT_TRUE(p.IsColorByLayer());
        }
        ExpectAtDistance(source, result, c.distance);
    }
}

TEST(PolylineOffset, BackTrackGetsAHalfTurnCap)
{
    PolylineOffset::Pieces segments{GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(10, 0)).Value(),
                                    GCE2d_MakeSegment(gp_Pnt2d(10, 0), gp_Pnt2d(5, 0)).Value()};
    PolylineOffset offset(segments, false);
    PolylineOffset::Pieces raw = offset.RawOffset(1, true);
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_LT(raw[1]->StartPoint().Distance(gp_Pnt2d(10, 1)), 1e-9);
    EXPECT_LT(raw[1]->EndPoint().Distance(gp_Pnt2d(10, -1)), 1e-9);
    EXPECT_LT(raw[1]->Value((raw[1]->FirstParameter() + raw[1]->LastParameter()) / 2).Distance(gp_Pnt2d(11, 0)),
              1e-9);
}

TEST(PolylineOffset, ArcsOfEitherSenseOnBothSides)
{
    // Upper half circle of radius 2 run clockwise, and the lower one counter-clockwise.
    for (bool clockwise : {true, false}) {
        VexlorPolyLine p;
        if (clockwise)
            p.AddArc3Points(P(-2, 0), P(0, 2), P(2, 0));
        else
            p.AddArc3Points(P(-2, 0), P(0, -2), P(2, 0));
        for (double d : {0.5, -0.5}) {
            SCOPED_TRACE(std::string(clockwise ? "clockwise " : "counter-clockwise ") + std::to_string(d));
            EntityList result = p.Offset(d);
            ASSERT_EQ(result.size(), 1u);
            const auto& piece = AsPolyLine(result[0]).GetSegments().front();
            // Left of a clockwise arc is outside; left of a counter-clockwise one inside.
            const bool outside = (d > 0) == clockwise;
            EXPECT_NEAR(piece->Value(piece->FirstParameter()).Distance(gp_Pnt2d(0, 0)), outside ? 2.5 : 1.5, 1e-9);
            ExpectAtDistance(p, result, 0.5);
        }
    }
}

TEST(PolylineOffset, OffsetPiecesAndMixedChains)
{
    // An elliptical piece followed by a straight run and an arc back down.
    VexlorPolyLine p;
    VexlorEllipseArc piece(gp_Ax3(), 3, 1, 0, M_PI / 2, 0);
    p.AddCurve(Handle(Geom2d_TrimmedCurve)::DownCast(piece.GetCurve(0)));
    p.AddSegment(P(0, 1), P(-3, 1));
    p.AddArc3Points(P(-3, 1), P(-4, 0), P(-3, -1));
    for (double d : {0.25, -0.25}) {
        SCOPED_TRACE(d);
        EntityList result = p.Offset(d);
        ASSERT_FALSE(result.empty());
        ExpectAtDistance(p, result, 0.25);
    }
    // The source is untouched.
    EXPECT_TRUE(SamePoints(p.GetEndPoints(), {P(3, 0), P(0, 1), P(-3, 1), P(-3, -1)}));
}

TEST(PolylineOffset, LongZigZagKeepsEveryCorner)
{
    // Segments 2 wide and 3 high, up and down in turn: on the left every peak
    // is an outer corner (mitred) and every valley an inner one (trimmed), and
    // both corner points lie d * sqrt(13) / 2 above the source's vertex.
    const int n = 2000;
    const double d = 0.5, rise = d * std::sqrt(13.0) / 2;
    VexlorPolyLine p;
    PointList expected{P(-3 * d / std::sqrt(13.0), 2 * d / std::sqrt(13.0))};
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(p.AddSegment(P(i * 2.0, (i % 2) * 3.0), P((i + 1) * 2.0, ((i + 1) % 2) * 3.0)));
        if (i > 0)
            expected.push_back(P(i * 2.0, (i % 2) * 3.0 + rise));
    }
    const double endSign = n % 2 == 0 ? -1 : 1;  // the last segment runs down when n is even
    expected.push_back(P(n * 2.0 - endSign * 3 * d / std::sqrt(13.0), (n % 2) * 3.0 + 2 * d / std::sqrt(13.0)));

    EntityList result = p.Offset(d);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(SamePoints(AsPolyLine(result[0]).GetEndPoints(), expected));
}

TEST(PolylineOffset, PieceOverACornerIsCutBack)
{
    // A zig-zag under a leg running back 2 above its peaks. At distance 1.2
    // the room over each peak is too narrow, so each inner valley keeps a
    // closed triangle of its own. The back leg's offset between two
    // crossings passes over a peak whose vertex is farther than the distance
    // from both of its ends, and must still be cut there.
    const VexlorPolyLine p = Through({P(0, 0), P(2, 3), P(4, 0), P(6, 3), P(8, 0), P(10, 3), P(12, 0), P(14, 3),
                                      P(16, 0), P(18, 3), P(18, 5), P(0, 5)});
    const double d = 1.2;
    EntityList result = p.Offset(d);
    ASSERT_EQ(result.size(), 5u);
    ExpectAtDistance(p, result, d);
    const double bottom = d * std::sqrt(13.0) / 2, top = 5 - d, half = (top - bottom) / 1.5;
    for (double x : {4.0, 8.0, 12.0}) {
        SCOPED_TRACE(x);
        int found = 0;
        for (const auto& e : result) {
            const PointList v = AsPolyLine(e).GetEndPoints();
            int corners = 0;
            for (const gp_Pnt& corner : {P(x - half, top), P(x, bottom), P(x + half, top)})
                corners += std::count_if(v.begin(), v.end(), [&](const gp_Pnt& q) { return q.Distance(corner) < 1e-9; }) > 0;
            if (corners == 3 && v.size() == 4 && AsPolyLine(e).IsClosed())
                ++found;
        }
        EXPECT_EQ(found, 1);
    }
}

TEST(PolylineOffset, PieceThroughTheBandOfASegmentIsCutAtItsEdge)
{
    // Each piece of these offsets used to pass through the band within the
    // distance of some segment without crossing any other piece: the band's
    // edge there had been trimmed away by a join, or was the offset of a tight
    // loop towards its centre, which vanished. Cut there, the rest of each
    // chain is left dangling and goes too, as where any piece is dropped.
    using K = OffsetShape;
    struct Fixture {
        const char* name;
        OffsetShape shape;
        double distance;
        size_t results;  // polylines that remain
    };
    const Fixture fixtures[] = {
        {"a line and an arc beside a tight loop",
         {{{K::kTangentArc, {-0.5, 0.5}, {}}, {K::kLine, {2, 1}, {}}, {K::kArc, {1, 0}, {2, 0}}}, true}, 1, 0u},
        {"a long line between two tight loops",
         {{{K::kTangentArc, {-0.3, -0.5}, {}}, {K::kLine, {3, -2}, {}}, {K::kTangentArc, {6, 0}, {}}}, true}, -3, 0u},
        {"a mitre through a wide arc's band where its join trimmed the arc's offset",
         {{{K::kTangentArc, {0.49, 0.22}, {}},
           {K::kLine, {0.44, 2.29}, {}},
           {K::kLine, {0.01, 3.11}, {}},
           {K::kArc, {-0.6, 3.54}, {-0.11, 3.59}},
           {K::kLine, {-1.72, 3.73}, {}},
           {K::kLine, {-1.61, 3.17}, {}},
           {K::kArc, {-4.55, 0.46}, {-4.79, 3.67}}},
          false},
         -3.06, 0u},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const VexlorPolyLine source = f.shape.Build();
        const EntityList result = source.Offset(f.distance);
        EXPECT_EQ(result.size(), f.results);
        ExpectNotCloser(source, result, std::abs(f.distance));
    }
}

TEST(PolylineOffset, NearestSideAndClasses)
{
    PolylineOffset offset({GCE2d_MakeSegment(gp_Pnt2d(0, 0), gp_Pnt2d(10, 0)).Value()}, false);
    auto side = offset.NearestSide(gp_Pnt2d(3, 2));
    ASSERT_TRUE(side);
    EXPECT_TRUE(side->left);
    EXPECT_NEAR(side->distance, 2, 1e-12);
    EXPECT_FALSE(offset.NearestSide(gp_Pnt2d(3, 0)));
    EXPECT_FALSE(offset.NearestSide(gp_Pnt2d(20, 1)));  // no orthogonal projection

    Handle(Geom2d_TrimmedCurve) arc = GCE2d_MakeArcOfCircle(gp_Pnt2d(1, 0), gp_Pnt2d(0, 1), gp_Pnt2d(-1, 0)).Value();
    EXPECT_EQ(PolylineOffset::ClassifyParameter(M_PI / 2, arc), PolylineOffset::kWithin);
    EXPECT_EQ(PolylineOffset::ClassifyParameter(M_PI + 0.1, arc), PolylineOffset::kAfterEnd);
    EXPECT_EQ(PolylineOffset::ClassifyParameter(-0.1, arc), PolylineOffset::kBeforeStart);
    EXPECT_EQ(PolylineOffset::ClassifyParameter(2 * M_PI - 0.1, arc), PolylineOffset::kBeforeStart);
}

}  // namespace
