#pragma once
// The lights of a drawing's views: a soft ambient, a key light from over the
// viewer's upper left and a weaker fill from the lower right, both turning with
// the camera. Faces at different angles then shade differently from any side;
// the kernel's head-light along the line of sight lights every face of a box in
// an axonometric view alike. GUI thread.
#include <V3d_Viewer.hxx>

// Replaces the viewer's lights by these and switches them on.
void SetUpViewLights(const Handle(V3d_Viewer)& viewer);
