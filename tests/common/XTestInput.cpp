#include "common/XTestInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
    if (!QGuiApplication::topLevelAt(global)) {
        XSync(display_, False);
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
        return QPoint(rootX, rootY) == global || Fail("the pointer did not move");
    }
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

bool XTestInput::Click(const QWidget& widget, QPoint local, unsigned button)
{
    if (!MoveTo(widget, local))
        return false;
    const int pressed = presses_, released = releases_;
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
    if (!PumpUntil([&] { return presses_ > pressed && releases_ > released; }, kDeliveryTimeoutMs))
        return Fail("Qt never received the click");
    return true;
}

bool XTestInput::KeyClick(const char* keyName)
{
    if (!display_)
        return Fail(error_);
    const KeySym sym = XStringToKeysym(keyName);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (!code)
        return Fail("no key with that name on this keyboard");
    if (!KeysGoToProgram())
        return Fail("the X server gives the keys to no window of the program");
    int before = keyPresses_;
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    if (!WaitDelivered(keyPresses_, before))
        return false;
    // The press may have closed the window the keys went to (Esc in a dialog):
    // then the release goes where the keyboard focus goes next, maybe nowhere.
    before = keyReleases_;
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
    if (!PumpUntil([&] { return keyReleases_ > before || !KeysGoToProgram(); }, kDeliveryTimeoutMs))
        return Fail("Qt never received the key release");
    return true;
}

bool XTestInput::KeysGoToProgram() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    const Window root = DefaultRootWindow(display_);
    if (focus == root || focus == PointerRoot) {
        // Keys go to the window under the pointer.
        Window pointerRoot = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        XQueryPointer(display_, root, &pointerRoot, &focus, &rootX, &rootY, &winX, &winY, &mask);
    }
    if (!focus)
        return false;
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == focus)
            return true;
    return false;
}

bool XTestInput::WaitKeyboardFocus(const QWidget& widget)
{
    if (!display_)
        return Fail(error_);
    const Window wanted = widget.window()->winId();
    const auto focused = [&] {
        Window focus = 0;
        int revertTo = 0;
        XGetInputFocus(display_, &focus, &revertTo);
        return focus == wanted;
    };
    if (!PumpUntil(focused, kDeliveryTimeoutMs))
        return Fail("the X server never gave the window the keyboard focus");
    return true;
}
