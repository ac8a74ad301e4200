// What a user sees: the whole main window grabbed from the screen with a drawing
// open, its view showing what the drawing holds. DRAVON_SCREENSHOT names a PNG
// file to keep the picture in (and, with "-start" before ".png", the window as the
// program starts).
#include "MainWindowFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <Image_PixMap.hxx>
#include <V3d_View.hxx>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "common/PaintWait.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"

namespace {

// The screen under the widget (other windows on the display may cover it: for keeping only).
QImage Grab(const QWidget& widget)
{
    const QRect r(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
}

// What the view draws, rendered off the screen.
QImage Render(VexlorView& view)
{
    Image_PixMap pixmap;
    view.View()->Redraw();
    if (!view.View()->ToPixMap(pixmap, view.width(), view.height()))
        return QImage();
    QImage image(view.width(), view.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Quantity_ColorRGBA c = pixmap.PixelColor(x, y);
            image.setPixelColor(x, y, QColor::fromRgbF(c.GetRGB().Red(), c.GetRGB().Green(), c.GetRGB().Blue()));
        }
    return image;
}

// Pixels of the image that differ clearly from its top-left pixel (the background).
int Drawn(const QImage& image)
{
    const QColor background = image.pixelColor(2, 2);
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 60)
                ++count;
        }
    return count;
}

}  // namespace

TEST_F(MainWindowFixture, TheWindowShowsBarsADrawingTabItsViewAndTheCommandLine)
{
    const QString keep = qEnvironmentVariable("DRAVON_SCREENSHOT");
    ASSERT_TRUE(HandlePostedEvents());
    ASSERT_TRUE(WaitForPaint(*window));
    if (!keep.isEmpty())
        Grab(*window).save(QString(keep).replace(".png", "-start.png"));

    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    VexlorView* view = window->GetViewsCtrl()->GetActiveView();
    ASSERT_TRUE(view);
    const QImage empty = Render(*view);

    {
        VexlorTransaction* t = doc->GetDatabase().StartTransaction();
        ASSERT_TRUE(t);
        t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 60., 40., 30.).Shape()));
        t->Add(std::make_unique<VexlorShape>(BRepPrimAPI_MakeSphere(gp_Pnt(120, 20, 20), 25.).Shape()));
        ASSERT_TRUE(t->Commit());
    }
    // The line as a user draws it: the menu entry, then typed points.
    Choose("Line");
    ASSERT_TRUE(PumpUntil([&] { return doc->ReadInputFlags().pointInput; }));
    TypeLine(*doc, "-60,-40");
    TypeLine(*doc, "160,90");
    TypeLine(*doc, "");
    TypeLine(*doc, "");
    ASSERT_TRUE(WaitIdle(*doc));
    view->ViewAxo();
    view->FitAll();
    ASSERT_TRUE(HandlePostedEvents());
    ASSERT_TRUE(WaitForPaint(*view));

    const QImage shown = Render(*view);
    ASSERT_FALSE(shown.isNull() || empty.isNull());
    const QImage whole = Grab(*window);
    if (!keep.isEmpty())
        whole.save(keep);

    // Thin wireframe lines across the view that showed only its axis icons before.
    const int pixels = (shown.width() / 2) * (shown.height() / 2);
    EXPECT_LT(Drawn(empty), pixels / 200);
    EXPECT_GT(Drawn(shown), Drawn(empty) + pixels / 400);
    // The command line sits below the view and shows the prompt.
    const QRect line(doc->GetLineInput().mapTo(window.get(), QPoint(0, 0)), doc->GetLineInput().size());
    const QRect viewRect(view->mapTo(window.get(), QPoint(0, 0)), view->size());
    EXPECT_GT(line.top(), viewRect.bottom());
    EXPECT_TRUE(doc->GetLineInput().isVisible());
    EXPECT_GT(line.height(), 40);
}
