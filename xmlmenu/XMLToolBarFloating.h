#pragma once
// The window of a floating toolbar: a top-most tool window placed with the
// toolbar centred on a screen point, 5 pixels below it. Dragging its caption
// hands the toolbar to the host's docking drag; its close box hides the toolbar.
// The toolbar control owns this window.
#include <QPointer>

#include "xmlmenu/DragWindow.h"

class XMLToolBarCtrl;

class XMLToolBarFloating : public DragWindow {
public:
    XMLToolBarFloating(XMLToolBarCtrl& bar, QPoint p);
    ~XMLToolBarFloating() override;

    void Dragging(int event, QPoint p) override;
    void Close() override;
    // Resizes the window around the toolbar's square block, keeping its top-left corner.
    void Fit();

    XMLToolBarCtrl* GetToolBar() const { return toolbar; }

private:
    bool HoldsToolBar() const;

    QPointer<XMLToolBarCtrl> toolbar;
};
