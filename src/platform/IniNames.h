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

} // namespace IniNames
