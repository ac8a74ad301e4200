/*
 * Checks the process-wide command registry and CommandExecutor together. Names are stored
 * upper-cased in registration order, found in any letter case and refused when registered twice.
 * Each Execute leaves a message that is empty on success or on a false return, and that names the
 * command as typed when it is unknown or throws. The registered functions record their runs in
 * globals, and the last test runs commands on a ThreadQueue worker to show that a throwing command
 * does not stop it.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include <Standard_Failure.hxx>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "interaction/CommandExecutor.h"
#include "interaction/CommandRegistry.h"
#include "interaction/ThreadQueue.h"

namespace {
// Circle counts its runs and keeps the document it was given. Tests reset the counter before
// relying on it, and the pointer is simply overwritten.
int g_circleRuns = 0;
VexlorDocument* g_seenDocument = nullptr;

bool Circle(VexlorDocument* doc)
{
    ++g_circleRuns;
    g_seenDocument = doc;
    return true;
}
// First and Second are different functions, so FindCommand's result shows which registration kept
// the name.
bool First(VexlorDocument*) { return true; }
bool Second(VexlorDocument*) { return false; }
bool Fails(VexlorDocument*) { return false; }
bool ThrowsStd(VexlorDocument*) { throw std::runtime_error("boom"); }
bool ThrowsKernel(VexlorDocument*) { throw Standard_Failure("kernel says no"); }
bool ThrowsOther(VexlorDocument*) { throw 7; }

// The registry lives for the whole process; this program fills it once.
class CommandRegistryTest : public testing::Test {
protected:
    // Runs once for the suite, because registering these names again would be refused as
    // duplicates.
    static void SetUpTestSuite()
    {
        RegisterCommand("Circle", Circle);
        RegisterCommand("LINE", First);
        RegisterCommand("FAILS", Fails);
        RegisterCommand("ThrowsStd", ThrowsStd);
        RegisterCommand("ThrowsKernel", ThrowsKernel);
        RegisterCommand("ThrowsOther", ThrowsOther);
    }
};
}  // namespace

TEST_F(CommandRegistryTest, NamesAreStoredUpperCasedInRegistrationOrder)
{
    const CommandMap& registry = CommandRegistry();
    // The registry holds at least the six names registered here, and index 3 is the fourth of
    // them, ThrowsStd.
    ASSERT_GE(registry.GetCount(), 6);
    EXPECT_EQ(registry.GetKey(0), "CIRCLE");
    EXPECT_EQ(registry.GetKey(1), "LINE");
    EXPECT_EQ(registry.GetKey(3), "THROWSSTD");
}

TEST_F(CommandRegistryTest, ADuplicateInAnyLetterCaseIsRefusedAndTheFirstStays)
{
    EXPECT_FALSE(RegisterCommand("LINE", Second));
    EXPECT_FALSE(RegisterCommand("line", Second));
    EXPECT_EQ(FindCommand("Line"), &First);
}

TEST_F(CommandRegistryTest, AnyLetterCaseRunsTheCommandWithTheDrawing)
{
    int marker = 0;
    // The marker's address serves only as a pointer to compare. Circle stores it and nothing reads
    // through it.
    auto* doc = reinterpret_cast<VexlorDocument*>(&marker);
    CommandExecutor executor(doc);
    g_circleRuns = 0;
    for (const char* typed : {"circle", "Circle", "CIRCLE", "cIrClE"}) {
        EXPECT_TRUE(executor.Execute(typed)) << typed;
        EXPECT_EQ(executor.GetMessage(), "");
    }
    EXPECT_EQ(g_circleRuns, 4);
    EXPECT_EQ(g_seenDocument, doc);
}

TEST_F(CommandRegistryTest, UnknownNamesKeepTheNotFoundMessageWithTheNameAsTyped)
{
    CommandExecutor executor(nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"Print", "Command 'Print' not found"},
        {"", "Command '' not found"},
        {" LINE", "Command ' LINE' not found"},  // no trimming
        {"LIN", "Command 'LIN' not found"},      // no abbreviation
        {"a%sb", "Command 'a%sb' not found"},
    };
    for (auto [typed, message] : cases) {
        EXPECT_FALSE(executor.Execute(typed)) << typed;
        EXPECT_EQ(executor.GetMessage(), message);
    }
}

TEST_F(CommandRegistryTest, ACommandReturningFalseLeavesAnEmptyMessage)
{
    CommandExecutor executor(nullptr);
    // This call leaves a not-found message, so the check below shows that a false return clears
    // the message rather than keeping it.
    executor.Execute("Print");
    EXPECT_FALSE(executor.Execute("fails"));
    EXPECT_EQ(executor.GetMessage(), "");
}

TEST_F(CommandRegistryTest, AThrowingCommandFailsWithOneMessageLine)
{
    CommandExecutor executor(nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"ThrowsStd", "Command 'ThrowsStd' failed: boom"},
        {"throwskernel", "Command 'throwskernel' failed: kernel says no"},
        {"THROWSOTHER", "Command 'THROWSOTHER' failed: unknown error"},
    };
    for (auto [typed, message] : cases) {
        EXPECT_FALSE(executor.Execute(typed)) << typed;
        EXPECT_EQ(executor.GetMessage(), message);
    }
    EXPECT_TRUE(executor.Execute("line"));
    EXPECT_EQ(executor.GetMessage(), "");
}

TEST_F(CommandRegistryTest, TheWorkerKeepsRunningCommandsAfterOneThrows)
{
    ThreadQueue worker;
    CommandExecutor executor(nullptr);
    worker.Start([&worker] {
        while (worker.Work()) {
        }
    });
    std::atomic<int> done{0};
    // Each result starts opposite to what is expected, so a task that never ran cannot pass. The
    // wait polls for up to ten seconds in 5 ms steps.
    bool results[3] = {true, true, false};
    const char* names[3] = {"ThrowsKernel", "ThrowsOther", "Circle"};
    for (int i = 0; i < 3; ++i)
        worker.Push([&, i] {
            results[i] = executor.Execute(names[i]);
            ++done;
        });
    for (int waited = 0; done < 3 && waited < 10000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(done.load(), 3);
    // After two throwing tasks the worker is still running, and Stop reports success.
    EXPECT_FALSE(worker.IsFinished());
    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_TRUE(results[2]);
}
