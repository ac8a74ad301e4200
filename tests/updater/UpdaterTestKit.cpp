/*
 * Builds a private home for updater tests and hands back what the code under test left in it. The
 * constructor records each variable it changes and then points it at a subfolder of a temporary
 * directory. It also writes a bin folder of scripts that only log their calls, and puts that
 * folder at the front of PATH. The destructor puts back or unsets every recorded variable. Files
 * and ToolCalls read the results back, leaving out the kit's own scripts and log.
 */
#include "UpdaterTestKit.h"

#include <QDirIterator>
#include <QFile>

namespace {

// Each pair links an environment variable to the subfolder it is pointed at.
const char* const kFolders[][2] = {{"HOME", "home"},
                                   {"XDG_CONFIG_HOME", "config"},
                                   {"XDG_DATA_HOME", "data"},
                                   {"XDG_RUNTIME_DIR", "runtime"},
                                   {"TMPDIR", "tmp"}};

// Appends its own file name and its arguments, as one line, to the file named by
// UPDATER_TEST_TOOL_LOG, which ToolCalls reads back.
const char* const kTool = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$UPDATER_TEST_TOOL_LOG\"\n";

}  // namespace

UpdaterHome::UpdaterHome()
{
    // Keeps nullopt for a variable that was unset, so the destructor can unset it instead of
    // restoring an empty value.
    auto save = [this](const char* variable) {
        saved_.emplace_back(variable, qEnvironmentVariableIsSet(variable) ? std::optional<QByteArray>(qgetenv(variable))
                                                                          : std::nullopt);
    };
    for (const auto& [variable, folder] : kFolders) {
        save(variable);
        QDir().mkpath(Path(folder));
        // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
        QFile::setPermissions(Path(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(Path(folder)));
    }
    QDir().mkpath(Path("bin"));
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
        QFile f(Path(QString("bin/") + tool));
        f.open(QIODevice::WriteOnly);
        f.write(kTool);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    save("PATH");
    save("UPDATER_TEST_TOOL_LOG");
    // The private bin comes first, so its scripts are found before any system copies.
    qputenv("PATH", QFile::encodeName(Path("bin")) + ":/usr/bin:/bin");
    qputenv("UPDATER_TEST_TOOL_LOG", QFile::encodeName(Path("tools.log")));
}

UpdaterHome::~UpdaterHome()
{
    for (const auto& [variable, value] : saved_) {
        if (value)
            qputenv(variable.constData(), *value);
        else
            qunsetenv(variable.constData());
    }
}

QStringList UpdaterHome::Files() const
{
    QStringList files;
    // Hidden and System also list dotfiles and special files, and the search goes into subfolders.
    QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(dir_.path()).relativeFilePath(it.next());
        if (file != "tools.log" && !file.startsWith("bin/"))
            files << file;
    }
    // Sorted, so tests can compare the list whatever order the iterator used.
    files.sort();
    return files;
}

QStringList UpdaterHome::ToolCalls() const
{
    QFile f(Path("tools.log"));
    // When no tool ran, the log does not exist and the list is empty.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The environment is read at each call, so it includes the variables the constructor set.
QProcessEnvironment UpdaterHome::Environment() const { return QProcessEnvironment::systemEnvironment(); }
