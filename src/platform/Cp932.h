#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Code page 932 as Windows maps it (0x5C is the backslash, 0x8160 is U+FF5E, NEC and
// IBM extension rows included). Text crosses between file bytes and widgets only here.
//
// The single bytes the table leaves undefined decode as Windows decodes them and encode
// back to the same byte: 0x80 is U+0080, 0xA0 is U+F8F0, 0xFD, 0xFE and 0xFF are U+F8F1,
// U+F8F2 and U+F8F3.
//
// Characters with a one-way mapping only (they encode, but the bytes decode to another
// character):
//   U+301C wave dash              -> 0x8160 (decodes as U+FF5E)
//   U+2016 double vertical line   -> 0x8161 (U+2225)
//   U+2212 minus sign             -> 0x817C (U+FF0D)
//   U+2014 em dash                -> 0x815C (U+2015)
//   U+00A2 cent sign              -> 0x8191 (U+FFE0)
//   U+00A3 pound sign             -> 0x8192 (U+FFE1)
//   U+00AC not sign               -> 0x81CA (U+FFE2)
//   U+00A5 yen sign               -> 0x5C   (U+005C)
//   U+203E overline               -> 0x7E   (U+007E)
// Input methods type these forms, so the editors accept them (fromUnicode); the ANSI
// functions convert without best fit and make each a '?' (fromUnicodeLossy).
namespace Cp932 {

// False when the system cannot convert code page 932 (its converter module is missing or
// maps a known pair wrongly); nothing may be edited then.
bool isAvailable();

// Bytes that are not valid code page 932 come out as U+FFFD, one per bad byte.
QString toUnicode(const QByteArray& bytes);

// Nothing when a character has no code page 932 form (an emoji, say).
std::optional<QByteArray> fromUnicode(const QString& text);

// Each character of the text that has no code page 932 form, once, in the order they
// come; a surrogate pair is one character, a lone surrogate one too.
QStringList unstorableCharacters(const QString& text);

// As the ANSI functions convert: a character without a code page 932 form, a character
// with a one-way mapping only, and a lone surrogate each become one '?'.
QByteArray fromUnicodeLossy(const QString& text);

// The trim a field's text gets when it is saved, one rule for the window and the command
// line: leading and trailing bytes 0..32 removed; a full-width space (0x81 0x40) stays.
// Not the profile functions' rule for names and values (IniNames::trimmed).
QByteArray trimmed(const QByteArray& bytes);
// The same on the text before it is converted: characters 0..32, the only ones whose
// code page 932 form has a byte up to 32, so the bytes of the result are the trimmed bytes.
QString trimmed(const QString& text);

} // namespace Cp932
