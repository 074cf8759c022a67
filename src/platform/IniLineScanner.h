#pragma once

#include "IniLine.h"
#include "IniNames.h"

#include <QByteArrayView>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Finds lines and line endings in bytes, sixteen bytes at a time where SSE2 is there.
// Knows nothing of what a line means beyond the plain shapes of a header and a key line
// that a walk through many sections looks for; reads no file and throws nothing.
class IniLineScanner {
public:
    // Where the line that starts at pos ends: its first LF or CR, or size.
    static qsizetype lineEnd(const char* data, qsizetype pos, qsizetype size);
    // The line that starts at pos, ending before size at the latest; its kind unset. A CR
    // that is the last byte before size reads as a lone CR.
    static IniLine lineAt(const char* data, qsizetype size, qsizetype pos) {
        return lineBetween(data, size, pos, lineEnd(data, pos, size));
    }
    // The line from pos to end, a line's end that lineEnd gave. Inline, as the scans
    // that find many lines call it once a line.
    static IniLine lineBetween(const char* data, qsizetype size, qsizetype pos, qsizetype end) {
        IniLine line;
        line.offset = quint32(pos);
        line.length = quint32(end - pos);
        if (end < size) {
            if (data[end] == '\n')
                line.ending = IniEnding::Lf;
            else if (end + 1 < size && data[end + 1] == '\n')
                line.ending = IniEnding::CrLf;
            else
                line.ending = IniEnding::Cr;
        }
        return line;
    }
    // The bytes of a line ending.
    static QByteArrayView endingBytes(IniEnding ending);

    // Line endings in the bytes: LF, CR and, of those, CR LF pairs.
    struct EndingCounts {
        qsizetype lf = 0;
        qsizetype cr = 0;
        qsizetype crlf = 0;
    };
    static EndingCounts countEndings(const char* data, qsizetype size);

    // Where the first "]" from pos on is, when no line ending and no byte of 0x80 or more
    // comes before it within the first sixteen bytes, or at all when fewer bytes are
    // left; -1 otherwise. When a line ending follows the "]" within those sixteen bytes,
    // lineEnd is where the first one is, so that a short header takes one look; -1
    // otherwise.
    static qsizetype asciiBracketClose(const char* data, qsizetype pos, qsizetype size, qsizetype& lineEnd);
    // True when the line at pos, within the sixteen bytes from there, has "=" after a
    // first byte that is neither a blank, a line ending, ";", "[" nor "=": a key line
    // whose name is shorter than sixteen bytes. False says nothing; the line is to be
    // read the slow way.
    static bool isShortKeyLine(const char* data, qsizetype pos, qsizetype size);

    // Where the next line from position from on begins whose first non-blank is "[", a
    // header at first sight; -1 when there is none before size. Lines begin at textStart
    // at the earliest; from moves past the "[" found.
    static qsizetype nextBracketLine(const char* data, qsizetype textStart, qsizetype& from, qsizetype size);
};

// Inline, as the walk through a file's sections calls them once a section.
inline qsizetype IniLineScanner::asciiBracketClose(const char* data, qsizetype pos, qsizetype size,
                                                   qsizetype& lineEnd) {
    lineEnd = -1;
#ifdef __SSE2__
    if (pos + 16 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const unsigned close = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(']'))));
        const unsigned ends = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')))));
        const unsigned stop = ends | unsigned(_mm_movemask_epi8(chunk));
        const unsigned first = close & -close;
        if (close == 0 || (stop & (first - 1)) != 0)
            return -1;
        if (const unsigned after = ends & ~(first - 1); after != 0)
            lineEnd = pos + std::countr_zero(after);
        return pos + std::countr_zero(close);
    }
#endif
    for (; pos < size; ++pos) {
        const char c = data[pos];
        if (c == ']')
            return pos;
        if (c == '\n' || c == '\r' || quint8(c) >= 0x80)
            return -1;
    }
    return -1;
}

inline bool IniLineScanner::isShortKeyLine(const char* data, qsizetype pos, qsizetype size) {
#ifdef __SSE2__
    if (pos + 16 <= size) {
        const char first = data[pos];
        if (IniNames::isBlank(first) || first == '\n' || first == ';' || first == '[' || first == '=')
            return false;
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const unsigned equals = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('='))));
        const unsigned ends = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')))));
        return equals != 0 && (ends & ((equals & -equals) - 1)) == 0;
    }
#endif
    Q_UNUSED(data);
    Q_UNUSED(pos);
    Q_UNUSED(size);
    return false;
}
