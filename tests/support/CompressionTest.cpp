/*
 * Checks that GzipCompress writes real gzip streams that GzipDecompress reads back, that
 * decompression refuses non-gzip, truncated and oversized input, and that Base64 round-trips
 * without line breaks.
 */
#include <gtest/gtest.h>

#include "support/Compression.h"

TEST(Compression, GzipRoundTripAndHeader)
{
    QByteArray text = QByteArray("CASCADE Topology V1\n").repeated(200);
    QByteArray gz = GzipCompress(text);
    ASSERT_GE(gz.size(), 2);
    EXPECT_EQ(uchar(gz[0]), 0x1f);  // a real gzip stream, not qCompress
    EXPECT_EQ(uchar(gz[1]), 0x8b);
    EXPECT_EQ(GzipDecompress(gz), text);
}

TEST(Compression, HostileGzipFailsCleanly)
{
    EXPECT_FALSE(GzipDecompress("not gzip at all"));
    QByteArray gz = GzipCompress(QByteArray(100000, 'a'));
    EXPECT_FALSE(GzipDecompress(gz.left(gz.size() / 2)));  // truncated
    // A small stream that inflates past the limit is refused, not inflated.
    QByteArray bomb = GzipCompress(QByteArray(8 << 20, '\0'));
    EXPECT_LT(bomb.size(), 100000);
    EXPECT_FALSE(GzipDecompress(bomb, 1 << 20));
}

TEST(Compression, Base64)
{
    QByteArray data("\x00\x01\xfe\xff binary", 12);
    QByteArray b64 = ToBase64(data);
    EXPECT_FALSE(b64.contains('\n'));
    EXPECT_EQ(FromBase64(b64), data);
    EXPECT_FALSE(FromBase64("@@not base64@@"));
}
