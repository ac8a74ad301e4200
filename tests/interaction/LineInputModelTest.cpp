/*
 * Tests the command-line model without widgets. It checks what keys and macros post through
 * WhenLine, what they echo into the log and leave in the field, history walking, and the prompt
 * stack with its repeat flag. It also covers the queue that a worker drains with HasInput and
 * GetLine while the UI thread submits. The fixture starts at the idle "Command>" prompt, where an
 * empty Enter repeats the last command.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include <QStringList>

#include <thread>

#include "interaction/LineInputModel.h"
#include "support/Translate.h"

namespace {
// A command line at the idle prompt that records every submitted line.
class LineInputModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        line.SetPrompt("Command>", true);
        line.WhenLine = [this](const QString& l) { posted.append(l); };
    }
    // What the worker would read, oldest first.
    QStringList Queue()
    {
        // Each read takes a line out of the queue, so Queue empties it and can be checked only
        // once per state.
        QStringList q;
        while (line.HasInput())
            q.append(line.GetLine());
        return q;
    }
    void Keys(std::initializer_list<int> keys)
    {
        // Every key passed in must be consumed; InputKey returning false fails the test.
        for (int k : keys)
            EXPECT_TRUE(line.InputKey(k));
    }

    LineInputModel line;
    QStringList posted;
};
}  // namespace

TEST_F(LineInputModelTest, MacrosTypeSubmitAndCancel)
{
    struct Case {
        QString field;  // typed before the macro
        QString macro;
        QStringList posted;
        QString fieldAfter;
        QStringList log;
    };
    // Some traced cases: in "Move 10,20 " each space submits like Enter, giving two posts each
    // echoed with the prompt. "\n" submits like <CR>. "abc" with no marker stays in the field and
    // logs nothing. <ESC> logs the typed field before *CANCEL*, or *CANCEL* alone when the field
    // is empty. Lower-case "<cr>" is plain text appended to "x".
    const Case cases[] = {
        {"", "<ESC>Line<CR>", {"<ESC>", "Line"}, "", {"*CANCEL*", "Command>Line"}},
        {"", "Move 10,20 ", {"Move", "10,20"}, "", {"Command>Move", "Command>10,20"}},
        {"", "Erase\nAll<CR>", {"Erase", "All"}, "", {"Command>Erase", "Command>All"}},
        {"", "abc", {}, "abc", {}},
        {"12,3", "<ESC>", {"<ESC>"}, "", {"12,3*CANCEL*"}},
        {"", "<ESC>ERASE<CR><ESC>", {"<ESC>", "ERASE", "<ESC>"}, "", {"*CANCEL*", "Command>ERASE", "*CANCEL*"}},
        {"x", "<cr>", {}, "x<cr>", {}},  // the markers are upper case only
    };
    for (const Case& c : cases) {
        // Each case gets a fresh model so that log, field and queue do not carry over from the
        // case before.
        LineInputModel m;
        m.SetPrompt("Command>", true);
        QStringList got;
        m.WhenLine = [&got](const QString& l) { got.append(l); };
        m.SetField(c.field);
        m.SendMacro(c.macro);
        EXPECT_EQ(got, c.posted) << c.macro.toStdString();
        EXPECT_EQ(m.GetField(), c.fieldAfter) << c.macro.toStdString();
        EXPECT_EQ(m.GetLog(), c.log) << c.macro.toStdString();
    }
}

TEST_F(LineInputModelTest, EscapeLogsTheFieldWithCancelDropsWaitingLinesAndPostsEsc)
{
    line.Post("LINE");
    line.Post("0,0");
    line.SetField("12,3");
    // Escape drops both waiting lines. Only "<ESC>" is left to read, and the log shows the
    // cancelled field rather than the prompt.
    EXPECT_TRUE(line.InputKey(LineKeyEscape));
    EXPECT_EQ(line.GetLog(), QStringList{"12,3*CANCEL*"});
    EXPECT_EQ(line.GetField(), "");
    EXPECT_EQ(Queue(), QStringList{"<ESC>"});
}

TEST_F(LineInputModelTest, EmptyEnterRepeatsTheLastCommandOnlyAtTheIdlePrompt)
{
    line.AddCommandHistory("LINE");
    line.AddCommandHistory("CIRCLE");
    // With "LINE" then "CIRCLE" in the history, an empty Enter repeats the newer one and echoes it
    // as if typed.
    Keys({LineKeyEnter});
    EXPECT_EQ(posted, QStringList{"CIRCLE"});
    EXPECT_EQ(line.GetLog(), QStringList{"Command>CIRCLE"});

    // An input request: its own prompt, no repeat.
    line.PushPrompt();
    line.SetPrompt("Center point : ", false);
    // At the input prompt, an empty Enter and an empty Space each post "" and add nothing to the
    // log, which keeps its one line.
    Keys({LineKeyEnter, LineKeySpace});
    EXPECT_EQ(posted, (QStringList{"CIRCLE", "", ""}));
    EXPECT_EQ(line.GetLog().size(), 1) << "an empty input echoes nothing";

    line.PopPrompt();
    EXPECT_EQ(line.GetPrompt(), "Command>");
    // PopPrompt also restores the idle prompt's repeat flag, so Space repeats "CIRCLE" again.
    Keys({LineKeySpace});
    EXPECT_EQ(posted.last(), "CIRCLE");
}

TEST_F(LineInputModelTest, EnterWithNoHistoryPostsAnEmptyLine)
{
    // With no command to repeat, an empty Enter still posts, but an empty line, and echoes
    // nothing.
    Keys({LineKeyEnter});
    EXPECT_EQ(posted, QStringList{""});
    EXPECT_TRUE(line.GetLog().isEmpty());
}

TEST_F(LineInputModelTest, SpaceSubmitsLikeEnterWithTheEcho)
{
    line.SetPrompt("Next point : ", false);
    line.SetField("10,20");
    Keys({LineKeySpace});
    EXPECT_EQ(posted, QStringList{"10,20"});
    EXPECT_EQ(line.GetLog(), QStringList{"Next point : 10,20"});
    EXPECT_EQ(line.GetField(), "");
}

TEST_F(LineInputModelTest, UpDecrementsThenShowsDownShowsThenIncrements)
{
    for (const char* c : {"A", "B", "C"})
        line.AddCommandHistory(c);
    // Traced: Up moves back and then shows, Down shows and then moves forward. Up C, Up B, Down B
    // (moving on to C), Down C, Down "" past the newest, then Up C, B, A. At the oldest entry Up
    // stays on A, and Down shows A before moving to B.
    const std::pair<int, const char*> walk[] = {
        {LineKeyUp, "C"},   {LineKeyUp, "B"},   {LineKeyDown, "B"}, {LineKeyDown, "C"},
        {LineKeyDown, ""},  {LineKeyUp, "C"},   {LineKeyUp, "B"},   {LineKeyUp, "A"},
        {LineKeyUp, "A"},   {LineKeyDown, "A"}, {LineKeyDown, "B"},
    };
    int step = 0;
    for (auto [key, shown] : walk) {
        EXPECT_TRUE(line.InputKey(key));
        EXPECT_EQ(line.GetField(), shown) << "step " << step;
        ++step;
    }
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(LineInputModelTest, SubmittingEndsTheHistoryWalk)
{
    for (const char* c : {"A", "B", "C"})
        line.AddCommandHistory(c);
    // Enter after walking to "B" posts it and resets the walk, so the next Up starts again at the
    // newest, "C". "B" is not added again.
    Keys({LineKeyUp, LineKeyUp, LineKeyEnter});
    EXPECT_EQ(posted, QStringList{"B"});
    Keys({LineKeyUp});
    EXPECT_EQ(line.GetField(), "C");
}

TEST_F(LineInputModelTest, DownWithoutUpOrHistoryEmptiesTheField)
{
    line.SetField("xyz");
    // Down with no walk in progress empties the field, even with nothing in the history.
    Keys({LineKeyDown});
    EXPECT_EQ(line.GetField(), "");
    line.SetField("xyz");
    Keys({LineKeyUp});
    EXPECT_EQ(line.GetField(), "xyz") << "Up with no history does nothing";
}

TEST_F(LineInputModelTest, CtrlZPostsEscAndTheUntranslatedUndoKeepingWaitingLines)
{
    // A German translation of UNDO is registered and switched on to show that the posted command
    // is the untranslated "UNDO".
    RegisterTranslation("de", "UNDO", "ZURUECK");
    SetTranslationLanguage("de");
    line.SetPrompt("Next point : ", false);
    line.Post("5,5");
    line.SetField("1,");
    Keys({LineKeyCtrlZ});
    // The language is reset at once, so later tests run untranslated.
    SetTranslationLanguage("");
    // Unlike Escape, Ctrl+Z keeps the waiting "5,5" ahead of what it posts. The half-typed "1," is
    // cleared without being logged.
    EXPECT_EQ(Queue(), (QStringList{"5,5", "<ESC>", "UNDO"}));
    EXPECT_EQ(line.GetLog(), QStringList{"Next point : UNDO"});
    EXPECT_EQ(line.GetField(), "");
}

TEST_F(LineInputModelTest, OtherKeysAreNotConsumed)
{
    // A plain letter, F1 and Ctrl alone are left to the caller: InputKey returns false and nothing
    // is posted.
    for (int key : {int('a'), 0x10070 /* F1 */, 0x2005A /* Ctrl alone */})
        EXPECT_FALSE(line.InputKey(key));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(LineInputModelTest, PromptsAndTheirRepeatFlagsNestLastInFirstOut)
{
    // Each PushPrompt saves both the prompt and its repeat flag, and each PopPrompt restores the
    // latest pair.
    line.PushPrompt();
    line.SetPrompt("First point : ", false);
    line.PushPrompt();
    line.SetPrompt("Select objects : ", false);
    line.PopPrompt();
    EXPECT_EQ(line.GetPrompt(), "First point : ");
    EXPECT_FALSE(line.GetEmptyEnterRepeats());
    line.PopPrompt();
    EXPECT_EQ(line.GetPrompt(), "Command>");
    EXPECT_TRUE(line.GetEmptyEnterRepeats());
    line.PopPrompt();  // nothing saved: no change
    EXPECT_EQ(line.GetPrompt(), "Command>");
}

TEST_F(LineInputModelTest, WhenLineRunsOutsideTheQueueLock)
{
    // The drawing's handler may look at the queue at once.
    QStringList seen;
    // The handler reads the queue from inside WhenLine, so each line must already be queued when
    // WhenLine runs, and no queue lock may be held during the call.
    line.WhenLine = [&](const QString&) { seen.append(line.GetLine()); };
    line.SendMacro("A B ");
    EXPECT_EQ(seen, (QStringList{"A", "B"}));
    EXPECT_FALSE(line.HasInput());
}

TEST_F(LineInputModelTest, AWorkerReadsLinesInOrderWhileItPrints)
{
    constexpr int kLines = 2000;
    // With WhenLine cleared, lines only reach the queue, and the worker is the only reader.
    line.WhenLine = nullptr;
    QStringList read;
    std::thread worker([&] {
        // The worker spins until it has every line, yielding while the queue is empty. Its
        // AddHistory and SetPrompt calls run alongside the UI thread's SetField and InputKey.
        while (read.size() < kLines) {
            if (line.HasInput()) {
                read.append(line.GetLine());
                line.AddHistory("worker");
                line.SetPrompt(QString::number(read.size()));
            } else {
                std::this_thread::yield();
            }
        }
    });
    for (int i = 0; i < kLines; ++i) {
        line.SetField(QString::number(i));
        line.InputKey(LineKeyEnter);
    }
    worker.join();
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(read[i], QString::number(i));
    // Each Enter echoes one log line and each read adds one "worker" line: 2 × 2000 = 4000.
    EXPECT_EQ(line.GetLogCount(), 2 * kLines);  // every echo and every worker line
}
