/*
 * Turns an icon into text for the menu file and back: IconToBytes lays the image out as a fixed
 * header plus raw pixels, the bytes are gzip-compressed, and EncodeBinaryText spells them as
 * printable characters. Reading reverses those steps and checks each one, so malformed or
 * oversized input ends as an empty image rather than an error.
 */
#include "xmlmenu/XMLIconText.h"

#include <cstdint>
#include <cstring>

#include "support/Compression.h"

namespace {

// One version byte, then width, height and four zero hot-spot values as 32-bit integers: 1 + 2*4 +
// 4*4 = 25.
constexpr int kHeaderSize = 25;
constexpr char kVersion0 = 1;  // format version 0, packed as version + 1

void PutInt32(QByteArray& out, int32_t v)
{
    uint32_t u = uint32_t(v);
    // Least significant byte first, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

int32_t GetInt32(const QByteArray& in, int at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(in[at + i])) << (8 * i);
    return int32_t(u);
}

}  // namespace

QByteArray IconToBytes(const QImage& icon)
{
    // A null icon gives width and height 0, so the output is the 25-byte header alone.
    QImage img = icon.isNull() ? QImage() : icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    QByteArray out;
    out.reserve(kHeaderSize + 4 * w * h);
    out.append(kVersion0);
    PutInt32(out, w);
    PutInt32(out, h);
    for (int i = 0; i < 4; ++i)  // the two hot spots
        PutInt32(out, 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];  // 0xAARRGGBB
            // Low byte first, so each pixel lands as B, G, R, A in the bytes.
            out.append(char(p & 0xFF));
            out.append(char((p >> 8) & 0xFF));
            out.append(char((p >> 16) & 0xFF));
            out.append(char((p >> 24) & 0xFF));
        }
    }
    return out;
}

QImage IconFromBytes(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize || bytes[0] != kVersion0)
        return QImage();
    // Read as long long so that w * h cannot overflow: 65536 by 65536 is compared against the
    // limit, not wrapped.
    const long long w = GetInt32(bytes, 1), h = GetInt32(bytes, 5);
    // The size must match exactly: a 16 by 16 icon needs 25 + 4*256 = 1049 bytes, no more and no
    // fewer.
    if (w < 0 || h < 0 || w * h > kMaxIconPixels || bytes.size() != kHeaderSize + 4 * w * h)
        return QImage();
    if (w == 0 || h == 0)
        return QImage();
    QImage img(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    // An image that could not be allocated is null.
    if (img.isNull())
        return QImage();
    const uchar* src = reinterpret_cast<const uchar*>(bytes.constData()) + kHeaderSize;
    for (int y = 0; y < int(h); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < int(w); ++x, src += 4)
            row[x] = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
    }
    return img;
}

QByteArray EncodeBinaryText(const QByteArray& bytes)
{
    const int n = int(bytes.size());
    QByteArray out = QByteArray::number(n) + ':';
    out.reserve(out.size() + (n + 2) / 3 * 4);
    // Bytes past the end read as zero, so the last group is padded; the count prefix tells the
    // decoder where to stop.
    auto at = [&](int i) { return i < n ? uint8_t(bytes[i]) : uint8_t(0); };
    for (int i = 0; i < n; i += 3) {
        const uint8_t a = at(i), b = at(i + 1), c = at(i + 2);
        // Each three bytes become four six-bit values, each offset by 33 into characters 33 to 96:
        // 5 bytes give "5:" and 8 characters.
        out.append(char(33 + (a >> 2)));
        out.append(char(33 + (((a << 4) & 63) | (b >> 4))));
        out.append(char(33 + (((b << 2) & 63) | (c >> 6))));
        out.append(char(33 + (c & 63)));
    }
    return out;
}

QByteArray DecodeBinaryText(const QByteArray& text)
{
    // The count is read with an overflow check: a count larger than the text can
    // hold means the text is not in the encoded form.
    int i = 0;
    long long n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + (text[i] - '0');
        // Stopping once n exceeds the text's length keeps n small enough that the next digit
        // cannot overflow it.
        if (n > text.size())
            return text;
        ++i;
    }
    if (i == 0 || i >= text.size() || text[i] != ':')
        return text;
    const char* p = text.constData() + i + 1;
    const long long available = text.size() - i - 1;
    // The characters for every group the count needs must be present.
    if (available < (n + 2) / 3 * 4)
        return text;
    QByteArray out;
    out.reserve(qsizetype(n));
    // The loop ends on the byte count, so the padding in the last group is dropped.
    for (long long k = 0; out.size() < n; k += 4) {
        const uint8_t s0 = uint8_t(p[k] - 33), s1 = uint8_t(p[k + 1] - 33);
        const uint8_t s2 = uint8_t(p[k + 2] - 33), s3 = uint8_t(p[k + 3] - 33);
        out.append(char((s0 << 2) | ((s1 >> 4) & 3)));
        if (out.size() < n)
            out.append(char((s1 << 4) | ((s2 >> 2) & 15)));
        if (out.size() < n)
            out.append(char((s2 << 6) | (s3 & 63)));
    }
    return out;
}

QString EncodeIconText(const QImage& icon)
{
    return QString::fromLatin1(EncodeBinaryText(GzipCompress(IconToBytes(icon))));
}

QImage DecodeIconText(const QByteArray& text)
{
    const QByteArray compressed = DecodeBinaryText(text);
    // Empty after decoding, as for "0:" or an empty text, means no icon.
    if (compressed.isEmpty())
        return QImage();
    // Bounded inflation: a small hostile text can never claim gigabytes.
    auto bytes = GzipDecompress(compressed, kHeaderSize + 4 * kMaxIconPixels);
    // When decompression yields nothing, the icon is empty.
    return bytes ? IconFromBytes(*bytes) : QImage();
}
