/*
 * Parses a signed 32-bit integer from bytes. It skips leading spaces and tabs, then takes an
 * optional sign, then decimal digits, or hex digits after "$", "0x" or "0X". It returns nothing
 * for any other character (trailing blanks included), for a missing digit run, or for a value
 * outside qint32.
 */
#include "IntegerText.h"

#include <limits>

std::optional<qint32> parseInteger(const QByteArray& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    // The magnitude of the most negative value is one more than the largest positive one.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // The check runs after every digit, so the 64-bit magnitude stays below limit*16+15 and
        // cannot overflow: "-2147483648" passes against a limit of 2147483648, while "2147483648"
        // fails against 2147483647.
        if (magnitude > limit)
            return std::nullopt;
    }
    return qint32(negative ? -magnitude : magnitude);
}
