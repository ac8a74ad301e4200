#pragma once
// A small frameless window with a caption strip of its own (title and close
// box), so it behaves alike with or without a window manager. Moving it by the
// caption is reported, not carried out: a press starts a move (event 0), each
// motion with the button held proposes a new place (event 1), the release ends
// the move (event 2). The point is the middle of the proposed window's top edge
// in screen coordinates.
#include <QWidget>

class DragWindow : public QWidget {
public:
    static constexpr int kCaption = 14;

    explicit DragWindow(QWidget* parent = nullptr);

    virtual void Dragging(int event, QPoint p);
    // The close box (and a close request from the window system).
    virtual void Close();

    QRect CaptionRect() const { return QRect(0, 0, width(), kCaption); }
    QRect CloseBoxRect() const;
    // Below the caption: where the window's content goes.
    QRect ClientRect() const { return rect().adjusted(0, kCaption, 0, 0); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPoint TopMiddle(QPoint mouse) const;

    QPoint pressMouse_;
    QRect pressRect_;
    QPoint last_;
    bool inMove_ = false;
    bool started_ = false;
    bool closePressed_ = false;
};
