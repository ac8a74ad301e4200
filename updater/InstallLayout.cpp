/*
 * Builds every path of a per-user install from the program name, after checking the name against a
 * strict pattern. ForUser fills the folders only for a safe name and an absolute data root,
 * leaving them empty otherwise so IsValid is false; each path accessor then joins those folders
 * with fixed names.
 */
#include "updater/InstallLayout.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/UserFolders.h"

bool IsSafeInstallName(const QString& name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]{0,63}$"));
    // The pattern already forbids a leading '.' and any '/'; the extra test rejects ".." anywhere,
    // as in "a..b".
    return safe.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

QString ExtensionOfMask(const QString& mask)
{
    const int dot = mask.indexOf(QLatin1Char('.'));
    // Only the first full stop splits: "*.tar.gz" gives "tar.gz", which fails the
    // letters-and-digits test and yields an empty extension.
    const QString extension = dot < 0 ? mask : mask.mid(dot + 1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,32}$"));
    return plain.match(extension).hasMatch() ? extension : QString();
}

InstallLayout InstallLayout::ForUser(const QString& name)
{
    InstallLayout layout;
    layout.name = name;
    if (!IsSafeInstallName(name))
        return layout;
    const QString dataRoot = UserDataRoot();
    if (!QDir::isAbsolutePath(dataRoot))
        return layout;  // never paths relative to wherever the program was started
    layout.installFolder = UserInstallFolder(name);
    layout.dataRoot = dataRoot;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A relative desktop location counts as no desktop folder, which leaves DesktopShortcut empty.
    layout.desktopFolder = QDir::isAbsolutePath(desktop) ? desktop : QString();
    return layout;
}

QString InstallLayout::ProgramFile() const { return QDir(installFolder).filePath(name); }
QString InstallLayout::VersionFile() const { return QDir(installFolder).filePath(QStringLiteral("version")); }
QString InstallLayout::ProgramIcon() const { return QDir(installFolder).filePath(name + QStringLiteral(".png")); }
QString InstallLayout::DocumentIcon(const QString& extension) const
{
    return QDir(installFolder).filePath(extension + QStringLiteral(".png"));
}
QString InstallLayout::MenuLauncher() const
{
    return QDir(dataRoot).filePath(QStringLiteral("applications/") + name + QStringLiteral(".desktop"));
}
QString InstallLayout::DesktopShortcut() const
{
    return desktopFolder.isEmpty() ? QString() : QDir(desktopFolder).filePath(name + QStringLiteral(".desktop"));
}
QString InstallLayout::MimeFolder() const { return QDir(dataRoot).filePath(QStringLiteral("mime")); }
QString InstallLayout::MimePackage(const QString& extension) const
{
    return QDir(MimeFolder()).filePath(QStringLiteral("packages/") + name + QLatin1Char('-') + extension + QStringLiteral(".xml"));
}
QString InstallLayout::MimeType(const QString& extension) const
{
    // Both parts are lowercased: name "Tool" and extension "VXD" give "application/x-tool-vxd",
    // which MimeIconName turns into "application-x-tool-vxd".
    return QStringLiteral("application/x-") + name.toLower() + QLatin1Char('-') + extension.toLower();
}
QString InstallLayout::MimeIconName(const QString& extension) const
{
    return MimeType(extension).replace(QLatin1Char('/'), QLatin1Char('-'));
}
QString InstallLayout::MimeIconFile(const QString& extension) const
{
    // The size appears twice: with kMimeIconSize 48 the folder is icons/hicolor/48x48/mimetypes.
    const QString size = QString::number(kMimeIconSize);
    return QDir(dataRoot).filePath(QStringLiteral("icons/hicolor/") + size + QLatin1Char('x') + size +
                                   QStringLiteral("/mimetypes/") + MimeIconName(extension) + QStringLiteral(".png"));
}
