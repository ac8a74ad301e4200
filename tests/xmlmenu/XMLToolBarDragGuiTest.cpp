// Dragging toolbars the way a person does: a press on the grip, moves and the
// release reach the host (which holds the mouse during the drag); floating
// windows are moved by their caption and closed by their close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "MenuHostTestUtil.h"
#include "common/TestUtil.h"
#include "xmlmenu/XMLToolBarFloating.h"

namespace {

// Each test gets a shown host with two toolbars on the top dock, Draw at x 0 and Modify at x 300
// of row 0, and a label as the central widget.
class ToolBarDrag : public testing::Test {
protected:
    void SetUp() override
    {
        host.SetCommands([](XMLCommands& c) { c.AddCustom("Line", "l").AddCustom("Arc", "a").AddCustom("Move", "m"); });
        host.SetMenuBars([](XMLToolBars& bars) { bars.Add("Main", XMLToolBars::MenuBar().Add("Line", "Line")); });
        host.SetToolBars([](XMLToolBars& bars) {
            bars.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Line", "Line").Add("Arc", "Arc").Add("Move", "Move"))
                .Add("Modify", XMLToolBars::ToolBar(TOOLBAR_TOP, 300, 0).Add("Move", "Move").Add("Arc", "Arc"));
        });
        host.SetCentralWidget(&views);
        host.setGeometry(60, 60, 800, 600);
        host.show();
        // Waits until the window, Draw and a laid-out central label are visible, so screen points
        // derived from them are where the later events land.
        ASSERT_TRUE(PumpUntil([&] { return host.isVisible() && draw()->isVisible() && views.width() > 100; }));
    }

    void TearDown() override
    {
        // Closes a popup a test left open, such as the toolbar menu, before the fixture's widgets
        // are destroyed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    XMLToolBarCtrl* draw() const { return host.GetToolBarCtrl("Draw"); }
    XMLToolBarCtrl* modify() const { return host.GetToolBarCtrl("Modify"); }
    XMLToolBarFrame& dock(int align) { return host.GetDock(align); }

    // A point in the middle of a docked toolbar's grip, on the screen.
    static QPoint Grip(XMLToolBarCtrl* bar)
    {
        // With grip side 2 the point is 4 px in from the left edge at half height; any other side
        // puts it 4 px below the top at half width.
        const QPoint local = bar->GetGripSide() == 2 ? QPoint(4, bar->height() / 2) : QPoint(bar->width() / 2, 4);
        return bar->mapToGlobal(local);
    }

    // Only the press goes to the toolbar; moves and the release go to the host, which holds the
    // mouse once a grip press starts a drag.
    void Press(XMLToolBarCtrl* bar) { QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFromGlobal(Grip(bar))); }
    void MoveTo(QPoint screen) { QTest::mouseMove(&host, host.mapFromGlobal(screen)); }
    void Release(QPoint screen) { QTest::mouseRelease(&host, Qt::LeftButton, {}, host.mapFromGlobal(screen)); }

    void Drag(XMLToolBarCtrl* bar, QPoint to)
    {
        const QPoint from = Grip(bar);
        Press(bar);
        // One stop halfway first, so the drag passes through the states between start and drop as
        // a real mouse would.
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to);
    }

    QPoint Inside(int align, QPoint local) { return dock(align).mapToGlobal(local); }
    // The centre of the central label, far from every dock, where a dragged toolbar neither
    // previews nor docks.
    QPoint Middle() const { return views.mapToGlobal(views.rect().center()); }

    XMLMenuHost host;
    QLabel views{"views"};
};

}  // namespace

TEST_F(ToolBarDrag, FromTheTopDockToTheLeftDock)
{
    // x 3 lies inside the thin left dock band, so the drag shows a column over it.
    const QPoint over = Inside(TOOLBAR_LEFT, QPoint(3, 100));
    Press(draw());
    ASSERT_TRUE(host.IsDragging());
    EXPECT_TRUE(draw()->IsPoppedUp());
    MoveTo(over);
    // Over a side dock it is one column centred on the mouse, its top at the mouse;
    // the dock makes room for it.
    EXPECT_EQ(draw()->GetState(), TOOLBAR_DRAG_VERT);
    const QSize column = draw()->GetVertSize();
    // Left edge half a column left of the mouse, top at the mouse: with a 30 px wide column and
    // the mouse at x 500 the rect starts at x 485.
    EXPECT_EQ(draw()->ScreenRect(), QRect(QPoint(over.x() - column.width() / 2, over.y()), column));
    EXPECT_TRUE(dock(TOOLBAR_LEFT).HasPreview());
    // The preview widens the dock to the column's width plus 4 px.
    EXPECT_EQ(dock(TOOLBAR_LEFT).width(), column.width() + 4);
    Release(over);

    EXPECT_FALSE(host.IsDragging());
    EXPECT_EQ(draw()->GetState(), TOOLBAR_LEFT);
    EXPECT_FALSE(draw()->IsPoppedUp());
    // After the release it is first in the left dock, gone from the top dock, keeps the column
    // size it had while dragged, and the host's table (Draw is its first entry) records the new
    // state.
    EXPECT_EQ(dock(TOOLBAR_LEFT).Find(*draw()), 0);
    EXPECT_FALSE(dock(TOOLBAR_LEFT).HasPreview());
    EXPECT_EQ(dock(TOOLBAR_TOP).Find(*draw()), -1);
    EXPECT_TRUE(draw()->isVisible());
    EXPECT_EQ(draw()->size(), column);
    EXPECT_EQ(draw()->GetGripSide(), 0);
    EXPECT_EQ(host.GetToolBars()[0].state, TOOLBAR_LEFT);
}

TEST_F(ToolBarDrag, OverTheTopDockItIsARowAndAwayASquareBlock)
{
    const QPoint overTop = Inside(TOOLBAR_TOP, QPoint(500, 10));
    Press(modify());
    MoveTo(overTop);
    // Over the top dock the row's left edge is at the mouse and it is centred vertically, the
    // reverse of a side dock's column.
    const QSize row = modify()->GetHorzSize();
    EXPECT_EQ(modify()->GetState(), TOOLBAR_DRAG_HORZ);
    EXPECT_EQ(modify()->ScreenRect(), QRect(QPoint(overTop.x(), overTop.y() - row.height() / 2), row));

    const QPoint away = Middle();
    MoveTo(away);
    // Away from the docks the square block is centred horizontally with its top at the mouse, and
    // the top dock drops its preview.
    const QSize block = modify()->GetSquareSize();
    EXPECT_EQ(modify()->GetState(), TOOLBAR_DRAG_FREE);
    EXPECT_EQ(modify()->ScreenRect(), QRect(QPoint(away.x() - block.width() / 2, away.y()), block));
    EXPECT_FALSE(dock(TOOLBAR_TOP).HasPreview());
    Release(away);
}

TEST_F(ToolBarDrag, ReleasedAwayFromTheDocksItFloatsCentredBelowTheMouse)
{
    const QPoint away = Middle();
    Drag(draw(), away);
    ASSERT_EQ(draw()->GetState(), TOOLBAR_FLOATING);
    auto* window = dynamic_cast<XMLToolBarFloating*>(draw()->GetFloatWindow());
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    const QSize block = draw()->GetSquareSize();
    // The floating toolbar's top-left sits half a block left of the drop point and 5 px below it,
    // while GetPosition keeps the drop point itself.
    EXPECT_EQ(draw()->mapToGlobal(QPoint(0, 0)), QPoint(away.x() - block.width() / 2, away.y() + 5));
    EXPECT_EQ(draw()->size(), block);
    EXPECT_EQ(draw()->contentsMargins(), QMargins());  // no grip while floating
    EXPECT_EQ(draw()->GetPosition(), away);
    EXPECT_EQ(window->windowTitle(), "Draw");
    EXPECT_EQ(dock(TOOLBAR_TOP).GetCount(), 1);
    // Modify moved up to the row's start? No: it never moves before its request.
    EXPECT_EQ(modify()->pos().x(), 300);
}

TEST_F(ToolBarDrag, AFloatingToolbarIsDraggedBackByItsCaption)
{
    Drag(draw(), Middle());
    auto* window = dynamic_cast<XMLToolBarFloating*>(draw()->GetFloatWindow());
    ASSERT_TRUE(window);
    // Watches the floating window, which is deleted later, after Draw docks again.
    QPointer<QWidget> gone = window;
    // A point in the window's caption strip, half its height down.
    const QPoint caption(10, DragWindow::kCaption / 2);
    QTest::mousePress(window, Qt::LeftButton, {}, caption);
    EXPECT_FALSE(host.IsDragging());  // the press alone only starts a window move
    // A 15 px move turns the window move into a toolbar drag: the window hides and the toolbar
    // pops up under the host's mouse hold.
    QTest::mouseMove(window, caption + QPoint(15, 0));
    ASSERT_TRUE(host.IsDragging());
    EXPECT_TRUE(draw()->IsPoppedUp());
    EXPECT_FALSE(window->isVisible());

    const QPoint overTop = Inside(TOOLBAR_TOP, QPoint(120, 10));
    MoveTo(overTop);
    Release(overTop);
    EXPECT_EQ(draw()->GetState(), TOOLBAR_TOP);
    EXPECT_FALSE(draw()->GetFloatWindow());
    // Runs the pending deferred deletions so the window's deleteLater takes effect before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());  // deleted once its event returned
    // Redocked second in the top dock's list, after Modify, on row 0.
    EXPECT_EQ(dock(TOOLBAR_TOP).Find(*draw()), 1);
    EXPECT_EQ(draw()->GetPosition().y(), 0);
}

TEST_F(ToolBarDrag, AClickOnTheGripRedocksItAtThePressPoint)
{
    const QPoint grip = Grip(modify());
    // The grip in the coordinates of the dock's first child widget, its inner area, where docked
    // positions are measured.
    const QPoint inArea = dock(TOOLBAR_TOP).findChild<QWidget*>()->mapFromGlobal(grip);
    Press(modify());
    Release(grip);
    EXPECT_EQ(modify()->GetState(), TOOLBAR_TOP);
    // Press and release at one point move nothing but still redock: the position becomes the press
    // point's x on row 0, and the dock stays one row thick.
    EXPECT_EQ(modify()->GetPosition(), QPoint(inArea.x(), 0));
    EXPECT_EQ(modify()->pos().x(), inArea.x());
    EXPECT_EQ(dock(TOOLBAR_TOP).GetThickness(), draw()->GetHorzSize().height());
}

TEST_F(ToolBarDrag, AnOuterQuarterOpensANewRowTheMiddleJoinsTheRow)
{
    QWidget* area = dock(TOOLBAR_TOP).findChild<QWidget*>();
    const int thick = dock(TOOLBAR_TOP).GetThickness();
    // The first quarter of row 0: a new row 0 before Draw's.
    Drag(modify(), area->mapToGlobal(QPoint(40, 1)));
    EXPECT_EQ(modify()->GetPosition(), QPoint(40, 0));
    EXPECT_EQ(draw()->GetPosition(), QPoint(0, 1));
    EXPECT_EQ(dock(TOOLBAR_TOP).GetThickness(), 2 * thick);
    EXPECT_LT(modify()->y(), draw()->y());

    // The middle of Draw's row: Modify joins it, pushed along past Draw.
    Drag(modify(), area->mapToGlobal(QPoint(10, thick / 2)));  // Draw's row is row 0 once Modify leaves
    EXPECT_EQ(dock(TOOLBAR_TOP).GetThickness(), thick);
    EXPECT_EQ(modify()->GetPosition(), QPoint(10, 0));
    EXPECT_EQ(modify()->x(), draw()->width() + 2);
}

TEST_F(ToolBarDrag, OnTheBottomDockRowZeroIsAtTheWindowEdge)
{
    Drag(draw(), Inside(TOOLBAR_BOTTOM, QPoint(50, 3)));
    ASSERT_EQ(draw()->GetState(), TOOLBAR_BOTTOM);
    const int thick = dock(TOOLBAR_BOTTOM).GetThickness();
    // A drop near the bottom edge opens a new row 0 there.
    QWidget* area = dock(TOOLBAR_BOTTOM).findChild<QWidget*>();
    // On the bottom dock the last pixel of the area is its outer edge, so this drop opens row 0
    // there and Modify ends up below Draw.
    Drag(modify(), area->mapToGlobal(QPoint(50, area->height() - 1)));
    ASSERT_EQ(modify()->GetState(), TOOLBAR_BOTTOM);
    EXPECT_EQ(modify()->GetPosition().y(), 0);
    EXPECT_EQ(draw()->GetPosition().y(), 1);
    EXPECT_EQ(dock(TOOLBAR_BOTTOM).GetThickness(), 2 * thick);
    EXPECT_GT(modify()->y(), draw()->y());
}

TEST_F(ToolBarDrag, ADropOnTheMarginOfAnEmptyDockStillDocks)
{
    // The empty right dock is a 7-pixel band; its outer 2 pixels lie outside the inner area.
    const QPoint margin = Inside(TOOLBAR_RIGHT, QPoint(dock(TOOLBAR_RIGHT).width() - 1, 80));
    // The band's rightmost pixel lies in the margin, yet the drop still docks Draw there as the
    // only bar.
    Drag(draw(), margin);
    EXPECT_EQ(draw()->GetState(), TOOLBAR_RIGHT);
    EXPECT_EQ(dock(TOOLBAR_RIGHT).Find(*draw()), 0);
    EXPECT_TRUE(draw()->isVisible());
}

TEST_F(ToolBarDrag, TheCloseBoxHidesItAndTheToolbarMenuFloatsItAgainThere)
{
    const QPoint away = Middle();
    Drag(draw(), away);
    auto* window = dynamic_cast<XMLToolBarFloating*>(draw()->GetFloatWindow());
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
    // The close box hides the window and the toolbar, remembering floating as the state to come
    // back to.
    QTest::mouseClick(window, Qt::LeftButton, {}, window->CloseBoxRect().center());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(draw()->GetState(), TOOLBAR_HIDDEN);
    EXPECT_EQ(draw()->GetPrevState(), TOOLBAR_FLOATING);

    // The toolbar menu, from a right click on a dock's band, shows it unchecked.
    QTest::mouseClick(&dock(TOOLBAR_BOTTOM), Qt::RightButton, {}, QPoint(200, 1));
    ASSERT_TRUE(PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* entry = FindAction(menu, "Draw");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isChecked());
    // Checking the entry restores the previous state, floating, at the remembered drop point.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    ASSERT_TRUE(PumpUntil([&] { return draw()->GetState() == TOOLBAR_FLOATING; }));
    ASSERT_TRUE(draw()->GetFloatWindow());
    EXPECT_TRUE(PumpUntil([&] { return draw()->GetFloatWindow()->isVisible(); }));
    const QSize block = draw()->GetSquareSize();
    EXPECT_EQ(draw()->GetPosition(), away);
    // The window's top-left is one caption height above the toolbar's, which is back where it was
    // after the first drop.
    EXPECT_EQ(draw()->GetFloatWindow()->geometry().topLeft(), QPoint(away.x() - block.width() / 2, away.y() + 5 - DragWindow::kCaption));
    EXPECT_EQ(draw()->mapToGlobal(QPoint(0, 0)), QPoint(away.x() - block.width() / 2, away.y() + 5));
}

TEST(ToolBarDragPane, APressOnAnEmbeddedPaneIsNoGripPress)
{
    QWidget pane;  // takes no mouse press of its own, like the layer pane
    XMLMenuHost host;
    // The pane goes into the toolbar as a control item of 120 by 24 px.
    host.SetCommands([&](XMLCommands& c) { c.AddCtrl("Pane", &pane, QSize(120, 24)); });
    host.SetToolBars([](XMLToolBars& bars) { bars.Add("Layers", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Pane", "")); });
    host.setGeometry(60, 60, 500, 300);
    host.show();
    ASSERT_TRUE(PumpUntil([&] { return pane.isVisible(); }));
    // A press in the middle of the pane reaches the pane, not the toolbar's grip, so no drag
    // starts.
    QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_FALSE(host.IsDragging());
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(60, 12));
    XMLToolBarCtrl* bar = host.GetToolBarCtrl("Layers");
    // A press 4 px from the left edge at half height lands on the grip and starts a drag; released
    // there without a move, the bar stays on the top dock.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
    EXPECT_TRUE(host.IsDragging());
    QTest::mouseRelease(&host, Qt::LeftButton, {}, host.mapFromGlobal(bar->mapToGlobal(QPoint(4, 12))));
    EXPECT_FALSE(host.IsDragging());
    EXPECT_EQ(bar->GetState(), TOOLBAR_TOP);
}
