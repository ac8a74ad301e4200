// The mesh shapes are shown with, made on all cores before the display takes them.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "database/ShapeDisplayMesh.h"

namespace {

// A 10-unit cube with its corner at (x, 0, 0); boxes built with different x share no geometry.
TopoDS_Shape Box(double x) { return BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 10, 10, 10).Shape(); }

// Returns the same underlying shape under a translation location, so the result shares its faces
// and edges with the input instead of copying them.
TopoDS_Shape MovedBy(const TopoDS_Shape& shape, double x)
{
    gp_Trsf move;
    move.SetTranslation(gp_Vec(x, 0, 0));
    return shape.Moved(TopLoc_Location(move));
}

// A compound of the shape's first face.
TopoDS_Shape FirstFaceOf(const TopoDS_Shape& shape)
{
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    // Only the explorer's current (first) face is added, so the compound shares that face with the
    // shape it came from.
    builder.Add(compound, TopExp_Explorer(shape, TopAbs_FACE).Current());
    return compound;
}

// The groups as sets of indices, whatever their order.
std::set<std::set<size_t>> AsSets(const std::vector<std::vector<size_t>>& groups)
{
    std::set<std::set<size_t>> sets;
    for (const auto& group : groups)
        sets.insert(std::set<size_t>(group.begin(), group.end()));
    return sets;
}

TEST(ShapeDisplayMesh, ShapesThatShareFacesOrEdgesAreMeshedTogether)
{
    const TopoDS_Shape a = Box(0), b = Box(20);
    // Expected groups are sets of input indices, so the order in which groups and indices come
    // back does not matter: {a, b, moved a} must give {0, 2} and {1}.
    const struct {
        std::string what;
        std::vector<TopoDS_Shape> shapes;
        std::set<std::set<size_t>> groups;
    } cases[] = {
        {"separate boxes", {a, b}, {{0}, {1}}},
        {"a box and a located copy sharing its geometry", {a, b, MovedBy(a, 50)}, {{0, 2}, {1}}},
        {"a box and a compound of one of its faces", {a, FirstFaceOf(a), b}, {{0, 1}, {2}}},
        {"a deep copy shares nothing", {a, BRepBuilderAPI_Copy(a).Shape()}, {{0}, {1}}},
        {"a chain through a shared face", {FirstFaceOf(b), a, b}, {{0, 2}, {1}}},
        {"no shapes", {}, {}},
    };
    // SCOPED_TRACE labels any failure with the case's description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AsSets(GroupsSharingGeometry(c.shapes)), c.groups);
    }
}

TEST(ShapeDisplayMesh, EveryShapeIsMeshedFineEnoughForTheDisplayOnce)
{
    // Many shapes of their own, copies that share one shape's geometry, and a null shape.
    std::vector<TopoDS_Shape> shapes;
    // Forty spheres 30 apart, with radii 5, 6 and 7 in turn, so none overlaps another.
    for (int i = 0; i < 40; ++i)
        shapes.push_back(BRepPrimAPI_MakeSphere(gp_Pnt(30. * i, 0, 0), 5 + i % 3).Shape());
    const TopoDS_Shape shared = BRepPrimAPI_MakeSphere(8).Shape();
    // Twenty located copies of one sphere share its faces, so they are meshed as one group.
    for (int i = 0; i < 20; ++i)
        shapes.push_back(MovedBy(shared, 30. * i));
    // The trailing null shape must be tolerated; the loops below stop one short of it.
    shapes.push_back(TopoDS_Shape());
    for (const TopoDS_Shape& shape : shapes)
        EXPECT_FALSE(MeshedForDisplay(shape));

    // Meshes the whole list at once; afterwards each non-null shape must report meshed.
    MeshForDisplay(shapes);
    std::vector<Handle(Poly_Triangulation)> meshes;
    for (size_t i = 0; i + 1 < shapes.size(); ++i) {
        EXPECT_TRUE(MeshedForDisplay(shapes[i])) << i;
        TopLoc_Location location;
        // The first face's triangulation handle is kept so a second meshing can be checked to
        // reuse it rather than replace it.
        meshes.push_back(BRep_Tool::Triangulation(TopoDS::Face(TopExp_Explorer(shapes[i], TopAbs_FACE).Current()),
                                                  location));
    }
    // Meshed already: kept as it is.
    MeshForDisplay(shapes);
    // The single-shape call with true is likewise expected to leave shape 3's triangulation
    // untouched.
    MeshForDisplay(shapes[3], true);
    for (size_t i = 0; i + 1 < shapes.size(); ++i) {
        TopLoc_Location location;
        // Equal handles mean the very same triangulation object, not just an equal mesh.
        EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(TopExp_Explorer(shapes[i], TopAbs_FACE).Current()), location),
                  meshes[i])
            << i;
    }
}

}  // namespace
