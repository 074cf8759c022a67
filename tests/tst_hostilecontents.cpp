/*
 * Feeds update information files that no person writes by hand through both the library and the
 * main window: NUL bytes, bytes invalid in code page 932, a 10 MB line, 100,000 sections, 100,000
 * keys and 5,000 notice keys. Each row splits a file into head, the saved entry and tail. The
 * library test reads that entry from an IniFile snapshot, raises Build from 3 to 4 and writes it
 * back inside Update. The window tests open the file through MainWindowFixture, select the entry
 * and save it from the form. Each step runs under a 60 s StepWatchdog, and m_tried counts rows
 * across all three tests for cleanupTestCase to print.
 */
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace std::chrono_literals;

// Files no author writes by hand but a tool or a broken copy may leave: each opens, shows
// what it can, and a save of one entry changes that entry's Build line and no other byte.
class TestHostileContents : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void librarySavesOnlyTheEntry_data();
    void librarySavesOnlyTheEntry();
    void windowOpensAndShowsTheEntry_data();
    void windowOpensAndShowsTheEntry();
    void windowSavesOnlyTheEntry_data();
    void windowSavesOnlyTheEntry();

private:
    // Kept across data rows, since one test object serves the whole run; only cleanupTestCase
    // reads it.
    int m_tried = 0;
};

namespace {

// A file as three parts: what comes before the entry that is saved, the entry itself
// (holding "Build=3" once) and what follows it.
void addColumns() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("tail");
    // Numbers the entry: softSectionName(row) names its section in the library test, and the
    // window tests select that list row.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("distinctName");
    // How many notice keys reading the entry yields; the window shows one tree item per notice.
    QTest::addColumn<int>("notices");
}

// Holds every key a save writes, so that the save has no line to add.
QByteArray softEntry(int n, const QByteArray& distinctName, const QByteArray& displayName = {},
                     const QByteArray& more = {}) {
    // For softEntry(1, "one") the section starts
    // "[Soft1]\r\nDistinctName=one\r\nDisplayName=\r\nBuild=3", so a missing display name still
    // leaves its key line; more is appended after the GetAt line.
    return "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=" + distinctName + "\r\nDisplayName=" + displayName +
           "\r\nBuild=3\r\nVersion=1.0\r\nUpdate=2026/12/16\r\nGetAt=http://a/\r\n" + more;
}

void addSmallRows() {
    // The same run of bytes goes below into a value, a key name, a section header and bare lines.
    const QByteArray invalid = QByteArrayLiteral("\x81\x20\xFF\xFE\xA0\x82");
    // QByteArrayLiteral keeps the embedded NUL bytes, which construction from a plain char pointer
    // would stop at; the one notice expected is Notice7.
    QTest::newRow("NUL bytes") << QByteArrayLiteral("[Info]\r\nVersion=6\r\nAuthor=A\0B\r\n\0\0stray\r\n")
                               << softEntry(1, "one", QByteArrayLiteral("x\0y"), QByteArrayLiteral("Notice7=x\0y\r\n"))
                               << QByteArrayLiteral("[Soft2]\r\nDistinctName=t\0o\r\n") << 1 << QStringLiteral("one")
                               << 1;
    // The entry still holds one notice key, whose name continues with these bytes and whose value
    // is these bytes.
    QTest::newRow("invalid code page 932")
        << "[Info]\r\nVersion=6\r\nAuthor=" + invalid + "\r\n" + invalid + "\r\n"
        << softEntry(1, "one", invalid, "Notice" + invalid + "=" + invalid + "\r\n")
        << "[Soft2]\r\nDistinctName=" + invalid + "\r\n[" + invalid + "]\r\n" + invalid << 1 << QStringLiteral("one")
        << 1;
}

void addLargeRows() {
    // The 10,000,000-byte Author line sits in the head, before the entry is reached.
    QTest::newRow("a 10 MB line") << "[Info]\r\nVersion=6\r\nAuthor=" + QByteArray(10 * 1000 * 1000, 'a') + "\r\n"
                                  << softEntry(1, "one") << QByteArray("[Soft2]\r\nDistinctName=two\r\n") << 1
                                  << QStringLiteral("one") << 0;

    QByteArray before = "[Info]\r\nVersion=6\r\n";
    QByteArray after;
    // Sections Soft1 to Soft49999 go before the entry and Soft50001 to Soft100000 after it, so the
    // entry Soft50000 is the middle one of 100,000 and is row 50000.
    for (int n = 1; n < 50000; ++n)
        before += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=n" + QByteArray::number(n) + "\r\n";
    for (int n = 50001; n <= 100000; ++n)
        after += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=n" + QByteArray::number(n) + "\r\n";
    QTest::newRow("100,000 sections") << before << softEntry(50000, "middle") << after << 50000
                                      << QStringLiteral("middle") << 0;

    QByteArray keys;
    // Passed as the entry's extra lines, so the 100,000 keys sit inside the saved section, after
    // its own keys.
    for (int n = 0; n < 100000; ++n)
        keys += "Key" + QByteArray::number(n) + "=value" + QByteArray::number(n) + "\r\n";
    QTest::newRow("100,000 keys in one section")
        << QByteArray("[Info]\r\nVersion=6\r\n") << softEntry(1, "one", {}, keys)
        << QByteArray("[Soft2]\r\nDistinctName=two\r\n") << 1 << QStringLiteral("one") << 0;

    QByteArray notices;
    for (int n = 1; n <= 5000; ++n)
        notices += "Notice" + QByteArray::number(n) + "=message " + QByteArray::number(n) + "\r\n";
    // Only the keys whose names fit the 16384-byte key-name list are read, as the
    // notifier reads them: the first 1,585 notices. The rest stay as they are.
    QTest::newRow("5,000 notice keys") << QByteArray("[Info]\r\nVersion=6\r\n") << softEntry(1, "one", {}, notices)
                                       << QByteArray("[Soft2]\r\nDistinctName=two\r\n") << 1 << QStringLiteral("one")
                                       << 1585;
}

QByteArray savedEntry(QByteArray entry) {
    // QByteArray::replace changes every match, and the entry holds its Build line once, so this
    // gives the entry exactly as a save setting Build to 4 must leave it.
    return entry.replace("Build=3\r\n", "Build=4\r\n");
}

} // namespace

void TestHostileContents::cleanupTestCase() {
    qInfo("hostile contents tried: %d", m_tried);
}

void TestHostileContents::librarySavesOnlyTheEntry_data() {
    addColumns();
    addSmallRows();
    addLargeRows();
}

void TestHostileContents::librarySavesOnlyTheEntry() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, tail);
    QFETCH(int, row);
    QFETCH(int, notices);
    ++m_tried;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("update.inf"));
    writeBytes(path, head + entry + tail);
    const QByteArray section = softSectionName(row);
    QElapsedTimer timer;
    timer.start();

    // The watchdog covers reading, the write and the reread below.
    const StepWatchdog watchdog("library save: " + QByteArray(QTest::currentDataTag()), 60s);
    IniFile file(path);
    const auto snapshot = file.snapshot();
    // The snapshot must list at least row entries before the entry can be read.
    QVERIFY(softEntryRows(*snapshot).size() > row - 1);
    SoftEntryFields fields = readSoftEntry(*snapshot, section);
    // Build and the notice count are checked as read, before anything is changed.
    QCOMPARE(fields.build, 3);
    QCOMPARE(fields.notices.size(), notices);
    fields.build = 4;
    // The whole save happens in the callback; readBytes below sees what Update left on disk.
    file.Update([&](IniDocument& document) { writeSoftEntry(document, section, fields); });

    const QByteArray after = readBytes(path);
    QVERIFY(after.startsWith(head));
    QVERIFY(after.endsWith(tail));
    // Without this size check, a shorter file whose head and tail overlap would still pass both
    // checks above.
    QVERIFY(after.size() >= head.size() + tail.size());
    // A fresh IniFile rereads the saved bytes instead of reusing the earlier snapshot.
    const SoftEntryFields saved = readSoftEntry(*IniFile(path).snapshot(), section);
    QCOMPARE(saved.build, 4);
    // The display name, NUL and invalid bytes included, must come back as it was read.
    QCOMPARE(saved.displayName, fields.displayName);
    qInfo("%s: opened and saved in %lld ms", QTest::currentDataTag(), timer.elapsed());
}

void TestHostileContents::windowOpensAndShowsTheEntry_data() {
    addColumns();
    addSmallRows();
    addLargeRows();
}

void TestHostileContents::windowOpensAndShowsTheEntry() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, tail);
    QFETCH(int, row);
    QFETCH(QString, distinctName);
    QFETCH(int, notices);
    ++m_tried;
    MainWindowFixture fx;
    fx.start();
    const QByteArray before = head + entry + tail;
    const QString path = fx.writeInf(before);
    QElapsedTimer timer;
    timer.start();
    {
        const StepWatchdog watchdog("window open: " + QByteArray(QTest::currentDataTag()), 60s);
        // Only opening runs under this watchdog; processEvents lets work queued by the open finish
        // inside it as well.
        fx.open(path);
        QCoreApplication::processEvents();
    }
    // No message box may be asked for while opening.
    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(fx.widget<QGroupBox>("grpInfo")->isVisible());
    // The list must reach past row, since row indexes it directly below.
    QVERIFY(fx.list()->count() > row);
    {
        const StepWatchdog watchdog("window entry: " + QByteArray(QTest::currentDataTag()), 60s);
        fx.list()->setCurrentRow(row);
        // The click handler is called directly after the current row is set.
        fx.form->lstContentClick();
    }
    QCOMPARE(fx.widget<QLineEdit>("edtDistinct")->text(), distinctName);
    QCOMPARE(fx.widget<QLineEdit>("edtSoftBuild")->text(), QStringLiteral("3"));
    // One tree item per notice read: 1,585 in the notice row.
    QCOMPARE(fx.widget<QTreeWidget>("lsvNotice")->topLevelItemCount(), notices);
    // Opening and showing must neither mark the form changed nor write the file, which the byte
    // comparison checks.
    QVERIFY(!fx.form->isModified());
    QCOMPARE(readBytes(path), before);
    qInfo("%s: window opened and showed the entry in %lld ms", QTest::currentDataTag(), timer.elapsed());
}

// Only the small rows: the large ones are opened and shown above but are not saved through the
// window.
void TestHostileContents::windowSavesOnlyTheEntry_data() {
    addColumns();
    addSmallRows();
}

void TestHostileContents::windowSavesOnlyTheEntry() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, tail);
    QFETCH(int, row);
    ++m_tried;
    MainWindowFixture fx;
    fx.start();
    const QString path = fx.writeInf(head + entry + tail);
    const StepWatchdog watchdog("window save: " + QByteArray(QTest::currentDataTag()), 60s);
    fx.open(path);
    fx.clickRow(row);
    // Editing the Build field marks the form changed, and the save must clear that again.
    fx.widget<QLineEdit>("edtSoftBuild")->setText(QStringLiteral("4"));
    QVERIFY(fx.form->isModified());
    fx.form->btnSetSoftClick();

    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(!fx.form->isModified());
    // The whole file is compared, so any byte changed outside the Build line fails.
    QVERIFY(readBytes(path) == head + savedEntry(entry) + tail);
}

QTEST_MAIN(TestHostileContents)
#include "tst_hostilecontents.moc"
