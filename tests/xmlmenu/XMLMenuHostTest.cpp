/*
 * Exercises XMLMenuHost's building of menu bars and toolbars from named definitions against a
 * command table, without real input. The tests check how chosen entries reach a callback or the
 * WhenCommand receiver, and when a new definition set refreshes existing controls in place and
 * when it rebuilds them. They also check that the user's toolbar placement survives rebuilds and
 * XML round trips, and how embedded controls are lent to bars and menus and let go. The MenuHost
 * fixture installs the commands before the bars, so entries can be matched to their commands, and
 * it records every string sent in `sent` and every New callback in `newCalls`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "MenuHostTestUtil.h"
#include "common/RealInput.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "support/XmlIO.h"

namespace {

// A host with built-in, custom and control commands, two menu bars and two toolbars.
class MenuHost : public testing::Test {
protected:
    void SetUp() override
    {
        // Collects in order each string that a custom command sends.
        host.WhenCommand = [this](const QString& s) { sent << s; };
        host.SetCommands([this](XMLCommands& c) { FillCommands(c); });
        host.SetMenuBars([](XMLToolBars& bars) {
            XMLToolBar draw = XMLToolBars::SubMenu();
            // "Missing" has no command and must be dropped. "Arc" has an empty label, so it shows
            // its id.
            draw.Add("Line", "Line").Add("Missing", "Missing").Add("Arc", "");
            XMLToolBar empty = XMLToolBars::SubMenu();
            empty.Add("Line", "Inner");
            // The third submenu has an empty title; its "Inner" entry must still be reachable
            // under it.
            bars.Add("Main", XMLToolBars::MenuBar().Add("New", "New").AddSubMenu("Draw", draw).AddSubMenu("", empty))
                .Add("Context", XMLToolBars::MenuBar().Add("Blank", "Blank"));
        });
        host.SetToolBars([](XMLToolBars& bars) { FillToolBars(bars, "View"); });
    }

    void FillCommands(XMLCommands& c)
    {
        // New is a callback and sends nothing. Line and Arc send their macros. Blank has an empty
        // macro, so it sends its id "Blank".
        c.AddCallback("New", [this] { ++newCalls; })
            .AddCustom("Line", "<ESC>Line<CR>")
            .AddCustom("Arc", "<ESC>Arc<CR>")
            .AddCustom("Blank", "");
    }

    // Static so a test can build the same definitions outside the host and choose the second
    // toolbar's name.
    static void FillToolBars(XMLToolBars& bars, const QString& secondName)
    {
        // "Missing" has no command, so Draw ends up with two buttons.
        bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Line", "Line").Add("Blank", "").Add("Missing", "M"))
            .Add(secondName, XMLToolBars::ToolBar(TOOLBAR_LEFT, 0, 0).Add("New", "New"));
    }

    void Show()
    {
        host.resize(640, 480);
        host.show();
        // Waits until Main is on screen, because clicks need mapped widgets.
        ASSERT_TRUE(PumpUntil([&] { return host.GetMenuBarCtrl("Main")->isVisible(); }));
    }

    // Pops up a menu bar that is not shown and clicks one of its entries.
    bool ClickPopUpEntry(const QString& bar, const QString& entry)
    {
        // Pops the hidden bar up as a menu at a point 100 pixels inside the host.
        host.GetMenuBarCtrl(bar)->PopUp(host.mapToGlobal(QPoint(100, 100)));
        QMenu* menu = nullptr;
        // Stores the popup in the predicate so the menu found by the wait is the one clicked.
        if (!PumpUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
            return false;
        return ClickMenuEntry(*menu, entry);
    }

    // New counts, then fills the command table again with itself.
    void BindRefillingNew()
    {
        // Each New call installs a new command table from inside the very callback being run. That
        // callback then binds the next one in the same way.
        host.SetCommands([this](XMLCommands& c) {
            c.AddCallback("New", [this] {
                ++newCalls;
                BindRefillingNew();
            });
        });
    }

    XMLMenuHost host;
    QStringList sent;
    int newCalls = 0;
};

}  // namespace

TEST_F(MenuHost, BuildsOneBarPerDefinitionAndSkipsUnknownIds)
{
    ASSERT_EQ(host.GetMenuBarCount(), 2);
    XMLMenuBarCtrl* main = host.GetMenuBarCtrl("Main");
    ASSERT_TRUE(main);
    // The empty-titled submenu shows as an empty action text.
    EXPECT_EQ(ActionTexts(main), (QStringList{"New", "Draw", ""}));
    QMenu* draw = FindAction(main, "Draw")->menu();
    ASSERT_TRUE(draw);
    EXPECT_EQ(ActionTexts(draw), (QStringList{"Line", "Arc"}));  // "Missing" is left out; an empty label shows the id
    EXPECT_TRUE(FindAction(main, "Inner"));                      // inside the submenu without a label

    ASSERT_EQ(host.GetToolBarCount(), 2);
    XMLToolBarCtrl* bar = host.GetToolBarCtrl("Draw");
    EXPECT_EQ(ButtonTexts(bar), (QStringList{"Line", "Blank"}));
    // Find gives the bar's index among the dock's bars; 0 is the first.
    EXPECT_EQ(host.GetDock(TOOLBAR_TOP).Find(*bar), 0);
    EXPECT_EQ(host.GetDock(TOOLBAR_LEFT).Find(*host.GetToolBarCtrl("View")), 0);
    EXPECT_EQ(host.GetToolBarCtrl("View")->GetState(), TOOLBAR_LEFT);
}

// Trace: Line and Arc send their macros, and New counts 1. Context's Blank sends "Blank". Toolbar
// Line sends the macro again and Blank sends "Blank". View's New counts 2. That gives five strings
// and two calls.
TEST_F(MenuHost, EntriesRunTheirCommands)
{
    Show();
    XMLMenuBarCtrl* main = host.GetMenuBarCtrl("Main");
    ASSERT_TRUE(ClickMenuEntry(*main, "Line"));
    ASSERT_TRUE(ClickMenuEntry(*main, "Arc"));
    ASSERT_TRUE(ClickMenuEntry(*main, "New"));
    ASSERT_TRUE(ClickPopUpEntry("Context", "Blank"));
    ClickButton(*FindButton(host.GetToolBarCtrl("Draw"), "Line"));
    ClickButton(*FindButton(host.GetToolBarCtrl("Draw"), "Blank"));
    ClickButton(*FindButton(host.GetToolBarCtrl("View"), "New"));
    // An empty macro sends the command id.
    EXPECT_EQ(sent, (QStringList{"<ESC>Line<CR>", "<ESC>Arc<CR>", "Blank", "<ESC>Line<CR>", "Blank"}));
    EXPECT_EQ(newCalls, 2);
}

// With no receiver bound, a chosen custom command is not queued.
TEST_F(MenuHost, WithoutReceiverACustomCommandIsDropped)
{
    Show();
    host.WhenCommand = nullptr;
    ASSERT_TRUE(ClickMenuEntry(*host.GetMenuBarCtrl("Main"), "Line"));
    // Nothing was kept for a receiver bound later: it gets only what is chosen after.
    host.WhenCommand = [this](const QString& s) { sent << s; };
    ASSERT_TRUE(ClickMenuEntry(*host.GetMenuBarCtrl("Main"), "Arc"));
    EXPECT_EQ(sent, QStringList{"<ESC>Arc<CR>"});
}

// Choosing New in the program adds a drawing and fills the command table again
// from inside the chosen entry: the entry, its menu and its button must outlive that.
TEST_F(MenuHost, AnEntryThatRefillsTheTablesRunsEveryTime)
{
    // Ten rounds of a menu click and a button click, each refilling the table mid-call, give 20
    // calls, with the bars' contents unchanged.
    BindRefillingNew();
    Show();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(ClickMenuEntry(*host.GetMenuBarCtrl("Main"), "New")) << i;
        // Lets work posted during the click, such as deletions, run before the next click.
        ASSERT_TRUE(HandlePostedEvents());
        ClickButton(*FindButton(host.GetToolBarCtrl("View"), "New"));
        ASSERT_TRUE(HandlePostedEvents());
    }
    EXPECT_EQ(newCalls, 20);
    EXPECT_EQ(ButtonTexts(host.GetToolBarCtrl("View")), QStringList{"New"});
    EXPECT_EQ(ActionTexts(host.GetMenuBarCtrl("Main")), (QStringList{"New", "Draw", ""}));
}

TEST_F(MenuHost, AnEntryThatRenamesTheBarsRebuildsThemSafely)
{
    // Each New renames toolbar 1 and menu bar 1, which forces both to be rebuilt while the clicked
    // entry is running.
    int renames = 0;
    host.SetCommands([&](XMLCommands& c) {
        c.AddCallback("New", [&] {
            ++renames;
            host.SetToolBars([&](XMLToolBars& bars) { bars.SetKey(1, QString("View %1").arg(renames)); });
            host.SetMenuBars([&](XMLToolBars& bars) { bars.SetKey(1, QString("Context %1").arg(renames)); });
        });
    });
    Show();
    for (int i = 1; i <= 3; ++i) {
        // Looked up by index because the toolbar's name changes on every click.
        QToolButton* button = FindButton(host.GetToolBarCtrl(1), "New");
        ASSERT_TRUE(button);
        ClickButton(*button);
        ASSERT_TRUE(HandlePostedEvents());
        ASSERT_TRUE(ClickMenuEntry(*host.GetMenuBarCtrl("Main"), "New"));
        ASSERT_TRUE(HandlePostedEvents());
    }
    // Three rounds of two clicks make six renames, so the last names end in 6.
    EXPECT_EQ(renames, 6);
    EXPECT_TRUE(host.GetToolBarCtrl("View 6"));
    EXPECT_TRUE(host.GetMenuBarCtrl("Context 6"));
}

TEST_F(MenuHost, NewCallbacksRetargetExistingEntriesWithoutRebuilding)
{
    QPointer<XMLMenuBarCtrl> main = host.GetMenuBarCtrl("Main");
    QPointer<XMLToolBarCtrl> view = host.GetToolBarCtrl("View");
    int replaced = 0;
    // Only the callback changes while the ids stay the same. The same control objects must
    // survive, as the pointer checks show, and now call the new callback.
    host.SetCommands([&](XMLCommands& c) { c.AddCallback("New", [&] { ++replaced; }); });
    ASSERT_EQ(host.GetMenuBarCtrl("Main"), main.data());
    ASSERT_EQ(host.GetToolBarCtrl("View"), view.data());
    Show();
    ASSERT_TRUE(ClickMenuEntry(*main, "New"));
    ClickButton(*FindButton(view, "New"));
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(newCalls, 0);
}

TEST_F(MenuHost, SameNamesKeepToolbarsWhereTheUserPutThem)
{
    XMLToolBarCtrl* draw = host.GetToolBarCtrl("Draw");
    // The user's placement: Draw is moved to the bottom dock at (30, 0) and View is hidden after
    // being on the left.
    draw->Dock(host.GetDock(TOOLBAR_BOTTOM), QPoint(30, 0));
    host.GetToolBarCtrl("View")->Undock();

    // Both names are kept, with new contents and top as the defined place. Draw keeps its bottom
    // placement but gets the new buttons, and View stays hidden with its previous state.
    host.SetToolBars([](XMLToolBars& bars) {
        bars.Clear();
        bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("New", "Renewed"))
            .Add("View", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0));
    });
    ASSERT_EQ(host.GetToolBarCtrl("Draw"), draw);
    EXPECT_EQ(draw->GetState(), TOOLBAR_BOTTOM);
    EXPECT_EQ(draw->GetPosition(), QPoint(30, 0));
    EXPECT_EQ(host.GetDock(TOOLBAR_BOTTOM).Find(*draw), 0);
    EXPECT_EQ(ButtonTexts(draw), (QStringList{"Renewed"}));
    EXPECT_EQ(host.GetToolBarCtrl("View")->GetState(), TOOLBAR_HIDDEN);
    EXPECT_EQ(host.GetToolBarCtrl("View")->GetPrevState(), TOOLBAR_LEFT);
}

TEST_F(MenuHost, RenamingAToolbarRebuildsEveryBarFromTheStoredPlacement)
{
    QPointer<XMLToolBarCtrl> draw = host.GetToolBarCtrl("Draw");
    QPointer<XMLMenuBarCtrl> main = host.GetMenuBarCtrl("Main");
    draw->Dock(host.GetDock(TOOLBAR_RIGHT), QPoint(0, 0));

    // The copy carries each bar's current state. Draw, docked right, is rebuilt there.
    XMLToolBars copy = host.GetToolBars();  // records where the toolbars are
    EXPECT_EQ(copy.Get("Draw")->state, TOOLBAR_RIGHT);
    // Both the key and the entry's name are changed. A different key forces a full rebuild of
    // every bar.
    copy.SetKey(1, "Views");
    copy[1].name = "Views";
    // SetToolBars takes the definitions by move, so the copy is left empty.
    host.SetToolBars(copy);
    EXPECT_EQ(copy.GetCount(), 0);  // moved in

    // The old bars left the window at once and go from the event loop.
    ASSERT_TRUE(draw && main);
    EXPECT_TRUE(draw->isHidden());
    EXPECT_TRUE(main->isHidden());
    // Runs the deferred deletions, after which the old controls are gone.
    DeleteDeferred();
    EXPECT_TRUE(draw.isNull());
    EXPECT_TRUE(main.isNull());
    ASSERT_TRUE(host.GetToolBarCtrl("Views"));
    EXPECT_FALSE(host.GetToolBarCtrl("View"));
    XMLToolBarCtrl* rebuilt = host.GetToolBarCtrl("Draw");
    EXPECT_EQ(rebuilt->GetState(), TOOLBAR_RIGHT);
    EXPECT_EQ(host.GetDock(TOOLBAR_RIGHT).Find(*rebuilt), 0);
    EXPECT_EQ(host.GetDock(TOOLBAR_TOP).GetCount(), 0);
}

TEST_F(MenuHost, RenamingAMenuBarRebuildsAndMainIsShownOnlyByName)
{
    // Renaming the only shown menu bar leaves no bar named Main. The renamed bar is built but
    // stays hidden.
    XMLToolBars menus = host.GetMenuBars();
    menus.SetKey(0, "Other");
    host.SetMenuBars(menus);
    EXPECT_FALSE(host.GetMenuBarCtrl("Main"));
    ASSERT_TRUE(host.GetMenuBarCtrl("Other"));
    EXPECT_TRUE(host.GetMenuBarCtrl("Other")->isHidden());
}

TEST_F(MenuHost, ReorderedToolbarsRebuildSoControlsStayAlignedWithTheirDefinitions)
{
    XMLToolBars bars;
    FillToolBars(bars, "View");
    XMLToolBars reordered;
    // Same names in a new order. Index 0 must now be View, with its controls and state, not Draw's
    // control under a new definition.
    reordered.Add("View", bars[1]).Add("Draw", bars[0]);
    host.SetToolBars(reordered);
    ASSERT_EQ(host.GetToolBarCount(), 2);
    EXPECT_EQ(ButtonTexts(host.GetToolBarCtrl(0)), (QStringList{"New"}));
    EXPECT_EQ(host.GetToolBarCtrl(0), host.GetToolBarCtrl("View"));
    EXPECT_EQ(host.GetToolBarCtrl(0)->GetState(), TOOLBAR_LEFT);
}

TEST_F(MenuHost, MainMenuBarLiesAboveTheTopDock)
{
    QLabel views("views");
    // The label is laid out between the four docks, below the main menu bar.
    host.SetCentralWidget(&views);
    host.resize(800, 600);
    host.show();
    // The layout settles through posted events, so they are run before geometry is read.
    ASSERT_TRUE(HandlePostedEvents());  // the layout's requests
    XMLMenuBarCtrl* main = host.GetMenuBarCtrl("Main");
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(host.GetMenuBarCtrl("Context")->isVisible());
    EXPECT_EQ(main->geometry().top(), 0);
    EXPECT_LE(main->geometry().bottom(), host.GetDock(TOOLBAR_TOP).geometry().top());
    EXPECT_LE(host.GetDock(TOOLBAR_TOP).geometry().bottom(), views.geometry().top());
    EXPECT_LE(host.GetDock(TOOLBAR_LEFT).geometry().right(), views.geometry().left());
    EXPECT_LE(views.geometry().right(), host.GetDock(TOOLBAR_RIGHT).geometry().left());
    EXPECT_LE(views.geometry().bottom(), host.GetDock(TOOLBAR_BOTTOM).geometry().top());

    // With no menu bars left, the top dock moves up to y = 0.
    host.SetMenuBars([](XMLToolBars& bars) { bars.Clear(); });
    ASSERT_TRUE(HandlePostedEvents());
    EXPECT_EQ(host.GetDock(TOOLBAR_TOP).geometry().top(), 0);
    // Clears the central widget before the stack label is destroyed at the end of the body, while
    // the fixture's host lives on until teardown.
    host.SetCentralWidget(nullptr);
}

TEST_F(MenuHost, ToolbarMenuListsToolbarsWithTheShownOnesChecked)
{
    host.GetToolBarCtrl("View")->Undock();
    QMenu menu;
    // ToolBarMenu fills the given menu with "Customize", a separator and one checkable entry per
    // toolbar. An entry is checked only while its bar is shown.
    host.ToolBarMenu(menu);
    EXPECT_EQ(ActionTexts(&menu), (QStringList{"Customize", "-", "Draw", "View"}));
    EXPECT_TRUE(menu.actions()[2]->isChecked());
    EXPECT_FALSE(menu.actions()[3]->isChecked());

    // Entry 3 is View. Triggering it shows the hidden View again in its previous left dock.
    menu.actions()[3]->trigger();  // shows View again where it was
    EXPECT_EQ(host.GetToolBarCtrl("View")->GetState(), TOOLBAR_LEFT);

    host.SetToolBars([](XMLToolBars& bars) { bars.Clear(); });
    QMenu bare;
    host.ToolBarMenu(bare);
    // Without toolbars only "Customize" remains, with no separator.
    EXPECT_EQ(ActionTexts(&bare), (QStringList{"Customize"}));
}

TEST_F(MenuHost, ShowingAHiddenToolbarUsesItsPreviousStateOrFloats)
{
    const struct {
        int prevstate;
        int shown;
    } cases[] = {{0, TOOLBAR_FLOATING}, {2, TOOLBAR_FLOATING}, {3, TOOLBAR_FLOATING}, {4, TOOLBAR_FLOATING},
                 {1, TOOLBAR_FLOATING}, {5, TOOLBAR_TOP}, {6, TOOLBAR_BOTTOM}, {7, TOOLBAR_LEFT}, {8, TOOLBAR_RIGHT}};
    for (const auto& c : cases) {
        XMLToolBarCtrl* view = host.GetToolBarCtrl(1);
        view->Undock();
        ASSERT_EQ(view->GetState(), TOOLBAR_HIDDEN);
        view->SetPrevState(c.prevstate);
        view->SetPosition(QPoint(120, 90));
        host.ToggleToolBar(1);
        EXPECT_EQ(view->GetState(), c.shown) << c.prevstate;
        if (c.shown == TOOLBAR_FLOATING) {
            ASSERT_TRUE(view->GetFloatWindow());
            EXPECT_EQ(view->GetPosition(), QPoint(120, 90));
        } else {
            EXPECT_GE(host.GetDock(c.shown).Find(*view), 0);
        }
        // Hiding again records the state it was shown in as the previous one and removes any float
        // window.
        host.ToggleToolBar(1);
        EXPECT_EQ(view->GetState(), TOOLBAR_HIDDEN);
        EXPECT_EQ(view->GetPrevState(), c.shown);
        EXPECT_FALSE(view->GetFloatWindow());
    }
}

TEST_F(MenuHost, StoredPlacementFollowsTheControls)
{
    host.GetToolBarCtrl("View")->Undock();
    host.GetToolBarCtrl("Draw")->Float(QPoint(200, 150));
    // Read after the moves: each stored definition reflects the control's current state, position
    // and previous state.
    const XMLToolBars& bars = host.GetToolBars();
    EXPECT_EQ(bars[0].state, TOOLBAR_FLOATING);
    EXPECT_EQ(bars[0].position, QPoint(200, 150));
    EXPECT_EQ(bars[1].state, TOOLBAR_HIDDEN);
    EXPECT_EQ(bars[1].prevstate, TOOLBAR_LEFT);

    // The menu file gets the same placement, then a read posts a full rebuild.
    const QByteArray xml = StoreAsXml("Vexlor", [&](XmlIO& io) { host.Xmlize(io); });
    XMLMenuHost other;
    ASSERT_TRUE(LoadFromXml(xml, "Vexlor", [&](XmlIO& io) { other.Xmlize(io); }));
    EXPECT_EQ(other.GetToolBarCount(), 0);
    ASSERT_TRUE(PumpUntil([&] { return other.GetToolBarCount() == 2; }));
    EXPECT_TRUE(other.GetToolBarCtrl("Draw")->IsFloating());
    EXPECT_EQ(other.GetToolBarCtrl("View")->GetPrevState(), TOOLBAR_LEFT);
    EXPECT_EQ(other.GetMenuBarCount(), 2);
}

TEST_F(MenuHost, MenuFileIsWrittenWithTheRootVexlor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Menu.xml");
    ASSERT_TRUE(host.StoreMenuFile(path));
    XMLCommands read;
    ASSERT_TRUE(LoadFromXmlFile(path, "Vexlor", [&](XmlIO& io) { io("commands", read); }));
    // Line, Arc and Blank are stored. The callback command New is not.
    EXPECT_EQ(read.GetCount(), 3);  // the custom commands only
    EXPECT_EQ(read.Get("Line")->commandString, "<ESC>Line<CR>");
}

TEST(MenuHostControls, EmbeddedControlTakesItsRequestedOrMinimumSize)
{
    // The line edit outlives every host built in the loop.
    QLineEdit pane;
    const struct {
        QSize requested;
        QSize expected;
    } cases[] = {{QSize(-1, -1), pane.minimumSizeHint()}, {QSize(200, 28), QSize(200, 28)}};
    for (const auto& c : cases) {
        XMLMenuHost host;
        host.SetCommands([&](XMLCommands& cmds) { cmds.AddCtrl("LayerSel", &pane, c.requested); });
        // The control's entry takes the place of a button, so the toolbar has none.
        host.SetToolBars([](XMLToolBars& bars) { bars.Add("Layers", XMLToolBars::ToolBar(TOOLBAR_TOP, 100, 0).Add("LayerSel", "Layers")); });
        EXPECT_EQ(pane.parentWidget(), &host.GetToolBarCtrl("Layers")->GetBar());
        EXPECT_EQ(pane.size(), c.expected);
        EXPECT_TRUE(ButtonTexts(host.GetToolBarCtrl("Layers")).isEmpty());  // no button in its place
    }
    // Each host's destruction unparents the control instead of deleting it.
    EXPECT_EQ(pane.parentWidget(), nullptr);  // let go with each host
}

TEST(MenuHostControls, EmbeddedControlSurvivesRebuildsAndTheHost)
{
    auto* pane = new QLineEdit;  // owned by the test, as the layer pane is by the main window
    QPointer<QLineEdit> alive = pane;
    {
        XMLMenuHost host;
        // One control is used by the toolbars and by the Main submenu at once.
        host.SetCommands([&](XMLCommands& c) { c.AddCtrl("LayerSel", pane, QSize(200, 28)); });
        auto fill = [](const QString& name) {
            return [name](XMLToolBars& bars) {
                bars.Clear();
                bars.Add(name, XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("LayerSel", ""));
            };
        };
        host.SetMenuBars([](XMLToolBars& bars) {
            XMLToolBar sub = XMLToolBars::SubMenu();
            sub.Add("LayerSel", "");
            bars.Add("Main", XMLToolBars::MenuBar().AddSubMenu("Layers", sub));
        });
        host.SetToolBars(fill("Layers"));
        // The same name refreshes the bar in place. A new name rebuilds it.
        host.SetToolBars(fill("Layers"));   // refresh
        host.SetToolBars(fill("Renamed"));  // rebuild
        host.SetMenuBars([](XMLToolBars& bars) { bars.SetKey(0, "Other"); });
        ASSERT_TRUE(alive);
        EXPECT_EQ(pane->parentWidget(), &host.GetToolBarCtrl("Renamed")->GetBar());
        host.GetToolBarCtrl("Renamed")->Float(QPoint(10, 10));
        host.SetToolBars([](XMLToolBars& bars) { bars.Clear(); });
        ASSERT_TRUE(alive);
        // With every toolbar cleared, the control is parented to the menu that lists it.
        EXPECT_TRUE(qobject_cast<QMenu*>(pane->parentWidget()));  // only the menu shows it now
        host.SetToolBars(fill("Again"));
    }
    ASSERT_TRUE(alive);
    // Leaving the scope destroys the host. The pane is still alive and has no parent, so the test
    // deletes it.
    EXPECT_EQ(pane->parentWidget(), nullptr);
    delete pane;
}

TEST(MenuHostControls, ControlInAMenuBarItselfSurvivesRebuildsAndTheHost)
{
    auto* pane = new QLineEdit;
    QPointer<QLineEdit> alive = pane;
    {
        XMLMenuHost host;
        host.SetCommands([&](XMLCommands& c) { c.AddCtrl("LayerSel", pane, QSize(120, 20)); });
        host.SetMenuBars([](XMLToolBars& bars) { bars.Add("Main", XMLToolBars::MenuBar().Add("LayerSel", "")); });
        // Refreshes, then renames the bar, so the control in the menu bar itself goes through both
        // a refresh and a rebuild.
        host.RefreshBars();
        host.SetMenuBars([](XMLToolBars& bars) { bars.SetKey(0, "Context"); });
        ASSERT_TRUE(alive);
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(pane->parentWidget(), nullptr);
    delete pane;
}

TEST(MenuHostControls, ControlPlacedInTwoToolbarsStaysWithTheLastOne)
{
    QLineEdit pane;
    XMLMenuHost host;
    // No size is given here, so the control keeps its minimum size hint.
    host.SetCommands([&](XMLCommands& c) { c.AddCtrl("LayerSel", &pane); });
    host.SetToolBars([](XMLToolBars& bars) {
        bars.Add("A", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("LayerSel", ""))
            .Add("B", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 1).Add("LayerSel", ""));
    });
    // Of two toolbars that list the same control, the later one, B, keeps it.
    EXPECT_EQ(pane.parentWidget(), &host.GetToolBarCtrl("B")->GetBar());
    // The refresh clears A and rebuilds B, and the control must still end up in B and visible
    // there.
    host.RefreshBars();  // clearing A must not take the control away from B
    EXPECT_EQ(pane.parentWidget(), &host.GetToolBarCtrl("B")->GetBar());
    EXPECT_TRUE(pane.isVisibleTo(&host.GetToolBarCtrl("B")->GetBar()));
}
