// Selection requests (worker) and the mouse handlers that pick, toggle and collect
// entities in windows and crossing rectangles (GUI thread, also with no command).
#include "interaction/VexlorDocument.h"

#include <V3d_View.hxx>

#include "database/VexlorSelection.h"
#include "display/DrawingDisplay.h"
#include "display/EntityOwner.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/Prompts.h"
#include "interaction/SelectionPicking.h"
#include "interaction/SnapMarker.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"
#include "support/Translate.h"

namespace {

// Wraps the ids from GetSelectedIds into a VexlorSelection, with one Add per id in the given
// order. An empty vector gives an empty selection, which callers read as nothing being selected.
VexlorSelection IdsOf(const std::vector<int>& ids)
{
    VexlorSelection selection;
    for (int id : ids)
        selection.Add(id);
    return selection;
}

// A leading part of either form of a keyword, letter for letter as typed.
bool Abbreviates(const QString& line, const char* keyword)
{
    // The check compares against the translated keyword and against the underscore-prefixed
    // untranslated one. For example, "_WIN" is a leading part of "_WINDOW", so it matches. The
    // only caller reaches this with no open rectangle, which means the answer is never empty here.
    return tr_(keyword).startsWith(line) || (QStringLiteral("_") + QLatin1String(keyword)).startsWith(line);
}

}  // namespace

// ---------------------------------------------------------------- requests (worker)

void VexlorDocument::ClearSelectionRequest()
{
    // Resets every field a selection request sets, so the next request or mouse handler starts
    // from a known state. That state is no rectangle, no request, locked layers allowed and no
    // filter.
    const InputWriteLock input = LockInputWrite();
    input->rectangle.reset();
    input->request = InputState::Request::None;
    input->leaveOutLocked = false;
    input->selectionFilter.reset();
}

InputResult VexlorDocument::SelectionInputLoop(const QString& prompt, VexlorSelection& selection, SelectionUse use)
{
    return SelectionLoop(prompt, selection, use, InputState::Request::Entities);
}

// If something is already selected, it answers the request at once. Otherwise the method prompts
// and waits until an empty line or a one-entity pick ends the request. Typed WINDOW or CROSSING
// opens a rectangle in between.
InputResult VexlorDocument::SelectionLoop(const QString& prompt, VexlorSelection& selection, SelectionUse use,
                                          InputState::Request request)
{
    // The filter and the request's flags go whichever way the request ends.
    struct EndGuard {
        // The guard runs on every return, including the early Value return and cancel.
        VexlorDocument* doc;
        ~EndGuard() { doc->ClearSelectionRequest(); }
    } guard{this};

    // For a Change use, entities on locked layers are first taken out of the current selection.
    // leaveOutLocked then keeps later clicks from adding them back.
    if (use == SelectionUse::Change) {
        LockInputWrite()->leaveOutLocked = true;
        ReportLocked(DeselectLocked());
    }
    // A selection left over from before the command answers the request without showing a prompt.
    selection = IdsOf(GetSelectedIds());
    if (!selection.IsEmpty())
        return InputResult::Value;

    const QString text = FormatPrompt(prompt);
    LineInputModel& line = panes_.Line().Model();
    // The command's prompt is pushed only on the waiting path. The cancel lambda and the final
    // path both pop it.
    line.PushPrompt();
    {
        const InputWriteLock input = LockInputWrite();
        input->savedPrompt = text;
        input->rectangle.reset();
        input->request = request;  // before the prompt: a click once it shows is the request's
    }
    line.SetPrompt(text, false);

    // Cancelling also clears the document's selection, so a Cancelled result never leaves entities
    // selected behind the command.
    const auto cancel = [&] {
        ClearSelectionRequest();
        ClearSelection();
        selection.Clear();
        line.PopPrompt();
        return InputResult::Cancelled;
    };
    for (;;) {
        // Ends with a typed line, or with the click that picked the one entity.
        while (LockInputRead()->WaitsForSelection() && !line.HasInput())
            if (!Work())
                return cancel();
        // With no typed line, the wait ended because the request stopped waiting, as PickOneEntity
        // does. The answer is then empty.
        const QString answer = line.HasInput() ? line.GetLine() : QString();
        if (answer == QStringLiteral("<ESC>"))
            return cancel();
        const std::optional<SelectionRectangle> rectangle = LockInputRead()->rectangle;
        // The loop keeps going on typed text, or on an open rectangle that has its first corner.
        // Example: WINDOW and then an empty Enter leaves a rectangle with no corner, so this is
        // false and the request ends.
        if (!answer.isEmpty() || (rectangle && rectangle->corner)) {
            if (rectangle) {
                if (!answer.isEmpty()) {
                    // Text typed while a rectangle is open is only echoed as invalid. The
                    // rectangle and its prompt stay.
                    line.AddHistory(tr_("*Invalid input*"));
                } else {  // an empty line drops the open rectangle and shows the request's prompt again
                    QString saved;
                    // The overlay belongs to the GUI side, so it is released there. The prompt is
                    // read under the same lock.
                    runOnGui([this, &saved] {
                        const InputWriteLock input = LockInputWrite();
                        ReleaseOverlay(session_.Context(), Handle(V3d_View)(), input->overlay);
                        input->rectangle.reset();
                        saved = input->savedPrompt;
                    });
                    line.SetPrompt(saved, false);
                    UpdateActiveView();
                }
            } else if (Abbreviates(answer, "WINDOW")) {
                // The rectangle is opened without a corner, so the next click goes to
                // PlaceRectangleCorner. Other unrecognised text matches no branch and simply
                // loops.
                line.SetPrompt(tr_("First point:"), false);
                LockInputWrite()->rectangle = SelectionRectangle{RectangleMode::Window, std::nullopt};
            } else if (Abbreviates(answer, "CROSSING")) {
                line.SetPrompt(tr_("First point:"), false);
                LockInputWrite()->rectangle = SelectionRectangle{RectangleMode::Crossing, std::nullopt};
            }
            continue;
        }
        // Before returning, the selection is read again, so entities picked by clicks or
        // rectangles during the wait make up the result.
        ClearSelectionRequest();
        line.PopPrompt();
        selection = IdsOf(GetSelectedIds());
        return selection.IsEmpty() ? InputResult::Empty : InputResult::Value;
    }
}

InputResult VexlorDocument::GetSelection(const QString& prompt, VexlorSelection& selection,
                                         std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use)
{
    // The filter is stored before the loop so that hover and click checks see it. The guard in
    // SelectionLoop resets it when the request ends.
    LockInputWrite()->selectionFilter = std::move(filter);
    return SelectionInputLoop(prompt, selection, use);
}

InputResult VexlorDocument::GetEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use)
{
    // Clearing first keeps SelectionLoop from returning at once with an older selection. A Value
    // result therefore holds just the clicked entity, and begin() is valid.
    ClearSelection();
    VexlorSelection picked;
    const InputResult result = SelectionLoop(prompt, picked, use, InputState::Request::OneEntity);
    if (result == InputResult::Value) {
        point = LockInputRead()->pickedPoint;
        id = *picked.begin();
    }
    return result;
}

// ---------------------------------------------------------------- mouse (GUI thread)

VexlorDocument::Refusal VexlorDocument::RefusalOf(const InputState& input, int id) const
{
    // The filter is checked first. An id that the filter refuses and that is also on a locked
    // layer counts as ByFilter, so it is not added to lockedOut.
    if (input.selectionFilter && !input.selectionFilter->Accept(id))
        return Refusal::ByFilter;
    if (input.leaveOutLocked && OnLockedLayer(id))
        return Refusal::AsLocked;
    return Refusal::None;
}

bool VexlorDocument::RefusedByRequest(const InputState& input, int id) const
{
    // Negative ids are never refused, whatever the filter or lock rule says.
    return id >= 0  // not the UCS icon or a preview
        && RefusalOf(input, id) != Refusal::None;
}

bool VexlorDocument::EndRefusedHover(const InputState& input)
{
    const Handle(AIS_InteractiveContext)& context = session_.Context();
    // The hover is cleared only when the detected owner is one the request would refuse. The
    // result is ClearDetected's own return value.
    if (!context->HasDetected() || !RefusedByRequest(input, EntityIdOfOwner(context->DetectedOwner())))
        return false;
    return context->ClearDetected(false);
}

void VexlorDocument::HoverWhatAClickTakes(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel)
{
    // The owner is remembered so that overlays are redrawn only when the hover actually moved to
    // another owner. This happens after any refused hover has been dropped.
    const Handle(SelectMgr_EntityOwner) before = session_.Context()->DetectedOwner();
    OrderPicksAsSeen(session_.Context());
    session_.Context()->MoveTo(pixel.x(), pixel.y(), view, false);
    EndRefusedHover(input);
    if (session_.Context()->DetectedOwner() == before)
        return;
    RedrawOverlays(session_.Context());
}

void VexlorDocument::SelectionMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers)
{
    if (view.View().IsNull())
        return;
    const InputWriteLock input = LockInputWrite();
    if (!input->rectangle) {
        session_.Display().EnsurePickable();
        Hover(*input, view.View(), pixel);
        return;
    }
    // A rectangle opened by typed WINDOW or CROSSING has no corner yet, so nothing is drawn until
    // the first click places it.
    if (!input->rectangle->corner)
        return;
    const QPoint corner = *input->rectangle->corner;
    DrawSelectionBand(session_.Context(), view.View(), input->overlay, corner, pixel,
                      IsWindow(input->rectangle->mode, corner, pixel));
}

void VexlorDocument::Hover(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel)
{
    // With no filter and no lock rule, any detected entity is one a click would take. MoveTo can
    // then redraw on its own.
    if (input.leaveOutLocked || input.selectionFilter)
        HoverWhatAClickTakes(input, view, pixel);
    else {
        OrderPicksAsSeen(session_.Context());
        session_.Context()->MoveTo(pixel.x(), pixel.y(), view, true);
    }
}

void VexlorDocument::EndHover(VexlorView&, bool redraw)
{
    session_.Context()->ClearDetected(redraw);
}

void VexlorDocument::SelectionClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods)
{
    if (view.View().IsNull())
        return;
    const bool shift = mods & Qt::ShiftModifier;
    InputState::Request request = InputState::Request::None;
    std::optional<SelectionRectangle> rectangle;
    {
        // Request and rectangle are copied, and the lock is released before the handlers run. Each
        // handler takes its own locks.
        const InputReadLock input = LockInputRead();
        request = input->request;
        rectangle = input->rectangle;
    }
    // When no command waits for a selection, clicks edit the idle selection. Only in that case can
    // a change drop the layers' sync.
    const bool requestWaits = request == InputState::Request::Entities || request == InputState::Request::OneEntity;
    session_.Display().EnsurePickable();
    ClickResult result;
    // A one-entity request ignores rectangles entirely. A click that hits nothing picks nothing.
    if (request == InputState::Request::OneEntity)
        result = PickOneEntity(view, pixel, shift);
    else if (!rectangle)
        result = ClickEntity(view, pixel, shift, requestWaits);
    else if (rectangle->corner)
        result = CollectRectangle(view, pixel, shift, requestWaits);
    else
        PlaceRectangleCorner(pixel);
    ReportLocked(result.lockedOut);
    if (!requestWaits && result.changed)
        SyncLayersDrop();
    view.RefreshCursor();
}

bool VexlorDocument::Accepts(int id, ClickResult& result) const
{
    const Refusal refusal = RefusalOf(*LockInputRead(), id);
    // The bool adds one for each entity turned away for being on a locked layer. ReportLocked
    // later reports the total.
    result.lockedOut += refusal == Refusal::AsLocked;
    return refusal == Refusal::None;
}

void VexlorDocument::Toggle(const Handle(SelectMgr_EntityOwner)& owner, bool shift, bool update, ClickResult& result)
{
    // Shift takes a selected entity out; without it an entity the request
    // accepts goes in. Neither undoes what the other would do.
    const bool selected = session_.Context()->IsSelected(owner);
    // Worked cases: Shift on an unselected entity returns. A plain click on a selected entity
    // returns. A plain click on an entity the request refuses returns too.
    if (shift ? !selected : (selected || !Accepts(EntityIdOfOwner(owner), result)))
        return;
    session_.Context()->AddOrRemoveSelected(owner, update);
    result.changed = true;
}

Handle(SelectMgr_EntityOwner) VexlorDocument::DetectForClick(VexlorView& view, const QPoint& pixel)
{
    // DetectSingle's owner is kept before any refused hover is cleared. Accepts or Toggle decide
    // later whether it is taken.
    const Handle(SelectMgr_EntityOwner) picked = DetectSingle(session_.Context(), view.View(), pixel);
    // Detecting hovers what lies under the click, which must not suggest an entity
    // was taken when the request refused it.
    EndRefusedHover(*LockInputRead());
    return picked;
}

void VexlorDocument::HoverAfterClick(VexlorView& view, const QPoint& pixel)
{
    // The hover drawn before the click would cover the change: an entity just
    // selected shows selected, one just taken out shows hovered again.
    session_.Context()->ClearDetected(true);
    Hover(*LockInputRead(), view.View(), pixel);
}

VexlorDocument::ClickResult VexlorDocument::PickOneEntity(VexlorView& view, const QPoint& pixel, bool shift)
{
    ClickResult result;
    const Handle(SelectMgr_EntityOwner) picked = DetectForClick(view, pixel);
    // Shift and a repeat click on the chosen entity do nothing, so one plain click on an accepted
    // entity is needed to end the request.
    if (picked.IsNull() || shift || session_.Context()->IsSelected(picked))
        return result;
    if (!Accepts(EntityIdOfOwner(picked), result))
        return result;
    session_.Context()->AddOrRemoveSelected(picked, true);
    HoverAfterClick(view, pixel);
    gp_Pnt p;
    view.PixelToPlane(pixel, p);
    {
        // The point is stored and request set to None under one lock, before Push. When the worker
        // wakes, it therefore finds no waiting selection and reads pickedPoint.
        const InputWriteLock input = LockInputWrite();
        input->pickedPoint = p;
        input->request = InputState::Request::None;
    }
    Push(Callback());
    return result;
}

VexlorDocument::ClickResult VexlorDocument::ClickEntity(VexlorView& view, const QPoint& pixel, bool shift,
                                                        bool requestWaits)
{
    ClickResult result;
    const Handle(SelectMgr_EntityOwner) picked = DetectForClick(view, pixel);
    if (!picked.IsNull()) {
        Toggle(picked, shift, true, result);
        if (result.changed)
            HoverAfterClick(view, pixel);
        return result;
    }
    // Nothing under the cursor: the first corner of a rectangle whose drag
    // direction makes it a window or a crossing.
    LineInputModel& line = panes_.Line().Model();
    {
        const InputWriteLock input = LockInputWrite();
        // The first corner is the press pixel, and the mode is left ByDirection. The second
        // click's drag direction then chooses window or crossing.
        input->rectangle = SelectionRectangle{RectangleMode::ByDirection, pixel};
        // While a request waits, savedPrompt already holds the request's prompt from
        // SelectionLoop. Only at idle is the current prompt saved here.
        if (!requestWaits)
            input->savedPrompt = line.GetPrompt();
    }
    // An empty Enter cancels the rectangle rather than repeating the last command.
    line.SetPrompt(tr_("Second point:"), false);
    return result;
}

void VexlorDocument::PlaceRectangleCorner(const QPoint& pixel)
{
    {
        const InputWriteLock input = LockInputWrite();
        // If no rectangle is open, the click only changes the prompt.
        if (input->rectangle)
            input->rectangle->corner = pixel;
    }
    panes_.Line().Model().SetPrompt(tr_("Second point:"), false);
}

VexlorDocument::ClickResult VexlorDocument::CollectRectangle(VexlorView& view, const QPoint& pixel, bool shift,
                                                             bool requestWaits)
{
    ClickResult result;
    QString saved;
    SelectionRectangle rectangle;
    {
        const InputWriteLock input = LockInputWrite();
        ReleaseOverlay(session_.Context(), view.View(), input->overlay);
        saved = input->savedPrompt;
        if (input->rectangle)
            rectangle = *input->rectangle;
    }
    // A rectangle that is missing or has no corner collapses to the click pixel. The
    // default-constructed value supplies the mode in that case.
    const QPoint corner = rectangle.corner.value_or(pixel);
    const RectangleMode mode = rectangle.mode;
    const std::vector<Handle(SelectMgr_EntityOwner)> collected =
        IsWindow(mode, corner, pixel) ? CollectInWindow(session_.Context(), view.View(), corner, pixel)
                                      : CollectInRectangle(session_.Context(), view.View(), corner, pixel);
    // Toggles skip the per-entity viewer update. One UpdateCurrentViewer call afterwards shows
    // them all, and Shift removes instead of adds as in Toggle.
    for (const Handle(SelectMgr_EntityOwner)& object : collected)
        if (EntityIdOfOwner(object) >= 0)  // not the UCS icon or a preview
            Toggle(object, shift, false, result);
    session_.Context()->UpdateCurrentViewer();
    // The rectangle is closed so that the next click detects a single entity again.
    LockInputWrite()->rectangle.reset();
    panes_.Line().Model().SetPrompt(saved, !requestWaits);  // at "Command>" an empty Enter repeats again
    return result;
}
