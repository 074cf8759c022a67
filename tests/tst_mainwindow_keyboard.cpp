/*
 * Drives the main window through keys, the clipboard and the file chooser, each test starting from
 * a fresh, activated MainWindowFixture around sample. Row 0 of the entry list is the Info section
 * and rows 1 to 3 are the Soft sections, so tests call clickRow before touching soft-entry fields.
 * Checks read the file back with IniFile or as raw bytes. They also inspect the messages and file
 * dialogs the fixture records, whose queued answers and chosen files reply to the window's
 * questions. The tests cover where Return saves, how pending edits lock the path field, how pasted
 * line breaks and full-width digits are handled, list navigation and the close question.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The window in the author's hands: keys, pasted text and the path field while edits wait.
class TestMainWindowKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterInNoticeFieldsAddsTheRow_data();
    void enterInNoticeFieldsAddsTheRow();
    void pendingEditsLockThePathField_data();
    void pendingEditsLockThePathField();
    void oneLineFieldsKeepTheFirstLine_data();
    void oneLineFieldsKeepTheFirstLine();
    void pastedLineBreakIsNotSaved();
    void fullWidthDigitsAreDigits_data();
    void fullWidthDigitsAreDigits();
    void arrowKeysWalkTheList();
    void newEntryIsScrolledIntoView();
    void fileDialogStartsBesideTheNamedFile();
    void chosenNameWithLineBreakOpensNothing();
    void closeQuestionDefaultsToCancel();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// Soft1 has a build and one loaded notice, so its notice list starts with one row. Soft2 and Soft3
// give the list three soft rows to walk.
const QByteArray sample = "[Info]\r\nVersion=6\r\nAuthor=a\r\n[Soft1]\r\nDistinctName=one\r\nBuild=5\r\n"
                          "Notice=A\r\n[Soft2]\r\nDistinctName=two\r\n[Soft3]\r\nDistinctName=three\r\n";
}

void TestMainWindowKeyboard::init() {
    fx = std::make_unique<MainWindowFixture>();
    // Activate::Yes makes the window active, which the key clicks and the focusWidget checks rely
    // on.
    file = fx->startWithFile(sample, QStringLiteral("keys/update.inf"), MainWindowFixture::Activate::Yes);
}

void TestMainWindowKeyboard::cleanup() {
    fx.reset();
}

void TestMainWindowKeyboard::enterInNoticeFieldsAddsTheRow_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("adds");
    QTest::newRow("notice text") << QStringLiteral("edtMes") << true;
    QTest::newRow("notice target build") << QStringLiteral("edtBuild") << true;
    // Return in the display name saves the Soft section instead of adding a notice row.
    QTest::newRow("display name saves") << QStringLiteral("edtDisplay") << false;
}

void TestMainWindowKeyboard::enterInNoticeFieldsAddsTheRow() {
    QFETCH(QString, field);
    QFETCH(bool, adds);
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("disp"));
    edit("edtBuild")->setText(QStringLiteral("3"));
    edit("edtMes")->setText(QStringLiteral("new"));
    QLineEdit* focused = fx->widget<QLineEdit>(field.toLatin1().constData());
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);

    // A notice row with build 3 and text "new" is added after the loaded one. Nothing is saved and
    // the edit stays pending.
    if (adds) {
        QCOMPARE(readBytes(file), sample);
        QVERIFY(fx->form->isModified());
        QCOMPARE(notices()->topLevelItemCount(), 2);
        QCOMPARE(notices()->topLevelItem(1)->text(0), QStringLiteral("3"));
        QCOMPARE(notices()->topLevelItem(1)->text(1), QStringLiteral("new"));
    } else {
        QCOMPARE(IniFile(file).ReadString("Soft1", "DisplayName", {}), QByteArray("disp"));
        QVERIFY(!fx->form->isModified());
    }
}

void TestMainWindowKeyboard::pendingEditsLockThePathField_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("closing"); // the button that ends the edit
    QTest::newRow("info, cancel") << 0 << QStringLiteral("edtAuthor") << QStringLiteral("btnCancelInfo");
    QTest::newRow("info, save") << 0 << QStringLiteral("edtURL") << QStringLiteral("btnSetInfo");
    QTest::newRow("soft, cancel") << 1 << QStringLiteral("edtDisplay") << QStringLiteral("btnCancelSoft");
    QTest::newRow("soft, save") << 1 << QStringLiteral("edtSource") << QStringLiteral("btnSetSoft");
}

void TestMainWindowKeyboard::pendingEditsLockThePathField() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, closing);
    auto* path = edit("edtUpfile");
    auto* select = fx->widget<QPushButton>("btnSelFile");
    if (row > 0)
        fx->clickRow(row);
    QVERIFY(path->isEnabled());
    QVERIFY(select->isEnabled());

    QTest::keyClicks(fx->widget<QLineEdit>(field.toLatin1().constData()), QStringLiteral("x"));
    QVERIFY(fx->form->isModified());
    QVERIFY(!path->isEnabled());
    QVERIFY(!select->isEnabled());
    // Typing into the disabled path field changes nothing.
    QTest::keyClicks(path, QStringLiteral("x"));
    QCOMPARE(path->text(), file);
    QVERIFY(fx->form->isModified());

    // Either save or cancel ends the edit and unlocks both the path field and its button.
    QTest::mouseClick(fx->widget<QPushButton>(closing.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(!fx->form->isModified());
    QVERIFY(path->isEnabled());
    QVERIFY(select->isEnabled());
}

void TestMainWindowKeyboard::oneLineFieldsKeepTheFirstLine_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    // What a paste of "90", a line break and "ab" leaves, and whether the window says so.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("said");
    // Numeric fields and the path keep only the first line; text fields join the lines with one
    // space.
    const QString cut = QStringLiteral("90");
    const QString joined = QStringLiteral("90 ab");
    QTest::newRow("path") << 0 << QStringLiteral("edtUpfile") << cut << true;
    QTest::newRow("edtWMXVer") << 0 << QStringLiteral("edtWMXVer") << cut << true;
    for (const char* name : {"edtAuthor", "edtURL"})
        QTest::newRow(name) << 0 << QString::fromLatin1(name) << joined << true;
    for (const char* name : {"edtSoftBuild", "edtBuild"})
        QTest::newRow(name) << 1 << QString::fromLatin1(name) << cut << true;
    for (const char* name : {"edtDistinct", "edtDisplay", "edtSoftVer", "edtUpdate", "edtSource"})
        QTest::newRow(name) << 1 << QString::fromLatin1(name) << joined << true;
    // In a notice message a line break is what "#r" stands for.
    QTest::newRow("edtMes") << 1 << QStringLiteral("edtMes") << QStringLiteral("90#rab") << false;
}

void TestMainWindowKeyboard::oneLineFieldsKeepTheFirstLine() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(bool, said);
    if (row > 0)
        fx->clickRow(row);
    auto* target = fx->widget<QLineEdit>(field.toLatin1().constData());
    target->clear();
    // A CR LF break between the two lines, so both characters must be handled.
    QApplication::clipboard()->setText(QStringLiteral("90\r\nab"));
    target->setFocus();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target->text(), pasted);
    QVERIFY(!target->text().contains(QLatin1Char('\n')) && !target->text().contains(QLatin1Char('\r')));
    // Delivers queued events so a message posted after the paste is counted.
    QCoreApplication::processEvents();
    QCOMPARE(fx->dialogs.messages.size(), said ? 1 : 0);
    if (said) {
        const QString text = fx->dialogs.messages[0].text;
        // The wording differs by outcome: one phrase for keeping only the first line, another for
        // joining into one line.
        QVERIFY2(text.contains(pasted == QLatin1String("90") ? QStringLiteral("1 行目だけ")
                                                             : QStringLiteral("1 行にまとめました")),
                 qPrintable(text));
    }
}

void TestMainWindowKeyboard::pastedLineBreakIsNotSaved() {
    auto* author = edit("edtAuthor");
    author->setFocus();
    author->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Name\r\nsecond line"));
    QTest::keyClick(author, Qt::Key_V, Qt::ControlModifier);
    // Waits until the paste message has appeared.
    QTRY_COMPARE(fx->dialogs.messages.size(), 1);
    fx->form->btnSetInfoClick();
    // The save adds no second message, and the stored author is the joined text.
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(IniFile(file).ReadString("Info", "Author", {}), QByteArray("Name second line"));
}

void TestMainWindowKeyboard::fullWidthDigitsAreDigits_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("WMX version") << 0 << QStringLiteral("edtWMXVer") << QByteArray("Info") << QByteArray("Version");
    QTest::newRow("build") << 1 << QStringLiteral("edtSoftBuild") << QByteArray("Soft1") << QByteArray("Build");
    QTest::newRow("notice target build") << 1 << QStringLiteral("edtBuild") << QByteArray("Soft1")
                                         << QByteArray("Notice12");
}

void TestMainWindowKeyboard::fullWidthDigitsAreDigits() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    if (row > 0)
        fx->clickRow(row);
    auto* target = fx->widget<QLineEdit>(field.toLatin1().constData());
    target->setFocus();
    target->selectAll();
    // What a Japanese keyboard in full-width mode types, one key at a time.
    for (const QString& digit : {QStringLiteral("１"), QStringLiteral("２")}) {
        // Only the event's text carries the digit; the key code is Key_unknown, so the field must
        // go by the text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, digit);
        QApplication::sendEvent(target, &press);
    }
    // Full-width １ and ２ are taken as the ASCII digits "12".
    QCOMPARE(target->text(), QStringLiteral("12"));
    if (row == 0) {
        fx->form->btnSetInfoClick();
    } else {
        // A notice build reaches the file only as part of a notice row. The row with text "twelve"
        // is added first, and the save writes it under Notice followed by the build, here
        // Notice12.
        if (field == QStringLiteral("edtBuild")) {
            edit("edtMes")->setText(QStringLiteral("twelve"));
            fx->form->btnAddClick();
        }
        fx->form->btnSetSoftClick();
    }
    QVERIFY(fx->dialogs.messages.isEmpty());
    // For the notice the stored value is its text; for the other fields it is the digits.
    const QByteArray expected = field == QStringLiteral("edtBuild") ? QByteArray("twelve") : QByteArray("12");
    QCOMPARE(IniFile(file).ReadString(section, key, {}), expected);
}

void TestMainWindowKeyboard::arrowKeysWalkTheList() {
    QListWidget* list = fx->list();
    list->setFocus();
    QCOMPARE(QApplication::focusWidget(), list);
    const QStringList names{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (int row = 1; row <= 3; ++row) {
        // Each Down moves from Info (row 0) to the next soft row. The group title shows "Soft
        // セクション" plus the row number, and row 2 shows the entry "two".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション") + QString::number(row));
        QCOMPARE(edit("edtDistinct")->text(), names[row - 1]);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->isEnabled());
        // Walking the list is not an edit, so the list stays enabled.
        QVERIFY(!fx->form->isModified());
    }
    for (int row = 2; row >= 0; --row) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(QApplication::focusWidget(), list);
    }
    // Back at row 0, the Info group is showing.
    QVERIFY(fx->widget<QGroupBox>("grpInfo")->isVisible());
}

void TestMainWindowKeyboard::newEntryIsScrolledIntoView() {
    QByteArray many = "[Info]\r\n";
    for (int i = 1; i <= 200; ++i)
        many += "[Soft" + QByteArray::number(i) + "]\r\nDistinctName=e" + QByteArray::number(i) + "\r\n";
    fx->open(fx->writeInf(many, QStringLiteral("many.inf")));
    // 200 Soft sections plus the Info row give 201 rows; the added entry becomes row 201, the
    // 202nd.
    QCOMPARE(fx->list()->count(), 201);
    QTest::mouseClick(fx->widget<QPushButton>("btnAddSoft"), Qt::LeftButton);
    QCOMPARE(fx->list()->count(), 202);
    const QRect added = fx->list()->visualItemRect(fx->list()->item(201));
    // The added row must lie wholly inside the viewport, so the list must have scrolled to it.
    QVERIFY2(
        added.top() >= 0 && added.bottom() < fx->list()->viewport()->height(),
        qPrintable(
            QStringLiteral("row at y %1, viewport height %2").arg(added.y()).arg(fx->list()->viewport()->height())));
}

// Cut at its line break, the chosen name would name the other file "keys/update.inf".
void TestMainWindowKeyboard::chosenNameWithLineBreakOpensNothing() {
    const QString other = fx->writeInf("[Info]\r\nAuthor=other\r\n", QStringLiteral("pick/a.inf"));
    const QString tricky = fx->writeInf(sample, QStringLiteral("pick/a.inf\nb.inf"));
    QVERIFY(QFileInfo(other).isFile() && QFileInfo(tricky).isFile());
    fx->dialogs.chooseNextFile(tricky);
    fx->form->btnSelFileClick();
    // The chosen name is refused. The path field still names the old file, its author "a" is still
    // shown, and one message mentions the line break.
    QCOMPARE(edit("edtUpfile")->text(), file);
    QCOMPARE(edit("edtAuthor")->text(), QStringLiteral("a"));
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("改行")));
}

void TestMainWindowKeyboard::fileDialogStartsBesideTheNamedFile() {
    fx->dialogs.chooseNextFile(std::nullopt);
    QTest::mouseClick(fx->widget<QPushButton>("btnSelFile"), Qt::LeftButton);
    QCOMPARE(fx->dialogs.fileDialogs.size(), 1);
    // The chooser opens in the folder of the file currently named, here keys.
    QCOMPARE(fx->dialogs.fileDialogs[0].initialDir, fx->path(QStringLiteral("keys")));

    // A file that does not exist still gives its folder as the starting point.
    edit("edtUpfile")->setText(fx->path(QStringLiteral("other/missing.inf")));
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnSelFileClick();
    QCOMPARE(fx->dialogs.fileDialogs[1].initialDir, fx->path(QStringLiteral("other")));

    edit("edtUpfile")->clear();
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnSelFileClick();
    // With an empty path, the chooser gets no starting folder.
    QVERIFY(fx->dialogs.fileDialogs[2].initialDir.isEmpty());
}

void TestMainWindowKeyboard::closeQuestionDefaultsToCancel() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("pending"));
    fx->dialogs.answerNextMessage(MessageAnswer::Cancel);
    // Answered Cancel, the close is refused and the window stays visible.
    QVERIFY(!fx->form->close());
    QCOMPARE(fx->dialogs.messages.size(), 1);
    // Closing with pending edits offers save, discard or cancel, with cancel as the default.
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::SaveDiscardCancel);
    QCOMPARE(fx->dialogs.messages[0].defaultAnswer, MessageAnswer::Cancel);
    QVERIFY(fx->form->isVisible());

    // The list's own question keeps Yes as its default.
    fx->form->btnCancelSoftClick();
    // Editing again after the cancel leaves a pending edit for the list click to ask about.
    edit("edtDisplay")->setText(QStringLiteral("pending"));
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    fx->form->lstContentClick();
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QCOMPARE(fx->dialogs.messages[1].defaultAnswer, MessageAnswer::Yes);
}

QTEST_MAIN(TestMainWindowKeyboard)
#include "tst_mainwindow_keyboard.moc"
