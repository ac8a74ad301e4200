/*
 * Checks how entities get and resolve their layer, colour and line type, how a display object
 * picks these up, and how the packed attribute fields survive copying and XML storage. The
 * EntityAttributes fixture owns one database. Its add helper commits each entity in a transaction
 * of its own, and at reads the committed object back by id, so every check after add sees the
 * stored, resolved state. The bit-packing tests use free entities outside any database, where
 * resolution falls back to defaults. The last test runs point transforms that undo or compose to
 * known results.
 */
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
#include "support/XmlIO.h"

namespace {

class EntityAttributes : public testing::Test {
protected:
    // Opens a transaction, hands the entity over and commits at once, so the returned id already
    // names an object visible through at.
    int add(std::unique_ptr<VexlorEntity> p)
    {
        VexlorTransaction* t = db.StartTransaction();
        int id = t->Add(std::move(p));
        t->Commit();
        return id;
    }
    // The id must name an existing object, such as one returned by add or the layer 4 used below.
    VexlorDbObject& at(int id) { return *db.GetObjectPtr(id); }
    // Each test gets a fresh database, so ids and the current layer start from the same state.
    VexlorDatabase db;
};

TEST_F(EntityAttributes, NewEntityTakesTheCurrentLayerAndResolvesByLayer)
{
    // Before it joins a database the entity has no layer and no line type (both -1), and both
    // attributes follow the layer.
    auto p = std::make_unique<TestPoint>();
    EXPECT_EQ(p->GetLayer(), -1);
    EXPECT_EQ(p->GetLinetype(), -1);
    EXPECT_TRUE(p->IsColorByLayer());
    EXPECT_TRUE(p->IsLinetypeByLayer());
    int id = add(std::move(p));
    // Adding it assigns the database's current layer, id 4 in a fresh database, and the ByLayer
    // colour and line type then resolve through that layer.
    EXPECT_EQ(at(id).GetLayer(), 4);
    EXPECT_EQ(at(id).GetColor(), Color::White());
    EXPECT_EQ(at(id).GetLinetype(), 0);  // CONTINUOUS
}

TEST_F(EntityAttributes, ByBlockIsBlackAndTheFirstLinetype)
{
    // Gives layer 4 a red colour and line type 1 in one transaction, so that a ByBlock entity
    // visibly ignores them.
    VexlorTransaction* t = db.StartTransaction();
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetColor(Color(255, 0, 0));
    static_cast<VexlorLayer*>(t->GetWrite(4))->SetLinetype(1);
    t->Commit();
    auto p = std::make_unique<TestPoint>();
    p->SetColorByBlock();
    p->SetLinetypeByBlock();
    int id = add(std::move(p));
    // With no block around it, ByBlock resolves to black and line type 0, not to the layer's red
    // and 1.
    EXPECT_EQ(at(id).GetColor(), Color::Black());
    EXPECT_EQ(at(id).GetLinetype(), 0);
}

TEST_F(EntityAttributes, WithoutALayerItIsWhiteAndSolid)
{
    // Never added to a database, so there is no layer to resolve through: the colour falls back to
    // white, the line-type object is null, and LinetypeStyle maps null to a solid line.
    TestPoint p;
    EXPECT_EQ(p.GetColor(), Color::White());
    EXPECT_EQ(p.GetLinetypeObject(), nullptr);
    EXPECT_EQ(LinetypeStyle(p.GetLinetypeObject()), Aspect_TOL_SOLID);
}

TEST_F(EntityAttributes, PresentationTakesColourAndStyleOnItsOwnAspects)
{
    auto p = std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
    // Own colour blue and own line type 1 are set before adding, so the presentation is built from
    // values not taken from the layer.
    p->SetColor(Color(0, 0, 255));
    p->SetLinetype(1);  // HIDDEN
    int id = add(std::move(p));
    Handle(AIS_InteractiveObject) prs = BuildPresentation(at(id));
    ASSERT_FALSE(prs.IsNull());
    const Handle(Prs3d_Drawer)& d = prs->Attributes();
    // Both the line and the wire aspect must be the object's own, holding the dashed style, rather
    // than inherited drawer defaults.
    EXPECT_TRUE(d->HasOwnLineAspect());
    EXPECT_TRUE(d->HasOwnWireAspect());
    EXPECT_EQ(d->LineAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    EXPECT_EQ(d->WireAspect()->Aspect()->Type(), Aspect_TOL_DASH);
    Quantity_Color c;
    // The interactive object's colour must equal the entity's blue after the same conversion the
    // display code uses.
    prs->Color(c);
    EXPECT_TRUE(c.IsEqual(ToQuantityColor(Color(0, 0, 255))));
}

TEST_F(EntityAttributes, TheDisplayObjectShownBeforeTakesACommittedColour)
{
    // Builds a display object first, then commits a colour change, to check that passing the shown
    // object back in updates it in place.
    int id = add(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)));
    Handle(AIS_InteractiveObject) shown = BuildPresentation(at(id));
    VexlorTransaction* t = db.StartTransaction();
    t->GetWrite(id)->SetColor(Color(255, 0, 0));
    t->Commit();
    // Given an existing object, BuildPresentation returns that same handle, now carrying the
    // committed red.
    EXPECT_EQ(BuildPresentation(at(id), shown), shown);
    Quantity_Color c;
    shown->Color(c);
    EXPECT_TRUE(c.IsEqual(ToQuantityColor(Color(255, 0, 0))));
    EXPECT_NE(BuildPresentation(at(id)), shown);  // a preview gets an object of its own
}

// The kinds, the own colour and the erased flag share bytes of the entity: each
// keeps its value whatever the others are, in the entity, in its copy and (all but
// the erased flag, which reading clears) in its stored text.
TEST(EntityAttributeBits, EveryCombinationKeepsApart)
{
    // Pairs a setter that switches an attribute to ByLayer or ByBlock with the kind it should
    // produce; a null setter leaves the entity's own value.
    struct Kind {
        VexlorDbObject* (VexlorEntity::*byLayerOrBlock)();  // null: the entity's own
        AttributeKind kind;
    };
    const Kind colorKinds[] = {{nullptr, KindOwn},
                               {&VexlorEntity::SetColorByLayer, KindByLayer},
                               {&VexlorEntity::SetColorByBlock, KindByBlock}};
    const Kind linetypeKinds[] = {{nullptr, KindOwn},
                                  {&VexlorEntity::SetLinetypeByLayer, KindByLayer},
                                  {&VexlorEntity::SetLinetypeByBlock, KindByBlock}};
    // Null, black, white and an arbitrary colour: 3 colour kinds × 3 line-type kinds × 4 colours ×
    // 2 erased states give 72 cases.
    const Color colors[] = {Color::Null(), Color::Black(), Color::White(), Color(255, 128, 1)};
    for (const Kind& ck : colorKinds)
        for (const Kind& lk : linetypeKinds)
            for (const Color& color : colors)
                for (bool erased : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "colour kind " << int(ck.kind) << ", line-type kind "
                                                    << int(lk.kind) << ", colour " << color.GetR() << ","
                                                    << color.GetG() << "," << color.GetB() << (color.IsNull() ? " null" : "")
                                                    << (erased ? ", erased" : ""));
                    VexlorLine line(gp_Pnt(1, 2, 3), gp_Pnt(4, 5, 6));
                    line.SetErased(erased);
                    // Own colour and own line type are set before the kind setters run, so each
                    // case also checks that switching the kind leaves the stored own value
                    // untouched.
                    line.SetColor(color);
                    if (ck.byLayerOrBlock)
                        (line.*ck.byLayerOrBlock)();
                    line.SetLinetype(7);
                    if (lk.byLayerOrBlock)
                        (line.*lk.byLayerOrBlock)();
                    // Checks shared by the entity, its clone and the read-back copy; erasedToo is
                    // false where the erased flag is expected to differ.
                    auto expect = [&](const VexlorEntity& e, bool erasedToo) {
                        EXPECT_EQ(e.GetColorKind(), ck.kind);
                        EXPECT_EQ(e.GetLinetypeKind(), lk.kind);
                        EXPECT_EQ(e.GetOwnColor(), color);
                        EXPECT_EQ(e.GetOwnColor().IsNull(), color.IsNull());
                        EXPECT_EQ(e.GetLayer(), -1);
                        if (erasedToo) {
                            EXPECT_EQ(e.IsErased(), erased);
                        }
                    };
                    expect(line, true);
                    EXPECT_EQ(line.GetOwnLinetype(), 7);
                    const std::unique_ptr<VexlorDbObject> copy = line.Clone();
                    expect(static_cast<const VexlorEntity&>(*copy), true);
                    EXPECT_EQ(static_cast<const VexlorEntity&>(*copy).GetOwnLinetype(), 7);
                    // Flipping only the erased flag must leave the kinds, the colour and the layer
                    // as they were.
                    line.SetErased(!erased);
                    EXPECT_EQ(line.IsErased(), !erased);
                    expect(line, false);

                    const QByteArray text = StoreAsXml("o", [&](XmlIO& io) { line.Xmlize(io); });
                    VexlorLine back;
                    // Each value read over a different one.
                    back.SetColor(color.IsNull() ? Color(9, 9, 9) : Color::Null());
                    // Presets ByLayer when ByBlock is expected and ByBlock otherwise, which
                    // differs from both ByLayer and the entity's own kind.
                    ck.kind == KindByBlock ? back.SetColorByLayer() : back.SetColorByBlock();
                    lk.kind == KindByBlock ? back.SetLinetypeByLayer() : back.SetLinetypeByBlock();
                    ASSERT_TRUE(LoadFromXml(text, "o", [&](XmlIO& io) { back.Xmlize(io); }));
                    expect(back, false);
                    // The end point is compared with zero tolerance, so storage must keep
                    // coordinates exactly.
                    EXPECT_TRUE(back.p2.IsEqual(gp_Pnt(4, 5, 6), 0));
                }
}

// Only a damaged file has a kind beyond the three: it stays none of them, so the
// colour comes from the layer, and it is written back as such.
TEST(EntityAttributeBits, AnUnknownKindStaysNoneOfTheThree)
{
    // Own colour red but kind ByLayer; the line type keeps its default ByLayer, and both kinds are
    // stored as value 1.
    VexlorLine sound(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
    sound.SetColor(Color(255, 0, 0));
    sound.SetColorByLayer();
    QByteArray text = StoreAsXml("o", [&](XmlIO& io) { sound.Xmlize(io); });
    ASSERT_TRUE(text.contains("<LinetypeType value=\"1\" />")) << text.toStdString();
    ASSERT_TRUE(text.contains("<ColotType value=\"1\" />")) << text.toStdString();
    // Replaces both stored kinds with values outside the three known ones.
    text.replace("<LinetypeType value=\"1\" />", "<LinetypeType value=\"99999\" />");
    text.replace("<ColotType value=\"1\" />", "<ColotType value=\"-1\" />");
    // The first pass reads the edited text; the second writes that entity and reads the result, so
    // the unknown kinds must be written back with the same meaning.
    for (const char* pass : {"read", "written and read again"}) {
        SCOPED_TRACE(pass);
        VexlorLine line;
        ASSERT_TRUE(LoadFromXml(text, "o", [&](XmlIO& io) { line.Xmlize(io); }));
        EXPECT_FALSE(line.IsColorByLayer());
        EXPECT_FALSE(line.IsColorByBlock());
        EXPECT_NE(line.GetColorKind(), KindOwn);
        EXPECT_EQ(line.GetColor(), Color::White());  // the layer's, and there is none
        // The own red survives under the unknown kind, even though it is not the colour in use.
        EXPECT_EQ(line.GetOwnColor(), Color(255, 0, 0));
        EXPECT_FALSE(line.IsLinetypeByLayer());
        EXPECT_FALSE(line.IsLinetypeByBlock());
        EXPECT_NE(line.GetLinetypeKind(), KindOwn);
        text = StoreAsXml("o", [&](XmlIO& io) { line.Xmlize(io); });
    }
}

TEST(EntityTransforms, InvolutionsAndFullTurnsGiveTheStartBack)
{
    TestPoint p(gp_Pnt(1, 2, 3));
    // Mirroring (1,2,3) through (5,5,5) gives 2×5 minus each coordinate, (9,8,7); a second mirror
    // restores the start.
    p.MirrorAboutPoint(gp_Pnt(5, 5, 5));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(9, 8, 7), 1e-9));
    p.MirrorAboutPoint(gp_Pnt(5, 5, 5));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, 2, 3), 1e-9));
    // A full turn returns the point within 1e-7, looser than the other checks because the angle 2π
    // is rounded.
    p.Rotate(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2 * M_PI);
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, 2, 3), 1e-7));
    p.MirrorAboutLine(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Dir(0, 0, 1));  // the X axis in the XY plane
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(1, -2, 3), 1e-9));
    // Scaling (1,-2,3) by 2 about the origin gives (2,-4,6); translating by the vector from
    // (0,0,0) to (1,1,1) then gives (3,-3,7).
    p.Scale(gp_Pnt(0, 0, 0), 2);
    p.TranslateFromTo(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 1));
    EXPECT_TRUE(p.P.IsEqual(gp_Pnt(3, -3, 7), 1e-9));
}

}  // namespace
