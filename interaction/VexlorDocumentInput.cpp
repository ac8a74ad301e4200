// The input state shared by the worker's requests and the views' mouse handlers,
// and the requests themselves.
#include "interaction/VexlorDocument.h"

#include "interaction/KeywordRequest.h"
#include "interaction/VexlorDragger.h"
#include "support/GuiThread.h"

void VexlorDocument::ResetInput()
{
    DisplayedInput displayed = LockInputWrite()->Reset();  // the lock ends here, before the drop
    DropInput(std::move(displayed));
}

void VexlorDocument::DropInput(DisplayedInput displayed)
{
    // Taken out under the lock, dropped after it: the drop runs on the GUI thread.
    if (displayed.IsEmpty())
        return;
    if (runOnGui([&] { displayed.Drop(session_.Context()); }) == GuiCall::Cancelled)
        LockInputWrite()->leftAtShutdown.push_back(std::move(displayed));  // dropped by the destructor
}

ViewInputFlags VexlorDocument::ReadInputFlags() const
{
    const InputReadLock input = LockInputRead();
    ViewInputFlags flags;
    flags.commandRunning = input->commandRunning;
    flags.pointInput = input->request == InputState::Request::Point;
    flags.selectionMode = input->WaitsForSelection();
    flags.rectangleOpen = input->rectangle && input->rectangle->corner;
    return flags;
}

InputResult VexlorDocument::GetKeyword(const QString& prompt, const QString& keywords, const QString& defaultKeyword,
                                       int& index, QString& keyword)
{
    return RequestKeyword(*this, panes_.Line().Model(), prompt, keywords, defaultKeyword, index, keyword);
}

void VexlorDocument::DropDragger()
{
    std::unique_ptr<VexlorDragger> dragger = std::move(LockInputWrite()->dragger);
    dragger.reset();
}

void VexlorDocument::DropOverlay()
{
    Handle(AIS_InteractiveObject) overlay;
    {
        const InputWriteLock input = LockInputWrite();
        std::swap(overlay, input->overlay);
    }
    if (!overlay.IsNull())
        session_.Context()->Remove(overlay, false);
}
