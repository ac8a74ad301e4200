/*
 * Writes and removes the traces of an installation: PNG icons in the install folder and the icon
 * theme, .desktop launchers, string values and keys in the registry store, and one
 * shared-mime-info package per extension. Register and Unregister call the per-piece methods in
 * roughly opposite orders and fold each result into one flag, so a failed step never stops the
 * rest. The file type methods rebuild the MIME database after changing a package, and Register and
 * Unregister rebuild the desktop database last (Unregister only when a launcher was there). Every
 * path and name comes from the InstallLayout copied in at construction, so description,
 * extensionMasks, icon and desktopIcon must be set before Register.
 */
#include "updater/InstallRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

#include "support/AtomicFileWrite.h"

namespace {

// Key paths below a registry root; UninstallKey and AppPathKey add the program name after a single
// backslash.
const QString kUninstallRoot = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString kAppPathsRoot = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths");

// Passes the result through, so each step reads as ok = Report(step, "name") && ok; only failures
// print a line.
bool Report(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "Install registration: %s failed\n", what);
    return ok;
}

// Creates the missing parent folders first, then replaces the whole file through
// WriteFileAtomically, so a reader never sees a half-written entry; the text is stored as UTF-8,
// and false comes from either step failing.
bool WriteText(const QString& path, const QString& text)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && WriteFileAtomically(path, text.toUtf8());
}

// True whenever nothing is left to remove: an empty path, a file already gone, or a successful
// removal, so unregistering a partial install reports no failures.
bool RemoveFile(const QString& path) { return path.isEmpty() || !QFileInfo::exists(path) || QFile::remove(path); }

// Rebuilds a desktop cache with its tool when the tool is installed (nothing to
// rebuild otherwise); false, with a line on standard error, when the tool ran and
// failed, since the cache then still says what it said before.
bool RunTool(const char* tool, const QString& folder)
{
    // The tool is looked up on the executable search path; a missing tool or a missing folder
    // counts as success, since no cache exists to go stale.
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    QProcess process;
    process.start(program, {folder});
    // At most 5 s to start and 30 s to finish; a tool still running is killed and given one more
    // second so its exit is collected, and the step then counts as failed.
    bool ok = process.waitForStarted(5000);
    if (ok && !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        ok = false;
    }
    // Only a normal exit with code 0 succeeds; a crash or any nonzero code fails.
    ok = ok && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "Install registration: %s %s failed: %s", tool, qPrintable(folder),
                     process.readAllStandardError().constData());
    return ok;
}

// Escapes what would break XML text or a double-quoted attribute; & goes first so the entities
// added afterwards are not escaped again.
QString EscapeXml(QString text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

// A value in a desktop entry: no line breaks, and backslashes doubled.
QString DesktopValue(QString text)
{
    // Doubling runs before anything else adds a backslash; for example a\b followed by a line
    // break and c becomes a\\b c.
    return text.replace('\\', "\\\\").replace('\n', ' ').replace('\r', ' ');
}

}  // namespace

QString DesktopExecLine(const QString& program, const QString& arguments)
{
    QString quoted;
    for (QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return DesktopValue(QLatin1Char('"') + quoted + QStringLiteral("\" ") + arguments);
}

InstallRegistration::InstallRegistration(const InstallLayout& layout, RegistryStore& registry)
    : layout_(layout), registry_(registry)
{
}

QString InstallRegistration::UninstallKey(const QString& name) { return kUninstallRoot + '\\' + name; }
QString InstallRegistration::AppPathKey(const QString& name) { return kAppPathsRoot + '\\' + name; }

// Distinct extensions in first-seen order: masks without an extension are skipped and a mask given
// twice yields one entry, so the MimeType= line names each type once.
QStringList InstallRegistration::Extensions() const
{
    QStringList extensions;
    for (const QString& mask : extensionMasks) {
        const QString ext = ExtensionOfMask(mask);
        if (!ext.isEmpty() && !extensions.contains(ext))
            extensions << ext;
    }
    return extensions;
}

QString InstallRegistration::DesktopEntry() const
{
    QString mimeTypes;
    // Each type is followed by ';', the list separator of desktop entries, including the last one.
    for (const QString& ext : Extensions())
        mimeTypes += layout_.MimeType(ext) + ';';
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + DesktopValue(description) +
                    QStringLiteral("\nExec=") + DesktopExecLine(layout_.ProgramFile()) +
                    QStringLiteral("\nIcon=") + DesktopValue(layout_.ProgramIcon()) + QStringLiteral("\nTerminal=false\n");
    if (!mimeTypes.isEmpty())
        entry += QStringLiteral("MimeType=") + mimeTypes + '\n';
    // The launcher's menu offers the way out that the uninstall entry records.
    entry += QStringLiteral("Actions=Uninstall;\n\n[Desktop Action Uninstall]\nName=Uninstall\nExec=") +
             DesktopExecLine(layout_.ProgramFile(), QStringLiteral("--UNINSTALL")) + '\n';
    return entry;
}

// An empty path fails without writing anything, and a failed write skips the permission step.
bool InstallRegistration::CreateShortcut(const QString& shortcutPath)
{
    if (shortcutPath.isEmpty() || !WriteText(shortcutPath, DesktopEntry()))
        return false;
    // File managers start only launchers marked executable.
    return QFile::setPermissions(shortcutPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool InstallRegistration::RegisterAppPath()
{
    // Sets the key's default (unnamed) value to the program file path.
    return registry_.SetString(RegistryRoot::LocalMachine, AppPathKey(layout_.name), QString(), layout_.ProgramFile());
}

bool InstallRegistration::UnregisterAppPath()
{
    return registry_.DeleteKey(RegistryRoot::LocalMachine, AppPathKey(layout_.name));
}

bool InstallRegistration::RegisterFileType(const QString& mask)
{
    const QString ext = ExtensionOfMask(mask);
    // A mask with no extension cannot be registered and counts as a failure, while
    // UnregisterFileType treats the same mask as nothing to undo.
    if (ext.isEmpty())
        return false;
    bool ok = true;
    if (!icon.isNull()) {
        // The full-size copy in the install folder is the one the DefaultIcon class value points
        // to; the theme copy is scaled to fit a kMimeIconSize square, keeping its proportions.
        ok = Report(QDir().mkpath(layout_.installFolder) && icon.save(layout_.DocumentIcon(ext), "PNG"), "document icon") && ok;
        // The file type's icon is looked up by name in the icon theme.
        const QString themed = layout_.MimeIconFile(ext);
        ok = Report(QDir().mkpath(QFileInfo(themed).absolutePath()) &&
                        icon.scaled(kMimeIconSize, kMimeIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .save(themed, "PNG"),
                    "file type icon") && ok;
    }
    // The class name is derived from the extension: vxd gives vxdFiles, which .vxd points to and
    // which holds the description, icon and open command.
    const QString files = ext + QStringLiteral("Files");
    const QString program = QLatin1Char('"') + layout_.ProgramFile() + QLatin1Char('"');
    ok = registry_.SetString(RegistryRoot::ClassesRoot, '.' + ext, QString(), files) && ok;
    ok = registry_.SetString(RegistryRoot::ClassesRoot, files, QString(), layout_.name + QStringLiteral(" data files")) && ok;
    if (!icon.isNull())
        ok = registry_.SetString(RegistryRoot::ClassesRoot, files + QStringLiteral("\\DefaultIcon"), QString(),
                                 layout_.DocumentIcon(ext)) && ok;
    // The open command is the quoted program followed by "%1", the placeholder the shell replaces
    // with the path of the file being opened.
    ok = registry_.SetString(RegistryRoot::ClassesRoot, files + QStringLiteral("\\shell\\open\\command"), QString(),
                             program + QStringLiteral(" \"%1\"")) && ok;
    // One report covers all the class writes, so its line does not tell which one failed.
    Report(ok, "file type classes");
    // With several values arg fills %1 to %4 in the order given, so %4 placed before %3 in the
    // text still receives the icon name; only the comment is XML-escaped.
    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <icon name=\"%4\"/>\n"
                       "    <generic-icon name=\"x-office-drawing\"/>\n"
                       "    <glob pattern=\"*.%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(layout_.MimeType(ext), EscapeXml(layout_.name + QStringLiteral(" data files")), ext,
                 layout_.MimeIconName(ext));
    ok = Report(WriteText(layout_.MimePackage(ext), package), "file type package") && ok;
    // The MIME cache is rebuilt after the package is written so the new glob and icon take effect;
    // its result joins ok last.
    return RunTool("update-mime-database", layout_.MimeFolder()) && ok;
}

bool InstallRegistration::UnregisterFileType(const QString& mask)
{
    const QString ext = ExtensionOfMask(mask);
    if (ext.isEmpty())
        return true;  // nothing was ever registered for it
    // Every removal below is attempted whatever the earlier ones returned.
    bool ok = registry_.DeleteKey(RegistryRoot::ClassesRoot, '.' + ext);
    ok = registry_.DeleteKey(RegistryRoot::ClassesRoot, ext + QStringLiteral("Files")) && ok;
    ok = RemoveFile(layout_.DocumentIcon(ext)) && ok;
    ok = RemoveFile(layout_.MimeIconFile(ext)) && ok;
    // Checked before the removal, so the database is rebuilt only when a package really went away
    // and a type that was never registered runs no tool.
    const bool hadPackage = QFileInfo::exists(layout_.MimePackage(ext));
    ok = RemoveFile(layout_.MimePackage(ext)) && ok;
    // The packages folder stays, even empty: the tool rebuilds nothing without it,
    // and the type would stay in the database.
    if (hadPackage)
        ok = RunTool("update-mime-database", layout_.MimeFolder()) && ok;
    return ok;
}

bool InstallRegistration::Register()
{
    // An invalid layout stops Register before anything is written.
    if (!layout_.IsValid())
        return false;
    bool ok = true;
    if (!icon.isNull())
        ok = Report(QDir().mkpath(layout_.installFolder) && icon.save(layout_.ProgramIcon(), "PNG"), "program icon") && ok;
    if (desktopIcon)
        ok = Report(CreateShortcut(layout_.DesktopShortcut()), "desktop shortcut") && ok;
    ok = Report(CreateShortcut(layout_.MenuLauncher()), "menu launcher") && ok;
    const QString uninstall = UninstallKey(layout_.name);
    // The two values are joined with &&, so UninstallString is not attempted when DisplayName
    // fails; the stored command runs the installed program with --UNINSTALL, the first argument
    // that makes the updater uninstall.
    ok = Report(registry_.SetString(RegistryRoot::LocalMachine, uninstall, QStringLiteral("DisplayName"), layout_.name) &&
                    registry_.SetString(RegistryRoot::LocalMachine, uninstall, QStringLiteral("UninstallString"),
                                        QLatin1Char('"') + layout_.ProgramFile() + QStringLiteral("\" --UNINSTALL")),
                "uninstall entry") && ok;
    ok = Report(RegisterAppPath(), "application path") && ok;
    // Each file type reports its own failures inside RegisterFileType.
    for (const QString& mask : extensionMasks)
        ok = RegisterFileType(mask) && ok;
    // Rebuilt once, for the launcher's folder, after the launcher with its MimeType= line is in
    // place.
    return RunTool("update-desktop-database", QFileInfo(layout_.MenuLauncher()).absolutePath()) && ok;
}

bool InstallRegistration::Unregister()
{
    if (!layout_.IsValid())
        return false;
    bool ok = true;
    for (const QString& mask : extensionMasks)
        ok = UnregisterFileType(mask) && ok;
    ok = UnregisterAppPath() && ok;
    ok = registry_.DeleteKey(RegistryRoot::LocalMachine, UninstallKey(layout_.name)) && ok;
    // Taken before the removal so the desktop database is rebuilt only when a launcher was
    // actually removed.
    const bool hadLauncher = QFileInfo::exists(layout_.MenuLauncher());
    ok = RemoveFile(layout_.MenuLauncher()) && ok;
    ok = RemoveFile(layout_.DesktopShortcut()) && ok;
    ok = RemoveFile(layout_.ProgramIcon()) && ok;
    if (hadLauncher)
        ok = RunTool("update-desktop-database", QFileInfo(layout_.MenuLauncher()).absolutePath()) && ok;
    return ok;
}
