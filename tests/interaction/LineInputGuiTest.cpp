/*
 * Drives the command-line widget with real key and mouse events in a window that is shown and
 * active. Covered: echo after the prompt in the log, submitting with Enter, Space and keypad
 * Enter, repeating the last command, walking the history, Escape, Ctrl+Z taken before a
 * window-wide action, menu macros, keys forwarded from another view, and prompts and prints from a
 * worker thread. Every test starts at the fixture's idle "Command>" prompt with the field focused,
 * and each submitted line is appended to posted through SetWhenLine.
 */
#include <gtest/gtest.h>

#include "interaction/QtPrinting.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <thread>

#include "common/TestUtil.h"
#include "interaction/LineInput.h"

namespace {
// A window holding a command line at the idle prompt, with a window-wide
// Ctrl+Z action like the program's Edit menu.
class LineInputGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        input = new LineInput(&window);
        layout->addWidget(input);
        undoAction = new QAction(&window);
        // A window shortcut would fire from any child of the window, the field included. The
        // Ctrl+Z test counts its triggers to show the field takes the key first.
        undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        undoAction->setShortcutContext(Qt::WindowShortcut);
        window.addAction(undoAction);
        QObject::connect(undoAction, &QAction::triggered, [this] { ++actionTriggered; });

        input->SetPrompt("Command>", true);
        input->SetWhenLine([this](const QString& l) { posted.append(l); });
        window.resize(500, 120);
        window.show();
        window.activateWindow();
        // The window must really be active before any key is sent, or a window shortcut could not
        // fire at all and the zero count in the Ctrl+Z test would prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, WindowWaitMs()));
        input->setFocus();
        // Focus goes to the edit field that InputLine returns, not to the LineInput itself, so the
        // test waits on the field.
        ASSERT_TRUE(PumpUntil([this] { return Field()->hasFocus(); }));
    }

    EditString2* Field() { return input->InputLine(); }
    QString LogText() { return input->LogView()->toPlainText(); }
    // The log as the user reads it, without the eight blank lines it starts with.
    QString LogTail() { return LogText().mid(8); }

    QWidget window;
    LineInput* input = nullptr;
    QAction* undoAction = nullptr;
    int actionTriggered = 0;
    QStringList posted;
};
}  // namespace

TEST_F(LineInputGuiTest, TypedTextIsEchoedAfterThePromptAndSubmittedOnEnter)
{
    EXPECT_EQ(input->PromptLabel()->text(), "Command>");
    // Before anything is typed, the log holds only eight newlines.
    EXPECT_EQ(LogText(), QString(8, u'\n'));
    QTest::keyClicks(Field(), "Line");
    EXPECT_EQ(Field()->text(), "Line");
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(posted, QStringList{"Line"});
    EXPECT_EQ(Field()->text(), "");
    // The echo joins the prompt and the text with no space between them, on a new line after the
    // eight blanks.
    EXPECT_EQ(LogTail(), "\nCommand>Line");

    QTest::keyClicks(Field(), "10,20");
    QTest::keyClick(Field(), Qt::Key_Space);  // Space submits too
    // This posts an empty line instead of repeating "Line", so submitting a line does not add it
    // to the command history that AddCommandHistory fills.
    QTest::keyClick(Field(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(posted, (QStringList{"Line", "10,20", ""}));
}

TEST_F(LineInputGuiTest, EnterAtTheIdlePromptRepeatsTheLastCommand)
{
    // At the idle prompt an empty Enter posts the newest command and echoes it as if it had been
    // typed.
    input->AddCommandHistory("CIRCLE");
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(posted, QStringList{"CIRCLE"});
    EXPECT_TRUE(LogTail().endsWith("\nCommand>CIRCLE"));
}

TEST_F(LineInputGuiTest, UpAndDownWalkTheHistoryInTheField)
{
    for (const char* c : {"A", "B", "C"})
        input->AddCommandHistory(c);
    const std::pair<Qt::Key, const char*> walk[] = {
        {Qt::Key_Up, "C"}, {Qt::Key_Up, "B"}, {Qt::Key_Down, "B"}, {Qt::Key_Down, "C"}, {Qt::Key_Down, ""},
    };
    // Up shows the newest entry first. Down after Up shows the same entry again ("B" twice) before
    // moving on, and going past the newest entry empties the field.
    for (auto [key, shown] : walk) {
        QTest::keyClick(Field(), key);
        EXPECT_EQ(Field()->text(), shown);
    }
    QTest::keyClick(Field(), Qt::Key_Up);
    // After this Up the field holds "C", so position 1 is its end.
    EXPECT_EQ(Field()->cursorPosition(), 1) << "the cursor goes to the end";
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(LineInputGuiTest, EscapeCancelsWhatWasTypedAndDropsWaitingLines)
{
    // Post queues a line for the reader. posted is cleared so that only what Escape sends is
    // compared.
    input->Post("waiting");
    posted.clear();
    QTest::keyClicks(Field(), "12,3");
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_EQ(posted, QStringList{"<ESC>"});
    // Escape drops the waiting "waiting", so the first read returns "<ESC>" and the queue is then
    // empty.
    EXPECT_EQ(input->GetLine(), "<ESC>");
    EXPECT_FALSE(input->HasInput());
    EXPECT_EQ(LogTail(), "\n12,3*CANCEL*");
    EXPECT_EQ(Field()->text(), "");
}

TEST_F(LineInputGuiTest, CtrlZBelongsToTheCommandLineNotToTheWindowAction)
{
    // At an input prompt, where an empty Enter does not repeat, Ctrl+Z posts "<ESC>" and then
    // "UNDO", and echoes UNDO after the prompt.
    input->SetPrompt("Next point : ", false);
    QTest::keyClick(Field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(posted, (QStringList{"<ESC>", "UNDO"}));
    EXPECT_EQ(actionTriggered, 0);
    EXPECT_EQ(LogTail(), "\nNext point : UNDO");
}

TEST_F(LineInputGuiTest, AMenuMacroShowsInTheLogAndLeavesAnUnfinishedWord)
{
    // <ESC> and <CR> in a macro act as keys. "Move" has no <CR> after it, so it stays in the
    // field.
    input->SendMacro("<ESC>Line<CR>");
    input->SendMacro("Move");
    EXPECT_EQ(posted, (QStringList{"<ESC>", "Line"}));
    EXPECT_EQ(LogTail(), "\n*CANCEL*\nCommand>Line");
    EXPECT_EQ(Field()->text(), "Move");
    QTest::keyClicks(Field(), "X");
    EXPECT_EQ(Field()->text(), "MoveX") << "typing goes on at the end";
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(posted.last(), "MoveX");
}

TEST_F(LineInputGuiTest, KeysForwardedFromTheViewReachTheField)
{
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // ForwardKey returns true for keys the command line uses. Here "a" is typed and Return submits
    // it, while F5 is refused.
    EXPECT_TRUE(input->ForwardKey(a));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(input->ForwardKey(enter));
    EXPECT_EQ(posted, QStringList{"a"});
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    EXPECT_FALSE(input->ForwardKey(f5));
}

TEST_F(LineInputGuiTest, WorkerPrintsAndPromptsReachTheWidgets)
{
    // The prompt and the prints come from another thread. The test waits in the event loop for
    // them to reach the widgets instead of reading the widgets right after join.
    std::thread worker([this] {
        input->PushPrompt();
        input->SetPrompt("First point : ", false);
        for (int i = 0; i < 50; ++i)
            input->AddHistory(QString("line %1").arg(i));
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([this] { return LogTail().endsWith("\nline 49"); }));
    EXPECT_EQ(input->PromptLabel()->text(), "First point : ");
    EXPECT_TRUE(LogTail().startsWith("\nline 0\nline 1\n"));
    QScrollBar* bar = input->LogView()->verticalScrollBar();
    // After 50 lines the log scrolls, and it has to be at its bottom.
    EXPECT_EQ(bar->value(), bar->maximum()) << "the newest line is in view";

    // PopPrompt, also called from a thread, brings back the "Command>" that PushPrompt saved.
    std::thread([this] { input->PopPrompt(); }).join();
    ASSERT_TRUE(PumpUntil([this] { return input->PromptLabel()->text() == "Command>"; }));
}

TEST_F(LineInputGuiTest, TheLogNeverTakesTheFocus)
{
    // Neither a click on the log nor a direct setFocus call moves focus away from the field.
    QTest::mouseClick(input->LogView()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Field()->hasFocus());
    input->LogView()->setFocus();
    EXPECT_TRUE(Field()->hasFocus());
}
