/*
 * Meshes shapes to the kernel's default presentation fineness, skipping any shape that already
 * holds a mesh that fine. For a batch, shapes that reach the same face or edge are joined into
 * groups. Groups are meshed in parallel, but each group is meshed by one thread, so no two threads
 * write into shared geometry. A shape whose meshing throws stays unmeshed.
 */
#include "database/ShapeDisplayMesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <OSD_Parallel.hxx>
#include <Prs3d_Drawer.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopExp_Explorer.hxx>

#include <numeric>
#include <thread>
#include <unordered_map>

#include "support/FreedMemory.h"

namespace {

// A new presentation's drawer, whose defaults the display's objects keep.
Handle(Prs3d_Drawer) DisplayDrawer() { return new Prs3d_Drawer(); }

// A null shape is skipped, as is a shape already tessellated to the drawer's fineness.
void MeshIfNeeded(const TopoDS_Shape& shape, bool parallel)
{
    if (shape.IsNull())
        return;
    const Handle(Prs3d_Drawer) drawer = DisplayDrawer();
    if (StdPrs_ToolTriangulatedShape::IsTessellated(shape, drawer))
        return;
    // The drawer gives an absolute deflection derived from the shape's size, hence the false
    // relative flag below.
    const double deflection = StdPrs_ToolTriangulatedShape::GetDeflection(shape, drawer);
    // The temporary does the meshing in its constructor, writing the triangulation into the shape.
    BRepMesh_IncrementalMesh(shape, deflection, /*relative*/ false, drawer->DeviationAngle(), parallel);
}

}  // namespace

bool MeshedForDisplay(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && StdPrs_ToolTriangulatedShape::IsTessellated(shape, DisplayDrawer());
}

void MeshForDisplay(const TopoDS_Shape& shape, bool parallel)
{
    // The mesher frees and allocates a megabyte block per face.
    KeepFreedMemory();
    MeshIfNeeded(shape, parallel);
}

std::vector<std::vector<size_t>> GroupsSharingGeometry(const std::vector<TopoDS_Shape>& shapes)
{
    std::vector<size_t> parent(shapes.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    const auto root = [&parent](size_t i) {
        // Path halving: each step points i at its grandparent, keeping trees shallow.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // The first shape met with each face and edge; a later one joins its group.
    std::unordered_map<const TopoDS_TShape*, size_t> firstWith;
    for (size_t i = 0; i < shapes.size(); ++i)
        for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE})
            for (TopExp_Explorer it(shapes[i], type); it.More(); it.Next()) {
                // Keyed by the shared TShape, so the same face under another location or
                // orientation still matches.
                const auto [at, added] = firstWith.emplace(it.Current().TShape().get(), i);
                if (!added)
                    parent[root(i)] = root(at->second);
            }
    std::vector<std::vector<size_t>> groups;
    std::unordered_map<size_t, size_t> groupOfRoot;
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Groups are numbered in order of their lowest index, and the indices within a group stay
        // ascending.
        const auto [at, added] = groupOfRoot.emplace(root(i), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

void MeshForDisplay(const std::vector<TopoDS_Shape>& shapes)
{
    if (shapes.empty())
        return;
    KeepFreedMemory();
    const std::vector<std::vector<size_t>> groups = GroupsSharingGeometry(shapes);
    // Fewer groups than cores: the mesher spreads each shape's faces over them too.
    const bool facesInParallel = groups.size() < std::max(1u, std::thread::hardware_concurrency());
    // The last argument runs the loop on the calling thread when there is at most one group.
    OSD_Parallel::For(
        0, int(groups.size()),
        [&](int g) {
            for (size_t i : groups[size_t(g)]) {
                try {
                    // Turns signals such as access violations into Standard_Failure, so they are
                    // caught here.
                    OCC_CATCH_SIGNALS
                    MeshIfNeeded(shapes[i], facesInParallel);
                } catch (const Standard_Failure&) {
                    // Shown as wireframe.
                }
            }
        },
        groups.size() < 2);
}
