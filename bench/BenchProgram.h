#pragma once
// The real program in a benchmark: its main window, and waits (the event loop
// running) until a drawing's work is done and everything it shows is drawn and
// pickable. Everything here runs on the GUI thread.
#include <QDeadlineTimer>

#include <memory>

class Vexlor;
class VexlorDocument;

// How long a wait may take before a benchmark gives up on it.
constexpr int kBenchWaitMs = 600000;

// Handles the events that have come, or sleeps until one comes, for at most
// `mostMs`: a benchmark's waits leave the cores to the program's threads, as
// its idle event loop does (spinning would take a core, and the X event
// reader's thread with it, from the work measured). `mostMs` bounds the
// sleep for what changes with no event to this thread.
void PumpOnce(int mostMs = 5);
// Events handled, asleep between them, for `ms`.
void PumpFor(int ms);

// The program's main window at 1200 x 900, shown, its data in the bench folder
// and its settings fresh.
std::unique_ptr<Vexlor> ShowMainWindow();

// ShowMainWindow, its first events handled and the graphics of the first 3D view
// prepared: the program as a person finds it once it has started.
std::unique_ptr<Vexlor> StartMainWindow();

// Until the window has prepared the graphics of the first 3D view, as it does in
// the first second after start (a few on a loaded machine): a person opens a
// drawing once the program has started.
void WaitUntilGraphicsPrepared(const Vexlor& window);

// Until the drawing's worker has run everything pushed to it so far; false when
// the deadline passed first.
bool WaitForWorker(VexlorDocument& doc, QDeadlineTimer deadline = QDeadlineTimer(kBenchWaitMs));

// Until the drawing's display has drawn everything and made it pickable; false
// when the deadline passed first.
bool WaitUntilPickable(VexlorDocument& doc, QDeadlineTimer deadline = QDeadlineTimer(kBenchWaitMs));

// Until the drawing's worker is idle (no command running or asking) and its
// display has drawn everything and made it pickable; false when the deadline
// passed first.
bool WaitIdle(VexlorDocument& doc, QDeadlineTimer deadline = QDeadlineTimer(kBenchWaitMs));
