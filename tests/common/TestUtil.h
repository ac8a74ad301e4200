#pragma once
// Helpers for tests that wait for work posted to the GUI thread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <string>

// A wait's time on a quiet machine, stretched by how much slower this run goes:
// the sanitizers slow a program about three times, and a machine whose load
// passes its cores gives each thread that share of one. For waits on what
// shows no progress of its own and that end as soon as it comes (the X server
// exposing a window); never for a check that something does not happen, which
// waits its whole time. Waits on the worker or the display wait on their
// progress instead (WorkerWait.h, DisplayWait.h). The load is the last
// minute's mean, read when the wait starts.
inline int ScaledWaitMs(int quietMs)
{
    double factor = 1;
#if defined(__SANITIZE_ADDRESS__)
    factor *= 3;
#endif
    cpu_set_t cpus;
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    double load = 0;
    if (getloadavg(&load, 1) == 1 && cores > 0)
        factor *= std::clamp(load / cores, 1.0, 20.0);
    return int(std::min(quietMs * factor, 1e9));
}

// Qt's own wait for a window to be exposed or made active (5 s), stretched as above.
inline int WindowWaitMs() { return ScaledWaitMs(5000); }

// Processes GUI events until pred() holds or the timeout passes; returns pred().
inline bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

inline void PumpEvents(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Switches the C library to a German locale (decimal comma) for the scope.
// ok() is false when the machine has no such locale.
class ScopedGermanLocale {
public:
    ScopedGermanLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        saved_ = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name)) {
                ok_ = true;
                break;
            }
        }
    }
    ~ScopedGermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

#include <condition_variable>
#include <mutex>

// Lets `count` threads pass together once all of them have arrived (one use).
class StartBarrier {
public:
    explicit StartBarrier(int count) : waiting_(count) {}
    void ArriveAndWait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ <= 0)
            all_.notify_all();
        else
            all_.wait(lock, [this] { return waiting_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable all_;
    int waiting_;
};
