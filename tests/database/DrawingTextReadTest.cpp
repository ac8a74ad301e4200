// Reading a drawing file pair by pair gives what reading the whole document's
// element tree gives: every text loads to the same drawing both ways, or fails
// both ways and leaves the database and its display as they were.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "DatabaseTestKit.h"
#include "DrawingFileTestKit.h"
#include "database/DrawingReadAhead.h"
#include "database/DrawingTextObjects.h"
#include "database/DrawingTextScanner.h"
#include "database/DrawingTextSource.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLinetype.h"
#include "database/VexlorTransaction.h"
#include "support/AtomicFileWrite.h"
#include "support/ReadNotes.h"
#include "support/XmlIO.h"

namespace {

// The reference: the document parsed into one tree, then read.
std::optional<QByteArray> readAsTree(const QByteArray& text)
{
    VexlorDatabase db;
    if (!LoadDrawingXmlAsTree(db, text))
        return std::nullopt;
    return fileOf(db);
}

// Whether the scanner finds nothing but pairs among the objects.
bool scansToTheEnd(const QByteArray& text)
{
    DrawingTextScanner scanner(std::string_view(text.constData(), size_t(text.size())), 256);
    if (!scanner.EnterObjects())
        return false;
    DrawingTextScanner::Piece piece;
    DrawingTextScanner::Step step;
    while ((step = scanner.NextPair(piece)) == DrawingTextScanner::Step::Pair)
        EXPECT_EQ(text[qsizetype(piece.end - 1)], '>');
    return step == DrawingTextScanner::Step::End;
}

const QByteArray A = linetypePair("0", "A"), B = linetypePair("1", "B");

QByteArray withDoctype(const QByteArray& doctype, const QByteArray& objects)
{
    return drawingText(objects).replace("<!DOCTYPE Vexlor>", doctype);
}

QByteArray replaced(QByteArray text, const QByteArray& what, const QByteArray& with)
{
    return text.replace(what, with);
}

struct TextCase {
    const char* name;
    QByteArray text;
    bool loads;
    bool scanned;  // the objects are read pair by pair (else the document is parsed whole)
    int objects = -1;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class DrawingTextRead : public testing::TestWithParam<TextCase> {};

TEST_P(DrawingTextRead, MatchesTheWholeTree)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(scansToTheEnd(c.text), c.scanned);

    RegisterDbClasses();
    DbClassRegistry::Register<TestPoint>("TestPoint");
    auto sink = std::make_shared<RecordingDisplay>();
    VexlorDatabase db;
    db.SetDisplay(sink);
    VexlorTransaction* t = db.StartTransaction();
    t->Add(std::make_unique<VexlorLayer>("Mine"));
    t->Add(std::make_unique<TestPoint>());
    ASSERT_TRUE(t->Commit());
    sink->Clear();
    const DatabaseState before(db);

    QString error;
    const bool loaded = LoadDrawingXml(db, c.text, {}, &error);
    const std::optional<QByteArray> tree = readAsTree(c.text);
    ASSERT_EQ(loaded, c.loads) << error.toStdString();
    ASSERT_EQ(tree.has_value(), c.loads);
    if (!loaded) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(DatabaseState(db) == before);
        EXPECT_TRUE(sink->calls.empty());
        EXPECT_EQ(sink->shown.size(), 1u);
        return;
    }
    EXPECT_EQ(fileOf(db).toStdString(), tree->toStdString());
    if (c.objects >= 0) {
        EXPECT_EQ(db.GetCount(), c.objects);
    }
}

const TextCase TextCases[] = {
    {"Plain", drawingText(A + B), true, true, 2},
    {"CommentsAndInstructionsAmongTheObjects",
     drawingText("<!-- a <key> -->" + A + "<?note <x>?>\n<key value=\"1\"/><!-- --><?p?>\t"
                 "<VexlorLinetype><Name>B</Name></VexlorLinetype><!-- end <key value=\"2\"/> -->\n<?end?>"),
     true, true, 2},
    {"MarkupInAttributeValues",
     drawingText(A + "<key value=\"1\"/><Future a=\"x>y\" b='say \"/>\"' c=\"&lt;/Objects>\"><In d=\"/\"/>"
                     "</Future>" + B),
     true, true, 3},
    {"MarkupInCdataAndCommentsInsideAnObject",
     drawingText("<key value=\"0\"/><VexlorLinetype><Name><![CDATA[a</Name><b>]]></Name>"
                 "<!-- </VexlorLinetype> --></VexlorLinetype>" + B),
     true, true, 2},
    {"EndTagsWithSpaces", drawingText(replaced(A, "</VexlorLinetype>", "</VexlorLinetype \r\n>") + B), true, true, 2},
    {"DoctypeWithAnInternalSubset",
     withDoctype("<!DOCTYPE Vexlor [<!ENTITY e \"<Objects>\"><!ENTITY f '>'><!-- <Vexlor> --><?pi <Objects>?>"
                 "<![IGNORE[<Objects><![ <Vexlor> ]]>]]><!ELEMENT Vexlor (#PCDATA)>]>",
                 A + B),
     true, true, 2},
    {"MarkupBeforeTheRoot",
     replaced(drawingText(A), "<?xml", "\xEF\xBB\xBF<!-- <Vexlor><Objects> -->\r\n<?x <Objects>?>words<?xml"), true,
     true, 1},
    {"OtherElementsInTheRoot",
     "<Vexlor>text<Extra a=\">\"><Objects>" + linetypePair("9", "Nested") +
         "</Objects></Extra><![CDATA[<Objects>]]><Objects>" + A + B + "</Objects><Objects>" + linetypePair("2", "C") +
         "</Objects><NextHandle value=\"7\"/><After/></Vexlor>",
     true, true, 2},
    {"TextAndZeroBytesAfterTheRoot", drawingText(A) + "\n trailing words " + QByteArray(3, '\0') + "<junk", true, true,
     1},
    {"EmptyObjectsElement", drawingText("").replace("<Objects></Objects>", "<Objects/>"), true, false, 0},
    {"NoObjectsInside", drawingText(""), true, true, 0},
    {"NoObjectsElement", "<Vexlor><NextHandle value=\"6\"/></Vexlor>", true, false, 0},

    {"TextBetweenKeyAndElement", drawingText(A + "<key value=\"1\"/>x<VexlorLinetype/>"), false, false},
    {"TextAfterTheLastObject", drawingText(A + "words"), false, false},
    {"CdataAmongTheObjects", drawingText(A + "<![CDATA[x]]>" + B), false, false},
    {"DoctypeAmongTheObjects", drawingText(A + "<!DOCTYPE x>" + B), false, false},
    {"ElementInPlaceOfAKey", drawingText("<Key value=\"0\"/><VexlorLinetype/>"), false, false},
    {"KeyWithoutElement", drawingText(A + "<key value=\"1\"/>"), false, false},
    {"MismatchedEndTagInAnObject", drawingText(A + replaced(B, "</Name>", "</Nam>")), false, true},
    {"UnquotedAttributeInAnObject", drawingText(A + replaced(B, "value=\"1\"/>", "value=1/>")), false, true},
    {"ClosingTagOfNothing", drawingText(A + replaced(B, "</Name>", "</Name></x>")), false, true},
    {"BadInstructionAmongTheObjects", drawingText(A + "<? x ?>" + B), false, true},
    {"ObjectsClosedUnderAnotherName", replaced(drawingText(A), "</Objects>", "</Object>"), false, true},
    {"TruncatedAfterTheObjects", drawingText(A).chopped(3), false, true},
    {"TruncatedInAComment", drawingText(A + "<!-- " + B).left(drawingText(A).size() + 30), false, false},
    {"TruncatedInAnObject", drawingText(A + B).left(drawingText(A).size() + 10), false, false},
    {"ZeroByteInAnObject", replaced(drawingText(A + B), ">B<", QByteArray(">B\0<", 4)), false, true},
    // The parser would take the zero byte for the end of a piece ending there.
    {"ZeroByteInTheLastEndTag",
     replaced(drawingText(A + B), "</VexlorLinetype></Objects>", QByteArray("</VexlorLinetype\0></Objects>", 28)),
     false, true},
    {"RootOfAnotherName", "<Other><Objects>" + A + "</Objects></Other>", false, false},
};

// A file is read a piece at a time; wherever the pieces end, the file reads
// as its whole text does, and the objects of a text the scanner reads to the
// end are read pair by pair, never by parsing the document whole.
TEST_P(DrawingTextRead, AFileReadInPiecesMatchesTheWholeTree)
{
    const TextCase& c = GetParam();
    RegisterDbClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    ASSERT_TRUE(WriteFileAtomically(path, c.text));
    const std::optional<QByteArray> tree = readAsTree(c.text);
    for (const size_t piece : {size_t(1), size_t(7), size_t(64), size_t(1) << 20}) {
        SCOPED_TRACE(piece);
        DrawingReadLimits limits;
        limits.readPieceBytes = piece;
        VexlorDatabase db;
        QString error;
        ASSERT_EQ(LoadDrawingFile(db, path, limits, &error), c.loads) << error.toStdString();
        if (c.loads) {
            EXPECT_EQ(fileOf(db).toStdString(), tree->toStdString());
        }
        if (!c.loads || !c.scanned)
            continue;
        DrawingTextSource source(path, limits.maxFileBytes, piece);
        DrawingTextObjects objects(source, limits, nullptr);
        ASSERT_TRUE(objects.Entered());
        std::unique_ptr<VexlorDbObject> object;
        int position = 0, count = 0;
        EXPECT_NO_THROW(while (objects.Next(object, position))++ count);
        if (c.objects >= 0) {
            EXPECT_EQ(count, c.objects);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingTextRead, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// An object nested in `levels` elements below its own, the innermost holding `inner`.
QByteArray nestedObject(int levels, const QByteArray& inner)
{
    QByteArray open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return drawingText(A + "<key value=\"1\"/><Future>" + open + inner + close + "</Future>");
}

}  // namespace

// The root is at depth 0 and an object's element at 2; no node may lie
// `maxDepth` deep, text included.
TEST(DrawingTextReadLimits, NestingCountsTheTextBelowTheDeepestElement)
{
    DrawingReadLimits limits;
    limits.maxDepth = 8;
    const struct {
        QByteArray text;
        bool loads;
    } cases[] = {
        {nestedObject(5, ""), true},      // the innermost element at 7
        {nestedObject(5, "t"), false},    // its text at 8
        {nestedObject(6, ""), false},     // an element at 8
        {nestedObject(4, "t"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        VexlorDatabase db;
        QString error;
        EXPECT_EQ(LoadDrawingXml(db, c.text, limits, &error), c.loads) << error.toStdString();
        if (!c.loads) {
            EXPECT_TRUE(error.contains("nested too deeply")) << error.toStdString();
        }
    }
}

// The bound on the parsed tree holds for each object: many small objects are
// no more than the sum of their parts, one object of dense markup is refused.
TEST(DrawingTextReadLimits, TheTreeBoundHoldsForEachObject)
{
    DrawingReadLimits limits;
    limits.treeFloorBytes = 4096;
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += linetypePair(QByteArray::number(i), "L" + QByteArray::number(i));
    VexlorDatabase db;
    QString error;
    EXPECT_TRUE(LoadDrawingXml(db, drawingText(many, "300"), limits, &error)) << error.toStdString();
    EXPECT_EQ(db.GetCount(), 300);

    QByteArray dense;
    for (int i = 0; i < 2000; ++i)
        dense += "<a/>";
    VexlorDatabase other;
    EXPECT_FALSE(LoadDrawingXml(other, drawingText(A + "<key value=\"1\"/><Future>" + dense + "</Future>"), limits,
                                &error));
    EXPECT_TRUE(error.contains("too much markup")) << error.toStdString();
    EXPECT_EQ(other.GetCount(), 6);
}

// A file cut short by another program while it is read loads nothing, wherever
// the cut falls, and leaves the drawing as it was.
TEST(DrawingTextReadLimits, AFileCutShortWhileReadLoadsNothing)
{
    QByteArray objects;
    for (int i = 0; i < 200; ++i)
        objects += linetypePair(QByteArray::number(i), "L" + QByteArray::number(i));
    const QByteArray text = drawingText(objects, "200");
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    for (const qint64 cut : {qint64(100), text.size() / 2, text.size() - 12}) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(WriteFileAtomically(path, text));
        VexlorDatabase db;
        const DatabaseState before(db);
        DrawingReadLimits limits;
        limits.readPieceBytes = 64;
        DrawingTextSource source(path, limits.maxFileBytes, limits.readPieceBytes);
        ASSERT_FALSE(source.Failed());
        ASSERT_TRUE(QFile::resize(path, cut));
        QString error;
        EXPECT_FALSE(LoadDrawingText(db, source, limits, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(DatabaseState(db) == before);
    }
}

// Progress goes by the position in the text, forwards, within its total: the
// objects' end in a text held whole, the file's end in a file read in pieces.
TEST(DrawingTextReadLimits, ProgressFollowsThePositionInTheText)
{
    QByteArray objects;
    std::vector<int> starts;
    for (int i = 0; i < 50; ++i) {
        starts.push_back(int(objects.size()));
        objects += linetypePair(QByteArray::number(i), "L" + QByteArray::number(i));
    }
    const QByteArray text = drawingText(objects, "50");
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    ASSERT_TRUE(WriteFileAtomically(path, text));
    const int objectsStart = int(text.indexOf("<Objects>")) + 9;
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "text");
        VexlorDatabase db;
        std::vector<std::pair<int, int>> steps;
        db.WhenProgress = [&](int current, int total) { steps.emplace_back(current, total); };
        DrawingReadLimits limits;
        limits.readPieceBytes = 100;
        ASSERT_TRUE(fromFile ? LoadDrawingFile(db, path, limits) : LoadDrawingXml(db, text));
        ASSERT_GE(steps.size(), 50u);
        for (size_t i = 0; i < 50; ++i) {
            EXPECT_EQ(steps[i].first, starts[i]);
            EXPECT_EQ(steps[i].second, fromFile ? text.size() - objectsStart : objects.size());
        }
    }
}

// A polyline segment that does not join the one before it is left out as the
// file is read; the count covers the whole file, whichever thread made the
// polyline and whichever way the file was read, so that it is said once.
TEST(DrawingTextReadNotes, LeftOutPolylineSegmentsAreCountedOverTheWholeFile)
{
    const auto segment = [](int x1, int y1, int x2) {
        return "<Geom2d_TrimmedCurve><BasisCurve><Geom2d_Line><Location x=\"" + QByteArray::number(x1) + "\" y=\"" +
               QByteArray::number(y1) + "\"/><Direction x=\"1\" y=\"0\"/></Geom2d_Line></BasisCurve>"
               "<StartParameter value=\"0\"/><EndParameter value=\"" + QByteArray::number(x2 - x1) +
               "\"/></Geom2d_TrimmedCurve>";
    };
    // Enough polylines for many runs of pairs, made on the helper threads too;
    // each keeps its first segment and loses its second.
    const int count = 3000;
    QByteArray objects;
    for (int i = 0; i < count; ++i)
        objects += "<key value=\"" + QByteArray::number(i) + "\"/><VexlorPolyLine><handle value=\"" +
                   QByteArray::number(i) +
                   "\"/><Location><p x=\"0\" y=\"0\" z=\"0\"/><n x=\"0\" y=\"0\" z=\"1\"/>"
                   "<vx x=\"1\" y=\"0\" z=\"0\"/></Location><Curves>" + segment(0, i, 10) + segment(20, i + 5, 30) +
                   "</Curves></VexlorPolyLine>";
    const QByteArray text = drawingText(objects, QByteArray::number(count));
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.vxd");
    ASSERT_TRUE(WriteFileAtomically(path, text));

    QString error;
    const struct {
        const char* name;
        std::function<bool(VexlorDatabase&, ReadNotes&)> read;
    } ways[] = {
        {"pairs", [&](VexlorDatabase& db, ReadNotes& notes) { return LoadDrawingXml(db, text, {}, &error, &notes); }},
        {"tree",
         [&](VexlorDatabase& db, ReadNotes& notes) { return LoadDrawingXmlAsTree(db, text, {}, &error, &notes); }},
        {"file", [&](VexlorDatabase& db, ReadNotes& notes) { return LoadDrawingFile(db, path, {}, &error, &notes); }},
        {"read ahead",
         [&](VexlorDatabase& db, ReadNotes& notes) {
             DrawingReadAhead ahead(path);
             return ahead.TakeInto(db, &error, &notes);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        VexlorDatabase db;
        ReadNotes notes;
        ASSERT_TRUE(way.read(db, notes)) << error.toStdString();
        EXPECT_EQ(db.GetCount(), count);
        EXPECT_EQ(notes.DroppedSegments(), count);
    }
}
