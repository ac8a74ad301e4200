#pragma once
// Starting the updater's next process. Every start passes an explicit argument
// vector and environment (the environment carries the hand-over variables) and
// never waits. The install is per user, so nothing here ever elevates: the
// "elevated" start is an ordinary start as the same user.
#include <QString>
#include <QStringList>

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/EnvironmentMap.h"

// argv for a start: the program's file name without its folder, then the argument
// text split at white space; a double-quoted run joins the current argument
// without its quotes, and a text ending inside quotes ends the scan keeping what
// was gathered. Inside quotes a backslash before a double quote or a backslash
// stands for that character (any other backslash is itself), so that any name can
// be written. Names become the file system's bytes (see FileNames.h).
std::vector<std::string> BuildArgumentBlock(const QString& program, const QString& arguments);
// envp for a start: "name=value" per entry, in map order.
std::vector<std::string> BuildEnvironmentBlock(const EnvironmentMap& environment);

// Starts the program (searched on PATH when it has no folder) without waiting.
// False, after "Error spawning process\n" on standard error, when it could not be
// started (glibc reports a failed exec here). The child's id goes to *pid when
// asked for; whoever asks reaps it.
bool StartProcess(const QString& program, const QString& arguments, const EnvironmentMap& environment,
                  pid_t* pid = nullptr);

// The per-user install folder is always writable, so this is always an ordinary start.
bool StartProcessElevated(const QString& program, const QString& arguments, const EnvironmentMap& environment,
                          pid_t* pid = nullptr);

// True when the install root can be written: always so for a per-user install.
bool IsAdministrator();
bool IsWindowsVistaOrLater();
bool IsWindowsXPOrLater();
// There is no elevation to run: both return false and change nothing.
bool RunElevated(const QString& command, const EnvironmentMap& environment);
bool SwapUserEnvironment(EnvironmentMap& saved, const EnvironmentMap& replacement);
