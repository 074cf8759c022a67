/*
 * Applies the byte rules for names and values. It trims the profile blanks and compares names with
 * ASCII letter case folded, except inside code page 932 double-byte characters. Its hash agrees
 * with that comparison. It also finds a header's closing bracket and compares names
 * case-insensitively beyond ASCII by decoding them.
 */
#include "IniNames.h"

#include "Cp932.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace IniNames {

namespace {

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool equalNames(QByteArrayView a, QByteArrayView b, bool utf8) {
    if (a.size() != b.size())
        return false;
    // An empty view may hold no pointer at all, which memcmp must not be given.
    if (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // In code page 932 a lead byte and the byte after it are compared exactly, so a second
        // byte in the range of "A" to "Z" is not lowered.
        if (!utf8 && isLeadByte(a[i])) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
                return false;
            ++i;
        } else if (lowered(a[i]) != lowered(b[i])) {
            return false;
        }
    }
    return true;
}

quint32 hashName(QByteArrayView name) {
    // Every ASCII capital lowered, second bytes of double-byte characters too: names
    // that equalNames finds equal still meet, and eight bytes go at a time.
    constexpr quint64 ones = 0x0101010101010101u;
    auto loweredWord = [](quint64 bytes) {
        const quint64 low = bytes & (ones * 0x7F);
        // Per byte: the first sum sets the top bit when low is "A" or above, the second when low
        // is past "Z", and ~bytes keeps only bytes below 0x80. No sum carries into the next byte,
        // as low is at most 0x7F. For "Q" (0x51) the sums are 0x90 and 0x76, so bit 0x20 is added,
        // giving "q".
        const quint64 capital = (low + ones * (0x80 - 'A')) & ~(low + ones * (0x80 - 'Z' - 1)) & ~bytes & (ones * 0x80);
        return bytes | (capital >> 2);
    };
    auto mix = [](quint64 hash, quint64 bytes) {
        hash = (hash ^ bytes) * 0x9E3779B97F4A7C15u;
        return hash ^ (hash >> 29);
    };
    // Seeded with the length, so "a" and "a" followed by a zero byte, whose tail words match,
    // still hash apart.
    quint64 hash = quint64(name.size());
    qsizetype i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        quint64 bytes;
        std::memcpy(&bytes, name.data() + i, 8);
        hash = mix(hash, loweredWord(bytes));
    }
    if (i < name.size()) {
        // The last one to seven bytes, lowest first, with the rest of the word zero.
        quint64 bytes = 0;
        for (qsizetype shift = 0; i < name.size(); ++i, shift += 8)
            bytes |= quint64(quint8(name[i])) << shift;
        hash = mix(hash, loweredWord(bytes));
    }
    return quint32(hash ^ (hash >> 32));
}

qsizetype closingBracket(QByteArrayView text, bool utf8) {
    // The name runs to the line's last "]": "[a]b]" is section "a]b".
    qsizetype last = -1;
    // Starts after the "[" and skips the second byte of each double-byte character, whose value
    // may be that of "]".
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == ']')
            last = i;
        else if (!utf8 && isLeadByte(text[i]))
            ++i;
    }
    return last;
}

QByteArrayView trimmedValue(QByteArrayView text) {
    auto blank = [](char c) { return isBlank(c) || c == '\x1A'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool equalNamesFolded(QByteArrayView a, QByteArrayView b, bool utf8) {
    if (equalNames(a, b, utf8))
        return true;
    auto ascii = [](QByteArrayView name) {
        return std::all_of(name.begin(), name.end(), [](char c) { return quint8(c) < 0x80; });
    };
    // Folding case beyond ASCII cannot make two ASCII names equal when equalNames did not, so
    // nothing is decoded.
    if (ascii(a) && ascii(b))
        return false;
    auto text = [utf8](QByteArrayView name) {
        return utf8 ? QString::fromUtf8(name) : Cp932::toUnicode(name.toByteArray());
    };
    return text(a).compare(text(b), Qt::CaseInsensitive) == 0;
}

} // namespace IniNames
