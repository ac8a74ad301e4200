#pragma once
// The views that show one drawing: which exist, which is active, the one a
// waiting request reads the mouse and the UCS from, the cursor images they show
// with the pick tolerance, and the drawing's one UCS icon they place.
//
// Threads: the GUI thread registers, unregisters and reads the views, and owns
// the cursor images and the icon; a worker never keeps a view (a tab closed
// meanwhile takes it away) and reaches them through WithActive, UpdateActive and
// InputUcs, which run on the GUI thread. No lock: the view input uses is an
// atomic, which the GUI thread sets when the mouse works in a view and the
// worker clears when a request starts.
#include <AIS_InteractiveContext.hxx>
#include <gp_Ax3.hxx>

#include <QCursor>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "interaction/CursorImages.h"
#include "interaction/ViewHost.h"

class UcsIcon;
class VexlorDocumentOwner;
class VexlorView;

class DrawingViews {
public:
    // GUI thread; shows the UCS icon in the context.
    DrawingViews(VexlorDocumentOwner& owner, const Handle(AIS_InteractiveContext)& context);
    // GUI thread; the icon leaves the context.
    ~DrawingViews();
    DrawingViews(const DrawingViews&) = delete;
    DrawingViews& operator=(const DrawingViews&) = delete;

    // ---- the views of this drawing. GUI thread.
    void Register(VexlorView* view);
    void Unregister(VexlorView* view);
    const std::vector<VexlorView*>& All() const { return views_; }
    // Never decremented: tab titles number the views by it.
    int EverAdded() const { return everAdded_; }
    // Each view lets go of the drawing, which it then no longer reaches.
    void DetachAll();
    // What lies under each view's cursor is found again (the curves were resampled).
    void RefindHover();

    // ---- the active view of the owner's views control, which may show another drawing
    // GUI thread; null when there is none.
    VexlorView* Active() const;
    // Any thread: fn on the GUI thread with the view active then; false without one.
    bool WithActive(const std::function<void(VexlorView&)>& fn) const;
    // Any thread: redraws it; returns at once.
    void UpdateActive();

    // ---- the view input uses: the one the mouse last worked in during the request,
    // else this drawing's view in the active tab, else its first view.
    // GUI thread: the mouse works in the view. Worker: a request starts anew.
    void InputWorksIn(VexlorView* view) { inputView_ = view; }
    void InputStartsAnew() { inputView_ = nullptr; }
    // GUI thread.
    VexlorView* InputView() const;
    // Any thread: its UCS (the world's without a view).
    gp_Ax3 InputUcs() const;

    // ---- cursor images, the pick tolerance and the UCS icon. GUI thread.
    // Made again from the drafting settings, and every view's cursor with them.
    void MakeCursorImages();
    const CursorImages& Cursors() const { return cursors_; }
    QCursor Cursor(ViewCursor kind) const;
    UcsIcon& Icon() const { return *ucsIcon_; }

private:
    VexlorDocumentOwner& owner_;
    Handle(AIS_InteractiveContext) context_;
    // Checked by redraws posted to the GUI thread; false once destruction began.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<VexlorView*> views_;
    int everAdded_ = 0;
    std::atomic<VexlorView*> inputView_{nullptr};
    CursorImages cursors_;
    std::unique_ptr<UcsIcon> ucsIcon_;
};
