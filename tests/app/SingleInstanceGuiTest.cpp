// One window for every launch: a second launch of the program hands its file to
// the running first instance, which opens it in a new tab, and ends without a
// window or a written file.
#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "app/Application.h"
#include "common/TestUtil.h"
#include "interaction/VexlorDocument.h"

namespace {

#ifdef DRAVON_PROGRAM
TEST(SingleInstance, ASecondLaunchOpensItsFileInTheFirstWindowAndEnds)
{
    ScopedConfigHome home;
    QTemporaryDir files;
    const QString seeds = qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/";
    const QString first = files.filePath("first.vxd");
    const QString second = files.filePath("second drawing.vxd");
    ASSERT_TRUE(QFile::copy(seeds + "curves.vxd", first));
    ASSERT_TRUE(QFile::copy(seeds + "layers-and-stored-values.vxd", second));

    QStringList opened;
    int exitCode = -1;
    QStringList writtenMeanwhile;
    RunApplication({first}, [&](Vexlor& window) {
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Started in the file's folder with a relative name, as a file manager might.
            QProcess later;
            later.setProcessEnvironment(home.ProcessEnvironment());
            later.setWorkingDirectory(files.path());
            later.start(DRAVON_PROGRAM, {"second drawing.vxd"});
            EXPECT_TRUE(PumpUntil([&] { return later.state() == QProcess::NotRunning; }, 60000));
            exitCode = later.exitCode();
            writtenMeanwhile = QDir(ConfigFolder()).entryList(QDir::Files);
            EXPECT_TRUE(PumpUntil([&] { return window.GetDrawings().size() == 2; }, 30000));
            for (const auto& drawing : window.GetDrawings()) {
                EXPECT_TRUE(WaitIdle(*drawing));  // each reads its file on its own worker
                opened << drawing->FileName();
            }
            window.close();
        });
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(opened, QStringList({first, second}));
    EXPECT_EQ(writtenMeanwhile, QStringList());
}
#endif

}  // namespace
