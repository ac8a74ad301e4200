// Its own program: drawing numbers count from the start of the process.
#include "MainWindowFixture.h"

#include <QApplication>

#include "common/PaintWait.h"
#include "common/TestUtil.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"

TEST_F(MainWindowFixture, NewTwiceGivesTwoTabsAndTheCommandPaneFollowsTheActiveTab)
{
    EXPECT_EQ(TabCount(), 0);
    // The first from the menu entry, the second from the NEW command of the first.
    VexlorDocument* first = NewThroughMenu();
    ASSERT_TRUE(first);
    TypeLine(*first, "NEW");
    ASSERT_TRUE(PumpUntil([&] { return window->GetDrawings().size() == 2; }));
    ASSERT_TRUE(WaitIdle(*first));
    VexlorDocument* second = window->GetDrawings()[1].get();

    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(TabTitle(0), "drawing 1:1");
    EXPECT_EQ(TabTitle(1), "drawing 2:1");
    EXPECT_EQ(window->GetViewsCtrl()->currentIndex(), 1);
    EXPECT_EQ(Active(), second);
    EXPECT_EQ(second->GetLineInput().parentWidget(), window->GetCommandPane());
    EXPECT_FALSE(first->GetLineInput().isVisible());
    EXPECT_EQ(window->focusWidget(), second->GetLineInput().InputLine());
    EXPECT_EQ(second->GetStatusPane()->parentWidget(), window->GetStatusFrame());
    EXPECT_EQ(second->GetLayersDrop().parentWidget(), window->GetLayerPane());

    window->GetViewsCtrl()->setCurrentIndex(0);
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(first->GetLineInput().parentWidget(), window->GetCommandPane());
    EXPECT_TRUE(first->GetLineInput().isVisible());
    EXPECT_FALSE(second->GetLineInput().isVisible());
    EXPECT_EQ(first->GetLayersDrop().parentWidget(), window->GetLayerPane());
}

// Each drawing's view draws at the size of its window: a later drawing's native
// window is made at a default size and grows to the tab's before it is shown.
TEST_F(MainWindowFixture, EveryDrawingsViewDrawsAtItsWindowsSize)
{
    VexlorDocument* first = NewThroughMenu();
    ASSERT_TRUE(first);
    TypeLine(*first, "NEW");
    ASSERT_TRUE(PumpUntil([&] { return window->GetDrawings().size() == 2; }));
    for (const auto& drawing : window->GetDrawings()) {
        window->GetViewsCtrl()->setCurrentIndex(drawing == window->GetDrawings().front() ? 0 : 1);
        ASSERT_TRUE(WaitIdle(*drawing));
        VexlorView* view = drawing->GetActiveView();
        ASSERT_TRUE(view && !view->View().IsNull());
        // The tab shown draws a frame, which takes the window's size.
        ASSERT_TRUE(WaitForPaint(*view));
        const QPoint size = view->ToPixel(QPointF(view->width(), view->height()));
        EXPECT_NEAR(view->View()->Camera()->Aspect(), double(size.x()) / size.y(), 1e-3)
            << "drawing " << (drawing == window->GetDrawings().front() ? 1 : 2);
    }
}
