#pragma once
// What a drawing needs from the window that holds it: the views control whose
// active view commands redraw, the user's drafting settings and the context menu.
// The main window implements it; tests use a small stand-in. GUI thread only.
#include <QPoint>

class DraftingSettings;
class VexlorViewsCtrl;

class VexlorDocumentOwner {
public:
    virtual ~VexlorDocumentOwner() = default;
    // Null when there is none.
    virtual VexlorViewsCtrl* GetViewsCtrl() = 0;
    // Lives at least as long as the drawings.
    virtual DraftingSettings& GetDraftingSettings() = 0;
    virtual void ShowContextMenu(const QPoint& globalPos) = 0;
};
