/*
 * Checks the command table that maps ids to entries: an entry given a callback is built-in, one
 * given only a command string is custom, and repeated Add calls on one id merge into a single
 * entry instead of adding another. The tests cover how SortIds orders the ids, which fields a
 * later Add keeps or replaces, how a control entry behaves, and that a copied table has its own
 * entries. Ids reads the keys in index order, and the order checks compare that list.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>

#include "xmlmenu/XMLCommands.h"

namespace {

QStringList Ids(const XMLCommands& c)
{
    QStringList ids;
    for (int i = 0; i < c.GetCount(); ++i)
        ids << c.GetKey(i);
    return ids;
}

}  // namespace

TEST(XMLCommands, SortIdsPutsBuiltInFirstAndIgnoresCase)
{
    XMLCommands c;
    // Three built-ins (b, A, c) and two customs (Z, a) are mixed, so the sort has to group them
    // and ignore case at once: A, b, c, then a, Z.
    c.AddCallback("b", [] {}).AddCustom("Z", "z").AddCallback("A", [] {}).AddCustom("a", "a").AddCallback("c", [] {});
    c.SortIds();
    EXPECT_EQ(Ids(c), (QStringList{"A", "b", "c", "a", "Z"}));
    EXPECT_EQ(c.Get("Z")->commandString, "z");  // values travel with their ids
}

TEST(XMLCommands, AddCustomNeverOverwrites)
{
    XMLCommands c;
    int calls = 0;
    c.AddCallback("New", [&] { ++calls; }).AddCustom("Line", "<ESC>Line<CR>");
    // Both ids already exist, so these calls leave the entries as first added: "New" keeps its
    // callback and no string, and "Line" keeps its first string.
    c.AddCustom("New", "<ESC>NEW<CR>").AddCustom("Line", "other");

    ASSERT_EQ(c.GetCount(), 2);
    const XMLCommand& builtIn = *c.Get("New");
    EXPECT_FALSE(builtIn.custom);
    EXPECT_TRUE(builtIn.commandString.isEmpty());
    builtIn.action();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.Get("Line")->commandString, "<ESC>Line<CR>");
}

TEST(XMLCommands, AddCallbackOnCustomIdMakesItBuiltInAndKeepsTheString)
{
    XMLCommands c;
    c.AddCustom("Open", "<ESC>OPEN<CR>");
    bool called = false;
    // The id keeps its string, turns built-in and enabled, and the count stays 1.
    c.AddCallback("Open", [&] { called = true; });
    ASSERT_EQ(c.GetCount(), 1);
    const XMLCommand& cmd = *c.Get("Open");
    EXPECT_FALSE(cmd.custom);
    EXPECT_TRUE(cmd.enabled);
    EXPECT_EQ(cmd.commandString, "<ESC>OPEN<CR>");
    cmd.action();
    EXPECT_TRUE(called);
}

TEST(XMLCommands, AddCtrlReusesTheEntryAndReplacesTheCallback)
{
    XMLCommands c;
    QLabel pane;
    // AddCtrl on an existing id drops its callback. Without a size argument the size is (-1,-1),
    // as the "Other" entry shows.
    c.AddCallback("LayerSel", [] {}).AddCtrl("LayerSel", &pane, QSize(200, 28));
    const XMLCommand& cmd = *c.Get("LayerSel");
    EXPECT_EQ(cmd.ctrl, &pane);
    EXPECT_EQ(cmd.ctrlSize, QSize(200, 28));
    EXPECT_FALSE(bool(cmd.action));
    c.AddCtrl("Other", &pane);
    EXPECT_EQ(c.Get("Other")->ctrlSize, QSize(-1, -1));
}

TEST(XMLCommands, ControlPointerClearsWhenTheControlDies)
{
    XMLCommands c;
    auto* pane = new QLabel;
    c.AddCtrl("LayerSel", pane, QSize(200, 28));
    // The widget is deleted by hand while the table still holds its entry, so the check sees the
    // entry after its control is gone.
    delete pane;
    EXPECT_TRUE(c.Get("LayerSel")->ctrl.isNull());
}

TEST(XMLCommands, FillingTwiceKeepsOneEntryPerIdAndTheUsersMacro)
{
    int generation = 0, last = -1;
    // Each fill captures the generation current when it runs, so calling New's action tells which
    // fill's callback is bound.
    auto fill = [&](XMLCommands& c) {
        int g = generation;
        c.AddCallback("New", [&last, g] { last = g; }).AddCustom("Line", "<ESC>Line<CR>").AddCustom("Arc", "<ESC>Arc<CR>");
    };
    XMLCommands c;
    fill(c);
    c.Get("Line")->commandString = "<ESC>Line<CR>10,10<CR>";  // a user's edit
    generation = 1;
    // The second fill must not repeat any id. It keeps the user's edited Line string, because
    // AddCustom does not overwrite, but it rebinds New to generation 1's callback.
    fill(c);
    EXPECT_EQ(Ids(c), (QStringList{"New", "Line", "Arc"}));
    EXPECT_EQ(c.Get("Line")->commandString, "<ESC>Line<CR>10,10<CR>");
    c.Get("New")->action();
    EXPECT_EQ(last, 1);  // re-bound to the current callback
}

TEST(XMLCommands, CopiesAreIndependent)
{
    XMLCommands a;
    a.AddCustom("Line", "one");
    // A change to b's entry must leave a's alone, which shows that the copy holds its own entries.
    XMLCommands b = a;
    b.Get("Line")->commandString = "two";
    EXPECT_EQ(a.Get("Line")->commandString, "one");
}
