#pragma once
// Makes an installed program known to the desktop and takes it back: icons,
// the menu launcher and desktop shortcut (.desktop files), the uninstall entry
// and the application path in the registry store, and each file type (registry
// classes, a shared-mime-info package with its themed icon, a MimeType= line),
// with an "Uninstall" action on the launcher. The desktop's caches
// are refreshed with update-mime-database and update-desktop-database when they
// are installed. Main thread, before any window.
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/RegistryStore.h"
#include "updater/InstallLayout.h"

class InstallRegistration {
public:
    InstallRegistration(const InstallLayout& layout, RegistryStore& registry);

    QString description;
    QStringList extensionMasks;  // "*.vxd"
    QImage icon;
    bool desktopIcon = false;

    // Every step is tried whatever the others did; false (with a line on standard
    // error per failed step) when one failed.
    bool Register();
    // Removes what Register writes (the desktop shortcut even when it was not
    // asked for); true when none of it remains.
    bool Unregister();

    bool RegisterFileType(const QString& mask);
    bool UnregisterFileType(const QString& mask);
    bool RegisterAppPath();
    bool UnregisterAppPath();
    bool CreateShortcut(const QString& shortcutPath);

    static QString UninstallKey(const QString& name);
    static QString AppPathKey(const QString& name);

private:
    QStringList Extensions() const;
    QString DesktopEntry() const;

    InstallLayout layout_;
    RegistryStore& registry_;
};

// The Exec= value that starts `program` with the arguments (by default one file):
// the path quoted and escaped as the desktop entry format wants, then the arguments.
QString DesktopExecLine(const QString& program, const QString& arguments = QStringLiteral("%f"));
