// The start-up preparation of the graphics under Xvfb: it runs to its end on the
// shared driver without leaving a window on the screen, and views made afterwards
// draw with what it made, also once it is gone.
#include <gtest/gtest.h>

#include "TestViewHost.h"
#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/GraphicDriver.h"
#include "interaction/GraphicWarmUp.h"
#include "interaction/VexlorView.h"

#include <Image_PixMap.hxx>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kSize = 320;

// True when the shaded box shows in the view's centre on the black background.
bool ShowsTheBox(const Handle(V3d_View)& view)
{
    Image_PixMap shot;
    if (!view->ToPixMap(shot, kSize, kSize))
        return false;
    const Quantity_Color centre = shot.PixelColor(kSize / 2, kSize / 2).GetRGB();
    const Quantity_Color corner = shot.PixelColor(kSize - 5, 5).GetRGB();
    return centre.Red() + centre.Green() + centre.Blue() > 0.1 && corner.Red() + corner.Green() + corner.Blue() < 0.01;
}

}  // namespace

TEST(GraphicWarmUpGuiTest, PreparesOnTheSharedDriverOutOfSightAndLaterViewsDrawWithIt)
{
    auto warmUp = std::make_unique<GraphicWarmUp>();
    ASSERT_TRUE(PumpUntil([&] { return warmUp->Done(); }, 60000));
    EXPECT_EQ(GraphicDriver::LiveUsers(), 1);  // it keeps the driver, and what it made, alive
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible());

    auto host = std::make_unique<TestViewHost>();
    host->DisplayBox();
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(kSize, kSize);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new VexlorView(host.get(), window.get());
    layout->addWidget(view);
    window->show();
    ASSERT_TRUE(PumpUntil([&] { return !view->View().IsNull() && view->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), WindowWaitMs()));
    ASSERT_TRUE(WaitForPaint(*view));
    EXPECT_EQ(GraphicDriver::Current(), host->Context()->CurrentViewer()->Driver());
    view->FitAll();
    EXPECT_TRUE(ShowsTheBox(view->View()));

    // The drawing's view goes on drawing once the warm-up and its view are gone.
    warmUp.reset();
    ASSERT_TRUE(HandlePostedEvents());
    view->View()->Redraw();
    EXPECT_TRUE(ShowsTheBox(view->View()));

    window.reset();
    host.reset();
    EXPECT_EQ(GraphicDriver::LiveUsers(), 0);
}
