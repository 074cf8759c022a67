#include "IniDocument.h"

#include "IniFile.h"
#include "IniNames.h"
#include "IntegerText.h"

#include <cerrno>

namespace {

constexpr qsizetype maxValueBytes = 2047;
// The key-name list: each name and its terminating byte, then one closing byte.
constexpr qsizetype keyListBytes = 16384;

using IniNames::trimmed;

QByteArray cutToLimit(const QByteArray& value) {
    if (value.size() <= maxValueBytes)
        return value;
    qsizetype i = 0;
    while (i < maxValueBytes)
        i += IniNames::isLeadByte(value[i]) ? 2 : 1;
    return value.left(i > maxValueBytes ? maxValueBytes - 1 : maxValueBytes);
}

[[noreturn]] void refuse() {
    throw EIniFileError(QString(), qt_error_string(EINVAL), EINVAL);
}

bool hasLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

} // namespace

IniDocument::IniDocument() = default;

IniDocument IniDocument::parse(const QByteArray& bytes) {
    IniDocument doc;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', pos);
        qsizetype end = lf < 0 ? bytes.size() : lf;
        QByteArray ending;
        if (lf >= 0)
            ending = (end > pos && bytes[end - 1] == '\r') ? QByteArray("\r\n") : QByteArray("\n");
        if (ending.size() == 2)
            --end;
        doc.countEnding(ending, 1);
        Line line = makeLine(bytes.sliced(pos, end - pos), ending);
        if (line.kind == LineKind::Header) {
            QByteArray folded = IniNames::fold(line.name);
            if (!doc.m_sectionIndex.contains(folded))
                doc.m_sectionIndex.insert(folded, doc.m_sections.size());
            doc.m_sections.append(Section{std::move(line), {}, {}, 0, false});
        } else if (doc.m_sections.isEmpty()) {
            doc.m_preamble.append(std::move(line));
        } else {
            doc.m_sections.last().body.append(std::move(line));
        }
        pos = lf < 0 ? bytes.size() : lf + 1;
    }
    for (Section& section : doc.m_sections)
        doc.indexSection(section);
    return doc;
}

QByteArray IniDocument::serialize() const {
    qsizetype size = 0;
    auto measure = [&size](const Line& line) { size += line.text.size() + line.ending.size(); };
    for (const Line& line : m_preamble)
        measure(line);
    for (const Section& section : m_sections) {
        measure(section.header);
        for (const Line& line : section.body)
            measure(line);
    }
    QByteArray out;
    out.reserve(size);
    auto put = [&out](const Line& line) {
        out += line.text;
        out += line.ending;
    };
    for (const Line& line : m_preamble)
        put(line);
    for (const Section& section : m_sections) {
        put(section.header);
        for (const Line& line : section.body)
            put(line);
    }
    return out;
}

QByteArray IniDocument::ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    const Line* line = findKey(section, key);
    if (!line || line->valueStart < 0)
        return def;
    return valueOf(*line);
}

int IniDocument::ReadInteger(const QByteArray& section, const QByteArray& key, int def) const {
    return parseInteger(ReadString(section, key, QByteArray())).value_or(def);
}

bool IniDocument::ReadBool(const QByteArray& section, const QByteArray& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(const QByteArray& section) const {
    const Section* found = findSection(section);
    return found && found->hasListedKey;
}

bool IniDocument::ValueExists(const QByteArray& section, const QByteArray& key) const {
    const Section* found = findSection(section);
    if (!found)
        return false;
    qsizetype index = found->firstKey.value(IniNames::fold(key), -1);
    return index >= 0 && index < found->listEnd;
}

QList<QByteArray> IniDocument::ReadSectionValues(const QByteArray& section) const {
    QList<QByteArray> lines;
    const Section* found = findSection(section);
    if (!found)
        return lines;
    for (qsizetype i = 0; i < found->listEnd; ++i) {
        const Line& line = found->body[i];
        if (line.kind != LineKind::Key || line.valueStart < 0)
            continue;
        QByteArray value = valueOf(line);
        if (!value.isEmpty())
            lines.append(line.name + '=' + value);
    }
    return lines;
}

void IniDocument::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    const QByteArray sectionName = trimmed(section).toByteArray();
    const QByteArray keyName = trimmed(key).toByteArray();
    if (hasLineBreak(sectionName) || sectionName.contains(']') || hasLineBreak(keyName) || keyName.contains('=') ||
        keyName.isEmpty() || keyName.startsWith('[') || keyName.startsWith(';') || hasLineBreak(value))
        refuse();

    const QByteArray ending = dominantEnding();
    qsizetype index = m_sectionIndex.value(IniNames::fold(sectionName), -1);
    if (index < 0) {
        if (Line* last = lastLine()) {
            terminate(*last, ending);
            if (last->kind != LineKind::Blank) {
                countEnding(ending, 1);
                (m_sections.isEmpty() ? m_preamble : m_sections.last().body).append(makeLine({}, ending));
            }
        }
        countEnding(ending, 1);
        index = m_sections.size();
        m_sections.append(Section{makeLine('[' + sectionName + ']', ending), {}, {}, 0, false});
        m_sectionIndex.insert(IniNames::fold(sectionName), index);
    }

    Section& target = m_sections[index];
    qsizetype existing = target.firstKey.value(IniNames::fold(keyName), -1);
    if (existing >= 0) {
        Line& line = target.body[existing];
        qsizetype keep = line.valueStart < 0 ? line.text.size() : line.valueStart;
        QByteArray text = line.text.left(keep);
        if (line.valueStart < 0)
            text += '=';
        else
            while (keep < line.text.size() && (line.text[keep] == ' ' || line.text[keep] == '\t'))
                text += line.text[keep++];
        text += value;
        if (text == line.text)
            return;
        line = makeLine(text, line.ending);
    } else {
        qsizetype at = target.body.size();
        while (at > 0 && target.body[at - 1].kind != LineKind::Key && target.body[at - 1].kind != LineKind::Other)
            --at;
        Line& before = at == 0 ? target.header : target.body[at - 1];
        terminate(before, ending);
        countEnding(ending, 1);
        target.body.insert(at, makeLine(keyName + '=' + value, ending));
    }
    indexSection(target);
    ++m_revision;
}

void IniDocument::WriteInteger(const QByteArray& section, const QByteArray& key, int value) {
    WriteString(section, key, QByteArray::number(value));
}

void IniDocument::WriteBool(const QByteArray& section, const QByteArray& key, bool value) {
    WriteString(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void IniDocument::DeleteKey(const QByteArray& section, const QByteArray& key) {
    qsizetype index = m_sectionIndex.value(IniNames::fold(section), -1);
    if (index < 0)
        return;
    Section& target = m_sections[index];
    qsizetype existing = target.firstKey.value(IniNames::fold(key), -1);
    if (existing < 0)
        return;
    countEnding(target.body[existing].ending, -1);
    target.body.removeAt(existing);
    indexSection(target);
    ++m_revision;
}

IniDocument::Line IniDocument::makeLine(QByteArray text, QByteArray ending) {
    Line line{std::move(text), std::move(ending), LineKind::Other, {}, -1};
    QByteArrayView content = trimmed(line.text);
    if (content.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (content.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (content.front() == '[') {
        qsizetype close = content.indexOf(']');
        if (close > 0) {
            line.kind = LineKind::Header;
            line.name = trimmed(content.sliced(1, close - 1)).toByteArray();
        }
    } else {
        qsizetype equals = line.text.indexOf('=');
        QByteArrayView name = trimmed(equals < 0 ? QByteArrayView(line.text) : QByteArrayView(line.text).first(equals));
        if (!name.isEmpty()) {
            line.kind = LineKind::Key;
            line.name = name.toByteArray();
            line.valueStart = equals < 0 ? -1 : equals + 1;
        }
    }
    return line;
}

QByteArray IniDocument::valueOf(const Line& line) {
    QByteArrayView value = trimmed(QByteArrayView(line.text).sliced(line.valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return cutToLimit(value.toByteArray());
}

void IniDocument::indexSection(Section& section) const {
    section.firstKey.clear();
    section.listEnd = section.body.size();
    section.hasListedKey = false;
    qsizetype listBytes = 1;
    for (qsizetype i = 0; i < section.body.size(); ++i) {
        const Line& line = section.body[i];
        if (line.kind != LineKind::Key)
            continue;
        listBytes += line.name.size() + 1;
        if (listBytes > keyListBytes && section.listEnd == section.body.size())
            section.listEnd = i;
        if (section.listEnd == section.body.size())
            section.hasListedKey = true;
        QByteArray folded = IniNames::fold(line.name);
        if (!section.firstKey.contains(folded))
            section.firstKey.insert(folded, i);
    }
}

const IniDocument::Section* IniDocument::findSection(const QByteArray& section) const {
    qsizetype index = m_sectionIndex.value(IniNames::fold(section), -1);
    return index < 0 ? nullptr : &m_sections[index];
}

const IniDocument::Line* IniDocument::findKey(const QByteArray& section, const QByteArray& key) const {
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    qsizetype index = found->firstKey.value(IniNames::fold(key), -1);
    return index < 0 ? nullptr : &found->body[index];
}

IniDocument::Line* IniDocument::lastLine() {
    if (m_sections.isEmpty())
        return m_preamble.isEmpty() ? nullptr : &m_preamble.last();
    Section& last = m_sections.last();
    return last.body.isEmpty() ? &last.header : &last.body.last();
}

QByteArray IniDocument::dominantEnding() const {
    return m_lfCount > m_crlfCount ? QByteArray("\n") : QByteArray("\r\n");
}

void IniDocument::terminate(Line& line, const QByteArray& ending) {
    if (!line.ending.isEmpty())
        return;
    // A CR already closing the text forms a CRLF with the new LF, as a later parse sees it.
    if (ending == "\n" && line.text.endsWith('\r'))
        line = makeLine(line.text.chopped(1), QByteArrayLiteral("\r\n"));
    else
        line.ending = ending;
    countEnding(line.ending, 1);
}

void IniDocument::countEnding(const QByteArray& ending, int delta) {
    if (ending.size() == 2)
        m_crlfCount += delta;
    else if (ending.size() == 1)
        m_lfCount += delta;
}
