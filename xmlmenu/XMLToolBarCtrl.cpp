/*
 * Shows one toolbar definition as a widget that moves between hidden, floating, docked and a drag
 * pop-up. The SizeToolBar always fills the contents rect, and SetState chooses its layout and
 * which margin holds the grip. Float, Dock, StartDrag and DockAt all call Undock first, so the
 * control leaves its previous holder before it joins another. During a drag the host calls
 * DragOverHorz, DragOverVert or DragFree repeatedly; the first call starts the pop-up and later
 * calls only reshape and move dragWindow, until DockAt or Float ends the drag. The members dock,
 * floatWindow and dragWindow record where the control currently sits.
 */
#include "xmlmenu/XMLToolBarCtrl.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QPainter>
#include <QTimer>

#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBar.h"
#include "xmlmenu/XMLToolBarFloating.h"
#include "xmlmenu/XMLToolBarFrame.h"

namespace {

constexpr int kGrip = 10;                          // the grip's side; 3 pixels frame the other three
// Width 13 is the 10-pixel grip plus a 3-pixel frame; height 6 is a 3-pixel frame on each side.
const QSize kLeftGrip(kGrip + 3, 6);               // what a left grip adds to the pane
const QSize kTopGrip(6, kGrip + 3);                // what a top grip adds

// The states in which the bar is laid out as a column.
bool IsVertState(int s) { return s == TOOLBAR_DRAG_VERT || s == TOOLBAR_LEFT || s == TOOLBAR_RIGHT; }
// The states passed to the bar as wrapping: those not tied to a single dock row or column.
bool IsWrappingState(int s) { return s == TOOLBAR_HIDDEN || s == TOOLBAR_FLOATING || s == TOOLBAR_DRAG_FREE; }

}  // namespace

XMLToolBarCtrl::XMLToolBarCtrl(XMLMenuInterface* owner) : bar(new SizeToolBar(this)), owner(owner)
{
    // Starting hidden with prevstate TOOLBAR_TOP means the first drag pops up as a row.
    SetState(TOOLBAR_HIDDEN);
    position = QPoint(0, 100);
    prevstate = TOOLBAR_TOP;
}

XMLToolBarCtrl::~XMLToolBarCtrl()
{
    // Leaving the dock now lets the frame drop the entry and lay itself out again at once.
    if (dock)
        dock->Remove(*this);
    // The windows must not delete this control as their child.
    if ((floatWindow && parentWidget() == floatWindow.get()) || (dragWindow && parentWidget() == dragWindow.get()))
        setParent(nullptr);
    // The windows are deleted only after the control has stopped being their child.
    floatWindow.reset();
    dragWindow.reset();
}

void XMLToolBarCtrl::SetState(int s)
{
    state = s;
    // An out-of-range state leaves the bar's layout unchanged but still sets the margins below.
    if (s >= 0 && s <= 8)
        bar->SetLayout(!IsVertState(s), IsWrappingState(s));
    // A floating control has no grip or frame of its own; gripSide keeps its previous value.
    if (s == TOOLBAR_FLOATING) {
        setContentsMargins(0, 0, 0, 0);
    } else {
        // Vertical states and free dragging put the grip on top; every other state, hidden
        // included, puts it on the left.
        gripSide = (IsVertState(s) || s == TOOLBAR_DRAG_FREE) ? 0 : 2;
        if (gripSide == 2)
            setContentsMargins(kGrip, 3, 3, 3);
        else
            setContentsMargins(3, kGrip, 3, 3);
    }
    // Margins changed, so the bar is fitted again.
    bar->setGeometry(contentsRect());
    update();
}

QSize XMLToolBarCtrl::GetHorzSize() const { return bar->GetPaneSize(true) + kLeftGrip; }

QSize XMLToolBarCtrl::GetVertSize() const { return bar->GetPaneSize(false) + kTopGrip; }

QSize XMLToolBarCtrl::GetSquareSize() const
{
    const QSize h = bar->GetPaneSize(true), v = bar->GetPaneSize(false);
    // The products are computed in double so large panes cannot overflow int. For example, panes
    // of 200x24 and 24x200 both give an area of 4800, so d = max(69, 24) = 69, and the horizontal
    // pane is laid out at 69 plus a top grip.
    const double area = std::max(double(h.width()) * h.height(), double(v.width()) * v.height());
    const int d = std::max(int(std::sqrt(area)), v.width());
    return bar->GetPaneSize(true, d) + kTopGrip;
}

void XMLToolBarCtrl::Undock()
{
    // While the pop-up is shown, state is a drag state, so prevstate is left alone and keeps the
    // state the drag started from.
    if (poppedUp) {
        hide();
        setParent(nullptr);
        dragWindow->hide();
        poppedUp = false;
    } else if (state != TOOLBAR_HIDDEN) {
        prevstate = state;
    }
    // Frame::Remove sets state directly, so SetState is called here to reset the layout and
    // margins as well.
    if (IsDocked() && dock) {
        dock->Remove(*this);
        dock = nullptr;
        SetState(TOOLBAR_HIDDEN);
        return;
    }
    if (IsFloating() && floatWindow) {
        // The window may be handling the very event that undocks the toolbar
        // (a drag from its caption): let it go once that event has returned.
        hide();
        setParent(nullptr);
        // Releasing the window keeps unique_ptr from deleting it right away, and floatWindow is
        // left null.
        QWidget* window = floatWindow.release();
        window->hide();
        window->deleteLater();
    }
    SetState(TOOLBAR_HIDDEN);
}

void XMLToolBarCtrl::Float(QPoint screen)
{
    Undock();
    // The floating state is set before the window is built, so Fit in its constructor measures the
    // floating layout.
    SetState(TOOLBAR_FLOATING);
    floatWindow = std::make_unique<XMLToolBarFloating>(*this, screen);
    position = screen;
}

void XMLToolBarCtrl::Dock(XMLToolBarFrame& frame, QPoint place)
{
    Undock();
    frame.Add(*this, place);
    dock = &frame;
    SetState(frame.GetAlign());
}

void XMLToolBarCtrl::PopUpAt(QRect screenRect, int dragState)
{
    SetState(dragState);
    // Only the first call creates the carrier window and reparents into it; later calls only move
    // and resize it.
    if (!poppedUp) {
        // Placed exactly where the mouse puts it, above everything, never focused.
        if (!dragWindow)
            dragWindow = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                                                Qt::WindowDoesNotAcceptFocus |
                                                                Qt::X11BypassWindowManagerHint);
        setParent(dragWindow.get());
        poppedUp = true;
    }
    dragWindow->setGeometry(screenRect);
    setGeometry(QRect(QPoint(0, 0), screenRect.size()));
    bar->setGeometry(contentsRect());
    show();
    dragWindow->show();
    // Raised on every move so it stays above windows that appeared during the drag.
    dragWindow->raise();
}

void XMLToolBarCtrl::StartDrag(QPoint p)
{
    Undock();
    // prevstate was just kept or updated by Undock. For example, a toolbar taken from the left
    // dock starts as a column whose top-left corner is at p.
    switch (prevstate) {
    case TOOLBAR_DRAG_HORZ:
    case TOOLBAR_TOP:
    case TOOLBAR_BOTTOM:
        PopUpAt(QRect(p, GetHorzSize()), TOOLBAR_DRAG_HORZ);
        break;
    case TOOLBAR_DRAG_VERT:
    case TOOLBAR_LEFT:
    case TOOLBAR_RIGHT:
        PopUpAt(QRect(p, GetVertSize()), TOOLBAR_DRAG_VERT);
        break;
    default: {
        const QSize size = GetSquareSize();
        // The square block is centred horizontally on p, with its top edge at p.
        PopUpAt(QRect(QPoint(p.x() - size.width() / 2, p.y()), size), TOOLBAR_DRAG_FREE);
        break;
    }
    }
}

void XMLToolBarCtrl::DragOverHorz(QPoint p)
{
    if (!poppedUp)
        StartDrag(p);
    const QSize size = GetHorzSize();
    // A row with its left edge at p, vertically centred on it. For example, a height of 30 puts
    // the top at p.y() - 15.
    PopUpAt(QRect(QPoint(p.x(), p.y() - size.height() / 2), size), TOOLBAR_DRAG_HORZ);
}

void XMLToolBarCtrl::DragOverVert(QPoint p)
{
    if (!poppedUp)
        StartDrag(p);
    const QSize size = GetVertSize();
    // A column centred horizontally on p, with its top edge at p.
    PopUpAt(QRect(QPoint(p.x() - size.width() / 2, p.y()), size), TOOLBAR_DRAG_VERT);
}

void XMLToolBarCtrl::DragFree(QPoint p)
{
    if (!poppedUp)
        StartDrag(p);
    const QSize size = GetSquareSize();
    PopUpAt(QRect(QPoint(p.x() - size.width() / 2, p.y()), size), TOOLBAR_DRAG_FREE);
}

void XMLToolBarCtrl::CancelPreview(XMLToolBarFrame& frame)
{
    frame.RemovePreview(*this);
    // Clears a dock reference taken during the preview.
    dock = nullptr;
}

void XMLToolBarCtrl::DockAt(XMLToolBarFrame& frame, QPoint p)
{
    Undock();
    // InsertAt refuses when the frame already holds a preview or the point is outside its band.
    if (!frame.InsertAt(*this, p)) {
        Float(p);  // never claim a dock that does not hold the toolbar
        return;
    }
    dock = &frame;
    SetState(frame.GetAlign());
}

void XMLToolBarCtrl::Retire(QWidget* keeper)
{
    // Emptying the bar first means its buttons can do nothing more before the deferred delete.
    bar->Clear();
    if (dock)
        dock->Remove(*this);
    // The floating window may be delivering the click that got here: it only
    // hides now and goes with this control.
    if (floatWindow)
        floatWindow->hide();
    hide();
    // The keeper holds the hidden control as its child until deleteLater runs.
    setParent(keeper);
    deleteLater();
}

void XMLToolBarCtrl::resizeEvent(QResizeEvent*) { bar->setGeometry(contentsRect()); }

void XMLToolBarCtrl::paintEvent(QPaintEvent*)
{
    // The floating window draws the surroundings itself.
    if (state == TOOLBAR_FLOATING)
        return;
    QPainter p(this);
    const QRect r = rect();
    const QColor face = palette().color(QPalette::Button), light = palette().color(QPalette::Light),
                 shadow = palette().color(QPalette::Dark);
    p.fillRect(r, face);
    // A raised border one pixel inside the control.
    const int l = r.left() + 1, t = r.top() + 1, rt = r.right() - 1, b = r.bottom() - 1;
    p.setPen(light);
    p.drawLine(l, t, rt, t);
    p.drawLine(l, t, l, b);
    p.setPen(shadow);
    p.drawLine(rt, t, rt, b);
    p.drawLine(l, b, rt, b);
    // Two grip lines, 2 pixels wide.
    for (int at : {4, 9}) {
        if (gripSide == 2)
            p.fillRect(QRect(QPoint(r.left() + at, r.top() + 5), QPoint(r.left() + at + 1, r.bottom() - 5)), shadow);
        else
            p.fillRect(QRect(QPoint(r.left() + 5, r.top() + at), QPoint(r.right() - 5, r.top() + at + 1)), shadow);
    }
}

void XMLToolBarCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // Posted: the pop-up runs after the current event, not inside it.
    if (!owner)
        return;
    // Owner and position are copied, because the event is gone by the time the lambda runs. Tying
    // the timer to this control drops the call if the control is deleted first.
    XMLMenuInterface* o = owner;
    const QPoint at = e->globalPos();
    QTimer::singleShot(0, this, [o, at] { o->ToolBarContextMenu(at); });
    // Accepting the event keeps it from reaching the parent widget as a second context menu
    // request.
    e->accept();
}
