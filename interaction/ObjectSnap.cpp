/*
 * Finds the object-snap point under the cursor. FindSnapPoint picks entities within the aperture
 * through DetectEntities. It then builds a SnapQuery with a pixel projector and the eye ray.
 * SearchSnapCandidates asks each entity for the candidate points of every enabled mode, and
 * SnapCandidateChooser keeps the on-screen candidate nearest to the cursor in pixels. Without a
 * snap, the cursor is projected onto a plane instead.
 */
#include "interaction/ObjectSnap.h"

#include "database/VexlorDatabase.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "interaction/SelectionPicking.h"
#include "interaction/SnapModes.h"
#include "interaction/VexlorView.h"

#include <AIS_InteractiveContext.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <Standard_Failure.hxx>
#include <Aspect_Window.hxx>
#include <Graphic3d_Camera.hxx>
#include <StdSelect_ViewerSelector3d.hxx>

#include <QRect>

#include <algorithm>

SnapCandidateChooser::SnapCandidateChooser(const QPoint& cursor, const QSize& viewSize, Projector toPixel)
    : cursor_(cursor), viewSize_(viewSize), toPixel_(std::move(toPixel))
{
}

bool SnapCandidateChooser::Offer(const PointList& candidates)
{
    // True when any point of this list became the new best; the caller uses it to record the mode.
    bool accepted = false;
    const QRect shown(QPoint(0, 0), viewSize_);
    for (const gp_Pnt& p : candidates) {
        const QPoint pixel = toPixel_(p);
        // Points outside the view are ignored, even when they would be nearer.
        if (!shown.contains(pixel))
            continue;
        const QPoint d = pixel - cursor_;
        // The squared distance keeps the ordering without a square root, and long long keeps large
        // offsets from overflowing int. For example, an offset of (3, 4) gives 25.
        const long long distance = (long long)d.x() * d.x() + (long long)d.y() * d.y();
        // Strictly less: on a tie the earlier candidate stays, so the mode asked first keeps the
        // point.
        if (!best_ || distance < bestDistance_) {
            best_ = p;
            bestDistance_ = distance;
            accepted = true;
        }
    }
    return accepted;
}

namespace {

// An entity's answer to one query; a kernel failure (degenerate geometry, a pick
// ray parallel to a line) gives no candidates.
template <class Query>
PointList Ask(Query&& query)
{
    try {
        // Any Standard_Failure thrown by the query turns into an empty list, so one entity's
        // failure does not stop the search.
        return query();
    } catch (const Standard_Failure&) {
        return {};
    }
}

}  // namespace

SnapHit SearchSnapCandidates(const std::vector<const VexlorDbObject*>& detected, const SnapQuery& q)
{
    SnapCandidateChooser chooser(q.cursor, q.viewSize, q.toPixel);
    SnapHit hit;
    // The mode is set only when a list took the best, so it always names the mode of the final
    // best point.
    const auto offer = [&](int bit, const PointList& points) {
        if (chooser.Offer(points))
            hit.mode = bit;
    };
    const auto on = [&](int bit) { return (q.mode & bit) != 0; };

    for (size_t i = 0; i < detected.size(); ++i) {
        const VexlorDbObject& e = *detected[i];
        if (on(kSnapEndpoint))
            offer(kSnapEndpoint, Ask([&] { return e.GetEndPoints(); }));
        if (on(kSnapMidpoint))
            offer(kSnapMidpoint, Ask([&] { return e.GetMidPoints(); }));
        // Perpendicular and tangent points need a base point; without one they are skipped.
        if (q.base && on(kSnapPerpendicular))
            offer(kSnapPerpendicular, Ask([&] { return e.GetPerpendiculars(*q.base); }));
        if (q.base && on(kSnapTangent))
            offer(kSnapTangent, Ask([&] { return e.GetTangents(*q.base); }));
        if (on(kSnapQuadrant))
            offer(kSnapQuadrant, Ask([&] { return e.GetQuadrants(q.ucs); }));
        if (on(kSnapCenter))
            offer(kSnapCenter, Ask([&] { return e.GetCenters(); }));
        if (on(kSnapInsertion))
            offer(kSnapInsertion, Ask([&] { return e.GetInsertionPoints(); }));
        if (on(kSnapNode))
            offer(kSnapNode, Ask([&] { return e.GetNodes(); }));
        if (on(kSnapIntersection) || on(kSnapFaceIntersection)) {
            // j starts at i, so each pair is asked once, including an entity paired with itself.
            for (size_t j = i; j < detected.size(); ++j) {
                const VexlorDbObject& other = *detected[j];
                if (on(kSnapIntersection))
                    offer(kSnapIntersection, Ask([&] { return e.GetIntersections(other); }));
                if (on(kSnapFaceIntersection))
                    offer(kSnapFaceIntersection, Ask([&] { return e.GetFaceIntersections(other); }));
            }
        }
        // Nearest is only offered while no candidate has been accepted yet, so any other mode
        // takes precedence over it for later entities.
        if (on(kSnapNearest) && !chooser.HasBest())
            offer(kSnapNearest, Ask([&] { return e.GetNearest(q.rayOrigin, q.rayDirection); }));
    }
    if (chooser.HasBest())
        hit.point = chooser.Best();
    else
        hit.mode = 0;
    // A hit is valid only when some candidate was chosen.
    hit.valid = hit.mode != 0;
    return hit;
}

QPoint ProjectToPixel(const Handle(V3d_View)& view, const gp_Pnt& p)
{
    Standard_Integer x = 0, y = 0;
    view->Convert(p.X(), p.Y(), p.Z(), x, y);
    return QPoint(x, y);
}

PixelProjector::PixelProjector(const Handle(V3d_View)& view) : view_(view)
{
    // Without a view or window, width_ and height_ keep their initial values.
    if (!view_.IsNull() && !view_->Window().IsNull())
        view_->Window()->Size(width_, height_);
}

QPoint PixelProjector::operator()(const gp_Pnt& p) const
{
    // The rounding of V3d_View::Convert.
    const gp_Pnt ndc = view_->Camera()->Project(p);
    // Normalised coordinates from -1 to 1 are mapped to pixels, with y flipped. For example, in an
    // 800 by 600 view the centre (0, 0) gives x 400 and y 600 - 1 - 300 = 299.
    return QPoint(RealToInt((ndc.X() + 1) * 0.5 * width_), RealToInt(height_ - 1 - (ndc.Y() + 1) * 0.5 * height_));
}

std::vector<const VexlorDbObject*> DetectEntities(const VexlorView& view, const VexlorDatabase& database,
                                                  DrawingDisplay& display, const QPoint& cursor, int tolerance,
                                                  int restoreTolerance)
{
    std::vector<const VexlorDbObject*> entities;
    const Handle(AIS_InteractiveContext) context = view.GetContext();
    if (context.IsNull() || view.View().IsNull())
        return entities;
    display.EnsurePickable();
    const Handle(StdSelect_ViewerSelector3d)& selector = context->MainSelector();
    // The aperture tolerance applies to this pick only; restoreTolerance is set straight after it.
    context->SetPixelTolerance(tolerance);
    OrderPicksAsSeen(context);
    selector->Pick(cursor.x(), cursor.y(), view.View());
    context->SetPixelTolerance(restoreTolerance);

    std::vector<int> seen;
    for (const Handle(SelectMgr_EntityOwner)& owner : PickedOwnersOf(*selector)) {
        const int id = EntityIdOfOwner(owner);
        // Owners without an entity id, or with an id already seen, are skipped. For example,
        // owners of ids 5, 5 and 7 give entities 5 and 7.
        if (id < 0 || std::find(seen.begin(), seen.end(), id) != seen.end())
            continue;
        seen.push_back(id);
        const VexlorDbObject* entity = database.GetObjectPtr(id);
        // Objects that are not entities or are erased give no candidates.
        if (entity && entity->IsEntity() && !entity->IsErased())
            entities.push_back(entity);
    }
    return entities;
}

SnapHit FindSnapPoint(const VexlorView& view, const VexlorDatabase& database, DrawingDisplay& display,
                      const QPoint& cursor, int mode, const std::optional<gp_Pnt>& base, const gp_Ax3* plane,
                      int apertureSize, int pickboxSize)
{
    SnapHit hit;
    const Handle(V3d_View)& kernelView = view.View();
    if (kernelView.IsNull())
        return hit;
    if (mode != 0) {
        const std::vector<const VexlorDbObject*> detected =
            DetectEntities(view, database, display, cursor, apertureSize / 2, pickboxSize / 2);
        if (!detected.empty()) {
            SnapQuery query;
            query.mode = mode;
            query.cursor = cursor;
            const PixelProjector projector(kernelView);
            query.viewSize = projector.ViewSize();
            query.toPixel = projector;
            query.base = base;
            query.ucs = view.Ucs();
            double x, y, z, dx, dy, dz;
            // The cursor pixel converted to a 3D point, together with the view's projection
            // direction, forms the ray used for the nearest point.
            kernelView->Convert(cursor.x(), cursor.y(), x, y, z);
            kernelView->Proj(dx, dy, dz);
            query.rayOrigin = gp_Pnt(x, y, z);
            query.rayDirection = gp_Dir(dx, dy, dz);
            hit = SearchSnapCandidates(detected, query);
            if (hit.mode != 0)
                return hit;
        }
    }
    // The fallback for no mode, no detected entity or no candidate: mode 0 marks the point as not
    // snapped, and valid reports whether PixelToPlane found a point.
    hit.mode = 0;
    hit.valid = view.PixelToPlane(cursor, hit.point, base ? &*base : nullptr, plane);
    return hit;
}
