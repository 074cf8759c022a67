#include "editor/NewUpdateInfoFile.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The rare ways a save meets the file: it went away, another program changed or moved
// the entry, or the author's work sits somewhere other than a field. Nothing either side
// wrote is lost unasked, and each answer does what it says.
class TestMainWindowSavePaths : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void goneFileIsMadeAnewWithTheWholeEntry();
    void emptiedFileIsAskedAboutAsEmpty();
    void takenNoticeRowsAreBothKept();
    void overwriteFollowsTheRenumberedEntry();
    void overwriteIsNotOfferedForAnEntryNowhere();
    void typedNoticeIsAnEdit();
    void entryPickedAfterTheFileWentAway();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }
    void save() { QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {

const QByteArray app = "DistinctName=App\r\nDisplayName=The app\r\nBuild=230\r\nVersion=2.30\r\n"
                       "Update=2026/01/02\r\nGetAt=http://example.com/app\r\nNotice=For all\r\nNotice80=For 80\r\n";
const QByteArray sample =
    "[Info]\r\nVersion=6\r\nAuthor=a\r\n[Soft1]\r\nDistinctName=First\r\nBuild=1\r\n[Soft2]\r\n" + app;

} // namespace

void TestMainWindowSavePaths::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample, QStringLiteral("update.inf"));
}

void TestMainWindowSavePaths::cleanup() {
    fx.reset();
}

// The new file is one the list reaches, holding every field and notice the editor
// showed, under a new file's [Info]; the question says so.
void TestMainWindowSavePaths::goneFileIsMadeAnewWithTheWholeEntry() {
    fx->clickRow(2);
    edit("edtSoftVer")->setText(QStringLiteral("2.31"));
    QVERIFY(QFile::remove(file));
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    save();

    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString question = fx->dialogs.messages[0].text;
    QVERIFY2(question.contains(QStringLiteral("[Soft1]")) &&
                 question.contains(QStringLiteral("すべての項目とお知らせ")),
             qPrintable(question));
    QCOMPARE(readBytes(file),
             newUpdateInfoFileBytes() + "\r\n[Soft1]\r\n" + QByteArray(app).replace("Version=2.30", "Version=2.31"));
    QCOMPARE(fx->rows(), (QStringList{fx->rows().value(0), QStringLiteral("1. App \u2014 The app")}));
    QCOMPARE(fx->list()->currentRow(), 1);
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("The app"));
    QCOMPARE(edit("edtSoftVer")->text(), QStringLiteral("2.31"));
    QCOMPARE(notices()->topLevelItemCount(), 2);
    QVERIFY(!fx->form->isModified());
}

// Another program left the file empty: the question says so, not that it is missing,
// and yes makes it anew as for a missing one.
void TestMainWindowSavePaths::emptiedFileIsAskedAboutAsEmpty() {
    fx->clickRow(2);
    edit("edtSoftVer")->setText(QStringLiteral("2.31"));
    writeBytes(file, {});
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    save();

    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("ファイルが空です"));
    const QString question = fx->dialogs.messages[0].text;
    QVERIFY2(question.contains(QStringLiteral("空になっています")) &&
                 !question.contains(QStringLiteral("見つかりません")),
             qPrintable(question));
    QCOMPARE(readBytes(file),
             newUpdateInfoFileBytes() + "\r\n[Soft1]\r\n" + QByteArray(app).replace("Version=2.30", "Version=2.31"));
}

// Both changed the notice for build 80; the author takes the file's contents: both rows
// stand in the list, selected, and the next save lets neither overwrite the other.
void TestMainWindowSavePaths::takenNoticeRowsAreBothKept() {
    fx->clickRow(2);
    writeBytes(file, QByteArray(sample).replace("Notice80=For 80", "Notice80=Theirs"));
    notices()->topLevelItem(1)->setText(1, QStringLiteral("Mine"));
    fx->dialogs.answerNextMessage(MessageAnswer::Reload);
    save();

    QList<QStringList> rows;
    for (int i = 0; i < notices()->topLevelItemCount(); ++i)
        rows << QStringList{notices()->topLevelItem(i)->text(0), notices()->topLevelItem(i)->text(1),
                            notices()->topLevelItem(i)->isSelected() ? QStringLiteral("selected") : QString()};
    QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("0"), QStringLiteral("For all"), QString()},
                                       {QStringLiteral("80"), QStringLiteral("Theirs"), QStringLiteral("selected")},
                                       {QStringLiteral("80"), QStringLiteral("Mine"), QStringLiteral("selected")}}));

    save();
    QCOMPARE(readBytes(file), QByteArray(sample).replace("Notice80=For 80", "Notice80=Theirs"));
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QVERIFY2(fx->dialogs.messages[1].text.contains(QStringLiteral("対象ビルド 80")),
             qPrintable(fx->dialogs.messages[1].text));
    QVERIFY(fx->form->isModified());

    // The author removes the other program's row: now his is written, by his choice.
    notices()->clearSelection();
    notices()->topLevelItem(1)->setSelected(true);
    fx->form->btnDelSoftNoticeClick();
    save();
    QCOMPARE(readBytes(file), sample.left(sample.indexOf("Notice80=")) + "Notice80=Mine\r\n");
}

// Another program put an entry before the author's: overwriting writes to his entry
// where it stands now, never into the one now at its old number.
void TestMainWindowSavePaths::overwriteFollowsTheRenumberedEntry() {
    fx->clickRow(2);
    const QByteArray renumbered = QByteArray(sample).replace("[Soft2]", "[Soft2]\r\nDistinctName=Inserted\r\n[Soft3]");
    writeBytes(file, renumbered);
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    fx->dialogs.answerNextMessage(MessageAnswer::Overwrite);
    save();

    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::OverwriteReloadCancel);
    QVERIFY2(fx->dialogs.messages[0].text.contains(QStringLiteral("[Soft3]")),
             qPrintable(fx->dialogs.messages[0].text));
    QCOMPARE(readBytes(file), QByteArray(renumbered).replace("=The app", "=Mine"));
    QCOMPARE(fx->list()->currentRow(), 3);
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("App"));
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション3"));
}

void TestMainWindowSavePaths::overwriteIsNotOfferedForAnEntryNowhere() {
    fx->clickRow(2);
    const QByteArray replaced = QByteArray(sample).replace("DistinctName=App", "DistinctName=Another");
    writeBytes(file, replaced);
    edit("edtDisplay")->setText(QStringLiteral("Mine"));
    save();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::ReloadCancel);
    QVERIFY2(!fx->dialogs.messages[0].text.contains(QStringLiteral("「自分の内容で上書き」は")),
             qPrintable(fx->dialogs.messages[0].text));
    QCOMPARE(readBytes(file), replaced);
    QVERIFY(fx->form->isModified());
}

// Typed by keyboard into the notice fields, not added with the arrow.
void TestMainWindowSavePaths::typedNoticeIsAnEdit() {
    fx->clickRow(1);
    auto* save = fx->widget<QPushButton>("btnSetSoft");
    QVERIFY(!save->isEnabled());
    edit("edtBuild")->setFocus();
    QTest::keyClicks(edit("edtBuild"), QStringLiteral("7"));
    QTest::keyClicks(edit("edtMes"), QStringLiteral("typed"));
    QVERIFY(save->isEnabled());
    QVERIFY(fx->form->isModified());

    // Another entry cannot be picked over it, and Escape asks before it goes.
    QVERIFY(!fx->list()->isEnabled());
    fx->clickRow(2);
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション1"));
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    QTest::keyClick(edit("edtMes"), Qt::Key_Escape);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("変更の破棄を確認"));
    QCOMPARE(edit("edtMes")->text(), QStringLiteral("typed"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(IniFile(file).ReadString("Soft1", "Notice7", {}), QByteArray("typed"));
}

void TestMainWindowSavePaths::entryPickedAfterTheFileWentAway() {
    QVERIFY(QFile::remove(file));
    fx->clickRow(2);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("ファイルがありません"));
    QVERIFY(!fx->widget<QGroupBox>("grpSoft")->isVisible());
    QCOMPARE(fx->list()->count(), 0);
    QVERIFY(!fx->form->isModified());
    QVERIFY(edit("edtUpfile")->isEnabled());
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestMainWindowSavePaths)
#include "tst_mainwindow_savepaths.moc"
