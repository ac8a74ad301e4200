/*
 * Chains onto the command line's change handler so that a worker thread stops at the first prompt
 * the predicate picks, until the gate is opened.
 */
#include "WorkerHeldAtPrompt.h"

#include "common/TestUtil.h"
#include "interaction/LineInputModel.h"
#include "support/GuiThread.h"

WorkerHeldAtPrompt::WorkerHeldAtPrompt(LineInputModel& line, std::function<bool(const QString&)> holds)
{
    const std::function<void()> show = line.WhenChange;
    line.WhenChange = [&line, show, holds, state = state_] {
        show();
        // The exchange lets only the first matching prompt call Reach; later prompts skip the
        // gate.
        if (!IsGuiThread() && holds(line.GetPrompt()) && !state->held.exchange(true))
            state->gate.Reach();
    };
}

WorkerHeldAtPrompt::~WorkerHeldAtPrompt()
{
    Open();
}

bool WorkerHeldAtPrompt::WaitHeld()
{
    return PumpUntil([this] { return state_->held.load(); });
}

void WorkerHeldAtPrompt::Open()
{
    state_->gate.Open();
}
