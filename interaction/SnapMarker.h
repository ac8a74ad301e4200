#pragma once
// The snap marker and its label: a symbol per snap mode drawn around the snap
// point's pixel, and the mode's name in a small box beside it. Drawn by an own
// screen-space object (no selection, top on-screen layer) so that it never takes
// part in picking and stays the same size whatever the zoom.
#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <V3d_View.hxx>

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// A marker's symbol in pixels around the snap point, y growing downwards.
struct SnapMarkerShape {
    std::vector<std::vector<QPointF>> outlines;  // polylines
    std::vector<std::vector<QPointF>> fills;     // convex polygons
    double lineWidth = 1.;
    double crossWidth = 1.;                      // the node's cross
    std::vector<std::vector<QPointF>> crosses;   // lines drawn with crossWidth
};
SnapMarkerShape SnapMarkerGeometry(int mode);

// The label box for a text `textWidth` pixels wide beside the pixel; it moves to
// the left or above the point where the view ends. The text starts at
// (left + 3, top + 15).
QRect SnapLabelBox(const QPoint& pixel, int textWidth, const QSize& viewSize);
// The label's width in pixels (the monospaced 12-pixel font).
int SnapLabelWidth(const QString& text);

// The screen-space object that shows the marker and label.
class SnapMarkerPrs : public AIS_InteractiveObject {
    DEFINE_STANDARD_RTTIEXT(SnapMarkerPrs, AIS_InteractiveObject)
public:
    SnapMarkerPrs();
    // mode 0 shows nothing.
    void SetMarker(const QPoint& pixel, int mode, const QString& label, const QSize& viewSize);
    int Mode() const { return mode_; }
    QPoint Pixel() const { return pixel_; }
    QRect LabelBox() const { return labelBox_; }

    void Compute(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Presentation)& prs,
                 const Standard_Integer mode) override;
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}
    bool AcceptDisplayMode(const Standard_Integer mode) const override { return mode == 0; }

private:
    QPoint pixel_;
    int mode_ = 0;
    QString label_;
    QRect labelBox_;
};

// Draws the marker of the mode at the point into the request's overlay (made on
// first use; mode 0 clears it), in that view only, and redraws the view. An overlay
// of another kind (the selection band) is replaced. GUI thread.
void DrawSnapMarker(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                    Handle(AIS_InteractiveObject)& overlay, const gp_Pnt& point, int mode);
// Removes an overlay (marker or band) from the context and releases it; redraws the view.
void ReleaseOverlay(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                    Handle(AIS_InteractiveObject)& overlay);
