#pragma once
// The picks behind mouse selection: the one object under the cursor, the objects
// inside a window rectangle, and those touching a crossing rectangle. Pixels are
// physical with a top-left origin. GUI thread.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <AIS_RubberBand.hxx>
#include <V3d_View.hxx>

#include <QPoint>

#include <vector>

// The object under the cursor when exactly one distinct object is detected there
// (an already selected one counts); null for none or several. Moves the context's
// detection to the cursor (no redraw).
Handle(AIS_InteractiveObject) DetectSingle(const Handle(AIS_InteractiveContext)& context,
                                           const Handle(V3d_View)& view, const QPoint& pixel);

// Objects lying wholly inside the rectangle, each once, in the selector's order.
std::vector<Handle(AIS_InteractiveObject)> CollectInWindow(const Handle(AIS_InteractiveContext)& context,
                                                           const Handle(V3d_View)& view, const QPoint& corner1,
                                                           const QPoint& corner2);

// Objects inside or crossing the rectangle, found by point picks at the centres of
// about 100 cells with a tolerance of half a cell's diagonal (the context's
// tolerance is restored). A rectangle without width or height collects nothing.
std::vector<Handle(AIS_InteractiveObject)> CollectInRectangle(const Handle(AIS_InteractiveContext)& context,
                                                              const Handle(V3d_View)& view, const QPoint& corner1,
                                                              const QPoint& corner2);

// The cell centres CollectInRectangle picks at, and the tolerance it picks with.
struct CrossingSamples {
    std::vector<QPoint> centres;
    int tolerance = 0;
};
CrossingSamples CrossingSamplePoints(const QPoint& corner1, const QPoint& corner2);

// The filled selection rectangle of one view: green for a window, red for a
// crossing.
class SelectionBand {
public:
    SelectionBand() = default;
    ~SelectionBand();
    SelectionBand(const SelectionBand&) = delete;
    SelectionBand& operator=(const SelectionBand&) = delete;

    // Shows or moves the band between the corners and redraws the view.
    void Draw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view, const QPoint& corner1,
              const QPoint& corner2, bool window);
    // Removes it and redraws the view.
    void Release();
    bool IsShown() const { return !band_.IsNull(); }
    const Handle(AIS_RubberBand)& Presentation() const { return band_; }

private:
    Handle(AIS_InteractiveContext) context_;
    Handle(V3d_View) view_;
    Handle(AIS_RubberBand) band_;
    bool window_ = true;
};
