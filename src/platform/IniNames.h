#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Name and blank rules shared by the profile reader and writer.
namespace IniNames {

// The blanks the profile functions skip around names and values.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// First byte of a double-byte code page 932 character.
inline bool isLeadByte(char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The blanks above removed around a name or value, as the profile functions read and
// write them; deliberately not the trim of a field's text (Cp932::trimmed), which also
// takes the other control bytes and the line feed.
QByteArrayView trimmed(QByteArrayView text);

// True when two names, as they stand in a file (code page 932, or UTF-8 when utf8 is
// set), name the same section or key: letter case aside, second bytes of double-byte
// characters compared as they are.
bool equalNames(QByteArrayView a, QByteArrayView b, bool utf8);
// A hash under which names that equalNames finds equal meet, in either encoding.
quint32 hashName(QByteArrayView name);
// Where "]" closes a header's name in text that starts with "[": the line's last "]"
// that is no second byte of a double-byte character; -1 when nothing closes it.
qsizetype closingBracket(QByteArrayView text, bool utf8);
// A value without the blanks around it, Ctrl-Z (0x1A) counted as one there, as the
// profile functions read values (names keep it).
QByteArrayView trimmedValue(QByteArrayView text);
// True when the key-name list's own lookup (ValueExists) takes two names as the same:
// letter case aside beyond ASCII too ("ＣＤ" and "ｃｄ"), where the other lookups fold
// ASCII letters only (equalNames).
bool equalNamesFolded(QByteArrayView a, QByteArrayView b, bool utf8);

} // namespace IniNames
