/*
 * Tests the XML file of commands, menu bars and tool bars. One Xmlize function drives both writing
 * and reading under a "Vexlor" root, so both follow the same element order. Sample builds a table
 * with nested submenus, icons, text that needs escaping, and hidden and floating bars. The
 * round-trip test compares that table field by field through ExpectSameTable and ExpectSameBar.
 * Other tests parse the written text with pugixml to pin the element layout, or load hand-written
 * XML to check duplicates, broken key/value pairs and icon text that cannot be read.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "support/XmlIO.h"
#include "xmlmenu/XMLCommands.h"
#include "xmlmenu/XMLIconText.h"
#include "xmlmenu/XMLToolBar.h"

namespace {

struct Tables {
    XMLCommands commands;
    XMLToolBars menubars;
    XMLToolBars toolbars;

    // Storing and loading both go through this single function, so the order commands, menubars,
    // toolbars is the same in both directions.
    void Xmlize(XmlIO& io) { io("commands", commands)("menubars", menubars)("toolbars", toolbars); }
    QByteArray Store() { return StoreAsXml("Vexlor", [this](XmlIO& io) { Xmlize(io); }); }
    bool Load(const QByteArray& xml) { return LoadFromXml(xml, "Vexlor", [this](XmlIO& io) { Xmlize(io); }); }
};

QImage Icon(QRgb color, int w = 3, int h = 2)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(color);
    // One semi-transparent pixel, premultiplied, so the round trip must keep alpha as well as flat
    // colour. The default 3×2 size is not square, so swapped width and height would show.
    img.setPixel(0, 0, qPremultiply(qRgba(10, 200, 30, 100)));
    return img;
}

Tables Sample()
{
    Tables t;
    // "Quote" holds a quote, angle brackets and an ampersand that must be escaped. "Empty" has an
    // empty command string. "New" is a callback command, which is never written.
    t.commands.AddCallback("New", [] {})
        .AddCustom("Line", "<ESC>Line<CR>")
        .AddCustom("Quote", "say \"a<b>&c\"")
        .AddCustom("Empty", "");
    // Curves sits inside Draw, which sits inside Main, so submenus nest three deep.
    XMLToolBar curves = XMLToolBars::SubMenu();
    curves.Add("Arc", "Arc", Icon(qRgb(0, 0, 255)));
    XMLToolBar draw = XMLToolBars::SubMenu();
    draw.Add("Line", "Line", Icon(qRgb(255, 0, 0))).AddSubMenu("Curves", curves);
    XMLToolBar main = XMLToolBars::MenuBar();
    main.Add("New", "New").AddSubMenu("Draw", draw);
    // The Context bar's only item has an empty label.
    t.menubars.Add("Main", main).Add("Context", XMLToolBars::MenuBar().Add("Line", ""));
    XMLToolBar hidden = XMLToolBars::ToolBar(TOOLBAR_HIDDEN, 40, 2);
    // prevstate differs from state, so the round trip shows that both fields are kept separately.
    hidden.prevstate = TOOLBAR_LEFT;
    hidden.Add("Line", "Line", Icon(qRgb(1, 2, 3), 16, 16));
    // The only non-empty tooltip in the sample.
    hidden.items[0].tooltip = "Draws a line";
    t.toolbars.Add("Draw", hidden).Add("Float", XMLToolBars::ToolBar(TOOLBAR_FLOATING, 300, 200).Add("New", "New"));
    return t;
}

// Recurses into submenus. where grows into a path such as "Main/Draw/Curves", which labels each
// failure message.
void ExpectSameBar(const XMLToolBar& a, const XMLToolBar& b, const QString& where)
{
    EXPECT_EQ(a.name, b.name) << where.toStdString();
    EXPECT_EQ(a.state, b.state) << where.toStdString();
    EXPECT_EQ(a.prevstate, b.prevstate) << where.toStdString();
    EXPECT_EQ(a.position, b.position) << where.toStdString();
    ASSERT_EQ(a.items.size(), b.items.size()) << where.toStdString();
    for (size_t i = 0; i < a.items.size(); ++i) {
        const XMLToolBarItem &x = a.items[i], &y = b.items[i];
        const QString at = where + "/" + x.label;
        EXPECT_EQ(x.commandId, y.commandId) << at.toStdString();
        EXPECT_EQ(x.label, y.label) << at.toStdString();
        EXPECT_EQ(x.tooltip, y.tooltip) << at.toStdString();
        // Both icons are converted to one format, so a format change through encoding is not
        // counted as a difference.
        EXPECT_EQ(x.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  y.icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << at.toStdString();
        // Stops this comparison before dereferencing a submenu that only one side has.
        ASSERT_EQ(bool(x.submenu), bool(y.submenu)) << at.toStdString();
        if (x.submenu)
            ExpectSameBar(*x.submenu, *y.submenu, at);
    }
}

// Compares entries by index, so the order of entries must survive the round trip as well as their
// content.
void ExpectSameTable(const XMLToolBars& a, const XMLToolBars& b)
{
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); ++i) {
        EXPECT_EQ(a.GetKey(i), b.GetKey(i));
        ExpectSameBar(a[i], b[i], a.GetKey(i));
    }
}

pugi::xml_document Parse(const QByteArray& xml)
{
    pugi::xml_document doc;
    // EXPECT is used because ASSERT needs a void function. On a failed parse, the empty document
    // makes later child lookups return null nodes.
    EXPECT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
    return doc;
}

std::vector<std::string> ChildNames(pugi::xml_node n)
{
    std::vector<std::string> names;
    for (pugi::xml_node c : n.children())
        names.push_back(c.name());
    return names;
}

}  // namespace

TEST(MenuFile, RoundTripKeepsNestedSubmenusIconsAndPlacement)
{
    Tables source = Sample();
    const QByteArray xml = source.Store();
    Tables read;
    ASSERT_TRUE(read.Load(xml));
    ExpectSameTable(source.menubars, read.menubars);
    ExpectSameTable(source.toolbars, read.toolbars);
    // Three commands, because the callback command "New" in the sample is not written.
    ASSERT_EQ(read.commands.GetCount(), 3);
    EXPECT_EQ(read.commands.Get("Quote")->commandString, "say \"a<b>&c\"");
    EXPECT_TRUE(read.commands.Get("Empty")->custom);
    EXPECT_FALSE(read.commands.Has("New"));  // built-in commands are never written
    // Writing what was read gives identical bytes, so nothing is lost and the output does not vary
    // between writes.
    EXPECT_EQ(read.Store(), xml);            // and the second write is identical
}

TEST(MenuFile, ElementTreeIsTheDocumentedOne)
{
    Tables t = Sample();
    pugi::xml_document doc = Parse(t.Store());
    pugi::xml_node root = doc.child("Vexlor");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"commands", "menubars", "toolbars"}));
    pugi::xml_node inner = root.child("commands").child("commands");
    EXPECT_EQ(ChildNames(root.child("commands")), (std::vector<std::string>{"commands"}));
    // Key and value alternate once for each of the three custom commands, and the first key shows
    // that insertion order is kept.
    EXPECT_EQ(ChildNames(inner), (std::vector<std::string>{"key", "value", "key", "value", "key", "value"}));
    EXPECT_STREQ(inner.first_child().text().get(), "Line");
    EXPECT_STREQ(inner.child("value").child("CommandString").text().get(), "<ESC>Line<CR>");
    // Each bar's name precedes its bar, like the commands' key/value pairs.
    EXPECT_EQ(ChildNames(root.child("toolbars")),
              (std::vector<std::string>{"toolbarname", "toolbar", "toolbarname", "toolbar"}));

    pugi::xml_node bar = root.child("toolbars").child("toolbar");
    EXPECT_EQ(ChildNames(bar), (std::vector<std::string>{"name", "state", "prevstate", "position", "items"}));
    EXPECT_STREQ(bar.child("state").attribute("value").value(), "0");
    EXPECT_STREQ(bar.child("prevstate").attribute("value").value(), "7");
    EXPECT_STREQ(bar.child("position").attribute("x").value(), "40");
    EXPECT_STREQ(bar.child("position").attribute("y").value(), "2");
    pugi::xml_node item = bar.child("items").child("item");
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"commandId", "label", "tooltip", "submenu", "icon"}));

    // An item without a submenu still carries a default, empty bar.
    pugi::xml_node none = item.child("submenu");
    // Even with no submenu, the item writes a whole default bar with all five children.
    EXPECT_EQ(ChildNames(none), (std::vector<std::string>{"name", "state", "prevstate", "position", "items"}));
    EXPECT_STREQ(none.child("state").attribute("value").value(), "5");
    EXPECT_STREQ(none.child("prevstate").attribute("value").value(), "5");
    EXPECT_TRUE(none.child("items").first_child().empty());
    // The last bar is the floating one.
    EXPECT_STREQ(root.child("toolbars").last_child().child("state").attribute("value").value(), "1");
}

TEST(MenuFile, ItemWithoutIconIsWrittenAsAnEncodedEmptyImage)
{
    Tables t;
    t.menubars.Add("Main", XMLToolBars::MenuBar().Add("New", "New"));
    pugi::xml_document doc = Parse(t.Store());
    const QByteArray text = doc.child("Vexlor").child("menubars").child("toolbar").child("items").child("item")
                                .child("icon").text().get();
    EXPECT_FALSE(text.isEmpty());
    // A null image still produces non-empty text, equal to what EncodeIconText gives for an empty
    // QImage.
    EXPECT_EQ(text, EncodeIconText(QImage()).toLatin1());
}

TEST(MenuFile, OnlyBuiltInCommandsGiveAnEmptyInnerElement)
{
    Tables t;
    t.commands.AddCallback("New", [] {}).AddCallback("Open", [] {});
    pugi::xml_document doc = Parse(t.Store());
    pugi::xml_node inner = doc.child("Vexlor").child("commands").child("commands");
    EXPECT_TRUE(bool(inner));
    // The inner element is written even when every command is a callback and none can be stored.
    EXPECT_TRUE(inner.first_child().empty());
}

TEST(MenuFile, ReadingCommandsReplacesCustomOnesAndBuiltInsKeepPrecedence)
{
    Tables file;
    file.commands.AddCustom("New", "<ESC>typed new<CR>").AddCustom("Circle", "<ESC>Circle<CR>");
    const QByteArray xml = file.Store();

    Tables t;
    bool called = false;
    // "Old" and "Line" are custom commands and disappear on load. The callback command "New" stays
    // in front of the file's entries.
    t.commands.AddCustom("Old", "gone").AddCallback("New", [&] { called = true; }).AddCustom("Line", "gone too");
    ASSERT_TRUE(t.Load(xml));
    // Built-in New, then the file's New, then Circle, so Get("New") finds the first one.
    ASSERT_EQ(t.commands.GetCount(), 3);
    EXPECT_EQ(t.commands.GetKey(0), "New");
    EXPECT_FALSE(t.commands[0].custom);
    EXPECT_EQ(t.commands.GetKey(1), "New");  // appended without an id check
    EXPECT_EQ(t.commands.GetKey(2), "Circle");
    t.commands.Get("New")->action();  // the look-up finds the built-in command
    EXPECT_TRUE(called);
}

TEST(MenuFile, PairReadersStopAtTheFirstBrokenPair)
{
    // In commands, B is followed by <other/> instead of a value, so reading stops there and C is
    // never read. In menubars, Two is followed by another name instead of a bar, so only One is
    // kept.
    const QByteArray xml =
        "<Vexlor>"
        "<commands><commands><key>A</key><value><CommandString>a</CommandString></value>"
        "<key>B</key><other/><key>C</key><value/></commands></commands>"
        "<menubars><toolbarname>One</toolbarname><toolbar><name>First</name></toolbar>"
        "<toolbarname>Two</toolbarname><toolbarname>Three</toolbarname><toolbar/></menubars>"
        "</Vexlor>";
    Tables t;
    ASSERT_TRUE(t.Load(xml));
    ASSERT_EQ(t.commands.GetCount(), 1);
    EXPECT_EQ(t.commands.GetKey(0), "A");
    ASSERT_EQ(t.menubars.GetCount(), 1);
    EXPECT_EQ(t.menubars.GetKey(0), "One");
    EXPECT_EQ(t.menubars[0].name, "First");  // the bar keeps the name of its own element
    // A bar element without a state element reads as TOOLBAR_TOP.
    EXPECT_EQ(t.menubars[0].state, TOOLBAR_TOP);
}

TEST(MenuFile, IconTextWithoutCountReadsAsAnEmptyIcon)
{
    // Neither icon text yields an image. The second item also lacks label, tooltip and submenu
    // elements but still loads.
    const QByteArray xml =
        "<Vexlor><menubars><toolbarname>M</toolbarname><toolbar><name>M</name><items>"
        "<item><commandId>X</commandId><label>x</label><tooltip/><submenu/><icon>abc</icon></item>"
        "<item><commandId>Y</commandId><icon>999999999999:!</icon></item>"
        "</items></toolbar></menubars></Vexlor>";
    Tables t;
    ASSERT_TRUE(t.Load(xml));
    ASSERT_EQ(t.menubars[0].items.size(), 2u);
    for (const XMLToolBarItem& item : t.menubars[0].items) {
        EXPECT_TRUE(item.icon.isNull());
        // An empty <submenu/> and a missing submenu element both leave the item without a submenu.
        EXPECT_FALSE(item.submenu);
    }
}
