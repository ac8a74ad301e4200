/*
 * Lets any thread hand work to the GUI thread's event loop, waiting for it or not, and stops all
 * such work once shut-down begins. A waiting call shares a PendingCall with its queued lambda
 * through a shared pointer. The caller sleeps on one condition variable until the lambda marks the
 * call finished, or until shut-down finds it not yet started. The global flag is set and cleared
 * under the same mutex that guards the calls' state.
 */
#include "support/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

std::mutex g_lock;
std::condition_variable g_wake;
std::atomic<bool> g_shutdown{false};

struct PendingCall {
    std::function<void()> fn;
    bool started = false;   // guarded by g_lock
    bool finished = false;  // guarded by g_lock
    // Set by the caller under g_lock; the queued lambda checks it under the same lock, so it
    // either sees the flag and skips fn or has already started.
    bool abandoned = false; // the caller gave up (shut-down) before it started
    std::exception_ptr error;
};

}  // namespace

bool IsGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

GuiCall runOnGui(const std::function<void()>& fn)
{
    if (g_shutdown.load())
        return GuiCall::Cancelled;
    if (IsGuiThread()) {
        fn();
        return GuiCall::Done;
    }
    auto call = std::make_shared<PendingCall>();
    call->fn = fn;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [call] {
            {
                std::lock_guard<std::mutex> g(g_lock);
                if (call->abandoned)
                    return;
                call->started = true;
            }
            try {
                call->fn();
            } catch (...) {
                // Caught here so that the exception reaches the waiting caller instead of the
                // event loop.
                call->error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> g(g_lock);
                call->finished = true;
            }
            g_wake.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> g(g_lock);
    // A call that already started must finish: fn may refer to this caller's stack.
    g_wake.wait(g, [&] { return call->finished || (g_shutdown.load() && !call->started); });
    if (!call->finished) {
        call->abandoned = true;
        return GuiCall::Cancelled;
    }
    g.unlock();
    if (call->error)
        std::rethrow_exception(call->error);
    return GuiCall::Done;
}

void postToGui(std::function<void()> fn)
{
    if (g_shutdown.load())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [fn = std::move(fn)] {
            // Checked again when the call runs: shut-down may have begun after it was queued.
            if (!g_shutdown.load())
                fn();
        },
        Qt::QueuedConnection);
}

void postToGuiNextTurn(std::function<void()> fn)
{
    if (g_shutdown.load())
        return;
    if (!QCoreApplication::instance()) {
        fn();
        return;
    }
    // A timer of its own: the event loop fires timers after the events in hand and in
    // the order they fell due, while a zero-delay timer is only another posted call.
    auto start = [fn = std::move(fn)] {
        QTimer::singleShot(1, Qt::PreciseTimer, QCoreApplication::instance(), [fn] {
            if (!g_shutdown.load())
                fn();
        });
    };
    if (IsGuiThread())
        start();
    else
        postToGui(std::move(start));
}

void BeginGuiShutdown()
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        // Stored while g_lock is held so that a caller between testing its wait predicate and
        // going to sleep cannot miss the wake-up.
        g_shutdown.store(true);
    }
    g_wake.notify_all();
}

bool IsGuiShutdown() { return g_shutdown.load(); }

void ResetGuiShutdown()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_shutdown.store(false);
}

std::function<void()> WhileAlive(std::weak_ptr<bool> alive, std::function<void()> fn)
{
    return [alive = std::move(alive), fn = std::move(fn)] {
        // The weak pointer keeps nothing alive: once the owner's shared flag is gone or set false,
        // fn is skipped.
        const std::shared_ptr<bool> live = alive.lock();
        if (live && *live)
            fn();
    };
}
