#include "editor/CheckListing.h"
#include "editor/CheckWording.h"
#include "editor/UpdateInfoCheck.h"
#include "platform/IniDocument.h"
#include "support/Fixtures.h"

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
    void everyFindingIsWordedInBothLanguages();
};

namespace {

using Kind = UpdateInfoCheck::Kind;
using Effect = UpdateInfoCheck::Effect;

// One finding, spelt out so that a failing row shows which part differs.
QByteArray described(int line, int entry, const QByteArray& section, const QByteArray& field, Kind kind, Effect effect,
                     qint64 count = 0, bool revived = false) {
    return QByteArray::number(line) + " entry " + QByteArray::number(entry) + " [" + section + "] " + field + " kind " +
           QByteArray::number(int(kind)) + " effect " + QByteArray::number(int(effect)) + " count " +
           QByteArray::number(count) + (revived ? " revived" : "");
}

QList<QByteArray> describedFindings(const QByteArray& file) {
    const IniDocument document = IniDocument::parse(file);
    const UpdateInfoCheck check(document);
    QList<QByteArray> out;
    for (const UpdateInfoCheck::Finding& f : check.findings())
        out << described(f.line, f.entry, f.section, f.field, f.kind, f.effect, f.count, f.revived);
    return out;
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
    QTest::newRow("empty and blank notices")
        << "[Soft1]\nDistinctName=A\nNotice=\nNotice2=  " + sjis(QStringLiteral("　")) + "\n"
        << QList<QByteArray>{described(3, 1, "Soft1", "Notice", Kind::EmptyNotice, Effect::NotShown),
                             described(4, 1, "Soft1", "Notice2", Kind::EmptyNotice, Effect::ShownAsIs)};
    QTest::newRow("control characters in any value")
        << QByteArray("[Info]\nURL=a\x01\n[Soft1]\nDistinctName=A\x1F\n")
        << QList<QByteArray>{described(2, 0, "Info", "URL", Kind::ControlCharacters, Effect::ShownAsIs),
                             described(4, 1, "Soft1", "DistinctName", Kind::ControlCharacters, Effect::ShownAsIs)};
    QTest::newRow("a value longer than the notifier reads")
        << "[Soft1]\nDistinctName=A\nGetAt=" + QByteArray(2048, 'u') + "\n"
        << QList<QByteArray>{described(3, 1, "Soft1", "GetAt", Kind::ValueTooLong, Effect::ReadCut, 2048)};
    QByteArray crowded = "[Soft1]\nDistinctName=A\n";
    for (int i = 0; i < 300; ++i)
        crowded += "Key" + QByteArray::number(i) + QByteArray(60, 'n') + "=v\n";
    crowded += "Notice=late\nNotice3=later\n";
    QTest::newRow("more notices than the notifier can see")
        << crowded << QList<QByteArray>{described(303, 1, "Soft1", {}, Kind::NoticesUnseen, Effect::NotRead, 2)};
    QTest::newRow("lines of a second section of a name belong to no entry")
        << QByteArray("[Soft1]\nDistinctName=A\n[soft1]\nDistinctName=B\x02\n")
        << QList<QByteArray>{described(3, 0, "soft1", {}, Kind::DuplicateSection, Effect::NotRead, 1),
                             described(4, 0, "soft1", "DistinctName", Kind::ControlCharacters, Effect::ShownAsIs)};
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
    QTest::newRow("an entry without a name goes by its section")
        << QByteArray("[Soft1]\nBuild=2\n") << QStringList{QStringLiteral("1 | 1. Soft1 | DistinctName")};
    QTest::newRow("Info opens the first row")
        << QByteArray("[Info]\nURL=a\x01\n") << QStringList{QStringLiteral("0 | [Info] | URL")};
    QTest::newRow("what the list does not reach opens nothing")
        << QByteArray("stray\n[Soft1]\nDistinctName=A\n[soft1]\nX=1\n[Soft3]\nDistinctName=C\n")
        << QStringList{QStringLiteral("-1 | (セクションの前) | "), QStringLiteral("-1 | [soft1] | "),
                       QStringLiteral("-1 | [Soft3] | ")};
}

void TestUpdateInfoCheck::listing() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    QStringList rows;
    for (const CheckListing::Row& row : CheckListing(IniDocument::parse(file)).rows())
        rows << QStringLiteral("%1 | %2 | %3").arg(row.listRow).arg(row.entry, row.field);
    QCOMPARE(rows, expected);
}

void TestUpdateInfoCheck::rowsOfOneEntry() {
    const CheckListing listing(IniDocument::parse(
        "[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=A\nUpdate=soon\nBuild=-1\n[Soft4]\nX=1\n"));
    QStringList own;
    for (const CheckListing::Row& row : listing.rowsOfEntry(2))
        own << row.field;
    QCOMPARE(own, (QStringList{QStringLiteral("DistinctName"), QStringLiteral("Update"), QStringLiteral("Build")}));
    QVERIFY(listing.rowsOfEntry(3).isEmpty());
}

void TestUpdateInfoCheck::everyFindingIsWordedInBothLanguages() {
    for (int kind = 0; kind <= int(Kind::HiddenSection); ++kind) {
        for (int effect = 0; effect <= int(Effect::CorrectedOnOpen); ++effect) {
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
