#pragma once
// A toolbar shown from its definition: hidden, floating in a small window of
// its own, docked in one of the host's four docks, or, while it is dragged, a
// pop-up that follows the mouse. The grip is the left or top margin, drawn by
// the control; the host starts a drag when the grip is pressed.
#include <memory>

#include <QPointer>
#include <QWidget>

#include "xmlmenu/SizeToolBar.h"

class XMLMenuInterface;
class XMLToolBarFrame;

class XMLToolBarCtrl : public QWidget {
public:
    explicit XMLToolBarCtrl(XMLMenuInterface* owner);
    ~XMLToolBarCtrl() override;

    SizeToolBar& GetBar() { return *bar; }
    XMLMenuInterface* GetOwner() const { return owner; }

    // The layout and the grip of a state (0 … 8, see XMLToolBarState).
    void SetState(int state);
    int GetState() const { return state; }
    int GetPrevState() const { return prevstate; }
    void SetPrevState(int s) { prevstate = s; }
    QPoint GetPosition() const { return position; }
    void SetPosition(QPoint p) { position = p; }
    XMLToolBarFrame* GetDock() const { return dock; }
    QWidget* GetFloatWindow() const { return floatWindow.get(); }
    int GetGripSide() const { return gripSide; }

    bool IsDocked() const { return state >= 5 && state <= 8; }
    bool IsFloating() const { return state == 1; }
    bool IsPoppedUp() const { return poppedUp; }
    // The toolbar's rectangle on the screen.
    QRect ScreenRect() const { return QRect(mapToGlobal(QPoint(0, 0)), size()); }

    // One row with a left grip, one column with a top grip, and a roughly square
    // block with a top grip (never narrower than one column), used for free
    // dragging and for floating windows.
    virtual QSize GetHorzSize() const;
    virtual QSize GetVertSize() const;
    QSize GetSquareSize() const;

    // Takes the toolbar out of its dock, floating window or drag pop-up and
    // leaves it hidden, remembering the state it was shown in.
    void Undock();
    // A floating window centred on the screen point, 5 pixels below it.
    void Float(QPoint screen);
    void Dock(XMLToolBarFrame& frame, QPoint place);
    // Leaves its dock or hides its floating window at once and is deleted from
    // the event loop, so one of its own buttons may rebuild the bars. Kept by
    // `keeper` (hidden) until then.
    void Retire(QWidget* keeper);

    // While the host drags the toolbar (screen points): the pop-up follows the
    // mouse as a row over the top and bottom docks, a column over the side docks
    // and a square block elsewhere.
    void StartDrag(QPoint screen);
    void DragOverHorz(QPoint screen);
    void DragOverVert(QPoint screen);
    void DragFree(QPoint screen);
    void CancelPreview(XMLToolBarFrame& frame);
    void DockAt(XMLToolBarFrame& frame, QPoint screen);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class XMLToolBarFrame;
    void PopUpAt(QRect screenRect, int dragState);

    SizeToolBar* bar;
    int gripSide = 2;  // 2: grip on the left, 0: on top
    QPointer<XMLToolBarFrame> dock;
    std::unique_ptr<QWidget> floatWindow;
    // The window that carries the toolbar while it is dragged. The toolbar itself
    // never becomes a window: a widget that was one keeps a stale native window
    // behind and maps its points through it once it is a child again.
    std::unique_ptr<QWidget> dragWindow;
    XMLMenuInterface* owner;
    int state = 0;
    int prevstate = 5;
    QPoint position;
    bool poppedUp = false;
};
