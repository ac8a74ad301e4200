// What a drawing file cannot be trusted with: its handles, a failure half-way
// through, and input made to hurt the reader.
#include <gtest/gtest.h>

#include <Standard_ConstructionError.hxx>
#include <functional>
#include <random>

#include "DatabaseTestKit.h"
#include "DrawingFileTestKit.h"
#include "database/VexlorDocSettings.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "support/XmlIO.h"

namespace {

// Handles listed in id order, from 0 to GetCount()-1, so they compare directly with a case's
// expected list in the order the objects were read.
std::vector<int> handlesOf(const VexlorDatabase& db)
{
    std::vector<int> handles;
    for (int id = 0; id < db.GetCount(); ++id)
        handles.push_back(db.GetHandleAt(id));
    return handles;
}

}  // namespace

// ---- handles

struct HandleCase {
    const char* name;
    QByteArray nextHandle;  // empty: no NextHandle element
    // keys holds the key text for each object in turn. handles holds the handle each object must
    // end up with, and next the counter expected after the read.
    std::vector<QByteArray> keys;
    std::vector<int> handles;
    int next;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }

class DrawingFileHandles : public testing::TestWithParam<HandleCase> {};

TEST_P(DrawingFileHandles, AreMadeSound)
{
    const HandleCase& c = GetParam();
    QByteArray objects;
    // Linetypes are named L0, L1, … so their names stay distinct whatever the keys are.
    for (size_t i = 0; i < c.keys.size(); ++i)
        objects += linetypePair(c.keys[i], "L" + QByteArray::number(qulonglong(i)));
    QByteArray text = drawingText(objects, c.nextHandle);
    // drawingText writes an empty NextHandle value for an empty counter. Removing that element
    // gives a file with no counter at all.
    if (c.nextHandle.isEmpty())
        text.replace("<NextHandle value=\"\"/>", "");
    VexlorDatabase db;
    ASSERT_TRUE(LoadDrawingXml(db, text));
    EXPECT_EQ(handlesOf(db), c.handles);
    EXPECT_EQ(db.GetNextHandle(), c.next);
    expectSoundHandles(db);
    // A new object takes a handle nobody has.
    VexlorTransaction* t = db.StartTransaction();
    // Adding one more object after the check shows the counter sits past every handle read; the
    // second check would catch a reused handle.
    t->Add(std::make_unique<VexlorLayer>("new"));
    ASSERT_TRUE(t->Commit());
    expectSoundHandles(db);
}

// Worked cases: in RepeatedKey the second "1" gets the counter's 3 and the counter moves to 4. In
// CounterBelowTheLargestHandle the counter 1 is lifted to 8, one past handle 7. In FarApartHandles
// the repeated 2000000000 becomes 2000000001 and the counter becomes 2000000002.
const HandleCase HandleCases[] = {
    {"AsWritten", "3", {"0", "1", "2"}, {0, 1, 2}, 3},
    {"CounterBelowTheLargestHandle", "1", {"0", "7"}, {0, 7}, 8},
    {"RepeatedKey", "3", {"0", "1", "1"}, {0, 1, 3}, 4},
    {"KeyOfNone", "1", {"0", "4294967295"}, {0, 1}, 2},
    {"HugeKey", "6", {"5", "123456789012345678901"}, {5, 6}, 7},
    {"LastHandleLeft", "2147483646", {"0"}, {0}, 2147483646},
    {"NoCounter", "", {"3"}, {3}, 4},
    {"FarApartHandles", "3", {"0", "2000000000", "2000000000", "7"}, {0, 2000000000, 2000000001, 7}, 2000000002},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawingFileHandles, testing::ValuesIn(HandleCases),
                         [](const testing::TestParamInfo<HandleCase>& info) { return info.param.name; });

// Handles are counted in an int: a drawing must leave one for the next object.
TEST(DrawingFileHandles, ADrawingWithNoHandleLeftIsRefused)
{
    // Each case leaves no handle for a new object. The counters are 2147483647, or
    // 18446744073709551616 (too big for an int), or a key of 2147483646 with counter 0.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"2147483647", linetypePair("0", "A")},
        {"18446744073709551616", linetypePair("0", "A")},
        {"0", linetypePair("2147483646", "A")},
        {"2147483646", linetypePair("0", "A") + linetypePair("0", "B")},  // the repeat needs the last one
    };
    for (const auto& [next, objects] : cases) {
        SCOPED_TRACE(next.toStdString());
        VexlorDatabase db;
        QString error;
        // The reason given must mention handles.
        EXPECT_FALSE(LoadDrawingXml(db, drawingText(objects, next), {}, &error));
        EXPECT_TRUE(error.contains("handles")) << error.toStdString();
        // The refused read leaves the new database's counter at 6, as it was before.
        EXPECT_EQ(db.GetNextHandle(), 6);
    }
}

// The last handle goes to one more object; after it nothing more is stored,
// and the counter never wraps to a negative handle.
TEST(DrawingFileHandles, TheLastHandleIsGivenOnceThenCommitsAreRefused)
{
    VexlorDatabase db;
    // The counter 2147483646 leaves exactly one handle to give.
    ASSERT_TRUE(LoadDrawingXml(db, drawingText(linetypePair("0", "A"), "2147483646")));
    VexlorTransaction* t = db.StartTransaction();
    const int id = t->Add(std::make_unique<VexlorLayer>("last"));
    ASSERT_TRUE(t->Commit());
    EXPECT_EQ(db.GetHandleAt(id), 2147483646);

    t = db.StartTransaction();
    // The inner transaction is nested in t. Its rename is allowed, but the Add finds no handle
    // left and returns -1, so the inner commit fails.
    VexlorTransaction* inner = db.StartTransaction();
    static_cast<VexlorLayer*>(inner->GetWrite(id))->Name = "renamed";
    EXPECT_EQ(inner->Add(std::make_unique<VexlorLayer>("one too many")), -1);
    EXPECT_FALSE(inner->Commit());
    ASSERT_TRUE(inner->Abort());
    // After the inner part is refused, the outer commit fails as well, so the rename is not stored
    // either.
    EXPECT_FALSE(t->Commit());  // the whole change is refused, not stored in part
    ASSERT_TRUE(t->Abort());
    EXPECT_EQ(db.GetNextHandle(), kHandleLimit);
    EXPECT_EQ(db.GetCount(), id + 1);
    // The undo stack holds only the commit that took the last handle, and the layer keeps the name
    // "last".
    EXPECT_EQ(db.GetUndoCount(), 1);
    EXPECT_EQ(db.GetObjectPtr(id)->GetName(), "last");
    expectSoundHandles(db);
}

// A key whose value is lost or no number would give its object a new handle,
// and every reference to it would point nowhere (the next save then writes
// them as "none"): such a file is refused, by both readers, wherever the key
// stands among the objects.
TEST(DrawingFileHandles, AKeyThatIsNoHandleNumberIsRefused)
{
    // Every way a key can fail to be a plain handle number: a misspelt or missing attribute, an
    // empty value, letters, a sign, spaces, a decimal, or the number as text.
    const QByteArray keys[] = {
        "<key valu=\"4\"/>", "<key/>",           "<key value=\"\"/>",   "<key value=\"x\"/>",
        "<key value=\"4a\"/>", "<key value=\"-1\"/>", "<key value=\" 4\"/>", "<key value=\"4.0\"/>",
        "<key value=\"+4\"/>", "<key>4</key>",
    };
    // Far enough on that the pair-by-pair reader's helper threads make it.
    QByteArray many;
    // 20000 linetype pairs put the bad key 40000 children further on.
    for (int i = 0; i < 20000; ++i)
        many += linetypePair(QByteArray::number(10 + i), "L" + QByteArray::number(i));
    const QByteArray layer = "<VexlorLayer><handle value=\"4\"/><Name>0</Name></VexlorLayer>";
    const QByteArray line = "<key value=\"6\"/><VexlorLine><Layer value=\"4\"/></VexlorLine>";
    // Every key is tried near and far, through both readers: 10 × 2 × 2 = 40 runs.
    for (const QByteArray& key : keys)
        for (const bool far : {false, true})
            for (const bool asTree : {false, true}) {
                SCOPED_TRACE(key.toStdString() + (far ? " far on" : "") + (asTree ? " as a tree" : " pair by pair"));
                const QByteArray before = linetypePair("0", "CONTINUOUS") + (far ? many : QByteArray());
                const QByteArray text = drawingText(before + key + layer + line, "100000");
                VexlorDatabase db;
                const DatabaseState unread(db);
                QString error;
                EXPECT_FALSE(asTree ? LoadDrawingXmlAsTree(db, text, {}, &error) : LoadDrawingXml(db, text, {}, &error));
                // Children are counted from 1 and each linetypePair adds two (a key and its
                // object). Near, the CONTINUOUS pair comes first, so the key is child 3; far, 2 +
                // 2 × 20000 = 40002 children come before it, making it child 40003.
                const int child = far ? 40003 : 3;
                EXPECT_EQ(error, QString("the key at child %1 of the objects is no handle number").arg(child));
                // Neither reader may leave any part of the file in the database.
                EXPECT_TRUE(DatabaseState(db) == unread);
            }
}

// Handles far beyond the object count are looked up another way than dense ones.
TEST(DrawingFileHandles, ReferencesToFarApartHandlesResolve)
{
    // The layer refers to linetype 2000000000 while the file holds only two objects and a counter
    // of 2.
    const QByteArray objects = linetypePair("2000000000", "FAR") +
                               "<key value=\"1\"/><VexlorLayer><Name>0</Name><Linetype value=\"2000000000\"/></VexlorLayer>";
    VexlorDatabase db;
    ASSERT_TRUE(LoadDrawingXml(db, drawingText(objects, "2")));
    auto* layer = dynamic_cast<VexlorLayer*>(db.GetObjectPtr(1));
    ASSERT_TRUE(layer);
    // The reference must find the linetype named FAR.
    ASSERT_TRUE(layer->GetLinetypeObject());
    EXPECT_EQ(layer->GetLinetypeObject()->GetName(), "FAR");
}

// ---- a failure half-way through leaves the database as it was

namespace {

// An object whose reading calls a test-set hook after the base fields are read. This lets a case
// throw any kind of exception from inside one object.
class ThrowsWhenRead : public DbCloneable<ThrowsWhenRead, VexlorDbObject> {
public:
    // Shared by every instance. TearDown resets it, so a hook cannot outlive its case.
    static inline std::function<void()> thrower;
    void Xmlize(XmlIO& io) override
    {
        VexlorDbObject::Xmlize(io);
        // Only on load: when it is written, the object never throws.
        if (io.IsLoading() && thrower)
            thrower();
    }
};

// The new drawing's objects, then a few layers, then `tail`.
QByteArray drawingEndingWith(const QByteArray& tail)
{
    // Four layers with keys 10 to 13 after the CONTINUOUS linetype, and a counter of 20.
    QByteArray objects;
    for (int i = 0; i < 4; ++i)
        objects += "<key value=\"" + QByteArray::number(10 + i) + "\"/><VexlorLayer><Name>Read" +
                   QByteArray::number(i) + "</Name></VexlorLayer>";
    return drawingText(linetypePair("0", "CONTINUOUS") + objects + tail, "20");
}

struct FailureCase {
    const char* name;
    QByteArray text;
    std::function<void()> thrower;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DrawingFileFailure : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override
    {
        // Registered under these names so a file can name ThrowsWhenRead and the database can hold
        // TestPoints.
        DbClassRegistry::Register<ThrowsWhenRead>("ThrowsWhenRead");
        DbClassRegistry::Register<TestPoint>("TestPoint");
        db.SetDisplay(sink);
        VexlorTransaction* t = db.StartTransaction();
        t->Add(std::make_unique<VexlorLayer>("Mine"));
        t->Add(std::make_unique<TestPoint>());
        t->Add(std::make_unique<TestPoint>());
        t->SetStoredValue("CircleRadius", 3.0);
        ASSERT_TRUE(t->Commit());
        // The hooks are set after SetUp's own commit, and the sink is cleared. Any callback or
        // display call counted later must come from the failed read.
        db.WhenSettingsChanged = db.WhenLayersChanged = db.WhenLinetypesChanged = [this] { ++callbacks; };
        sink->Clear();
    }
    void TearDown() override { ThrowsWhenRead::thrower = nullptr; }

    std::shared_ptr<RecordingDisplay> sink = std::make_shared<RecordingDisplay>();
    VexlorDatabase db;
    int callbacks = 0;
};

TEST_P(DrawingFileFailure, LeavesTheDatabaseAsItWas)
{
    ThrowsWhenRead::thrower = GetParam().thrower;
    const DatabaseState before(db);
    // A failing read must change nothing: not the state, not the callbacks, not the display calls.
    // The two points must stay shown, and the name table must still find the layer Mine at id 6.
    QString error;
    EXPECT_FALSE(LoadDrawingXml(db, GetParam().text, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(DatabaseState(db) == before);
    EXPECT_EQ(callbacks, 0);
    EXPECT_TRUE(sink->calls.empty());
    EXPECT_EQ(sink->shown.size(), 2u);
    EXPECT_EQ(db.GetNameTable(TableKind::Layer).map.Get("MINE", -1), 6);
}

// Key 30 with an object whose Xmlize runs the case's thrower.
const QByteArray ThrowingObject = "<key value=\"30\"/><ThrowsWhenRead/>";

// Each failure comes from a different place: an unknown stored value type, a reader error, a
// kernel exception, out of memory, and the text cut in half.
const FailureCase FailureCases[] = {
    {"UnknownStoredValueType",
     drawingEndingWith("<key value=\"5\"/><VexlorDocSettings><StoredValues><key>A</key>"
                       "<value type=\"Matrix\" value=\"1\"/></StoredValues></VexlorDocSettings>"),
     nullptr},
    {"ReaderErrorInAnObject", drawingEndingWith(ThrowingObject), [] { throw XmlError("bad Base64"); }},
    {"KernelFailureInAnObject", drawingEndingWith(ThrowingObject),
     [] { throw Standard_ConstructionError("gp_Dir() - input vector has zero norm"); }},
    {"OutOfMemoryInAnObject", drawingEndingWith(ThrowingObject), [] { throw std::bad_alloc(); }},
    {"TruncatedFile", drawingEndingWith("").left(drawingEndingWith("").size() / 2), nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawingFileFailure, testing::ValuesIn(FailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace

// ---- hostile input: a clean answer within bounded memory, never a crash

namespace {

struct HostileCase {
    const char* name;
    std::function<QByteArray()> text;
    bool loads;
    // A count of -1 skips the object-count check for cases that load.
    int objects = -1;  // read, when it loads; -1: any number
};

QByteArray randomBytes(int size)
{
    // A fixed seed, so every run gets the same bytes.
    std::mt19937 random(12345);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

QByteArray repeated(const QByteArray& piece, int times)
{
    QByteArray out;
    // Reserving once avoids regrowing the array while building pieces of many megabytes.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Each case either fails with a reason and leaves the database untouched, or loads. The cases
// include 16 MiB of random bytes, 8M unclosed "<a>" tags, and 100000 levels of nesting.
const HostileCase HostileCases[] = {
    {"Empty", [] { return QByteArray(); }, false},
    {"NotXml", [] { return QByteArray("Vexlor drawing, honest"); }, false},
    {"OtherRoot", [] { return QByteArray("<?xml version=\"1.0\"?><Menu><Objects/></Menu>"); }, false},
    {"Truncated", [] { return drawingText(linetypePair("0", "A")).chopped(30); }, false},
    {"TrailingGarbage", [] { return drawingText(linetypePair("0", "A")) + "<junk"; }, false},
    {"NulInTheMiddle", [] { return drawingText(linetypePair("0", "A")).insert(70, '\0'); }, false},
    {"MegabytesOfGarbage", [] { return randomBytes(16 << 20); }, false},
    {"MegabytesOfMarkup", [] { return "<Vexlor><Objects>" + repeated("<a>", 8 << 20); }, false},
    {"DeepNesting",
     [] {
         // The nesting sits inside an unknown element. Elements of unknown kinds are kept (see the
         // later-version element in the format test), so all the depth gets read.
         return drawingText("<key value=\"0\"/><Future>" + repeated("<d>", 100000) + repeated("</d>", 100000) +
                            "</Future>");
     },
     false},
    {"HugeNumbers",
     [] {
         // Out-of-range numbers in every field; the read is expected to succeed with 3 objects.
         return drawingText(
             "<key value=\"99999999999999999999\"/><VexlorLayer><handle value=\"99999999999999999999\"/>"
             "<Name>Huge</Name><Color red=\"99999999999\" green=\"-5\" blue=\"1e999\"/><On value=\"99999999999\"/>"
             "<LineWeight value=\"1e999\"/><Transparency value=\"-1e400\"/><Linetype value=\"99999999999999\"/>"
             "<Material value=\"-3\"/></VexlorLayer>"
             "<key value=\"7\"/><VexlorEntity><Layer value=\"4294967296\"/><LinetypeType value=\"99999\"/>"
             "<Color red=\"300\" green=\"\" blue=\"x\"/><ColotType value=\"-1\"/></VexlorEntity>"
             "<key value=\"8\"/><VexlorDocSettings><Layer value=\"99999999999\"/><Linetype value=\"-99999999999\"/>"
             "<StoredValues><key>d</key><value type=\"double\" value=\"1e99999\"/><key>i</key>"
             "<value type=\"int\" value=\"99999999999999\"/></StoredValues></VexlorDocSettings>",
             "9");  // a counter beyond the handles is refused (DrawingFileHandles)
     },
     true, 3},
    {"EntitiesAreNotExpanded",
     [] {
         // A document-type declaration with entity definitions, and a linetype name that refers to
         // them. The file still loads, with one object.
         QByteArray text = drawingText(linetypePair("0", "&lol9;"));
         return text.replace("<!DOCTYPE Vexlor>",
                             "<!DOCTYPE Vexlor [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">"
                             "<!ENTITY lol9 \"&lol2;&lol2;&lol2;&lol2;\">]>");
     },
     true, 1},
    // An object list read only in part is no drawing: whatever breaks the pairs fails the read.
    {"BrokenPairFailsTheRead",
     [] { return drawingText(linetypePair("0", "A") + "<key value=\"1\"/>text<VexlorLayer/>" + linetypePair("2", "B")); },
     false},
    {"StrayElementAmongTheObjects",
     [] { return drawingText(linetypePair("0", "A") + "<Stray/>" + linetypePair("2", "B") + linetypePair("3", "C")); },
     false},
    {"ObjectsEndingWithALoneKey", [] { return drawingText(linetypePair("0", "A") + "<key value=\"1\"/>"); }, false},
    {"ObjectsStartingWithText", [] { return drawingText("words" + linetypePair("0", "A")); }, false},
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class DrawingFileHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(DrawingFileHostile, GetsACleanAnswer)
{
    VexlorDatabase db;
    const DatabaseState before(db);
    QString error;
    const bool loaded = LoadDrawingXml(db, GetParam().text(), {}, &error);
    // The error is printed on a mismatch, to show why a case that should load did not.
    ASSERT_EQ(loaded, GetParam().loads) << error.toStdString();
    if (!loaded) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(DatabaseState(db) == before);
        return;
    }
    expectSoundHandles(db);
    if (GetParam().objects >= 0) {
        EXPECT_EQ(db.GetCount(), GetParam().objects);
    }
    // Whatever transparency the file gave, a layer that was read holds a value between 0 and 1.
    for (int id = 0; id < db.GetCount(); ++id)
        if (auto* layer = dynamic_cast<VexlorLayer*>(db.GetObjectPtr(id))) {
            EXPECT_GE(layer->GetTransparency(), 0.0);
            EXPECT_LE(layer->GetTransparency(), 1.0);
        }
    // What was read can be changed and written again.
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorLayer>("after"));
    ASSERT_TRUE(t->Commit());
    VexlorDatabase again;
    EXPECT_TRUE(LoadDrawingXml(again, fileOf(db)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingFileHostile, testing::ValuesIn(HostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace

// ---- a big drawing

namespace {

// Builds a drawing of `lines` lines in memory and returns its saved text. Its points use i/7 and
// i/3, so the values carry many digits.
QByteArray bigDrawingText(int lines)
{
    VexlorDatabase db;
    VexlorTransaction* t = db.StartTransaction();
    for (int i = 0; i < lines; ++i)
        t->Add(std::make_unique<VexlorLine>(gp_Pnt(i, i / 7.0, 0), gp_Pnt(i + 0.5, -i / 3.0, 1)));
    EXPECT_TRUE(t->Commit());
    return fileOf(db);
}

// The text with the `n`-th occurrence of `what` replaced.
QByteArray replacedAt(QByteArray text, const QByteArray& what, int n, const QByteArray& with)
{
    // Starts at -1 so the first search begins at 0. Each pass searches from one past the last
    // match, so n = 0 finds the first occurrence and n = 2500 the 2501st. A missing match gives
    // -1, which the expectation reports.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = text.indexOf(what, at + 1);
    EXPECT_GE(at, 0);
    return text.replace(at, what.size(), with);
}

}  // namespace

TEST(DrawingFileBig, ObjectsKeepTheirOrderHandlesAndValues)
{
    constexpr int kLines = 3000;
    VexlorDatabase db;
    QString error;
    ASSERT_TRUE(LoadDrawingXml(db, bigDrawingText(kLines), {}, &error)) << error.toStdString();
    // The six objects a new database holds come first, so line i sits at id and handle 6 + i.
    ASSERT_EQ(db.GetCount(), 6 + kLines);
    expectSoundHandles(db);
    for (int i = 0; i < kLines; ++i) {
        const auto* line = dynamic_cast<const VexlorLine*>(db.GetObjectPtr(6 + i));
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(db.GetHandleAt(6 + i), 6 + i);
        // Exact equality: the written numbers must read back bit for bit.
        EXPECT_EQ(line->p1.X(), i) << i;
        EXPECT_EQ(line->p2.Y(), -i / 3.0) << i;
    }
}

// The fault reported is the first one in the file, a broken object before a
// break in the list as well as after it, and nothing of the drawing is taken.
TEST(DrawingFileBig, TheFirstFaultInTheFileIsTheOneReported)
{
    const QByteArray text = bigDrawingText(3000);
    const QByteArray badNumber = replacedAt(text, "<p2 x=\"", 2500, "<p2 x=\"1.5.5");
    const QByteArray stray = replacedAt(text, "<key value=", 2800, "<stray value=");
    const QByteArray both = replacedAt(badNumber, "<key value=", 2800, "<stray value=");
    const QByteArray bothLater = replacedAt(replacedAt(text, "<key value=", 1000, "<stray value="), "<p2 x=\"", 2500,
                                            "<p2 x=\"1.5.5");
    const std::pair<const QByteArray*, const char*> cases[] = {
        {&badNumber, "bad number"}, {&stray, "break off"}, {&both, "bad number"}, {&bothLater, "break off"}};
    for (const auto& [file, reason] : cases) {
        VexlorDatabase db;
        const DatabaseState before(db);
        QString error;
        EXPECT_FALSE(LoadDrawingXml(db, *file, {}, &error));
        EXPECT_TRUE(error.contains(reason)) << error.toStdString() << " / " << reason;
        // Whatever the fault, nothing of the drawing is taken into the database.
        EXPECT_TRUE(DatabaseState(db) == before);
    }
}
