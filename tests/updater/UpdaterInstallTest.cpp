// Download, verification, install and uninstall against an HTTPS server on
// 127.0.0.1 that only the test authority vouches for.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "HttpsTestServer.h"
#include "UpdateSigning.h"
#include "UpdaterTestKit.h"
#include "platform/RegistryStore.h"
#include "updater/InstallRegistration.h"
#include "updater/UpdateSignature.h"
#include "updater/Updater.h"

namespace {

// The served program is a 25-byte shell script, so tests can compare the installed bytes and check
// the executable bit.
const QByteArray kProgram = "#!/bin/sh\necho installed\n";
const QString kRoot = "/webupdater/Vexlor/LINUX64/";

// Each test gets its own home, its own HTTPS server and a fake UI. Offer fills the server's
// answers, and Make builds an updater aimed at that server.
class UpdaterInstall : public testing::Test {
protected:
    std::unique_ptr<Updater> Make(const QString& scheme = "https")
    {
        // Empty environment, no arguments and no program path: these tests drive download, install
        // and uninstall directly.
        auto updater = std::make_unique<Updater>(EnvironmentMap(), QStringList(), QString());
        QString root = server.BaseUrl() + "/webupdater/Vexlor";
        // Only the scheme changes, and host, port and path stay the same. So an "http" root names
        // the very server that would answer over https, which lets a test show that plain http is
        // never tried.
        root.replace("https", scheme);
        updater->SetAppName("Vexlor")
            .SetWebRoot(root)
            .SetDescription("Dravon CAD")
            .SetExtensions({"*.vxd"})
            .SetIcon(Icon())
            .SetPublicKey(TestPublicKey())
            .SetCaCertificates(TestAuthority())
            .SetUi(&ui);
        updater->DesktopIcon = true;
        updater->VersionsTimeoutMs = 20000;  // a loaded machine is slow to shake hands
        return updater;
    }

    static QImage Icon()
    {
        // A 32x32 icon. The install test later expects it kept at 32x32 for the program and scaled
        // to 48x48 for the file-type icon.
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        return icon;
    }

    // Offers version 2.1: the list, the program and its signature.
    void Offer(const QByteArray& versions = "1.0\n2.1\n")
    {
        // Two versions are listed, and only 2.1 has a program and a signature. The signature
        // covers exactly kProgram, so verification passes unless a case replaces one of the three
        // answers.
        server.Serve(kRoot + "versions", versions);
        server.Serve(kRoot + "2.1/Vexlor", kProgram);
        server.Serve(kRoot + "2.1/Vexlor.sig", SignWithTestKey("Vexlor", "2.1", kProgram));
    }

    // Installed("") is the install folder itself.
    QString Installed(const QString& name) const { return home.Path("data/Vexlor/" + name); }

    UpdaterHome home;
    HttpsTestServer server;
    FakeUpdaterUi ui;
};

TEST_F(UpdaterInstall, AGoodSignatureInstallsAnExecutableAndItsVersion)
{
    Offer();
    auto updater = Make();
    ASSERT_TRUE(updater->DownloadApp(AppVersion(), false));
    const QFileInfo program(Installed("Vexlor"));
    ASSERT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    // Qt's flags come in hex digits; masking with 0x0777 drops the Owner flags (0x7000) and
    // compares the User, Group and Other digits. So 0x0755 reads as rwxr-xr-x.
    EXPECT_EQ(program.permissions() & 0x0777, QFileDevice::Permissions(0x0755) & 0x0777);
    QFile version(Installed("version"));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll(), "2.1");
    EXPECT_EQ(updater->GetInstalledVersion(), AppVersion(2, 1));
    EXPECT_TRUE(ui.shown.contains("progress: Downloading application.... please wait"));
    // Hidden files are listed too, so any leftover temporary file would show. Qt's default name
    // order ignores case: "ver" sorts before "vex", hence version first.
    EXPECT_EQ(QDir(Installed("")).entryList(QDir::Files | QDir::Hidden), QStringList({"version", "Vexlor"}));
}

// Each case leaves the install folder without a program, a version or a temporary file.
TEST_F(UpdaterInstall, NothingIsInstalledWithoutAGoodSignatureAWholeFileAndAReleaseVersion)
{
    // A label plus a tweak applied after Offer and Make, so each case spoils one condition of an
    // otherwise good install.
    struct Case {
        const char* what;
        std::function<void(HttpsTestServer&, Updater&, FakeUpdaterUi&)> arrange;
    };
    // The truncated signature keeps 63 of 64 bytes. The built-in key cannot verify a test-key
    // signature. A 10-byte limit is below the 25-byte program.
    const Case cases[] = {
        {"signature of another file",
         [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "2.1/Vexlor.sig", SignWithTestKey("Vexlor", "2.1", "other")); }},
        {"signature for another version",
         [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "2.1/Vexlor.sig", SignWithTestKey("Vexlor", "2.0", kProgram)); }},
        {"no signature", [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "2.1/Vexlor.sig", "", 404); }},
        {"truncated signature",
         [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "2.1/Vexlor.sig", SignWithTestKey("Vexlor", "2.1", kProgram).left(63)); }},
        {"the built-in key", [](HttpsTestServer&, Updater& u, FakeUpdaterUi&) { u.SetPublicKey(BuiltInUpdateKey()); }},
        {"program answered 404", [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "2.1/Vexlor", "gone", 404); }},
        {"over the size limit", [](HttpsTestServer&, Updater& u, FakeUpdaterUi&) { u.MaxDownloadBytes = 10; }},
        {"cancelled", [](HttpsTestServer&, Updater&, FakeUpdaterUi& ui) { ui.cancelDuringDownload = true; }},
        {"only development builds",
         [](HttpsTestServer& s, Updater& u, FakeUpdaterUi&) {
             // The list holds only 2.1.3, and with AllowDevel off the download must refuse.
             s.Serve(kRoot + "versions", "2.1.3\n");
             u.AllowDevel = false;
         }},
        {"no versions", [](HttpsTestServer& s, Updater&, FakeUpdaterUi&) { s.Serve(kRoot + "versions", "", 404); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Serve replaces the answer for a path, so calling Offer again restores what the previous
        // case overwrote.
        Offer();
        FakeUpdaterUi caseUi;
        auto updater = Make();
        // A fresh UI per case keeps one case's cancel flag from reaching the next.
        updater->SetUi(&caseUi);
        c.arrange(server, *updater, caseUi);
        // AllowDevel is read after arrange, so the development case passes false and the others
        // pass the default.
        EXPECT_FALSE(updater->DownloadApp(AppVersion(), updater->AllowDevel));
        EXPECT_EQ(QDir(Installed("")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(UpdaterInstall, PlainHttpIsNeverRequested)
{
    Offer();
    auto updater = Make("http");
    // No versions come back over http.
    EXPECT_EQ(updater->FetchVersions().GetCount(), 0);
    EXPECT_FALSE(updater->DownloadApp(AppVersion(2, 1), true));
    // The server counts every connection, even one that never gets past the handshake. Zero shows
    // that not even a plain TCP connect was made.
    EXPECT_EQ(server.Connections(), 0);
    // Over https the same offer yields the two listed versions, 1.0 and 2.1, through exactly one
    // connection.
    EXPECT_EQ(Make()->FetchVersions().GetCount(), 2);  // the same server over https
    EXPECT_EQ(server.Connections(), 1);
}

TEST_F(UpdaterInstall, AServerOutsideTheTrustedAuthoritiesIsRefused)
{
    Offer();
    auto updater = Make();
    // The server's own certificate is not an authority, so the handshake fails. The empty path
    // list shows no HTTP request got through.
    updater->SetCaCertificates(QSslCertificate::fromPath(UpdaterFixture("test-server.pem")));  // not an authority
    EXPECT_EQ(updater->FetchVersions().GetCount(), 0);
    EXPECT_EQ(server.RequestedPaths(), QStringList());
}

TEST_F(UpdaterInstall, RegistrationIsWhatAnUninstallTakesAwayAgain)
{
    // A snapshot of the home's files, compared again after the uninstall.
    const QStringList before = home.Files();
    Offer();
    auto updater = Make();
    // InstallOrUpdate goes past DownloadApp: it also writes the registry entries, launchers,
    // file-type package and icons checked below.
    ASSERT_TRUE(updater->InstallOrUpdate());

    const QString program = Installed("Vexlor");
    RegistryStore registry;
    const QString uninstall = InstallRegistration::UninstallKey("Vexlor");
    EXPECT_EQ(registry.GetString(RegistryRoot::LocalMachine, uninstall, "DisplayName"), "Vexlor");
    EXPECT_EQ(registry.GetString(RegistryRoot::LocalMachine, uninstall, "UninstallString"), "\"" + program + "\" --UNINSTALL");
    EXPECT_EQ(registry.GetString(RegistryRoot::LocalMachine, InstallRegistration::AppPathKey("Vexlor"), ""), program);
    EXPECT_EQ(registry.GetString(RegistryRoot::ClassesRoot, ".vxd", ""), "vxdFiles");
    EXPECT_EQ(registry.GetString(RegistryRoot::ClassesRoot, "vxdFiles", ""), "Vexlor data files");
    EXPECT_EQ(registry.GetString(RegistryRoot::ClassesRoot, "vxdFiles\\DefaultIcon", ""), Installed("vxd.png"));
    // The key is written as "vxdFiles" and read here as "VXDFILES", so the test expects the store
    // to match key names whatever their case.
    EXPECT_EQ(registry.GetString(RegistryRoot::ClassesRoot, "VXDFILES\\shell\\open\\command", ""), "\"" + program + "\" \"%1\"");

    // There are two launchers, the applications menu and the desktop, because Make turns
    // DesktopIcon on.
    for (const QString& launcher : {home.Path("data/applications/Vexlor.desktop"), home.Path("home/Desktop/Vexlor.desktop")}) {
        QFile f(launcher);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << launcher.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains("\nName=Dravon CAD\n"));
        EXPECT_TRUE(text.contains("\nExec=\"" + program + "\" %f\n"));
        EXPECT_TRUE(text.contains("\nIcon=" + Installed("Vexlor.png") + "\n"));
        EXPECT_TRUE(text.contains("\nMimeType=application/x-vexlor-vxd;\n"));
        EXPECT_TRUE(text.contains("\nActions=Uninstall;\n"));
        // The uninstall action is the file's last section, and it runs the installed program with
        // --UNINSTALL.
        EXPECT_TRUE(text.endsWith("\n\n[Desktop Action Uninstall]\nName=Uninstall\nExec=\"" + program + "\" --UNINSTALL\n"));
    }
    QFile package(home.Path("data/mime/packages/Vexlor-vxd.xml"));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray packageText = package.readAll();
    EXPECT_TRUE(packageText.contains("<glob pattern=\"*.vxd\"/>"));
    EXPECT_TRUE(packageText.contains("<icon name=\"application-x-vexlor-vxd\"/>"));
    EXPECT_TRUE(packageText.contains("<generic-icon name=\"x-office-drawing\"/>"));
    EXPECT_EQ(QImage(home.Path("data/icons/hicolor/48x48/mimetypes/application-x-vexlor-vxd.png")).size(), QSize(48, 48));
    EXPECT_TRUE(QImage(Installed("Vexlor.png")).size() == QSize(32, 32));
    // ToolCalls holds the database tool runs recorded in the home, each as command and folder.
    EXPECT_TRUE(home.ToolCalls().contains("update-mime-database " + home.Path("data/mime")));
    EXPECT_TRUE(home.ToolCalls().contains("update-desktop-database " + home.Path("data/applications")));

    EXPECT_TRUE(updater->Uninstall());
    // Uninstall must give back exactly the files from before, remove the install folder and leave
    // no Software key under LocalMachine.
    EXPECT_EQ(home.Files(), before);
    EXPECT_FALSE(QFileInfo::exists(Installed("")));
    EXPECT_FALSE(registry.KeyExists(RegistryRoot::LocalMachine, "Software"));
}

TEST_F(UpdaterInstall, AnUninstallThatLeavesSomethingBehindSaysSo)
{
    Offer();
    auto updater = Make();
    ASSERT_TRUE(updater->InstallOrUpdate());
    // A file the install did not write is kept by the uninstall, and the folder with it.
    QFile stray(Installed("notes.txt"));  // not ours: kept, and the folder with it
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // False, because something stayed behind. The program itself is still removed.
    EXPECT_FALSE(updater->Uninstall());
    EXPECT_TRUE(QFileInfo::exists(Installed("notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(Installed("Vexlor")));
}

// With the real update-mime-database on the home's own data folder: while the
// program is installed the database knows *.vxd as its type, with its icons;
// once it is uninstalled the type is gone from the database too.
TEST_F(UpdaterInstall, TheFileTypeDatabaseKnowsTheTypeOnlyWhileInstalled)
{
    // With the home's own copy of the tool gone, the one on the PATH runs. The next line stops the
    // test with a hint if none is installed.
    ASSERT_TRUE(QFile::remove(home.Path("bin/update-mime-database")));
    ASSERT_FALSE(QStandardPaths::findExecutable("update-mime-database").isEmpty()) << "shared-mime-info is missing";
    const auto database = [&](const QString& file) {
        QFile f(home.Path("data/mime/" + file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    Offer();
    auto updater = Make();
    ASSERT_TRUE(updater->InstallOrUpdate());
    // Lines in globs2 read weight:type:pattern, hence the leading colon.
    EXPECT_TRUE(database("globs2").contains(":application/x-vexlor-vxd:*.vxd")) << database("globs2").toStdString();
    EXPECT_TRUE(database("icons").contains("application/x-vexlor-vxd:application-x-vexlor-vxd"));
    EXPECT_TRUE(database("generic-icons").contains("application/x-vexlor-vxd:x-office-drawing"));
    EXPECT_TRUE(database("mime.cache").contains("application/x-vexlor-vxd"));
    EXPECT_TRUE(QFileInfo::exists(home.Path("data/mime/application/x-vexlor-vxd.xml")));

    EXPECT_TRUE(updater->Uninstall());
    // After the uninstall, no trace of the extension is left in the rebuilt files.
    EXPECT_FALSE(database("globs2").contains("vxd"));
    EXPECT_FALSE(database("mime.cache").contains("vxd"));
    EXPECT_FALSE(QFileInfo::exists(home.Path("data/mime/application/x-vexlor-vxd.xml")));
}

// A database tool that fails leaves the type registered: the uninstall says so.
TEST_F(UpdaterInstall, AFailingDatabaseToolMakesTheUninstallFail)
{
    Offer();
    auto updater = Make();
    ASSERT_TRUE(updater->InstallOrUpdate());
    // The tool is replaced by a script that writes a reason to stderr and exits with 1.
    QFile tool(home.Path("bin/update-mime-database"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tool.write("#!/bin/sh\necho \"cannot write the cache\" >&2\nexit 1\n");
    tool.close();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(updater->Uninstall());
    const std::string said = testing::internal::GetCapturedStderr();
    // The reported line names the command, its folder and the tool's own stderr text.
    EXPECT_NE(said.find("update-mime-database " + home.Path("data/mime").toStdString() + " failed: cannot write the cache"),
              std::string::npos)
        << said;
    // The program is still removed, even though the uninstall reports failure.
    EXPECT_FALSE(QFileInfo::exists(Installed("Vexlor")));
}

TEST(InstallNames, UnsafeNamesAndMasksNameNothing)
{
    // Empty names, "..", any slash, a leading dot, a ".." inside and a space are each rejected.
    for (const char* name : {"", "..", "../x", "a/b", ".hidden", "a..b", "x y"})
        EXPECT_FALSE(IsSafeInstallName(name)) << name;
    EXPECT_TRUE(IsSafeInstallName("Vexlor"));
    // A layout built from an unsafe name is invalid instead of pointing outside the data folder.
    EXPECT_FALSE(InstallLayout::ForUser("../Vexlor").IsValid());
    EXPECT_EQ(ExtensionOfMask("*.vxd"), "vxd");
    EXPECT_EQ(ExtensionOfMask("vxd"), "vxd");
    // A mask whose extension holds a path yields no extension at all.
    EXPECT_EQ(ExtensionOfMask("*./../x"), "");
    // Worked example: the path is quoted, each '$' and '"' gets a backslash that is itself doubled
    // as a string escape (\\$, \\"), '%' becomes "%%", and the file placeholder %f follows.
    EXPECT_EQ(DesktopExecLine("/a b/$x\"%"), "\"/a b/\\\\$x\\\\\"%%\" %f");
}

}  // namespace
