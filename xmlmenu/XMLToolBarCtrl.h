#pragma once
// A toolbar shown from its definition: hidden, floating in a small window of
// its own, or docked in one of the host's four docks. The grip is the left or
// top margin, drawn by the control.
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

    void SetState(int state);
    int GetState() const { return state; }
    int GetPrevState() const { return prevstate; }
    void SetPrevState(int s) { prevstate = s; }
    QPoint GetPosition() const { return position; }
    void SetPosition(QPoint p) { position = p; }
    XMLToolBarFrame* GetDock() const { return dock; }
    QWidget* GetFloatWindow() const { return floatWindow.get(); }

    bool IsDocked() const { return state >= 5 && state <= 8; }
    bool IsFloating() const { return state == 1; }

    // Sizes with a left grip laid out in a row, or with a top grip in a column.
    virtual QSize GetHorzSize() const;
    virtual QSize GetVertSize() const;

    // Takes the toolbar out of its dock or floating window and leaves it hidden,
    // remembering the state it was shown in.
    void Undock();
    void Float(QPoint screen);
    void Dock(XMLToolBarFrame& frame, QPoint place);
    // Leaves its dock or hides its floating window at once and is deleted from
    // the event loop, so one of its own buttons may rebuild the bars. Kept by
    // `keeper` (hidden) until then.
    void Retire(QWidget* keeper);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class XMLToolBarFrame;

    SizeToolBar* bar;
    int gripSide = 2;  // 2: grip on the left, 0: on top
    QPointer<XMLToolBarFrame> dock;
    std::unique_ptr<QWidget> floatWindow;
    XMLMenuInterface* owner;
    int state = 0;
    int prevstate = 5;
    QPoint position;
};
