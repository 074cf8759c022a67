#include "JsonWriter.h"

#include <algorithm>
#include <utility>

namespace {

char hexDigit(uint value) {
    return value < 10 ? char('0' + value) : char('a' + value - 10);
}

void appendEscape(QByteArray& out, char16_t unit) {
    const char escaped[] = {'\\',
                            'u',
                            hexDigit((unit >> 12) & 0xF),
                            hexDigit((unit >> 8) & 0xF),
                            hexDigit((unit >> 4) & 0xF),
                            hexDigit(unit & 0xF)};
    out.append(escaped, sizeof escaped);
}

} // namespace

JsonWriter::JsonWriter(int depth) : m_depth(depth) {}

void JsonWriter::newLine(int depth) {
    static constexpr char spaces[] = "                                ";
    m_text.append('\n');
    for (qsizetype left = qsizetype(depth) * 4; left > 0; left -= qsizetype(sizeof spaces - 1))
        m_text.append(spaces, std::min(left, qsizetype(sizeof spaces - 1)));
}

void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.isEmpty())
        return;
    if (m_filled.last())
        m_text.append(',');
    m_filled.last() = true;
    newLine(m_depth);
}

void JsonWriter::beginObject() {
    beforeValue();
    m_text.append('{');
    m_filled.append(false);
    ++m_depth;
}

void JsonWriter::endObject() {
    --m_depth;
    m_filled.removeLast();
    newLine(m_depth);
    m_text.append('}');
}

void JsonWriter::beginArray() {
    beforeValue();
    m_text.append('[');
    m_filled.append(false);
    ++m_depth;
}

void JsonWriter::endArray() {
    --m_depth;
    m_filled.removeLast();
    newLine(m_depth);
    m_text.append(']');
}

void JsonWriter::key(QLatin1StringView name) {
    beforeValue();
    m_text.append('"').append(name.data(), name.size()).append("\": ");
    m_afterKey = true;
}

void JsonWriter::value(QStringView text) {
    beforeValue();
    appendString(m_text, text);
}

void JsonWriter::value(qint64 number) {
    beforeValue();
    m_text.append(QByteArray::number(number));
}

void JsonWriter::value(bool flag) {
    beforeValue();
    m_text.append(flag ? "true" : "false");
}

QByteArray JsonWriter::take() {
    return std::exchange(m_text, QByteArray());
}

void JsonWriter::appendString(QByteArray& out, QStringView text) {
    out.append('"');
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        // Runs that need no escape go out in one piece.
        const char16_t* plain = unit;
        while (plain != end && *plain >= 0x20 && *plain < 0x80 && *plain != '"' && *plain != '\\')
            ++plain;
        if (plain != unit) {
            const qsizetype from = out.size();
            out.resize(from + (plain - unit));
            char* to = out.data() + from;
            for (; unit != plain; ++unit)
                *to++ = char(*unit);
            continue;
        }
        const char16_t u = *unit++;
        if (u < 0x80) {
            switch (u) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                appendEscape(out, u);
            }
        } else if (u < 0x800) {
            out.append(char(0xC0 | (u >> 6))).append(char(0x80 | (u & 0x3F)));
        } else if (u < 0xD800 || u > 0xDFFF) {
            out.append(char(0xE0 | (u >> 12))).append(char(0x80 | ((u >> 6) & 0x3F))).append(char(0x80 | (u & 0x3F)));
        } else if (u <= 0xDBFF && unit != end && *unit >= 0xDC00 && *unit <= 0xDFFF) {
            const char32_t code = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(*unit++) - 0xDC00);
            out.append(char(0xF0 | (code >> 18)))
                .append(char(0x80 | ((code >> 12) & 0x3F)))
                .append(char(0x80 | ((code >> 6) & 0x3F)))
                .append(char(0x80 | (code & 0x3F)));
        } else {
            // A lone surrogate has no UTF-8 form.
            appendEscape(out, u);
        }
    }
    out.append('"');
}
