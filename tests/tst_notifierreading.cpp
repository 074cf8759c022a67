/*
 * Feeds odd INI bytes through IniDocument::parse and checks that four readers agree on each case.
 * The readers are ReadString and ValueExists on the document, the notice rows loadSoftEntry gives
 * the editor, the notices notificationsForBuild gives a user on a given build, and the line and
 * kind of each UpdateInfoCheck finding. The rows record how the notifier reads each case. The
 * key-name list ends at an empty or blank name or at 16384 bytes. A header without ] opens
 * nothing, and Ctrl-Z is trimmed like a blank. A second table checks how CheckWording words a
 * single finding, in English and as a Japanese problem and effect.
 */
#include "editor/CheckWording.h"
#include "editor/EntryChange.h"
#include "editor/UpdateInfoCheck.h"
#include "editor/UserNotification.h"
#include "platform/IniDocument.h"
#include "support/Fixtures.h"

#include <QTest>

// Odd lines as the notifier's platform reads them: for each, the file's bytes and what the
// library reads, what the editor lists, what the preview tells a user and what the check says.
class TestNotifierReading : public QObject {
    Q_OBJECT
private slots:
    void eachReaderTellsTheSame_data();
    void eachReaderTellsTheSame();
    void aBuildZeroUserReadsEachNoticeOnce();
    void findingsSayWhatTheNotifierReads_data();
    void findingsSayWhatTheNotifierReads();
};

namespace {

using Kind = UpdateInfoCheck::Kind;

// Default handed to ReadString, so a missing key shows up in the comparison as this text rather
// than as an empty value.
const QByteArray none = QByteArrayLiteral("<none>");

// Gives each kind a readable name for the check column; kinds not listed here come out as their
// number, which no row expects.
QByteArray kindName(Kind kind) {
    switch (kind) {
    case Kind::DuplicateSection:
        return "DuplicateSection";
    case Kind::TextBeforeSections:
        return "TextBeforeSections";
    case Kind::NoEquals:
        return "NoEquals";
    case Kind::NotAKey:
        return "NotAKey";
    case Kind::NoticeNotNotified:
        return "NoticeNotNotified";
    case Kind::NoticesUnseen:
        return "NoticesUnseen";
    case Kind::KeyListEnds:
        return "KeyListEnds";
    case Kind::HeaderTextAfter:
        return "HeaderTextAfter";
    case Kind::HeaderNotClosed:
        return "HeaderNotClosed";
    case Kind::EmptySectionName:
        return "EmptySectionName";
    case Kind::KeyNameFolded:
        return "KeyNameFolded";
    case Kind::CtrlZAroundValue:
        return "CtrlZAroundValue";
    case Kind::NoticeZero:
        return "NoticeZero";
    case Kind::NoticeTargetNotBuild:
        return "NoticeTargetNotBuild";
    default:
        return QByteArray::number(int(kind));
    }
}

// Filler keys of five-byte names ("k0000"), six bytes each in the key-name list.
QByteArray filler(int count) {
    // For i = 7 this appends "k0007=v"; names stay five bytes only while count is at most 10000.
    QByteArray keys;
    for (int i = 0; i < count; ++i)
        keys += 'k' + QByteArray::number(i).rightJustified(4, '0') + "=v\n";
    return keys;
}

} // namespace

void TestNotifierReading::eachReaderTellsTheSame_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("readString"); // <none> when missing
    QTest::addColumn<bool>("valueExists");
    QTest::addColumn<QByteArrayList>("editorRows"); // the notice rows the editor shows for Soft1
    QTest::addColumn<int>("userBuild");
    QTest::addColumn<QByteArrayList>("preview"); // target=message of each notice Soft1 gives him
    QTest::addColumn<QByteArrayList>("check");   // line and kind of each finding

    const QByteArray entry = "[Soft1]\nDistinctName=A\nBuild=90\n";
    QTest::newRow("Notice0 is the notice for every build")
        << entry + "Notice0=zero\nNotice89=for 89\n"
        << QByteArray("Soft1") << QByteArray("Notice0") << QByteArray("zero") << true
        << QByteArrayList{"0=zero", "89=for 89"} << 89 << QByteArrayList{"0=zero", "89=for 89"}
        << QByteArrayList{"4 NoticeZero"};
    QTest::newRow("a line with an empty name hides the notices after it")
        << entry + "Notice=all\n=x\nNotice89=late\n"
        << QByteArray("Soft1") << QByteArray("Notice89") << QByteArray("late") << false << QByteArrayList{"0=all"} << 89
        << QByteArrayList{"0=all"} << QByteArrayList{"5 KeyListEnds", "6 NoticesUnseen"};
    // "Ｎ" and "ｎ" (full width) are two names to a read, one to the list's own lookup.
    QTest::newRow("a notice beyond the list that the list holds in another letter case")
        << entry + "Notice\x82\x6d=listed\n=x\nNotice\x82\x8e=late\n"
        << QByteArray("Soft1") << QByteArray("Notice\x82\x8e") << QByteArray("late") << true
        << QByteArrayList{"\x82\x6d=listed"} << 89 << QByteArrayList{}
        << QByteArrayList{"4 KeyNameFolded", "4 NoticeTargetNotBuild", "5 KeyListEnds", "6 KeyNameFolded",
                          "6 NoticeTargetNotBuild"};
    QTest::newRow("a blank name is an empty one")
        << entry + " \t= x\nNotice=late\n"
        << QByteArray("Soft1") << QByteArray("Notice") << QByteArray("late") << false << QByteArrayList{} << 89
        << QByteArrayList{} << QByteArrayList{"4 KeyListEnds", "5 NoticesUnseen"};
    QTest::newRow("an empty name as the first line: the entry does not exist")
        << QByteArray("[Soft1]\n=x\nDistinctName=A\n") << QByteArray("Soft1") << QByteArray("DistinctName")
        << QByteArray("A") << false << QByteArrayList{} << 1 << QByteArrayList{"<no entry>"}
        << QByteArrayList{"2 KeyListEnds"};
    // The section is named Soft1]x, so there is no Soft1 to list or notify.
    QTest::newRow("a header's name runs to its last ]")
        << QByteArray("[Soft1]x]\nDistinctName=A\n") << QByteArray("Soft1]x") << QByteArray("DistinctName")
        << QByteArray("A") << true << QByteArrayList{} << 1 << QByteArrayList{"<no entry>"}
        << QByteArrayList{"1 HeaderTextAfter"};
    QTest::newRow("text after a header's ] is not read")
        << entry.chopped(entry.size() - 7) + " ; note\nDistinctName=A\nNotice=hi\n"
        << QByteArray("Soft1") << QByteArray("Notice") << QByteArray("hi") << true << QByteArrayList{"0=hi"} << 0
        << QByteArrayList{"0=hi"} << QByteArrayList{"1 HeaderTextAfter"};
    QTest::newRow("a header without ] starts no section")
        << entry + "[Soft2\nNotice=hi\n"
        << QByteArray("Soft1") << QByteArray("Notice") << QByteArray("hi") << true << QByteArrayList{"0=hi"} << 5
        << QByteArrayList{"0=hi"} << QByteArrayList{"4 HeaderNotClosed"};
    QTest::newRow("lines above the first header are the empty-named section")
        << "k=above\n[]\nk=below\n" + entry << QByteArray() << QByteArray("k") << QByteArray("above") << true
        << QByteArrayList{} << 5 << QByteArrayList{} << QByteArrayList{"1 TextBeforeSections", "2 EmptySectionName"};
    // Without lines above the first header, the k under [] is neither read nor found by
    // ValueExists.
    QTest::newRow("[] alone is that section again")
        << "[]\nk=below\n" + entry << QByteArray() << QByteArray("k") << none << false << QByteArrayList{} << 5
        << QByteArrayList{} << QByteArrayList{"1 EmptySectionName"};
    // The key is written in one letter case and looked up in the other: ReadString misses it while
    // ValueExists reports it.
    QTest::newRow("ValueExists folds full-width letters, a read does not")
        << entry + sjis(QStringLiteral("ＣＤ=1\n")) << QByteArray("Soft1") << sjis(QStringLiteral("ｃｄ")) << none
        << true << QByteArrayList{} << 5 << QByteArrayList{} << QByteArrayList{"4 KeyNameFolded"};
    // The value reads as z, without the trailing Ctrl-Z.
    QTest::newRow("Ctrl-Z counts as a blank around a value")
        << entry + "Notice=z\x1A\n"
        << QByteArray("Soft1") << QByteArray("Notice") << QByteArray("z") << true << QByteArrayList{"0=z"} << 5
        << QByteArrayList{"0=z"} << QByteArrayList{"4 CtrlZAroundValue"};
    // Build and 2,728 filler names take 16,375 bytes of the list with its closing byte,
    // leaving 8 for the next name and its terminating byte: the list ends with "Notice12",
    // the cut-off start of Notice123, which reads the key Notice12 further down.
    QTest::newRow("a name cut off at 16384 bytes reads the key it names")
        << "[Soft1]\nBuild=90\n" + filler(2728) + "Notice123=cut\nNotice12=twelve\n"
        << QByteArray("Soft1") << QByteArray("Notice123") << QByteArray("cut") << false << QByteArrayList{"12=twelve"}
        << 12 << QByteArrayList{"12=twelve"} << QByteArrayList{"2731 KeyListEnds", "2731 NoticesUnseen"};
    QTest::newRow("a target that is no build number reaches nobody")
        << entry + "Noticeabc=letters\nNotice0x10=hex\nNotice016=zero first\n"
        << QByteArray("Soft1") << QByteArray("Notice0x10") << QByteArray("hex") << true
        << QByteArrayList{"abc=letters", "0x10=hex", "016=zero first"} << 16 << QByteArrayList{}
        << QByteArrayList{"4 NoticeTargetNotBuild", "5 NoticeTargetNotBuild", "6 NoticeTargetNotBuild"};
    QTest::newRow("duplicate sections") << entry + "[soft1]\nNotice=second\n"
                                        << QByteArray("Soft1") << QByteArray("Notice") << none << false
                                        << QByteArrayList{} << 5 << QByteArrayList{}
                                        << QByteArrayList{"4 DuplicateSection"};
}

void TestNotifierReading::eachReaderTellsTheSame() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, readString);
    QFETCH(bool, valueExists);
    QFETCH(QByteArrayList, editorRows);
    QFETCH(int, userBuild);
    QFETCH(QByteArrayList, preview);
    QFETCH(QByteArrayList, check);
    // Every reader below works on this one parsed document, so any disagreement comes from the
    // readers and not from separate parses.
    const IniDocument file = IniDocument::parse(bytes);

    QCOMPARE(file.ReadString(section, key, none), readString);
    QCOMPARE(file.ValueExists(section, key), valueExists);

    QByteArrayList rows;
    // Each notice row is written as target=message to match the data column.
    for (const NoticeLine& row : loadSoftEntry(file, "Soft1").fields.notices)
        rows << row.target + '=' + row.message;
    QCOMPARE(rows, editorRows);

    QByteArrayList told;
    const QList<UserNotification> entries = notificationsForBuild(file, userBuild);
    // An empty result is recorded as <no entry>, which tells a missing entry apart from an entry
    // with no notices.
    if (entries.isEmpty())
        told << "<no entry>";
    for (const UserNotification& entry : entries) {
        for (const NoticeLine& notice : entry.notices)
            told << notice.target + '=' + notice.message;
    }
    QCOMPARE(told, preview);

    QByteArrayList found;
    for (const UpdateInfoCheck::Finding& finding : UpdateInfoCheck(file).findings()) {
        // The fillers and a missing DistinctName are not what these rows are about.
        if (finding.kind != Kind::NoDistinctName && finding.kind != Kind::InvalidBytes)
            found << QByteArray::number(finding.line) + ' ' + kindName(finding.kind);
    }
    QCOMPARE(found, check);
}

// The notices for every build are for a user on build 0 too, and each is his once.
void TestNotifierReading::aBuildZeroUserReadsEachNoticeOnce() {
    // The user on build 0 gets the two notices for every build, Notice and Notice0, in file order,
    // and none of the numbered ones.
    const IniDocument file =
        IniDocument::parse("[Soft1]\nBuild=90\nNotice=all\nNotice89=a\nNotice90=b\nNotice91=c\nNotice0=zero\n");
    const QList<UserNotification> entries = notificationsForBuild(file, 0);
    QCOMPARE(entries.size(), 1);
    QByteArrayList told;
    for (const NoticeLine& notice : entries[0].notices)
        told << notice.target + '=' + notice.message;
    QCOMPARE(told, QByteArrayList({"0=all", "0=zero"}));
}

void TestNotifierReading::findingsSayWhatTheNotifierReads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese"); // the problem, then what the notifier does

    const QByteArray entry = "[Soft1]\nDistinctName=A\nBuild=90\n";
    QTest::newRow("a line with an empty name")
        << entry + "=x\nGetAt=late\n"
        << QStringLiteral("a line with an empty name ends the key names the notifier lists in [Soft1]: the 1 key(s) "
                          "after it are not listed, notices among them never read")
        << QStringLiteral("キー名のない行で、通知ソフトの読むキー名の一覧が終わります (後のキー 1 個) / "
                          "後のキーは一覧に載らず、そこのお知らせは読まれません");
    QTest::newRow("Notice0") << entry + "Notice0=zero\n"
                             << QStringLiteral("Notice0 of [Soft1] is the notice for every build under another "
                                               "spelling: the window writes it as Notice once the row is changed")
                             << QStringLiteral("すべてのビルド向けのお知らせが Notice0 と書かれています / "
                                               "すべてのビルドに表示され、行を変更するとウィンドウが Notice "
                                               "として保存します");
    // Only 0x10 is appended, so this one target gives the single finding the test needs.
    QTest::newRow("a target that is no build")
        << entry + "Notice0x10=hex\n"
        << QStringLiteral("Notice0x10 of [Soft1] is for \"0x10\", which is no build number: never shown")
        << QStringLiteral("対象ビルド「0x10」がビルド番号ではありません / 誰にも表示されません");
    QTest::newRow("a header without ]")
        << entry + "[Soft2\n"
        << QStringLiteral("\"[\" without \"]\": no section starts here; the line is no key of [Soft1]")
        << QStringLiteral("「[」で始まり「]」のない行です / セクションは始まらず、[Soft1] のキーでもありません");
    // Renumbering brings back every hidden entry; adding the missing number only those up to the next gap.
    QTest::newRow("an entry the next one brings back")
        << entry + "[Soft3]\nDistinctName=C\n"
        << QStringLiteral("[Soft3] comes after a gap in the numbering (entries end at 1): never read; qrvl-inf "
                          "renumber closes the gap, and so would adding entry 2")
        << QStringLiteral("番号の抜けより後にあります (項目は 1 まで) / "
                          "読まれません。番号を詰めるか、項目 2 を追加すると一覧に戻ります");
    // With Soft2 and Soft3 both missing, adding entry 2 would not reach Soft4, so only renumbering
    // is offered.
    QTest::newRow("an entry behind two gaps")
        << entry + "[Soft4]\nDistinctName=D\n"
        << QStringLiteral("[Soft4] comes after a gap in the numbering (entries end at 1): never read; qrvl-inf "
                          "renumber closes the gap")
        << QStringLiteral("番号の抜けより後にあります (項目は 1 まで) / 読まれません。番号を詰めると一覧に戻ります");
    // The value is read as 1.0, with the Ctrl-Z dropped.
    QTest::newRow("Ctrl-Z") << entry + "Version=1.0\x1A\n"
                            << QStringLiteral("value of Version has Ctrl-Z (0x1A) at an end: read without it, as "
                                              "\"1.0\"")
                            << QStringLiteral(
                                   "値の端に Ctrl-Z (0x1A) があります / Ctrl-Z を除いた「1.0」として読まれます");
}

// In English for the command line, in Japanese for the window: the line and what is read there.
void TestNotifierReading::findingsSayWhatTheNotifierReads() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    const QList<UpdateInfoCheck::Finding> findings = UpdateInfoCheck(IniDocument::parse(bytes)).findings();
    // Each row is built to yield exactly one finding, so the wording checks concern that finding
    // alone.
    QCOMPARE(findings.size(), 1);
    QCOMPARE(CheckWording::english(findings[0], false), english);
    // Problem and effect are joined with " / ", so one column holds both halves of the Japanese
    // text.
    QCOMPARE(CheckWording::japaneseProblem(findings[0], false) + QStringLiteral(" / ") +
                 CheckWording::japaneseEffect(findings[0]),
             japanese);
}

QTEST_GUILESS_MAIN(TestNotifierReading)
#include "tst_notifierreading.moc"
