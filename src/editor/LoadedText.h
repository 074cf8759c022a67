#pragma once

#include "platform/Cp932.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a loader put into a field: the file's bytes and the text shown for them.
// Text the author left as it was goes back as those bytes, even where they are not
// valid code page 932 or where two codes show as one character.
class LoadedText {
public:
    LoadedText() = default;
    explicit LoadedText(const QByteArray& bytes) : m_bytes(bytes), m_text(Cp932::toUnicode(bytes)) {}
    LoadedText(const QByteArray& bytes, const QString& shown) : m_bytes(bytes), m_text(shown) {}

    const QByteArray& bytes() const { return m_bytes; }
    const QString& text() const { return m_text; }

    // Nothing when the field's text holds a character code page 932 cannot represent.
    std::optional<QByteArray> bytesFor(const QString& current) const {
        if (current == m_text)
            return m_bytes;
        return Cp932::fromUnicode(current);
    }

private:
    QByteArray m_bytes;
    QString m_text;
};
