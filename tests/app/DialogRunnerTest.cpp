/*
 * Checks that RunDialog, called from a worker thread, builds, shows and destroys the dialog on the
 * GUI thread while the worker waits, and returns the code the dialog ends with. WorkerRun drives
 * each run: it arms an OnNextModal hook, starts the worker, then pumps GUI events until the worker
 * reports it is finished. Rejecting, closing or pressing Escape yields -1. A call made on the GUI
 * thread runs directly, and once GUI shutdown has begun no dialog is built and -1 comes back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QKeyEvent>
#include <QThread>

#include "AppTestUtil.h"
#include "app/DialogRunner.h"
#include "app/VexlorDialog.h"
#include "common/TestUtil.h"
#include "support/GuiThread.h"

namespace {

// Records the thread that destroys it through the pointer given at construction, so the pointee
// must outlive the dialog.
class ProbeDialog : public VexlorDialog {
public:
    explicit ProbeDialog(QThread** destroyedOn) : destroyedOn_(destroyedOn) {}
    ~ProbeDialog() override { *destroyedOn_ = QThread::currentThread(); }

private:
    QThread** destroyedOn_;
};

// Runs a ProbeDialog from a worker thread; the GUI thread ends it with finish
// from inside the modal loop.
struct WorkerRun {
    explicit WorkerRun(const std::function<void(ProbeDialog&)>& finish)
    {
        auto answer = OnNextModal<ProbeDialog>([this, finish](ProbeDialog& d) {
            shown = true;
            modality = d.windowModality();
            // Read while the dialog is up, so false here means the worker was still blocked inside
            // RunDialog.
            finishedWhileShown = finished.load();
            finish(d);
        });
        worker = std::thread([this] {
            result = RunDialog([this] {
                builtOn = QThread::currentThread();
                return std::make_unique<ProbeDialog>(&destroyedOn);
            });
            finished = true;
        });
        // Pumping events on this thread is what lets the modal hook run; the worker is joined only
        // after it has set finished.
        PumpUntil([this] { return finished.load(); });
        worker.join();
    }

    std::thread worker;
    // -100 means no result was stored.
    std::atomic<int> result{-100};
    std::atomic<bool> finished{false};
    bool shown = false;
    // Starts true so a run whose hook never fires cannot pass the EXPECT_FALSE check.
    bool finishedWhileShown = true;
    Qt::WindowModality modality = Qt::NonModal;
    QThread* builtOn = nullptr;
    QThread* destroyedOn = nullptr;
};

}  // namespace

TEST(DialogRunner, WorkerWaitsWhileTheGuiThreadRunsTheDialog)
{
    WorkerRun run([](ProbeDialog& d) { d.done(7); });
    ASSERT_TRUE(run.shown);
    EXPECT_FALSE(run.finishedWhileShown);
    EXPECT_EQ(run.modality, Qt::ApplicationModal);
    EXPECT_EQ(run.result, 7);
    EXPECT_EQ(run.builtOn, qApp->thread());
    EXPECT_EQ(run.destroyedOn, qApp->thread());
}

TEST(DialogRunner, CancelEscapeAndTheCloseBoxGiveMinusOne)
{
    const struct {
        const char* name;
        std::function<void(ProbeDialog&)> end;
    } cases[] = {
        {"cancel", [](ProbeDialog& d) { d.reject(); }},
        {"close box", [](ProbeDialog& d) { d.close(); }},
        {"escape",
         [](ProbeDialog& d) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&d, &press);
         }},
    };
    // Each case builds a fresh WorkerRun, so no recorded threads or flags carry over between
    // cases.
    for (const auto& c : cases) {
        WorkerRun run(c.end);
        ASSERT_TRUE(run.shown) << c.name;
        EXPECT_EQ(run.result, -1) << c.name;
        EXPECT_EQ(run.destroyedOn, qApp->thread()) << c.name;
    }
}

TEST(DialogRunner, OnTheGuiThreadTheCallIsDirect)
{
    QThread* destroyedOn = nullptr;
    auto answer = OnNextModal<ProbeDialog>([](ProbeDialog& d) { d.done(3); });
    // The hook is already armed, and here RunDialogOf runs on the GUI thread itself.
    EXPECT_EQ(RunDialogOf<ProbeDialog>(&destroyedOn), 3);
    EXPECT_EQ(destroyedOn, qApp->thread());
}

TEST(DialogRunner, AfterShutDownBeganNothingIsShown)
{
    BeginGuiShutdown();
    bool built = false;
    std::atomic<int> result{-100};
    std::thread worker([&] {
        result = RunDialog([&] {
            built = true;
            return std::make_unique<VexlorDialog>();
        });
    });
    // Joining without pumping events shows that RunDialog returns without the GUI thread's help
    // once shutdown has begun.
    worker.join();
    // Reset happens before the checks, so a failed expectation does not leave shutdown set for
    // later tests.
    ResetGuiShutdown();
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(built);
}
