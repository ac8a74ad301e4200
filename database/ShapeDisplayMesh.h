#pragma once
// The mesh a shape is shown with, made before the display takes the shape: the
// display's shaded, wireframe and pick builders find it fine enough and keep it.
// Its fineness is the kernel's default for a presentation: a chord at most 0.4 %
// of the shape's longest side from the surface, and 20 degrees between normals.
#include <vector>

#include <TopoDS_Shape.hxx>

// Whether the shape holds a mesh at least that fine.
bool MeshedForDisplay(const TopoDS_Shape& shape);

// Meshes the shape when it holds no mesh that fine; `parallel` meshes its faces
// on all cores. Kernel failures reach the caller.
void MeshForDisplay(const TopoDS_Shape& shape, bool parallel = false);

// Meshes the shapes on all cores, each to its own size. Shapes that share faces
// or edges are meshed on one thread, as the mesher writes into them. A shape the
// mesher fails on is left as it is (the display shows it as wireframe).
void MeshForDisplay(const std::vector<TopoDS_Shape>& shapes);

// The indices of the shapes in groups that share no face or edge between them.
std::vector<std::vector<size_t>> GroupsSharingGeometry(const std::vector<TopoDS_Shape>& shapes);
