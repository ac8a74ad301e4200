/*
 * Tests the builder of shaded, optionally textured triangle arrays and mesh outlines, and the
 * textured shape object that uses it. Texel ranges are read back from built arrays across origin,
 * repeat, scale, tile and keep-aspect settings, and the face-factor helper is fed degenerate
 * parameter spans. A hand-built triangulation with a collinear triangle checks that such triangles
 * are skipped, and outline vertices are counted per face. The textured shape's type descriptor,
 * default settings and setters are checked last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <AIS_Shape.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "display/AIS_TexShape.h"
#include "display/My_StdPrs_ShadedShape.h"

namespace {

// A planar face whose parameter range is 2 in U and 1 in V, meshed.
TopoDS_Face MeshedFace2x1()
{
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 2, 0, 1).Face();
    BRepMesh_IncrementalMesh(face, 0.1);
    return face;
}

struct TexelRange {
    // The sentinels lie far outside any expected texel, so the first vertex sets all four bounds.
    double umin = 1e9, vmin = 1e9, umax = -1e9, vmax = -1e9;
};

TexelRange RangeOf(const Handle(Graphic3d_ArrayOfTriangles)& array)
{
    TexelRange r;
    // Vertices are numbered from 1 to VertexNumber() inclusive.
    for (int i = 1; i <= array->VertexNumber(); ++i) {
        const gp_Pnt2d t = array->VertexTexel(i);
        r.umin = std::min(r.umin, t.X());
        r.umax = std::max(r.umax, t.X());
        r.vmin = std::min(r.vmin, t.Y());
        r.vmax = std::max(r.vmax, t.Y());
    }
    return r;
}

TEST(ShadedShapeBuilder, TexelsFollowRepeatTileAndKeepAspect)
{
    // The expected ranges fit texel = (normalised parameter × repeat − origin) / scale: for the
    // last case U gives (0×3−0.5)/2 = −0.25 to (1×3−0.5)/2 = 1.25, and V gives (0×2−1)/4 = −0.25
    // to (1×2−1)/4 = 0.25. With the defaults the 2-by-1 face still spans 0 to 1 in both
    // directions.
    const struct {
        const char* name;
        gp_Pnt2d origin, repeat, scale;
        bool tile, keepAspect;
        TexelRange expected;
    } cases[] = {
        {"defaults", {0, 0}, {1, 1}, {1, 1}, false, false, {0, 0, 1, 1}},
        {"tile doubles the U repeat", {0, 0}, {1, 1}, {1, 1}, true, false, {0, 0, 2, 1}},
        {"keep aspect doubles both scales", {0, 0}, {1, 1}, {1, 1}, false, true, {0, 0, 0.5, 0.5}},
        {"tile wins over keep aspect", {0, 0}, {1, 1}, {1, 1}, true, true, {0, 0, 2, 1}},
        {"repeat, origin and scale", {0.5, 1}, {3, 2}, {2, 4}, false, false, {-0.25, -0.25, 1.25, 0.25}},
    };
    const TopoDS_Face face = MeshedFace2x1();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument asks for texels; the degenerate-triangle test passes false and gets
        // none.
        auto array = My_StdPrs_ShadedShape::Triangles(face, true, c.origin, c.repeat, c.scale, c.tile, c.keepAspect);
        ASSERT_FALSE(array.IsNull());
        ASSERT_TRUE(array->HasVertexTexels());
        const TexelRange r = RangeOf(array);
        EXPECT_NEAR(r.umin, c.expected.umin, 1e-6);
        EXPECT_NEAR(r.vmin, c.expected.vmin, 1e-6);
        EXPECT_NEAR(r.umax, c.expected.umax, 1e-6);
        EXPECT_NEAR(r.vmax, c.expected.vmax, 1e-6);
    }
}

TEST(ShadedShapeBuilder, FaceFactorsIgnoreDegenerateRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair has one span that is zero, tiny, NaN or infinite; both the tiling call and the
    // keep-aspect call must then leave repeat and scale at 1.
    for (auto [du, dv] : {std::pair{0.0, 1.0}, {1.0, 1e-9}, {nan, 1.0}, {1.0, inf}}) {
        gp_Pnt2d repeat(1, 1), scale(1, 1);
        My_StdPrs_ShadedShape::FaceTextureFactors(du, dv, true, false, repeat, scale);
        My_StdPrs_ShadedShape::FaceTextureFactors(du, dv, false, true, repeat, scale);
        EXPECT_EQ(repeat.X(), 1.0);
        EXPECT_EQ(repeat.Y(), 1.0);
        EXPECT_EQ(scale.X(), 1.0);
        EXPECT_EQ(scale.Y(), 1.0);
    }
    gp_Pnt2d repeat(1, 1), scale(1, 1);
    // With a 1-by-3 span, tiling raises the repeat along the longer V direction to the ratio 3 and
    // leaves U at 1.
    My_StdPrs_ShadedShape::FaceTextureFactors(1, 3, true, false, repeat, scale);  // taller than wide
    EXPECT_DOUBLE_EQ(repeat.X(), 1.0);
    EXPECT_DOUBLE_EQ(repeat.Y(), 3.0);
}

TEST(ShadedShapeBuilder, DegenerateTrianglesAreSkipped)
{
    // A unit square as two triangles plus a sliver whose three nodes are collinear.
    TColgp_Array1OfPnt nodes(1, 5);
    nodes(1) = gp_Pnt(0, 0, 0);
    nodes(2) = gp_Pnt(1, 0, 0);
    nodes(3) = gp_Pnt(1, 1, 0);
    nodes(4) = gp_Pnt(0, 1, 0);
    nodes(5) = gp_Pnt(0.5, 0, 0);
    Poly_Array1OfTriangle triangles(1, 3);
    triangles(1) = Poly_Triangle(1, 2, 3);
    triangles(2) = Poly_Triangle(1, 3, 4);
    triangles(3) = Poly_Triangle(1, 5, 2);
    TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face();
    // Attaching the triangulation directly, with no mesher run, lets the sliver reach the builder.
    BRep_Builder().UpdateFace(face, new Poly_Triangulation(nodes, triangles));

    auto array = My_StdPrs_ShadedShape::Triangles(face, false, {}, {}, {}, false, false);
    ASSERT_FALSE(array.IsNull());
    // All five nodes stay, the fifth included; only the collinear triangle (1, 5, 2) is dropped.
    EXPECT_EQ(array->VertexNumber(), 5);
    EXPECT_EQ(array->EdgeNumber(), 6);  // two triangles of three indices
    EXPECT_FALSE(array->HasVertexTexels());
}

TEST(ShadedShapeBuilder, MeshBoundariesOutlineEachFaceOnly)
{
    TopoDS_Face square = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 1, 0, 1).Face();
    // A deflection of 1.0 gives the square two triangles sharing a diagonal, as the assertion
    // confirms.
    BRepMesh_IncrementalMesh(square, 1.0);
    TopLoc_Location loc;
    ASSERT_EQ(BRep_Tool::Triangulation(square, loc)->NbTriangles(), 2);
    auto outline = My_StdPrs_ShadedShape::MeshBoundaries(square);
    ASSERT_FALSE(outline.IsNull());
    // Each side is one segment of two vertices; the diagonal shared by the two triangles is left
    // out.
    EXPECT_EQ(outline->VertexNumber(), 8);  // four sides, not the diagonal
    for (int i = 1; i <= outline->VertexNumber(); i += 2) {
        const gp_Pnt a = outline->Vertice(i), b = outline->Vertice(i + 1);
        // Every segment is axis-aligned, which the diagonal would not be.
        EXPECT_TRUE(std::abs(a.X() - b.X()) < 1e-9 || std::abs(a.Y() - b.Y()) < 1e-9);
    }

    TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    BRepMesh_IncrementalMesh(box, 0.1);
    // Six faces, four sides each, two vertices per side: the outline is built per face, so an edge
    // shared by two faces appears once for each.
    EXPECT_EQ(My_StdPrs_ShadedShape::MeshBoundaries(box)->VertexNumber(), 6 * 4 * 2);
}

TEST(ShadedShapeBuilder, MesherKeepsSurfaceParametersForTexels)
{
    // The textured presentation relies on the mesh made before display carrying
    // (U, V) for every node.
    TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(1, 2).Shape();
    // The check below needs UV coordinates on every node of every face.
    BRepMesh_IncrementalMesh(cylinder, 0.01);
    for (TopExp_Explorer ex(cylinder, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        EXPECT_TRUE(BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc)->HasUVNodes());
    }
    // Across all of the cylinder's faces, the U texels span exactly 0 to 1 under the default
    // settings.
    auto array = My_StdPrs_ShadedShape::Triangles(cylinder, true, {0, 0}, {1, 1}, {1, 1}, false, false);
    const TexelRange r = RangeOf(array);
    EXPECT_NEAR(r.umin, 0, 1e-6);
    EXPECT_NEAR(r.umax, 1, 1e-6);
}

TEST(TexShape, DefaultsAndTypeDescriptor)
{
    Handle(AIS_TexShape) shape = new AIS_TexShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
    // The descriptor must name the class and chain to AIS_Shape so that DownCast succeeds from the
    // base handle and fails on a plain shape.
    EXPECT_STREQ(shape->DynamicType()->Name(), "AIS_TexShape");
    EXPECT_EQ(shape->DynamicType()->Parent(), STANDARD_TYPE(AIS_Shape));
    EXPECT_TRUE(Handle(AIS_TexShape)::DownCast(Handle(AIS_InteractiveObject)(shape)) == shape);
    Handle(AIS_InteractiveObject) plain = new AIS_Shape(TopoDS_Shape());
    EXPECT_TRUE(Handle(AIS_TexShape)::DownCast(plain).IsNull());

    EXPECT_TRUE(shape->TextureFile().IsEmpty());
    EXPECT_FALSE(shape->TextureMapState());
    EXPECT_TRUE(shape->TextureRepeat());
    EXPECT_EQ(shape->URepeat(), 1.0);
    EXPECT_TRUE(shape->TextureOrigin());
    EXPECT_EQ(shape->TextureUOrigin(), 0.0);
    EXPECT_TRUE(shape->TextureScale());
    EXPECT_EQ(shape->TextureScaleV(), 1.0);
    EXPECT_FALSE(shape->ShowTriangles());
    EXPECT_TRUE(shape->TextureModulate());
    EXPECT_FALSE(shape->TextureTile());
    EXPECT_FALSE(shape->TextureKeepAspect());
    // Display mode 3 is the textured shading mode the display tests set.
    EXPECT_TRUE(shape->AcceptDisplayMode(3));

    // Values passed with the flag false are still stored, so the getters report 2 and 3.
    shape->SetTextureScale(false, 2, 3);
    shape->EnableTextureTile();
    EXPECT_FALSE(shape->TextureScale());
    EXPECT_EQ(shape->TextureScaleU(), 2.0);
    EXPECT_EQ(shape->TextureScaleV(), 3.0);
    EXPECT_TRUE(shape->TextureTile());
}

} // namespace
