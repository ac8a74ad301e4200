#pragma once
// Object snap: which snap point of the entities under the cursor a pick takes.
// The search asks the detected entities for their candidate points mode by mode
// and keeps the one nearest to the cursor in whole pixels among those the view
// shows; the view-side form first picks the entities within the aperture.
#include "database/VexlorDbObject.h"

#include <V3d_View.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class DrawingDisplay;
class VexlorDatabase;
class VexlorView;

struct SnapHit {
    int mode = 0;        // the snap mode of the point found, 0 when nothing snapped
    gp_Pnt point;        // the snap point, or the point under the cursor on the picking plane
    bool valid = false;  // false only when nothing snapped and the plane is seen edge-on
};

// The best candidate so far, compared by squared whole-pixel distance to the cursor.
class SnapCandidateChooser {
public:
    using Projector = std::function<QPoint(const gp_Pnt&)>;
    // viewSize: the view's pixels, (0, 0) to (width - 1, height - 1).
    SnapCandidateChooser(const QPoint& cursor, const QSize& viewSize, Projector toPixel);

    // Offers a list; true when one of its points became the best. A point drawn
    // outside the view is passed over: the pick would take a point nobody saw,
    // with its marker out of sight. The very first candidate shown is taken as
    // it is, later ones only when strictly nearer.
    bool Offer(const PointList& candidates);
    bool HasBest() const { return best_.has_value(); }
    const gp_Pnt& Best() const { return *best_; }

private:
    QPoint cursor_;
    QSize viewSize_;
    Projector toPixel_;
    std::optional<gp_Pnt> best_;
    long long bestDistance_ = 0;
};

struct SnapQuery {
    int mode = 0;                  // snap-mode bits in force
    QPoint cursor;                 // physical pixels
    QSize viewSize;                // candidates outside are not offered
    SnapCandidateChooser::Projector toPixel;
    std::optional<gp_Pnt> base;    // the request's base point (perpendicular, tangent)
    gp_Ax3 ucs;                    // the view's UCS (quadrants)
    gp_Pnt rayOrigin;              // the pick ray through the cursor (nearest)
    gp_Dir rayDirection;
};

// Asks the detected entities, in detection order, for their candidates: end, mid,
// perpendicular and tangent (with a base), quadrant, centre, insertion, node, the
// intersections with every later detected entity (itself included), and nearest
// while nothing at all was accepted. A kernel failure of one query counts as no
// candidates. mode 0 when nothing was accepted.
SnapHit SearchSnapCandidates(const std::vector<const VexlorDbObject*>& detected, const SnapQuery& query);

// The entities of the drawing whose presentations a point pick at the cursor
// detects with the given pixel tolerance, each once, in the selector's order.
// What the display draws is made pickable first; the context's pixel tolerance
// is set back to restoreTolerance afterwards.
std::vector<const VexlorDbObject*> DetectEntities(const VexlorView& view, const VexlorDatabase& database,
                                                  DrawingDisplay& display, const QPoint& cursor, int tolerance,
                                                  int restoreTolerance);

// The snap point under the cursor: entities detected within half the aperture,
// the search above, and otherwise the point under the cursor on the plane (the one
// given, else the view's UCS; through the base point when there is one).
SnapHit FindSnapPoint(const VexlorView& view, const VexlorDatabase& database, DrawingDisplay& display,
                      const QPoint& cursor, int mode, const std::optional<gp_Pnt>& base, const gp_Ax3* plane,
                      int apertureSize, int pickboxSize);

// The pixel of a model point in a kernel view (as V3d_View::Convert gives it).
QPoint ProjectToPixel(const Handle(V3d_View)& view, const gp_Pnt& p);

// The same for many points: the window size is asked once (each ask is a round
// trip to the display server), the camera at every call.
class PixelProjector {
public:
    explicit PixelProjector(const Handle(V3d_View)& view);
    QPoint operator()(const gp_Pnt& p) const;
    QSize ViewSize() const { return QSize(width_, height_); }

private:
    Handle(V3d_View) view_;
    int width_ = 0;
    int height_ = 0;
};
