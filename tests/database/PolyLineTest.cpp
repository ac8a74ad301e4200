/*
 * Tests VexlorPolyLine, a chain of planar trimmed curves that grows only at its two ends. They
 * cover adding segments and arcs, closing and opening, joining curves given in other planes,
 * mirroring, and the derived face, wire and presentation. They also cover loading from XML and
 * undo of a committed change. Small helpers build points, segments, a 10 by 5 rectangle and XML
 * text, and compute a signed area from the chain's vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <AIS_Shape.hxx>
#include <BRepGProp.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>

#include "CurveTestKit.h"
#include "DatabaseTestKit.h"
#include "database/GeomXml.h"
#include "database/VexlorArc.h"
#include "database/VexlorCircle.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorEllipseArc.h"
#include "database/VexlorPolyLine.h"
#include "database/VexlorTransaction.h"
#include "display/EntityPresentation.h"

namespace {

// Puts the point in the plane z = 0, the plane the tests compare against for a polyline built
// without axes.
gp_Pnt P(double x, double y) { return gp_Pnt(x, y, 0); }

Handle(Geom2d_TrimmedCurve) Segment(double x1, double y1, double x2, double y2)
{
    return GCE2d_MakeSegment(gp_Pnt2d(x1, y1), gp_Pnt2d(x2, y2)).Value();
}

// The chain's vertices: the start of the first segment, then every end.
PointList Vertices(const VexlorPolyLine& p) { return p.GetEndPoints(); }

// Shoelace sum over consecutive vertices, so arcs count only as their chords. For a closed chain
// the last vertex repeats the first, so every edge is summed. For Rectangle the terms are 0, 50,
// 50 and 0, which gives 100 / 2 = 50; the result is positive because the travel is
// counter-clockwise.
double SignedArea(const VexlorPolyLine& p)
{
    double area = 0;
    PointList v = Vertices(p);
    for (size_t i = 0; i + 1 < v.size(); ++i)
        area += v[i].X() * v[i + 1].Y() - v[i + 1].X() * v[i].Y();
    return area / 2;
}

// Four segments running counter-clockwise; the last one ends on the first start, so the chain
// comes back closed.
VexlorPolyLine Rectangle()
{
    VexlorPolyLine p;
    p.AddSegment(P(0, 0), P(10, 0));
    p.AddSegment(P(10, 0), P(10, 5));
    p.AddSegment(P(10, 5), P(0, 5));
    p.AddSegment(P(0, 5), P(0, 0));
    return p;
}

// Each step feeds one curve and checks the answer, the vertices and the closed flag after it. A
// curve touching neither end is refused, and once the chain is closed even a curve touching it is
// refused.
TEST(PolyLine, JoiningSequence)
{
    VexlorPolyLine p;
    struct Step {
        Handle(Geom2d_TrimmedCurve) curve;
        bool accepted;
        PointList vertices;
        bool closed;
    };
    const Step steps[] = {
        {Segment(0, 0, 10, 0), true, {P(0, 0), P(10, 0)}, false},
        {Segment(10, 0, 10, 5), true, {P(0, 0), P(10, 0), P(10, 5)}, false},
        // Continues the start: a reversed copy goes first.
        {Segment(0, 0, 0, 5), true, {P(0, 5), P(0, 0), P(10, 0), P(10, 5)}, false},
        {Segment(20, 20, 30, 30), false, {P(0, 5), P(0, 0), P(10, 0), P(10, 5)}, false},
        {Segment(10, 5, 0, 5), true, {P(0, 5), P(0, 0), P(10, 0), P(10, 5), P(0, 5)}, true},
        {Segment(0, 5, -3, 5), false, {P(0, 5), P(0, 0), P(10, 0), P(10, 5), P(0, 5)}, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(p.AddCurve(s.curve), s.accepted);
        EXPECT_TRUE(SamePoints(Vertices(p), s.vertices));
        EXPECT_EQ(p.IsClosed(), s.closed);
    }
    EXPECT_EQ(p.GetEndPoints().size(), 5u);  // n + 1 for a closed chain of n

    // The polyline holds copies: changing the given curve changes nothing.
    VexlorPolyLine q;
    Handle(Geom2d_TrimmedCurve) given = Segment(0, 0, 1, 0);
    q.AddCurve(given);
    // Retrimming the caller's handle after AddCurve must not move the polyline's end.
    given->SetTrim(0, 0.5);
    EXPECT_TRUE(SamePoints(Vertices(q), {P(0, 0), P(1, 0)}));
}

// Points on one line make no arc, in any order and however close: the polyline
// is left as it was.
TEST(PolyLine, ThreePointArcsOnOneLineAreRefused)
{
    const struct {
        gp_Pnt a, b, c;
    } cases[] = {
        {gp_Pnt(4, 0, 0), gp_Pnt(5, 0, 0), gp_Pnt(6, 0, 0)},         // in order
        {gp_Pnt(4, 0, 0), gp_Pnt(7, 0, 0), gp_Pnt(6, 0, 0)},         // the second beyond the third
        {gp_Pnt(4, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(6, 0, 0)},         // two the same
        {gp_Pnt(4, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 0, 0)},         // all the same
        {gp_Pnt(4, 0, 0), gp_Pnt(5, 1e-12, 0), gp_Pnt(6, 0, 0)},     // off the line by far less than the tolerance
        {gp_Pnt(4, 4, 0), gp_Pnt(5, 5, 9), gp_Pnt(6, 6, 0)},         // on one line in the plane
    };
    for (const auto& c : cases) {
        // A fresh polyline per case, so an arc wrongly accepted in one case cannot disturb the
        // next. The plane lies at z = 2 with normal Z, so points are projected by dropping z: (5,
        // 5, 9) lands on the line y = x with the other two points.
        VexlorPolyLine p(gp_Ax3(gp_Pnt(0, 0, 2), gp::DZ(), gp::DX()));
        ASSERT_TRUE(p.AddSegment(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)));
        // The streamed middle point names the failing case in the report.
        EXPECT_FALSE(p.AddArc3Points(c.a, c.b, c.c)) << c.b.X() << "," << c.b.Y();
        // A refused arc must leave the single segment untouched.
        EXPECT_EQ(p.GetCurveCount(), 1);
    }
}

TEST(PolyLine, AddOperations)
{
    VexlorPolyLine p(gp_Ax3(gp_Pnt(0, 0, 2), gp::DZ(), gp::DX()));
    // The points differ only in z, so once projected the segment has zero length.
    EXPECT_FALSE(p.AddSegment(gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 7)));  // coincide in the plane
    EXPECT_TRUE(p.AddSegment(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0)));  // projected into the plane
    EXPECT_TRUE(SamePoint(p.GetEndPoint(), gp_Pnt(4, 0, 2)));
    EXPECT_FALSE(p.AddArc3Points(gp_Pnt(4, 0, 2), gp_Pnt(5, 0, 2), gp_Pnt(6, 0, 2)));  // collinear
    // Through (4,0), (5,1) and (4,2) the circle has centre (4,1) and radius 1 and runs
    // counter-clockwise, so at (4,2) the travel is along (-1, 0).
    EXPECT_TRUE(p.AddArc3Points(gp_Pnt(4, 0, 2), gp_Pnt(5, 1, 2), gp_Pnt(4, 2, 2)));
    EXPECT_TRUE(p.GetEndTangent().IsParallel(gp_Vec(-1, 0, 0), 1e-9));
    EXPECT_LT(p.GetEndTangent().X(), 0);
    // A tangent arc from the end, continuing leftwards into a half turn.
    EXPECT_TRUE(p.AddTangentArc(gp_Pnt(4, 2, 2), gp_Pnt(4, 4, 2)));
    EXPECT_TRUE(SamePoint(p.GetEndPoint(), gp_Pnt(4, 4, 2)));
    EXPECT_TRUE(p.GetEndTangent().IsParallel(gp_Vec(1, 0, 0), 1e-9));
    // On the tangent line: no arc; from a point that is no end: refused.
    EXPECT_FALSE(p.AddTangentArc(gp_Pnt(4, 4, 2), gp_Pnt(9, 4, 2)));
    EXPECT_FALSE(p.AddTangentArc(gp_Pnt(1, 1, 2), gp_Pnt(9, 9, 2)));
    // From the start the tangent is the first segment's own: (1, 0).
    EXPECT_TRUE(p.AddTangentArc(gp_Pnt(0, 0, 2), gp_Pnt(-2, -2, 2)));
    EXPECT_TRUE(SamePoint(p.GetEndPoints().front(), gp_Pnt(-2, -2, 2)));
    EXPECT_EQ(p.GetCurveCount(), 4);

    VexlorPolyLine empty;
    // An empty polyline still answers with defaults: the origin and the X direction.
    EXPECT_TRUE(SamePoint(empty.GetEndPoint(), gp_Pnt(0, 0, 0)));
    EXPECT_TRUE(empty.GetEndTangent().IsEqual(gp_Vec(1, 0, 0), 1e-15, 1e-15));
    EXPECT_TRUE(empty.AddTangentArc(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)));  // leaves along (1, 0)
}

TEST(PolyLine, CloseOpenAndRemove)
{
    VexlorPolyLine empty;
    // With nothing to close, Close fails, Open succeeds, removing is harmless and joining an empty
    // list fails.
    EXPECT_FALSE(empty.Close());
    EXPECT_TRUE(empty.Open());
    empty.RemoveLastSegment();
    EXPECT_EQ(empty.GetCurveCount(), 0);
    EXPECT_FALSE(empty.JoinCurves({}, gp_Ax3()));

    VexlorPolyLine straight;
    straight.AddSegment(P(0, 0), P(10, 0));
    // A single straight segment is refused; closing it would only retrace it.
    EXPECT_FALSE(straight.Close());

    VexlorPolyLine arc;
    arc.AddArc3Points(P(1, 0), P(0, 1), P(-1, 0));
    // A half circle closes with a chord from (-1,0) back to (1,0).
    EXPECT_TRUE(arc.Close());
    EXPECT_TRUE(SamePoints(Vertices(arc), {P(1, 0), P(-1, 0), P(1, 0)}));

    VexlorPolyLine corner;
    corner.AddSegment(P(0, 0), P(10, 0));
    corner.AddSegment(P(10, 0), P(10, 5));
    EXPECT_TRUE(corner.Close());
    EXPECT_TRUE(corner.IsClosed());
    EXPECT_TRUE(SamePoints(Vertices(corner), {P(0, 0), P(10, 0), P(10, 5), P(0, 0)}));
    // Closing an already closed chain still reports success.
    EXPECT_TRUE(corner.Close());

    VexlorPolyLine rect = Rectangle();
    ASSERT_TRUE(rect.IsClosed());
    // Opening drops the closing segment, so the rectangle's four curves become three.
    EXPECT_TRUE(rect.Open());
    EXPECT_FALSE(rect.IsClosed());
    EXPECT_EQ(rect.GetCurveCount(), 3);
    rect.RemoveLastSegment();
    EXPECT_EQ(rect.GetCurveCount(), 2);
}

TEST(PolyLine, JoinFromOtherPlanes)
{
    const gp_Ax3 own(gp_Pnt(1, 1, 1), gp::DZ(), gp::DX());
    // Same plane, opposite normal, another origin and X direction.
    const gp_Ax3 opposite(gp_Pnt(3, 2, 1), gp_Dir(0, 0, -1), gp_Dir(0, 1, 0));
    VexlorArc arc(opposite, 2, 0.3, 2);
    VexlorPolyLine p(own);
    // The arc is given in a plane with the opposite normal, another origin and another X axis.
    // Mapped into the polyline's own plane, it must keep every world point.
    ASSERT_TRUE(p.JoinCurve(arc.GetCurve(0), opposite));
    EXPECT_TRUE(SamePoints(SampleWorldPoints(p), SampleWorldPoints(arc)));
    // A parallel plane 0.5 away and a crossing plane are both refused.
    EXPECT_FALSE(p.JoinCurve(arc.GetCurve(0), gp_Ax3(gp_Pnt(0, 0, 1.5), gp::DZ(), gp::DX())));  // parallel, apart
    EXPECT_FALSE(p.JoinCurve(arc.GetCurve(0), gp_Ax3(gp_Pnt(1, 1, 1), gp::DX(), gp::DY())));   // crossing

    // A whole chain joins at whichever end it meets, reversed as needed.
    VexlorPolyLine target;
    target.AddSegment(P(0, 0), P(10, 0));
    const std::vector<Handle(Geom2d_Curve)> chain{Segment(20, 5, 15, 0), Segment(15, 0, 10, 0)};
    // The chain runs from (20,5) to (10,0); its end meets the target's end, so it is reversed and
    // appended.
    EXPECT_TRUE(target.JoinCurves(chain, gp_Ax3()));
    EXPECT_TRUE(SamePoints(Vertices(target), {P(0, 0), P(10, 0), P(15, 0), P(20, 5)}));
    const std::vector<Handle(Geom2d_Curve)> atStart{Segment(0, 0, -5, 0), Segment(-5, 0, -5, -5)};
    // This chain starts at the target's start (0,0), so it is reversed and put in front.
    EXPECT_TRUE(target.JoinCurves(atStart, gp_Ax3()));
    EXPECT_TRUE(SamePoints(Vertices(target), {P(-5, -5), P(-5, 0), P(0, 0), P(10, 0), P(15, 0), P(20, 5)}));
    EXPECT_FALSE(target.JoinCurves({Segment(50, 50, 60, 60)}, gp_Ax3()));
}

TEST(PolyLine, PeditSourceIsNeverChanged)
{
    // Joining reverses what it needs to: the source entity's curve must not move.
    VexlorEllipseArc source(gp_Ax3(), 3, 1, 0, M_PI / 2, 0.5);
    const std::vector<gp_Pnt> before = SampleWorldPoints(source);
    std::vector<Handle(Geom2d_Curve)> curves;
    gp_Ax3 plane;
    ASSERT_EQ(source.GetCurvesInPlane(curves, plane), CurvesOpenChain);
    VexlorPolyLine p;
    // The segment ends where the source arc ends, so the arc must be reversed to join. Afterwards
    // the source samples must be unchanged and the polyline must end at the arc's other end, (3.5,
    // 0).
    p.AddSegment(P(-5, 1.5), P(0, 1.5));  // meets the arc's end (0, 1.5)
    ASSERT_TRUE(p.JoinCurve(source.GetCurve(0), plane));
    EXPECT_TRUE(SamePoints(SampleWorldPoints(source), before));
    EXPECT_TRUE(SamePoint(p.GetEndPoint(), gp_Pnt(3.5, 0, 0)));
}

TEST(PolyLine, MirrorKeepsTheDirectionOfTravelAndTheFace)
{
    VexlorPolyLine rect = Rectangle();
    ASSERT_GT(SignedArea(rect), 0);
    // Mirroring in the Y axis on its own would turn the travel clockwise. The checks require
    // counter-clockwise travel about the +Z normal, area 50 and centroid (-5, 2.5), the image of
    // (5, 2.5).
    rect.MirrorAboutLine(P(0, 0), P(0, 1), gp::DZ());
    EXPECT_GT(SignedArea(rect), 0);  // still counter-clockwise about its normal
    EXPECT_TRUE(rect.GetLocation().Direction().IsEqual(gp::DZ(), 1e-12));
    GProp_GProps props;
    BRepGProp::SurfaceProperties(rect.GetFace(), props);
    EXPECT_NEAR(props.Mass(), 50, 1e-9);
    EXPECT_TRUE(SamePoint(props.CentreOfMass(), gp_Pnt(-5, 2.5, 0), 1e-9));

    VexlorPolyLine open;
    open.AddSegment(P(0, 0), P(1, 0));
    // An open chain has no face.
    EXPECT_TRUE(open.GetFace().IsNull());
}

TEST(PolyLine, MirroredOffsetPieceKeepsItsSide)
{
    VexlorEllipseArc piece(gp_Ax3(), 3, 1, 0, M_PI, 0.5);
    VexlorPolyLine p;
    ASSERT_TRUE(p.JoinCurve(piece.GetCurve(0), gp_Ax3()));
    // The segment runs from the piece's end back to its start, which closes the chain.
    p.AddSegment(P(-3.5, 0), P(3.5, 0));
    ASSERT_TRUE(p.IsClosed());
    std::vector<gp_Pnt> expected = SampleWorldPoints(p);
    gp_Trsf mirror;
    // Mirror in the plane through the origin with normal X, so x becomes -x.
    mirror.SetMirror(gp_Ax2(gp::Origin(), gp::DX()));
    p.Transform(mirror);
    for (gp_Pnt& e : expected)
        e.Transform(mirror);
    // The mirrored samples need not come back in the same order, so each is only looked for among
    // the new samples.
    for (const gp_Pnt& e : expected) {
        bool found = false;
        for (const gp_Pnt& q : SampleWorldPoints(p))
            found = found || e.Distance(q) < 1e-9;
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(p.IsClosed());
}

TEST(PolyLine, WireFacePresentationAndCurvesInPlane)
{
    VexlorPolyLine rect = Rectangle();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(rect.GetFace(), props);
    EXPECT_NEAR(props.Mass(), 50, 1e-9);
    auto shape = Handle(AIS_Shape)::DownCast(BuildPresentation(rect));
    ASSERT_FALSE(shape.IsNull());
    // A closed rectangle is shown as an AIS_Shape in display mode 0.
    EXPECT_EQ(shape->DisplayMode(), 0);

    std::vector<Handle(Geom2d_Curve)> curves;
    gp_Ax3 plane;
    // The chain class comes with the curves: closed with four curves, open after Open, and none
    // for an empty polyline.
    EXPECT_EQ(rect.GetCurvesInPlane(curves, plane), CurvesClosedChain);
    EXPECT_EQ(curves.size(), 4u);
    rect.Open();
    EXPECT_EQ(rect.GetCurvesInPlane(curves, plane), CurvesOpenChain);
    EXPECT_EQ(VexlorPolyLine().GetCurvesInPlane(curves, plane), CurvesNone);
    EXPECT_TRUE(VexlorPolyLine().GetWire().IsNull());
    EXPECT_TRUE(BuildPresentation(VexlorPolyLine()).IsNull());

    // Each segment against each other one: the shared corners, each found twice.
    VexlorPolyLine corner;
    corner.AddSegment(P(0, 0), P(10, 0));
    corner.AddSegment(P(10, 0), P(10, 5));
    EXPECT_TRUE(SamePoints(corner.GetIntersections(corner), {P(10, 0), P(10, 0)}, 1e-7));
    // One midpoint per segment: (5,0) and (10,2.5).
    EXPECT_TRUE(SamePoints(corner.GetMidPoints(), {P(5, 0), P(10, 2.5)}));
}

// Wraps curve elements in polyline XML whose location is at the origin, with normal Z and X axis
// X.
std::string Curves(const std::vector<std::string>& elements)
{
    std::string xml = "<VexlorPolyLine><Location><p x=\"0\" y=\"0\" z=\"0\"/><n x=\"0\" y=\"0\" z=\"1\"/>"
                      "<vx x=\"1\" y=\"0\" z=\"0\"/></Location><Curves>";
    for (const auto& e : elements)
        xml += e;
    return xml + "</Curves></VexlorPolyLine>";
}

// Writes a trimmed line with a unit direction and parameters from 0 to the length, so the
// parameter equals the distance along it. For (0,0) to (3,4) that is direction (0.6, 0.8) and end
// parameter 5. Seventeen digits let the doubles read back exactly.
std::string SegmentXml(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    auto n = [](double v) {
        std::ostringstream s;
        s.precision(17);
        s << v;
        return s.str();
    };
    return "<Geom2d_TrimmedCurve><BasisCurve><Geom2d_Line><Location x=\"" + n(x1) + "\" y=\"" + n(y1) +
           "\"/><Direction x=\"" + n(dx / len) + "\" y=\"" + n(dy / len) +
           "\"/></Geom2d_Line></BasisCurve><StartParameter value=\"0\"/><EndParameter value=\"" + n(len) +
           "\"/></Geom2d_TrimmedCurve>";
}

TEST(PolyLine, Loading)
{
    struct Case {
        const char* name;
        std::vector<std::string> curves;
        int count;
        bool closed;
    };
    // A 5e-8 gap still loads as closed. A second segment that misses the first's end is dropped.
    const Case cases[] = {
        {"empty", {}, 0, false},
        {"open", {SegmentXml(0, 0, 1, 0), SegmentXml(1, 0, 1, 1)}, 2, false},
        {"nearly closed", {SegmentXml(0, 0, 1, 0), SegmentXml(1, 0, 1, 1), SegmentXml(1, 1, 5e-8, 0)}, 3, true},
        {"a broken chain keeps its first run", {SegmentXml(0, 0, 1, 0), SegmentXml(3, 3, 4, 4)}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto back = LoadEntity("VexlorPolyLine", Curves(c.curves));
        ASSERT_TRUE(back);
        auto& p = static_cast<VexlorPolyLine&>(*back);
        EXPECT_EQ(p.GetCurveCount(), c.count);
        EXPECT_EQ(p.IsClosed(), c.closed);
        // Whatever loading keeps must still give a presentation and a face without throwing.
        EXPECT_NO_THROW(BuildPresentation(p));
        EXPECT_NO_THROW(p.GetFace());
    }
    // A curve that is no trimmed curve is dropped too.
    auto back = LoadEntity("VexlorPolyLine", Curves({SegmentXml(0, 0, 1, 0), "<Geom2d_Circle><Location><p x=\"0\" "
                                                     "y=\"0\"/><vx x=\"1\" y=\"0\"/><vy x=\"0\" y=\"1\"/></Location>"
                                                     "<Radius value=\"1\"/></Geom2d_Circle>"}));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<VexlorPolyLine&>(*back).GetCurveCount(), 1);

    VexlorPolyLine rect = Rectangle();
    EXPECT_FALSE(rect.AddCurve(Segment(0, 0, 3, 3)));  // closed: refused
    std::string xml = StoreEntity(rect);
    auto again = LoadEntity("VexlorPolyLine", xml);
    ASSERT_TRUE(again);
    EXPECT_TRUE(static_cast<VexlorPolyLine&>(*again).IsClosed());
    // Storing the loaded copy must give the same XML again.
    EXPECT_EQ(StoreEntity(*again), xml);
}

TEST(PolyLine, UndoVersionAndCopiesKeepTheirSegments)
{
    // A polyline is committed, then mirrored and closed in a second transaction. Undo must bring
    // back the first geometry, compared by sampled world points.
    VexlorDatabase db;
    db.SetDisplay(std::make_shared<RecordingDisplay>());
    VexlorTransaction* t = db.StartTransaction();
    auto p = std::make_unique<VexlorPolyLine>();
    p->AddSegment(P(0, 0), P(4, 0));
    p->AddArc3Points(P(4, 0), P(5, 1), P(4, 2));
    int id = t->Add(std::move(p));
    t->Commit();
    const std::vector<gp_Pnt> before = SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*db.GetObjectPtr(id)));
    t = db.StartTransaction();
    t->GetWrite(id)->MirrorAboutPoint(gp_Pnt(1, 1, 0));
    static_cast<VexlorPolyLine*>(t->GetWrite(id))->Close();
    t->Commit();
    ASSERT_TRUE(db.Undo());
    EXPECT_TRUE(SamePoints(SampleWorldPoints(static_cast<VexlorPlanarCurve&>(*db.GetObjectPtr(id))), before));
}

}  // namespace
