/*
 * Handles mouse hovers and clicks for entity selection, both at the command prompt and for a
 * waiting selection request. A request's filter and the locked layers can refuse an entity.
 * Refused entities are neither hovered nor added. A click with nothing under it starts a window or
 * crossing rectangle, which a second click collects. Single picks for a one-entity request end the
 * request and wake the worker. State is shared through the input lock; each click takes a snapshot
 * under that lock before the pick steps lock it again themselves.
 */
#include "interaction/SelectionClicks.h"

#include <unordered_set>

#include "database/VexlorSelection.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "interaction/DrawingSession.h"
#include "interaction/LineInputModel.h"
#include "interaction/LockedLayers.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/SelectionPicking.h"
#include "interaction/SharedInputState.h"
#include "interaction/SnapMarker.h"
#include "interaction/ThreadQueue.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

// ---------------------------------------------------------------- what the request refuses

SelectionClicks::Refusal SelectionClicks::RefusalOf(const InputState& input, int id) const
{
    // The filter is checked first, so an entity refused by both counts as filtered, not as locked.
    if (input.selectionFilter && !input.selectionFilter->Accept(id))
        return Refusal::ByFilter;
    // Locked entities are refused only when the request asks to leave them out.
    if (input.leaveOutLocked && parts_.locked.Hold(id))
        return Refusal::AsLocked;
    return Refusal::None;
}

bool SelectionClicks::RefusedByRequest(const InputState& input, int id) const
{
    // Negative ids are not entities and are never refused.
    return id >= 0  // not the UCS icon or a preview
        && RefusalOf(input, id) != Refusal::None;
}

bool SelectionClicks::EndRefusedHover(const InputState& input)
{
    const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
    // Returns false when nothing is hovered or the hovered entity is allowed. Otherwise it returns
    // what ClearDetected reports, without a viewer update.
    if (!context->HasDetected() || !RefusedByRequest(input, EntityIdOfOwner(context->DetectedOwner())))
        return false;
    return context->ClearDetected(false);
}

int SelectionClicks::DeselectLocked()
{
    // The number returned counts distinct entity ids, so an entity with several selected owners is
    // counted once.
    std::unordered_set<int> ids;  // each counted once, however many of its owners are selected
    runOnGui([&] {
        const bool hoverEnded = EndRefusedHover(*parts_.input.LockRead());
        std::vector<Handle(SelectMgr_EntityOwner)> locked;
        const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
        // Owners are collected first and removed after the walk, so the selection is not changed
        // while it is being iterated.
        for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
            const int id = EntityIdOfOwner(context->SelectedOwner());
            if (id >= 0 && parts_.locked.Hold(id)) {
                locked.push_back(context->SelectedOwner());
                ids.insert(id);
            }
        }
        for (const Handle(SelectMgr_EntityOwner)& owner : locked)
            context->AddOrRemoveSelected(owner, false);
        // Updates the viewer once after all removals. If nothing was deselected but a refused
        // hover ended, only the overlays are redrawn.
        if (!locked.empty())
            context->UpdateCurrentViewer();
        else if (hoverEnded)
            RedrawOverlays(context);
    });
    return int(ids.size());
}

// ---------------------------------------------------------------- hover

void SelectionClicks::HoverWhatAClickTakes(const InputState& input, const Handle(V3d_View)& view,
                                           const QPoint& pixel)
{
    const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
    const Handle(SelectMgr_EntityOwner) before = context->DetectedOwner();
    // MoveTo runs without a viewer update, so a refused entity's highlight can be cleared before
    // anything is drawn.
    OrderPicksAsSeen(context);
    context->MoveTo(pixel.x(), pixel.y(), view, false);
    EndRefusedHover(input);
    // If the detected owner is unchanged there is nothing new to show, and the redraw is skipped.
    if (context->DetectedOwner() == before)
        return;
    RedrawOverlays(context);
}

void SelectionClicks::Hover(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel)
{
    // With no filter and no locked layers left out, every entity is allowed, and MoveTo may update
    // the viewer itself.
    if (input.leaveOutLocked || input.selectionFilter)
        HoverWhatAClickTakes(input, view, pixel);
    else {
        OrderPicksAsSeen(parts_.session.Context());
        parts_.session.Context()->MoveTo(pixel.x(), pixel.y(), view, true);
    }
}

void SelectionClicks::Move(VexlorView& view, const QPoint& pixel)
{
    if (view.View().IsNull())
        return;
    const InputWriteLock input = parts_.input.LockWrite();
    // Without a rectangle the mouse hovers entities.
    if (!input->rectangle) {
        parts_.session.Display().EnsurePickable();
        Hover(*input, view.View(), pixel);
        return;
    }
    // A rectangle opened without a corner waits for a click to place one, so moving draws nothing.
    if (!input->rectangle->corner)
        return;
    const QPoint corner = *input->rectangle->corner;
    // The band is drawn from the first corner to the cursor. IsWindow decides from the mode and
    // drag direction whether it shows as a window or a crossing.
    DrawSelectionBand(parts_.session.Context(), view.View(), input->overlay, corner, pixel,
                      IsWindow(input->rectangle->mode, corner, pixel));
}

void SelectionClicks::EndHover(bool redraw)
{
    parts_.session.Context()->ClearDetected(redraw);
}

void SelectionClicks::HoverAfterClick(VexlorView& view, const QPoint& pixel)
{
    // The hover drawn before the click would cover the change: an entity just
    // selected shows selected, one just taken out shows hovered again.
    parts_.session.Context()->ClearDetected(true);
    Hover(*parts_.input.LockRead(), view.View(), pixel);
}

// ---------------------------------------------------------------- clicks

void SelectionClicks::Click(VexlorView& view, const QPoint& pixel, bool shift)
{
    if (view.View().IsNull())
        return;
    InputState::Request request = InputState::Request::None;
    std::optional<SelectionRectangle> rectangle;
    {
        // A snapshot is taken and the lock released before picking, because the pick steps lock
        // the state again themselves.
        const InputReadLock input = parts_.input.LockRead();
        request = input->request;
        rectangle = input->rectangle;
    }
    // A waiting selection request collects the changes itself; at the command prompt, changes
    // notify whenChangedIdle instead.
    const bool requestWaits = request == InputState::Request::Entities || request == InputState::Request::OneEntity;
    parts_.session.Display().EnsurePickable();
    ClickResult result;
    // A one-entity request picks single entities only, even while a rectangle is in progress.
    if (request == InputState::Request::OneEntity)
        result = PickOneEntity(view, pixel, shift);
    else if (!rectangle)
        result = ClickEntity(view, pixel, shift, requestWaits);
    else if (rectangle->corner)
        result = CollectRectangle(view, pixel, shift, requestWaits);
    else
        PlaceRectangleCorner(pixel);
    // Entities skipped as locked by this click are reported; a click that skipped none reports 0.
    parts_.locked.Report(result.lockedOut);
    if (!requestWaits && result.changed)
        parts_.whenChangedIdle();
    view.RefreshCursor();
}

bool SelectionClicks::Accepts(int id, ClickResult& result) const
{
    const Refusal refusal = RefusalOf(*parts_.input.LockRead(), id);
    // The bool adds 1 only for an entity refused as locked.
    result.lockedOut += refusal == Refusal::AsLocked;
    return refusal == Refusal::None;
}

void SelectionClicks::Toggle(const Handle(SelectMgr_EntityOwner)& owner, bool shift, bool update,
                             ClickResult& result)
{
    // Shift takes a selected entity out; without it an entity the request
    // accepts goes in. Neither undoes what the other would do.
    const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
    const bool selected = context->IsSelected(owner);
    // With Shift, only a selected entity is toggled (removed). Without Shift, only an unselected
    // entity the request accepts is toggled (added).
    if (shift ? !selected : (selected || !Accepts(EntityIdOfOwner(owner), result)))
        return;
    context->AddOrRemoveSelected(owner, update);
    result.changed = true;
}

Handle(SelectMgr_EntityOwner) SelectionClicks::DetectForClick(VexlorView& view, const QPoint& pixel)
{
    const Handle(SelectMgr_EntityOwner) picked = DetectSingle(parts_.session.Context(), view.View(), pixel);
    // Detecting hovers what lies under the click, which must not suggest an entity
    // was taken when the request refused it.
    EndRefusedHover(*parts_.input.LockRead());
    return picked;
}

SelectionClicks::ClickResult SelectionClicks::PickOneEntity(VexlorView& view, const QPoint& pixel, bool shift)
{
    ClickResult result;
    const Handle(SelectMgr_EntityOwner) picked = DetectForClick(view, pixel);
    // Shift, an empty pick or an already selected entity leaves the request waiting.
    if (picked.IsNull() || shift || parts_.session.Context()->IsSelected(picked))
        return result;
    if (!Accepts(EntityIdOfOwner(picked), result))
        return result;
    parts_.session.Context()->AddOrRemoveSelected(picked, true);
    HoverAfterClick(view, pixel);
    gp_Pnt p;
    // The click's pixel projected onto the view's plane becomes the picked point the request reads
    // back.
    view.PixelToPlane(pixel, p);
    {
        const InputWriteLock input = parts_.input.LockWrite();
        input->pickedPoint = p;
        // Ending the request under the write lock is what tells the waiting worker that a click
        // answered.
        input->request = InputState::Request::None;
    }
    // An empty task on the worker's queue lets a worker waiting there run again and see the ended
    // request.
    parts_.worker.Push({});
    return result;
}

SelectionClicks::ClickResult SelectionClicks::ClickEntity(VexlorView& view, const QPoint& pixel, bool shift,
                                                          bool requestWaits)
{
    ClickResult result;
    const Handle(SelectMgr_EntityOwner) picked = DetectForClick(view, pixel);
    // An entity under the cursor is toggled. The hover is refreshed only if the selection changed.
    if (!picked.IsNull()) {
        Toggle(picked, shift, true, result);
        if (result.changed)
            HoverAfterClick(view, pixel);
        return result;
    }
    // Nothing under the cursor: the first corner of a rectangle whose drag
    // direction makes it a window or a crossing.
    LineInputModel& line = parts_.line;
    {
        const InputWriteLock input = parts_.input.LockWrite();
        // The first corner is the click's pixel; the drag direction later picks window or
        // crossing.
        input->rectangle = SelectionRectangle{RectangleMode::ByDirection, pixel};
        // Only at the command prompt is the current prompt saved, to be restored when the
        // rectangle is collected.
        if (!requestWaits)
            input->savedPrompt = line.GetPrompt();
    }
    // An empty Enter cancels the rectangle rather than repeating the last command.
    line.SetPrompt(tr_("Second point:"), false);
    return result;
}

void SelectionClicks::PlaceRectangleCorner(const QPoint& pixel)
{
    {
        const InputWriteLock input = parts_.input.LockWrite();
        // Ignored when no rectangle is open.
        if (input->rectangle)
            input->rectangle->corner = pixel;
    }
    parts_.line.SetPrompt(tr_("Second point:"), false);
}

SelectionClicks::ClickResult SelectionClicks::CollectRectangle(VexlorView& view, const QPoint& pixel, bool shift,
                                                               bool requestWaits)
{
    const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
    ClickResult result;
    QString saved;
    SelectionRectangle rectangle;
    {
        const InputWriteLock input = parts_.input.LockWrite();
        // The band overlay is released under the lock, before collecting, so it is not drawn over
        // the result.
        ReleaseOverlay(context, view.View(), input->overlay);
        saved = input->savedPrompt;
        if (input->rectangle)
            rectangle = *input->rectangle;
    }
    // If no corner was set, the current pixel serves as both corners.
    const QPoint corner = rectangle.corner.value_or(pixel);
    const RectangleMode mode = rectangle.mode;
    const std::vector<Handle(SelectMgr_EntityOwner)> collected =
        IsWindow(mode, corner, pixel) ? CollectInWindow(context, view.View(), corner, pixel)
                                      : CollectInRectangle(context, view.View(), corner, pixel);
    // Each owner is toggled without a viewer update; the viewer is updated once after the loop.
    for (const Handle(SelectMgr_EntityOwner)& object : collected)
        if (EntityIdOfOwner(object) >= 0)  // not the UCS icon or a preview
            Toggle(object, shift, false, result);
    context->UpdateCurrentViewer();
    // The rectangle ends whatever was collected, so the next move hovers again.
    parts_.input.LockWrite()->rectangle.reset();
    parts_.line.SetPrompt(saved, !requestWaits);  // at "Command>" an empty Enter repeats again
    return result;
}
