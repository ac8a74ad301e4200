#include "database/XmlTreeBounds.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The sum of the sixteen byte counters.
inline int64_t sumOfBytes(__m128i counters)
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

// Counted many bytes at a time: this runs over every file before parsing.
int64_t EstimatedTreeBytes(const char* p, size_t size)
{
    const int64_t n = int64_t(size);
    int64_t opens = 0, equals = 0, i = 0;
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

bool TreeTooBig(const char* text, size_t size, int64_t bytesPerTextByte, int64_t floorBytes)
{
    const int64_t allowed = std::max(floorBytes, bytesPerTextByte * int64_t(size));
    // A text this short cannot reach the limit: the bound grows by at most 128 bytes a byte.
    if (int64_t(size) * 128 + 64 <= allowed)
        return false;
    return EstimatedTreeBytes(text, size) > allowed;
}

bool NestedAtLeast(pugi::xml_node node, int limit)
{
    DepthProbe probe;
    probe.limit = limit;
    node.traverse(probe);
    return probe.tooDeep;
}
