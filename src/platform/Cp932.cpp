#include "Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <string>

namespace {

// glibc's "CP932" table matches Windows for every double-byte code; Qt's codec does not.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts what it can; on an unconvertible input sequence, returns false with
    // `in`/`inLeft` pointing at it.
    bool convert(char*& in, size_t& inLeft, std::string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char buffer[4096];
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            return false;
        }
        return true;
    }

    // The one character the bytes decode to, 0 when they are not exactly one.
    char16_t decodeOne(const char* bytes, size_t n) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(bytes);
        size_t inLeft = n;
        char out[8];
        char* dst = out;
        size_t dstLeft = sizeof out;
        const size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
        if (rc == static_cast<size_t>(-1) || inLeft != 0 || dst - out != 2)
            return 0;
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    }

private:
    iconv_t m_cd;
};

// Single bytes the converter's table leaves out, with the characters Windows gives them.
struct SingleByte {
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByte kExtraSingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

// Characters that encode to bytes which decode to another character.
constexpr char16_t kOneWayCharacters[] = {
    0x301C, 0x2016, 0x2212, 0x2014, 0x00A2, 0x00A3, 0x00AC, 0x00A5, 0x203E,
};

char16_t unitAt(const char* in) {
    return static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
}

char16_t singleByteUnit(unsigned char byte) {
    const auto extra = std::find_if(std::begin(kExtraSingleBytes), std::end(kExtraSingleBytes),
                                    [byte](const SingleByte& single) { return single.byte == byte; });
    return extra != std::end(kExtraSingleBytes) ? extra->unit : u'\uFFFD';
}

// The converter's characters, read from it one byte or one lead byte's row at a time as
// text first needs them: a converter call per value cost several times its bytes.
// A character decodes by its own bytes alone, so reading them one by one gives what
// converting the whole text gives.
class DecodeTable {
public:
    bool valid() const { return m_converter.valid(); }
    // The character of a byte on its own; 0 when it is none (a lead byte, an undefined one).
    char16_t single(unsigned char byte) {
        if (!m_singlesRead) {
            m_singlesRead = true;
            for (int b = 0x80; b < 0x100; ++b) {
                const char in = static_cast<char>(b);
                m_single[b - 0x80] = m_converter.decodeOne(&in, 1);
            }
        }
        return m_single[byte - 0x80];
    }
    // The character of a lead and a trail byte; 0 when they are none.
    char16_t pair(unsigned char lead, unsigned char trail) {
        std::unique_ptr<char16_t[]>& row = m_rows[lead - 0x80];
        if (!row) {
            row = std::make_unique<char16_t[]>(256);
            for (int t = 0; t < 256; ++t) {
                const char in[] = {static_cast<char>(lead), static_cast<char>(t)};
                row[t] = m_converter.decodeOne(in, 2);
            }
        }
        return row[trail];
    }

private:
    Converter m_converter{"UTF-16LE", "CP932"};
    bool m_singlesRead = false;
    char16_t m_single[128] = {};
    std::unique_ptr<char16_t[]> m_rows[128];
};

} // namespace

namespace Cp932 {

bool isAvailable() {
    // The trail byte 0x5C of 0x955C and the code 0x8160 (U+FF5E here, U+301C in plain
    // Shift_JIS) tell a working code page 932 table from a missing or different one.
    const std::string bytes("\x95\x5C\x81\x60");
    const std::string text("\x68\x88\x5E\xFF", 4);
    Converter decoder("UTF-16LE", "CP932");
    Converter encoder("CP932", "UTF-16LE");
    if (!decoder.valid() || !encoder.valid())
        return false;
    std::string decoded;
    std::string input = bytes;
    char* in = input.data();
    size_t inLeft = input.size();
    if (!decoder.convert(in, inLeft, decoded) || decoded != text)
        return false;
    std::string encoded;
    in = decoded.data();
    inLeft = decoded.size();
    return encoder.convert(in, inLeft, encoded) && encoded == bytes;
}

QString toUnicode(const QByteArray& bytes) {
    // The single-byte range below 0x80 is plain ASCII in code page 932.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    thread_local DecodeTable table;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = in + bytes.size();
    while (in != end) {
        const unsigned char byte = *in++;
        if (!table.valid()) {
            // Without a converter no byte converts, ASCII ones neither.
            *to++ = singleByteUnit(byte);
        } else if (byte < 0x80) {
            *to++ = byte;
        } else if (const char16_t single = table.single(byte)) {
            *to++ = single;
        } else if (const char16_t pair = in != end ? table.pair(byte, *in) : 0) {
            *to++ = pair;
            ++in;
        } else {
            // One character for a byte that starts no valid code; the next byte starts afresh.
            *to++ = singleByteUnit(byte);
        }
    }
    text.resize(to - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

namespace {

std::optional<QByteArray> encode(const QString& text, bool lossy) {
    thread_local Converter encoder("CP932", "UTF-16LE");
    QString input = text;
    if (lossy) {
        for (QChar& c : input) {
            if (std::find(std::begin(kOneWayCharacters), std::end(kOneWayCharacters), c.unicode()) !=
                std::end(kOneWayCharacters))
                c = u'?';
        }
    }
    char* in = reinterpret_cast<char*>(input.data());
    size_t inLeft = static_cast<size_t>(input.size()) * 2;
    std::string out;
    while (!encoder.convert(in, inLeft, out)) {
        const char16_t unit = unitAt(in);
        const auto extra = std::find_if(std::begin(kExtraSingleBytes), std::end(kExtraSingleBytes),
                                        [unit](const SingleByte& single) { return single.unit == unit; });
        if (extra != std::end(kExtraSingleBytes)) {
            out.push_back(static_cast<char>(extra->byte));
            in += 2;
            inLeft -= 2;
            continue;
        }
        if (!lossy)
            return std::nullopt;
        out.push_back('?');
        // A surrogate pair is one character; a lone high surrogate is one on its own and
        // the character after it is still converted.
        const bool pair =
            unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4 && unitAt(in + 2) >= 0xDC00 && unitAt(in + 2) <= 0xDFFF;
        const size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

std::optional<QByteArray> fromUnicode(const QString& text) {
    return encode(text, false);
}

QStringList unstorableCharacters(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!fromUnicode(character) && !found.contains(character))
            found << character;
    }
    return found;
}

QByteArray fromUnicodeLossy(const QString& text) {
    return *encode(text, true);
}

namespace {

template <typename Text, typename Code> Text trimmedBy(const Text& text, Code code) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && code(text[begin]) <= 32)
        ++begin;
    while (end > begin && code(text[end - 1]) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QByteArray trimmed(const QByteArray& bytes) {
    return trimmedBy(bytes, [](char c) { return uint(static_cast<unsigned char>(c)); });
}

QString trimmed(const QString& text) {
    return trimmedBy(text, [](QChar c) { return uint(c.unicode()); });
}

} // namespace Cp932
