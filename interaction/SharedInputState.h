#pragma once
// The input state a drawing's worker and its GUI thread share while a command
// asks for points or entities (InputState.h), and the one lock that guards it.
// The worker opens and ends requests and runs the commands; the views' mouse
// handlers answer them. Every read and change goes through LockRead / LockWrite.
//
// Threads and the lock: any thread may lock, for short reads and changes only,
// never across a wait for the GUI thread (runOnGui) or the worker: the GUI
// thread's mouse handlers take the same lock. So the objects the state shows in
// the context (the dragger, the tracking line, the overlay) are taken out under
// the lock and dropped on the GUI thread after it is released (Drop, Reset).
#include <AIS_InteractiveContext.hxx>

#include <QString>

#include <functional>
#include <optional>
#include <shared_mutex>

#include "interaction/InputState.h"
#include "interaction/ViewHost.h"

class SharedInputState {
public:
    explicit SharedInputState(const Handle(AIS_InteractiveContext)& context);
    SharedInputState(const SharedInputState&) = delete;
    SharedInputState& operator=(const SharedInputState&) = delete;

    InputReadLock LockRead() const { return InputReadLock(lock_, state_); }
    InputWriteLock LockWrite() { return InputWriteLock(lock_, state_); }

    // Any thread, the lock released: destroys the objects on the GUI thread, with
    // `alsoOnGui` after them. Once shut-down began and the GUI thread no longer
    // takes calls, they are kept for DropAtShutdown.
    void Drop(DisplayedInput displayed, const std::function<void()>& alsoOnGui = {});
    // Any thread: back to no request, its objects dropped.
    void Reset();
    // Worker: ends a selection rectangle opened with no request waiting; the
    // prompt it replaced, or nothing when none was open. `beforeDrop` sees the
    // prompt before the band goes.
    std::optional<QString> EndIdleRectangle(const std::function<void(const QString&)>& beforeDrop);
    // GUI thread, the worker finished: drops what is shown and what was kept.
    void DropAtShutdown();

    // GUI thread: what a view reads before it routes a mouse event or picks a cursor.
    ViewInputFlags Flags() const;
    // GUI thread: the waiting request's preview, its snap marker or selection band.
    void DropDragger();
    void DropOverlay();

private:
    Handle(AIS_InteractiveContext) context_;
    mutable std::shared_mutex lock_;
    InputState state_;
};
