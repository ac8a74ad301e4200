// A later launch hands its file names to the running first instance as the file
// system's bytes. (A process of its own: the program runs once per process.)
#include "MainWindowFixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include "app/Application.h"
#include "common/TestUtil.h"
#include "interaction/VexlorDocument.h"
#include "support/FileNames.h"

namespace {

#ifdef DRAVON_PROGRAM
// "--" ends the options, so "-dash.vxd" after it is a file; a name that is not
// UTF-8, and one holding a quote, a blank and a backslash, open as they are.
TEST(LaunchNames, ALaterLaunchHandsOverEveryKindOfNameAsItsBytes)
{
    ScopedConfigHome home;
    QTemporaryDir files;
    const QString seeds = qEnvironmentVariable("DRAVON_FIXTURES") + "/drawing-corpus/";
    const QString first = files.filePath("first.vxd");
    ASSERT_TRUE(QFile::copy(seeds + "curves.vxd", first));
    QFile seed(seeds + "curves.vxd");
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QByteArray drawing = seed.readAll();
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    const QByteArray names[] = {"-dash.vxd", "caf\xe9.vxd", "q\"uote \\.vxd"};
    for (const QByteArray& name : names) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, drawing.constData(), size_t(drawing.size())), drawing.size());
        ::close(fd);
    }

    QList<QByteArray> opened;
    int exitCode = -1;
    RunApplication({first}, [&](Vexlor& window) {
        QTimer::singleShot(0, &window, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, WindowWaitMs()));
            QProcess later;
            later.setProcessEnvironment(home.ProcessEnvironment());
            later.setWorkingDirectory(files.path());
            // printf makes the name that is not UTF-8: no QString carries it to a process.
            later.start("/bin/sh", {"-c", "exec \"$0\" -- \"$1\" \"$(printf 'caf\\351.vxd')\" \"$2\"", DRAVON_PROGRAM,
                                    "-dash.vxd", "q\"uote \\.vxd"});
            EXPECT_TRUE(PumpUntil([&] { return later.state() == QProcess::NotRunning; }, 60000));
            exitCode = later.exitCode();
            EXPECT_TRUE(PumpUntil([&] { return window.GetDrawings().size() == 4; }, 30000));
            for (const auto& drawing : window.GetDrawings()) {
                EXPECT_TRUE(WaitIdle(*drawing));
                opened << FileNameToBytes(drawing->FileName());  // set once the file was read
            }
            window.close();
        });
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(opened, (QList<QByteArray>{QFile::encodeName(first), folder + names[0], folder + names[1], folder + names[2]}));
    for (const QByteArray& name : names)  // QTemporaryDir cannot spell the one that is not UTF-8
        ::unlink((folder + name).constData());
}
#endif

}  // namespace
