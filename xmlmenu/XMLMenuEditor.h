#pragma once
// "Customize": a modal, sizeable dialog that edits copies of the host's command
// table, menu bars and toolbars. The command list is on the left (built-in
// commands in dark red, then the custom ones); the tabs "Menus" and "ToolBars"
// each hold a bars editor. OK hands the copies back to the host, which
// refreshes its bars; Cancel drops them.
#include <QDialog>

#include "xmlmenu/XMLCommands.h"

class QListWidget;
class QSplitter;
class QTabWidget;
class XMLBarsEditor;
class XMLMenuInterface;

class XMLMenuEditor : public QDialog {
public:
    explicit XMLMenuEditor(XMLMenuInterface* owner, QWidget* parent = nullptr);

    void AddCustomCommand();
    void EditCustomCommand();
    void RemoveCommand();
    bool IsCommandUsed(const QString& id);
    // The owner's commands to keep within reach that the edited tables leave
    // without a menu entry (in the menu bar shown) and without a button on a shown toolbar.
    QStringList OutOfReach();
    void AssignCommand();

    QListWidget& CommandList() const { return *commandList; }
    XMLBarsEditor& MenusEditor() const { return *menusEditor; }
    XMLBarsEditor& ToolBarsEditor() const { return *toolbarsEditor; }
    QTabWidget& Tabs() const { return *tabs; }
    const XMLCommands& GetCommands() const { return commands; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillCommands();
    void SelectCommand(const QString& id);
    void CommandMenu(const QPoint& at);
    void OnOK();

    XMLMenuInterface* owner;
    QListWidget* commandList;
    XMLBarsEditor* menusEditor;
    XMLBarsEditor* toolbarsEditor;
    XMLCommands commands;
    QTabWidget* tabs;
    QSplitter* horzSplitter;
};
