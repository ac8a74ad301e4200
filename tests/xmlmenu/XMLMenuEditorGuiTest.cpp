// The customisation editor driven through its widgets: the command list's
// right-click menu and its small dialogs, the bar list, the item tree and its
// fields, OK and Cancel.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QSizeGrip>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorTestUtil.h"
#include "MenuHostTestUtil.h"
#include "common/FileDialogWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "support/Files.h"
#include "xmlmenu/XMLBarEditor.h"
#include "xmlmenu/XMLBarTree.h"
#include "xmlmenu/XMLBarsEditor.h"
#include "xmlmenu/XMLEditorDialogs.h"
#include "xmlmenu/XMLMenuEditor.h"

namespace {

// A right click where a person makes it: the press selects, the context menu follows.
void RightClick(QAbstractItemView* view, QPoint at)
{
    // The press makes the item under the point current before the menu opens. The menu event
    // carries both the viewport point and its global position.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menu);
}

QPoint Line(QListWidget& list, const QString& text)
{
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    // Gives the centre of the first exact match. When the text is missing it gives (-1,-1), a
    // point outside the viewport, so a click there hits no item.
    return found.isEmpty() ? QPoint(-1, -1) : list.visualItemRect(found.first()).center();
}

QStringList Lines(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

QTreeWidgetItem* Node(QTreeWidget& tree, const QString& text)
{
    // MatchRecursive also searches nested nodes, such as "Arc" under "Draw".
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QPoint At(QTreeWidget& tree, QTreeWidgetItem* node) { return tree.visualItemRect(node).center(); }

// A click on the node's branch arrow, which opens or closes its branch.
void ClickArrow(QTreeWidget& tree, QTreeWidgetItem* node)
{
    const QRect line = tree.visualItemRect(node);
    // The branch arrow sits in the indentation to the left of the item's rectangle, so half an
    // indentation left of it, at its vertical centre, hits the arrow.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(line.left() - tree.indentation() / 2, line.center().y()));
}

// Whether every pixel of the widget shows: none is cut off by a parent's edge.
bool WhollyShown(const QWidget& w)
{
    // visibleRegion shrinks when a parent clips the widget, so equality with its full rectangle
    // means nothing is cut off. A hidden widget fails at once.
    return w.isVisible() && w.visibleRegion() == QRegion(w.rect());
}

class Editor : public testing::Test {
protected:
    void SetUp() override
    {
        host.SetCommands([](XMLCommands& c) {
            // "New" is the only built-in; Line, arc and Box are custom. Main holds New, Line and a
            // Draw submenu containing arc labelled "Arc", so arc is used only inside a submenu.
            c.AddCallback("New", [] {}).AddCustom("Line", "<ESC>Line<CR>").AddCustom("arc", "<ESC>Arc<CR>").AddCustom("Box", "box");
        });
        host.SetMenuBars([](XMLToolBars& bars) {
            XMLToolBar draw = XMLToolBars::SubMenu();
            draw.Add("arc", "Arc");
            bars.Add("Main", XMLToolBars::MenuBar().Add("New", "New").Add("Line", "Line").AddSubMenu("Draw", draw));
        });
        host.SetToolBars([](XMLToolBars& bars) {
            // Line and Box sit directly on the Draw bar and New on the View bar. The menu tests
            // rely on this when they decide which commands count as in use.
            bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Line", "Line").Add("Box", "Box"))
                .Add("View", XMLToolBars::ToolBar(TOOLBAR_LEFT, 0, 0).Add("New", "New"));
        });
        host.resize(700, 500);
        host.show();
    }

    // The editor as "Customize" builds it, shown without its own modal loop.
    XMLMenuEditor& Open()
    {
        // The fixture owns the editor so that it outlives Open. EXPECT is used instead of ASSERT
        // because gtest's ASSERT needs a function that returns void.
        editor = std::make_unique<XMLMenuEditor>(&host);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get(), WindowWaitMs()));
        return *editor;
    }

    XMLBarEditor& Bar(XMLBarsEditor& bars) { return bars.Editor(); }

    XMLMenuHost host;
    std::unique_ptr<XMLMenuEditor> editor;
};

}  // namespace

TEST_F(Editor, ListsBuiltInCommandsFirstInDarkRedThenCustomOnesIgnoringCase)
{
    XMLMenuEditor& e = Open();
    // The built-in New comes first, then the customs, ignoring case: arc, Box, Line.
    EXPECT_EQ(Lines(e.CommandList()), (QStringList{"New", "arc", "Box", "Line"}));
    EXPECT_EQ(e.CommandList().item(0)->foreground().color(), QColor(128, 0, 0));
    EXPECT_NE(e.CommandList().item(1)->foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(e.Tabs().tabText(0), "Menus");
    EXPECT_EQ(e.Tabs().tabText(1), "ToolBars");
    EXPECT_EQ(Lines(e.ToolBarsEditor().BarList()), (QStringList{"Draw", "View"}));
    // Draw, the first toolbar, is selected on opening.
    EXPECT_EQ(e.ToolBarsEditor().BarList().currentRow(), 0);
    // The design size, grown by what the frames and margins around the panes take.
    EXPECT_EQ(e.size(), QSize(656, 324).expandedTo(e.minimumSize()));
}

TEST_F(Editor, CommandMenuOffersWhatTheCommandAllows)
{
    XMLMenuEditor& e = Open();
    const struct {
        const char* id;
        QStringList entries;
    } cases[] = {
        {"New", {"Add custom command", "(Can't remove built-in command)"}},
        {"Line", {"Add custom command", "Edit custom command", "(Can't remove - command in use)"}},
        {"Box", {"Add custom command", "Edit custom command", "(Can't remove - command in use)"}},
        // Used only inside a submenu: it can go.
        {"arc", {"Add custom command", "Edit custom command", "Remove custom command"}},
    };
    for (const auto& c : cases) {
        QStringList entries;
        // The entries are filled in by the time RightClick returns, so the reader is armed before
        // the click.
        ReadMenuLater(&entries);
        RightClick(&e.CommandList(), Line(e.CommandList(), c.id));
        EXPECT_EQ(entries, c.entries) << c.id;
    }
    // arc can be removed because it is used only inside the Draw submenu.
    ChooseInMenuLater("Remove custom command");
    RightClick(&e.CommandList(), Line(e.CommandList(), "arc"));
    EXPECT_EQ(Lines(e.CommandList()), (QStringList{"New", "Box", "Line"}));
    EXPECT_FALSE(e.GetCommands().Has("arc"));
}

TEST_F(Editor, AddingACustomCommandRefusesAnEmptyOrRepeatedId)
{
    XMLMenuEditor& e = Open();
    QString emptyMessage, repeatedMessage;
    ChooseInMenuLater("Add custom command");
    // The callback returns false until an XMLCmdEdit dialog is the active modal, so it is tried
    // again until the dialog opens. Returning true ends it.
    Later([&] {
        auto* dialog = ActiveModal<XMLCmdEdit>();
        if (!dialog)
            return false;
        AnswerMessageLater(&emptyMessage);
        // Each refused OK shows a message and leaves the dialog open, which the isVisible checks
        // confirm.
        ClickButton(dialog, "okBtn");  // nothing typed yet
        EXPECT_TRUE(dialog->isVisible());
        TypeInto(dialog, "cmdId", "Box");
        AnswerMessageLater(&repeatedMessage);
        ClickButton(dialog, "okBtn");
        EXPECT_TRUE(dialog->isVisible());
        TypeInto(dialog, "cmdId", "Zoom");
        TypeInto(dialog, "cmdStr", "<ESC>Zoom<CR>");
        ClickButton(dialog, "okBtn");
        return true;
    });
    // The right click on Line only opens the menu; the added id does not depend on the line that
    // was clicked.
    RightClick(&e.CommandList(), Line(e.CommandList(), "Line"));
    EXPECT_EQ(emptyMessage, "Invalid empty command Id");
    EXPECT_EQ(repeatedMessage, "Command 'Box' already present");
    // Zoom sorts last among the customs because l comes before z ignoring case, and the new line
    // becomes current.
    EXPECT_EQ(Lines(e.CommandList()), (QStringList{"New", "arc", "Box", "Line", "Zoom"}));
    EXPECT_EQ(e.CommandList().currentItem()->text(), "Zoom");
    EXPECT_EQ(e.GetCommands().Get("Zoom")->commandString, "<ESC>Zoom<CR>");

    // Editing shows the id without letting it change, and takes the new string.
    ChooseInMenuLater("Edit custom command");
    Later([&] {
        auto* dialog = ActiveModal<XMLCmdEdit>();
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->GetId(), "Zoom");
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("cmdId")->isReadOnly());
        TypeInto(dialog, "cmdStr", "zoom e");
        // Return in the string field accepts the dialog the same way OK does.
        QTest::keyClick(dialog->findChild<QLineEdit*>("cmdStr"), Qt::Key_Return);  // Enter is OK
        return true;
    });
    RightClick(&e.CommandList(), Line(e.CommandList(), "Zoom"));
    EXPECT_EQ(e.GetCommands().Get("Zoom")->commandString, "zoom e");

    // OK hands the table to the host.
    ClickButton(&e, "okButton");
    EXPECT_FALSE(e.isVisible());
    // The host's table is checked only after OK has closed the editor.
    EXPECT_EQ(host.GetCommands().Get("Zoom")->commandString, "zoom e");
}

TEST_F(Editor, ItemsAreInsertedNestedAndGivenTheirCommandByADoubleClick)
{
    XMLMenuEditor& e = Open();
    // A click on tab 1 switches to ToolBars, whose first bar, Draw, holds Box.
    QTest::mouseClick(e.Tabs().tabBar(), Qt::LeftButton, {}, e.Tabs().tabBar()->tabRect(1).center());
    ASSERT_EQ(e.Tabs().currentIndex(), 1);
    XMLBarEditor& bar = Bar(e.ToolBarsEditor());
    QTreeWidget& tree = bar.Tree();
    QTreeWidgetItem* box = Node(tree, "Box");
    ASSERT_TRUE(box);

    // A child under Box makes Box a submenu.
    ChooseInMenuLater("Insert new child item");
    // The inserted child becomes current, and the item pane is enabled for it.
    RightClick(&tree, At(tree, box));
    ASSERT_EQ(box->childCount(), 1);
    EXPECT_EQ(tree.currentItem(), box->child(0));
    EXPECT_TRUE(bar.ItemPane().isEnabled());
    QTest::keyClicks(bar.ItemPane().findChild<QLineEdit*>("label"), "Zoom in");
    QListWidget& commands = e.CommandList();
    // A double click on a command line gives that command to the current item. The label typed
    // before already shows as the node's text.
    DoubleClick(commands.viewport(), Line(commands, "Line"));
    EXPECT_EQ(bar.ItemPane().findChild<QLineEdit*>("cmdId")->text(), "Line");
    EXPECT_EQ(box->child(0)->text(0), "Zoom in");

    // The root's label is the bar's name.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, At(tree, tree.topLevelItem(0)));
    EXPECT_EQ(bar.ItemPane().findChild<QLabel*>("labelName")->text(), "Bar name :");
    EXPECT_FALSE(bar.ItemPane().findChild<QLineEdit*>("tooltip")->isEnabled());
    QTest::keyClicks(bar.ItemPane().findChild<QLineEdit*>("label"), "2");

    ClickButton(&e, "okButton");
    // Renaming the toolbar rebuilds the bars under the new name.
    ASSERT_TRUE(host.GetToolBarCtrl("Draw2"));
    EXPECT_FALSE(host.GetToolBarCtrl("Draw"));
    const XMLToolBar& draw = host.GetToolBars()[0];
    // Draw2 keeps Line and Box, and Box now holds a one-item submenu.
    ASSERT_EQ(draw.items.size(), 2u);
    ASSERT_TRUE(draw.items[1].submenu);
    ASSERT_EQ(draw.items[1].submenu->items.size(), 1u);
    EXPECT_EQ(draw.items[1].submenu->items[0].commandId, "Line");
    EXPECT_EQ(draw.items[1].submenu->items[0].label, "Zoom in");
    // On the rebuilt bar, Box's button carries a drop-down menu.
    QToolButton* button = FindButton(host.GetToolBarCtrl("Draw2"), "Box");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->menu());
}

TEST_F(Editor, RemovingAllChildrenMakesAPlainItemAgain)
{
    XMLMenuEditor& e = Open();
    XMLBarEditor& bar = Bar(e.MenusEditor());
    QTreeWidget& tree = bar.Tree();
    QTreeWidgetItem* draw = Node(tree, "Draw");
    ASSERT_TRUE(draw && draw->childCount() == 1);
    // The branch is expanded so that Arc has a visible line to right-click.
    draw->setExpanded(true);
    ChooseInMenuLater("Remove item");
    RightClick(&tree, At(tree, Node(tree, "Arc")));
    EXPECT_EQ(draw->childCount(), 0);
    EXPECT_EQ(tree.currentItem(), draw);  // the cursor stays on the same line, now Draw's last
    ClickButton(&e, "okButton");
    const XMLToolBar& main = host.GetMenuBars()[0];
    ASSERT_EQ(main.items.size(), 3u);
    // After OK, Draw is Main's third item, with no submenu left.
    EXPECT_FALSE(main.items[2].submenu);
    EXPECT_EQ(main.items[2].label, "Draw");
}

TEST_F(Editor, BarsAreAddedAndRemovedFromTheBarList)
{
    XMLMenuEditor& e = Open();
    QTest::mouseClick(e.Tabs().tabBar(), Qt::LeftButton, {}, e.Tabs().tabBar()->tabRect(1).center());
    XMLBarsEditor& bars = e.ToolBarsEditor();
    QListWidget& list = bars.BarList();
    QString repeated;
    ChooseInMenuLater("Add new bar");
    // The XMLBarAdd dialog refuses the repeated name "Draw" with a message and stays open, then
    // takes "Extra".
    Later([&] {
        auto* dialog = ActiveModal<XMLBarAdd>();
        if (!dialog)
            return false;
        TypeInto(dialog, "barName", "Draw");
        AnswerMessageLater(&repeated);
        ClickButton(dialog, "okBtn");
        TypeInto(dialog, "barName", "Extra");
        ClickButton(dialog, "okBtn");
        return true;
    });
    RightClick(&list, Line(list, "View"));
    EXPECT_EQ(repeated, "Bar 'Draw' already present");
    // The new bar is appended at the end, becomes current, and shows as the tree's root.
    EXPECT_EQ(Lines(list), (QStringList{"Draw", "View", "Extra"}));
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(bars.Editor().Tree().topLevelItem(0)->text(0), "Extra");

    // Removing the last line selects the new last line.
    QStringList entries;
    ReadMenuLater(&entries);
    RightClick(&list, Line(list, "Extra"));
    // The remove entry names the bar under the click.
    EXPECT_EQ(entries, (QStringList{"Add new bar", "Remove bar 'Extra'"}));
    ChooseInMenuLater("Remove bar 'Extra'");
    RightClick(&list, Line(list, "Extra"));
    EXPECT_EQ(Lines(list), (QStringList{"Draw", "View"}));
    // Removing row 2 of three leaves row 1, View, current.
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(bars.Editor().Tree().topLevelItem(0)->text(0), "View");

    // A new toolbar goes to the top dock at the start of row 0.
    ChooseInMenuLater("Add new bar");
    Later([&] {
        auto* dialog = ActiveModal<XMLBarAdd>();
        if (!dialog)
            return false;
        TypeInto(dialog, "barName", "Extra");
        // Return in the name field accepts the dialog the same way OK does.
        QTest::keyClick(dialog->findChild<QLineEdit*>("barName"), Qt::Key_Return);
        return true;
    });
    RightClick(&list, Line(list, "View"));
    ClickButton(&e, "okButton");
    XMLToolBarCtrl* extra = host.GetToolBarCtrl("Extra");
    ASSERT_TRUE(extra);
    // After OK the new bar is docked at the top at position (0,0).
    EXPECT_EQ(extra->GetState(), TOOLBAR_TOP);
    EXPECT_EQ(extra->GetPosition(), QPoint(0, 0));
}

TEST_F(Editor, RemovingTheOnlyBarLeavesTheEditorEmpty)
{
    XMLMenuEditor& e = Open();
    QListWidget& list = e.MenusEditor().BarList();
    // Main is the only menu bar.
    ChooseInMenuLater("Remove bar 'Main'");
    RightClick(&list, Line(list, "Main"));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(e.MenusEditor().Editor().Tree().topLevelItemCount(), 0);
    // With no bar loaded, GetBar is null and the item pane is disabled, so there is nothing to
    // edit.
    EXPECT_EQ(e.MenusEditor().Editor().GetBar(), nullptr);
    EXPECT_FALSE(e.MenusEditor().Editor().ItemPane().isEnabled());
}

TEST_F(Editor, DroppedNodesCarryTheirItemsAndChildrenAndPlainTextIsRefused)
{
    XMLMenuEditor& e = Open();
    XMLBarTree& tree = Bar(e.MenusEditor()).Tree();
    QTreeWidgetItem* root = tree.Root();
    QTreeWidgetItem* draw = Node(tree, "Draw");

    QMimeData text;
    text.setText("Line");
    // Plain text is refused, and the root keeps New, Line and Draw.
    EXPECT_FALSE(tree.DropItems(root, 0, text));
    EXPECT_EQ(root->childCount(), 3);

    QMimeData nodes;
    // The encoded Draw node carries its child. Dropping it at row 0 puts a copy in front, while
    // the original stays, so the count becomes 4.
    nodes.setData(XMLBarTree::kMimeType, XMLBarTree::EncodeNodes({draw}));
    ASSERT_TRUE(tree.DropItems(root, 0, nodes));
    ASSERT_EQ(root->childCount(), 4);
    QTreeWidgetItem* copy = root->child(0);
    EXPECT_EQ(copy->text(0), "Draw");
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(static_cast<ItemNode*>(copy->child(0))->GetItem().commandId, "arc");

    // Damaged data is refused whole.
    QMimeData damaged;
    // Only the first 20 bytes of the same data are given, and nothing is inserted.
    damaged.setData(XMLBarTree::kMimeType, XMLBarTree::EncodeNodes({draw}).left(20));
    EXPECT_FALSE(tree.DropItems(root, 0, damaged));
    EXPECT_EQ(root->childCount(), 4);

    ClickButton(&e, "okButton");
    const XMLToolBar& main = host.GetMenuBars()[0];
    // After OK the copy is Main's first item, with arc in its submenu.
    ASSERT_EQ(main.items.size(), 4u);
    ASSERT_TRUE(main.items[0].submenu);
    EXPECT_EQ(main.items[0].submenu->items[0].commandId, "arc");
}

TEST_F(Editor, CustomizeFromTheToolbarMenuAndCancelLeaveTheMenuFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file stored before any edit is compared byte for byte with one stored after Cancel.
    ASSERT_TRUE(host.StoreMenuFile(dir.filePath("before.xml")));

    // A right click on the bottom dock's band, then "Customize" with the mouse.
    ChooseInMenuLater("Customize");
    bool edited = false;
    Later([&] {
        auto* e = ActiveModal<XMLMenuEditor>();
        if (!e)
            return false;
        // Edits of every kind, then Cancel.
        QListWidget& commands = e->CommandList();
        // These helpers are armed inside the callback, because their menus open while the editor's
        // own modal loop runs.
        ChooseInMenuLater("Remove custom command");
        RightClick(&commands, Line(commands, "arc"));
        QTabBar* tabs = e->Tabs().tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        XMLBarEditor& bar = e->ToolBarsEditor().Editor();
        QTreeWidget& tree = bar.Tree();
        ChooseInMenuLater("Insert new child item");
        RightClick(&tree, At(tree, Node(tree, "Line")));
        QTest::keyClicks(bar.ItemPane().findChild<QLineEdit*>("label"), "x");
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, At(tree, tree.topLevelItem(0)));
        QTest::keyClicks(bar.ItemPane().findChild<QLineEdit*>("label"), "y");
        QListWidget& menus = e->MenusEditor().BarList();
        ChooseInMenuLater("Remove bar 'Main'");
        RightClick(&menus, Line(menus, "Main"));
        // Records that every edit took hold (four commands less arc is 3, no menu bars, node "x"
        // present), so the equal files below cannot come from edits that never happened.
        edited = e->GetCommands().GetCount() == 3 && menus.count() == 0 && Node(tree, "x");
        ClickButton(e, "cancelButton");
        return true;
    });
    // A right click on the bottom dock's band at (100,1) opens the menu that leads to the editor.
    // The Later callbacks above then do the rest.
    QTest::mouseClick(&host.GetDock(TOOLBAR_BOTTOM), Qt::RightButton, {}, QPoint(100, 1));
    // Waits until the edits have run and the modal editor has closed.
    ASSERT_TRUE(PumpUntil([&] { return edited && !ActiveModal<XMLMenuEditor>(); }));
    ASSERT_TRUE(host.StoreMenuFile(dir.filePath("after.xml")));
    const std::optional<QByteArray> before = ReadWholeFile(dir.filePath("before.xml"));
    ASSERT_TRUE(before);
    EXPECT_EQ(ReadWholeFile(dir.filePath("after.xml")), before);
    // The Draw bar is still docked at the top.
    EXPECT_EQ(host.GetToolBarCtrl("Draw")->GetState(), TOOLBAR_TOP);
}

TEST_F(Editor, AnIconFileChosenWithTheIconButtonBecomesTheItemsIcon)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(QColor(0, 160, 0));
    const QString ico = dir.filePath("green.ICO");  // the extension in any case
    // The test stops here if the image cannot be written in ICO form.
    ASSERT_TRUE(picture.save(ico, "ico"));

    XMLMenuEditor& e = Open();
    XMLBarEditor& bar = Bar(e.MenusEditor());
    QTreeWidget& tree = bar.Tree();
    // Line's node is selected so that the item pane edits it.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, At(tree, Node(tree, "Line")));
    Later([&] {
        auto* dialog = ActiveModal<QFileDialog>();
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->windowTitle(), "Select icon file");
        // The dialog's folder is listed before the full path is typed and Open is clicked.
        WaitForFolderListed(*dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"), ico);
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();  // fail below rather than wait here
        return true;
    });
    // The icon button opens the file dialog, which the callback above then answers.
    QTest::mouseClick(bar.ItemPane().findChild<QToolButton*>("icon"), Qt::LeftButton);
    const XMLToolBarItem& item = static_cast<ItemNode*>(Node(tree, "Line"))->GetItem();
    ASSERT_FALSE(item.icon.isNull());
    EXPECT_EQ(item.icon.size(), QSize(24, 24));
    EXPECT_EQ(item.icon.pixelColor(5, 5), QColor(0, 160, 0));
    ClickButton(&e, "okButton");
    // Line is Main's item 1, and after OK it carries the green icon.
    EXPECT_EQ(host.GetMenuBars()[0].items[1].icon.pixelColor(5, 5), QColor(0, 160, 0));
}

// One case per tree-menu entry: the entry's text, the labels Draw's submenu must hold after OK,
// and whether the new node becomes current.
struct HiddenNodeCase {
    const char* entry;
    QStringList drawItems;  // Draw's submenu after OK
    bool newNodeCurrent;
};

// The Editor fixture with one HiddenNodeCase as its parameter.
class HiddenCurrentNode : public Editor, public testing::WithParamInterface<HiddenNodeCase> {};

// Chosen, then hidden by closing its branch, the current node is still what the
// tree's menu (opened on the tree's empty space) removes or inserts at.
TEST_P(HiddenCurrentNode, TheTreeMenuActsOnIt)
{
    const HiddenNodeCase& c = GetParam();
    XMLMenuEditor& e = Open();
    XMLBarEditor& bar = Bar(e.MenusEditor());
    QTreeWidget& tree = bar.Tree();
    QTreeWidgetItem* draw = Node(tree, "Draw");
    ASSERT_TRUE(draw);
    // The first arrow click opens Draw's branch so that Arc can be clicked. The second closes it,
    // which hides Arc while it stays current.
    ClickArrow(tree, draw);
    ASSERT_TRUE(draw->isExpanded());
    QTreeWidgetItem* arc = Node(tree, "Arc");
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, At(tree, arc));
    ClickArrow(tree, draw);
    ASSERT_FALSE(draw->isExpanded());
    ASSERT_EQ(tree.currentItem(), arc);

    ChooseInMenuLater(c.entry);
    // The click is mid-width and 4 pixels above the viewport's bottom edge.
    RightClick(&tree, QPoint(tree.viewport()->width() / 2, tree.viewport()->height() - 4));
    // Removal leaves no child. Inserting before or after leaves two children, the new one
    // unlabelled, on the chosen side of Arc.
    ASSERT_EQ(draw->childCount(), c.drawItems.size());
    if (c.newNodeCurrent) {
        // The new node shows, its branch opened, and is the current one.
        EXPECT_TRUE(draw->isExpanded());
        ASSERT_TRUE(tree.currentItem());
        EXPECT_EQ(tree.currentItem()->parent(), draw);
        EXPECT_TRUE(tree.currentItem()->text(0).isEmpty());
    } else {
        EXPECT_EQ(tree.currentItem(), draw);  // the line the cursor was on
    }

    ClickButton(&e, "okButton");
    const XMLToolBar& main = host.GetMenuBars()[0];
    ASSERT_EQ(main.items.size(), 3u);
    QStringList stored;
    // Once removal leaves Draw without children it has no submenu, so stored stays empty, which
    // matches the removal case.
    if (main.items[2].submenu)
        for (const XMLToolBarItem& item : main.items[2].submenu->items)
            stored << item.label;
    EXPECT_EQ(stored, c.drawItems);
}

INSTANTIATE_TEST_SUITE_P(Entries, HiddenCurrentNode,
                         testing::Values(HiddenNodeCase{"Remove item", {}, false},
                                         HiddenNodeCase{"Insert new item before current", {"", "Arc"}, true},
                                         HiddenNodeCase{"Insert new item after current", {"Arc", ""}, true}));

// The item fields, the icon button among them, show whole at the size the editor
// opens at and at the smallest size its grip drags it to.
TEST_F(Editor, EveryItemFieldShowsAtTheOpeningAndTheSmallestSize)
{
    XMLMenuEditor& e = Open();
    // The opening size, kept to know how far to drag the grip.
    const QSize opened = e.size();
    XMLBarEditor& bar = Bar(e.MenusEditor());
    QWidget& pane = bar.ItemPane();
    // Selecting Line fills the item pane with an item's fields, the icon button included.
    QTest::mouseClick(bar.Tree().viewport(), Qt::LeftButton, {}, At(bar.Tree(), Node(bar.Tree(), "Line")));
    const char* fields[] = {"cmdId", "label", "tooltip", "icon"};
    for (const char* name : fields) {
        SCOPED_TRACE(name);
        QWidget* field = pane.findChild<QWidget*>(name);
        ASSERT_TRUE(field);
        EXPECT_TRUE(WhollyShown(*field));
    }

    // The size grip dragged far up and left stops at the smallest size.
    auto* grip = e.findChild<QSizeGrip*>();
    ASSERT_TRUE(grip);
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    // A drag by the whole opening size asks for a size at or below zero, and the editor stops at
    // its minimum.
    QTest::mouseMove(grip, start - QPoint(opened.width(), opened.height()));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, start - QPoint(opened.width(), opened.height()));
    ASSERT_TRUE(PumpUntil([&] { return e.size() == e.minimumSize(); }));
    // The layout is checked only after it has followed the new size.
    ASSERT_TRUE(HandlePostedEvents());  // the layout follows the size
    for (const char* name : fields) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WhollyShown(*pane.findChild<QWidget*>(name)));
    }
}
