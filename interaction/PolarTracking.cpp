/*
 * Pulls a point onto one of the evenly spaced lines through a base point in the UCS plane when the
 * point lies within a pixel tolerance of that line. It also shows or hides the dotted line along
 * the ray in use. PolarTrackPoint measures in model units and converts to pixels with a caller's
 * function, or with the view's scale. ShowTrackingLine creates the AIS_Line on its first call and
 * then only moves it; HideTrackingLine removes and releases it.
 */
#include "interaction/PolarTracking.h"

#include "display/RenderOrigin.h"

#include "interaction/OverlayRedraw.h"
#include "interaction/ViewAffinity.h"
#include "support/Tolerance.h"

#include <Geom_Line.hxx>
#include <Prs3d_LineAspect.hxx>
#include <gp_Ax1.hxx>

#include <cmath>

int PolarRayCount(int quadrants)
{
    // Only 8 gives eight rays; every other value, including 0 or negative ones, gives four.
    return quadrants == 8 ? 8 : 4;
}

PolarTrackResult PolarTrackPoint(const gp_Pnt& base, const gp_Pnt& point, const gp_Ax3& ucs, int quadrants,
                                 int tolerancePixels, const std::function<int(double)>& toPixels)
{
    PolarTrackResult result;
    result.point = point;
    // Near the base the direction to the point is undefined, so the point is returned unchanged
    // and untracked.
    if (base.Distance(point) <= kTolerance)
        return result;
    const int rays = PolarRayCount(quadrants);
    // Example: 4 rays give a step of pi/2, so lines at 0 and 90 degrees are tried. 8 rays give
    // pi/4, so lines at 0, 45, 90 and 135 degrees are tried.
    const double step = 2. * M_PI / rays;
    const gp_Ax1 axis(base, ucs.Direction());
    gp_Lin line(base, ucs.XDirection());
    // Only half the rays are tried, since each line also covers the opposite ray.
    for (int k = 0; k < rays / 2; ++k) {
        if (toPixels(line.Distance(point)) <= tolerancePixels) {
            const gp_Dir& d = line.Direction();
            // Signed length of base-to-point along the line. The result is the foot of the
            // perpendicular and may fall on either side of the base.
            const double along = gp_Vec(base, point).Dot(gp_Vec(d));
            result.tracked = true;
            result.point = base.Translated(gp_Vec(d) * along);
            result.line = line;
            return result;
        }
        // The line is turned about the UCS Z axis through the base, so every candidate stays in
        // the UCS plane.
        line.Rotate(axis, step);
    }
    return result;
}

PolarTrackResult PolarTrackPoint(const Handle(V3d_View)& view, const gp_Pnt& base, const gp_Pnt& point,
                                 const gp_Ax3& ucs, int quadrants, int tolerancePixels)
{
    // V3d_View::Convert turns a model distance into a pixel count, truncated to int here.
    return PolarTrackPoint(base, point, ucs, quadrants, tolerancePixels,
                           [&](double distance) { return int(view->Convert(distance)); });
}

void ShowTrackingLine(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                      Handle(AIS_Line)& tracking, const gp_Lin& line, const RenderOrigin* origin)
{
    if (context.IsNull())
        return;
    // Relative to the previews' origin, near what the view shows.
    const gp_XYZ offset =
        !tracking.IsNull() ? tracking->LocalTransformation().TranslationPart() : origin ? origin->Origin() : gp_XYZ();
    // The geometry is stored relative to that offset; Place then puts it back at the offset for
    // display.
    const Handle(Geom_Line) local = new Geom_Line(line.Translated(-gp_Vec(offset)));
    if (tracking.IsNull()) {
        tracking = new AIS_Line(local);
        // An own aspect: the context's default one is shared by every object.
        tracking->Attributes()->SetLineAspect(
            new Prs3d_LineAspect(Quantity_Color(Quantity_NOC_GRAY), Aspect_TOL_DOT, 1.));
        if (origin)
            origin->Place(tracking, RenderOrigin::Layer::Pointer);
        PutAbovePointerLayer(tracking);
        // Display mode 0, and selection mode -1 so the line is not activated for picking. Updating
        // the viewer is left to RedrawOverlays below.
        context->Display(tracking, 0, -1, false);
    } else {
        tracking->SetLine(local);
        context->Redisplay(tracking, false);
    }
    // Hidden in every other view of the context.
    ShowOnlyInView(context, tracking, view);
    RedrawOverlays(view);
}

void HideTrackingLine(const Handle(AIS_InteractiveContext)& context, Handle(AIS_Line)& tracking)
{
    if (tracking.IsNull())
        return;
    // With a null context the handle is still released.
    if (!context.IsNull())
        context->Remove(tracking, false);
    tracking.Nullify();
    RedrawOverlays(context);
}
