#include "editor/EntryChange.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IniNames.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <tuple>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool isLeadByte(uchar c) {
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

bool isTrailByte(uchar c) {
    return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfc);
}

// The input cut into code page 932 characters: a lead byte with its trail byte is one,
// any other byte is one by itself; a lead byte without a trail is dropped. Views into
// the input: the harness runs thousands of times a second, and allocations under the
// sanitizers cost more than the rules they feed.
QVarLengthArray<QByteArrayView, 64> characters(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isLeadByte(uchar(bytes[i]))) {
            result.append(bytes.sliced(i, 1));
        } else if (i + 1 < bytes.size() && isTrailByte(uchar(bytes[i + 1]))) {
            result.append(bytes.sliced(i, 2));
            ++i;
        }
    }
    return result;
}

// Whole characters up to limit bytes.
template <typename Characters> QByteArray joined(const Characters& characters, qsizetype limit) {
    QByteArray text;
    for (QByteArrayView character : characters) {
        if (text.size() + character.size() > limit)
            break;
        text += character;
    }
    return text;
}

// A name that the writer accepts and that reads back as written: no blanks at the ends,
// no line breaks, nothing that would make the line a header or comment. Double-byte
// characters and half-width katakana stay, except a pair whose trail byte is a bracket.
QByteArray saneName(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> kept;
    for (QByteArrayView character : characters(bytes)) {
        const auto first = uchar(character[0]);
        const auto last = uchar(character.back());
        const bool bracket = last == '[' || last == ']';
        if (character.size() == 2 ? !bracket
                                  : (first > ' ' && first < 0x7f && first != '=' && first != ';' && !bracket) ||
                                        (first >= 0xa1 && first <= 0xdf))
            kept.append(character);
    }
    return joined(kept, 16);
}

// A value that reads back as written: no line break, no blank or quote at its ends;
// double-byte characters are never split.
QByteArray saneValue(QByteArrayView bytes) {
    QVarLengthArray<QByteArrayView, 64> kept;
    for (QByteArrayView character : characters(bytes))
        if (character != "\r" && character != "\n")
            kept.append(character);
    const auto trimmable = [](QByteArrayView character) {
        const auto c = uchar(character[0]);
        return character.size() == 1 && (c <= ' ' || c == '"' || c == '\'');
    };
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (end > begin && trimmable(kept[end - 1]))
        --end;
    while (begin < end && trimmable(kept[begin]))
        ++begin;
    return joined(std::span(kept.data() + begin, size_t(end - begin)), 64);
}

// The lines a change set may touch set aside, every other line of the file with its
// bytes, in order: the key lines of the first section of that name whose names the
// change writes or deletes, and blank lines (a new section brings one) are left out.
QByteArrayList linesOutside(const IniDocument& document, const QByteArray& section, const QList<QByteArray>& keys) {
    QByteArrayList out;
    bool inside = false;
    document.forEachLine([&](const IniDocument::LineView& line) {
        if (line.kind == IniDocument::LineView::Kind::Header)
            inside = line.firstCopy == line.number && IniDocument::namesMatch(line.name, section);
        const bool touched = inside && line.kind == IniDocument::LineView::Kind::Key &&
                             std::any_of(keys.cbegin(), keys.cend(), [&line](const QByteArray& key) {
                                 return IniDocument::namesMatch(line.name, key);
                             });
        const bool newHeader = line.kind == IniDocument::LineView::Kind::Header && inside;
        if (!touched && !newHeader && line.kind != IniDocument::LineView::Kind::Blank)
            out << line.text.toByteArray();
    });
    return out;
}

// Edits the entry of a section as the input says: some fields, some notice rows
// changed or removed, one added; applies that change to the file read afresh and checks
// that no line outside it changed and that what it wrote reads back.
void checkChangeSet(const QByteArray& bytes, const QByteArray& section, const QByteArray& value) {
    const IniDocument loadedFrom = IniDocument::parse(bytes);
    // In a UTF-8 file a name code page 932 cannot hold reads back as another name.
    if (loadedFrom.isUtf8() && Cp932::fromUnicodeLossy(Cp932::toUnicode(section)) != section)
        return;
    const LoadedSoftEntry loaded = loadSoftEntry(loadedFrom, section);
    const uchar choice = bytes.isEmpty() ? 0 : uchar(bytes.back());
    SoftEntryFields edited = loaded.fields;
    if (choice & 1)
        edited.displayName = value;
    if (choice & 2)
        edited.build += 1;
    if (choice & 4)
        edited.downGrade = !edited.downGrade;
    QList<EditedNotice> rows = loaded.untouchedRows(false) + loaded.untouchedRows(true);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const uchar what = uchar(bytes[i % bytes.size()]);
        if (what % 5 == 0)
            rows[i].row.message = value;
        else if (what % 7 == 0)
            rows[i].row.target = saneName(value);
    }
    rows.removeIf([&bytes](const EditedNotice& row) { return uchar(bytes[row.origin % bytes.size()]) % 3 == 0; });
    if (choice & 8)
        rows.append({-1, {saneName(bytes.left(4)), value}});
    if (Cp932::trimmed(edited.distinctName).isEmpty())
        edited.distinctName = "D";

    const EntryChange change = softEntryChange(loaded, edited, rows);
    IniDocument document = IniDocument::parse(bytes);
    check(change.conflictsWith(document).isEmpty());
    try {
        change.applyTo(document);
    } catch (const EIniFileError&) {
        // A name or value the writer refuses leaves nothing to compare.
        return;
    }
    const IniDocument before = IniDocument::parse(bytes);
    const IniDocument after = IniDocument::parse(document.serialize());
    // A lone CR before an empty line joins it when a line between them goes.
    if (!bytes.contains('\r'))
        check(linesOutside(before, section, change.keys()) == linesOutside(after, section, change.keys()));
    if ((choice & 1) && !after.isUtf8())
        check(after.ReadWholeString(section, "DisplayName", {}) == Cp932::trimmed(value));
    check(change.isEmpty() || !loadSoftEntry(after, section).section.isEmpty());
}

} // namespace

// Parses arbitrary bytes, reads from the sections it finds, writes a key built from the
// input, and checks the round trip and read-back rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc = IniDocument::parse(bytes);
    check(doc.serialize() == bytes);

    qsizetype lineStart = 0;
    for (int lineCount = 0; lineCount < 32 && lineStart <= bytes.size(); ++lineCount) {
        const qsizetype newline = bytes.indexOf('\n', lineStart);
        const qsizetype lineEnd = newline < 0 ? bytes.size() : newline;
        const QByteArray line = bytes.mid(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // What a header line names: from after its first byte to the first "]".
        const QByteArray trimmedLine = line.trimmed();
        const qsizetype bracket = trimmedLine.indexOf(']', 1);
        const QByteArray name = trimmedLine.mid(1, bracket < 0 ? -1 : bracket - 1);
        const QList<QByteArray> values = doc.ReadSectionValues(name);
        check(values.isEmpty() || doc.SectionExists(name));
        for (const QByteArray& value : values) {
            const QByteArray key = value.left(value.indexOf('='));
            // A UTF-8 name that code page 932 cannot hold is listed with "?" in it.
            check(doc.isUtf8() || doc.ValueExists(name, key));
            check(doc.ReadString(name, key, {}).size() <= 2047);
            check(doc.ReadWholeString(name, key, {}).startsWith(doc.ReadString(name, key, {})));
        }
        doc.ReadInteger(name, line, 0);
    }

    const QByteArray section = saneName(bytes.left(8));
    const QByteArray key = saneName(bytes.mid(8, 8));
    const QByteArray value = saneValue(bytes.mid(16, 64));
    if (!section.isEmpty() && !bytes.isEmpty())
        checkChangeSet(bytes, section, value);
    if (key.isEmpty())
        return 0;
    {
        // Read from a start of a few bytes on, as far as lookups need, an edit gives what
        // it gives on the whole: its pieces, then the bytes never read, make the same file.
        const qsizetype start = std::min<qsizetype>(bytes.size(), 3 + uchar(bytes[0]) % 13);
        IniDocument partly = IniDocument::parsePartly(
            bytes.left(start), bytes.size(), [&bytes](qint64 offset, char* to, qsizetype count) {
                const qsizetype got = std::min<qsizetype>(count, bytes.size() - offset);
                std::memcpy(to, bytes.constData() + offset, size_t(got));
                return got;
            });
        IniDocument whole = IniDocument::parse(bytes);
        partly.WriteString(section, key, value);
        whole.WriteString(section, key, value);
        QByteArray written;
        for (QByteArrayView piece : partly.pieces())
            written += piece;
        const auto [tailOffset, tailSize] = partly.unreadTail();
        written += bytes.mid(tailOffset, tailSize);
        check(written == whole.serialize());
        check(partly.ReadString(section, key, "\x01") == whole.ReadString(section, key, "\x01"));
        check(partly.serialize() == written);
    }
    doc.WriteString(section, key, value);
    // A UTF-8 file holds the value as Unicode: bytes code page 932 lacks come back as "?".
    const QByteArray stored = doc.isUtf8() ? Cp932::fromUnicodeLossy(Cp932::toUnicode(value)) : value;
    check(doc.ReadString(section, key, "\x01") == stored);
    const IniDocument reread = IniDocument::parse(doc.serialize());
    check(reread.ReadString(section, key, "\x01") == stored);
    // Edits on the document give what edits on its reparsed file give.
    IniDocument again = IniDocument::parse(doc.serialize());
    again.WriteInteger(section, "n", int(size));
    doc.WriteInteger(section, "n", int(size));
    check(again.serialize() == doc.serialize());
    check(doc.ReadInteger(section, "N", -1) == int(size));
    doc.DeleteKey(section, key);
    check(IniDocument::parse(doc.serialize()).serialize() == doc.serialize());
    // Removing the listed lines of one spelling, then writing that spelling, gives what
    // the same on the reparsed file gives.
    doc.DeleteListedKeys(section, [](const QByteArray& name) { return name.startsWith('N'); });
    IniDocument reparsed = IniDocument::parse(doc.serialize());
    check(reparsed.ReadSectionValues(section) == doc.ReadSectionValues(section));
    reparsed.WriteStringSameCase(section, "Notice", value);
    doc.WriteStringSameCase(section, "Notice", value);
    check(reparsed.serialize() == doc.serialize());
    // Lines visited after edits are the lines of the written file read afresh.
    auto visited = [](const IniDocument& document) {
        std::vector<std::tuple<int, IniDocument::LineView::Kind, int, QByteArray, QByteArray, int>> out;
        document.forEachLine([&out](const IniDocument::LineView& line) {
            out.emplace_back(line.number, line.kind, line.section, line.name, line.value, line.firstCopy);
        });
        return out;
    };
    reparsed = IniDocument::parse(doc.serialize());
    check(visited(doc) == visited(reparsed));
    check(doc.lineNumber(section, "Notice") == reparsed.lineNumber(section, "Notice"));
    return 0;
}
