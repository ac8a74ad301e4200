/*
 * Clears the input state that the worker and the views share, and hands its context objects over
 * to be dropped later. Reset moves the dragger and copies the tracking line and the overlay into a
 * DisplayedInput, then returns every other field to its idle value. EndCommand wraps Reset but
 * keeps the picked point. Drop runs afterwards on the GUI thread.
 */
#include "interaction/InputState.h"

#include <AIS_InteractiveContext.hxx>

#include <utility>

#include "database/VexlorSelection.h"
#include "interaction/VexlorDragger.h"

DisplayedInput::DisplayedInput() = default;
DisplayedInput::DisplayedInput(DisplayedInput&&) noexcept = default;
DisplayedInput& DisplayedInput::operator=(DisplayedInput&&) noexcept = default;
DisplayedInput::~DisplayedInput() = default;

// The dragger is destroyed and both handles are released even when the context is null; only the
// removal from the context needs it, and removing with false leaves the viewer's redraw to the
// caller.
void DisplayedInput::Drop(const Handle(AIS_InteractiveContext)& context)
{
    dragger.reset();
    if (!context.IsNull()) {
        if (!trackingLine.IsNull())
            context->Remove(trackingLine, false);
        if (!overlay.IsNull())
            context->Remove(overlay, false);
    }
    trackingLine.Nullify();
    overlay.Nullify();
}

InputState::InputState() = default;
InputState::~InputState() = default;

DisplayedInput InputState::Reset()
{
    // The handles are copied and then nullified here, so the state no longer refers to them.
    // pointRequest and leftAtShutdown are not touched, so a handler holding an old request number
    // still cannot answer a new request.
    DisplayedInput displayed;
    displayed.dragger = std::move(dragger);
    displayed.trackingLine = trackingLine;
    displayed.overlay = overlay;
    trackingLine.Nullify();
    overlay.Nullify();

    commandRunning = false;
    request = Request::None;
    pickedPoint = gp_Pnt();
    lastDraggedPoint = gp_Pnt();
    plane.reset();
    snapMode = 0;
    oneShotSnap = false;
    savedPrompt.clear();
    leaveOutLocked = false;
    rectangle.reset();
    selectionFilter.reset();
    return displayed;
}

DisplayedInput InputState::EndCommand()
{
    // Saved because Reset moves the picked point back to the origin.
    const gp_Pnt picked = pickedPoint;
    DisplayedInput displayed = Reset();
    pickedPoint = picked;
    return displayed;
}

std::optional<QString> InputState::EndIdleRectangle(Handle(AIS_InteractiveObject)& band)
{
    // While a selection request waits, the rectangle belongs to that request, so nothing is ended
    // here.
    if (WaitsForSelection() || !rectangle)
        return std::nullopt;
    rectangle.reset();
    std::swap(band, overlay);
    return std::exchange(savedPrompt, QString());
}
