/*
 * Tests XmlIO, whose Xmlize-style callbacks pass named values that StoreAsXml writes and
 * LoadFromXml reads back, so one function serves both directions. It covers round trips of scalar
 * kinds, null values written as empty ones, locale-free numbers, look-ups in any order, failure on
 * bad text or a wrong root, and file writing. It also requires StreamAsXml to give byte for byte
 * the text the tree writer gives, and to throw XmlError on content order that a stream cannot
 * write or when its sink refuses.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "common/TestUtil.h"
#include "support/XmlIO.h"

namespace {

// One field of each scalar kind exercised here; Xmlize is called both when storing and when
// loading.
struct Sample {
    int count = 0;
    bool flag = false;
    double size = 0;
    std::optional<double> weight;
    QString name;
    Color color;
    uint8_t kind = 0;

    void Xmlize(XmlIO& io)
    {
        // Each call returns the XmlIO, so the pairs chain; as the weight check below shows, each
        // name becomes an element with a value attribute.
        io("count", count)("flag", flag)("size", size)("weight", weight)("name", name)("color", color)(
            "kind", kind);
    }
};

}  // namespace

TEST(XmlIO, RoundTripOfScalarForms)
{
    Sample a;
    a.count = -12;
    a.flag = true;
    a.size = 0.1;
    a.weight = std::nullopt;
    // Angle brackets, an ampersand, quotes and a non-ASCII letter check that escaping round-trips.
    a.name = "Ebene <1> & \"Ä\"";
    a.color = Color(10, 20, 30);
    a.kind = 2;
    QByteArray text = StoreAsXml("Sample", [&](XmlIO& io) { a.Xmlize(io); });
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Sample>\r\n"));
    // A nullopt weight is written as an empty value attribute.
    EXPECT_TRUE(text.contains("<weight value=\"\""));

    Sample b;
    // b.weight starts at 5, so a passing test shows that reading the empty value resets it to
    // nullopt rather than leaving it alone.
    b.weight = 5.0;
    ASSERT_TRUE(LoadFromXml(text, "Sample", [&](XmlIO& io) { b.Xmlize(io); }));
    EXPECT_EQ(b.count, -12);
    EXPECT_TRUE(b.flag);
    // 0.1 compares equal, so the written text kept enough digits to read back exactly.
    EXPECT_EQ(b.size, 0.1);
    EXPECT_FALSE(b.weight.has_value());
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.color, a.color);
    EXPECT_EQ(b.kind, 2);
}

TEST(XmlIO, NullColourIsWrittenEmptyAndReadBackNull)
{
    Color c;  // Null
    QByteArray text = StoreAsXml("C", [&](XmlIO& io) { io("c", c); });
    // back starts as White, so the load must actively set it to null.
    Color back = Color::White();
    ASSERT_TRUE(LoadFromXml(text, "C", [&](XmlIO& io) { io("c", back); }));
    EXPECT_TRUE(back.IsNull());
}

TEST(XmlIO, NumbersIgnoreTheLocale)
{
    ScopedGermanLocale german;
    ASSERT_TRUE(german.ok());
    double v = 1234.5;
    QByteArray text = StoreAsXml("N", [&](XmlIO& io) { io("v", v); });
    EXPECT_TRUE(text.contains("1234.5"));
    EXPECT_FALSE(text.contains("1234,5"));
}

// Look-ups start after the last element or attribute found; any other order
// of reading, a repeated read and a missing name still find what the text holds.
TEST(XmlIO, ElementsAndAttributesAreFoundInAnyOrder)
{
    // Elements a, b and c carry 1, 2 and 3 between text and a comment; p carries three attributes.
    const QByteArray text = "<r>text<a value=\"1\"/><!-- note --><b value=\"2\"/><c value=\"3\"/>"
                            "<p x=\"1\" y=\"2\" z=\"3\"/></r>";
    const std::vector<std::vector<const char*>> orders = {
        {"a", "b", "c"}, {"c", "b", "a"}, {"b", "a", "c"}, {"c", "a", "a", "missing", "b", "c"}};
    for (const auto& order : orders) {
        std::vector<int> values;
        ASSERT_TRUE(LoadFromXml(text, "r", [&](XmlIO& io) {
            for (const char* tag : order) {
                int v = -1;
                io(tag, v);
                values.push_back(v);
            }
        }));
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(values[i], std::string(order[i]) == "missing" ? -1 : order[i][0] - 'a' + 1) << order[i];
    }
    double x = 0, y = 0, z = 0, w = -1;
    ASSERT_TRUE(LoadFromXml(text, "r", [&](XmlIO& io) {
        // w is absent and must keep -1; z is read first and again last.
        io.Child("p").Attr("z", z).Attr("w", w).Attr("y", y).Attr("x", x).Attr("z", z);
    }));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(z, 3.0);
    EXPECT_EQ(w, -1.0);
}

TEST(XmlIO, MalformedTextOrWrongRootFails)
{
    int v = 0;
    // In turn: an unclosed b makes the text malformed, the root is a where b is asked for, and an
    // XmlError thrown inside the callback also makes the load return false.
    EXPECT_FALSE(LoadFromXml("<a><b></a>", "a", [&](XmlIO& io) { io("b", v); }));
    EXPECT_FALSE(LoadFromXml("<a/>", "b", [&](XmlIO& io) { io("b", v); }));
    EXPECT_FALSE(LoadFromXml("<a/>", "a", [&](XmlIO&) { throw XmlError("bad"); }));
}

TEST(XmlIO, FileIsReplacedOnlyByACompleteWrite)
{
    QTemporaryDir dir;
    QString path = dir.filePath("s.xml");
    int v = 7;
    ASSERT_TRUE(StoreAsXmlFile(path, "S", [&](XmlIO& io) { io("v", v); }));
    int back = 0;
    ASSERT_TRUE(LoadFromXmlFile(path, "S", [&](XmlIO& io) { io("v", back); }));
    EXPECT_EQ(back, 7);
    // A folder that does not exist cannot be written, and says so.
    EXPECT_FALSE(StoreAsXmlFile(dir.filePath("missing/s.xml"), "S", [&](XmlIO& io) { io("v", v); }));
}

// ---- streaming: the same text as the tree writes, without the tree

namespace {

// Collects StreamAsXml's output through a sink that appends each piece and returns true to keep
// writing.
QByteArray streamed(const char* root, const std::function<void(XmlIO&)>& xmlize, bool docType = true)
{
    QByteArray out;
    StreamAsXml(root, xmlize, [&](const char* data, size_t size) {
        out.append(data, qsizetype(size));
        return true;
    }, docType);
    return out;
}

struct StreamCase {
    const char* name;
    std::function<void(XmlIO&)> xmlize;
};

// Lets gtest name a failing case by its name.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class XmlStream : public testing::TestWithParam<StreamCase> {};

}  // namespace

TEST_P(XmlStream, WritesTheTreeText)
{
    // Each case is compared both with and without the DOCTYPE line.
    for (bool docType : {true, false})
        EXPECT_EQ(streamed("Root", GetParam().xmlize, docType).toStdString(),
                  StoreAsXml("Root", GetParam().xmlize, docType).toStdString());
}

// Every byte from 1 to 31 plus '|', so both writers must escape every control character alike.
const std::string Controls = [] {
    std::string s;
    for (char c = 1; c < 32; ++c)
        s += c;
    return s + "|";
}();

const StreamCase StreamCases[] = {
    {"EmptyRoot", [](XmlIO&) {}},
    {"ScalarForms",
     [](XmlIO& io) {
         Sample s;
         s.count = -12;
         s.flag = true;
         s.size = 0.1 + 0.2;
         // A NaN weight, which FormatDouble writes as "?", and 0.1 + 0.2, which needs many digits.
         s.weight = std::nan("");
         s.name = QString::fromUtf8("Wände <&> \"q\" 'a'");
         s.color = Color(1, 2, 3);
         s.Xmlize(io);
         Sample nulls;
         // A nested element whose colour is Null, to compare the empty-value form of both writers.
         nulls.color = Color::Null();
         XmlIO inner = io.Child("Inner");
         nulls.Xmlize(inner);
     }},
    {"EscapesInAttributesAndText",
     [](XmlIO& io) {
         io.Child("a").SetAttr("v", Controls + "&<>\"'ü");
         io.Child("t").SetText(Controls + "&<>\"'ü");
         // The explicit length 12 keeps the zero byte and the text after it, so both writers must
         // cut or keep it the same way.
         io.Child("cut").SetText(std::string_view("before\0after", 12));
     }},
    {"EmptyTextAndEmptyAttribute",
     [](XmlIO& io) {
         io.Child("t").SetText(std::string_view());
         io.Child("a").SetAttr("v", std::string_view());
     }},
    {"DeepNestingAndSiblings",
     [](XmlIO& io) {
         // level is reassigned to the new child, so each pass nests one level deeper after writing
         // a leaf before it; i / 3.0 gives values such as 1/3 with long digit strings.
         XmlIO level = io;
         for (int i = 0; i < 6; ++i) {
             level.Child("leaf").SetAttr("i", std::to_string(i));
             level = level.Add("level");
             level.SetNumberAttr("x", i / 3.0);
         }
         // A child of the root after six open levels requires every open element to be closed
         // first.
         io.Child("after").SetText(std::string_view("end"));
     }},
    {"CopiedElements",
     [](XmlIO& io) {
         pugi::xml_document doc;
         ASSERT_TRUE(doc.load_string("<Kept k=\"&lt;\">mixed &amp; text<In a=\"1\"/>tail<E/></Kept>"));
         // The copied element has an escaped attribute and mixed text and child content. It is
         // copied at the root, again inside a child that gets a sibling after it, and an empty
         // element is copied last.
         io.AppendCopy(doc.document_element());
         XmlIO inner = io.Child("inner");
         inner.AppendCopy(doc.document_element());
         inner.Child("next").SetAttr("v", std::string_view("1"));
         pugi::xml_document lone;
         ASSERT_TRUE(lone.load_string("<Lone/>"));
         io.AppendCopy(lone.document_element());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlStream, testing::ValuesIn(StreamCases),
                         [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// What the tree would take in any order the stream cannot write; it refuses
// rather than write a broken document.
TEST(XmlStream, ContentOutOfOrderIsRefused)
{
    const std::pair<const char*, std::function<void(XmlIO&)>> cases[] = {
        {"attribute after a child", [](XmlIO& io) { io.Child("c"); io.SetAttr("late", std::string_view("1")); }},
        {"attribute set twice", [](XmlIO& io) { io.SetAttr("a", std::string_view("1")); io.SetAttr("a", std::string_view("2")); }},
        {"child after text", [](XmlIO& io) { io.SetText(std::string_view("t")); io.Child("c"); }},
        {"text twice", [](XmlIO& io) { io.SetText(std::string_view("t")); io.SetText(std::string_view("u")); }},
        {"write to an ended sibling",
         [](XmlIO& io) {
             XmlIO first = io.Child("first");
             io.Child("second");
             // first was closed when its sibling second was opened, so writing to it must throw.
             first.SetAttr("v", std::string_view("1"));
         }},
    };
    for (const auto& [what, xmlize] : cases)
        EXPECT_THROW(streamed("Root", xmlize), XmlError) << what;
}

TEST(XmlStream, ARefusingSinkStopsTheWriting)
{
    int pieces = 0;
    const auto refuse = [&](const char*, size_t) {
        ++pieces;
        return false;
    };
    // More than the writer holds back, so the sink is asked before the end.
    const auto big = [](XmlIO& io) {
        for (int i = 0; i < 100000; ++i)
            io.Child("item").SetNumberAttr("v", i * 0.1);
    };
    // pieces == 1 shows that writing stops at the first piece the sink refuses.
    EXPECT_THROW(StreamAsXml("Root", big, refuse), XmlError);
    EXPECT_EQ(pieces, 1);
}
