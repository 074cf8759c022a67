#include "JsonDuplicates.h"

#include <QList>
#include <QSet>

namespace {

// A container being read: an object with the names seen so far and the name of the
// member being read, or an array with the index of its element being read.
struct Level {
    bool object = false;
    QString name;
    int index = 0;
    bool expectsName = false;

    // False when the object has that name already.
    bool addName(const QString& text) {
        // Most objects hold a few members: a short list is searched faster than a set is
        // built, and a set keeps an object of many members linear.
        if (m_many.isEmpty() && m_few.size() < 16) {
            if (m_few.contains(text))
                return false;
            m_few.append(text);
            return true;
        }
        if (m_many.isEmpty())
            m_many = QSet<QString>(m_few.cbegin(), m_few.cend());
        const qsizetype before = m_many.size();
        m_many.insert(text);
        return m_many.size() > before;
    }

private:
    QList<QString> m_few;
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

QString placeOf(const QList<Level>& levels) {
    QString place;
    for (const Level& level : levels) {
        if (level.object)
            place += (place.isEmpty() ? QString() : QStringLiteral(".")) + level.name;
        else
            place += QStringLiteral("[%1]").arg(level.index);
    }
    return place;
}

} // namespace

std::optional<QString> JsonDuplicates::first(const QByteArray& json) {
    QList<Level> levels;
    for (qsizetype at = 0; at < json.size();) {
        const char c = json[at];
        if (c == '"') {
            if (levels.isEmpty() || !levels.last().object || !levels.last().expectsName) {
                skipString(json, at);
                continue;
            }
            Level& level = levels.last();
            level.name = readString(json, at);
            level.expectsName = false;
            if (!level.addName(level.name))
                return placeOf(levels);
            continue;
        }
        if (c == '{' || c == '[') {
            Level level;
            level.object = c == '{';
            level.expectsName = level.object;
            levels.append(level);
        } else if ((c == '}' || c == ']') && !levels.isEmpty()) {
            levels.removeLast();
        } else if (c == ',' && !levels.isEmpty()) {
            Level& level = levels.last();
            if (level.object)
                level.expectsName = true;
            else
                ++level.index;
        }
        ++at;
    }
    return std::nullopt;
}
