#include "interaction/SelectionPicking.h"

#include "interaction/ViewAffinity.h"

#include <Aspect_Window.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <StdSelect_ViewerSelector3d.hxx>

#include <algorithm>
#include <cmath>

namespace {

// The distinct objects of the selector's last pick, in its order.
std::vector<Handle(AIS_InteractiveObject)> PickedObjects(const Handle(StdSelect_ViewerSelector3d)& selector)
{
    std::vector<Handle(AIS_InteractiveObject)> objects;
    for (int i = 1; i <= selector->NbPicked(); ++i) {
        const Handle(SelectMgr_EntityOwner) owner = selector->Picked(i);
        if (owner.IsNull() || !owner->HasSelectable())
            continue;
        const Handle(AIS_InteractiveObject) object = Handle(AIS_InteractiveObject)::DownCast(owner->Selectable());
        if (!object.IsNull() && std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }
    return objects;
}

}  // namespace

Handle(AIS_InteractiveObject) DetectSingle(const Handle(AIS_InteractiveContext)& context,
                                           const Handle(V3d_View)& view, const QPoint& pixel)
{
    if (context.IsNull() || view.IsNull())
        return nullptr;
    // The status tells detection from none, not how many objects were found: two
    // overlapping objects also report "only one detected".
    const AIS_StatusOfDetection status = context->MoveTo(pixel.x(), pixel.y(), view, false);
    if (status == AIS_SOD_Nothing || status == AIS_SOD_Error)
        return nullptr;
    const std::vector<Handle(AIS_InteractiveObject)> objects = PickedObjects(context->MainSelector());
    return objects.size() == 1 ? objects.front() : Handle(AIS_InteractiveObject)();
}

std::vector<Handle(AIS_InteractiveObject)> CollectInWindow(const Handle(AIS_InteractiveContext)& context,
                                                           const Handle(V3d_View)& view, const QPoint& corner1,
                                                           const QPoint& corner2)
{
    if (context.IsNull() || view.IsNull())
        return {};
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    selector->Pick(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                   std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y()), view);
    return PickedObjects(selector);
}

CrossingSamples CrossingSamplePoints(const QPoint& corner1, const QPoint& corner2)
{
    CrossingSamples samples;
    const int left = std::min(corner1.x(), corner2.x());
    const int top = std::min(corner1.y(), corner2.y());
    const double w = std::abs(corner1.x() - corner2.x());
    const double h = std::abs(corner1.y() - corner2.y());
    if (w <= 0 || h <= 0)
        return samples;
    const double cell = std::sqrt(w * h / 100.);
    const int nx = int(std::ceil(w / cell));
    const int ny = int(std::ceil(h / cell));
    const double sx = w / nx, sy = h / ny;
    samples.tolerance = int(std::ceil(std::max(sx, sy) / std::sqrt(2.)));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            samples.centres.emplace_back(int(left + (w - (nx - 1) * sx) / 2 + i * sx),
                                         int(top + (h - (ny - 1) * sy) / 2 + j * sy));
    return samples;
}

std::vector<Handle(AIS_InteractiveObject)> CollectInRectangle(const Handle(AIS_InteractiveContext)& context,
                                                              const Handle(V3d_View)& view, const QPoint& corner1,
                                                              const QPoint& corner2)
{
    std::vector<Handle(AIS_InteractiveObject)> objects;
    const CrossingSamples samples = CrossingSamplePoints(corner1, corner2);
    if (context.IsNull() || view.IsNull() || samples.centres.empty())
        return objects;
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    const int previous = context->PixelTolerance();
    context->SetPixelTolerance(samples.tolerance);
    for (const QPoint& c : samples.centres) {
        selector->Pick(c.x(), c.y(), view);
        for (const Handle(AIS_InteractiveObject)& object : PickedObjects(selector))
            if (std::find(objects.begin(), objects.end(), object) == objects.end())
                objects.push_back(object);
    }
    context->SetPixelTolerance(previous);
    return objects;
}

// ---------------------------------------------------------------- band

SelectionBand::~SelectionBand()
{
    Release();
}

void SelectionBand::Draw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                         const QPoint& corner1, const QPoint& corner2, bool window)
{
    if (context.IsNull() || view.IsNull())
        return;
    if (!band_.IsNull() && (context_ != context || view_ != view || window_ != window))
        Release();
    if (band_.IsNull()) {
        context_ = context;
        view_ = view;
        window_ = window;
        const Quantity_Color colour(window ? Quantity_NOC_GREEN : Quantity_NOC_RED);
        // The fill is 60 % opaque.
        band_ = new AIS_RubberBand(colour, Aspect_TOL_SOLID, colour, 0.4, 1.0);
    }
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    // The band counts pixels from the bottom left.
    band_->SetRectangle(std::min(corner1.x(), corner2.x()), height - std::max(corner1.y(), corner2.y()),
                        std::max(corner1.x(), corner2.x()), height - std::min(corner1.y(), corner2.y()));
    if (!context_->IsDisplayed(band_)) {
        context_->Display(band_, 0, -1, false);
        ShowOnlyInView(context_, band_, view_);
    } else {
        context_->Redisplay(band_, false);
    }
    view_->Redraw();
}

void SelectionBand::Release()
{
    if (band_.IsNull())
        return;
    if (!context_.IsNull()) {
        context_->Remove(band_, false);
        if (!view_.IsNull())
            view_->Redraw();
    }
    band_.Nullify();
    context_.Nullify();
    view_.Nullify();
}
