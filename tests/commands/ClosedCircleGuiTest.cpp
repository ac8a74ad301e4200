// A circle is drawn closed: read back from the view, its pixels shut the inside
// off from the outside all round, fitted in a view of odd height (its points at
// 0 and 180 degrees on the middle of a pixel row) and six notches of the wheel
// deep about its point at 180 degrees.
#include "ViewDisplayFixture.h"
#include "ViewPixels.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "common/XTestInput.h"
#include "database/VexlorCircle.h"
#include "interaction/VexlorView.h"

class ClosedCircleGuiTest : public ViewDisplayFixture {
protected:
    void SetUpView() override
    {
        ASSERT_NO_FATAL_FAILURE(HideUcsIcon());  // it stands inside the circle
        view->setFixedSize(kViewWidth, kOddHeight);
        ASSERT_TRUE(PumpUntil([&] {
            view->View()->MustBeResized();
            int width = 0, height = 0;
            view->View()->Window()->Size(width, height);
            return width == kViewWidth && height == kOddHeight;
        }));
    }

    // Whether the drawn circle of that centre and radius shuts its inside off from
    // its outside: unlit pixels reached from `inside` step by step (left, right, up,
    // down) never get beyond the circle; if they do, where they crossed it.
    ::testing::AssertionResult RingClosed(const gp_Pnt& centre, double radius, QPoint inside)
    {
        view->View()->Redraw();
        if (!view->View()->ToPixMap(shot_, kViewWidth, kOddHeight))
            return ::testing::AssertionFailure() << "no picture";
        const int w = int(shot_.SizeX()), h = int(shot_.SizeY());
        std::vector<char> lit(size_t(w * h)), seen(size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double r, g, b;
                shot_.PixelColor(x, y).GetRGB().Values(r, g, b, Quantity_TOC_RGB);
                lit[size_t(y * w + x)] = std::max({r, g, b}) > 0.3;
            }
        const QPointF c = Project(view->View(), centre);
        const double R = Project(view->View(), centre.Translated(gp_Vec(radius, 0., 0.))).x() - c.x();
        const auto from = [&](const QPoint& p) { return std::hypot(p.x() + 0.5 - c.x(), p.y() + 0.5 - c.y()); };
        if (from(inside) > R - 3. || lit[size_t(inside.y() * w + inside.x())])
            return ::testing::AssertionFailure() << "the start is not inside the circle";
        std::deque<QPoint> todo{inside};
        seen[size_t(inside.y() * w + inside.x())] = 1;
        std::vector<int> cameFrom(size_t(w * h), -1);
        int reached = 0;
        while (!todo.empty()) {
            const QPoint p = todo.front();
            todo.pop_front();
            ++reached;
            if (from(p) > R + 2.) {
                // Walk back to the last pixel still on the ring's inside: where it leaks.
                int i = p.y() * w + p.x();
                while (cameFrom[size_t(i)] >= 0 && from(QPoint(i % w, i / w)) > R - 1.)
                    i = cameFrom[size_t(i)];
                const QPoint gap(i % w, i / w);
                const double angle = std::atan2(c.y() - gap.y() - 0.5, gap.x() + 0.5 - c.x()) * 180. / M_PI;
                return ::testing::AssertionFailure()
                       << "the ring is open near pixel " << gap.x() << ", " << gap.y() << " (" << angle << " degrees)";
            }
            for (const QPoint& d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint q = p + d;
                const size_t i = size_t(q.y() * w + q.x());
                if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h || seen[i] || lit[i])
                    continue;
                seen[i] = 1;
                cameFrom[i] = p.y() * w + p.x();
                todo.push_back(q);
            }
        }
        return ::testing::AssertionSuccess() << reached << " pixels inside";
    }

    static constexpr int kOddHeight = kViewHeight + 1;
    Image_PixMap shot_;
};

TEST_F(ClosedCircleGuiTest, FittedAndSixNotchesDeepAboutItsLeftmostPointACircleIsDrawnClosed)
{
    XTestInput input;
    if (!input.IsValid())
        GTEST_SKIP() << input.LastError();
    const gp_Pnt centre(0., 0., 0.);
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(centre, gp::DZ(), gp::DX()), 100.));
    Type("VIEW");
    ASSERT_TRUE(Answer({{"View [Left,RIght,Front,REar,Top,Bottom,Axo] : ", "t"}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(ShownExactly());
    const QPointF leftmost = Project(view->View(), gp_Pnt(-100., 0., 0.));
    ASSERT_NEAR(leftmost.y() - std::floor(leftmost.y()), 0.5, 1e-6) << "not on the middle of a pixel row";
    const QPointF middle = Project(view->View(), centre);
    EXPECT_TRUE(RingClosed(centre, 100., QPoint(int(middle.x()), int(middle.y())))) << "fitted";

    // The real wheel with the pointer on the leftmost point's pixel, which stays there.
    const QPoint pointer(int(std::floor(leftmost.x())), int(std::floor(leftmost.y())));
    ASSERT_TRUE(input.MoveTo(*view, pointer)) << input.LastError();
    ASSERT_TRUE(input.Wheel(6)) << input.LastError();
    // Off the view, so that the circle is not hovered (drawn wider) when read back.
    ASSERT_TRUE(input.MoveTo(*view, QPoint(kViewWidth / 2, -40))) << input.LastError();
    ASSERT_TRUE(ShownExactly());
    const QPointF deep = Project(view->View(), gp_Pnt(-100., 0., 0.));
    ASSERT_LT(std::hypot(deep.x() - pointer.x() - 0.5, deep.y() - pointer.y() - 0.5), 1.);
    EXPECT_TRUE(RingClosed(centre, 100., QPoint(kViewWidth / 2, kOddHeight / 2))) << "six notches deep";
}

// Where a circle's ends meet (its point at 0 degrees) lies on the middle of a
// pixel column: the circle is drawn closed there too.
TEST_F(ClosedCircleGuiTest, ACircleWhoseEndsMeetOnTheMiddleOfAPixelIsDrawnClosed)
{
    const gp_Pnt centre(0.25, 0.25, 0.);
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(centre, gp::DZ(), gp::DX()), 100.));
    TopView();  // 2 pixels a unit, the origin in the middle of the view
    ASSERT_TRUE(ShownExactly());
    const QPointF ends = Project(view->View(), centre.Translated(gp_Vec(100., 0., 0.)));
    ASSERT_NEAR(ends.x() - std::floor(ends.x()), 0.5, 1e-6) << "not on the middle of a pixel column";
    const QPointF middle = Project(view->View(), centre);
    EXPECT_TRUE(RingClosed(centre, 100., QPoint(int(middle.x()), int(middle.y()))));
}
