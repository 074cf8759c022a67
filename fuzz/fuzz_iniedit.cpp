// Edits on a parsed file, as the input says: a change set of one entry, writes through a
// document that reads its file only partly, writes, deletes and writes of one spelling;
// each checked against the same edits on the file read afresh.
#include "IniFuzzInput.h"
#include "editor/EntryChange.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniRefusal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

using IniFuzzInput::check;
using IniFuzzInput::saneName;
using IniFuzzInput::saneValue;

namespace {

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
    } catch (const IniRefusal&) {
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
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
    IniDocument doc = IniDocument::parse(bytes);
    doc.WriteString(section, key, value);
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
