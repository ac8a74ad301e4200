// Shape entities: snap points, transforms, materials, texture and transparency
// of the presentation, the file form and the redisplay on table changes.
#include <gtest/gtest.h>

#include <set>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <QImage>

#include "DatabaseTestKit.h"
#include "DrawingFileTestKit.h"
#include "display/AIS_TexShape.h"
#include "display/EntityPresentation.h"
#include "database/DbClassRegistry.h"
#include "database/ShapeOps.h"
#include "database/TableDependencies.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorRegion.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "support/Compression.h"
#include "support/XmlIO.h"

namespace {

// A cube of the given size with its minimum corner at (x, y, z); the default is the 10-unit cube
// at the origin, volume 1000 and centre (5, 5, 5).
TopoDS_Shape Box(double x = 0, double y = 0, double z = 0, double size = 10)
{
    return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), size, size, size).Shape();
}

TopoDS_Shape Square(double size = 4)
{
    // A square face of side size on the XY plane starting at the origin, so its area is size
    // squared (16 by default).
    return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, size, 0, size).Face();
}

TopoDS_Shape Compound(const std::vector<TopoDS_Shape>& parts)
{
    // Gathers the parts into one compound without copying, so each part stays shared with the
    // caller's shapes.
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    for (const TopoDS_Shape& s : parts)
        b.Add(c, s);
    return c;
}

double Volume(const TopoDS_Shape& s)
{
    // The mass of the volume properties is the solid's volume, 1000 for the default box.
    GProp_GProps props;
    BRepGProp::VolumeProperties(s, props);
    return props.Mass();
}

double Area(const TopoDS_Shape& s)
{
    // Surface properties give the total face area, e.g. 16 for the default square.
    GProp_GProps props;
    BRepGProp::SurfaceProperties(s, props);
    return props.Mass();
}

int Count(const TopoDS_Shape& s, TopAbs_ShapeEnum type)
{
    // Counts every occurrence the explorer visits, so a box gives 6 faces.
    int n = 0;
    for (TopExp_Explorer it(s, type); it.More(); it.Next())
        ++n;
    return n;
}

gp_Pnt Centre(const TopoDS_Shape& s)
{
    // The middle of the bounding box; the tests compare it with a tolerance of about 1e-6.
    Bnd_Box box;
    BRepBndLib::Add(s, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return gp_Pnt((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
}

bool Meshed(const TopoDS_Shape& s)
{
    // True only if each face carries a triangulation; a shape with no faces counts as meshed.
    for (TopExp_Explorer it(s, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location loc;
        if (BRep_Tool::Triangulation(TopoDS::Face(it.Current()), loc).IsNull())
            return false;
    }
    return true;
}

// ---- the entity itself

TEST(ShapeEntity, NewShapeSharesItsShapeAndTakesItsMaterialByLayer)
{
    const TopoDS_Shape box = Box();
    // The entity keeps the very shape it was given (IsSame), unlike Copy in the next test.
    VexlorShape shape(box);
    EXPECT_TRUE(shape.IsEntity());
    EXPECT_TRUE(shape.IsSurfaced());
    EXPECT_TRUE(shape.GetShape().IsSame(box));
    // A new entity takes its material ByLayer; with no database and no layer object there is
    // nothing to follow, so GetMaterial gives -1.
    EXPECT_TRUE(shape.IsMaterialByLayer());
    EXPECT_EQ(shape.GetMaterial(), -1);  // no layer object
    EXPECT_FALSE(shape.HasMaterial());
    EXPECT_EQ(shape.GetTransparency(), 0.0);
    // A default-built region has no shape yet.
    EXPECT_TRUE(VexlorRegion().GetShape().IsNull());
}

TEST(ShapeEntity, CopiesOwnTheirGeometry)
{
    VexlorShape first(Box());
    first.SetMaterial(7);
    first.SetTransparency(0.3);
    first.SetColor(Color(1, 2, 3));
    // Copy gives a separate object with duplicated geometry, while material, material kind,
    // transparency and colour carry over.
    std::unique_ptr<VexlorDbObject> copy = first.Copy();
    auto& second = dynamic_cast<VexlorShape&>(*copy);
    EXPECT_FALSE(second.GetShape().IsSame(first.GetShape()));
    EXPECT_EQ(second.GetOwnMaterial(), 7);
    EXPECT_EQ(second.GetMaterialKind(), KindOwn);
    EXPECT_EQ(second.GetTransparency(), 0.3);
    EXPECT_EQ(second.GetColor(), Color(1, 2, 3));

    // Moving the copy 100 along X leaves the original centred at (5, 5, 5), which shows the two do
    // not share geometry.
    second.Translate(gp_Vec(100, 0, 0));
    EXPECT_TRUE(Centre(first.GetShape()).IsEqual(gp_Pnt(5, 5, 5), 1e-6));
    EXPECT_TRUE(Centre(second.GetShape()).IsEqual(gp_Pnt(105, 5, 5), 1e-6));
    // CopyShape likewise returns fresh geometry rather than the stored shape.
    EXPECT_FALSE(first.CopyShape().IsSame(first.GetShape()));
}

TEST(ShapeEntity, TransparencyIsClampedWhenSet)
{
    VexlorShape s(Box());
    // SetTransparency returns a pointer to the entity for chaining and clamps into [0, 1]: 1.5
    // gives 1, -2 gives 0, and NaN falls to 0.
    EXPECT_EQ(s.SetTransparency(1.5)->GetTransparency(), 1.0);
    EXPECT_EQ(s.SetTransparency(-2)->GetTransparency(), 0.0);
    EXPECT_EQ(s.SetTransparency(std::nan(""))->GetTransparency(), 0.0);
}

TEST(ShapeEntitySnap, ABoxGivesEveryVertexOccurrenceAndEveryEdgeMiddle)
{
    VexlorShape shape(Box());
    // 48 equals 6 faces × 4 edges × 2 ends and 24 equals 6 × 4, one point per occurrence rather
    // than per distinct vertex (8) or edge (12).
    EXPECT_EQ(shape.GetEndPoints().size(), 48u);
    const PointList mids = shape.GetMidPoints();
    ASSERT_EQ(mids.size(), 24u);
    for (const gp_Pnt& p : mids) {
        // An edge middle of the 10-box: one coordinate 5, the others 0 or 10.
        int halves = 0;
        for (double c : {p.X(), p.Y(), p.Z()}) {
            if (std::abs(c - 5) < 1e-9)
                ++halves;
            else
                EXPECT_TRUE(std::abs(c) < 1e-9 || std::abs(c - 10) < 1e-9) << c;
        }
        // Exactly one coordinate at 5 marks a true edge middle, not a face centre or a corner.
        EXPECT_EQ(halves, 1);
    }
}

TEST(ShapeEntitySnap, ALocatedShapeGivesItsPointsWhereItIs)
{
    gp_Trsf move;
    // The box is raised 100 only through its location, so its points must be read through that
    // location to fall between z 100 and 110.
    move.SetTranslation(gp_Vec(0, 0, 100));
    VexlorShape shape(Box().Moved(TopLoc_Location(move)));
    for (const PointList& points : {shape.GetEndPoints(), shape.GetMidPoints()})
        for (const gp_Pnt& p : points)
            EXPECT_TRUE(p.Z() > 99.99 && p.Z() < 110.01) << p.Z();
}

// ---- transforms

struct TransformCase {
    // Becomes the test's name through the name generator passed to the instantiation below.
    const char* name;
    std::function<void(VexlorEntity&)> apply;
    // Expected volume and bounding-box centre once the transform is applied to the 10-box at the
    // origin.
    double volume;
    gp_Pnt centre;
};

class ShapeEntityTransform : public testing::TestWithParam<TransformCase> {};

TEST_P(ShapeEntityTransform, GivesTheRightSolidAndLeavesTheUndoVersionAlone)
{
    VexlorDatabase db;
    // The box goes in through its own commit so that the transform becomes a separate undo step.
    VexlorTransaction* t = db.StartTransaction();
    const int id = t->Add(std::make_unique<VexlorShape>(Box()));
    t->Commit();

    t = db.StartTransaction();
    // The transform acts on the transaction's writable copy, not on the shape kept for undo.
    GetParam().apply(*t->GetWriteAs<VexlorEntity>(id));
    t->Commit();
    const TopoDS_Shape moved = static_cast<VexlorShape*>(db.GetObjectPtr(id))->GetShape();
    EXPECT_NEAR(Volume(moved), GetParam().volume, 1e-6);
    EXPECT_TRUE(Centre(moved).IsEqual(GetParam().centre, 1e-6));
    // Six faces show the transform kept a box instead of splitting or merging faces.
    EXPECT_EQ(Count(moved, TopAbs_FACE), 6);

    // Undo must bring back the untouched box, volume 1000 centred at (5, 5, 5); a transform that
    // altered the kept geometry in place would fail here.
    ASSERT_TRUE(db.Undo());
    const TopoDS_Shape before = static_cast<VexlorShape*>(db.GetObjectPtr(id))->GetShape();
    EXPECT_NEAR(Volume(before), 1000, 1e-6);
    EXPECT_TRUE(Centre(before).IsEqual(gp_Pnt(5, 5, 5), 1e-6));
}

// Rotating by π about Z maps centre (5, 5, 5) to (-5, -5, 5); scaling by 2 about the origin gives
// volume 8 × 1000 and centre (10, 10, 10); the plane and line mirrors negate x only, the point
// mirror all three coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeEntityTransform,
    testing::Values(
        TransformCase{"Translate", [](VexlorEntity& e) { e.Translate(gp_Vec(1, 2, 3)); }, 1000, gp_Pnt(6, 7, 8)},
        TransformCase{"Rotate", [](VexlorEntity& e) { e.Rotate(gp::OZ(), M_PI); }, 1000, gp_Pnt(-5, -5, 5)},
        TransformCase{"Scale", [](VexlorEntity& e) { e.Scale(gp_Pnt(0, 0, 0), 2); }, 8000, gp_Pnt(10, 10, 10)},
        TransformCase{"MirrorAboutPlane",
                      [](VexlorEntity& e) { e.MirrorAboutPlane(gp_Ax2(gp::Origin(), gp::DX())); }, 1000,
                      gp_Pnt(-5, 5, 5)},
        TransformCase{"MirrorAboutPoint", [](VexlorEntity& e) { e.MirrorAboutPoint(gp_Pnt(0, 0, 0)); }, 1000,
                      gp_Pnt(-5, -5, -5)},
        TransformCase{"MirrorAboutLine",
                      [](VexlorEntity& e) { e.MirrorAboutLine(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0), gp::DZ()); },
                      1000, gp_Pnt(-5, 5, 5)}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

// ---- explode

TEST(ShapeEntityExplode, OneEntityPerPartWithTheAttributes)
{
    // Three disjoint boxes 20 apart in one compound, with colour, material, transparency and layer
    // set so that each part can be checked for them.
    VexlorShape three(Compound({Box(0), Box(20), Box(40)}));
    three.SetColor(Color(10, 20, 30));
    three.SetMaterial(4);
    three.SetTransparency(0.5);
    three.SetLayer(2);
    EntityList parts = three.Explode();
    ASSERT_EQ(parts.size(), 3u);
    for (const auto& part : parts) {
        auto* shape = dynamic_cast<VexlorShape*>(part.get());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetShape().ShapeType(), TopAbs_SOLID);
        EXPECT_NEAR(Volume(shape->GetShape()), 1000, 1e-6);
        EXPECT_EQ(shape->GetColor(), Color(10, 20, 30));
        EXPECT_EQ(shape->GetOwnMaterial(), 4);
        EXPECT_EQ(shape->GetTransparency(), 0.5);
        EXPECT_EQ(shape->GetLayer(), 2);
        // No part may be the same solid as one inside the original compound.
        for (TopExp_Explorer it(three.GetShape(), TopAbs_SOLID); it.More(); it.Next())
            EXPECT_FALSE(shape->GetShape().IsSame(it.Current()));  // geometry of its own
    }

    // A region made of two squares splits into two entities that are still regions.
    VexlorRegion faces(Compound({Square(), Square(2)}));
    EntityList regions = faces.Explode();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_NE(dynamic_cast<VexlorRegion*>(regions[0].get()), nullptr);

    // A single solid has nothing to split, and a VexlorSurfaced gives no parts even from a
    // compound.
    EXPECT_TRUE(VexlorShape(Box()).Explode().empty());
    EXPECT_TRUE(VexlorSurfaced(Compound({Box(0), Box(20)})).Explode().empty());
}

// ---- materials, texture and transparency on the presentation

class ShapeEntityLook : public testing::Test {
protected:
    void SetUp() override
    {
        // Builds one of each table the presentation reads: a red 8×8 texture, a material using it,
        // a plain material with transparency coefficient 0.5, a layer using that plain material
        // with transparency 0.5, and a box whose own material is the textured one.
        VexlorTransaction* t = db.StartTransaction();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        texture = t->Add(std::make_unique<VexlorTexture>("Bricks", image));
        auto m = std::make_unique<VexlorMaterial>();
        m->Name = "Textured";
        m->SetTexture(texture);
        textured = t->Add(std::move(m));
        auto plain = std::make_unique<VexlorMaterial>();
        plain->Name = "Plain";
        plain->SetTransparencyCoefficient(0.5);
        this->plain = t->Add(std::move(plain));
        auto layer = std::make_unique<VexlorLayer>("Glass");
        layer->SetMaterial(this->plain);
        layer->Transparency = 0.5;
        glass = t->Add(std::move(layer));
        auto s = std::make_unique<VexlorShape>(Box());
        s->SetMaterial(textured);
        shape = t->Add(std::move(s));
        // ASSERT inside SetUp stops the test when the commit fails, so the tests can rely on the
        // ids above.
        ASSERT_TRUE(t->Commit());
    }

    template <class F>
    void Change(int id, F change)
    {
        // Each change runs in its own committed transaction, so the database handles it the same
        // way as any other commit.
        VexlorTransaction* t = db.StartTransaction();
        change(*t->GetWrite(id));
        ASSERT_TRUE(t->Commit());
    }
    void ChangeMaterial(const std::function<void(VexlorMaterial&)>& change)
    {
        // The cast relies on the id naming a material, which textured does by construction.
        Change(textured, [&](VexlorDbObject& o) { change(static_cast<VexlorMaterial&>(o)); });
    }
    void ChangeShape(const std::function<void(VexlorShape&)>& change)
    {
        Change(shape, [&](VexlorDbObject& o) { change(static_cast<VexlorShape&>(o)); });
    }
    // Reads the committed object, not a writable copy.
    VexlorShape& Stored() { return static_cast<VexlorShape&>(*db.GetObjectPtr(shape)); }
    Handle(AIS_TexShape) Shown()
    {
        // Builds a fresh presentation from the stored entity; DownCast gives null if the result is
        // not an AIS_TexShape.
        return Handle(AIS_TexShape)::DownCast(BuildPresentation(*db.GetObjectPtr(shape)));
    }

    VexlorDatabase db;
    // Ids filled in by SetUp; -1 until then.
    int texture = -1, textured = -1, plain = -1, glass = -1, shape = -1;
};

TEST_F(ShapeEntityLook, OwnAndByLayerMaterials)
{
    EXPECT_EQ(Stored().GetMaterial(), textured);
    EXPECT_EQ(Stored().GetMaterialObject(), db.GetObjectPtr(textured));

    ChangeShape([&](VexlorShape& s) { s.SetMaterialByLayer(); });  // on layer "0", which has none
    EXPECT_EQ(Stored().GetMaterial(), -1);
    EXPECT_EQ(Stored().GetOwnMaterial(), textured);  // kept for a later switch back
    Handle(AIS_TexShape) shown = Shown();
    ASSERT_FALSE(shown.IsNull());
    // With no material the presentation applies neither a material nor a texture.
    EXPECT_FALSE(shown->HasMaterial());
    EXPECT_FALSE(shown->TextureMapState());

    ChangeShape([&](VexlorShape& s) { s.SetLayer(glass); });
    // On the glass layer the ByLayer material becomes the layer's plain material, which has no
    // texture.
    EXPECT_EQ(Stored().GetMaterial(), plain);
    EXPECT_TRUE(Shown()->HasMaterial());
    EXPECT_FALSE(Shown()->TextureMapState());

    ChangeShape([&](VexlorShape& s) { s.SetMaterial(glass); });  // a layer, not a material
    EXPECT_EQ(Stored().GetMaterial(), glass);
    // GetMaterial gives back the layer id unchanged, but that id does not resolve to a material
    // object, so the presentation shows no material.
    EXPECT_EQ(Stored().GetMaterialObject(), nullptr);
    EXPECT_FALSE(Shown()->HasMaterial());

    VexlorShape odd(Box());
    // The shape is still ByLayer here, so the id stored by ReplaceOwnMaterial goes unused and the
    // layer's plain material wins.
    odd.ReplaceOwnMaterial(textured);
    odd.SetDatabase(&db);
    odd.SetLayer(glass);
    EXPECT_EQ(odd.GetMaterial(), plain);
}

TEST_F(ShapeEntityLook, AMaterialWithATextureMapsItsFile)
{
    Handle(AIS_TexShape) shown = Shown();
    EXPECT_TRUE(shown->HasMaterial());
    // The presentation must map the texture's own file, compared as the same path string.
    EXPECT_TRUE(shown->TextureMapState());
    const QString file = static_cast<VexlorTexture*>(db.GetObjectPtr(texture))->GetTextureFile();
    EXPECT_EQ(QString::fromUtf8(shown->TextureFile().ToCString()), file);
    EXPECT_FALSE(shown->TextureModulate());
    // Modulate is off by default and follows the material once it changes.
    ChangeMaterial([](VexlorMaterial& m) { m.SetTextureModulate(true); });
    EXPECT_TRUE(Shown()->TextureModulate());
}

struct ScaleCase {
    // Material settings go in; the expected U and V scales of the presentation come out.
    double ratio, scale;
    bool keepAspect, tile;
    double u, v;
};

class ShapeEntityTextureScale : public ShapeEntityLook, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ShapeEntityTextureScale, FollowsRatioScaleKeepAspectAndTile)
{
    const ScaleCase c = GetParam();
    ChangeMaterial([&](VexlorMaterial& m) {
        m.SetTextureRatio(c.ratio).SetTextureScale(c.scale).SetTextureKeepAspect(c.keepAspect).SetTextureTile(c.tile);
    });
    Handle(AIS_TexShape) shown = Shown();
    // Ratio 2 with scale 3 gives U 6 (3 × 2) and V 3; ratio 0.5 gives U 3 and V 6 (3 / 0.5);
    // keep-aspect without tile gives 3 and 3.
    EXPECT_DOUBLE_EQ(shown->TextureScaleU(), c.u);
    EXPECT_DOUBLE_EQ(shown->TextureScaleV(), c.v);
    EXPECT_EQ(bool(shown->TextureTile()), c.tile);
    EXPECT_EQ(bool(shown->TextureRepeat()), c.tile);
    // Keep-aspect reaches the presentation only when tiling is off; tile and repeat follow the
    // tile flag, and the repeat counts stay at 1.
    EXPECT_EQ(bool(shown->TextureKeepAspect()), c.keepAspect && !c.tile);
    EXPECT_EQ(shown->URepeat(), 1.0);
    EXPECT_EQ(shown->VRepeat(), 1.0);
}

// Scale 0 with ratio 4 gives U 4 and V 1, the values scale 1 would give.
INSTANTIATE_TEST_SUITE_P(Table, ShapeEntityTextureScale,
                         testing::Values(ScaleCase{2, 3, false, false, 6, 3},    //
                                         ScaleCase{0.5, 3, false, false, 3, 6},  //
                                         ScaleCase{2, 3, true, false, 3, 3},     //
                                         ScaleCase{1, 3, false, false, 3, 3},    //
                                         ScaleCase{2, 3, false, true, 6, 3},     // tile: the ratio still applies
                                         ScaleCase{2, 3, true, true, 3, 3},      // tile wins over keep-aspect
                                         ScaleCase{4, 0, false, false, 4, 1}));  // a zero scale counts as 1

TEST(ShapeEntityTransparency, CombinesLayerMaterialAndOwn)
{
    // Each case agrees with 1 − (1 − a)(1 − b)(1 − c) after clamping each value to [0, 1]: 0.5 and
    // 0.5 give 1 − 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(CombinedTransparency(0.5, 0.5, 0), 0.75);
    EXPECT_DOUBLE_EQ(CombinedTransparency(0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(CombinedTransparency(0.5, 0, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(CombinedTransparency(7, -3, 0), 1);  // clamped, never thrown
    // NaN counts as 0, so only the 0.2 remains.
    EXPECT_DOUBLE_EQ(CombinedTransparency(std::nan(""), 0.2, 0), 0.2);
}

TEST_F(ShapeEntityLook, PresentationTransparencyFromLayerMaterialAndOwn)
{
    ChangeShape([&](VexlorShape& s) { s.SetLayer(glass); s.SetMaterialByLayer(); });
    // Layer 0.5 and the layer's plain material at 0.5 combine to 1 − 0.5 × 0.5 = 0.75.
    EXPECT_NEAR(Shown()->Transparency(), 0.75, 1e-6);

    // Without a layer: no layer transparency, no ByLayer material.
    ChangeShape([&](VexlorShape& s) { s.SetLayer(-1); s.SetMaterial(plain); s.SetTransparency(0.2); });
    // Material 0.5 and own 0.2 give 1 − 0.5 × 0.8 = 0.6.
    EXPECT_NEAR(Shown()->Transparency(), 0.6, 1e-6);

    // Out-of-range values set straight into the tables are clamped at display time.
    Change(glass, [](VexlorDbObject& o) { static_cast<VexlorLayer&>(o).Transparency = 7; });
    Change(plain, [](VexlorDbObject& o) { static_cast<VexlorMaterial&>(o).TransparencyCoefficient = -3; });
    // The layer's 7 clamps to 1, which makes the result 1 whatever the material's -3 clamps to.
    ChangeShape([&](VexlorShape& s) { s.SetLayer(glass); s.SetMaterialByLayer(); });
    Handle(AIS_TexShape) shown;
    // Building the presentation must not throw on out-of-range table values.
    ASSERT_NO_THROW(shown = Shown());
    EXPECT_NEAR(shown->Transparency(), 1.0, 1e-6);
}

// ---- redisplay when a table the entity uses changes

class ShapeEntityRedisplay : public ShapeEntityLook {
protected:
    void SetUp() override
    {
        // The display is attached before the base SetUp so that every later commit reaches it.
        db.SetDisplay(display);
        ShapeEntityLook::SetUp();
        VexlorTransaction* t = db.StartTransaction();
        auto onGlass = std::make_unique<VexlorShape>(Box(20));
        onGlass->SetLayer(glass);
        byLayer = t->Add(std::move(onGlass));
        noMaterial = t->Add(std::make_unique<VexlorShape>(Box(40)));  // layer "0" has none
        auto other = std::make_unique<VexlorShape>(Box(60));
        other->SetMaterial(plain);
        ownPlain = t->Add(std::move(other));
        ASSERT_TRUE(t->Commit());
        // Drops what the setup commits recorded, so each test sees only its own changes.
        display->Clear();
    }

    std::set<int> Redisplayed() const
    {
        std::set<int> ids;
        for (const auto& call : display->calls)
            if (call.op == "redisplay")
                ids.insert(call.id);
        return ids;
    }

    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    int byLayer = -1, noMaterial = -1, ownPlain = -1;
};

TEST_F(ShapeEntityRedisplay, AMaterialChangeRedisplaysItsUsersOwnAndByLayer)
{
    Change(plain, [](VexlorDbObject& o) { static_cast<VexlorMaterial&>(o).SetShininess(0.9); });
    // plain is the glass layer's material and ownPlain's own one, so both redisplay; shape
    // (textured) and noMaterial do not.
    EXPECT_EQ(Redisplayed(), (std::set<int>{byLayer, ownPlain}));
}

TEST_F(ShapeEntityRedisplay, ATextureChangeRedisplaysTheUsersOfItsMaterials)
{
    // The texture file name is read before the change so that a new file can be told apart
    // afterwards.
    const QString before = QString::fromUtf8(Shown()->TextureFile().ToCString());
    display->Clear();
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    Change(texture, [&](VexlorDbObject& o) { static_cast<VexlorTexture&>(o).SetImage(blue); });
    // Only the fixture's box uses the textured material, so it alone is redisplayed.
    EXPECT_EQ(Redisplayed(), std::set<int>{shape});
    const QString after = QString::fromUtf8(
        Handle(AIS_TexShape)::DownCast(BuildPresentation(*db.GetObjectPtr(shape)))->TextureFile().ToCString());
    // The presentation must point at a different file holding the blue image instead of the red
    // one.
    EXPECT_NE(after, before);
    EXPECT_EQ(QImage(after).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ShapeEntityRedisplay, ALayerMaterialSwitchRedisplaysItsByLayerShapes)
{
    Change(glass, [&](VexlorDbObject& o) { static_cast<VexlorLayer&>(o).SetMaterial(textured); });
    // Only byLayer takes its material from glass; ownPlain keeps its own, so the switch to
    // textured redisplays one shape and turns its texture mapping on.
    EXPECT_EQ(Redisplayed(), std::set<int>{byLayer});
    EXPECT_TRUE(Handle(AIS_TexShape)::DownCast(BuildPresentation(*db.GetObjectPtr(byLayer)))->TextureMapState());
}

TEST(ShapeEntityDependencies, OwnByLayerAndNone)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    auto layer = std::make_unique<VexlorLayer>("L");
    // Material 5 need not exist; only its id is compared.
    layer->SetMaterial(5);
    const int l = t->Add(std::move(layer));
    t->Commit();
    auto byLayer = std::make_unique<VexlorShape>(Box());
    // byLayer stays outside the database but is given it so its layer's material can be looked up.
    byLayer->SetDatabase(&db);
    byLayer->SetLayer(l);
    auto own = std::make_unique<VexlorShape>(Box());
    own->SetMaterial(5);
    own->SetLayer(l);
    // The sets are changed material ids, then changed layer ids: a ByLayer shape depends both on
    // its layer's material (5) and on the layer itself.
    EXPECT_TRUE(DependsOnChangedMaterial(*byLayer, IdSet{5}, IdSet{}));
    EXPECT_TRUE(DependsOnChangedMaterial(*byLayer, IdSet{}, IdSet{l}));
    EXPECT_FALSE(DependsOnChangedMaterial(*byLayer, IdSet{6}, IdSet{}));
    EXPECT_TRUE(DependsOnChangedMaterial(*own, IdSet{5}, IdSet{}));
    EXPECT_FALSE(DependsOnChangedMaterial(*own, IdSet{6}, IdSet{l}));  // its layer's material is not its own
    TestPoint point;
    // A point is expected not to depend on the changed material 5.
    EXPECT_FALSE(DependsOnChangedMaterial(point, IdSet{5}, IdSet{}));
}

// ---- meshing ahead of the display

class MeshCheckingDisplay : public RecordingDisplay {
public:
    // What the drawing's display prepares on the committing thread.
    void Prepare(VexlorDbObject& entity) override { PrepareForDisplay(entity); }
    void Batch(const std::function<void()>& work) override
    {
        // Records, for each watched shape, whether its faces were already triangulated before the
        // batch work runs.
        for (const TopoDS_Shape& s : watch)
            meshedBeforeBatch.push_back(Meshed(s));
        RecordingDisplay::Batch(work);
    }
    std::vector<TopoDS_Shape> watch;
    std::vector<bool> meshedBeforeBatch;
};

TEST(ShapeEntityMesh, TheCommitMeshesBeforeTheDisplayBatch)
{
    VexlorDatabase db;
    auto display = std::make_shared<MeshCheckingDisplay>();
    db.SetDisplay(display);
    const TopoDS_Shape box = Box();
    ASSERT_FALSE(Meshed(box));
    // The entity shares box, so meshing the entity's shape shows up through box.
    display->watch = {box};
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorShape>(box));  // shares the shape
    t->Commit();
    ASSERT_EQ(display->meshedBeforeBatch.size(), 1u);
    // One watched shape, already meshed when the batch began: the commit meshes the entity before
    // handing work to the display.
    EXPECT_TRUE(display->meshedBeforeBatch[0]);
}

// ---- file

QByteArray Write(VexlorDbObject& o, const char* root)
{
    // Serialises only this object under the given root element.
    return StoreAsXml(root, [&](XmlIO& io) { o.Xmlize(io); }, false);
}

bool Read(const QByteArray& text, VexlorDbObject& o, const char* root)
{
    // False when the text cannot be loaded under that root or the object rejects its content.
    return LoadFromXml(text, root, [&](XmlIO& io) { o.Xmlize(io); });
}

TEST_F(ShapeEntityLook, FileRoundTripOfASolid)
{
    ChangeShape([](VexlorShape& s) { s.SetTransparency(0.25); s.SetColor(Color(9, 8, 7)); });
    const QByteArray text = Write(Stored(), "VexlorShape");
    // MaterialType 0 is what this own-material shape writes, followed by the material handle, the
    // transparency and the shape data.
    for (const char* tag : {"<MaterialType value=\"0\"", "<MaterialHandle value=", "<Transparency value=", "<shape>"})
        EXPECT_TRUE(text.contains(tag)) << tag;
    EXPECT_LT(text.indexOf("ColotType"), text.indexOf("MaterialType"));  // after the entity's own elements

    VexlorShape back;
    ASSERT_TRUE(Read(text, back, "VexlorShape"));
    EXPECT_EQ(back.GetMaterialKind(), KindOwn);
    EXPECT_EQ(back.GetOwnMaterial(), db.GetObjectPtr(textured)->GetHandle());  // a handle until resolved
    EXPECT_EQ(back.GetTransparency(), 0.25);
    EXPECT_EQ(back.GetColor(), Color(9, 8, 7));
    EXPECT_NEAR(Volume(back.GetShape()), 1000, 1e-6);
    // The solid's geometry survives: volume 1000 and 6 faces.
    EXPECT_EQ(Count(back.GetShape(), TopAbs_FACE), 6);
}

TEST_F(ShapeEntityLook, TheFileHoldsTheEffectiveMaterial)
{
    ChangeShape([&](VexlorShape& s) { s.SetLayer(glass); s.SetMaterialByLayer(); });
    VexlorShape back;
    ASSERT_TRUE(Read(Write(Stored(), "VexlorShape"), back, "VexlorShape"));
    // The kind stays ByLayer, but the written handle is the layer's plain material, the one in
    // effect when the shape was written.
    EXPECT_EQ(back.GetMaterialKind(), KindByLayer);
    EXPECT_EQ(back.GetOwnMaterial(), db.GetObjectPtr(plain)->GetHandle());
}

TEST(ShapeEntityFile, FileRoundTripOfARegion)
{
    VexlorRegion region(Square(4));
    VexlorRegion back;
    ASSERT_TRUE(Read(Write(region, "VexlorRegion"), back, "VexlorRegion"));
    EXPECT_EQ(back.GetShape().ShapeType(), TopAbs_FACE);
    // The 4 × 4 square reads back as a face of area 16 with no own material (-1).
    EXPECT_NEAR(Area(back.GetShape()), 16, 1e-9);
    EXPECT_EQ(back.GetOwnMaterial(), -1);
}

TEST(ShapeEntityFile, AShapeThatCannotBeReadFailsTheRead)
{
    VexlorShape good(Box());
    const QByteArray text = Write(good, "VexlorShape");
    // 7 is the length of "<shape>", so start is the first byte of the shape text.
    const int start = text.indexOf("<shape>") + 7, end = text.indexOf("</shape>");
    ASSERT_GT(end, start);
    // Valid base64 of compressed text that is not a complete shape, so decoding succeeds but
    // reading the shape must fail.
    const QByteArray garbage = ToBase64(GzipCompress("CASCADE Topology V1, (c) Matra-Datavision\nLocations 1\n?"));
    for (const QByteArray& shape : {QByteArray("not base64 at all"), garbage, QByteArray()}) {
        QByteArray bad = text;
        bad.replace(start, end - start, shape);
        VexlorShape back;
        EXPECT_FALSE(Read(bad, back, "VexlorShape")) << shape.constData();
    }
    QByteArray missing = text;
    // Removes everything from "<shape>" through the 8 bytes of "</shape>", so the element is gone
    // entirely.
    missing.remove(start - 7, end + 8 - (start - 7));
    VexlorShape back;
    EXPECT_FALSE(Read(missing, back, "VexlorShape"));
}

TEST(ShapeEntityFile, OutOfRangeTransparencyIsClampedWhenRead)
{
    VexlorShape s(Box());
    QByteArray text = Write(s, "VexlorShape");
    // The default transparency 0 is written as "0"; this rewrites it to 3.5, which must read back
    // as 1.
    text.replace("<Transparency value=\"0\"", "<Transparency value=\"3.5\"");
    VexlorShape back;
    ASSERT_TRUE(Read(text, back, "VexlorShape"));
    EXPECT_EQ(back.GetTransparency(), 1.0);
}

TEST(ShapeEntityFile, TheMaterialHandleResolvesToAnId)
{
    RegisterDbClasses();
    VexlorDatabase db;
    // An empty object list, so ids come only from the appends below.
    db.ClearObjects();
    // Each object gets its file handle before being appended; the returned value is its id.
    auto add = [&](std::unique_ptr<VexlorDbObject> o, int handle) {
        o->SetHandle(handle);
        return db.AppendObject(std::move(o));
    };
    auto shape = [](int materialHandle) {
        auto s = std::make_unique<VexlorShape>(Box());
        // Before resolving, the material value holds a handle (30 is the material's handle).
        s->SetMaterial(materialHandle);
        return s;
    };
    const int material = add(std::make_unique<VexlorMaterial>(), 30);
    const int uses = add(shape(30), 31);
    const int none = add(shape(-1), 32);
    const int dangling = add(shape(77), 33);
    // Maps handles to ids: 30 becomes the material's id, -1 stays -1, and 77, which no object
    // carries, becomes -1.
    db.ResolveHandles();
    auto materialOf = [&](int id) { return static_cast<VexlorShape*>(db.GetObjectPtr(id))->GetMaterial(); };
    EXPECT_EQ(materialOf(uses), material);
    EXPECT_EQ(materialOf(none), -1);
    EXPECT_EQ(materialOf(dangling), -1);
}

TEST(ShapeEntityFile, TheClassesAreRegisteredUnderTheirNames)
{
    RegisterDbClasses();
    for (const char* name : {"VexlorShape", "VexlorSurfaced", "VexlorRegion"}) {
        // Creating by class name must give a surfaced object that reports the same name.
        std::unique_ptr<VexlorDbObject> o = DbClassRegistry::CreateInstance(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(o->IsSurfaced());
        EXPECT_EQ(o->GetClassName(), name);
    }
}

TEST(ShapeEntityDrawing, SolidsAndRegionsGoThroughAWholeDrawing)
{
    RegisterDbClasses();
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    auto m = std::make_unique<VexlorMaterial>();
    m->Name = "Steel";
    const int steel = t->Add(std::move(m));
    auto solid = std::make_unique<VexlorShape>(Box());
    solid->SetMaterial(steel);
    solid->SetTransparency(0.5);
    const int solidId = t->Add(std::move(solid));
    const int regionId = t->Add(std::make_unique<VexlorRegion>(Square(3)));
    ASSERT_TRUE(t->Commit());

    // The reloaded database must keep the ids, so steel is found under its old id and by its name.
    std::unique_ptr<VexlorDatabase> back = reloaded(db);
    auto* solidBack = dynamic_cast<VexlorShape*>(back->GetObjectPtr(solidId));
    auto* regionBack = dynamic_cast<VexlorRegion*>(back->GetObjectPtr(regionId));
    ASSERT_NE(solidBack, nullptr);
    ASSERT_NE(regionBack, nullptr);
    EXPECT_EQ(solidBack->GetMaterial(), steel);
    EXPECT_EQ(solidBack->GetMaterialObject()->Name, "Steel");
    EXPECT_EQ(solidBack->GetTransparency(), 0.5);
    EXPECT_NEAR(Volume(solidBack->GetShape()), 1000, 1e-6);
    // The region was never given a material, so it reads back ByLayer, with area 9 for its 3 × 3
    // square.
    EXPECT_TRUE(regionBack->IsMaterialByLayer());
    EXPECT_NEAR(Area(regionBack->GetShape()), 9, 1e-9);
}

TEST(ShapeEntityDrawing, ABrokenShapeFailsTheLoadAndChangesNothing)
{
    RegisterDbClasses();
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorShape>(Box()));
    ASSERT_TRUE(t->Commit());
    QByteArray text = fileOf(db);
    const int start = text.indexOf("<shape>") + 7, end = text.indexOf("</shape>");
    ASSERT_GT(end, start);
    // Overwrites 20 bytes, 10 into the shape text, with "!!!!", breaking that solid's data.
    text.replace(start + 10, 20, "!!!!");

    VexlorDatabase target;
    // Snapshot of the empty target; a failed load must leave it equal to this.
    const DatabaseState before(target);
    QString error;
    EXPECT_FALSE(LoadDrawingXml(target, text, {}, &error));
    EXPECT_TRUE(DatabaseState(target) == before);
}

// The solids of a drawing are decoded together, on several threads: each
// lands in its own entity, and one that cannot be read still fails the whole
// load.
TEST(ShapeEntityDrawing, ManySolidsReadBackEachIntoItsOwnEntity)
{
    RegisterDbClasses();
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    std::vector<std::pair<int, double>> sizes;
    for (int i = 0; i < 40; ++i) {
        // Sizes 1, 1.25 and so on up to 10.75, each cube 20 further along X, so volume and
        // position tell the solids apart.
        const double size = 1 + i * 0.25;
        sizes.emplace_back(t->Add(std::make_unique<VexlorShape>(Box(i * 20.0, 0, 0, size))), size);
    }
    ASSERT_TRUE(t->Commit());
    QByteArray text = fileOf(db);

    std::unique_ptr<VexlorDatabase> back = reloaded(db);
    for (const auto& [id, size] : sizes) {
        auto* solid = dynamic_cast<VexlorShape*>(back->GetObjectPtr(id));
        ASSERT_NE(solid, nullptr) << id;
        EXPECT_NEAR(Volume(solid->GetShape()), size * size * size, 1e-6) << id;
        // The index is taken as id minus the first id, so the expected X centre is index × 20 plus
        // half the size; this holds only while the ids run consecutively.
        EXPECT_NEAR(Centre(solid->GetShape()).X(), (id - sizes.front().first) * 20.0 + size / 2, 1e-9) << id;
    }

    int at = 0;
    // Finds the 25th of the 40 shape elements, so a solid other than the first or last is damaged.
    for (int i = 0; i < 25; ++i)
        at = text.indexOf("<shape>", at) + 7;
    text.replace(at + 10, 20, "!!!!");
    VexlorDatabase target;
    const DatabaseState before(target);
    QString error;
    // One bad solid out of 40 must fail the whole load and leave the target as it was.
    EXPECT_FALSE(LoadDrawingXml(target, text, {}, &error));
    EXPECT_TRUE(DatabaseState(target) == before);
}

} // namespace
