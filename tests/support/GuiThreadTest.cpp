#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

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
    EXPECT_EQ(runOnGui([&] { ran = true; }), GuiCall::Done);
    EXPECT_TRUE(ran);
}

TEST_F(GuiThreadTest, WorkerCallRunsOnTheGuiThreadAndWaits)
{
    std::atomic<bool> onGui{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        EXPECT_EQ(runOnGui([&] { onGui = IsGuiThread(); }), GuiCall::Done);
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(onGui);
}

TEST_F(GuiThreadTest, ExceptionsReachTheCaller)
{
    std::atomic<bool> caught{false};
    std::thread worker([&] {
        try {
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
    std::thread worker([&] { result = int(runOnGui([&] { ran = true; })); });
    // The GUI thread does not process events, so the call waits until shut-down.
    QThread::msleep(50);
    BeginGuiShutdown();
    worker.join();
    EXPECT_EQ(result.load(), int(GuiCall::Cancelled));
    PumpEvents(50);
    EXPECT_FALSE(ran);  // the abandoned call never runs
    EXPECT_EQ(runOnGui([&] { ran = true; }), GuiCall::Cancelled);
    EXPECT_FALSE(ran);
}

TEST_F(GuiThreadTest, PostToGuiRunsLater)
{
    int n = 0;
    postToGui([&] { ++n; });
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(PumpUntil([&] { return n == 1; }));
}
