/*
 * Draws a shape as shaded triangles, with optional texture coordinates. Add first shows the free
 * edges and vertices of a compound as wireframe, and meshes the shape only if its mesh is too
 * coarse. It then builds one triangle array for all faces through Triangles, which uses
 * FaceTextureFactors to fit the texture to each face's parameter range. When the shading aspect
 * asks for edges, Add draws the outline of each face's mesh, found by MeshBoundaries, in place of
 * the renderer's per-triangle edges. Face boundaries come last, if the drawer enables them.
 */
#include "display/My_StdPrs_ShadedShape.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Poly_Triangulation.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <StdPrs_WFShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

namespace {

// Compared both with squared side lengths and with the squared cross product of two unit sides.
constexpr double kDegenerate = 1e-14;  // squared length of a side or cross product
constexpr double kMinRange = 1e-7;     // smallest parameter range the texture adapts to

// Rejects NaN, infinity and ranges of 1e-7 or less, so the divisions by du and dv below stay
// finite.
bool UsableRange(double d) { return std::isfinite(d) && d > kMinRange; }

// Edges that belong to no face and vertices that belong to no edge.
void AddFreeElements(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& compound,
                     const Handle(Prs3d_Drawer)& drawer)
{
    // With no face at all, the whole compound is wireframe.
    if (!TopExp_Explorer(compound, TopAbs_FACE).More()) {
        StdPrs_WFShape::Add(prs, compound, drawer);
        return;
    }
    BRep_Builder builder;
    TopoDS_Compound free;
    builder.MakeCompound(free);
    bool any = false;
    // An explorer that avoids faces finds only edges under no face; the next one finds vertices
    // under no edge. `any` is set after each iteration, so it is true only if something was found.
    for (TopExp_Explorer ex(compound, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next(), any = true)
        builder.Add(free, ex.Current());
    for (TopExp_Explorer ex(compound, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next(), any = true)
        builder.Add(free, ex.Current());
    if (any)
        StdPrs_WFShape::Add(prs, free, drawer);
}

} // namespace

void My_StdPrs_ShadedShape::FaceTextureFactors(double du, double dv, bool tile, bool keepAspect, gp_Pnt2d& repeat,
                                               gp_Pnt2d& scale)
{
    // If either range is unusable, the factors are left as passed in.
    if (!UsableRange(du) || !UsableRange(dv))
        return;
    // Tiling multiplies the repeat along the longer direction by the ratio. With du 4 and dv 1,
    // repeat X becomes 4 times larger.
    if (tile) {
        if (du > dv)
            repeat.SetX(repeat.X() * du / dv);
        else
            repeat.SetY(repeat.Y() * dv / du);
    } else if (keepAspect) {
        // Without tiling, both scales grow by the ratio, taken as at least 1. With du 1 and dv 3,
        // k is 3.
        const double k = du / dv >= 1.0 ? du / dv : dv / du;
        scale.SetCoord(scale.X() * k, scale.Y() * k);
    }
}

Handle(Graphic3d_ArrayOfTriangles) My_StdPrs_ShadedShape::Triangles(const TopoDS_Shape& shape, bool hasTexels,
                                                                    const gp_Pnt2d& uvOrigin,
                                                                    const gp_Pnt2d& uvRepeat,
                                                                    const gp_Pnt2d& uvScale, bool tile,
                                                                    bool keepAspect)
{
    int nbNodes = 0, nbTriangles = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (!tri.IsNull()) {
            nbNodes += tri->NbNodes();
            nbTriangles += tri->NbTriangles();
        }
    }
    // Fewer than 3 nodes, or no triangle, yields null, and Add then adds no shaded group.
    if (nbNodes < 3 || nbTriangles == 0)
        return nullptr;

    Graphic3d_ArrayFlags flags = Graphic3d_ArrayFlags_VertexNormal;
    if (hasTexels)
        flags |= Graphic3d_ArrayFlags_VertexTexel;
    Handle(Graphic3d_ArrayOfTriangles) array = new Graphic3d_ArrayOfTriangles(nbNodes, 3 * nbTriangles, flags);

    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face& face = TopoDS::Face(ex.Current());
        TopLoc_Location loc;
        const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
        if (tri.IsNull())
            continue;
        const gp_Trsf trsf = loc.Transformation();
        // A mirroring location and a reversed face each flip the normal. The normal is reversed
        // only when exactly one of them holds, since two flips cancel.
        const bool mirrored = trsf.VectorialPart().Determinant() < 0.0;
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        // Fills in the mesh's node normals, which are read below.
        StdPrs_ToolTriangulatedShape::ComputeNormals(face, tri);

        // Copies are taken per face, so one face's factors never build on the previous face's.
        gp_Pnt2d repeat = uvRepeat, scale = uvScale;
        double umin = 0, umax = 0, vmin = 0, vmax = 0;
        // If texels are off, or the mesh has no UV nodes, the bounds stay 0, rangeOk is false, and
        // only position and normal are stored.
        const bool texels = hasTexels && tri->HasUVNodes();
        if (texels) {
            BRepTools::UVBounds(face, umin, umax, vmin, vmax);
            FaceTextureFactors(umax - umin, vmax - vmin, tile, keepAspect, repeat, scale);
        }
        const double du = umax - umin, dv = vmax - vmin;
        const bool rangeOk = UsableRange(du) && UsableRange(dv);

        // Same 1-based shift as in the occluder: this face's node n is vertex n + offset.
        const int offset = array->VertexNumber();
        for (int i = 1; i <= tri->NbNodes(); ++i) {
            gp_Pnt p = tri->Node(i);
            gp_Dir n = tri->Normal(i);
            if (reversed != mirrored)
                n.Reverse();
            if (!loc.IsIdentity()) {
                p.Transform(trsf);
                n.Transform(trsf);
            }
            if (!texels) {
                array->AddVertex(p, n);
                continue;
            }
            // Example: u in [0,2], u = 1, repeat 1, origin 0, scale 1 gives a texel u of 0.5.
            const gp_Pnt2d uv = tri->UVNode(i);
            // A face without a usable parameter range keeps its raw parameters.
            const gp_Pnt2d texel =
                rangeOk ? gp_Pnt2d((repeat.X() * (uv.X() - umin) / du - uvOrigin.X()) / scale.X(),
                                   (repeat.Y() * (uv.Y() - vmin) / dv - uvOrigin.Y()) / scale.Y())
                        : uv;
            array->AddVertex(p, n, texel);
        }

        for (int t = 1; t <= tri->NbTriangles(); ++t) {
            int n1, n2, n3;
            tri->Triangle(t).Get(n1, n2, n3);
            // Swapping two corners reverses the winding, so the front side follows the reversed
            // face.
            if (reversed)
                std::swap(n2, n3);
            const gp_Pnt p1 = tri->Node(n1), p2 = tri->Node(n2), p3 = tri->Node(n3);
            gp_Vec v1(p1, p2), v2(p2, p3);
            const gp_Vec v3(p3, p1);
            // The check uses untransformed nodes. A side shorter than 1e-7 drops the triangle, but
            // its vertices stay in the array unused.
            if (v1.SquareMagnitude() <= kDegenerate || v2.SquareMagnitude() <= kDegenerate ||
                v3.SquareMagnitude() <= kDegenerate)
                continue;
            v1.Normalize();
            v2.Normalize();
            // The unit sides' cross product is the squared sine of their angle, so nearly
            // collinear corners are dropped too.
            if (v1.Crossed(v2).SquareMagnitude() <= kDegenerate)
                continue;
            array->AddEdges(n1 + offset, n2 + offset, n3 + offset);
        }
    }
    return array;
}

Handle(Graphic3d_ArrayOfSegments) My_StdPrs_ShadedShape::MeshBoundaries(const TopoDS_Shape& shape)
{
    std::vector<gp_Pnt> ends;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (tri.IsNull())
            continue;
        // A side that only one triangle uses has no neighbour across it.
        std::map<std::pair<int, int>, int> uses;
        for (int t = 1; t <= tri->NbTriangles(); ++t) {
            int n[3];
            tri->Triangle(t).Get(n[0], n[1], n[2]);
            for (int k = 0; k < 3; ++k) {
                const int a = n[k], b = n[(k + 1) % 3];
                // The smaller index goes first, so a side counts once whichever way a triangle
                // runs. An inner side reaches 2, and an outer one stays at 1.
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        }
        const gp_Trsf trsf = loc.Transformation();
        for (const auto& [side, count] : uses) {
            if (count != 1)
                continue;
            // Ends are pushed in pairs, and each consecutive pair becomes one segment.
            ends.push_back(tri->Node(side.first).Transformed(trsf));
            ends.push_back(tri->Node(side.second).Transformed(trsf));
        }
    }
    if (ends.empty())
        return nullptr;
    Handle(Graphic3d_ArrayOfSegments) segments = new Graphic3d_ArrayOfSegments(int(ends.size()));
    for (const gp_Pnt& p : ends)
        segments->AddVertex(p);
    return segments;
}

void My_StdPrs_ShadedShape::Add(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape,
                                const Handle(Prs3d_Drawer)& drawer, bool hasTexels, const gp_Pnt2d& uvOrigin,
                                const gp_Pnt2d& uvRepeat, const gp_Pnt2d& uvScale, bool tile, bool keepAspect)
{
    if (shape.IsNull())
        return;
    if (shape.ShapeType() == TopAbs_COMPOUND)
        AddFreeElements(prs, shape, drawer);

    // Shapes are normally meshed before display; mesh here only what is too coarse.
    const double deflection = StdPrs_ToolTriangulatedShape::GetDeflection(shape, drawer);
    // Removes the old mesh and meshes again with the drawer's deflection and angle, non-relative
    // and in parallel.
    if (!StdPrs_ToolTriangulatedShape::IsTessellated(shape, drawer)) {
        BRepTools::Clean(shape);
        BRepMesh_IncrementalMesh(shape, deflection, false, drawer->DeviationAngle(), true);
    }

    Handle(Graphic3d_ArrayOfTriangles) triangles =
        Triangles(shape, hasTexels, uvOrigin, uvRepeat, uvScale, tile, keepAspect);
    if (!triangles.IsNull()) {
        // A closed shape can cull its back faces; an open one is drawn on both sides.
        const bool closed = StdPrs_ToolTriangulatedShape::IsClosed(shape);
        Handle(Graphic3d_AspectFillArea3d) fill = drawer->ShadingAspect()->Aspect();
        // Only an own aspect is adjusted: the context's default one is shared by every object.
        if (drawer->HasOwnShadingAspect())
            fill->SetFaceCulling(closed ? Graphic3d_TypeOfBackfacingModel_BackCulled
                                        : Graphic3d_TypeOfBackfacingModel_DoubleSided);
        // The renderer would outline every triangle; the outline of each face's
        // mesh is drawn as segments instead.
        const bool outline = fill->ToDrawEdges();
        if (outline) {
            // The copy turns edges off for this group only, while the drawer's aspect keeps its
            // edge colour, type and width for the boundary group below.
            fill = new Graphic3d_AspectFillArea3d(*fill);
            fill->SetDrawEdges(false);
        }
        Handle(Graphic3d_Group) group = prs->NewGroup();
        group->SetClosed(closed);
        group->SetGroupPrimitivesAspect(fill);
        group->AddPrimitiveArray(triangles);

        // Mesh boundaries are computed only when the aspect asked for edges.
        Handle(Graphic3d_ArrayOfSegments) boundaries = outline ? MeshBoundaries(shape) : nullptr;
        if (!boundaries.IsNull()) {
            const Handle(Graphic3d_AspectFillArea3d)& edges = drawer->ShadingAspect()->Aspect();
            Handle(Graphic3d_Group) edgeGroup = prs->NewGroup();
            edgeGroup->SetGroupPrimitivesAspect(
                new Graphic3d_AspectLine3d(edges->EdgeColor(), edges->EdgeLineType(), edges->EdgeWidth()));
            edgeGroup->AddPrimitiveArray(boundaries);
        }
    }

    if (drawer->FaceBoundaryDraw()) {
        // Face boundaries are taken from the edges' polygons on the triangulation.
        Handle(Graphic3d_ArrayOfPrimitives) faceBounds = StdPrs_WFShape::AddEdgesOnTriangulation(shape, true);
        if (!faceBounds.IsNull()) {
            Handle(Graphic3d_Group) group = prs->NewGroup();
            group->SetGroupPrimitivesAspect(drawer->FaceBoundaryAspect()->Aspect());
            group->AddPrimitiveArray(faceBounds);
        }
    }
}

void My_StdPrs_ShadedShape::Add(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape,
                                const Handle(Prs3d_Drawer)& drawer)
{
    // The zero repeat and scale are never divided by, because with hasTexels false no texel is
    // computed.
    Add(prs, shape, drawer, false, gp_Pnt2d(0, 0), gp_Pnt2d(0, 0), gp_Pnt2d(0, 0), false, false);
}
