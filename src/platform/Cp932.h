#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Code page 932 as Windows maps it (0x5C is the backslash, 0x8160 is U+FF5E, NEC and
// IBM extension rows included). Text crosses between file bytes and widgets only here.
namespace Cp932 {

// Bytes that are not valid code page 932 come out as U+FFFD, one per bad byte.
QString toUnicode(const QByteArray& bytes);

// Nothing when a character has no code page 932 form (an emoji, say).
std::optional<QByteArray> fromUnicode(const QString& text);

// As the ANSI functions convert: a character without a code page 932 form becomes '?'.
QByteArray fromUnicodeLossy(const QString& text);

// Leading and trailing bytes 0..32 removed; a full-width space (0x81 0x40) stays.
QByteArray trimmed(const QByteArray& bytes);

} // namespace Cp932
