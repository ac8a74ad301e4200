/*
 * Derives per-user paths from Qt's writable generic config and data locations, appending the
 * program name; folders are named, not created.
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

QString UserConfigFolder(const QString& appName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(appName);
}

QString UserDataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString UserInstallFolder(const QString& appName)
{
    return QDir(UserDataRoot()).filePath(appName);
}
