/*
 * Tests the text folding behind the item search and the two lookups built on it. foldForSearch
 * maps full-width letters, digits and spaces to their plain forms and lowercases letters. It also
 * turns half-width katakana into full-width, joining a voiced mark with the kana before it, and
 * maps hiragana to katakana only when KanaFold::Alike is passed. itemMatches checks a query
 * against an item's number and both of its names, and itemToOpen picks an item by name or number.
 */
#include "editor/ItemFind.h"
#include "editor/SearchFold.h"

#include <QTest>

// The item search folds text as a Japanese author expects: width and letter case aside,
// hiragana as katakana when asked, over DistinctName and DisplayName alike.
class TestSearchFold : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void matchesEitherName_data();
    void matchesEitherName();
    void opensByEitherName();
};

// Rows separate what Alike adds, hiragana and small hiragana plus the iteration mark turned into
// katakana, from what folding always does. Katakana and kanji pass through unchanged.
void TestSearchFold::fold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kanaAlike");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ASCII case") << QStringLiteral("SampleApp") << false << QStringLiteral("sampleapp");
    QTest::newRow("full-width letters") << QStringLiteral("ＳａｍｐｌｅＡｐｐ") << false << QStringLiteral("sampleapp");
    QTest::newRow("full-width digits") << QStringLiteral("２１７号") << false << QStringLiteral("217号");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾂｰﾙ") << false << QStringLiteral("ツール");
    QTest::newRow("half-width voiced mark joins") << QStringLiteral("ｼﾞｯﾌﾟ") << false << QStringLiteral("ジップ");
    QTest::newRow("full-width space") << QStringLiteral("A　B") << false << QStringLiteral("a b");
    QTest::newRow("hiragana kept") << QStringLiteral("つーる") << false << QStringLiteral("つーる");
    QTest::newRow("hiragana as katakana") << QStringLiteral("つーる") << true << QStringLiteral("ツール");
    QTest::newRow("small kana and iteration mark") << QStringLiteral("ぁゞ") << true << QStringLiteral("ァヾ");
    QTest::newRow("katakana stays") << QStringLiteral("ツール") << true << QStringLiteral("ツール");
    QTest::newRow("kanji untouched") << QStringLiteral("山田") << true << QStringLiteral("山田");
    QTest::newRow("full-width capital, other script")
        << QStringLiteral("Ｄｉｓｐｌａｙ名") << true << QStringLiteral("display名");
}

void TestSearchFold::fold() {
    QFETCH(QString, text);
    QFETCH(bool, kanaAlike);
    QTEST(foldForSearch(text, kanaAlike ? KanaFold::Alike : KanaFold::Distinct), "folded");
}

// Each row asks whether a query shows item 12 with the given DistinctName and DisplayName. A query
// may hit either name, and with KanaFold::Distinct hiragana does not find katakana.
void TestSearchFold::matchesEitherName_data() {
    QTest::addColumn<QString>("distinct");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("kanaAlike");
    QTest::addColumn<bool>("shown");
    const QString yamada = QStringLiteral("山田ツール217号");
    QTest::newRow("DisplayName whole") << QStringLiteral("YamadaTool") << yamada << yamada << true << true;
    QTest::newRow("DisplayName, half-width and full-width")
        << QStringLiteral("YamadaTool") << yamada << QStringLiteral("ﾂｰﾙ２１７") << false << true;
    QTest::newRow("DistinctName still") << QStringLiteral("YamadaTool") << yamada << QStringLiteral("ｙａｍａｄａ")
                                        << false << true;
    QTest::newRow("hiragana finds katakana")
        << QStringLiteral("YamadaTool") << yamada << QStringLiteral("つーる") << true << true;
    QTest::newRow("hiragana apart") << QStringLiteral("YamadaTool") << yamada << QStringLiteral("つーる") << false
                                    << false;
    QTest::newRow("neither name") << QStringLiteral("YamadaTool") << yamada << QStringLiteral("鈴木") << true << false;
    // Full-width "１２" folds to 12, the item's number, so the row matches even with an empty
    // DisplayName.
    QTest::newRow("full-width number is the row's")
        << QStringLiteral("A") << QString() << QStringLiteral("１２") << true << true;
}

void TestSearchFold::matchesEitherName() {
    QFETCH(QString, distinct);
    QFETCH(QString, display);
    QFETCH(QString, query);
    QFETCH(bool, kanaAlike);
    QFETCH(bool, shown);
    QCOMPARE(itemMatches(12, ItemNames(distinct, display), query, kanaAlike ? KanaFold::Alike : KanaFold::Distinct),
             shown);
}

// itemToOpen returns the 1-based position of the item a name or number selects, and -1 when none
// is selected. Without a fold argument it treats hiragana as katakana, as the second call shows.
// The last call shows that a full-width "２" opens the second item by number.
void TestSearchFold::opensByEitherName() {
    const QList<ItemNames> names{ItemNames(QStringLiteral("Alpha"), QStringLiteral("アルファ")),
                                 ItemNames(QStringLiteral("YamadaTool"), QStringLiteral("山田ツール217号"))};
    QCOMPARE(itemToOpen(names, QStringLiteral("山田ツール217号")), 2);
    QCOMPARE(itemToOpen(names, QStringLiteral("あるふぁ")), 1);
    QCOMPARE(itemToOpen(names, QStringLiteral("あるふぁ"), KanaFold::Distinct), -1);
    QCOMPARE(itemToOpen(names, QStringLiteral("２")), 2);
}

QTEST_GUILESS_MAIN(TestSearchFold)
#include "tst_searchfold.moc"
