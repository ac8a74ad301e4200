#pragma once
// Input made by the X server itself (the XTest extension) on the test's display:
// the pointer really moves and buttons and keys are really pressed, so the events
// reach Qt through the window system exactly as a person's would, grabs, popup
// menus and all, unlike QTest events, which are handed to a widget directly.
// Each call waits, processing Qt events, until Qt has delivered what it made.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <array>
#include <string>

class QWidget;
class QWindow;
struct _XDisplay;

class XTestInput : public QObject, private QAbstractNativeEventFilter {
public:
    XTestInput();
    ~XTestInput() override;
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // False without an X display or without the XTest extension on it.
    bool IsValid() const { return display_ != nullptr; }

    // Moves the pointer to a point on the screen / of the widget. A point off the
    // program's windows is waited for at the server: Qt hears of no move there.
    bool MoveTo(QPoint global);
    bool MoveTo(const QWidget& widget, QPoint local);
    // Presses or releases a mouse button (1 left, 2 middle, 3 right) where the pointer is.
    bool Press(unsigned button = 1);
    bool Release(unsigned button = 1);
    // Moves to the point of the widget, presses and releases the button. Both are
    // made before either is waited for, as a quick click of a person's: a pop-up
    // menu that the press opens with a loop of its own gets the release.
    bool Click(const QWidget& widget, QPoint local, unsigned button = 1);
    // Turns the wheel by `notches` where the pointer is (positive: away from the
    // person, buttons 4; negative: towards, buttons 5), one notch delivered at a time.
    bool Wheel(int notches);
    // Presses and releases the key with that X key name ("Return", "Down", "a").
    // The release is made the moment the press reaches the program, before Qt
    // acts on it, as a person's quick key stroke: a dialog that the press opens
    // runs its loop inside the press's handler, and a key held down there would
    // repeat into it.
    bool KeyClick(const char* keyName);

    // Turns the wheel by `notches` as one quick flick: every notch is made before
    // any is waited for, so that Qt reads them together.
    bool WheelBurst(int notches);

    // Waits, processing Qt events, until the X server gives the keyboard focus to
    // the widget's window: the keys typed next go there, not where the pointer is.
    bool WaitKeyboardFocus(const QWidget& widget);

    // Every false return above says why here, with what the X server and Qt
    // showed at that moment.
    const char* LastError() const { return error_.c_str(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool Fail(const char* why);
    // Where the pointer is and over which window, the keys held down, a grab,
    // the modal and pop-up widgets: what decides where input goes.
    std::string Situation() const;
    // The X server would give a key pressed now to a window of this program.
    bool KeysGoToProgram() const;
    // The window the X server gives keys to now (the one under the pointer
    // when the focus follows the pointer), 0 for none.
    unsigned long KeyWindow() const;
    // This program's window with that X id, null for none.
    QWindow* ProgramWindow(unsigned long id) const;
    // Flushes the request and processes Qt events until `delivered` grew.
    bool WaitDelivered(const int& delivered, int before);

    _XDisplay* display_ = nullptr;
    std::string error_;
    int moves_ = 0;
    int presses_ = 0;
    int wheels_ = 0;
    int releases_ = 0;
    int keyPressesHandled_ = 0;
    // Per key code: releases to make when Qt reads the press, and made so far.
    // Counts, not flags: a dialog opened by one key stroke runs its loop, and
    // the key strokes made in it, inside that stroke's wait.
    std::array<int, 256> releasesOwed_{};
    std::array<int, 256> releasesMade_{};
    QPoint lastMove_;
};
