/*
 * Tests the icon codec at three levels. Bytes become printable text with a count prefix
 * (EncodeBinaryText and DecodeBinaryText). An icon becomes a 25-byte header plus premultiplied
 * BGRA pixels (IconToBytes and IconFromBytes). EncodeIconText and DecodeIconText join the two
 * levels through gzip. Helpers build raw layouts by hand, headers that break the rules among them,
 * so the tests can show that each kind of bad input decodes to a null image and that the same
 * layout in bounds is accepted.
 */
#include <gtest/gtest.h>

#include "support/Compression.h"
#include "xmlmenu/XMLIconText.h"

namespace {

// Each int is cut to its low byte when appended, so 255 and 0xFF both give the byte 0xFF.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Writes the value low byte first. For example, 1024 gives 00 04 00 00, and -1 gives FF FF FF FF
// through the unsigned cast.
void PutInt32(QByteArray& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

// The image layout with an arbitrary header, for hostile variations.
QByteArray ImageBytes(int version, int32_t w, int32_t h, int pixelBytes)
{
    // The header is one version byte, width and height as 32-bit values and four zero words:
    // 1+4+4+16 = 25 bytes. Then come pixelBytes filler bytes of 0x7F. A 2×2 image at four bytes a
    // pixel needs exactly 16 of them.
    QByteArray b;
    b.append(char(version));
    PutInt32(b, w);
    PutInt32(b, h);
    for (int i = 0; i < 4; ++i)
        PutInt32(b, 0);
    b.append(QByteArray(pixelBytes, char(0x7F)));
    return b;
}

// Takes the same path as an icon: gzip first, then the text encoding.
QByteArray Encoded(const QByteArray& raw) { return EncodeBinaryText(GzipCompress(raw)); }

}  // namespace

TEST(XMLIconText, EncodesSmallByteRunsExactly)
{
    // The number before ':' is the byte count (3, 1 and 0), and empty input gives only "0:". The
    // loop also round-trips lengths that are not a multiple of three.
    EXPECT_EQ(EncodeBinaryText(Bytes({0, 0, 0})), QByteArray("3:!!!!"));
    EXPECT_EQ(EncodeBinaryText(Bytes({255})), QByteArray("1:`Q!!"));
    EXPECT_EQ(EncodeBinaryText(QByteArray()), QByteArray("0:"));
    for (const QByteArray& b : {Bytes({0, 0, 0}), Bytes({255}), Bytes({1, 2, 3, 4, 5}), Bytes({0xFF, 0x80, 0x7F, 0x00})})
        EXPECT_EQ(DecodeBinaryText(EncodeBinaryText(b)), b);
}

TEST(XMLIconText, EveryCharacterLiesBetween33And96)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QByteArray text = EncodeBinaryText(all);
    const QByteArray body = text.mid(text.indexOf(':') + 1);
    // Every group of up to three bytes takes four characters, the last partial group included: 256
    // bytes make 86 groups, which is 344 characters.
    EXPECT_EQ(body.size(), (256 + 2) / 3 * 4);
    for (char c : body) {
        EXPECT_GE(int(uint8_t(c)), 33);
        EXPECT_LE(int(uint8_t(c)), 96);
    }
    EXPECT_EQ(DecodeBinaryText(text), all);
}

TEST(XMLIconText, TextWithoutTheCountFormStandsForItsOwnBytes)
{
    // Strings that lack a valid count form, ones with a colon or semicolon among them, decode to
    // their own bytes unchanged.
    for (const char* text : {"abc", "12", "12;xxxx", "5:!!!", ""})
        EXPECT_EQ(DecodeBinaryText(text), QByteArray(text)) << text;
    EXPECT_EQ(DecodeBinaryText("1:`Q!!trailing"), Bytes({255}));  // extra characters are ignored
}

TEST(XMLIconText, ImageBytesArePremultipliedBgraAfterA25ByteHeader)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 255, 128));
    // Version 1, width 2 and height 1, then 16 zero bytes, then B, G, R, A for each pixel,
    // premultiplied. Opaque red is 0,0,255,255. Blue at alpha 128 becomes 128,0,0,128, since
    // 255·128/255 = 128.
    QByteArray expected = Bytes({1, 2, 0, 0, 0, 1, 0, 0, 0});
    expected.append(QByteArray(16, '\0'));
    expected.append(Bytes({0, 0, 255, 255, 128, 0, 0, 128}));
    EXPECT_EQ(IconToBytes(img), expected);

    const QImage back = IconFromBytes(expected);
    ASSERT_EQ(back.size(), QSize(2, 1));
    EXPECT_EQ(back.pixel(0, 0), qRgba(255, 0, 0, 255));
    // The half-transparent pixel is compared in premultiplied form, the form the bytes carry. The
    // opaque pixel is checked exactly on the line above.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(XMLIconText, EmptyIconIsStillWrittenAsACompressedHeader)
{
    // A null image still produces the full 25-byte header.
    const QByteArray header = IconToBytes(QImage());
    EXPECT_EQ(header.size(), 25);
    const QString text = EncodeIconText(QImage());
    ASSERT_TRUE(text.contains(':'));
    const QByteArray compressed = DecodeBinaryText(text.toLatin1());
    // The compressed form begins with a fixed 10-byte header. Inflating it gives back exactly the
    // empty header, and the text as a whole decodes to a null image.
    EXPECT_TRUE(compressed.startsWith(QByteArray::fromHex("1F8B0800000000000003")));
    EXPECT_EQ(GzipDecompress(compressed).value_or(QByteArray()), header);
    EXPECT_TRUE(DecodeIconText(text.toLatin1()).isNull());
}

TEST(XMLIconText, IconRoundTripsThroughText)
{
    // The pixels are stored already premultiplied, so decoding must give back an equal image.
    // Alpha runs from 60 to 180 across the columns.
    QImage img(5, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, qPremultiply(qRgba(40 * x, 80 * y, 7 * x * y, 60 + 30 * x)));
    const QImage back = DecodeIconText(EncodeIconText(img).toLatin1());
    EXPECT_EQ(back, img);
}

TEST(XMLIconText, HostileTextGivesAnEmptyIcon)
{
    // A gzip bomb: an in-bounds header followed by far more bytes than any icon
    // may hold, compressed to a few kilobytes; inflation stops at the cap.
    const QByteArray bomb = Encoded(ImageBytes(1, 1024, 1024, 64 * 1024 * 1024));
    // A 1024×1024 icon holds 4 MiB at four bytes a pixel, so 64 MiB is sixteen times too much.
    // Compressed, it still stays under 200000 characters.
    EXPECT_LT(bomb.size(), 200000);

    // 65536 × 65536 is 2^32, which is 0 in 32 bits, so an empty pixel run would only match if that
    // product wrapped. 100000 × 100000 asks for 10^10 pixels with none given. The 12 and 20 filler
    // bytes miss the 16 that a 2×2 image needs by one pixel each way.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty text", ""},
        {"plain letters", "abc"},
        {"overflowing count", "99999999999999999999999999:!!!!"},
        {"count beyond the text", "400:!!!!"},
        {"not gzip", EncodeBinaryText("not compressed at all")},
        {"truncated gzip", Encoded(ImageBytes(1, 2, 2, 16)).left(30)},
        {"characters out of range", "8:\x7f\x7f\x7f\x7f\x01\x01\x01\x01\xff\xff\xff\xff"},
        {"unknown version", Encoded(ImageBytes(2, 1, 1, 4))},
        {"negative width", Encoded(ImageBytes(1, -1, 4, 0))},
        {"huge size without pixels", Encoded(ImageBytes(1, 100000, 100000, 0))},
        {"size overflowing 32 bits", Encoded(ImageBytes(1, 65536, 65536, 0))},
        {"too few pixels", Encoded(ImageBytes(1, 2, 2, 12))},
        {"too many pixels", Encoded(ImageBytes(1, 2, 2, 20))},
        {"short header", Encoded(QByteArray(10, '\1'))},
        {"gzip bomb", bomb},
    };
    for (const auto& c : cases) {
        // Each case must give a null image, and its name is printed when it does not.
        EXPECT_TRUE(DecodeIconText(c.text).isNull()) << c.name;
    }
    // The same layout in bounds is accepted, so the cases above fail for their fault alone.
    EXPECT_EQ(DecodeIconText(Encoded(ImageBytes(1, 2, 2, 16))).size(), QSize(2, 2));
}
