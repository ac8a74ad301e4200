/*
 * Checks how a command text becomes an argument list and how a child process is started from it.
 * BuildArgumentBlock is compared case by case, StartProcess runs /bin/sh with a given
 * EnvironmentMap while the child writes what it saw to a file, and Reap collects each child's exit
 * code.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace {

using Args = std::vector<std::string>;

// The first element is always "prog", the last part of the path, even though the path holds a
// blank. Quoted runs join with the text touching them, so a"b c"d gives ab cd. An empty pair of
// quotes gives an empty argument, and an unclosed quote runs to the end.
TEST(BuildArgumentBlock, SplitsAtBlanksAndJoinsQuotedRuns)
{
    const struct {
        const char* text;
        Args expected;
    } cases[] = {
        {"", {"prog"}},
        {"   ", {"prog"}},
        {"one \"two three\" four", {"prog", "one", "two three", "four"}},
        {"a\"b c\"d", {"prog", "ab cd"}},
        {"x \"\" y", {"prog", "x", "", "y"}},
        {"first \"unterminated rest", {"prog", "first", "unterminated rest"}},
        {"  --UNINSTALL\tfile.vxd ", {"prog", "--UNINSTALL", "file.vxd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BuildArgumentBlock("/opt/some dir/prog", QString::fromUtf8(c.text)), c.expected);
    }
}

// Blocks until the child ends; a child killed by a signal gives -1, so a signal is not mistaken
// for an exit code.
int Reap(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartProcess, PassesExactlyTheGivenEnvironmentAndArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("env.txt");
    EnvironmentMap env;
    env.Set("UPDATER_STATE", "INSIDEUPDATER");
    env.Set("WITH_BLANK", "a b");
    env.Set("OUT", out);
    pid_t pid = -1;
    // $OUT and $0 are expanded by the child shell, so the file shows that the map reached it and
    // that "arg one" stayed a single argument.
    ASSERT_TRUE(StartProcess("/bin/sh", "-c \"env > $OUT; echo $0 >> $OUT\" \"arg one\"", env, &pid));
    ASSERT_EQ(Reap(pid), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // sh itself may add PWD, SHLVL or "_"; everything else came from the map.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QString& l) { return l.startsWith("PWD=") || l.startsWith("SHLVL=") || l.startsWith("_="); }),
                lines.end());
    lines.sort();
    EXPECT_EQ(lines, QStringList({"OUT=" + out, "UPDATER_STATE=INSIDEUPDATER", "WITH_BLANK=a b", "arg one"}));
}

TEST(StartProcess, ABadPathFailsAndSaysSo)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(StartProcess("/nonexistent/program", "", EnvironmentMap()));
    EXPECT_FALSE(StartProcess("", "", EnvironmentMap()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error spawning process\nError spawning process\n");
}

TEST(StartProcess, TheElevatedStartIsAnOrdinaryStartAsTheSameUser)
{
    EXPECT_TRUE(IsAdministrator());
    pid_t pid = -1;
    EnvironmentMap env;
    env.Set("CODE", "7");
    ASSERT_TRUE(StartProcessElevated("sh", "-c \"exit $CODE\"", env, &pid));
    EXPECT_EQ(Reap(pid), 7);
    EnvironmentMap saved;
    EXPECT_FALSE(RunElevated("sh", env));
    EXPECT_FALSE(SwapUserEnvironment(saved, env));
}

}  // namespace
