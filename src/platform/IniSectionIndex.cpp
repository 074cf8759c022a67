#include "IniSectionIndex.h"

#include "IniLineScanner.h"
#include "IniNames.h"

#include <algorithm>
#include <cstring>

void IniSectionIndex::start(qsizetype textStart, qint64 fileSize, bool utf8) {
    m_sections.first().begin = quint32(textStart);
    m_sections.first().end = quint32(fileSize);
    m_findFrom = textStart;
    m_utf8 = utf8;
}

bool IniSectionIndex::findNext(IniFileBuffer& file) {
    const qsizetype textStart = this->textStart();
    for (;;) {
        const qsizetype lineStart =
            IniLineScanner::nextBracketLine(file.bytes().constData(), textStart, m_findFrom, file.loadedSize());
        if (lineStart < 0 && !file.isComplete()) {
            expectSections(file);
            file.loadUpTo(file.loadedSize() + 1);
            continue;
        }
        if (lineStart < 0)
            break;
        // The "[" found is the line's first non-blank.
        const qsizetype open = m_findFrom - 1;
        IniLine line;
        qsizetype close = quickHeader(file, lineStart, open, line);
        if (close < 0) {
            line = file.lineAt(lineStart);
            close = open + IniNames::closingBracket(
                               QByteArrayView(file.bytes()).sliced(open, line.offset + line.length - open), m_utf8);
            if (close <= open)
                continue;
        }
        const QByteArrayView text = QByteArrayView(file.bytes()).sliced(line.offset, line.length);
        const QByteArrayView name = IniNames::trimmed(text.sliced(open + 1 - lineStart, close - open - 1));
        m_findFrom = lineStart + line.length;
        m_sections.last().end = quint32(lineStart);
        line.kind = IniLine::Kind::Header;
        IniSection& section = m_sections.emplaceBack();
        section.header = line;
        section.begin = quint32(lineStart);
        section.end = quint32(file.fileSize());
        section.nameOffset = quint32(name.data() - text.data());
        section.nameLength = quint32(name.size());
        return true;
    }
    const QByteArrayView text = QByteArrayView(file.bytes()).sliced(textStart);
    m_findFrom = file.loadedSize();
    m_allFound = true;
    m_endsOpen = !text.isEmpty() && text.back() != '\n' && text.back() != '\r';
    return false;
}

qsizetype IniSectionIndex::quickHeader(const IniFileBuffer& file, qsizetype lineStart, qsizetype open, IniLine& line) {
    const char* data = file.bytes().constData();
    const qsizetype size = file.loadedSize();
    qsizetype end = -1;
    const qsizetype close = IniLineScanner::asciiBracketClose(data, open + 1, size, end);
    if (close < 0)
        return -1;
    if (end < 0)
        end = IniLineScanner::lineEnd(data, close + 1, size);
    // A later "]" on the line ends the name instead: the slow way reads it.
    if (std::memchr(data + close + 1, ']', size_t(end - close - 1)))
        return -1;
    // The byte after the line tells CR LF from a lone CR.
    if (end + 1 >= size && !file.isComplete())
        return -1;
    line = IniLineScanner::lineBetween(data, size, lineStart, end);
    return close;
}

void IniSectionIndex::findAll(IniFileBuffer& file) {
    while (findNext(file)) {
    }
}

void IniSectionIndex::findEnd(qsizetype index, IniFileBuffer& file) {
    if (index == m_sections.size() - 1 && !m_allFound)
        findNext(file);
}

qsizetype IniSectionIndex::find(QByteArrayView name, IniFileBuffer& file) {
    // The lines before the first header are the first part of the empty-named section,
    // which a later "[]" only repeats.
    if (name.isEmpty()) {
        findEnd(0, file);
        return 0;
    }
    // Reads and edits of one entry look its name up again and again.
    if (m_remembered > 0 && !m_sections[m_remembered].isRemoved() &&
        IniNames::equalNames(nameOf(m_remembered, file), name, m_utf8)) {
        findEnd(m_remembered, file);
        return m_remembered;
    }
    indexFound(file);
    for (quint32 i = m_names.head(IniNames::hashName(name)); i != IniNameIndex::none; i = m_names.next(i)) {
        if (!m_sections[i].isRemoved() && IniNames::equalNames(nameOf(i, file), name, m_utf8)) {
            findEnd(i, file);
            m_remembered = i;
            return i;
        }
    }
    // Not among the sections found so far: the first of that name lies further on.
    while (findNext(file)) {
        const qsizetype found = m_sections.size() - 1;
        if (IniNames::equalNames(nameOf(found, file), name, m_utf8)) {
            findEnd(found, file);
            m_remembered = found;
            return found;
        }
    }
    return -1;
}

QByteArrayView IniSectionIndex::nameOf(qsizetype index, const IniFileBuffer& file) const {
    const IniSection& section = m_sections[index];
    if (section.header.added)
        return QByteArrayView(m_addedNames).sliced(section.nameOffset, section.nameLength);
    return QByteArrayView(file.bytes()).sliced(section.header.offset + section.nameOffset, section.nameLength);
}

void IniSectionIndex::append(const IniLine& header, QByteArrayView name) {
    IniSection section;
    section.header = header;
    section.nameOffset = quint32(m_addedNames.size());
    section.nameLength = quint32(name.size());
    m_addedNames += name;
    m_sections.append(section);
    linesOf(m_sections.size() - 1).lines.append(header);
}

void IniSectionIndex::rename(qsizetype index, const IniLine& header, QByteArrayView name) {
    IniSection& section = m_sections[index];
    if (!section.isSplit())
        section.begin = section.bodyBegin();
    section.header = header;
    section.nameOffset = quint32(m_addedNames.size());
    section.nameLength = quint32(name.size());
    m_addedNames += name;
    forgetNames();
}

void IniSectionIndex::remove(qsizetype index) {
    m_sections[index].header.kind = IniLine::Kind::Deleted;
    forgetNames();
}

void IniSectionIndex::forgetNames() {
    // The chains hold names as they were: built again at the next lookup.
    if (m_indexed == 1 && m_remembered == 0)
        return;
    m_names = IniNameIndex();
    m_indexed = 1;
    m_remembered = 0;
}

IniSectionLines& IniSectionIndex::linesOf(qsizetype index) {
    IniSection& section = m_sections[index];
    if (!section.isSplit()) {
        section.lines = quint32(m_lines.size());
        m_lines.emplace_back();
    }
    return m_lines[section.lines];
}

void IniSectionIndex::indexFound(const IniFileBuffer& file) {
    if (m_indexed == m_sections.size())
        return;
    m_names.reserve(m_sections.size());
    while (m_names.slotCount() < m_sections.size())
        m_names.appendSlot();
    // A batch of hashes first, so that the buckets they go to are fetched together
    // rather than waited for one by one.
    constexpr qsizetype batch = 16;
    while (m_indexed < m_sections.size()) {
        const qsizetype count = std::min(batch, m_sections.size() - m_indexed);
        quint32 hashes[batch];
        for (qsizetype i = 0; i < count; ++i) {
            hashes[i] = IniNames::hashName(nameOf(m_indexed + i, file));
            m_names.prefetch(hashes[i]);
        }
        for (qsizetype i = 0; i < count; ++i)
            m_names.add(hashes[i], quint32(m_indexed + i));
        m_indexed += count;
    }
}

void IniSectionIndex::expectSections(const IniFileBuffer& file) {
    if (file.holdsRoomForAll())
        return;
    const qint64 fileSize = file.fileSize();
    const qint64 expected =
        std::min(fileSize / 64, qint64(m_sections.size()) * fileSize / qint64(file.loadedSize() + 1));
    // The name index is left to grow when a lookup needs it: a walk in file order never does.
    m_sections.reserve(qsizetype(expected));
}
