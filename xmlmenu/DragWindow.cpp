/*
 * Draws its own caption strip and close box, and turns left-button presses on the caption into
 * move reports instead of moving the window itself. A press on the close box only arms it, and the
 * release closes the window only if the pointer is still over the box. Any other caption press
 * saves the global mouse point and the window geometry. Each later motion shifts that saved
 * rectangle by the mouse travel and passes its top-middle point to Dragging. Close, whether from
 * the box or from a close request, hides the window rather than destroying it.
 */
#include "xmlmenu/DragWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

DragWindow::DragWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void DragWindow::Dragging(int, QPoint) {}

void DragWindow::Close() { hide(); }

// A square of kCaption - 4 = 10 pixels, inset 2 from the top and right edges; for a width of 200
// it is QRect(188, 2, 10, 10).
QRect DragWindow::CloseBoxRect() const { return QRect(width() - kCaption + 2, 2, kCaption - 4, kCaption - 4); }

QPoint DragWindow::TopMiddle(QPoint mouse) const
{
    // The saved rectangle moves by the mouse travel since the press; with pressRect_ (100,50
    // 200x80), press at (150,55) and mouse at (170,65), it moves by (20,10) to (120,60), giving
    // (220,60).
    const QRect r = pressRect_.translated(mouse - pressMouse_);
    return QPoint(r.left() + r.width() / 2, r.top());
}

void DragWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QRect caption = CaptionRect();
    p.fillRect(caption, palette().color(QPalette::Dark));
    p.setPen(palette().color(QPalette::Light));
    QFont f = font();
    f.setPixelSize(kCaption - 4);
    p.setFont(f);
    // The right inset of kCaption keeps the title clear of the close box.
    p.drawText(caption.adjusted(3, 0, -kCaption, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    const QRect box = CloseBoxRect();
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawLine(box.topLeft() + QPoint(2, 2), box.bottomRight() - QPoint(2, 2));
    p.drawLine(box.topRight() + QPoint(-2, 2), box.bottomLeft() + QPoint(2, -2));
}

void DragWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !CaptionRect().contains(e->position().toPoint())) {
        QWidget::mousePressEvent(e);
        return;
    }
    // The close box lies inside the caption, so this test only runs after the caption test has
    // passed.
    if (CloseBoxRect().contains(e->position().toPoint())) {
        closePressed_ = true;
        return;
    }
    pressMouse_ = e->globalPosition().toPoint();
    pressRect_ = geometry();
    inMove_ = true;
    started_ = true;
    // Event 0 reports the window's current top middle, since the mouse has not moved yet.
    last_ = TopMiddle(pressMouse_);
    Dragging(0, last_);
}

void DragWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (!inMove_ || !(e->buttons() & Qt::LeftButton))
        return;
    last_ = TopMiddle(e->globalPosition().toPoint());
    Dragging(1, last_);
}

void DragWindow::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (closePressed_) {
        closePressed_ = false;
        if (CloseBoxRect().contains(e->position().toPoint()))
            Close();
        return;
    }
    // A release with no move begun, such as one after a press outside the caption, reports
    // nothing; event 2 repeats the last proposed point, not the release position.
    if (started_)
        Dragging(2, last_);
    inMove_ = started_ = false;
}

void DragWindow::closeEvent(QCloseEvent* e)
{
    // Closing only hides the window; its owner decides when it goes.
    e->ignore();
    Close();
}
