#include "interaction/ThreadQueue.h"

#include <QtGlobal>

#include <chrono>
#include <exception>

ThreadQueue::~ThreadQueue()
{
    if (!started_.load())
        return;  // no worker: nothing to stop or wait for
    Stop();
    std::lock_guard<std::mutex> g(threadLock_);
    // A body that ignored the stop request keeps running on this object: wait
    // for it rather than free memory under it.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    else if (thread_.joinable())
        thread_.detach();
    // Items still queued are dropped unrun with the deque.
}

void ThreadQueue::Start(Callback body)
{
    std::lock_guard<std::mutex> g(threadLock_);
    if (thread_.joinable())
        thread_.join();
    stopRequested_.store(false);
    finished_.store(false);
    started_.store(true);
    thread_ = std::thread([this, body = std::move(body)] { RunBody(body); });
}

void ThreadQueue::RunBody(const Callback& body)
{
    finished_.store(false);
    // Nothing may leave a worker thread: an escaping exception would end the process.
    try {
        if (body)
            body();
    } catch (const std::exception& e) {
        qWarning("Worker body ended by an exception: %s", e.what());
    } catch (...) {
        qWarning("Worker body ended by an unknown exception");
    }
    finished_.store(true);
}

void ThreadQueue::Push(Callback item)
{
    {
        std::lock_guard<std::mutex> g(lock_);
        queue_.push_back(std::move(item));
        ++pending_;
    }
    wake_.notify_one();
}

bool ThreadQueue::Work()
{
    if (stopRequested_.load())
        return false;
    Callback item;
    {
        std::unique_lock<std::mutex> g(lock_);
        wake_.wait(g, [this] { return pending_ > 0; });
        // After a stop request the item stays queued with its wake-up, so that a
        // worker started again runs it (a count taken without its item would
        // leave the next push unrun).
        if (stopRequested_.load())
            return false;
        --pending_;
        if (!queue_.empty()) {
            item = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    if (item)
        item();
    return !stopRequested_.load();
}

bool ThreadQueue::Stop()
{
    if (IsFinished()) {
        JoinIfFinished();
        return true;
    }
    stopRequested_.store(true);
    Push(Callback());
    for (int i = 0; i < 10; ++i) {
        if (IsFinished()) {
            JoinIfFinished();
            return true;
        }
        Push(Callback());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void ThreadQueue::JoinIfFinished()
{
    std::lock_guard<std::mutex> g(threadLock_);
    // The body has returned: the thread ends at once, so the join is short.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}
