#pragma once

#include <QByteArray>
#include <optional>

// How the bytes of a profile file are text. A file that starts with a UTF-16 byte-order
// mark (either byte order) is that text throughout; the document layer reads it as UTF-8
// behind a UTF-8 mark, converted here at the file boundary and back on writing, mark and
// byte order kept. Valid UTF-16 survives the round trip byte for byte. Any other file
// goes to and from the document unchanged.
class FileEncoding {
public:
    static FileEncoding of(const QByteArray& fileBytes);

    // The bytes for the document; nothing for UTF-16 that is not valid (an odd number of
    // bytes, a lone surrogate), which could not be written back as it was.
    std::optional<QByteArray> toDocument(const QByteArray& fileBytes) const;
    // The bytes for the file; nothing when a UTF-16 file's document is not valid UTF-8.
    std::optional<QByteArray> toFile(const QByteArray& documentBytes) const;
    // True when the file holds the document's bytes as they are, so both convert by copying.
    bool keepsBytes() const { return m_kind == Kind::Bytes; }

private:
    enum class Kind { Bytes, Utf16LittleEndian, Utf16BigEndian };
    explicit FileEncoding(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};
