// The textured presentation in a real OpenGL view on the X display Qt uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <PrsMgr_Presentation.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include "common/TestUtil.h"
#include "display/AIS_TexShape.h"
#include "TexturedViewKit.h"

namespace {

// A native child window that OpenGL draws into; Qt paints nothing there.
class GlHost : public QWidget {
public:
    explicit GlHost(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }
};

constexpr int kSize = 320;

class TexShapeView : public testing::Test {
protected:
    void SetUp() override
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "needs the xcb platform";
        Handle(Aspect_DisplayConnection) connection =
            new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(x11->display()));
        Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(connection);
        viewer_ = new V3d_Viewer(driver);
        viewer_->SetDefaultBackgroundColor(Quantity_NOC_GRAY30);
        viewer_->SetDefaultLights();
        viewer_->SetLightOn();
        context_ = new AIS_InteractiveContext(viewer_);

        window_.resize(kSize, kSize);
        gl_ = new GlHost(&window_);
        gl_->setGeometry(0, 0, kSize, kSize);
        window_.show();
        ASSERT_TRUE(PumpUntil([&] { return window_.windowHandle() && window_.windowHandle()->isExposed(); }));

        view_ = viewer_->CreateView();
        Handle(Xw_Window) xw = new Xw_Window(connection, Aspect_Drawable(gl_->winId()));
        view_->SetWindow(xw);
        if (!xw->IsMapped())
            xw->Map();
        view_->SetProj(V3d_XposYnegZpos);

        box_ = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
        BRepMesh_IncrementalMesh(box_, 0.01);  // meshed before display, as the worker does

        ASSERT_TRUE(dir_.isValid());
        texture_ = dir_.filePath("halves.png");
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixel(x, y, qRgb(0, 255, 0));
        ASSERT_TRUE(image.save(texture_));
    }

    void TearDown() override
    {
        if (!view_.IsNull())
            view_->Remove();
    }

    Handle(AIS_TexShape) Textured(const QString& file)
    {
        Handle(AIS_TexShape) shape = new AIS_TexShape(box_);
        shape->SetTextureFileName(TCollection_AsciiString(file.toUtf8().constData()));
        shape->SetTextureMapOn();
        return shape;
    }

    Handle(Image_AlienPixMap) Screenshot()
    {
        view_->FitAll(0.1, false);
        view_->Redraw();
        Handle(Image_AlienPixMap) pixels = new Image_AlienPixMap();
        EXPECT_TRUE(view_->ToPixMap(*pixels, kSize, kSize));
        return pixels;
    }

    QWidget window_;
    GlHost* gl_ = nullptr;
    Handle(V3d_Viewer) viewer_;
    Handle(V3d_View) view_;
    Handle(AIS_InteractiveContext) context_;
    TopoDS_Shape box_;
    QTemporaryDir dir_;
    QString texture_;
};

TEST_F(TexShapeView, TexturedBoxShowsTheTexturePixels)
{
    Handle(AIS_TexShape) shaded = new AIS_TexShape(box_);
    context_->Display(shaded, 1, 0, false);
    const Handle(Image_AlienPixMap) plain = Screenshot();
    EXPECT_EQ(CountDominant(plain, 1), 0);
    context_->Remove(shaded, false);

    for (bool modulate : {true, false}) {
        SCOPED_TRACE(modulate ? "modulated" : "replaced");
        Handle(AIS_TexShape) textured = Textured(texture_);
        if (!modulate)
            textured->DisableTextureModulate();
        context_->Display(textured, 3, 0, false);
        const Handle(Image_AlienPixMap) pixels = Screenshot();
        EXPECT_GT(CountDominant(pixels, 0), 500);
        EXPECT_GT(CountDominant(pixels, 1), 500);
        context_->Remove(textured, false);
    }
}

TEST_F(TexShapeView, UnreadableTextureLeavesModeThreeEmptyAndSaysSoOnce)
{
    QFile fake(dir_.filePath("notes.bmp"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("this is text, not a bitmap\n");
    fake.close();

    for (const QString& file : {dir_.filePath("missing.png"), dir_.filePath("notes.bmp")}) {
        SCOPED_TRACE(file.toStdString());
        Handle(AIS_TexShape) shape = Textured(file);
        testing::internal::CaptureStdout();
        context_->Display(shape, 3, 0, false);
        view_->Redraw();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "An error occured while building texture \n");
        Handle(PrsMgr_Presentation) prs = PresentationOf(shape, 3);
        ASSERT_FALSE(prs.IsNull());
        EXPECT_EQ(prs->NumberOfGroups(), 0);
        context_->Remove(shape, false);
    }
}

TEST_F(TexShapeView, ModeThreeWithoutMappingLooksLikeShading)
{
    Handle(AIS_TexShape) shape = Textured(texture_);
    shape->SetTextureMapOff();
    context_->Display(shape, 1, 0, false);
    const Handle(Image_AlienPixMap) shaded = Screenshot();
    context_->SetDisplayMode(shape, 3, false);
    const Handle(Image_AlienPixMap) mode3 = Screenshot();

    ASSERT_EQ(shaded->SizeBytes(), mode3->SizeBytes());
    int differing = 0, box = 0;
    const Quantity_Color background = shaded->PixelColor(0, 0).GetRGB();
    for (Standard_Size y = 0; y < shaded->SizeY(); ++y)
        for (Standard_Size x = 0; x < shaded->SizeX(); ++x) {
            const Quantity_Color a = shaded->PixelColor(int(x), int(y)).GetRGB();
            if (!a.IsEqual(mode3->PixelColor(int(x), int(y)).GetRGB()))
                ++differing;
            if (!a.IsEqual(background))
                ++box;
        }
    EXPECT_GT(box, 1000);
    EXPECT_EQ(differing, 0);
}

TEST_F(TexShapeView, ShownTrianglesOutlineTheFacesInTheirOwnGroup)
{
    Handle(AIS_TexShape) shape = Textured(texture_);
    context_->Display(shape, 3, 0, false);
    EXPECT_EQ(PresentationOf(shape, 3)->NumberOfGroups(), 1);
    shape->ShowTriangles(true);
    context_->Redisplay(shape, false);
    EXPECT_EQ(PresentationOf(shape, 3)->NumberOfGroups(), 2);
}

} // namespace
