#pragma once
// Waiting for the drawing display: for as long as it keeps working, however
// slowly a loaded machine lets it go (see ProgressWait.h).
#include "common/ProgressWait.h"
#include "display/DrawingDisplay.h"

inline ::testing::AssertionResult WaitForDisplay(const DrawingDisplay& display, const std::function<bool()>& done)
{
    return PumpWhileProgressing(done, [&display] { return display.WorkDone(); });
}

// Until the display shows the view's curves and solids for its camera and size.
inline ::testing::AssertionResult WaitShownExactly(const DrawingDisplay& display, const Handle(V3d_View)& view)
{
    return WaitForDisplay(display, [&] { return display.ShowsExactly(view); });
}

// Until nothing waits to be drawn or made pickable.
inline ::testing::AssertionResult WaitSettled(const DrawingDisplay& display)
{
    return WaitForDisplay(display, [&display] { return display.Settled(); });
}
