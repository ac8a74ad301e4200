#include "interaction/SelectionPicking.h"

#include "display/AIS_TexShape.h"
#include "display/EntityOwner.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/SnapMarker.h"
#include "interaction/ViewAffinity.h"

#include <Aspect_Window.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <StdSelect_ViewerSelector3d.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The owners of the selector's last pick in its order, one per entity (each curve
// a batch found; a solid's object may report several); owners without an entity
// id are kept once each.
std::vector<Handle(SelectMgr_EntityOwner)> PickedOwners(const Handle(StdSelect_ViewerSelector3d)& selector)
{
    std::vector<Handle(SelectMgr_EntityOwner)> owners;
    std::unordered_set<int> ids;
    std::unordered_set<const SelectMgr_EntityOwner*> others;
    for (const Handle(SelectMgr_EntityOwner)& owner : PickedOwnersOf(*selector)) {
        if (owner.IsNull() || !owner->HasSelectable())
            continue;
        const int id = EntityIdOfOwner(owner);
        if (id >= 0 ? ids.insert(id).second : others.insert(owner.get()).second)
            owners.push_back(owner);
    }
    return owners;
}

}  // namespace

void OrderPicksAsSeen(const Handle(AIS_InteractiveContext)& context)
{
    if (context.IsNull())
        return;
    const int mode = context->DisplayMode();
    context->MainSelector()->SetPickClosest(mode == AIS_Shaded || mode == AIS_TexShape::TexturedMode);
}

Handle(SelectMgr_EntityOwner) DetectSingle(const Handle(AIS_InteractiveContext)& context,
                                           const Handle(V3d_View)& view, const QPoint& pixel)
{
    if (context.IsNull() || view.IsNull())
        return nullptr;
    OrderPicksAsSeen(context);
    const AIS_StatusOfDetection status = context->MoveTo(pixel.x(), pixel.y(), view, false);
    if (status == AIS_SOD_Nothing || status == AIS_SOD_Error)
        return nullptr;
    // The hover highlights the selector's first owner after its own sort (depth and
    // priority as the view shows them, then distance to the cursor), and the click takes that one:
    // in a 2-D drawing every curve lies at one depth, so wherever two meet only
    // that order can tell them apart, as the hover shows it.
    const Handle(SelectMgr_EntityOwner) hovered = context->DetectedOwner();
    if (EntityIdOfOwner(hovered) >= 0)
        return hovered;
    // Something that is no entity in front: the first entity behind it.
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    for (int i = 1; i <= selector->NbPicked(); ++i)
        if (EntityIdOfOwner(selector->Picked(i)) >= 0)
            return selector->Picked(i);
    return nullptr;
}

std::vector<Handle(SelectMgr_EntityOwner)> CollectInWindow(const Handle(AIS_InteractiveContext)& context,
                                                          const Handle(V3d_View)& view, const QPoint& corner1,
                                                          const QPoint& corner2)
{
    if (context.IsNull() || view.IsNull())
        return {};
    OrderPicksAsSeen(context);
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    selector->Pick(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()),
                   std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y()), view);
    return PickedOwners(selector);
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

std::vector<Handle(SelectMgr_EntityOwner)> CollectInRectangle(const Handle(AIS_InteractiveContext)& context,
                                                              const Handle(V3d_View)& view, const QPoint& corner1,
                                                              const QPoint& corner2)
{
    std::vector<Handle(SelectMgr_EntityOwner)> objects;
    std::unordered_set<int> ids;
    std::unordered_set<const SelectMgr_EntityOwner*> others;
    const CrossingSamples samples = CrossingSamplePoints(corner1, corner2);
    if (context.IsNull() || view.IsNull() || samples.centres.empty())
        return objects;
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    // The set tolerance, not the effective one (which adds the entities' own).
    OrderPicksAsSeen(context);
    const int previous = selector->CustomPixelTolerance();
    context->SetPixelTolerance(samples.tolerance);
    for (const QPoint& c : samples.centres) {
        selector->Pick(c.x(), c.y(), view);
        for (const Handle(SelectMgr_EntityOwner)& owner : PickedOwners(selector)) {
            const int id = EntityIdOfOwner(owner);
            const bool fresh = id >= 0 ? ids.insert(id).second : others.insert(owner.get()).second;
            if (fresh)
                objects.push_back(owner);
        }
    }
    selector->SetPixelTolerance(previous);
    return objects;
}

// ---------------------------------------------------------------- band

void DrawSelectionBand(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                       Handle(AIS_InteractiveObject)& overlay, const QPoint& corner1, const QPoint& corner2,
                       bool window)
{
    if (context.IsNull() || view.IsNull())
        return;
    const Quantity_Color colour(window ? Quantity_NOC_GREEN : Quantity_NOC_RED);
    Handle(AIS_RubberBand) band = Handle(AIS_RubberBand)::DownCast(overlay);
    if (band.IsNull()) {
        ReleaseOverlay(context, view, overlay);
        // The fill is 60 % opaque.
        overlay = band = new AIS_RubberBand(colour, Aspect_TOL_SOLID, colour, 0.4, 1.0);
    }
    band->SetLineColor(colour);
    band->SetFillColor(colour);
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    // The band counts pixels from the bottom left.
    band->SetRectangle(std::min(corner1.x(), corner2.x()), height - std::max(corner1.y(), corner2.y()),
                       std::max(corner1.x(), corner2.x()), height - std::min(corner1.y(), corner2.y()));
    if (!context->IsDisplayed(band))
        context->Display(band, 0, -1, false);
    else
        context->Redisplay(band, false);
    ShowOnlyInView(context, band, view);
    RedrawOverlays(view);
}
