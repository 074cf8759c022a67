#include "JsonDuplicates.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// A member name as the JSON gives it. A plain ASCII name is its bytes, compared as they
// are; one with escapes or other characters is compared decoded, as QJsonDocument keeps it.
struct Name {
    QByteArrayView raw;
    QString decoded;
    bool plain = true;

    QString text() const { return plain ? QString::fromLatin1(raw) : decoded; }
    bool operator==(const Name& other) const {
        return plain && other.plain ? raw == other.raw : text() == other.text();
    }
};

// A container being read: an object with the names seen so far and the name of the
// member being read, or an array with the index of its element being read. Levels are
// kept for reuse, so a scan of many small objects allocates nothing for them.
struct Level {
    bool object = false;
    Name name;
    int index = 0;
    bool expectsName = false;

    void reset(bool isObject) {
        object = isObject;
        name = Name();
        index = 0;
        expectsName = isObject;
        m_few.clear();
        m_many.clear();
    }
    // False when the object has that name already.
    bool addName(const Name& text) {
        // Most objects hold a few members: a short list is searched faster than a set is
        // built, and a set keeps an object of many members linear.
        if (m_many.isEmpty() && m_few.size() < 16) {
            if (std::find(m_few.cbegin(), m_few.cend(), text) != m_few.cend())
                return false;
            m_few.push_back(text);
            return true;
        }
        if (m_many.isEmpty()) {
            for (const Name& name : m_few)
                m_many.insert(name.text());
        }
        const qsizetype before = m_many.size();
        m_many.insert(text.text());
        return m_many.size() > before;
    }

private:
    std::vector<Name> m_few;
    QSet<QString> m_many;
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The string that starts at the quote at, decoded; at moves past its closing quote.
QString readString(const QByteArray& json, qsizetype& at) {
    QString text;
    qsizetype from = ++at;
    while (at < json.size() && json[at] != '"') {
        if (json[at] != '\\') {
            ++at;
            continue;
        }
        text += QString::fromUtf8(json.constData() + from, at - from);
        const char escape = at + 1 < json.size() ? json[at + 1] : '\0';
        at += 2;
        switch (escape) {
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'u': {
            char16_t unit = 0;
            for (int i = 0; i < 4 && at < json.size(); ++i, ++at)
                unit = char16_t(unit * 16 + hexDigit(json[at]));
            text += QChar(unit);
            break;
        }
        default:
            text += QLatin1Char(escape);
            break;
        }
        from = at;
    }
    text += QString::fromUtf8(json.constData() + from, at - from);
    ++at;
    return text;
}

// Moves at past the string that starts at the quote at.
void skipString(const QByteArray& json, qsizetype& at) {
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] == '\\')
            ++at;
    }
    ++at;
}

// The name that starts at the quote at; at moves past its closing quote.
Name readName(const QByteArray& json, qsizetype& at) {
    const qsizetype from = at;
    Name name;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] == '\\' || uchar(json[at]) >= 0x80) {
            at = from;
            name.plain = false;
            name.decoded = readString(json, at);
            return name;
        }
    }
    name.raw = QByteArrayView(json.constData() + from + 1, at - from - 1);
    ++at;
    return name;
}

QString placeOf(const std::vector<Level>& levels, std::size_t depth) {
    QString place;
    for (std::size_t i = 0; i < depth; ++i) {
        const Level& level = levels[i];
        if (level.object)
            place += (place.isEmpty() ? QString() : QStringLiteral(".")) + level.name.text();
        else
            place += QStringLiteral("[%1]").arg(level.index);
    }
    return place;
}

} // namespace

std::optional<QString> JsonDuplicates::first(const QByteArray& json) {
    std::vector<Level> levels;
    std::size_t depth = 0;
    for (qsizetype at = 0; at < json.size();) {
        const char c = json[at];
        if (c == '"') {
            if (depth == 0 || !levels[depth - 1].object || !levels[depth - 1].expectsName) {
                skipString(json, at);
                continue;
            }
            Level& level = levels[depth - 1];
            level.name = readName(json, at);
            level.expectsName = false;
            if (!level.addName(level.name))
                return placeOf(levels, depth);
            continue;
        }
        if (c == '{' || c == '[') {
            if (depth == levels.size())
                levels.emplace_back();
            levels[depth++].reset(c == '{');
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth > 0) {
            Level& level = levels[depth - 1];
            if (level.object)
                level.expectsName = true;
            else
                ++level.index;
        }
        ++at;
    }
    return std::nullopt;
}
