#pragma once
// Polar tracking: a point near one of the rays through the base point (every
// quarter or eighth of a turn in the UCS plane) is pulled onto that ray. The
// tracking line is the dotted infinite line shown along the ray in use.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Line.hxx>
#include <V3d_View.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>

#include <functional>

class RenderOrigin;

struct PolarTrackResult {
    bool tracked = false;  // the point was pulled onto `line`
    gp_Pnt point;
    gp_Lin line;
};

// 8 rays for 8, four for any other count.
int PolarRayCount(int quadrants);

// Tries the lines through the base (each stands for two opposite rays), starting
// along the UCS X axis and turning about the UCS Z axis; the first line whose
// distance from the point, in pixels (toPixels), is not more than the tolerance
// takes the point onto it. A point within 1e-7 of the base is not tracked.
PolarTrackResult PolarTrackPoint(const gp_Pnt& base, const gp_Pnt& point, const gp_Ax3& ucs, int quadrants,
                                 int tolerancePixels, const std::function<int(double)>& toPixels);

// The same with the view's scale.
PolarTrackResult PolarTrackPoint(const Handle(V3d_View)& view, const gp_Pnt& base, const gp_Pnt& point,
                                 const gp_Ax3& ucs, int quadrants, int tolerancePixels);

// The dotted grey tracking line along `line`, shown in that view only: made on the
// first call, moved by later ones; drawn from the previews' origin when one is
// given. GUI thread.
void ShowTrackingLine(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                      Handle(AIS_Line)& tracking, const gp_Lin& line, const RenderOrigin* origin = nullptr);
// Removes it from the context (redrawing what follows the pointer) and releases it.
void HideTrackingLine(const Handle(AIS_InteractiveContext)& context, Handle(AIS_Line)& tracking);
