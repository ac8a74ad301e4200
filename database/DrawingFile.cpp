#include "database/DrawingFile.h"

#include <Standard_Failure.hxx>

#include <QDebug>
#include <QSaveFile>
#include <functional>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "database/DbClassRegistry.h"
#include "database/VexlorDatabase.h"
#include "support/Files.h"
#include "support/XmlIO.h"

namespace {

constexpr const char* RootName = "Vexlor";

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

#if defined(__SSE2__)
// The sum of the sixteen byte counters.
inline qint64 sumOfBytes(__m128i counters)
{
    const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}
#else
// Bytes equal to `c` among the eight in `word`.
inline int countByte(uint64_t word, unsigned char c)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t x = word ^ (0x0101010101010101ULL * c);  // zero bytes where equal
    const uint64_t zeroHigh = ~(((x & low7) + low7) | x | low7);  // 0x80 in each such byte
    return int(((zeroHigh >> 7) * 0x0101010101010101ULL) >> 56);     // sum of the eight bytes
}
#endif

// An upper bound of what pugixml allocates for the text: every '<' opens at
// most one node and one text node beside it, every '=' at most one attribute.
// Counted many bytes at a time: this runs over every file before parsing.
qint64 estimatedTreeBytes(const QByteArray& text)
{
    const char* p = text.constData();
    const qint64 n = text.size();
    qint64 opens = 0, equals = 0, i = 0;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<'), equal = _mm_set1_epi8('=');
    while (i + 16 <= n) {
        // Per-byte counters, summed before they can wrap after 255 blocks.
        __m128i opensHere = _mm_setzero_si128(), equalsHere = _mm_setzero_si128();
        for (int block = 0; block < 255 && i + 16 <= n; ++block, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            opensHere = _mm_sub_epi8(opensHere, _mm_cmpeq_epi8(v, open));  // a match is -1
            equalsHere = _mm_sub_epi8(equalsHere, _mm_cmpeq_epi8(v, equal));
        }
        opens += sumOfBytes(opensHere);
        equals += sumOfBytes(equalsHere);
    }
#else
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        opens += countByte(word, '<');
        equals += countByte(word, '=');
    }
#endif
    for (; i < n; ++i) {
        opens += p[i] == '<';
        equals += p[i] == '=';
    }
    return (2 * opens + 1) * 64 + equals * 40;
}

struct DepthProbe : pugi::xml_tree_walker {
    int limit = 0;
    bool tooDeep = false;
    bool for_each(pugi::xml_node&) override
    {
        if (depth() < limit)
            return true;
        tooDeep = true;
        return false;
    }
};

}  // namespace

namespace {

// Streams the drawing's text to `sink`; false, with the reason logged, when an
// object cannot be written or the sink refuses the text.
bool streamDrawing(const VexlorDatabase& db, const std::function<bool(const char*, size_t)>& sink)
{
    RegisterDbClasses();
    // Storing only reads the database; the two-way Xmlize routines take it non-const.
    auto& source = const_cast<VexlorDatabase&>(db);
    try {
        StreamAsXml(RootName, [&](XmlIO& io) { source.Xmlize(io); }, sink);
        return true;
    } catch (const std::exception& e) {
        qWarning("Cannot write the drawing: %s", e.what());
    } catch (const Standard_Failure& e) {
        qWarning("Cannot write the drawing: %s", e.GetMessageString());
    }
    return false;
}

}  // namespace

std::optional<QByteArray> StoreDrawingXml(const VexlorDatabase& db)
{
    QByteArray text;
    const bool written = streamDrawing(db, [&](const char* data, size_t size) {
        // Grown by doubling: appending alone would copy the whole text for each piece.
        if (text.size() + qsizetype(size) > text.capacity())
            text.reserve(std::max(2 * text.capacity(), text.size() + qsizetype(size)));
        text.append(data, qsizetype(size));
        return true;
    });
    if (!written)
        return std::nullopt;
    return text;
}

bool LoadDrawingXml(VexlorDatabase& db, QByteArray text, const DrawingReadLimits& limits, QString* error)
{
    RegisterDbClasses();
    if (text.size() > limits.maxFileBytes)
        return fail(error, QStringLiteral("file too large"));
    if (estimatedTreeBytes(text) > std::max(limits.treeFloorBytes, limits.treeBytesPerTextByte * text.size()))
        return fail(error, QStringLiteral("too much markup for its size"));

    pugi::xml_document doc;
    // Parsed in place: the text is ours, and a copy would double the memory.
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return fail(error, QStringLiteral("not XML: %1 at offset %2")
                               .arg(QString::fromUtf8(parsed.description()))
                               .arg(qlonglong(parsed.offset)));
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != RootName)
        return fail(error, QStringLiteral("not a drawing"));
    DepthProbe probe;
    probe.limit = limits.maxDepth;
    doc.traverse(probe);
    if (probe.tooDeep)
        return fail(error, QStringLiteral("elements nested too deeply"));

    try {
        XmlIO io(root, true);
        db.Xmlize(io);
    } catch (const std::exception& e) {
        return fail(error, QString::fromUtf8(e.what()));
    } catch (const Standard_Failure& e) {
        return fail(error, QString::fromUtf8(e.GetMessageString()));
    }
    return true;
}

bool SaveDrawingFile(const VexlorDatabase& db, const QString& path)
{
    // Written as it is produced; the previous file stays until the whole text is in.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = streamDrawing(db, [&](const char* data, size_t size) {
        return file.write(data, qint64(size)) == qint64(size);
    });
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool LoadDrawingFile(VexlorDatabase& db, const QString& path, const DrawingReadLimits& limits, QString* error)
{
    std::optional<QByteArray> text = ReadWholeFile(path, limits.maxFileBytes);
    if (!text)
        return fail(error, QStringLiteral("cannot read the file, or it is too large"));
    return LoadDrawingXml(db, std::move(*text), limits, error);
}
