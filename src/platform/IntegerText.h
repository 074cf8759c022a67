#pragma once

#include <QByteArray>
#include <optional>

// The profile integer rule: optional leading blanks, optional sign, then decimal
// digits, or hex digits after "$" or "0x"; the whole text must be the number and
// fit a signed 32-bit integer.
std::optional<qint32> parseInteger(const QByteArray& text);
