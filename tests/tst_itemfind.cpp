/*
 * Table-driven checks of the item search: each _data slot declares typed columns and named rows,
 * and its partner reads one row at a time with QFETCH and compares the result of itemMatches (is a
 * row shown) or itemToOpen (which row Enter opens, or -1).
 */
#include "editor/ItemFind.h"

#include <QTest>

// Which rows a search shows and which one Enter opens; numbers are never changed.
class TestItemFind : public QObject {
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void toOpen_data();
    void toOpen();
};

void TestItemFind::matches_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("shown");
    // An empty query, or one of blanks alone, is expected to show every row.
    QTest::newRow("empty query") << 7 << QStringLiteral("App") << QStringLiteral("") << true;
    QTest::newRow("blanks only") << 7 << QStringLiteral("App") << QStringLiteral("  ") << true;
    // Digits match the row number only from its start: 12 and 120 begin with "12", while 112 holds
    // it only from its second digit and stays hidden.
    QTest::newRow("number") << 12 << QStringLiteral("App") << QStringLiteral("12") << true;
    QTest::newRow("number begins") << 120 << QStringLiteral("App") << QStringLiteral("12") << true;
    QTest::newRow("number elsewhere") << 112 << QStringLiteral("App") << QStringLiteral("12") << false;
    QTest::newRow("digits in the name") << 3 << QStringLiteral("Tool 12") << QStringLiteral("12") << true;
    QTest::newRow("name, other case") << 3 << QStringLiteral("SampleApp") << QStringLiteral("sampleapp") << true;
    QTest::newRow("name part") << 3 << QStringLiteral("SampleApp") << QStringLiteral("pleA") << true;
    // Blanks around the query are expected not to count, so " App " still finds SampleApp.
    QTest::newRow("blanks around") << 3 << QStringLiteral("SampleApp") << QStringLiteral(" App ") << true;
    QTest::newRow("no match") << 3 << QStringLiteral("SampleApp") << QStringLiteral("Helper") << false;
    QTest::newRow("Japanese name") << 4 << QStringLiteral("表示ソフト") << QStringLiteral("ソフト") << true;
}

void TestItemFind::matches() {
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(bool, shown);
    QCOMPARE(itemMatches(row, name, query), shown);
}

void TestItemFind::toOpen_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("row");
    // Rows count from 1 in list order (Alpha 1, Beta 3 2, Gamma 3, alphabet 4).
    QTest::newRow("empty") << QStringLiteral("") << -1;
    // "3" is Gamma's number, which wins over the earlier name Beta 3 holding the digit.
    QTest::newRow("exact number before a name holding it") << QStringLiteral("3") << 3;
    // Case is ignored, and of Alpha and alphabet the first in the list wins.
    QTest::newRow("first name match") << QStringLiteral("ALPHA") << 1;
    QTest::newRow("later name match") << QStringLiteral("bet") << 2;
    // 9 is past the four rows and appears in no name.
    QTest::newRow("number beyond the list") << QStringLiteral("9") << -1;
    QTest::newRow("nothing matches") << QStringLiteral("delta") << -1;
}

void TestItemFind::toOpen() {
    QFETCH(QString, query);
    QFETCH(int, row);
    QCOMPARE(itemToOpen({ItemNames(QStringLiteral("Alpha")), ItemNames(QStringLiteral("Beta 3")),
                         ItemNames(QStringLiteral("Gamma")), ItemNames(QStringLiteral("alphabet"))},
                        query),
             row);
}

QTEST_GUILESS_MAIN(TestItemFind)
#include "tst_itemfind.moc"
