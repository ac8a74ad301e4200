/*
 * Unit tests for the toolbar description types: placement defaults, submenu nesting through
 * AddSubMenu, deep copies of nested submenus, moves, and the XMLToolBars table's naming, lookup
 * and address stability. No widgets are made; each test builds bars in memory and checks their
 * fields.
 */
#include <gtest/gtest.h>

#include "xmlmenu/XMLToolBar.h"

namespace {

// A 2 by 2 image in one colour, only so an item has a non-null icon to compare.
QImage Dot(QRgb color)
{
    QImage img(2, 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(color);
    return img;
}

// Main > Draw > Curves > Spline, three levels of submenus.
XMLToolBar NestedBar()
{
    // Built from the innermost menu out, since AddSubMenu takes the bar in and leaves the argument
    // empty.
    XMLToolBar curves = XMLToolBars::SubMenu();
    curves.Add("Spline", "Spline", Dot(qRgb(255, 0, 0)));
    XMLToolBar draw = XMLToolBars::SubMenu();
    draw.Add("Line", "Line").AddSubMenu("Curves", curves);
    XMLToolBar main = XMLToolBars::MenuBar();
    main.AddSubMenu("Draw", draw).Add("Quit", "");
    return main;
}

}  // namespace

TEST(XMLToolBar, EveryConstructorGivesPreviousStateFive)
{
    XMLToolBar a;
    XMLToolBar b(TOOLBAR_LEFT, QPoint(30, 2));
    XMLToolBar c = XMLToolBars::ToolBar(TOOLBAR_FLOATING, 10, 20);
    // All three constructors, default, state with position, and the ToolBar helper, leave
    // prevstate at TOOLBAR_TOP whatever state they set.
    for (const XMLToolBar* bar : {&a, &b, &c})
        EXPECT_EQ(bar->prevstate, TOOLBAR_TOP);
    EXPECT_EQ(a.state, TOOLBAR_TOP);
    EXPECT_EQ(a.position, QPoint(0, 0));
    EXPECT_EQ(b.state, TOOLBAR_LEFT);
    EXPECT_EQ(b.position, QPoint(30, 2));
    EXPECT_EQ(c.position, QPoint(10, 20));
}

TEST(XMLToolBar, AddSubMenuMovesTheBarInAndNamesItAfterTheLabel)
{
    XMLToolBar sub;
    sub.name = "whatever";
    sub.Add("Line", "Line").Add("Arc", "Arc");
    XMLToolBar bar;
    bar.AddSubMenu("Draw", sub);
    // The argument loses its items; the new item has no command, and the submenu's own name is
    // replaced by the label.
    EXPECT_TRUE(sub.items.empty());
    ASSERT_EQ(bar.items.size(), 1u);
    const XMLToolBarItem& item = bar.items[0];
    EXPECT_TRUE(item.commandId.isEmpty());
    EXPECT_EQ(item.label, "Draw");
    ASSERT_TRUE(item.submenu);
    EXPECT_EQ(item.submenu->name, "Draw");
    EXPECT_EQ(item.submenu->items.size(), 2u);
}

TEST(XMLToolBar, CopyOfNestedSubmenusIsDeepAtEveryLevel)
{
    XMLToolBar source = NestedBar();
    XMLToolBar copy = source;
    // Main's item 0 is Draw, Draw's item 1 is Curves, Curves' item 0 is Spline: an edit three
    // levels down in the copy.
    XMLToolBarItem& spline = copy.items[0].submenu->items[1].submenu->items[0];
    spline.label = "changed";
    spline.icon = QImage();
    copy.items[0].submenu->items[0].commandId = "changed";

    const XMLToolBarItem& original = source.items[0].submenu->items[1].submenu->items[0];
    EXPECT_EQ(original.label, "Spline");
    EXPECT_FALSE(original.icon.isNull());
    EXPECT_EQ(source.items[0].submenu->items[0].commandId, "Line");
    // Different submenu objects: the copy holds its own rather than sharing the pointer.
    EXPECT_NE(source.items[0].submenu.get(), copy.items[0].submenu.get());

    XMLToolBars table;
    table.Add("Main", copy);
    // Copying the table copies its bars as deeply as copying a bar does.
    XMLToolBars tableCopy = table;
    tableCopy[0].items[0].submenu->name = "x";
    EXPECT_EQ(table[0].items[0].submenu->name, "Draw");
}

TEST(XMLToolBar, MoveTakesTheItemsAndKeepsPlacement)
{
    XMLToolBar source(TOOLBAR_RIGHT, QPoint(4, 1));
    source.name = "View";
    source.prevstate = TOOLBAR_LEFT;
    source.Add("Zoom", "Zoom");
    XMLToolBar moved(std::move(source));
    EXPECT_TRUE(source.items.empty());
    EXPECT_EQ(moved.items.size(), 1u);
    EXPECT_EQ(moved.name, "View");
    EXPECT_EQ(moved.state, TOOLBAR_RIGHT);
    EXPECT_EQ(moved.prevstate, TOOLBAR_LEFT);
    EXPECT_EQ(moved.position, QPoint(4, 1));

    // A copy keeps prevstate as well, not only a move.
    XMLToolBar copy = moved;
    EXPECT_EQ(copy.prevstate, TOOLBAR_LEFT);
}

TEST(XMLToolBars, AddNamesTheBarAfterItsKeyAndEmptiesTheArgument)
{
    XMLToolBars table;
    XMLToolBar bar = XMLToolBars::ToolBar(TOOLBAR_BOTTOM, 5, 1);
    bar.name = "Other";
    bar.Add("Line", "Line");
    table.Add("Draw", bar);
    // Add takes the items out of the argument and replaces its name with the key, keeping its
    // state.
    EXPECT_TRUE(bar.items.empty());
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0].name, "Draw");
    EXPECT_EQ(table[0].items.size(), 1u);
    EXPECT_EQ(table[0].state, TOOLBAR_BOTTOM);
}

TEST(XMLToolBars, RepeatedKeyAppendsAndLookUpFindsTheFirst)
{
    XMLToolBars table;
    table.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_TOP, 0, 0).Add("Line", "Line"));
    table.Add("Draw", XMLToolBars::ToolBar(TOOLBAR_LEFT, 0, 0));
    ASSERT_EQ(table.GetCount(), 2);
    // A second Add with the same key appends another bar; Get returns the first one.
    EXPECT_EQ(table.Get("Draw"), &table[0]);
    EXPECT_EQ(table.Get("Draw")->items.size(), 1u);
}

TEST(XMLToolBars, StoredBarsKeepTheirAddressWhenTheTableGrows)
{
    XMLToolBars table;
    table.Add("A", XMLToolBar());
    XMLToolBar* first = &table[0];
    for (int i = 0; i < 50; ++i)
        table.Add(QString::number(i), XMLToolBar());
    // Fifty more Adds do not relocate the first bar, so pointers into the table stay valid as it
    // grows.
    EXPECT_EQ(first, &table[0]);
}
