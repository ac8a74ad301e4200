#pragma once
// The program's installer and updater. Built first thing at start-up, before any
// window: it finds out from the UPDATER_* environment variables which pass of
// the install/update/uninstall chain this process is, and either ends the
// process (another one carries on) or lets the program run, reporting what an
// earlier pass did.
//
// The chain: a normal start that offers installation, finds a newer version or
// is asked to uninstall ("--UNINSTALL" as the first argument) copies the program
// into a private temporary folder and starts the copy as the installer pass
// (state 1); that pass downloads and verifies, installs or uninstalls, and starts
// the next ordinary process with the outcome in UPDATER_STATE. Everything is per
// user: nothing is elevated, and the environment goes straight to the next process.
//
// Threads: the main thread, before the main window exists.
#include <QImage>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/EnvironmentMap.h"
#include "platform/RegistryStore.h"
#include "updater/AppVersion.h"
#include "updater/InstallLayout.h"

class UpdaterUi;

class Updater {
public:
    enum State {
        NormalStart = 0,
        InsideUpdater = 1,
        UninstallFailed = 2,
        InstallFailed = 3,
        UpdateFailed = 4,
        UninstallSucceeded = 5,
        InstallSucceeded = 6,
        UpdateSucceeded = 7,
        UninstallDeclined = 8,
        InstallDeclined = 9,
    };
    enum Operation { OpInstall = 0, OpUpdate = 1, OpUninstall = 2 };

    // Starts another process; the program uses StartProcessElevated.
    using Launcher = std::function<bool(const QString& program, const QString& arguments, const EnvironmentMap& env)>;

    // The process's own environment, arguments (without the program) and program file.
    Updater();
    Updater(EnvironmentMap environment, QStringList arguments, QString programPath);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Derives the folders, the installed flag and the installed version.
    Updater& SetAppName(const QString& name);
    Updater& SetCategory(const QString& category);
    // The root of the update files ("https://host/webupdater/Vexlor"); empty: no server.
    Updater& SetWebRoot(const QString& root);
    Updater& SetDescription(const QString& description);
    Updater& SetExtensions(const QStringList& masks);
    Updater& SetMaxVersion(const AppVersion& version);
    Updater& SetIcon(const QImage& icon);
    // The raw Ed25519 key that downloads must be signed with (default: the built-in one).
    Updater& SetPublicKey(const QByteArray& key);
    // The authorities trusted for the update server (default: the system's).
    Updater& SetCaCertificates(const QList<QSslCertificate>& certificates);
    // Where questions and notices go (default: message boxes); not owned.
    Updater& SetUi(UpdaterUi* ui);
    Updater& SetLauncher(Launcher launcher);

    bool AllowDevel = true;
    bool ConfirmInstall = true;
    bool ConfirmUninstall = true;
    bool DesktopIcon = false;
    int InstallMode = 0;  // how a failed or declined installation is reported
    int UpdateMode = 1;   // how a failed update is reported
    int VersionsTimeoutMs = 1000;
    int DownloadTimeoutMs = 1800000;
    qint64 MaxDownloadBytes = 100000000;

    // This process's pass; false: the process must end now.
    bool Run();
    // Reports an earlier pass's outcome; false: the process must end now.
    bool ReportResult();

    int GetState() const { return state_; }
    QString GetUserFolder() const { return userFolder_; }
    AppVersion GetInstalledVersion() const { return installedVersion_; }
    bool IsInstalled() const { return installed_; }
    const InstallLayout& GetLayout() const { return layout_; }
    const EnvironmentMap& GetEnvironment() const { return environment_; }

    // ---- the server and the install
    AppVersionList FetchVersions();
    AppVersion MaxVersion(bool allowDevel);
    // Downloads, verifies and installs the version (0.0.0: the highest on offer).
    bool DownloadApp(AppVersion version, bool allowDevel);
    bool RegisterInstall();
    bool UnregisterInstall();
    bool InstallOrUpdate();
    bool Uninstall();

    // The UPDATER_CMDLINE text for these arguments: joined by blanks, an argument
    // holding white space or a double quote (or nothing) between double quotes with
    // its quotes and backslashes escaped, so that BuildArgumentBlock gives back
    // every argument unchanged.
    static QString JoinArguments(const QStringList& arguments);

private:
    bool NormalStartPass();
    void InstallerPass();
    bool Relaunch(const QString& operation);
    bool UserFolderMode(QString& mode);
    void RecordOutcome(bool success);
    bool StartNext(const QString& program);
    void RemoveTemporaryCopy();
    QString PlatformUrl(const QString& tail) const;
    UpdaterUi& Ui();

    int state_ = NormalStart;
    int operation_ = OpUpdate;
    EnvironmentMap environment_;
    QStringList arguments_;
    QString programPath_;
    QString userName_;
    QString appName_;
    QString userFolder_;
    InstallLayout layout_;
    bool installed_ = false;
    AppVersion installedVersion_;
    QString commandLine_;
    QString launcherPath_;
    AppVersion maxVersion_;
    QString webRoot_;
    QString category_;
    QString description_;
    QStringList extensions_;
    QImage icon_;
    QByteArray publicKey_;
    QList<QSslCertificate> caCertificates_;
    UpdaterUi* ui_ = nullptr;
    std::unique_ptr<UpdaterUi> ownUi_;
    Launcher launcher_;
    RegistryStore registry_;
};

// What ReportResult shows for a state: the message (none: nullptr), its kind and
// whether the program goes on.
struct UpdaterReport {
    enum Kind { None, Exclamation, Information, Question };
    enum Outcome { Stop, Continue, ContinueOnYes };
    Kind kind = None;
    const char* message = nullptr;
    Outcome outcome = Continue;
};
UpdaterReport ReportFor(int state, int installMode, int updateMode);

// The update server's root for this build: DRAVON_UPDATE_SERVER + "/webupdater/Vexlor",
// empty when the build names no server.
QString BuiltInUpdateRoot();
