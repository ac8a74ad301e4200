// Toolbars in real windows: floating windows on the screen, the close box, and
// the right-click menu of the docks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTest>

#include "MenuHostTestUtil.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "common/XTestInput.h"
#include "xmlmenu/DragWindow.h"

namespace {

class MenuHostWindow : public testing::Test {
protected:
    void SetUp() override
    {
        host.SetCommands([](XMLCommands& c) { c.AddCustom("Line", "<ESC>Line<CR>").AddCustom("Arc", "<ESC>Arc<CR>"); });
        host.SetMenuBars([](XMLToolBars& bars) { bars.Add("Main", XMLToolBars::MenuBar().Add("Line", "Line")); });
        host.SetToolBars([](XMLToolBars& bars) {
            bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Line", "Line").Add("Arc", "Arc"))
                .Add("Float", XMLToolBars::ToolBar(TOOLBAR_FLOATING, 400, 300).Add("Arc", "Arc"));
        });
        host.resize(640, 480);
        host.move(50, 50);
        host.show();
        ASSERT_TRUE(PumpUntil([&] { return host.isVisible() && host.GetToolBarCtrl("Float")->isVisible(); }));
    }

    void TearDown() override
    {
        // Closes any menu a failing test left open, so that it does not stay the active popup in
        // the next test, which waits for a popup and counts menus.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // A fresh host is built and shown for each test, and it is destroyed with the fixture.
    XMLMenuHost host;
};

}  // namespace

// The floating bar lives in its own top-level window. For the position (400, 300), its screen
// top-left is expected at x = 400 minus half the square width and y = 305. With a 66-wide block,
// that gives (367, 305).
TEST_F(MenuHostWindow, FloatingToolbarIsAWindowCentredBelowItsScreenPoint)
{
    XMLToolBarCtrl* bar = host.GetToolBarCtrl("Float");
    QWidget* window = bar->GetFloatWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(bar->window(), window);
    const QSize block = bar->GetSquareSize();
    // Waits because the window system places a new top-level window after it is shown, not at
    // once.
    EXPECT_TRUE(PumpUntil([&] { return bar->mapToGlobal(QPoint(0, 0)) == QPoint(400 - block.width() / 2, 305); }));
    EXPECT_EQ(bar->contentsMargins(), QMargins());  // no grip while floating
    // The window is the square block plus the caption strip. With a 66x73 block it is 66 wide and
    // 73 + DragWindow::kCaption high.
    EXPECT_EQ(window->size(), block + QSize(0, DragWindow::kCaption));
}

TEST_F(MenuHostWindow, AClosedFloatingWindowHidesTheToolbarUntilItIsShownAgain)
{
    XMLToolBarCtrl* bar = host.GetToolBarCtrl("Float");
    // Held by QPointer so the test can see whether this window object is deleted when the bar is
    // shown again.
    QPointer<QWidget> window = bar->GetFloatWindow();
    window->close();  // as the window system asks
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(bar->GetState(), TOOLBAR_HIDDEN);
    EXPECT_EQ(bar->GetPrevState(), TOOLBAR_FLOATING);
    // Index 1 is "Float" because the definitions were added in the order Draw, Float. The stored
    // definition follows the control's hidden state.
    EXPECT_EQ(host.GetToolBars()[1].state, TOOLBAR_HIDDEN);

    // Toggling a hidden bar whose previous state is floating makes it float again at its stored
    // position.
    host.ToggleToolBar(1);  // shown again where it floated, in a new window
    ASSERT_TRUE(bar->GetFloatWindow());
    // The closed window was deleted, not reused.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(bar->GetPosition(), QPoint(400, 300));
    EXPECT_TRUE(PumpUntil([&] { return bar->GetFloatWindow()->isVisible(); }));
}

TEST_F(MenuHostWindow, DockedToolbarShowsUnderTheMainMenuBar)
{
    XMLToolBarCtrl* bar = host.GetToolBarCtrl("Draw");
    ASSERT_TRUE(PumpUntil([&] { return bar->isVisible(); }));
    const QPoint topLeft = bar->mapTo(&host, QPoint(0, 0));
    EXPECT_GE(topLeft.y(), host.GetMenuBarCtrl("Main")->geometry().bottom());
    EXPECT_EQ(topLeft.x(), 0);
    EXPECT_EQ(bar->size(), bar->GetHorzSize());
    // One docked row makes the top dock 4 pixels thicker than the bar's horizontal height.
    EXPECT_EQ(host.GetDock(TOOLBAR_TOP).height(), bar->GetHorzSize().height() + 4);
    // Nothing is docked at the bottom, yet the dock keeps a 7-pixel band.
    EXPECT_EQ(host.GetDock(TOOLBAR_BOTTOM).height(), 7);  // an empty dock can still receive a drop
}

TEST_F(MenuHostWindow, RightClickOnADockOrAToolbarPopsUpTheToolbarMenu)
{
    XMLToolBarFrame& dock = host.GetDock(TOOLBAR_BOTTOM);
    const QPoint local(100, 1);
    // A synthetic right press at (100, 1) on the empty bottom band, sent straight to the dock
    // widget.
    QMouseEvent press(QEvent::MouseButtonPress, local, dock.mapToGlobal(local), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dock, &press);
    ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // "Customize", then a separator shown as "-", then one entry per toolbar in definition order.
    EXPECT_EQ(ActionTexts(menu), (QStringList{"Customize", "-", "Draw", "Float"}));
    // The first menu must be gone before the button part, or the popup check below would see it
    // rather than a new one.
    menu->close();
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() == nullptr; }));

    QToolButton* button = FindButton(host.GetToolBarCtrl("Draw"), "Arc");
    // The button gets a context menu event rather than a mouse press, as a toolbar button's own
    // right-click path.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &context);
    EXPECT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
}

// A real right click (press, context menu, release) opens one toolbar menu, on
// the dock's bare band, on a toolbar's grip or on one of its buttons alike: a
// second one under it stayed open after the person chose from the first.
TEST_F(MenuHostWindow, ARealRightClickOpensOneToolbarMenu)
{
    // Input is generated outside Qt's sendEvent, so press, context menu and release arrive as they
    // would from a person. If the input source is unavailable, the test fails with its error text.
    XTestInput input;
    ASSERT_TRUE(input.IsValid()) << input.LastError();
    XMLToolBarCtrl* draw = host.GetToolBarCtrl("Draw");
    // Takes a point 4 pixels into the wide grip margin, on the left when the grip side is 2 and
    // otherwise at the top, centred along the bar.
    const QPoint grip = draw->GetGripSide() == 2 ? QPoint(4, draw->height() / 2) : QPoint(draw->width() / 2, 4);
    // Proves the point lies on the grip, not on a button.
    ASSERT_FALSE(draw->contentsRect().contains(grip));
    QToolButton* arc = FindButton(draw, "Arc");
    XMLToolBarFrame& dock = host.GetDock(TOOLBAR_TOP);
    const QPoint band(dock.width() - 10, dock.height() / 2);
    // The band point, 10 pixels in from the dock's right edge, is mapped into Draw's parent and
    // checked to miss Draw. The click therefore lands on bare dock.
    ASSERT_FALSE(draw->geometry().contains(draw->parentWidget()->mapFrom(&dock, band)));
    const struct {
        const char* where;
        QWidget* widget;
        QPoint at;
    } cases[] = {
        {"the top dock's band", &dock, band},
        {"the Draw toolbar's grip", draw, grip},
        {"the Draw toolbar's Arc button", arc, arc->rect().center()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // X button 3 is the right button.
        ASSERT_TRUE(input.Click(*c.widget, c.at, 3)) << input.LastError();
        ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        // Lets a second menu that the click may have posted appear before counting.
        ASSERT_TRUE(HandlePostedEvents());
        int menus = 0;
        // Counts every visible top-level QMenu, not just the active popup, so a second menu lying
        // under the first is also found.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible())
                ++menus;
        EXPECT_EQ(menus, 1);
        // Closes nested popups one by one until none is active.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        ASSERT_TRUE(HandlePostedEvents());
    }
}

// A control registered without a size shows at its own minimum size in a menu,
// as it does in a toolbar; one with a size takes exactly that.
TEST(MenuHostControls, AControlInAMenuOpenedByClickTakesItsMinimumOrGivenSize)
{
    QComboBox pane;
    // The long item keeps the combo box's minimum size hint non-empty, which is asserted below.
    pane.addItems({"0", "Walls and doors of the ground floor"});
    const struct {
        QSize requested;
        QSize expected;
    } cases[] = {{QSize(-1, -1), pane.minimumSizeHint()}, {QSize(200, 28), QSize(200, 28)}};
    ASSERT_FALSE(pane.minimumSizeHint().isEmpty());
    for (const auto& c : cases) {
        // The trace shows -1 or 200 to tell the two cases apart.
        SCOPED_TRACE(c.requested.width());
        XMLMenuHost host;
        // The lambda captures c by reference, so each host registers the size of its own case.
        host.SetCommands([&](XMLCommands& cmds) { cmds.AddCtrl("LayerSel", &pane, c.requested); });
        host.SetMenuBars([](XMLToolBars& bars) {
            XMLToolBar sub = XMLToolBars::SubMenu();
            sub.Add("LayerSel", "");
            bars.Add("Main", XMLToolBars::MenuBar().AddSubMenu("Layers", sub));
        });
        host.resize(640, 480);
        host.show();
        QMenuBar* bar = host.GetMenuBarCtrl("Main");
        ASSERT_TRUE(PumpUntil([&] { return bar->isVisible(); }));
        QAction* title = FindAction(bar, "Layers");
        ASSERT_TRUE(title && title->menu());
        // Clicks the centre of the "Layers" title in the menu bar to open its submenu, which must
        // hold the control.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        ASSERT_TRUE(PumpUntil([&] { return title->menu()->isVisible() && pane.isVisible(); }));
        // When shown, the control is reparented into the opened submenu.
        EXPECT_EQ(pane.parentWidget(), title->menu());
        EXPECT_EQ(pane.size(), c.expected);
        title->menu()->close();
        ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }
}
