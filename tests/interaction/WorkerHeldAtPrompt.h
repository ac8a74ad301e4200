#pragma once
// Holds the drawing's worker right where it hands the command line the first
// prompt `holds` picks, so that a test can click or type while the screen shows
// that prompt and the worker has gone no further. The command line's own
// handler runs first: the prompt is on its way to the screen when the worker
// stops. Prompts the GUI thread sets itself are never held. The worker goes on
// at Open() or at the end of the scope, also when an assertion ends a test.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "common/ThreadGate.h"

class LineInputModel;

class WorkerHeldAtPrompt {
public:
    WorkerHeldAtPrompt(LineInputModel& line, std::function<bool(const QString&)> holds);
    ~WorkerHeldAtPrompt();
    WorkerHeldAtPrompt(const WorkerHeldAtPrompt&) = delete;
    WorkerHeldAtPrompt& operator=(const WorkerHeldAtPrompt&) = delete;

    // Pumps the GUI thread's events (the worker may ask it for work on its way)
    // until the worker is held; false if it never came there.
    bool WaitHeld();
    void Open();

private:
    // Shared with the handler, which stays on the command line: taking it off
    // would race with the worker calling it.
    struct State {
        ThreadGate gate;
        std::atomic<bool> held{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
