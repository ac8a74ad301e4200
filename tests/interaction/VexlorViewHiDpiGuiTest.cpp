// A view on a screen scaled by 2: the kernel works in physical pixels, Qt's events
// arrive in logical ones.
#include <gtest/gtest.h>

#include "TestViewHost.h"
#include "common/PaintWait.h"
#include "common/TestUtil.h"
#include "interaction/VexlorView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {
// Runs before main() builds the application, which reads the factor once.
const bool g_scaled = qputenv("QT_SCALE_FACTOR", "2");
}  // namespace

TEST(VexlorViewHiDpi, EventsReachTheKernelInPhysicalPixels)
{
    ASSERT_TRUE(g_scaled);
    TestViewHost host;
    host.DisplayBox();
    VexlorView view(&host);
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(PumpUntil([&] { return !view.View().IsNull(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, WindowWaitMs()));
    ASSERT_TRUE(WaitForPaint(view));
    ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), 2.);
    view.View()->MustBeResized();
    view.ViewAxo();

    Standard_Integer w = 0, h = 0;
    view.View()->Window()->Size(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    const QPointF logical(50.5, 60);
    QMouseEvent click(QEvent::MouseButtonPress, logical, view.mapToGlobal(logical), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &click);
    EXPECT_EQ(host.lastPixel, QPoint(101, 120));

    // The point under the cursor stays under it through a zoom.
    const QPointF at(240, 70);
    double x, y, z;
    view.View()->Convert(480, 140, x, y, z);
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    Standard_Integer px = 0, py = 0;
    view.View()->Convert(x, y, z, px, py);
    EXPECT_LE(std::hypot(px - 480, py - 140), 5.);
}
