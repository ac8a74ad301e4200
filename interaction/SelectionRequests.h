#pragma once
// The selection a command asks for at its drawing's command line, and the
// context's selection as commands and panes read and clear it. A request takes
// what is already selected at once, without a prompt; otherwise it waits for
// the clicks (SelectionClicks.h) and ends with an empty line; "W"/"C" start a
// window or crossing rectangle. Value with something selected, Empty for
// nothing, Cancelled (the selection is cleared then). For a change, entities on
// locked layers are left out, also of what was already selected, and the log
// says how many.
//
// Threads: the requests run on the worker, which waits here while the GUI thread
// clicks; Clear, Any and SelectedIds may be called from any thread and run on
// the GUI thread, so never with the input lock held or with the database in the
// middle of a change. The request's state is changed under the input lock
// (SharedInputState.h).
#include <QString>

#include <memory>
#include <vector>

#include "interaction/InputResult.h"
#include "interaction/InputState.h"

class DrawingSession;
class DrawingViews;
class LineInputModel;
class LockedLayers;
class SelectionClicks;
class SharedInputState;
class ThreadQueue;
class VexlorSelection;
class VexlorSelectionFilter;

class SelectionRequests {
public:
    struct Parts {
        SharedInputState& input;
        DrawingSession& session;
        SelectionClicks& clicks;
        LockedLayers& locked;
        DrawingViews& views;
        LineInputModel& line;
        ThreadQueue& worker;
    };
    explicit SelectionRequests(const Parts& parts) : parts_(parts) {}

    // Entities, accepting only those the filter accepts (none: all); the filter
    // lives until the request ends, however it ends.
    InputResult Entities(const QString& prompt, VexlorSelection& selection,
                         std::unique_ptr<VexlorSelectionFilter> filter, SelectionUse use);
    // One entity picked where no other lies; it stays selected.
    InputResult OneEntity(const QString& prompt, gp_Pnt& point, int& id, SelectionUse use);

    void Clear();
    bool Any() const;
    // The ids of the selected entities in the context's order, each once.
    std::vector<int> SelectedIds() const;

private:
    InputResult Loop(const QString& prompt, VexlorSelection& selection, SelectionUse use,
                     InputState::Request request);
    // The request, its rectangle and filter gone.
    void ClearRequest();

    Parts parts_;
};
