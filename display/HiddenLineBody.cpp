/*
 * Prepares a solid for a mesh-based hidden-line picture and adds an occluding fill to it. ForHider
 * looks at each edge's polygon on each meshed face around it. If any edge's polygons differ in
 * point count, it returns a compound of separately copied faces, each keeping its mesh.
 * AddOccluder merges the triangulation of every face into one triangle array, placed by each
 * face's location, and adds it as a single hidden-line fill group.
 */
#include "display/HiddenLineBody.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_Group.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

namespace HiddenLineBody {

namespace {

// Every edge has, on each face around it, a polygon of the same number of points.
bool EdgesPairUp(const TopoDS_Shape& shape)
{
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
    for (int i = 1; i <= facesOfEdges.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(facesOfEdges.FindKey(i));
        // -1 means no polygon seen yet for this edge. Faces without a mesh, or without a polygon
        // of this edge on their mesh, are skipped, so an edge polygonised on only one face passes.
        int points = -1;
        for (const TopoDS_Shape& face : facesOfEdges(i)) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(face), location);
            if (mesh.IsNull())
                continue;
            const Handle(Poly_PolygonOnTriangulation) polygon =
                BRep_Tool::PolygonOnTriangulation(edge, mesh, location);
            if (polygon.IsNull())
                continue;
            // For example, 5 points on one face and 9 on its neighbour make the whole shape fail.
            if (points >= 0 && polygon->NbNodes() != points)
                return false;
            points = polygon->NbNodes();
        }
    }
    return true;
}

}  // namespace

TopoDS_Shape ForHider(const TopoDS_Shape& shape)
{
    // The shape is handed back as it is, with no copy made.
    if (EdgesPairUp(shape))
        return shape;
    BRep_Builder builder;
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        // Each face is copied on its own, so its edges are no longer shared with a neighbour and
        // each has one polygon to pair. The geometry is not copied, only the mesh. A face whose
        // copy fails is left out.
        BRepBuilderAPI_Copy copy(it.Current(), /*copyGeom*/ false, /*copyMesh*/ true);
        if (copy.IsDone())
            builder.Add(faces, copy.Shape());
    }
    return faces;
}

void AddOccluder(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape)
{
    // The first pass only counts, so the array is sized exactly before any vertex is added.
    int nodes = 0, triangles = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        if (const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
            !mesh.IsNull()) {
            nodes += mesh->NbNodes();
            triangles += mesh->NbTriangles();
        }
    }
    // With no meshed face, no group is added at all.
    if (triangles == 0)
        return;
    Handle(Graphic3d_ArrayOfTriangles) array = new Graphic3d_ArrayOfTriangles(nodes, 3 * triangles);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation)& mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        if (mesh.IsNull())
            continue;
        const gp_Trsf& place = location.Transformation();
        // Mesh node indices start at 1, as do the array's vertex indices. Adding the vertex count
        // before this face shifts them: if the first face has 4 nodes, the second face's node 1
        // becomes vertex 5.
        const int first = array->VertexNumber();
        for (int n = 1; n <= mesh->NbNodes(); ++n)
            array->AddVertex(mesh->Node(n).Transformed(place));
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int a = 0, b = 0, c = 0;
            mesh->Triangle(t).Get(a, b, c);
            array->AddEdges(first + a, first + b, first + c);
        }
    }
    Handle(Graphic3d_AspectFillArea3d) fill = new Graphic3d_AspectFillArea3d();
    fill->SetInteriorStyle(Aspect_IS_HIDDENLINE);  // in the view's background colour
    fill->SetDrawEdges(false);
    fill->SetPolygonOffsets(Aspect_POM_Fill, 1.f, 1.f);  // the body's own lines stay in front
    Handle(Graphic3d_Group) group = prs->NewGroup();
    group->SetGroupPrimitivesAspect(fill);
    group->AddPrimitiveArray(array);
}

}  // namespace HiddenLineBody
