// A drawing file that another program writes or replaces while it is read
// (it is read a piece at a time) never opens as a mix of two files: the read
// fails, says why, and leaves the drawing as it was, wherever the change falls.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DrawingFileTestKit.h"
#include "database/DrawingTextSource.h"
#include "support/AtomicFileWrite.h"

namespace {

// `count` line types named with `letter`: files of the same size for each letter.
QByteArray drawingOf(char letter, int count)
{
    QByteArray objects;
    for (int i = 0; i < count; ++i)
        objects += linetypePair(QByteArray::number(i), letter + QByteArray::number(100000 + i));
    return drawingText(objects, QByteArray::number(count));
}

bool writeInPlace(const QString& path, const QByteArray& text, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | flags);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    return ::close(fd) == 0 && written;
}

// The file's modification time an hour back: a change written within the
// clock's tick of the file's own writing would leave its time as it was.
bool ageFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 3600;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

struct Change {
    const char* name;
    std::function<bool(const QString& path, const QByteArray& other)> apply;
};

const Change Changes[] = {
    {"AnotherDrawingOfTheSameSizeWrittenInPlace",
     [](const QString& path, const QByteArray& other) { return writeInPlace(path, other, O_TRUNC); }},
    {"ASmallerDrawingCopiedOverIt",
     [](const QString& path, const QByteArray& other) {
         return writeInPlace(path, other.left(other.indexOf("<key value=\"40\"")) + "</Objects></Vexlor>", O_TRUNC);
     }},
    {"WhitespaceAppended", [](const QString& path, const QByteArray&) { return writeInPlace(path, "\n\n", O_APPEND); }},
    {"AnotherFileMovedOverIt",
     [](const QString& path, const QByteArray& other) {
         return WriteFileAtomically(path + ".new", other) &&
                std::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0;
     }},
};

class DrawingFileChanged : public testing::TestWithParam<Change> {};

TEST_P(DrawingFileChanged, WhileReadIsRefusedWhereverTheChangeFalls)
{
    const Change& change = GetParam();
    RegisterDbClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    const QByteArray first = drawingOf('L', 1000), second = drawingOf('M', 1000);
    ASSERT_EQ(first.size(), second.size());
    DrawingReadLimits limits;
    limits.readPieceBytes = 1024;

    // Unchanged, the file reads; this counts its pieces.
    ASSERT_TRUE(WriteFileAtomically(path, first));
    int pieces = 0;
    limits.afterEachPiece = [&] { ++pieces; };
    VexlorDatabase unchanged;
    QString error;
    ASSERT_TRUE(LoadDrawingFile(unchanged, path, limits, &error)) << error.toStdString();
    ASSERT_EQ(unchanged.GetCount(), 1000);
    ASSERT_GT(pieces, 5);

    // A change after any piece but the last is seen: the read is refused.
    for (int after = 1; after < pieces; ++after) {
        SCOPED_TRACE("changed after piece " + std::to_string(after) + " of " + std::to_string(pieces));
        ASSERT_TRUE(WriteFileAtomically(path, first));
        ASSERT_TRUE(ageFile(path));
        int piece = 0;
        bool changed = false;
        limits.afterEachPiece = [&] {
            if (++piece == after)
                changed = change.apply(path, second);
        };
        VexlorDatabase db;
        const DatabaseState before(db);
        EXPECT_FALSE(LoadDrawingFile(db, path, limits, &error));
        EXPECT_TRUE(changed);
        EXPECT_EQ(error, "the file changed while it was read");
        EXPECT_TRUE(DatabaseState(db) == before);
    }
}

// A text the reader cannot take pair by pair is read again whole, from the
// file it began with, and only while that stays as it was.
TEST_P(DrawingFileChanged, TheWholeTextReadAgainIsTheFileFirstRead)
{
    const Change& change = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.vxd");
    const QByteArray first = drawingOf('L', 1000), second = drawingOf('M', 1000);
    constexpr size_t kPiece = 4096;
    const int pieces = int((size_t(first.size()) + kPiece - 1) / kPiece);
    for (int after = 0; after < pieces; ++after) {
        SCOPED_TRACE("changed after piece " + std::to_string(after) + " of " + std::to_string(pieces));
        ASSERT_TRUE(WriteFileAtomically(path, first));
        ASSERT_TRUE(ageFile(path));
        int piece = -1;  // counted from the whole text's first piece
        bool changed = false;
        const auto changeAt = [&] {
            if (piece >= 0 && ++piece == after)
                changed = change.apply(path, second);
        };
        DrawingTextSource source(path, qint64(1) << 30, kPiece, changeAt);
        ASSERT_FALSE(source.Failed());
        piece = 0;
        if (after == 0)
            changed = change.apply(path, second);
        EXPECT_EQ(source.TakeWhole(), std::nullopt);
        EXPECT_TRUE(changed);
        EXPECT_TRUE(source.Changed());
    }
    ASSERT_TRUE(WriteFileAtomically(path, first));
    DrawingTextSource source(path, qint64(1) << 30, kPiece);
    EXPECT_EQ(source.TakeWhole(), first);
    EXPECT_FALSE(source.Changed());
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingFileChanged, testing::ValuesIn(Changes),
                         [](const testing::TestParamInfo<Change>& info) { return info.param.name; });

}  // namespace
