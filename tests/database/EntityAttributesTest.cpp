#include <gtest/gtest.h>

#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>

#include "DatabaseTestKit.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorTransaction.h"
#include "display/EntityPresentation.h"

namespace {

class EntityAttributes : public testing::Test {
protected:
    int add(std::unique_ptr<VexlorEntity> p)
    {
        VexlorTransaction* t = db.StartTransaction();
        int id = t->Add(std::move(p));
        t->Commit();
        return id;
    }
    VexlorDbObject& at(int id) { return *db.GetObjectPtr(id); }
    VexlorDatabase db;
};

TEST_F(EntityAttributes, NewEntityTakesTheCurrentLayerAndResolvesByLayer)
{
    auto p = std::make_unique<TestPoint>();
    EXPECT_EQ(p->GetLayer(), -1);
    EXPECT_EQ(p->GetLinetype(), -1);
    EXPECT_TRUE(p->IsColorByLayer());
    EXPECT_TRUE(p->IsLinetypeByLayer());
    int id = add(std::move(p));
    EXPECT_EQ(at(id).GetLayer(), 4);
    EXPECT_EQ(at(id).GetColor(), Color::White());
    EXPECT_EQ(at(id).GetLinetype(), 0);  // CONTINUOUS
}

TEST_F(EntityAttributes, ByBlockIsBlackAndTheFirstLinetype)
{
    VexlorTransaction* t = db.StartTransaction();
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetColor(Color(255, 0, 0));
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetLinetype(1);
    t->Commit();
    auto p = std::make_unique<TestPoint>();
    p->SetColorByBlock();
    p->SetLinetypeByBlock();
    int id = add(std::move(p));
    EXPECT_EQ(at(id).GetColor(), Color::Black());
    EXPECT_EQ(at(id).GetLinetype(), 0);
}

TEST_F(EntityAttributes, WithoutALayerItIsWhiteAndSolid)
{
    TestPoint p;
    EXPECT_EQ(p.GetColor(), Color::White());
    EXPECT_EQ(p.GetLinetypeObject(), nullptr);
    EXPECT_EQ(LinetypeStyle(p.GetLinetypeObject()), Aspect_TOL_SOLID);
}

TEST_F(EntityAttributes, PresentationTakesColourAndStyleOnItsOwnAspects)
{
    auto p = std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
    p->SetColor(Color(0, 0, 255));
    p->SetLinetype(1);  // HIDDEN
    int id = add(std::move(p));
    Handle(AIS_InteractiveObject) prs = BuildPresentation(at(id));
    ASSERT_FALSE(prs.IsNull());
    const Handle(Prs3d_Drawer)& d = prs->Attributes();
    EXPECT_TRUE(d->HasOwnLineAspect());
    EXPECT_TRUE(d->HasOwnWireAspect());
    EXPECT_EQ(d->LineAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    EXPECT_EQ(d->WireAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    Quantity_Color c;
    prs->Color(c);
    EXPECT_TRUE(c.IsEqual(ToQuantityColor(Color(0, 0, 255))));
}

TEST_F(EntityAttributes, TheDisplayObjectShownBeforeTakesACommittedColour)
{
    int id = add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)));
    Handle(AIS_InteractiveObject) shown = BuildPresentation(at(id));
    VexlorTransaction* t = db.StartTransaction();
    t->GetWrite(id)->SetColor(Color(255, 0, 0));
    t->Commit();
    EXPECT_EQ(BuildPresentation(at(id), shown), shown);
    Quantity_Color c;
    shown->Color(c);
    EXPECT_TRUE(c.IsEqual(ToQuantityColor(Color(255, 0, 0))));
    EXPECT_NE(BuildPresentation(at(id)), shown);  // a preview gets an object of its own
}

TEST(EntityTransforms, InvolutionsAndFullTurnsGiveTheStartBack)
{
    TestPoint p(gp_Pnt(1, 2, 3));
    p.MirrorAboutPoint(gp_Pnt(5, 5, 5));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(9, 8, 7), 1e-9));
    p.MirrorAboutPoint(gp_Pnt(5, 5, 5));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, 2, 3), 1e-9));
    p.Rotate(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * M_PI);
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, 2, 3), 1e-7));
    p.MirrorAboutLine(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Dir(0, 0, 1));  // the X axis in the XY plane
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, -2, 3), 1e-9));
    p.Scale(gp_Pnt(0, 0, 0), 2);
    p.TranslateFromTo(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 1));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(3, -3, 7), 1e-9));
}

}  // namespace
