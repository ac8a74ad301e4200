#pragma once
// How a command on the worker reaches the main window's active view: looked up
// and used in one call on the GUI thread, so a view whose tab was closed in the
// meantime is never touched through a pointer kept from earlier.
#include <functional>

class VexlorDocument;
class VexlorView;

// Runs `use` on the GUI thread with the active view and waits. False when there
// is no active view or the program is shutting down.
bool WithActiveView(VexlorDocument* doc, const std::function<void(VexlorView&)>& use);
