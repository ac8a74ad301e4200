/*
 * Tests a work queue whose Push adds callables, whose Work runs one per call and blocks while
 * nothing is queued, and whose Start runs a body on a worker thread. Work returns false once a
 * stop has been requested, so a body that loops on Work ends then. Stop requests that end and
 * polls until the worker finishes, returning whether it did. IsFinished and IsStopRequested expose
 * that state, and DisposeWorker destroys a finished queue but keeps one whose worker is still
 * running. Some tests play the worker on the test thread by calling Work directly; the others
 * start a worker with StartLoop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "interaction/ThreadQueue.h"

using namespace std::chrono_literals;

namespace {
// Polls until pred holds; generous, since the machine may be busy.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 10s)
{
    // The deadline is fixed once. The predicate is checked before the first sleep, so a condition
    // that already holds returns at once without the 2 ms wait.
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The usual body: run items until a stop is requested.
void StartLoop(ThreadQueue& q)
{
    // The body captures q by reference, so the queue has to outlive it. Work returning false after
    // a stop request is the only way this loop ends.
    q.Start([&q] {
        while (q.Work()) {
        }
    });
}
}  // namespace

TEST(ThreadQueue, EachPushWakesOneWorkAndTheNextOneBlocks)
{
    ThreadQueue q;  // never started: this thread plays the worker
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        q.Push([&runs] { ++runs; });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(q.Work());
    EXPECT_EQ(runs, 3);

    std::atomic<bool> returned{false};
    // The fourth call runs on its own thread because it is expected to block; the join waits until
    // the Push below has woken it.
    std::thread fourth([&] {
        q.Work();
        returned = true;
    });
    // A Work call that returned within these 150 ms did not block.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(returned.load()) << "Work must block with nothing queued";
    q.Push({});  // an empty wake-up is enough
    EXPECT_TRUE(WaitFor([&] { return returned.load(); }));
    fourth.join();
}

TEST(ThreadQueue, ItemsRunInPushOrderForEveryPushingThread)
{
    ThreadQueue q;
    StartLoop(q);
    constexpr int kPerThread = 300;
    std::mutex m;
    // ran is guarded by m because items append on the worker while the test thread reads its size.
    std::vector<std::pair<int, int>> ran;  // (pusher, sequence number)
    auto pusher = [&](int who) {
        for (int i = 0; i < kPerThread; ++i)
            q.Push([&, who, i] {
                std::lock_guard<std::mutex> g(m);
                ran.emplace_back(who, i);
            });
    };
    std::thread a(pusher, 0), b(pusher, 1);
    a.join();
    b.join();
    // The test waits for all 600 items before it reads the order, and a timeout aborts it here.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> g(m);
        return ran.size() == 2 * kPerThread;
    }));
    // next[who] is the sequence number expected next from each pusher. After (0,0), (1,0), (0,1)
    // it holds {2, 1}, so items from the two pushers may interleave freely.
    int next[2] = {0, 0};
    for (auto [who, i] : ran)
        EXPECT_EQ(i, next[who]++) << "pusher " << who;
    EXPECT_TRUE(q.Stop());
}

TEST(ThreadQueue, AfterAStopRequestWorkReturnsAtOnceAndRunsNothing)
{
    ThreadQueue q;  // never started, so the stop request cannot succeed
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        q.Push([&runs] { ++runs; });
    auto t0 = std::chrono::steady_clock::now();
    // With no worker nothing ever finishes, so Stop gives up after its polling; the elapsed time
    // shows it polled the whole time.
    EXPECT_FALSE(q.Stop()) << "a queue without a worker never finishes";
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 900ms) << "ten polls of 100 ms";
    EXPECT_TRUE(q.IsStopRequested());
    // The stop request makes Work return false at once, even with three items still queued, so
    // none of them runs.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(q.Work());
    EXPECT_EQ(runs, 0);
}

TEST(ThreadQueue, StopOnAFinishedWorkerReturnsAtOnceWithoutARequest)
{
    ThreadQueue q;
    q.Start([] {});  // returns at once
    // Waiting for the finish first means Stop meets a worker that has already ended.
    ASSERT_TRUE(WaitFor([&] { return q.IsFinished(); }));
    EXPECT_TRUE(q.Stop());
    EXPECT_FALSE(q.IsStopRequested()) << "returned before requesting or pushing anything";
}

TEST(ThreadQueue, StopSucceedsWhenTheRunningItemEndsWithinThePolls)
{
    ThreadQueue q;
    StartLoop(q);
    std::atomic<bool> started{false};
    // The item spins until the request arrives. It is still running when Stop is called and ends
    // only because of the request.
    q.Push([&] {
        started = true;
        // Busy when the stop is requested, done right after: within the polls
        // however loaded the machine.
        while (!q.IsStopRequested())
            std::this_thread::yield();
    });
    // Stop is called only once the worker is inside the item, not before it takes it.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    EXPECT_TRUE(q.Stop());
    EXPECT_TRUE(q.IsFinished());
}

// A body that never looks at the queue: the stop request cannot reach it.
struct StubbornWorker {
    std::atomic<bool> release{false};
    std::atomic<bool> bodyDone{false};
    // Body polls release every 5 ms and never calls Work. It then sleeps 50 ms, so bodyDone is set
    // well after release.
    void Body()
    {
        while (!release)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(50ms);  // still busy right after the release
        bodyDone = true;
    }
};

TEST(ThreadQueue, StopFailsOnABodyThatIgnoresItAndTheDestructorWaitsForTheBody)
{
    StubbornWorker w;
    auto q = std::make_unique<ThreadQueue>();
    q->Start([&w] { w.Body(); });
    // The body never checks the queue, so the stop request goes unanswered and Stop reports
    // failure.
    EXPECT_FALSE(q->Stop());
    EXPECT_FALSE(q->IsFinished());
    EXPECT_TRUE(q->IsStopRequested());

    // release is set 200 ms later, while this thread is blocked in q.reset().
    std::thread releaser([&w] {
        std::this_thread::sleep_for(200ms);
        w.release = true;
    });
    q.reset();  // must not free the queue under the running body
    // bodyDone is already true when reset returns, so the destructor waited out the body's 50 ms
    // tail.
    EXPECT_TRUE(w.bodyDone.load());
    releaser.join();
}

namespace {
// Counts CountedQueue destructor runs. It is zeroed at the start of the test that reads it.
std::atomic<int> g_destroyed{0};
struct CountedQueue : ThreadQueue {
    ~CountedQueue() { ++g_destroyed; }
};
}  // namespace

TEST(ThreadQueue, DisposeWorkerKeepsARunningWorkerAliveAndDestroysAFinishedOne)
{
    g_destroyed = 0;
    auto finished = std::make_unique<CountedQueue>();
    StartLoop(*finished);
    // Stop succeeds first, so DisposeWorker receives a finished worker and destroys it at once.
    ASSERT_TRUE(finished->Stop());
    ThreadQueue::DisposeWorker(std::move(finished));
    EXPECT_EQ(g_destroyed.load(), 1);

    // The flags sit in a shared_ptr so the body's copy keeps them alive apart from this test's
    // scope.
    auto w = std::make_shared<StubbornWorker>();
    auto running = std::make_unique<CountedQueue>();
    // raw stays usable only because DisposeWorker keeps the still-running queue after ownership
    // has moved.
    CountedQueue* raw = running.get();
    running->Start([w] { w->Body(); });
    ThreadQueue::DisposeWorker(std::move(running));  // stops, fails, keeps it
    EXPECT_EQ(g_destroyed.load(), 1);
    EXPECT_TRUE(raw->IsStopRequested());
    // Releasing the body lets the kept queue's worker end.
    w->release = true;
    EXPECT_TRUE(WaitFor([raw] { return raw->IsFinished(); })) << "the kept object is still usable";
}

TEST(ThreadQueue, AnExceptionLeavingTheBodyEndsOnlyTheWorker)
{
    // One standard exception and one plain int, so both kinds of thrown value are covered.
    const std::vector<std::function<void()>> throwers = {
        [] { throw std::runtime_error("body failed"); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        ThreadQueue q;
        q.Start([&q, thrower] {
            q.Push(thrower);
            while (q.Work()) {  // the item's exception passes through Work
            }
        });
        // The worker finishing while the process goes on shows the exception stopped at the
        // worker.
        EXPECT_TRUE(WaitFor([&] { return q.IsFinished(); }));
        EXPECT_TRUE(q.Stop());
    }
}

TEST(ThreadQueue, StartAgainAfterAStopRunsANewWorker)
{
    ThreadQueue q;
    StartLoop(q);
    ASSERT_TRUE(q.Stop());
    // A second Start on the same object after a successful Stop, which must clear the earlier stop
    // request.
    StartLoop(q);
    EXPECT_FALSE(q.IsStopRequested());
    std::atomic<bool> ran{false};
    q.Push([&] { ran = true; });
    EXPECT_TRUE(WaitFor([&] { return ran.load(); }));
    EXPECT_TRUE(q.Stop());
}
