// What the X server shows of a view is the frame the view drew: thin vertical
// lines, whose one-pixel columns fall on every place within a pixel and so on
// every byte of a screen row, and the near-vertical ends of a circle reach the
// screen as white as they were drawn, each pixel where the frame has it.
#include "ViewDisplayFixture.h"
#include "FramePixels.h"
#include "ViewPixels.h"

#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <optional>
#include <sstream>
#include <string>

#include "common/DisplayWait.h"
#include "database/VexlorCircle.h"
#include "database/VexlorLine.h"
#include "interaction/VexlorView.h"

namespace {

QRgb FrameRgb(const Image_PixMap& frame, int x, int y)
{
    const Rgb c = PixelAt(frame, x, y);
    return qRgb(c.r, c.g, c.b);
}

std::string Describe(QRgb c)
{
    std::ostringstream out;
    out << "(" << qRed(c) << ", " << qGreen(c) << ", " << qBlue(c) << ")";
    return out.str();
}

}  // namespace

class ViewOnScreenGuiTest : public XInputViewFixture {
protected:
    void SetUpView() override { ASSERT_NO_FATAL_FAILURE(HideUcsIcon()); }

    // The view as the X server holds it, read as a person's screenshot reads it.
    QImage OnScreen() const
    {
        const QPoint corner = view->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, corner.x(), corner.y(), kViewWidth, kViewHeight)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The first pixel where the screen differs from the frame, if any.
    std::optional<QPoint> FirstDifference(const QImage& screen) const
    {
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x)
                if (screen.pixel(x, y) != FrameRgb(frame_, x, y))
                    return QPoint(x, y);
        return std::nullopt;
    }

    std::string Mismatch(const QImage& screen, const QPoint& at) const
    {
        return "at pixel " + std::to_string(at.x()) + ", " + std::to_string(at.y()) + " the screen shows " +
               Describe(screen.pixel(at)) + ", the frame " +
               Describe(FrameRgb(frame_, at.x(), at.y()));
    }

    Image_PixMap frame_;
};

TEST_F(ViewOnScreenGuiTest, ThinVerticalLinesAndACirclesEndsReachTheScreenWhiteWhereTheFrameHasThem)
{
    // Two pixels a unit from TopView: the columns step 33.4 pixels, a fifth of a
    // pixel further along within the pixel at each line.
    constexpr int kLines = 15;
    for (int i = 0; i < kLines; ++i) {
        const double x = -125. + 16.7 * i;
        AddEntity(std::make_unique<VexlorLine>(gp_Pnt(x, -70., 0.), gp_Pnt(x, 70., 0.)));
    }
    AddEntity(std::make_unique<VexlorCircle>(gp_Ax3(gp_Pnt(0.3, 0., 0.), gp::DZ(), gp::DX()), 87.3));
    // Off the view: no hover highlight over the frame.
    ASSERT_TRUE(x_.MoveTo(*view, QPoint(kViewWidth / 2, -40))) << x_.LastError();
    TopView();
    ASSERT_TRUE(ShownExactly());
    ASSERT_TRUE(view->View()->ToPixMap(frame_, kViewWidth, kViewHeight));

    // The lines are one pixel wide and white in the frame.
    const int row = kViewHeight / 2 - 20;
    for (int i = 0; i < kLines; ++i) {
        const int column = int(Project(view->View(), gp_Pnt(-125. + 16.7 * i, 0., 0.)).x());
        int lit = 0;
        for (int x = column - 1; x <= column + 1; ++x)
            if (FrameRgb(frame_, x, row) == qRgb(255, 255, 255))
                ++lit;
        ASSERT_EQ(lit, 1) << "line " << i << " near column " << column;
    }

    // The server may show a frame a little later than the view drew it, and the
    // view may draw another meanwhile: the frame is read again with each look.
    QImage screen;
    std::optional<QPoint> differs;
    const ::testing::AssertionResult same = WaitForDisplay(Display(), [&] {
        differs.reset();
        if (!view->View()->ToPixMap(frame_, kViewWidth, kViewHeight))
            return false;
        screen = OnScreen();
        differs = FirstDifference(screen);
        return !differs;
    });
    if (const QByteArray keep = qgetenv("DRAVON_SCREENSHOT_DIR"); !keep.isEmpty())
        screen.save(QDir(QString::fromLocal8Bit(keep)).filePath("view_on_screen.png"));
    ASSERT_TRUE(same) << (differs ? Mismatch(screen, *differs) : std::string("the frame was not read"));
}
