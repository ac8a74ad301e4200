#pragma once
// The command bench for tests that look at what its view draws: skipped without
// a display, it waits for the display's state (the view's curves and solids
// sampled for its camera), never for a time. XInputViewFixture adds the X
// server's own pointer and wheel, for tests that move and turn them as a person does.
#include "CommandFixture.h"
#include "common/XTestInput.h"

#include <string>

class DrawingDisplay;

class ViewDisplayFixture : public CommandFixture {
protected:
    // Skips the test without a display, or for what WhyNotRun names; otherwise
    // sets up what the test adds in SetUpView.
    void SetUp() final;
    virtual void SetUpView() {}
    // Why the test cannot run although a display is there; empty when it can.
    virtual std::string WhyNotRun() const { return {}; }

    DrawingDisplay& Display();
    // Handles what is posted to the GUI thread so far (a wheel's zoom, a resize),
    // then waits until the display shows the view's curves and solids for its
    // camera and size, for as long as the display works on them.
    ::testing::AssertionResult ShownExactly();
    // Types UCSICON, which hides the icon shown until then, as a person hides it.
    void HideUcsIcon();
};

class XInputViewFixture : public ViewDisplayFixture {
protected:
    std::string WhyNotRun() const override { return x_.IsValid() ? std::string() : x_.LastError(); }

    XTestInput x_;
};
