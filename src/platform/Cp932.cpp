#include "Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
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

private:
    iconv_t m_cd;
};

} // namespace

namespace Cp932 {

QString toUnicode(const QByteArray& bytes) {
    // The single-byte range below 0x80 is plain ASCII in code page 932.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    thread_local Converter decoder("UTF-16LE", "CP932");
    QByteArray input = bytes;
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    std::string utf16;
    while (!decoder.convert(in, inLeft, utf16)) {
        // One replacement per bad byte, then resynchronise on the next byte.
        utf16.append("\xFD\xFF", 2);
        ++in;
        --inLeft;
    }
    return QString(reinterpret_cast<const QChar*>(utf16.data()), static_cast<qsizetype>(utf16.size() / 2));
}

namespace {

std::optional<QByteArray> encode(const QString& text, bool lossy) {
    thread_local Converter encoder("CP932", "UTF-16LE");
    QString input = text;
    char* in = reinterpret_cast<char*>(input.data());
    size_t inLeft = static_cast<size_t>(input.size()) * 2;
    std::string out;
    while (!encoder.convert(in, inLeft, out)) {
        if (!lossy)
            return std::nullopt;
        out.push_back('?');
        // Skip a whole surrogate pair as one character.
        const char16_t unit =
            static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
        const size_t skip = (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) ? 4 : 2;
        in += skip;
        inLeft -= std::min(skip, inLeft);
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

std::optional<QByteArray> fromUnicode(const QString& text) {
    return encode(text, false);
}

QByteArray fromUnicodeLossy(const QString& text) {
    return *encode(text, true);
}

QByteArray trimmed(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 32)
        --end;
    return bytes.mid(begin, end - begin);
}

} // namespace Cp932
