#pragma once

#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What a loader put into a field: the file's bytes and the text shown for them.
// Text the author left as it was goes back as those bytes, even where they are not
// valid code page 932 or where two codes show as one character.
class LoadedText {
public:
    LoadedText() = default;
    LoadedText(const QByteArray& bytes, const QString& shown) : m_bytes(bytes), m_text(shown) {}
    // A whole value shown as ReadString cuts it: left alone, the whole value goes back.
    static LoadedText shownCut(const QByteArray& whole) {
        return LoadedText(whole, Cp932::toUnicode(IniDocument::cutValue(whole)));
    }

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
