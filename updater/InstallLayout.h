#pragma once
// Where a per-user install puts things, all derived from the program name:
//   $XDG_DATA_HOME/<name>/<name>            the program file
//   $XDG_DATA_HOME/<name>/version           the installed version's text
//   $XDG_DATA_HOME/<name>/<name>.png        the program icon
//   $XDG_DATA_HOME/<name>/<ext>.png         one document icon per extension
//   $XDG_DATA_HOME/applications/<name>.desktop   the menu launcher
//   <desktop folder>/<name>.desktop         the desktop shortcut
//   $XDG_DATA_HOME/mime/packages/<name>-<ext>.xml  the file type
//   $XDG_DATA_HOME/icons/hicolor/48x48/mimetypes/<type icon>.png  its icon in the theme
// Names are checked before any path is made from them, so nothing outside
// these places can be named.
#include <QString>

// Letters, digits, '_', '-' and '.', not starting with '.', at most 64 characters.
bool IsSafeInstallName(const QString& name);
// The extension of a mask: the text after its first full stop, the whole mask
// without one ("*.vxd" gives "vxd"); empty unless it is letters and digits only.
QString ExtensionOfMask(const QString& mask);

struct InstallLayout {
    QString name;
    QString installFolder;
    QString dataRoot;
    QString desktopFolder;

    // The layout for `name` under the user's folders; empty paths when the name is unsafe.
    static InstallLayout ForUser(const QString& name);
    bool IsValid() const { return !installFolder.isEmpty(); }

    QString ProgramFile() const;
    QString VersionFile() const;
    QString ProgramIcon() const;
    QString DocumentIcon(const QString& extension) const;
    QString MenuLauncher() const;
    // Empty when the user has no desktop folder.
    QString DesktopShortcut() const;
    QString MimeFolder() const;
    QString MimePackage(const QString& extension) const;
    QString MimeType(const QString& extension) const;
    // The file type's icon name ("application-x-vexlor-vxd") and its file in the icon theme.
    QString MimeIconName(const QString& extension) const;
    QString MimeIconFile(const QString& extension) const;
};

// The edge of the file type's icon in the theme, in pixels.
constexpr int kMimeIconSize = 48;
