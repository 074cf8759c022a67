// The edit model under random edits of both sides: a small file with one to three
// entries, the author's edits of one of them, another program's edits of the file
// between load and save (fields, notices, the entry renumbered, replaced or removed, the
// file gone), and the author's answer to what the save found. Whatever happens, every
// change of either side is in the file afterwards or was named in a conflict, and every
// line the saved change does not concern keeps its bytes.
#include "editor/EntryEdit.h"
#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using Conflict = EntryChange::Conflict;
using Change = std::optional<QByteArray>; // none: the line was removed

// A broken promise stops the run, saying which line of the harness saw it.
void checkAt(bool condition, int line) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_editmodel.cpp:%d: check failed\n", line);
    std::abort();
}
#define check(condition) checkAt((condition), __LINE__)

// The input read as a stream of choices; past its end every choice is the first.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int pick(int count) {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++ % count;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

const QByteArray fieldKeys[] = {"DisplayName", "Version", "Update", "GetAt"};
QByteArray SoftEntryFields::*const fieldMembers[] = {&SoftEntryFields::displayName, &SoftEntryFields::version,
                                                     &SoftEntryFields::update, &SoftEntryFields::getAt};
const QByteArray targets[] = {"0", "3", "7", "12"};
// A small pool, so that both sides often write the same value.
const QByteArray values[] = {"", "a", "b", "\x83\x41", "x y"};

QByteArray noticeKey(const QByteArray& target) {
    return noticeKeyAndValue(target, {}).key;
}

struct Line {
    QByteArray key;
    QByteArray value;
};

struct Entry {
    QByteArray name;
    QList<Line> lines;

    Line* find(const QByteArray& key) {
        const auto at = std::find_if(lines.begin(), lines.end(), [&key](const Line& l) { return l.key == key; });
        return at == lines.end() ? nullptr : &*at;
    }
};

// The file's text: line ends CR LF or LF as the bits of endings say, so that lines
// another program wrote differently keep their own.
QByteArray render(const QList<Entry>& entries, unsigned endings) {
    QByteArray bytes;
    unsigned bit = 0;
    auto line = [&](const QByteArray& text) { bytes += text + ((endings >> (bit++ % 8)) & 1 ? "\n" : "\r\n"); };
    line("[Info]");
    line("; kept");
    line("Version=6");
    for (qsizetype n = 0; n < entries.size(); ++n) {
        line('[' + softSectionName(int(n + 1)) + ']');
        line("DistinctName=" + entries[n].name);
        for (const Line& l : entries[n].lines)
            line(l.key + '=' + l.value);
    }
    return bytes;
}

QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> result;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        result << bytes.mid(start, end - start);
        start = end;
    }
    return result;
}

// Every line of before, but those of section whose key is in written, stands in after
// in the same order with the same bytes.
void checkUntouchedLines(const QByteArray& before, const QByteArray& after, const QByteArray& section,
                         const QHash<QByteArray, Change>& written) {
    const QList<QByteArray> now = linesOf(after);
    qsizetype at = 0;
    QByteArray current;
    for (const QByteArray& line : linesOf(before)) {
        if (line.startsWith('['))
            current = line.mid(1, line.indexOf(']') - 1);
        const QByteArray key = line.left(std::max<qsizetype>(line.indexOf('='), 0));
        const bool mine = current == section && !key.isEmpty() &&
                          std::any_of(written.keyBegin(), written.keyEnd(),
                                      [&key](const QByteArray& k) { return IniDocument::namesMatch(k, key); });
        if (mine)
            continue;
        while (at < now.size() && now[at] != line)
            ++at;
        check(at < now.size());
        ++at;
    }
}

// A cleared field is written empty, which reads as no value.
bool same(const Change& a, const Change& b) {
    return a.value_or(QByteArray()) == b.value_or(QByteArray());
}

Change valueIn(const IniDocument& file, const QByteArray& section, const QByteArray& key) {
    if (!file.ValueExists(section, key))
        return std::nullopt;
    return file.ReadWholeString(section, key, {});
}

// The editor after taking the file's contents, filled as the window fills it.
struct Editor {
    SoftEntryFields fields;
    QList<EditedNotice> rows;
};

Editor takeFile(const LoadedSoftEntry& base, const Editor& before, const LoadedSoftEntry& fresh,
                const QList<Conflict>& conflicts) {
    EntryEdit::Editor editor;
    for (int i = 0; i < 4; ++i) {
        if (before.fields.*fieldMembers[i] != base.fields.*fieldMembers[i])
            editor.editedFields.insert(fieldKeys[i]);
    }
    for (const EditedNotice& row : before.rows) {
        const bool changed = row.origin < 0 || row.row.target != base.notices[row.origin].row().target ||
                             row.row.message != base.notices[row.origin].row().message;
        editor.rows.append(
            {row.origin < 0 ? std::nullopt : std::optional(row.origin), changed, noticeKey(row.row.target)});
    }
    const EntryEdit::Taken taken = EntryEdit::takeFile(base, fresh, editor, conflicts);
    Editor after{fresh.fields, {}};
    for (int i = 0; i < 4; ++i) {
        if (taken.field(fieldKeys[i]) == EntryEdit::Field::Keep)
            after.fields.*fieldMembers[i] = before.fields.*fieldMembers[i];
    }
    for (const EntryEdit::TakenRow& row : taken.rows) {
        if (row.editorRow >= 0)
            after.rows.append({row.origin.value_or(-1), before.rows[row.editorRow].row});
        else
            after.rows.append({*row.origin, fresh.notices[*row.origin].row()});
    }
    return after;
}

void run(Choices& choose) {
    // The starting file: the author's entry "app" with some fields and notices, maybe
    // an entry before it and one after it, each with a line nobody edits.
    const unsigned endings = unsigned(choose.pick(256));
    QList<Entry> entries;
    if (choose.pick(2) > 0)
        entries.append({"zero", {{"DisplayName", "z"}}});
    const qsizetype appIndex = entries.size();
    Entry app{"app", {{"Extra", " kept  as is "}}};
    for (const QByteArray& key : fieldKeys) {
        if (const int v = choose.pick(6); v > 0)
            app.lines.append({key, values[v - 1]});
    }
    for (const QByteArray& target : targets) {
        if (const int v = choose.pick(5); v > 0)
            app.lines.append({noticeKey(target), values[v]});
    }
    entries << app;
    if (choose.pick(2) > 0)
        entries.append({"third", {{"Version", "3"}}});
    const QByteArray section = softSectionName(int(appIndex + 1));
    const LoadedSoftEntry loaded = loadSoftEntry(IniDocument::parse(render(entries, endings)), section);

    // The author's edits: a field set or left; a notice row removed, changed or left; a
    // row added for a notice the entry did not have.
    QHash<QByteArray, Change> mine;
    Editor editor{loaded.fields, {}};
    for (int i = 0; i < 4; ++i) {
        if (const int v = choose.pick(8); v < 5 && values[v] != editor.fields.*fieldMembers[i]) {
            editor.fields.*fieldMembers[i] = values[v];
            mine.insert(fieldKeys[i], values[v]);
        }
    }
    QSet<QByteArray> loadedKeys;
    for (const EditedNotice& row : loaded.untouchedRows(false)) {
        const QByteArray key = noticeKey(row.row.target);
        loadedKeys << key;
        const int what = choose.pick(8);
        if (what == 0) {
            mine.insert(key, std::nullopt);
            continue;
        }
        EditedNotice kept = row;
        if (what < 5 && values[what] != row.row.message) {
            kept.row.message = values[what];
            mine.insert(key, kept.row.message);
        }
        editor.rows << kept;
    }
    for (const QByteArray& target : targets) {
        if (const int v = choose.pick(10); v > 0 && v < 5 && !loadedKeys.contains(noticeKey(target))) {
            editor.rows.append({-1, {target, values[v]}});
            mine.insert(noticeKey(target), values[v]);
        }
    }
    const EntryEdit edit = EntryEdit::soft(loaded, editor.fields, editor.rows);

    // Another program's edits meanwhile: fields and notices of the entry, then maybe the
    // entry itself or the whole file.
    QHash<QByteArray, Change> theirs;
    QList<QByteArray> keys(std::begin(fieldKeys), std::end(fieldKeys));
    for (const QByteArray& target : targets)
        keys << noticeKey(target);
    for (const QByteArray& key : keys) {
        const int what = choose.pick(8);
        Line* line = entries[appIndex].find(key);
        if (what == 0 && line) {
            // An empty field reads as no field: removing it changes nothing.
            if (key.startsWith("Notice") || !line->value.isEmpty())
                theirs.insert(key, std::nullopt);
            entries[appIndex].lines.removeIf([&key](const Line& l) { return l.key == key; });
        } else if (what > 0 && what < 5 && !(key.startsWith("Notice") && values[what].isEmpty())) {
            // Writing the value a field or notice already holds changes nothing.
            const Change before = line ? Change(line->value) : std::nullopt;
            if (line)
                line->value = values[what];
            else
                entries[appIndex].lines.append({key, values[what]});
            if (key.startsWith("Notice") ? before != values[what] : !same(before, values[what]))
                theirs.insert(key, values[what]);
        }
    }
    enum { Same, Renumbered, Removed, Replaced, Gone } entryNow = Same;
    switch (choose.pick(8)) {
    case 1:
        entryNow = Renumbered;
        entries.insert(appIndex, {"new", {}});
        break;
    case 2:
        entryNow = Removed;
        entries.removeAt(appIndex);
        break;
    case 3:
        entryNow = Replaced;
        entries[appIndex].name = "replaced";
        break;
    case 4:
        entryNow = Gone;
        break;
    default:
        break;
    }
    const QByteArray fileBytes = entryNow == Gone ? QByteArray() : render(entries, endings >> 3);

    // The save, and the author's answer to what it found.
    IniDocument document = IniDocument::parse(fileBytes);
    SaveOutcome outcome = edit.save(document);
    QList<Conflict> named = outcome.conflicts;
    QHash<QByteArray, Change> written = mine;
    if (outcome.kind == SaveOutcome::Kind::FileGone) {
        check(entryNow == Gone);
        if (choose.pick(2) == 0)
            return;
        document = IniDocument::parse(fileBytes);
        outcome = edit.recreate(document);
        check(outcome.kind == SaveOutcome::Kind::Written && outcome.recreated);
        // The new file holds the whole entry as the editor shows it, as its first.
        const IniDocument result = IniDocument::parse(document.serialize());
        check(softEntryCount(result) == 1 && outcome.section == softSectionName(1));
        check(result.ReadWholeString(outcome.section, "DistinctName", {}) == "app");
        for (int i = 0; i < 4; ++i)
            check(same(valueIn(result, outcome.section, fieldKeys[i]), editor.fields.*fieldMembers[i]));
        for (const EditedNotice& row : editor.rows) {
            const KeyValue line = noticeKeyAndValue(row.row.target, row.row.message);
            check(valueIn(result, outcome.section, line.key) == line.value);
        }
        return;
    }
    check(entryNow != Gone);
    if (outcome.kind == SaveOutcome::Kind::Conflicted) {
        const int answer = choose.pick(3);
        if (answer == 0)
            return;
        if (answer == 1) {
            if (!outcome.overwriteOffered)
                return;
            document = IniDocument::parse(fileBytes);
            outcome = edit.save(document, outcome.conflicts);
        } else {
            QByteArray at = section;
            for (const Conflict& conflict : outcome.conflicts) {
                if (conflict.kind == Conflict::Kind::EntryMoved)
                    at = conflict.fileValue;
            }
            const LoadedSoftEntry fresh = loadSoftEntry(document, at);
            const Editor next = takeFile(loaded, editor, fresh, outcome.conflicts);
            QList<NoticeLine> rows;
            for (const EditedNotice& row : next.rows)
                rows << row.row;
            // Two rows of one key are a conflict the author resolves in the list first; an
            // entry without a DistinctName (the file's was gone) is refused before a save.
            if (EntryEdit::sameKeyRows(rows) || next.fields.distinctName.isEmpty())
                return;
            const EntryEdit again = EntryEdit::soft(fresh, next.fields, next.rows);
            for (const QByteArray& key : again.change().keys())
                written.insert(key, std::nullopt);
            document = IniDocument::parse(fileBytes);
            outcome = again.save(document);
            named += outcome.conflicts;
        }
        // Nothing changed the file since the answer was asked for.
        check(outcome.kind == SaveOutcome::Kind::Written);
    }

    const QByteArray after = document.serialize();
    checkUntouchedLines(fileBytes, after, outcome.section, written);
    const IniDocument result = IniDocument::parse(after);
    const bool moved = std::any_of(named.cbegin(), named.cend(),
                                   [](const Conflict& c) { return c.kind == Conflict::Kind::EntryMoved; });
    // The entry gone or replaced, without a place to follow it to, names every change.
    const bool entryNamed = !moved && std::any_of(named.cbegin(), named.cend(), [](const Conflict& c) {
        return c.kind == Conflict::Kind::EntryGone || c.kind == Conflict::Kind::EntryReplaced;
    });
    auto isNamed = [&](const QByteArray& key) {
        return entryNamed || std::any_of(named.cbegin(), named.cend(), [&key](const Conflict& c) {
                   return c.kind != Conflict::Kind::EntryMoved && IniDocument::namesMatch(c.key, key);
               });
    };
    // Neither side adds an entry, and the other program's removal of the entry stays.
    check(softEntryCount(result) == entries.size());
    int apps = 0;
    for (int n = 1; n <= softEntryCount(result); ++n)
        apps += result.ReadWholeString(softSectionName(n), "DistinctName", {}) == "app" ? 1 : 0;
    check(apps == (entryNow == Removed || entryNow == Replaced ? 0 : 1));
    if (entryNow == Removed) {
        check(mine.isEmpty() || entryNamed);
        return;
    }
    const QByteArray now = softSectionName(int(appIndex + (entryNow == Renumbered ? 2 : 1)));
    QSet<QByteArray> touched;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        touched << it.key();
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        touched << it.key();
    for (const QByteArray& key : touched) {
        const Change value = valueIn(result, now, key);
        const bool byMe = mine.contains(key);
        const bool byThem = theirs.contains(key);
        if (byMe && byThem && !same(mine[key], theirs[key])) {
            // Both changed it differently: one of them wins, and it was named.
            check(isNamed(key));
            check(same(value, mine[key]) || same(value, theirs[key]));
        } else if (byMe && !isNamed(key)) {
            check(same(value, mine[key]));
        } else if (byThem && !isNamed(key)) {
            check(same(value, theirs[key]));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices choose(data, size);
    run(choose);
    return 0;
}
