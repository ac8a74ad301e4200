/*
 * Keeps the list of views that show one drawing and works out which of them input reads from.
 * Worker calls reach the GUI thread through runOnGui or postToGui. Register, Unregister and
 * InputView share views_ and the atomic inputView_, and a candidate view counts only while it is
 * still in views_. MakeCursorImages rebuilds the cursor images from the clamped settings and sets
 * the context's pick tolerance from them; Cursor turns those images into QCursors.
 */
#include "interaction/DrawingViews.h"

#include <QPixmap>

#include <algorithm>

#include "interaction/DraftingSettings.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

DrawingViews::DrawingViews(VexlorDocumentOwner& owner, const Handle(AIS_InteractiveContext)& context)
    : owner_(owner), context_(context), ucsIcon_(std::make_unique<UcsIcon>(context))
{
}

DrawingViews::~DrawingViews()
{
    *alive_ = false;
}

void DrawingViews::Register(VexlorView* view)
{
    views_.push_back(view);
    ++everAdded_;
}

void DrawingViews::Unregister(VexlorView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    VexlorView* expected = view;
    // Clears the input view only if it is still this view; a different view stored there meanwhile
    // stays.
    inputView_.compare_exchange_strong(expected, nullptr);
}

void DrawingViews::DetachAll()
{
    // Views unregister while they detach, hence the copy.
    const std::vector<VexlorView*> views = views_;
    for (VexlorView* view : views)
        view->DetachHost();
}

void DrawingViews::RefindHover()
{
    for (VexlorView* view : views_)
        view->RefindHover();
}

VexlorView* DrawingViews::Active() const
{
    VexlorViewsCtrl* views = owner_.GetViewsCtrl();
    return views ? views->GetActiveView() : nullptr;
}

bool DrawingViews::WithActive(const std::function<void(VexlorView&)>& fn) const
{
    bool found = false;
    runOnGui([&] {
        if (VexlorView* view = Active()) {
            found = true;
            fn(*view);
        }
    });
    return found;
}

void DrawingViews::UpdateActive()
{
    std::shared_ptr<bool> alive = alive_;
    // The lambda holds its own copy of alive_, so a redraw posted just before destruction finds
    // false and never touches the destroyed object.
    postToGui([this, alive] {
        if (!*alive)
            return;
        if (VexlorView* view = Active())
            view->UpdateView();
    });
}

VexlorView* DrawingViews::InputView() const
{
    // Each candidate must still be in views_: the active view may belong to another drawing, and
    // the find then rejects it.
    VexlorView* chosen = inputView_.load();
    if (chosen && std::find(views_.begin(), views_.end(), chosen) != views_.end())
        return chosen;
    if (VexlorView* active = Active())
        if (std::find(views_.begin(), views_.end(), active) != views_.end())
            return active;
    return views_.empty() ? nullptr : views_.front();
}

gp_Ax3 DrawingViews::InputUcs() const
{
    // When no view exists, this default-constructed gp_Ax3 (the world axes) is what the call
    // returns.
    gp_Ax3 ucs;
    runOnGui([&] {
        if (VexlorView* view = InputView())
            ucs = view->Ucs();
    });
    return ucs;
}

void DrawingViews::MakeCursorImages()
{
    const DraftingSettings& settings = owner_.GetDraftingSettings();
    cursors_ = CursorImages::Make(settings.UsableCrossSize(), settings.UsableApertureSize(),
                                  settings.UsablePickboxSize());
    // Selection tolerance follows the new images, and each view then swaps its cursor.
    context_->SetPixelTolerance(cursors_.pickTolerance);
    for (VexlorView* view : views_)
        view->RefreshCursor();
}

QCursor DrawingViews::Cursor(ViewCursor kind) const
{
    // Crosshair is the fallback, kept for any kind the switch does not list.
    const ::CursorImage* image = &cursors_.crosshair;
    switch (kind) {
    case ViewCursor::Crosshair:
        break;
    case ViewCursor::Pickbox:
        image = &cursors_.pickbox;
        break;
    case ViewCursor::CrosshairPickbox:
        image = &cursors_.crosshairPickbox;
        break;
    case ViewCursor::CrosshairAperture:
        image = &cursors_.crosshairAperture;
        break;
    }
    return QCursor(QPixmap::fromImage(image->image), image->hotSpot.x(), image->hotSpot.y());
}
