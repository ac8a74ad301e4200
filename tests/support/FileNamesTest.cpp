// File names kept as the file system's bytes through a QString.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/AtomicFileWrite.h"
#include "support/FileNames.h"
#include "support/Files.h"

namespace {

// The names in a folder as the file system holds them (Qt's listing cannot spell some).
std::set<QByteArray> EntryNames(const QByteArray& folder)
{
    std::set<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names.insert(QByteArray(entry->d_name));
        ::closedir(dir);
    }
    return names;
}

TEST(FileNames, EveryByteStringComesBackAsItWas)
{
    const QByteArray cases[] = {
        "",
        "plain.vxd",
        "caf\xc3\xa9.vxd",           // UTF-8
        "caf\xe9.vxd",               // Latin-1
        "\xff\xfe",                  // never UTF-8
        "cut \xc3",                  // a sequence cut short
        "\xc0\xaf",                  // overlong
        "\xed\xa0\x80",              // an encoded surrogate
        "\xed\xb2\x80",              // the encoded form of an escape character itself
        "\xf0\x90\x82\x80",          // U+10080: a surrogate pair whose low half looks like an escape
        "\xf4\x90\x80\x80",          // above U+10FFFF
        "\xf0\x9f\x93\x90 q\"uote\\", // four bytes, a quote, a backslash
        QByteArray("nul\0inside", 10),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString name = FileNameFromBytes(bytes);
        EXPECT_EQ(FileNameToBytes(name), bytes);
        const bool utf8 = QString::fromUtf8(bytes).toUtf8() == bytes;
        if (utf8)
            EXPECT_EQ(name, QString::fromUtf8(bytes));  // valid UTF-8 reads as usual
        else
            EXPECT_NE(FileNameToBytes(name), QString::fromUtf8(bytes).toUtf8());
    }
    const char* argv[] = {"prog", "-a", "caf\xe9", nullptr};
    const QStringList arguments = ArgumentsFromBytes(3, argv);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0], "-a");
    EXPECT_EQ(FileNameToBytes(arguments[1]), "caf\xe9");
}

TEST(FileNames, AFileWhoseNameIsNotUtf8IsFoundAndRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9 -x.vxd";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "content", 7), 7);
    ::close(fd);

    const QString name = FileNameFromBytes(bytes);
    EXPECT_TRUE(IsRegularFile(name));
    EXPECT_FALSE(IsRegularFile(dir.path()));
    EXPECT_EQ(ReadWholeFile(name), QByteArray("content"));
    EXPECT_FALSE(ReadWholeFile(dir.path()));  // a folder is no file

    // Written over by its own bytes, keeping its permissions; a new one is made too.
    EXPECT_TRUE(WriteFileAtomically(name, QByteArray("changed")));
    EXPECT_EQ(ReadWholeFile(name), QByteArray("changed"));
    struct stat st {};
    ASSERT_EQ(::stat(bytes.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QString fresh = FileNameFromBytes(QFile::encodeName(dir.path()) + "/new\xff.vxd");
    EXPECT_TRUE(WriteFileAtomically(fresh, [](const FileWriter& write) { return write("a", 1) && write("b", 1); }));
    EXPECT_EQ(ReadWholeFile(fresh), QByteArray("ab"));
    EXPECT_FALSE(WriteFileAtomically(fresh, [](const FileWriter& write) { return write("c", 1) && false; }));
    EXPECT_EQ(ReadWholeFile(fresh), QByteArray("ab"));  // given up: the file stays as it was
    EXPECT_EQ(EntryNames(QFile::encodeName(dir.path())), (std::set<QByteArray>{"caf\xe9 -x.vxd", "new\xff.vxd"}));
    for (const QString& made : {name, fresh})  // QTemporaryDir cannot spell them
        ::unlink(FileNameToBytes(made).constData());

    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(FileNameToBytes(AbsoluteFileName(FileNameFromBytes("./sub/../caf\xe9 -x.vxd"))), bytes);
    EXPECT_EQ(AbsoluteFileName("-dash.vxd"), QDir(dir.path()).filePath("-dash.vxd"));
    EXPECT_EQ(AbsoluteFileName("/a//b/../c\\d"), "/a/c\\d");
    QDir::setCurrent(saved);
}

}  // namespace
