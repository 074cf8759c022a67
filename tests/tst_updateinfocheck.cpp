/*
 * Checks the rules UpdateInfoCheck applies to a parsed IniDocument. Each findings row parses a
 * small file and compares every finding, flattened to text by described, against an expected list
 * in order. The listing tests turn findings into CheckListing rows, check the list row, entry name
 * and key each one names, and check that rowsOfEntry words one entry exactly as the whole listing
 * does. Further tests require entryFindings for one entry to equal the whole check's findings
 * filtered to that entry, tie isUpdateDate to a QDate round trip, and require wording for every
 * kind and effect pair.
 */
#include "editor/CheckListing.h"
#include "editor/CheckWording.h"
#include "editor/UpdateInfoCheck.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "support/Fixtures.h"

#include <QDate>
#include <QTest>

// The check rules as the window and the command line share them: each finding with its
// line, entry, section, field, kind and what the notifier does.
class TestUpdateInfoCheck : public QObject {
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void listing_data();
    void listing();
    void rowsOfOneEntry();
    void oneEntryFindsWhatTheWholeCheckFinds_data();
    void oneEntryFindsWhatTheWholeCheckFinds();
    void updateDates_data();
    void updateDates();
    void everyFindingIsWordedInBothLanguages();
};

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;

// One finding, spelt out so that a failing row shows which part differs.
QByteArray described(int line, int entry, const QByteArray& section, const QByteArray& field, Kind kind, Effect effect,
                     qint64 count = 0, bool revived = false) {
    // The kind and effect are written as their enum numbers, so a mismatch in either shows as a
    // differing number in the compared text; count and the revived flag are included so rows also
    // pin those.
    return QByteArray::number(line) + " entry " + QByteArray::number(entry) + " [" + section + "] " + field + " kind " +
           QByteArray::number(int(kind)) + " effect " + QByteArray::number(int(effect)) + " count " +
           QByteArray::number(count) + (revived ? " revived" : "");
}

// Unlike the three-part form used by findings, this one appends the value, so the per-entry
// comparison also catches a finding that reports the wrong value text.
QByteArray described(const UpdateInfoCheck::Finding& f) {
    return described(f.line, f.entry, f.section, f.field, f.kind, f.effect, f.count, f.revived) + " value " + f.value;
}

QList<QByteArray> describedFindings(const QByteArray& file) {
    const IniDocument document = IniDocument::parse(file);
    // The check is built from the whole document, and its findings come back in the order the
    // expected lists give them, which is file order in every row below.
    const UpdateInfoCheck check(document);
    QList<QByteArray> out;
    for (const UpdateInfoCheck::Finding& f : check.findings())
        out << described(f.line, f.entry, f.section, f.field, f.kind, f.effect, f.count, f.revived);
    return out;
}

// The file, and as an editor leaves it when edited: a line gone from the first entry
// and one added to the second, so that line numbers no longer follow the bytes.
IniDocument documentOf(const QByteArray& file, bool edited) {
    IniDocument document = IniDocument::parse(file);
    if (edited) {
        // Every per-entry row puts a Padding key in Soft1 so that this deletion always has a line
        // to remove.
        document.DeleteKey("Soft1", "Padding");
        document.WriteString("Soft2", "Added", "x");
    }
    return document;
}

} // namespace

void TestUpdateInfoCheck::findings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("a clean file") << QByteArray("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=A\r\nBuild=2\r\n"
                                                "Update=2026/01/31\r\nNotice=hi\r\nNotice1=one\r\n")
                                  << QList<QByteArray>();
    QTest::newRow("duplicate DistinctName names the first entry")
        << QByteArray("[Soft1]\nDistinctName=A\n[Soft2]\nDistinctName=B\n[Soft3]\nDistinctName=A\n")
        << QList<QByteArray>{
               described(6, 3, "Soft3", "DistinctName", Kind::DuplicateDistinctName, Effect::Ambiguous, 1)};
    // With Soft2 missing, Soft3, Soft4 and Soft6 all get entry 0. The expected revived flag is
    // true for Soft3 and Soft4, which would follow on from a Soft2 without another gap, and false
    // for Soft6, which still sits behind the missing Soft5.
    QTest::newRow("entries hidden behind a gap, and which the next entry revives")
        << QByteArray("[Soft1]\nDistinctName=A\n[Soft3]\nDistinctName=C\n[Soft4]\nX=1\n[Soft6]\nX=1\n")
        << QList<QByteArray>{described(3, 0, "Soft3", {}, Kind::HiddenSection, Effect::NotRead, 1, true),
                             described(5, 0, "Soft4", {}, Kind::HiddenSection, Effect::NotRead, 1, true),
                             described(7, 0, "Soft6", {}, Kind::HiddenSection, Effect::NotRead, 1, false)};
    QTest::newRow("notice targets the entry's build does not notify")
        << QByteArray("[Soft1]\nDistinctName=A\nBuild=5\nNotice4=ok\nNotice5=same\nNotice6=above\n"
                      "[Soft2]\nDistinctName=B\nBuild=5\nDownGrade=1\nNotice6=above\nNotice5=same\n")
        << QList<QByteArray>{described(5, 1, "Soft1", "Notice5", Kind::NoticeNotNotified, Effect::NotShown, 5),
                             described(6, 1, "Soft1", "Notice6", Kind::NoticeNotNotified, Effect::NotShown, 5),
                             described(12, 2, "Soft2", "Notice5", Kind::NoticeNotNotified, Effect::NotShown, 5)};
    // The same kind gets different effects: Build=0 without DownGrade is expected as
    // NeverNotified, and Build=-3 with DownGrade=1 as ShownAsIs; the count carries the Build value
    // itself.
    QTest::newRow("Build zero or negative")
        << QByteArray("[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=B\nBuild=-3\nDownGrade=1\n")
        << QList<QByteArray>{described(3, 1, "Soft1", "Build", Kind::BuildNotPositive, Effect::NeverNotified, 0),
                             described(6, 2, "Soft2", "Build", Kind::BuildNotPositive, Effect::ShownAsIs, -3)};
    QTest::newRow("Build that is no integer")
        << QByteArray("[Soft1]\nDistinctName=A\nBuild=12a\n")
        << QList<QByteArray>{described(3, 1, "Soft1", "Build", Kind::BuildNotInteger, Effect::ReadAsDefault)};
    QTest::newRow("Update that is not a date")
        << QByteArray("[Soft1]\nDistinctName=A\nUpdate=2026/13/01\n")
        << QList<QByteArray>{described(3, 1, "Soft1", "Update", Kind::UpdateNotDate, Effect::ShownAsIs)};
    // An empty Notice and a Notice2 of blanks only, half-width and a full-width one in Shift JIS,
    // are both EmptyNotice but with different expected effects.
    QTest::newRow("empty and blank notices")
        << "[Soft1]\nDistinctName=A\nNotice=\nNotice2=  " + sjis(QStringLiteral("　")) + "\n"
        << QList<QByteArray>{described(3, 1, "Soft1", "Notice", Kind::EmptyNotice, Effect::NotShown),
                             described(4, 1, "Soft1", "Notice2", Kind::EmptyNotice, Effect::ShownAsIs)};
    // Values in Info count as well as those in entries; Info findings carry entry 0.
    QTest::newRow("control characters in any value")
        << QByteArray("[Info]\nURL=a\x01\n[Soft1]\nDistinctName=A\x1F\n")
        << QList<QByteArray>{described(2, 0, "Info", "URL", Kind::ControlCharacters, Effect::ShownAsIs),
                             described(4, 1, "Soft1", "DistinctName", Kind::ControlCharacters, Effect::ShownAsIs)};
    QTest::newRow("DEL in a value") << QByteArray("[Soft1]\nDistinctName=A\nDisplayName=a\x7F\n")
                                    << QList<QByteArray>{described(3, 1, "Soft1", "DisplayName",
                                                                   Kind::ControlCharacters, Effect::ShownAsIs)};
    // The Shift JIS text holds bytes at or above 0x80, none of which may be taken as control
    // characters.
    QTest::newRow("double-byte characters are no control characters")
        << "[Soft1]\nDistinctName=A\nDisplayName=" + sjis(QStringLiteral("ソフト表示")) + "\n"
        << QList<QByteArray>{};
    QTest::newRow("a value as long as the notifier reads")
        << "[Soft1]\nDistinctName=A\nGetAt=" + QByteArray(2047, 'u') + "\n"
        << QList<QByteArray>{};
    // One byte more than the row above: 2047 bytes pass, 2048 bytes give ValueTooLong with the
    // length as the count.
    QTest::newRow("a value longer than the notifier reads")
        << "[Soft1]\nDistinctName=A\nGetAt=" + QByteArray(2048, 'u') + "\n"
        << QList<QByteArray>{described(3, 1, "Soft1", "GetAt", Kind::ValueTooLong, Effect::ReadCut, 2048)};
    QByteArray crowded = "[Soft1]\nDistinctName=A\n";
    for (int i = 0; i < 300; ++i)
        crowded += "Key" + QByteArray::number(i) + QByteArray(60, 'n') + "=v\n";
    crowded += "Notice=late\nNotice3=later\n";
    QTest::newRow("more notices than the notifier can see")
        << crowded
        << QList<QByteArray>{
               described(248, 1, "Soft1", "Key245" + QByteArray(60, 'n'), Kind::KeyListEnds, Effect::NotRead, 57),
               described(303, 1, "Soft1", {}, Kind::NoticesUnseen, Effect::NotRead, 2)};
    // Sections compare without regard to case, so [soft1] repeats [Soft1]; its lines get entry 0,
    // yet its value is still checked for control characters.
    QTest::newRow("lines of a second section of a name belong to no entry")
        << QByteArray("[Soft1]\nDistinctName=A\n[soft1]\nDistinctName=B\x02\n")
        << QList<QByteArray>{described(3, 0, "soft1", {}, Kind::DuplicateSection, Effect::NotRead, 1),
                             described(4, 0, "soft1", "DistinctName", Kind::ControlCharacters, Effect::ShownAsIs)};
    // Count carries the Version value read, 3.
    QTest::newRow("Info Version the window corrects")
        << QByteArray("[Info]\nVersion=3\n")
        << QList<QByteArray>{described(2, 0, "Info", "Version", Kind::OldInfoVersion, Effect::CorrectedOnOpen, 3)};
}

void TestUpdateInfoCheck::findings() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(describedFindings(file), expected);
}

void TestUpdateInfoCheck::listing_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // Each row: the item-list row that opens it, the entry as that list names it, the key.
    QTest::newRow("an entry is named as the list names it")
        << QByteArray("[Info]\nVersion=6\n[Soft1]\nDistinctName=App\nBuild=0\n")
        << QStringList{QStringLiteral("1 | 1. App | Build")};
    // With no DistinctName the entry is named after its section, and the finding is on the missing
    // DistinctName field.
    QTest::newRow("an entry without a name goes by its section")
        << QByteArray("[Soft1]\nBuild=2\n") << QStringList{QStringLiteral("1 | 1. Soft1 | DistinctName")};
    // Findings in Info point at list row 0; those in entry n point at row n.
    QTest::newRow("Info opens the first row")
        << QByteArray("[Info]\nURL=a\x01\n") << QStringList{QStringLiteral("0 | [Info] | URL")};
    // The stray line before any section, the second copy [soft1] and [Soft3] behind the gap all
    // get list row -1 and an empty key; the stray line is named by the expected placeholder.
    QTest::newRow("what the list does not reach opens nothing")
        << QByteArray("stray\n[Soft1]\nDistinctName=A\n[soft1]\nX=1\n[Soft3]\nDistinctName=C\n")
        << QStringList{QStringLiteral("-1 | (セクションの前) | "), QStringLiteral("-1 | [soft1] | "),
                       QStringLiteral("-1 | [Soft3] | ")};
}

void TestUpdateInfoCheck::listing() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QStringList rows;
    // The two-argument arg fills %2 and %3 in one pass, so a "%" inside an entry name is not taken
    // as a placeholder.
    for (const CheckListing::Row& row : CheckListing(IniDocument::parse(file)).rows())
        rows << QStringLiteral("%1 | %2 | %3").arg(row.listRow).arg(row.entry, row.field);
    QCOMPARE(rows, expected);
}

void TestUpdateInfoCheck::rowsOfOneEntry() {
    // Soft2 repeats Soft1's name, has a bad Update and a negative Build; Soft4 sits behind the
    // missing Soft3.
    const IniDocument document = IniDocument::parse(
        "[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=A\nUpdate=soon\nBuild=-1\n[Soft4]\nX=1\n");
    QStringList own;
    for (const CheckListing::Row& row : CheckListing::rowsOfEntry(document, 2))
        own << row.field;
    QCOMPARE(own, (QStringList{QStringLiteral("DistinctName"), QStringLiteral("Update"), QStringLiteral("Build")}));
    // Entry 3 does not exist, since Soft4 is hidden behind the gap, so asking for it gives no
    // rows.
    QVERIFY(CheckListing::rowsOfEntry(document, 3).isEmpty());
    // Worded as the whole listing words them.
    QStringList whole;
    // The whole listing is filtered to entry 2 and worded with the same fields, so the comparison
    // below checks the list row, problem and effect text as well as the key.
    for (const CheckListing::Row& row : CheckListing(document).rows())
        if (row.finding.entry == 2)
            whole << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                         .arg(row.listRow)
                         .arg(row.entry, row.field, row.problem, row.effect);
    QStringList one;
    for (const CheckListing::Row& row : CheckListing::rowsOfEntry(document, 2))
        one << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                   .arg(row.listRow)
                   .arg(row.entry, row.field, row.problem, row.effect);
    QCOMPARE(one, whole);
}

void TestUpdateInfoCheck::oneEntryFindsWhatTheWholeCheckFinds_data() {
    QTest::addColumn<QByteArray>("file");

    const QByteArray padding = "[Info]\nVersion=6\n\n";
    // Soft3 and Soft8 have an empty name and Soft4 none; Soft5 and Soft7 repeat Soft1, and Soft6
    // repeats Soft2, so each entry's findings depend on entries before and after it.
    QTest::newRow("duplicate names: earlier, later, a third copy, empty and missing names between")
        << padding + "[Soft1]\nPadding=1\nDistinctName=A\n[Soft2]\nDistinctName=B\n[Soft3]\nDistinctName=\n"
                     "[Soft4]\nBuild=2\n[Soft5]\nDistinctName=A\n[Soft6]\nDistinctName=B\n[Soft7]\nDistinctName=A\n"
                     "[Soft8]\nDistinctName=\n";
    // Soft1's DistinctName is empty and its second spelling of the key holds A; the row expects
    // the per-entry check to agree with the whole check on which copy is read.
    QTest::newRow("a name in the first entry's second copy of its key does not count")
        << padding + "[Soft1]\nPadding=1\nDistinctName=\ndistinctname=A\n[Soft2]\nDistinctName=A\n"
                     "[Soft3]\nDistinctName=A\n";
    // Soft2's DistinctName and notices sit after 300 long keys, beyond where the key-name list
    // ends, so whether they count must match between the two checks.
    QByteArray crowded = "[Soft1]\nPadding=1\nDistinctName=A\n[Soft2]\n";
    for (int i = 0; i < 300; ++i)
        crowded += "Key" + QByteArray::number(i) + QByteArray(60, 'n') + "=v\n";
    crowded += "DistinctName=A\nNotice=late\nNotice3=later\n[Soft3]\nDistinctName=A\n";
    QTest::newRow("a name and notices beyond the key-name list") << crowded;
    QTest::newRow("missing, invalid and other spellings of dates")
        << padding + "[Soft1]\nPadding=1\nDistinctName=A\n[Soft2]\nDistinctName=B\nUpdate=2026/02/29\n"
                     "[Soft3]\nDistinctName=C\nUpdate=2026/2/1\n[Soft4]\nDistinctName=D\nUpdate=\n"
                     "[Soft5]\nDistinctName=E\nUpdate=2024/02/29\n[Soft6]\nDistinctName=F\nUpdate= 2026/01/31\n"
                     "[Soft7]\nDistinctName=G\n";
    QTest::newRow("builds and notices")
        << padding +
               "[Soft1]\nPadding=1\nDistinctName=A\nBuild=0\nNotice=\n[Soft2]\nDistinctName=B\nBuild=12a\n"
               "Notice5=x\n[Soft3]\nDistinctName=C\nBuild=5\nDownGrade=1\nNotice5=same\nNotice6=above\n"
               "Notice2=  " +
               sjis(QStringLiteral("　")) + "\n[Soft4]\nDistinctName=D\nBuild=-3\nNotice1=old\n";
    // Comments, lines without "=", a key without a name, a repeated key, a section line with text
    // after its bracket, control bytes, a blank line, an over-long value and a high byte in a key
    // name, all inside entries.
    QTest::newRow("lines of every kind inside entries")
        << padding +
               "[Soft1]\nPadding=1\nDistinctName=A\n; a comment \x81\nno equals here\n=no name\n"
               "DistinctName=again\n[SOFT2] after \x82\nDistinctName=B\x01\n\nGetAt=" +
               QByteArray(2048, 'u') + "\nDisplay\x81=x\n";
    // Covers text before any section, an old Info version, a second copy [soft1] and Soft4 behind
    // the missing Soft3; findings in these get entry 0 and must never show up for a single entry.
    QTest::newRow("second copies of a section, hidden sections and text before them belong to no entry")
        << QByteArray("stray\n[Info]\nVersion=3\n[Soft1]\nPadding=1\nDistinctName=A\n[soft1]\nDistinctName=A\x02\n"
                      "[Soft2]\nDistinctName=A\n[Soft4]\nDistinctName=A\nBuild=0\n");
    // CR LF, lone CR and LF are mixed and the last line has no ending, so the line numbers both
    // checks give must agree however lines are split.
    QTest::newRow("every line ending, the last line without one")
        << QByteArray("[Info]\r\nVersion=6\r\r\n; CR LF, lone CR, LF\r\n[Soft1]\rPadding=1\r\nDistinctName=A\n"
                      "\r\r\n[Soft2]\r\nDistinctName=A\rBuild=x\n[Soft3]\nnothing\rDistinctName=A");
    QTest::newRow("UTF-8 behind its mark")
        << "\xEF\xBB\xBF" + padding + "[Soft1]\nPadding=1\nDistinctName=" + QStringLiteral("名前").toUtf8() +
               "\n; \xC3\n[Soft2]\nDistinctName=" + QStringLiteral("名前").toUtf8() + "\nDisplayName=\xE3\x81\n";
}

void TestUpdateInfoCheck::oneEntryFindsWhatTheWholeCheckFinds() {
    QFETCH(QByteArray, file);
    // Each file is checked as parsed and again after documentOf's edits, when line numbers no
    // longer follow the bytes.
    for (const bool edited : {false, true}) {
        const QList<UpdateInfoCheck::Finding> whole = UpdateInfoCheck(documentOf(file, edited)).findings();
        int withFindings = 0;
        // The loop runs two past the last entry, so entries that do not exist must also give
        // nothing; n = 0 expects nothing, since findings outside entries belong to no entry.
        for (int n = 0; n <= softEntryCount(documentOf(file, edited)) + 2; ++n) {
            QList<QByteArray> expected;
            for (const UpdateInfoCheck::Finding& finding : whole)
                if (finding.entry == n && n != 0)
                    expected << described(finding);
            // A document of its own, as the window has after a save, nothing read from it yet.
            QList<QByteArray> found;
            for (const UpdateInfoCheck::Finding& finding : UpdateInfoCheck::entryFindings(documentOf(file, edited), n))
                found << described(finding);
            QCOMPARE(found, expected);
            withFindings += expected.isEmpty() ? 0 : 1;
        }
        // At least one entry must have findings, so a row cannot pass by both sides finding
        // nothing.
        QVERIFY(withFindings > 0);
    }
}

void TestUpdateInfoCheck::updateDates_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isDate");

    QTest::newRow("a day") << QByteArray("2026/01/31") << true;
    QTest::newRow("a leap day") << QByteArray("2024/02/29") << true;
    QTest::newRow("a leap day of a 400th year") << QByteArray("2000/02/29") << true;
    // Year 1 is the first year of the Gregorian calendar that QDate uses; year 0 does not exist
    // there, so "0000/01/01" below fails.
    QTest::newRow("the first year") << QByteArray("0001/01/01") << true;
    QTest::newRow("the last four-digit day") << QByteArray("9999/12/31") << true;
    QTest::newRow("no leap day") << QByteArray("2026/02/29") << false;
    QTest::newRow("no leap day of a 100th year") << QByteArray("1900/02/29") << false;
    QTest::newRow("month 13") << QByteArray("2026/13/01") << false;
    QTest::newRow("month 0") << QByteArray("2026/00/10") << false;
    QTest::newRow("day 31 of a short month") << QByteArray("2026/04/31") << false;
    QTest::newRow("day 0") << QByteArray("2026/01/00") << false;
    QTest::newRow("day 32") << QByteArray("2026/01/32") << false;
    QTest::newRow("year 0") << QByteArray("0000/01/01") << false;
    // QDate has no year 0, so leap years before year 1 are those one below a multiple of four:
    // -2025 is one, -2024 is not.
    QTest::newRow("year 1 before year 1, as updateDate writes it") << QByteArray("-0001/01/01") << true;
    QTest::newRow("a leap day before year 1") << QByteArray("-2025/02/29") << true;
    QTest::newRow("no leap day before year 1") << QByteArray("-2024/02/29") << false;
    QTest::newRow("year 0 with a minus") << QByteArray("-0000/01/01") << false;
    QTest::newRow("two minus signs") << QByteArray("--001/01/01") << false;
    QTest::newRow("a three-digit year with a minus") << QByteArray("-001/01/01") << false;
    QTest::newRow("a five-digit year") << QByteArray("10000/01/01") << false;
    QTest::newRow("nothing") << QByteArray() << false;
    // QDate may parse a one-digit month, but writing the day back gives "01", so the round trip
    // differs from the text and isDate is false.
    QTest::newRow("a one-digit month") << QByteArray("2026/1/31") << false;
    QTest::newRow("a three-digit day") << QByteArray("2026/01/031") << false;
    QTest::newRow("dashes") << QByteArray("2026-01-31") << false;
    QTest::newRow("a two-digit year") << QByteArray("26/01/31") << false;
    QTest::newRow("no separators") << QByteArray("20260131") << false;
    QTest::newRow("separators moved") << QByteArray("2026//0131") << false;
    QTest::newRow("a blank after") << QByteArray("2026/01/31 ") << false;
    QTest::newRow("a blank before") << QByteArray(" 2026/01/31") << false;
    QTest::newRow("a plus sign") << QByteArray("+026/01/31") << false;
    QTest::newRow("a minus sign in the day") << QByteArray("2026/01/-1") << false;
    QTest::newRow("a letter") << QByteArray("2026/01/3x") << false;
    QTest::newRow("a byte below the digits") << QByteArray("2026/01/3/") << false;
    QTest::newRow("a byte above the digits") << QByteArray("2026/01/3:") << false;
    QTest::newRow("a superscript digit") << QByteArray("2026/01/3\xB2") << false;
    QTest::newRow("a NUL byte") << QByteArray("2026/01/3\0", 10) << false;
    QTest::newRow("full-width digits") << sjis(QStringLiteral("２０２６/01/31")) << false;
}

// The same answer as reading the text with the date parser and writing the day back.
void TestUpdateInfoCheck::updateDates() {
    QFETCH(QByteArray, text);
    QFETCH(bool, isDate);
    const QDate parsed = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy/MM/dd"));
    // The round trip rejects any text QDate would accept in another spelling; isUpdateDate must
    // give the same answer for every row.
    QCOMPARE(parsed.isValid() && updateDate(parsed).toLatin1() == text, isDate);
    QCOMPARE(isUpdateDate(text), isDate);
}

void TestUpdateInfoCheck::everyFindingIsWordedInBothLanguages() {
    // Every kind from 0 to NoticeTargetNotBuild is paired with every effect from 0 to
    // ReadDifferently, including pairs the check never makes, and each wording must be non-empty.
    for (int kind = 0; kind <= int(Kind::NoticeTargetNotBuild); ++kind) {
        for (int effect = 0; effect <= int(Effect::ReadDifferently); ++effect) {
            UpdateInfoCheck::Finding finding;
            finding.kind = Kind(kind);
            finding.effect = Effect(effect);
            finding.section = "Soft1";
            finding.field = "Notice5";
            const QByteArray which = "kind " + QByteArray::number(kind) + " effect " + QByteArray::number(effect);
            QVERIFY2(!CheckWording::english(finding, false).isEmpty(), which.constData());
            QVERIFY2(!CheckWording::japaneseProblem(finding, false).isEmpty(), which.constData());
            QVERIFY2(!CheckWording::japaneseEffect(finding).isEmpty(), which.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestUpdateInfoCheck)
#include "tst_updateinfocheck.moc"
