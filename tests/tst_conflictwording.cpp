/*
 * Checks ConflictWording, which turns EntryChange::Conflict records into the Japanese question
 * shown when another program changed the file after it was read. fieldCaption maps a section and a
 * key to a caption, and quoted renders a raw value for display. question builds the full text from
 * a section name and a list of conflicts. The paragraph rows check each kind's wording by where it
 * sits, between the fixed opening and the overwrite answer.
 */
#include "editor/ConflictWording.h"

#include <QTest>

// How the question about another program's change names each field and quotes each value.
class TestConflictWording : public QObject {
    Q_OBJECT
private slots:
    void fieldCaption_data();
    void fieldCaption();
    void quoted_data();
    void quoted();
    void paragraph_data();
    void paragraph();
    void withoutOverwrite();
};

using Kind = EntryChange::Conflict::Kind;

void TestConflictWording::fieldCaption_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("caption");
    // Version is captioned as the WMX version only in [Info]. In a software section it is the
    // plain version.
    QTest::newRow("Info version") << QByteArray("Info") << QByteArray("Version") << QStringLiteral("WMX バージョン");
    QTest::newRow("soft version") << QByteArray("Soft2") << QByteArray("Version") << QStringLiteral("バージョン");
    QTest::newRow("Info notice") << QByteArray("Info") << QByteArray("Notice") << QStringLiteral("お知らせ");
    // A Notice key's digits are its target build, and a bare Notice counts as build 0. A key with
    // no caption comes back as the key itself.
    QTest::newRow("notice for any build")
        << QByteArray("Soft2") << QByteArray("Notice") << QStringLiteral("お知らせ (対象ビルド 0)");
    QTest::newRow("notice with its target build")
        << QByteArray("Soft2") << QByteArray("Notice12") << QStringLiteral("お知らせ (対象ビルド 12)");
    QTest::newRow("key no editor shows") << QByteArray("Soft2") << QByteArray("DistinctName")
                                         << QStringLiteral("DistinctName");
}

void TestConflictWording::fieldCaption() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QString, caption);
    QCOMPARE(ConflictWording::fieldCaption(section, key), caption);
}

void TestConflictWording::quoted_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    // Values are decoded as code page 932 before they are quoted.
    QTest::newRow("code page 932") << QByteArray("\x82\xa0") << QStringLiteral("「あ」");
    // Each CR and each LF becomes one blank, so CRLF gives two. A value longer than 80 characters
    // keeps its first 80 and gets an ellipsis.
    QTest::newRow("line breaks as blanks") << QByteArray("a\r\nb\rc") << QStringLiteral("「a  b c」");
    QTest::newRow("80 characters whole") << QByteArray(80, 'x') << QStringLiteral("「%1」").arg(QString(80, u'x'));
    QTest::newRow("81 characters cut") << QByteArray(81, 'x') << QStringLiteral("「%1…」").arg(QString(80, u'x'));
}

void TestConflictWording::quoted() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(ConflictWording::quoted(value), text);
}

// Each conflict is one paragraph of the question, between its opening and the answers.
void TestConflictWording::paragraph_data() {
    // The kind travels through the data table as an int and is cast back to Kind in paragraph.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("fileValue");
    QTest::addColumn<QByteArray>("ownValue");
    QTest::addColumn<bool>("removal");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("entry gone") << int(Kind::EntryGone) << QByteArray("DistinctName") << QByteArray()
                                << QByteArray("App") << false
                                << QStringLiteral("[Soft3] がファイルからなくなりました。");
    QTest::newRow("entry replaced")
        << int(Kind::EntryReplaced) << QByteArray("DistinctName") << QByteArray("Other") << QByteArray("App") << false
        << QStringLiteral("[Soft3] は別のソフト情報になりました。\n  ファイル：DistinctName=「Other」\n"
                          "  読み込んだ時：DistinctName=「App」");
    // For EntryMoved the file value is the section the entry now sits in, and the paragraph says
    // that an overwrite saves there.
    QTest::newRow("entry moved") << int(Kind::EntryMoved) << QByteArray("DistinctName") << QByteArray("Soft5")
                                 << QByteArray("App") << false
                                 << QStringLiteral(
                                        "読み込んだソフト情報 (DistinctName=「App」) は、今は [Soft5] にあります。"
                                        "「自分の内容で上書き」はそこに保存します。");
    // With removal set, the editor side reads (削除). An empty file value of a Field is quoted as
    // empty brackets, but a missing Notice shows (なし).
    QTest::newRow("field removed by the author")
        << int(Kind::Field) << QByteArray("GetAt") << QByteArray("http://a/") << QByteArray() << true
        << QStringLiteral("入手先 URL\n  ファイル：「http://a/」\n  編集中：(削除)");
    QTest::newRow("field the file no longer holds")
        << int(Kind::Field) << QByteArray("Update") << QByteArray() << QByteArray("2001/01/01") << false
        << QStringLiteral("アップデート日付\n  ファイル：「」\n  編集中：「2001/01/01」");
    QTest::newRow("notice the file no longer holds")
        << int(Kind::Notice) << QByteArray("Notice3") << QByteArray() << QByteArray("new") << false
        << QStringLiteral("お知らせ (対象ビルド 3)\n  ファイル：(なし)\n  編集中：「new」");
}

void TestConflictWording::paragraph() {
    QFETCH(int, kind);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, fileValue);
    QFETCH(QByteArray, ownValue);
    QFETCH(bool, removal);
    QFETCH(QString, paragraph);
    const EntryChange::Conflict conflict{Kind(kind), key, fileValue, ownValue, removal};
    // The question is the fixed opening, a blank line, the paragraph, another blank line and then
    // the text of the overwrite answer.
    const QString question = ConflictWording::question("Soft3", {conflict});
    QVERIFY2(
        question.startsWith(QStringLiteral("読み込んだ後に、ほかのプログラムがファイルの同じ項目を変更しました。\n\n") +
                            paragraph + QStringLiteral("\n\n「自分の内容で上書き」")),
        qPrintable(question));
}

// Where the author's entry cannot be found, the question does not offer to write it.
void TestConflictWording::withoutOverwrite() {
    const EntryChange::Conflict replaced{Kind::EntryReplaced, "DistinctName", "Other", "App", false};
    const QString offered = ConflictWording::question("Soft3", {replaced});
    // Passing false as the third argument drops the sentence about the overwrite answer and says
    // instead that overwriting is not possible. Leaving it out offers the overwrite.
    const QString refused = ConflictWording::question("Soft3", {replaced}, false);
    QVERIFY2(offered.contains(QStringLiteral("「自分の内容で上書き」は")), qPrintable(offered));
    QVERIFY2(!refused.contains(QStringLiteral("「自分の内容で上書き」は")) &&
                 refused.contains(QStringLiteral("上書きはできません")),
             qPrintable(refused));
}

QTEST_GUILESS_MAIN(TestConflictWording)
#include "tst_conflictwording.moc"
