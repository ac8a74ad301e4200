#pragma once
// What the mouse does to a drawing's selection: the hover under the cursor, a
// click that toggles the entity under it, picks the one entity a request asks
// for, or opens a rectangle (window or crossing) that a second click collects.
// With or without a waiting selection request (SelectionRequests.h): at
// "Command>" a click selects for the command that follows. A request that
// selects for a change, or with a filter, is neither given nor shown what it
// refuses.
//
// Threads: the GUI thread, which alone changes the context's selection;
// DeselectLocked may be called from any thread and runs there. The request,
// its rectangle and filter are read and changed under the input lock
// (SharedInputState.h), the context's selection outside it. A click that picks
// the one entity wakes the worker.
#include <AIS_InteractiveContext.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <V3d_View.hxx>

#include <QPoint>

#include <functional>
#include <utility>

struct InputState;
class DrawingSession;
class LineInputModel;
class LockedLayers;
class SharedInputState;
class ThreadQueue;
class VexlorView;

class SelectionClicks {
public:
    struct Parts {
        SharedInputState& input;
        DrawingSession& session;
        LockedLayers& locked;
        LineInputModel& line;
        ThreadQueue& worker;
        // A click changed the selection with no request waiting.
        std::function<void()> whenChangedIdle;
    };
    explicit SelectionClicks(Parts parts) : parts_(std::move(parts)) {}

    // Pixels are physical, top-left origin.
    void Move(VexlorView& view, const QPoint& pixel);
    void Click(VexlorView& view, const QPoint& pixel, bool shift);
    // No entity is hovered (drawn at once, or with the next frame).
    void EndHover(bool redraw);
    // Takes the entities on locked layers out of the context's selection and ends
    // a hover over one the request refuses; how many were deselected.
    int DeselectLocked();

private:
    // What a click changed and how many entities it left out as locked.
    struct ClickResult {
        bool changed = false;
        int lockedOut = 0;
    };
    // Why the waiting request would not take the entity: its filter refuses it,
    // or it selects for a change and the entity lies on a locked layer.
    enum class Refusal { None, ByFilter, AsLocked };
    Refusal RefusalOf(const InputState& input, int id) const;
    // RefusalOf for the hover, which the UCS icon and previews may have.
    bool RefusedByRequest(const InputState& input, int id) const;
    // Ends the hover over an entity the request refuses, without a redraw; whether there was one.
    bool EndRefusedHover(const InputState& input);
    // The hover under the cursor, as far as the request takes it.
    void Hover(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel);
    void HoverWhatAClickTakes(const InputState& input, const Handle(V3d_View)& view, const QPoint& pixel);
    // The hover again after a click changed the selection under the cursor.
    void HoverAfterClick(VexlorView& view, const QPoint& pixel);
    // What a click takes at the pixel (the hovered entity), the hover ended when refused.
    Handle(SelectMgr_EntityOwner) DetectForClick(VexlorView& view, const QPoint& pixel);
    // Whether the request takes the entity, counting those it leaves out as locked.
    bool Accepts(int id, ClickResult& result) const;
    // Shift takes a selected entity out; otherwise one the request accepts goes in.
    void Toggle(const Handle(SelectMgr_EntityOwner)& owner, bool shift, bool update, ClickResult& result);
    // One entity for the request: takes the one under the cursor and ends the request.
    ClickResult PickOneEntity(VexlorView& view, const QPoint& pixel, bool shift);
    // Toggles the entity under the cursor; on nothing, opens a rectangle whose
    // drag direction chooses window or crossing.
    ClickResult ClickEntity(VexlorView& view, const QPoint& pixel, bool shift, bool requestWaits);
    // The first corner of a rectangle a typed keyword asked for.
    void PlaceRectangleCorner(const QPoint& pixel);
    // The second corner: toggles what the window or crossing collects.
    ClickResult CollectRectangle(VexlorView& view, const QPoint& pixel, bool shift, bool requestWaits);

    Parts parts_;
};
