#pragma once
// The per-user folders of a program called `appName` (the program uses "Vexlor").
// Start-up, the dialogs and the updater all find the configuration folder here,
// so they never disagree about where the settings live.
#include <QString>

// $XDG_CONFIG_HOME/<appName>: "Vexlor.cfg", "Vexlor.xml", "Menu.xml" and the
// updater's mode file.
QString UserConfigFolder(const QString& appName);

// $XDG_DATA_HOME/<appName>: the per-user install folder (program file, version
// file and icons).
QString UserInstallFolder(const QString& appName);

// $XDG_DATA_HOME: the root under which launchers, icons and file types are registered.
QString UserDataRoot();
