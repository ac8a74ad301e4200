#include <gtest/gtest.h>

#include <QTemporaryDir>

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
