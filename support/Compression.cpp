/*
 * Wraps zlib's gzip format and Qt's Base64 for whole buffers held in memory. Compression is one
 * deflate call into a buffer sized beforehand. Inflation runs through a fixed stack buffer and
 * stops at a size limit. Each call sets up and ends its own zlib stream, so calls share nothing.
 */
#include "support/Compression.h"

#include <zlib.h>

QByteArray GzipCompress(const QByteArray& data)
{
    z_stream zs{};
    // 15 + 16 asks zlib for its largest window, with a gzip header and trailer rather than a zlib
    // one.
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // Sized by deflateBound so that one Z_FINISH call can finish the stream; anything short of
    // Z_STREAM_END gives an empty result.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

std::optional<QByteArray> GzipDecompress(const QByteArray& data, qsizetype maxOutput)
{
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK)
        return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char buf[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        qsizetype produced = qsizetype(sizeof buf - zs.avail_out);
        // Checked before appending: with maxOutput 100000, 65536 bytes held and 65536 more
        // produced, the total of 131072 fails the call.
        if (out.size() + produced > maxOutput) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        out.append(buf, produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {  // truncated input
            inflateEnd(&zs);
            return std::nullopt;
        }
    }
    inflateEnd(&zs);
    return out;
}

QByteArray ToBase64(const QByteArray& data) { return data.toBase64(); }

std::optional<QByteArray> FromBase64(const QByteArray& text)
{
    QByteArray compact;
    compact.reserve(text.size());
    // Line breaks and blanks are dropped so that wrapped text decodes; any other character outside
    // the alphabet still fails.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            compact.append(c);
    auto r = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return r.decoded;
}
