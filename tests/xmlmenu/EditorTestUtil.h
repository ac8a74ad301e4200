#pragma once
// Driving modal windows from a test: menus and dialogs opened with exec()
// block the test body, so each step runs from a timer once its window shows.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Runs step from the event loop, every 10 ms, until it returns true.
inline void Later(std::function<bool()> step)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (step()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

template <class W>
W* ActiveModal()
{
    return dynamic_cast<W*>(QApplication::activeModalWidget());
}

// Clicks the entry of the open pop-up menu with the mouse; records the enabled
// state of the entry in `enabled` when given.
inline void ChooseInMenuLater(const QString& text, bool* enabled = nullptr)
{
    Later([text, enabled] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                if (enabled)
                    *enabled = a->isEnabled();
                if (a->isEnabled())
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                else
                    menu->close();
                return true;
            }
        menu->close();  // no such entry: the caller sees the state unchanged
        if (enabled)
            *enabled = false;
        return true;
    });
}

// The texts of the open pop-up menu's entries, then closes it.
inline void ReadMenuLater(QStringList* texts)
{
    Later([texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            *texts << (a->isEnabled() ? a->text() : "(" + a->text() + ")");
        menu->close();
        return true;
    });
}

// Records the text of the next message box and closes it with its button.
inline void AnswerMessageLater(QString* text)
{
    Later([text] {
        auto* box = ActiveModal<QMessageBox>();
        if (!box)
            return false;
        *text = box->text();
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        return true;
    });
}

inline void TypeInto(QWidget* dialog, const char* field, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void ClickButton(QWidget* dialog, const char* name)
{
    QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton);
}

// The events of a real double click: press, release, press, double click, release.
inline void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}
