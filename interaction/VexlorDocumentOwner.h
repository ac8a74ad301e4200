#pragma once
// What a drawing needs from the window that holds it: the views control whose
// active view commands redraw, the user's drafting settings, the context menu,
// and a drawing beside it for NEW and OPEN. The main window implements it; tests
// use a small stand-in. GUI thread, except NewDrawing and OpenDrawing.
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
    // From a drawing's worker: a new empty drawing beside this one; a drawing file
    // asked for and opened beside it. False when the owner holds no more drawings.
    virtual bool NewDrawing() = 0;
    virtual bool OpenDrawing() = 0;
};
