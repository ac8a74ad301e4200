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
    return tr_(keyword).startsWith(line) || (QStringLiteral("_") + QLatin1String(keyword)).startsWith(line);
}

}  // namespace

// ---------------------------------------------------------------- requests (worker)

void VexlorDocument::ClearSelectionRequest()
{
    const InputWriteLock input = LockInputWrite();
    input->rectangleMode = 0;
    input->rectangleOpen = false;
    input->selectionMode = false;
    input->leaveOutLocked = false;
    input->selectionFilter.reset();
}

InputResult VexlorDocument::SelectionInputLoop(const QString& prompt, VexlorSelection& selection, SelectionUse use)
{
    // The filter and the request's flags go whichever way the request ends.
    struct EndGuard {
        VexlorDocument* doc;
        ~EndGuard() { doc->ClearSelectionRequest(); }
    } guard{this};

    if (use == SelectionUse::Change) {
        LockInputWrite()->leaveOutLocked = true;
        ReportLocked(DeselectLocked());
    }
    selection = IdsOf(GetSelectedIds());
    if (!selection.IsEmpty())
        return InputResult::Value;

    const QString text = FormatPrompt(prompt);
    LineInputModel& line = lineInput_->Model();
    line.PushPrompt();
    {
        const InputWriteLock input = LockInputWrite();
        input->savedPrompt = text;
        input->rectangleMode = 0;
        input->rectangleOpen = false;
        input->selectionMode = true;  // before the prompt: a click once it shows is the request's
    }
    line.SetPrompt(text, false);

    const auto cancel = [&] {
        ClearSelectionRequest();
        ClearSelection();
        selection.Clear();
        line.PopPrompt();
        return InputResult::Cancelled;
    };
    for (;;) {
        while (LockInputRead()->selectionMode && !line.HasInput())
            if (!Work())
                return cancel();
        const bool typed = line.HasInput();
        if (!typed && !LockInputRead()->singlePick)
            continue;
        const QString answer = typed ? line.GetLine() : QString();
        if (answer == QStringLiteral("<ESC>"))
            return cancel();
        int mode = 0;
        bool open = false;
        {
            const InputReadLock input = LockInputRead();
            mode = input->rectangleMode;
            open = input->rectangleOpen;
        }
        if (!answer.isEmpty() || open) {
            if (mode != 0) {
                if (!answer.isEmpty()) {
                    line.AddHistory(tr_("*Invalid input*"));
                } else {  // an empty line drops the open rectangle and shows the request's prompt again
                    QString saved;
                    runOnGui([this, &saved] {
                        const InputWriteLock input = LockInputWrite();
                        ReleaseOverlay(context_, Handle(V3d_View)(), input->overlay);
                        input->rectangleOpen = false;
                        input->rectangleMode = 0;
                        saved = input->savedPrompt;
                    });
                    line.SetPrompt(saved, false);
                    UpdateActiveView();
                }
            } else if (Abbreviates(answer, "WINDOW")) {
                line.SetPrompt(tr_("First point:"), false);
                LockInputWrite()->rectangleMode = 2;
            } else if (Abbreviates(answer, "CROSSING")) {
                line.SetPrompt(tr_("First point:"), false);
                LockInputWrite()->rectangleMode = 3;
            }
            continue;
        }
        ClearSelectionRequest();
        line.PopPrompt();
        selection = IdsOf(GetSelectedIds());
        return selection.IsEmpty() ? InputResult::Empty : InputResult::Value;
    }
}

InputResult VexlorDocument::GetSelection(const QString& prompt, VexlorSelection& selection,
                                         std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use)
{
    LockInputWrite()->selectionFilter = std::move(filter);
    return SelectionInputLoop(prompt, selection, use);
}

InputResult VexlorDocument::GetEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use)
{
    ClearSelection();
    LockInputWrite()->singlePick = true;
    VexlorSelection picked;
    const InputResult result = SelectionInputLoop(prompt, picked, use);
    LockInputWrite()->singlePick = false;
    if (result == InputResult::Value) {
        point = LockInputRead()->pickedPoint;
        id = *picked.begin();
    }
    return result;
}

// ---------------------------------------------------------------- mouse (GUI thread)

VexlorDocument::Refusal VexlorDocument::RefusalOf(const InputState& input, int id) const
{
    if (input.selectionFilter && !input.selectionFilter->Accept(id))
        return Refusal::ByFilter;
    if (input.leaveOutLocked && OnLockedLayer(id))
        return Refusal::AsLocked;
    return Refusal::None;
}

bool VexlorDocument::RefusedByRequest(const InputState& input, int id) const
{
    return id >= 0  // not the UCS icon or a preview
        && RefusalOf(input, id) != Refusal::None;
}

bool VexlorDocument::EndRefusedHover(const InputState& input)
{
    if (!context_->HasDetected() || !RefusedByRequest(input, EntityIdOfOwner(context_->DetectedOwner())))
        return false;
    return context_->ClearDetected(false);
}

void VexlorDocument::HoverWhatAClickTakes(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel)
{
    const Handle(SelectMgr_EntityOwner) before = context_->DetectedOwner();
    context_->MoveTo(pixel.x(), pixel.y(), view, false);
    EndRefusedHover(input);
    if (context_->DetectedOwner() == before)
        return;
    RedrawOverlays(context_);
}

void VexlorDocument::SelectionMove(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers)
{
    if (view.View().IsNull())
        return;
    const InputWriteLock input = LockInputWrite();
    if (input->rectangleMode == 0) {
        EnsurePickable(db_);
        if (input->leaveOutLocked || input->selectionFilter)
            HoverWhatAClickTakes(*input, view.View(), pixel);
        else
            context_->MoveTo(pixel.x(), pixel.y(), view.View(), true);
        return;
    }
    if (!input->rectangleOpen)
        return;
    const QPoint corner = input->rectangleCorner;
    const bool window = input->rectangleMode == 2 || (input->rectangleMode == 1 && corner.x() < pixel.x());
    DrawSelectionBand(context_, view.View(), input->overlay, corner, pixel, window);
}

void VexlorDocument::SelectionClick(VexlorView& view, const QPoint& pixel, Qt::KeyboardModifiers mods)
{
    if (view.View().IsNull())
        return;
    const bool shift = mods & Qt::ShiftModifier;
    bool singlePick = false, requestWaits = false, open = false;
    int mode = 0;
    QPoint corner;
    {
        const InputReadLock input = LockInputRead();
        singlePick = input->singlePick;
        requestWaits = input->selectionMode;
        mode = input->rectangleMode;
        open = input->rectangleOpen;
        corner = input->rectangleCorner;
    }
    LineInputModel& line = lineInput_->Model();
    bool changed = false;
    EnsurePickable(db_);
    // What the click may add: what the filter accepts and, for a change, nothing on
    // a locked layer; the log tells how many were left out for that.
    int lockedOut = 0;
    const auto accepts = [&](int id) {
        const Refusal refusal = RefusalOf(*LockInputRead(), id);
        lockedOut += refusal == Refusal::AsLocked;
        return refusal == Refusal::None;
    };
    // Detecting hovers what lies under the click, which must not suggest an entity
    // was taken when the request refused it.
    const auto detect = [&] {
        const Handle(SelectMgr_EntityOwner) picked = DetectSingle(context_, view.View(), pixel);
        EndRefusedHover(*LockInputRead());
        return picked;
    };

    if (singlePick) {
        const Handle(SelectMgr_EntityOwner) picked = detect();
        if (picked.IsNull() || shift || context_->IsSelected(picked))
            return;
        if (!accepts(EntityIdOfOwner(picked))) {
            ReportLocked(lockedOut);
            return;
        }
        context_->AddOrRemoveSelected(picked, true);
        gp_Pnt p;
        view.PixelToPlane(pixel, p);
        {
            const InputWriteLock input = LockInputWrite();
            input->pickedPoint = p;
            input->selectionMode = false;
        }
        Push(Callback());
        return;
    }

    if (mode == 0) {
        const Handle(SelectMgr_EntityOwner) picked = detect();
        if (!picked.IsNull()) {
            const bool selected = context_->IsSelected(picked);
            if (shift && selected) {
                context_->AddOrRemoveSelected(picked, true);
                changed = true;
            } else if (!shift && !selected && accepts(EntityIdOfOwner(picked))) {
                context_->AddOrRemoveSelected(picked, true);
                changed = true;
            }
        } else {
            {
                const InputWriteLock input = LockInputWrite();
                input->rectangleMode = 1;
                input->rectangleOpen = true;
                input->rectangleCorner = pixel;
                if (!requestWaits)
                    input->savedPrompt = line.GetPrompt();
            }
            // An empty Enter cancels the rectangle rather than repeating the last command.
            line.SetPrompt(tr_("Second point:"), false);
        }
    } else if (open) {
        QString saved;
        {
            const InputWriteLock input = LockInputWrite();
            ReleaseOverlay(context_, view.View(), input->overlay);
            saved = input->savedPrompt;
        }
        const bool window = mode == 2 || (mode == 1 && corner.x() < pixel.x());
        const std::vector<Handle(SelectMgr_EntityOwner)> collected =
            window ? CollectInWindow(context_, view.View(), corner, pixel)
                   : CollectInRectangle(context_, view.View(), corner, pixel);
        for (const Handle(SelectMgr_EntityOwner)& object : collected) {
            const int id = EntityIdOfOwner(object);
            if (id < 0)
                continue;  // the UCS icon, previews
            const bool selected = context_->IsSelected(object);
            if (shift && selected) {
                context_->AddOrRemoveSelected(object, false);
                changed = true;
            } else if (!shift && !selected && accepts(id)) {
                context_->AddOrRemoveSelected(object, false);
                changed = true;
            }
        }
        context_->UpdateCurrentViewer();
        {
            const InputWriteLock input = LockInputWrite();
            input->rectangleMode = 0;
            input->rectangleOpen = false;
        }
        line.SetPrompt(saved, !requestWaits);  // at "Command>" an empty Enter repeats again
    } else {  // a keyword set the mode: this is the first corner
        {
            const InputWriteLock input = LockInputWrite();
            input->rectangleOpen = true;
            input->rectangleCorner = pixel;
        }
        line.SetPrompt(tr_("Second point:"), false);
    }
    ReportLocked(lockedOut);
    if (!requestWaits && changed)
        SyncLayersDrop();
    view.RefreshCursor();
}
