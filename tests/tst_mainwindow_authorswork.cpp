/*
 * Drives the main window through a fixture, using real mouse and key events as well as direct
 * handler calls, then checks the file on disk and the form's state. init writes a sample with an
 * Info section and three Soft entries under work/update.inf and opens it, so each test and data
 * row starts from that same loaded file; cleanup destroys the fixture. The fixture's dialogs
 * object records each message the form raises and answers it with what answerNextMessage queued.
 * Tests can therefore assert how many questions were asked and with which caption, buttons and
 * default. Saved results are read back with IniFile or as raw bytes.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// What the author did stays what he did: a save goes to the entry he loaded, typed work
// is not dropped unasked, the path opens a file only when he has finished naming it,
// every state has a way out, and after a save he is where he was.
class TestMainWindowAuthorsWork : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void otherMouseButtonsDoNotMoveTheList_data();
    void otherMouseButtonsDoNotMoveTheList();
    void rowPressedAndLetGoOffTheRowsIsLoaded();
    void saveGoesToTheLoadedEntryWhateverTheHighlight();
    void keptEditsKeepTheirRow();
    void typedNoticeIsAddedOnSave_data();
    void typedNoticeIsAddedOnSave();
    void escapeWithEditsAsks_data();
    void escapeWithEditsAsks();
    void wmxVersionSavedIsTheOneShown_data();
    void wmxVersionSavedIsTheOneShown();
    void typedPathOpensOnlyWhenSettled_data();
    void typedPathOpensOnlyWhenSettled();
    void typedPathWaitsForAnOpenDialog();
    void cancelWithoutAFileEndsClean_data();
    void cancelWithoutAFileEndsClean();
    void failedSaveLeavesThePathToMend();
    void saveKeepsTheEntryAndTheScroll();
    void infoSaveIsShown();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QGroupBox* group(const char* name) const { return fx->widget<QGroupBox>(name); }
    // findChild returns null when the form has no timer of that name; the tests check for that
    // with QVERIFY before using the timer.
    QTimer* pathSettleTimer() const { return fx->form->findChild<QTimer*>(QStringLiteral("tmrUpfileSettle")); }
    // Focus into the field and its whole text replaced by what the author types.
    void typeInto(QLineEdit* field, const QString& text);
    // A path typed key by key into the empty path field.
    void typePath(const QString& path);

    // Made new in init and destroyed in cleanup, so each test and data row works on its own window
    // and files.
    std::unique_ptr<MainWindowFixture> fx;
    // Path of the file the window has open; saveKeepsTheEntryAndTheScroll points it at a longer
    // file of its own.
    QString file;
};

namespace {
// Row 0 of the list is the Info section, and rows 1 to 3 are Soft1 to Soft3; only Soft1 and Soft2
// carry a Notice. Tests compare the file with these exact bytes, CRLF endings included, to prove
// that nothing was written.
const QByteArray sample = "[Info]\r\nVersion=8\r\nAuthor=a\r\n"
                          "[Soft1]\r\nDistinctName=one\r\nBuild=1\r\nNotice=n1\r\n"
                          "[Soft2]\r\nDistinctName=two\r\nBuild=2\r\nNotice=n2\r\n"
                          "[Soft3]\r\nDistinctName=three\r\nBuild=3\r\n";

// Builds an Info section with Version=6, followed by count numbered entries. For count 2 the
// entries are Soft1 with DistinctName=e1 and Build=1, then Soft2 with e2 and 2.
QByteArray entries(int count) {
    QByteArray bytes = "[Info]\r\nVersion=6\r\n";
    for (int i = 1; i <= count; ++i)
        bytes += "[Soft" + QByteArray::number(i) + "]\r\nDistinctName=e" + QByteArray::number(i) +
                 "\r\nBuild=" + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Splitting on LF leaves a CR at the end of each line, which does not affect startsWith. The count
// covers the whole file in any section, so a line written twice counts 2.
qsizetype linesStartingWith(const QByteArray& bytes, const QByteArray& start) {
    qsizetype count = 0;
    for (const QByteArray& line : bytes.split('\n'))
        count += line.startsWith(start) ? 1 : 0;
    return count;
}
} // namespace

void TestMainWindowAuthorsWork::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    // The sample is written under the fixture's folder in work, which the rename tests move and
    // restore.
    file = fx->writeInf(sample, QStringLiteral("work/update.inf"));
    fx->open(file);
}

void TestMainWindowAuthorsWork::cleanup() {
    fx.reset();
}

// selectAll then Backspace clears the field by keystroke, and keyClicks types the text one key at
// a time, so the form sees the same edit signals as when the author types. An empty text leaves
// the field cleared.
void TestMainWindowAuthorsWork::typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// One keyClicks call per character makes the text pass through each shorter prefix in turn, the
// way a path grows while it is typed.
void TestMainWindowAuthorsWork::typePath(const QString& path) {
    auto* field = edit("edtUpfile");
    field->setFocus();
    for (const QChar c : path)
        QTest::keyClicks(field, QString(c));
    QCOMPARE(field->text(), path);
}

void TestMainWindowAuthorsWork::otherMouseButtonsDoNotMoveTheList_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("row");
    QTest::newRow("right button on another entry") << Qt::RightButton << 2;
    QTest::newRow("middle button on another entry") << Qt::MiddleButton << 2;
    QTest::newRow("right button on the Info row") << Qt::RightButton << 0;
    QTest::newRow("middle button on the Info row") << Qt::MiddleButton << 0;
}

void TestMainWindowAuthorsWork::otherMouseButtonsDoNotMoveTheList() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, row);
    // A left click first loads row 1, Soft1, before the other button is tried elsewhere.
    fx->clickRow(1);
    const QRect rect = fx->list()->visualItemRect(fx->list()->item(row));
    QTest::mouseClick(fx->list()->viewport(), button, {}, rect.center());
    // Neither the highlight nor the loaded entry follows the other button.
    QCOMPARE(fx->list()->currentRow(), 1);
    QCOMPARE(group("grpSoft")->title(), QStringLiteral("Soft セクション1"));

    edit("edtDistinct")->setText(QStringLiteral("renamed"));
    // The save after the stray click must land in Soft1 alone: Soft2 keeps its values, no Soft0
    // section appears and no message is raised.
    fx->form->btnSetSoftClick();
    const IniFile saved(file);
    QCOMPARE(saved.ReadString("Soft1", "DistinctName", {}), QByteArray("renamed"));
    QCOMPARE(saved.ReadString("Soft2", "DistinctName", {}), QByteArray("two"));
    QCOMPARE(saved.ReadString("Soft2", "Build", {}), QByteArray("2"));
    QVERIFY(!saved.SectionExists("Soft0"));
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowAuthorsWork::rowPressedAndLetGoOffTheRowsIsLoaded() {
    fx->clickRow(1);
    QWidget* viewport = fx->list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, fx->list()->visualItemRect(fx->list()->item(2)).center());
    // A point five pixels in and three above the viewport's lower edge lies below the four rows;
    // the QVERIFY confirms that no item is there before the release relies on it.
    const QPoint belowTheRows(5, viewport->height() - 3);
    QVERIFY(!fx->list()->itemAt(belowTheRows));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, belowTheRows);
    // The left press on row 2 decides which entry loads; releasing the button elsewhere does not
    // undo the load.
    QCOMPARE(fx->list()->currentRow(), 2);
    QCOMPARE(group("grpSoft")->title(), QStringLiteral("Soft セクション2"));
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("two"));
}

void TestMainWindowAuthorsWork::saveGoesToTheLoadedEntryWhateverTheHighlight() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("shown"));
    // setCurrentRow moves only the highlight and does not run the click handler. Soft1 therefore
    // stays the loaded entry and takes the save, and Soft2 gets no DisplayName.
    fx->list()->setCurrentRow(2);
    fx->form->btnSetSoftClick();
    const IniFile saved(file);
    QCOMPARE(saved.ReadString("Soft1", "DisplayName", {}), QByteArray("shown"));
    QVERIFY(!saved.ValueExists("Soft2", "DisplayName"));
    QCOMPARE(saved.ReadString("Soft2", "DistinctName", {}), QByteArray("two"));
    QCOMPARE(saved.ReadString("Soft2", "Notice", {}), QByteArray("n2"));
}

void TestMainWindowAuthorsWork::keptEditsKeepTheirRow() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("pending"));
    // The highlight moves to row 3 while an edit is pending, then the click handler runs and asks
    // once. Answering No keeps the pending text and puts the highlight back on row 1.
    fx->list()->setCurrentRow(3);
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    fx->form->lstContentClick();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->list()->currentRow(), 1);
    QCOMPARE(group("grpSoft")->title(), QStringLiteral("Soft セクション1"));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("pending"));
}

void TestMainWindowAuthorsWork::typedNoticeIsAddedOnSave_data() {
    QTest::addColumn<bool>("addedWithArrow");
    QTest::newRow("typed, not added") << false;
    QTest::newRow("typed and added with the arrow") << true;
}

void TestMainWindowAuthorsWork::typedNoticeIsAddedOnSave() {
    QFETCH(bool, addedWithArrow);
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("d"));
    // The notice fields are filled by keystrokes; without the arrow button, the typed notice is
    // still waiting when the save runs.
    typeInto(edit("edtBuild"), QStringLiteral("7"));
    typeInto(edit("edtMes"), QStringLiteral("typed"));
    if (addedWithArrow)
        QTest::mouseClick(fx->widget<QPushButton>("btnAdd"), Qt::LeftButton);
    fx->form->btnSetSoftClick();

    const QByteArray bytes = readBytes(file);
    // Build 7 and text typed give the line Notice7=typed, and there must be exactly one such line
    // in either row. The save adds a typed notice that was never added, and does not add a second
    // copy of one the arrow already added. The entry's own Notice line stays as it was.
    QCOMPARE(linesStartingWith(bytes, "Notice7=typed"), 1);
    QCOMPARE(IniFile(file).ReadString("Soft1", "Notice", {}), QByteArray("n1"));
    QVERIFY(!fx->form->isModified());
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowAuthorsWork::escapeWithEditsAsks_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<MessageAnswer>("answer");
    // Row 0 edits a field of the Info group and row 1 a field of Soft1; Yes means discard and No
    // means keep.
    QTest::newRow("info, keep") << 0 << QStringLiteral("edtAuthor") << MessageAnswer::No;
    QTest::newRow("info, discard") << 0 << QStringLiteral("edtAuthor") << MessageAnswer::Yes;
    QTest::newRow("soft, keep") << 1 << QStringLiteral("edtDisplay") << MessageAnswer::No;
    QTest::newRow("soft, discard") << 1 << QStringLiteral("edtDisplay") << MessageAnswer::Yes;
}

void TestMainWindowAuthorsWork::escapeWithEditsAsks() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(MessageAnswer, answer);
    if (row > 0)
        fx->clickRow(row);
    QLineEdit* typed = edit(field.toLatin1().constData());
    const QString before = typed->text();
    typeInto(typed, QStringLiteral("kept"));
    fx->dialogs.answerNextMessage(answer);
    // Escape goes to the field that has focus after typeInto.
    QTest::keyClick(typed, Qt::Key_Escape);

    QCOMPARE(fx->dialogs.messages.size(), 1);
    const MessageRequest& question = fx->dialogs.messages[0];
    QCOMPARE(question.caption, QStringLiteral("変更の破棄を確認"));
    QCOMPARE(question.buttons, MessageButtons::YesNo);
    // The question defaults to No, so pressing Enter by accident keeps the work.
    QCOMPARE(question.defaultAnswer, MessageAnswer::No);
    const bool discarded = answer == MessageAnswer::Yes;
    // Yes restores the text the field had before typing and clears the modified state; No keeps
    // both. The file is unchanged in all four rows.
    QCOMPARE(typed->text(), discarded ? before : QStringLiteral("kept"));
    QCOMPARE(fx->form->isModified(), !discarded);
    QCOMPARE(readBytes(file), sample);

    // Without edits Escape has nothing to throw away and asks nothing.
    if (!discarded && row > 0)
        fx->form->btnCancelSoftClick();
    else if (!discarded)
        fx->form->btnCancelInfoClick();
    // By this point every row has no edits, cleared either by the Yes answer or by the cancel
    // handler, so the message count must stay at one.
    QTest::keyClick(typed, Qt::Key_Escape);
    QCOMPARE(fx->dialogs.messages.size(), 1);
}

void TestMainWindowAuthorsWork::wmxVersionSavedIsTheOneShown_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored"); // empty: refused, nothing written
    QTest::newRow("150 is above the range") << QStringLiteral("150") << QByteArray();
    QTest::newRow("5 is below the range") << QStringLiteral("5") << QByteArray();
    QTest::newRow("nothing") << QString() << QByteArray();
    QTest::newRow("0 is below the range") << QStringLiteral("0") << QByteArray();
    QTest::newRow("42 is saved") << QStringLiteral("42") << QByteArray("42");
    QTest::newRow("100 is saved") << QStringLiteral("100") << QByteArray("100");
    QTest::newRow("6 is saved") << QStringLiteral("6") << QByteArray("6");
}

void TestMainWindowAuthorsWork::wmxVersionSavedIsTheOneShown() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    auto* version = edit("edtWMXVer");
    // Typing the text rather than setting it marks the form modified, and a refusal must leave
    // that state in place.
    typeInto(version, typed);
    QCOMPARE(version->text(), typed);
    QVERIFY(fx->form->isModified());
    fx->form->btnSetInfoClick();

    // In refused rows the range is 6 to 100. The file keeps its bytes and one warning names both
    // bounds, while the typed text, the modified state and the focus stay with the field so it can
    // be corrected.
    if (stored.isEmpty()) {
        QCOMPARE(readBytes(file), sample);
        QCOMPARE(fx->dialogs.messages.size(), 1);
        QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
        const QString text = fx->dialogs.messages[0].text;
        QVERIFY2(text.contains(QStringLiteral("6")) && text.contains(QStringLiteral("100")), qPrintable(text));
        QVERIFY(fx->form->isModified());
        QCOMPARE(version->text(), typed);
        QCOMPARE(fx->form->focusWidget(), version);
    } else {
        // Accepted rows write the number as shown; for 42, the sample's Version=8 becomes
        // Version=42.
        QCOMPARE(IniFile(file).ReadString("Info", "Version", {}), stored);
        QCOMPARE(version->text(), QString::fromLatin1(stored));
        QVERIFY(fx->dialogs.messages.isEmpty());
    }
}

void TestMainWindowAuthorsWork::typedPathOpensOnlyWhenSettled_data() {
    QTest::addColumn<QString>("settle");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("leaving the field") << QStringLiteral("leave");
    QTest::newRow("a pause in typing") << QStringLiteral("pause");
}

// On the way to v.inf2 the text names v.inf, whose version would be corrected and whose
// Software key would be deleted if it were opened.
void TestMainWindowAuthorsWork::typedPathOpensOnlyWhenSettled() {
    QFETCH(QString, settle);
    const QByteArray onTheWay = "[Info]\r\nVersion=3\r\nSoftware=x\r\nAuthor=wrong\r\n";
    const QString wrong = fx->writeInf(onTheWay, QStringLiteral("typed/v.inf"));
    const QString meant = fx->writeInf("[Info]\r\nVersion=7\r\nAuthor=meant\r\n", QStringLiteral("typed/v.inf2"));
    // The meant path is the wrong one plus one character, so typing it letter by letter passes
    // through the wrong file's full name.
    QCOMPARE(meant, wrong + QLatin1Char('2'));
    QTimer* timer = pathSettleTimer();
    QVERIFY(timer);
    // The settle delay must lie between 300 and 1000 milliseconds and fire only once per start.
    QVERIFY2(timer->interval() >= 300 && timer->interval() <= 1000, qPrintable(QString::number(timer->interval())));
    QVERIFY(timer->isSingleShot());

    // Opening an empty path leaves no file loaded, so the Info group is hidden and the path field
    // starts empty for typePath.
    fx->open(QString());
    QVERIFY(!group("grpInfo")->isVisible());
    // A zero interval lets the pause row fire as soon as the event loop runs, and only QTRY_VERIFY
    // below runs it.
    if (settle == QLatin1String("pause"))
        timer->setInterval(0);
    typePath(meant);
    // Once the whole path is typed, v.inf still has its exact bytes, no message has appeared and
    // nothing is loaded yet.
    QCOMPARE(readBytes(wrong), onTheWay);
    QVERIFY(fx->dialogs.messages.isEmpty());
    QVERIFY(!group("grpInfo")->isVisible());

    if (settle == QLatin1String("enter")) {
        QTest::keyClick(edit("edtUpfile"), Qt::Key_Return);
    } else if (settle == QLatin1String("leave")) {
        // The window is activated first, so moving focus to btnAbout is a real focus change that
        // takes focus out of the path field.
        fx->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx->form.get()));
        fx->widget<QPushButton>("btnAbout")->setFocus();
    }
    // Enter and leaving settle at once; only the pause waits for the timer.
    if (settle == QLatin1String("pause"))
        QTRY_VERIFY(group("grpInfo")->isVisible());
    QVERIFY(group("grpInfo")->isVisible());
    QCOMPARE(edit("edtAuthor")->text(), QStringLiteral("meant"));
    QCOMPARE(edit("edtWMXVer")->text(), QStringLiteral("7"));
    // The loaded values are v.inf2's, and v.inf is still untouched.
    QCOMPARE(readBytes(wrong), onTheWay);
    QVERIFY(fx->dialogs.messages.isEmpty());
    // The timer is stopped once the path has settled, so it cannot open the file a second time
    // later.
    QVERIFY(!timer->isActive());
}

// A box of another action open while the path settles: that action keeps its file.
void TestMainWindowAuthorsWork::typedPathWaitsForAnOpenDialog() {
    const QString other = fx->writeInf("[Info]\r\nAuthor=other\r\n", QStringLiteral("typed/other.inf"));
    QTimer* timer = pathSettleTimer();
    QVERIFY(timer);
    typeInto(edit("edtUpfile"), other);
    // A modal dialog of the window is open, as when another action has asked the author something.
    QDialog box(fx->form.get());
    box.setModal(true);
    box.show();
    QCOMPARE(QApplication::activeModalWidget(), &box);
    // Calling the settle handler directly while the box is open must not load the typed file. The
    // sample's author a remains, and the timer is running again for a later try.
    fx->form->edtUpfileSettle();
    QCOMPARE(edit("edtAuthor")->text(), QStringLiteral("a"));
    QVERIFY(timer->isActive());

    box.close();
    // With the box closed, the timer restarts at zero interval, so the retry happens on the next
    // event-loop pass and loads other.inf.
    timer->setInterval(0);
    timer->start();
    QTRY_COMPARE(edit("edtAuthor")->text(), QStringLiteral("other"));
}

void TestMainWindowAuthorsWork::cancelWithoutAFileEndsClean_data() {
    QTest::addColumn<QString>("path"); // relative to the test folder, or empty
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("cancel");
    // The list shows only what the path names: the file goes away after the pick.
    QTest::newRow("info, file removed") << QStringLiteral("removed") << 0 << QStringLiteral("edtAuthor")
                                        << QStringLiteral("btnCancelInfo");
    QTest::newRow("info, folder renamed")
        << QStringLiteral("renamed") << 0 << QStringLiteral("edtURL") << QStringLiteral("btnCancelInfo");
    QTest::newRow("soft, file removed") << QStringLiteral("removed") << 1 << QStringLiteral("edtDisplay")
                                        << QStringLiteral("btnCancelSoft");
    QTest::newRow("soft, folder renamed")
        << QStringLiteral("renamed") << 2 << QStringLiteral("edtDisplay") << QStringLiteral("btnCancelSoft");
}

void TestMainWindowAuthorsWork::cancelWithoutAFileEndsClean() {
    QFETCH(QString, path);
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, cancel);
    const bool goesAfterPick = path == QLatin1String("removed") || path == QLatin1String("renamed");
    if (!goesAfterPick)
        fx->open(path.isEmpty() ? QString() : fx->path(path));
    fx->clickRow(row);
    // The bytes are kept before the file is removed so they can be written back later.
    const QByteArray kept = readBytes(file);
    if (path == QLatin1String("removed"))
        QVERIFY(QFile::remove(file));
    if (path == QLatin1String("renamed"))
        QVERIFY(QDir(fx->path(QString())).rename(QStringLiteral("work"), QStringLiteral("moved")));
    edit(field.toLatin1().constData())->setText(QStringLiteral("edited"));
    QVERIFY(fx->form->isModified());
    // Cancel is clicked with no file at the path. It must still clear the modified state and
    // unlock the path field, the browse button and the list.
    QTest::mouseClick(fx->widget<QPushButton>(cancel.toLatin1().constData()), Qt::LeftButton);

    QVERIFY(!fx->form->isModified());
    QVERIFY(edit("edtUpfile")->isEnabled());
    QVERIFY(fx->widget<QPushButton>("btnSelFile")->isEnabled());
    QVERIFY(fx->list()->isEnabled());
    // And the way on works: naming the file again opens it.
    if (goesAfterPick) {
        if (path == QLatin1String("renamed"))
            QVERIFY(QDir(fx->path(QString())).rename(QStringLiteral("moved"), QStringLiteral("work")));
        else
            writeBytes(file, kept);
        // The path is cleared and the same file named again; the reload shows the sample's author
        // and leaves its bytes as they were.
        fx->open(QString());
    }
    fx->open(file);
    QVERIFY(group("grpInfo")->isVisible());
    QCOMPARE(edit("edtAuthor")->text(), QStringLiteral("a"));
    QCOMPARE(readBytes(file), sample);
}

// The folder was renamed after the file was opened: the save fails, and the author can
// still name the file's new place.
void TestMainWindowAuthorsWork::failedSaveLeavesThePathToMend() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("edited"));
    // While edits are pending, the path field is locked.
    QVERIFY(!edit("edtUpfile")->isEnabled());
    QVERIFY(QDir(fx->path(QString())).rename(QStringLiteral("work"), QStringLiteral("moved")));
    const QString moved = fx->path(QStringLiteral("moved/update.inf"));
    // No answers the missing-file message. The edit, the modified state and the text survive the
    // failed save, and the path field and browse button are unlocked for naming the new place.
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    fx->form->btnSetSoftClick();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("ファイルがありません"));
    QVERIFY(fx->form->isModified());
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("edited"));
    QVERIFY(edit("edtUpfile")->isEnabled());
    QVERIFY(fx->widget<QPushButton>("btnSelFile")->isEnabled());

    // Naming another file while edits wait asks first; No keeps the edits and the path.
    typeInto(edit("edtUpfile"), moved);
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    QTest::keyClick(edit("edtUpfile"), Qt::Key_Return);
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QCOMPARE(fx->dialogs.messages[1].caption, QStringLiteral("変更の破棄を確認"));
    QCOMPARE(fx->dialogs.messages[1].defaultAnswer, MessageAnswer::No);
    // No puts the loaded file's path back in the field in place of the typed one.
    QCOMPARE(edit("edtUpfile")->text(), file);
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("edited"));
    QVERIFY(fx->form->isModified());

    typeInto(edit("edtUpfile"), moved);
    // Yes discards the edits and opens the file at its new place. It is the third message, row 1
    // shows the sample's first entry, and the moved file keeps the sample's bytes.
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    QTest::keyClick(edit("edtUpfile"), Qt::Key_Return);
    QCOMPARE(fx->dialogs.messages.size(), 3);
    QVERIFY(!fx->form->isModified());
    QVERIFY(group("grpInfo")->isVisible());
    QCOMPARE(fx->rows().value(1), QStringLiteral("1. one"));
    QCOMPARE(readBytes(moved), sample);
}

void TestMainWindowAuthorsWork::saveKeepsTheEntryAndTheScroll() {
    // Eighty entries make the list taller than its viewport, so loading row 60 scrolls it; a
    // position above zero confirms that.
    file = fx->writeInf(entries(80), QStringLiteral("work/long.inf"));
    fx->open(file);
    fx->clickRow(60);
    QScrollBar* scroll = fx->list()->verticalScrollBar();
    const int position = scroll->value();
    QVERIFY(position > 0);
    edit("edtDisplay")->setText(QStringLiteral("saved"));
    // The save is made by a mouse click on the button, as the author would make it.
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);

    QCOMPARE(IniFile(file).ReadString("Soft60", "DisplayName", {}), QByteArray("saved"));
    // After the save, the same entry stays loaded and highlighted, the save button is disabled
    // again and the list keeps its scroll position.
    QCOMPARE(fx->list()->currentRow(), 60);
    QVERIFY(group("grpSoft")->isVisible());
    QVERIFY(!group("grpInfo")->isVisible());
    QCOMPARE(group("grpSoft")->title(), QStringLiteral("Soft セクション60"));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("saved"));
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("e60"));
    QVERIFY(!fx->form->isModified());
    QVERIFY(!fx->widget<QPushButton>("btnSetSoft")->isEnabled());
    QVERIFY(fx->list()->isEnabled());
    QCOMPARE(scroll->value(), position);
    auto* status = fx->widget<QLabel>("lblStatus");
    QVERIFY(status->isVisible());
    // The status line must mention both the save and the section it went to.
    QVERIFY2(status->text().contains(QStringLiteral("保存しました")) &&
                 status->text().contains(QStringLiteral("Soft60")),
             qPrintable(status->text()));
    // horizontalAdvance gives the width of the whole text in the label's font; fitting inside the
    // contents rectangle means the message is not cut off.
    const int needed = status->fontMetrics().horizontalAdvance(status->text());
    QVERIFY2(needed <= status->contentsRect().width(),
             qPrintable(QString::number(needed) + QLatin1Char(' ') + QString::number(status->contentsRect().width())));
    QVERIFY(fx->dialogs.messages.isEmpty());

    // The next edit makes the news old.
    edit("edtDisplay")->setText(QStringLiteral("again"));
    QVERIFY(status->text().isEmpty());
}

void TestMainWindowAuthorsWork::infoSaveIsShown() {
    auto* status = fx->widget<QLabel>("lblStatus");
    // The status line starts empty after init.
    QVERIFY(status->text().isEmpty());
    edit("edtAuthor")->setText(QStringLiteral("b"));
    fx->form->btnSetInfoClick();
    QCOMPARE(IniFile(file).ReadString("Info", "Author", {}), QByteArray("b"));
    // An Info save keeps the Info group shown and row 0 highlighted, and the status line names the
    // Info section.
    QVERIFY(group("grpInfo")->isVisible());
    QCOMPARE(fx->list()->currentRow(), 0);
    QVERIFY(status->isVisible());
    QVERIFY2(status->text().contains(QStringLiteral("保存しました")) && status->text().contains(QStringLiteral("Info")),
             qPrintable(status->text()));
}

// QTEST_MAIN provides the QApplication the window needs.
QTEST_MAIN(TestMainWindowAuthorsWork)
#include "tst_mainwindow_authorswork.moc"
