// The start-up decisions and the hand-over to the next process, with a launcher
// that records instead of starting.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "HttpsTestServer.h"
#include "UpdaterTestKit.h"
#include "platform/ProcessLauncher.h"
#include "support/FileNames.h"
#include "support/Translate.h"
#include "updater/Updater.h"
#include "updater/UpdaterMessages.h"

namespace {

// One recorded launcher call: the program, its arguments as one string, and the environment it
// would get.
struct Launch {
    QString program;
    QString arguments;
    EnvironmentMap environment;
};

// The server offers only version 2.1. SetUp writes a small file whose path is handed to Updater as
// its own program, so a relaunch copies these bytes.
class UpdaterStart : public testing::Test {
protected:
    void SetUp() override
    {
        server.Serve("/webupdater/Vexlor/LINUX64/versions", "2.1\n");
        program = home.Path("program");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the program");
    }

    std::unique_ptr<Updater> Make(const QStringList& arguments = {}, EnvironmentMap env = EnvironmentMap())
    {
        // Environment, arguments and the updater's own program path, in that order.
        auto updater = std::make_unique<Updater>(env, arguments, program);
        updater->SetAppName("Vexlor").SetWebRoot(server.BaseUrl() + "/webupdater/Vexlor").SetCaCertificates(TestAuthority()).SetUi(&ui);
        updater->VersionsTimeoutMs = 20000;
        // The launcher records each call and returns launchWorks, so a hand-over can be made to
        // fail without starting a process.
        updater->SetLauncher([this](const QString& p, const QString& a, const EnvironmentMap& e) {
            launches.push_back({p, a, e});
            return launchWorks;
        });
        return updater;
    }

    // Sets up an installed program and a version file; the default 1.0 is older than the offered
    // 2.1.
    void Install(const QByteArray& version = "1.0")
    {
        QDir().mkpath(home.Path("data/Vexlor"));
        for (const auto& [name, content] : {std::pair<QString, QByteArray>{"Vexlor", "x"}, {"version", version}}) {
            QFile f(home.Path("data/Vexlor/" + name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }

    // Writes the mode file that decides at start whether to ask, update silently or skip the
    // check.
    void WriteMode(const QByteArray& mode)
    {
        QDir().mkpath(home.Path("config/Vexlor"));
        QFile f(home.Path("config/Vexlor/UPDATER_MODE"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mode);
    }

    UpdaterHome home;
    HttpsTestServer server;
    FakeUpdaterUi ui;
    QString program;
    std::vector<Launch> launches;
    bool launchWorks = true;
};

TEST_F(UpdaterStart, TheModeFileIsTrimmedBeforeItDecides)
{
    // connections counts requests to the server, asked says whether the question was shown, and
    // relaunched says whether the launcher was called. Run returns true only when the current
    // program goes on, so it equals !relaunched.
    const struct {
        const char* what;
        std::optional<QByteArray> mode;
        int connections;
        bool asked;
        bool relaunched;
    } cases[] = {
        {"missing: written as ASK", std::nullopt, 1, true, true},
        {"ASK", QByteArray("ASK"), 1, true, true},
        {"ASK and a line break", QByteArray("ASK\n"), 1, true, true},
        {"DISABLED", QByteArray("DISABLED"), 0, false, false},
        {"DISABLED and a line break", QByteArray("  DISABLED\r\n"), 0, false, false},
        {"anything else: silent", QByteArray("SILENT"), 1, false, true},
    };
    // 1.0 is installed, so the offered 2.1 is newer in every case that checks.
    Install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so the "missing" case really finds none and other cases start
        // from their own content only.
        QFile::remove(home.Path("config/Vexlor/UPDATER_MODE"));
        if (c.mode)
            WriteMode(*c.mode);
        // The server lives through all cases, so connections are compared as a difference.
        const int connectionsBefore = server.Connections();
        ui.shown.clear();
        launches.clear();
        auto updater = Make();
        ASSERT_TRUE(updater->IsInstalled());
        EXPECT_EQ(updater->Run(), !c.relaunched);
        EXPECT_EQ(server.Connections() - connectionsBefore, c.connections);
        EXPECT_EQ(ui.shown, c.asked ? QStringList{"question: New version '2.1' is available\n\nInstall it ?"} : QStringList{});
        ASSERT_EQ(launches.size(), c.relaunched ? 1u : 0u);
        if (c.relaunched) {
            // An installed program hands over with UPDATE, not INSTALL.
            EXPECT_EQ(launches[0].environment.Get("UPDATER_OP"), "UPDATE");
        }
    }
    QFile mode(home.Path("config/Vexlor/UPDATER_MODE"));
    // A missing mode file is created holding ASK, without a line break.
    QFile::remove(mode.fileName());
    Make()->Run();
    ASSERT_TRUE(mode.open(QIODevice::ReadOnly));
    EXPECT_EQ(mode.readAll(), "ASK");
}

TEST_F(UpdaterStart, TheRelaunchHandsOverTheArgumentsWholeAndAPrivateCopy)
{
    // Nothing is installed, so Run offers an install. The arguments hold a space and an empty
    // string, both of which must survive.
    auto updater = Make({"/tmp/a drawing.vxd", "plain", ""});
    EXPECT_FALSE(updater->Run());
    ASSERT_EQ(launches.size(), 1u);
    const Launch& l = launches[0];
    // The launch itself gets no arguments; the program's arguments travel in UPDATER_CMDLINE.
    EXPECT_EQ(l.arguments, "");
    const EnvironmentMap& env = l.environment;
    EXPECT_EQ(env.Get("UPDATER_STATE"), "INSIDEUPDATER");
    EXPECT_EQ(env.Get("UPDATER_OP"), "INSTALL");
    EXPECT_EQ(env.Get("UPDATER_APPNAME"), "Vexlor");
    EXPECT_EQ(env.Get("UPDATER_EXEPATH"), program);
    EXPECT_TRUE(env.Contains("UPDATER_USER"));
    // Splitting the text back yields "p" as the first entry and then the three arguments, the
    // empty one included.
    EXPECT_EQ(BuildArgumentBlock("p", *env.Get("UPDATER_CMDLINE")),
              (std::vector<std::string>{"p", "/tmp/a drawing.vxd", "plain", ""}));
    // The copy: the program's bytes, owner-only, in a folder only the owner can enter.
    QFile copy(l.program);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "the program");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(l.program).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(l.program).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The copy lives in the home's tmp folder, in a folder whose name starts with the app name and
    // "-updater-".
    EXPECT_TRUE(l.program.startsWith(home.Path("tmp/Vexlor-updater-")));
    EXPECT_EQ(ui.shown, QStringList{"question: Install 'Vexlor' application?"});
}

TEST_F(UpdaterStart, UninstallIsOfferedOnlyForTheFirstArgument)
{
    // The mode is DISABLED, so no version check runs; an uninstall is still offered because
    // --UNINSTALL comes first.
    Install();
    WriteMode("DISABLED");
    auto asFirst = Make({"--UNINSTALL", "x.vxd"});
    EXPECT_FALSE(asFirst->Run());
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].environment.Get("UPDATER_OP"), "UNINSTALL");
    // An uninstall passes no command line, so "x.vxd" is dropped.
    EXPECT_FALSE(launches[0].environment.Contains("UPDATER_CMDLINE"));
    EXPECT_EQ(ui.shown, QStringList{"question: This will remove 'Vexlor' application\n\nContinue ?"});

    launches.clear();
    // In second place --UNINSTALL is an ordinary argument; with checks disabled Run goes on with
    // no launch.
    EXPECT_TRUE(Make({"x.vxd", "--UNINSTALL"})->Run());
    EXPECT_TRUE(launches.empty());

    // When the user says no, Run returns true, but ReportResult returns false, so the program does
    // not run.
    ui.answer = false;
    auto declined = Make({"--UNINSTALL"});
    EXPECT_TRUE(declined->Run());
    EXPECT_EQ(declined->GetState(), Updater::UninstallDeclined);
    EXPECT_FALSE(declined->ReportResult());
}

TEST_F(UpdaterStart, FailuresAndRefusalsAreReportedByTheDefaultModes)
{
    // Nothing is installed and the install is declined: the report shows an exclamation and stops
    // the program.
    ui.answer = false;
    auto declined = Make();
    EXPECT_TRUE(declined->Run());
    EXPECT_EQ(declined->GetState(), Updater::InstallDeclined);
    ui.shown.clear();
    EXPECT_FALSE(declined->ReportResult());
    EXPECT_EQ(ui.shown, QStringList{"exclamation: Install of 'Vexlor' aborted"});

    ui.answer = true;
    // The launcher now fails. SILENT skips the question, so the update is tried, fails, and the
    // report asks whether to run the current version.
    launchWorks = false;
    Install();
    WriteMode("SILENT");
    auto failed = Make();
    EXPECT_TRUE(failed->Run());
    EXPECT_EQ(failed->GetState(), Updater::UpdateFailed);
    ui.shown.clear();
    EXPECT_TRUE(failed->ReportResult());  // "Run current version?" Yes
    EXPECT_EQ(ui.shown, QStringList{"question: Update of 'Vexlor' failed\n\nRun current version?"});
    // After the failed hand-over, the private copy and its folder are gone from tmp.
    EXPECT_EQ(QDir(home.Path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(UpdaterStart, NoUpdateRootMeansNoRequestAndTheProgramRuns)
{
    auto updater = Make();
    // An empty web root means no check at all: Run and ReportResult both let the program go on,
    // with no request, message or launch.
    updater->SetWebRoot(QString());
    EXPECT_TRUE(updater->Run());
    EXPECT_TRUE(updater->ReportResult());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(launches.empty());
    // The built-in root is empty, so a build configures no update server of its own.
    EXPECT_TRUE(BuiltInUpdateRoot().isEmpty());
}

TEST_F(UpdaterStart, TheInstallerPassWithoutItsLauncherFailsQuietly)
{
    // The environment marks the installer pass but carries no UPDATER_EXEPATH or UPDATER_CMDLINE.
    // Run fails with one stderr line, sets INSTALLFAILED in the environment, shows nothing and
    // makes no request.
    EnvironmentMap env;
    env.Set("UPDATER_STATE", "INSIDEUPDATER");
    env.Set("UPDATER_USER", "someone");
    env.Set("UPDATER_OP", "INSTALL");
    env.Set("UPDATER_APPNAME", "Vexlor");
    auto updater = Make({}, env);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(updater->Run());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error spawning process\n");
    EXPECT_EQ(updater->GetEnvironment().Get("UPDATER_STATE"), "INSTALLFAILED");
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(server.Connections(), 0);
}

TEST(UpdaterReport, StateAndModeDecideTheMessageAndWhetherTheProgramRuns)
{
    using R = UpdaterReport;
    // Each row maps a state number with an install mode and an update mode to a message kind, a
    // message and an outcome. For the install-mode rows, mode 0 gives an exclamation and stop, 1 a
    // question, 2 an exclamation and continue, and any other mode nothing. Update modes behave the
    // same, except that an unknown one continues.
    const struct {
        int state, installMode, updateMode;
        R::Kind kind;
        const char* message;
        R::Outcome outcome;
    } table[] = {
        {0, 0, 1, R::None, nullptr, R::Continue},
        {1, 0, 1, R::None, nullptr, R::Continue},
        {2, 0, 1, R::Exclamation, UpdaterMessage::UninstallFailed, R::Stop},
        {3, 0, 1, R::Exclamation, UpdaterMessage::InstallFailed, R::Stop},
        {3, 1, 1, R::Question, UpdaterMessage::InstallFailedAsk, R::ContinueOnYes},
        {3, 2, 1, R::Exclamation, UpdaterMessage::InstallFailedRun, R::Continue},
        {3, 7, 1, R::None, nullptr, R::Stop},
        {4, 0, 0, R::Exclamation, UpdaterMessage::UpdateFailed, R::Stop},
        {4, 0, 1, R::Question, UpdaterMessage::UpdateFailedAsk, R::ContinueOnYes},
        {4, 0, 2, R::Exclamation, UpdaterMessage::UpdateFailedRun, R::Continue},
        {4, 0, 7, R::None, nullptr, R::Continue},
        {5, 0, 1, R::Information, UpdaterMessage::UninstallComplete, R::Stop},
        {6, 0, 1, R::None, nullptr, R::Continue},
        {7, 0, 1, R::None, nullptr, R::Continue},
        {8, 0, 1, R::None, nullptr, R::Stop},
        {9, 0, 1, R::Exclamation, UpdaterMessage::InstallAborted, R::Stop},
        {9, 1, 1, R::Question, UpdaterMessage::InstallAbortedAsk, R::ContinueOnYes},
        {9, 2, 1, R::Exclamation, UpdaterMessage::InstallAbortedRun, R::Continue},
        {9, 3, 1, R::None, nullptr, R::Stop},
    };
    for (const auto& row : table) {
        // The trace prints the three inputs, so a failing row can be told apart.
        SCOPED_TRACE(testing::Message() << row.state << " " << row.installMode << " " << row.updateMode);
        const UpdaterReport r = ReportFor(row.state, row.installMode, row.updateMode);
        EXPECT_EQ(r.kind, row.kind);
        EXPECT_STREQ(r.message, row.message);
        EXPECT_EQ(r.outcome, row.outcome);
    }
}

TEST(UpdaterMessages, EveryMessageHasItsFourTranslations)
{
    // Fifteen messages, each checked in every language below.
    const char* const keys[] = {
        UpdaterMessage::ConfirmUninstall, UpdaterMessage::ConfirmInstall,   UpdaterMessage::NewVersion,
        UpdaterMessage::Downloading,      UpdaterMessage::UninstallFailed,  UpdaterMessage::UninstallComplete,
        UpdaterMessage::InstallFailedAsk, UpdaterMessage::InstallFailed,    UpdaterMessage::InstallFailedRun,
        UpdaterMessage::InstallAbortedAsk, UpdaterMessage::InstallAborted,  UpdaterMessage::InstallAbortedRun,
        UpdaterMessage::UpdateFailedAsk,  UpdaterMessage::UpdateFailed,     UpdaterMessage::UpdateFailedRun,
    };
    for (const char* language : {"ca_ES", "de_DE", "es_ES", "it_IT"}) {
        SetTranslationLanguage(language);
        for (const char* key : keys) {
            const QString text = UpdaterText(key, "A&B");
            // The untranslated text is the key with '&' turned into a blank line and '%s' into the
            // argument, as the empty-language check below shows; each translation must differ from
            // it. The argument "A&B" also shows that the argument's own '&' is not turned into a
            // line break.
            EXPECT_NE(text, QString::fromUtf8(key).replace("&", "\n\n").replace("%s", "A&B")) << language << key;
            if (QByteArray(key).contains("%s")) {
                EXPECT_TRUE(text.contains("A&B")) << language << key;
            }
        }
    }
    SetTranslationLanguage("de_DE");
    EXPECT_EQ(UpdaterText(UpdaterMessage::InstallFailed, "Vexlor"), "Installation von 'Vexlor' fehlgeschlagen");
    // With no language the text falls back to the key itself.
    SetTranslationLanguage("");
    EXPECT_EQ(UpdaterText(UpdaterMessage::UninstallComplete, "Vexlor"), "Uninstall of 'Vexlor' complete\n\nPress OK to quit");
}

// Whatever the names hold, the installer pass starts the next process with them
// unchanged: the UPDATER_CMDLINE text travels as the environment's bytes and is
// split back into the very same arguments.
TEST(UpdaterHandOver, EveryNameArrivesUnchanged)
{
    // Quotes, whitespace control characters, a trailing backslash, a leading dash, "--", an empty
    // name and bytes that are not UTF-8 all have to round-trip.
    const QByteArray names[] = {"/d/q\"uote.vxd", "/d/x\" \"y.vxd", "two words.vxd", "line\nbreak.vxd", "cr\rvt\vff\f",
                                "tab\t.vxd", "back\\slash.vxd", "ends in a backslash\\", "\\\"", "\"", "-dash.vxd",
                                "--", "", "caf\xe9.vxd", "\xff \xfe\"\\", "plain"};
    QStringList arguments;
    std::vector<std::string> expected{"next"};
    for (const QByteArray& name : names) {
        // FileNameFromBytes maps raw bytes to a QString that FileNameToBytes turns back into the
        // same bytes, so non-UTF-8 names survive.
        arguments << FileNameFromBytes(name);
        expected.push_back(name.toStdString());
    }
    EnvironmentMap env;
    env.Set("UPDATER_CMDLINE", Updater::JoinArguments(arguments));
    // One variable gives one "NAME=value" entry.
    const std::vector<std::string> block = BuildEnvironmentBlock(env);
    ASSERT_EQ(block.size(), 1u);
    const QByteArray variable = QByteArray::fromStdString(block[0]);
    ASSERT_TRUE(variable.startsWith("UPDATER_CMDLINE="));
    // The value is decoded the way the receiving process would decode it.
    const QString text = FileNameFromBytes(variable.mid(int(qstrlen("UPDATER_CMDLINE="))));
    // The first entry is the program's file name, so "/opt/next" gives "next", followed by every
    // name unchanged.
    EXPECT_EQ(BuildArgumentBlock("/opt/next", text), expected);
}

}  // namespace
