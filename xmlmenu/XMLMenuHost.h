#pragma once
// Menus and toolbars described as data, around one wrapped control (the views).
// The host keeps the command table and the menu-bar and toolbar tables, builds
// one menu bar per menu-bar definition (the one named "Main" is shown on top)
// and one toolbar control per toolbar definition, placed hidden, floating or
// in one of four docks around the wrapped control. A chosen custom command's
// macro reaches the program through WhenCommand.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "xmlmenu/XMLCommands.h"
#include "xmlmenu/XMLMenuBarCtrl.h"
#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBar.h"
#include "xmlmenu/XMLToolBarCtrl.h"
#include "xmlmenu/XMLToolBarFrame.h"

class QBoxLayout;
class QMenu;
class XmlIO;

class XMLMenuHost : public QWidget, public XMLMenuInterface {
public:
    explicit XMLMenuHost(QWidget* parent = nullptr);
    ~XMLMenuHost() override;

    // The wrapped control; the host becomes its parent.
    void SetCentralWidget(QWidget* widget);
    QWidget* GetCentralWidget() const { return central_; }

    // Fill the host's own table (when fill is set), then refresh the bars.
    void SetCommands(const std::function<void(XMLCommands&)>& fill);
    void SetMenuBars(const std::function<void(XMLToolBars&)>& fill);
    void SetToolBars(const std::function<void(XMLToolBars&)>& fill);

    // XMLMenuInterface
    void DragToolBar(XMLToolBarCtrl& bar, QPoint screen) override;
    void ToolBarContextMenu(QPoint point) override;
    XMLCommands& GetCommands() override { return commands; }
    void SetCommands(XMLCommands& table) override;
    XMLToolBars& GetMenuBars() override { return menubars; }
    void SetMenuBars(XMLToolBars& bars) override;
    XMLToolBars& GetToolBars() override;
    void SetToolBars(XMLToolBars& bars) override;
    QStringList GetCommandsKeptInReach() const override { return keptInReach_; }
    void SetCommandsKeptInReach(const QStringList& ids) { keptInReach_ = ids; }

    // Replaces every bar with one built from the tables and the stored placement
    // (the old ones are deleted from the event loop).
    void RebuildBars();
    // Renews the entries only, keeping every toolbar where it is, unless the
    // bar names changed, in which case it rebuilds.
    void RefreshBars();
    // Shows "Main" (when built) above the top dock.
    void RefreshFrames();
    void PlaceToolBar(XMLToolBarCtrl& bar, int state, QPoint position);
    void StoreToolBarStates();

    // The menu file: custom commands, menu bars and toolbars. Loading posts a rebuild.
    void Xmlize(XmlIO& io);
    bool StoreMenuFile(const QString& path);  // root "Vexlor", written atomically

    void ExecuteCommandString(const QString& command);
    // The toolbar menu: "Customize", then one check entry per toolbar.
    void ToolBarMenu(QMenu& menu);
    void ToggleToolBar(int index);
    void Customize();

    // The built bars, keyed and ordered like their tables.
    int GetMenuBarCount() const { return int(menuBarCtrls.size()); }
    XMLMenuBarCtrl* GetMenuBarCtrl(const QString& name) const;
    int GetToolBarCount() const { return int(toolBarCtrls.size()); }
    XMLToolBarCtrl* GetToolBarCtrl(int index) const { return toolBarCtrls[size_t(index)].second.get(); }
    XMLToolBarCtrl* GetToolBarCtrl(const QString& name) const;
    XMLToolBarFrame& GetDock(int align);  // 5 top, 6 bottom, 7 left, 8 right

    // Dragging a toolbar: the first of the top, bottom, left and right docks
    // whose band holds the screen point, or null.
    XMLToolBarFrame* FindDockFrame(QPoint screen);
    // Starts the drag of a toolbar at a screen point (unless one runs). The host
    // takes the mouse; each move shows where the toolbar would land, the release
    // of the left button docks it there or floats it away from the docks.
    void DragLoop(XMLToolBarCtrl& bar, QPoint screen);
    bool IsDragging() const { return dragging; }

    // Receives the command string of a chosen custom command.
    std::function<void(const QString&)> WhenCommand;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void DragStep(QPoint screen);
    void EndDrag(QPoint screen);
    void BuildBar(XMLBar& bar, bool menu, int index, const std::vector<XMLToolBarItem>* items);
    void ClearBuiltBars();
    void RetireBuiltBars();

    XMLCommands commands;
    XMLToolBars toolbars;
    XMLToolBars menubars;
    XMLToolBarFrame* dockTop;
    XMLToolBarFrame* dockBottom;
    XMLToolBarFrame* dockLeft;
    XMLToolBarFrame* dockRight;
    std::vector<std::pair<QString, std::unique_ptr<XMLMenuBarCtrl>>> menuBarCtrls;
    std::vector<std::pair<QString, std::unique_ptr<XMLToolBarCtrl>>> toolBarCtrls;
    bool dragging = false;
    QPointer<XMLToolBarCtrl> draggedBar;
    QPointer<XMLToolBarFrame> dropFrame;

    QBoxLayout* outer_;
    QBoxLayout* middle_;
    QWidget* central_ = nullptr;
    QStringList keptInReach_;
};
