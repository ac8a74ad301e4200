#pragma once
// The menu host as seen by its toolbar controls, floating windows and the
// customisation editor, so none of them depends on the host's concrete class.
#include <QPoint>
#include <QStringList>

class XMLCommands;
class XMLToolBars;
class XMLToolBarCtrl;

// The one menu bar the host shows, above its docks; the others are only popped up.
inline constexpr char kMainMenuBar[] = "Main";

class XMLMenuInterface {
public:
    virtual ~XMLMenuInterface() = default;

    virtual void DragToolBar(XMLToolBarCtrl& bar, QPoint screen) = 0;
    virtual void ToolBarContextMenu(QPoint point) = 0;
    virtual XMLCommands& GetCommands() = 0;
    // The setters move the argument's content in (it is left empty) and refresh the bars.
    virtual void SetCommands(XMLCommands& commands) = 0;
    virtual XMLToolBars& GetMenuBars() = 0;
    virtual void SetMenuBars(XMLToolBars& bars) = 0;
    // After the toolbars' current placement has been copied into the table.
    virtual XMLToolBars& GetToolBars() = 0;
    virtual void SetToolBars(XMLToolBars& bars) = 0;
    // Commands that a menu entry or a shown toolbar button should keep within
    // reach: the editor asks before its changes leave one without either.
    virtual QStringList GetCommandsKeptInReach() const { return {}; }
};
