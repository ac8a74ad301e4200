#pragma once
// What the worker's input requests and the views' mouse handlers share while a
// command asks for points or entities. Always reached through the drawing's
// input lock (SharedInputState.h).
#include <AIS_InteractiveObject.hxx>
#include <AIS_Line.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>

#include <QPoint>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

class VexlorDragger;
class VexlorSelectionFilter;

// The objects of an input state that live in the drawing's context. They are
// taken out under the lock and dropped on the GUI thread after it is released.
struct DisplayedInput {
    DisplayedInput();
    DisplayedInput(DisplayedInput&&) noexcept;
    DisplayedInput& operator=(DisplayedInput&&) noexcept;
    ~DisplayedInput();

    bool IsEmpty() const { return !dragger && trackingLine.IsNull() && overlay.IsNull(); }
    // GUI thread: destroys the dragger and removes the line and the overlay from the context.
    void Drop(const Handle(AIS_InteractiveContext)& context);

    std::unique_ptr<VexlorDragger> dragger;
    Handle(AIS_Line) trackingLine;
    Handle(AIS_InteractiveObject) overlay;
};

// How the selection rectangle was asked for: by a click on nothing (a window
// when dragged to the right, a crossing when to the left), or typed as a window
// or a crossing.
enum class RectangleMode { ByDirection, Window, Crossing };

// A selection rectangle being made: asked for, and once placed its first corner.
struct SelectionRectangle {
    RectangleMode mode = RectangleMode::ByDirection;
    std::optional<QPoint> corner;  // pixels
};

// Whether the rectangle from the first corner to the cursor is a window (it takes
// what lies wholly inside) rather than a crossing (what it touches too).
inline bool IsWindow(RectangleMode mode, const QPoint& corner, const QPoint& cursor)
{
    return mode == RectangleMode::Window || (mode == RectangleMode::ByDirection && corner.x() < cursor.x());
}

struct InputState {
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Back to the state of no request: flags false, numbers 0, points at the origin,
    // no rectangle, plane, prompt or filter. The displayed objects are handed back to the caller.
    DisplayedInput Reset();
    // After a command: the same, except that the picked point stays, the base of
    // the next command's relative input.
    DisplayedInput EndCommand();
    // Ends a selection rectangle opened with no request waiting (the band goes
    // back to the caller); the prompt it replaced, or nothing when none was open.
    std::optional<QString> EndIdleRectangle(Handle(AIS_InteractiveObject)& band);

    // The request that waits for the mouse or the command line; a click that
    // answers it (a point, the one entity) ends it.
    enum class Request {
        None,
        Point,      // a point, distance or angle
        Entities,   // a selection of any number, ended by an empty line
        OneEntity,  // one entity, picked by a click
    };
    bool WaitsForSelection() const { return request == Request::Entities || request == Request::OneEntity; }

    bool commandRunning = false;  // ExecuteCommand runs a command
    Request request = Request::None;
    // Counts the point requests: a mouse handler answers only the request whose
    // number it read, never one that started while it searched for a snap point.
    uint64_t pointRequest = 0;
    gp_Pnt pickedPoint;           // last point picked or typed: the base of relative input
    std::unique_ptr<VexlorDragger> dragger;
    gp_Pnt lastDraggedPoint;
    std::optional<gp_Ax3> plane;  // picking plane of the request; none: the view's UCS
    int snapMode = 0;             // object-snap bits of the waiting request
    bool oneShotSnap = false;     // a typed snap override is pending
    QString savedPrompt;          // restored after a selection rectangle
    bool leaveOutLocked = false;  // the request selects for a change: not on locked layers
    // Also without a request: a click on nothing when no command runs starts one.
    std::optional<SelectionRectangle> rectangle;
    std::unique_ptr<VexlorSelectionFilter> selectionFilter;  // none: accept all
    Handle(AIS_Line) trackingLine;                            // polar tracking, while shown
    Handle(AIS_InteractiveObject) overlay;                    // snap markers, selection band
    // What a request ending after shut-down began could not drop (that needs the GUI
    // thread): the drawing drops it there once its worker has finished. Reset keeps it.
    std::vector<DisplayedInput> leftAtShutdown;
};

// Shared access for short reads of flags and points.
class InputReadLock {
public:
    InputReadLock(std::shared_mutex& lock, const InputState& state) : lock_(lock), state_(&state) {}
    const InputState* operator->() const { return state_; }
    const InputState& operator*() const { return *state_; }

private:
    std::shared_lock<std::shared_mutex> lock_;
    const InputState* state_;
};

// Exclusive access for every change.
class InputWriteLock {
public:
    InputWriteLock(std::shared_mutex& lock, InputState& state) : lock_(lock), state_(&state) {}
    InputState* operator->() const { return state_; }
    InputState& operator*() const { return *state_; }

private:
    std::unique_lock<std::shared_mutex> lock_;
    InputState* state_;
};
