#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/AtomicFileWrite.h"
#include "support/FileNames.h"
#include "support/Files.h"

// Small files and big ones (read into pages asked for in advance) come back
// byte for byte; a file over the limit, or none, gives nothing.
TEST(ReadWholeFile, ReturnsTheFileOrNothing)
{
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(0), qsizetype(5), qsizetype(3 << 20) + 17}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 4096);
        const QString path = dir.filePath(QString("f%1").arg(size));
        ASSERT_TRUE(WriteFileAtomically(path, bytes));
        const std::optional<QByteArray> read = ReadWholeFile(path);
        ASSERT_TRUE(read.has_value()) << size;
        EXPECT_TRUE(*read == bytes) << size;
        if (size > 0) {
            EXPECT_FALSE(ReadWholeFile(path, size - 1).has_value()) << size;
        }
        EXPECT_TRUE(ReadWholeFile(path, size).has_value()) << size;
    }
    EXPECT_FALSE(ReadWholeFile(dir.filePath("missing")).has_value());
}

namespace {

// A small file system of its own, full after `bytes`; none where mounting is
// not allowed (not root, or no such privilege in a container).
struct SmallDisk {
    explicit SmallDisk(const QString& at, int kilobytes) : path(at)
    {
        mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0,
                          QByteArray("size=" + QByteArray::number(kilobytes) + "k").constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
    QString path;
    bool mounted = false;
};

// By their bytes: QDir leaves out names that are not UTF-8.
int entriesIn(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    int count = 0;
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
    if (dir)
        ::closedir(dir);
    return count;
}

}  // namespace

// A write that fails says why in the system's words, for a name QFile spells
// and for one it cannot (written by its bytes); the target stays as it was.
TEST(WriteFileAtomically, AFailedWriteGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("plain");
    ASSERT_TRUE(WriteFileAtomically(notAFolder, QByteArray("a file")));
    const QByteArray big(1 << 20, 'x');
    for (const QString& name : {QStringLiteral("d.vxd"), FileNameFromBytes("d\xff.vxd")}) {
        SCOPED_TRACE(FileNameToBytes(name).toStdString());
        QString error;
        EXPECT_FALSE(WriteFileAtomically(notAFolder + "/" + name, big, &error));
        EXPECT_EQ(error, "Not a directory");
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/") + name, big, &error));
        EXPECT_EQ(error, "No such file or directory");
        error = "untouched";
        EXPECT_FALSE(WriteFileAtomically(dir.filePath(name), [](const FileWriter& write) { return write("a", 1) && false; },
                                         &error));
        EXPECT_EQ(error, "");  // given up by its maker, not refused by the file
    }

    const QString disk = dir.filePath("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    SmallDisk small(disk, 256);
    if (!small.mounted)
        GTEST_SKIP() << "no small file system to fill here";
    for (const QString& name : {QStringLiteral("d.vxd"), FileNameFromBytes("d\xff.vxd")}) {
        SCOPED_TRACE(FileNameToBytes(name).toStdString());
        const QString target = disk + "/" + name;
        ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the good copy")));
        QString error;
        EXPECT_FALSE(WriteFileAtomically(target, big, &error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(ReadWholeFile(target), QByteArray("the good copy"));
        EXPECT_EQ(entriesIn(disk), 1);  // no temporary left behind
        ::unlink(FileNameToBytes(target).constData());
    }
}

namespace {

// Every name in the folder but "." and "..", by its bytes.
std::vector<std::string> namesIn(const QString& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    if (dir)
        ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Whether this folder's file system gives unnamed files at all.
bool HasUnnamedFiles(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// Writes `bytes` in a child process that is killed at the last moment before the
// new content takes the target's name; true when it died there.
bool WriteKilledBeforeReplace(const QString& target, const QByteArray& bytes, bool namedTemporaryOnly)
{
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicWriteHooks hooks;
        hooks.beforeReplace = [] { ::raise(SIGKILL); };
        hooks.namedTemporaryOnly = namedTemporaryOnly;
        WriteFileAtomically(
            target, [&](const FileWriter& write) { return write(bytes.constData(), size_t(bytes.size())); }, nullptr,
            hooks);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// A kill at the rename leaves the previous file whole; where the new content
// had no name yet (unnamed file, no previous file) nothing else is left, and
// whatever a killed write left beside the target goes at its next write.
TEST(WriteFileAtomically, AWriteKilledAtTheRenameLeavesNothingForLong)
{
    QTemporaryDir dir;
    const bool unnamed = HasUnnamedFiles(dir.path());
    const QByteArray big(4 << 20, 'n');
    const QString longName = QString(232, QChar('l')) + ".vxd";  // the longest a temporary name takes in full
    const QString longerName = QString(249, QChar('m')) + ".vxd";  // the longest a file name can be
    struct Case {
        const char* what;
        QString name;
        bool existed;
        bool namedTemporaryOnly;
    } cases[] = {
        {"first save, unnamed file", "a.vxd", false, false},
        {"save over, unnamed file", "b.vxd", true, false},
        {"first save, no unnamed files", "c.vxd", false, true},
        {"save over, no unnamed files", "d.vxd", true, true},
        {"a name not UTF-8", FileNameFromBytes("e\xff.vxd"), true, true},
        {"a long name", longName, true, true},
        {"the longest name", longerName, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QString::number(&c - cases));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + "/" + c.name;
        const QByteArray targetName = FileNameToBytes(c.name);
        if (c.existed) {
            ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the good copy")));
        }

        ASSERT_TRUE(WriteKilledBeforeReplace(target, big, c.namedTemporaryOnly));
        if (c.existed) {
            EXPECT_EQ(ReadWholeFile(target), QByteArray("the good copy"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
            if (unnamed && !c.namedTemporaryOnly) {
                EXPECT_EQ(namesIn(folder), std::vector<std::string>());
            }
        }

        ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the next save")));
        EXPECT_EQ(ReadWholeFile(target), QByteArray("the next save"));
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{targetName.toStdString()});
    }
}

// Only what a killed write of this very target left goes: a file of the
// user's with a name like a temporary one, another drawing's, a folder, a link,
// a file with another name for it and one whose writer still runs all stay.
TEST(WriteFileAtomically, TheNextWriteRemovesOnlyItsOwnLeftovers)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("d.vxd");
    ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the good copy")));
    ASSERT_TRUE(WriteKilledBeforeReplace(target, QByteArray("left over"), true));
    const std::vector<std::string> before = namesIn(dir.path());
    ASSERT_EQ(before.size(), 2);  // the drawing and what the killed write left

    const QByteArray users[] = {"d.vxd.abc123", "d.vxd.XyZabc", "d.vxd.dravon-save-Ab12C", "d.vxd.dravon-save-Ab12Cde",
                                "d.vxd.dravon-save-Ab-12C", "xd.vxd.dravon-save-Ab12Cd", "other.vxd.dravon-save-Ab12Cd",
                                "d.vxd.dravon-save-Linked"};
    for (const QByteArray& name : users)
        ASSERT_TRUE(WriteFileAtomically(dir.filePath(name), "the user's " + name));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("d.vxd.dravon-save-Linked")).constData(),
                     QFile::encodeName(dir.filePath("linked")).constData()),
              0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.vxd.dravon-save-Folder"));
    ASSERT_EQ(::symlink("linked", QFile::encodeName(dir.filePath("d.vxd.dravon-save-Symlnk")).constData()), 0);
    const QString live = dir.filePath("d.vxd.dravon-save-Writer");
    ASSERT_TRUE(WriteFileAtomically(live, QByteArray("being written")));
    const int liveFd = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    QString strangers;
    if (::geteuid() == 0) {
        strangers = dir.filePath("d.vxd.dravon-save-Nobody");
        ASSERT_TRUE(WriteFileAtomically(strangers, QByteArray("another user's")));
        ASSERT_EQ(::chown(QFile::encodeName(strangers).constData(), 65534, 65534), 0);
    }
    const std::vector<std::string> all = namesIn(dir.path());
    std::vector<std::string> others;
    std::set_difference(all.begin(), all.end(), before.begin(), before.end(), std::back_inserter(others));
    others.push_back("d.vxd");
    std::sort(others.begin(), others.end());

    ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the next save")));
    EXPECT_EQ(namesIn(dir.path()), others);
    for (const QByteArray& name : users)
        EXPECT_EQ(ReadWholeFile(dir.filePath(name)), "the user's " + name);
    EXPECT_EQ(ReadWholeFile(live), QByteArray("being written"));
    ::close(liveFd);
}

// A link to the drawing stays a link: the file it names takes the new content.
TEST(WriteFileAtomically, ALinkIsFollowedAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("real")));
    const QString real = dir.filePath("real/d.vxd");
    ASSERT_TRUE(WriteFileAtomically(real, QByteArray("the good copy")));
    const QString link = dir.filePath("d.vxd");
    ASSERT_EQ(::symlink("real/d.vxd", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("the next save")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadWholeFile(real), QByteArray("the next save"));
    EXPECT_EQ(namesIn(dir.filePath("real")), std::vector<std::string>{"d.vxd"});
}

// The folder is synced once the target has its new name, and a failed sync
// fails the write with its reason, with and without unnamed files.
TEST(WriteFileAtomically, TheFolderIsSyncedAfterTheRenameAndItsFailureFailsTheWrite)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("d.vxd");
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
    for (const bool namedTemporaryOnly : {false, true}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(namedTemporaryOnly ? "named" : "unnamed") + (existed ? ", save over" : ", first"));
            ::unlink(QFile::encodeName(target).constData());
            if (existed) {
                ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the good copy")));
            }
            for (const bool fails : {false, true}) {
                const QByteArray content = fails ? "not yet durable" : "durable";
                int syncs = 0;
                AtomicWriteHooks hooks;
                hooks.namedTemporaryOnly = namedTemporaryOnly;
                hooks.syncFolder = [&](int fd) {
                    ++syncs;
                    struct stat st {};
                    EXPECT_EQ(::fstat(fd, &st), 0);
                    EXPECT_TRUE(st.st_dev == folder.st_dev && st.st_ino == folder.st_ino) << "not the target's folder";
                    EXPECT_EQ(ReadWholeFile(target), content) << "synced before the rename";
                    if (!fails)
                        return ::fsync(fd);
                    errno = EIO;
                    return -1;
                };
                QString error;
                EXPECT_EQ(WriteFileAtomically(
                              target,
                              [&](const FileWriter& write) { return write(content.constData(), size_t(content.size())); },
                              &error, hooks),
                          !fails);
                EXPECT_EQ(syncs, 1);
                EXPECT_EQ(error, fails ? "Input/output error" : "");
            }
        }
    }
}

// Two writers of one target: the second runs its whole write, leftovers sweep
// included, while the first has just named its temporary file and not yet
// locked it. Both writes succeed and the first one's content is the last.
TEST(WriteFileAtomically, TwoWritersOfOneTargetDoNotRemoveEachOthersFiles)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("d.vxd");
    ASSERT_TRUE(WriteFileAtomically(target, QByteArray("the good copy")));
    std::promise<void> named;
    std::promise<void> secondDone;
    std::future<void> secondDoneFuture = secondDone.get_future();
    bool first = true;
    AtomicWriteHooks hooks;
    hooks.namedTemporaryOnly = true;
    hooks.afterTemporaryNamed = [&] {
        if (!std::exchange(first, false))
            return;
        named.set_value();
        secondDoneFuture.wait();
    };
    bool secondWritten = false;
    QString secondError;
    std::thread second([&] {
        named.get_future().wait();
        AtomicWriteHooks secondHooks;
        secondHooks.namedTemporaryOnly = true;
        const QByteArray content("the second save");
        secondWritten = WriteFileAtomically(
            target, [&](const FileWriter& write) { return write(content.constData(), size_t(content.size())); },
            &secondError, secondHooks);
        secondDone.set_value();
    });
    QString error;
    const QByteArray content("the first save");
    const bool written = WriteFileAtomically(
        target, [&](const FileWriter& write) { return write(content.constData(), size_t(content.size())); }, &error,
        hooks);
    second.join();
    EXPECT_TRUE(secondWritten) << secondError.toStdString();
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_EQ(ReadWholeFile(target), content);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"d.vxd"});
}
