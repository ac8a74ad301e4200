// Shape entities shown by the store in a real OpenGL view on the X display Qt uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <PrsMgr_Presentation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include "common/TestUtil.h"
#include "display/AIS_TexShape.h"
#include "TexturedViewKit.h"
#include "database/VexlorDatabase.h"
#include "display/DrawingDisplay.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"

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

class ShapeEntityView : public testing::Test {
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
        context_->SetDisplayMode(3, false);  // textured shading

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

        // Red and green halves: both colours show on a textured face.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixel(x, y, qRgb(0, 255, 0));

        db_.SetDisplay(std::make_shared<DrawingDisplay>(context_));
        VexlorTransaction* t = db_.StartTransaction();
        texture_ = t->Add(std::make_unique<VexlorTexture>("Halves", image));
        auto material = std::make_unique<VexlorMaterial>();
        material->Name = "Painted";
        material->SetTexture(texture_);
        material_ = t->Add(std::move(material));
        ASSERT_TRUE(t->Commit());
    }

    void TearDown() override
    {
        db_.SetDisplay(nullptr);
        if (!view_.IsNull())
            view_->Remove();
    }

    int AddBox(const TopoDS_Shape& box, int material)
    {
        VexlorTransaction* t = db_.StartTransaction();
        auto shape = std::make_unique<VexlorShape>(box);
        shape->SetMaterial(material);
        const int id = t->Add(std::move(shape));
        t->Commit();
        return id;
    }

    Handle(AIS_TexShape) Shown(int id)
    {
        return Handle(AIS_TexShape)::DownCast(static_cast<DrawingDisplay*>(db_.GetDisplay())->ObjectOf(id));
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
    VexlorDatabase db_;
    int texture_ = -1, material_ = -1;
};

TEST_F(ShapeEntityView, ABoxWithATexturedMaterialShowsTheTexture)
{
    const int plain = AddBox(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), -1);
    ASSERT_TRUE(context_->IsDisplayed(Shown(plain)));
    EXPECT_EQ(CountDominant(Screenshot(), 1), 0);

    VexlorTransaction* t = db_.StartTransaction();
    t->GetWriteAs<VexlorShape>(plain)->SetMaterial(material_);
    t->Commit();
    ASSERT_TRUE(Shown(plain)->TextureMapState());
    const Handle(Image_AlienPixMap) pixels = Screenshot();
    EXPECT_GT(CountDominant(pixels, 0), 500);
    EXPECT_GT(CountDominant(pixels, 1), 500);

    t = db_.StartTransaction();
    t->GetWriteAs<VexlorShape>(plain)->SetMaterial(-1);
    t->Commit();
    EXPECT_FALSE(Shown(plain)->HasMaterial());
    EXPECT_EQ(CountDominant(Screenshot(), 1), 0);
}

TEST_F(ShapeEntityView, TheDisplayKeepsTheMeshMadeBeforeIt)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const int id = AddBox(box, material_);  // the entity shares the box
    std::vector<Handle(Poly_Triangulation)> meshes;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location loc;
        meshes.push_back(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), loc));
        EXPECT_FALSE(meshes.back().IsNull());
    }
    // Showing it again in every mode finds the mesh fine enough and keeps it.
    for (int mode : {1, 3}) {
        context_->SetDisplayMode(Shown(id), mode, false);
        context_->Redisplay(Shown(id), false);
    }
    Screenshot();
    size_t i = 0;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next(), ++i) {
        TopLoc_Location loc;
        EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), loc), meshes[i]);
    }
}

TEST_F(ShapeEntityView, AMissingTextureFileLeavesTheTexturedViewEmptyAndSaysSoOnce)
{
    const QString file = static_cast<VexlorTexture*>(db_.GetObjectPtr(texture_))->GetTextureFile();
    ASSERT_TRUE(QFile::remove(file));  // as a cleaner of temporary files might

    testing::internal::CaptureStdout();
    const int id = AddBox(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), material_);
    view_->Redraw();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "An error occured while building texture \n");
    Handle(PrsMgr_Presentation) textured = PresentationOf(Shown(id), 3);
    ASSERT_FALSE(textured.IsNull());
    EXPECT_EQ(textured->NumberOfGroups(), 0);

    // Shaded mode does not need the file.
    context_->SetDisplayMode(Shown(id), 1, false);
    Handle(PrsMgr_Presentation) shaded = PresentationOf(Shown(id), 1);
    ASSERT_FALSE(shaded.IsNull());
    EXPECT_GT(shaded->NumberOfGroups(), 0);
}

} // namespace
