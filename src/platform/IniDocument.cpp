#include "IniDocument.h"

#include "Cp932.h"
#include "IniLineScanner.h"
#include "IniNames.h"
#include "IniRefusal.h"
#include "IntegerText.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// The key-name list: each name and its terminating byte, then one closing byte.
constexpr qsizetype keyListBytes = 16384;
// Lookups in sections of at most this many bytes read them without splitting them.
constexpr qsizetype unsplitSectionBytes = 4096;
// Sections with more lines than this get a hash index of their key names.
constexpr qsizetype indexedSectionLines = 48;
constexpr quint32 noEntry = IniNameIndex::none;
// Offsets are 32 bits wide; no update information file comes near this.
constexpr qsizetype maxBufferBytes = std::numeric_limits<quint32>::max();
const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

using IniNames::trimmed;

using Why = IniRefusal::Why;

[[noreturn]] void refuse(Why why, QByteArrayView text = {}) {
    throw IniRefusal(why, text.toByteArray());
}

QByteArrayView endingBytes(IniEnding ending) {
    return IniLineScanner::endingBytes(ending);
}

bool hasLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

// Where the first "=" is, or -1.
qsizetype equalsIn(QByteArrayView text) {
    const void* found = text.isEmpty() ? nullptr : std::memchr(text.data(), '=', size_t(text.size()));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

// Refuses a key line that would not read back as this name and value. A name that starts
// with the UTF-8 mark, written first in a file, would make all of it read as UTF-8.
void refuseKeyLine(QByteArrayView name, QByteArrayView value) {
    if (hasLineBreak(name))
        refuse(Why::LineBreak, name);
    if (name.isEmpty())
        refuse(Why::EmptyKey);
    if (name.contains('='))
        refuse(Why::EqualsInKey, name);
    if (name.startsWith('[') || name.startsWith(';') || name.startsWith(utf8Mark))
        refuse(Why::KeyLikeOtherLine, name);
    if (hasLineBreak(value))
        refuse(Why::LineBreak, value);
}

// Refuses a header that would not read back as this section name. utf8: the name is
// UTF-8, which has no double-byte characters to cut.
void refuseHeader(QByteArrayView name, bool utf8) {
    if (hasLineBreak(name))
        refuse(Why::LineBreak, name);
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == ']')
            refuse(Why::BracketInSection, name);
        if (!utf8 && IniNames::isLeadByte(name[i]) && ++i == name.size())
            refuse(Why::HalfCharacter, name);
    }
}

} // namespace

IniDocument::IniDocument() = default;

IniDocument IniDocument::parse(const QByteArray& bytes) {
    return parsePartly(bytes, bytes.size(), {});
}

IniDocument IniDocument::parsePartly(const QByteArray& start, qint64 fileSize, FileReader read) {
    if (fileSize > maxBufferBytes)
        refuse(Why::TooLarge);
    IniDocument doc;
    doc.m_file = IniFileBuffer(start, fileSize, std::move(read));
    doc.m_utf8 = start.startsWith(utf8Mark);
    doc.m_sections.start(doc.m_utf8 ? utf8Mark.size() : 0, fileSize, doc.m_utf8);
    return doc;
}

std::pair<qint64, qint64> IniDocument::unreadTail() const {
    return m_file.unreadTail();
}

template <typename Test> std::optional<IniDocument::Line> IniDocument::firstLine(qsizetype index, Test test) const {
    const IniSection& section = m_sections[index];
    const char* data = m_file.bytes().constData();
    // The header was taken apart when the section was found, or written by an edit.
    if (index > 0 && test(section.header))
        return section.header;
    for (qsizetype pos = index > 0 ? section.bodyBegin() : section.begin; pos < qsizetype(section.end);) {
        Line line = IniLineScanner::lineAt(data, section.end, pos);
        pos = line.offset + line.length + endingLength(line.ending);
        line.kind = classify(textOf(line));
        if (test(line))
            return line;
    }
    return std::nullopt;
}

IniSectionLines& IniDocument::splitSection(qsizetype index) const {
    m_sections.findEnd(index, m_file);
    if (m_sections[index].isSplit())
        return m_sections.linesOf(index);
    // Gathered here, then stored at their exact size.
    QVarLengthArray<Line, 64> lines;
    qsizetype listBytes = 1;
    bool unnamed = false;
    firstLine(index, [&](const Line& line) {
        if (line.kind == LineKind::Key)
            listBytes += nameOf(line).size() + 1;
        else if (line.kind == LineKind::Other)
            unnamed = unnamed || isUnnamed(line);
        lines.append(line);
        return false;
    });
    IniSectionLines& section = m_sections.linesOf(index);
    section.listBytes = listBytes;
    section.unnamedLine = unnamed;
    section.lines = QList<Line>(lines.cbegin(), lines.cend());
    if (section.lines.size() > indexedSectionLines)
        indexKeys(section);
    return section;
}

QByteArray IniDocument::serialize() const {
    m_file.loadUpTo(m_file.fileSize());
    const QList<QByteArrayView> parts = pieces();
    qsizetype size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    QByteArray out(size, Qt::Uninitialized);
    char* to = out.data();
    for (QByteArrayView part : parts)
        to = std::copy(part.begin(), part.end(), to);
    return out;
}

QList<QByteArrayView> IniDocument::pieces() const {
    QList<QByteArrayView> parts;
    auto put = [&parts](QByteArrayView bytes) {
        if (!bytes.isEmpty())
            parts.append(bytes);
    };
    if (m_utf8)
        put(utf8Mark);
    // Lines read from the file that still stand as they were, one after the other, go
    // out as one run of the file's bytes.
    const QByteArrayView file(m_file.bytes());
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    auto extendRun = [&](qsizetype begin, qsizetype end) {
        if (begin != runEnd) {
            put(file.sliced(runStart, runEnd - runStart));
            runStart = begin;
        }
        runEnd = end;
    };
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const IniSection& section = m_sections[s];
        if (!section.isSplit()) {
            if (s > 0 && section.header.added) {
                put(file.sliced(runStart, runEnd - runStart));
                put(textOf(section.header));
                put(endingBytes(section.header.ending));
                runStart = runEnd = section.begin;
            }
            // The last section found may reach into bytes not read yet: unreadTail().
            extendRun(section.begin, std::min<qsizetype>(section.end, file.size()));
            continue;
        }
        for (const Line& line : m_sections.linesOf(s).lines) {
            const QByteArrayView ending = endingBytes(line.ending);
            const qsizetype end = qsizetype(line.offset) + line.length;
            const bool asRead = !line.added && file.sliced(end).startsWith(ending) &&
                                (line.ending != Ending::Cr || end + 1 >= file.size() || file[end + 1] != '\n');
            if (asRead) {
                extendRun(line.offset, end + ending.size());
            } else {
                put(file.sliced(runStart, runEnd - runStart));
                put(textOf(line));
                put(ending);
                runStart = runEnd = 0;
            }
        }
    }
    put(file.sliced(runStart, runEnd - runStart));
    return parts;
}

bool IniDocument::isAsParsed() const {
    const QByteArrayView file(m_file.bytes());
    qsizetype offset = 0;
    for (QByteArrayView piece : pieces()) {
        if (piece.size() > file.size() - offset)
            return false;
        // A run of the file's own bytes in its own place needs no comparing.
        if (piece.data() != file.data() + offset && piece != file.sliced(offset, piece.size()))
            return false;
        offset += piece.size();
    }
    return offset == file.size();
}

QByteArray IniDocument::ReadString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    const std::optional<Line> line = findKey(section, key);
    return line ? valueOf(*line, false) : def;
}

QByteArray IniDocument::ReadWholeString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const {
    const std::optional<Line> line = findKey(section, key);
    return line ? valueOf(*line, true) : def;
}

int IniDocument::ReadInteger(const QByteArray& section, const QByteArray& key, int def) const {
    return parseInteger(ReadString(section, key, QByteArray())).value_or(def);
}

bool IniDocument::ReadBool(const QByteArray& section, const QByteArray& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(const QByteArray& name) const {
    return sectionExists(toFile(trimmed(name)));
}

int IniDocument::NumberedSectionsExisting(QByteArrayView prefix, int upTo) const {
    // Digits need no trimming or converting: only the prefix does, once.
    const QByteArray withDigit = prefix.toByteArray() + '0';
    const QByteArray filePrefix = toFile(trimmed(withDigit)).chopped(1);
    // The number a section's name gives after the prefix, as "prefix" and n's decimal
    // digits would be the same name, or 0.
    auto numberOf = [&](QByteArrayView name) {
        const qsizetype digits = name.size() - filePrefix.size();
        if (digits < 1 || digits > 10 || name[filePrefix.size()] == '0')
            return 0;
        qint64 number = 0;
        for (char c : name.sliced(filePrefix.size())) {
            if (c < '0' || c > '9')
                return 0;
            number = number * 10 + (c - '0');
        }
        const QByteArrayView head = name.first(filePrefix.size());
        // Byte by byte: the prefix is a few bytes, too few to pay for a call.
        qsizetype same = 0;
        while (same < head.size() && head[same] == filePrefix[same])
            ++same;
        const bool samePrefix = same == head.size() || sameName(head, filePrefix);
        return number <= upTo && samePrefix ? int(number) : 0;
    };
    // Sections in file order, so the first of each number is the first of its name, as
    // SectionExists takes it; numbers that come before their turn wait in ahead.
    QHash<int, qsizetype> ahead;
    int n = 0;
    for (qsizetype s = 1; n < upTo && (s < m_sections.size() || m_sections.findNext(m_file)); ++s) {
        const int number = m_sections[s].isRemoved() ? 0 : numberOf(m_sections.nameOf(s, m_file));
        if (number > n + 1 && !ahead.contains(number))
            ahead.insert(number, s);
        if (number != n + 1)
            continue;
        for (qsizetype first = s; n < upTo && first > 0; first = ahead.take(n + 1)) {
            if (!hasListedKey(first))
                return n;
            m_sections.rememberFirstOfName(first);
            ++n;
        }
    }
    return n;
}

bool IniDocument::sectionExists(QByteArrayView name) const {
    const qsizetype index = findSection(name);
    return index >= 0 && hasListedKey(index);
}

bool IniDocument::hasListedKey(qsizetype index) const {
    // Most sections begin with a key right after their header: one look, before their end
    // is searched for. A line that starts with neither a blank nor "[" is no header, so
    // the line after this header is this section's own.
    const IniSection& found = m_sections[index];
    if (index > 0 && !found.isSplit() &&
        IniLineScanner::isShortKeyLine(m_file.bytes().constData(), found.bodyBegin(), m_file.loadedSize()))
        return true;
    m_sections.findEnd(index, m_file);
    // The list holds at least the start of the first key's name, unless a line with an
    // empty name ended it before.
    auto startsList = [this](const Line& line) {
        return line.kind == LineKind::Key || (line.kind == LineKind::Other && isUnnamed(line));
    };
    if (readsUnsplit(index)) {
        const std::optional<Line> first = firstLine(index, startsList);
        return first && first->kind == LineKind::Key;
    }
    const QList<Line>& lines = splitSection(index).lines;
    const auto first = std::find_if(lines.cbegin(), lines.cend(), startsList);
    return first != lines.cend() && first->kind == LineKind::Key;
}

bool IniDocument::ValueExists(const QByteArray& section, const QByteArray& key) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return false;
    const IniSectionLines& found = splitSection(index);
    const QByteArray name = toFile(trimmed(key));
    const qsizetype line = firstCopy(found, name, false);
    const ListEnd list = listEndOf(found);
    if (line >= 0 && line < list.line)
        return true;
    // Its own lookup folds letters beyond ASCII too, and knows the cut-off last name.
    auto folded = [&](QByteArrayView listed) { return IniNames::equalNamesFolded(listed, name, m_utf8); };
    if (!list.cutName.isEmpty() && folded(list.cutName))
        return true;
    if (std::all_of(name.cbegin(), name.cend(), [](char c) { return quint8(c) < 0x80; }))
        return false;
    for (qsizetype i = 0; i < list.line; ++i) {
        if (found.lines[i].kind == LineKind::Key && folded(nameOf(found.lines[i])))
            return true;
    }
    return false;
}

QList<QByteArray> IniDocument::ReadSectionValues(const QByteArray& section) const {
    return sectionValues(section, false);
}

QList<QByteArray> IniDocument::ReadWholeSectionValues(const QByteArray& section) const {
    return sectionValues(section, true);
}

bool IniDocument::forEachKey(const QByteArray& section,
                             const std::function<void(QByteArrayView, QByteArrayView, bool)>& visit) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return true;
    // The names visited so far: an entry has a dozen keys, fewer than a hash would pay for.
    QVarLengthArray<QByteArrayView, 32> seen;
    auto isFirst = [&](QByteArrayView name) {
        for (QByteArrayView earlier : seen) {
            if (sameName(earlier, name))
                return false;
        }
        seen.append(name);
        return true;
    };
    auto give = [&](const Line& line, bool listed) {
        if (m_utf8)
            visit(fromFile(nameOf(line)), fromFile(rawValueOf(line)), listed);
        else
            visit(nameOf(line), rawValueOf(line), listed);
    };
    if (readsUnsplit(index)) {
        // A few kilobytes of names fit the list: only a line "=value" ends it early.
        bool listed = true;
        firstLine(index, [&](const Line& line) {
            if (line.kind == LineKind::Key && isFirst(nameOf(line)))
                give(line, listed);
            else if (line.kind == LineKind::Other && isUnnamed(line))
                listed = false;
            return false;
        });
        return true;
    }
    const IniSectionLines& found = splitSection(index);
    const ListEnd list = listEndOf(found);
    for (qsizetype i = 0; i < found.lines.size(); ++i) {
        const Line& line = found.lines[i];
        if (line.kind == LineKind::Key && (found.indexed ? isFirstCopy(found, i) : isFirst(nameOf(line))))
            give(line, i < list.line);
    }
    return list.cutName.isEmpty();
}

void IniDocument::WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    write(section, key, value, false);
}

void IniDocument::WriteStringSameCase(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    write(section, key, value, true);
}

void IniDocument::WriteInteger(const QByteArray& section, const QByteArray& key, int value) {
    WriteString(section, key, QByteArray::number(value));
}

void IniDocument::WriteBool(const QByteArray& section, const QByteArray& key, bool value) {
    WriteString(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void IniDocument::DeleteKey(const QByteArray& section, const QByteArray& key) {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return;
    IniSectionLines& target = splitSection(index);
    const qsizetype line = firstCopy(target, toFile(trimmed(key)), false);
    if (line < 0)
        return;
    removeLine(index, line);
    ++m_revision;
}

void IniDocument::DeleteListedKeys(const QByteArray& section, const std::function<bool(const QByteArray& name)>& test) {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return;
    IniSectionLines& target = splitSection(index);
    // Chosen before any is removed: removing a first copy makes a later one first.
    QList<qsizetype> chosen;
    const qsizetype end = listEnd(target);
    for (qsizetype i = 0; i < end; ++i) {
        const Line& line = target.lines[i];
        if (line.kind == LineKind::Key && !rawValueOf(line).isEmpty() && isFirstCopy(target, i) &&
            test(fromFile(nameOf(line))))
            chosen.append(i);
    }
    for (qsizetype line : chosen)
        removeLine(index, line);
    if (!chosen.isEmpty())
        ++m_revision;
}

QByteArray IniDocument::cutValue(const QByteArray& value) {
    if (value.size() <= maxValueBytes)
        return value;
    qsizetype i = 0;
    while (i < maxValueBytes)
        i += IniNames::isLeadByte(value[i]) ? 2 : 1;
    return value.left(i > maxValueBytes ? maxValueBytes - 1 : maxValueBytes);
}

void IniDocument::forEachSectionName(const std::function<void(QByteArrayView name)>& visit) const {
    m_sections.findAll(m_file);
    for (qsizetype s = 1; s < m_sections.size(); ++s) {
        const QByteArrayView name = m_sections.nameOf(s, m_file);
        if (m_utf8)
            visit(fromFile(name));
        else
            visit(name);
    }
}

void IniDocument::forEachLine(const std::function<void(const LineView&)>& visit) const {
    m_sections.findAll(m_file);
    QList<int> headerLines(m_sections.size(), 0); // per section, the number of its header line
    int number = 0;
    for (qsizetype s = 0; s < m_sections.size(); ++s)
        visitLines(
            s, number,
            [&](QByteArrayView name, int line) {
                headerLines[s] = line;
                // "[]" repeats the lines before the first header, which have no header line.
                const qsizetype first = findSection(name);
                return first > 0 ? headerLines[first] : 0;
            },
            visit);
}

void IniDocument::forEachLineOf(const QByteArray& section, const std::function<void(const LineView&)>& visit) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return;
    int number = 0;
    visitLines(
        index, number, [](QByteArrayView, int line) { return line; }, visit);
}

void IniDocument::visitLines(qsizetype s, int& number, const std::function<int(QByteArrayView, int)>& headerCopy,
                             const std::function<void(const LineView&)>& visit) const {
    static const LineView::Kind kinds[] = {LineView::Kind::Other, LineView::Kind::Blank, LineView::Kind::Comment,
                                           LineView::Kind::Header, LineView::Kind::Key};
    // Without an index, the first copy of each name met so far: looking back through
    // the lines for every key cost the square of a section's lines.
    QVarLengthArray<std::pair<QByteArrayView, int>, 32> firstCopies;
    auto seenFirst = [&](QByteArrayView name) {
        for (const auto& [earlier, line] : firstCopies) {
            if (sameName(earlier, name))
                return line;
        }
        firstCopies.append({name, number});
        return number;
    };
    // One view for every line, its name and value written over the bytes of the last
    // line's: a visit of a large file allocated two arrays per line.
    LineView view;
    auto put = [this](QByteArray& to, QByteArrayView text) {
        if (m_utf8) {
            to = fromFile(text);
            return;
        }
        to.resize(text.size());
        if (!text.isEmpty())
            std::memcpy(to.data(), text.data(), size_t(text.size()));
    };
    auto visitLine = [&](const Line& line, auto&& keyCopy) {
        ++number;
        view.number = number;
        view.kind = kinds[quint8(line.kind)];
        view.text = textOf(line);
        view.section = int(s) - 1;
        view.firstCopy = number;
        view.name.resize(0);
        view.value.resize(0);
        if (line.kind == LineKind::Header) {
            put(view.name, nameOf(line));
            view.firstCopy = headerCopy(nameOf(line), number);
        } else if (line.kind == LineKind::Key) {
            put(view.name, nameOf(line));
            put(view.value, rawValueOf(line));
            view.firstCopy = keyCopy(nameOf(line));
        }
        visit(view);
    };
    if (readsUnsplit(s)) {
        // A section of a few lines is read from the file's bytes and not kept split: a
        // visit of the whole file would otherwise hold a record of every line.
        firstLine(s, [&](const Line& line) {
            visitLine(line, seenFirst);
            return false;
        });
        return;
    }
    const IniSectionLines& section = splitSection(s);
    // Line numbers of this section's lines, for pointing at a key's first copy.
    QVarLengthArray<int, 64> numbers(section.lines.size(), 0);
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == LineKind::Deleted)
            continue;
        numbers[i] = number + 1;
        visitLine(line, [&](QByteArrayView name) {
            return section.indexed ? numbers[firstCopy(section, name, false)] : seenFirst(name);
        });
    }
}

int IniDocument::lineNumber(const QByteArray& section, const QByteArray& key) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return 0;
    const qsizetype line = key.isEmpty() ? 0 : firstCopy(splitSection(index), toFile(trimmed(key)), false);
    return line < 0 ? 0 : linesBefore(index, line) + 1;
}

int IniDocument::linesBefore(qsizetype section, qsizetype line) const {
    int count = 0;
    for (qsizetype s = 0; s < section; ++s)
        count += int(splitSection(s).lines.size() - splitSection(s).deleted);
    const QList<Line>& lines = splitSection(section).lines;
    for (qsizetype i = 0; i < line; ++i)
        count += lines[i].kind == LineKind::Deleted ? 0 : 1;
    return count;
}

QByteArrayView IniDocument::textOf(const Line& line) const {
    return QByteArrayView(line.added ? m_added : m_file.bytes()).sliced(line.offset, line.length);
}

QByteArrayView IniDocument::nameOf(const Line& line) const {
    const QByteArrayView text = textOf(line);
    if (line.kind == LineKind::Header) {
        const QByteArrayView content = trimmed(text);
        return trimmed(content.sliced(1, IniNames::closingBracket(content, m_utf8) - 1));
    }
    return trimmed(text.first(equalsIn(text)));
}

QByteArrayView IniDocument::rawValueOf(const Line& line) const {
    const QByteArrayView text = textOf(line);
    QByteArrayView value = IniNames::trimmedValue(text.sliced(equalsIn(text) + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

QByteArray IniDocument::valueOf(const Line& line, bool whole) const {
    const QByteArray value = fromFile(rawValueOf(line));
    return whole ? value : cutValue(value);
}

IniDocument::LineKind IniDocument::classify(QByteArrayView text) const {
    qsizetype begin = 0;
    while (begin < text.size() && IniNames::isBlank(text[begin]))
        ++begin;
    if (begin == text.size())
        return LineKind::Blank;
    const QByteArrayView content = text.sliced(begin);
    if (content.front() == ';')
        return LineKind::Comment;
    if (content.front() == '[')
        return IniNames::closingBracket(content, m_utf8) > 0 ? LineKind::Header : LineKind::Other;
    // The content starts with no blank, so the name is empty only when "=" comes first.
    return equalsIn(content) > 0 ? LineKind::Key : LineKind::Other;
}

IniDocument::Line IniDocument::makeLine(QByteArrayView text, Ending ending) {
    if (m_added.size() + text.size() > maxBufferBytes)
        refuse(Why::TooLarge);
    Line line;
    line.offset = quint32(m_added.size());
    line.length = quint32(text.size());
    line.ending = ending;
    line.added = true;
    m_added += text;
    line.kind = classify(text);
    m_endings.add(ending, 1);
    return line;
}

QByteArray IniDocument::toFile(QByteArrayView text) const {
    // Not UTF-8: the same bytes, borrowed, for a lookup that must not allocate.
    return m_utf8 && !m_ownText ? Cp932::toUnicode(text.toByteArray()).toUtf8()
                                : QByteArray::fromRawData(text.data(), text.size());
}

QByteArray IniDocument::fromFile(QByteArrayView text) const {
    return m_utf8 && !m_ownText ? Cp932::fromUnicodeLossy(QString::fromUtf8(text)) : text.toByteArray();
}

bool IniDocument::sameName(QByteArrayView a, QByteArrayView b) const {
    return IniNames::equalNames(a, b, m_utf8);
}

bool IniDocument::namesMatch(const QByteArray& a, const QByteArray& b) {
    return IniNames::equalNames(trimmed(a), trimmed(b), false);
}

qsizetype IniDocument::findSection(QByteArrayView name) const {
    return m_sections.find(name, m_file);
}

qsizetype IniDocument::firstCopy(const IniSectionLines& section, QByteArrayView name, bool exact) const {
    auto matches = [&](const Line& line) {
        return line.kind == LineKind::Key && (exact ? nameOf(line) == name : sameName(nameOf(line), name));
    };
    if (section.indexed) {
        for (quint32 i = section.keys.head(IniNames::hashName(name)); i != noEntry; i = section.keys.next(i)) {
            if (matches(section.lines[i]))
                return i;
        }
        return -1;
    }
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (matches(section.lines[i]))
            return i;
    }
    return -1;
}

bool IniDocument::isFirstCopy(const IniSectionLines& section, qsizetype line) const {
    return firstCopy(section, nameOf(section.lines[line]), false) == line;
}

qsizetype IniDocument::listEnd(const IniSectionLines& section) const {
    return listEndOf(section).line;
}

IniDocument::ListEnd IniDocument::listEndOf(const IniSectionLines& section) const {
    if (section.listBytes <= keyListBytes && !section.unnamedLine)
        return {section.lines.size(), {}};
    qsizetype bytes = 1;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == LineKind::Other && isUnnamed(line))
            return {i, {}};
        if (line.kind != LineKind::Key || !isFirstCopy(section, i))
            continue;
        const QByteArrayView name = nameOf(line);
        if (bytes + name.size() + 1 > keyListBytes) {
            // The list ends with as much of this name as the room left holds, before its
            // terminating byte; half a double-byte character is left out.
            QByteArrayView cut = name.first(std::max<qsizetype>(0, keyListBytes - bytes - 1));
            qsizetype whole = 0;
            while (!m_utf8 && whole < cut.size())
                whole += IniNames::isLeadByte(cut[whole]) ? 2 : 1;
            if (whole > cut.size())
                cut.chop(1);
            return {i, cut};
        }
        bytes += name.size() + 1;
    }
    return {section.lines.size(), {}};
}

bool IniDocument::isUnnamed(const Line& line) const {
    const QByteArrayView text = trimmed(textOf(line));
    return !text.isEmpty() && text.front() == '=';
}

std::optional<qsizetype> IniDocument::cutNameLine(const IniSectionLines& section, const ListEnd& list) const {
    if (list.cutName.isEmpty())
        return std::nullopt;
    const qsizetype line = firstCopy(section, list.cutName, false);
    // A name already listed whole is listed once.
    if (line < 0 || line < list.line)
        return std::nullopt;
    return line;
}

QList<QByteArray> IniDocument::sectionValues(const QByteArray& section, bool whole) const {
    QList<QByteArray> lines;
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return lines;
    const IniSectionLines& found = splitSection(index);
    const ListEnd list = listEndOf(found);
    for (qsizetype i = 0; i < list.line; ++i) {
        const Line& line = found.lines[i];
        if (line.kind != LineKind::Key || rawValueOf(line).isEmpty() || !isFirstCopy(found, i))
            continue;
        lines.append(fromFile(nameOf(line)) + '=' + valueOf(line, whole));
    }
    // The cut-off last name reads the value of the key it happens to name.
    if (const std::optional<qsizetype> cut = cutNameLine(found, list); cut && !rawValueOf(found.lines[*cut]).isEmpty())
        lines.append(fromFile(list.cutName) + '=' + valueOf(found.lines[*cut], whole));
    return lines;
}

std::optional<IniDocument::Line> IniDocument::findKey(const QByteArray& section, const QByteArray& key) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return std::nullopt;
    const QByteArray name = toFile(trimmed(key));
    if (readsUnsplit(index))
        return firstLine(index,
                         [&](const Line& line) { return line.kind == LineKind::Key && sameName(nameOf(line), name); });
    const IniSectionLines& found = splitSection(index);
    const qsizetype line = firstCopy(found, name, false);
    return line < 0 ? std::nullopt : std::optional<Line>(found.lines[line]);
}

bool IniDocument::readsUnsplit(qsizetype index) const {
    // An entry of a few keys: reading its first lines again costs less than keeping them.
    const IniSection& section = m_sections[index];
    return !section.isSplit() && section.end - section.begin <= unsplitSectionBytes;
}

void IniDocument::indexKeys(IniSectionLines& section) const {
    section.indexed = true;
    section.keys.reset(section.lines.size());
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].kind == LineKind::Key)
            section.keys.add(IniNames::hashName(nameOf(section.lines[i])), quint32(i));
    }
}

void IniDocument::write(const QByteArray& section, const QByteArray& key, const QByteArray& value, bool sameCase) {
    const QByteArrayView sectionName = trimmed(section);
    const QByteArrayView keyName = trimmed(key);
    refuseHeader(sectionName, passesUtf8());
    refuseKeyLine(keyName, value);

    const QByteArray fileSection = toFile(sectionName);
    const QByteArray fileKey = toFile(keyName);
    const qsizetype index = sectionToWrite(fileSection);
    IniSectionLines& target = splitSection(index);
    const qsizetype existing = firstCopy(target, fileKey, sameCase);
    if (existing >= 0) {
        Line& line = target.lines[existing];
        if (m_utf8 && valueOf(line, true) == value)
            return;
        const QByteArrayView text = textOf(line);
        qsizetype keep = text.indexOf('=') + 1;
        while (keep < text.size() && (text[keep] == ' ' || text[keep] == '\t'))
            ++keep;
        const QByteArray replaced = text.first(keep).toByteArray() + toFile(value);
        if (replaced == text)
            return;
        const Ending ending = line.ending;
        m_endings.add(ending, -1);
        const Line made = makeLine(replaced, ending);
        target.lines[existing] = made;
    } else {
        // After the section's last key, before its closing blank and comment lines; lines
        // deleted there are gone from the file, so the new key goes where a reread puts it.
        qsizetype at = target.lines.size();
        while (at > (index > 0 ? 1 : 0) &&
               (target.lines[at - 1].kind == LineKind::Blank || target.lines[at - 1].kind == LineKind::Comment ||
                target.lines[at - 1].kind == LineKind::Deleted))
            --at;
        insertLine(index, at, makeLine(fileKey + '=' + toFile(value), dominantEnding()));
    }
    ++m_revision;
}

void IniDocument::insertLine(qsizetype index, qsizetype at, Line line) {
    IniSectionLines& section = m_sections.linesOf(index);
    if (m_sections.endsOpen() && index == m_sections.size() - 1 && at == section.lines.size()) {
        section.lines.last().ending = line.ending;
        m_endings.add(line.ending, 1);
        m_sections.closeEnd();
    }
    // A lone CR right before an empty LF line would read back as one CR LF.
    qsizetype next = at;
    while (next < section.lines.size() && section.lines[next].kind == LineKind::Deleted)
        ++next;
    if (line.ending == Ending::Cr && next < section.lines.size() && section.lines[next].length == 0 &&
        section.lines[next].ending == Ending::Lf) {
        m_endings.add(Ending::Cr, -1);
        m_endings.add(Ending::CrLf, 1);
        line.ending = Ending::CrLf;
    }
    section.lines.insert(at, line);
    if (section.indexed) {
        section.keys.insertSlot(at);
        if (line.kind == LineKind::Key)
            section.keys.add(IniNames::hashName(nameOf(line)), quint32(at));
    } else if (section.lines.size() > indexedSectionLines) {
        indexKeys(section);
    }
    if (line.kind == LineKind::Key && isFirstCopy(section, at))
        section.listBytes += nameOf(line).size() + 1;
}

void IniDocument::removeLine(qsizetype sectionIndex, qsizetype index) {
    IniSectionLines& section = m_sections.linesOf(sectionIndex);
    if (m_sections.endsOpen() && sectionIndex == m_sections.size() - 1 && index == section.lines.size() - 1)
        m_sections.closeEnd();
    Line& line = section.lines[index];
    const bool wasFirst = isFirstCopy(section, index);
    const QByteArray name = nameOf(line).toByteArray();
    m_endings.add(line.ending, -1);
    line.kind = LineKind::Deleted;
    ++section.deleted;
    line.length = 0;
    line.ending = Ending::None;
    if (wasFirst && firstCopy(section, name, false) < 0)
        section.listBytes -= name.size() + 1;

    // The lines around it now touch: a lone CR and an empty LF line form one CR LF.
    qsizetype after = index + 1;
    while (after < section.lines.size() && section.lines[after].kind == LineKind::Deleted)
        ++after;
    if (after == section.lines.size() || section.lines[after].length != 0 || section.lines[after].ending != Ending::Lf)
        return;
    if (Line* before = lastVisible(section, index); before && before->ending == Ending::Cr) {
        m_endings.add(Ending::Cr, -1);
        m_endings.add(Ending::CrLf, 1);
        before->ending = Ending::CrLf;
        m_endings.add(Ending::Lf, -1);
        section.lines[after].kind = LineKind::Deleted;
        ++section.deleted;
        section.lines[after].ending = Ending::None;
    }
}

qsizetype IniDocument::sectionToWrite(const QByteArray& name) {
    const qsizetype found = findSection(name);
    return found >= 0 ? found : appendSection(name);
}

qsizetype IniDocument::appendSection(QByteArrayView name) {
    m_sections.findAll(m_file);
    const Ending ending = dominantEnding();
    IniSectionLines& last = splitSection(m_sections.size() - 1);
    if (Line* previous = lastVisible(last, last.lines.size())) {
        if (previous->ending == Ending::None) {
            previous->ending = ending;
            m_endings.add(ending, 1);
            m_sections.closeEnd();
        }
        if (previous->kind != LineKind::Blank) {
            // An empty LF line after a lone CR would read back as part of a CR LF.
            const Ending blank = ending == Ending::Lf && previous->ending == Ending::Cr ? Ending::Cr : ending;
            last.lines.append(makeLine({}, blank));
            if (last.indexed)
                last.keys.appendSlot();
        }
    }
    m_sections.append(makeLine('[' + name.toByteArray() + ']', ending), name);
    return m_sections.size() - 1;
}

// Within one section: a section's header is never removed, and the lines before any
// section come first in the file.
IniDocument::Line* IniDocument::lastVisible(IniSectionLines& section, qsizetype before) {
    for (qsizetype i = before - 1; i >= 0; --i) {
        if (section.lines[i].kind != LineKind::Deleted)
            return &section.lines[i];
    }
    return nullptr;
}

IniDocument::Ending IniDocument::dominantEnding() {
    if (!m_fileEndingsCounted) {
        m_fileEndingsCounted = true;
        const qsizetype start = m_sections.textStart();
        const QByteArray& read = m_file.bytes();
        IniLineScanner::EndingCounts file = IniLineScanner::countEndings(read.constData() + start, read.size() - start);
        // The rest piece by piece, without keeping it; a CR LF may span two pieces.
        char previous = read.size() > start ? read.back() : '\0';
        m_file.forEachUnreadPiece([&](QByteArrayView piece) {
            const IniLineScanner::EndingCounts counts = IniLineScanner::countEndings(piece.data(), piece.size());
            file.lf += counts.lf;
            file.cr += counts.cr;
            file.crlf += counts.crlf + (previous == '\r' && piece.front() == '\n' ? 1 : 0);
            previous = piece.back();
        });
        m_endings.addFile(file);
    }
    return m_endings.dominant();
}

std::optional<IniDocument::KeyListStop> IniDocument::keyListStop(const QByteArray& section) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return std::nullopt;
    // A few kilobytes of names fit the list, which only a line "=value" ends early: the
    // check asks this of every section, which need not be split for it.
    if (readsUnsplit(index) &&
        !firstLine(index, [this](const Line& line) { return line.kind == LineKind::Other && isUnnamed(line); }))
        return std::nullopt;
    const IniSectionLines& found = splitSection(index);
    const ListEnd list = listEndOf(found);
    const std::optional<qsizetype> cut = cutNameLine(found, list);
    KeyListStop stop;
    for (qsizetype i = list.line; i < found.lines.size(); ++i) {
        if (found.lines[i].kind == LineKind::Key && isFirstCopy(found, i) && i != cut)
            ++stop.keysBeyond;
    }
    if (stop.keysBeyond == 0)
        return std::nullopt;
    for (qsizetype i = 0; i < list.line; ++i)
        stop.line += found.lines[i].kind == LineKind::Deleted ? 0 : 1;
    ++stop.line;
    stop.unnamed = found.lines[list.line].kind != LineKind::Key;
    stop.cutName = fromFile(list.cutName);
    if (!stop.unnamed)
        stop.cutKey = fromFile(nameOf(found.lines[list.line]));
    return stop;
}

QList<IniDocument::KeyLine> IniDocument::KeyLines(const QByteArray& section) const {
    QList<KeyLine> keys;
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return keys;
    const IniSectionLines& found = splitSection(index);
    const ListEnd list = listEndOf(found);
    const std::optional<qsizetype> cut = cutNameLine(found, list);
    for (qsizetype i = 0; i < found.lines.size(); ++i) {
        const Line& line = found.lines[i];
        if (line.kind == LineKind::Key)
            keys.append({i, fromFile(nameOf(line)), valueOf(line, true), isFirstCopy(found, i),
                         i < list.line || (cut && i == *cut)});
    }
    return keys;
}

qsizetype IniDocument::keyLineSection(const QByteArray& section, QByteArrayView key, const QByteArray& value) {
    refuseKeyLine(key, value);
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index >= 0)
        splitSection(index);
    return index;
}

void IniDocument::ReplaceKeyLine(const QByteArray& section, qsizetype index, const QByteArray& key,
                                 const QByteArray& value) {
    const QByteArrayView keyName = trimmed(key);
    const qsizetype sectionIndex = keyLineSection(section, keyName, value);
    if (sectionIndex < 0)
        return;
    IniSectionLines& target = m_sections.linesOf(sectionIndex);
    Line& line = target.lines[index];
    const QByteArray fileKey = toFile(keyName);
    const bool sameKey = sameName(nameOf(line), fileKey);
    if (sameKey && m_utf8 && valueOf(line, true) == value)
        return;
    const QByteArrayView text = textOf(line);
    qsizetype keep = text.indexOf('=') + 1;
    while (keep < text.size() && (text[keep] == ' ' || text[keep] == '\t'))
        ++keep;
    const QByteArray replaced = (sameKey ? text.first(keep).toByteArray() : fileKey + '=') + toFile(value);
    if (replaced == text)
        return;
    const Ending ending = line.ending;
    m_endings.add(ending, -1);
    target.lines[index] = makeLine(replaced, ending);
    if (!sameKey) {
        // The size of the key-name list may be overstated, never understated.
        target.listBytes += fileKey.size() + 1;
        if (target.indexed)
            indexKeys(target);
    }
    ++m_revision;
}

void IniDocument::DeleteKeyLine(const QByteArray& section, qsizetype index) {
    const qsizetype sectionIndex = findSection(toFile(trimmed(section)));
    if (sectionIndex < 0 || splitSection(sectionIndex).lines[index].kind != LineKind::Key)
        return;
    removeLine(sectionIndex, index);
    ++m_revision;
}

void IniDocument::InsertKeyLine(const QByteArray& section, qsizetype after, const QByteArray& key,
                                const QByteArray& value) {
    const QByteArrayView keyName = trimmed(key);
    const qsizetype sectionIndex = keyLineSection(section, keyName, value);
    if (sectionIndex < 0)
        return;
    IniSectionLines& target = m_sections.linesOf(sectionIndex);
    // A line without an ending before the new one gets one.
    Line* previous = lastVisible(target, after + 1);
    const Ending ending = dominantEnding();
    if (previous && previous->ending == Ending::None) {
        previous->ending = ending;
        m_endings.add(ending, 1);
        m_sections.closeEnd();
    }
    const bool inMiddle = after + 1 < target.lines.size();
    insertLine(sectionIndex, after + 1, makeLine(toFile(keyName) + '=' + toFile(value), ending));
    // The name index holds line positions, which the insertion moved.
    if (inMiddle && target.indexed)
        indexKeys(target);
    ++m_revision;
}

bool IniDocument::HasSection(const QByteArray& section) const {
    return findSection(toFile(trimmed(section))) >= 0;
}

void IniDocument::RenameSections(const std::function<std::optional<QByteArray>(const QByteArray& name)>& newName) {
    m_sections.findAll(m_file);
    // Every name first, so that a refused one leaves the document as it was.
    QList<std::pair<qsizetype, QByteArray>> renames;
    for (qsizetype s = 1; s < m_sections.size(); ++s) {
        if (m_sections[s].isRemoved())
            continue;
        const QByteArrayView spelt = m_sections.nameOf(s, m_file);
        // Borrowed where no conversion is needed: a large file has a name for each section.
        std::optional<QByteArray> name =
            newName(m_utf8 ? fromFile(spelt) : QByteArray::fromRawData(spelt.data(), spelt.size()));
        if (!name)
            continue;
        const QByteArrayView bare = trimmed(*name);
        if (bare.size() != name->size())
            refuse(Why::BlanksAroundSection, *name);
        refuseHeader(bare, passesUtf8());
        // toFile borrows the name's own bytes where it converts nothing: the name is kept then.
        const QByteArray fileName = toFile(bare);
        renames.append({s, fileName.constData() == name->constData() ? std::move(*name) : fileName});
    }
    // One buffer for every rewritten header: renumbering a large file renames thousands.
    QByteArray rewritten;
    for (const auto& [s, name] : renames) {
        // A section nobody looked into stays unsplit: renaming many costs their headers only.
        const Line header = m_sections[s].isSplit() ? m_sections.linesOf(s).lines.first() : m_sections[s].header;
        const QByteArrayView text = textOf(header);
        const QByteArrayView old = nameOf(header);
        const qsizetype at = old.data() - text.data();
        rewritten.resize(0);
        rewritten.append(text.first(at)).append(name).append(text.sliced(at + old.size()));
        m_endings.add(header.ending, -1);
        const Line made = makeLine(rewritten, header.ending);
        if (m_sections[s].isSplit())
            m_sections.linesOf(s).lines.first() = made;
        m_sections.rename(s, made, name);
    }
    if (!renames.isEmpty())
        ++m_revision;
}

void IniDocument::RemoveSection(const QByteArray& section) {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return;
    m_sections.findAll(m_file);
    IniSectionLines& lines = splitSection(index);
    for (Line& line : lines.lines) {
        if (line.kind == LineKind::Deleted)
            continue;
        m_endings.add(line.ending, -1);
        line.kind = LineKind::Deleted;
        line.length = 0;
        line.ending = Ending::None;
        ++lines.deleted;
    }
    // The line before the header ended with a line break: the file now ends with one.
    if (index == m_sections.size() - 1)
        m_sections.closeEnd();
    m_sections.remove(index);
    ++m_revision;
}

void IniDocument::CopySectionLines(const QByteArray& from, const QByteArray& to) {
    const QByteArrayView targetName = trimmed(to);
    refuseHeader(targetName, passesUtf8());
    const qsizetype source = findSection(toFile(trimmed(from)));
    if (source < 0)
        return;
    // Taken before the target section may be added: the bytes of edits may move.
    QList<std::pair<QByteArray, Ending>> copied;
    qsizetype lastKey = 0;
    for (const Line& line : splitSection(source).lines.sliced(1)) {
        if (line.kind == LineKind::Deleted)
            continue;
        copied.append({textOf(line).toByteArray(), line.ending});
        if (line.kind == LineKind::Key)
            lastKey = copied.size();
    }
    copied.resize(lastKey);
    if (copied.isEmpty())
        return;
    const QByteArray fileTarget = toFile(targetName);
    const qsizetype target = sectionToWrite(fileTarget);
    IniSectionLines& lines = splitSection(target);
    qsizetype at = lines.lines.size();
    while (at > 1 && (lines.lines[at - 1].kind == LineKind::Blank || lines.lines[at - 1].kind == LineKind::Comment ||
                      lines.lines[at - 1].kind == LineKind::Deleted))
        --at;
    const Ending ending = dominantEnding();
    if (Line* previous = lastVisible(lines, at); previous && previous->ending == Ending::None) {
        previous->ending = ending;
        m_endings.add(ending, 1);
        m_sections.closeEnd();
    }
    for (const auto& [text, own] : copied)
        insertLine(target, at++, makeLine(text, own == Ending::None ? ending : own));
    if (lines.indexed)
        indexKeys(lines);
    ++m_revision;
}
