// Shape entities shown by the store in a real OpenGL view on the X display Qt uses.
#include <gtest/gtest.h>

#include <QFile>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "TexturedViewKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "display/DrawingDisplay.h"

namespace {

// The drawing's own display in the textured view, with a texture and a material that uses it.
class ShapeEntityView : public TexturedView {
protected:
    // Each test gets a store wired to a display on the view's context, holding one texture and one
    // material that uses it, with their ids kept for the tests.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TexturedView::SetUp());
        context_->SetDisplayMode(3, false);  // textured shading

        // The display is set before any commit, so each commit below reaches it.
        db_.SetDisplay(std::make_shared<DrawingDisplay>(context_));
        VexlorTransaction* t = db_.StartTransaction();
        texture_ = t->Add(std::make_unique<VexlorTexture>("Halves", RedGreenHalves()));
        auto material = std::make_unique<VexlorMaterial>();
        material->Name = "Painted";
        material->SetTexture(texture_);
        material_ = t->Add(std::move(material));
        ASSERT_TRUE(t->Commit());
    }

    void TearDown() override
    {
        // The display is detached first, since it holds the context that the base class tears
        // down.
        db_.SetDisplay(nullptr);
        TexturedView::TearDown();
    }

    // Commits one shape with the given material id, where -1 means none, and returns the shape's
    // new id.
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
        // The display is a DrawingDisplay because SetUp installs one; the DownCast gives a null
        // handle if the object is not a textured shape.
        return Handle(AIS_TexShape)::DownCast(static_cast<DrawingDisplay*>(db_.GetDisplay())->ObjectOf(id));
    }

    VexlorDatabase db_;
    int texture_ = -1, material_ = -1;
};

TEST_F(ShapeEntityView, ABoxWithATexturedMaterialShowsTheTexture)
{
    const int plain = AddBox(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), -1);
    ASSERT_TRUE(context_->IsDisplayed(Shown(plain)));
    // No pixel is dominant in channel 1 before the material is set, against more than 500 pixels
    // in each of channels 0 and 1 afterwards.
    EXPECT_EQ(CountDominant(Screenshot(), 1), 0);

    VexlorTransaction* t = db_.StartTransaction();
    t->GetWriteAs<VexlorShape>(plain)->SetMaterial(material_);
    t->Commit();
    // Shown() is looked up again after the commit, and the material change reaches the object
    // under the same id.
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
    // The meshes read from the box's faces below are therefore the ones the display works on.
    const int id = AddBox(box, material_);  // the entity shares the box
    std::vector<Handle(Poly_Triangulation)> meshes;
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location loc;
        meshes.push_back(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), loc));
        EXPECT_FALSE(meshes.back().IsNull());
    }
    // Showing it again in every mode finds the mesh fine enough and keeps it.
    for (int mode : {1, 3}) {
        // Modes 1 and 3 are shaded and textured; redisplaying in each must leave every face's
        // triangulation untouched.
        context_->SetDisplayMode(Shown(id), mode, false);
        context_->Redisplay(Shown(id), false);
    }
    Screenshot();
    size_t i = 0;
    // The walk visits faces in the same order as the first one, so index i pairs each face with
    // its earlier mesh; equality here is handle identity.
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next(), ++i) {
        TopLoc_Location loc;
        EXPECT_EQ(BRep_Tool::Triangulation(TopoDS::Face(it.Current()), loc), meshes[i]);
    }
}

TEST_F(ShapeEntityView, AMissingTextureFileLeavesTheTexturedViewEmptyAndSaysSoOnce)
{
    // The texture's file exists from SetUp; removing it makes the textured build fail when the box
    // is added.
    const QString file = static_cast<VexlorTexture*>(db_.GetObjectPtr(texture_))->GetTextureFile();
    ASSERT_TRUE(QFile::remove(file));  // as a cleaner of temporary files might

    testing::internal::CaptureStdout();
    const int id = AddBox(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), material_);
    view_->Redraw();
    // The captured output must be exactly one such line, even though both the add and the redraw
    // pass through the display.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "An error occured while building texture \n");
    Handle(PrsMgr_Presentation) textured = PresentationOf(Shown(id), 3);
    ASSERT_FALSE(textured.IsNull());
    // The failed textured presentation exists but holds no groups, so nothing is drawn in it.
    EXPECT_EQ(textured->NumberOfGroups(), 0);

    // Shaded mode does not need the file.
    context_->SetDisplayMode(Shown(id), 1, false);
    // Switching modes builds the shaded presentation, which gets its groups without the file.
    Handle(PrsMgr_Presentation) shaded = PresentationOf(Shown(id), 1);
    ASSERT_FALSE(shaded.IsNull());
    EXPECT_GT(shaded->NumberOfGroups(), 0);
}

} // namespace
