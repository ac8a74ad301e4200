/*
 * Runs the whole program in this process against a scoped configuration home and checks what the
 * runs leave behind: the configuration files, the restored window placement and splitter sizes,
 * the fallback after a corrupted file, settings moved from an older folder, a menu file written
 * again, and a freed preview. Run hands RunApplication a callback that defers the test's action
 * until the event loop is running and the window is exposed, then closes the window to end the
 * run. RunAndRead builds on Run and reads the geometry and splitter sizes just before that close.
 * The two tests at the end start the built program as a separate process and are compiled only
 * when DRAVON_PROGRAM is defined.
 */
#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <pugixml.hpp>

#include "app/Application.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDragger.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"
#include "xmlmenu/XMLMenuHost.h"

namespace {

// What one run shows on screen, compared between runs: the window's geometry and the splitter's
// pane sizes.
struct Placement {
    QRect geometry;
    QList<int> splitter;
};

// Each test gets its own configuration home, so the configuration folder starts out absent, and
// later runs within one test read what earlier runs wrote.
class Startup : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.IsValid()); }

    QString File(const QString& name) const { return QDir(ConfigFolder()).filePath(name); }

    // Runs the program; `act` runs once the window is up, then the window closes.
    int Run(const std::function<void(Vexlor&)>& act = {})
    {
        // The zero-delay timer is parented to the window, so it fires only once the event loop
        // runs; a failed wait is recorded, but the action still runs and the window still closes.
        const int code = RunApplication([act](Vexlor& window) {
            QTimer::singleShot(0, &window, [&window, act] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
                EXPECT_TRUE(HandlePostedEvents());
                if (act)
                    act(window);
                // Closing the window ends the event loop, and RunApplication then returns the exit
                // code.
                window.close();
            });
        });
        // Each run ends by shutting the GUI calls down; the next one starts afresh.
        shutDown = IsGuiShutdown();
        ResetGuiShutdown();
        return code;
    }

    // The change, if any, gets 100 ms of events so that its effect is settled before the geometry
    // and splitter sizes are read, which happens before Run closes the window.
    Placement RunAndRead(const std::function<void(Vexlor&)>& change = {})
    {
        Placement p;
        EXPECT_EQ(Run([&](Vexlor& w) {
                      if (change) {
                          change(w);
                          PumpEvents(100);
                      }
                      p.geometry = w.geometry();
                      p.splitter = w.GetSplitter().sizes();
                  }),
                  0);
        return p;
    }

    ScopedConfigHome home;
    bool shutDown = false;
};

TEST_F(Startup, TheFirstRunCreatesTheThreeConfigurationFiles)
{
    EXPECT_FALSE(QFileInfo::exists(ConfigFolder()));
    Placement shown = RunAndRead();
    EXPECT_TRUE(ConfigFolder().startsWith(home.Path()));
    EXPECT_TRUE(QFileInfo::exists(File("Vexlor.cfg")));
    EXPECT_TRUE(QFileInfo::exists(File("Menu.xml")));
    pugi::xml_document settings;
    ASSERT_TRUE(settings.load_file(QFile::encodeName(File("Vexlor.xml")).constData()));
    const pugi::xml_node node = settings.child("Vexlor").child("Settings");
    ASSERT_TRUE(node);
    // Counts every child node of Settings, so one setting added or removed makes this fail.
    EXPECT_EQ(std::distance(node.children().begin(), node.children().end()), 12);
    EXPECT_FALSE(shown.geometry.isEmpty());
}

TEST_F(Startup, ClosingTheWindowShutsTheGuiCallsOfTheWorkersDown)
{
    // A drawing is created so the run has worker activity; shutDown holds what IsGuiShutdown
    // reported as that run ended.
    EXPECT_EQ(Run([](Vexlor& w) { w.NewDrawing(); }), 0);
    EXPECT_TRUE(shutDown);
}

// A command waiting for a point holds a preview, which holds the drawing's context:
// closing the program at that prompt, or Esc before it, frees the preview, so that
// the context is held by this test alone once the program has ended.
TEST_F(Startup, APreviewOfACommandWaitingForAPointIsFreedWhenTheProgramCloses)
{
    // Both orders are tried: closing while the point prompt is still open, and pressing Esc first
    // and then closing.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc, then close" : "close at the prompt");
        // This handle outlives the run; a reference count of 1 afterwards means no preview or
        // other object of the program still holds the context.
        Handle(AIS_InteractiveContext) context;
        EXPECT_EQ(Run([&](Vexlor& w) {
                      w.NewDrawing();
                      VexlorDocument* doc = w.GetActiveDrawing();
                      ASSERT_TRUE(doc);
                      context = doc->Context();
                      TypeLine(*doc, "LINE");
                      TypeLine(*doc, "0,0");
                      // The dragger appears only after the typed point has been handled, so the
                      // test waits for it before going on.
                      ASSERT_TRUE(PumpUntil([&] { return doc->LockInputRead()->dragger != nullptr; }));
                      if (escape) {
                          QTest::keyClick(doc->GetLineInput().InputLine(), Qt::Key_Escape);
                          ASSERT_TRUE(WaitIdle(*doc));
                          EXPECT_EQ(doc->LockInputRead()->dragger, nullptr);
                      }
                  }),
                  0);
        ASSERT_FALSE(context.IsNull());
        EXPECT_EQ(context->GetRefCount(), 1);
    }
}

TEST_F(Startup, ASecondRunRestoresThePlacementAndTheSplitter)
{
    Placement moved = RunAndRead([](Vexlor& w) {
        w.setGeometry(QRect(130, 90, 900, 640));
        // value() yields 0 for a missing pane; the total is split so that the sizes still add up
        // to it, e.g. 901 becomes 450 and 451.
        const int total = w.GetSplitter().sizes().value(0) + w.GetSplitter().sizes().value(1);
        w.GetSplitter().setSizes({total / 2, total - total / 2});
    });
    Placement restored = RunAndRead();
    EXPECT_EQ(restored.geometry, moved.geometry);
    EXPECT_EQ(restored.splitter, moved.splitter);
    // Confirms the move was applied at all, so the equalities above are not comparing two default
    // placements.
    EXPECT_EQ(moved.geometry.size(), QSize(900, 640));
}

TEST_F(Startup, ACorruptConfigurationStartsAtTheDefaultPlacement)
{
    // The first run records the default placement; the second saves a different one, which the
    // corruption below must make unreadable.
    const Placement first = RunAndRead();
    RunAndRead([](Vexlor& w) { w.setGeometry(QRect(200, 150, 700, 500)); });
    QFile cfg(File("Vexlor.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadWrite));
    QByteArray bytes = cfg.readAll();
    ASSERT_GT(bytes.size(), 40);
    // XOR with a nonzero mask always changes the byte; with at least 41 bytes, the byte in the
    // middle lies inside the saved data.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
    // Writing the same number of bytes from the start keeps the file's length, so exactly one byte
    // differs.
    cfg.seek(0);
    cfg.write(bytes);
    cfg.close();

    const Placement again = RunAndRead();
    EXPECT_EQ(again.geometry, first.geometry);
    EXPECT_EQ(again.splitter, first.splitter);
}

TEST_F(Startup, SettingsOfEarlierBuildsMoveFromTheDataFolder)
{
    const Placement first = RunAndRead([](Vexlor& w) { w.setGeometry(QRect(170, 120, 800, 560)); });
    // The older location sits under the scoped home, so the run finds files there only because the
    // test moved them.
    const QString earlier = QDir(home.Path()).filePath("data/Vexlor");
    ASSERT_TRUE(QDir().mkpath(earlier));
    for (const char* name : {"Vexlor.cfg", "Vexlor.xml", "Menu.xml"})
        ASSERT_TRUE(QFile::rename(File(name), earlier + "/" + name)) << name;

    const Placement again = RunAndRead();
    EXPECT_EQ(again.geometry, first.geometry);
    // An empty list shows the files were moved out rather than copied.
    EXPECT_EQ(QDir(earlier).entryList(QDir::Files), QStringList());
}

TEST_F(Startup, AHandEditedMenuFileHasNoEffectAndIsWrittenAgain)
{
    ASSERT_TRUE(QDir().mkpath(ConfigFolder()));
    QFile menu(File("Menu.xml"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    // A menu file that is valid XML but whose commands, menu bars and toolbars are all empty.
    menu.write("<?xml version=\"1.0\"?><Vexlor><Commands/><MenuBars/><ToolBars/></Vexlor>");
    menu.close();
    int toolbars = -1;
    Run([&](Vexlor& w) { toolbars = w.GetMenuHost().GetToolBarCount(); });
    EXPECT_EQ(toolbars, 11);
    pugi::xml_document written;
    ASSERT_TRUE(written.load_file(QFile::encodeName(File("Menu.xml")).constData()));
    // A first child under the first section means the rewritten file has entries again, not the
    // empty sections written above.
    EXPECT_TRUE(written.child("Vexlor").first_child().first_child());
}

#ifdef DRAVON_PROGRAM
TEST_F(Startup, TheProgramComesUpPaintsAndEndsWithExitCodeZero)
{
    QProcess program;
    QProcessEnvironment env = home.ProcessEnvironment();
    // Makes the program exit on its own after its first paint, which it reports on standard
    // output.
    env.insert("DRAVON_EXIT_AFTER_FIRST_PAINT", "1");
    program.setProcessEnvironment(env);
    program.start(DRAVON_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("first paint"));
    for (const char* name : {"Vexlor.cfg", "Vexlor.xml", "Menu.xml"})
        EXPECT_TRUE(QFileInfo::exists(File(name))) << name;
}

// An installer pass that was handed too little ends at once: it reports the
// failure to the process it tries to start (none here), shows nothing and
// writes no configuration.
TEST_F(Startup, AnInstallerPassEndsTheProcessWithoutAWindowOrAConfiguration)
{
    QProcess program;
    QProcessEnvironment env = home.ProcessEnvironment();
    // These two variables send the program into its installer pass, which has nothing to start
    // here.
    env.insert("UPDATER_STATE", "INSIDEUPDATER");
    env.insert("UPDATER_OP", "INSTALL");
    program.setProcessEnvironment(env);
    program.start(DRAVON_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardError().contains("Error spawning process\n"));
    // The configuration folder still not existing shows that the pass wrote no configuration.
    EXPECT_FALSE(QFileInfo::exists(ConfigFolder()));
}
#endif

}  // namespace
