#pragma once
// Shaded presentation of a shape with optional texture coordinates that can be
// adapted to each face's proportions (tile, keep-aspect) — the kernel's own
// shaded builder has neither.
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ArrayOfTriangles.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_Presentation.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt2d.hxx>

class My_StdPrs_ShadedShape {
public:
    // Free edges and vertices as wireframe, the shape meshed when its mesh is too
    // coarse for the drawer, all faces as one triangle array, the face-mesh
    // boundaries when the shading aspect draws edges, and the face boundaries
    // when the drawer asks for them.
    static void Add(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape,
                    const Handle(Prs3d_Drawer)& drawer, bool hasTexels, const gp_Pnt2d& uvOrigin,
                    const gp_Pnt2d& uvRepeat, const gp_Pnt2d& uvScale, bool tile, bool keepAspect);
    // Without texture coordinates.
    static void Add(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape,
                    const Handle(Prs3d_Drawer)& drawer);

    // The triangles of every meshed face, with normals and, when hasTexels is
    // set, texture coordinates; degenerate triangles are skipped. Null when the
    // faces hold fewer than 3 nodes or no triangle.
    static Handle(Graphic3d_ArrayOfTriangles) Triangles(const TopoDS_Shape& shape, bool hasTexels,
                                                        const gp_Pnt2d& uvOrigin, const gp_Pnt2d& uvRepeat,
                                                        const gp_Pnt2d& uvScale, bool tile, bool keepAspect);
    // The sides of each face's mesh that belong to one triangle only: the outline
    // of every face, not its inner triangle edges. Null when there are none.
    static Handle(Graphic3d_ArrayOfSegments) MeshBoundaries(const TopoDS_Shape& shape);

    // The repeat and scale for a face whose parameter range is du × dv: tile
    // stretches the repeat along the longer direction, keep-aspect (when tile is
    // off) multiplies both scales by the ratio of the longer to the shorter range.
    static void FaceTextureFactors(double du, double dv, bool tile, bool keepAspect, gp_Pnt2d& repeat,
                                   gp_Pnt2d& scale);
};
