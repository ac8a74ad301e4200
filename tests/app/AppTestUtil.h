#pragma once
// Acting on the modal dialog the code under test is running: a timer on the GUI
// thread waits for the dialog of the wanted type and hands it to the test.
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Calls act once with the next application-modal widget of type T, from inside
// its modal loop. Keep the returned handle alive until the dialog has run.
template <class T>
std::unique_ptr<QTimer> OnNextModal(std::function<void(T&)> act)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(10);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (T* w = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            t->stop();
            act(*w);
        }
    });
    timer->start();
    return timer;
}

// The application-modal widget of type T currently shown, if any.
template <class T>
T* ActiveModal()
{
    return dynamic_cast<T*>(QApplication::activeModalWidget());
}
