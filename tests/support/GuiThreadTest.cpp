/*
 * Tests runOnGui, postToGui and postToGuiNextTurn: a blocking call from a worker runs on the GUI
 * thread and returns Done, an exception crosses back to the caller, and BeginGuiShutdown cancels
 * both waiting and later calls. The test's own thread is the GUI thread. Queued work runs only
 * while a test drives events through PumpUntil or HandlePostedEvents. TearDown calls
 * ResetGuiShutdown so a shutdown begun in one test does not cancel calls in the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "support/GuiThread.h"

class GuiThreadTest : public testing::Test {
protected:
    void TearDown() override { ResetGuiShutdown(); }
};

TEST_F(GuiThreadTest, DirectCallOnTheGuiThread)
{
    bool ran = false;
    EXPECT_TRUE(IsGuiThread());
    // On the GUI thread runOnGui runs the function at once, so ran is already true when it
    // returns, with no events pumped.
    EXPECT_EQ(runOnGui([&] { ran = true; }), GuiCall::Done);
    EXPECT_TRUE(ran);
}

TEST_F(GuiThreadTest, WorkerCallRunsOnTheGuiThreadAndWaits)
{
    std::atomic<bool> onGui{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        // The worker blocks inside runOnGui until the GUI thread runs the lambda, and that happens
        // only while the main thread pumps in PumpUntil below.
        EXPECT_EQ(runOnGui([&] { onGui = IsGuiThread(); }), GuiCall::Done);
        returned = true;
    });
    // Without this pumping the worker would wait for ever and join would not return.
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(onGui);
}

TEST_F(GuiThreadTest, ExceptionsReachTheCaller)
{
    std::atomic<bool> caught{false};
    std::thread worker([&] {
        try {
            // The runtime_error thrown on the GUI thread is rethrown in the worker by runOnGui,
            // which is why the catch here sees it.
            runOnGui([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return caught.load(); }));
    worker.join();
}

TEST_F(GuiThreadTest, ShutdownCancelsWaitingAndLaterCalls)
{
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    // The GuiCall result is stored as an int so it fits a std::atomic shared with the main thread.
    std::thread worker([&] { result = int(runOnGui([&] { ran = true; })); });
    // The GUI thread does not process events, so the call waits until shut-down.
    QThread::msleep(50);
    // Shutdown wakes the blocked worker with Cancelled, so join returns although the GUI thread
    // never ran the call.
    BeginGuiShutdown();
    worker.join();
    EXPECT_EQ(result.load(), int(GuiCall::Cancelled));
    // Processing the posted events afterwards shows that the queued call was dropped, not merely
    // delayed.
    ASSERT_TRUE(HandlePostedEvents());
    EXPECT_FALSE(ran);  // the abandoned call never runs
    // After shutdown even a call made on the GUI thread itself is refused and not run.
    EXPECT_EQ(runOnGui([&] { ran = true; }), GuiCall::Cancelled);
    EXPECT_FALSE(ran);
}

TEST_F(GuiThreadTest, PostToGuiRunsLater)
{
    int n = 0;
    postToGui([&] { ++n; });
    // postToGui queues the call and returns even on the GUI thread, so n stays 0 until events are
    // pumped.
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(PumpUntil([&] { return n == 1; }));
}

// Long work in slices: a timer that fell due during a slice fires before the next
// slice starts (posted calls alone would run the slices back to back).
TEST_F(GuiThreadTest, TimersDueRunBetweenSlicesPostedForTheNextTurn)
{
    std::string order;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { order += 't'; });
    tick.start();
    int left = 4;
    std::function<void()> slice = [&] {
        QElapsedTimer busy;
        busy.start();
        // Busy-waits 5 ms, so the 1 ms timer falls due during every slice.
        while (busy.elapsed() < 5) {
        }
        order += 's';
        // Each slice re-posts itself for the next turn; with left starting at 4 there are four
        // slices.
        if (--left > 0)
            postToGuiNextTurn(slice);
    };
    postToGuiNextTurn(slice);
    ASSERT_TRUE(PumpUntil([&] { return left == 0; }));
    // An "ss" would mean two slices ran with no tick between them; an order such as "ststst"
    // followed by a final "s" passes.
    EXPECT_EQ(order.find("ss"), std::string::npos) << order;
}

TEST_F(GuiThreadTest, NextTurnWorkFromAWorkerRunsOnTheGuiThreadAndNotAfterShutdown)
{
    std::atomic<bool> onGui{false}, ran{false};
    // The worker is joined at once, and its call waits in the queue until the main thread pumps.
    std::thread([&] { postToGuiNextTurn([&] { onGui = IsGuiThread(); ran = true; }); }).join();
    ASSERT_TRUE(PumpUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onGui);

    bool late = false;
    postToGuiNextTurn([&] { late = true; });
    // A timer as short, started after that call's, has fired once that one has.
    bool after = false;
    QTimer::singleShot(1, Qt::PreciseTimer, [&] { after = true; });
    // Shutdown begins after late's call was queued but before any pumping, so that call must be
    // dropped, and once the later timer has fired late must still be false.
    BeginGuiShutdown();
    ASSERT_TRUE(PumpUntil([&] { return after; }));
    EXPECT_FALSE(late);
}
