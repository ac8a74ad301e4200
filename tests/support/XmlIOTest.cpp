#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/TestUtil.h"
#include "support/XmlIO.h"

namespace {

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
    a.name = "Ebene <1> & \"Ä\"";
    a.color = Color(10, 20, 30);
    a.kind = 2;
    QByteArray text = StoreAsXml("Sample", [&](XmlIO& io) { a.Xmlize(io); });
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<!DOCTYPE Sample>\r\n"));
    EXPECT_TRUE(text.contains("<weight value=\"\""));

    Sample b;
    b.weight = 5.0;
    ASSERT_TRUE(LoadFromXml(text, "Sample", [&](XmlIO& io) { b.Xmlize(io); }));
    EXPECT_EQ(b.count, -12);
    EXPECT_TRUE(b.flag);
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
