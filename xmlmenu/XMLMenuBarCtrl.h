#pragma once
// A built menu bar. Its entries come from a content builder, run again on
// every SetContent, so a refill of the tables renews what each entry does.
#include <QMenuBar>

#include "xmlmenu/XMLBar.h"

class QMenu;

class XMLMenuBarCtrl : public QMenuBar {
public:
    explicit XMLMenuBarCtrl(QWidget* parent = nullptr);
    ~XMLMenuBarCtrl() override;

    void SetContent(XMLBarContent content);
    // The entries as a pop-up menu at a screen point (for menu bars that are not shown).
    void PopUp(const QPoint& screen);

    // Fills a menu bar or a menu (both hold actions) through the common bar face.
    static void Fill(QWidget* menu, const XMLBarContent& content);
    // Removes every entry; embedded controls are let go, never deleted. The
    // entries are deleted later, from the event loop, so an entry may renew
    // the bar that holds it.
    static void Clear(QWidget* menu);

protected:
    // The toolbar menu, as on a toolbar or a dock: a way back to the toolbars
    // when every one is hidden.
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Watches the bar's menus for Esc (see the definition).
    bool eventFilter(QObject* watched, QEvent* event) override;
};
