/*
 * A pointer move or click answers the waiting point request as follows. The request is read under
 * the read lock, the snap is searched under the database's store lock only, and each write goes
 * through Answers under the write lock, so results for a request that has ended are dropped. A
 * move shows the snap marker and, when a base point exists, polar tracking and the dragged
 * preview; a click stores the picked point and clears the request.
 */
#include "interaction/PointPicking.h"

#include "display/DrawingDisplay.h"
#include "interaction/DraftingSettings.h"
#include "interaction/DraggerHost.h"
#include "interaction/DrawingSession.h"
#include "interaction/DrawingViews.h"
#include "interaction/LineInputModel.h"
#include "interaction/ObjectSnap.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/PolarTracking.h"
#include "interaction/SharedInputState.h"
#include "interaction/SnapMarker.h"
#include "interaction/SnapModes.h"
#include "interaction/ThreadQueue.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"

namespace {

// The point request a move or click read is still the one waiting.
bool Answers(const InputState& input, uint64_t request)
{
    // Both the kind and the number must match, so a result searched for one point request is never
    // written into a later one.
    return input.request == InputState::Request::Point && input.pointRequest == request;
}

}  // namespace

std::optional<PointPicking::RequestRead> PointPicking::ReadRequest(VexlorView& view) const
{
    if (view.View().IsNull())
        return std::nullopt;
    // The view is made the input view before the request check, so this happens even when no point
    // request waits.
    parts_.views.InputWorksIn(&view);
    const InputReadLock input = parts_.input.LockRead();
    if (input->request != InputState::Request::Point)
        return std::nullopt;
    RequestRead read;
    // A base point exists only while a dragger does; without one, a move draws the marker and
    // stops.
    if (input->dragger)
        read.base = input->dragger->GetBasePoint();
    read.plane = input->plane;
    read.snapMode = input->snapMode;
    read.oneShotSnap = input->oneShotSnap;
    read.request = input->pointRequest;
    return read;
}

std::optional<SnapHit> PointPicking::SnapFor(const VexlorView& view, const QPoint& pixel, const RequestRead& read,
                                             StoreBusy busy) const
{
    // Searched without the input lock: the worker may end the request meanwhile,
    // which the caller checks again under the write lock.
    const VexlorDatabase& db = parts_.session.Database();
    // Only the Skip form can fail to get the lock; a failed try returns no hit, and Move then
    // leaves the marker as it was.
    const auto store = busy == StoreBusy::Wait ? db.LockStoreRead() : db.TryLockStoreRead();
    if (!store.owns_lock())
        return std::nullopt;
    const DraftingSettings& settings = parts_.owner.GetDraftingSettings();
    // A null plane means FindSnapPoint falls back to the view's UCS.
    return FindSnapPoint(view, db, parts_.session.Display(), pixel, read.snapMode, read.base,
                         read.plane ? &*read.plane : nullptr, settings.UsableApertureSize(),
                         settings.UsablePickboxSize());
}

void PointPicking::Move(VexlorView& view, const QPoint& pixel)
{
    const std::optional<RequestRead> read = ReadRequest(view);
    if (!read)
        return;
    // A store being changed just now is not searched: the next move will be.
    const std::optional<SnapHit> hit = SnapFor(view, pixel, *read, StoreBusy::Skip);
    if (!hit)
        return;
    const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
    const std::optional<gp_Pnt>& base = read->base;
    const std::optional<gp_Ax3>& plane = read->plane;
    {
        const InputWriteLock input = parts_.input.LockWrite();
        if (!Answers(*input, read->request))
            return;  // the request ended (or another began) while the snap was searched
        // The marker goes into input->overlay, the same slot that EndSnapMarker and Click's
        // ReleaseOverlay later change.
        DrawSnapMarker(context, view.View(), input->overlay, hit->point, hit->mode);
    }
    if (!base)
        return;  // without a preview, moves give the worker nothing to do

    gp_Pnt p;
    // The raw cursor point on the plane through the base is used for the drag, not the snap point;
    // if the plane cannot be reached, no drag happens.
    if (!view.PixelToPlane(pixel, p, &*base, plane ? &*plane : nullptr))
        return;
    const gp_Ax3 ucs = view.Ucs();
    const DraftingSettings& settings = parts_.owner.GetDraftingSettings();
    const InputWriteLock input = parts_.input.LockWrite();
    if (!Answers(*input, read->request))
        return;
    // Polar tracking applies only when no object snap was accepted, so a snapped point wins over a
    // tracked angle; the tolerance is half the aperture in pixels.
    if (settings.PolarMode && hit->mode == 0) {
        const PolarTrackResult tracked = PolarTrackPoint(view.View(), *base, p, plane ? *plane : ucs,
                                                         settings.PolarQuadrants, settings.UsableApertureSize() / 2);
        if (tracked.tracked) {
            ShowTrackingLine(context, view.View(), input->trackingLine, tracked.line,
                             parts_.previews.DraggerOrigin());
            p = tracked.point;
        } else {
            // Each non-tracking move hides the line, so a line from an earlier move does not stay
            // on screen.
            HideTrackingLine(context, input->trackingLine);
        }
    } else {
        HideTrackingLine(context, input->trackingLine);
    }
    // The tracked or plane point is recorded and dragged under the same lock, so the stored point
    // and the preview agree.
    input->lastDraggedPoint = p;
    if (input->dragger)
        input->dragger->SafeDrag(p, ucs);
    parts_.worker.Push({});
}

void PointPicking::EndSnapMarker(VexlorView& view)
{
    if (view.View().IsNull())
        return;
    const InputWriteLock input = parts_.input.LockWrite();
    // The overlay may be a selection band instead, which stays.
    const Handle(SnapMarkerPrs) marker = Handle(SnapMarkerPrs)::DownCast(input->overlay);
    // Redraws only a marker that shows a snap, drawing it with mode 0, so repeated leaves do
    // nothing.
    if (!marker.IsNull() && marker->Mode() != 0)
        DrawSnapMarker(parts_.session.Context(), view.View(), input->overlay, gp_Pnt(), 0);
}

void PointPicking::Click(VexlorView& view, const QPoint& pixel)
{
    const std::optional<RequestRead> read = ReadRequest(view);
    if (!read)
        return;
    // With Wait the search waits for the store instead of returning none, which is why the result
    // is dereferenced directly.
    const SnapHit hit = *SnapFor(view, pixel, *read, StoreBusy::Wait);  // held off only while objects go in
    const int mode = read->snapMode;
    // A one-shot snap needs a hit of exactly the requested mode; anything else, including no snap,
    // clears the one-shot flag, prints the failure and keeps the request waiting for another
    // click.
    if (read->oneShotSnap && hit.mode != mode) {
        {
            const InputWriteLock input = parts_.input.LockWrite();
            if (!Answers(*input, read->request))
                return;
            input->oneShotSnap = false;
        }
        parts_.line.AddHistory(SnapFailureMessage(mode));
        return;
    }
    if (!hit.valid)
        return;  // the picking plane is seen edge-on
    gp_Pnt p = hit.point;
    const DraftingSettings& settings = parts_.owner.GetDraftingSettings();
    // As in Move, polar tracking needs no snap hit and a base point; here the tracked point
    // replaces the pick whether or not the line would be shown.
    if (hit.mode == 0 && read->base && settings.PolarMode) {
        const PolarTrackResult tracked =
            PolarTrackPoint(view.View(), *read->base, p, read->plane ? *read->plane : view.Ucs(),
                            settings.PolarQuadrants, settings.UsableApertureSize() / 2);
        p = tracked.point;
    }
    {
        const InputWriteLock input = parts_.input.LockWrite();
        if (!Answers(*input, read->request))
            return;  // a click meant for a request that has ended answers nothing
        HideTrackingLine(parts_.session.Context(), input->trackingLine);
        // The point is set and the request cleared under one lock, so the point and the cleared
        // request change together.
        input->pickedPoint = p;
        input->request = InputState::Request::None;
        input->oneShotSnap = false;
        ReleaseOverlay(parts_.session.Context(), view.View(), input->overlay);
    }
    parts_.worker.Push({});
}
