/*
 * Hands the objects that the shared input state shows in the context over to the GUI thread for
 * removal, always after the write lock is released, because the GUI thread's handlers take that
 * lock too. Drop runs the removal through runOnGui. When that call is cancelled at shut-down, it
 * parks the objects in leftAtShutdown, and DropAtShutdown later removes both what is still shown
 * and what was parked. Flags gathers, under one read lock, the few booleans a view needs.
 */
#include "interaction/SharedInputState.h"

#include <utility>

#include "interaction/VexlorDragger.h"
#include "support/GuiThread.h"

SharedInputState::SharedInputState(const Handle(AIS_InteractiveContext)& context) : context_(context) {}

void SharedInputState::Drop(DisplayedInput displayed, const std::function<void()>& alsoOnGui)
{
    if (displayed.IsEmpty())
        return;
    // If the GUI call is cancelled, the lambda never dropped `displayed`, so the same objects are
    // moved into the parked list under a short write lock.
    if (runOnGui([&] {
            displayed.Drop(context_);
            if (alsoOnGui)
                alsoOnGui();
        }) == GuiCall::Cancelled)
        LockWrite()->leftAtShutdown.push_back(std::move(displayed));
}

void SharedInputState::Reset()
{
    DisplayedInput displayed = LockWrite()->Reset();  // the lock ends here, before the drop
    Drop(std::move(displayed));
}

std::optional<QString> SharedInputState::EndIdleRectangle(const std::function<void(const QString&)>& beforeDrop)
{
    Handle(AIS_InteractiveObject) band;
    // The write lock lasts only for this statement. `band` receives the selection band, so it can
    // be dropped after the lock has ended.
    const std::optional<QString> prompt = LockWrite()->EndIdleRectangle(band);
    if (!prompt)
        return prompt;
    beforeDrop(*prompt);
    DisplayedInput displayed;
    displayed.overlay = band;
    Drop(std::move(displayed));
    return prompt;
}

void SharedInputState::DropAtShutdown()
{
    DisplayedInput displayed = LockWrite()->Reset();
    displayed.Drop(context_);
    // std::exchange takes the parked list out and leaves it empty, so each parked entry is dropped
    // once.
    for (DisplayedInput& left : std::exchange(LockWrite()->leftAtShutdown, {}))
        left.Drop(context_);
}

ViewInputFlags SharedInputState::Flags() const
{
    const InputReadLock input = LockRead();
    ViewInputFlags flags;
    flags.commandRunning = input->commandRunning;
    flags.pointInput = input->request == InputState::Request::Point;
    flags.selectionMode = input->WaitsForSelection();
    // A rectangle counts as open only once its first corner is set.
    flags.rectangleOpen = input->rectangle && input->rectangle->corner;
    return flags;
}

void SharedInputState::DropDragger()
{
    // The dragger is moved out while the write lock is held; the temporary lock ends with this
    // statement, and the dragger is destroyed on the next line.
    std::unique_ptr<VexlorDragger> dragger = std::move(LockWrite()->dragger);
    dragger.reset();
}

void SharedInputState::DropOverlay()
{
    Handle(AIS_InteractiveObject) overlay;
    {
        const InputWriteLock input = LockWrite();
        std::swap(overlay, input->overlay);
    }
    if (!overlay.IsNull())
        context_->Remove(overlay, false);
}
