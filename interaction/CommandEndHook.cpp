/*
 * Keeps the single process-wide hook in a function-local static created on first use; setting a
 * hook replaces any earlier one.
 */
#include "interaction/CommandEndHook.h"

namespace {

CommandEndHook& Hook()
{
    static CommandEndHook hook;
    return hook;
}

}  // namespace

void SetCommandEndHook(CommandEndHook hook) { Hook() = std::move(hook); }

bool HasCommandEndHook() { return bool(Hook()); }

void RunCommandEndHook(VexlorDocument& drawing, const QString& line)
{
    if (Hook())
        Hook()(drawing, line);
}
