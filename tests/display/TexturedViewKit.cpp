/*
 * Builds the OpenGL view the textured-display tests draw into, on the X connection Qt already has
 * open, together with the pixel and presentation helpers they check it with. SetUp makes the
 * viewer and context, shows a window holding a native child, waits for it to be exposed and only
 * then binds a new view to the child's X window. TearDown removes that view. Screenshot fits the
 * scene, then Picture redraws and reads the view back as a kViewSize square.
 */
#include "TexturedViewKit.h"

#include <QGuiApplication>
#include <QWindow>

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <PrsMgr_Presentations.hxx>
#include <Quantity_Color.hxx>
#include <Xw_Window.hxx>

#include "common/TestUtil.h"

namespace {

// A native child window that OpenGL draws into; Qt paints nothing there.
class GlHost : public QWidget {
public:
    // A native X window gives winId a real drawable for Xw_Window, and a null paint engine with
    // WA_PaintOnScreen keeps Qt from painting over what OpenGL drew.
    explicit GlHost(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
};

}  // namespace

void TexturedView::SetUp()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // nativeInterface yields null on any platform but xcb, and the assertion ends SetUp there.
    ASSERT_NE(x11, nullptr) << "needs the xcb platform";
    Handle(Aspect_DisplayConnection) connection =
        new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(x11->display()));
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection);
    viewer_ = new V3d_Viewer(driver);
    viewer_->SetDefaultBackgroundColor(Quantity_NOC_GRAY30);
    viewer_->SetDefaultLights();
    viewer_->SetLightOn();
    context_ = new AIS_InteractiveContext(viewer_);

    window_.resize(kViewSize, kViewSize);
    auto* gl = new GlHost(&window_);
    gl->setGeometry(0, 0, kViewSize, kViewSize);
    window_.show();
    ASSERT_TRUE(PumpUntil([&] { return window_.windowHandle() && window_.windowHandle()->isExposed(); }));

    view_ = viewer_->CreateView();
    Handle(Xw_Window) xw = new Xw_Window(connection, Aspect_Drawable(gl->winId()));
    view_->SetWindow(xw);
    if (!xw->IsMapped())
        xw->Map();
    view_->SetProj(V3d_XposYnegZpos);
}

// SetUp can stop before CreateView and leave view_ null.
void TexturedView::TearDown()
{
    if (!view_.IsNull())
        view_->Remove();
}

Handle(Image_AlienPixMap) TexturedView::Screenshot()
{
    view_->FitAll(0.1, false);
    return Picture();
}

Handle(Image_AlienPixMap) TexturedView::Picture()
{
    view_->Redraw();
    Handle(Image_AlienPixMap) pixels = new Image_AlienPixMap();
    // A failed read-back is only an expectation failure, and the pixmap is returned anyway.
    EXPECT_TRUE(view_->ToPixMap(*pixels, kViewSize, kViewSize));
    return pixels;
}

QImage RedGreenHalves()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    return image;
}

// For channel 0, the colour (0.8, 0.3, 0.1) counts because 0.8 beats 0.25, 0.6 and 0.2. The colour
// (0.5, 0.3, 0) does not, because 0.5 < 0.6. The other two channels are found by rotating the
// index.
int CountDominant(const Handle(Image_AlienPixMap)& pixels, int channel)
{
    int count = 0;
    for (Standard_Size y = 0; y < pixels->SizeY(); ++y)
        for (Standard_Size x = 0; x < pixels->SizeX(); ++x) {
            const Quantity_Color rgb = pixels->PixelColor(int(x), int(y)).GetRGB();
            const double c[3] = {rgb.Red(), rgb.Green(), rgb.Blue()};
            const double v = c[channel], o1 = c[(channel + 1) % 3], o2 = c[(channel + 2) % 3];
            if (v > 0.25 && v > 2 * o1 && v > 2 * o2)
                ++count;
        }
    return count;
}

Handle(PrsMgr_Presentation) PresentationOf(const Handle(AIS_TexShape)& shape, int mode)
{
    for (PrsMgr_Presentations::Iterator it(shape->Presentations()); it.More(); it.Next())
        if (it.Value()->Mode() == mode)
            return it.Value();
    return nullptr;
}
