/*
 * Sets up the view bench: SetUp skips the test unless a view exists and WhyNotRun returns empty,
 * then calls SetUpView. ShownExactly runs the posted events first, then waits on the display's own
 * state for the view.
 */
#include "ViewDisplayFixture.h"

#include "common/DisplayWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "display/DrawingDisplay.h"
#include "interaction/VexlorView.h"

void ViewDisplayFixture::SetUp()
{
    CommandFixture::SetUp();
    if (!HasView())
        GTEST_SKIP() << "needs a display";
    if (const std::string why = WhyNotRun(); !why.empty())
        GTEST_SKIP() << why;
    SetUpView();
}

DrawingDisplay& ViewDisplayFixture::Display() { return doc->GetDisplay(); }

::testing::AssertionResult ViewDisplayFixture::ShownExactly()
{
    if (!HandlePostedEvents())
        return ::testing::AssertionFailure() << "the events posted did not run";
    if (::testing::AssertionResult shown = WaitShownExactly(Display(), view->View()); !shown)
        return shown << ": the view never showed its curves and solids exactly";
    return ::testing::AssertionSuccess();
}

void ViewDisplayFixture::HideUcsIcon()
{
    Type("UCSICON");
    // Checks the icon only after the typed command has been handled, not while it may still be
    // running.
    ASSERT_TRUE(WaitIdle());
    ASSERT_FALSE(view->IsUcsIconShown());
}
