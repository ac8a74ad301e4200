/*
 * Runs a command's selection request on the worker thread. Loop marks the request in the shared
 * input state and answers at once with whatever is already selected. Otherwise it pushes a prompt
 * and keeps the worker busy until a line is typed or a click ends the wait. "WINDOW" or "CROSSING"
 * opens a rectangle for the clicks to fill, and an empty line ends the request with the context's
 * selection. Clear, Any and SelectedIds read or change the context on the GUI thread.
 */
#include "interaction/SelectionRequests.h"

#include <V3d_View.hxx>

#include <unordered_set>

#include "database/VexlorSelection.h"
#include "display/EntityOwner.h"
#include "interaction/DrawingSession.h"
#include "interaction/DrawingViews.h"
#include "interaction/LineInputModel.h"
#include "interaction/LockedLayers.h"
#include "interaction/OverlayRedraw.h"
#include "interaction/Prompts.h"
#include "interaction/SelectionClicks.h"
#include "interaction/SharedInputState.h"
#include "interaction/SnapMarker.h"
#include "interaction/ThreadQueue.h"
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
    // Matching is case-sensitive against the translated keyword and against the underscored
    // English form, so "_CR" abbreviates "CROSSING".
    return tr_(keyword).startsWith(line) || (QStringLiteral("_") + QLatin1String(keyword)).startsWith(line);
}

}  // namespace

// ---------------------------------------------------------------- the context's selection (any thread)

void SelectionRequests::Clear()
{
    // Passing true redraws the viewer after the selection is emptied.
    runOnGui([this] { parts_.session.Context()->ClearSelected(true); });
}

bool SelectionRequests::Any() const
{
    bool any = false;
    runOnGui([&] { any = parts_.session.Context()->NbSelected() > 0; });
    return any;
}

std::vector<int> SelectionRequests::SelectedIds() const
{
    std::vector<int> ids;
    runOnGui([&] {
        // A set, not a search of the list: a selection of a whole big drawing
        // would hold up the window for each id against all before it.
        std::unordered_set<int> seen;
        const Handle(AIS_InteractiveContext)& context = parts_.session.Context();
        // Owners with no entity id are skipped, and an entity reported by several owners, such as
        // a solid, gives its id only once.
        for (context->InitSelected(); context->MoreSelected(); context->NextSelected()) {
            const int id = EntityIdOfOwner(context->SelectedOwner());
            if (id >= 0 && seen.insert(id).second)
                ids.push_back(id);
        }
    });
    return ids;
}

// ---------------------------------------------------------------- requests (worker)

void SelectionRequests::ClearRequest()
{
    const InputWriteLock input = parts_.input.LockWrite();
    input->rectangle.reset();
    input->request = InputState::Request::None;
    input->leaveOutLocked = false;
    input->selectionFilter.reset();
}

InputResult SelectionRequests::Entities(const QString& prompt, VexlorSelection& selection,
                                        std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use)
{
    if (filter)
        parts_.input.LockWrite()->selectionFilter = std::move(filter);
    return Loop(prompt, selection, use, InputState::Request::Entities);
}

InputResult SelectionRequests::OneEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use)
{
    // Without this, an entity left selected from before would answer the request at once in Loop,
    // with no pick.
    Clear();
    VexlorSelection picked;
    const InputResult result = Loop(prompt, picked, use, InputState::Request::OneEntity);
    if (result == InputResult::Value) {
        point = parts_.input.LockRead()->pickedPoint;
        // A Value result means the selection is not empty, so dereferencing begin() is valid.
        id = *picked.begin();
    }
    return result;
}

InputResult SelectionRequests::Loop(const QString& prompt, VexlorSelection& selection, SelectionUse use,
                                    InputState::Request request)
{
    // The filter and the request's flags go whichever way the request ends.
    struct EndGuard {
        SelectionRequests* requests;
        ~EndGuard() { requests->ClearRequest(); }
    } guard{this};

    // Locked entities are taken out of the existing selection before it is read below, and the
    // count is reported.
    if (use == SelectionUse::Change) {
        parts_.input.LockWrite()->leaveOutLocked = true;
        parts_.locked.Report(parts_.clicks.DeselectLocked());
    }
    // Anything still selected answers the request without a prompt, so no prompt is pushed and
    // none needs popping.
    selection = IdsOf(SelectedIds());
    if (!selection.IsEmpty())
        return InputResult::Value;

    const QString text = FormatPrompt(prompt);
    LineInputModel& line = parts_.line;
    line.PushPrompt();
    {
        const InputWriteLock input = parts_.input.LockWrite();
        input->savedPrompt = text;
        input->rectangle.reset();
        input->request = request;  // before the prompt: a click once it shows is the request's
    }
    line.SetPrompt(text, false);

    // Only used after PushPrompt, so popping here balances it. Clearing the context's selection
    // means a cancelled request leaves nothing selected.
    const auto cancel = [&] {
        ClearRequest();
        Clear();
        selection.Clear();
        line.PopPrompt();
        return InputResult::Cancelled;
    };
    for (;;) {
        // Ends with a typed line, or with the click that picked the one entity.
        while (parts_.input.LockRead()->WaitsForSelection() && !line.HasInput())
            if (!parts_.worker.Work())
                return cancel();
        const QString answer = line.HasInput() ? line.GetLine() : QString();
        if (answer == QStringLiteral("<ESC>"))
            return cancel();
        // Copied under a short read lock, so the branches below can take the write lock without
        // holding this one.
        const std::optional<SelectionRectangle> rectangle = parts_.input.LockRead()->rectangle;
        if (!answer.isEmpty() || (rectangle && rectangle->corner)) {
            if (rectangle) {
                if (!answer.isEmpty()) {
                    // Text typed while a rectangle is open is rejected, and the rectangle stays
                    // open.
                    line.AddHistory(tr_("*Invalid input*"));
                } else {  // an empty line drops the open rectangle and shows the request's prompt again
                    QString saved;
                    runOnGui([this, &saved] {
                        const InputWriteLock input = parts_.input.LockWrite();
                        ReleaseOverlay(parts_.session.Context(), Handle(V3d_View)(), input->overlay);
                        input->rectangle.reset();
                        saved = input->savedPrompt;
                    });
                    line.SetPrompt(saved, false);
                    parts_.views.UpdateActive();
                }
            } else if (Abbreviates(answer, "WINDOW")) {
                line.SetPrompt(tr_("First point:"), false);
                parts_.input.LockWrite()->rectangle = SelectionRectangle{RectangleMode::Window, std::nullopt};
            } else if (Abbreviates(answer, "CROSSING")) {
                line.SetPrompt(tr_("First point:"), false);
                parts_.input.LockWrite()->rectangle = SelectionRectangle{RectangleMode::Crossing, std::nullopt};
            }
            // Any other typed text, unknown words included, is ignored and the wait goes on.
            continue;
        }
        // Reached on an empty line with no corner placed, or when a one-entity click ended the
        // wait. The result is whatever the context then holds.
        ClearRequest();
        line.PopPrompt();
        selection = IdsOf(SelectedIds());
        return selection.IsEmpty() ? InputResult::Empty : InputResult::Value;
    }
}
