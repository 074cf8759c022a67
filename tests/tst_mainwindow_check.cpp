/*
 * Tests the publishing check as the window presents it. TfrmCheck, named frmCheck, opens from
 * actCheck or F7 and fills lsvFindings with line, entry, key, problem and effect per finding. A
 * Soft save puts the saved entry's own findings in lblSoftWarnings. The check runs off the GUI
 * thread, so tests wait on isChecking through waitForCheck before reading results. A double-click
 * on a finding selects its entry in the main list, asking first when edits are pending. An open
 * check window checks again after each save and after another file is opened.
 */
#include "app/widgets/TfrmCheck.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The check before publishing, in the window: the check window lists every finding with
// its entry and key and opens the entry on a double-click; a save shows the saved
// entry's own findings beside the editor and is never held up by them.
class TestMainWindowCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findingsListEntryAndField_data();
    void findingsListEntryAndField();
    void checkWindowOpensByKeyAndReadsTheSavedFile();
    void doubleClickOpensTheEntry();
    void doubleClickAsksFirstWhenEditsArePending();
    void findingOutsideTheListOpensNothing();
    void saveShowsTheEntrysOwnWarningsAndNeverBlocks();
    void warningsClearWhenAnotherEntryIsLoaded();
    void openCheckWindowFollowsSaves();
    void openCheckWindowFollowsTheOpenFile();
    void checkRunsWhileTheWindowStaysResponsive();

private:
    // Looked up by object name on each call, so it returns null until the action has first created
    // the window.
    QDialog* checkWindow() const { return fx->form->findChild<QDialog*>(QStringLiteral("frmCheck")); }
    QTreeWidget* findings() const { return checkWindow()->findChild<QTreeWidget*>(QStringLiteral("lsvFindings")); }
    // Entry and key of each listed finding, in list order.
    QList<QStringList> listed() const;
    void openCheck();
    // The check runs off the window's thread: its list fills when it is done.
    void waitForCheck();
    void doubleClick(int findingRow);
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QLabel* softWarnings() const { return fx->widget<QLabel>("lblSoftWarnings"); }

    std::unique_ptr<MainWindowFixture> fx;
};

namespace {

enum { LineColumn, EntryColumn, FieldColumn, ProblemColumn, EffectColumn };

// Two entries, the second with an Update that is no date.
const QByteArray twoEntries = "[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=App\r\nBuild=2\r\n"
                              "[Soft2]\r\nDistinctName=Tool\r\nBuild=3\r\nUpdate=someday\r\n";

QByteArray manyUnseenNotices() {
    // More key names than the notifier's 16384-byte list holds.
    QByteArray file = "[Soft1]\nDistinctName=A\nBuild=20000\n";
    for (int target = 10000; target < 11500; ++target)
        file += "Notice" + QByteArray::number(target) + "=n\n";
    return file;
}

} // namespace

QList<QStringList> TestMainWindowCheck::listed() const {
    QList<QStringList> rows;
    for (int i = 0; i < findings()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = findings()->topLevelItem(i);
        // Every finding says what is wrong and what the notifier does.
        if (item->text(ProblemColumn).isEmpty() || item->text(EffectColumn).isEmpty())
            rows << QStringList{QStringLiteral("unworded")};
        rows << QStringList{item->text(EntryColumn), item->text(FieldColumn)};
    }
    return rows;
}

void TestMainWindowCheck::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
}

void TestMainWindowCheck::cleanup() {
    fx.reset();
}

void TestMainWindowCheck::openCheck() {
    // trigger returns before the check finishes, so the window is awaited first and then the check
    // itself.
    fx->form->findChild<QAction*>(QStringLiteral("actCheck"))->trigger();
    QVERIFY(checkWindow() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(checkWindow()));
    waitForCheck();
}

void TestMainWindowCheck::waitForCheck() {
    const auto* window = qobject_cast<TfrmCheck*>(checkWindow());
    QVERIFY(window != nullptr);
    // QTRY keeps processing events while it polls, which lets the worker's result reach the
    // window. It gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isChecking(), 30000);
}

void TestMainWindowCheck::doubleClick(int findingRow) {
    QTreeWidgetItem* item = findings()->topLevelItem(findingRow);
    QVERIFY(item != nullptr);
    const QPoint at = findings()->visualItemRect(item).center();
    // The single click selects the row first, and both clicks go to the viewport at the item's
    // centre because the view takes mouse events there.
    QTest::mouseClick(findings()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(findings()->viewport(), Qt::LeftButton, {}, at);
}

void TestMainWindowCheck::findingsListEntryAndField_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QStringList>>("expected");

    QTest::newRow("a clean file lists nothing")
        << twoEntries.left(twoEntries.indexOf("Update")) << QList<QStringList>{};
    QTest::newRow("duplicate DistinctName")
        << QByteArray("[Soft1]\nDistinctName=A\n[Soft2]\nDistinctName=A\n")
        << QList<QStringList>{{QStringLiteral("2. A"), QStringLiteral("DistinctName")}};
    // Soft3 follows Soft1 with no Soft2, and is listed by its section name with no key.
    QTest::newRow("entry hidden behind a gap") << QByteArray("[Soft1]\nDistinctName=A\n[Soft3]\nDistinctName=C\n")
                                               << QList<QStringList>{{QStringLiteral("[Soft3]"), QString()}};
    QTest::newRow("notice target above the build")
        << QByteArray("[Soft1]\nDistinctName=A\nBuild=5\nNotice7=later\n")
        << QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("Notice7")}};
    QTest::newRow("zero and negative Build")
        << QByteArray("[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=B\nBuild=-3\n")
        << QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("Build")},
                              {QStringLiteral("2. B"), QStringLiteral("Build")}};
    QTest::newRow("Update that is no date")
        << twoEntries << QList<QStringList>{{QStringLiteral("2. Tool"), QStringLiteral("Update")}};
    // This notice value is expected to count as empty, so it draws a finding on Notice.
    QTest::newRow("empty notice") << QByteArray("[Soft1]\nDistinctName=A\nNotice=\x81\x40 \n")
                                  << QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("Notice")}};
    QTest::newRow("control characters") << QByteArray("[Soft1]\nDistinctName=A\nGetAt=http://x/\x01\n")
                                        << QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("GetAt")}};
    // An Author value of 2048 bytes is expected to exceed what the notifier reads.
    QTest::newRow("value longer than the notifier reads")
        << QByteArray("[Info]\nVersion=6\nAuthor=" + QByteArray(2048, 'a') + "\n")
        << QList<QStringList>{{QStringLiteral("[Info]"), QStringLiteral("Author")}};
    // Two findings are expected: the first unseen notice by its key, and one for the entry as a
    // whole with no key.
    QTest::newRow("more notices than the notifier sees")
        << manyUnseenNotices()
        << QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("Notice11363")},
                              {QStringLiteral("1. A"), QString()}};
}

void TestMainWindowCheck::findingsListEntryAndField() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, expected);
    fx->open(fx->writeInf(file));
    openCheck();
    QCOMPARE(listed(), expected);
    // The summary says how many, and that a warning does not stop a save.
    const QString summary = checkWindow()->findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
    // Zero findings expects the "none found" wording; otherwise the count, such as 2, must appear
    // in the summary.
    QVERIFY2(summary.contains(expected.isEmpty() ? QStringLiteral("見つかりませんでした")
                                                 : QStringLiteral("警告が %1 件").arg(expected.size())),
             qPrintable(summary));
}

void TestMainWindowCheck::checkWindowOpensByKeyAndReadsTheSavedFile() {
    const QString path = fx->writeInf(twoEntries);
    fx->open(path);
    fx->clickRow(2);
    // An edit not yet saved is not what the notifier will read.
    edit("edtUpdate")->setText(QStringLiteral("2026/01/31"));
    QTest::keyClick(fx->form.get(), Qt::Key_F7);
    QVERIFY(checkWindow() != nullptr);
    QTRY_VERIFY(checkWindow()->isVisible());
    waitForCheck();
    QCOMPARE(listed(), (QList<QStringList>{{QStringLiteral("2. Tool"), QStringLiteral("Update")}}));
    QCOMPARE(checkWindow()->font(), fx->form->font());
    // Update is the ninth line of twoEntries, counting from 1: [Info], Version, three Soft1 lines,
    // then three Soft2 lines before it.
    QCOMPARE(findings()->topLevelItem(0)->text(LineColumn), QStringLiteral("9"));
    QVERIFY(fx->dialogs.messages.isEmpty());
}

// Opening from a finding loads Soft2 into the editor at list row 2 without marking the form
// modified.
void TestMainWindowCheck::doubleClickOpensTheEntry() {
    fx->open(fx->writeInf(twoEntries));
    openCheck();
    doubleClick(0);
    QVERIFY(fx->widget<QGroupBox>("grpSoft")->isVisible());
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション2"));
    QCOMPARE(fx->list()->currentRow(), 2);
    QCOMPARE(edit("edtUpdate")->text(), QStringLiteral("someday"));
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowCheck::doubleClickAsksFirstWhenEditsArePending() {
    fx->open(fx->writeInf(twoEntries));
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("kept"));
    openCheck();

    // Answering No keeps Soft1 loaded with the typed text. Yes then discards it and loads Soft2,
    // making the second box.
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    doubleClick(0);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("変更の破棄を確認"));
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション1"));
    QCOMPARE(fx->list()->currentRow(), 1);
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("kept"));
    QVERIFY(fx->form->isModified());

    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    doubleClick(0);
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QCOMPARE(fx->widget<QGroupBox>("grpSoft")->title(), QStringLiteral("Soft セクション2"));
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowCheck::findingOutsideTheListOpensNothing() {
    // The Soft3 finding has no list row, so the double-click leaves row 0 and grpInfo shown, and
    // btnOpenEntry stays disabled.
    fx->open(fx->writeInf("[Info]\nVersion=6\n[Soft1]\nDistinctName=A\n[Soft3]\nDistinctName=C\n"));
    openCheck();
    doubleClick(0);
    QVERIFY(fx->widget<QGroupBox>("grpInfo")->isVisible());
    QCOMPARE(fx->list()->currentRow(), 0);
    QVERIFY(!checkWindow()->findChild<QPushButton*>(QStringLiteral("btnOpenEntry"))->isEnabled());
}

void TestMainWindowCheck::saveShowsTheEntrysOwnWarningsAndNeverBlocks() {
    const QString path = fx->writeInf(twoEntries);
    fx->open(path);
    fx->clickRow(1);
    QVERIFY(!softWarnings()->isVisible());
    // Values the rules take but the check warns of: no user is notified of build 0, and
    // so none on build 5 reads its notice.
    edit("edtSoftBuild")->setText(QStringLiteral("0"));
    edit("edtBuild")->setText(QStringLiteral("5"));
    edit("edtMes")->setText(QStringLiteral("hi"));
    // Adds a notice for build 5 from edtBuild and edtMes, saved as Notice5.
    fx->form->btnAddClick();
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);

    // Saved as typed, with no box to answer.
    QVERIFY(fx->dialogs.messages.isEmpty());
    const IniFile saved(path);
    QCOMPARE(saved.ReadString("Soft1", "Build", {}), QByteArray("0"));
    QCOMPARE(saved.ReadString("Soft1", "Notice5", {}), QByteArray("hi"));
    QVERIFY(!fx->form->isModified());

    // Beside the editor: this entry's two findings, each naming entry and key, and not
    // the other entry's.
    QVERIFY(softWarnings()->isVisible());
    // The label shows the count of findings, and its tooltip lists each one by entry and key.
    QVERIFY2(softWarnings()->text().contains(QStringLiteral("2 件")), qPrintable(softWarnings()->text()));
    const QString all = softWarnings()->toolTip();
    QVERIFY2(all.contains(QStringLiteral("1. App の Build")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("1. App の Notice5")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("どのユーザーにも通知されません")), qPrintable(all));
    QVERIFY2(!all.contains(QStringLiteral("Tool")), qPrintable(all));

    // Mended and saved again: nothing left to show.
    edit("edtSoftBuild")->setText(QStringLiteral("6"));
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);
    QCOMPARE(IniFile(path).ReadString("Soft1", "Build", {}), QByteArray("6"));
    QVERIFY(!softWarnings()->isVisible());
}

void TestMainWindowCheck::warningsClearWhenAnotherEntryIsLoaded() {
    fx->open(fx->writeInf(twoEntries));
    fx->clickRow(2);
    edit("edtDisplay")->setText(QStringLiteral("Tool 2"));
    // Saving Soft2 shows its Update finding. Loading Soft1 must hide the label and clear its
    // tooltip, not keep Soft2's findings.
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);
    QVERIFY(softWarnings()->isVisible());
    QVERIFY(softWarnings()->toolTip().contains(QStringLiteral("2. Tool の Update")));

    fx->clickRow(1);
    QVERIFY(!softWarnings()->isVisible());
    QVERIFY(softWarnings()->toolTip().isEmpty());
}

void TestMainWindowCheck::openCheckWindowFollowsSaves() {
    const QString path = fx->writeInf(twoEntries);
    fx->open(path);
    openCheck();
    QCOMPARE(findings()->topLevelItemCount(), 1);
    doubleClick(0);
    // The date set in the editor removes the only finding. The open window checks again after the
    // save, so waitForCheck is needed before counting.
    edit("edtUpdate")->setText(QStringLiteral("2026/01/31"));
    QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);
    waitForCheck();
    QCOMPARE(findings()->topLevelItemCount(), 0);
}

void TestMainWindowCheck::openCheckWindowFollowsTheOpenFile() {
    fx->open(fx->writeInf(twoEntries));
    openCheck();
    QCOMPARE(findings()->topLevelItemCount(), 1);
    // Opening another file makes the open window check that file, which has a zero Build and an
    // undated Update in one entry.
    fx->open(fx->writeInf("[Soft1]\nDistinctName=A\nBuild=0\nUpdate=soon\n", QStringLiteral("other.inf")));
    waitForCheck();
    QCOMPARE(listed(), (QList<QStringList>{{QStringLiteral("1. A"), QStringLiteral("Build")},
                                           {QStringLiteral("1. A"), QStringLiteral("Update")}}));
    // A double-click now opens the entry of the file that is open.
    doubleClick(1);
    QCOMPARE(edit("edtUpdate")->text(), QStringLiteral("soon"));
}

// A large file's check takes a while: the window keeps handling events meanwhile, shows
// it is busy, and lists the findings when the check is done.
void TestMainWindowCheck::checkRunsWhileTheWindowStaysResponsive() {
    QByteArray file = "[Info]\r\nVersion=6\r\n";
    for (int n = 1; n <= 20000; ++n)
        file += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=T" + QByteArray::number(n) +
                "\r\nBuild=5\r\nUpdate=soon\r\nNotice9=later\r\n";
    fx->open(fx->writeInf(file));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(0);
    fx->form->findChild<QAction*>(QStringLiteral("actCheck"))->trigger();
    const auto* window = qobject_cast<TfrmCheck*>(checkWindow());
    QVERIFY(window != nullptr);
    // The action came back before the check was done, and said it is at work.
    QVERIFY(window->isChecking());
    QCOMPARE(window->cursor().shape(), Qt::BusyCursor);
    QVERIFY2(
        window->findChild<QLabel*>(QStringLiteral("lblSummary"))->text().contains(QStringLiteral("チェックしています")),
        qPrintable(window->findChild<QLabel*>(QStringLiteral("lblSummary"))->text()));
    waitForCheck();
    QVERIFY2(ticks > 1, qPrintable(QString::number(ticks)));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(findings()->topLevelItemCount(), 40000);
}

QTEST_MAIN(TestMainWindowCheck)
#include "tst_mainwindow_check.moc"
