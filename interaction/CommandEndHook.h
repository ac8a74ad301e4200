#pragma once
// A process-wide call after every command line a drawing ran, on its worker
// thread with no lock held. None is set in normal use; a soak run sets one that
// checks the drawing. Set it before any drawing exists.
#include <QString>

#include <functional>

class VexlorDocument;

using CommandEndHook = std::function<void(VexlorDocument& drawing, const QString& line)>;

void SetCommandEndHook(CommandEndHook hook);
bool HasCommandEndHook();
// Calls the hook, when one is set.
void RunCommandEndHook(VexlorDocument& drawing, const QString& line);
