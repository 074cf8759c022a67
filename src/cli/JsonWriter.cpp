/*
 * Writes indented JSON into one growing byte buffer, using raw pointers. Each call first reserves
 * an upper bound of bytes with room(), puts its separator through beforeValue(), writes its own
 * text, then records where it stopped with done(). The m_filled stack and m_afterKey decide
 * whether a comma and a line break come before a value, and m_depth sets the indent at four spaces
 * a level. take() hands out the text so far and starts again at the front of the same buffer.
 */
#include "JsonWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// value must be below 16; letters come out lower case.
char hexDigit(uint value) {
    return value < 10 ? char('0' + value) : char('a' + value - 10);
}

char* writeEscape(char* to, char16_t unit) {
    *to++ = '\\';
    *to++ = 'u';
    *to++ = hexDigit((unit >> 12) & 0xF);
    *to++ = hexDigit((unit >> 8) & 0xF);
    *to++ = hexDigit((unit >> 4) & 0xF);
    *to++ = hexDigit(unit & 0xF);
    return to;
}

char* writeBytes(char* to, const char* bytes, qsizetype n) {
    std::memcpy(to, bytes, size_t(n));
    return to + n;
}

} // namespace

JsonWriter::JsonWriter(int depth) : m_depth(depth) {}

// Written straight into the text's own bytes: appending byte by byte cost more than
// the text itself for a large file's entries.
char* JsonWriter::room(qsizetype n) {
    // Growth at least doubles, so many small pieces cost amortised linear time: with a size of
    // 100, 90 used and 30 asked for, the buffer becomes 200.
    if (m_text.size() - m_used < n)
        m_text.resize(std::max(2 * m_text.size(), m_used + n));
    return m_text.data() + m_used;
}

// end must lie within the room last asked for, or m_used would pass the buffer's size.
void JsonWriter::done(char* end) {
    m_used = end - m_text.constData();
}

char* JsonWriter::newLine(char* to, int depth) {
    *to++ = '\n';
    const size_t spaces = size_t(depth) * 4;
    std::memset(to, ' ', spaces);
    return to + spaces;
}

char* JsonWriter::beforeValue(char* to) {
    // A member's value goes on the key's line, with no comma or line break.
    if (m_afterKey) {
        m_afterKey = false;
        return to;
    }
    // A value outside any container, such as the document's root, needs no separator.
    if (m_filled.isEmpty())
        return to;
    if (m_filled.last())
        *to++ = ',';
    m_filled.last() = true;
    return newLine(to, m_depth);
}

void JsonWriter::beginObject() {
    char* to = beforeValue(room(separatorBytes() + 1));
    *to++ = '{';
    done(to);
    m_filled.append(false);
    ++m_depth;
}

void JsonWriter::endObject() {
    // Depth drops before the line break, so the closing bracket lines up with the line that opened
    // it; a container always closes on a line of its own.
    --m_depth;
    m_filled.removeLast();
    char* to = newLine(room(separatorBytes() + 1), m_depth);
    *to++ = '}';
    done(to);
}

void JsonWriter::beginArray() {
    char* to = beforeValue(room(separatorBytes() + 1));
    *to++ = '[';
    done(to);
    m_filled.append(false);
    ++m_depth;
}

void JsonWriter::endArray() {
    --m_depth;
    m_filled.removeLast();
    char* to = newLine(room(separatorBytes() + 1), m_depth);
    *to++ = ']';
    done(to);
}

void JsonWriter::key(QLatin1StringView name) {
    // Four bytes beyond the name: its two quotes, the colon and the space.
    char* to = beforeValue(room(separatorBytes() + name.size() + 4));
    *to++ = '"';
    to = writeBytes(to, name.data(), name.size());
    to = writeBytes(to, "\": ", 3);
    done(to);
    m_afterKey = true;
}

void JsonWriter::value(QStringView text) {
    // stringBytes gives the worst case of six bytes per unit, so room never falls short whatever
    // the text holds.
    done(writeString(beforeValue(room(separatorBytes() + stringBytes(text.size()))), text));
}

void JsonWriter::value(qint64 number) {
    const QByteArray digits = QByteArray::number(number);
    done(writeBytes(beforeValue(room(separatorBytes() + digits.size())), digits.constData(), digits.size()));
}

void JsonWriter::value(bool flag) {
    char* to = beforeValue(room(separatorBytes() + 5));
    done(flag ? writeBytes(to, "true", 4) : writeBytes(to, "false", 5));
}

QByteArray JsonWriter::take() {
    // A copy, so that the writer keeps its room for the next piece.
    const QByteArray text(m_text.constData(), m_used);
    m_used = 0;
    return text;
}

void JsonWriter::appendString(QByteArray& out, QStringView text) {
    const qsizetype from = out.size();
    out.resize(from + stringBytes(text.size()));
    // First resized to the worst case, then cut back to the bytes writeString actually wrote.
    out.resize(writeString(out.data() + from, text) - out.constData());
}

char* JsonWriter::writeString(char* to, QStringView text) {
    *to++ = '"';
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        // Printable ASCII is copied as it is, DEL included; only the quote and the backslash need
        // escaping.
        if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
            *to++ = char(u);
        } else if (u < 0x80) {
            switch (u) {
            case '"':
                to = writeBytes(to, "\\\"", 2);
                break;
            case '\\':
                to = writeBytes(to, "\\\\", 2);
                break;
            case '\b':
                to = writeBytes(to, "\\b", 2);
                break;
            case '\f':
                to = writeBytes(to, "\\f", 2);
                break;
            case '\n':
                to = writeBytes(to, "\\n", 2);
                break;
            case '\r':
                to = writeBytes(to, "\\r", 2);
                break;
            case '\t':
                to = writeBytes(to, "\\t", 2);
                break;
            default:
                // Reached only by control units below 0x20 that have no short escape.
                to = writeEscape(to, u);
            }
        } else if (u < 0x800) {
            *to++ = char(0xC0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (u < 0xD800 || u > 0xDFFF) {
            *to++ = char(0xE0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (u <= 0xDBFF && unit != end && *unit >= 0xDC00 && *unit <= 0xDFFF) {
            // A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600, written as four bytes.
            const char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*unit++) - 0xDC00);
            *to++ = char(0xF0 | (code >> 18));
            *to++ = char(0x80 | ((code >> 12) & 0x3F));
            *to++ = char(0x80 | ((code >> 6) & 0x3F));
            *to++ = char(0x80 | (code & 0x3F));
        } else {
            // A lone surrogate has no UTF-8 form.
            to = writeEscape(to, u);
        }
    }
    *to++ = '"';
    return to;
}
