#include "common/XTestInput.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Xlib's event-type macros would hide Qt's event types of the same names.
#undef KeyPress
#undef KeyRelease

#include "common/TestUtil.h"

namespace {
constexpr int kDeliveryTimeoutMs = 10000;
}  // namespace

XTestInput::XTestInput()
{
    // A connection of our own: the server sends what it makes to Qt's connection.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error_ = "no X display";
        return;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        error_ = "the X server has no XTest extension";
        return;
    }
    display_ = display;
    QCoreApplication::instance()->installEventFilter(this);
}

XTestInput::~XTestInput()
{
    if (!display_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    XCloseDisplay(display_);
}

bool XTestInput::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands each window-system event to the QWindow first, then to the widget:
    // counting at the window counts every X event once.
    if (!qobject_cast<QWindow*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        ++moves_;
        lastMove_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::MouseButtonPress:
        ++presses_;
        break;
    case QEvent::MouseButtonRelease:
        ++releases_;
        break;
    case QEvent::KeyPress:
        ++keyPresses_;
        break;
    case QEvent::KeyRelease:
        ++keyReleases_;
        break;
    default:
        break;
    }
    return false;
}

bool XTestInput::Fail(const char* why)
{
    error_ = why;
    return false;
}

bool XTestInput::WaitDelivered(const int& delivered, int before)
{
    XFlush(display_);
    // The predicate is checked between event batches, so a handler that ran for
    // the event (a menu entry's action, say) has returned by the time it holds.
    if (!PumpUntil([&] { return delivered > before; }, kDeliveryTimeoutMs))
        return Fail("Qt never received the event");
    return true;
}

bool XTestInput::MoveTo(QPoint global)
{
    if (!display_)
        return Fail(error_);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    if (QPoint(rootX, rootY) == global)
        return true;  // the server makes no motion event for a move to where the pointer is
    const int before = moves_;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
    XFlush(display_);
    // Qt may fold several moves into one: wait for the one that arrives at the point.
    if (!PumpUntil([&] { return moves_ > before && lastMove_ == global; }, kDeliveryTimeoutMs))
        return Fail("Qt never received the pointer move");
    return true;
}

bool XTestInput::MoveTo(const QWidget& widget, QPoint local)
{
    return MoveTo(widget.mapToGlobal(local));
}

bool XTestInput::Press(unsigned button)
{
    if (!display_)
        return Fail(error_);
    const int before = presses_;
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    return WaitDelivered(presses_, before);
}

bool XTestInput::Release(unsigned button)
{
    if (!display_)
        return Fail(error_);
    const int before = releases_;
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    return WaitDelivered(releases_, before);
}

bool XTestInput::Click(const QWidget& widget, QPoint local)
{
    return MoveTo(widget, local) && Press() && Release();
}

bool XTestInput::KeyClick(const char* keyName)
{
    if (!display_)
        return Fail(error_);
    const KeySym sym = XStringToKeysym(keyName);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (!code)
        return Fail("no key with that name on this keyboard");
    int before = keyPresses_;
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    if (!WaitDelivered(keyPresses_, before))
        return false;
    before = keyReleases_;
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    return WaitDelivered(keyReleases_, before);
}
