// Drawings without a display: the first is number 1, the next 2; the worker runs
// typed commands headless; the graphic driver lives exactly as long as the drawings.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "interaction/GraphicDriver.h"

class DocumentLifetimeTest : public DocumentFixture {};

// The numbers count from program start: this test must make the process's first drawing.
TEST_F(DocumentLifetimeTest, FirstDrawingIsNumberOneAndTheNextTwo)
{
    ASSERT_FALSE(HasView());
    EXPECT_EQ(doc->Number(), 1);
    CloseDocument();
    EXPECT_EQ(GraphicDriver::LiveUsers(), 0);
    OpenDocument();
    EXPECT_EQ(doc->Number(), 2);
}

TEST_F(DocumentLifetimeTest, TwoDrawingsShareOneDriverAndEachRunsItsOwnCommands)
{
    static std::atomic<int> runs;
    runs = 0;
    RegisterTestCommand("TESTCOUNT", [](VexlorDocument*) {
        ++runs;
        return true;
    });
    VexlorDocument second(owner);
    EXPECT_EQ(second.GetDriver().get(), doc->GetDriver().get());
    EXPECT_EQ(GraphicDriver::LiveUsers(), 2);
    Type("testcount");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(CommandHistory(), QStringList{"testcount"});
    EXPECT_TRUE(second.GetLineInput().Model().GetCommandHistory().isEmpty());
}
