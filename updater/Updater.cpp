/*
 * Runs the updater as a chain of processes that pass their state in environment variables. A
 * normal start chooses to uninstall, update or install; Relaunch then copies the running program
 * into a private temporary folder and starts that copy through launcher_ with UPDATER_STATE set to
 * INSIDEUPDATER. The copy's InstallerPass does the work, records the outcome in UPDATER_STATE and
 * starts the next program: the installed program, the original launcher, or itself after an
 * uninstall. That program sees a result state, Run returns true, and ReportResult turns the state
 * into a message and a decision to go on or stop. The Set methods configure it before Run.
 */
#include "updater/Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

#include "platform/ProcessLauncher.h"
#include "platform/UserFolders.h"
#include "support/AtomicFileWrite.h"
#include "support/Files.h"
#include "updater/HttpsFetch.h"
#include "updater/InstallRegistration.h"
#include "updater/ProgramDownload.h"
#include "updater/UpdateSignature.h"
#include "updater/UpdaterMessages.h"
#include "updater/UpdaterUi.h"

#ifndef DRAVON_UPDATE_SERVER
#define DRAVON_UPDATE_SERVER ""
#endif

namespace {

// Indexed by the state values, with no name at 0 (NormalStart); the declined states have no entry
// because they are only set in-process and never written to the environment.
const char* const kStateNames[] = {nullptr,
                                   "INSIDEUPDATER",
                                   "UNINSTALLFAILED",
                                   "INSTALLFAILED",
                                   "UPDATEFAILED",
                                   "UNINSTALLSUCCEEDED",
                                   "INSTALLSUCCEEDED",
                                   "UPDATESUCCEEDED"};
const QString kUninstallArgument = QStringLiteral("--UNINSTALL");
const QString kModeFile = QStringLiteral("UPDATER_MODE");
// The platform's folder below the update root.
const QString kPlatform = QStringLiteral("LINUX64");
// Temporary copies of the program live in "<temp>/<name>-updater-XXXXXX".
const QString kCopyFolderTag = QStringLiteral("-updater-");

// A value of UPDATER_STATE that names no state counts as a normal start.
int StateFrom(const std::optional<QString>& text)
{
    if (!text)
        return Updater::NormalStart;
    // Tries every named state, from INSIDEUPDATER up to UPDATESUCCEEDED.
    for (int s = 1; s <= Updater::UpdateSucceeded; ++s)
        if (*text == QLatin1String(kStateNames[s]))
            return s;
    return Updater::NormalStart;
}

QString LoginName()
{
    const passwd* user = ::getpwuid(::getuid());
    // Falls back to "unknown" when the user has no password entry.
    return user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("unknown");
}

}  // namespace

QString BuiltInUpdateRoot()
{
    const QString server = QStringLiteral(DRAVON_UPDATE_SERVER);
    // Without a server the root is empty, and FetchVersions lists nothing for an empty web root.
    return server.isEmpty() ? QString() : server + QStringLiteral("/webupdater/Vexlor");
}

// Argument 0, the program path, is dropped; without an application object there are no arguments
// and no program path.
Updater::Updater()
    : Updater(EnvironmentMap::FromSystem(),
              QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList(),
              QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString())
{
}

Updater::Updater(EnvironmentMap environment, QStringList arguments, QString programPath)
    : environment_(std::move(environment)),
      arguments_(std::move(arguments)),
      programPath_(std::move(programPath)),
      maxVersion_(9999, 9999, 9999),
      publicKey_(BuiltInUpdateKey())
{
    state_ = StateFrom(environment_.Get(QStringLiteral("UPDATER_STATE")));
    // In the copy the user comes from the launching process, because the copy was started through
    // an elevated launch and may run as another user.
    userName_ = state_ == InsideUpdater ? environment_.Get(QStringLiteral("UPDATER_USER")).value_or(QStringLiteral("unknown"))
                                        : LoginName();
    std::optional<QString> name;
    if (state_ == InsideUpdater || state_ == UninstallSucceeded)
        name = environment_.Get(QStringLiteral("UPDATER_APPNAME"));
    // Otherwise the name is the program file's base name: /opt/x/tool.bin gives tool.
    SetAppName(name.value_or(QFileInfo(programPath_).completeBaseName()));
    launcher_ = [](const QString& program, const QString& args, const EnvironmentMap& env) {
        return StartProcessElevated(program, args, env);
    };
}

Updater::~Updater() = default;

// Recomputes everything derived from the name, so it must come before anything that reads the
// layout; installed_ needs both the program and the version file, and an empty or unreadable
// version file leaves installedVersion_ null.
Updater& Updater::SetAppName(const QString& name)
{
    appName_ = name;
    layout_ = InstallLayout::ForUser(name);
    // A name IsSafeInstallName rejects gives no user folder, and Run then makes none.
    userFolder_ = IsSafeInstallName(name) ? UserConfigFolder(name) : QString();
    installedVersion_ = AppVersion();
    installed_ = layout_.IsValid() && QFileInfo::exists(layout_.ProgramFile()) && QFileInfo::exists(layout_.VersionFile());
    if (installed_) {
        const QString text = QString::fromUtf8(ReadWholeFile(layout_.VersionFile(), 4096).value_or(QByteArray()));
        if (!text.isEmpty())
            installedVersion_.Parse(text);
    }
    return *this;
}

Updater& Updater::SetCategory(const QString& category)
{
    category_ = category;
    return *this;
}

Updater& Updater::SetWebRoot(const QString& root)
{
    webRoot_ = root;
    return *this;
}

Updater& Updater::SetDescription(const QString& description)
{
    description_ = description;
    return *this;
}

Updater& Updater::SetExtensions(const QStringList& masks)
{
    extensions_ = masks;
    return *this;
}

Updater& Updater::SetMaxVersion(const AppVersion& version)
{
    maxVersion_ = version;
    return *this;
}

Updater& Updater::SetIcon(const QImage& icon)
{
    icon_ = icon;
    return *this;
}

Updater& Updater::SetPublicKey(const QByteArray& key)
{
    publicKey_ = key;
    return *this;
}

Updater& Updater::SetCaCertificates(const QList<QSslCertificate>& certificates)
{
    caCertificates_ = certificates;
    return *this;
}

Updater& Updater::SetUi(UpdaterUi* ui)
{
    ui_ = ui;
    return *this;
}

Updater& Updater::SetLauncher(Launcher launcher)
{
    launcher_ = std::move(launcher);
    return *this;
}

UpdaterUi& Updater::Ui()
{
    // Created on first use when none was set, and owned through ownUi_.
    if (!ui_) {
        ownUi_ = std::make_unique<QtUpdaterUi>();
        ui_ = ownUi_.get();
    }
    return *ui_;
}

QString Updater::JoinArguments(const QStringList& arguments)
{
    // Quoted when BuildArgumentBlock would otherwise split or change it; inside the
    // quotes every double quote and backslash is escaped.
    static const QString kSplitting = QStringLiteral(" \t\n\r\v\f\"");
    QStringList parts;
    for (const QString& argument : arguments) {
        // Example: the arguments a b, c\d and an empty one join as "a b" c\d "", since c\d has no
        // splitting character and stays as it is.
        const bool quote = argument.isEmpty() ||
                           std::any_of(argument.begin(), argument.end(), [](QChar c) { return kSplitting.contains(c); });
        if (!quote) {
            parts << argument;
            continue;
        }
        QString quoted = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        parts << quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------- the passes

bool Updater::Run()
{
    // Only a normal start creates the user folder; false from NormalStartPass means a copy took
    // over and this process should end.
    if (state_ == NormalStart) {
        if (!userFolder_.isEmpty())
            QDir().mkpath(userFolder_);
        return NormalStartPass();
    }
    if (state_ == InsideUpdater) {
        // The copy never runs the program itself: it has already started the next process.
        InstallerPass();
        return false;
    }
    // True for the result states, whose report ReportResult shows; NormalStart cannot reach this
    // line and InsideUpdater has returned.
    return state_ >= UninstallFailed && state_ <= UpdateSucceeded;
}

// Always true; a missing mode file is created containing ASK, ignoring whether that write
// succeeds.
bool Updater::UserFolderMode(QString& mode)
{
    const QString file = QDir(userFolder_).filePath(kModeFile);
    if (!QFileInfo::exists(file)) {
        WriteFileAtomically(file, "ASK");
        mode = QStringLiteral("ASK");
        return true;
    }
    // Trimmed: "ASK\n" from an editor still asks and "DISABLED\n" still disables.
    mode = QString::fromUtf8(ReadWholeFile(file, 4096).value_or(QByteArray())).trimmed();
    return true;
}

bool Updater::NormalStartPass()
{
    // --UNINSTALL counts only as the first argument, as the uninstall entry and the launcher
    // action write it.
    if (!arguments_.isEmpty() && arguments_.first() == kUninstallArgument) {
        if (ConfirmUninstall && !Ui().Question(UpdaterText(UpdaterMessage::ConfirmUninstall, appName_))) {
            state_ = UninstallDeclined;
            return true;
        }
        // A started copy means this process ends, so false goes back to Run.
        if (Relaunch(QStringLiteral("UNINSTALL")))
            return false;
        state_ = UninstallFailed;
        return true;
    }
    if (installed_) {
        QString mode;
        UserFolderMode(mode);
        if (mode == QLatin1String("DISABLED"))
            return true;
        const AppVersion chosen = MaxVersion(AllowDevel);
        // Only a version above the installed one goes on.
        if (chosen <= installedVersion_)
            return true;
        // ASK asks first; any other text than ASK or DISABLED updates without asking.
        if (mode == QLatin1String("ASK") && !Ui().Question(UpdaterText(UpdaterMessage::NewVersion, chosen.ToString())))
            return true;
        if (Relaunch(QStringLiteral("UPDATE")))
            return false;
        state_ = UpdateFailed;
        return true;
    }
    // Not installed: installing is offered only when the server lists at least one version.
    if (FetchVersions().GetCount() == 0)
        return true;
    if (ConfirmInstall && !Ui().Question(UpdaterText(UpdaterMessage::ConfirmInstall, appName_))) {
        state_ = InstallDeclined;
        return true;
    }
    if (Relaunch(QStringLiteral("INSTALL")))
        return false;
    state_ = InstallFailed;
    return true;
}

bool Updater::Relaunch(const QString& operation)
{
    // A name IsSafeInstallName rejects is never used in a temporary path; the caller records a
    // failed state.
    if (!IsSafeInstallName(appName_))
        return false;
    environment_.Set(QStringLiteral("UPDATER_USER"), userName_);
    environment_.Set(QStringLiteral("UPDATER_OP"), operation);
    environment_.Set(QStringLiteral("UPDATER_STATE"), QLatin1String(kStateNames[InsideUpdater]));
    environment_.Set(QStringLiteral("UPDATER_APPNAME"), appName_);
    environment_.Set(QStringLiteral("UPDATER_EXEPATH"), programPath_);
    // Cleared first so a value inherited from an earlier chain cannot reach the copy; set again
    // only when there are arguments to hand on, and never for --UNINSTALL.
    environment_.Take(QStringLiteral("UPDATER_CMDLINE"));
    if (!arguments_.isEmpty() && arguments_.first() != kUninstallArgument)
        environment_.Set(QStringLiteral("UPDATER_CMDLINE"), JoinArguments(arguments_));

    // A private (0700) folder of its own, so no other user can swap the copy.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(appName_ + kCopyFolderTag + QStringLiteral("XXXXXX")));
    if (!folder.isValid())
        return false;
    const QString copy = folder.filePath(appName_);
    if (!QFile::copy(programPath_, copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // The copy gets no arguments; everything it needs travels in environment_.
    if (!launcher_(copy, QString(), environment_))
        return false;  // the folder goes with `folder`
    folder.setAutoRemove(false);  // the copy removes itself at the end of the chain
    return true;
}

void Updater::RecordOutcome(bool success)
{
    static const int kSucceeded[] = {InstallSucceeded, UpdateSucceeded, UninstallSucceeded};
    static const int kFailed[] = {InstallFailed, UpdateFailed, UninstallFailed};
    // operation_ indexes both tables, so their order install, update, uninstall must follow the
    // operation values.
    const int state = success ? kSucceeded[operation_] : kFailed[operation_];
    environment_.Set(QStringLiteral("UPDATER_STATE"), QLatin1String(kStateNames[state]));
    // After an uninstall the name is set again, because the constructor reads UPDATER_APPNAME only
    // in the INSIDEUPDATER and UNINSTALLSUCCEEDED states.
    if (operation_ == OpUninstall)
        environment_.Set(QStringLiteral("UPDATER_APPNAME"), appName_);
}

bool Updater::StartNext(const QString& program)
{
    // Started as given only when it is a full path; anything else fails like a missing file.
    return StartProcess(QFileInfo(program).isAbsolute() ? program : QString(), commandLine_, environment_);
}

void Updater::InstallerPass()
{
    // Each chain variable is taken out of environment_ here; RecordOutcome then puts back only the
    // state, and the name after an uninstall.
    const std::optional<QString> user = environment_.Take(QStringLiteral("UPDATER_USER"));
    const std::optional<QString> op = environment_.Take(QStringLiteral("UPDATER_OP"));
    const std::optional<QString> name = environment_.Take(QStringLiteral("UPDATER_APPNAME"));
    environment_.Take(QStringLiteral("UPDATER_STATE"));
    commandLine_ = environment_.Take(QStringLiteral("UPDATER_CMDLINE")).value_or(QString());
    const std::optional<QString> launcher = environment_.Take(QStringLiteral("UPDATER_EXEPATH"));
    launcherPath_ = launcher.value_or(QString());
    // An unknown text falls to OpUpdate here, but knownOperation below still rejects it.
    operation_ = op == QLatin1String("INSTALL") ? OpInstall : op == QLatin1String("UNINSTALL") ? OpUninstall : OpUpdate;
    const bool knownOperation = op == QLatin1String("INSTALL") || op == QLatin1String("UNINSTALL") || op == QLatin1String("UPDATE");

    // Missing variables, an unknown operation or an invalid layout are recorded as a failure and
    // control goes back to the original launcher.
    if (!user || !op || !name || !launcher || !knownOperation || !layout_.IsValid()) {
        RecordOutcome(false);
        StartNext(launcherPath_);
    } else if (operation_ == OpUninstall) {
        RecordOutcome(Uninstall());
        StartNext(programPath_);  // this copy again, to report and remove itself
        // Returning skips the removal below: this copy still has to show the report, and
        // ReportResult removes it afterwards.
        return;
    } else if (InstallOrUpdate()) {
        // On success the newly installed program starts; on failure the original launcher starts
        // and reports the failed state.
        StartNext(layout_.ProgramFile());
    } else {
        StartNext(launcherPath_);
    }
    RemoveTemporaryCopy();
}

void Updater::RemoveTemporaryCopy()
{
    // Only a copy this updater made: "<temp>/<name>-updater-XXXXXX/<name>".
    const QFileInfo program(programPath_);
    const QFileInfo folder(program.absolutePath());
    // All four must hold: the file is named after the app, its folder starts with <name>-updater-,
    // that folder sits directly in the temp folder (compared canonically so a linked temp path
    // still matches), and this user owns it; the installed program matches none of this and is
    // never removed.
    if (program.fileName() != appName_ || !folder.fileName().startsWith(appName_ + kCopyFolderTag) ||
        QDir(folder.absolutePath()).canonicalPath() != QDir(QDir::tempPath()).canonicalPath() ||
        folder.ownerId() != ::getuid())
        return;
    QFile::remove(program.absoluteFilePath());
    // rmdir removes the folder only when it is empty.
    QDir().rmdir(folder.absoluteFilePath());
}

// ---------------------------------------------------------------- server and install

QString Updater::PlatformUrl(const QString& tail) const { return webRoot_ + QLatin1Char('/') + kPlatform + QLatin1Char('/') + tail; }

AppVersionList Updater::FetchVersions()
{
    if (webRoot_.isEmpty())
        return AppVersionList();
    FetchOptions options;
    options.timeoutMs = VersionsTimeoutMs;
    options.caCertificates = caCertificates_;
    // The list lives at <root>/LINUX64/versions; a failed fetch or blank text gives an empty list.
    const FetchResult result = HttpsGet(QUrl(PlatformUrl(QStringLiteral("versions"))), options);
    const QString text = result.ok ? QString::fromUtf8(result.body).trimmed() : QString();
    return text.isEmpty() ? AppVersionList() : AppVersionList(text);
}

AppVersion Updater::MaxVersion(bool allowDevel) { return FetchVersions().MaxVersion(AppVersion(), maxVersion_, allowDevel); }

bool Updater::DownloadApp(AppVersion version, bool allowDevel)
{
    // A null version means the newest one the server allows.
    if (version.IsNull())
        version = MaxVersion(allowDevel);
    if (version.IsNull() || !layout_.IsValid())
        return false;
    DownloadRequest request;
    // The program is fetched from <root>/LINUX64/<version>/<name>, its signature from the same URL
    // with .sig added.
    request.program = QUrl(PlatformUrl(version.ToString() + QLatin1Char('/') + appName_));
    request.signature = QUrl(request.program.toString() + QStringLiteral(".sig"));
    request.version = version;
    request.publicKey = publicKey_;
    request.caCertificates = caCertificates_;
    request.timeoutMs = DownloadTimeoutMs;
    request.maxBytes = MaxDownloadBytes;
    if (!DownloadProgram(request, layout_, Ui()))
        return false;
    // Changed only after the file is installed and verified.
    installedVersion_ = version;
    return true;
}

bool Updater::RegisterInstall()
{
    InstallRegistration registration(layout_, registry_);
    registration.description = description_;
    registration.extensionMasks = extensions_;
    registration.icon = icon_;
    registration.desktopIcon = DesktopIcon;
    return registration.Register();
}

bool Updater::UnregisterInstall()
{
    InstallRegistration registration(layout_, registry_);
    // Only the masks are needed to remove things; the desktop shortcut is removed whatever
    // DesktopIcon says.
    registration.extensionMasks = extensions_;
    return registration.Unregister();
}

bool Updater::InstallOrUpdate()
{
    const bool ok = DownloadApp(AppVersion(), AllowDevel);
    if (ok)
        RegisterInstall();  // a missing shortcut or icon does not undo the install
    // The outcome reflects the download alone.
    RecordOutcome(ok);
    return ok;
}

bool Updater::Uninstall()
{
    if (!layout_.IsValid())
        return false;
    bool ok = true;
    // A file that is already missing counts as removed.
    for (const QString& file : {layout_.ProgramFile(), layout_.VersionFile()})
        ok = (!QFileInfo::exists(file) || QFile::remove(file)) && ok;
    ok = UnregisterInstall() && ok;
    QDir().rmdir(layout_.installFolder);  // only when nothing else is in it
    // Success also requires the install folder to be gone, so leftover files in it make the
    // uninstall fail even though everything else was removed.
    return ok && !QFileInfo::exists(layout_.installFolder);
}

// ---------------------------------------------------------------- reporting

UpdaterReport ReportFor(int state, int installMode, int updateMode)
{
    using R = UpdaterReport;
    // Mode 0 shows the stop message and stops, 1 asks and goes on only on yes, 2 shows the run
    // message and goes on, and any other mode shows nothing and gives the case's own outcome.
    auto byMode = [](int mode, const char* stop, const char* ask, const char* run, R::Outcome other) -> R {
        switch (mode) {
        case 0:
            return {R::Exclamation, stop, R::Stop};
        case 1:
            return {R::Question, ask, R::ContinueOnYes};
        case 2:
            return {R::Exclamation, run, R::Continue};
        default:
            return {R::None, nullptr, other};
        }
    };
    switch (state) {
    case Updater::UninstallFailed:
        return {R::Exclamation, UpdaterMessage::UninstallFailed, R::Stop};
    case Updater::InstallFailed:
        return byMode(installMode, UpdaterMessage::InstallFailed, UpdaterMessage::InstallFailedAsk,
                      UpdaterMessage::InstallFailedRun, R::Stop);
    case Updater::UpdateFailed:
        // For modes outside 0 to 2 a failed update silently goes on with the installed program,
        // while a failed install stops.
        return byMode(updateMode, UpdaterMessage::UpdateFailed, UpdaterMessage::UpdateFailedAsk,
                      UpdaterMessage::UpdateFailedRun, R::Continue);
    case Updater::UninstallSucceeded:
        return {R::Information, UpdaterMessage::UninstallComplete, R::Stop};
    case Updater::UninstallDeclined:
        return {R::None, nullptr, R::Stop};
    case Updater::InstallDeclined:
        return byMode(installMode, UpdaterMessage::InstallAborted, UpdaterMessage::InstallAbortedAsk,
                      UpdaterMessage::InstallAbortedRun, R::Stop);
    default:
        // A normal start, or any state not listed, shows nothing and goes on.
        return {R::None, nullptr, R::Continue};
    }
}

bool Updater::ReportResult()
{
    const UpdaterReport report = ReportFor(state_, InstallMode, UpdateMode);
    const QString text = report.message ? UpdaterText(report.message, appName_) : QString();
    // Stays true unless a question is answered no; it only matters for ContinueOnYes.
    bool yes = true;
    switch (report.kind) {
    case UpdaterReport::Exclamation:
        Ui().Exclamation(text);
        break;
    case UpdaterReport::Information:
        Ui().Information(text);
        break;
    case UpdaterReport::Question:
        yes = Ui().Question(text);
        break;
    case UpdaterReport::None:
        break;
    }
    // The end of an uninstall chain: the temporary copy that reports it goes too.
    if (state_ == UninstallSucceeded || state_ == UninstallFailed)
        RemoveTemporaryCopy();
    // Continue always goes on, ContinueOnYes only after a yes, and Stop never does.
    return report.outcome == UpdaterReport::Continue || (report.outcome == UpdaterReport::ContinueOnYes && yes);
}
