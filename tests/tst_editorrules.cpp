/*
 * Pins down, as data-driven Qt Test cases, the editor's rules for INI text. The rules cover SoftN
 * section numbers, CR LF pairs escaped as #r, reading and writing Notice keys, listing Soft
 * entries, rewriting a Soft entry in a parsed IniDocument, building an EntryChange and checking it
 * for conflicts against the file as read again, validating entry fields, and deriving the settings
 * file name. Each *_data slot fills a table with addColumn and newRow, and the matching slot reads
 * one row with QFETCH and checks it with QTEST or QCOMPARE, so column names and types must agree
 * in both. Most cases parse bytes, run one editor function, then compare single values or the
 * whole serialize() output byte for byte.
 */
#include "app/ToolSettings.h"
#include "editor/EntryChange.h"
#include "editor/EntryProblem.h"
#include "editor/LineBreaks.h"
#include "editor/NoticeKeys.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"

#include <QTemporaryDir>
#include <QTest>

// QFETCH and addColumn carry values through QVariant, so SoftEntryFields and NoticeLine must be
// declared metatypes to be used as columns, directly or inside QList.
Q_DECLARE_METATYPE(SoftEntryFields)
Q_DECLARE_METATYPE(NoticeLine)

class TestEditorRules : public QObject {
    Q_OBJECT
private slots:
    // QTest runs each private slot as a test; a slot named X_data runs first and supplies the rows
    // that slot X is called with, once per row.
    void softSectionNumber_data();
    void softSectionNumber();
    void encodeLineBreaks_data();
    void encodeLineBreaks();
    void decodeLineBreaks_data();
    void decodeLineBreaks();
    void noticeLines_data();
    void noticeLines();
    void noticeKeys_data();
    void noticeKeys();
    void softEntryRowsStopAtFirstEmptySection_data();
    void softEntryRowsStopAtFirstEmptySection();
    void writeSoftEntryReplacesNoticesAndDownGrade();
    void writeSoftEntryTouchesOnlyNoticeLines_data();
    void writeSoftEntryTouchesOnlyNoticeLines();
    void readSoftEntryGivesWholeValues();
    void infoChangeTrimsAndEscapes();
    void entryChangeWritesOnlyItsLines_data();
    void entryChangeWritesOnlyItsLines();
    void entryChangeConflicts_data();
    void entryChangeConflicts();
    void settingsFileName_data();
    void settingsFileName();
    void entryProblemNamesTheField_data();
    void entryProblemNamesTheField();
};

// Only a CR immediately followed by LF becomes #r; a lone CR, a lone LF and LF CR pass through
// unchanged. A #r already typed is not escaped again, so decoding the result would turn it into a
// line break.
void TestEditorRules::encodeLineBreaks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("pair") << QByteArray("a\r\nb") << QByteArray("a#rb");
    QTest::newRow("blank line between") << QByteArray("a\r\n\r\nb") << QByteArray("a#r#rb");
    QTest::newRow("lone CR and LF stay") << QByteArray("a\rb\nc") << QByteArray("a\rb\nc");
    QTest::newRow("LF CR is no pair") << QByteArray("a\n\rb") << QByteArray("a\n\rb");
    QTest::newRow("typed escape unchanged") << QByteArray("a#rb") << QByteArray("a#rb");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestEditorRules::encodeLineBreaks() {
    QFETCH(QByteArray, text);
    QTEST(EncodeLineBreaks(text), "encoded");
}

// #r and #R both become CR LF. In "##r" the first hash stays literal and the second starts the
// escape, so a hash never escapes another hash; a trailing hash, or one before any other letter,
// is kept as it is.
void TestEditorRules::decodeLineBreaks_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("decoded");
    QTest::newRow("lower") << QByteArray("a#rb") << QByteArray("a\r\nb");
    QTest::newRow("upper") << QByteArray("a#Rb") << QByteArray("a\r\nb");
    QTest::newRow("two in a row") << QByteArray("#r#r") << QByteArray("\r\n\r\n");
    QTest::newRow("hash before escape") << QByteArray("##r") << QByteArray("#\r\n");
    QTest::newRow("hash at end") << QByteArray("a#") << QByteArray("a#");
    QTest::newRow("other letter") << QByteArray("#n") << QByteArray("#n");
    // The bytes sjis gives for the character must come through unchanged while the #r after them
    // still decodes.
    QTest::newRow("sjis trail byte kept") << sjis(QStringLiteral("表#r")) << sjis(QStringLiteral("表\r\n"));
}

void TestEditorRules::decodeLineBreaks() {
    QFETCH(QByteArray, text);
    QTEST(DecodeLineBreaks(text), "decoded");
}

// A line is a notice only when its key starts with Notice spelt exactly so; the rest of the key is
// the target, and both a bare Notice and Notice0 give target 0. The message is everything after
// the first '=', so "Notice=x=y" keeps "x=y".
void TestEditorRules::noticeLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isNotice");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("bare key") << QByteArray("Notice=A") << true << QByteArray("0") << QByteArray("A");
    QTest::newRow("Notice0") << QByteArray("Notice0=A") << true << QByteArray("0") << QByteArray("A");
    QTest::newRow("numbered") << QByteArray("Notice12=B") << true << QByteArray("12") << QByteArray("B");
    QTest::newRow("word target") << QByteArray("NoticeBeta=C") << true << QByteArray("Beta") << QByteArray("C");
    QTest::newRow("equals in message") << QByteArray("Notice=x=y") << true << QByteArray("0") << QByteArray("x=y");
    QTest::newRow("lower case") << QByteArray("notice5=D") << false << QByteArray() << QByteArray();
    QTest::newRow("suffix only") << QByteArray("OldNotice=E") << false << QByteArray() << QByteArray();
    QTest::newRow("value mentions it") << QByteArray("GetAt=Notice") << false << QByteArray() << QByteArray();
}

void TestEditorRules::noticeLines() {
    QFETCH(QByteArray, line);
    QFETCH(bool, isNotice);
    // An empty optional means the line is not a notice; target and message are checked only when
    // one is found.
    const auto notice = noticeFromSectionLine(line);
    QCOMPARE(notice.has_value(), isNotice);
    if (notice) {
        QTEST(notice->target, "target");
        QTEST(notice->message, "message");
    }
}

// Target 0 is written under the bare Notice key with its message trimmed. An empty target also
// goes to Notice but keeps the message untrimmed. Any other target is trimmed into the key, so "
// 12 " gives Notice12, and the message keeps its spaces.
void TestEditorRules::noticeKeys_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("any build trims the message")
        << QByteArray("0") << QByteArray(" m ") << QByteArray("Notice") << QByteArray("m");
    QTest::newRow("empty target goes to Notice")
        << QByteArray() << QByteArray(" m ") << QByteArray("Notice") << QByteArray(" m ");
    QTest::newRow("other target trimmed, message kept")
        << QByteArray(" 12 ") << QByteArray(" m ") << QByteArray("Notice12") << QByteArray(" m ");
    QTest::newRow("full-width space is not trimmed") << QByteArray("0") << sjis(QStringLiteral("\u3000m"))
                                                     << QByteArray("Notice") << sjis(QStringLiteral("\u3000m"));
}

void TestEditorRules::noticeKeys() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, message);
    const KeyValue written = noticeKeyAndValue(target, message);
    QTEST(written.key, "key");
    QTEST(written.value, "value");
}

// Soft1, Soft2 and so on are listed in order until the first number whose section is absent or has
// no keys, so Soft4 is never reached after a gap at Soft3. A row reads "N. name" from
// DistinctName, or the section name when that key is absent, as Soft2 shows; an empty DistinctName
// stays empty rather than falling back.
void TestEditorRules::softEntryRowsStopAtFirstEmptySection_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::newRow("gap ends the list") << QByteArray(
                                              "[Soft1]\nDistinctName=A\n[Soft2]\nBuild=3\n[Soft4]\nDistinctName=D\n")
                                       << QList<QByteArray>{"1. A", "2. Soft2"};
    QTest::newRow("header without keys ends the list")
        << QByteArray("[Soft1]\nDistinctName=A\n[Soft2]\n[Soft3]\nDistinctName=C\n") << QList<QByteArray>{"1. A"};
    QTest::newRow("empty name kept empty") << QByteArray("[Soft1]\nDistinctName=\n") << QList<QByteArray>{"1. "};
    QTest::newRow("none") << QByteArray("[Info]\nVersion=6\n") << QList<QByteArray>{};
}

void TestEditorRules::softEntryRowsStopAtFirstEmptySection() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // The content goes through a real file so the rows come from IniFile's snapshot; QTemporaryDir
    // deletes the directory when dir leaves scope.
    writeBytes(dir.filePath(QStringLiteral("u.inf")), content);
    QTEST(softEntryRows(*IniFile(dir.filePath(QStringLiteral("u.inf"))).snapshot()), "rows");
}

// writeSoftEntry trims DistinctName, writes Build in decimal, and replaces the exactly spelt
// Notice keys that hold a value: Notice7 goes because no row targets 7. NoticeEmpty, which has an
// empty value, stays, as do OldNotice and unrelated keys.
void TestEditorRules::writeSoftEntryReplacesNoticesAndDownGrade() {
    IniDocument document = IniDocument::parse("[Soft1]\r\nDistinctName=Old\r\nNotice=old any\r\nNotice7=old seven\r\n"
                                              "NoticeEmpty=\r\nOldNotice=keep\r\nDownGrade=no\r\nExtra=x\r\n");
    SoftEntryFields entry;
    entry.distinctName = "  New ";
    entry.build = 16;
    // Two rows target 12, and only the later one is expected under Notice12.
    entry.notices = {{"0", " first "}, {"12", " twelve "}, {"12", "later twelve"}};
    writeSoftEntry(document, "Soft1", entry);

    QCOMPARE(document.ReadString("Soft1", "DistinctName", {}), QByteArray("New"));
    QCOMPARE(document.ReadString("Soft1", "Build", {}), QByteArray("16"));
    QCOMPARE(document.ReadString("Soft1", "Notice", {}), QByteArray("first"));
    QCOMPARE(document.ReadString("Soft1", "Notice12", {}), QByteArray("later twelve"));
    QVERIFY(!document.ValueExists("Soft1", "Notice7"));
    QVERIFY(document.ValueExists("Soft1", "NoticeEmpty"));
    QCOMPARE(document.ReadString("Soft1", "OldNotice", {}), QByteArray("keep"));
    QCOMPARE(document.ReadString("Soft1", "Extra", {}), QByteArray("x"));
    // With downGrade left false the existing DownGrade=no line is removed; a second write to the
    // same document with true adds DownGrade=1.
    QVERIFY(!document.ValueExists("Soft1", "DownGrade"));

    entry.downGrade = true;
    writeSoftEntry(document, "Soft1", entry);
    QCOMPARE(document.ReadString("Soft1", "DownGrade", {}), QByteArray("1"));
}

// Each row gives the notice lines that follow a fixed head, the notice rows to write, and the
// exact text expected after them. Replaced notices leave their place and the new Notice line is
// appended at the end of the section. A key spelt otherwise is never written into, and when
// notice5 comes first the Notice5 below it is left as it was. Two exact Notice lines collapse into
// the single new one.
void TestEditorRules::writeSoftEntryTouchesOnlyNoticeLines_data() {
    QTest::addColumn<QByteArray>("notices");
    QTest::addColumn<QList<NoticeLine>>("rows");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("key spelt otherwise above a notice key")
        << QByteArray("notice5=keep\r\nNotice5=old\r\n") << QList<NoticeLine>{}
        << QByteArray("notice5=keep\r\nNotice5=old\r\n");
    QTest::newRow("row does not write into a key spelt otherwise")
        << QByteArray("Notice=A\r\nnotice=B\r\nOldNotice=x\r\n") << QList<NoticeLine>{{"0", "C"}}
        << QByteArray("notice=B\r\nOldNotice=x\r\nNotice=C\r\n");
    QTest::newRow("empty notice stays") << QByteArray("Notice7=\r\nNotice=A\r\nX=1\r\n")
                                        << QList<NoticeLine>{{"0", "B"}}
                                        << QByteArray("Notice7=\r\nX=1\r\nNotice=B\r\n");
    QTest::newRow("duplicate notice: the copy read is the one replaced")
        << QByteArray("Notice=A\r\nNotice=B\r\n") << QList<NoticeLine>{{"0", "C"}} << QByteArray("Notice=C\r\n");
}

void TestEditorRules::writeSoftEntryTouchesOnlyNoticeLines() {
    QFETCH(QByteArray, notices);
    QFETCH(QList<NoticeLine>, rows);
    QFETCH(QByteArray, after);
    // head must come back unchanged, so any difference in serialize() can come only from the
    // notice lines.
    const QByteArray head = "[Soft1]\r\nDistinctName=a\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n";
    IniDocument document = IniDocument::parse(head + notices);
    SoftEntryFields entry;
    entry.distinctName = "a";
    entry.notices = rows;
    writeSoftEntry(document, "Soft1", entry);
    QCOMPARE(document.serialize(), head + after);
}

// Values of 5000 bytes must come back whole from readSoftEntry, for DistinctName and for a notice
// message alike.
void TestEditorRules::readSoftEntryGivesWholeValues() {
    const QByteArray longText(5000, 'x');
    const IniDocument document =
        IniDocument::parse("[Soft1]\r\nDistinctName=" + longText + "\r\nNotice3=" + longText + "\r\n");
    const SoftEntryFields entry = readSoftEntry(document, "Soft1");
    QCOMPARE(entry.distinctName, longText);
    QCOMPARE(entry.notices.size(), 1);
    QCOMPARE(entry.notices.first().message, longText);
}

void TestEditorRules::infoChangeTrimsAndEscapes() {
    IniDocument document = IniDocument::parse("[Info]\r\nSoftware=x\r\n");
    // loadInfo reads the current Info values, infoChange builds a change from them and the new
    // version, author, URL and notice, and applyTo writes it. Author and URL are trimmed. The
    // notice loses leading and trailing whitespace, line breaks included, and each inner CR LF
    // becomes #r, so the blank line gives "line1#r#rline2". Software, which the change does not
    // name, keeps x.
    infoChange(loadInfo(document), {7, " author ", "url\t", "\r\n  line1\r\n\r\nline2 \r\n\r\n"}).applyTo(document);
    QCOMPARE(document.ReadString("Info", "Version", {}), QByteArray("7"));
    QCOMPARE(document.ReadString("Info", "Author", {}), QByteArray("author"));
    QCOMPARE(document.ReadString("Info", "URL", {}), QByteArray("url"));
    QCOMPARE(document.ReadString("Info", "Notice", {}), QByteArray("line1#r#rline2"));
    QCOMPARE(document.ReadString("Info", "Software", {}), QByteArray("x"));
}

// Rows of entry Soft1 by the index of the notice each was loaded from (-1: added).
void TestEditorRules::entryChangeWritesOnlyItsLines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<EditedNotice>>("rows");
    QTest::addColumn<QByteArray>("after");

    // A notice sits both before and after DistinctName, with another key after the last one, so
    // the cases show that each line keeps its place.
    const QByteArray entry = "[Soft1]\r\nNotice=A\r\nDistinctName=a\r\nNotice5=five\r\nX=1\r\n";
    QTest::newRow("rows as loaded") << entry << QList<EditedNotice>{{0, {"0", "A"}}, {1, {"5", "five"}}} << entry;
    QTest::newRow("changed message in place")
        << entry << QList<EditedNotice>{{0, {"0", "B"}}, {1, {"5", "five"}}} << QByteArray(entry).replace("=A", "=B");
    QTest::newRow("changed target in place") << entry << QList<EditedNotice>{{0, {"7", "A"}}, {1, {"5", "five"}}}
                                             << QByteArray(entry).replace("Notice=A", "Notice7=A");
    // Giving row 0 the target 5 already held by row 1 leaves a single Notice5 line holding row 0's
    // message A, and the Notice line is dropped.
    QTest::newRow("target of another row: one key, one message")
        << entry << QList<EditedNotice>{{0, {"5", "A"}}, {1, {"5", "five"}}}
        << QByteArray(entry).replace("Notice=A\r\n", "").replace("=five", "=A");
    QTest::newRow("removed row takes its line")
        << entry << QList<EditedNotice>{{1, {"5", "five"}}} << QByteArray(entry).replace("Notice=A\r\n", "");
    // An added row, index -1, goes right after the last existing notice line, before X=1. Without
    // notices it goes after the last key, ahead of the trailing comment, with its message trimmed.
    QTest::newRow("added row after the last notice")
        << entry << QList<EditedNotice>{{0, {"0", "A"}}, {1, {"5", "five"}}, {-1, {"9", "nine"}}}
        << QByteArray(entry).replace("five\r\n", "five\r\nNotice9=nine\r\n");
    QTest::newRow("added row without notices after the last key")
        << QByteArray("[Soft1]\r\nDistinctName=a\r\n; c\r\n") << QList<EditedNotice>{{-1, {"0", " x "}}}
        << QByteArray("[Soft1]\r\nDistinctName=a\r\nNotice=x\r\n; c\r\n");
    // An unchanged row does not respell Notice0 as Notice.
    QTest::newRow("Notice0 left alone keeps its spelling")
        << QByteArray("[Soft1]\r\nDistinctName=a\r\nNotice0=z\r\n") << QList<EditedNotice>{{0, {"0", "z"}}}
        << QByteArray("[Soft1]\r\nDistinctName=a\r\nNotice0=z\r\n");
    // On an empty section every field is written in this order, with Build=1 and empty text; no
    // rows means no notice line.
    QTest::newRow("new entry gets every field")
        << QByteArray("[Soft1]\r\n") << QList<EditedNotice>{}
        << QByteArray("[Soft1]\r\nDistinctName=a\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n");
}

// loadSoftEntry keeps what was read so softEntryChange can write only the lines that differ. Each
// case first requires that applying to the same unchanged document reports no conflict.
void TestEditorRules::entryChangeWritesOnlyItsLines() {
    QFETCH(QByteArray, before);
    QFETCH(QList<EditedNotice>, rows);
    QFETCH(QByteArray, after);
    IniDocument document = IniDocument::parse(before);
    const LoadedSoftEntry loaded = loadSoftEntry(document, "Soft1");
    SoftEntryFields edited = loaded.fields;
    // distinctName is set on every row so that only the empty-section row gains a DistinctName
    // line.
    edited.distinctName = "a";
    const EntryChange change = softEntryChange(loaded, edited, rows);
    QVERIFY(change.conflictsWith(document).isEmpty());
    change.applyTo(document);
    QCOMPARE(document.serialize(), after);
}

// The change sets DisplayName to mine and passes no notice rows, so it also removes Notice=A. Each
// row is the file as it might be when the change is applied, with the expected conflict kinds in
// order and the file's value for the first one. A field the change leaves alone may differ freely;
// the same field with another value is Field, and with the same value is no conflict. An edited
// notice the change removes is Notice, a missing Soft1 is EntryGone, and a Soft1 with another
// DistinctName is EntryReplaced.
void TestEditorRules::entryChangeConflicts_data() {
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QByteArray>("fileValue");

    // entry must equal the text parsed in entryChangeConflicts so that the "none" row compares
    // against identical content.
    const QByteArray entry = "[Soft1]\r\nDistinctName=a\r\nDisplayName=d\r\nBuild=3\r\nNotice=A\r\n";
    using Kind = EntryChange::Conflict::Kind;
    QTest::newRow("none") << entry << QList<int>{} << QByteArray();
    QTest::newRow("field the change leaves")
        << QByteArray(entry).replace("Build=3", "Build=4") << QList<int>{} << QByteArray();
    QTest::newRow("same field") << QByteArray(entry).replace("=d", "=theirs") << QList<int>{int(Kind::Field)}
                                << QByteArray("theirs");
    QTest::newRow("same change") << QByteArray(entry).replace("=d", "=mine") << QList<int>{} << QByteArray();
    QTest::newRow("notice the change removes")
        << QByteArray(entry).replace("=A", "=B") << QList<int>{int(Kind::Notice)} << QByteArray("B");
    QTest::newRow("entry gone") << QByteArray("[Soft2]\r\nDistinctName=a\r\n") << QList<int>{int(Kind::EntryGone)}
                                << QByteArray();
    QTest::newRow("entry renumbered") << QByteArray("[Soft1]\r\nDistinctName=b\r\n")
                                      << QList<int>{int(Kind::EntryReplaced)} << QByteArray("b");
}

void TestEditorRules::entryChangeConflicts() {
    QFETCH(QByteArray, meanwhile);
    QFETCH(QList<int>, kinds);
    QFETCH(QByteArray, fileValue);
    const IniDocument document =
        IniDocument::parse("[Soft1]\r\nDistinctName=a\r\nDisplayName=d\r\nBuild=3\r\nNotice=A\r\n");
    const LoadedSoftEntry loaded = loadSoftEntry(document, "Soft1");
    SoftEntryFields edited = loaded.fields;
    edited.displayName = "mine";
    const EntryChange change = softEntryChange(loaded, edited, {});
    QList<int> seen;
    // Kinds are cast to int to match the column type; only the first conflict's fileValue is
    // checked.
    const QList<EntryChange::Conflict> conflicts = change.conflictsWith(IniDocument::parse(meanwhile));
    for (const EntryChange::Conflict& conflict : conflicts)
        seen << int(conflict.kind);
    QCOMPARE(seen, kinds);
    if (!conflicts.isEmpty())
        QCOMPARE(conflicts.first().fileValue, fileValue);
}

// The settings file sits beside the executable, its last suffix replaced by .ini, or .ini appended
// when the name has none. A dot in a folder name does not count, and a non-ASCII folder passes
// through.
void TestEditorRules::settingsFileName_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no extension") << QStringLiteral("/opt/build/bin/qrvl") << QStringLiteral("/opt/build/bin/qrvl.ini");
    QTest::newRow("extension replaced") << QStringLiteral("/opt/X.exe") << QStringLiteral("/opt/X.ini");
    QTest::newRow("dot in folder only") << QStringLiteral("/opt/a.b/qrvl") << QStringLiteral("/opt/a.b/qrvl.ini");
    QTest::newRow("japanese folder") << QStringLiteral("/opt/表示/qrvl.bin") << QStringLiteral("/opt/表示/qrvl.ini");
}

void TestEditorRules::settingsFileName() {
    QFETCH(QString, executable);
    QTEST(ToolSettings::fileName(executable), "settings");
}

// inSoftEntry returns one problem or none, naming the field, the notice row (-1 for entry fields)
// and the kind; lineBreak names the break found, CR or LF. A whitespace-only DistinctName is Blank
// and is reported ahead of the line break in DisplayName. A '=' in a notice target is EqualsSign
// at that row's index, here 1.
void TestEditorRules::entryProblemNamesTheField_data() {
    QTest::addColumn<SoftEntryFields>("entry");
    QTest::addColumn<QList<NoticeLine>>("notices");
    QTest::addColumn<int>("field"); // -1: none
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("lineBreak");
    SoftEntryFields named;
    named.distinctName = "One";
    using Field = EntryProblem::Field;
    using Kind = ValueProblem::Kind;
    QTest::newRow("nothing wrong") << named << QList<NoticeLine>{{"0", "all"}} << -1 << -1 << -1 << QString();
    SoftEntryFields blank = named;
    blank.distinctName = " \t";
    blank.displayName = "a\nb";
    QTest::newRow("a blank name comes first")
        << blank << QList<NoticeLine>() << int(Field::DistinctName) << -1 << int(Kind::Blank) << QString();
    SoftEntryFields fullWidth = named;
    fullWidth.distinctName = "\x81\x40";
    QTest::newRow("a full-width space is a name") << fullWidth << QList<NoticeLine>() << -1 << -1 << -1 << QString();
    SoftEntryFields broken = named;
    broken.getAt = "http://x/\r";
    QTest::newRow("a line break in a field")
        << broken << QList<NoticeLine>() << int(Field::GetAt) << -1 << int(Kind::LineBreak) << QStringLiteral("CR");
    QTest::newRow("\"=\" in a notice's build") << named << QList<NoticeLine>{{"0", "all"}, {"1=2", "x"}}
                                               << int(Field::NoticeTarget) << 1 << int(Kind::EqualsSign) << QString();
    QTest::newRow("a line break in a notice's text")
        << named << QList<NoticeLine>{{"3", "a\nb"}} << int(Field::NoticeText) << 0 << int(Kind::LineBreak)
        << QStringLiteral("LF");
}

void TestEditorRules::entryProblemNamesTheField() {
    QFETCH(SoftEntryFields, entry);
    QFETCH(QList<NoticeLine>, notices);
    QFETCH(int, field);
    // Each notice is passed as an added row (index -1), so the reported row is its position in
    // this list.
    QList<EditedNotice> rows;
    for (const NoticeLine& notice : notices)
        rows.append({-1, notice});
    const std::optional<EntryProblem> problem = EntryProblem::inSoftEntry(entry, rows);
    QCOMPARE(problem.has_value(), field >= 0);
    if (!problem)
        return;
    QCOMPARE(int(problem->field), field);
    QTEST(int(problem->row), "row");
    QTEST(int(problem->problem.kind), "kind");
    QTEST(problem->problem.lineBreak, "lineBreak");
}

// A name is Soft in any letter case followed by a decimal number from 1 to 999999999, with no
// leading zero, sign or trailing text; anything else gives 0, so 0 means not a Soft section. Ten
// digits are refused even though 1000000000 would fit in an int.
void TestEditorRules::softSectionNumber_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("Soft1") << QByteArray("Soft1") << 1;
    QTest::newRow("letter case aside") << QByteArray("sOfT27") << 27;
    QTest::newRow("nine digits") << QByteArray("Soft999999999") << 999999999;
    QTest::newRow("ten digits") << QByteArray("Soft1000000000") << 0;
    QTest::newRow("leading zero") << QByteArray("Soft01") << 0;
    QTest::newRow("zero") << QByteArray("Soft0") << 0;
    QTest::newRow("no number") << QByteArray("Soft") << 0;
    QTest::newRow("text after the number") << QByteArray("Soft1a") << 0;
    QTest::newRow("another name") << QByteArray("Sofa1") << 0;
    QTest::newRow("a sign") << QByteArray("Soft+1") << 0;
    // The literal is split because a C++ hex escape consumes every following hex digit, so "\xfe1"
    // would be read as one escape.
    QTest::newRow("Latin-1 letter") << QByteArray("Sof\xfe"
                                                  "1")
                                    << 0;
}

void TestEditorRules::softSectionNumber() {
    QFETCH(QByteArray, name);
    QFETCH(int, number);
    // The leading :: calls the free function rather than this slot of the same name.
    QCOMPARE(::softSectionNumber(name), number);
}

// QTEST_GUILESS_MAIN makes a main that runs the slots under QCoreApplication. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
