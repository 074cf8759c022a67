#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the ini harnesses make of their input: names and values the writer accepts and
// that read back as written, and a check that stops the run.
namespace IniFuzzInput {

void check(bool condition);

// No blanks at the ends, no line breaks, nothing that would make the line a header or
// comment. Double-byte characters and half-width katakana stay, except a pair whose
// trail byte is a bracket; no UTF-8 mark at its start. At most 16 bytes.
QByteArray saneName(QByteArrayView bytes);

// No line break, no blank or quote at its ends; double-byte characters are never split.
// At most 64 bytes.
QByteArray saneValue(QByteArrayView bytes);

} // namespace IniFuzzInput
