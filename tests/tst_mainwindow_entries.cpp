/*
 * Drives the main window through the fixture to check commands that work on whole entries of the
 * item list: the context menu, Delete and Alt+Up/Down remove, copy and move an entry, and the
 * check window renumbers sections that follow a gap. Each test starts from the three-entry file
 * that init writes and opens. Results are judged four ways: the file's exact bytes, the list rows,
 * the current row with its edit fields, and the messages the fixture's dialogs recorded. Answers
 * queued with answerNextMessage reply to the window's questions in order, and a question with no
 * queued answer takes its default.
 */
#include "editor/ItemRows.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

// Whole entries from the item list: its context menu and keys remove, copy and move
// the entry, each in one save, and the check window closes the gaps in the numbering.
class TestMainWindowEntries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOffersWhatTheRowAllows_data();
    void menuOffersWhatTheRowAllows();
    void menuCopiesTheRowItIsOpenedOn();
    void deleteAsksFirstAndEnterKeepsTheEntry();
    void altArrowsMoveTheEntry_data();
    void altArrowsMoveTheEntry();
    void anotherProgramsChangeIsAskedAboutNeverUndone();
    void nothingHappensWhileEditsArePending();
    void checkWindowClosesTheGaps();

private:
    // The rows, each cut after the entry's name, so that what a row shows beside it does not matter.
    QStringList shownEntries(int count) const;
    // Opens the list's context menu on row and runs inMenu on it while it is open.
    void withMenuOn(int row, const std::function<void(QMenu*)>& inMenu);
    // Path of the file init writes, read back after each action so that the exact bytes written
    // can be compared.
    QString file;
    std::unique_ptr<MainWindowFixture> fx;
};

namespace {

const QByteArray info = "[Info]\r\nVersion=6\r\n\r\n";
const QByteArray one = "[Soft1]\r\nDistinctName=One\r\nBuild=1\r\n\r\n";
const QByteArray two = "[Soft2]\r\nDistinctName=Two\r\nNotice=x\r\n\r\n";
// Unlike the other two, this section ends without a blank line, so text appended after it must
// begin with its own line break.
const QByteArray three = "[Soft3]\r\nDistinctName=Three\r\n";
const QByteArray threeEntries = info + one + two + three;

// Turns UTF-8 literals into QStrings, for example menu captions that keep their & accelerator
// marks just as QAction::text returns them.
QStringList texts(std::initializer_list<const char*> parts) {
    QStringList result;
    for (const char* part : parts)
        result << QString::fromUtf8(part);
    return result;
}

// The item rows as far as they name the entries: "n. DistinctName", whatever follows.
QStringList entryRows(std::initializer_list<const char*> names) {
    // Row 0 is always the info row, so the first name gets number 1. For example, {"One", "Two"}
    // gives the info row, "1. One" and "2. Two".
    QStringList rows{ItemRows::infoRow()};
    int n = 0;
    for (const char* name : names)
        rows << QStringLiteral("%1. %2").arg(++n).arg(QString::fromUtf8(name));
    return rows;
}

} // namespace

void TestMainWindowEntries::init() {
    fx = std::make_unique<MainWindowFixture>();
    // Writes threeEntries as update.inf, opens it in an activated window, and confirms that the
    // list shows the info row followed by the three names.
    file = fx->startWithFile(threeEntries, QStringLiteral("update.inf"), MainWindowFixture::Activate::Yes);
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One", "Two", "Three"}));
}

void TestMainWindowEntries::cleanup() {
    fx.reset();
}

QStringList TestMainWindowEntries::shownEntries(int count) const {
    // Row 0, the info row, is kept as it is. Each later row i is rebuilt from its position and the
    // first word of its entry name, so the number compared comes from the row's place rather than
    // from its text.
    QStringList rows = fx->rows().mid(0, count);
    for (int i = 1; i < rows.size(); ++i)
        rows[i] = QStringLiteral("%1. %2").arg(i).arg(ItemRows::entryName(rows[i]).section(QLatin1Char(' '), 0, 0));
    return rows;
}

void TestMainWindowEntries::withMenuOn(int row, const std::function<void(QMenu*)>& inMenu) {
    bool shown = false;
    // The zero-delay timer fires while the menu is open inside the signal's handler, so that is
    // when inMenu can reach the menu as the active popup. If no popup is active when the timer
    // fires, shown stays false and the check after the emit fails.
    QTimer::singleShot(0, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shown = true;
        inMenu(menu);
        if (menu->isVisible())
            menu->close();
    });
    QListWidget* list = fx->list();
    // Asks for the menu at the centre of the row's rectangle, the same position a right click on
    // the row would give.
    emit list->customContextMenuRequested(list->visualItemRect(list->item(row)).center());
    QVERIFY(shown);
}

void TestMainWindowEntries::menuOffersWhatTheRowAllows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("enabled");
    // The info row is not an entry, so none of the four commands is enabled on it.
    QTest::newRow("Info row: nothing") << 0 << QStringList();
    QTest::newRow("first entry: not up") << 1 << texts({"削除(&D)...", "複製(&C)", "下へ移動(&N)"});
    QTest::newRow("middle entry: all") << 2 << texts({"削除(&D)...", "複製(&C)", "上へ移動(&U)", "下へ移動(&N)"});
    QTest::newRow("last entry: not down") << 3 << texts({"削除(&D)...", "複製(&C)", "上へ移動(&U)"});
}

void TestMainWindowEntries::menuOffersWhatTheRowAllows() {
    QFETCH(int, row);
    QFETCH(QStringList, enabled);
    QStringList captions;
    QStringList offered;
    withMenuOn(row, [&](QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            captions << action->text();
            if (action->isEnabled())
                offered << action->text();
        }
    });
    // Every caption appears whatever the row is; only whether it is enabled changes.
    QCOMPARE(captions, (texts({"削除(&D)...", "複製(&C)", "上へ移動(&U)", "下へ移動(&N)"})));
    QCOMPARE(offered, enabled);
    // Opening the menu and reading it writes nothing.
    QCOMPARE(readBytes(file), threeEntries);
}

// The menu works on the row under the pointer, which it loads and highlights first.
void TestMainWindowEntries::menuCopiesTheRowItIsOpenedOn() {
    // Row 1 is selected first, so the later check shows that the menu itself moved the selection
    // to row 2 before it opened.
    fx->clickRow(1);
    int highlighted = -1;
    withMenuOn(2, [&](QMenu* menu) {
        highlighted = fx->list()->currentRow();
        // Pressing C chooses the item whose caption marks C as its accelerator (&C).
        QTest::keyClick(menu, Qt::Key_C);
    });
    QCOMPARE(highlighted, 2);
    // The copy takes the next free number, 4, after Soft3. It keeps Two's Notice, and its name
    // gains a suffix written through sjis. It starts with a line break because Soft3 has no blank
    // line after it.
    const QByteArray copy = "\r\n[Soft4]\r\nDistinctName=Two" + sjis(QStringLiteral("のコピー")) + "\r\nNotice=x\r\n";
    QCOMPARE(readBytes(file), threeEntries + copy);
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One", "Two", "Three", "Twoのコピー"}));
    // The new entry becomes the current row, and its name fills the edit field.
    QCOMPARE(fx->list()->currentRow(), 4);
    QCOMPARE(fx->widget<QLineEdit>("edtDistinct")->text(), QStringLiteral("Twoのコピー"));
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowEntries::deleteAsksFirstAndEnterKeepsTheEntry() {
    fx->clickRow(2);
    fx->list()->setFocus();
    // Unanswered, the question takes its default.
    QTest::keyClick(fx->list(), Qt::Key_Delete);
    // The only message is a Yes/No question about Two that defaults to No. Since no answer was
    // queued, No is taken and the file stays unchanged.
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(fx->dialogs.messages[0].defaultAnswer, MessageAnswer::No);
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("Two")));
    QCOMPARE(readBytes(file), threeEntries);

    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    QTest::keyClick(fx->list(), Qt::Key_Delete);
    // With Two removed, the section after it moves down from Soft3 to Soft2. The list keeps row 2
    // current, and that row now holds Three.
    QCOMPARE(readBytes(file), info + one + "[Soft2]\r\nDistinctName=Three\r\n");
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One", "Three"}));
    QCOMPARE(fx->list()->currentRow(), 2);
    QCOMPARE(fx->widget<QLineEdit>("edtDistinct")->text(), QStringLiteral("Three"));
}

void TestMainWindowEntries::altArrowsMoveTheEntry_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("selected");
    // The sections stay where they are in the file and only trade numbers. Two's block, still
    // first and still followed by its blank line, becomes Soft3, and Three's becomes Soft2, so the
    // moved entry ends up at row 2.
    QTest::newRow("Alt+Up") << 3 << int(Qt::Key_Up)
                            << info + one +
                                   "[Soft3]\r\nDistinctName=Two\r\nNotice=x\r\n\r\n[Soft2]\r\nDistinctName=Three\r\n"
                            << 2;
    // Moving One down works the same way: One's block is renumbered Soft2, Two's becomes Soft1,
    // and the text order is unchanged.
    QTest::newRow("Alt+Down") << 1 << int(Qt::Key_Down)
                              << info +
                                     "[Soft2]\r\nDistinctName=One\r\nBuild=1\r\n\r\n[Soft1]\r\nDistinctName=Two\r\n"
                                     "Notice=x\r\n\r\n" +
                                     three
                              << 2;
    // The first entry has nothing above it, so the bytes and the selection stay as they were.
    QTest::newRow("Alt+Up on the first: nothing") << 1 << int(Qt::Key_Up) << threeEntries << 1;
}

void TestMainWindowEntries::altArrowsMoveTheEntry() {
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(QByteArray, after);
    QFETCH(int, selected);
    // The entry name is read from the row before the move; after the move the edit field must show
    // the same name, so the selection has followed the entry.
    const QString moved = fx->rows()[row].section(QLatin1Char(' '), 1);
    fx->clickRow(row);
    fx->list()->setFocus();
    QTest::keyClick(fx->list(), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(readBytes(file), after);
    QCOMPARE(fx->list()->currentRow(), selected);
    QCOMPARE(fx->widget<QLineEdit>("edtDistinct")->text(), moved);
    QVERIFY(fx->dialogs.messages.isEmpty());
}

// Another program renamed entry 2 after the list was read: the removal writes nothing,
// asks, and reading the list again shows that program's entry.
void TestMainWindowEntries::anotherProgramsChangeIsAskedAboutNeverUndone() {
    fx->clickRow(2);
    // The file is rewritten behind the window's back after row 2 was loaded.
    const QByteArray changed = QByteArray(threeEntries).replace("DistinctName=Two", "DistinctName=Other");
    writeBytes(file, changed);
    // Two answers are queued: the first confirms the removal, and the second replies to the
    // question about the other program's change.
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    fx->list()->setFocus();
    QTest::keyClick(fx->list(), Qt::Key_Delete);
    QCOMPARE(fx->dialogs.messages.size(), 2);
    QCOMPARE(fx->dialogs.messages[1].caption, QStringLiteral("ほかのプログラムによる変更"));
    QVERIFY(fx->dialogs.messages[1].text.contains(QStringLiteral("Other")));
    // The other program's bytes survive untouched, and the list is read again from them.
    QCOMPARE(readBytes(file), changed);
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One", "Other", "Three"}));
}

void TestMainWindowEntries::nothingHappensWhileEditsArePending() {
    fx->clickRow(2);
    fx->widget<QLineEdit>("edtDisplay")->setText(QStringLiteral("edited"));
    // A pending edit disables the list, so its keys and context menu cannot be used.
    QVERIFY(!fx->list()->isEnabled());
    // The actions are triggered directly with a Yes queued each time. The checks after the loop
    // show that none of them asked a question or wrote anything.
    for (const char* name : {"actRemoveEntry", "actCopyEntry", "actMoveEntryUp", "actMoveEntryDown"}) {
        fx->dialogs.answerNextMessage(MessageAnswer::Yes);
        fx->form->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    QCOMPARE(readBytes(file), threeEntries);
    QVERIFY(fx->dialogs.messages.isEmpty());
}

void TestMainWindowEntries::checkWindowClosesTheGaps() {
    // Numbers 2 and 4 are missing, so Soft3 and Soft5 come after gaps.
    const QByteArray gapped = info + one + "[Soft3]\r\nDistinctName=Three\r\n[Soft5]\r\nDistinctName=Five\r\n";
    writeBytes(file, gapped);
    fx->form->edtUpfileChange();
    // After reloading from the file's path, the list stops at the first gap and shows only One.
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One"}));
    fx->form->findChild<QAction*>(QStringLiteral("actCheck"))->trigger();
    auto* check = fx->form->findChild<QDialog*>(QStringLiteral("frmCheck"));
    QVERIFY(check != nullptr);
    auto* findings = check->findChild<QTreeWidget*>(QStringLiteral("lsvFindings"));
    auto* closeGaps = check->findChild<QPushButton*>(QStringLiteral("btnCloseGaps"));
    QCOMPARE(closeGaps->text(), QStringLiteral("番号を詰める(&G)"));
    // The check runs while the window is open, so the test waits up to 30 s for its two findings.
    QVERIFY(QTest::qWaitFor([findings] { return findings->topLevelItemCount() == 2; }, 30000));
    QVERIFY(closeGaps->isEnabled());
    closeGaps->click();
    // Closing the gaps renumbers the sections that followed them to 2 and 3 in file order, and the
    // list shows all three again.
    QCOMPARE(readBytes(file), info + one + "[Soft2]\r\nDistinctName=Three\r\n[Soft3]\r\nDistinctName=Five\r\n");
    QCOMPARE(shownEntries(fx->rows().size()), entryRows({"One", "Three", "Five"}));
    QCOMPARE(fx->list()->currentRow(), 2);
    // Checked again: nothing is hidden now, and the button has nothing to do.
    QVERIFY(QTest::qWaitFor([findings] { return findings->topLevelItemCount() == 0; }, 30000));
    QVERIFY(!closeGaps->isEnabled());
}

QTEST_MAIN(TestMainWindowEntries)
#include "tst_mainwindow_entries.moc"
