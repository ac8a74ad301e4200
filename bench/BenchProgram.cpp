/*
 * Drives the real main window from a benchmark, on the GUI thread. PumpOnce handles events in
 * short sleeping slices and underlies every wait here. StartMainWindow shows the window and waits
 * for its graphics. WaitForWorker pushes a marker task to the drawing's worker and pumps until it
 * runs. WaitIdle repeats that until no command is running or asking for input, then waits for the
 * display to settle.
 */
#include "BenchProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include "BenchKit.h"
#include "app/Application.h"
#include "app/Vexlor.h"
#include "display/DrawingDisplay.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "support/ConfigSections.h"

void PumpOnce(int mostMs)
{
    // The timer's timeout is itself an event, so WaitForMoreEvents returns after at most mostMs; a
    // negative mostMs is treated as 0.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max(0, mostMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The time left is recomputed from the clock each round. For example, ms = 12 pumps slices of
    // at most 5, 5 and 2 ms, and ms ≤ 0 pumps nothing.
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed())
        PumpOnce(int(std::min<qint64>(left, 5)));
}

std::unique_ptr<Vexlor> ShowMainWindow()
{
    // Set before the application is registered and the window is made, so its data lands in the
    // bench folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(BenchFolder().filePath("home")));
    RegisterApplication();
    ConfigSections::Global().Clear();
    auto window = std::make_unique<Vexlor>();
    window->resize(1200, 900);
    window->show();
    return window;
}

std::unique_ptr<Vexlor> StartMainWindow()
{
    std::unique_ptr<Vexlor> window = ShowMainWindow();
    PumpFor(200);
    WaitUntilGraphicsPrepared(*window);
    return window;
}

void WaitUntilGraphicsPrepared(const Vexlor& window)
{
    while (!window.GraphicsPrepared())
        PumpOnce();
}

bool WaitForWorker(VexlorDocument& doc, QDeadlineTimer deadline)
{
    // Shared with the task, so the flag still exists if the deadline passes and the task runs
    // after this function has returned.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    doc.Push([ran] {
        *ran = true;
        // Posts an empty call to the GUI thread, so a PumpOnce asleep in processEvents wakes at
        // once instead of at its timeout.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);  // wakes the wait
    });
    while (!ran->load() && !deadline.hasExpired())
        PumpOnce();
    return ran->load();
}

bool WaitUntilPickable(VexlorDocument& doc, QDeadlineTimer deadline)
{
    const DrawingDisplay& display = doc.GetDisplay();
    while (!display.Settled() && !deadline.hasExpired())
        PumpOnce();
    return display.Settled();
}

bool WaitIdle(VexlorDocument& doc, QDeadlineTimer deadline)
{
    // A command asking for input makes the worker wait too: the marker runs then.
    while (WaitForWorker(doc, deadline))
        if (!doc.GetLineInput().HasInput() && !doc.ReadInputFlags().commandRunning)
            return WaitUntilPickable(doc, deadline);
    return false;
}

