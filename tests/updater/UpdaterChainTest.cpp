// The whole install chain across processes: a first start that finds version 2.1
// on offer, the private copy that installs it, and the installed program started
// with the outcome.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "HttpsTestServer.h"
#include "UpdateSigning.h"
#include "UpdaterTestKit.h"
#include "common/TestUtil.h"

namespace {

#ifdef UPDATER_CHAIN
TEST(UpdaterChain, TheInstalledProgramStartsWithTheOutcomeAndTheArguments)
{
    UpdaterHome home;
    HttpsTestServer server;
    // The served "program" writes down its environment and arguments.
    const QByteArray program = "#!/bin/sh\nenv > \"$UPDATER_TEST_DUMP.part\"\nprintf '[%s]' \"$@\" >> \"$UPDATER_TEST_DUMP.part\"\n"
                               "mv \"$UPDATER_TEST_DUMP.part\" \"$UPDATER_TEST_DUMP\"\n";
    const QString root = "/webupdater/Vexlor/LINUX64/";
    server.Serve(root + "versions", "2.1\n");
    server.Serve(root + "2.1/Vexlor", program);
    server.Serve(root + "2.1/Vexlor.sig", SignWithTestKey("Vexlor", "2.1", program));

    const QString dump = home.Path("dump.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("UPDATER_TEST_ROOT", server.BaseUrl() + "/webupdater/Vexlor");
    env.insert("UPDATER_TEST_DUMP", dump);
    QProcess first;
    first.setProcessEnvironment(env);
    // Names of every kind reach the installed program unchanged; the last is not
    // UTF-8 (printf makes it: no QString carries it to a process).
    const QStringList names = {"my drawing.vxd", "-x", "/d/q\"uote.vxd", "/d/x\" \"y.vxd", "line\nbreak.vxd",
                               "back\\slash\\", "--", ""};
    first.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" \"$(printf 'caf\\351.vxd')\"", UPDATER_CHAIN} + names);
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo::exists(dump); }, 120000)) << first.readAllStandardError().toStdString();
    first.waitForFinished(10000);
    EXPECT_EQ(first.readAllStandardOutput(), "");  // it handed over instead of running

    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains("\nUPDATER_STATE=INSTALLSUCCEEDED\n")) << text.toStdString();
    for (const char* gone : {"UPDATER_OP=", "UPDATER_USER=", "UPDATER_EXEPATH=", "UPDATER_CMDLINE=", "UPDATER_APPNAME="})
        EXPECT_FALSE(text.contains(gone)) << gone;
    QByteArray expected;
    for (const QString& name : names)
        expected += "[" + name.toUtf8() + "]";
    expected += "[caf\xe9.vxd]";
    EXPECT_TRUE(bytes.endsWith(expected)) << bytes.toStdString();
    EXPECT_TRUE(QFileInfo(home.Path("data/applications/Vexlor.desktop")).isFile());
    // The private copy removes itself once it has started the installed program.
    EXPECT_TRUE(PumpUntil([&] { return QDir(home.Path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }))
        << QDir(home.Path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}
#endif

}  // namespace
