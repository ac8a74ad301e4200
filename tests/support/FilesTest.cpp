#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <dirent.h>
#include <sys/mount.h>
#include <unistd.h>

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
