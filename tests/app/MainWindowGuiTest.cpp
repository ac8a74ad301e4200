#include "MainWindowFixture.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "database/VexlorLine.h"
#include "interaction/CommandRegistry.h"
#include "interaction/InputState.h"
#include "interaction/LayersDrop.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

namespace {

std::atomic<bool> g_busyStarted{false};
std::atomic<bool> g_busyEnded{false};

// A command that computes until the window, closing, asks its worker to stop,
// then uses its drawing.
bool BusyCommand(VexlorDocument* doc)
{
    g_busyStarted = true;
    while (!doc->IsStopRequested())
        std::this_thread::yield();
    doc->GetLineInput().AddHistory("busy done");
    g_busyEnded = true;
    return true;
}

std::atomic<bool> g_waitingForStop{false};
std::atomic<int> g_drawingsAfterNew{-1};

// Once its worker is asked to stop (the window closes), asks the window for a new
// drawing, as a NEW would that was typed just before.
bool NewWhenStoppingCommand(VexlorDocument* doc)
{
    g_waitingForStop = true;
    while (!doc->IsStopRequested())
        std::this_thread::yield();
    auto* window = dynamic_cast<Vexlor*>(&doc->GetOwner());
    window->NewDrawing();
    g_drawingsAfterNew = int(window->GetDrawings().size());
    return true;
}

std::vector<const VexlorLine*> LinesOf(VexlorDatabase& db)
{
    std::vector<const VexlorLine*> lines;
    for (int id = 0; id < db.GetCount(); ++id)
        if (auto* line = dynamic_cast<const VexlorLine*>(db.GetObjectPtr(id)))
            if (!line->IsErased())
                lines.push_back(line);
    return lines;
}

QStringList LogOf(VexlorDocument& doc)
{
    return doc.GetLineInput().Model().GetLog();
}

}  // namespace

TEST_F(MainWindowFixture, StartsAsTheProgramWindowWithItsBarsAndNoDrawing)
{
    EXPECT_EQ(window->windowTitle(), "Dravon CAD");
    XMLMenuBarCtrl* main = window->GetMenuHost().GetMenuBarCtrl("Main");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->actions().size(), 8);
    EXPECT_EQ(window->GetMenuHost().GetToolBarCount(), 11);
    EXPECT_EQ(TabCount(), 0);
    EXPECT_TRUE(window->GetDrawings().empty());
    EXPECT_TRUE(window->GetCommandPane()->findChildren<QWidget*>().isEmpty());
    // The Layers toolbar shows the layer pane.
    EXPECT_TRUE(window->GetLayerPane()->isVisible());
    EXPECT_EQ(window->GetLayerPane()->size(), QSize(200, 28));
    // The status frame runs along the bottom edge, 25 pixels high.
    EXPECT_EQ(window->GetStatusFrame()->height(), 25);
    EXPECT_EQ(window->GetStatusFrame()->geometry().bottom(), window->rect().bottom());
}

TEST_F(MainWindowFixture, AMacroWithNoDrawingIsDropped)
{
    Choose("Line");
    window->ExecuteMacro("<ESC>Line<CR>");
    ASSERT_TRUE(HandlePostedEvents());
    // Nothing was kept for the next drawing: it starts idle, with nothing typed.
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->ReadInputFlags().commandRunning);
    EXPECT_TRUE(doc->GetLineInput().Model().GetCommandHistory().isEmpty());
    EXPECT_TRUE(LogOf(*doc).filter("Line", Qt::CaseInsensitive).isEmpty()) << LogOf(*doc).join(" | ").toStdString();
}

// Each choice adds the drawing and renews the menus from inside the chosen entry.
TEST_F(MainWindowFixture, NewDrawingChosenWithTheMouseTenTimesOpensTenDrawings)
{
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(NewThroughMenu()) << "choice " << i + 1;
    EXPECT_EQ(TabCount(), 10);
    EXPECT_EQ(window->GetDrawings().size(), 10u);
    EXPECT_EQ(Active(), window->GetDrawings().back().get());
}

TEST_F(MainWindowFixture, NewDrawingChosenWithTheKeyboardInTheOpenMenuOpensADrawingEachTime)
{
    XMLMenuBarCtrl* main = window->GetMenuHost().GetMenuBarCtrl("Main");
    for (int i = 1; i <= 5; ++i) {
        QAction* file = nullptr;
        for (QAction* a : main->actions())
            if (QString(a->text()).remove('&') == "File")
                file = a;
        ASSERT_TRUE(file && file->menu());
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier, main->actionGeometry(file).center());
        QMenu* menu = file->menu();
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }));
        // Down to "New drawing", then Enter.
        for (int step = 0; step < 10 && !(menu->activeAction() && menu->activeAction()->text().remove('&') == "New drawing");
             ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction());
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return window->GetDrawings().size() == size_t(i); })) << i;
        ASSERT_TRUE(WaitIdle(*window->GetDrawings().back()));
    }
    EXPECT_EQ(TabCount(), 5);
}

TEST_F(MainWindowFixture, TheLineMenuEntryAndTypedPointsAddALineToTheActiveDrawing)
{
    VexlorDocument* first = NewThroughMenu();
    VexlorDocument* second = NewThroughMenu();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(FindCommand("LINE"));
    Choose("Line");
    ASSERT_TRUE(PumpUntil([&] { return second->ReadInputFlags().pointInput; }));
    TypeLine(*second, "10,20");
    TypeLine(*second, "110,70");
    TypeLine(*second, "");
    TypeLine(*second, "");
    ASSERT_TRUE(WaitIdle(*second));

    const std::vector<const VexlorLine*> lines = LinesOf(second->GetDatabase());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->p1.IsEqual(gp_Pnt(10, 20, 0), 1e-9));
    EXPECT_TRUE(lines[0]->p2.IsEqual(gp_Pnt(110, 70, 0), 1e-9));
    EXPECT_TRUE(LinesOf(first->GetDatabase()).empty());
    EXPECT_TRUE(LogOf(*first).filter("Line").isEmpty());
}

TEST_F(MainWindowFixture, ClosingTabsStopsExactlyTheirDrawingsWorkers)
{
    VexlorDocument* docs[3] = {NewThroughMenu(), NewThroughMenu(), NewThroughMenu()};
    ASSERT_TRUE(docs[0] && docs[1] && docs[2]);
    VexlorViewsCtrl* views = window->GetViewsCtrl();
    // The first tab, then the one that was second (now first).
    emit views->tabCloseRequested(0);
    emit views->tabCloseRequested(0);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_TRUE(docs[0]->IsFinished());
    EXPECT_TRUE(docs[1]->IsFinished());
    EXPECT_FALSE(docs[2]->IsFinished());
    // The drawings stay; the third still runs typed commands.
    EXPECT_EQ(window->GetDrawings().size(), 3u);
    EXPECT_EQ(Active(), docs[2]);
    TypeLine(*docs[2], "QUIT");
    ASSERT_TRUE(WaitIdle(*docs[2]));
    EXPECT_EQ(docs[2]->GetLineInput().Model().GetCommandHistory().value(0), "QUIT");

    // Closing the last tab empties the command pane, puts the empty placeholder in the
    // layer pane and leaves the status frame showing the last drawing's pane.
    emit views->tabCloseRequested(0);
    EXPECT_EQ(TabCount(), 0);
    EXPECT_TRUE(docs[2]->IsFinished());
    EXPECT_TRUE(window->GetCommandPane()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    auto* placeholder = window->GetLayerPane()->findChild<LayersDrop*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(placeholder);
    EXPECT_NE(placeholder, &docs[2]->GetLayersDrop());
    EXPECT_EQ(placeholder->count(), 0);
    EXPECT_EQ(docs[2]->GetStatusPane()->parentWidget(), window->GetStatusFrame());
}

TEST_F(MainWindowFixture, CtrlRightClickOnAViewPopsUpTheContextMenuAtTheMouse)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    VexlorView* view = window->GetViewsCtrl()->GetActiveView();
    ASSERT_TRUE(view);
    const QPoint at = view->rect().center();
    QTest::mouseClick(view, Qt::RightButton, Qt::ControlModifier, at);
    QMenu* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    EXPECT_EQ(menu->actions().size(), 9);
    EXPECT_LE((menu->pos() - view->mapToGlobal(at)).manhattanLength(), 2);
    menu->close();
}

TEST_F(MainWindowFixture, ChangedDraftingSettingsRemakeEveryDrawingsCursors)
{
    VexlorDocument* docs[2] = {NewThroughMenu(), NewThroughMenu()};
    ASSERT_TRUE(docs[0] && docs[1]);
    DraftingSettings& settings = window->GetDraftingSettings();
    settings.CrossSize = 20;
    settings.PickboxSize = 8;
    settings.WhenChange();
    for (VexlorDocument* doc : docs) {
        const CursorImages& cursors = doc->GetCursorImages();
        EXPECT_EQ(cursors.pickTolerance, 4);
        EXPECT_EQ(cursors.crosshair.image.width(), 20);
    }
}

// Closing the window while LINE waits: for its first point, and for its second one
// with the rubber band from the first point shown in the view.
struct WaitingLine {
    const char* name;
    std::vector<QString> typed;  // points given before the window closes
    QString prompt;              // the request that waits then
};

void PrintTo(const WaitingLine& c, std::ostream* os)
{
    *os << c.name;
}

class ClosingTheWindowWhileLineWaits : public MainWindowFixture, public testing::WithParamInterface<WaitingLine> {};

TEST_P(ClosingTheWindowWhileLineWaits, EndsCleanly)
{
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    TypeLine(*doc, "LINE");
    ASSERT_TRUE(PumpUntil([&] { return doc->GetLineInput().Model().GetPrompt().contains("First point"); }));
    for (const QString& point : GetParam().typed)
        TypeLine(*doc, point);
    ASSERT_TRUE(PumpUntil([&] {
        return doc->GetLineInput().Model().GetPrompt().contains(GetParam().prompt) && doc->ReadInputFlags().pointInput;
    }));
    VexlorView* view = window->GetViewsCtrl()->GetActiveView();
    ASSERT_TRUE(view);
    const bool dragging = !GetParam().typed.empty();
    EXPECT_EQ(bool(doc->LockInputRead()->dragger), dragging);
    // A move over the view shows the rubber band.
    const QPointF at = view->rect().center() + QPoint(40, 25);
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    if (dragging) {
        ASSERT_TRUE(PumpUntil([&] {
            const InputReadLock input = doc->LockInputRead();
            return input->dragger && !input->dragger->Previews().empty();
        }));
    }
    window->close();
    window.reset();  // stops and joins the worker before the drawing goes
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ClosingTheWindowWhileLineWaits,
                         testing::Values(WaitingLine{"FirstPoint", {}, "First point"},
                                         WaitingLine{"SecondPoint", {"10,20"}, "Next point"}),
                         [](const testing::TestParamInfo<WaitingLine>& info) { return std::string(info.param.name); });

// The window walks its drawings to stop them; a drawing added meanwhile would
// come from a worker it is stopping.
TEST_F(MainWindowFixture, ANewDrawingAskedForWhileTheWindowStopsTheWorkersIsNotAdded)
{
    RegisterCommand("NEWWHENSTOPPING", &NewWhenStoppingCommand);
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    g_waitingForStop = false;
    g_drawingsAfterNew = -1;
    TypeLine(*doc, "NEWWHENSTOPPING");
    ASSERT_TRUE(PumpUntil([] { return g_waitingForStop.load(); }));
    window->close();
    window.reset();
    EXPECT_EQ(g_drawingsAfterNew.load(), 1);
}

TEST_F(MainWindowFixture, TheWindowWaitsForABusyWorkerBeforeItDestroysTheDrawing)
{
    RegisterCommand("BUSY", &BusyCommand);
    VexlorDocument* doc = NewThroughMenu();
    ASSERT_TRUE(doc);
    g_busyStarted = false;
    g_busyEnded = false;
    TypeLine(*doc, "BUSY");
    ASSERT_TRUE(PumpUntil([] { return g_busyStarted.load(); }));
    window->close();
    window.reset();
    EXPECT_TRUE(g_busyEnded.load());
}
