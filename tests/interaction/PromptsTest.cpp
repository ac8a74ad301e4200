/*
 * Checks how prompts are written, how a keyword list becomes a display of shortest unique capitals
 * and matches typed words, and a full keyword request run on a worker thread. In the fixture,
 * RequestKeyword runs on a ThreadQueue thread while the test types into a LineInputModel on its
 * own thread. Each line the model completes pushes an empty item to wake the worker. The result is
 * held in an atomic, and index and keyword are read only after Stop has joined the thread.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/TestUtil.h"
#include "interaction/KeywordRequest.h"
#include "interaction/KeywordSet.h"
#include "interaction/LineInputModel.h"
#include "interaction/Prompts.h"
#include "interaction/ThreadQueue.h"

namespace {
const QString kUcsList = "Dialog,Previous,World,OBject,Face,View,ORigin,3Points,ZAxis,X,Y,Z";
// The same list as shown: each keyword in lower case with its shortest unique prefix in capitals,
// so "3Points" shows as "3points".
const QString kUcsDisplay = "Dialog,Previous,World,OBject,Face,View,ORigin,3points,ZAxis,X,Y,Z";
}  // namespace

TEST(FormatPrompt, TrimsDropsOneColonAddsTheDefaultAndEndsWithColon)
{
    struct Case {
        QString prompt;
        QVariant def;
        QString shown;
    };
    // The text is trimmed, one trailing colon is removed ("Pt::" keeps one), and a default that is
    // not empty is added in brackets. The prompt always ends in " : ". Defaults are shown rounded,
    // so 0.1 + 0.2 appears as 0.3.
    const Case cases[] = {
        {"First point:", {}, "First point : "},
        {"Radius", 12.5, "Radius (12.5) : "},
        {"Distance :", {}, "Distance : "},
        {"Pt::", {}, "Pt: : "},
        {" \t Next point \r\n", {}, "Next point : "},
        {"Count", 3, "Count (3) : "},
        {"Mirror? :", QString("no"), "Mirror? (no) : "},
        {"Keyword", QString(""), "Keyword : "},   // an empty text is Null
        {"Height", 0.1 + 0.2, "Height (0.3) : "},
        {"", {}, " : "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPrompt(c.prompt, c.def), c.shown) << c.prompt.toStdString();
}

TEST(FormatPrompt, DefaultsReadTheSameUnderAGermanLocale)
{
    ScopedGermanLocale german;
    if (!german.ok())
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(FormatPrompt("Radius", 12.5), "Radius (12.5) : ");
}

TEST(KeywordSet, TheUcsListShowsUniquePrefixesInCapitals)
{
    KeywordSet set(kUcsList);
    EXPECT_EQ(set.GetDisplay(), kUcsDisplay);
    EXPECT_EQ(FormatPrompt(InsertKeywords("UCS [] :", set)), "UCS [" + kUcsDisplay + "] : ");
    EXPECT_EQ(set.GetKeyword(3), "object");

    // A word matches when it begins with the keyword's capital prefix and is no longer than the
    // keyword, in any case. Letters after the prefix are not compared, so "orx" picks ORigin. An
    // exact "z" picks Z even though it also starts ZAxis.
    const std::pair<const char*, int> words[] = {
        {"z", 11}, {"Z", 11}, {"za", 8}, {"ZAXIS", 8}, {"zax", 8}, {"3", 7}, {"3pt", 7},
        {"d", 0},  {"ob", 3}, {"or", 6}, {"orx", 6},   {"q", -1},  {"zaxiss", -1},
    };
    for (auto [word, index] : words)
        EXPECT_EQ(set.Match(word), index) << word;

    // -2 means ambiguous: "o" starts both OBject and ORigin but reaches neither prefix, and the
    // message names the candidates.
    EXPECT_EQ(set.Match("o"), -2);
    EXPECT_EQ(set.GetMessage(), "OBject or ORigin ?");
    EXPECT_EQ(set.Match("x"), 9);
    EXPECT_EQ(set.GetMessage(), "") << "a match clears the message";
}

TEST(KeywordSet, ListsAndMatchesFromTheTable)
{
    struct Case {
        QString list;
        QStringList keywords;  // in index order
        QString display;
        std::vector<std::pair<QString, int>> matches;
        QString ambiguous;  // a word with several candidates, and its message
        QString message;
    };
    // A repeated keyword keeps only its last position ("a,b,a" gives b, a), empty pieces are
    // dropped, and a prefix that is a whole other keyword capitalises in full ("LINE,LINEAr").
    const Case cases[] = {
        {"a,b,a", {"b", "a"}, "B,A", {{"a", 1}, {"b", 0}}, "", ""},
        {",yes,,no,", {"yes", "no"}, "Yes,No", {{"y", 0}, {"ye", 0}, {"yes", 0}, {"YES", 0}, {"yxz", 0}, {"yess", -1}, {"n", 1}}, "", ""},
        {"line,linear", {"line", "linear"}, "LINE,LINEAr", {{"line", 0}, {"linea", 1}, {"LINEAR", 1}, {"linex", -1}}, "lin", "LINE or LINEAr ?"},
        {"arc,arcs", {"arc", "arcs"}, "ARC,ARCS", {{"arc", 0}, {"arcs", 1}}, "ar", "ARC or ARCS ?"},
        {"close,copy", {"close", "copy"}, "CLose,COpy", {{"cl", 0}, {"cop", 1}}, "c", "CLose or COpy ?"},
        {"arc,undo", {"arc", "undo"}, "Arc,Undo", {{"a", 0}, {"U", 1}}, "", ""},
        {"Yes, No", {"yes", " no"}, "Yes, no", {{"no", -1}, {" no", 1}}, "", ""},  // pieces keep their blanks
    };
    for (const Case& c : cases) {
        KeywordSet set(c.list);
        SCOPED_TRACE(c.list.toStdString());
        ASSERT_EQ(set.GetCount(), c.keywords.size());
        for (int i = 0; i < set.GetCount(); ++i)
            EXPECT_EQ(set.GetKeyword(i), c.keywords[i]);
        EXPECT_EQ(set.GetDisplay(), c.display);
        for (const auto& [word, index] : c.matches)
            EXPECT_EQ(set.Match(word), index) << word.toStdString();
        if (!c.ambiguous.isEmpty()) {
            EXPECT_EQ(set.Match(c.ambiguous), -2);
            EXPECT_EQ(set.GetMessage(), c.message);
        }
    }
}

TEST(KeywordSet, AnEmptyListMatchesNothing)
{
    for (const char* list : {"", ",", ",,,"}) {
        KeywordSet set(list);
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_EQ(set.Match("a"), -1);
        // An index outside the list gives an empty string instead of failing.
        EXPECT_EQ(set.GetKeyword(0), "");
        // With no keywords the brackets stay empty.
        EXPECT_EQ(InsertKeywords("Pick []", set), "Pick []");
    }
    KeywordSet set("yes,no");
    EXPECT_EQ(set.GetKeyword(2), "");
    EXPECT_EQ(set.GetKeyword(-1), "");
    set.Clear();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.Match("yes"), -1);
}

TEST(KeywordSet, InsertKeywordsFillsEveryBracketPair)
{
    KeywordSet set("arc,undo");
    EXPECT_EQ(FormatPrompt(InsertKeywords("Next point or []", set)), "Next point or [Arc,Undo] : ");
    EXPECT_EQ(InsertKeywords("[] or []", set), "[Arc,Undo] or [Arc,Undo]");
    EXPECT_EQ(InsertKeywords("Next point", set), "Next point");
}

namespace {
// A worker that runs one keyword request while the test types lines.
class KeywordRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        line.SetPrompt("Command>", true);
        // Completes the handshake: the request waits on the worker queue, and only an empty item
        // that follows a finished line lets it read that line.
        line.WhenLine = [this](const QString&) { worker.Push({}); };
    }
    void TearDown() override { worker.Stop(); }

    void Start(const QString& prompt, const QString& list, const QString& def)
    {
        worker.Start([=] {
            // The request's return value is stored as an int in the atomic, the signal PumpUntil
            // waits for.
            result = int(RequestKeyword(worker, line, prompt, list, def, index, keyword));
            // After the answer the thread keeps serving queued items until Work returns false, so
            // wake-ups pushed late are still taken off the queue.
            while (worker.Work()) {
            }
        });
    }
    InputResult Finish()
    {
        EXPECT_TRUE(PumpUntil([this] { return result.load() != kRunning; }));
        EXPECT_TRUE(worker.Stop());  // joins: index and keyword are safe to read
        return InputResult(result.load());
    }
    bool PromptIs(const QString& p)
    {
        return PumpUntil([&] { return line.GetPrompt() == p; });
    }

    // Outside the InputResult range of -2..2, so it means that no result is stored yet.
    static constexpr int kRunning = 99;
    ThreadQueue worker;
    LineInputModel line;
    std::atomic<int> result{kRunning};
    int index = -1;
    QString keyword;
};
}  // namespace

TEST_F(KeywordRequestTest, AsksAgainAfterUnknownAndAmbiguousWords)
{
    Start("UCS []", kUcsList, "World");
    // The prompt shows the display list in the brackets and the default in parentheses.
    ASSERT_TRUE(PromptIs("UCS [" + kUcsDisplay + "] (World) : "));
    // A blank Enter must not repeat a command while a request is open, and the setting comes back
    // once the request ends.
    EXPECT_FALSE(line.GetEmptyEnterRepeats());
    // "q" matches nothing and is logged as invalid, "o" is ambiguous and logs the candidates, and
    // "za" picks ZAxis at index 8.
    line.SendMacro("q<CR>o<CR>za<CR>");
    EXPECT_EQ(Finish(), InputResult::Value);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(keyword, "zaxis");
    const QStringList log = line.GetLog();
    EXPECT_TRUE(log.contains("*Invalid input*"));
    EXPECT_TRUE(log.contains("OBject or ORigin ?"));
    EXPECT_EQ(line.GetPrompt(), "Command>");
    EXPECT_TRUE(line.GetEmptyEnterRepeats());
}

TEST_F(KeywordRequestTest, AnEmptyLineTakesTheDefault)
{
    Start("Keep objects? []", "Yes,No", "No");
    ASSERT_TRUE(PromptIs("Keep objects? [Yes,No] (No) : "));
    line.InputKey(LineKeyEnter);
    EXPECT_EQ(Finish(), InputResult::Value);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(keyword, "no");
}

TEST_F(KeywordRequestTest, AnEmptyLineWithoutADefaultEndsWithZero)
{
    line.AddCommandHistory("UCS");  // must not be repeated inside the request
    Start("Option []", ",a,,b,a", "");
    ASSERT_TRUE(PromptIs("Option [B,A] : "));
    line.InputKey(LineKeyEnter);
    EXPECT_EQ(Finish(), InputResult::Empty);
    EXPECT_EQ(line.GetPrompt(), "Command>");
}

TEST_F(KeywordRequestTest, TheIndexCountsOnlyDistinctNonEmptyKeywords)
{
    Start("Option []", ",a,,b,a", "");
    // The trailing blank ends the line as Enter would, and "a" has index 1 because the later "a"
    // sits after "b".
    line.SendMacro("a ");
    EXPECT_EQ(Finish(), InputResult::Value);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(keyword, "a");
}

TEST_F(KeywordRequestTest, EscapeCancels)
{
    Start("Option []", "yes,no", "yes");
    ASSERT_TRUE(PromptIs("Option [Yes,No] (yes) : "));
    line.Escape();
    EXPECT_EQ(Finish(), InputResult::Cancelled);
    EXPECT_EQ(line.GetPrompt(), "Command>");
}

TEST_F(KeywordRequestTest, WakeUpsWithoutALineDoNotAnswer)
{
    Start("Option []", "yes,no", "yes");
    ASSERT_TRUE(PromptIs("Option [Yes,No] (yes) : "));
    for (int i = 0; i < 5; ++i)
        worker.Push({});  // mouse moves over the view
    // An item pushed behind them runs once the request has taken all five.
    std::atomic<bool> taken{false};
    worker.Push([&taken] { taken = true; });
    ASSERT_TRUE(PumpUntil([&] { return taken.load(); }));
    // Five wake-ups with no completed line have all been taken and the request is still waiting.
    EXPECT_EQ(result.load(), kRunning);
    line.SendMacro("n<CR>");
    EXPECT_EQ(Finish(), InputResult::Value);
    EXPECT_EQ(index, 1);
}

TEST_F(KeywordRequestTest, AStopRequestCancels)
{
    Start("Option []", "yes,no", "");
    ASSERT_TRUE(PromptIs("Option [Yes,No] : "));
    // Stopping the worker while it waits cancels the request (-1) and restores the command prompt.
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(result.load(), -1);
    EXPECT_EQ(line.GetPrompt(), "Command>");
}
