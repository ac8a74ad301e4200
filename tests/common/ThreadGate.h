#pragma once
// Holds one thread at a point of its work while another looks at the state
// there: the held thread calls Reach(), which returns once the other has
// called Open(); the other waits for it with WaitReached(). A held thread that
// ends its work without passing the point calls Finish(), and WaitReached()
// then returns false instead of waiting for ever. No sleeps.
#include <condition_variable>
#include <mutex>

class ThreadGate {
public:
    void Reach()
    {
        std::unique_lock<std::mutex> lock(m_);
        reached_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    bool WaitReached()
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return reached_ || finished_; });
        return reached_;
    }
    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_);
        finished_ = true;
        cv_.notify_all();
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool reached_ = false;
    bool open_ = false;
    bool finished_ = false;
};
