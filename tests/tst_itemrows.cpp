#include "editor/ItemRows.h"

#include <QTest>

// The item list's rows: an entry's name behind its number, and the placeholder of an
// entry not yet saved, which counts only in its own place.
class TestItemRows : public QObject {
    Q_OBJECT
private slots:
    void entryName_data();
    void entryName();
    void holdPlaceholder_data();
    void holdPlaceholder();
};

void TestItemRows::entryName_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("3. App") << QStringLiteral("App");
    QTest::newRow("name holding \". \"") << QStringLiteral("12. A. B") << QStringLiteral("A. B");
    QTest::newRow("empty name") << QStringLiteral("4. ") << QString();
}

void TestItemRows::entryName() {
    QFETCH(QString, row);
    QFETCH(QString, name);
    QCOMPARE(ItemRows::entryName(row), name);
}

void TestItemRows::holdPlaceholder_data() {
    QTest::addColumn<QStringList>("entries"); // after the Info row
    QTest::addColumn<bool>("held");
    QTest::newRow("none") << QStringList{QStringLiteral("1. App")} << false;
    QTest::newRow("in its place") << QStringList{QStringLiteral("1. App"), ItemRows::placeholder(2)} << true;
    QTest::newRow("out of its place") << QStringList{ItemRows::placeholder(2)} << false;
}

void TestItemRows::holdPlaceholder() {
    QFETCH(QStringList, entries);
    QFETCH(bool, held);
    QCOMPARE(ItemRows::holdPlaceholder(QStringList{ItemRows::infoRow()} + entries), held);
}

QTEST_GUILESS_MAIN(TestItemRows)
#include "tst_itemrows.moc"
