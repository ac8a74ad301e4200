// The wheel zooms about the pointer as a person turns it: what the pointer's pixel
// shows stays under it, notch after notch, and the drawn circle stays where the
// pointer is on it. Real wheel turns through the X server.
#include "ViewDisplayFixture.h"
#include "ViewPixels.h"

#include <Graphic3d_Camera.hxx>
#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>

#include "database/VexlorCircle.h"
#include "interaction/VexlorView.h"

namespace {

// The point of the plane z = 0 drawn at a continuous pixel point of a view looking down Z.
gp_Pnt Unproject(const Handle(V3d_View)& view, const QPointF& at)
{
    int width = 0, height = 0;
    view->Window()->Size(width, height);
    const gp_Pnt p = view->Camera()->UnProject(gp_Pnt(2. * at.x() / width - 1., 1. - 2. * at.y() / height, 0.));
    return gp_Pnt(p.X(), p.Y(), 0.);
}

QPointF Middle(const QPoint& pixel) { return QPointF(pixel) + QPointF(0.5, 0.5); }

double Distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

class WheelZoomGuiTest : public XInputViewFixture {
protected:
    void SetUpView() override
    {
        ASSERT_NO_FATAL_FAILURE(HideUcsIcon());  // it stands at the origin
    }

    // The column of the drawn pixel (the curve's white or the hover's cyan) in the
    // row nearest to `x`, if one is within `reach`.
    std::optional<int> DrawnInRow(int y, int x, int reach)
    {
        view->View()->Redraw();
        EXPECT_TRUE(view->View()->ToPixMap(shot_, kViewWidth, kViewHeight));
        for (int d = 0; d <= reach; ++d)
            for (int column : {x - d, x + d}) {
                double r, g, b;
                shot_.PixelColor(column, y).GetRGB().Values(r, g, b, Quantity_TOC_RGB);
                if (std::max({r, g, b}) > 0.6)
                    return column;
            }
        return std::nullopt;
    }

    Image_PixMap shot_;
};

// A circle through the middle of a pixel off both of the view's axes (the top
// view: 2 pixels a unit, the origin on the corner of pixel 320, 200), the real
// pointer on that pixel and 24 single notches of the wheel: after each, the
// circle's point is still in the middle of the pointer's pixel within a pixel,
// and the circle is drawn there.
TEST_F(WheelZoomGuiTest, TwentyFourNotchesKeepThePointOfACircleUnderThePointer)
{
    const gp_Pnt centre(0.25, 0.25, 0.);
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(centre, gp::DZ(), gp::DX()), 100.));
    TopView();
    const gp_Pnt onCircle = centre.Translated(gp_Vec(-80., -60., 0.));
    const QPoint pointer(160, 319);
    ASSERT_LT(Distance(Project(view->View(), onCircle), Middle(pointer)), 1e-6);
    ASSERT_TRUE(ShownExactly());
    ASSERT_TRUE(x_.MoveTo(*view, pointer)) << x_.LastError();

    const double scale = view->View()->Scale();
    for (int notch = 1; notch <= 24; ++notch) {
        SCOPED_TRACE(notch);
        ASSERT_TRUE(x_.Wheel(1)) << x_.LastError();
        ASSERT_TRUE(ShownExactly());
        ASSERT_NEAR(view->View()->Scale() / scale, std::pow(1.6, notch), 1e-6 * std::pow(1.6, notch));
        const QPointF at = Project(view->View(), onCircle);
        EXPECT_LE(Distance(at, Middle(pointer)), 1.) << "the circle's point drawn at " << at.x() << ", " << at.y();
        // The circle runs up to the right there, far steeper than a pixel a row.
        const std::optional<int> drawn = DrawnInRow(pointer.y(), pointer.x(), 3);
        ASSERT_TRUE(drawn) << "no circle drawn near the pointer";
        EXPECT_LE(std::abs(*drawn - pointer.x()), 1) << "the circle drawn in column " << *drawn;
    }
}

// Six notches turned at once from the fitted view, the pointer on the middle of
// a pixel the circle passes through: that point is still there, within a pixel.
TEST_F(WheelZoomGuiTest, ABurstOfSixNotchesFromTheFittedViewKeepsThePointUnderThePointer)
{
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 100.));
    Type("VIEW");
    ASSERT_TRUE(Answer({{"View [Left,RIght,Front,REar,Top,Bottom,Axo] : ", "t"}}));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(ShownExactly());
    // The pixel the circle's point at 200 degrees is drawn in, and the world point
    // in its middle.
    const double angle = 200. * M_PI / 180.;
    const QPointF drawnAt = Project(view->View(), gp_Pnt(100. * std::cos(angle), 100. * std::sin(angle), 0.));
    const QPoint pointer(int(std::floor(drawnAt.x())), int(std::floor(drawnAt.y())));
    const gp_Pnt under = Unproject(view->View(), Middle(pointer));
    ASSERT_LT(Distance(Project(view->View(), under), Middle(pointer)), 1e-6);
    ASSERT_TRUE(x_.MoveTo(*view, pointer)) << x_.LastError();

    const double scale = view->View()->Scale();
    ASSERT_TRUE(x_.Wheel(6)) << x_.LastError();
    ASSERT_TRUE(ShownExactly());
    ASSERT_NEAR(view->View()->Scale() / scale, std::pow(1.6, 6), 1e-6 * std::pow(1.6, 6));
    const QPointF at = Project(view->View(), under);
    EXPECT_LE(Distance(at, Middle(pointer)), 1.) << "the point drawn at " << at.x() << ", " << at.y();
}
