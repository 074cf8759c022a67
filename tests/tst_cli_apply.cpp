/*
 * Runs the tool's apply command end to end, as a script would: each test writes a.inf, and often
 * c.json, into a fresh temporary directory, runs the binary there, and compares its standard
 * error, exit status and the file's bytes afterwards with the data row. fileWith, replaced and
 * added build CRLF INI text around one fixed [Soft1] entry and a trailing [Soft2]. editEntry,
 * editNotices and setMember turn JSON printed by show --json into an edited copy.
 * changesAgainstTheBase chains show, an edit and a later rewrite of a.inf, so it exercises the
 * merge of the JSON's base, its edits and the file's own changes; the other tests write their JSON
 * directly.
 */
#include "support/Fixtures.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>

// qrvl-inf apply as a script feeds it: JSON from show --json, edited, applied later to a
// file another program may have changed meanwhile; from a file or through a pipe.
class TestCliApply : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest calls this before every test function and every data row, so no row sees files left
    // by another.
    void init();
    void standardInputIsReadToItsEnd_data();
    void standardInputIsReadToItsEnd();
    void changesAgainstTheBase_data();
    void changesAgainstTheBase();
    void ambiguousJsonIsRefused_data();
    void ambiguousJsonIsRefused();
    void valueRules_data();
    void valueRules();
    void entryOperations_data();
    void entryOperations();

private:
    using Run = ToolRun;
    // input: given to standard input in pieces of piece bytes, a pause after each of the
    // first few, so the reader meets a pipe that is not yet at its end.
    Run run(const QStringList& args, const QByteArray& input = {}, qsizetype piece = 0) const;
    // Only valid after init has created m_dir; every test reads and writes a.inf and c.json
    // through it.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced in init for each row; resetting the unique_ptr destroys the previous QTemporaryDir,
    // which by Qt's default removes its directory and contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The binary every run() starts, named by a compile-time macro so the test runs whatever build is
// under test.
const QString inf = QStringLiteral(QRVL_INF_BINARY);

using JsonEdit = std::function<void(QJsonObject&)>;

// The Info section ends with an empty line, so the entries that follow are set apart; each line
// ends in CRLF.
const QByteArray info = "[Info]\r\nVersion=6\r\nAuthor=Me\r\n\r\n";
// Always placed last by fileWith, so each expected file also shows that a change to [Soft1] left
// the next entry alone.
const QByteArray soft2 = "[Soft2]\r\nDistinctName=Two\r\n";
// The five lines of entry 1 that show --json starts from; the tests' results show Notice as the
// notice at notices[0] (build "0") and Notice7 as the one at notices[1].
const QByteArray soft1Lines[] = {"DistinctName=One", "DisplayName=Disp", "Build=3", "Notice=all", "Notice7=seven"};

// [Soft1] with these lines, after the Info header, then [Soft2].
QByteArray fileWith(const QList<QByteArray>& soft1, const QByteArray& header = info) {
    // [Soft1] follows the header directly; there is no blank line between [Soft1]'s last line and
    // [Soft2].
    QByteArray text = header + "[Soft1]\r\n";
    for (const QByteArray& line : soft1)
        text += line + "\r\n";
    return text + soft2;
}

// Builds a fresh list from the array on each call, so callers may append to or edit the result
// freely.
QList<QByteArray> baseLines() {
    return QList<QByteArray>(std::begin(soft1Lines), std::end(soft1Lines));
}

// The base lines with one replaced (by nothing: removed), or with lines added after one.
QList<QByteArray> replaced(const QByteArray& line, const QList<QByteArray>& by) {
    // Whole lines are compared, so replaced("Notice7=seven", {}) drops that line, and
    // replaced("Notice7=seven", {"Notice7=SEVEN", "Notice9=mine"}) puts both lines where it stood;
    // a line not among the base leaves the list as it was.
    QList<QByteArray> lines;
    for (const QByteArray& each : baseLines()) {
        if (each == line)
            lines += by;
        else
            lines << each;
    }
    return lines;
}

// Extra lines land after Notice7=seven, the end of [Soft1], where the tool puts a key that the
// section did not hold.
QList<QByteArray> added(const QList<QByteArray>& more) {
    return baseLines() + more;
}

// Qt's JSON containers hand out values, not references, so the entry is taken out, edited, put
// back into the array, and the array put back into root; skipping either write-back would lose the
// edit. Only entries[0], which show prints for entry 1, is touched.
void editEntry(QJsonObject& root, const std::function<void(QJsonObject&)>& edit) {
    QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    QJsonObject entry = entries.at(0).toObject();
    edit(entry);
    entries.replace(0, entry);
    root.insert(QStringLiteral("entries"), entries);
}

// Same write-back pattern one level deeper: the notices array is copied out of the entry, edited,
// and inserted again inside editEntry's edit.
void editNotices(QJsonObject& root, const std::function<void(QJsonArray&)>& edit) {
    editEntry(root, [&edit](QJsonObject& entry) {
        QJsonArray notices = entry.value(QStringLiteral("notices")).toArray();
        edit(notices);
        entry.insert(QStringLiteral("notices"), notices);
    });
}

// member is kept as a pointer, so it must outlive the returned edit; the string literals passed
// here do. A null QString is inserted as an empty JSON string, which the field: removed rows
// expect to be saved as DisplayName= rather than as a dropped line.
JsonEdit setMember(const char* member, const QString& value) {
    return [member, value](QJsonObject& root) {
        editEntry(root, [&](QJsonObject& entry) { entry.insert(QLatin1String(member), value); });
    };
}

// Builds a notice in the shape show prints, with the build as a string, not a number.
QJsonObject notice(const char* build, const char* text) {
    return QJsonObject{{QStringLiteral("build"), QLatin1String(build)}, {QStringLiteral("text"), QLatin1String(text)}};
}

// Only a list of conflicts sits between this and refusedSuffix; changesAgainstTheBase adds both
// around a row's conflicts unless the row gives a whole message of its own.
const QByteArray refusedPrefix = "qrvl-inf: a.inf: the file changed since the JSON was taken where the JSON changes "
                                 "it too: ";
const QByteArray refusedSuffix = "; give --force to write the JSON's values over the file's; nothing written\n";

} // namespace

// Lets QTest::addColumn<JsonEdit> and QFETCH carry a std::function through the data table.
Q_DECLARE_METATYPE(JsonEdit)

void TestCliApply::initTestCase() {
    // A reader that stops early closes the pipe; the writer is told so by the write's result.
    std::signal(SIGPIPE, SIG_IGN);
}

// A new directory for each row; the old one is removed when the previous pointer is released.
void TestCliApply::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // QVERIFY returns from init on failure, and QtTest then skips the row instead of running the
    // tool without a directory.
    QVERIFY(m_dir->isValid());
}

// Every run starts the same binary with the current row's directory; the tests name a.inf and
// c.json without a path and then find the results in that directory.
TestCliApply::Run TestCliApply::run(const QStringList& args, const QByteArray& input, qsizetype piece) const {
    return runTool(inf, args, m_dir->path(), {}, input, piece);
}

// One column gives the bytes to pipe in, another the piece size that run() uses to split them,
// then the expected file, standard error and exit status.
void TestCliApply::standardInputIsReadToItsEnd_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qsizetype>("piece");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    // About 20050 bytes of JSON, so with pieces of 4096 it arrives in five writes; a reader that
    // stopped at its first read would see a truncated document.
    const QByteArray changes = R"({"entries": [{"number": 1, "displayName": ")" + QByteArray(20000, 'd') + R"("}]})";
    // The value is saved whole even though it is longer than the notifier reads; the run only
    // warns and exits 0.
    QTest::newRow("JSON in pieces with pauses")
        << changes << qsizetype(4096)
        << fileWith(replaced("DisplayName=Disp", {"DisplayName=" + QByteArray(20000, 'd')}))
        << QByteArray("qrvl-inf: warning: a.inf: entries[0].displayName: 20000 bytes, of which the notifier reads the "
                      "first 2047\n")
        << 0;
    // Blanks are JSON too: only the limit refuses this.
    QTest::newRow("beyond the limit of a file")
        << QByteArray(R"({"entries": [)") + QByteArray(64 * 1024 * 1024, ' ') + "]}" << qsizetype(1024 * 1024)
        << fileWith(baseLines())
        << QByteArray("qrvl-inf: standard input: larger than 67108864 bytes, the limit of a file; nothing written\n")
        << 1;
}

// The file is written fresh before each row, so the comparison at the end shows whether anything
// was written.
void TestCliApply::standardInputIsReadToItsEnd() {
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, piece);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    writeBytes(path(QStringLiteral("a.inf")), fileWith(baseLines()));

    // The dash asks apply to read its JSON from standard input, which run() feeds in pieces.
    const Run result = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("-")}, input, piece);
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    // For the oversized row the file must still equal the base bytes: a refused input writes
    // nothing.
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

// Each row names the file as another program left it after show ran, and how the author edited the
// JSON; row names read "what the JSON did / what the file did".
void TestCliApply::changesAgainstTheBase_data() {
    QTest::addColumn<QByteArray>("file");      // as another program left it after show --json
    QTest::addColumn<JsonEdit>("edit");        // the author's edit of show's JSON
    QTest::addColumn<bool>("force");           // the answer: write the JSON's values over the file's
    QTest::addColumn<QByteArray>("after");     // the file after apply
    QTest::addColumn<QByteArray>("conflicts"); // named in the refusal; empty when applied
    // When a row's file column holds this marker, changesAgainstTheBase deletes a.inf instead of
    // writing it, and it compares against the same marker when a.inf no longer exists.
    const QByteArray missing = "<missing>";

    // The file's changes: a field (DisplayName; GetAt where it is added) and a notice
    // (Notice7; Notice9 where it is added).
    const QByteArray fileUnchanged = fileWith(baseLines());
    const QByteArray fieldChanged = fileWith(replaced("DisplayName=Disp", {"DisplayName=Theirs"}));
    const QByteArray fieldRemoved = fileWith(replaced("DisplayName=Disp", {}));
    // GetAt is not among the base lines, so added puts it after Notice7=seven at the end of
    // [Soft1].
    const QByteArray fieldAdded = fileWith(added({"GetAt=http://t/"}));
    const QByteArray noticeChanged = fileWith(replaced("Notice7=seven", {"Notice7=SEVEN"}));
    const QByteArray noticeRemoved = fileWith(replaced("Notice7=seven", {}));
    const QByteArray noticeAdded = fileWith(added({"Notice9=theirs"}));

    // An unchanged JSON: apply must then keep whatever the file changed on its own.
    const JsonEdit none = [](QJsonObject&) {};
    const JsonEdit fieldChange = setMember("displayName", QStringLiteral("Mine"));
    // An empty string, not a removed member: the rows that use it expect DisplayName= to stay in
    // the file.
    const JsonEdit fieldRemoval = setMember("displayName", QString());
    const JsonEdit fieldAddition = setMember("getAt", QStringLiteral("http://m/"));
    // notices[1] is the Notice7 row of show's JSON, since Notice (build "0") comes first;
    // replacing it leaves Notice7=Mine in the file.
    const JsonEdit noticeChange = [](QJsonObject& root) {
        editNotices(root, [](QJsonArray& notices) { notices.replace(1, notice("7", "Mine")); });
    };
    // Removing notices[1] drops Notice7 from the JSON, which apply turns into a removed line.
    const JsonEdit noticeRemoval = [](QJsonObject& root) {
        editNotices(root, [](QJsonArray& notices) { notices.removeAt(1); });
    };
    // The Info header has its own JSON object; the same copy-edit-insert pattern as editEntry
    // keeps the change.
    const JsonEdit authorChange = [](QJsonObject& root) {
        QJsonObject header = root.value(QStringLiteral("info")).toObject();
        header.insert(QStringLiteral("author"), QStringLiteral("You"));
        root.insert(QStringLiteral("info"), header);
    };
    // Build 9 is new to both the base and the file, so the resulting Notice9 line ends [Soft1].
    const JsonEdit noticeAddition = [](QJsonObject& root) {
        editNotices(root, [](QJsonArray& notices) { notices.append(notice("9", "mine")); });
    };

    // Without conflicts one row is added, run without --force, expecting the merged file and no
    // output. With conflicts two rows are added: one refused, expecting the file byte for byte as
    // it was and the conflict message, and one with --force, expecting the JSON's values and no
    // output.
    auto add = [](const char* name, const QByteArray& file, const JsonEdit& edit, const QByteArray& after,
                  const QByteArray& conflicts = {}) {
        if (conflicts.isEmpty()) {
            QTest::newRow(name) << file << edit << false << after << QByteArray();
            return;
        }
        QTest::addRow("%s: refused", name) << file << edit << false << file << conflicts;
        QTest::addRow("%s: --force", name) << file << edit << true << after << QByteArray();
    };
    // The author changed nothing: every change of the file stays.
    add("field: unchanged / changed", fieldChanged, none, fieldChanged);
    // A line the file removed stays removed when the JSON left it alone.
    add("field: unchanged / removed", fieldRemoved, none, fieldRemoved);
    add("field: unchanged / added", fieldAdded, none, fieldAdded);
    add("notice: unchanged / changed", noticeChanged, none, noticeChanged);
    add("notice: unchanged / removed", noticeRemoved, none, noticeRemoved);
    add("notice: unchanged / added", noticeAdded, none, noticeAdded);

    // Only the JSON changed the field, so its value is written without any conflict.
    add("field: changed / unchanged", fileUnchanged, fieldChange,
        fileWith(replaced("DisplayName=Disp", {"DisplayName=Mine"})));
    // Both sides changed the same field to different values: a conflict naming the file's value
    // "Theirs" and the JSON's "Mine".
    add("field: changed / changed", fieldChanged, fieldChange,
        fileWith(replaced("DisplayName=Disp", {"DisplayName=Mine"})),
        "entries[0].displayName (the file now holds \"Theirs\", the JSON \"Mine\")");
    // The file dropped the line that the JSON changed; with --force the value comes back as a new
    // key, so DisplayName=Mine ends [Soft1] instead of standing in its old place.
    add("field: changed / removed", fieldRemoved, fieldChange,
        fileWith(QList<QByteArray>{"DistinctName=One", "Build=3", "Notice=all", "Notice7=seven", "DisplayName=Mine"}),
        "entries[0].displayName (the file no longer holds it, the JSON \"Mine\")");
    // Each side changed a different field, so both changes survive: DisplayName is replaced in
    // place and the file's GetAt stays at the end.
    add("field: changed / added", fieldAdded, fieldChange,
        fileWith(QList<QByteArray>{"DistinctName=One", "DisplayName=Mine", "Build=3", "Notice=all", "Notice7=seven",
                                   "GetAt=http://t/"}));
    // The JSON's empty value keeps the key with nothing after the equals sign, DisplayName=.
    add("field: removed / unchanged", fileUnchanged, fieldRemoval,
        fileWith(replaced("DisplayName=Disp", {"DisplayName="})));
    // An emptied field against the file's new value is still a conflict; the message quotes the
    // JSON's value as "".
    add("field: removed / changed", fieldChanged, fieldRemoval,
        fileWith(replaced("DisplayName=Disp", {"DisplayName="})),
        "entries[0].displayName (the file now holds \"Theirs\", the JSON \"\")");
    add("field: removed / added", fieldAdded, fieldRemoval,
        fileWith(QList<QByteArray>{"DistinctName=One", "DisplayName=", "Build=3", "Notice=all", "Notice7=seven",
                                   "GetAt=http://t/"}));
    // The JSON's new GetAt is appended after the base lines.
    add("field: added / unchanged", fileUnchanged, fieldAddition, fileWith(added({"GetAt=http://m/"})));
    add("field: added / changed", fieldChanged, fieldAddition,
        fileWith(replaced("DisplayName=Disp", {"DisplayName=Theirs"}) + QList<QByteArray>{"GetAt=http://m/"}));
    add("field: added / removed", fieldRemoved, fieldAddition,
        fileWith(replaced("DisplayName=Disp", {}) + QList<QByteArray>{"GetAt=http://m/"}));
    // Both sides added GetAt with different values; the refusal names the file's value first.
    add("field: added / added", fieldAdded, fieldAddition, fileWith(added({"GetAt=http://m/"})),
        "entries[0].getAt (the file now holds \"http://t/\", the JSON \"http://m/\")");

    // A notice edit that only the JSON made is written in place.
    add("notice: changed / unchanged", fileUnchanged, noticeChange,
        fileWith(replaced("Notice7=seven", {"Notice7=Mine"})));
    add("notice: changed / changed", noticeChanged, noticeChange, fileWith(replaced("Notice7=seven", {"Notice7=Mine"})),
        "entries[0].notices, Notice7 (the file now holds \"SEVEN\", the JSON \"Mine\")");
    // The file removed Notice7 and the JSON changed it; with --force Notice7=Mine returns, here
    // again as the last line of [Soft1].
    add("notice: changed / removed", noticeRemoved, noticeChange, fileWith(replaced("Notice7=seven", {"Notice7=Mine"})),
        "entries[0].notices, Notice7 (the file no longer holds it, the JSON \"Mine\")");
    add("notice: changed / added", noticeAdded, noticeChange,
        fileWith(replaced("Notice7=seven", {"Notice7=Mine"}) + QList<QByteArray>{"Notice9=theirs"}));
    add("notice: removed / unchanged", fileUnchanged, noticeRemoval, fileWith(replaced("Notice7=seven", {})));
    // Removing a notice that the file has since changed is a conflict; the message says the JSON
    // removes it.
    add("notice: removed / changed", noticeChanged, noticeRemoval, fileWith(replaced("Notice7=seven", {})),
        "entries[0].notices, Notice7 (the file now holds \"SEVEN\", the JSON removes it)");
    // Both removed the same notice, so the results agree and nothing conflicts.
    add("notice: removed / removed", noticeRemoved, noticeRemoval, noticeRemoved);
    add("notice: removed / added", noticeAdded, noticeRemoval,
        fileWith(replaced("Notice7=seven", {}) + QList<QByteArray>{"Notice9=theirs"}));
    add("notice: added / unchanged", fileUnchanged, noticeAddition, fileWith(added({"Notice9=mine"})));
    add("notice: added / changed", noticeChanged, noticeAddition,
        fileWith(replaced("Notice7=seven", {"Notice7=SEVEN", "Notice9=mine"})));
    add("notice: added / removed", noticeRemoved, noticeAddition,
        fileWith(replaced("Notice7=seven", {"Notice9=mine"})));
    add("notice: added / added", noticeAdded, noticeAddition, fileWith(added({"Notice9=mine"})),
        "entries[0].notices, Notice9 (the file now holds \"theirs\", the JSON \"mine\")");

    // The file added URL and the JSON changed Author; the merge keeps URL and writes Author=You
    // before the blank line.
    add("info: changed / another field changed",
        fileWith(baseLines(), "[Info]\r\nVersion=6\r\nAuthor=Me\r\nURL=u\r\n\r\n"), authorChange,
        fileWith(baseLines(), "[Info]\r\nVersion=6\r\nAuthor=You\r\nURL=u\r\n\r\n"));
    // The Info header conflicts the same way entries do, under the path info.author.
    add("info: changed / changed", fileWith(baseLines(), "[Info]\r\nVersion=6\r\nAuthor=Them\r\n\r\n"), authorChange,
        fileWith(baseLines(), "[Info]\r\nVersion=6\r\nAuthor=You\r\n\r\n"),
        "info.author (the file now holds \"Them\", the JSON \"You\")");

    // The entry the JSON names is no longer there as it was: nothing is written, whatever
    // the author changed and whatever the answer.
    const QByteArray renumbered = info + "[Soft1]\r\nDistinctName=Two\r\n[Soft2]\r\nDistinctName=One\r\n";
    // Leaves only a [Soft2] section; the row expects the tool to report that the file has 0
    // entries.
    const QByteArray gone = info + soft2;
    // Each case is crossed below with every edit and both force values; the file must stay as
    // written and the whole message is given, not only a list of conflicts.
    const struct {
        const char* name;
        QByteArray file;
        QByteArray err;
    } entryChanges[] = {
        {"entry renumbered", renumbered,
         "qrvl-inf: a.inf: entries[0]: entry 1 is now \"Two\", not \"One\": the file changed since; nothing written\n"},
        {"entry gone", gone, "qrvl-inf: a.inf: entries[0]: there is no entry 1 (the file has 0); nothing written\n"},
        {"file gone", missing, "qrvl-inf: a.inf: No such file or directory\n"},
    };
    // Without the name show printed, the base still knows the entry.
    const JsonEdit nameless = [](QJsonObject& root) {
        // Dropping name takes away the name the JSON carried for the entry, and build 9 gives the
        // entry a change to apply; the expected message then cites what the JSON's base saw.
        editEntry(root, [](QJsonObject& entry) {
            entry.remove(QStringLiteral("name"));
            entry.insert(QStringLiteral("build"), 9);
        });
    };
    // --force does not help here: both force values expect the file unchanged and the same
    // refusal.
    for (const bool force : {false, true})
        QTest::addRow("field changed, no name / entry renumbered%s", force ? ": --force" : "")
            << renumbered << nameless << force << renumbered
            << QByteArray("qrvl-inf: a.inf: entries[0]: entry 1 is now \"Two\", not \"One\" as the JSON's base saw "
                          "it: the file changed since; nothing written\n");
    // One edit of each kind, so every kind of change meets every kind of entry change.
    const std::pair<const char*, JsonEdit> edits[] = {
        {"field changed", fieldChange},   {"field removed", fieldRemoval},   {"field added", fieldAddition},
        {"notice changed", noticeChange}, {"notice removed", noticeRemoval}, {"notice added", noticeAddition},
    };
    // Three entry changes, six edits and two force values give 36 rows, each expecting nothing
    // written.
    for (const auto& change : entryChanges) {
        for (const auto& [name, edit] : edits) {
            for (const bool force : {false, true})
                QTest::addRow("%s / %s%s", name, change.name, force ? ": --force" : "")
                    << change.file << edit << force << change.file << change.err;
        }
    }
}

// Replays the scripted flow: show prints the JSON of the base file, the row's edit changes it, and
// then the row's file replaces a.inf, as if another program had changed it in between.
void TestCliApply::changesAgainstTheBase() {
    QFETCH(QByteArray, file);
    QFETCH(JsonEdit, edit);
    QFETCH(bool, force);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, conflicts);
    const QString target = path(QStringLiteral("a.inf"));
    // show must see the base lines, since every row's JSON base is built from them.
    writeBytes(target, fileWith(baseLines()));
    const Run shown = run({QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")});
    QCOMPARE(shown.status, 0);
    // fromJson yields an empty object for unparsable output; the status check before it catches a
    // failed show first.
    QJsonObject root = QJsonDocument::fromJson(shown.out).object();
    edit(root);
    writeBytes(path(QStringLiteral("c.json")), QJsonDocument(root).toJson());
    // The JSON is already saved in c.json at this point, so deleting a.inf now tests a file that
    // disappeared after show.
    if (file == "<missing>")
        QVERIFY(QFile::remove(target));
    else
        writeBytes(target, file);

    QStringList args{QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")};
    if (force)
        args << QStringLiteral("--force");
    const Run result = run(args);
    // An empty conflicts column means silent success.
    if (conflicts.isEmpty()) {
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
    } else {
        // A conflicts value that already starts with the tool's prefix is a whole message, from
        // the entryChanges and nameless rows; a bare list is wrapped with refusedPrefix and
        // refusedSuffix.
        QCOMPARE(result.err,
                 conflicts.startsWith("qrvl-inf: ") ? conflicts : refusedPrefix + conflicts + refusedSuffix);
        QCOMPARE(result.status, 1);
    }
    // A missing file is compared through the same marker the data rows use.
    QCOMPARE(QFile::exists(target) ? readBytes(target) : QByteArray("<missing>"), after);
}

// Each row feeds JSON that could be read two ways; the tool must refuse it and leave a.inf alone.
void TestCliApply::ambiguousJsonIsRefused_data() {
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QByteArray>("err");

    // Paths that start with c.json. come from checking the JSON by itself; those that start with
    // a.inf come from checks that need the file.
    QTest::newRow("a member given twice")
        << QByteArray(R"({"entries": [{"number": 1, "build": 4, "build": 5}]})")
        << QByteArray("qrvl-inf: c.json.entries[0].build: the member is given twice; nothing written\n");
    QTest::newRow("a second entries array")
        << QByteArray(R"({"entries": [{"number": 1, "build": 4}], "entries": [{"number": 1, "build": 5}]})")
        << QByteArray("qrvl-inf: c.json.entries: the member is given twice; nothing written\n");
    // The escape spells the same name as the plain one, so names must be compared after escapes
    // are decoded.
    QTest::newRow("the same name spelt with an escape")
        << QByteArray(R"({"info": {"author": "a", "\u0061uthor": "b"}})")
        << QByteArray("qrvl-inf: c.json.info.author: the member is given twice; nothing written\n");
    // The second name writes its first character as an escape and the rest plainly; the message
    // names the member as spelt in the first.
    QTest::newRow("a name of other characters given twice")
        << QByteArray(R"({"info": {"作者": "a", "\u4f5c者": "b"}})")
        << QByteArray("qrvl-inf: c.json.info.作者: the member is given twice; nothing written\n");
    // The repeat of p, written as an escape, comes after more than sixteen other members, so the
    // duplicate check must cover objects of that size too.
    QTest::newRow("the seventeenth name of an object given twice")
        << QByteArray(R"({"info": {"a": 0, "b": 0, "c": 0, "d": 0, "e": 0, "f": 0, "g": 0, "h": 0, "i": 0, "j": 0,
                                   "k": 0, "l": 0, "m": 0, "n": 0, "o": 0, "p": 0, "q": 0, "\u0070": 1}})")
        << QByteArray("qrvl-inf: c.json.info.p: the member is given twice; nothing written\n");
    // The repeated build comes after a nested notices object in the second entry, so the check
    // must pick up that entry's members again after the nested object ends.
    QTest::newRow("a member given twice after a nested object")
        << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "0", "text": "a"}], "build": 4},
                                      {"number": 2, "notices": [{"build": "0", "text": "a"}], "build": 1, "build": 2}]})")
        << QByteArray("qrvl-inf: c.json.entries[1].build: the member is given twice; nothing written\n");
    // A duplicate inside a notice, two levels down, is reported with its full path,
    // notices[1].text.
    QTest::newRow("a member of a notice given twice")
        << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "0", "text": "a"},
                                                               {"build": "7", "text": "b", "text": "c"}]}]})")
        << QByteArray("qrvl-inf: c.json.entries[0].notices[1].text: the member is given twice; nothing written\n");
    // The later entry is refused and the earlier one named, with numbers as given in the JSON
    // array.
    QTest::newRow("two changes to one entry")
        << QByteArray(
               R"({"entries": [{"number": 1, "build": 4}, {"number": 2, "build": 1}, {"number": 1, "build": 5}]})")
        << QByteArray("qrvl-inf: a.inf: entries[2]: entry 1 is changed by entries[0] too; give each entry once; "
                      "nothing written\n");
    // A number and a name that both resolve to entry 1 count as the same entry.
    QTest::newRow("one entry by number and by name")
        << QByteArray(R"({"entries": [{"number": 1, "build": 4}, {"distinctName": "One", "build": 5}]})")
        << QByteArray("qrvl-inf: a.inf: entries[1]: entry 1 is changed by entries[0] too; give each entry once; "
                      "nothing written\n");
    // A name the file does not hold resolves to a new entry 3, the next number after the two
    // existing ones, so two such rows collide.
    QTest::newRow("one new entry twice")
        << QByteArray(R"({"entries": [{"distinctName": "New", "build": 4}, {"distinctName": "New", "build": 5}]})")
        << QByteArray("qrvl-inf: a.inf: entries[1]: entry 3 is changed by entries[0] too; give each entry once; "
                      "nothing written\n");
    // The expected message says that build "7" and build " 7" are saved under one key, so the
    // later row is refused and both indexes are named.
    QTest::newRow("two rows for one notice key")
        << QByteArray(
               R"({"entries": [{"number": 1, "notices": [{"build": "7", "text": "a"}, {"build": "0", "text": "b"},
                                                               {"build": " 7", "text": "c"}]}]})")
        << QByteArray("qrvl-inf: entries[0]: notices[0] and notices[2] are both for build \" 7\", saved under one "
                      "key; give one notice per build; nothing written\n");
}

// No --force is given, and every row must exit 1 with the base file unchanged.
void TestCliApply::ambiguousJsonIsRefused() {
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, err);
    writeBytes(path(QStringLiteral("a.inf")), fileWith(baseLines()));
    writeBytes(path(QStringLiteral("c.json")), changes);

    const Run result = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")});
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, 1);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), fileWith(baseLines()));
}

// Covers the value checks that apply shares with the set, notice and info commands, so args holds
// the whole command line.
void TestCliApply::valueRules_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("changes"); // for apply
    QTest::addColumn<QByteArray>("file");    // before
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");
    // The command line used by every apply row.
    const QStringList apply{QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")};
    const QByteArray file = fileWith(baseLines());
    // Wraps members into one change of entry 1, the shape most apply rows need.
    auto entry = [](const QByteArray& members) { return R"({"entries": [{"number": 1, )" + members + "}]}"; };

    // The row name calls "today" set's keyword; apply only takes a date or an empty value.
    QTest::newRow("apply: \"today\" is set's keyword, no date")
        << apply << entry(R"("update": "today")") << file << file
        << QByteArray("qrvl-inf: entries[0].update: \"today\" is no date YYYY/MM/DD (nor empty); nothing written\n")
        << 1;
    // The date has the right format but no such day, so the check looks at the calendar, not only
    // the shape.
    QTest::newRow("apply: a day that does not exist")
        << apply << entry(R"("update": "2026/02/30")") << file << file
        << QByteArray("qrvl-inf: entries[0].update: \"2026/02/30\" is no date YYYY/MM/DD (nor empty); nothing "
                      "written\n")
        << 1;
    // A valid date is added as Update= at the end of [Soft1].
    QTest::newRow("apply: a date") << apply << entry(R"("update": "2026/02/28")") << file
                                   << fileWith(added({"Update=2026/02/28"})) << QByteArray() << 0;
    QTest::newRow("apply: a blank notice")
        << apply << entry(R"("notices": [{"build": "0", "text": "all"}, {"build": "7", "text": "   "}])") << file
        << file
        << QByteArray("qrvl-inf: entries[0].notices[1].text: the text is blank (nothing is left once spaces and "
                      "control characters are trimmed); give the notice's text; nothing written\n")
        << 1;
    // Full-width spaces also count as blank, as the row name says check finds such a text empty.
    QTest::newRow("apply: a notice of full-width spaces, as check finds it empty")
        << apply << entry(R"("notices": [{"build": "0", "text": "all"}, {"build": "7", "text": "\u3000 \u3000"}])")
        << file << file
        << QByteArray("qrvl-inf: entries[0].notices[1].text: the text is blank (nothing is left once spaces and "
                      "control characters are trimmed); give the notice's text; nothing written\n")
        << 1;
    // A NUL in the middle is refused; the message names the code point.
    QTest::newRow("apply: a NUL")
        << apply << entry(R"("displayName": "a\u0000b")") << file << file
        << QByteArray("qrvl-inf: entries[0].displayName: the value holds the control character U+0000, which the "
                      "notifier would show as it is; leave it out; nothing written\n")
        << 1;
    // The Info header's values are checked like the entries' values.
    QTest::newRow("apply: a DEL in the Author")
        << apply << QByteArray(R"({"info": {"author": "a\u007fb"}})") << file << file
        << QByteArray("qrvl-inf: info.author: the value holds the control character U+007F, which the notifier "
                      "would show as it is; leave it out; nothing written\n")
        << 1;
    // Builds must be decimal digits, with 0 meaning every build.
    QTest::newRow("apply: a notice for a build that is no number")
        << apply << entry(R"("notices": [{"build": "seven", "text": "x"}])") << file << file
        << QByteArray("qrvl-inf: entries[0].notices[0].build: the build \"seven\" is not a number (decimal digits, 0 "
                      "for every build); nothing written\n")
        << 1;
    // The build is given as a JSON surrogate pair; the message shows the character in UTF-8 along
    // with its code point.
    QTest::newRow("apply: a notice for a build code page 932 cannot hold")
        << apply << entry(R"("notices": [{"build": "0", "text": "a"}, {"build": "\ud83d\ude00", "text": "x"}])") << file
        << file
        << QByteArray("qrvl-inf: entries[0].notices[1].build: the character \"\xf0\x9f\x98\x80\" (U+1F600) cannot "
                      "be stored in code page 932; nothing written\n")
        << 1;
    // What the file held already is not judged again when another field changes.
    const QByteArray odd =
        fileWith({"DistinctName=One", "DisplayName=a\x01b", "Build=3", "Update=garbage", "Notice7=a\x7f", "Notice=x"});
    // Only Build changes; the other odd values stay as they were. The QByteArray copy is needed
    // because replace changes the array it is called on.
    QTest::newRow("apply: the file's own odd values stay")
        << apply << entry(R"("build": 4)") << odd << QByteArray(odd).replace("Build=3", "Build=4") << QByteArray() << 0;
    // set checks its arguments with the same rule and names the option in the message.
    QTest::newRow("set: a control character")
        << QStringList{QStringLiteral("set"), QStringLiteral("a.inf"), QStringLiteral("1"), QStringLiteral("--display"),
                       QStringLiteral("a\x01"
                                      "b")}
        << QByteArray() << file << file
        << QByteArray("qrvl-inf: --display: the value holds the control character U+0001, which the notifier would "
                      "show as it is; leave it out; nothing written\n")
        << 1;
    // An empty --update keeps the key and empties it, Update=, instead of removing the line.
    QTest::newRow("set: an empty date clears it")
        << QStringList{QStringLiteral("set"), QStringLiteral("a.inf"), QStringLiteral("1"), QStringLiteral("--update"),
                       QString()}
        << QByteArray() << fileWith(added({"Update=2026/01/01"})) << fileWith(added({"Update="})) << QByteArray() << 0;
    // The notice command refuses a build with letters, as apply does.
    QTest::newRow("notice: a build that is no number")
        << QStringList{QStringLiteral("notice"), QStringLiteral("a.inf"), QStringLiteral("1"),
                       QStringLiteral("--add"),  QStringLiteral("7b"),    QStringLiteral("x")}
        << QByteArray() << file << file
        << QByteArray("qrvl-inf: --add BUILD: the build \"7b\" is not a number (decimal digits, 0 for every build); "
                      "nothing written\n")
        << 1;
    // The value also holds a newline, yet the refusal names U+001B.
    QTest::newRow("info: a control character in the notice")
        << QStringList{QStringLiteral("info"), QStringLiteral("a.inf"), QStringLiteral("--notice"),
                       QStringLiteral("a\nb\x1b"
                                      "c")}
        << QByteArray() << file << file
        << QByteArray("qrvl-inf: --notice: the value holds the control character U+001B, which the notifier would "
                      "show as it is; leave it out; nothing written\n")
        << 1;
    // A long value is saved whole and the run exits 0; the warning states the 2047 bytes the
    // notifier reads.
    QTest::newRow("set: a value beyond what the notifier reads is saved, with a warning")
        << QStringList{QStringLiteral("set"), QStringLiteral("a.inf"), QStringLiteral("1"), QStringLiteral("--get-at"),
                       QString(3000, QLatin1Char('g'))}
        << QByteArray() << file << fileWith(added({"GetAt=" + QByteArray(3000, 'g')}))
        << QByteArray("qrvl-inf: warning: a.inf: --get-at: 3000 bytes, of which the notifier reads the first 2047\n")
        << 0;
    // 2048 bytes is one over the 2047 bytes read, enough for the warning; URL is added after
    // Author inside the Info header.
    QTest::newRow("info: the same warning")
        << QStringList{QStringLiteral("info"), QStringLiteral("a.inf"), QStringLiteral("--url"),
                       QString(2048, QLatin1Char('u'))}
        << QByteArray() << file
        << fileWith(baseLines(), "[Info]\r\nVersion=6\r\nAuthor=Me\r\nURL=" + QByteArray(2048, 'u') + "\r\n\r\n")
        << QByteArray("qrvl-inf: warning: a.inf: --url: 2048 bytes, of which the notifier reads the first 2047\n") << 0;
}

// c.json is written for every row, empty for the commands that do not read it.
void TestCliApply::valueRules() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    writeBytes(path(QStringLiteral("a.inf")), file);
    writeBytes(path(QStringLiteral("c.json")), changes);

    const Run result = run(args);
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, status);
    // Refused rows expect the file as it was, so nothing may be written before a check fails.
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

namespace {

// Three entries; B has a DisplayName and a notice.
const QByteArray threeEntries = "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nDistinctName=A\r\nBuild=1\r\n"
                                "[Soft2]\r\nDistinctName=B\r\nDisplayName=Bee\r\nNotice3=n3\r\n"
                                "[Soft3]\r\nDistinctName=C\r\n";
// What show --json printed as B's base.
const QByteArray baseOfB = R"("base": {"distinctName": "B", "displayName": "Bee", "build": 1, "version": "",
                                         "update": "", "getAt": "", "downGrade": false,
                                         "notices": [{"build": "3", "text": "n3"}]})";

// The same frame as threeEntries with B's lines swapped; withB given the b lines of
// entryOperations_data reproduces threeEntries exactly.
QByteArray withB(const QByteArray& bLines) {
    return "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nDistinctName=A\r\nBuild=1\r\n[Soft2]\r\n" + bLines +
           "[Soft3]\r\nDistinctName=C\r\n";
}

} // namespace

// Operations remove, copy, move or renumber whole entries; each row gives the file, the JSON, the
// force flag, the expected file and the expected message.
void TestCliApply::entryOperations_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");

    const QByteArray a = "[Soft1]\r\nDistinctName=A\r\nBuild=1\r\n";
    // B's lines without their section header, so rows can put them under whatever number B ends up
    // with.
    const QByteArray b = "DistinctName=B\r\nDisplayName=Bee\r\nNotice3=n3\r\n";
    const QByteArray head = "[Info]\r\nVersion=6\r\n\r\n";
    // "のコピー" in code page 932.
    const QByteArray copyMark = "\x82\xcc\x83\x52\x83\x73\x81\x5b";
    // An empty message marks success; entryOperations then expects exit status 0.
    const QByteArray nothing;

    // The remaining entries are renumbered from 1, so no gap is left at [Soft1].
    QTest::newRow("remove the first") << threeEntries
                                      << QByteArray(
                                             R"({"operations": [{"op": "remove", "entry": 1, "distinctName": "A"}]})")
                                      << false << head + "[Soft1]\r\n" + b + "[Soft2]\r\nDistinctName=C\r\n"
                                      << nothing;
    QTest::newRow("remove the middle") << threeEntries
                                       << QByteArray(
                                              R"({"operations": [{"op": "remove", "entry": 2, "distinctName": "B"}]})")
                                       << false << head + a + "[Soft2]\r\nDistinctName=C\r\n"
                                       << nothing;
    QTest::newRow("remove the last") << threeEntries
                                     << QByteArray(
                                            R"({"operations": [{"op": "remove", "entry": 3, "distinctName": "C"}]})")
                                     << false << head + a + "[Soft2]\r\n" + b << nothing;
    // The copy is appended as [Soft4] after a blank line, with the mark added to its name, and
    // with B's DisplayName and notice; B itself stays.
    QTest::newRow("copy, notices along")
        << threeEntries << QByteArray(R"({"operations": [{"op": "copy", "entry": 2, "distinctName": "B"}]})") << false
        << threeEntries + "\r\n[Soft4]\r\nDistinctName=B" + copyMark + "\r\nDisplayName=Bee\r\nNotice3=n3\r\n"
        << nothing;
    // The entries changes are applied before the operations, so the copy already carries Build=5.
    QTest::newRow("copy after the field changes")
        << threeEntries << QByteArray(R"({"entries": [{"number": 1, "build": 5}],
                          "operations": [{"op": "copy", "entry": 1, "distinctName": "A"}]})")
        << false
        << head + "[Soft1]\r\nDistinctName=A\r\nBuild=5\r\n[Soft2]\r\n" + b +
               "[Soft3]\r\nDistinctName=C\r\n\r\n[Soft4]\r\nDistinctName=A" + copyMark + "\r\nBuild=5\r\n"
        << nothing;
    // C takes number 1 and A and B move down to 2 and 3, each keeping its own lines.
    QTest::newRow("move up")
        << threeEntries << QByteArray(R"({"operations": [{"op": "move", "entry": 3, "distinctName": "C", "to": 1}]})")
        << false << head + "[Soft2]\r\nDistinctName=A\r\nBuild=1\r\n[Soft3]\r\n" + b + "[Soft1]\r\nDistinctName=C\r\n"
        << nothing;
    // Soft1 and Soft3 become Soft1 and Soft2; the missing blank line after Info stays missing.
    QTest::newRow("close a gap")
        << QByteArray("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=A\r\n[Soft3]\r\nDistinctName=C\r\n")
        << QByteArray(R"({"operations": [{"op": "renumber"}]})") << false
        << QByteArray("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=A\r\n[Soft2]\r\nDistinctName=C\r\n") << nothing;
    // Numbers as the JSON saw them: entry 3 is C wherever the removal moved it.
    QTest::newRow("in order, each entry as the JSON numbered it")
        << threeEntries << QByteArray(R"({"operations": [{"op": "remove", "entry": 1, "distinctName": "A"},
                                         {"op": "move", "entry": 3, "distinctName": "C", "to": 1}]})")
        << false << head + "[Soft2]\r\n" + b + "[Soft1]\r\nDistinctName=C\r\n"
        << nothing;
    // The base given with the operation matches the file, so the removal goes ahead.
    QTest::newRow("with the base it still holds")
        << threeEntries << R"({"operations": [{"op": "remove", "entry": 2, "distinctName": "B", )" + baseOfB + "}]}"
        << false << head + a + "[Soft2]\r\nDistinctName=C\r\n"
        << nothing;
    // The file changed B's DisplayName and added a notice since the base; each changed field is
    // named as a conflict with the removal.
    QTest::newRow("changed since its base")
        << withB("DistinctName=B\r\nDisplayName=Other\r\nNotice3=n3\r\nNotice9=new\r\n")
        << R"({"operations": [{"op": "remove", "entry": 2, "distinctName": "B", )" + baseOfB + "}]}" << false
        << withB("DistinctName=B\r\nDisplayName=Other\r\nNotice3=n3\r\nNotice9=new\r\n")
        << refusedPrefix +
               "operations[0].displayName (the file changed it; the JSON removes the entry); operations[0].notices "
               "(the file changed it; the JSON removes the entry)" +
               refusedSuffix;
    // With --force the removal overrides the file's changes to B.
    QTest::newRow("changed since its base, forced")
        << withB("DistinctName=B\r\nDisplayName=Other\r\nNotice3=n3\r\n")
        << R"({"operations": [{"op": "remove", "entry": 2, "distinctName": "B", )" + baseOfB + "}]}" << true
        << head + a + "[Soft2]\r\nDistinctName=C\r\n"
        << nothing;
    // A different name under number 2 is refused even with --force.
    QTest::newRow("another entry under the number, forced")
        << withB("DistinctName=X\r\n")
        << R"({"operations": [{"op": "remove", "entry": 2, "distinctName": "B", )" + baseOfB + "}]}" << true
        << withB("DistinctName=X\r\n")
        << QByteArray("qrvl-inf: a.inf: operations[0]: entry 2 is now \"X\", not \"B\": the file changed since; "
                      "nothing written\n");
    // The op is checked in the JSON alone, so the path starts with c.json.
    QTest::newRow("unknown op")
        << threeEntries << QByteArray(R"({"operations": [{"op": "delete", "entry": 1, "distinctName": "A"}]})") << false
        << threeEntries
        << QByteArray("qrvl-inf: c.json.operations[0].op: \"delete\" is no operation (remove, copy, move or "
                      "renumber); nothing written\n");
    // remove, copy and move need both the number and the name that the JSON saw.
    QTest::newRow("no name") << threeEntries << QByteArray(R"({"operations": [{"op": "remove", "entry": 1}]})") << false
                             << threeEntries
                             << QByteArray("qrvl-inf: c.json.operations[0] needs \"entry\" and \"distinctName\": "
                                           "the entry's number and name as the JSON saw them; nothing written\n");
    QTest::newRow("a move without to")
        << threeEntries << QByteArray(R"({"operations": [{"op": "move", "entry": 1, "distinctName": "A"}]})") << false
        << threeEntries
        << QByteArray("qrvl-inf: c.json.operations[0] needs \"to\": the number the entry gets; nothing written\n");
    // Numbers are checked against the file: there is no entry 4 among three.
    QTest::newRow("no such entry")
        << threeEntries << QByteArray(R"({"operations": [{"op": "copy", "entry": 4, "distinctName": "D"}]})") << false
        << threeEntries
        << QByteArray("qrvl-inf: a.inf: operations[0]: there is no entry 4 (the file has 3); nothing written\n");
    // The target of a move must also be an existing number; 4 is refused in a file of three.
    QTest::newRow("no such place")
        << threeEntries << QByteArray(R"({"operations": [{"op": "move", "entry": 1, "distinctName": "A", "to": 4}]})")
        << false << threeEntries
        << QByteArray("qrvl-inf: a.inf: operations[0].to: there is no entry 4 (the file has 3); nothing written\n");
    // Two operations on one entry are refused, naming the earlier one.
    QTest::newRow("one entry twice")
        << threeEntries << QByteArray(R"({"operations": [{"op": "copy", "entry": 2, "distinctName": "B"},
                                         {"op": "remove", "entry": 2, "distinctName": "B"}]})")
        << false << threeEntries
        << QByteArray("qrvl-inf: a.inf: operations[1]: entry 2 is named by operations[0] too; give one operation "
                      "per entry; nothing written\n");
    // A second renumber is refused as well.
    QTest::newRow("gaps closed twice")
        << threeEntries << QByteArray(R"({"operations": [{"op": "renumber"}, {"op": "renumber"}]})") << false
        << threeEntries
        << QByteArray("qrvl-inf: a.inf: operations[1]: operations[0] closes the gaps already; give it once; nothing "
                      "written\n");
    // An entries change and a removal of the same entry cannot both hold, so the JSON is refused.
    QTest::newRow("removing an entry the JSON changes")
        << threeEntries << QByteArray(R"({"entries": [{"number": 2, "build": 5}],
                          "operations": [{"op": "remove", "entry": 2, "distinctName": "B"}]})")
        << false << threeEntries
        << QByteArray("qrvl-inf: a.inf: operations[0]: entries[0] changes entry 2, which this removes; give one of "
                      "them; nothing written\n");
}

// The exit status follows from the message column: 0 when no message is expected, 1 otherwise.
void TestCliApply::entryOperations() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, changes);
    QFETCH(bool, force);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, err);
    writeBytes(path(QStringLiteral("a.inf")), file);
    writeBytes(path(QStringLiteral("c.json")), changes);
    QStringList args{QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")};
    if (force)
        args << QStringLiteral("--force");
    const Run result = run(args);
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, err.isEmpty() ? 0 : 1);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCliApply)
#include "tst_cli_apply.moc"
