#pragma once
// Menu bars, toolbars and submenus as data: a bar is a named list of items,
// each naming a command id or opening a submenu (itself a bar). Toolbars also
// record where they are shown. Copies are deep; nothing is shared.
#include <memory>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QString>

#include "xmlmenu/XMLArrayMap.h"

class XmlIO;
struct XMLToolBar;

// Where a toolbar is shown. The drag states exist only while a toolbar is dragged.
enum XMLToolBarState {
    TOOLBAR_HIDDEN = 0,
    TOOLBAR_FLOATING = 1,
    TOOLBAR_DRAG_HORZ = 2,
    TOOLBAR_DRAG_VERT = 3,
    TOOLBAR_DRAG_FREE = 4,
    TOOLBAR_TOP = 5,
    TOOLBAR_BOTTOM = 6,
    TOOLBAR_LEFT = 7,
    TOOLBAR_RIGHT = 8,
};

struct XMLToolBarItem {
    QString commandId;                    // unused when the item opens a submenu
    QString label;                        // empty: the command id is shown
    QImage icon;
    QString tooltip;                      // kept and stored; built bars do not show it
    std::unique_ptr<XMLToolBar> submenu;

    XMLToolBarItem() = default;
    XMLToolBarItem(const XMLToolBarItem& o);
    XMLToolBarItem(XMLToolBarItem&&) noexcept = default;
    XMLToolBarItem& operator=(const XMLToolBarItem& o);
    XMLToolBarItem& operator=(XMLToolBarItem&&) noexcept = default;
    ~XMLToolBarItem();

    void Xmlize(XmlIO& io);
};

struct XMLToolBar {
    QString name;
    std::vector<XMLToolBarItem> items;
    int state = TOOLBAR_TOP;
    int prevstate = TOOLBAR_TOP;
    QPoint position{0, 0};  // docked: x along the row, y = row; floating: screen point

    XMLToolBar() = default;
    XMLToolBar(int state, QPoint position) : state(state), position(position) {}
    XMLToolBar(const XMLToolBar&) = default;
    XMLToolBar& operator=(const XMLToolBar&) = default;
    // A move takes the items; the source keeps its name and placement but no items.
    XMLToolBar(XMLToolBar&& o) noexcept;
    XMLToolBar& operator=(XMLToolBar&& o) noexcept;

    XMLToolBar& Add(const QString& commandId, const QString& label, const QImage& icon = QImage());
    // The bar is moved in and named after the label.
    XMLToolBar& AddSubMenu(const QString& label, XMLToolBar& bar);
    XMLToolBar& AddSubMenu(const QString& label, XMLToolBar&& bar) { return AddSubMenu(label, bar); }

    void Xmlize(XmlIO& io);
};

class XMLToolBars : public XMLArrayMap<XMLToolBar> {
public:
    // Moves the bar's items in and names the stored bar after its key; a repeated
    // key appends another entry (look-ups keep finding the first).
    XMLToolBars& Add(const QString& name, XMLToolBar& bar);
    XMLToolBars& Add(const QString& name, XMLToolBar&& bar) { return Add(name, bar); }

    static XMLToolBar SubMenu() { return XMLToolBar(); }
    static XMLToolBar ToolBar(int state, int x, int y) { return XMLToolBar(state, QPoint(x, y)); }
    static XMLToolBar MenuBar() { return XMLToolBar(); }

    void Xmlize(XmlIO& io);
};

inline void Xmlize(XmlIO& io, XMLToolBarItem& item) { item.Xmlize(io); }
inline void Xmlize(XmlIO& io, XMLToolBar& bar) { bar.Xmlize(io); }
inline void Xmlize(XmlIO& io, XMLToolBars& bars) { bars.Xmlize(io); }
