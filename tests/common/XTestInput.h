#pragma once
// Input made by the X server itself (the XTest extension) on the test's display:
// the pointer really moves and buttons and keys are really pressed, so the events
// reach Qt through the window system exactly as a person's would, grabs, popup
// menus and all, unlike QTest events, which are handed to a widget directly.
// Each call waits, processing Qt events, until Qt has delivered what it made.
#include <QObject>
#include <QPoint>

class QWidget;
struct _XDisplay;

class XTestInput : public QObject {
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
    // Presses and releases the key with that X key name ("Return", "Down", "a").
    bool KeyClick(const char* keyName);

    // Waits, processing Qt events, until the X server gives the keyboard focus to
    // the widget's window: the keys typed next go there, not where the pointer is.
    bool WaitKeyboardFocus(const QWidget& widget);

    // Every false return above says why here.
    const char* LastError() const { return error_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Fail(const char* why);
    // The X server would give a key pressed now to a window of this program.
    bool KeysGoToProgram() const;
    // Flushes the request and processes Qt events until `delivered` grew.
    bool WaitDelivered(const int& delivered, int before);

    _XDisplay* display_ = nullptr;
    const char* error_ = "";
    int moves_ = 0;
    int presses_ = 0;
    int releases_ = 0;
    int keyPresses_ = 0;
    int keyReleases_ = 0;
    QPoint lastMove_;
};
