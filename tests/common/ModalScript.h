#pragma once
// Steps that a test runs inside the modal loops of the dialogs the program opens,
// each acting with real input once the state it needs is there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <string>

#include "common/RealInput.h"

// Steps made one after the other from inside the modal loops of the dialogs
// they open: each waits until its condition holds, then acts with real input;
// an act may open a dialog, and the steps after it run inside that dialog's
// loop. A script that stalls, or leaves a dialog open after its last step, fails
// and closes the dialogs, so that their loops end and the test goes on.
class ModalScript {
public:
    using AssertionResult = testing::AssertionResult;
    using Ready = std::function<bool()>;
    using Act = std::function<AssertionResult()>;

    ModalScript& Then(const char* what, Ready ready, Act act)
    {
        steps_.push_back({what, std::move(ready), std::move(act)});
        return *this;
    }

    void Start()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        sinceStep_.start();
        timer_.start(20);
    }

    bool Ended() const
    {
        return !failure_.empty() || (next_ == steps_.size() && !QApplication::activeModalWidget());
    }
    const std::string& Failure() const { return failure_; }

private:
    struct Step {
        const char* what;
        Ready ready;
        Act act;
    };

    void tick()
    {
        if (!failure_.empty())
            return;
        // The act before may still be on its way (a move waited for on a loaded
        // machine): the next step waits until it returned, or until the dialog
        // or menu it opened or closed shows, for an act that opens one returns
        // only when that closes.
        if (acting_ && QApplication::activeModalWidget() == modalAtAct_ &&
            QApplication::activePopupWidget() == popupAtAct_)
            return;
        if (next_ == steps_.size()) {
            if (QWidget* open = QApplication::activeModalWidget(); open && sinceStep_.elapsed() > 10000)
                fail(std::string("a dialog stayed open after the last step: ") + open->metaObject()->className());
            return;
        }
        Step& step = steps_[next_];
        if (!step.ready()) {
            if (sinceStep_.elapsed() > 15000)
                fail(std::string("never ready for: ") + step.what);
            return;
        }
        ++next_;
        sinceStep_.start();
        // Acted on from a timer of its own: an act may open a dialog, inside whose
        // loop this timer must go on firing for the next steps, and a timer does
        // not fire again while its own timeout runs.
        QTimer::singleShot(0, [this, &step] {
            acting_ = true;
            modalAtAct_ = QApplication::activeModalWidget();
            popupAtAct_ = QApplication::activePopupWidget();
            AssertionResult done = step.act();
            acting_ = false;
            if (!done && failure_.empty())
                fail(std::string(step.what) + ": " + done.message());
        });
    }

    void fail(const std::string& why)
    {
        // What ran then: a step waits in vain while a pop-up takes the keys meant for a dialog.
        const auto className = [](const QWidget* w) { return w ? w->metaObject()->className() : "none"; };
        const QWindow* focus = QGuiApplication::focusWindow();
        failure_ = why + " (the dialog that runs: " + className(QApplication::activeModalWidget()) +
                   ", the pop-up: " + className(QApplication::activePopupWidget()) + ", the active window: " +
                   className(QApplication::activeWindow()) + ", the focus window: " +
                   (focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className() : "none") + ")";
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    }

    std::deque<Step> steps_;  // references stay valid as steps are added
    size_t next_ = 0;
    bool acting_ = false;
    QPointer<QWidget> modalAtAct_;
    QPointer<QWidget> popupAtAct_;
    std::string failure_;
    QTimer timer_;
    QElapsedTimer sinceStep_;
};

// The dialog of that type is the one that runs, and the window the keys go to.
template <class T>
ModalScript::Ready Running()
{
    return [] {
        T* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        return dialog && dialog->isActiveWindow();
    };
}

inline ModalScript::Ready PopupWith(const char* entry)
{
    // Once the button that opened the menu is up again.
    return [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && realinput::ActionWithText(menu->actions(), entry) &&
               QGuiApplication::mouseButtons() == Qt::NoButton;
    };
}
