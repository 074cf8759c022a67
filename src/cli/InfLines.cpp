/*
 * Splits an update information file's bytes into numbered lines and classifies each one as blank,
 * comment, section header, key or other. Each line is tied to the section it lies in.
 * sectionsBeyondGap then checks the collected headers against the parsed IniDocument to find Soft
 * sections that the entry numbering never reaches.
 */
#include "InfLines.h"

#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "platform/IniNames.h"

#include <QRegularExpression>

namespace {

QByteArray stripBlanks(const QByteArray& text) {
    return IniNames::trimmed(text).toByteArray();
}

// Removes one pair of matching quotes, double or single: "abc" becomes abc, while 'abc" stays as
// it is because its ends differ.
QByteArray unquoted(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

InfLines::InfLines(const QByteArray& bytes) {
    const QList<QByteArray> texts = bytes.split('\n');
    // A final LF ends the last line rather than starting an empty one.
    const qsizetype count = bytes.endsWith('\n') ? texts.size() - 1 : texts.size();
    for (qsizetype i = 0; i < count; ++i) {
        Line line;
        line.number = int(i + 1);
        line.text = texts[i];
        if (line.text.endsWith('\r'))
            line.text.chop(1);
        // Before the first header the index is -1, and later lines take the last header seen; a
        // header line is moved onto its own section below.
        line.section = int(m_sections.size()) - 1;
        const QByteArray stripped = stripBlanks(line.text);
        const qsizetype close = stripped.indexOf(']');
        if (stripped.isEmpty()) {
            line.kind = Kind::Blank;
        } else if (stripped.startsWith(';')) {
            line.kind = Kind::Comment;
        } else if (stripped.startsWith('[') && close > 0) {
            line.kind = Kind::Header;
            line.name = stripBlanks(stripped.mid(1, close - 1));
            m_sections << Section{line.name, line.number};
            line.section = int(m_sections.size()) - 1;
        } else if (!stripped.startsWith('[')) {
            // A line without '=' still becomes a key named by its whole text, with hasEquals
            // false; a line like =x has an empty name and becomes Other.
            const qsizetype equals = stripped.indexOf('=');
            line.hasEquals = equals >= 0;
            line.name = stripBlanks(equals >= 0 ? stripped.left(equals) : stripped);
            line.value = equals >= 0 ? unquoted(stripBlanks(stripped.mid(equals + 1))) : QByteArray();
            line.kind = line.name.isEmpty() ? Kind::Other : Kind::Key;
        }
        m_lines << line;
    }
}

QList<InfLines::Section> InfLines::sectionsBeyondGap(const IniDocument& document) const {
    // Matches Soft followed by up to nine digits with no leading zero, in any case. With reachable
    // 2, Soft4 is reported, while Soft2 and Soft02 are not.
    static const QRegularExpression softName(QStringLiteral("^soft([1-9][0-9]{0,8})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const qsizetype reachable = softEntryRows(document).size();
    QList<Section> result;
    QList<QByteArray> seen;
    for (const Section& section : m_sections) {
        const QByteArray folded = IniNames::fold(section.name);
        if (seen.contains(folded))
            continue;
        seen << folded;
        const QRegularExpressionMatch match = softName.match(QString::fromLatin1(section.name));
        if (match.hasMatch() && match.captured(1).toLongLong() > reachable && document.SectionExists(section.name))
            result << section;
    }
    return result;
}
