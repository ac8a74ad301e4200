/*
 * Tests that a drawing database writes to and reads back from its XML file without losing
 * anything. A fresh database is checked against an exact expected text. Table-driven round trips
 * then change a new drawing, read it back and compare the two. Further tests cover objects of
 * unknown kinds, locale-independent numbers, saving and loading real files, failed saves and
 * loads, and what a load does to an attached display.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>

#include "../common/TestUtil.h"
#include "DatabaseTestKit.h"
#include "DrawingFileTestKit.h"
#include "database/PolyXMLUnknown.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorEntity.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorTransaction.h"
#include "support/XmlIO.h"

namespace {

// The exact text a fresh database must write: four linetypes, layer "0" and the settings object,
// each object preceded by a key element holding its handle. The first two lines end in \r\n and
// the rest in \n, so the byte comparison also checks line endings. An empty LineWeight is read as
// 0. The later linetype test shows that -1 is written as 4294967295 and read back as -1, which is
// what Material holds here.
const char NewDrawingFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
    "<!DOCTYPE Vexlor>\r\n"
    "<Vexlor>\n"
    "\t<NextHandle value=\"6\" />\n"
    "\t<Objects>\n"
    "\t\t<key value=\"0\" />\n"
    "\t\t<VexlorLinetype>\n\t\t\t<handle value=\"0\" />\n\t\t\t<Name>CONTINUOUS</Name>\n\t\t</VexlorLinetype>\n"
    "\t\t<key value=\"1\" />\n"
    "\t\t<VexlorLinetype>\n\t\t\t<handle value=\"1\" />\n\t\t\t<Name>HIDDEN</Name>\n\t\t</VexlorLinetype>\n"
    "\t\t<key value=\"2\" />\n"
    "\t\t<VexlorLinetype>\n\t\t\t<handle value=\"2\" />\n\t\t\t<Name>DOT</Name>\n\t\t</VexlorLinetype>\n"
    "\t\t<key value=\"3\" />\n"
    "\t\t<VexlorLinetype>\n\t\t\t<handle value=\"3\" />\n\t\t\t<Name>DASHDOT</Name>\n\t\t</VexlorLinetype>\n"
    "\t\t<key value=\"4\" />\n"
    "\t\t<VexlorLayer>\n"
    "\t\t\t<handle value=\"4\" />\n"
    "\t\t\t<Name>0</Name>\n"
    "\t\t\t<Color red=\"255\" green=\"255\" blue=\"255\" />\n"
    "\t\t\t<On value=\"1\" />\n"
    "\t\t\t<Locked value=\"0\" />\n"
    "\t\t\t<Print value=\"1\" />\n"
    "\t\t\t<LineWeight value=\"\" />\n"
    "\t\t\t<Transparency value=\"0\" />\n"
    "\t\t\t<Linetype value=\"0\" />\n"
    "\t\t\t<Material value=\"4294967295\" />\n"
    "\t\t</VexlorLayer>\n"
    "\t\t<key value=\"5\" />\n"
    "\t\t<VexlorDocSettings>\n"
    "\t\t\t<handle value=\"5\" />\n"
    "\t\t\t<Layer value=\"4\" />\n"
    "\t\t\t<Linetype value=\"0\" />\n"
    "\t\t\t<LinetypeType value=\"1\" />\n"
    "\t\t\t<Color red=\"255\" green=\"255\" blue=\"255\" />\n"
    "\t\t\t<ColorType value=\"1\" />\n"
    "\t\t\t<StoredValues />\n"
    "\t\t</VexlorDocSettings>\n"
    "\t</Objects>\n"
    "</Vexlor>\n";

// Runs one change inside a transaction and requires it to commit. ASSERT_TRUE in a void helper
// returns only from this helper, not from the calling test, so a failed start or commit is
// reported but the caller keeps going.
template <class F>
void commit(VexlorDatabase& db, F change)
{
    VexlorTransaction* t = db.StartTransaction();
    ASSERT_TRUE(t);
    change(*t);
    ASSERT_TRUE(t->Commit());
}

// Layer names are keyed in upper case, so the lookup uppercases the name and passes -1 as the
// fallback id. The erase case expects null for a name that is absent.
VexlorLayer* layerNamed(VexlorDatabase& db, const QString& name)
{
    return dynamic_cast<VexlorLayer*>(db.GetObjectPtr(db.GetNameTable(TableKind::Layer).map.Get(name.toUpper(), -1)));
}

VexlorDocSettings* settingsOf(VexlorDatabase& db)
{
    return dynamic_cast<VexlorDocSettings*>(db.GetObjectPtr(db.GetSettingsId()));
}

// The element's own text in canonical form.
std::string canonical(pugi::xml_node n)
{
    // Prints with no indent and the raw format, so nodes are written without added whitespace and
    // the comparison does not depend on how either side was laid out.
    std::ostringstream s;
    n.print(s, "", pugi::format_raw);
    return s.str();
}

}  // namespace

// A new database already holds its default tables, so it writes the full default text without any
// change being made.
TEST(DrawingFile, NewDrawingWritesTheExpectedFile)
{
    VexlorDatabase db;
    EXPECT_EQ(fileOf(db).toStdString(), std::string(NewDrawingFile));
}

// Reading the default text gives six objects whose ids 0 to 5 match their handles. The linetype
// name table keeps the order of the file.
TEST(DrawingFile, NewDrawingReadsBackWithItsTables)
{
    VexlorDatabase db;
    ASSERT_TRUE(LoadDrawingXml(db, NewDrawingFile));
    ASSERT_EQ(db.GetCount(), 6);
    EXPECT_EQ(db.GetNextHandle(), 6);
    EXPECT_EQ(db.GetSettingsId(), 5);
    VexlorLayer* layer = layerNamed(db, "0");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetLineWeight(), 0.0);  // Null reads as 0
    EXPECT_EQ(layer->GetLinetype(), 0);
    EXPECT_EQ(settingsOf(db)->GetLayer(), 4);
    EXPECT_EQ(db.GetNameTable(TableKind::Linetype).names,
              (std::vector<QString>{"CONTINUOUS", "HIDDEN", "DOT", "DASHDOT"}));
}

// ---- round trips: each case changes a new drawing, then checks the drawing read back from its file

struct RoundTripCase {
    // Used as the gtest parameter name and printed in failure messages, so it must be a valid
    // identifier.
    const char* name;
    // Applied to a fresh database before it is written and read back.
    std::function<void(VexlorDatabase&)> change;
    // Gets the changed database and its reloaded copy, so it can compare them directly or check
    // fixed ids in the copy.
    std::function<void(VexlorDatabase& original, VexlorDatabase& read)> check;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class DrawingRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Classes are registered before any database is built, so every object kind can be created when
// the file is read. Comparing the first and second reload checks that writing is stable, not only
// that data survives.
TEST_P(DrawingRoundTrip, KeepsWhatTheDrawingHolds)
{
    RegisterDbClasses();
    VexlorDatabase db;
    GetParam().change(db);
    std::unique_ptr<VexlorDatabase> read = reloaded(db);
    expectSoundHandles(*read);
    GetParam().check(db, *read);
    // The file read back writes itself unchanged.
    EXPECT_EQ(fileOf(*reloaded(*read)), fileOf(*read));
}

// Ids 0 to 5 hold the default objects, so the first object a case adds gets id 6 and the next gets
// id 7.
const RoundTripCase RoundTripCases[] = {
    {"HandlesAndNames",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             t.Add(std::make_unique<VexlorLayer>("Walls"));
             t.Add(std::make_unique<VexlorLinetype>("Centre <&> \"x\""));
             t.Add(std::make_unique<VexlorLayer>("Ünïcode"));
         });
     },
     [](VexlorDatabase& db, VexlorDatabase& read) {
         ASSERT_EQ(read.GetCount(), db.GetCount());
         EXPECT_EQ(read.GetNextHandle(), db.GetNextHandle());
         for (int id = 0; id < db.GetCount(); ++id) {
             EXPECT_EQ(read.GetHandleAt(id), db.GetHandleAt(id));
             EXPECT_EQ(read.GetObjectPtr(id)->GetClassName(), db.GetObjectPtr(id)->GetClassName());
             EXPECT_EQ(read.GetObjectPtr(id)->GetName(), db.GetObjectPtr(id)->GetName());
         }
         EXPECT_EQ(read.GetNameTable(TableKind::Layer).map.Get("WALLS", -1), 6);
         EXPECT_EQ(read.GetNameTable(TableKind::Linetype).map.Get("CENTRE <&> \"X\"", -1), 7);
         EXPECT_TRUE(layerNamed(read, "Ünïcode"));
     }},
    {"LayerFields",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             auto layer = std::make_unique<VexlorLayer>("Hidden parts");
             layer->On = false;
             layer->Locked = true;
             layer->Print = false;
             layer->LineWeight = 0.35;
             // 0.1 + 0.2 is 0.30000000000000004 as a double, which differs from 0.3 and needs 17
             // significant digits to read back exactly.
             layer->Transparency = 0.1 + 0.2;  // needs all 17 digits
             layer->SetColor(Color::Null());
             layer->SetLinetype(1);
             t.Add(std::move(layer));
         });
     },
     [](VexlorDatabase& db, VexlorDatabase& read) {
         const VexlorLayer* a = layerNamed(db, "Hidden parts");
         const VexlorLayer* b = layerNamed(read, "Hidden parts");
         ASSERT_TRUE(b);
         EXPECT_TRUE(a->IsEqual(*b));
         EXPECT_TRUE(b->GetColor().IsNull());
     }},
    {"EntityColoursAndKinds",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             // Add returns the new object's id, which the entity then uses as its layer reference.
             int walls = t.Add(std::make_unique<VexlorLayer>("Walls"));
             auto own = std::make_unique<VexlorEntity>();
             own->SetColor(Color(12, 34, 56));
             own->SetLinetype(2);
             own->SetLayer(walls);
             t.Add(std::move(own));
             auto byBlock = std::make_unique<VexlorEntity>();
             byBlock->SetColorByBlock();
             byBlock->SetLinetypeByBlock();
             t.Add(std::move(byBlock));
             auto nullColour = std::make_unique<VexlorEntity>();
             nullColour->SetColor(Color::Null());
             t.Add(std::move(nullColour));
             t.Add(std::make_unique<VexlorEntity>());  // ByLayer on the current layer
         });
     },
     [](VexlorDatabase& db, VexlorDatabase& read) {
         ASSERT_EQ(read.GetCount(), db.GetCount());
         // Starts at 7 because id 6 is the Walls layer. Ids 7 to 10 are the four entities in the
         // order they were added.
         for (int id = 7; id < db.GetCount(); ++id) {
             auto* a = dynamic_cast<VexlorEntity*>(db.GetObjectPtr(id));
             auto* b = dynamic_cast<VexlorEntity*>(read.GetObjectPtr(id));
             ASSERT_TRUE(b) << id;
             EXPECT_EQ(b->GetLayer(), a->GetLayer()) << id;
             EXPECT_EQ(b->GetColorKind(), a->GetColorKind()) << id;
             EXPECT_EQ(b->GetOwnColor(), a->GetOwnColor()) << id;
             EXPECT_EQ(b->GetColor(), a->GetColor()) << id;
             EXPECT_EQ(b->GetLinetypeKind(), a->GetLinetypeKind()) << id;
             EXPECT_EQ(b->GetLinetype(), a->GetLinetype()) << id;
         }
         EXPECT_EQ(read.GetObjectPtr(7)->GetColor(), Color(12, 34, 56));
         EXPECT_EQ(read.GetObjectPtr(7)->GetLayer(), 6);
         EXPECT_EQ(read.GetObjectPtr(7)->GetLinetype(), 2);
         // Id 9 is the entity given a null colour, which must stay null rather than read back as a
         // real colour.
         EXPECT_TRUE(read.GetObjectPtr(9)->GetColor().IsNull());
     }},
    {"CurrentLayerAndSettings",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             t.Add(std::make_unique<VexlorLayer>("Walls"));
             t.Add(std::make_unique<VexlorLayer>("Doors"));
         });
         commit(db, [&](VexlorTransaction& t) {
             // The lowercase name still selects "Doors", which shows the lookup ignores case.
             // Walls is id 6 and Doors id 7, which is why 7 is expected below.
             t.SetCurrentLayerByName("doors");
             auto* s = t.GetWriteAs<VexlorDocSettings>(db.GetSettingsId());
             s->SetColor(Color(1, 2, 3));
             s->SetLinetype(3);
         });
     },
     [](VexlorDatabase&, VexlorDatabase& read) {
         VexlorDocSettings* s = settingsOf(read);
         ASSERT_TRUE(s);
         EXPECT_EQ(s->GetLayer(), 7);
         EXPECT_EQ(s->GetLayerObject()->GetName(), "Doors");
         EXPECT_EQ(s->GetColor(), Color(1, 2, 3));
         EXPECT_EQ(s->GetColorKind(), KindOwn);
         EXPECT_EQ(s->GetLinetype(), 3);
         EXPECT_EQ(s->GetLinetypeKind(), KindOwn);
         // New entities go on the current layer.
         VexlorTransaction* t = read.StartTransaction();
         int id = t->Add(std::make_unique<VexlorEntity>());
         EXPECT_EQ(t->Peek(id)->GetLayer(), 7);
         t->Abort();
     }},
    {"StoredValuesOfEachType",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             t.SetStoredValue("CircleRadius", 2.5);
             t.SetStoredValue("OffsetDistance", 0.1 + 0.2);
             t.SetStoredValue("Big", -1.25e300);
             t.SetStoredValue("Count", -7);
             t.SetStoredValue("Flag", true);
             t.SetStoredValue("Off", false);
             t.SetStoredValue("Text", QString("a <b> & \"c\" ü"));
         });
     },
     [](VexlorDatabase& db, VexlorDatabase& read) {
         const auto& a = settingsOf(db)->GetStoredValues();
         const auto& b = settingsOf(read)->GetStoredValues();
         // Seven keys were stored. Checking the type id too means -7 must come back as an integer
         // and the flags as booleans, not as doubles or strings.
         ASSERT_EQ(b.GetCount(), 7);
         for (const auto& [key, value] : a) {
             QVariant got = b.Get(key, QVariant());
             EXPECT_EQ(got.typeId(), value.typeId()) << key.toStdString();
             EXPECT_EQ(got, value) << key.toStdString();
         }
     }},
    {"ErasedObjectsAreDroppedAndIdsCloseUp",
     [](VexlorDatabase& db) {
         commit(db, [](VexlorTransaction& t) {
             t.Add(std::make_unique<VexlorLayer>("Gone"));     // 6
             t.Add(std::make_unique<VexlorEntity>());          // 7
             int kept = t.Add(std::make_unique<VexlorLayer>("Kept"));  // 8
             auto e = std::make_unique<VexlorEntity>();        // 9
             e->SetLayer(kept);
             e->SetColor(Color(9, 9, 9));
             t.Add(std::move(e));
         });
         commit(db, [](VexlorTransaction& t) {
             t.Erase(6);
             t.Erase(7);
         });
     },
     [](VexlorDatabase& db, VexlorDatabase& read) {
         // Erased objects are not written, so Kept moves from id 8 to 6 and its entity from 9 to
         // 7, while their handles (8, 9) and the next handle stay the same.
         ASSERT_EQ(read.GetCount(), db.GetCount() - 2);
         EXPECT_EQ(read.GetNextHandle(), db.GetNextHandle());
         EXPECT_EQ(layerNamed(read, "Gone"), nullptr);
         EXPECT_EQ(read.GetNameTable(TableKind::Layer).map.Get("KEPT", -1), 6);
         EXPECT_EQ(read.GetHandleAt(6), 8);
         EXPECT_EQ(read.GetHandleAt(7), 9);
         EXPECT_EQ(read.GetObjectPtr(7)->GetLayer(), 6);  // follows its layer to the new id
         EXPECT_EQ(read.GetObjectPtr(7)->GetColor(), Color(9, 9, 9));
         for (int id = 0; id < read.GetCount(); ++id)
             EXPECT_FALSE(read.GetObjectPtr(id)->IsErased());
     }},
};

// Names each instance after its case, so a failure shows up as
// Cases/DrawingRoundTrip.KeepsWhatTheDrawingHolds/<case name>.
INSTANTIATE_TEST_SUITE_P(Cases, DrawingRoundTrip, testing::ValuesIn(RoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Id 4 is the default layer "0". Clearing its linetype to -1 must write 4294967295 and read back
// as -1 with no linetype object.
TEST(DrawingFile, LayerWithoutLinetypeWritesNoneAndReadsBackWithNone)
{
    VexlorDatabase db;
    commit(db, [](VexlorTransaction& t) { t.GetWriteAs<VexlorLayer>(4)->SetLinetype(-1); });
    const QByteArray text = fileOf(db);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.constData(), size_t(text.size())));
    pugi::xml_node layer = doc.child("Vexlor").child("Objects").child("VexlorLayer");
    EXPECT_STREQ(layer.child("Linetype").attribute("value").value(), "4294967295");
    VexlorDatabase read;
    ASSERT_TRUE(LoadDrawingXml(read, text));
    EXPECT_EQ(layerNamed(read, "0")->GetLinetype(), -1);
    EXPECT_EQ(layerNamed(read, "0")->GetLinetypeObject(), nullptr);
    EXPECT_EQ(layerNamed(read, "0")->GetMaterial(), -1);
}

// The unknown element sits between known objects. Ids come from file order: CONTINUOUS 0,
// FutureThing 1, AFTER 2, Late 3. Late's linetype reference is handle 7, which must resolve to id
// 2, so parsing has to carry on past the unknown element.
TEST(DrawingFile, UnknownElementSurvivesAndTheObjectsAfterItAreRead)
{
    // Holds attributes, nested elements, mixed text with an escaped ampersand and an empty
    // element, so every kind of content has to be kept.
    const QByteArray future =
        "<FutureThing kind=\"x\"><handle value=\"6\"/><Nested a=\"1\">text &amp; more<Deeper b=\"2\"/></Nested>"
        "<Empty/></FutureThing>";
    const QByteArray objects = linetypePair("0", "CONTINUOUS") + "<key value=\"6\"/>" + future +
                               linetypePair("7", "AFTER") + "<key value=\"8\"/><VexlorLayer><Name>Late</Name>"
                               "<Linetype value=\"7\"/></VexlorLayer>";
    VexlorDatabase db;
    ASSERT_TRUE(LoadDrawingXml(db, drawingText(objects, "9")));
    ASSERT_EQ(db.GetCount(), 4);
    auto* unknown = dynamic_cast<PolyXMLUnknown*>(db.GetObjectPtr(1));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Tag, "FutureThing");
    EXPECT_EQ(db.GetHandleAt(1), 6);
    EXPECT_EQ(db.GetNameTable(TableKind::Linetype).map.Get("AFTER", -1), 2);
    ASSERT_TRUE(layerNamed(db, "Late"));
    EXPECT_EQ(layerNamed(db, "Late")->GetLinetype(), 2);

    // Written back in place, between the same neighbours, as it came in.
    const QByteArray text = fileOf(db);
    pugi::xml_document in, out;
    ASSERT_TRUE(in.load_buffer(future.constData(), size_t(future.size())));
    ASSERT_TRUE(out.load_buffer(text.constData(), size_t(text.size())));
    pugi::xml_node written = out.child("Vexlor").child("Objects").child("FutureThing");
    ASSERT_TRUE(written);
    EXPECT_EQ(canonical(written), canonical(in.first_child()));
    // The neighbours are the key element before the unknown element (value 6) and the key of the
    // object that follows it (value 7), so its position in the list is kept as well as its
    // content.
    EXPECT_STREQ(written.previous_sibling().attribute("value").value(), "6");
    EXPECT_STREQ(written.next_sibling().attribute("value").value(), "7");
    // And it stays so over further round trips.
    EXPECT_EQ(fileOf(*reloaded(db)), text);
}

// The reference text is written under the default locale before any locale is switched.
TEST(DrawingFile, NumbersAreTheSameUnderAGermanLocale)
{
    VexlorDatabase db;
    commit(db, [](VexlorTransaction& t) {
        auto layer = std::make_unique<VexlorLayer>("Glass");
        layer->LineWeight = 0.25;
        layer->Transparency = 0.75;
        t.Add(std::move(layer));
        t.SetStoredValue("CircleRadius", 1234.5678);
    });
    const QByteArray reference = fileOf(db);

    // The load result is kept in a variable and checked only after the default QLocale is
    // restored. An ASSERT that failed earlier would return before the restore and leave later
    // tests running in German.
    ScopedGermanLocale german;
    ASSERT_TRUE(german.ok()) << "de_DE.UTF-8 locale is not installed";
    const QLocale savedDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray text = fileOf(db);
    VexlorDatabase read;
    const bool loaded = LoadDrawingXml(read, text);
    QLocale::setDefault(savedDefault);

    EXPECT_EQ(text, reference);
    EXPECT_TRUE(text.contains("value=\"0.25\""));
    EXPECT_TRUE(text.contains("value=\"1234.5678\""));
    // The German decimal separator is a comma, so "0,25" would show that the number was formatted
    // using the locale.
    EXPECT_FALSE(text.contains("0,25"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(layerNamed(read, "Glass")->GetLineWeight(), 0.25);
    EXPECT_EQ(layerNamed(read, "Glass")->GetTransparency(), 0.75);
    EXPECT_EQ(settingsOf(read)->GetStoredValue("CircleRadius"), QVariant(1234.5678));
}

// ---- files

namespace {

// Refuses to be written, as an object whose kernel data cannot be stored.
class Unwritable : public DbCloneable<Unwritable, VexlorDbObject> {
public:
    void Xmlize(XmlIO& io) override
    {
        VexlorDbObject::Xmlize(io);
        if (io.IsStoring())
            throw XmlError("cannot write");
    }
};

}  // namespace

// Reloading from disk must give the same text as reloading from memory. Only the target file may
// be left in the folder afterwards.
TEST(DrawingFile, SavesAndLoadsThroughFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    VexlorDatabase db;
    commit(db, [](VexlorTransaction& t) { t.Add(std::make_unique<VexlorLayer>("Walls")); });
    ASSERT_TRUE(SaveDrawingFile(db, path));
    VexlorDatabase read;
    ASSERT_TRUE(LoadDrawingFile(read, path));
    EXPECT_EQ(fileOf(read), fileOf(*reloaded(db)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"drawing.vxd"});
}

// The class is registered before an instance is added, so the database can create and store it.
TEST(DrawingFile, FailedSaveKeepsThePreviousFile)
{
    DbClassRegistry::Register<Unwritable>("Unwritable");
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    VexlorDatabase db;
    ASSERT_TRUE(SaveDrawingFile(db, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // Adding an object that throws while being written makes the second save fail partway. The
    // file from the first save must keep its bytes, and no temporary file may be left next to it.
    commit(db, [](VexlorTransaction& t) { t.Add(std::make_unique<Unwritable>()); });
    EXPECT_FALSE(SaveDrawingFile(db, path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"drawing.vxd"});  // no temporary left
    // A path inside a folder that does not exist must make the save report failure.
    EXPECT_FALSE(SaveDrawingFile(VexlorDatabase(), dir.filePath("no/such/folder/drawing.vxd")));
}

// A snapshot of the database is compared after two failed loads: a missing file, and a file bigger
// than the limit.
TEST(DrawingFile, UnreadableFilesChangeNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    VexlorDatabase db;
    commit(db, [](VexlorTransaction& t) { t.Add(std::make_unique<VexlorLayer>("Mine")); });
    const DatabaseState before(db);
    EXPECT_FALSE(LoadDrawingFile(db, dir.filePath("missing.vxd")));
    ASSERT_TRUE(SaveDrawingFile(VexlorDatabase(), path));
    DrawingReadLimits tiny;
    // The default drawing text is far longer than 100 bytes, so this limit rejects the saved file
    // and must fill in an error message.
    tiny.maxFileBytes = 100;
    QString error;
    EXPECT_FALSE(LoadDrawingFile(db, path, tiny, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(DatabaseState(db) == before);
}

// After a load the display shows the drawing read, and only that; what the
// database keeps besides the store stays.
TEST(DrawingFile, LoadReplacesThePresentationsAndKeepsUndoAndCallbacks)
{
    // Two points are shown first. Loading a drawing with three points must remove both and show
    // the three, which take ids 6 to 8 after the six default objects.
    DbClassRegistry::Register<TestPoint>("TestPoint");
    auto sink = std::make_shared<RecordingDisplay>();
    VexlorDatabase source;
    commit(source, [](VexlorTransaction& t) {
        for (int i = 0; i < 3; ++i)
            t.Add(std::make_unique<TestPoint>());
    });
    const QByteArray text = fileOf(source);

    VexlorDatabase db;
    db.SetDisplay(sink);
    commit(db, [](VexlorTransaction& t) {
        t.Add(std::make_unique<TestPoint>());
        t.Add(std::make_unique<TestPoint>());
    });
    ASSERT_EQ(sink->shown.size(), 2u);
    int layersChanged = 0, progress = 0;
    // The callbacks are set and the sink cleared only after the first commit, so the counts below
    // come from the load alone. The undo count of 1 is the one commit made before the load, which
    // the load must neither clear nor add to.
    db.WhenLayersChanged = [&] { ++layersChanged; };
    db.WhenProgress = [&](int, int) { ++progress; };
    sink->Clear();

    ASSERT_TRUE(LoadDrawingXml(db, text));
    EXPECT_EQ(sink->Count("remove"), 2);
    ASSERT_EQ(sink->shown.size(), 3u);
    for (int id = 6; id < 9; ++id)
        EXPECT_TRUE(sink->Shows(id)) << id;
    EXPECT_EQ(layersChanged, 1);
    EXPECT_GT(progress, 0);
    EXPECT_EQ(db.GetUndoCount(), 1);
    EXPECT_EQ(db.GetDisplay(), sink.get());
}
