// The structural check of the kernel's shape text: every shape the kernel writes
// passes; declared sizes the text cannot hold, overlong tokens and runaway
// nesting are refused before the kernel allocates anything.
#include <gtest/gtest.h>

#include <sstream>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Hypr.hxx>
#include <gp_Parab.hxx>

#include "database/ShapeOps.h"
#include "database/ShapeTextCheck.h"
#include "support/Compression.h"

namespace {

// Builds a compound of the given parts in order.
TopoDS_Shape Compound(const std::vector<TopoDS_Shape>& parts)
{
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : parts)
        b.Add(c, s);
    return c;
}

// A transformation that only translates, by (x, y, z).
gp_Trsf Translation(double x, double y, double z)
{
    gp_Trsf t;
    t.SetTranslation(gp_Vec(x, y, z));
    return t;
}

// Edges on a plane from every kind of 2-D curve the kernel writes.
TopoDS_Shape EdgesFromEvery2dCurve()
{
    // Every edge lies on the XY plane, so each edge is defined by its 2-D curve on that plane.
    Handle(Geom_Plane) plane = new Geom_Plane(gp::XOY());
    const gp_Ax22d axes(gp_Pnt2d(1, 2), gp_Dir2d(1, 0.5));
    TColgp_Array1OfPnt2d poles(1, 4);
    poles(1) = gp_Pnt2d(0, 0);
    poles(2) = gp_Pnt2d(1, 2);
    poles(3) = gp_Pnt2d(3, 2);
    poles(4) = gp_Pnt2d(4, 0);
    // Two knots of multiplicity 4 give 8 = 4 poles + degree 3 + 1, so the B-spline is one clamped
    // cubic span over the same poles as the Bezier.
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = mults(2) = 4;
    Handle(Geom2d_Circle) circle = new Geom2d_Circle(axes, 3);
    // The circle, ellipse, parabola, hyperbola and offset curve are trimmed to finite parameter
    // ranges so each edge is bounded; the Bezier and B-spline are bounded already.
    const std::vector<Handle(Geom2d_Curve)> curves = {
        new Geom2d_TrimmedCurve(circle, 0, 2),
        new Geom2d_TrimmedCurve(new Geom2d_Ellipse(axes, 3, 1), 0, 2),
        new Geom2d_TrimmedCurve(new Geom2d_Parabola(axes, 2), -1, 1),
        new Geom2d_TrimmedCurve(new Geom2d_Hyperbola(axes, 3, 1), -1, 1),
        new Geom2d_BezierCurve(poles),
        new Geom2d_BSplineCurve(poles, knots, mults, 3),
        new Geom2d_TrimmedCurve(new Geom2d_OffsetCurve(circle, 0.5), 0, 1),
    };
    std::vector<TopoDS_Shape> edges;
    for (const auto& curve : curves)
        edges.push_back(BRepBuilderAPI_MakeEdge(curve, plane).Edge());
    return Compound(edges);
}

TopoDS_Shape EdgesFromEvery3dCurve()
{
    const gp_Ax2 axes(gp_Pnt(1, 2, 3), gp_Dir(0.2, 0.3, 1));
    TColgp_Array1OfPnt poles(1, 3);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(1, 2, 1);
    poles(3) = gp_Pnt(3, 0, 2);
    // An arc of radius 2 from parameter 0 to 1 is the base of the 3-D offset curve, shifted by 0.5
    // along the axis direction.
    Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(gp_Circ(axes, 2), 0.0, 1.0, true).Value();
    return Compound({BRepBuilderAPI_MakeEdge(gp_Elips(axes, 3, 1), 0, 1).Edge(),
                     BRepBuilderAPI_MakeEdge(gp_Parab(axes, 2), -1, 1).Edge(),
                     BRepBuilderAPI_MakeEdge(gp_Hypr(axes, 3, 1), -1, 1).Edge(),
                     BRepBuilderAPI_MakeEdge(new Geom_BezierCurve(poles)).Edge(),
                     BRepBuilderAPI_MakeEdge(new Geom_OffsetCurve(arc, 0.5, axes.Direction())).Edge()});
}

TopoDS_Shape FacesOfEverySurface()
{
    // A 3 x 3 grid that is flat except for its raised centre gives a curved Bezier surface of
    // degree 2 in each direction.
    TColgp_Array2OfPnt grid(1, 3, 1, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            grid(i, j) = gp_Pnt(i, j, (i == 2 && j == 2) ? 1 : 0);
    Handle(Geom_BezierSurface) bezier = new Geom_BezierSurface(grid);
    Handle(Geom_Surface) trimmed = new Geom_RectangularTrimmedSurface(new Geom_Plane(gp::XOY()), 0.0, 1.0, 0.0, 1.0);
    // The half-circle through (2, 0, 0), (3, 0, 1) and (2, 0, 2) lies in the XZ plane. It is
    // revolved about Z for a surface of revolution and swept along (1, 1, 0) for an extrusion.
    TopoDS_Wire profile = BRepBuilderAPI_MakeWire(
        BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(2, 0, 0), gp_Pnt(3, 0, 1), gp_Pnt(2, 0, 2)).Value()));
    return Compound({BRepBuilderAPI_MakeFace(bezier, 1e-7).Face(),
                     BRepBuilderAPI_MakeFace(new Geom_OffsetSurface(bezier, 0.3), 1e-7).Face(),
                     BRepBuilderAPI_MakeFace(trimmed, 1e-7).Face(),
                     BRepPrimAPI_MakeRevol(profile, gp::OZ()).Shape(),
                     BRepPrimAPI_MakePrism(profile, gp_Vec(1, 1, 0)).Shape(),
                     BRepPrimAPI_MakeCone(2, 1, 3).Shape(), BRepPrimAPI_MakeSphere(2).Shape(),
                     BRepPrimAPI_MakeTorus(3, 1).Shape()});
}

TopoDS_Shape Loft()
{
    // true makes the loft a closed solid. The three circles at z = 0, 2 and 5 have radii 1, 1.5
    // and 2.25 and centres shifted by z / 3 in x.
    BRepOffsetAPI_ThruSections loft(true);
    for (double z : {0.0, 2.0, 5.0})
        loft.AddWire(BRepBuilderAPI_MakeWire(
                         BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(z / 3, 0, z), gp::DZ()), 1 + z / 4)))
                         .Wire());
    return loft.Shape();
}

TopoDS_Shape FilletedBox()
{
    TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 8, 6).Shape();
    BRepFilletAPI_MakeFillet fillet(box);
    // Every edge of the 10 x 8 x 6 box gets a fillet of radius 1.
    for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next())
        fillet.Add(1, TopoDS::Edge(ex.Current()));
    return fillet.Shape();
}

// Shapes moved by nested and repeated locations, so that composite locations are written.
TopoDS_Shape NestedLocations()
{
    // One box is placed at x = 0, 2 and 4. That row is then copied once moved up by 3 in y, and
    // once shifted back by 2 in x and raised by 4 in z, so moves stack on moves.
    TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    const TopLoc_Location step(Translation(2, 0, 0));
    TopoDS_Shape inner = Compound({box, box.Moved(step), box.Moved(step).Moved(step)});
    return Compound({inner, inner.Moved(TopLoc_Location(Translation(0, 3, 0))),
                     inner.Moved(step.Inverted()).Moved(TopLoc_Location(Translation(0, 0, 4)))});
}

// A named shape factory; the name becomes part of the test name.
struct RealShape {
    const char* name;
    std::function<TopoDS_Shape()> make;
};

const RealShape kRealShapes[] = {
    {"box", [] { return BRepPrimAPI_MakeBox(1, 2, 3).Shape(); }},
    {"cylinder", [] { return BRepPrimAPI_MakeCylinder(1, 2).Shape(); }},
    {"fused", [] { return BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(2, 2, 2).Shape(), BRepPrimAPI_MakeSphere(1.5).Shape()).Shape(); }},
    {"2-D curves", EdgesFromEvery2dCurve},
    {"3-D curves", EdgesFromEvery3dCurve},
    {"surfaces", FacesOfEverySurface},
    {"loft", Loft},
    {"filleted box", FilletedBox},
    {"offset solid", [] {
         BRepOffsetAPI_MakeOffsetShape offset;
         offset.PerformByJoin(FilletedBox(), 0.5, 1e-3);
         return offset.Shape();
     }},
    {"nested locations", NestedLocations},
};

// Writes the kernel's native text in one format version. triangles controls both triangulations
// and normals, and the classic locale fixes the decimal point.
std::string KernelText(const TopoDS_Shape& shape, bool triangles, TopTools_FormatVersion version)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    BRepTools::Write(shape, out, triangles, triangles, version);
    return out.str();
}

// Passes the text's bytes and length to the check under test.
bool WithinBounds(const std::string& text) { return ShapeTextWithinBounds(text.data(), text.size()); }

class ShapeTextCheckReal : public testing::TestWithParam<RealShape> {};

TEST_P(ShapeTextCheckReal, TheKernelsOwnTextPassesInEveryFormat)
{
    TopoDS_Shape shape = GetParam().make();
    ASSERT_FALSE(shape.IsNull());
    // Apart from the raw check, the shape must also survive a round trip through the stored text
    // form.
    EXPECT_FALSE(TextToShape(ShapeToText(shape)).IsNull());
    BRepMesh_IncrementalMesh(shape, 0.05);  // polygons and triangulations too
    // Three format versions, each with and without triangles, give six texts that must all pass.
    for (auto version : {TopTools_FormatVersion_VERSION_1, TopTools_FormatVersion_VERSION_2,
                         TopTools_FormatVersion_VERSION_3})
        for (bool triangles : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << int(version) << (triangles ? " with" : " without")
                                            << " triangles");
            EXPECT_TRUE(WithinBounds(KernelText(shape, triangles, version)));
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTextCheckReal, testing::ValuesIn(kRealShapes),
                         [](const testing::TestParamInfo<RealShape>& info) {
                             // Test names may hold only letters, digits and underscores, so "2-D
                             // curves" becomes "2_D_curves".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A text whose geometry sections are the given ones, followed by no shapes.
std::string Text(const std::string& curves2d, const std::string& curves, const std::string& surfaces = "Surfaces 0\n",
                 const std::string& meshes = "Polygon3D 0\nPolygonOnTriangulations 0\n",
                 const std::string& triangulations = "Triangulations 0\n")
{
    // Sections follow in a fixed order: header, empty location table, 2-D curves, curves, polygon
    // sections, surfaces, triangulations, then an empty shape list. The defaults leave each
    // optional section empty.
    return "CASCADE Topology V1, (c) Matra-Datavision\nLocations 0\n" + curves2d + curves + meshes + surfaces +
           triangulations + "\nTShapes 0\n";
}

// Two plain translations, then `count` further location entries.
std::string Locations(int count, const std::string& entries)
{
    // The two leading matrices translate by 1 along x and by 2 along y, so later entries can refer
    // to indices 1 and 2; the declared count is 2 + count.
    return "CASCADE Topology V1, (c) Matra-Datavision\nLocations " + std::to_string(2 + count) +
           "\n1\n1 0 0 1\n0 1 0 0\n0 0 1 0\n1\n1 0 0 0\n0 1 0 2\n0 0 1 0\n" + entries;
}

std::string Tail()
{
    // The empty geometry sections and empty shape list that follow a location table.
    return "Curve2ds 0\nCurves 0\nPolygon3D 0\nPolygonOnTriangulations 0\nSurfaces 0\nTriangulations 0\n\nTShapes 0\n";
}

// A hand-written text and whether the check should accept it.
struct HandMade {
    const char* name;
    std::string text;
    bool sound;
};

// Empty 2-D curve and curve sections, shared by most rows.
const std::string kNoCurves2d = "Curve2ds 0\n";
const std::string kNoCurves = "Curves 0\n";

// Three rows must pass: the empty text, a B-spline whose four poles and knots are all present, and
// a product of the two leading translations. Every other row declares a count, degree, power or
// reference the text cannot honour, or has an unknown kind, deep nesting, an overlong token or no
// header.
const HandMade kHandMade[] = {
    {"nothing", Text(kNoCurves2d, kNoCurves), true},
    {"B-spline with its 4 poles", Text(kNoCurves2d, "Curves 1\n7 0 0 3 4 2 0 0 0 1 1 0 2 1 0 3 0 0 0 4 1 4\n"), true},
    {"B-spline declaring 10^8 poles", Text(kNoCurves2d, "Curves 1\n7 0 0 3 100000000 2 0 0 0 1 1 0\n"), false},
    {"B-spline declaring 10^8 knots", Text(kNoCurves2d, "Curves 1\n7 0 0 1 2 100000000 0 0 0 1 1 0 0 2\n"), false},
    {"negative pole count", Text(kNoCurves2d, "Curves 1\n7 0 0 3 -5 2\n"), false},
    {"2-D Bezier of degree 10^8", Text("Curve2ds 1\n6 0 100000000 0 0 1 1\n", kNoCurves), false},
    {"B-spline surface of 10^5 x 10^5 poles",
     Text(kNoCurves2d, kNoCurves, "Surfaces 1\n9 0 0 0 0 3 3 100000 100000 2 2 0 0 0\n"), false},
    {"Bezier surface of degree 10^6 x 10^6", Text(kNoCurves2d, kNoCurves, "Surfaces 1\n8 0 0 1000000 1000000 0 0 0\n"),
     false},
    {"10^8 polygon nodes", Text(kNoCurves2d, kNoCurves, "Surfaces 0\n", "Polygon3D 1\n100000000 0\n0.1\n0 0 0\nPolygonOnTriangulations 0\n"),
     false},
    {"10^8 polygon indices", Text(kNoCurves2d, kNoCurves, "Surfaces 0\n", "Polygon3D 0\nPolygonOnTriangulations 1\n100000000 1 2\n"),
     false},
    {"10^8 triangulation nodes",
     Text(kNoCurves2d, kNoCurves, "Surfaces 0\n", "Polygon3D 0\nPolygonOnTriangulations 0\n",
          "Triangulations 1\n100000000 1 0 0.1\n0 0 0 1 0 0 0 1 0 1 2 3\n"),
     false},
    {"10^8 triangles",
     Text(kNoCurves2d, kNoCurves, "Surfaces 0\n", "Polygon3D 0\nPolygonOnTriangulations 0\n",
          "Triangulations 1\n3 100000000 0 0.1\n0 0 0 1 0 0 0 1 0 1 2 3\n"),
     false},
    {"a section count beyond the text", Text("Curve2ds 2000000000\n", kNoCurves), false},
    {"an unknown curve kind", Text(kNoCurves2d, "Curves 1\n42 0 0 0\n"), false},
    {"runaway nesting", Text(kNoCurves2d, "Curves 1\n" + [] {
                                  // One thousand repetitions each open a further nested level
                                  // around the final curve.
                                  std::string s;
                                  for (int i = 0; i < 1000; ++i)
                                      s += "8 0 1 ";
                                  return s + "1 0 0 0 1 0 0\n";
                              }()),
     false},
    {"a token longer than the reader's buffer", Text(kNoCurves2d, kNoCurves) + std::string(300, 'A') + "\n", false},
    {"no header", "Locations 0\nCurve2ds 0\n", false},
    {"a product of plain transformations", Locations(1, "2 1 1 2 -1 0\n") + Tail(), true},
    {"a power of a product", Locations(2, "2 1 1 2 1 0\n2 3 2000000000 0\n") + Tail(), false},
    {"a reference forward", Locations(2, "2 4 1 0\n1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n") + Tail(), false},
    {"an empty product", Locations(1, "2 0\n") + Tail(), false},
    {"a repeated product", Locations(2, "2 1 2 0\n2 1 2 0\n") + Tail(), false},
};

class ShapeTextCheckHandMade : public testing::TestWithParam<HandMade> {};

TEST_P(ShapeTextCheckHandMade, RefusesWhatTheTextCannotHold)
{
    // The check's verdict must match the row's.
    EXPECT_EQ(WithinBounds(GetParam().text), GetParam().sound);
    if (!GetParam().sound) {
        // Refused text must also come back null when read through the full stored form, gzip then
        // Base64.
        const QByteArray raw = QByteArray::fromStdString(GetParam().text);
        EXPECT_TRUE(TextToShape(QString::fromLatin1(ToBase64(GzipCompress(raw)))).IsNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShapeTextCheckHandMade, testing::ValuesIn(kHandMade),
                         [](const testing::TestParamInfo<HandMade>& info) { return std::to_string(info.index); });

TEST(ShapeTextCheck, AnOverlongSectionNameNeverReachesTheReader)
{
    // The reader takes section names into a 255-byte buffer without a bound.
    std::string text = KernelText(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), false, TopTools_FormatVersion_VERSION_1);
    // Replacing the 6-character name with 4000 'C's leaves the rest of the text intact. The check
    // must refuse it, and reading must give a null shape.
    const size_t at = text.find("Curves");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, std::string(4000, 'C'));
    EXPECT_FALSE(WithinBounds(text));
    EXPECT_TRUE(TextToShape(QString::fromLatin1(ToBase64(GzipCompress(QByteArray::fromStdString(text))))).IsNull());
}

} // namespace
