#pragma once
// Menus and toolbars reached the way a person reaches them: mouse clicks on the
// menu bar, on the menus it opens and on toolbar buttons, delivered as events
// (never QAction::trigger or QAbstractButton::click, which skip Qt's own
// handling around the entry).
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <vector>

#include "common/TestUtil.h"

namespace realinput {

inline QString Plain(const QAction* action)
{
    return QString(action->text()).remove(QLatin1Char('&'));
}

// The action among these (not below them) whose text without accelerator marks is `text`.
inline QAction* ActionWithText(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (Plain(action) == text)
            return action;
    return nullptr;
}

// The actions from the bar down to the entry with that text, depth first.
inline bool FindPath(const QList<QAction*>& actions, const QString& text, std::vector<QAction*>& path)
{
    for (QAction* action : actions) {
        path.push_back(action);
        if (!action->menu() && Plain(action) == text)
            return true;
        if (QMenu* sub = action->menu())
            if (FindPath(sub->actions(), text, path))
                return true;
        path.pop_back();
    }
    return false;
}

// Clicks the actions of the path one after the other: the first on the bar,
// each next one in the menu the one before opened. False when a menu did not open.
inline bool ClickPath(QMenuBar& bar, const std::vector<QAction*>& path)
{
    if (!bar.isVisible() || path.empty())
        return false;
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, bar.actionGeometry(path[0]).center());
    for (size_t i = 1; i < path.size(); ++i) {
        QMenu* open = path[i - 1]->menu();
        if (!open || !PumpUntil([&] { return open->isVisible(); }, 5000))
            return false;
        QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->actionGeometry(path[i]).center());
    }
    return true;
}

}  // namespace realinput

// Clicks through the menu bar and the menus it opens to the entry whose text,
// without accelerator marks, is `entry` (depth first), and clicks it. The bar
// must be shown. False when there is no such entry or a menu did not open.
inline bool ClickMenuEntry(QMenuBar& bar, const QString& entry)
{
    std::vector<QAction*> path;
    return realinput::FindPath(bar.actions(), entry, path) && realinput::ClickPath(bar, path);
}

// The same along a path of texts: the bar's entry, then a submenu's, and so on.
inline bool ClickMenuPath(QMenuBar& bar, const QStringList& texts)
{
    std::vector<QAction*> path;
    QList<QAction*> actions = bar.actions();
    for (const QString& text : texts) {
        QAction* found = nullptr;
        for (QAction* action : actions)
            if (realinput::Plain(action) == text)
                found = action;
        if (!found)
            return false;
        path.push_back(found);
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return realinput::ClickPath(bar, path);
}

// Clicks the entry with that text in a menu that is shown (a pop-up menu).
inline bool ClickMenuEntry(QMenu& menu, const QString& entry)
{
    for (QAction* action : menu.actions()) {
        if (!action->menu() && realinput::Plain(action) == entry) {
            if (!menu.isVisible())
                return false;
            QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// The toolbar button with that text below `parent` that is on the screen now, or null.
inline QToolButton* ShownButton(const QWidget& parent, const QString& text)
{
    for (QToolButton* button : parent.findChildren<QToolButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// A left click in the middle of the button.
inline void ClickButton(QAbstractButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
}

// Deletes what was handed to deleteLater outside any event (a test body calling
// the code directly), which processEvents alone never deletes.
inline void DeleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
