// The main window driven with input the X server makes itself: the pointer moves,
// the button goes down and up, and Qt delivers that through the window system as it
// would a person's click. The entry chosen renews the bars that hold it, so a menu,
// action or toolbar button deleted while Qt is still inside its own mouse release
// or triggered signal shows up here.
#include "MainWindowFixture.h"

#include <QMenu>
#include <QToolButton>

#include "common/TestUtil.h"
#include "common/RealInput.h"
#include "common/XTestInput.h"
#include "interaction/VexlorDocument.h"
#include "xmlmenu/XMLMenuHost.h"

TEST_F(MainWindowFixture, NewDrawingChosenTenTimesFromTheMenuThenTenTimesFromTheToolbarWithTheRealPointer)
{
    XTestInput input;
    ASSERT_TRUE(input.IsValid()) << input.LastError();
    size_t expected = 0;
    auto waitForNewDrawing = [&] {
        ++expected;
        return PumpUntil([&] { return window->GetDrawings().size() == expected; }) &&
               WaitIdle(*window->GetDrawings().back());
    };

    for (int i = 1; i <= 10; ++i) {
        // The bars are renewed by every choice: look the entries up afresh.
        XMLMenuBarCtrl* bar = window->GetMenuHost().GetMenuBarCtrl("Main");
        ASSERT_TRUE(bar && bar->isVisible()) << "menu choice " << i;
        QAction* file = realinput::ActionWithText(bar->actions(), "File");
        ASSERT_TRUE(file && file->menu()) << "menu choice " << i;
        ASSERT_TRUE(input.Click(*bar, bar->actionGeometry(file).center())) << input.LastError();
        QMenu* menu = file->menu();
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); })) << "menu choice " << i;
        QAction* entry = realinput::ActionWithText(menu->actions(), "New drawing");
        ASSERT_TRUE(entry) << "menu choice " << i;
        ASSERT_TRUE(input.Click(*menu, menu->actionGeometry(entry).center())) << input.LastError();
        ASSERT_TRUE(waitForNewDrawing()) << "menu choice " << i;
    }

    for (int i = 1; i <= 10; ++i) {
        QToolButton* button = ShownButton(*window, "New");
        ASSERT_TRUE(button) << "toolbar choice " << i;
        ASSERT_TRUE(input.Click(*button, button->rect().center())) << input.LastError();
        ASSERT_TRUE(waitForNewDrawing()) << "toolbar choice " << i;
    }

    EXPECT_EQ(TabCount(), 20);
    EXPECT_EQ(window->GetDrawings().size(), 20u);
    EXPECT_EQ(Active(), window->GetDrawings().back().get());
}
