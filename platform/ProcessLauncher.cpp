/*
 * Turns a program, one argument string and an EnvironmentMap into argv and envp string vectors,
 * then into null-terminated pointer arrays, and starts the child with posix_spawnp without
 * waiting. The pointer arrays point into the string vectors, so those vectors must stay alive and
 * unchanged until the spawn call returns. The elevation functions reduce to an ordinary start or a
 * fixed result.
 */
#include "platform/ProcessLauncher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <spawn.h>

#include "platform/UserFolders.h"
#include "support/FileNames.h"

std::vector<std::string> BuildArgumentBlock(const QString& program, const QString& arguments)
{
    // argv[0] is the bare file name: "/opt/u/update" gives "update".
    std::vector<std::string> argv{FileNameToBytes(QFileInfo(program).fileName()).toStdString()};
    const QByteArray text = FileNameToBytes(arguments);
    std::string current;
    bool inArgument = false;
    for (qsizetype i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // Set before the quoted run, so an empty pair "" still yields an empty argument.
            inArgument = true;
            // The quoted run, to the closing quote or (unterminated) the end of the text.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Trace: the text a"b\"c"d gives the single argument ab"cd, because the backslash
                // is skipped and the quote after it is kept.
                const bool escape = text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\');
                current += text[escape ? ++i : i];
            }
            // An unterminated quote stops the scan here, and the text gathered so far is still
            // pushed after the loop.
            if (i >= text.size())
                break;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (inArgument)
                argv.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
        } else {
            current += c;
            inArgument = true;
            ++i;
        }
    }
    if (inArgument)
        argv.push_back(std::move(current));
    return argv;
}

std::vector<std::string> BuildEnvironmentBlock(const EnvironmentMap& environment)
{
    std::vector<std::string> envp;
    for (const auto& [name, value] : environment)
        envp.push_back((FileNameToBytes(name) + '=' + FileNameToBytes(value)).toStdString());
    return envp;
}

namespace {

std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

bool StartProcess(const QString& program, const QString& arguments, const EnvironmentMap& environment, pid_t* pid)
{
    std::vector<std::string> argvStrings = BuildArgumentBlock(program, arguments);
    std::vector<std::string> envStrings = BuildEnvironmentBlock(environment);
    std::vector<char*> argv = PointersTo(argvStrings);
    std::vector<char*> envp = PointersTo(envStrings);
    const QByteArray path = FileNameToBytes(program);
    pid_t child = -1;
    // An empty path gives ENOENT without a spawn. posix_spawnp returns the error number instead of
    // setting errno.
    const int error = path.isEmpty() ? ENOENT : posix_spawnp(&child, path.constData(), nullptr, nullptr, argv.data(), envp.data());
    if (error != 0) {
        std::fputs("Error spawning process\n", stderr);
        std::fflush(stderr);
        return false;
    }
    if (pid)
        *pid = child;
    return true;
}

bool IsAdministrator()
{
    // Also true when the data root does not exist yet, so a first run takes the ordinary start.
    return QFileInfo(UserDataRoot()).isWritable() || !QFileInfo::exists(UserDataRoot());
}

bool StartProcessElevated(const QString& program, const QString& arguments, const EnvironmentMap& environment,
                          pid_t* pid)
{
    if (IsAdministrator())
        return StartProcess(program, arguments, environment, pid);
    // Reached only when the root exists and is not writable; RunElevated then returns false.
    return RunElevated(program + QLatin1Char(' ') + arguments, environment);
}

bool IsWindowsVistaOrLater() { return true; }
bool IsWindowsXPOrLater() { return true; }

bool RunElevated(const QString&, const EnvironmentMap&) { return false; }

bool SwapUserEnvironment(EnvironmentMap& saved, const EnvironmentMap&)
{
    // saved is emptied even though false is returned.
    saved = EnvironmentMap();
    return false;
}
