#include "IniLineScanner.h"

#include "IniNames.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

qsizetype IniLineScanner::lineEnd(const char* data, qsizetype pos, qsizetype size) {
#ifdef __SSE2__
    // Sixteen bytes at a time: lines are mostly short, and calls to memchr would cost
    // more than the search.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        if (hits != 0)
            return pos + std::countr_zero(unsigned(hits));
    }
#endif
    while (pos < size && data[pos] != '\n' && data[pos] != '\r')
        ++pos;
    return pos;
}

QByteArrayView IniLineScanner::endingBytes(IniEnding ending) {
    static const QByteArrayView bytes[] = {"", "\n", "\r\n", "\r"};
    return bytes[quint8(ending)];
}

IniLineScanner::EndingCounts IniLineScanner::countEndings(const char* data, qsizetype size) {
    EndingCounts counts;
    qsizetype pos = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time into per-byte counters, summed before they can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    auto sum = [&zero](__m128i counters) {
        const __m128i halves = _mm_sad_epu8(counters, zero);
        return qsizetype(_mm_cvtsi128_si64(halves) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    };
    while (pos + 17 <= size) {
        __m128i lfs = zero;
        __m128i crs = zero;
        __m128i pairs = zero;
        for (int round = 0; round < 255 && pos + 17 <= size; ++round, pos += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + 1));
            const __m128i isCr = _mm_cmpeq_epi8(chunk, cr);
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(chunk, lf));
            crs = _mm_sub_epi8(crs, isCr);
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
        }
        counts.lf += sum(lfs);
        counts.cr += sum(crs);
        counts.crlf += sum(pairs);
    }
#endif
    for (; pos < size; ++pos) {
        counts.lf += data[pos] == '\n' ? 1 : 0;
        counts.cr += data[pos] == '\r' ? 1 : 0;
        counts.crlf += data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n' ? 1 : 0;
    }
    return counts;
}

namespace {

// The first "[" from pos on that may begin a header: at textStart, or after a line
// ending or a blank. A "[" after any other byte, such as the second byte of a code page
// 932 character, is passed over without a call per "[".
qsizetype nextBracketAfterSpace(const char* data, qsizetype textStart, qsizetype pos, qsizetype size) {
    if (pos == textStart && pos < size && data[pos] == '[')
        return pos;
    pos = std::max(pos, textStart + 1);
#ifdef __SSE2__
    const __m128i bracket = _mm_set1_epi8('[');
    // Tab, LF, VT, FF and CR are 9 to 13.
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i fromTab = _mm_set1_epi8(4);
    const __m128i space = _mm_set1_epi8(' ');
    for (; pos + 32 <= size; pos += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + 16));
        const unsigned brackets = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(low, bracket))) |
                                  unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(high, bracket))) << 16;
        if (brackets == 0)
            continue;
        auto spaces = [&](const char* at) {
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
            const __m128i aboveTab = _mm_sub_epi8(before, tab);
            const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(aboveTab, fromTab), aboveTab);
            return unsigned(_mm_movemask_epi8(_mm_or_si128(controls, _mm_cmpeq_epi8(before, space))));
        };
        const unsigned hits = brackets & (spaces(data + pos) | spaces(data + pos + 16) << 16);
        if (hits != 0)
            return pos + std::countr_zero(hits);
    }
#endif
    for (; pos < size; ++pos) {
        if (data[pos] == '[' && (IniNames::isBlank(data[pos - 1]) || data[pos - 1] == '\n'))
            return pos;
    }
    return -1;
}

} // namespace

qsizetype IniLineScanner::nextBracketLine(const char* data, qsizetype textStart, qsizetype& from, qsizetype size) {
    // A header is the one line whose first non-blank is "[": look only where one is.
    while (from < size) {
        const qsizetype bracket = nextBracketAfterSpace(data, textStart, from, size);
        if (bracket < 0) {
            from = size;
            return -1;
        }
        from = bracket + 1;
        qsizetype lineStart = bracket;
        while (lineStart > textStart && data[lineStart - 1] != '\n' && data[lineStart - 1] != '\r' &&
               IniNames::isBlank(data[lineStart - 1]))
            --lineStart;
        if (lineStart == textStart || data[lineStart - 1] == '\n' || data[lineStart - 1] == '\r')
            return lineStart;
    }
    return -1;
}
