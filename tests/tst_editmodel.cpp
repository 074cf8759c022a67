/*
 * Exercises EntryEdit, the merge of an author's edit of one Soft entry with the file as another
 * program left it at save time, with no window. Entries are written compactly as
 * "Key=Value|Key=Value" and expanded by lines and withEntry into a file with an [Info] section and
 * a fixed first entry, so the tested entry stands in Soft2. The table test crosses each author
 * change with each change by the other program to DisplayName or the row of target 80, and checks
 * the conflicts named and the bytes after a plain save, after an overwrite, and after taking the
 * file's contents through EntryEdit::takeFile and saving again. Further tests cover recreating a
 * vanished file, refusing to write an entry without a name, asking again when the file changed
 * after the question, sameKeyRows, and a random check that every change reaches the file or is
 * named in a conflict.
 */
#include "editor/EntryEdit.h"
#include "editor/NewUpdateInfoFile.h"
#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <QRandomGenerator>
#include <QTest>

// Lets QList<NoticeLine> be a test table column.
Q_DECLARE_METATYPE(NoticeLine)

// The edit model without a window: the author's edit of one entry, the file as another
// program left it at save time, and what each answer to the question writes.
class TestEditModel : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void infoFileMadeAnew();
    void unnamedEntryIsNeverWritten_data();
    void unnamedEntryIsNeverWritten();
    void overwriteAsksAgainAboutANewerChange();
    void sameKeyRows_data();
    void sameKeyRows();
    void randomEditsKeepEveryChange();
};

namespace {

using Conflict = EntryChange::Conflict;

// An entry's lines after its DistinctName, written "Key=Value|Key=Value".
QByteArray lines(const QByteArray& compact) {
    // Empty pieces are dropped and each line ends in CRLF as in the files, e.g. "A=1||B=2" gives
    // "A=1\r\nB=2\r\n" and "" gives nothing.
    QByteArray bytes;
    for (const QByteArray& line : compact.split('|')) {
        if (!line.isEmpty())
            bytes += line + "\r\n";
    }
    return bytes;
}

// The entry named zero always comes first, so the tested entry is Soft2, or Soft3 once renumbered.
const QByteArray head = "[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=zero\r\n";
const QByteArray other = "[Soft2]\r\nDistinctName=other\r\n";

// Renumbered puts the entry named other into Soft2, leaving the same entry text under [Soft3].
QByteArray withEntry(const QByteArray& compact, bool renumbered = false) {
    return head + (renumbered ? other + "[Soft3]" : QByteArray("[Soft2]")) + "\r\nDistinctName=app\r\n" +
           lines(compact);
}

// Names are joined with commas in the order given, e.g. "EntryReplaced,EntryMoved", for comparison
// with the table's conflicts column.
QString conflictNames(const QList<Conflict>& conflicts) {
    QStringList names;
    for (const Conflict& c : conflicts) {
        switch (c.kind) {
        case Conflict::Kind::Field:
            names << QStringLiteral("Field:") + QString::fromLatin1(c.key);
            break;
        case Conflict::Kind::Notice:
            names << QStringLiteral("Notice:") + QString::fromLatin1(c.key);
            break;
        case Conflict::Kind::EntryGone:
            names << QStringLiteral("EntryGone");
            break;
        case Conflict::Kind::EntryReplaced:
            names << QStringLiteral("EntryReplaced");
            break;
        case Conflict::Kind::EntryMoved:
            names << QStringLiteral("EntryMoved");
            break;
        }
    }
    return names.join(QLatin1Char(','));
}

// What the author's editor holds: the base's fields with DisplayName and the row of
// target 80 as given (none: no such row), Build 6.
struct Author {
    QByteArray display;
    std::optional<QByteArray> notice80;
};

// Build goes from the base's 5 to 6, so every author edit changes at least one field.
SoftEntryFields authorFields(const LoadedSoftEntry& base, const Author& author) {
    SoftEntryFields fields = base.fields;
    fields.displayName = author.display;
    fields.build = 6;
    return fields;
}

// The base's other rows are kept in order; the row of 80 is replaced in place with its origin,
// dropped when the author has none, or appended with origin -1 when the base had none.
QList<EditedNotice> authorRows(const LoadedSoftEntry& base, const Author& author) {
    QList<EditedNotice> rows;
    bool placed = false;
    for (const EditedNotice& row : base.untouchedRows(false)) {
        if (row.row.target != "80") {
            rows << row;
        } else if (author.notice80) {
            rows.append({row.origin, {"80", *author.notice80}});
            placed = true;
        }
    }
    if (author.notice80 && !placed)
        rows.append({-1, {"80", *author.notice80}});
    return rows;
}

// The editor after taking the file's contents, as the window fills it.
struct Taken {
    SoftEntryFields fields;
    QList<EditedNotice> rows;
};

// Fills the editor the way the window does: each field differing from the base and each new or
// changed row is marked edited, EntryEdit::takeFile decides what stays, and the result starts from
// the fresh fields, takes back only fields marked Keep, and builds each row from the editor's row
// or from the file's row at its origin.
Taken takeInto(const LoadedSoftEntry& base, const SoftEntryFields& fields, const QList<EditedNotice>& rows,
               const LoadedSoftEntry& fresh, const QList<Conflict>& conflicts) {
    // Member pointers let one loop compare and copy the four text fields by their key names.
    const std::pair<QByteArray, QByteArray SoftEntryFields::*> texts[] = {
        {"DisplayName", &SoftEntryFields::displayName},
        {"Version", &SoftEntryFields::version},
        {"Update", &SoftEntryFields::update},
        {"GetAt", &SoftEntryFields::getAt}};
    EntryEdit::Editor editor;
    for (const auto& [key, member] : texts) {
        if (fields.*member != base.fields.*member)
            editor.editedFields.insert(key);
    }
    if (fields.build != base.fields.build)
        editor.editedFields.insert("Build");
    for (const EditedNotice& row : rows) {
        // A row counts as changed when it is new (origin -1) or its target or message differs from
        // the base row it came from.
        const bool changed = row.origin < 0 || row.row.target != base.notices[row.origin].row().target ||
                             row.row.message != base.notices[row.origin].row().message;
        editor.rows.append({row.origin < 0 ? std::nullopt : std::optional(row.origin), changed,
                            noticeKeyAndValue(row.row.target, {}).key});
    }
    const EntryEdit::Taken taken = EntryEdit::takeFile(base, fresh, editor, conflicts);
    Taken result{fresh.fields, {}};
    for (const auto& [key, member] : texts) {
        if (taken.field(key) == EntryEdit::Field::Keep)
            result.fields.*member = fields.*member;
    }
    if (taken.field("Build") == EntryEdit::Field::Keep)
        result.fields.build = fields.build;
    for (const EntryEdit::TakenRow& row : taken.rows) {
        // A row with an editor index is the author's; otherwise it is the file's row at its
        // origin.
        if (row.editorRow >= 0)
            result.rows.append({row.origin.value_or(-1), rows[row.editorRow].row});
        else
            result.rows.append({*row.origin, fresh.notices[*row.origin].row()});
    }
    return result;
}

// The file's text after the other program's action on the key the row is about.
QByteArray otherProgram(const QByteArray& base, const QByteArray& key, const QByteArray& action) {
    QList<QByteArray> parts = base.split('|');
    const QByteArray theirs = key == "DisplayName" ? "DF" : "NF";
    const auto at =
        std::find_if(parts.begin(), parts.end(), [&](const QByteArray& p) { return p.startsWith(key + '='); });
    if (action == "changed") {
        if (at != parts.end())
            *at = key + '=' + theirs;
        else
            parts << key + '=' + theirs;
    } else if (action == "removed" && at != parts.end()) {
        parts.erase(at);
    } else if (action == "added") {
        // Something else of its own, which every save keeps.
        parts << (key == "DisplayName" ? QByteArray("GetAt=F") : QByteArray("Notice7=F7"));
    }
    return parts.join('|');
}

} // namespace

void TestEditModel::table_data() {
    QTest::addColumn<QByteArray>("base");      // the entry as loaded
    QTest::addColumn<QByteArray>("file");      // the whole file at save time
    QTest::addColumn<QByteArray>("display");   // the author's DisplayName
    QTest::addColumn<QByteArray>("notice80");  // the author's row of target 80; "-": none
    QTest::addColumn<QString>("conflicts");    // named at the first save
    QTest::addColumn<QByteArray>("saved");     // after the first save
    QTest::addColumn<QByteArray>("overwrite"); // after overwriting; empty: not offered
    QTest::addColumn<QByteArray>("taken");     // after taking the file's contents and saving; "dup": two rows of 80

    const QByteArray loaded = "DisplayName=D0|Build=5|Notice80=N0";
    struct Case {
        const char* subject;
        const char* author;
        QByteArray base;
        QByteArray display;
        QByteArray notice80;
        // file action -> conflict named, result of a plain save, overwrite, take + save
        QList<std::tuple<const char*, const char*, QByteArray, QByteArray, QByteArray>> outcomes;
    };
    // A saved value of "=" means the file is left exactly as it was at save time.
    const QByteArray same = "=";
    // In the expected texts a key the save adds goes to the end of the entry, e.g.
    // "Build=6|Notice80=N0|DisplayName=DA", and a field the author cleared is written empty rather
    // than removed.
    const QList<Case> cases = {
        {"DisplayName",
         "unchanged",
         loaded,
         "D0",
         "N0",
         {{"unchanged", "", "DisplayName=D0|Build=6|Notice80=N0", {}, {}},
          {"changed", "", "DisplayName=DF|Build=6|Notice80=N0", {}, {}},
          {"removed", "", "Build=6|Notice80=N0", {}, {}},
          {"added", "", "DisplayName=D0|Build=6|Notice80=N0|GetAt=F", {}, {}}}},
        {"DisplayName",
         "changed",
         loaded,
         "DA",
         "N0",
         {{"unchanged", "", "DisplayName=DA|Build=6|Notice80=N0", {}, {}},
          {"changed", "Field:DisplayName", same, "DisplayName=DA|Build=6|Notice80=N0",
           "DisplayName=DF|Build=6|Notice80=N0"},
          {"removed", "Field:DisplayName", same, "Build=6|Notice80=N0|DisplayName=DA", "Build=6|Notice80=N0"},
          {"added", "", "DisplayName=DA|Build=6|Notice80=N0|GetAt=F", {}, {}}}},
        {"DisplayName",
         "removed",
         loaded,
         "",
         "N0",
         {{"unchanged", "", "DisplayName=|Build=6|Notice80=N0", {}, {}},
          {"changed", "Field:DisplayName", same, "DisplayName=|Build=6|Notice80=N0",
           "DisplayName=DF|Build=6|Notice80=N0"},
          // Both cleared it: nothing to ask.
          {"removed", "", "Build=6|Notice80=N0|DisplayName=", {}, {}},
          {"added", "", "DisplayName=|Build=6|Notice80=N0|GetAt=F", {}, {}}}},
        {"DisplayName",
         "added",
         "Build=5|Notice80=N0",
         "DA",
         "N0",
         {{"unchanged", "", "Build=6|Notice80=N0|DisplayName=DA", {}, {}},
          {"changed", "Field:DisplayName", same, "Build=6|Notice80=N0|DisplayName=DA",
           "Build=6|Notice80=N0|DisplayName=DF"},
          {"removed", "", "Build=6|Notice80=N0|DisplayName=DA", {}, {}},
          {"added", "", "Build=6|Notice80=N0|GetAt=F|DisplayName=DA", {}, {}}}},
        {"Notice80",
         "unchanged",
         loaded,
         "D0",
         "N0",
         {{"unchanged", "", "DisplayName=D0|Build=6|Notice80=N0", {}, {}},
          {"changed", "", "DisplayName=D0|Build=6|Notice80=NF", {}, {}},
          {"removed", "", "DisplayName=D0|Build=6", {}, {}},
          {"added", "", "DisplayName=D0|Build=6|Notice80=N0|Notice7=F7", {}, {}}}},
        {"Notice80",
         "changed",
         loaded,
         "D0",
         "NA",
         {{"unchanged", "", "DisplayName=D0|Build=6|Notice80=NA", {}, {}},
          {"changed", "Notice:Notice80", same, "DisplayName=D0|Build=6|Notice80=NA", "dup"},
          {"removed", "Notice:Notice80", same, "DisplayName=D0|Build=6|Notice80=NA",
           "DisplayName=D0|Build=6|Notice80=NA"},
          {"added", "", "DisplayName=D0|Build=6|Notice80=NA|Notice7=F7", {}, {}}}},
        {"Notice80",
         "removed",
         loaded,
         "D0",
         "-",
         {{"unchanged", "", "DisplayName=D0|Build=6", {}, {}},
          {"changed", "Notice:Notice80", same, "DisplayName=D0|Build=6", "DisplayName=D0|Build=6|Notice80=NF"},
          // Both removed it: nothing to ask, as for a field.
          {"removed", "", "DisplayName=D0|Build=6", {}, {}},
          {"added", "", "DisplayName=D0|Build=6|Notice7=F7", {}, {}}}},
        {"Notice80",
         "added",
         "DisplayName=D0|Build=5",
         "D0",
         "NA",
         {{"unchanged", "", "DisplayName=D0|Build=6|Notice80=NA", {}, {}},
          {"changed", "Notice:Notice80", same, "DisplayName=D0|Build=6|Notice80=NA", "dup"},
          {"removed", "", "DisplayName=D0|Build=6|Notice80=NA", {}, {}},
          {"added", "", "DisplayName=D0|Build=6|Notice7=F7|Notice80=NA", {}, {}}}},
    };
    for (const Case& c : cases) {
        // The author's row of 80 is passed on as given, "-" included; table() reads "-" as no such
        // row.
        const QByteArray author = c.notice80 == "-" ? QByteArray("-") : c.notice80;
        for (const auto& [action, conflicts, saved, overwrite, taken] : c.outcomes) {
            // The file at save time is the base after the other program's action, still in Soft2.
            const QByteArray file = withEntry(otherProgram(c.base, c.subject, action));
            QTest::addRow("%s %s, file %s", c.subject, c.author, action)
                << c.base << file << c.display << author << QString::fromLatin1(conflicts)
                << (saved == same ? file : withEntry(saved))
                << (overwrite.isEmpty() ? QByteArray() : withEntry(overwrite))
                << (taken == "dup"    ? taken
                    : taken.isEmpty() ? QByteArray()
                                      : withEntry(taken));
        }
        // The entry renumbered: what the author loaded goes where it stands now, and only there.
        const QByteArray untouched = std::get<2>(c.outcomes.first());
        QTest::addRow("%s %s, entry renumbered", c.subject, c.author)
            << c.base << withEntry(c.base, true) << c.display << author << QStringLiteral("EntryReplaced,EntryMoved")
            << withEntry(c.base, true) << withEntry(untouched, true) << withEntry(untouched, true);
        // With only the head left, no overwrite is offered and taking leaves nothing to write.
        QTest::addRow("%s %s, entry gone", c.subject, c.author)
            << c.base << head << c.display << author << QStringLiteral("EntryGone") << head << QByteArray()
            << QByteArray();
        // What recreate writes: DistinctName, DisplayName, Build, Version, Update and GetAt in
        // this order, unset ones empty, then the row of 80 when the author has one.
        QByteArray whole = "DistinctName=app|DisplayName=" + c.display + "|Build=6|Version=|Update=|GetAt=";
        if (author != "-")
            whole += "|Notice80=" + author;
        // For a vanished file the overwrite column holds what recreate writes: the new file's
        // bytes, then the entry as Soft1.
        QTest::addRow("%s %s, file gone", c.subject, c.author)
            << c.base << QByteArray() << c.display << author << QStringLiteral("FileGone") << QByteArray()
            << newUpdateInfoFileBytes() + "\r\n[Soft1]\r\n" + lines(whole) << QByteArray();
    }
}

void TestEditModel::table() {
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, notice80);
    QFETCH(QString, conflicts);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, overwrite);
    QFETCH(QByteArray, taken);

    // The base is always read from Soft2 of the file as loaded.
    const LoadedSoftEntry loaded = loadSoftEntry(IniDocument::parse(withEntry(base)), "Soft2");
    const Author author{display, notice80 == "-" ? std::nullopt : std::optional(notice80)};
    const SoftEntryFields fields = authorFields(loaded, author);
    const QList<EditedNotice> rows = authorRows(loaded, author);
    const EntryEdit edit = EntryEdit::soft(loaded, fields, rows);

    IniDocument first = IniDocument::parse(file);
    // save writes into first in place, so first.serialize() is the file after the plain save.
    const SaveOutcome outcome = edit.save(first);
    // FileGone is an outcome kind rather than a conflict, so it is turned into the same name the
    // table uses.
    QCOMPARE(outcome.kind == SaveOutcome::Kind::FileGone ? QStringLiteral("FileGone")
                                                         : conflictNames(outcome.conflicts),
             conflicts);
    QCOMPARE(first.serialize(), saved);
    // A vanished file is recreated into a fresh parse of the empty file: the entry goes to Soft1
    // and is the only entry.
    if (conflicts == QLatin1String("FileGone")) {
        QCOMPARE(outcome.kind, SaveOutcome::Kind::FileGone);
        IniDocument made = IniDocument::parse(file);
        const SaveOutcome recreated = edit.recreate(made);
        QVERIFY(recreated.recreated);
        QCOMPARE(recreated.section, QByteArray("Soft1"));
        QCOMPARE(made.serialize(), overwrite);
        QCOMPARE(softEntryCount(made), 1);
        return;
    }
    if (conflicts.isEmpty()) {
        QCOMPARE(outcome.kind, SaveOutcome::Kind::Written);
        return;
    }
    QCOMPARE(outcome.kind, SaveOutcome::Kind::Conflicted);
    // The overwrite is offered exactly when the table gives its result.
    QCOMPARE(outcome.overwriteOffered, !overwrite.isEmpty());
    if (!overwrite.isEmpty()) {
        IniDocument over = IniDocument::parse(file);
        // Passing back the conflicts just shown is the overwrite answer.
        const SaveOutcome written = edit.save(over, outcome.conflicts);
        QCOMPARE(written.kind, SaveOutcome::Kind::Written);
        QCOMPARE(over.serialize(), overwrite);
    } else {
        // Not offered: an overwrite asked for anyway writes nothing.
        IniDocument over = IniDocument::parse(file);
        QCOMPARE(edit.save(over, outcome.conflicts).kind, SaveOutcome::Kind::Conflicted);
        QCOMPARE(over.serialize(), file);
    }

    // Cancel writes nothing (the first save above); taking the file's contents, then saving.
    QByteArray section = "Soft2";
    for (const Conflict& c : outcome.conflicts) {
        if (c.kind == Conflict::Kind::EntryMoved)
            section = c.fileValue;
    }
    const LoadedSoftEntry fresh = loadSoftEntry(IniDocument::parse(file), section);
    const Taken next = takeInto(loaded, fields, rows, fresh, outcome.conflicts);
    // An empty taken value is the entry-gone case.
    if (taken.isEmpty()) {
        // The entry is gone: the file's (empty) section comes in whole.
        QCOMPARE(next.fields.distinctName, QByteArray());
        // What is left has no name, the author's rows aside: never written so.
        IniDocument again = IniDocument::parse(file);
        QCOMPARE(EntryEdit::soft(fresh, next.fields, next.rows).save(again).kind, SaveOutcome::Kind::Unnamed);
        QCOMPARE(again.serialize(), file);
        return;
    }
    QList<NoticeLine> nextLines;
    for (const EditedNotice& row : next.rows)
        nextLines << row.row;
    // Both rows of 80 are present, with messages NF and NA.
    if (taken == "dup") {
        // Both sides' rows stand in the list; the save refuses to let one overwrite the other.
        QVERIFY(EntryEdit::sameKeyRows(nextLines).has_value());
        QStringList messages;
        for (const NoticeLine& line : nextLines)
            messages << QString::fromLatin1(line.message);
        QVERIFY2(messages.contains(QStringLiteral("NF")) && messages.contains(QStringLiteral("NA")),
                 qPrintable(messages.join(QLatin1Char(','))));
        return;
    }
    // Otherwise no two rows share a key, and the second save must name no conflict and write the
    // expected bytes.
    QVERIFY(!EntryEdit::sameKeyRows(nextLines));
    IniDocument again = IniDocument::parse(file);
    const SaveOutcome second = EntryEdit::soft(fresh, next.fields, next.rows).save(again);
    QCOMPARE(conflictNames(second.conflicts), QString());
    QCOMPARE(again.serialize(), taken);
}

void TestEditModel::infoFileMadeAnew() {
    // Saving into an empty document reports FileGone; recreate then writes [Info] with Version,
    // Author, URL and Notice in that order, the last two empty.
    const LoadedInfo loaded = loadInfo(IniDocument::parse("[Info]\r\nVersion=8\r\nAuthor=Me\r\n"));
    const EntryEdit edit = EntryEdit::info(loaded, {std::nullopt, "You", "", ""}, {8, "You", "", ""});
    IniDocument gone;
    QCOMPARE(edit.save(gone).kind, SaveOutcome::Kind::FileGone);
    QCOMPARE(edit.recreate(gone).kind, SaveOutcome::Kind::Written);
    QCOMPARE(gone.serialize(), QByteArray("[Info]\r\nVersion=8\r\nAuthor=You\r\nURL=\r\nNotice=\r\n"));
}

void TestEditModel::unnamedEntryIsNeverWritten_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("take");
    QTest::addColumn<QString>("how");

    // The first three cases reach the nameless entry by taking the file's contents; the last sets
    // a name made only of blanks.
    QTest::newRow("entry gone, taken, saved") << head << true << "save";
    QTest::newRow("entry gone, taken, saved into") << head << true << "saveInto";
    QTest::newRow("file emptied, taken, made anew") << QByteArray() << true << "recreate";
    QTest::newRow("blanks for a name") << withEntry("Build=5|Notice3=N3") << false << "save";
}

// Taking the file's contents after the entry went leaves the editor without a name but
// with the author's added rows; a save of that would write an entry nobody can name.
void TestEditModel::unnamedEntryIsNeverWritten() {
    QFETCH(QByteArray, file);
    QFETCH(bool, take);
    QFETCH(QString, how);
    const LoadedSoftEntry loaded = loadSoftEntry(IniDocument::parse(withEntry("Build=5|Notice3=N3")), "Soft2");
    SoftEntryFields fields = loaded.fields;
    fields.displayName = "DA";
    // A new row of target 9 gives the nameless entry something of the author's that would be
    // written.
    const QList<EditedNotice> rows = loaded.untouchedRows(false) + QList<EditedNotice>{{-1, {"9", "added"}}};
    LoadedSoftEntry base = loaded;
    Taken next{fields, rows};
    if (take) {
        IniDocument first = IniDocument::parse(file);
        const SaveOutcome asked = EntryEdit::soft(loaded, fields, rows).save(first);
        // The first save cannot write, because the entry or the file is gone.
        QVERIFY(asked.kind != SaveOutcome::Kind::Written);
        base = loadSoftEntry(IniDocument::parse(file), "Soft2");
        next = takeInto(loaded, fields, rows, base, asked.conflicts);
        QCOMPARE(next.fields.distinctName, QByteArray());
    } else {
        // A name of only blanks and tabs counts as no name.
        next.fields.distinctName = " \t ";
    }
    // The author's added row must still be there, so the refusal is not because nothing is left to
    // write.
    QVERIFY(std::any_of(next.rows.cbegin(), next.rows.cend(),
                        [](const EditedNotice& row) { return row.row.message == "added"; }));
    const EntryEdit edit = EntryEdit::soft(base, next.fields, next.rows);
    IniDocument document = IniDocument::parse(file);
    const SaveOutcome outcome = how == QLatin1String("recreate")   ? edit.recreate(document)
                                : how == QLatin1String("saveInto") ? edit.saveInto(document)
                                                                   : edit.save(document);
    // save, saveInto and recreate must each report Unnamed and leave the bytes as they were.
    QCOMPARE(outcome.kind, SaveOutcome::Kind::Unnamed);
    QCOMPARE(document.serialize(), file);
}

// An overwrite is an answer to what was shown: what the other program changed after
// the question is asked about again.
void TestEditModel::overwriteAsksAgainAboutANewerChange() {
    const QByteArray base = "DisplayName=D0|Build=5";
    const LoadedSoftEntry loaded = loadSoftEntry(IniDocument::parse(withEntry(base)), "Soft2");
    SoftEntryFields fields = loaded.fields;
    fields.displayName = "DA";
    const EntryEdit edit = EntryEdit::soft(loaded, fields, {});
    IniDocument file = IniDocument::parse(withEntry("DisplayName=DF|Build=5"));
    const SaveOutcome asked = edit.save(file);
    QCOMPARE(conflictNames(asked.conflicts), QStringLiteral("Field:DisplayName"));
    IniDocument newer = IniDocument::parse(withEntry("DisplayName=DG|Build=5"));
    // The conflicts passed back were shown for DF; the file now holds DG, so the overwrite does
    // not cover it and the conflict is named again with the new value, leaving the file untouched.
    const SaveOutcome again = edit.save(newer, asked.conflicts);
    QCOMPARE(again.kind, SaveOutcome::Kind::Conflicted);
    QCOMPARE(again.conflicts.value(0).fileValue, QByteArray("DG"));
    QCOMPARE(newer.serialize(), withEntry("DisplayName=DG|Build=5"));
}

void TestEditModel::sameKeyRows_data() {
    QTest::addColumn<QList<NoticeLine>>("rows");
    QTest::addColumn<int>("first"); // -1: none
    QTest::addColumn<int>("second");
    QTest::newRow("different builds") << QList<NoticeLine>{{"0", "a"}, {"80", "b"}} << -1 << -1;
    // The result holds the indices of the first two rows that share a key, here 1 and 2.
    QTest::newRow("same build") << QList<NoticeLine>{{"7", "a"}, {"80", "b"}, {"80", "c"}} << 1 << 2;
    // An empty target and "0" give the same key.
    QTest::newRow("0 and nothing are one key") << QList<NoticeLine>{{"", "a"}, {"0", "b"}} << 0 << 1;
    // Keys are compared without regard to letter case.
    QTest::newRow("letter case aside") << QList<NoticeLine>{{"beta", "a"}, {"BETA", "b"}} << 0 << 1;
}

void TestEditModel::sameKeyRows() {
    QFETCH(QList<NoticeLine>, rows);
    QFETCH(int, first);
    QFETCH(int, second);
    const auto same = EntryEdit::sameKeyRows(rows);
    QCOMPARE(same.has_value(), first >= 0);
    if (same) {
        QCOMPARE(same->first, first);
        QCOMPARE(same->second, second);
    }
}

// Random edits of both sides between load and save, and random answers: every change
// either side made is in the file afterwards, or was named in a conflict.
void TestEditModel::randomEditsKeepEveryChange() {
    // A fixed seed makes every failing round reproducible.
    QRandomGenerator random(20251218);
    const QList<QByteArray> keys = {"DisplayName", "Version", "Update", "GetAt"};
    const QList<QByteArray> targets = {"0", "3", "7", "12"};
    for (int round = 0; round < 400; ++round) {
        // The base: each field and notice present or not.
        QHash<QByteArray, QByteArray> base;
        for (const QByteArray& key : keys) {
            // Each field is present with odds 2 in 3, with its first letter and "0", e.g. "D0";
            // each notice with odds 1 in 2, e.g. "n7".
            if (random.bounded(3) > 0)
                base.insert(key, key.left(1) + "0");
        }
        for (const QByteArray& target : targets) {
            if (random.bounded(2) > 0)
                base.insert(noticeKeyAndValue(target, {}).key, "n" + target);
        }
        // Keys are sorted because QHash iteration order varies, so the same values always render
        // the same text.
        auto render = [](const QHash<QByteArray, QByteArray>& values) {
            QByteArray entry = "DistinctName=app";
            QList<QByteArray> names = values.keys();
            std::sort(names.begin(), names.end());
            for (const QByteArray& name : names)
                entry += "|" + name + "=" + values[name];
            return withEntry(entry);
        };
        const LoadedSoftEntry loaded = loadSoftEntry(IniDocument::parse(render(base)), "Soft2");

        // The author's edits: a field set, cleared or left; a notice changed, removed, added or left.
        QHash<QByteArray, std::optional<QByteArray>> authorChanged; // none: removed
        SoftEntryFields fields = loaded.fields;
        QByteArray SoftEntryFields::*const members[] = {&SoftEntryFields::displayName, &SoftEntryFields::version,
                                                        &SoftEntryFields::update, &SoftEntryFields::getAt};
        for (int i = 0; i < keys.size(); ++i) {
            // Each field is changed with odds 1 in 3, cleared in a quarter of those, and recorded
            // only if it really differs.
            if (random.bounded(3) == 0) {
                const QByteArray value = random.bounded(4) == 0 ? QByteArray() : "a" + QByteArray::number(round);
                if (value != fields.*members[i]) {
                    fields.*members[i] = value;
                    authorChanged.insert(keys[i], value);
                }
            }
        }
        QList<EditedNotice> rows;
        QSet<QByteArray> rowKeys;
        for (const EditedNotice& row : loaded.untouchedRows(false)) {
            const QByteArray key = noticeKeyAndValue(row.row.target, {}).key;
            // 0 removes the row, 1 changes its message, 2 and 3 keep it as loaded.
            const int what = int(random.bounded(4));
            if (what == 0) {
                authorChanged.insert(key, std::nullopt);
                continue;
            }
            EditedNotice kept = row;
            if (what == 1) {
                kept.row.message = "a" + QByteArray::number(round);
                authorChanged.insert(key, kept.row.message);
            }
            rows << kept;
            rowKeys << key;
        }
        for (const QByteArray& target : targets) {
            const QByteArray key = noticeKeyAndValue(target, {}).key;
            // Only targets absent from the base get a new row, origin -1.
            if (!base.contains(key) && random.bounded(3) == 0) {
                rows.append({-1, {target, "a" + QByteArray::number(round)}});
                authorChanged.insert(key, "a" + QByteArray::number(round));
            }
        }
        const EntryEdit edit = EntryEdit::soft(loaded, fields, rows);

        // The other program's edits to the file meanwhile.
        QHash<QByteArray, QByteArray> file = base;
        QHash<QByteArray, std::optional<QByteArray>> otherChanged;
        for (const QByteArray& key : keys + QList<QByteArray>{"Notice", "Notice3", "Notice7", "Notice12"}) {
            const int what = int(random.bounded(4));
            // Each key is removed (only if present) or set to "f" plus the round, each with odds 1
            // in 4, else left alone.
            if (what == 0 && file.contains(key)) {
                file.remove(key);
                otherChanged.insert(key, std::nullopt);
            } else if (what == 1) {
                file.insert(key, "f" + QByteArray::number(round));
                otherChanged.insert(key, file[key]);
            }
        }
        QByteArray bytes = render(file);
        IniDocument document = IniDocument::parse(bytes);
        SaveOutcome outcome = edit.save(document);
        QList<Conflict> named = outcome.conflicts;
        // Random answers: cancel, overwrite, or take the file's contents and save.
        const int answer = outcome.kind == SaveOutcome::Kind::Conflicted ? int(random.bounded(3)) : -1;
        if (answer == 0)
            continue;
        if (answer == 1) {
            // The overwrite is made against a fresh parse of the same bytes, as the table test
            // does.
            document = IniDocument::parse(bytes);
            outcome = edit.save(document, outcome.conflicts);
        } else if (answer == 2) {
            const LoadedSoftEntry fresh = loadSoftEntry(document, "Soft2");
            const Taken next = takeInto(loaded, fields, rows, fresh, outcome.conflicts);
            QList<NoticeLine> nextLines;
            for (const EditedNotice& row : next.rows)
                nextLines << row.row;
            // Two rows of one key stand for a conflict the author resolves; nothing is written.
            if (EntryEdit::sameKeyRows(nextLines))
                continue;
            document = IniDocument::parse(bytes);
            outcome = EntryEdit::soft(fresh, next.fields, next.rows).save(document);
            // Conflicts from both saves are kept, so a key named either time is exempt from the
            // checks below.
            named += outcome.conflicts;
            if (outcome.kind != SaveOutcome::Kind::Written)
                continue;
        }
        QCOMPARE(outcome.kind, SaveOutcome::Kind::Written);
        // The written text is parsed again, so the checks read what a reload would see.
        const IniDocument result = IniDocument::parse(document.serialize());
        auto isNamed = [&named](const QByteArray& key) {
            return std::any_of(named.cbegin(), named.cend(),
                               [&key](const Conflict& c) { return IniDocument::namesMatch(c.key, key); });
        };
        auto now = [&result](const QByteArray& key) -> std::optional<QByteArray> {
            if (!result.ValueExists("Soft2", key))
                return std::nullopt;
            return result.ReadWholeString("Soft2", key, {});
        };
        // A cleared field is written empty, which reads as no value.
        auto same = [](const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
            return a.value_or(QByteArray()) == b.value_or(QByteArray());
        };
        QSet<QByteArray> touched;
        for (auto it = authorChanged.cbegin(); it != authorChanged.cend(); ++it)
            touched << it.key();
        for (auto it = otherChanged.cbegin(); it != otherChanged.cend(); ++it)
            touched << it.key();
        for (const QByteArray& key : touched) {
            const bool mine = authorChanged.contains(key);
            const bool theirs = otherChanged.contains(key);
            const std::optional<QByteArray> value = now(key);
            const QString where =
                QStringLiteral("round %1 answer %2 key %3").arg(round).arg(answer).arg(QString::fromLatin1(key));
            // When both sides set one key to different values, it must have been named and hold
            // one of the two values; otherwise an unnamed change by either side must be in the
            // file.
            if (mine && theirs && !same(authorChanged[key], otherChanged[key])) {
                // Both changed it differently: one of them wins, and it was named.
                QVERIFY2(isNamed(key), qPrintable(where));
                QVERIFY2(same(value, authorChanged[key]) || same(value, otherChanged[key]), qPrintable(where));
            } else if (mine && !isNamed(key)) {
                QVERIFY2(same(value, authorChanged[key]), qPrintable(where));
            } else if (theirs && !isNamed(key)) {
                QVERIFY2(same(value, otherChanged[key]), qPrintable(where));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestEditModel)
#include "tst_editmodel.moc"
