#include "IniDocument.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "IniFile.h"
#include "IniNames.h"
#include "IntegerText.h"
#include "SystemReason.h"

#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The key-name list: each name and its terminating byte, then one closing byte.
constexpr qsizetype keyListBytes = 16384;
// Lookups in sections of at most this many bytes read them without splitting them.
constexpr qsizetype unsplitSectionBytes = 4096;
// Sections with more lines than this get a hash index of their key names.
constexpr qsizetype indexedSectionLines = 48;
constexpr quint32 noEntry = std::numeric_limits<quint32>::max();
// Offsets are 32 bits wide; no update information file comes near this.
constexpr qsizetype maxBufferBytes = std::numeric_limits<quint32>::max();
const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

using IniNames::trimmed;

[[noreturn]] void refuse(int error = EINVAL) {
    throw EIniFileError(QString(), systemReason(error, Language::English), error);
}

bool hasLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

QByteArrayView endingBytes(quint8 ending) {
    static const QByteArrayView bytes[] = {"", "\n", "\r\n", "\r"};
    return bytes[ending];
}

char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Letter case aside; second bytes of double-byte characters may look like letters.
bool equalNames(QByteArrayView a, QByteArrayView b, bool utf8) {
    if (a.size() != b.size())
        return false;
    // An empty view may hold no pointer at all, which memcmp must not be given.
    if (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!utf8 && IniNames::isLeadByte(a[i])) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
                return false;
            ++i;
        } else if (lowered(a[i]) != lowered(b[i])) {
            return false;
        }
    }
    return true;
}

// Where the first "=" is, or -1.
qsizetype equalsIn(QByteArrayView text) {
    const void* found = text.isEmpty() ? nullptr : std::memchr(text.data(), '=', size_t(text.size()));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

// Line endings in the bytes: LF, CR and, of those, CR LF pairs.
struct EndingCounts {
    qsizetype lf = 0;
    qsizetype cr = 0;
    qsizetype crlf = 0;
};

EndingCounts countEndings(const char* data, qsizetype size) {
    EndingCounts counts;
    qsizetype pos = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time into per-byte counters, summed before they can overflow.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    auto sum = [&zero](__m128i counters) {
        const __m128i halves = _mm_sad_epu8(counters, zero);
        return qsizetype(_mm_cvtsi128_si64(halves) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    };
    while (pos + 17 <= size) {
        __m128i lfs = zero;
        __m128i crs = zero;
        __m128i pairs = zero;
        for (int round = 0; round < 255 && pos + 17 <= size; ++round, pos += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos + 1));
            const __m128i isCr = _mm_cmpeq_epi8(chunk, cr);
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(chunk, lf));
            crs = _mm_sub_epi8(crs, isCr);
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
        }
        counts.lf += sum(lfs);
        counts.cr += sum(crs);
        counts.crlf += sum(pairs);
    }
#endif
    for (; pos < size; ++pos) {
        counts.lf += data[pos] == '\n' ? 1 : 0;
        counts.cr += data[pos] == '\r' ? 1 : 0;
        counts.crlf += data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n' ? 1 : 0;
    }
    return counts;
}

// Where the line that starts at pos ends: its first LF or CR, or size.
qsizetype lineEnd(const char* data, qsizetype pos, qsizetype size) {
#ifdef __SSE2__
    // Sixteen bytes at a time: lines are mostly short, and calls to memchr would cost
    // more than the search.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        if (hits != 0)
            return pos + std::countr_zero(unsigned(hits));
    }
#endif
    while (pos < size && data[pos] != '\n' && data[pos] != '\r')
        ++pos;
    return pos;
}

// Where "]" closes a header's name, skipping second bytes of double-byte characters.
qsizetype closingBracket(QByteArrayView text, bool utf8) {
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == ']')
            return i;
        if (!utf8 && IniNames::isLeadByte(text[i]))
            ++i;
    }
    return -1;
}

// True when a name, put between "[" and "]", would not read back as that name.
bool breaksKeyLine(QByteArrayView name, QByteArrayView value) {
    return hasLineBreak(name) || name.contains('=') || name.isEmpty() || name.startsWith('[') || name.startsWith(';') ||
           hasLineBreak(value);
}

bool breaksHeader(QByteArrayView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == ']')
            return true;
        if (IniNames::isLeadByte(name[i]) && ++i == name.size())
            return true;
    }
    return false;
}

} // namespace

IniDocument::IniDocument() {
    m_sections.append(Section{});
}

IniDocument IniDocument::parse(const QByteArray& bytes) {
    return parsePartly(bytes, bytes.size(), {});
}

IniDocument IniDocument::parsePartly(const QByteArray& start, qint64 fileSize, FileReader read) {
    if (fileSize > maxBufferBytes)
        refuse(EFBIG);
    IniDocument doc;
    doc.m_bytes = start;
    doc.m_fileSize = fileSize;
    doc.m_read = std::move(read);
    doc.m_utf8 = start.startsWith(utf8Mark);
    const qsizetype textStart = doc.m_utf8 ? utf8Mark.size() : 0;
    doc.m_sections.first().begin = quint32(textStart);
    doc.m_sections.first().end = quint32(fileSize);
    doc.m_scanFrom = textStart;
    return doc;
}

std::pair<qint64, qint64> IniDocument::unreadTail() const {
    return {m_bytes.size(), m_fileSize - m_bytes.size()};
}

void IniDocument::loadUpTo(qint64 end) const {
    const qsizetype loaded = m_bytes.size();
    if (loaded >= std::min(end, m_fileSize))
        return;
    // At least doubling: a scan that needs a little more at a time reads each byte once.
    const qsizetype wanted = qsizetype(std::min(m_fileSize, std::max(end, qint64(loaded) * 2)));
    if (m_bytes.capacity() < m_fileSize) {
        // Room for the whole file at once: growing would move what was read, and only the
        // pages read into are ever faulted in.
        m_bytes.reserve(qsizetype(m_fileSize));
        AtomicFile::preferHugePages(m_bytes.data(), qsizetype(m_fileSize));
        // As many sections as the bytes read so far promise, within reason, so that
        // finding them does not keep moving the ones found.
        const qint64 expected = std::min(m_fileSize / 64, qint64(m_sections.size()) * m_fileSize / qint64(loaded + 1));
        m_sections.reserve(qsizetype(expected));
        m_sectionIndex.next.reserve(qsizetype(expected));
        m_sectionIndex.first.reserve(qsizetype(expected));
    }
    m_bytes.resize(wanted);
    const qsizetype got = m_read(loaded, m_bytes.data() + loaded, wanted - loaded);
    if (got != wanted - loaded) {
        m_bytes.truncate(loaded);
        // The file shrank under the lock, changed by a program that does not take it.
        refuse(EIO);
    }
}

IniDocument::Line IniDocument::loadedLineAt(qsizetype pos) const {
    for (;;) {
        const qsizetype loaded = m_bytes.size();
        if (lineEnd(m_bytes.constData(), pos, loaded) + 1 < loaded || loaded == m_fileSize)
            return lineAt(m_bytes.constData(), loaded, pos);
        loadUpTo(loaded + 1);
    }
}

bool IniDocument::scanNextHeader() const {
    const qsizetype start = m_sections.first().begin;
    // A header is the one line whose first non-blank is "[": look only where one is.
    for (;;) {
        const char* data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        const void* found =
            m_scanFrom < size ? std::memchr(data + m_scanFrom, '[', size_t(size - m_scanFrom)) : nullptr;
        if (!found && size < m_fileSize) {
            loadUpTo(size + 1);
            continue;
        }
        if (!found)
            break;
        const qsizetype bracket = static_cast<const char*>(found) - data;
        m_scanFrom = bracket + 1;
        qsizetype lineStart = bracket;
        while (lineStart > start && data[lineStart - 1] != '\n' && data[lineStart - 1] != '\r' &&
               IniNames::isBlank(data[lineStart - 1]))
            --lineStart;
        if (lineStart > start && data[lineStart - 1] != '\n' && data[lineStart - 1] != '\r')
            continue;
        const Line line = loadedLineAt(lineStart);
        if (classify(textOf(line)) != LineKind::Header)
            continue;
        m_scanFrom = lineStart + line.length;
        m_sections.last().end = quint32(lineStart);
        Section& section = m_sections.emplaceBack();
        section.header = line;
        section.header.kind = LineKind::Header;
        section.begin = quint32(lineStart);
        section.end = quint32(m_fileSize);
        section.hasHeader = true;
        m_sectionIndex.next.append(noEntry);
        addEntry(m_sectionIndex, hashName(nameOf(section.header)), quint32(m_sections.size() - 1));
        return true;
    }
    const QByteArrayView text = QByteArrayView(m_bytes).sliced(start);
    m_scanFrom = m_bytes.size();
    m_scanned = true;
    m_endsOpen = !text.isEmpty() && text.back() != '\n' && text.back() != '\r';
    return false;
}

void IniDocument::scanAll() const {
    while (scanNextHeader()) {
    }
}

void IniDocument::findEnd(qsizetype index) const {
    if (index == m_sections.size() - 1 && !m_scanned)
        scanNextHeader();
}

template <typename Test>
std::optional<IniDocument::Line> IniDocument::firstLine(const Section& section, Test test) const {
    const char* data = m_bytes.constData();
    for (qsizetype pos = section.begin; pos < qsizetype(section.end);) {
        // The header was taken apart when the section was found.
        const bool atHeader = section.hasHeader && pos == qsizetype(section.begin);
        Line line = atHeader ? section.header : lineAt(data, section.end, pos);
        pos = line.offset + line.length + endingBytes(quint8(line.ending)).size();
        if (!atHeader)
            line.kind = classify(textOf(line));
        if (test(line))
            return line;
    }
    return std::nullopt;
}

IniDocument::Section& IniDocument::splitSection(qsizetype index) const {
    findEnd(index);
    Section& section = m_sections[index];
    if (section.split)
        return section;
    section.split = true;
    // Gathered here, then stored at their exact size.
    QVarLengthArray<Line, 64> lines;
    firstLine(section, [&](const Line& line) {
        if (line.kind == LineKind::Key)
            section.listBytes += nameOf(line).size() + 1;
        lines.append(line);
        return false;
    });
    section.lines = QList<Line>(lines.cbegin(), lines.cend());
    if (section.lines.size() > indexedSectionLines)
        indexKeys(section);
    return section;
}

QByteArray IniDocument::serialize() const {
    loadUpTo(m_fileSize);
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
    const QByteArrayView file(m_bytes);
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    auto extendRun = [&](qsizetype begin, qsizetype end) {
        if (begin != runEnd) {
            put(file.sliced(runStart, runEnd - runStart));
            runStart = begin;
        }
        runEnd = end;
    };
    for (const Section& section : m_sections) {
        if (!section.split) {
            // The last section found may reach into bytes not read yet: unreadTail().
            extendRun(section.begin, std::min<qsizetype>(section.end, m_bytes.size()));
            continue;
        }
        for (const Line& line : section.lines) {
            const QByteArrayView ending = endingBytes(quint8(line.ending));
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
    const QByteArrayView file(m_bytes);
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
    const qsizetype index = findSection(toFile(trimmed(name)));
    if (index < 0)
        return false;
    auto isKey = [](const Line& line) { return line.kind == LineKind::Key; };
    std::optional<Line> key;
    if (readsUnsplit(m_sections[index])) {
        key = firstLine(m_sections[index], isKey);
    } else {
        const QList<Line>& lines = splitSection(index).lines;
        if (const auto found = std::find_if(lines.cbegin(), lines.cend(), isKey); found != lines.cend())
            key = *found;
    }
    return key && nameOf(*key).size() + 2 <= keyListBytes;
}

bool IniDocument::ValueExists(const QByteArray& section, const QByteArray& key) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return false;
    const Section& found = splitSection(index);
    const qsizetype line = firstCopy(found, toFile(trimmed(key)), false);
    return line >= 0 && line < listEnd(found);
}

QList<QByteArray> IniDocument::ReadSectionValues(const QByteArray& section) const {
    return sectionValues(section, false);
}

QList<QByteArray> IniDocument::ReadWholeSectionValues(const QByteArray& section) const {
    return sectionValues(section, true);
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
    Section& target = splitSection(index);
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
    Section& target = splitSection(index);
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

void IniDocument::forEachLine(const std::function<void(const LineView&)>& visit) const {
    scanAll();
    QList<int> headerLines; // per section, the number of its header line
    int number = 0;
    for (qsizetype s = 0; s < m_sections.size(); ++s)
        visitLines(
            s, number,
            [&](QByteArrayView name, int line) {
                headerLines.append(line);
                return headerLines[findSection(name) - 1];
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
    const Section& section = splitSection(s);
    // Line numbers of this section's lines, for pointing at a key's first copy.
    QList<int> numbers(section.lines.size(), 0);
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind == LineKind::Deleted)
            continue;
        numbers[i] = ++number;
        LineView view;
        view.number = number;
        view.kind = kinds[quint8(line.kind)];
        view.text = textOf(line);
        view.section = int(s) - 1;
        view.firstCopy = number;
        if (line.kind == LineKind::Header) {
            view.name = fromFile(nameOf(line));
            view.firstCopy = headerCopy(nameOf(line), number);
        } else if (line.kind == LineKind::Key) {
            view.name = fromFile(nameOf(line));
            view.value = valueOf(line, true);
            view.firstCopy = numbers[firstCopy(section, nameOf(line), false)];
        }
        visit(view);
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
        count += int(splitSection(s).lines.size() - m_sections[s].deleted);
    const QList<Line>& lines = splitSection(section).lines;
    for (qsizetype i = 0; i < line; ++i)
        count += lines[i].kind == LineKind::Deleted ? 0 : 1;
    return count;
}

IniDocument::Line IniDocument::lineAt(const char* data, qsizetype size, qsizetype pos) {
    const qsizetype end = lineEnd(data, pos, size);
    Line line;
    line.offset = quint32(pos);
    line.length = quint32(end - pos);
    if (end < size) {
        if (data[end] == '\n')
            line.ending = Ending::Lf;
        else if (end + 1 < size && data[end + 1] == '\n')
            line.ending = Ending::CrLf;
        else
            line.ending = Ending::Cr;
    }
    return line;
}

QByteArrayView IniDocument::textOf(const Line& line) const {
    return QByteArrayView(line.added ? m_added : m_bytes).sliced(line.offset, line.length);
}

QByteArrayView IniDocument::nameOf(const Line& line) const {
    const QByteArrayView text = textOf(line);
    if (line.kind == LineKind::Header) {
        const QByteArrayView content = trimmed(text);
        return trimmed(content.sliced(1, closingBracket(content, m_utf8) - 1));
    }
    return trimmed(text.first(equalsIn(text)));
}

QByteArrayView IniDocument::rawValueOf(const Line& line) const {
    const QByteArrayView text = textOf(line);
    QByteArrayView value = trimmed(text.sliced(equalsIn(text) + 1));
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
        return closingBracket(content, m_utf8) > 0 ? LineKind::Header : LineKind::Other;
    // The content starts with no blank, so the name is empty only when "=" comes first.
    return equalsIn(content) > 0 ? LineKind::Key : LineKind::Other;
}

IniDocument::Line IniDocument::makeLine(QByteArrayView text, Ending ending) {
    if (m_added.size() + text.size() > maxBufferBytes)
        refuse(EFBIG);
    Line line;
    line.offset = quint32(m_added.size());
    line.length = quint32(text.size());
    line.ending = ending;
    line.added = true;
    m_added += text;
    line.kind = classify(text);
    count(ending, 1);
    return line;
}

QByteArray IniDocument::toFile(QByteArrayView text) const {
    // Not UTF-8: the same bytes, borrowed, for a lookup that must not allocate.
    return m_utf8 ? Cp932::toUnicode(text.toByteArray()).toUtf8() : QByteArray::fromRawData(text.data(), text.size());
}

QByteArray IniDocument::fromFile(QByteArrayView text) const {
    return m_utf8 ? Cp932::fromUnicodeLossy(QString::fromUtf8(text)) : text.toByteArray();
}

quint32 IniDocument::hashName(QByteArrayView name) const {
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (!m_utf8 && IniNames::isLeadByte(c) && i + 1 < name.size()) {
            hash = (hash ^ quint8(c)) * 16777619u;
            c = name[++i];
        } else {
            c = lowered(c);
        }
        hash = (hash ^ quint8(c)) * 16777619u;
    }
    return hash;
}

bool IniDocument::sameName(QByteArrayView a, QByteArrayView b) const {
    return equalNames(a, b, m_utf8);
}

bool IniDocument::namesMatch(const QByteArray& a, const QByteArray& b) {
    return equalNames(trimmed(a), trimmed(b), false);
}

qsizetype IniDocument::findSection(QByteArrayView name) const {
    for (quint32 i = m_sectionIndex.head(hashName(name)); i != noEntry; i = m_sectionIndex.next[i]) {
        if (sameName(nameOf(m_sections[i].header), name)) {
            findEnd(i);
            return i;
        }
    }
    // Not among the sections found so far: the first of that name lies further on.
    while (scanNextHeader()) {
        const qsizetype found = m_sections.size() - 1;
        if (sameName(nameOf(m_sections[found].header), name)) {
            findEnd(found);
            return found;
        }
    }
    return -1;
}

qsizetype IniDocument::firstCopy(const Section& section, QByteArrayView name, bool exact) const {
    auto matches = [&](const Line& line) {
        return line.kind == LineKind::Key && (exact ? nameOf(line) == name : sameName(nameOf(line), name));
    };
    if (section.indexed) {
        for (quint32 i = section.keys.head(hashName(name)); i != noEntry; i = section.keys.next[i]) {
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

bool IniDocument::isFirstCopy(const Section& section, qsizetype line) const {
    return firstCopy(section, nameOf(section.lines[line]), false) == line;
}

qsizetype IniDocument::listEnd(const Section& section) const {
    if (section.listBytes <= keyListBytes)
        return section.lines.size();
    qsizetype bytes = 1;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const Line& line = section.lines[i];
        if (line.kind != LineKind::Key || !isFirstCopy(section, i))
            continue;
        bytes += nameOf(line).size() + 1;
        if (bytes > keyListBytes)
            return i;
    }
    return section.lines.size();
}

QList<QByteArray> IniDocument::sectionValues(const QByteArray& section, bool whole) const {
    QList<QByteArray> lines;
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return lines;
    const Section& found = splitSection(index);
    const qsizetype end = listEnd(found);
    for (qsizetype i = 0; i < end; ++i) {
        const Line& line = found.lines[i];
        if (line.kind != LineKind::Key || rawValueOf(line).isEmpty() || !isFirstCopy(found, i))
            continue;
        lines.append(fromFile(nameOf(line)) + '=' + valueOf(line, whole));
    }
    return lines;
}

std::optional<IniDocument::Line> IniDocument::findKey(const QByteArray& section, const QByteArray& key) const {
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return std::nullopt;
    const QByteArray name = toFile(trimmed(key));
    if (readsUnsplit(m_sections[index]))
        return firstLine(m_sections[index],
                         [&](const Line& line) { return line.kind == LineKind::Key && sameName(nameOf(line), name); });
    const Section& found = splitSection(index);
    const qsizetype line = firstCopy(found, name, false);
    return line < 0 ? std::nullopt : std::optional<Line>(found.lines[line]);
}

bool IniDocument::readsUnsplit(const Section& section) const {
    // An entry of a few keys: reading its first lines again costs less than keeping them.
    return !section.split && section.end - section.begin <= unsplitSectionBytes;
}

void IniDocument::indexKeys(Section& section) const {
    section.indexed = true;
    section.keys.first.clear();
    section.keys.next.fill(noEntry, section.lines.size());
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (section.lines[i].kind == LineKind::Key)
            addEntry(section.keys, hashName(nameOf(section.lines[i])), quint32(i));
    }
}

void IniDocument::addEntry(NameIndex& index, quint32 hash, quint32 entry) {
    quint32& head = index.first[hash];
    if (head == 0) {
        head = entry + 1;
        return;
    }
    quint32 last = head - 1;
    while (index.next[last] != noEntry)
        last = index.next[last];
    index.next[last] = entry;
}

void IniDocument::write(const QByteArray& section, const QByteArray& key, const QByteArray& value, bool sameCase) {
    const QByteArrayView sectionName = trimmed(section);
    const QByteArrayView keyName = trimmed(key);
    if (hasLineBreak(sectionName) || breaksHeader(sectionName) || breaksKeyLine(keyName, value))
        refuse();

    const QByteArray fileSection = toFile(sectionName);
    const QByteArray fileKey = toFile(keyName);
    qsizetype index = findSection(fileSection);
    if (index < 0) {
        appendSection(fileSection);
        index = m_sections.size() - 1;
    }
    Section& target = splitSection(index);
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
        count(ending, -1);
        const Line made = makeLine(replaced, ending);
        target.lines[existing] = made;
    } else {
        // After the section's last key, before its closing blank and comment lines; lines
        // deleted there are gone from the file, so the new key goes where a reread puts it.
        qsizetype at = target.lines.size();
        while (at > (target.hasHeader ? 1 : 0) &&
               (target.lines[at - 1].kind == LineKind::Blank || target.lines[at - 1].kind == LineKind::Comment ||
                target.lines[at - 1].kind == LineKind::Deleted))
            --at;
        insertLine(index, at, makeLine(fileKey + '=' + toFile(value), dominantEnding()));
    }
    ++m_revision;
}

void IniDocument::insertLine(qsizetype index, qsizetype at, Line line) {
    Section& section = m_sections[index];
    if (m_endsOpen && index == m_sections.size() - 1 && at == section.lines.size()) {
        section.lines.last().ending = line.ending;
        count(line.ending, 1);
        m_endsOpen = false;
    }
    // A lone CR right before an empty LF line would read back as one CR LF.
    qsizetype next = at;
    while (next < section.lines.size() && section.lines[next].kind == LineKind::Deleted)
        ++next;
    if (line.ending == Ending::Cr && next < section.lines.size() && section.lines[next].length == 0 &&
        section.lines[next].ending == Ending::Lf) {
        count(Ending::Cr, -1);
        count(Ending::CrLf, 1);
        line.ending = Ending::CrLf;
    }
    section.lines.insert(at, line);
    if (section.indexed) {
        section.keys.next.insert(at, noEntry);
        if (line.kind == LineKind::Key)
            addEntry(section.keys, hashName(nameOf(line)), quint32(at));
    } else if (section.lines.size() > indexedSectionLines) {
        indexKeys(section);
    }
    if (line.kind == LineKind::Key && isFirstCopy(section, at))
        section.listBytes += nameOf(line).size() + 1;
}

void IniDocument::removeLine(qsizetype sectionIndex, qsizetype index) {
    Section& section = m_sections[sectionIndex];
    if (m_endsOpen && sectionIndex == m_sections.size() - 1 && index == section.lines.size() - 1)
        m_endsOpen = false;
    Line& line = section.lines[index];
    const bool wasFirst = isFirstCopy(section, index);
    const QByteArray name = nameOf(line).toByteArray();
    count(line.ending, -1);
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
        count(Ending::Cr, -1);
        count(Ending::CrLf, 1);
        before->ending = Ending::CrLf;
        count(Ending::Lf, -1);
        section.lines[after].kind = LineKind::Deleted;
        ++section.deleted;
        section.lines[after].ending = Ending::None;
    }
}

void IniDocument::appendSection(QByteArrayView name) {
    scanAll();
    const Ending ending = dominantEnding();
    Section& last = splitSection(m_sections.size() - 1);
    if (Line* previous = lastVisible(last, last.lines.size())) {
        if (previous->ending == Ending::None) {
            previous->ending = ending;
            count(ending, 1);
            m_endsOpen = false;
        }
        if (previous->kind != LineKind::Blank) {
            // An empty LF line after a lone CR would read back as part of a CR LF.
            const Ending blank = ending == Ending::Lf && previous->ending == Ending::Cr ? Ending::Cr : ending;
            last.lines.append(makeLine({}, blank));
            if (last.indexed)
                last.keys.next.append(noEntry);
        }
    }
    Section added;
    added.hasHeader = true;
    added.split = true;
    added.header = makeLine('[' + name.toByteArray() + ']', ending);
    added.lines.append(added.header);
    m_sections.append(std::move(added));
    m_sectionIndex.next.append(noEntry);
    addEntry(m_sectionIndex, hashName(name), quint32(m_sections.size() - 1));
}

// Within one section: a section's header is never removed, and the lines before any
// section come first in the file.
IniDocument::Line* IniDocument::lastVisible(Section& section, qsizetype before) {
    for (qsizetype i = before - 1; i >= 0; --i) {
        if (section.lines[i].kind != LineKind::Deleted)
            return &section.lines[i];
    }
    return nullptr;
}

IniDocument::Ending IniDocument::dominantEnding() {
    if (!m_fileEndingsCounted) {
        m_fileEndingsCounted = true;
        countFileEndings();
    }
    const qsizetype lf = m_endings[quint8(Ending::Lf)];
    const qsizetype crlf = m_endings[quint8(Ending::CrLf)];
    const qsizetype cr = m_endings[quint8(Ending::Cr)];
    if (crlf >= lf && crlf >= cr)
        return Ending::CrLf;
    return lf >= cr ? Ending::Lf : Ending::Cr;
}

void IniDocument::countFileEndings() {
    const qsizetype start = m_sections.first().begin;
    EndingCounts file = countEndings(m_bytes.constData() + start, m_bytes.size() - start);
    char previous = m_bytes.size() > start ? m_bytes.back() : '\0';
    QByteArray piece;
    for (qint64 offset = m_bytes.size(); offset < m_fileSize;) {
        if (piece.isEmpty())
            piece.resize(qsizetype(std::min<qint64>(m_fileSize - offset, 256 * 1024)));
        const qsizetype got =
            m_read(offset, piece.data(), qsizetype(std::min<qint64>(m_fileSize - offset, piece.size())));
        if (got <= 0)
            refuse(EIO);
        const EndingCounts counts = countEndings(piece.constData(), got);
        file.lf += counts.lf;
        file.cr += counts.cr;
        file.crlf += counts.crlf + (previous == '\r' && piece[0] == '\n' ? 1 : 0);
        previous = piece[got - 1];
        offset += got;
    }
    m_endings[quint8(Ending::CrLf)] += file.crlf;
    m_endings[quint8(Ending::Cr)] += file.cr - file.crlf;
    m_endings[quint8(Ending::Lf)] += file.lf - file.crlf;
}

void IniDocument::count(Ending ending, int delta) {
    m_endings[quint8(ending)] += delta;
}

QList<IniDocument::KeyLine> IniDocument::KeyLines(const QByteArray& section) const {
    QList<KeyLine> keys;
    const qsizetype index = findSection(toFile(trimmed(section)));
    if (index < 0)
        return keys;
    const Section& found = splitSection(index);
    const qsizetype end = listEnd(found);
    for (qsizetype i = 0; i < found.lines.size(); ++i) {
        const Line& line = found.lines[i];
        if (line.kind == LineKind::Key)
            keys.append({i, fromFile(nameOf(line)), valueOf(line, true), isFirstCopy(found, i), i < end});
    }
    return keys;
}

void IniDocument::ReplaceKeyLine(const QByteArray& section, qsizetype index, const QByteArray& key,
                                 const QByteArray& value) {
    const QByteArrayView keyName = trimmed(key);
    if (breaksKeyLine(keyName, value))
        refuse();
    const qsizetype sectionIndex = findSection(toFile(trimmed(section)));
    if (sectionIndex < 0)
        return;
    Section& target = splitSection(sectionIndex);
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
    count(ending, -1);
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
    if (breaksKeyLine(keyName, value))
        refuse();
    const qsizetype sectionIndex = findSection(toFile(trimmed(section)));
    if (sectionIndex < 0)
        return;
    Section& target = splitSection(sectionIndex);
    // A line without an ending before the new one gets one.
    Line* previous = lastVisible(target, after + 1);
    const Ending ending = dominantEnding();
    if (previous && previous->ending == Ending::None) {
        previous->ending = ending;
        count(ending, 1);
        m_endsOpen = false;
    }
    const bool inMiddle = after + 1 < target.lines.size();
    insertLine(sectionIndex, after + 1, makeLine(toFile(keyName) + '=' + toFile(value), ending));
    // The name index holds line positions, which the insertion moved.
    if (inMiddle && target.indexed)
        indexKeys(target);
    ++m_revision;
}
