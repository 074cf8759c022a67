/*
 * Checks the item list's search box against a 120-entry file. Ctrl+F moves the focus to the box,
 * and typing a number or part of a name hides the rows that do not match without removing or
 * renumbering any of them. Enter opens the matching entry. Saving, reloading and adding an entry
 * are checked while a search is active, so the found row still maps to its own section and the
 * filter's lifetime is pinned down.
 */
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Finding an entry in a long item list: Ctrl+F, then a number or part of a name narrows the
// list and Enter opens the entry; every row keeps its number, so row N is still Soft<N>.
class TestMainWindowFind : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ctrlFPutsTheFocusInTheSearch();
    void typingNarrowsTheList_data();
    void typingNarrowsTheList();
    void enterOpensTheEntryByItsNumber_data();
    void enterOpensTheEntryByItsNumber();
    void savingAFoundEntryWritesItsOwnSection();
    void searchStillAppliesAfterAReload();
    void newEntryIsShownWhateverTheSearch();

private:
    QLineEdit* search() const { return fx->widget<QLineEdit>("edtFind"); }
    // The fixture's list of rows that are not hidden, which is the visible effect of the search.
    QStringList shownRows() const { return fx->shownRows(); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// 120 entries: Soft7 is "Helper", every other one "Tool<N>".
QByteArray longFile() {
    // The sections have no blank lines between them. Build equals each section's number, so an
    // edit field can show which section was loaded.
    QByteArray bytes = "[Info]\r\nVersion=6\r\n";
    for (int n = 1; n <= 120; ++n) {
        // Only Soft7 has a name that matches "help", which gives the name searches a single hit.
        const QByteArray name = n == 7 ? QByteArray("Helper") : "Tool" + QByteArray::number(n);
        bytes += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=" + name + "\r\nBuild=" + QByteArray::number(n) +
                 "\r\n";
    }
    return bytes;
}
} // namespace

void TestMainWindowFind::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    file = fx->writeInf(longFile());
    fx->open(file);
    // The info row plus one row for each of the 120 entries.
    QCOMPARE(fx->list()->count(), 121);
}

void TestMainWindowFind::cleanup() {
    fx.reset();
}

void TestMainWindowFind::ctrlFPutsTheFocusInTheSearch() {
    fx->form->activateWindow();
    fx->list()->setFocus();
    QTest::keyClick(fx->form.get(), Qt::Key_F, Qt::ControlModifier);
    // The shortcut may move the focus after the key event returns, so the comparison is retried
    // until it holds.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search()));
    // Its label names it, with a key of its own.
    auto* label = fx->widget<QLabel>("lblFind");
    QCOMPARE(label->buddy(), static_cast<QWidget*>(search()));
    QVERIFY(label->text().contains(QLatin1Char('&')));
}

void TestMainWindowFind::typingNarrowsTheList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    // The info row stays visible whatever is typed.
    const QString info = QStringLiteral("[Info] セクション");
    QTest::newRow("a name") << QStringLiteral("help") << QStringList{info, QStringLiteral("7. Helper")};
    // Matches every entry whose number or name contains "11": 11 and 110 to 119. Since the file
    // stops at 120, no other number contains it.
    QTest::newRow("a number") << QStringLiteral("11")
                              << QStringList{info,
                                             QStringLiteral("11. Tool11"),
                                             QStringLiteral("110. Tool110"),
                                             QStringLiteral("111. Tool111"),
                                             QStringLiteral("112. Tool112"),
                                             QStringLiteral("113. Tool113"),
                                             QStringLiteral("114. Tool114"),
                                             QStringLiteral("115. Tool115"),
                                             QStringLiteral("116. Tool116"),
                                             QStringLiteral("117. Tool117"),
                                             QStringLiteral("118. Tool118"),
                                             QStringLiteral("119. Tool119")};
    QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{info};
}

void TestMainWindowFind::typingNarrowsTheList() {
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QTest::keyClicks(search(), typed);
    QCOMPARE(shownRows(), shown);
    // The rows themselves are untouched.
    QCOMPARE(fx->list()->count(), 121);
    QCOMPARE(fx->list()->item(7)->text(), QStringLiteral("7. Helper"));

    // Emptying the box shows every row again.
    search()->clear();
    QCOMPARE(shownRows().size(), 121);
}

void TestMainWindowFind::enterOpensTheEntryByItsNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::newRow("number") << QStringLiteral("11") << 11;
    // Name matching ignores case, since "helper" finds "Helper".
    QTest::newRow("name") << QStringLiteral("helper") << 7;
    QTest::newRow("name of a later row") << QStringLiteral("tool120") << 120;
}

void TestMainWindowFind::enterOpensTheEntryByItsNumber() {
    QFETCH(QString, typed);
    QFETCH(int, row);
    QTest::keyClicks(search(), typed);
    QTest::keyClick(search(), Qt::Key_Return);

    // Enter selects the matching row, and its index equals the section number. The group title and
    // Build field confirm that section N was loaded, and loading it does not mark the form
    // modified.
    QCOMPARE(fx->list()->currentRow(), row);
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション%1").arg(row));
    QCOMPARE(fx->widget<QLineEdit>("edtSoftBuild")->text(), QString::number(row));
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowFind::savingAFoundEntryWritesItsOwnSection() {
    QTest::keyClicks(search(), QStringLiteral("help"));
    QTest::keyClick(search(), Qt::Key_Return);
    fx->widget<QLineEdit>("edtDisplay")->setText(QStringLiteral("Found"));
    QVERIFY(!search()->isEnabled()); // pending edits keep to their entry
    fx->widget<QPushButton>("btnSetSoft")->click();

    const QByteArray written = readBytes(file);
    // The value must land between [Soft7] and [Soft8] and be written only once, so the save went
    // to the found entry's own section.
    const qsizetype section = written.indexOf("[Soft7]\r\n");
    const qsizetype value = written.indexOf("DisplayName=Found\r\n");
    QVERIFY(section >= 0 && value > section && value < written.indexOf("[Soft8]"));
    QCOMPARE(written.count("DisplayName=Found"), 1);
}

void TestMainWindowFind::searchStillAppliesAfterAReload() {
    QTest::keyClicks(search(), QStringLiteral("help"));
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("me"));
    fx->widget<QPushButton>("btnCancelInfo")->click(); // reloads the file
    QCOMPARE(fx->list()->count(), 121);
    // After the reload the search still applies: only the info row and Helper are visible.
    QCOMPARE(shownRows().size(), 2);
}

void TestMainWindowFind::newEntryIsShownWhateverTheSearch() {
    QTest::keyClicks(search(), QStringLiteral("help"));
    // Adding an entry clears the search, so the new row 121 is visible even though it would not
    // match "help".
    fx->form->btnAddSoftClick();
    QCOMPARE(fx->list()->count(), 122);
    QVERIFY(!fx->list()->isRowHidden(121));
    QVERIFY(search()->text().isEmpty());
}

QTEST_MAIN(TestMainWindowFind)
#include "tst_mainwindow_find.moc"
