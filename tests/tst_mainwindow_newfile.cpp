/*
 * Checks every way the main window creates an update information file, or copies the open one
 * elsewhere, with file dialogs and questions answered ahead of time through fx->dialogs. The "..."
 * button and the path field ask before creating a name that names no file. The New File action
 * chooses the name in a save dialog and asks nothing, but refuses a name already in use. A created
 * file holds newFileBytes, and the window then shows it open with only its [Info] row. Save As
 * writes the open file's bytes to the new name, asks before replacing another file, and from then
 * on edits the copy.
 */
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// A new file from nothing, by the "..." dialog, by a typed name or from the file menu,
// and the open file saved under a new name: afterwards it is open like any other.
class TestMainWindowNewFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newNameFromDialog_data();
    void newNameFromDialog();
    void typedNewNameOnEnter();
    void newFileFromMenu();
    void newFileNeverReplacesOne();
    void missingFolderIsReported();
    void createdFileTakesAnEntry();
    void saveAs();
    void saveAsOverAnotherFileAsks_data();
    void saveAsOverAnotherFileAsks();
    void fileMenuWaitsForPendingEdits();

private:
    // Paths appear in messages and in the path field with native separators, so expectations go
    // through the same conversion.
    QString shown(const QString& path) const { return QDir::toNativeSeparators(path); }
    QLineEdit* pathField() const { return fx->widget<QLineEdit>("edtUpfile"); }
    // Null when no action has that name, so tests that depend on it check it first.
    QAction* action(const char* name) const { return fx->form->findChild<QAction*>(QString::fromLatin1(name)); }
    // The [Info] group is visible only while a file is open.
    bool infoShown() const { return fx->widget<QGroupBox>("grpInfo")->isVisible(); }

    std::unique_ptr<MainWindowFixture> fx;
};

namespace {
// Exactly what a freshly created file must hold: [Info] with version 6 and empty Author, URL and
// Notice.
const QByteArray newFileBytes = "[Info]\r\nVersion=6\r\nAuthor=\r\nURL=\r\nNotice=\r\n";
// An existing file with an [Info] row and one entry, two list rows in all.
const QByteArray sample = "[Info]\r\nVersion=6\r\nAuthor=me\r\n[Soft1]\r\nDistinctName=App\r\nBuild=3\r\n";
} // namespace

void TestMainWindowNewFile::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
}

void TestMainWindowNewFile::cleanup() {
    fx.reset();
}

void TestMainWindowNewFile::newNameFromDialog_data() {
    QTest::addColumn<MessageAnswer>("answer");
    // Yes creates the file; No must leave neither a file nor a path behind.
    QTest::newRow("created") << MessageAnswer::Yes;
    QTest::newRow("declined") << MessageAnswer::No;
}

void TestMainWindowNewFile::newNameFromDialog() {
    QFETCH(MessageAnswer, answer);
    const QString target = fx->path(QStringLiteral("first.inf"));
    // Answers queued before the click are taken by the next file dialog and the next question.
    fx->dialogs.chooseNextFile(target);
    fx->dialogs.answerNextMessage(answer);

    fx->form->btnSelFileClick();

    QCOMPARE(fx->dialogs.fileDialogs.size(), 1);
    // The dialog lets a name that names no file be chosen, so the question can follow.
    QVERIFY(!fx->dialogs.fileDialogs[0].fileMustExist);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::YesNo);
    QVERIFY(fx->dialogs.messages[0].text.contains(shown(target)));
    if (answer == MessageAnswer::No) {
        QVERIFY(!QFileInfo::exists(target));
        // Declining leaves the path field empty, so no half-opened file remains.
        QCOMPARE(pathField()->text(), QString());
        return;
    }
    QCOMPARE(readBytes(target), newFileBytes);
    QCOMPARE(pathField()->text(), shown(target));
    QVERIFY(infoShown());
    QCOMPARE(fx->rows(), QStringList{QStringLiteral("[Info] セクション")});
    // The created file is loaded back like any other: its Version=6 appears in the version field.
    QCOMPARE(fx->widget<QLineEdit>("edtWMXVer")->text(), QStringLiteral("6"));
}

void TestMainWindowNewFile::typedNewNameOnEnter() {
    const QString target = fx->path(QStringLiteral("typed.inf"));
    pathField()->setFocus();
    QTest::keyClicks(pathField(), target);
    QVERIFY(fx->dialogs.messages.isEmpty()); // nothing is asked while typing
    QVERIFY(!QFileInfo::exists(target));

    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    // Enter settles the typed name and asks once whether to create it.
    QTest::keyClick(pathField(), Qt::Key_Return);

    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(readBytes(target), newFileBytes);
    QVERIFY(infoShown());
    // Creating counts as no edit: the window is not modified afterwards.
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowNewFile::newFileFromMenu() {
    const QString existing = fx->writeInf(sample);
    fx->open(existing);
    const QString target = fx->path(QStringLiteral("menu.inf"));
    fx->dialogs.chooseNextFile(target);

    QVERIFY(action("actNewFile"));
    action("actNewFile")->trigger();

    QCOMPARE(fx->dialogs.fileDialogs.size(), 1);
    // The menu picks the name in a save dialog, so no creation question follows.
    QVERIFY(fx->dialogs.fileDialogs[0].saving);
    QVERIFY(fx->dialogs.messages.isEmpty());
    QCOMPARE(readBytes(target), newFileBytes);
    QCOMPARE(pathField()->text(), shown(target));
    QCOMPARE(fx->rows().size(), 1);
    // The file open before stays untouched while the window moves to the new one, which lists only
    // its [Info] row.
    QCOMPARE(readBytes(existing), sample);
}

void TestMainWindowNewFile::newFileNeverReplacesOne() {
    const QString existing = fx->writeInf(sample);
    // The save dialog returns the name of a file that already exists.
    fx->dialogs.chooseNextFile(existing);
    action("actNewFile")->trigger();

    QCOMPARE(readBytes(existing), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Error);
    QVERIFY(fx->dialogs.messages[0].text.contains(shown(existing)));
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("同じ名前のファイルが既にあります")));
    // After the refusal the path field stays empty, so nothing is opened.
    QCOMPARE(pathField()->text(), QString());
}

void TestMainWindowNewFile::missingFolderIsReported() {
    // The folder is never made, so creating the file must fail after the question.
    const QString target = fx->path(QStringLiteral("no-such-folder/new.inf"));
    fx->dialogs.chooseNextFile(target);
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    fx->form->btnSelFileClick();

    // Message 0 is the creation question answered Yes; message 1 is the error.
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QCOMPARE(fx->dialogs.messages[1].icon, MessageIcon::Error);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!infoShown());
}

// The new file is open like any other: no placeholder trick is needed for its first entry.
void TestMainWindowNewFile::createdFileTakesAnEntry() {
    const QString target = fx->path(QStringLiteral("entry.inf"));
    fx->dialogs.chooseNextFile(target);
    action("actNewFile")->trigger();

    // Adds an entry to the new file; it becomes row 1 of the list.
    fx->form->btnAddSoftClick();
    fx->clickRow(1);
    fx->widget<QLineEdit>("edtDistinct")->setText(QStringLiteral("First"));
    fx->widget<QPushButton>("btnSetSoft")->click();

    const QByteArray written = readBytes(target);
    QVERIFY2(written.startsWith(newFileBytes), written.constData());
    // The entry is written after the created content as Soft1, the file's first software section.
    QVERIFY2(written.contains("\r\n[Soft1]\r\nDistinctName=First\r\n"), written.constData());
    // The list names an entry by its number and DistinctName, so it shows 1. First.
    QCOMPARE(fx->rows(), (QStringList{QStringLiteral("[Info] セクション"), QStringLiteral("1. First")}));
}

void TestMainWindowNewFile::saveAs() {
    const QString original = fx->writeInf(sample);
    fx->open(original);
    const QString copy = fx->path(QStringLiteral("copy/published.inf"));
    // The target folder must exist, since a missing folder makes creation fail.
    QDir().mkpath(QFileInfo(copy).absolutePath());
    fx->dialogs.chooseNextFile(copy);

    QVERIFY(action("actSaveAs"));
    action("actSaveAs")->trigger();

    QCOMPARE(fx->dialogs.fileDialogs.size(), 1);
    QVERIFY(fx->dialogs.fileDialogs[0].saving);
    QCOMPARE(fx->dialogs.fileDialogs[0].fileName, QStringLiteral("update.inf"));
    QCOMPARE(readBytes(copy), sample);
    // The copy holds the original's bytes, and the original is left as it was.
    QCOMPARE(readBytes(original), sample);
    QCOMPARE(pathField()->text(), shown(copy));
    // The window now shows the copy, with the same two rows.
    QCOMPARE(fx->rows().size(), 2);

    // From now on the copy is the file that is edited.
    fx->form->lstContentClick();
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("you"));
    fx->widget<QPushButton>("btnSetInfo")->click();
    // The saved edit lands in the copy only.
    QVERIFY(readBytes(copy).contains("Author=you"));
    QCOMPARE(readBytes(original), sample);
}

void TestMainWindowNewFile::saveAsOverAnotherFileAsks_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("replaced") << MessageAnswer::Yes;
    QTest::newRow("kept") << MessageAnswer::No;
}

void TestMainWindowNewFile::saveAsOverAnotherFileAsks() {
    QFETCH(MessageAnswer, answer);
    const QString original = fx->writeInf(sample);
    // A second file that the dialog will pick as the Save As target.
    const QString other = fx->writeInf("[Info]\r\nAuthor=other\r\n", QStringLiteral("other.inf"));
    fx->open(original);
    fx->dialogs.chooseNextFile(other);
    fx->dialogs.answerNextMessage(answer);

    action("actSaveAs")->trigger();

    QCOMPARE(fx->dialogs.messages.size(), 1);
    // Replacing is never the default: No is.
    QCOMPARE(fx->dialogs.messages[0].defaultAnswer, MessageAnswer::No);
    // Yes replaces other with the original's bytes and switches the window to it; No leaves both
    // files as they were and stays on original.
    QCOMPARE(readBytes(other), answer == MessageAnswer::Yes ? sample : QByteArray("[Info]\r\nAuthor=other\r\n"));
    QCOMPARE(pathField()->text(), shown(answer == MessageAnswer::Yes ? other : original));
}

void TestMainWindowNewFile::fileMenuWaitsForPendingEdits() {
    fx->open(fx->writeInf(sample));
    auto* button = fx->widget<QPushButton>("btnFile");
    QVERIFY(button->isEnabled());
    QVERIFY(button->menu());
    QCOMPARE(button->text(), QStringLiteral("ファイル(&F)"));
    // An unsaved edit disables the file menu button until the edit is saved or cancelled.
    fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("changed"));
    QVERIFY(!button->isEnabled());
    // Cancelling the [Info] edit enables it again.
    fx->widget<QPushButton>("btnCancelInfo")->click();
    QVERIFY(button->isEnabled());
}

QTEST_MAIN(TestMainWindowNewFile)
#include "tst_mainwindow_newfile.moc"
