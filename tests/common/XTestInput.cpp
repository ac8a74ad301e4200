#include "common/XTestInput.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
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
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XTestInput::~XTestInput()
{
    if (!display_)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    QCoreApplication::instance()->removeEventFilter(this);
    XCloseDisplay(display_);
}

bool XTestInput::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands each window-system event to the QWindow first, then to the widget:
    // counting at the window counts every X event once.
    // A key press Qt acts on reaches the window, or, where a shortcut takes it,
    // the focus widget as a shortcut override.
    if (event->type() == QEvent::ShortcutOverride) {
        ++keyPressesHandled_;
        return false;
    }
    if (!qobject_cast<QWindow*>(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        ++moves_;
        lastMove_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Enter:
        // Qt drops a move to the point where it last saw the pointer, also when
        // the pointer left its windows in between and comes back there: then the
        // window's Enter is all that arrives.
        ++moves_;
        lastMove_ = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::MouseButtonPress:
        ++presses_;
        break;
    case QEvent::MouseButtonRelease:
        ++releases_;
        break;
    case QEvent::Wheel:
        ++wheels_;  // Qt makes one of a button 4 or 5 press, nothing of its release
        break;
    case QEvent::KeyPress:
        ++keyPressesHandled_;
        break;
    default:
        break;
    }
    return false;
}

bool XTestInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const unsigned char code = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
    if (releasesOwed_[code] > 0) {
        // Qt has read the press and has not acted on it yet: released now, the
        // key is up before whatever the press opens runs its loop.
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        --releasesOwed_[code];
        ++releasesMade_[code];
    }
    return false;
}

bool XTestInput::Fail(const char* why)
{
    error_ = std::string(why) + " (" + Situation() + ")";
    return false;
}

std::string XTestInput::Situation() const
{
    const auto describe = [this](unsigned long id) -> std::string {
        const QWindow* window = ProgramWindow(id);
        if (!window)
            return id ? "another client's window" : "no window";
        const QWidget* widget = QWidget::find(id);
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        const QRect g = window->geometry();
        return std::string(widget ? widget->metaObject()->className() : window->metaObject()->className()) + " '" +
               window->objectName().toStdString() + "' " + std::to_string(g.width()) + "x" +
               std::to_string(g.height()) + "+" + std::to_string(g.x()) + "+" + std::to_string(g.y()) +
               (window->isVisible() ? "" : " hidden") + (window->isModal() ? " modal" : "") +
               (parent ? std::string(" child of ") + parent->metaObject()->className() : "");
    };
    const Window root = DefaultRootWindow(display_);
    Window pointerRoot = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root, &pointerRoot, &child, &rootX, &rootY, &winX, &winY, &mask);
    std::string s = "pointer at " + std::to_string(rootX) + "," + std::to_string(rootY) + " over " + describe(child);
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    s += "; keyboard focus: " + (focus == PointerRoot ? std::string("pointer root") : describe(focus));
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    std::string down;
    for (int code = 8; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8))) {
            const KeySym sym = XkbKeycodeToKeysym(display_, KeyCode(code), 0, 0);
            const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
            down += std::string(down.empty() ? "" : " ") + (name ? name : std::to_string(code));
        }
    s += "; keys down: " + (down.empty() ? std::string("none") : down);
    if (mask & (Button1Mask | Button2Mask | Button3Mask))
        s += "; a mouse button is down";
    // A grab of our own succeeds only while no other client holds one.
    const int grab = XGrabPointer(display_, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (grab == GrabSuccess)
        XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    s += grab == AlreadyGrabbed ? "; the pointer is grabbed" : "";
    if (QWidget* modal = QApplication::activeModalWidget())
        s += std::string("; modal: ") + modal->metaObject()->className() + " " + describe(modal->winId());
    if (QWidget* popup = QApplication::activePopupWidget())
        s += std::string("; pop-up: ") + popup->metaObject()->className();
    s += "; Qt's last move seen at " + std::to_string(lastMove_.x()) + "," + std::to_string(lastMove_.y());
    return s;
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
        return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    if (QPoint(rootX, rootY) == global)
        return true;  // the server makes no motion event for a move to where the pointer is
    // Asks the server, after what Qt has sent it: a window just shown counts.
    QWindow* target = QGuiApplication::topLevelAt(global);
    const int before = moves_;
    XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
    if (!target) {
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
        return false;
    const int before = presses_;
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    return WaitDelivered(presses_, before);
}

bool XTestInput::Release(unsigned button)
{
    if (!display_)
        return false;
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

bool XTestInput::Wheel(int notches)
{
    if (!display_)
        return false;
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        const int before = wheels_;
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        if (!WaitDelivered(wheels_, before))
            return false;
    }
    return true;
}

bool XTestInput::KeyClick(const char* keyName)
{
    if (!display_)
        return false;
    const KeySym sym = XStringToKeysym(keyName);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (!code)
        return Fail("no key with that name on this keyboard");
    if (!KeysGoToProgram())
        return Fail("the X server gives the keys to no window of the program");
    const int made = releasesMade_[code], handled = keyPressesHandled_;
    ++releasesOwed_[code];
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XFlush(display_);
    const bool acted = PumpUntil([&] { return releasesMade_[code] > made && keyPressesHandled_ > handled; },
                                 kDeliveryTimeoutMs);
    if (releasesMade_[code] == made) {
        // Never leave the key down for the tests that follow.
        --releasesOwed_[code];
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
        return Fail("Qt never received the key press");
    }
    // The server has played the release once it answers. Where it went is the
    // server's affair: the press may have closed the window the keys went to,
    // and the release then goes where the focus went, maybe nowhere.
    XSync(display_, False);
    if (!acted)
        return Fail("Qt never acted on the key press");
    return true;
}

unsigned long XTestInput::KeyWindow() const
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    const Window root = DefaultRootWindow(display_);
    if (focus == root || focus == PointerRoot) {
        Window pointerRoot = 0;
        int rootX = 0, rootY = 0, winX = 0, winY = 0;
        unsigned mask = 0;
        XQueryPointer(display_, root, &pointerRoot, &focus, &rootX, &rootY, &winX, &winY, &mask);
    }
    return focus;
}

QWindow* XTestInput::ProgramWindow(unsigned long id) const
{
    if (!id)
        return nullptr;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

bool XTestInput::KeysGoToProgram() const
{
    return ProgramWindow(KeyWindow()) != nullptr;
}

bool XTestInput::WheelBurst(int notches)
{
    if (!display_)
        return false;
    const unsigned button = notches > 0 ? 4 : 5;
    const int before = wheels_;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XFlush(display_);
    if (!PumpUntil([&] { return wheels_ >= before + std::abs(notches); }, kDeliveryTimeoutMs))
        return Fail("Qt never received every notch");
    return true;
}

bool XTestInput::WaitKeyboardFocus(const QWidget& widget)
{
    if (!display_)
        return false;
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
