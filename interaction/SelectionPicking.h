#pragma once
// The picks behind mouse selection: the one object under the cursor, the objects
// inside a window rectangle, and those touching a crossing rectangle. Pixels are
// physical with a top-left origin. GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <AIS_RubberBand.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <V3d_View.hxx>

#include <QPoint>

#include <vector>

// Sets the order of the selector's picks to what the drawing's views show. In
// wireframe, and with hidden lines removed (each object's own only), a person sees
// a curve through a solid and expects to pick it: the higher priority (curves
// over every part of a shape) comes before depth. Shaded or textured, faces hide
// what lies behind them: the nearest comes first. Set before each pick.
void OrderPicksAsSeen(const Handle(AIS_InteractiveContext)& context);

// The pick owner of the entity under the cursor: the one the hover highlights,
// the selector's first after its sort (in the view's order, then nearest the
// cursor; an already selected one counts; owners without an entity
// id, such as the UCS icon's, do not). Null for none. Moves the context's
// detection to the cursor (no redraw).
Handle(SelectMgr_EntityOwner) DetectSingle(const Handle(AIS_InteractiveContext)& context,
                                           const Handle(V3d_View)& view, const QPoint& pixel);

// Owners of the entities lying wholly inside the rectangle, one per entity, in the
// selector's order (owners without an entity id included: callers skip them).
std::vector<Handle(SelectMgr_EntityOwner)> CollectInWindow(const Handle(AIS_InteractiveContext)& context,
                                                          const Handle(V3d_View)& view, const QPoint& corner1,
                                                          const QPoint& corner2);

// Owners of the entities inside or crossing the rectangle, found by point picks at
// the centres of about 100 cells with a tolerance of half a cell's diagonal (the
// context's tolerance is restored). A rectangle without width or height collects nothing.
std::vector<Handle(SelectMgr_EntityOwner)> CollectInRectangle(const Handle(AIS_InteractiveContext)& context,
                                                              const Handle(V3d_View)& view, const QPoint& corner1,
                                                              const QPoint& corner2);

// The cell centres CollectInRectangle picks at, and the tolerance it picks with.
struct CrossingSamples {
    std::vector<QPoint> centres;
    int tolerance = 0;
};
CrossingSamples CrossingSamplePoints(const QPoint& corner1, const QPoint& corner2);

// Shows or moves the filled selection rectangle between the corners in the
// request's overlay (green for a window, red for a crossing), in that view only,
// and redraws the view. An overlay of another kind (the snap marker) is replaced.
void DrawSelectionBand(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                       Handle(AIS_InteractiveObject)& overlay, const QPoint& corner1, const QPoint& corner2,
                       bool window);
