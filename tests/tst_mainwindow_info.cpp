/*
 * Exercises the main window's Info section editor through a MainWindowFixture that init rebuilds
 * for every test around a fresh copy of sample. Each test edits widgets and then saves or cancels
 * through the form's buttons or keys. It reads the file back with IniFile or compares its raw
 * bytes, and checks the dialogs the fixture recorded. Together the tests pin down what a save
 * trims and escapes. Keys the editor does not show and values the author did not touch must come
 * back unchanged, and a refused or failed save must report itself and keep the edits pending.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

// The Info section editor: edits, saving, cancelling, and what a save must never lose.
class TestMainWindowInfo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editLocksListUntilSaved();
    void saveTrimsAndEscapesLineBreaks_data();
    void saveTrimsAndEscapesLineBreaks();
    void upDownStepIsAnEditAndIsSaved();
    void cancelRestoresAndDropsPlaceholders();
    void enterSavesAndEscapeCancelsOnlyWhileEnabled();
    void enterInNoticeBreaksTheLine();
    void failedSaveIsReportedAndKeepsEdits();
    void heldFileIsReportedAndKeepsEdits();
    void textTheFileCannotHoldIsRefused();
    void untouchedTextIsWrittenBackAsRead();
    void untouchedWholeValuesGoBackByteForByte_data();
    void untouchedWholeValuesGoBackByteForByte();
    void editedLongValueIsWrittenAsTyped();
    void utf8FileIsShownAndSavedAsUtf8();

private:
    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// Notice holds the escaped line break "#r" between n1 and n2. Other is a key the editor does not
// show, and every save must keep it.
const QByteArray sample("[Info]\r\nVersion=6\r\nAuthor=a\r\nURL=u\r\nNotice=n1#rn2\r\nOther=x\r\n[Soft1]\r\n"
                        "DistinctName=one\r\n");
}

void TestMainWindowInfo::init() {
    fx = std::make_unique<MainWindowFixture>();
    // startWithFile writes sample under info/update.inf and returns its full path, which the
    // checks read back.
    file = fx->startWithFile(sample, QStringLiteral("info/update.inf"));
}

void TestMainWindowInfo::cleanup() {
    fx.reset();
}

void TestMainWindowInfo::editLocksListUntilSaved() {
    // A loaded field shows its beginning; the author goes to the end to append.
    QTest::keyClick(fx->widget<QLineEdit>("edtAuthor"), Qt::Key_End);
    QTest::keyClicks(fx->widget<QLineEdit>("edtAuthor"), QStringLiteral("b"));
    QVERIFY(fx->form->isModified());
    QVERIFY(fx->widget<QPushButton>("btnSetInfo")->isEnabled());
    QVERIFY(fx->widget<QPushButton>("btnCancelInfo")->isEnabled());
    QVERIFY(!fx->list()->isEnabled());

    // Saving clears the modified state and disables both buttons again, which is what unlocks the
    // list.
    QTest::mouseClick(fx->widget<QPushButton>("btnSetInfo"), Qt::LeftButton);
    QVERIFY(!fx->form->isModified());
    QVERIFY(!fx->widget<QPushButton>("btnSetInfo")->isEnabled());
    QVERIFY(!fx->widget<QPushButton>("btnCancelInfo")->isEnabled());
    QVERIFY(fx->list()->isEnabled());
    // The loaded "a" plus the typed "b", read back as raw bytes.
    QCOMPARE(IniFile(file).ReadString("Info", "Author", {}), QByteArray("ab"));
}

void TestMainWindowInfo::saveTrimsAndEscapesLineBreaks_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("storedAuthor");
    QTest::addColumn<QByteArray>("storedNotice");
    // Plain blanks around the author are trimmed and the rest is stored through sjis. The
    // full-width U+3000 spaces in the next row are kept.
    QTest::newRow("blanks around") << QStringLiteral("  作者 ") << QStringLiteral("x") << sjis(QStringLiteral("作者"))
                                   << QByteArray("x");
    QTest::newRow("full-width space kept") << QStringLiteral("\u3000作者\u3000") << QStringLiteral("x")
                                           << sjis(QStringLiteral("\u3000作者\u3000")) << QByteArray("x");
    // Each newline becomes "#r" on save, and blanks at the ends of the whole text and trailing
    // empty lines go. An empty line between two others stays as "#r#r", and text made only of
    // blank lines stores an empty value.
    QTest::newRow("three lines, trailing blank lines dropped")
        << QStringLiteral("a") << QStringLiteral(" l1\nl2\nl3 \n\n") << QByteArray("a") << QByteArray("l1#rl2#rl3");
    QTest::newRow("blank line between") << QStringLiteral("a") << QStringLiteral("l1\n\nl2") << QByteArray("a")
                                        << QByteArray("l1#r#rl2");
    QTest::newRow("only blank lines") << QStringLiteral("a") << QStringLiteral("\n \n") << QByteArray("a")
                                      << QByteArray();
    // A "#r" the author types is stored as typed, not escaped again.
    QTest::newRow("typed escape kept") << QStringLiteral("a") << QStringLiteral("x#ry") << QByteArray("a")
                                       << QByteArray("x#ry");
}

void TestMainWindowInfo::saveTrimsAndEscapesLineBreaks() {
    QFETCH(QString, author);
    QFETCH(QString, notice);
    fx->widget<QLineEdit>("edtAuthor")->setText(author);
    fx->widget<QPlainTextEdit>("memNotice")->setPlainText(notice);
    fx->form->btnSetInfoClick();

    const IniFile saved(file);
    QTEST(saved.ReadString("Info", "Author", {}), "storedAuthor");
    QTEST(saved.ReadString("Info", "Notice", {}), "storedNotice");
    // The Other key, which the editor does not show, must come through the save untouched.
    QCOMPARE(saved.ReadString("Info", "Other", {}), QByteArray("x"));
    // Trimming only affects what is written; the field still shows the text as it was set.
    QCOMPARE(fx->widget<QLineEdit>("edtAuthor")->text(), author);
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowInfo::upDownStepIsAnEditAndIsSaved() {
    auto* version = fx->widget<QLineEdit>("edtWMXVer");
    version->setFocus();
    // The Up arrow steps the loaded version 6 to 7 and counts as an edit, so the save writes "7".
    QTest::keyClick(version, Qt::Key_Up);
    QCOMPARE(version->text(), QStringLiteral("7"));
    QVERIFY(fx->form->isModified());
    fx->form->btnSetInfoClick();
    QCOMPARE(IniFile(file).ReadString("Info", "Version", {}), QByteArray("7"));
}

void TestMainWindowInfo::cancelRestoresAndDropsPlaceholders() {
    // Adding a soft entry puts a placeholder row in the list, taking it from 2 rows to 3.
    // Cancelling the Info edit removes that row again.
    fx->form->btnAddSoftClick();
    QCOMPARE(fx->list()->count(), 3);
    fx->widget<QLineEdit>("edtURL")->setText(QStringLiteral("changed"));
    QTest::mouseClick(fx->widget<QPushButton>("btnCancelInfo"), Qt::LeftButton);
    QCOMPARE(fx->widget<QLineEdit>("edtURL")->text(), QStringLiteral("u"));
    QCOMPARE(fx->list()->count(), 2);
    QVERIFY(!fx->form->isModified());
    QCOMPARE(readBytes(file), sample);
}

void TestMainWindowInfo::enterSavesAndEscapeCancelsOnlyWhileEnabled() {
    auto* author = fx->widget<QLineEdit>("edtAuthor");
    author->setFocus();
    // With no pending edit, Return saves nothing and the file still matches sample.
    QTest::keyClick(author, Qt::Key_Return);
    QCOMPARE(readBytes(file), sample);

    QTest::keyClicks(author, QStringLiteral("z"));
    // The Escape below asks to confirm discarding the edit. The queued Yes accepts, which restores
    // "a".
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    QTest::keyClick(author, Qt::Key_Escape);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("変更の破棄を確認"));
    QVERIFY(!fx->form->isModified());
    QCOMPARE(author->text(), QStringLiteral("a"));

    author->setFocus();
    // Moves the cursor to the end so "y" is appended to "a" rather than typed before it.
    QTest::keyClick(author, Qt::Key_End);
    QTest::keyClicks(author, QStringLiteral("y"));
    QTest::keyClick(author, Qt::Key_Return);
    QVERIFY(!fx->form->isModified());
    QCOMPARE(IniFile(file).ReadString("Info", "Author", {}), QByteArray("ay"));
}

void TestMainWindowInfo::enterInNoticeBreaksTheLine() {
    auto* notice = fx->widget<QPlainTextEdit>("memNotice");
    notice->setFocus();
    notice->moveCursor(QTextCursor::End);
    // In the multi-line notice, Return inserts a line break instead of saving, so the file stays
    // as sample.
    QTest::keyClick(notice, Qt::Key_Return);
    QTest::keyClicks(notice, QStringLiteral("n3"));
    QCOMPARE(notice->toPlainText(), QStringLiteral("n1\nn2\nn3"));
    QCOMPARE(readBytes(file), sample);
}

void TestMainWindowInfo::failedSaveIsReportedAndKeepsEdits() {
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("edited"));
    makeReadOnly(file);
    {
        // The save runs only while this FileAccessAsNobody object lives, against a file already
        // made read-only.
        FileAccessAsNobody nobody;
        fx->form->btnSetInfoClick();
    }
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Error);
    // The error box is owned by the form.
    QCOMPARE(fx->dialogs.messages[0].owner, fx->form.get());
    QVERIFY(fx->dialogs.messages[0].text.contains(file));
    QVERIFY(fx->form->isModified());
    QVERIFY(fx->widget<QPushButton>("btnSetInfo")->isEnabled());
    QVERIFY(fx->widget<QPushButton>("btnCancelInfo")->isEnabled());
    QCOMPARE(fx->widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("edited"));
}

// Another program that holds the file's lock does not freeze the window: the save gives
// up after the wait, says so in Japanese, and keeps the edits for another try.
void TestMainWindowInfo::heldFileIsReportedAndKeepsEdits() {
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("edited"));
    // Gives the fixture folder, the info folder and the file mode 0755 before LockHolder takes the
    // file's lock.
    for (const QString& path : {fx->path(QString()), fx->path(QStringLiteral("info")), file})
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    const LockHolder reader(QFile::encodeName(file));
    QVERIFY(reader.holding());
    // Shortens the lock wait to 100 ms for this one save. It is set back to standardLockWait
    // before any check runs, so a failing check cannot leave later tests with the short wait.
    IniFile::setDefaultLockWait(std::chrono::milliseconds(100));
    {
        const StepWatchdog watchdog("saving a file another program holds", std::chrono::seconds(20));
        fx->form->btnSetInfoClick();
    }
    IniFile::setDefaultLockWait(IniFile::standardLockWait);
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("保存の失敗"));
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("他のプログラムがこのファイルを使用中です")),
             qPrintable(fx->dialogs.messages[0].text));
    QVERIFY(fx->dialogs.messages[0].text.contains(file));
    QVERIFY(fx->form->isModified());
    QVERIFY(fx->widget<QPushButton>("btnSetInfo")->isEnabled());
    QCOMPARE(fx->widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("edited"));
}

void TestMainWindowInfo::textTheFileCannotHoldIsRefused() {
    // U+1F600 has no code page 932 form, so the save is refused with a warning naming the URL
    // field and nothing is written.
    fx->widget<QLineEdit>("edtURL")->setText(QStringLiteral("smile \U0001F600"));
    fx->form->btnSetInfoClick();
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("URL")));
    QVERIFY(fx->form->isModified());
    QCOMPARE(fx->widget<QLineEdit>("edtURL")->text(), QStringLiteral("smile \U0001F600"));
}

void TestMainWindowInfo::untouchedTextIsWrittenBackAsRead() {
    // 0x8790 and 0x81E0 both show as U+2252; 0xFF is no code page 932 byte at all.
    const QByteArray author("\x87\x90 and \xFF");
    const QByteArray content = "[Info]\r\nVersion=6\r\nAuthor=" + author + "\r\nNotice=\x87\x90#rb\r\n";
    fx->open(fx->writeInf(content, QStringLiteral("bytes.inf")));
    // Only URL is edited, so Author and Notice must go back with the exact bytes read, including
    // ones that would not survive conversion to text and back.
    fx->widget<QLineEdit>("edtURL")->setText(QStringLiteral("new"));
    fx->form->btnSetInfoClick();

    const IniFile saved(fx->path(QStringLiteral("bytes.inf")));
    QCOMPARE(saved.ReadString("Info", "Author", {}), author);
    QCOMPARE(saved.ReadString("Info", "Notice", {}), QByteArray("\x87\x90#rb"));
    QCOMPARE(saved.ReadString("Info", "URL", {}), QByteArray("new"));
}

void TestMainWindowInfo::untouchedWholeValuesGoBackByteForByte_data() {
    QTest::addColumn<QByteArray>("author");
    QTest::addColumn<QByteArray>("notice");

    QTest::newRow("upper-case escape") << QByteArray("a") << QByteArray("a#Rb");
    QTest::newRow("escapes at the ends") << QByteArray("a") << QByteArray("#ra#r");
    QTest::newRow("escape after a hash") << QByteArray("a") << QByteArray("a##rb");
    QTest::newRow("lone cr in the notice line") << QByteArray("a") << QByteArray("a\rb");
    QTest::newRow("lone lf in the notice line") << QByteArray("a") << QByteArray("a\nb");
    // 5000 and 3000 bytes, both beyond the 2047 characters the field shows.
    QTest::newRow("values longer than 2047 bytes") << QByteArray(5000, 'a') << QByteArray(3000, 'n') + "#rend";
}

void TestMainWindowInfo::untouchedWholeValuesGoBackByteForByte() {
    QFETCH(QByteArray, author);
    QFETCH(QByteArray, notice);
    const QByteArray content = "[Info]\r\nVersion=6\r\nAuthor=" + author + "\r\nURL=u\r\nNotice=" + notice + "\r\n";
    const QString path = fx->writeInf(content, QStringLiteral("whole.inf"));
    fx->open(path);
    // The field holds at most 2047 characters, so 5000 a's show as 2047. The untouched value still
    // goes back with all 5000 bytes.
    QCOMPARE(fx->widget<QLineEdit>("edtAuthor")->text().size(), qMin(author.size(), qsizetype(2047)));
    fx->widget<QLineEdit>("edtURL")->setText(QStringLiteral("v"));
    fx->form->btnSetInfoClick();
    QVERIFY(!fx->form->isModified());
    // The whole file is compared. The escapes, the lone CR or LF and the long values must all
    // reappear unchanged beside the new URL.
    QCOMPARE(readBytes(path), "[Info]\r\nVersion=6\r\nAuthor=" + author + "\r\nURL=v\r\nNotice=" + notice + "\r\n");
}

void TestMainWindowInfo::editedLongValueIsWrittenAsTyped() {
    const QString path = fx->writeInf("[Info]\r\nAuthor=" + QByteArray(5000, 'a') + "\r\n", QStringLiteral("long.inf"));
    fx->open(path);
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("typed"));
    fx->form->btnSetInfoClick();
    // Once edited, the 5000-byte value is replaced by the typed text rather than kept from the
    // file.
    QCOMPARE(IniFile(path).ReadString("Info", "Author", {}), QByteArray("typed"));
}

void TestMainWindowInfo::utf8FileIsShownAndSavedAsUtf8() {
    auto content = [](const QString& url) {
        // The content starts with a UTF-8 byte order mark. The untouched Notice " n " must keep
        // its surrounding blanks.
        return "\xEF\xBB\xBF[Info]\r\nVersion=6\r\nAuthor=" + QStringLiteral("テスト").toUtf8() +
               "\r\nURL=" + url.toUtf8() + "\r\nNotice= n \r\n";
    };
    const QString path = fx->writeInf(content(QStringLiteral("u")), QStringLiteral("utf8.inf"));
    fx->open(path);
    QCOMPARE(fx->widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("テスト"));
    fx->widget<QLineEdit>("edtURL")->setText(QStringLiteral("ゾーン"));
    fx->form->btnSetInfoClick();
    QVERIFY(fx->dialogs.messages.isEmpty());
    // The saved bytes must equal the same content with only the URL changed, byte order mark
    // included.
    QCOMPARE(readBytes(path), content(QStringLiteral("ゾーン")));
}

QTEST_MAIN(TestMainWindowInfo)
#include "tst_mainwindow_info.moc"
