// One window for every launch: a second launch of the program hands its file to
// the running first instance, which opens it in a new tab, and ends without a
// window or a written file.
#include "FittedOnScreen.h"
#include "MainWindowFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gp_Vec.hxx>

#include <functional>
#include <vector>

#include "app/Application.h"
#include "common/TestUtil.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/GuiThread.h"

namespace {

#ifdef DRAVON_PROGRAM
class SingleInstance : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.IsValid() && files.isValid()); }

    // Runs the program with `arguments`; `act` runs once the window is up, then the window closes.
    void Run(const QStringList& arguments, const std::function<void(Vexlor&)>& act)
    {
        RunApplication(arguments, [act](Vexlor& window) {
            QTimer::singleShot(0, &window, [&window, act] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
                act(window);
                window.close();
            });
        });
        // Each run ends by shutting the GUI calls down, which drops every posted call
        // from then on, a later launch's hand-over too: the next run starts afresh.
        ResetGuiShutdown();
    }

    // Launches the program again, in `folder`, with `arguments`, while the first
    // instance's events go on; its exit code, or -1 when it has not ended within a minute.
    int LaunchLater(const QStringList& arguments, const QString& folder = {}) const
    {
        QProcess later;
        later.setProcessEnvironment(home.ProcessEnvironment());
        if (!folder.isEmpty())
            later.setWorkingDirectory(folder);
        later.start(DRAVON_PROGRAM, arguments);
        if (!PumpUntil([&] { return later.state() == QProcess::NotRunning; }, 60000))
            return -1;
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1;
    }

    // The drawing of that file once the window has opened it, its worker idle; null
    // when it has not within 30 s.
    static VexlorDocument* OpenedAs(Vexlor& window, const QString& name)
    {
        VexlorDocument* opened = nullptr;
        PumpUntil([&] {
            for (const auto& drawing : window.GetDrawings())
                if (drawing->FileName() == name)
                    opened = drawing.get();
            return opened != nullptr;
        }, 30000);
        return opened && WaitIdle(*opened) ? opened : nullptr;
    }

    // Launches the program again with `name` without running the caller's events (it
    // may be ending); true once that launch runs as the program itself with the
    // drawing of that file read (it is then killed), false when it ends first or has
    // not within a minute. Its soak probe says what its window holds.
    bool RunsAsTheProgramWith(const QString& name) const
    {
        const QString soak = files.filePath("soak");
        QProcessEnvironment environment = home.ProcessEnvironment();
        environment.insert("DRAVON_SOAK_SOCKET", soak);
        QProcess later;
        later.setProcessEnvironment(environment);
        later.start(DRAVON_PROGRAM, {name});
        if (!later.waitForStarted(ScaledWaitMs(10000)))
            return false;
        const QDeadlineTimer deadline(ScaledWaitMs(60000));
        QLocalSocket probe;
        bool holds = false;
        while (!holds && !deadline.hasExpired() && !later.waitForFinished(50)) {
            if (probe.state() != QLocalSocket::ConnectedState) {
                probe.connectToServer(soak);  // there once the launch runs as the program
                probe.waitForConnected(1000);
                continue;
            }
            probe.write("state\n");
            probe.waitForBytesWritten(1000);
            while (!probe.canReadLine() && !deadline.hasExpired() && probe.state() == QLocalSocket::ConnectedState)
                probe.waitForReadyRead(100);
            const QJsonObject drawing = QJsonDocument::fromJson(probe.readLine()).object()["drawing"].toObject();
            holds = drawing["file"].toString() == name && !drawing["reading"].toBool();
        }
        later.kill();
        later.waitForFinished();
        return holds;
    }

    ScopedConfigHome home;
    QTemporaryDir files;
};

// A launch made while the first program ends is not taken by it (it would be
// dropped, its launch ended as if its file had been opened): the launch runs as
// the program itself and opens its file.
TEST_F(SingleInstance, ALaunchWhileTheFirstProgramEndsRunsAsTheProgram)
{
    const QString name = files.filePath("late.vxd");
    ASSERT_TRUE(SaveLineDrawing(name, gp_Pnt(10, 20, 0), gp_Pnt(610, 320, 0)));

    bool ranAsTheProgram = false;
    bool launched = false;
    Run({}, [&](Vexlor& window) {
        // The window goes after the program has stopped running posted calls: the
        // later launch runs to its end meanwhile, the first program held there.
        QObject::connect(&window, &QObject::destroyed, [&] {
            EXPECT_TRUE(IsGuiShutdown());
            launched = true;
            ranAsTheProgram = RunsAsTheProgramWith(name);
        });
    });
    EXPECT_TRUE(launched);
    EXPECT_TRUE(ranAsTheProgram);
}

TEST_F(SingleInstance, ASecondLaunchOpensItsFileInTheFirstWindowAndEnds)
{
    const QString seeds = qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/";
    const QString first = files.filePath("first.vxd");
    const QString second = files.filePath("second drawing.vxd");
    ASSERT_TRUE(QFile::copy(seeds + "curves.vxd", first));
    ASSERT_TRUE(QFile::copy(seeds + "layers-and-stored-values.vxd", second));

    QStringList opened;
    int exitCode = -1;
    QStringList writtenMeanwhile;
    Run({first}, [&](Vexlor& window) {
        // Started in the file's folder with a relative name, as a file manager might.
        exitCode = LaunchLater({"second drawing.vxd"}, files.path());
        writtenMeanwhile = QDir(ConfigFolder()).entryList(QDir::Files);
        EXPECT_TRUE(PumpUntil([&] { return window.GetDrawings().size() == 2; }, 30000));
        for (const auto& drawing : window.GetDrawings()) {
            EXPECT_TRUE(WaitIdle(*drawing));  // each reads its file on its own worker
            opened << drawing->FileName();
        }
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(opened, QStringList({first, second}));
    EXPECT_EQ(writtenMeanwhile, QStringList());
}

// A drawing handed over by a later launch is fitted into its view as File ›
// Open fits it, at the origin and far from it, launch after launch.
TEST_F(SingleInstance, AHandedOverDrawingOpensFittedIntoItsView)
{
    struct Drawing {
        QString name;
        gp_Pnt from, to;
    };
    std::vector<Drawing> drawings;
    for (int i = 0; i < 6; ++i) {
        const gp_Vec at = i % 2 ? gp_Vec(5000000., 5000000., 0.) : gp_Vec(0., 0., 0.);
        drawings.push_back({files.filePath(QString("drawing %1.vxd").arg(i)), gp_Pnt(10, 20, 0).Translated(at),
                            gp_Pnt(610, 320, 0).Translated(at)});
        ASSERT_TRUE(SaveLineDrawing(drawings.back().name, drawings.back().from, drawings.back().to));
    }

    Run({}, [&](Vexlor& window) {
        for (const Drawing& d : drawings) {
            EXPECT_EQ(LaunchLater({d.name}), 0);
            VexlorDocument* opened = OpenedAs(window, d.name);
            ASSERT_TRUE(opened) << d.name.toStdString();
            VexlorView* view = window.GetViewsCtrl()->GetActiveView();
            ASSERT_TRUE(view && view->Host() == opened);
            ASSERT_TRUE(ComesFittedOnScreen(*opened, *view, d.from, d.to, QFileInfo(d.name).baseName()))
                << d.name.toStdString();
        }
    });
}

// A drawing handed over while the window is hidden is read before its view is
// first shown: the view, once shown, shows it fitted.
TEST_F(SingleInstance, ADrawingHandedOverToAHiddenWindowIsFittedWhenShown)
{
    const QString name = files.filePath("far.vxd");
    const gp_Pnt from(5000010., 5000020., 0.), to(5000610., 5000320., 0.);
    ASSERT_TRUE(SaveLineDrawing(name, from, to));

    Run({}, [&](Vexlor& window) {
        window.hide();
        EXPECT_EQ(LaunchLater({name}), 0);
        VexlorDocument* opened = OpenedAs(window, name);
        ASSERT_TRUE(opened);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
        VexlorView* view = window.GetViewsCtrl()->GetActiveView();
        ASSERT_TRUE(view && view->Host() == opened);
        EXPECT_TRUE(ComesFittedOnScreen(*opened, *view, from, to, "shown after the hand-over"));
    });
}
#endif

}  // namespace
