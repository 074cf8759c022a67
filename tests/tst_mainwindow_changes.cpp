/*
 * Checks what the Soft and Info saves write back to the inf. Each test loads a file, may rewrite
 * it with writeBytes to act as another program, edits fields, saves, and compares the file's exact
 * bytes and the recorded message boxes. A save rewrites only the keys the author changed since
 * loading. It keeps encoding, key order, spelling, comments, duplicates and other programs'
 * changes to other keys. When both sides changed the same key, a question offering Overwrite,
 * Reload and Cancel decides what happens.
 */
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// What the window's saves write: the fields and notices the author changed, against
// the file as it is at save time, and a question where another program changed the same.
class TestMainWindowChanges : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void softSaveLeavesUntouchedLines_data();
    void softSaveLeavesUntouchedLines();
    void infoSaveLeavesUntouchedFields();
    void anotherProgramsChangeElsewhereIsKept();
    void conflictIsAsked_data();
    void conflictIsAsked();
    void renumberedEntryIsAsked();
    void noticeConflictKeepsBothRows();
    void infoConflictIsAsked();
    void goneFileIsNotRecreatedUnasked_data();
    void goneFileIsNotRecreatedUnasked();
    void noticesTheNotifierCannotSeeStayInPlace();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    // Writes the bytes to a new inf, opens it and selects row 1. The path is kept in file for the
    // later byte comparisons.
    void loadEntry1(const QByteArray& bytes);
    // Clicks the real button rather than calling the slot, so the button's connection is exercised
    // too.
    void save() { QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {

// Puts Notice ahead of DistinctName and uses a hex Build, a dated Update, DownGrade spelled as
// true and a trailing comment line. A save that rebuilt the section instead of patching one line
// would change these bytes.
const QByteArray entry = "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nNotice=A\r\nDistinctName=One\r\nDisplayName=Disp\r\n"
                         "Build=0x10\r\nUpdate=2001/04/03\r\nDownGrade=true\r\n; end of entry\r\n";

QByteArray utf8File(const QString& text) {
    // The three bytes are the UTF-8 byte order mark. The comparison therefore covers the mark
    // surviving the save.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// Produces UTF-16 in host byte order with a byte order mark. size() counts UTF-16 units, so the
// emoji's surrogate pair is copied as four bytes.
QByteArray utf16File(const QString& text) {
    const QString marked = QChar(QChar::ByteOrderMark) + text;
    return QByteArray(reinterpret_cast<const char*>(marked.utf16()), marked.size() * 2);
}

} // namespace

void TestMainWindowChanges::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
}

void TestMainWindowChanges::cleanup() {
    fx.reset();
}

void TestMainWindowChanges::loadEntry1(const QByteArray& bytes) {
    file = fx->writeInf(bytes);
    fx->open(file);
    fx->clickRow(1);
}

void TestMainWindowChanges::softSaveLeavesUntouchedLines_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QString smiley =
        QStringLiteral("[Soft1]\r\nDistinctName=One\r\nDisplayName=Disp\r\nNotice=Smile 😀 café ✓ Ω\r\n");
    QTest::newRow("UTF-8 notice") << utf8File(smiley)
                                  << utf8File(
                                         QString(smiley).replace(QStringLiteral("=Disp"), QStringLiteral("=Mine")));
    QTest::newRow("UTF-16 notice") << utf16File(smiley)
                                   << utf16File(
                                          QString(smiley).replace(QStringLiteral("=Disp"), QStringLiteral("=Mine")));
    // Only the DisplayName value may differ after the save; every other byte of the unusual layout
    // must stay as loaded.
    QTest::newRow("order, spelling and missing keys") << entry << QByteArray(entry).replace("=Disp", "=Mine");
    // Notice and NOTICE are the same key spelled twice. The save must leave both lines, and their
    // order, exactly as they were.
    const QByteArray shadowed = "[Soft1]\r\nDistinctName=One\r\nNotice=new\r\nNOTICE=old\r\nDisplayName=Disp\r\n";
    QTest::newRow("Notice above its duplicate") << shadowed << QByteArray(shadowed).replace("=Disp", "=Mine");
}

void TestMainWindowChanges::softSaveLeavesUntouchedLines() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    loadEntry1(before);
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    save();
    QCOMPARE(readBytes(file), after);
    QVERIFY(fx->dialogs.messages.isEmpty());
}

// The URL and notice values run to thousands of bytes and end in unusual text, and the save must
// copy them unchanged.
void TestMainWindowChanges::infoSaveLeavesUntouchedFields() {
    const QByteArray info = "[Info]\r\nVersion=1000\r\nAuthor=Me\r\nURL=http://x/" + QByteArray(2101, 'u') +
                            "\r\nNotice=" + QByteArray(3200, 'n') + "#Ra\r\n";
    file = fx->writeInf(info);
    fx->open(file);
    edit("edtAuthor")->setText(QStringLiteral("You"));
    fx->form->btnSetInfoClick();
    QCOMPARE(readBytes(file), QByteArray(info).replace("Author=Me", "Author=You"));

    // The saved value is what the next save is measured against.
    edit("edtURL")->setText(QStringLiteral("http://y/"));
    // After the first save, Author=You is the new baseline, so changing only the URL rewrites that
    // one line and asks nothing.
    fx->form->btnSetInfoClick();
    QCOMPARE(readBytes(file),
             "[Info]\r\nVersion=1000\r\nAuthor=You\r\nURL=http://y/\r\nNotice=" + QByteArray(3200, 'n') + "#Ra\r\n");
    QVERIFY(fx->dialogs.messages.isEmpty());
}

// Another program changed only Build, and the author changed only DisplayName. Both changes end up
// in the file with no question.
void TestMainWindowChanges::anotherProgramsChangeElsewhereIsKept() {
    loadEntry1(entry);
    writeBytes(file, QByteArray(entry).replace("Build=0x10", "Build=9"));
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    save();
    QCOMPARE(readBytes(file), QByteArray(entry).replace("Build=0x10", "Build=9").replace("=Disp", "=Mine"));
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowChanges::conflictIsAsked_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("display");
    // The other program changed both DisplayName and Build. Only DisplayName clashes with the
    // author's edit.
    const QByteArray theirs = QByteArray(entry).replace("=Disp", "=Theirs").replace("Build=0x10", "Build=9");
    QTest::newRow("cancel") << MessageAnswer::Cancel << theirs << QStringLiteral("Mine");
    // Overwrite writes the author's DisplayName and Update but keeps the other program's Build=9,
    // since the author never touched Build.
    QTest::newRow("overwrite") << MessageAnswer::Overwrite
                               << QByteArray(theirs).replace("=Theirs", "=Mine").replace("2001/04/03", "2020/01/01")
                               << QStringLiteral("Mine");
    QTest::newRow("reload") << MessageAnswer::Reload << theirs << QStringLiteral("Theirs");
}

void TestMainWindowChanges::conflictIsAsked() {
    QFETCH(MessageAnswer, answer);
    QFETCH(QByteArray, after);
    QFETCH(QString, display);
    loadEntry1(entry);
    writeBytes(file, QByteArray(entry).replace("=Disp", "=Theirs").replace("Build=0x10", "Build=9"));
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    edit("edtUpdate")->setText(QStringLiteral("2020/01/01"));
    fx->dialogs.answerNextMessage(answer);
    save();

    QCOMPARE(readBytes(file), after);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const MessageRequest& question = fx->dialogs.messages[0];
    QCOMPARE(question.buttons, MessageButtons::OverwriteReloadCancel);
    QCOMPARE(question.defaultAnswer, MessageAnswer::Cancel);
    QVERIFY2(question.text.contains(QStringLiteral("「Theirs」")) && question.text.contains(QStringLiteral("「Mine」")),
             qPrintable(question.text));
    // The question lists only the clashing field, so Build, changed only on disk, is not named.
    QVERIFY2(!question.text.contains(QStringLiteral("ビルド番号")), qPrintable(question.text));
    if (answer == MessageAnswer::Overwrite)
        return;
    // Nothing was written: the typed text is still there to save.
    QVERIFY(fx->form->isModified());
    QCOMPARE(edit("edtDisplay")->text(), display);
    QCOMPARE(edit("edtUpdate")->text(), QStringLiteral("2020/01/01"));
    if (answer != MessageAnswer::Reload)
        return;
    // The file's values were taken where they conflicted and where the author typed
    // nothing; what he typed comes back with undo.
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("9"));
    edit("edtDisplay")->undo();
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("Mine"));
    edit("edtDisplay")->redo();
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("Theirs"));
    // After the reload the disk and the baseline agree, so this save writes only the author's
    // Update and raises no second question.
    save();
    QCOMPARE(readBytes(file), QByteArray(after).replace("2001/04/03", "2020/01/01"));
    QCOMPARE(fx->dialogs.messages.size(), 1);
}

// Soft1 on disk is now a different entry, Zero, so the save refuses. It leaves the file as
// renumbered, names Zero in its message and keeps the edits pending.
void TestMainWindowChanges::renumberedEntryIsAsked() {
    loadEntry1(entry);
    const QByteArray renumbered = "[Info]\r\nVersion=6\r\n\r\n[Soft1]\r\nDistinctName=Zero\r\n";
    writeBytes(file, renumbered);
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    save();
    QCOMPARE(readBytes(file), renumbered);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("「Zero」")),
             qPrintable(fx->dialogs.messages[0].text));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowChanges::noticeConflictKeepsBothRows() {
    loadEntry1(entry);
    writeBytes(file, QByteArray(entry).replace("Notice=A", "Notice=B"));
    auto* rows = fx->widget<QTreeWidget>("lsvNotice");
    rows->topLevelItem(0)->setText(1, QStringLiteral("mine"));
    // Renaming a notice row directly fires no edit signal, so edtDistinctChange is called to mark
    // the form modified.
    fx->form->edtDistinctChange();
    fx->dialogs.answerNextMessage(MessageAnswer::Reload);
    // Reload puts the file's B in the first row and moves the author's text to a second row, so
    // neither notice is lost and the form stays modified.
    save();
    QCOMPARE(readBytes(file), QByteArray(entry).replace("Notice=A", "Notice=B"));
    QCOMPARE(rows->topLevelItemCount(), 2);
    QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("B"));
    QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("mine"));
    QVERIFY(fx->form->isModified());
}

// Author clashes, while the URL changed only on disk. With no answer queued, the first save leaves
// the other program's bytes and the pending edit in place. Overwrite then writes You and keeps
// their URL.
void TestMainWindowChanges::infoConflictIsAsked() {
    const QByteArray info = "[Info]\r\nVersion=6\r\nAuthor=Me\r\nURL=http://x/\r\n";
    file = fx->writeInf(info);
    fx->open(file);
    writeBytes(file, QByteArray(info).replace("Me", "Them").replace("x/", "y/"));
    edit("edtAuthor")->setText(QStringLiteral("You"));
    fx->form->btnSetInfoClick();
    QCOMPARE(readBytes(file), QByteArray(info).replace("Me", "Them").replace("x/", "y/"));
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("作者名")), qPrintable(fx->dialogs.messages[0].text));
    QVERIFY(fx->form->isModified());

    fx->dialogs.answerNextMessage(MessageAnswer::Overwrite);
    fx->form->btnSetInfoClick();
    QCOMPARE(readBytes(file), QByteArray(info).replace("Me", "You").replace("x/", "y/"));
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowChanges::goneFileIsNotRecreatedUnasked_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("no") << MessageAnswer::No;
    QTest::newRow("yes") << MessageAnswer::Yes;
}

// The removed file leads to a Yes/No question that defaults to No. Yes writes a new file
// containing the edit. No creates nothing and keeps the form modified.
void TestMainWindowChanges::goneFileIsNotRecreatedUnasked() {
    QFETCH(MessageAnswer, answer);
    loadEntry1(entry);
    QVERIFY(QFile::remove(file));
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    fx->dialogs.answerNextMessage(answer);
    save();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(fx->dialogs.messages[0].defaultAnswer, MessageAnswer::No);
    QCOMPARE(QFile::exists(file), answer == MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes)
        QVERIFY(readBytes(file).contains("DisplayName=Mine\r\n"));
    else
        QVERIFY(fx->form->isModified());
}

// Only key names that fit the notifier's list are shown. Counting each name's length plus one
// byte, DistinctName and DisplayName take 25 bytes and Notice1 to Notice999 take 9882. 588 names
// of 11 bytes then fill 16384 bytes up to Notice1587. That leaves 413 of the 2000 unseen, as the
// load message says.
void TestMainWindowChanges::noticesTheNotifierCannotSeeStayInPlace() {
    QByteArray many = "[Soft1]\r\nDistinctName=One\r\nDisplayName=Disp\r\n";
    for (int n = 1; n <= 2000; ++n)
        many += "Notice" + QByteArray::number(n) + "=n" + QByteArray::number(n) + "\r\n";
    many += "Build=2\r\n";
    loadEntry1(many);
    // The list holds DistinctName, DisplayName and Notice1 to Notice1587.
    QCOMPARE(fx->widget<QTreeWidget>("lsvNotice")->topLevelItemCount(), 1587);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("413 件")), qPrintable(fx->dialogs.messages[0].text));

    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    save();
    // The unseen notices and the trailing Build must stay where they were, with only DisplayName
    // rewritten and no further message.
    QCOMPARE(readBytes(file), QByteArray(many).replace("=Disp", "=Mine"));
    QCOMPARE(fx->dialogs.messages.size(), 1);
}

QTEST_MAIN(TestMainWindowChanges)
#include "tst_mainwindow_changes.moc"
