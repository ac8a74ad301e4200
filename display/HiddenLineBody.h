#pragma once
// What the hidden-line picture of a solid is computed from and drawn with,
// besides its visible lines.
#include <Prs3d_Presentation.hxx>
#include <TopoDS_Shape.hxx>

namespace HiddenLineBody {

// The shape the mesh-based hider can take. A solid meshed again for a view
// only in the faces it shows holds edges whose polygon on a finer face has
// more points than the one on its coarser neighbour, which the hider cannot
// pair (it throws, and the kernel draws every edge instead); its faces are
// then given each a copy of its own, with its mesh.
TopoDS_Shape ForHider(const TopoDS_Shape& shape);

// The shape's faces, from their mesh, filled in the view's background colour
// and drawn a little behind its lines: what lies behind the body (the curves
// of the drawing, other solids) is hidden as its own hidden edges are.
void AddOccluder(const Handle(Prs3d_Presentation)& prs, const TopoDS_Shape& shape);

}  // namespace HiddenLineBody
