/*
 * Runs the customisation dialog. The constructor lays out the command list beside a tab widget
 * that holds one bars editor for menus and one for toolbars, and copies the owner's command table
 * and bar tables into them. The list's context menu adds, edits or removes custom commands, and
 * each of these refills the list. A double-click writes the selected command's id into the current
 * tab's editor. OK first asks about a missing main menu bar and about kept commands left out of
 * reach, then hands the three edited tables back to the owner.
 */
#include "xmlmenu/XMLMenuEditor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "support/ModalActivation.h"
#include "support/Translate.h"
#include "xmlmenu/EditorPanes.h"
#include "xmlmenu/XMLBarEditor.h"
#include "xmlmenu/XMLBarsEditor.h"
#include "xmlmenu/XMLEditorDialogs.h"
#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBar.h"

namespace {
constexpr int kCommandBoxWidth = 156;
const QColor kBuiltIn(128, 0, 0);  // built-in commands are listed in dark red
}  // namespace

// With a null owner the dialog edits empty tables: nothing is copied in, and OK hands nothing
// back.
XMLMenuEditor::XMLMenuEditor(XMLMenuInterface* owner, QWidget* parent)
    : QDialog(parent),
      owner(owner),
      commandList(new QListWidget),
      menusEditor(new XMLBarsEditor(tr_("Available menus"))),
      toolbarsEditor(new XMLBarsEditor(tr_("Available toolbars"))),
      tabs(new QTabWidget),
      horzSplitter(new QSplitter(Qt::Horizontal))
{
    commandList->setObjectName("commandList");
    QGroupBox* commandBox = TitledList(tr_("Available commands"), commandList);
    commandBox->setMinimumWidth(kCommandBoxWidth);

    tabs->addTab(menusEditor, tr_("Menus"));
    tabs->addTab(toolbarsEditor, tr_("ToolBars"));
    horzSplitter->addWidget(commandBox);
    horzSplitter->addWidget(tabs);
    horzSplitter->setChildrenCollapsible(false);

    auto* ok = new QPushButton(tr_("Ok"));
    auto* cancel = new QPushButton(tr_("Cancel"));
    ok->setObjectName("okButton");
    cancel->setObjectName("cancelButton");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(horzSplitter, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(tr_("Customize"));
    setSizeGripEnabled(true);
    // 656 x 296 is what the panes need without the frames, handles and margins
    // around them; the smallest size takes those too, so every field shows.
    setMinimumSize(QSize(656, 296).expandedTo(layout->minimumSize()));
    // The first height is 28 pixels above the 656 x 296 floor, and expandedTo keeps it from
    // falling below a larger minimum.
    resize(QSize(656, 324).expandedTo(minimumSize()));

    if (owner) {
        commands = owner->GetCommands();
        menusEditor->SetBars(owner->GetMenuBars());
        toolbarsEditor->SetBars(owner->GetToolBars());  // with the toolbars' current placement
    }
    FillCommands();
    commandList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(commandList, &QListWidget::itemDoubleClicked, this, [this] { AssignCommand(); });
    connect(commandList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { CommandMenu(at); });
}

void XMLMenuEditor::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    KeepPaneSize(horzSplitter, 0, kCommandBoxWidth);
}

// Sorts the table before listing it, so row i of the list is always commands[i]. Every method that
// reads currentRow uses that row as an index into commands, which is why each table change ends
// with a refill.
void XMLMenuEditor::FillCommands()
{
    commands.SortIds();
    commandList->clear();
    for (int i = 0; i < commands.GetCount(); ++i) {
        auto* line = new QListWidgetItem(commands.GetKey(i), commandList);
        if (!commands[i].custom)
            line->setForeground(kBuiltIn);
    }
}

void XMLMenuEditor::SelectCommand(const QString& id) { commandList->setCurrentRow(commands.Find(id)); }

// A row can be current without being selected, so the menu opens only for a selected item. Removal
// is offered only for a custom command that neither bars editor uses; built-in commands get a
// disabled note instead. The point arrives in viewport coordinates, hence the mapping through the
// viewport.
void XMLMenuEditor::CommandMenu(const QPoint& at)
{
    const int row = commandList->currentRow();
    if (row < 0 || row >= commands.GetCount() || !commandList->currentItem()->isSelected())
        return;
    QMenu menu(this);
    menu.addAction(tr_("Add custom command"), this, [this] { AddCustomCommand(); });
    if (commands[row].custom) {
        menu.addAction(tr_("Edit custom command"), this, [this] { EditCustomCommand(); });
        if (IsCommandUsed(commands.GetKey(row)))
            menu.addAction(tr_("Can't remove - command in use"))->setEnabled(false);
        else
            menu.addAction(tr_("Remove custom command"), this, [this] { RemoveCommand(); });
    } else {
        menu.addAction(tr_("Can't remove built-in command"))->setEnabled(false);
    }
    menu.exec(commandList->viewport()->mapToGlobal(at));
}

// The new id is kept before the refill, because sorting can put the added command on any row.
void XMLMenuEditor::AddCustomCommand()
{
    XMLCmdEdit dialog(&commands, true, this);
    if (ModalActivation::Exec(dialog) != QDialog::Accepted)
        return;
    const QString id = dialog.GetId();
    commands.AddCustom(id, dialog.GetCommandString());
    FillCommands();
    SelectCommand(id);
}

void XMLMenuEditor::EditCustomCommand()
{
    const int row = commandList->currentRow();
    if (row < 0 || row >= commands.GetCount())
        return;
    const QString id = commands.GetKey(row);
    XMLCmdEdit dialog(&commands, false, this);
    dialog.SetCommand(id, commands[row].commandString);
    if (ModalActivation::Exec(dialog) != QDialog::Accepted)
        return;
    // Only the command string changes; the id stays, so the command is reselected by it after the
    // refill.
    commands[row].commandString = dialog.GetCommandString();
    FillCommands();
    SelectCommand(id);
}

void XMLMenuEditor::RemoveCommand()
{
    const int row = commandList->currentRow();
    if (row < 0 || row >= commands.GetCount())
        return;
    commands.Remove(row);
    FillCommands();
}

bool XMLMenuEditor::IsCommandUsed(const QString& id)
{
    return menusEditor->IsCommandUsed(id) || toolbarsEditor->IsCommandUsed(id);
}

void XMLMenuEditor::AssignCommand()
{
    const int row = commandList->currentRow();
    if (row < 0 || row >= commands.GetCount())
        return;
    // Tab 0 is Menus, as added in the constructor; any other tab index means the toolbars editor.
    XMLBarsEditor* bars = tabs->currentIndex() != 0 ? toolbarsEditor : menusEditor;
    bars->Editor().SetCommandId(commands.GetKey(row));
}

namespace {

// Depth-first search for an entry that runs id. A submenu item is never matched itself, only
// through its items. Example: items [submenu {New}, Open] with id New recurse into the submenu and
// return true there.
bool Runs(const std::vector<XMLToolBarItem>& items, const QString& id)
{
    for (const XMLToolBarItem& item : items)
        if (item.submenu ? Runs(item.submenu->items, id) : item.commandId == id)
            return true;
    return false;
}

}  // namespace

// A kept id that is missing from the edited command table counts as lost at once. Otherwise it is
// reached through the main menu bar, the only one shown, or through any toolbar that is not
// hidden. Example: kept ids New and Open, no main bar, and New only on a hidden toolbar give [New,
// Open].
QStringList XMLMenuEditor::OutOfReach()
{
    QStringList lost;
    if (!owner)
        return lost;
    XMLToolBars& menus = menusEditor->GetBars();
    XMLToolBars& toolbars = toolbarsEditor->GetBars();
    for (const QString& id : owner->GetCommandsKeptInReach()) {
        bool reached = false;
        if (commands.Get(id)) {
            const int main = menus.Find(kMainMenuBar);
            reached = main >= 0 && Runs(menus[main].items, id);
            for (int i = 0; i < toolbars.GetCount() && !reached; ++i)
                reached = toolbars[i].state != TOOLBAR_HIDDEN && Runs(toolbars[i].items, id);
        }
        if (!reached)
            lost << id;
    }
    return lost;
}

// The first question comes only when the owner has a main menu bar now and the edited table has
// none. A No to either question returns and leaves the dialog open with its edits.
void XMLMenuEditor::OnOK()
{
    // The window shows only the menu bar of that name: a single key in the bar's
    // name field would take every menu with it, and with them File's New and Open.
    if (owner && owner->GetMenuBars().Has(kMainMenuBar) && !menusEditor->HasBarNamed(kMainMenuBar) &&
        !XMLEditorConfirm(this, QString(tr_("No menu bar is named '%s' now, and the window shows only that one: "
                                            "with these changes it shows no menus.\n\nApply them anyway?"))
                                    .replace("%s", kMainMenuBar)))
        return;
    // With every drawing closed, the window's menus and toolbars are the only way
    // to make or open one.
    if (const QStringList lost = OutOfReach();
        !lost.isEmpty() &&
        !XMLEditorConfirm(this, QString(tr_("With these changes no menu entry and no shown toolbar button runs %s.\n\n"
                                            "Apply them anyway?"))
                                    .replace("%s", "'" + lost.join("', '") + "'")))
        return;
    // Each setter moves the editor's table into the owner and refreshes its bars, so the last of
    // the three refreshes sees all three new tables.
    if (owner) {
        owner->SetCommands(commands);
        owner->SetMenuBars(menusEditor->GetBars());
        owner->SetToolBars(toolbarsEditor->GetBars());
    }
    accept();
}
