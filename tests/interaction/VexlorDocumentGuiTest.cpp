// A live drawing under Xvfb: its worker runs typed commands, a failing command
// leaves it usable, Esc clears the selection unless a command follows at once,
// the layer drop-down edits the drawing, drawing files, cursors and teardown.
#include <gtest/gtest.h>

#include <AIS_DisplayMode.hxx>

#include "DocumentFixture.h"
#include "QtPrinting.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/LayersDropClicks.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorSelection.h"
#include "database/VexlorTransaction.h"
#include "interaction/GraphicDriver.h"
#include "interaction/UcsIcon.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

#include <Geom_Axis2Placement.hxx>
#include <Standard_Failure.hxx>

#include <QAbstractItemView>
#include <QFile>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

#include <time.h>

namespace {

// A 100-unit segment parallel to X at height y; different y give distinct lines.
std::unique_ptr<VexlorLine> Line(double y)
{
    return std::make_unique<VexlorLine>(gp_Pnt(0, y, 0), gp_Pnt(100, y, 0));
}

// Gives an empty array when the file cannot be opened, so a comparison with expected bytes fails
// instead of reading garbage.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes verbatim. The file is closed when f leaves scope.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Exact, case-sensitive lookup; -1 when the name is absent, which the callers test with >= 0.
int RowOf(LayersDrop& drop, const QString& name)
{
    return drop.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Records where it is destroyed.
struct ProbeDragger : VexlorDragger {
    // Keeps a reference to the caller's atomic, which is static in the test so it outlives the
    // dragger.
    explicit ProbeDragger(std::atomic<int>& destroyedOnGui) : onGui(destroyedOnGui) {}
    // Writes 1 or 0 when destroyed. The caller's initial -1 thus also shows whether destruction
    // happened at all.
    ~ProbeDragger() override { onGui = IsGuiThread() ? 1 : 0; }
    std::atomic<int>& onGui;
};

}  // namespace

class VexlorDocumentGuiTest : public DocumentFixture {};

TEST_F(VexlorDocumentGuiTest, ShowsAShadedBoxThatACommandAdded)
{
    // Shaded display is set before the command adds the box, with no redraw yet.
    doc->Context()->SetDisplayMode(AIS_Shaded, false);
    RegisterTestCommand("TESTBOX", [](VexlorDocument* d) {
        TransactionGuard t(d->GetDatabase().StartTransaction());
        // Corner (-50,-50,-50) and size 100 put the box on -50..50, centred on the origin, so the
        // view's centre pixel falls on it.
        t->Add(std::make_unique<TestBox>(gp_Pnt(-50, -50, -50), 100.));
        return t.Commit();
    });
    Type("testbox");
    ASSERT_TRUE(WaitIdle());
    // Nothing is selected when the screenshot is taken.
    ASSERT_EQ(doc->Context()->NbSelected(), 0);

    Image_PixMap shot;
    ASSERT_TRUE(Screenshot(shot));
    // The centre pixel lies on the box and (width-5, 5) lies outside it; each is judged by the sum
    // of its RGB parts.
    const Quantity_Color centre = shot.PixelColor(kViewWidth / 2, kViewHeight / 2).GetRGB();
    const Quantity_Color corner = shot.PixelColor(kViewWidth - 5, 5).GetRGB();
    EXPECT_GT(centre.Red() + centre.Green() + centre.Blue(), 0.3);
    EXPECT_LT(corner.Red() + corner.Green() + corner.Blue(), 0.01);
}

TEST_F(VexlorDocumentGuiTest, TypedCommandRunsOnTheWorkerAndEntersTheHistory)
{
    // The command lambda captures nothing, so its result goes through a static. It starts true, so
    // a false afterwards proves the command ran, and ran off the GUI thread.
    static std::atomic<bool> ranOnGui;
    ranOnGui = true;
    RegisterTestCommand("TESTPING", [](VexlorDocument*) {
        ranOnGui = IsGuiThread();
        return true;
    });
    EXPECT_EQ(Prompt(), "Command>");
    Type("TestPing");
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(ranOnGui.load());
    // The history keeps the text as typed, "TestPing", though the command was registered as
    // TESTPING.
    EXPECT_EQ(CommandHistory(), QStringList{"TestPing"});
    EXPECT_EQ(LastLog(), "Command>TestPing");

    // Enter on an empty line repeats it.
    Type("");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(CommandHistory(), (QStringList{"TestPing", "TestPing"}));
}

TEST_F(VexlorDocumentGuiTest, UnknownAndFalseCommandsLogOneLineAndNoHistory)
{
    RegisterTestCommand("TESTNO", [](VexlorDocument*) { return false; });
    Type("Nosuch");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LastLog(), "Command 'Nosuch' not found");
    // Counting log lines first shows a false result adds only the echo and one empty line.
    const int before = Log().size();
    Type("testno");
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Log().size(), before + 2);  // the echo and one empty line
    EXPECT_EQ(LastLog(), "");
    // Neither the unknown command nor the false one enters the history.
    EXPECT_TRUE(CommandHistory().isEmpty());
}

TEST_F(VexlorDocumentGuiTest, AKernelFailureLeavesTheWorkerAliveAndTheUndoHistoryIntact)
{
    RegisterTestCommand("TESTADD", [](VexlorDocument* d) {
        TransactionGuard t(d->GetDatabase().StartTransaction());
        t->Add(Line(0));
        return t.Commit();
    });
    // The command leaves a point request and an open window rectangle behind, opens an outer and a
    // nested transaction, then throws a kernel failure.
    RegisterTestCommand("TESTFAIL", [](VexlorDocument* d) {
        {
            // The block scope drops the write lock before the transactions are opened and the
            // throw.
            InputWriteLock input = d->LockInputWrite();
            input->request = InputState::Request::Point;
            input->rectangle = SelectionRectangle{RectangleMode::Window, QPoint(1, 1)};
        }
        VexlorTransaction* outer = d->GetDatabase().StartTransaction();
        outer->Add(Line(10));
        d->GetDatabase().StartTransaction()->Add(Line(20));  // nested, left open too
        throw Standard_Failure("the kernel gave up");
        return true;
    });
    Type("testadd");
    ASSERT_TRUE(WaitIdle());
    // The object count and one undo step after a successful command are the baseline for the
    // failure.
    const int count = Db().GetCount();
    ASSERT_EQ(Db().GetUndoCount(), 1);

    Type("testfail");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LastLog(), "Command 'testfail' failed: the kernel gave up");
    // Both open transactions were rolled back: none is open, and the object count and undo steps
    // are as before the failure.
    EXPECT_FALSE(Db().HasOpenTransaction());
    EXPECT_EQ(Db().GetCount(), count);
    EXPECT_EQ(Db().GetUndoCount(), 1);
    // The input state is reset too: the point request, selection, rectangle and running flags are
    // all clear.
    const ViewInputFlags flags = doc->ReadInputFlags();
    EXPECT_FALSE(flags.pointInput || flags.selectionMode || flags.rectangleOpen || flags.commandRunning);

    // The worker goes on, and the drawing is editable from the GUI thread again.
    Type("testadd");
    ASSERT_TRUE(WaitIdle());
    // The next command adds a second undo step on top of the first, so the undo history went on
    // unbroken.
    EXPECT_EQ(Db().GetUndoCount(), 2);
    EXPECT_TRUE(Db().Undo());
}

TEST_F(VexlorDocumentGuiTest, ACrashInsideACommandBecomesAFailureAndTheWorkerGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers stop the program at the fault, before the signal handler under test";
#endif
    RegisterTestCommand("TESTCRASH", [](VexlorDocument*) {
        // Writing through a null pointer raises a fault. The test expects the document to report
        // it as a failed command.
        volatile int* nowhere = nullptr;
        *nowhere = 1;  // what a kernel bug on bad geometry looks like
        return true;
    });
    RegisterTestCommand("TESTOK", [](VexlorDocument*) { return true; });
    Type("testcrash");
    ASSERT_TRUE(WaitIdle());
    // Only the prefix is checked; the rest of the line comes from the fault handling.
    EXPECT_TRUE(LastLog().startsWith("Command 'testcrash' failed")) << LastLog().toStdString();
    Type("testok");
    ASSERT_TRUE(WaitIdle());
    // The worker still runs commands after the fault, and the good one enters the history.
    EXPECT_EQ(CommandHistory().back(), "testok");
}

TEST_F(VexlorDocumentGuiTest, EscapeAtTheIdlePromptClearsTheSelection)
{
    // AddEntity returns the ids that Select takes.
    Select({AddEntity(Line(0)), AddEntity(Line(10))});
    ASSERT_TRUE(doc->HasSelection());
    PressKey(Qt::Key_Escape);
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(doc->HasSelection());
}

TEST_F(VexlorDocumentGuiTest, AMacroStartingWithEscapeKeepsTheSelectionForItsCommand)
{
    static std::atomic<int> seen;
    seen = -1;
    // Records the selection size when ERASE runs; -1 means it never ran.
    RegisterTestCommand("ERASE", [](VexlorDocument* d) {
        seen = int(d->GetSelectedIds().size());
        return true;
    });
    Select({AddEntity(Line(0)), AddEntity(Line(10))});
    // The macro's leading Esc would clear the selection at an idle prompt, but ERASE follows at
    // once and sees both lines.
    SendMacro("<ESC>Erase<CR>");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(seen.load(), 2);
    EXPECT_TRUE(doc->HasSelection());
}

TEST_F(VexlorDocumentGuiTest, ChoosingALayerMovesTheSelectionInOneUndoStep)
{
    const int a = AddLayer("A");
    const int b = AddLayer("B");
    AddLayer("C");
    const int first = AddEntity(Line(0), a);
    const int second = AddEntity(Line(10), b);
    Select({first, second});
    doc->SyncLayersDrop();
    LayersDrop& drop = doc->GetLayersDrop();
    // The selected entities lie on A and B, so the drop-down shows no row.
    EXPECT_EQ(drop.currentIndex(), -1);  // the layers differ

    const int undo = Db().GetUndoCount();
    drop.showPopup();
    // x 120 lies past the On icon, which sits at x 10, so the click picks the row's layer.
    ClickLayerRow(drop, RowOf(drop, "C"), 120);
    // The id of the new layer C, or -1 if the name table has no such entry.
    const int c = Db().GetNameTable(TableKind::Layer).map.Get("C", -1);
    EXPECT_EQ(LayerOf(first), c);
    EXPECT_EQ(LayerOf(second), c);
    // Both entities move in a single undo step.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
    EXPECT_EQ(drop.CurrentName(), "C");
    // With a selection, the choice moves the selected entities and leaves the current layer at
    // "0".
    EXPECT_EQ(CurrentLayerName(), "0");

    // One Undo puts both entities back on their own layers.
    ASSERT_TRUE(Db().Undo());
    EXPECT_EQ(LayerOf(first), a);
    EXPECT_EQ(LayerOf(second), b);
}

TEST_F(VexlorDocumentGuiTest, SelectedEntitiesOnOneLayerShowIt)
{
    const int a = AddLayer("A");
    const int loose = AddEntity(Line(0));
    {
        TransactionGuard t(Db().StartTransaction());
        // Layer -1 leaves this entity on no layer.
        t->GetWrite(loose)->SetLayer(-1);
        ASSERT_TRUE(t.Commit());
    }
    // The entity without a layer is selected first; the drop-down passes over it and shows A,
    // which the other two share.
    Select({loose, AddEntity(Line(5), a), AddEntity(Line(10), a)});
    doc->SyncLayersDrop();
    EXPECT_EQ(doc->GetLayersDrop().CurrentName(), "A");  // the one without a layer came first
}

TEST_F(VexlorDocumentGuiTest, ChoosingALayerWithNothingSelectedMakesItCurrent)
{
    AddLayer("B");
    LayersDrop& drop = doc->GetLayersDrop();
    EXPECT_EQ(drop.CurrentName(), "0");
    const int undo = Db().GetUndoCount();
    drop.showPopup();
    ClickLayerRow(drop, RowOf(drop, "B"), 120);
    EXPECT_EQ(CurrentLayerName(), "B");
    // Making a layer current is itself one undo step.
    EXPECT_EQ(Db().GetUndoCount(), undo + 1);
}

TEST_F(VexlorDocumentGuiTest, ALayerToggleIsRefusedWhileACommandHoldsATransaction)
{
    // The command holds an open transaction with one new line while it waits for the keyword "go".
    RegisterTestCommand("TESTHOLD", [](VexlorDocument* d) {
        TransactionGuard t(d->GetDatabase().StartTransaction());
        t->Add(Line(0));
        int index = -1;
        QString keyword;
        // Any answer but a value returns false without committing.
        if (d->GetKeyword("Hold []", "go", "", index, keyword) != InputResult::Value)
            return false;
        return t.Commit();
    });
    LayersDrop& drop = doc->GetLayersDrop();
    Type("testhold");
    // The prompt is built from "Hold []" and the keyword list, with the keyword capitalised inside
    // the brackets.
    ASSERT_TRUE(WaitForPrompt("Hold [Go] : "));

    const int row = RowOf(drop, "0");
    drop.showPopup();
    // The click hits the On icon of layer 0 while the command still holds its transaction.
    ClickLayerRow(drop, row, 10);  // the On icon
    // The toggle was refused: the row still shows the layer on, and the current name is unchanged.
    EXPECT_TRUE(drop.RowData(RowOf(drop, "0")).on);
    EXPECT_EQ(drop.CurrentName(), "0");
    drop.hidePopup();

    Type("go");
    ASSERT_TRUE(WaitIdle());
    const int zero = Db().GetNameTable(TableKind::Layer).map.Get("0", -1);
    EXPECT_TRUE(static_cast<VexlorLayer*>(Db().GetObjectPtr(zero))->On);
    // Only the command's commit is in the undo history.
    EXPECT_EQ(Db().GetUndoCount(), 1);  // the command's step, nothing from the drop-down

    // Once the command is done, the toggle goes through.
    drop.showPopup();
    // The same click after the command ends turns the layer off, in the database and in the row.
    ClickLayerRow(drop, RowOf(drop, "0"), 10);
    EXPECT_FALSE(static_cast<VexlorLayer*>(Db().GetObjectPtr(zero))->On);
    EXPECT_FALSE(drop.RowData(RowOf(drop, "0")).on);
    drop.hidePopup();
}

TEST_F(VexlorDocumentGuiTest, ChoosingALayerWhileACommandHoldsATransactionShowsTheStoredChoice)
{
    RegisterTestCommand("TESTHOLD2", [](VexlorDocument* d) {
        TransactionGuard t(d->GetDatabase().StartTransaction());
        int index = -1;
        QString keyword;
        d->GetKeyword("Hold []", "go", "", index, keyword);
        return true;
    });
    AddLayer("B");
    LayersDrop& drop = doc->GetLayersDrop();
    Type("testhold2");
    ASSERT_TRUE(WaitForPrompt("Hold [Go] : "));
    drop.showPopup();
    ClickLayerRow(drop, RowOf(drop, "B"), 120);
    // The choice of B made during the command is not shown; the drop-down keeps the stored current
    // layer "0".
    EXPECT_EQ(drop.CurrentName(), "0");
    Type("go");
    ASSERT_TRUE(WaitIdle());
    // After the command ends, the refused choice is not applied late.
    EXPECT_EQ(CurrentLayerName(), "0");
}

TEST_F(VexlorDocumentGuiTest, AFailedOpenKeepsNoNameSoSaveCannotOverwriteTheOriginal)
{
    // A file read only in part is a failed read too: a later SAVE would write the part.
    const QByteArray pair = "<key value=\"7\"/><VexlorLayer><handle value=\"7\"/><Name>A</Name></VexlorLayer>";
    // A well-formed start with a next handle of 9 and an open object list; the cases append pairs
    // of key and layer to it.
    const QByteArray head = "<?xml version=\"1.0\"?><!DOCTYPE Vexlor><Vexlor><NextHandle value=\"9\"/><Objects>";
    // All three inputs must fail to open: cut off inside an element, an unknown element between
    // two pairs, and a key whose object never comes.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", "<Vexlor><truncated"},
        {"stray element", head + pair + "<Stray/>" + pair + "</Objects></Vexlor>"},
        {"objects ending early", head + pair + "<key value=\"8\"/></Objects></Vexlor>"},
    };
    // A layer made before each open shows whether the drawing in memory survived the failed read.
    AddLayer("Kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case.
        QTemporaryDir dir;
        const QString original = dir.filePath("original.vxd");
        WriteAll(original, c.bytes);
        const int objects = Db().GetCount();
        // The failed open leaves the unsaved drawing without a file name.
        EXPECT_FALSE(doc->Open(original));
        EXPECT_EQ(doc->FileName(), "");
        EXPECT_EQ(Db().GetCount(), objects);
        EXPECT_GE(Db().GetNameTable(TableKind::Layer).map.Find("KEPT"), 0);  // the drawing as it was
        // With no name, Save fails rather than writing over the file that failed to open, which
        // keeps its bytes.
        EXPECT_FALSE(doc->Save());
        EXPECT_EQ(ReadAll(original), c.bytes);
    }
}

TEST_F(VexlorDocumentGuiTest, AFailedOpenKeepsTheDrawingsOwnName)
{
    QTemporaryDir dir;
    const QString mine = dir.filePath("mine.vxd");
    // The drawing gets its own name before the failed open.
    ASSERT_TRUE(doc->SaveAs(mine));
    const QString broken = dir.filePath("broken.vxd");
    WriteAll(broken, "not a drawing");
    EXPECT_FALSE(doc->Open(broken));
    EXPECT_EQ(doc->FileName(), mine);
    // Save goes to mine, so the broken file keeps its bytes.
    EXPECT_TRUE(doc->Save());
    EXPECT_EQ(ReadAll(broken), QByteArray("not a drawing"));
}

TEST_F(VexlorDocumentGuiTest, SavedDrawingOpensWithItsNameAndLayers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("walls.vxd");
    AddLayer("Walls");
    AddEntity(Line(0));
    ASSERT_TRUE(doc->SaveAs(path));
    EXPECT_EQ(doc->FileName(), path);
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(doc->SaveAs(dir.filePath("missing/folder/x.vxd")));

    // The drawing is closed and a new one opened, so the layers seen afterwards come from the
    // file.
    CloseDocument();
    OpenDocument();
    ASSERT_TRUE(doc->Open(path));
    EXPECT_EQ(doc->FileName(), path);
    EXPECT_GE(RowOf(doc->GetLayersDrop(), "Walls"), 0);
    // The tab title is the file's name, a colon and the view number 1.
    EXPECT_EQ(VexlorViewsCtrl::TabTitle(*doc), "walls.vxd:1");
    EXPECT_EQ(doc->Context()->NbSelected(), 0);
}

TEST_F(VexlorDocumentGuiTest, CursorImagesAndPickToleranceFollowTheSettings)
{
    owner.settings.PickboxSize = 15;
    owner.settings.CrossSize = 60;
    // The cursor images are rebuilt from the changed settings.
    doc->MakeCursorImages();
    const QCursor pickbox = doc->CursorImage(ViewCursor::Pickbox);
    // A pickbox size of 15 gives a 16 by 16 pixmap with its hot spot at the centre (8,8).
    EXPECT_EQ(pickbox.pixmap().size(), QSize(16, 16));
    EXPECT_EQ(pickbox.hotSpot(), QPoint(8, 8));
    const QImage image = doc->GetCursorImages().pickbox.image;
    // The pixel 7 to the right of the centre is white, on the pickbox edge, while the centre
    // itself is transparent.
    EXPECT_EQ(image.pixelColor(8 + 7, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
    // The pick tolerance follows the pickbox: 7 for a size of 15, and 1 rather than 0 for a size
    // of 1 below.
    EXPECT_EQ(doc->Context()->MainSelector()->CustomPixelTolerance(), 7);

    owner.settings.PickboxSize = 1;
    doc->MakeCursorImages();
    EXPECT_EQ(doc->Context()->MainSelector()->CustomPixelTolerance(), 1);

    // The idle view shows the crosshair with the pickbox: 2 * max(p + 1, c) pixels.
    PumpUntil([&] { return view->cursor().shape() == Qt::BitmapCursor && view->cursor().pixmap().size() == QSize(60, 60); });
    EXPECT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().pixmap().size(), QSize(60, 60));
}

TEST_F(VexlorDocumentGuiTest, DrawingsAreNumberedOnwards)
{
    const int first = doc->Number();
    // A drawing without a file is titled "drawing N:1", after its number and first view.
    EXPECT_EQ(VexlorViewsCtrl::TabTitle(*doc), QString("drawing %1:1").arg(first));
    CloseDocument();
    OpenDocument();
    // The next drawing gets the next number even though the first one is closed.
    EXPECT_EQ(doc->Number(), first + 1);
}

TEST_F(VexlorDocumentGuiTest, TheLastDrawingReleasesTheGraphicDriver)
{
    // Holding the handle keeps the driver object alive past the close, so its reference count can
    // be read.
    Handle(Graphic3d_GraphicDriver) driver = doc->GetDriver();
    ASSERT_FALSE(driver.IsNull());
    // The only live user is this drawing.
    EXPECT_EQ(GraphicDriver::LiveUsers(), 1);
    CloseDocument();
    EXPECT_EQ(GraphicDriver::LiveUsers(), 0);
    EXPECT_TRUE(GraphicDriver::Current().IsNull());
    // A count of 1 means nothing but this handle still holds the driver.
    EXPECT_EQ(driver->GetRefCount(), 1);  // nothing but this test holds it

    OpenDocument();
    // Opening again makes a new driver instead of reusing the old one.
    EXPECT_NE(doc->GetDriver().get(), driver.get());
}

TEST_F(VexlorDocumentGuiTest, ClosingWhileACommandWaitsForInputEndsCleanly)
{
    // Statics, since the command lambda captures nothing. answer starts at Value, so Cancelled can
    // only come from the close.
    static std::atomic<InputResult> answer;
    static std::atomic<int> draggerOnGui;
    answer = InputResult::Value;
    draggerOnGui = -1;
    RegisterTestCommand("TESTASK", [](VexlorDocument* d) {
        // The dragger goes in through the input write lock; its destructor records which thread
        // destroyed it.
        d->LockInputWrite()->dragger = std::make_unique<ProbeDragger>(draggerOnGui);
        TransactionGuard t(d->GetDatabase().StartTransaction());
        int index = -1;
        QString keyword;
        answer = d->GetKeyword("Which []", "one,two", "", index, keyword);
        // Returning false leaves the transaction uncommitted.
        return false;
    });
    Type("testask");
    ASSERT_TRUE(WaitForPrompt("Which [One,Two] : "));
    // The command is still running when the close begins.
    ASSERT_TRUE(doc->ReadInputFlags().commandRunning);
    CloseDocument();
    // Closing cancelled the pending input, destroyed the dragger on the GUI thread and released
    // the graphic driver.
    EXPECT_EQ(answer.load(), InputResult::Cancelled);
    EXPECT_EQ(draggerOnGui.load(), 1);
    EXPECT_EQ(GraphicDriver::LiveUsers(), 0);
}

// A wait for the next prompt lasts while the command computes, longer than any
// fixed time would allow on a quiet machine, and fails once the command waits
// for something else.
TEST_F(VexlorDocumentGuiTest, AWaitForThePromptLastsWhileTheCommandComputes)
{
    RegisterTestCommand("TESTCOMPUTE", [](VexlorDocument* d) {
        // Three seconds of the worker's own CPU time, however long a busy machine makes them.
        const auto cpuMs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            // Thread CPU time in ms: whole seconds times 1000 plus nanoseconds divided by
            // 1,000,000.
            return t.tv_sec * 1000 + t.tv_nsec / 1000000;
        };
        // The loop spins until 3000 ms of CPU time have passed, so the prompt comes at least 3 s
        // after the command starts.
        for (const auto start = cpuMs(); cpuMs() - start < 3000;) {
        }
        int index = -1;
        QString keyword;
        d->GetKeyword("Which []", "one,two", "", index, keyword);
        return false;
    });
    Type("testcompute");
    // The 1500 ms allowance is half the command's 3000 ms of computing, so this passes only
    // because the wait lasts while the command computes.
    EXPECT_TRUE(WaitForPrompt("Which [One,Two] : ", 1500));
    // Once the command is waiting at its keyword prompt, a wait for a different prompt fails after
    // its 1500 ms.
    EXPECT_FALSE(WaitForPrompt("Something else : ", 1500));
    // Esc cancels the keyword input, so the command returns and the document goes idle.
    PressKey(Qt::Key_Escape);
    EXPECT_TRUE(WaitIdle());
}

TEST_F(VexlorDocumentGuiTest, ProgressShowsOnTheStatusBarFromTheWorker)
{
    RegisterTestCommand("TESTPROGRESS", [](VexlorDocument* d) {
        // Both progress calls come from the worker thread.
        d->BeginProgress("Working");
        d->StepProgress(3, 10);
        return true;
    });
    Type("testprogress");
    ASSERT_TRUE(WaitIdle());
    auto* bar = doc->GetStatusBar()->findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->format(), "Working");
    // The step arrives later through the GUI thread, so the test pumps events until the bar shows
    // 3 of 10.
    EXPECT_TRUE(PumpUntil([&] { return bar->value() == 3 && bar->maximum() == 10; }));
    doc->EndProgress();
    ASSERT_TRUE(HandlePostedEvents());  // a step still queued does not bring the bar back
    // After EndProgress the bar is gone from the status bar.
    EXPECT_FALSE(doc->GetStatusBar()->findChild<QProgressBar*>());
}

TEST_F(VexlorDocumentGuiTest, AViewShowsTheDrawingsUcsIcon)
{
    ASSERT_TRUE(view);
    // Origin (10,20,0), normal along Z, X axis along world Y.
    gp_Ax3 ucs(gp_Pnt(10, 20, 0), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0));
    ASSERT_TRUE(view->SetUcs(ucs));
    // The icon's placement matches the UCS in location and X direction.
    const Handle(Geom_Axis2Placement) placed = doc->GetUcsIcon().Object()->Component();
    EXPECT_TRUE(placed->Location().IsEqual(ucs.Location(), 1e-9));
    EXPECT_TRUE(placed->XDirection().IsEqual(ucs.XDirection(), 1e-9));
    // The icon is displayed in the drawing's context.
    EXPECT_TRUE(doc->Context()->IsDisplayed(doc->GetUcsIcon().Object()));
}

// Keys typed while the view has the focus go to the command line, which keeps
// the focus: a Delete typed next edits the field, it erases nothing.
TEST_F(VexlorDocumentGuiTest, KeysTypedInTheViewGiveTheCommandLineTheFocus)
{
    ASSERT_TRUE(HasView());
    // A 10-unit line on the X axis, which Delete in the view would erase if it were selected.
    const int line = AddEntity(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    view->setFocus();
    // The test waits until the view really holds the focus before typing.
    ASSERT_TRUE(PumpUntil([&] { return window->focusWidget() == view; }));
    QTest::keyClicks(view, "ab");
    EditString2* field = doc->GetLineInput().InputLine();
    EXPECT_EQ(field->text(), "ab");
    // The first key moved the focus to the command line's field.
    ASSERT_EQ(window->focusWidget(), field);
    // Selecting after the typing means a Delete that reached the view would erase the line.
    Select({line});
    // The person goes on typing where the focus is.
    QTest::keyClick(window->focusWidget(), Qt::Key_Left);
    QTest::keyClick(window->focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(field->text(), "a");
    ASSERT_TRUE(WaitIdle());
    // The line survives and stays selected, so the Delete only edited the field.
    EXPECT_FALSE(Db().GetObjectPtr(line)->IsErased());
    EXPECT_EQ(doc->Context()->NbSelected(), 1);
}

// A command reaches the view through the GUI thread at the moment it needs it:
// a tab closed (and its view deleted) while the command computes is never touched.
TEST_F(VexlorDocumentGuiTest, ACommandReachesTheActiveViewOnlyWhenItNeedsIt)
{
    ASSERT_TRUE(HasView());
    // The promises and the result sit in shared_ptrs so the lambda's copies stay valid while the
    // command runs on the worker.
    auto started = std::make_shared<std::promise<void>>();
    auto closed = std::make_shared<std::promise<void>>();
    auto found = std::make_shared<std::atomic<int>>(-1);
    RegisterTestCommand("TESTVIEW", [started, closed, found](VexlorDocument* d) {
        // Tells the test the command is running on the worker.
        started->set_value();
        closed->get_future().wait();  // the tab closes meanwhile
        *found = d->WithActiveView([](VexlorView& v) { v.SetUcsWorld(); }) ? 1 : 0;
        return true;
    });
    Type("testview");
    std::future<void> running = started->get_future();
    // GUI events are pumped while waiting so the GUI thread stays responsive.
    ASSERT_TRUE(PumpUntil([&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // The QPointer becomes null once the view is deleted.
    QPointer<VexlorView> closing = view;
    views->RemoveView(view);
    view = nullptr;
    // The view is deleted only when deferred deletes are processed; sending them now makes sure it
    // is gone before the command goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closing.isNull());
    // Lets the command continue, now with no view left.
    closed->set_value();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(found->load(), 0);  // no view is active any more
}
