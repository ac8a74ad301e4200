/*
 * Tests VexlorMaterial as a plain value, as part of the drawing file and as a database object. The
 * value tests cover the defaults, the mapping of coefficients, colours and activity flags to a
 * Graphic3d_MaterialAspect, clamping by setters and at display time, copying and equality. The
 * file tests write and read the object through StoreAsXml and LoadFromXml with its own Xmlize. The
 * database tests check that texture handles resolve to object ids and that a committed material
 * writes its texture's handle. The TextureDependency fixture builds a texture, a material using
 * it, layer "0" using the material and two points, then counts the redisplays a texture edit
 * records.
 */
#include <gtest/gtest.h>

#include <Standard_Failure.hxx>

#include <QImage>
#include <cmath>
#include <functional>
#include <limits>

#include "DatabaseTestKit.h"
#include "database/DbClassRegistry.h"
#include "database/TableDependencies.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "support/XmlIO.h"

namespace {

// Fed to setters, to public fields and to the cases below; each case expects NaN to come out as a
// finite value, never as NaN.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Expected colours are built from the same sRGB values the material's 0-255 channels give, so both
// sides go through the same colour conversion before Red(), Green() and Blue() are compared.
Quantity_Color srgb(double r, double g, double b) { return Quantity_Color(r, g, b, Quantity_TOC_sRGB); }
const Quantity_Color black(Quantity_NOC_BLACK);
const Quantity_Color white = srgb(1, 1, 1);

// Compares each channel within 1e-6 so that float rounding in the aspect does not fail a case; the
// label names the failing case.
void expectColor(const Quantity_Color& actual, const Quantity_Color& expected, const char* what)
{
    EXPECT_NEAR(actual.Red(), expected.Red(), 1e-6) << what;
    EXPECT_NEAR(actual.Green(), expected.Green(), 1e-6) << what;
    EXPECT_NEAR(actual.Blue(), expected.Blue(), 1e-6) << what;
}

// A new material is physical, with diffuse, ambient and specular active at coefficient 1 and
// white, emission inactive at 0, no texture and an empty name.
TEST(Material, Defaults)
{
    VexlorMaterial m;
    EXPECT_TRUE(m.IsMaterial());
    EXPECT_TRUE(m.Physical);
    EXPECT_EQ(m.DiffuseCoefficient, 1.0);
    EXPECT_EQ(m.AmbientCoefficient, 1.0);
    EXPECT_EQ(m.SpecularCoefficient, 1.0);
    EXPECT_EQ(m.EmissiveCoefficient, 0.0);
    EXPECT_TRUE(m.DiffuseActivity && m.AmbientActivity && m.SpecularActivity);
    EXPECT_FALSE(m.EmissiveActivity);
    for (const Color& c : {m.DiffuseColor, m.AmbientColor, m.SpecularColor, m.EmissiveColor})
        EXPECT_EQ(c, Color::White());
    EXPECT_EQ(m.TransparencyCoefficient, 0.0);
    EXPECT_EQ(m.Shininess, 0.2);
    EXPECT_EQ(m.EnvReflexion, 0.0);
    EXPECT_FALSE(m.HasTexture());
    EXPECT_EQ(m.GetTextureObject(), nullptr);
    EXPECT_EQ(m.TextureScale, 1.0);
    EXPECT_EQ(m.TextureRatio, 1.0);
    EXPECT_FALSE(m.TextureTile || m.TextureKeepAspect || m.TextureModulate);
    EXPECT_EQ(m.Name, "");
}

// Each component is its colour scaled by its coefficient (on the 0-255 channels,
// read as sRGB), black when inactive.
TEST(Material, KernelAspectMapping)
{
    // Each case runs its setUp on a fresh material, then checks the four aspect colours,
    // transparency, shininess and material type it expects.
    struct Case {
        const char* what;
        std::function<void(VexlorMaterial&)> setUp;
        Quantity_Color diffuse, ambient, specular, emissive;
        float transparency, shininess;
        Graphic3d_TypeOfMaterial type;
    };
    const Case cases[] = {
        {"defaults", [](VexlorMaterial&) {}, white, white, white, black, 0.f, 0.2f, Graphic3d_MATERIAL_PHYSIC},
        {"coefficients scale the colours",
         [](VexlorMaterial& m) {
             // Worked case: (200, 100, 50) at 0.5 gives (100, 50, 25), compared as srgb(100/255,
             // 50/255, 25/255); red at 0.25 gives srgb(0.25, 0, 0); the blue specular at
             // coefficient 0 is black although still active.
             m.SetDiffuseColor(Color(200, 100, 50)).SetDiffuseCoefficient(0.5);
             m.SetAmbientColor(Color(255, 0, 0)).SetAmbientCoefficient(0.25);
             m.SetSpecularColor(Color(0, 0, 255)).SetSpecularCoefficient(0);
         },
         srgb(100 / 255., 50 / 255., 25 / 255.), srgb(0.25, 0, 0), black, black, 0.f, 0.2f,
         Graphic3d_MATERIAL_PHYSIC},
        {"inactive components are black",
         [](VexlorMaterial& m) { m.SetDiffuseActivity(false).SetAmbientActivity(false).SetSpecularActivity(false); },
         black, black, black, black, 0.f, 0.2f, Graphic3d_MATERIAL_PHYSIC},
        {"an active emission glows",
         [](VexlorMaterial& m) {
             // The emissive coefficient defaults to 0, so the activity flag alone would still give
             // black; both are set here.
             m.SetEmissiveActivity(true).SetEmissiveCoefficient(1).SetEmissiveColor(Color(0, 255, 0));
         },
         white, white, white, srgb(0, 1, 0), 0.f, 0.2f, Graphic3d_MATERIAL_PHYSIC},
        {"transparency, shininess and an artificial material",
         [](VexlorMaterial& m) { m.SetTransparencyCoefficient(0.4).SetShininess(0.9).SetPhysical(false); }, white,
         white, white, black, 0.4f, 0.9f, Graphic3d_MATERIAL_ASPECT},
        {"a Null colour counts as white", [](VexlorMaterial& m) { m.SetDiffuseColor(Color::Null()); }, white, white,
         white, black, 0.f, 0.2f, Graphic3d_MATERIAL_PHYSIC},
    };
    // A fresh material per case keeps one case's setters from leaking into the next.
    for (const Case& c : cases) {
        VexlorMaterial m;
        c.setUp(m);
        const Graphic3d_MaterialAspect a = m.GetMaterialAspect();
        expectColor(a.DiffuseColor(), c.diffuse, c.what);
        expectColor(a.AmbientColor(), c.ambient, c.what);
        expectColor(a.SpecularColor(), c.specular, c.what);
        expectColor(a.EmissiveColor(), c.emissive, c.what);
        // The aspect returns float values, hence EXPECT_FLOAT_EQ against the float fields of the
        // case.
        EXPECT_FLOAT_EQ(a.Transparency(), c.transparency) << c.what;
        EXPECT_FLOAT_EQ(a.Shininess(), c.shininess) << c.what;
        EXPECT_EQ(a.MaterialType(), c.type) << c.what;
    }
}

// In each row the seven fraction setters clamp to [0, 1] and NaN gives 0, while the texture ratio
// is kept only when positive and finite and becomes 1 otherwise. For example, -0.5 gives fraction
// 0 and ratio 1, 50 gives 1 and 50, and infinity gives 1 and 1.
TEST(Material, SettersClampFractionsAndKeepAnySoundRatio)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, fraction, ratio;
    } cases[] = {{0.3, 0.3, 0.3}, {-0.5, 0.0, 1.0}, {1.5, 1.0, 1.5}, {0.0, 0.0, 1.0},
                 {50, 1.0, 50.0}, {nan, 0.0, 1.0},  {inf, 1.0, 1.0}, {0.01, 0.01, 0.01}};
    for (const Case& c : cases) {
        VexlorMaterial m;
        // The setters return the material, so calls chain; every fraction setter gets the same
        // input so that one row checks them all.
        m.SetDiffuseCoefficient(c.in).SetAmbientCoefficient(c.in).SetSpecularCoefficient(c.in);
        m.SetEmissiveCoefficient(c.in).SetTransparencyCoefficient(c.in).SetShininess(c.in).SetEnvReflexion(c.in);
        m.SetTextureRatio(c.in);
        for (double v : {m.DiffuseCoefficient, m.AmbientCoefficient, m.SpecularCoefficient, m.EmissiveCoefficient,
                         m.TransparencyCoefficient, m.Shininess, m.EnvReflexion})
            EXPECT_EQ(v, c.fraction) << c.in;
        EXPECT_EQ(m.TextureRatio, c.ratio) << c.in;
    }
    VexlorMaterial m;
    m.SetTextureScale(25);  // the scale has no bounds
    EXPECT_EQ(m.TextureScale, 25);
}

// The fields are public and can be written past the setters, so GetMaterialAspect itself must
// bound them. Transparency 1.5 becomes 1, shininess -2 becomes 0, diffuse coefficient 3 gives
// white and a NaN ambient coefficient gives black.
TEST(Material, OutOfRangeFieldsNeverThrowAtDisplayTime)
{
    VexlorMaterial m;
    m.TransparencyCoefficient = 1.5;
    m.Shininess = -2;
    m.DiffuseCoefficient = 3;
    m.AmbientCoefficient = nan;
    Graphic3d_MaterialAspect a;
    // ASSERT stops the test if building the aspect throws, so the checks below never read a
    // half-built aspect.
    ASSERT_NO_THROW(a = m.GetMaterialAspect());
    EXPECT_FLOAT_EQ(a.Transparency(), 1.f);
    EXPECT_FLOAT_EQ(a.Shininess(), 0.f);
    expectColor(a.DiffuseColor(), white, "diffuse clamped to 1");
    expectColor(a.AmbientColor(), black, "NaN ambient gives 0");
}

// The named constructor copies every parameter of the source and takes a new name; an optional
// third argument replaces the texture id.
TEST(Material, NamedCopyKeepsParametersAndTexture)
{
    VexlorMaterial wood;
    wood.SetDiffuseColor(Color(120, 80, 40)).SetShininess(0.7).SetTextureScale(3).SetTextureTile(true);
    wood.SetTexture(9);
    wood.Name = "Wood";
    VexlorMaterial oak("Oak", wood);
    EXPECT_EQ(oak.Name, "Oak");
    EXPECT_EQ(oak.GetTexture(), 9);
    // IsEqual compares the name as well, so renaming back makes the two equal again.
    EXPECT_FALSE(oak.IsEqual(wood));  // only the name differs
    oak.Name = "Wood";
    EXPECT_TRUE(oak.IsEqual(wood));

    VexlorMaterial pine("Pine", wood, 4);
    EXPECT_EQ(pine.GetTexture(), 4);
    EXPECT_EQ(pine.DiffuseColor, Color(120, 80, 40));

    VexlorMaterial other;
    other.SetHandle(77);
    // Assign copies the material parameters but keeps the target's own handle.
    other.Assign(wood);
    EXPECT_TRUE(other.IsEqual(wood));
    EXPECT_EQ(other.GetHandle(), 77);  // the base fields stay
}

// Each lambda moves exactly one field away from its default; IsEqual must report the difference,
// and the counter labels which change was missed.
TEST(Material, EqualityNoticesEveryTextureField)
{
    const std::function<void(VexlorMaterial&)> changes[] = {
        [](VexlorMaterial& m) { m.SetTexture(2); },        [](VexlorMaterial& m) { m.SetTextureScale(2); },
        [](VexlorMaterial& m) { m.SetTextureRatio(2); },   [](VexlorMaterial& m) { m.SetTextureTile(true); },
        [](VexlorMaterial& m) { m.SetTextureModulate(true); },
        [](VexlorMaterial& m) { m.SetTextureKeepAspect(true); },
        [](VexlorMaterial& m) { m.SetEnvReflexion(0.5); }, [](VexlorMaterial& m) { m.SetPhysical(false); },
    };
    int i = 0;
    for (const auto& change : changes) {
        VexlorMaterial a, b;
        change(b);
        EXPECT_FALSE(a.IsEqual(b)) << "change " << i++;
    }
}

// Each fraction is multiplied by 255 and truncated: 0.5 gives 127.5, so 127, and 0.999 gives
// 254.745, so 254.
TEST(Material, ColorFromFractionsTruncates)
{
    EXPECT_EQ(ColorFromFractions(0.5, 0.5, 0.5), Color(127, 127, 127));
    EXPECT_EQ(ColorFromFractions(1, 0, 0.999), Color(255, 0, 254));
}

// ---- drawing file

QByteArray store(VexlorDbObject& o)
{
    // Writes the object through its own Xmlize under a root element named VexlorMaterial.
    return StoreAsXml("VexlorMaterial", [&](XmlIO& io) { o.Xmlize(io); }, false);
}

// Returns what LoadFromXml reports; the tests assert it is true before they look at any field.
bool load(const QByteArray& text, VexlorDbObject& o)
{
    return LoadFromXml(text, "VexlorMaterial", [&](XmlIO& io) { o.Xmlize(io); });
}

// Every field is moved off its default, and the name holds characters that XML must escape, so the
// round trip checks both the values and the escaping.
TEST(MaterialFile, RoundTripKeepsEveryField)
{
    VexlorMaterial m;
    m.SetPhysical(false).SetDiffuseCoefficient(0.8).SetDiffuseColor(Color(10, 20, 30)).SetDiffuseActivity(false);
    m.SetAmbientCoefficient(0.125).SetAmbientColor(Color(40, 50, 60));
    m.SetSpecularCoefficient(0.3).SetSpecularColor(Color(70, 80, 90)).SetSpecularActivity(false);
    m.SetEmissiveCoefficient(0.1).SetEmissiveColor(Color(1, 2, 3)).SetEmissiveActivity(true);
    m.SetTransparencyCoefficient(0.35).SetShininess(0.6).SetEnvReflexion(0.45);
    m.SetTextureScale(2.5).SetTextureRatio(0.7).SetTextureTile(true).SetTextureKeepAspect(true);
    m.SetTextureModulate(true);
    m.Name = "Brushed <steel> & co";
    m.SetHandle(42);
    const QByteArray text = store(m);

    VexlorMaterial back;
    ASSERT_TRUE(load(text, back));
    EXPECT_TRUE(back.IsEqual(m));
    EXPECT_EQ(back.GetHandle(), 42);
    // No texture was set, so the texture reads back as -1 and is written as its unsigned 32-bit
    // form, the literal checked next.
    EXPECT_EQ(back.GetTexture(), -1);
    EXPECT_TRUE(text.contains("<Texture value=\"4294967295\""));
    // Storing the reloaded material must reproduce the text byte for byte.
    EXPECT_EQ(store(back), text);
}

// Each tag is searched for from where the previous one was found, so a tag written out of order is
// not found and fails the test.
TEST(MaterialFile, ElementsInFileOrder)
{
    VexlorMaterial m;
    const QByteArray text = store(m);
    const char* order[] = {"handle", "Name", "Physical", "DiffuseCoefficient", "DiffuseColor", "DiffuseActivity",
                           "AmbientCoefficient", "AmbientColor", "AmbientActivity", "SpecularCoefficient",
                           "SpecularColor", "SpecularActivity", "EmissiveCoefficient", "EmissiveColor",
                           "EmissiveActivity", "TransparencyCoefficient", "Shininess", "EnvReflexion", "Texture",
                           "TextureTile", "TextureKeepAspect", "TextureModulate", "TextureScale", "TextureRatio"};
    qsizetype at = 0;
    for (const char* tag : order) {
        // Name is a text element (<Name>) while the others carry a value attribute (<tag
        // value=...>). The trailing '>' or space also stops "<Texture" from matching inside
        // "<TextureTile".
        const qsizetype next = text.indexOf(QByteArray("<") + tag + (tag[0] == 'N' ? ">" : " "), at);
        // With at starting at 0, next must be at least at; a missing tag gives -1, which fails
        // even for the first tag.
        ASSERT_GT(next, at - 1) << tag;
        at = next;
    }
}

// Hand-written XML with values that no setter would let through, among them nan, inf, 1e300 and a
// zero ratio; reading must clamp them the same way the setters do.
TEST(MaterialFile, OutOfRangeValuesAreClampedWhenRead)
{
    const QByteArray text = R"(<VexlorMaterial>
        <handle value="7"/><Name>Odd</Name><Physical value="1"/>
        <DiffuseCoefficient value="2.5"/><AmbientCoefficient value="-1"/><SpecularCoefficient value="nan"/>
        <EmissiveCoefficient value="1e300"/><TransparencyCoefficient value="7"/><Shininess value="-0.5"/>
        <EnvReflexion value="3"/><Texture value="12"/><TextureScale value="inf"/><TextureRatio value="0"/>
    </VexlorMaterial>)";
    VexlorMaterial m;
    ASSERT_TRUE(load(text, m));
    EXPECT_EQ(m.DiffuseCoefficient, 1.0);
    EXPECT_EQ(m.AmbientCoefficient, 0.0);
    EXPECT_EQ(m.SpecularCoefficient, 0.0);
    EXPECT_EQ(m.EmissiveCoefficient, 1.0);
    EXPECT_EQ(m.TransparencyCoefficient, 1.0);
    EXPECT_EQ(m.Shininess, 0.0);
    EXPECT_EQ(m.EnvReflexion, 1.0);
    EXPECT_EQ(m.TextureRatio, 1.0);  // 0 would divide the texture scale by zero
    // An infinite scale is read back as 1, although the scale setter has no bounds for finite
    // values.
    EXPECT_EQ(m.TextureScale, 1.0);
    EXPECT_EQ(m.GetTexture(), 12);  // a handle until the database resolves it
    EXPECT_NO_THROW(m.GetMaterialAspect());
}

// A ratio outside what the dialog offers is still the user's: reading and
// writing the file back must not change it.
TEST(MaterialFile, AStoredRatioBeyondTheDialogsRangeSurvivesARoundTrip)
{
    // Each pair gives the text put into the file and the value expected after reading it.
    const std::pair<const char*, double> ratios[] = {{"20", 20.0}, {"0.05", 0.05}};
    for (const auto& [ratio, value] : ratios) {
        VexlorMaterial m;
        m.SetHandle(7);
        m.Name = "Wide";
        QByteArray text = store(m);
        // A default material writes its ratio as value="1"; replacing that attribute puts the
        // chosen ratio into the file, and the next ASSERT confirms that the replacement took
        // place.
        text.replace("TextureRatio value=\"1\"", QByteArray("TextureRatio value=\"") + ratio + "\"");
        ASSERT_TRUE(text.contains(ratio));
        VexlorMaterial back;
        ASSERT_TRUE(load(text, back));
        EXPECT_EQ(back.TextureRatio, value);
        VexlorMaterial again;  // and the next save writes it unchanged
        ASSERT_TRUE(load(store(back), again));
        EXPECT_EQ(again.TextureRatio, value);
    }
}

// A texture with handle 40 and materials that refer to handle 40, to -1 and to 99, for which no
// object exists. After ResolveHandles the stored handles must have become object ids.
TEST(MaterialFile, TextureHandlesResolveToIds)
{
    RegisterDbClasses();
    VexlorDatabase db;
    db.ClearObjects();
    // Sets the handle before appending and returns the id that AppendObject gives the object.
    auto add = [&](std::unique_ptr<VexlorDbObject> o, int handle) {
        o->SetHandle(handle);
        return db.AppendObject(std::move(o));
    };
    auto material = [](int textureHandle) {
        auto m = std::make_unique<VexlorMaterial>();
        m->SetTexture(textureHandle);
        return m;
    };
    const int texture = add(std::make_unique<VexlorTexture>("Wood", QImage()), 40);
    const int uses = add(material(40), 41);
    const int none = add(material(-1), 42);
    const int dangling = add(material(99), 43);
    db.ResolveHandles();
    auto textureOf = [&](int id) { return MaterialTextureOf(*db.GetObjectPtr(id)); };
    EXPECT_EQ(textureOf(uses), texture);
    EXPECT_EQ(textureOf(none), -1);
    // Handle 99 matches no object, so the material ends up with no texture (-1).
    EXPECT_EQ(textureOf(dangling), -1);
    EXPECT_EQ(MaterialTextureOf(*db.GetObjectPtr(texture)), -1);  // not a material
    EXPECT_EQ(static_cast<VexlorMaterial*>(db.GetObjectPtr(uses))->GetTextureObject(), db.GetObjectPtr(texture));
    // The texture name table is looked up under "WOOD" for a texture named "Wood".
    EXPECT_EQ(db.GetNameTable(TableKind::Texture).map.Get(QStringLiteral("WOOD"), -1), texture);
}

// Inside a transaction the material is given the texture's id; on store it must write that
// object's handle, read back here with GetHandleAt.
TEST(MaterialFile, WritesTheTexturesHandle)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    const int texture = t->Add(std::make_unique<VexlorTexture>("Wood", QImage()));
    auto m = std::make_unique<VexlorMaterial>();
    m->SetTexture(texture);
    const int material = t->Add(std::move(m));
    ASSERT_TRUE(t->Commit());
    const QByteArray text = store(*db.GetObjectPtr(material));
    EXPECT_TRUE(text.contains(QByteArray("<Texture value=\"") +
                              QByteArray::number(db.GetHandleAt(texture)) + "\""));
}

// Creating either class by name, and cloning the result, must both keep the class name.
TEST(MaterialRegistry, BothClassesAreRegistered)
{
    RegisterDbClasses();
    for (const char* name : {"VexlorMaterial", "VexlorTexture"}) {
        std::unique_ptr<VexlorDbObject> o = DbClassRegistry::CreateInstance(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->GetClassName(), name);
        EXPECT_EQ(o->Clone()->GetClassName(), name);
    }
}

// ---- display dependencies

class TextureDependency : public testing::Test {
protected:
    // The first transaction commits the texture, the material and the plain layer, so the second
    // can give layer "0" the material and add one point with no layer set and one on the plain
    // layer. The display is cleared last, so redisplays recorded during setup do not count.
    void SetUp() override
    {
        db.SetDisplay(display);
        VexlorTransaction* t = db.StartTransaction();
        texture = t->Add(std::make_unique<VexlorTexture>("Grain", image(Qt::red)));
        auto m = std::make_unique<VexlorMaterial>();
        m->Name = "Wood";
        m->SetTexture(texture);
        material = t->Add(std::move(m));
        plainLayer = t->Add(std::make_unique<VexlorLayer>("Plain"));
        ASSERT_TRUE(t->Commit());

        t = db.StartTransaction();
        t->GetWriteAs<VexlorLayer>(t->FindLayer("0"))->SetMaterial(material);
        onWoodLayer = t->Add(std::make_unique<TestPoint>(gp_Pnt(1, 0, 0)));
        auto elsewhere = std::make_unique<TestPoint>(gp_Pnt(2, 0, 0));
        elsewhere->SetLayer(plainLayer);
        onPlainLayer = t->Add(std::move(elsewhere));
        ASSERT_TRUE(t->Commit());
        display->Clear();
    }
    // A 4 by 4 image filled with one colour; the tests give SetImage a different colour so that
    // the image really changes.
    static QImage image(Qt::GlobalColor c)
    {
        QImage i(4, 4, QImage::Format_RGB32);
        i.fill(c);
        return i;
    }
    // Counts the recorded "redisplay" calls for one entity id.
    int redisplaysOf(int id) const
    {
        int n = 0;
        for (const auto& c : display->calls)
            n += c.op == "redisplay" && c.id == id;
        return n;
    }

    // Shared with the database through SetDisplay, so the test reads the calls the database made.
    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    VexlorDatabase db;
    int texture = -1, material = -1, plainLayer = -1, onWoodLayer = -1, onPlainLayer = -1;
};

// The point with no layer set must be redisplayed once through texture, material and layer "0";
// the point on the plain layer must not be redisplayed.
TEST_F(TextureDependency, ATextureChangeRedisplaysEntitiesThatReachItThroughMaterialAndLayer)
{
    VexlorTransaction* t = db.StartTransaction();
    t->GetWriteAs<VexlorTexture>(texture)->SetImage(image(Qt::blue));
    ASSERT_TRUE(t->Commit());
    EXPECT_EQ(redisplaysOf(onWoodLayer), 1);
    EXPECT_EQ(redisplaysOf(onPlainLayer), 0);
}

// "Stone" is used by no material; it is found under "stone" although it was added as "Stone".
TEST_F(TextureDependency, AnUnusedTextureRedisplaysNothing)
{
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorTexture>("Stone", image(Qt::gray)));
    ASSERT_TRUE(t->Commit());
    t = db.StartTransaction();
    t->GetWriteAs<VexlorTexture>(t->FindTexture("stone"))->SetImage(image(Qt::green));
    ASSERT_TRUE(t->Commit());
    // No entity at all may be redisplayed, not only the two from the fixture.
    EXPECT_EQ(display->Count("redisplay"), 0);
}

}  // namespace
