// The textured presentation in a real OpenGL view on the X display Qt uses.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include "TexturedViewKit.h"

namespace {

// A meshed box and a texture file for it, shown by each test as it needs.
class TexShapeView : public TexturedView {
protected:
    // The base fixture sets up the view first, and ASSERT_NO_FATAL_FAILURE returns from SetUp if
    // that fails, so no box or texture is made for a view that does not exist.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TexturedView::SetUp());
        box_ = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
        BRepMesh_IncrementalMesh(box_, 0.01);  // meshed before display, as the worker does

        // The texture lives in the temporary directory, which is deleted with the fixture, and
        // QImage::save picks the PNG format from the file suffix.
        ASSERT_TRUE(dir_.isValid());
        texture_ = dir_.filePath("halves.png");
        ASSERT_TRUE(RedGreenHalves().save(texture_));
    }

    // Each call makes a new presentation of the same meshed box, with the file set and mapping on.
    // The caller picks the display mode and may change texture settings before displaying it.
    Handle(AIS_TexShape) Textured(const QString& file)
    {
        Handle(AIS_TexShape) shape = new AIS_TexShape(box_);
        shape->SetTextureFileName(TCollection_AsciiString(file.toUtf8().constData()));
        shape->SetTextureMapOn();
        return shape;
    }

    TopoDS_Shape box_;
    QTemporaryDir dir_;
    QString texture_;
};

TEST_F(TexShapeView, TexturedBoxShowsTheTexturePixels)
{
    // Plain shading in mode 1 must show no green-dominant pixel, so the green counted below can
    // only come from the texture.
    Handle(AIS_TexShape) shaded = new AIS_TexShape(box_);
    context_->Display(shaded, 1, 0, false);
    const Handle(Image_AlienPixMap) plain = Screenshot();
    EXPECT_EQ(CountDominant(plain, 1), 0);
    context_->Remove(shaded, false);

    // With modulation and without it, each colour of the 64 by 64 texture must dominate more than
    // 500 of the 320 by 320 view's pixels.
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
        // Output is captured around the display and redraw of each file. It must be exactly one
        // error line per file, and mode 3 must be left with no groups.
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
    // box counts the pixels that differ from the corner's background colour. A zero difference
    // only proves something once more than 1000 pixels show the box.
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
    // Showing triangles and recomputing adds a second group to mode 3, and the faces' group stays.
    shape->ShowTriangles(true);
    context_->Redisplay(shape, false);
    EXPECT_EQ(PresentationOf(shape, 3)->NumberOfGroups(), 2);
}

} // namespace
