// The default material library: what DEFAULTMATERIALS adds, in which order, with
// which values, and what it leaves alone.
#include <gtest/gtest.h>

#include "app/DefaultMaterials.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "resources/DefaultTextures.h"

namespace {

// The seven texture names, in the order the test expects them to be appended before any material;
// every one of them also names a material in the list below, which is given the texture of the
// same name.
const char* const kTextureNames[] = {"Concrete-Dirty", "Concrete-Smooth", "Wood-Knotty", "Wood-Cherry",
                                     "Steel1",         "Steel2",          "Steel3"};
// The twenty-six material names, in the order they must follow the seven textures; seven plus
// twenty-six gives the 33 new objects counted in the first test.
const char* const kMaterialNames[] = {
    "Plastic", "Shiny-Plastic", "Satin",  "Neon-Gnc", "Metalized",   "Brass",     "Bronze",   "Copper",   "Gold",
    "Pewter",  "Plaster",       "Concrete-Dirty", "Concrete-Smooth", "Wood-Knotty", "Wood-Cherry", "Steel1", "Steel2",
    "Steel3",  "Silver",        "Steel",  "Stone",    "Chrome",      "Neon-Phc",  "Aluminium", "Obsidian", "Jade"};

// Each test starts from a fresh VexlorDatabase, and the helpers below find its objects by name
// through the database's name tables.
class DefaultLibrary : public testing::Test {
protected:
    // Looks the name up upper-cased and returns the stored id, or -1 when no object of that kind
    // carries it, so "jade", "Jade" and "JADE" all give the same id.
    int Find(TableKind kind, const QString& name) const
    {
        return db.GetNameTable(kind).map.Get(name.toUpper(), -1);
    }
    const VexlorMaterial& Material(const QString& name) const
    {
        // The reference cast throws std::bad_cast if the id found is not a material; callers only
        // ask for names that the test or AddDefaultMaterials has added.
        return dynamic_cast<const VexlorMaterial&>(*db.GetObjectPtr(Find(TableKind::Material, name)));
    }
    const VexlorTexture& Texture(const QString& name) const
    {
        return dynamic_cast<const VexlorTexture&>(*db.GetObjectPtr(Find(TableKind::Texture, name)));
    }
    // Counts every object in the database, so the counts below are taken relative to whatever a
    // new database already holds.
    int Objects() const { return db.GetCount(); }

    VexlorDatabase db;
};

}  // namespace

TEST_F(DefaultLibrary, ANewDrawingGetsSevenTexturesAndTwentySixMaterialsInOneUndoStep)
{
    // The starting object count and undo count are both read first, so the checks below do not
    // depend on what an empty drawing holds.
    const int before = Objects();
    const int undo = db.GetUndoCount();
    AddDefaultMaterials(db);
    // Seven textures plus twenty-six materials give 33 new objects; this is an ASSERT because the
    // id walk below reads that many objects.
    ASSERT_EQ(Objects(), before + 33);
    // The whole addition is a single undo step, so the one Undo further down has to remove all 33
    // objects at once.
    EXPECT_EQ(db.GetUndoCount(), undo + 1);
    // In the table's order, after what the drawing had.
    int id = before;
    // Ids are handed out one after another from the old count: the textures take the first seven
    // and the materials take the twenty-six after them.
    for (const char* name : kTextureNames)
        EXPECT_EQ(db.GetObjectPtr(id++)->GetName(), name);
    for (const char* name : kMaterialNames)
        EXPECT_EQ(db.GetObjectPtr(id++)->GetName(), name);

    // After one Undo no material can be found by name, and "Steel1" stands in for the textures.
    ASSERT_TRUE(db.Undo());
    for (const char* name : kMaterialNames)
        EXPECT_LT(Find(TableKind::Material, name), 0) << name;
    EXPECT_LT(Find(TableKind::Texture, "Steel1"), 0);
}

// Each carried picture is decoded into an ARGB32 image of its own size; for example Wood-Knotty is
// the only one that is 128 by 96.
TEST_F(DefaultLibrary, TheTexturesHoldTheCarriedPicturesAtTheirSizes)
{
    AddDefaultMaterials(db);
    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"Concrete-Dirty", 512, 512}, {"Concrete-Smooth", 512, 512}, {"Wood-Knotty", 128, 96},
                 {"Wood-Cherry", 512, 384},    {"Steel1", 400, 500},          {"Steel2", 400, 533},
                 {"Steel3", 600, 450}};
    for (const auto& s : sizes) {
        const QImage& image = Texture(s.name).GetImage();
        EXPECT_EQ(image.size(), QSize(s.width, s.height)) << s.name;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32) << s.name;
        // This looks at the raw carried bytes by name, not at the decoded image checked just
        // above.
        EXPECT_TRUE(DefaultTextureData(s.name).startsWith("\xFF\xD8")) << s.name;  // JPEG
    }
}

// The second call finds every name already present, so it adds no objects and records no further
// undo step.
TEST_F(DefaultLibrary, RunningItTwiceAddsNothing)
{
    AddDefaultMaterials(db);
    const int count = Objects();
    const int undo = db.GetUndoCount();
    AddDefaultMaterials(db);
    EXPECT_EQ(Objects(), count);
    EXPECT_EQ(db.GetUndoCount(), undo);
}

// The drawing already holds a material "jade" in lower case and a red 8 by 8 texture "Steel2"; the
// defaults must skip both and keep the user's values.
TEST_F(DefaultLibrary, ExistingNamesAreKeptWhateverTheirCase)
{
    int jade = -1, steel2 = -1;
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    {
        VexlorTransaction* t = db.StartTransaction();
        VexlorMaterial own;
        own.Name = "jade";
        own.Shininess = 0.5;
        // Both objects are added in one transaction, and their ids are kept to compare against the
        // lookups made after the defaults are added.
        jade = t->Add(std::make_unique<VexlorMaterial>(own));
        steel2 = t->Add(std::make_unique<VexlorTexture>("Steel2", red));
        ASSERT_TRUE(t->Commit());
    }
    const VexlorDbObject* jadeBefore = db.GetObjectPtr(jade);
    const int before = Objects();
    AddDefaultMaterials(db);
    // One texture (Steel2) and one material (Jade) are skipped, so 7 - 1 = 6 textures and 26 - 1 =
    // 25 materials are added.
    EXPECT_EQ(Objects(), before + 6 + 25);
    // The object at the user's id is the same object as before, not a replacement that happens to
    // carry the same values.
    EXPECT_EQ(db.GetObjectPtr(jade), jadeBefore);
    EXPECT_EQ(Material("jade").Shininess, 0.5);
    // Looking up "Jade" finds the user's "jade", because names are compared upper-cased.
    EXPECT_EQ(Find(TableKind::Material, "Jade"), jade);
    EXPECT_EQ(Texture("Steel2").GetImage(), red);
    // The default Steel2 material is still added and refers to the user's red texture, found by
    // its name, since no second texture of that name was made.
    EXPECT_EQ(Material("Steel2").GetTexture(), steel2);
}

// Spot checks against the material list; the doubles are compared with EXPECT_EQ, so they must
// match the listed values exactly, bit for bit.
TEST_F(DefaultLibrary, MaterialsCarryTheListedValues)
{
    AddDefaultMaterials(db);
    EXPECT_EQ(Material("Stone").SpecularColor, Color(249, 255, 152));
    EXPECT_EQ(Material("Stone").AmbientColor, Color(255, 204, 158));
    EXPECT_EQ(Material("Neon-Gnc").EmissiveColor, Color::White());
    EXPECT_TRUE(Material("Neon-Gnc").EmissiveActivity);
    EXPECT_FALSE(Material("Neon-Gnc").AmbientActivity);
    EXPECT_EQ(Material("Neon-Phc").EmissiveColor, Color(0, 255, 117));
    EXPECT_EQ(Material("Neon-Phc").EmissiveCoefficient, 0.9);
    EXPECT_FALSE(Material("Neon-Phc").DiffuseActivity);
    EXPECT_EQ(Material("Brass").AmbientColor, Color(84, 56, 7));
    EXPECT_EQ(Material("Brass").Shininess, 0.21794844);
    EXPECT_EQ(Material("Pewter").Shininess, 0.076923047);

    // Plastic is the non-physical case with no texture: GetTexture gives -1 when no texture is
    // set.
    const VexlorMaterial& plastic = Material("Plastic");
    EXPECT_FALSE(plastic.Physical);
    EXPECT_EQ(plastic.DiffuseColor, Color::Black());
    EXPECT_FALSE(plastic.DiffuseActivity);
    EXPECT_EQ(plastic.Shininess, 0.0078125);
    EXPECT_EQ(plastic.AmbientCoefficient, 0.5);
    EXPECT_EQ(plastic.SpecularColor, Color::White());
    EXPECT_EQ(plastic.GetTexture(), -1);

    const VexlorMaterial& gold = Material("Gold");
    EXPECT_TRUE(gold.Physical);
    EXPECT_EQ(gold.SpecularCoefficient, 0.9);
    EXPECT_EQ(gold.DiffuseColor, Color(255, 175, 0));

    // The two concrete materials tile their texture and share the same grey ambient colour.
    for (const char* name : {"Concrete-Dirty", "Concrete-Smooth"}) {
        EXPECT_TRUE(Material(name).TextureTile) << name;
        EXPECT_EQ(Material(name).GetTexture(), Find(TableKind::Texture, name)) << name;
        EXPECT_EQ(Material(name).AmbientColor, Color(49, 49, 49)) << name;
    }
    // The wood and steel materials stretch their texture instead of tiling it, and are all
    // physical.
    for (const char* name : {"Wood-Knotty", "Wood-Cherry", "Steel1", "Steel2", "Steel3"}) {
        EXPECT_FALSE(Material(name).TextureTile) << name;
        EXPECT_EQ(Material(name).GetTexture(), Find(TableKind::Texture, name)) << name;
        EXPECT_TRUE(Material(name).Physical) << name;
    }
}
