#pragma once
// The one way for worker threads to reach widgets and the 3D context: every
// Qt widget and Open CASCADE visualisation object lives on the GUI thread.
#include <functional>
#include <memory>

enum class GuiCall { Done, Cancelled };

// True on the thread that runs the application's event loop (or when no
// application object exists, in which case every thread counts as the GUI thread).
bool IsGuiThread();

// Runs fn on the GUI thread and waits for it. A direct call on the GUI thread.
// Returns Cancelled without running fn once shut-down has begun, or when shut-down
// begins while the call waits. An exception thrown by fn is rethrown here.
GuiCall runOnGui(const std::function<void()>& fn);

// Queues fn for the GUI thread and returns at once; dropped after shut-down began.
void postToGui(std::function<void()> fn);

// As postToGui, but fn runs only after the events and timers already due: for long
// work done on the GUI thread in slices, so that input, repaints and timers get
// their turn between the slices. (Posted calls alone would all run back to back.)
void postToGuiNextTurn(std::function<void()> fn);

// fn, run only while `alive` still says true: a call posted or timed for an
// object that may be gone first (its destructor sets the flag false).
std::function<void()> WhileAlive(std::weak_ptr<bool> alive, std::function<void()> fn);

// From now on runOnGui cancels; every waiting caller wakes up.
void BeginGuiShutdown();
bool IsGuiShutdown();
// For tests that build and tear down several applications in one process.
void ResetGuiShutdown();
