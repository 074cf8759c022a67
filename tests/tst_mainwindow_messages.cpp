/*
 * Drives the main window through a MainWindowFixture and checks the messages it shows when a save
 * or a read is refused or fails. Each test starts from the same two-entry sample, opened as
 * messages/update.inf. It then changes a field, a notice row or the file itself, and triggers a
 * save or a reread. Messages are collected in fx->dialogs instead of being shown, so a test reads
 * their count, caption and text, and readBytes proves that a refused save wrote nothing. init
 * builds a fresh fixture for every test and cleanup destroys it, so no state passes between tests.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>

// Refusals and failures the author can act on: they name the field, the characters and
// the notice row, put the focus there, and give the system's reason in Japanese.
class TestMainWindowMessages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unsavableCharactersAreNamed_data();
    void unsavableCharactersAreNamed();
    void noticeRowRefusalNamesAndSelectsTheRow_data();
    void noticeRowRefusalNamesAndSelectsTheRow();
    void writeFailureGivesJapaneseReason();
    void pathThatBecameNoFileIsNamedInJapanese();
    void readFailureOfAnyKindIsJapanese();
    void entryThatCannotBeReadIsSaid();

private:
    // Notice rows of the entry in the software group. Column 0 is the target build and column 1
    // the text; tree index i is named to the user as row i+1.
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }

    // Rebuilt in init and reset in cleanup, so every test runs against a new window.
    std::unique_ptr<MainWindowFixture> fx;
    // Path of the opened sample, as returned by startWithFile; refused saves must leave its bytes
    // equal to sample.
    QString file;
};

namespace {
// Row 0 of the item list is [Info] and row 1 is Soft1, whose two notice keys give two notice rows:
// Notice first, Notice7 second.
const QByteArray sample = "[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=one\r\nBuild=5\r\nNotice=A\r\n"
                          "Notice7=B\r\n";
}

void TestMainWindowMessages::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample, QStringLiteral("messages/update.inf"), MainWindowFixture::Activate::Yes);
}

void TestMainWindowMessages::cleanup() {
    fx.reset();
}

void TestMainWindowMessages::unsavableCharactersAreNamed_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fieldName");
    // Row 0 is the [Info] entry, saved with btnSetInfo; row 1 is Soft1, saved with btnSetSoft.
    // fieldName is how the message must name the field.
    QTest::newRow("author") << 0 << QStringLiteral("edtAuthor") << QStringLiteral("作者名");
    QTest::newRow("display name") << 1 << QStringLiteral("edtDisplay") << QStringLiteral("DisplayName");
}

void TestMainWindowMessages::unsavableCharactersAreNamed() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, fieldName);
    // Row 0 is already selected after opening, so only the software entry needs a click.
    if (row > 0)
        fx->clickRow(row);
    auto* target = fx->widget<QLineEdit>(field.toLatin1().constData());
    // U+1F600 and U+00E9 cannot be saved. U+1F600 appears twice, but the message must name it once
    // and in order of first appearance: 「U+1F600」「U+00E9」.
    target->setText(QStringLiteral("a\U0001F600b\u00E9c\U0001F600"));
    if (row == 0)
        fx->form->btnSetInfoClick();
    else
        fx->form->btnSetSoftClick();
    // The refused save leaves the file byte for byte as it was.
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    QVERIFY2(text.contains(fieldName), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("「\U0001F600」「\u00E9」")), qPrintable(text));
    // Focus moves to the field holding the characters, so the author can correct them at once.
    QCOMPARE(QApplication::focusWidget(), target);
}

void TestMainWindowMessages::noticeRowRefusalNamesAndSelectsTheRow_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // what the message must show
    // The target build becomes part of the key (a build of 14 is saved as Notice14=), so a build
    // holding = is refused.
    QTest::newRow("\"=\" in the target build") << 0 << QStringLiteral("1=2") << QStringLiteral("「=」");
    QTest::newRow("unsavable text") << 1 << QStringLiteral("x\U0001F600") << QStringLiteral("「\U0001F600」");
    QTest::newRow("unsavable target build") << 0 << QStringLiteral("\u00E9") << QStringLiteral("「\u00E9」");
}

void TestMainWindowMessages::noticeRowRefusalNamesAndSelectsTheRow() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, named);
    fx->clickRow(1);
    // Row 1 is the second notice, Notice7=B.
    notices()->topLevelItem(1)->setText(column, text);
    // Selecting row 0 first lets the test see that the refusal moves the selection to the
    // offending row.
    notices()->setCurrentItem(notices()->topLevelItem(0));
    fx->form->btnSetSoftClick();
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString message = fx->dialogs.messages[0].text;
    // Tree index 1 is named as row 2, counting from one.
    QVERIFY2(message.contains(QStringLiteral("2 行目")), qPrintable(message));
    QVERIFY2(message.contains(named), qPrintable(message));
    // The reason is worded by the window, not taken from the system's English text.
    QVERIFY2(!message.contains(QStringLiteral("Invalid argument")), qPrintable(message));
    QCOMPARE(notices()->currentItem(), notices()->topLevelItem(1));
    QCOMPARE(QApplication::focusWidget(), notices());
}

void TestMainWindowMessages::writeFailureGivesJapaneseReason() {
    fx->clickRow(1);
    fx->widget<QLineEdit>("edtDisplay")->setText(QStringLiteral("edited"));
    // The file is made read-only before the save, so the write must fail.
    makeReadOnly(file);
    {
        // The save runs only while this object lives; the checks come after it is destroyed.
        FileAccessAsNobody nobody;
        fx->form->btnSetSoftClick();
    }
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    // The message gives the reason, access denied, in Japanese and names the file.
    QVERIFY2(text.contains(QStringLiteral("アクセスが拒否されました")), qPrintable(text));
    QVERIFY2(text.contains(file), qPrintable(text));
}

// The file layer refuses what is no regular file with EINVAL, which the window used to
// show as the system's English "Invalid argument".
void TestMainWindowMessages::pathThatBecameNoFileIsNamedInJapanese() {
    fx->clickRow(1);
    fx->widget<QLineEdit>("edtDisplay")->setText(QStringLiteral("edited"));
    // The file is swapped for a named pipe at the same path after it was opened, so only the save
    // meets it.
    QVERIFY(QFile::remove(file));
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    fx->form->btnSetSoftClick();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("名前付きパイプ (FIFO)であり、通常のファイルではありません")),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Invalid argument")), qPrintable(text));
    // The save did not replace the pipe with a regular file.
    QVERIFY(!QFileInfo(file).isFile());
}

// A UTF-16 file with a lone surrogate cannot be read (EILSEQ), a code the window used to
// give in the system's English words.
void TestMainWindowMessages::readFailureOfAnyKindIsJapanese() {
    // The broken bytes go to a second file, broken.inf, beside the open one.
    const QString broken = fx->writeInf(QByteArray("\xFF\xFE[\0S\0]\0\n\0\0\xD8", 12), QStringLiteral("broken.inf"));
    // Cleared so that the count below covers only this open.
    fx->dialogs.messages.clear();
    fx->open(broken);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("ファイルの文字を変換できません")), qPrintable(text));
    // No English word from the system's text may leak into the message.
    QVERIFY2(!text.contains(QStringLiteral("character")), qPrintable(text));
}

// The file turned unreadable after the list was shown: picking an entry used to show
// an editor without a word, holding the values of the entry shown before.
void TestMainWindowMessages::entryThatCannotBeReadIsSaid() {
    fx->clickRow(1);
    // The file is broken only after row 1 was read once, so the failure can come only from reading
    // the entry again.
    writeBytes(file, QByteArray("\xFF\xFE[\0S\0]\0\n\0\0\xD8", 12));
    // Going through row 0 makes the next click on row 1 a change of entry, which rereads the file.
    fx->clickRow(0);
    fx->clickRow(1);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("読み込みの失敗"));
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("ファイルの文字を変換できません")),
             qPrintable(fx->dialogs.messages[0].text));
    // On failure the editor is hidden rather than keeping the previous entry's values, and the
    // list stays usable with no pending edit.
    QVERIFY(!fx->widget<QWidget>("grpSoft")->isVisible());
    QVERIFY(fx->list()->isEnabled());
    QVERIFY(!fx->form->isModified());
}

QTEST_MAIN(TestMainWindowMessages)
#include "tst_mainwindow_messages.moc"
