/*
 * Tests of the soft-entry editor, each starting from its own MainWindowFixture and a fresh copy of
 * sample. Each test selects list rows, edits fields or notice rows, and then calls the form's
 * click handlers, either directly or through a mouse click. The outcome is read from the widgets,
 * from the form's modified flag and button states, and from the file read back through IniFile or
 * compared byte for byte. Dialogs land in fx->dialogs.messages, so their count shows whether a
 * save was refused, warned or went through cleanly. A refused or failed save must leave the file
 * identical to sample.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The soft-entry editor and adding entries: loading, notice rows, saving, cancelling,
// and what a save must never lose.
class TestMainWindowSoft : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every slot, so each test gets a new window and an untouched copy of
    // sample, and edits never carry from one test into the next.
    void init();
    void cleanup();
    void selectingRowLoadsEntryClean();
    void keyboardSelectionLoadsButCodeSelectionDoesNot();
    void noticeRowsAddAndDelete();
    void todayButtonWritesSlashDate();
    void saveWritesEntryAndReopens();
    void saveRefusesEmptyDistinctName();
    void saveRefusesBuildThatIsNoInteger_data();
    void saveRefusesBuildThatIsNoInteger();
    void failedSaveIsReportedAndKeepsEdits();
    void notTextTheFileCanHoldIsRefused();
    void inPlaceEditOfTargetBuildIsAnEdit();
    void cancelReloadsEntry();
    void untouchedTextIsWrittenBackAsRead();
    void untouchedLongValuesAreKeptWhole();
    void loneCrInValuesDoesNotBlockTheSave();
    void placeholderLifecycle();
    void placeholderBlockedByEqualRowText();
    void placeholderOnEmptyList();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }
    // Each top-level notice row as {target build, message}, in display order; comparing whole
    // lists also checks the order and that duplicates stay.
    QList<QStringList> noticeRows() const;

    // Held by unique_ptr so init and cleanup can build and destroy a window per slot.
    std::unique_ptr<MainWindowFixture> fx;
    // Path returned by startWithFile; tests compare its bytes with sample to prove nothing was
    // written.
    QString file;
};

namespace {
// List row 0 is Info, and rows 1 to 3 are Soft1 to Soft3. Soft1 stores Build in hex, has an
// unnumbered Notice, has two keys (NoticeEmpty, OldNotice) that never become rows but must survive
// a save, and has a message containing '='. Soft2 has a Build that is not a number, and Soft3 has
// only a name.
const QByteArray sample = QByteArray("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=") + sjis(QStringLiteral("一")) +
                          "\r\nDisplayName=Disp\r\nBuild=0x10\r\nVersion=1.20\r\nUpdate=2001/04/03\r\n"
                          "GetAt=http://x/\r\nNotice=A\r\nNoticeEmpty=\r\nOldNotice=keep\r\nNotice12=B=C\r\n"
                          "DownGrade=2\r\n[Soft2]\r\nBuild=zz\r\n[Soft3]\r\nDistinctName=three\r\n";
}

QList<QStringList> TestMainWindowSoft::noticeRows() const {
    QList<QStringList> rows;
    // An empty tree gives an empty list, which the tests use for "no notice rows".
    for (int i = 0; i < notices()->topLevelItemCount(); ++i)
        rows << QStringList{notices()->topLevelItem(i)->text(0), notices()->topLevelItem(i)->text(1)};
    return rows;
}

void TestMainWindowSoft::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample, QStringLiteral("soft/update.inf"));
}

void TestMainWindowSoft::cleanup() {
    // Destroying the fixture here ends this test's window before init builds the next one.
    fx.reset();
}

void TestMainWindowSoft::selectingRowLoadsEntryClean() {
    // The target build is typed before any entry is chosen, to show that loading an entry clears
    // it again.
    edit("edtBuild")->setText(QStringLiteral("5"));
    fx->clickRow(1);
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
    QVERIFY(!fx->widget<QGroupBox>("grpInfo")->isVisible());
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション1"));
    // Build=0x10 is shown in decimal, as 16.
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("16"));
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("一"));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("Disp"));
    QCOMPARE(edit("edtSoftVer")->text(), QStringLiteral("1.20"));
    QCOMPARE(edit("edtUpdate")->text(), QStringLiteral("2001/04/03"));
    QCOMPARE(edit("edtSource")->text(), QStringLiteral("http://x/"));
    // The unnumbered Notice becomes target build 0, and Notice12=B=C keeps everything after the
    // first '='. NoticeEmpty and OldNotice give no rows.
    QCOMPARE(noticeRows(), (QList<QStringList>{{QStringLiteral("0"), QStringLiteral("A")},
                                               {QStringLiteral("12"), QStringLiteral("B=C")}}));
    QVERIFY(fx->widget<QCheckBox>("chkVersionDown")->isChecked());
    QVERIFY(edit("edtBuild")->text().isEmpty());
    // Loading counts as no edit: the form is unmodified, Save is disabled and the list stays
    // usable.
    QVERIFY(!fx->form->isModified());
    QVERIFY(!fx->widget<QPushButton>("btnSetSoft")->isEnabled());
    QVERIFY(fx->list()->isEnabled());

    fx->clickRow(2);
    // Soft2's Build=zz is shown as 1. With no DownGrade key the box is unchecked.
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("1"));
    QVERIFY(edit("edtDistinct")->text().isEmpty());
    QVERIFY(noticeRows().isEmpty());
    QVERIFY(!fx->widget<QCheckBox>("chkVersionDown")->isChecked());

    fx->clickRow(0);
    QVERIFY(fx->widget<QGroupBox>("grpInfo")->isVisible());
    QVERIFY(!fx->widget<QGroupBox>("grpSoft")->isVisible());
}

void TestMainWindowSoft::keyboardSelectionLoadsButCodeSelectionDoesNot() {
    fx->list()->setFocus();
    // A key press on the list moves from row 0 to row 1 and loads Soft1.
    QTest::keyClick(fx->list(), Qt::Key_Down);
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション1"));
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());

    // A row chosen by code loads nothing: the title still names section 1.
    fx->list()->setCurrentRow(3);
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション1"));
}

void TestMainWindowSoft::noticeRowsAddAndDelete() {
    fx->clickRow(3);
    // A typed target build is already an edit, though there is no message to add yet.
    edit("edtBuild")->setText(QStringLiteral(" 7 "));
    QVERIFY(fx->form->isModified());
    // With edtMes empty, Add adds no row.
    fx->form->btnAddClick();
    QVERIFY(noticeRows().isEmpty());

    edit("edtMes")->setText(QStringLiteral(" hello "));
    // Two Adds with the same text give two rows, because duplicates are not merged. The row shows
    // trimmed text while edtMes keeps its spaces.
    fx->form->btnAddClick();
    fx->form->btnAddClick();
    QCOMPARE(noticeRows(), (QList<QStringList>{{QStringLiteral("7"), QStringLiteral("hello")},
                                               {QStringLiteral("7"), QStringLiteral("hello")}}));
    QVERIFY(fx->form->isModified());
    QCOMPARE(edit("edtMes")->text(), QStringLiteral(" hello "));

    // Cancel reloads Soft3 with no rows. After the second Add and Cancel the form is back to
    // unmodified.
    fx->form->btnCancelSoftClick();
    edit("edtMes")->setText(QStringLiteral("m"));
    fx->form->btnAddClick();
    fx->form->btnCancelSoftClick();
    QVERIFY(!fx->form->isModified());
    QVERIFY(noticeRows().isEmpty());

    fx->clickRow(1);
    notices()->clearSelection();
    // With nothing selected, Delete removes no row and does not set the modified flag.
    fx->form->btnDelSoftNoticeClick();
    QCOMPARE(noticeRows().size(), 2);
    QVERIFY(!fx->form->isModified());
    notices()->topLevelItem(0)->setSelected(true);
    // Only the selected first row goes, leaving the build 12 row.
    fx->form->btnDelSoftNoticeClick();
    QCOMPARE(noticeRows(), (QList<QStringList>{{QStringLiteral("12"), QStringLiteral("B=C")}}));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowSoft::todayButtonWritesSlashDate() {
    fx->clickRow(1);
    QTest::mouseClick(fx->widget<QPushButton>("btnToday"), Qt::LeftButton);
    const QDate today = QDate::currentDate();
    // The date is written year/month/day with zero padding; for example, 4 March 2001 gives
    // 2001/03/04.
    QCOMPARE(edit("edtUpdate")->text(), QStringLiteral("%1/%2/%3")
                                            .arg(today.year(), 4, 10, QLatin1Char('0'))
                                            .arg(today.month(), 2, 10, QLatin1Char('0'))
                                            .arg(today.day(), 2, 10, QLatin1Char('0')));
    QVERIFY(fx->form->isModified());
    fx->form->btnSetSoftClick();
    fx->clickRow(1);
    // The field already holds today's date after the save and reload, so writing the same text
    // again is not an edit.
    fx->form->btnTodayClick();
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowSoft::saveWritesEntryAndReopens() {
    fx->clickRow(1);
    // The padded name and build test trimming on save: the file gets the name without spaces and
    // Build=85.
    edit("edtDistinct")->setText(QStringLiteral("  新しい名前 "));
    edit("edtSoftBuild")->setText(QStringLiteral(" 85 "));
    edit("edtSoftVer")->setText(QString());
    fx->widget<QCheckBox>("chkVersionDown")->setChecked(false);
    // The entry's own row for build 12 goes first: the file holds one message per build.
    notices()->clearSelection();
    notices()->topLevelItem(1)->setSelected(true);
    fx->form->btnDelSoftNoticeClick();
    // After the old build 12 row is deleted, a new row for build 12 is added with the message
    // "later".
    edit("edtBuild")->setText(QStringLiteral("12"));
    edit("edtMes")->setText(QStringLiteral("later"));
    fx->form->btnAddClick();
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);

    const IniFile saved(file);
    QCOMPARE(saved.ReadString("Soft1", "DistinctName", {}), sjis(QStringLiteral("新しい名前")));
    QCOMPARE(saved.ReadString("Soft1", "Build", {}), QByteArray("85"));
    // An emptied Version is written as an empty value, not removed. The "unset" default would show
    // through if the key were missing.
    QVERIFY(saved.ValueExists("Soft1", "Version"));
    QCOMPARE(saved.ReadString("Soft1", "Version", "unset"), QByteArray());
    QCOMPARE(saved.ReadString("Soft1", "Notice", {}), QByteArray("A"));
    QCOMPARE(saved.ReadString("Soft1", "Notice12", {}), QByteArray("later"));
    // NoticeEmpty and OldNotice were never rows, yet the save keeps them. The unchecked box
    // removes DownGrade, and Soft3 is untouched.
    QVERIFY(saved.ValueExists("Soft1", "NoticeEmpty"));
    QCOMPARE(saved.ReadString("Soft1", "OldNotice", {}), QByteArray("keep"));
    QVERIFY(!saved.ValueExists("Soft1", "DownGrade"));
    QCOMPARE(saved.ReadString("Soft3", "DistinctName", {}), QByteArray("three"));

    // The saved entry stays selected and is shown as the file now holds it.
    QVERIFY(!fx->widget<QGroupBox>("grpInfo")->isVisible());
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
    QCOMPARE(fx->list()->currentRow(), 1);
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("新しい名前"));
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("85"));
    // The list row is rebuilt from the saved values as number, DistinctName and DisplayName.
    QCOMPARE(fx->rows().value(1), QStringLiteral("1. 新しい名前 — Disp"));
    QVERIFY(!fx->form->isModified());
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowSoft::saveRefusesEmptyDistinctName() {
    fx->clickRow(1);
    // A name of only spaces is empty after trimming, so it is refused like an empty name.
    edit("edtDistinct")->setText(QStringLiteral("   "));
    fx->form->btnSetSoftClick();
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("必須項目の未入力"));
    // The refusal shows one Warning, moves focus to the field and keeps the form modified, so the
    // author can correct the name.
    QCOMPARE(fx->dialogs.messages[0].text, QStringLiteral("DistinctName は必須です"));
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(fx->form->focusWidget(), edit("edtDistinct"));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowSoft::saveRefusesBuildThatIsNoInteger_data() {
    QTest::addColumn<QString>("build");
    QTest::newRow("empty") << QString();
    QTest::newRow("trailing letters") << QStringLiteral("12a");
    // 2147483648 is one above the largest 32-bit int, 2147483647, so it is refused like text.
    QTest::newRow("too large") << QStringLiteral("2147483648");
}

void TestMainWindowSoft::saveRefusesBuildThatIsNoInteger() {
    QFETCH(QString, build);
    fx->clickRow(1);
    // An unrelated edit is made first, to show that a refusal keeps it and stays in the Soft
    // group.
    edit("edtDisplay")->setText(QStringLiteral("kept"));
    edit("edtSoftBuild")->setText(build);
    fx->form->btnSetSoftClick();
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(fx->form->focusWidget(), edit("edtSoftBuild"));
    QVERIFY(fx->form->isModified());
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("kept"));
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
}

void TestMainWindowSoft::failedSaveIsReportedAndKeepsEdits() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("edited"));
    makeReadOnly(file);
    {
        FileAccessAsNobody nobody;
        fx->form->btnSetSoftClick();
    }
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    // A write failure is reported as an Error that names the file. Both buttons stay enabled and
    // the edit stays in place, so the save can be retried.
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Error);
    QVERIFY(fx->dialogs.messages[0].text.contains(file));
    QVERIFY(fx->form->isModified());
    QVERIFY(fx->widget<QPushButton>("btnSetSoft")->isEnabled());
    QVERIFY(fx->widget<QPushButton>("btnCancelSoft")->isEnabled());
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("edited"));
}

void TestMainWindowSoft::notTextTheFileCanHoldIsRefused() {
    fx->clickRow(1);
    edit("edtMes")->setText(QStringLiteral("\U0001F600"));
    // The Add itself succeeds, which is why there are three rows afterwards. It is the save that
    // refuses the text, with a Warning, and writes nothing.
    fx->form->btnAddClick();
    fx->form->btnSetSoftClick();
    QCOMPARE(readBytes(file), sample);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
    QVERIFY(fx->form->isModified());
    QCOMPARE(noticeRows().size(), 3);
}

void TestMainWindowSoft::inPlaceEditOfTargetBuildIsAnEdit() {
    fx->clickRow(1);
    // Editing a cell directly marks the form modified and enables Save. The save renames the key
    // from Notice12 to Notice5 and removes the old key.
    notices()->topLevelItem(1)->setText(0, QStringLiteral("5"));
    QVERIFY(fx->form->isModified());
    QVERIFY(fx->widget<QPushButton>("btnSetSoft")->isEnabled());
    fx->form->btnSetSoftClick();
    const IniFile saved(file);
    QCOMPARE(saved.ReadString("Soft1", "Notice5", {}), QByteArray("B=C"));
    QVERIFY(!saved.ValueExists("Soft1", "Notice12"));
}

void TestMainWindowSoft::cancelReloadsEntry() {
    fx->clickRow(1);
    edit("edtSource")->setText(QStringLiteral("changed"));
    fx->widget<QCheckBox>("chkVersionDown")->setChecked(false);
    edit("edtMes")->setText(QStringLiteral("m"));
    fx->form->btnAddClick();
    // Cancel brings back the field, the checkbox and the two rows, clears edtMes and leaves the
    // file untouched.
    QTest::mouseClick(fx->widget<QPushButton>("btnCancelSoft"), Qt::LeftButton);
    QCOMPARE(edit("edtSource")->text(), QStringLiteral("http://x/"));
    QVERIFY(fx->widget<QCheckBox>("chkVersionDown")->isChecked());
    QCOMPARE(noticeRows().size(), 2);
    QVERIFY(edit("edtMes")->text().isEmpty());
    QVERIFY(!fx->form->isModified());
    QCOMPARE(readBytes(file), sample);
}

void TestMainWindowSoft::untouchedTextIsWrittenBackAsRead() {
    const QByteArray odd("\x87\x90\xFF");
    // A value the author did not touch goes back to the file byte for byte as read; only the
    // edited Version changes.
    fx->open(fx->writeInf("[Soft1]\r\nDistinctName=n\r\nDisplayName=" + odd + "\r\nNotice=" + odd + "\r\n",
                          QStringLiteral("odd.inf")));
    fx->clickRow(1);
    edit("edtSoftVer")->setText(QStringLiteral("2.00"));
    fx->form->btnSetSoftClick();
    const IniFile saved(fx->path(QStringLiteral("odd.inf")));
    QCOMPARE(saved.ReadString("Soft1", "DisplayName", {}), odd);
    QCOMPARE(saved.ReadString("Soft1", "Notice", {}), odd);
    QCOMPARE(saved.ReadString("Soft1", "Version", {}), QByteArray("2.00"));
}

void TestMainWindowSoft::placeholderLifecycle() {
    QTest::mouseClick(fx->widget<QPushButton>("btnAddSoft"), Qt::LeftButton);
    // The placeholder is appended after the three entries, numbered 4, while the current row stays
    // 0.
    QCOMPARE(fx->rows().last(), QStringLiteral("4. Undefined - QRVL"));
    QCOMPARE(fx->list()->currentRow(), 0);
    QVERIFY(fx->dialogs.messages.isEmpty());

    // A second placeholder while one already exists is refused with an Error, and the count stays
    // at 5: Info, three entries and the placeholder.
    fx->form->btnAddSoftClick();
    QCOMPARE(fx->list()->count(), 5);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("未入力ソフト情報を検知"));
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Error);

    fx->clickRow(4);
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション4"));
    // The placeholder opens as section 4 with build 1 and an empty name, and counts as unmodified.
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("1"));
    QVERIFY(edit("edtDistinct")->text().isEmpty());
    QVERIFY(!fx->form->isModified());

    edit("edtDistinct")->setText(QStringLiteral("four"));
    fx->form->btnSetSoftClick();
    // Once saved with a name, the row carries no DisplayName part. The next placeholder is
    // numbered 5.
    QCOMPARE(fx->rows().last(), QStringLiteral("4. four"));
    QCOMPARE(IniFile(file).ReadString("Soft4", "Build", {}), QByteArray("1"));
    fx->form->btnAddSoftClick();
    QCOMPARE(fx->rows().last(), QStringLiteral("5. Undefined - QRVL"));
}

void TestMainWindowSoft::placeholderBlockedByEqualRowText() {
    fx->open(fx->writeInf("[Soft1]\r\nDistinctName=Undefined - QRVL\r\n", QStringLiteral("u.inf")));
    // An entry whose DistinctName equals the placeholder text blocks adding: the list stays at 2
    // rows and one message is shown.
    fx->form->btnAddSoftClick();
    QCOMPARE(fx->list()->count(), 2);
    QCOMPARE(fx->dialogs.messages.size(), 1);
}

void TestMainWindowSoft::placeholderOnEmptyList() {
    MainWindowFixture empty;
    empty.start();
    // With no file open, the placeholder is numbered 0, and selecting it does not show the Soft
    // group.
    empty.form->btnAddSoftClick();
    QCOMPARE(empty.rows(), QStringList{QStringLiteral("0. Undefined - QRVL")});
    empty.clickRow(0);
    QVERIFY(!empty.widget<QGroupBox>("grpSoft")->isVisible());
}

void TestMainWindowSoft::untouchedLongValuesAreKeptWhole() {
    // The name is 5000 bytes and the message 3000 bytes plus a tail. Both are longer than the
    // editor shows.
    const QByteArray name(5000, 'x');
    const QByteArray message = QByteArray(3000, 'y') + "#rend";
    auto content = [&](const QByteArray& display) {
        return "[Soft1]\r\nDistinctName=" + name + "\r\nDisplayName=" + display +
               "\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\nNotice3=" + message + "\r\n";
    };
    const QString path = fx->writeInf(content("old"), QStringLiteral("long.inf"));
    fx->open(path);
    fx->clickRow(1);
    // Only the first 2047 characters reach the field and the notice row, so the message's tail is
    // not shown.
    QCOMPARE(edit("edtDistinct")->text(), QString(2047, QLatin1Char('x')));
    QCOMPARE(noticeRows().value(0).value(1), QString(2047, QLatin1Char('y')));
    edit("edtDisplay")->setText(QStringLiteral("new"));
    fx->form->btnSetSoftClick();
    QVERIFY(fx->dialogs.messages.isEmpty());
    // After only DisplayName is edited, the whole file matches content("new"), so the long values
    // the editor cut for display are written back whole.
    QCOMPARE(readBytes(path), content("new"));
}

void TestMainWindowSoft::loneCrInValuesDoesNotBlockTheSave() {
    const QString path =
        fx->writeInf("[Soft1]\r\nDistinctName=a\rb\r\nNotice=first\rsecond\r\n", QStringLiteral("cr.inf"));
    fx->open(path);
    fx->clickRow(1);
    // Read through IniFile, each value ends at its lone \r, so the row shows only "first".
    QCOMPARE(noticeRows(), QList<QStringList>({{QStringLiteral("0"), QStringLiteral("first")}}));
    edit("edtDisplay")->setText(QStringLiteral("new"));
    fx->form->btnSetSoftClick();
    // The lone CRs do not cause a refusal: the save of the edited DisplayName goes through with no
    // dialog.
    QVERIFY(fx->dialogs.messages.isEmpty());
    const IniFile saved(path);
    QCOMPARE(saved.ReadString("Soft1", "DisplayName", {}), QByteArray("new"));
    QCOMPARE(saved.ReadString("Soft1", "DistinctName", {}), QByteArray("a"));
    QCOMPARE(saved.ReadString("Soft1", "Notice", {}), QByteArray("first"));
}

QTEST_MAIN(TestMainWindowSoft)
#include "tst_mainwindow_soft.moc"
