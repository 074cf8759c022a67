/*
 * Edits a registry export file as a list of raw lines, so lines that no edit touches serialize
 * back byte for byte. Keys are found by scanning for HKEY_CURRENT_USER header lines, and a section
 * runs from its header to the next line starting with "[". Within a section, values are found by
 * parsing the quoted or "@" name field; for data that is not a string, the backslash-continued
 * lines that follow are included. Reads join a value's lines; edits remove and insert whole line
 * ranges, and new lines copy the first line's carriage-return convention.
 */
#include "RegistryDocument.h"

#include <cctype>

namespace {

const QByteArray kSignature = QByteArrayLiteral("Windows Registry Editor Version 5.00");
const QString kHive = QStringLiteral("HKEY_CURRENT_USER");

// Drops the '\r' that parse() leaves on CRLF lines, so comparisons see only the text.
QByteArray content(const QByteArray& line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// The export format ignores spaces and tabs at a line's end; its own rule, not the
// update information file's.
QByteArray rightTrimmed(const QByteArray& text) {
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    return text.left(n);
}

bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The key of a "[HKEY_CURRENT_USER\...]" line; nothing for other hives, "[-...]" deletions and other lines.
std::optional<QString> headerKey(const QByteArray& line) {
    const QByteArray text = rightTrimmed(content(line));
    if (!text.startsWith('[') || !text.endsWith(']') || text.startsWith("[-"))
        return std::nullopt;
    // Compares without regard to case; an empty QString marks the hive root and differs from
    // nothing: "[HKEY_CURRENT_USER]" gives "", "[HKEY_CURRENT_USER\A\B]" gives "A\B", and
    // "[HKEY_CURRENT_USERX]" gives nothing.
    const QString path = QString::fromUtf8(text.mid(1, text.size() - 2));
    if (sameName(path, kHive))
        return QString();
    if (path.size() > kHive.size() && path[kHive.size()] == QLatin1Char('\\') &&
        sameName(path.left(kHive.size()), kHive))
        return path.mid(kHive.size() + 1);
    return std::nullopt;
}

struct NameField {
    QString name;
    qsizetype equals; // index of the "=" behind the name
};

// `"Name"=...` with \\ and \" escaped inside the quotes, or `@=...` for the unnamed value.
std::optional<NameField> nameField(const QByteArray& text) {
    if (text.startsWith("@="))
        return NameField{QString(), 1};
    if (!text.startsWith('"'))
        return std::nullopt;
    QByteArray name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        // A backslash takes the next byte literally; one at the very end is kept as itself. The
        // closing quote must be followed at once by '=', so `"a" =` is no name field.
        if (text[i] == '\\' && i + 1 < text.size()) {
            name += text[++i];
        } else if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '=')
                return NameField{QString::fromUtf8(name), i + 1};
            return std::nullopt;
        } else {
            name += text[i];
        }
    }
    return std::nullopt;
}

QByteArray escaped(const QByteArray& text) {
    QByteArray result;
    for (char c : text) {
        if (c == '\\' || c == '"')
            result += '\\';
        result += c;
    }
    return result;
}

} // namespace

RegistryDocument RegistryDocument::parse(const QByteArray& bytes) {
    RegistryDocument doc;
    if (bytes.isEmpty())
        return doc;
    // Every '\n' ends a line, and a final newline would leave an empty last piece, so that piece
    // is dropped; a file without a final newline keeps its last line, and serialize() then adds
    // the newline.
    doc.m_lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        doc.m_lines.removeLast();
    return doc;
}

QByteArray RegistryDocument::serialize() const {
    QByteArray bytes;
    for (const QByteArray& line : m_lines)
        bytes += line + '\n';
    return bytes;
}

bool RegistryDocument::keyExists(const QString& key) const {
    if (key.isEmpty())
        return true;
    // The trailing backslash stops "A" from matching a header "AB", while "A\B" still matches.
    const QString below = key + QLatin1Char('\\');
    for (const QByteArray& line : m_lines) {
        const std::optional<QString> k = headerKey(line);
        if (k && (sameName(*k, key) || k->startsWith(below, Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

void RegistryDocument::addKey(const QString& key) {
    if (sectionOf(key) >= 0)
        return;
    // An empty document first gets the signature and a blank line; otherwise a blank separator is
    // added unless the last line is already blank.
    if (m_lines.isEmpty())
        m_lines << kSignature << QByteArray();
    else if (!rightTrimmed(content(m_lines.last())).isEmpty())
        m_lines << newLine({});
    const QString path = key.isEmpty() ? kHive : kHive + QLatin1Char('\\') + key;
    m_lines << newLine('[' + path.toUtf8() + ']') << newLine({});
}

std::optional<QByteArray> RegistryDocument::data(const QString& key, const QString& name) const {
    const qsizetype header = sectionOf(key);
    if (header < 0)
        return std::nullopt;
    const std::optional<Entry> entry = find(header, name);
    if (!entry)
        return std::nullopt;
    QByteArray joined = content(m_lines[entry->first]).mid(entry->nameField.size());
    for (qsizetype i = entry->first + 1; i <= entry->last; ++i)
        joined = rightTrimmed(joined).chopped(1) + content(m_lines[i]).trimmed();
    return joined;
}

void RegistryDocument::setData(const QString& key, const QString& name, const QByteArray& data) {
    addKey(key);
    const qsizetype header = sectionOf(key);
    if (const std::optional<Entry> entry = find(header, name)) {
        // The same value again leaves its line as it is, line end included.
        if (entry->first == entry->last && content(m_lines[entry->first]) == entry->nameField + data)
            return;
        // A multi-line value becomes one line, keeping the name exactly as it was written.
        m_lines.remove(entry->first, entry->last - entry->first + 1);
        m_lines.insert(entry->first, newLine(entry->nameField + data));
        return;
    }
    qsizetype at = sectionEnd(header);
    // Backs over trailing blank lines, but never past the line after the header, so the new value
    // lands before the blank separator: with a header at 0, a value at 1, a blank at 2 and the
    // next header at 3, the insert goes at 2.
    while (at > header + 1 && rightTrimmed(content(m_lines[at - 1])).isEmpty())
        --at;
    const QByteArray field = name.isEmpty() ? QByteArrayLiteral("@=") : '"' + escaped(name.toUtf8()) + "\"=";
    m_lines.insert(at, newLine(field + data));
}

bool RegistryDocument::remove(const QString& key, const QString& name) {
    const qsizetype header = sectionOf(key);
    if (header < 0)
        return false;
    const std::optional<Entry> entry = find(header, name);
    if (!entry)
        return false;
    m_lines.remove(entry->first, entry->last - entry->first + 1);
    return true;
}

QByteArray RegistryDocument::stringData(const QString& text) {
    return '"' + escaped(text.toUtf8()) + '"';
}

QByteArray RegistryDocument::dwordData(qint32 number) {
    // The unsigned cast writes negatives in two's complement: -1 gives "dword:ffffffff" and 84
    // gives "dword:00000054".
    return "dword:" + QByteArray::number(quint32(number), 16).rightJustified(8, '0');
}

std::optional<QString> RegistryDocument::parseString(const QByteArray& data) {
    if (!data.startsWith('"'))
        return std::nullopt;
    QByteArray text;
    for (qsizetype i = 1; i < data.size(); ++i) {
        if (data[i] == '\\' && i + 1 < data.size()) {
            text += data[++i];
        } else if (data[i] == '"') {
            // Only blanks may follow the closing quote; a string that is never closed gives
            // nothing.
            if (!rightTrimmed(data.mid(i + 1)).isEmpty())
                return std::nullopt;
            return QString::fromUtf8(text);
        } else {
            text += data[i];
        }
    }
    return std::nullopt;
}

std::optional<qint32> RegistryDocument::parseDword(const QByteArray& data) {
    const QByteArray text = rightTrimmed(data);
    if (!text.toLower().startsWith("dword:"))
        return std::nullopt;
    const QByteArray digits = text.mid(6);
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    // One to eight hex digits always fit quint32, and the cast maps "ffffffff" back to -1,
    // mirroring dwordData().
    return qint32(digits.toUInt(nullptr, 16));
}

// When a key has more than one section, the first matching header wins.
qsizetype RegistryDocument::sectionOf(const QString& key) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> k = headerKey(m_lines[i]);
        if (k && sameName(*k, key))
            return i;
    }
    return -1;
}

qsizetype RegistryDocument::sectionEnd(qsizetype header) const {
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        // Any line starting with a bracket ends the section, including deletion lines and other
        // hives' headers.
        if (content(m_lines[i]).startsWith('['))
            return i;
    }
    return m_lines.size();
}

std::optional<RegistryDocument::Entry> RegistryDocument::find(qsizetype header, const QString& name) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QByteArray text = content(m_lines[i]);
        const std::optional<NameField> field = nameField(text);
        if (!field)
            continue;
        // Binary values run on over lines ending in a backslash; a string never does.
        qsizetype last = i;
        if (!text.mid(field->equals + 1).startsWith('"')) {
            while (last + 1 < end && rightTrimmed(content(m_lines[last])).endsWith('\\'))
                ++last;
        }
        if (sameName(field->name, name))
            return Entry{i, last, text.left(field->equals + 1)};
        // Skipping the continuation lines stops a data line that begins with a quote from being
        // read as a name field.
        i = last;
    }
    return std::nullopt;
}

QByteArray RegistryDocument::newLine(const QByteArray& text) const {
    // A CRLF file stays CRLF; an empty document gets bare '\n' lines.
    const bool crlf = !m_lines.isEmpty() && m_lines.first().endsWith('\r');
    return crlf ? text + '\r' : text;
}
