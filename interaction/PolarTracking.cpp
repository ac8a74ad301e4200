#include "interaction/PolarTracking.h"

#include "interaction/ViewAffinity.h"

#include <Geom_Line.hxx>
#include <Prs3d_LineAspect.hxx>
#include <gp_Ax1.hxx>

#include <cmath>

int PolarRayCount(int quadrants)
{
    return quadrants == 8 ? 8 : 4;
}

PolarTrackResult PolarTrackPoint(const gp_Pnt& base, const gp_Pnt& point, const gp_Ax3& ucs, int quadrants,
                                 int tolerancePixels, const std::function<int(double)>& toPixels)
{
    PolarTrackResult result;
    result.point = point;
    if (base.Distance(point) <= 1e-7)
        return result;
    const int rays = PolarRayCount(quadrants);
    const double step = 2. * M_PI / rays;
    const gp_Ax1 axis(base, ucs.Direction());
    gp_Lin line(base, ucs.XDirection());
    for (int k = 0; k < rays / 2; ++k) {
        if (toPixels(line.Distance(point)) <= tolerancePixels) {
            const gp_Dir& d = line.Direction();
            const double along = gp_Vec(base, point).Dot(gp_Vec(d));
            result.tracked = true;
            result.point = base.Translated(gp_Vec(d) * along);
            result.line = line;
            return result;
        }
        line.Rotate(axis, step);
    }
    return result;
}

PolarTrackResult PolarTrackPoint(const Handle(V3d_View)& view, const gp_Pnt& base, const gp_Pnt& point,
                                 const gp_Ax3& ucs, int quadrants, int tolerancePixels)
{
    return PolarTrackPoint(base, point, ucs, quadrants, tolerancePixels,
                           [&](double distance) { return int(view->Convert(distance)); });
}

TrackingLine::~TrackingLine()
{
    Hide();
}

void TrackingLine::Show(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                        const gp_Lin& line)
{
    if (!line_.IsNull() && context_ != context)
        Hide();
    if (line_.IsNull()) {
        context_ = context;
        line_ = new AIS_Line(new Geom_Line(line));
        // An own aspect: the context's default one is shared by every object.
        line_->Attributes()->SetLineAspect(
            new Prs3d_LineAspect(Quantity_Color(Quantity_NOC_GRAY), Aspect_TOL_DOT, 1.));
        context_->Display(line_, 0, -1, false);
        ShowOnlyInView(context_, line_, view);
        context_->UpdateCurrentViewer();
        return;
    }
    line_->SetLine(new Geom_Line(line));
    context_->Redisplay(line_, true);
}

void TrackingLine::Hide()
{
    if (line_.IsNull())
        return;
    if (!context_.IsNull())
        context_->Remove(line_, true);
    line_.Nullify();
    context_.Nullify();
}
