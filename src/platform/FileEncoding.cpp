/*
 * Picks a file's encoding from its leading byte-order mark and converts between file bytes and
 * document bytes. UTF-16 files become UTF-8 behind a UTF-8 mark for the document. They go back to
 * UTF-16 one code unit at a time, with the same mark and byte order. Files of every other kind
 * pass through unchanged, and a UTF-8 mark counts as Bytes.
 */
#include "FileEncoding.h"

#include <QString>
#include <QStringView>

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kLittleEndianMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray kBigEndianMark = QByteArrayLiteral("\xFE\xFF");

} // namespace

FileEncoding FileEncoding::of(const QByteArray& fileBytes) {
    if (fileBytes.startsWith(kLittleEndianMark))
        return FileEncoding(Kind::Utf16LittleEndian);
    if (fileBytes.startsWith(kBigEndianMark))
        return FileEncoding(Kind::Utf16BigEndian);
    return FileEncoding(Kind::Bytes);
}

std::optional<QByteArray> FileEncoding::toDocument(const QByteArray& fileBytes) const {
    if (m_kind == Kind::Bytes)
        return fileBytes;
    if (fileBytes.size() % 2 != 0)
        return std::nullopt;
    const bool little = m_kind == Kind::Utf16LittleEndian;
    // Assumes the bytes start with the two-byte mark that chose this encoding; minus one drops it,
    // so 6 file bytes give 2 code units read from offsets 2 to 5.
    QString text(fileBytes.size() / 2 - 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar first = uchar(fileBytes[2 * i + 2]);
        const uchar second = uchar(fileBytes[2 * i + 3]);
        // For example, the bytes 41 00 read little-endian give U+0041, and read big-endian give
        // U+4100.
        text[i] = QChar(little ? char16_t(first | second << 8) : char16_t(first << 8 | second));
    }
    // A lone surrogate fails here, so the document never gets text that could not be written back
    // byte for byte.
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    return kUtf8Mark + text.toUtf8();
}

std::optional<QByteArray> FileEncoding::toFile(const QByteArray& documentBytes) const {
    if (m_kind == Kind::Bytes)
        return documentBytes;
    // The UTF-8 mark is stripped so it is not written as U+FEFF after the UTF-16 mark; bytes
    // without it are taken as they are.
    const QByteArray utf8 = documentBytes.startsWith(kUtf8Mark) ? documentBytes.mid(kUtf8Mark.size()) : documentBytes;
    if (!utf8.isValidUtf8())
        return std::nullopt;
    const QString text = QString::fromUtf8(utf8);
    const bool little = m_kind == Kind::Utf16LittleEndian;
    QByteArray bytes = little ? kLittleEndianMark : kBigEndianMark;
    bytes.reserve(bytes.size() + 2 * text.size());
    // Iterating QChar gives code units, so a surrogate pair is written as its two units in the
    // chosen byte order.
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(little ? low : high);
        bytes.append(little ? high : low);
    }
    return bytes;
}
