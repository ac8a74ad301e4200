#pragma once
// Finding built entries by their text, for the menu host's tests.
#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include "xmlmenu/XMLMenuHost.h"

// The action with the text among a menu (bar)'s entries and, depth first, its submenus'.
inline QAction* FindAction(QWidget* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = FindAction(sub, text))
                return found;
    }
    return nullptr;
}

inline QStringList ActionTexts(QWidget* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

// The bar's buttons, without those a refresh took out (hidden until deleted).
inline QList<QToolButton*> Buttons(XMLToolBarCtrl* bar)
{
    QList<QToolButton*> shown;
    for (QToolButton* b : bar->GetBar().findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (!b->isHidden())
            shown << b;
    return shown;
}

inline QToolButton* FindButton(XMLToolBarCtrl* bar, const QString& text)
{
    for (QToolButton* b : Buttons(bar))
        if (b->text() == text)
            return b;
    return nullptr;
}

inline QStringList ButtonTexts(XMLToolBarCtrl* bar)
{
    QStringList texts;
    for (QToolButton* b : Buttons(bar))
        texts << b->text();
    return texts;
}
