#pragma once
// One worker thread that runs callbacks from a first-in-first-out queue. Every
// open drawing runs its commands on one: the worker's body loops on Work(),
// which sleeps until an item is pushed and runs it. Most items are empty
// callbacks whose only job is to wake the worker.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ThreadQueue {
public:
    using Callback = std::function<void()>;

    ThreadQueue() = default;
    // Stops the worker; when it does not finish in time this waits for it, because
    // a running body may still use the queue (see DisposeWorker for owners that
    // must not block).
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Runs body on a new worker thread. Clears both flags; a previous worker must
    // have finished.
    void Start(Callback body);

    // Appends an item (it may be empty) and wakes the worker once. Any thread.
    void Push(Callback item);

    // Worker thread only: blocks until an item is available and runs it. False
    // once a stop has been requested (then nothing is waited for or run). An
    // exception thrown by the item reaches the caller.
    bool Work();

    // Requests the stop and polls the worker ten times at 100 ms. True when the
    // worker has finished (its thread is then joined).
    bool Stop();

    bool IsFinished() const { return finished_.load(); }
    bool IsStopRequested() const { return stopRequested_.load(); }

    // For owners that must not block: destroys the queue when its worker has
    // finished; otherwise the object is deliberately left alive (leaked) so that
    // the still running body never touches freed memory.
    template <class T>
    static void DisposeWorker(std::unique_ptr<T> queue)
    {
        if (!queue || !queue->started_.load() || queue->IsFinished())
            return;  // destroyed here, without waiting
        if (!queue->IsStopRequested())
            queue->Stop();
        if (!queue->IsFinished())
            queue.release();
    }

private:
    void RunBody(const Callback& body);
    void JoinIfFinished();

    std::mutex lock_;                // guards queue_ and pending_
    std::condition_variable wake_;
    std::deque<Callback> queue_;
    long long pending_ = 0;          // the semaphore's count: one per push
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> started_{false};

    std::mutex threadLock_;          // guards thread_ (Start, Stop and the destructor)
    std::thread thread_;
};
