/*
 * Qt Test suite that drives the main window through a MainWindowFixture, rebuilt before every test
 * function and data row on a five-row INF file. It covers searching the list, the recent-files
 * menu, dropped files, pending-edit state in the title and on close, keyboard editing of the
 * notice list, jumping from the check dialog's findings, paths that name no readable file, the
 * layout and tooltips of cut text, and accessible names. The helpers in the class and in the
 * anonymous namespace act as the user would by sending Qt events straight to widgets: opening a
 * menu, dragging a file, resting the mouse. Message and file dialogs never appear. Each answer is
 * queued on fx->dialogs before the action that asks, and the recorded messages are checked
 * afterwards.
 */
#include "app/widgets/Fonts.h"
#include "app/widgets/TfrmMain.h"
#include "platform/FilePath.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/PeVersionFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>

// The author's daily window: names found as he spells them, files at hand, the pending
// state in sight, the notice list by keyboard, the keyboard where the work is, no stale
// list, nothing cut off, and controls called by what they show.
class TestMainWindowPolish : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, then init before and cleanup after every test function and
    // every data row.
    void initTestCase();
    void init();
    void cleanup();

    void listShowsDisplayNameBesideDistinctName();
    void searchFindsEitherName_data();
    void searchFindsEitherName();
    void enterOpensAnEntryFoundByItsDisplayName();

    void recentFilesAreOfferedNewestFirst();
    void recentFilesOutliveTheWindowByTheirBytes();
    void droppedInfOpensAskingFirstWhenEditsPend();
    void droppedExecutableFillsTheSoftEntry();
    void droppedFileElsewhereIsRefused();

    void titleShowsPendingEdits();
    void closeOffersToSaveTheEdits_data();
    void closeOffersToSaveTheEdits();

    void f2AndEnterEditTheCellInFocus_data();
    void f2AndEnterEditTheCellInFocus();
    void tabMovesBetweenTheCellsWhileEditing();
    void addRefusesANoticeOfBlanks_data();
    void addRefusesANoticeOfBlanks();

    void openedFindingPutsTheKeyboardInItsField_data();
    void openedFindingPutsTheKeyboardInItsField();

    void pathNamingNoFileEmptiesTheListAndSaysWhy_data();
    void pathNamingNoFileEmptiesTheListAndSaysWhy();

    void noteAndWarningsLeaveTheNoticeRows_data();
    void noteAndWarningsLeaveTheNoticeRows();
    void cutItemRowsGiveTheirWholeTextAsTooltip();
    void cutStatusGivesItsWholeTextAsTooltip();
    void checkProblemColumnTakesTheRoom();
    void checkEffectColumnTakesWhatItNeeds();

    void accessibleNamesHoldTheVisibleCaption();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }
    QStringList shownRows() const { return fx->shownRows(); }
    // findChild gives nullptr when no menu has this object name, so
    // recentFilesAreOfferedNewestFirst verifies it before the other recent-file checks use it.
    QMenu* recentMenu() const { return fx->form->findChild<QMenu*>(QStringLiteral("mnuRecentFiles")); }
    // The menu's rows as it shows them when opened: text, and whether it can be chosen.
    QList<std::pair<QString, bool>> recentRows() const {
        // Emitting aboutToShow runs whatever the window connects to that signal before the actions
        // are read, as opening the menu would. Each call emits it again, so a file removed between
        // two calls shows in the second read.
        emit recentMenu()->aboutToShow();
        QList<std::pair<QString, bool>> rows;
        for (QAction* action : recentMenu()->actions())
            rows.append({action->text(), action->isEnabled()});
        return rows;
    }
    // A file dragged from a file manager and dropped on a widget of the window; whether it was taken.
    bool drop(QWidget* on, const QString& file) {
        // The mime data lives on the stack. This works because sendEvent delivers both events
        // synchronously while it still exists.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // The path also goes in as plain text, so a line edit that takes text drops would paste it
        // unless the window handles the drop first; droppedInfOpensAskingFirstWhenEditsPend checks
        // that it does not.
        data.setText(file);
        // Qt hands a drag to the widget under it that takes drops, or to its nearest parent that does.
        QPoint at = on->rect().center();
        // The centre point is mapped into each parent's coordinates as the walk goes up, so it
        // stays on the same spot of the screen. If no widget takes drops, the walk ends at the
        // top-level widget.
        while (!on->acceptDrops() && on->parentWidget() != nullptr) {
            at = on->mapToParent(at);
            on = on->parentWidget();
        }
        // As in a real drag, the drop is only sent once the enter event is accepted. Refusal at
        // enter returns false without a drop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        return dropped.isAccepted();
    }

    // Owned here so that init can build a new window for every test and cleanup can destroy it. No
    // state carries over between rows.
    std::unique_ptr<MainWindowFixture> fx;
    // Path returned by startWithFile. Tests compare against it to see whether the window stayed
    // on, or came back to, the first file.
    QString file;
};

namespace {

// The four Soft sections cover a display name that differs from the distinct name, one that equals
// it, and one that is missing. Soft4 carries the two notices, "for all" and Notice7, used by the
// notice-list tests. The text is passed through sjis() before it is written.
QByteArray namesFile() {
    return sjis(QStringLiteral("[Info]\r\nVersion=6\r\n"
                               "[Soft1]\r\nDistinctName=YamadaTool\r\nDisplayName=山田ツール217号\r\nBuild=5\r\n"
                               "[Soft2]\r\nDistinctName=SampleApp\r\nDisplayName=サンプルアプリ\r\nBuild=3\r\n"
                               "[Soft3]\r\nDistinctName=Helper\r\nDisplayName=Helper\r\nBuild=3\r\n"
                               "[Soft4]\r\nDistinctName=NoDisplay\r\nBuild=3\r\n"
                               "Notice=for all\r\nNotice7=for seven\r\n"));
}

// Reduces a label or button caption to the words a user reads. It drops a "(&X)" mnemonic, any
// other ampersand, and a trailing ASCII or full-width colon. Example: "Save (&S)" loses "(&S)",
// giving "Save ", which trims to "Save".
QString strippedCaption(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    text.remove(QRegularExpression(QStringLiteral("[：:]\\s*$")));
    return text.trimmed();
}

// The tooltip a widget shows for the mouse resting at `at`; empty when it shows none.
QString tooltipAt(QWidget* widget, const QPoint& at) {
    // The answer comes from QToolTip's global state after the event is handled, so it is whatever
    // tooltip is showing at that moment.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// True when at least one character is a letter or digit. "..." and "←" give false, so controls
// captioned only by symbols are skipped.
bool hasWords(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// The window's own fonts, whose widths decide what is cut at the designed size.
void TestMainWindowPolish::initTestCase() {
    // Installed once for the whole run, because the layout tests compare text widths against the
    // room the window gives.
    installFontSubstitutions();
}

void TestMainWindowPolish::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(namesFile(), QStringLiteral("update.inf"), MainWindowFixture::Activate::Yes);
    // Five rows are the [Info] row plus the four Soft sections. This guards every test against a
    // file that was not read.
    QCOMPARE(fx->list()->count(), 5);
}

void TestMainWindowPolish::cleanup() {
    fx.reset();
}

void TestMainWindowPolish::listShowsDisplayNameBesideDistinctName() {
    // A row shows "N. distinct — display" only when the display name differs. Helper shows its
    // name once, NoDisplay shows just its distinct name, and row 0 stands for the [Info] section.
    QCOMPARE(fx->rows(),
             (QStringList{QStringLiteral("[Info] セクション"), QStringLiteral("1. YamadaTool — 山田ツール217号"),
                          QStringLiteral("2. SampleApp — サンプルアプリ"), QStringLiteral("3. Helper"),
                          QStringLiteral("4. NoDisplay")}));
}

void TestMainWindowPolish::searchFindsEitherName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kanaAlike");
    // Row numbers expected besides row 0. An empty list means only the [Info] row stays.
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("DisplayName") << QStringLiteral("山田ツール217号") << true << QList<int>{1};
    // Half-width katakana and full-width digits still find the entry, and the last character of
    // its display name is left off, so a partial match is enough.
    QTest::newRow("half-width kana, full-width digits") << QStringLiteral("山田ﾂｰﾙ２１７") << true << QList<int>{1};
    QTest::newRow("DistinctName in full-width capitals") << QStringLiteral("ＳＡＭＰＬＥ") << true << QList<int>{2};
    QTest::newRow("hiragana finds katakana") << QStringLiteral("さんぷる") << true << QList<int>{2};
    // With the kana option off, the same hiragana no longer reaches the katakana name, and nothing
    // but the [Info] row remains.
    QTest::newRow("hiragana kept apart") << QStringLiteral("さんぷる") << false << QList<int>{};
    // Only the row numbered 4 holds a 4 in its shown text, so a full-width digit still finds the
    // row by its number.
    QTest::newRow("number still") << QStringLiteral("４") << true << QList<int>{4};
}

void TestMainWindowPolish::searchFindsEitherName() {
    QFETCH(QString, typed);
    QFETCH(bool, kanaAlike);
    QFETCH(QList<int>, shown);
    auto* kana = fx->form->findChild<QAction*>(QStringLiteral("actKanaAlike"));
    QVERIFY(kana);
    // A fresh window starts with the option checked. Each row then sets it explicitly.
    QVERIFY(kana->isChecked());
    kana->setChecked(kanaAlike);
    edit("edtFind")->setText(typed);
    // Row 0 is expected to stay visible whatever is typed.
    QStringList expected{fx->list()->item(0)->text()};
    for (int row : shown)
        expected << fx->list()->item(row)->text();
    QCOMPARE(shownRows(), expected);
}

void TestMainWindowPolish::enterOpensAnEntryFoundByItsDisplayName() {
    edit("edtFind")->setFocus();
    edit("edtFind")->setText(QStringLiteral("ｻﾝﾌﾟﾙ"));
    // Return in the find field opens the one match. Row 2 becomes current, and its distinct name
    // fills the editor.
    QTest::keyClick(edit("edtFind"), Qt::Key_Return);
    QCOMPARE(fx->list()->currentRow(), 2);
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("SampleApp"));
}

void TestMainWindowPolish::recentFilesAreOfferedNewestFirst() {
    QVERIFY(recentMenu());
    // An ampersand in the name tests how the menu escapes it.
    const QString other = fx->writeInf("[Info]\r\nVersion=6\r\n", QStringLiteral("other & more.inf"));
    const QString third = fx->writeInf("[Info]\r\nVersion=6\r\n", QStringLiteral("third.inf"));
    fx->open(other);
    fx->open(third);
    // Opening other a second time moves it back to the top instead of listing it twice. This
    // leaves other, third and then the file from init.
    fx->open(other);
    const auto shown = [](const QString& path) {
        // The menu shows native separators and doubles each '&' so that QMenu draws it literally.
        // The "&1 ", "&2 " prefixes give each row a mnemonic.
        return QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    QCOMPARE(recentRows(), (QList<std::pair<QString, bool>>{{QStringLiteral("&1 ") + shown(other), true},
                                                            {QStringLiteral("&2 ") + shown(third), true},
                                                            {QStringLiteral("&3 ") + shown(file), true}}));
    // A file gone is greyed, not offered.
    QFile::remove(third);
    // A missing file keeps its place in the list but is disabled.
    QCOMPARE(recentRows().at(1), std::pair(QStringLiteral("&2 ") + shown(third), false));
    // Choosing one opens it.
    recentMenu()->actions().at(2)->trigger();
    QCOMPARE(edit("edtUpfile")->text(), QDir::toNativeSeparators(file));
    QCOMPARE(fx->list()->count(), 5);
}

void TestMainWindowPolish::recentFilesOutliveTheWindowByTheirBytes() {
    // A name in code page 932 from a shared drive is no UTF-8: it is kept by its bytes.
    const QByteArray nativeName = fx->path(QStringLiteral("n")).toUtf8().chopped(1) + "\x83\x5c\x83\x74\x83\x67.inf";
    // Creating the file with fopen on the raw bytes keeps any QString conversion away from its
    // name.
    FILE* native = std::fopen(nativeName.constData(), "wb");
    QVERIFY(native);
    std::fputs("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=Native\r\n", native);
    std::fclose(native);
    fx->open(FilePath::fromNative(nativeName));
    // Two rows: the [Info] row and Soft1.
    QCOMPARE(fx->list()->count(), 2);
    // Nothing is pending, so close succeeds. The settings file is then expected to hold the name
    // byte for byte.
    QVERIFY(fx->form->close());
    QVERIFY2(readBytes(fx->settingsFile()).contains("File1=" + nativeName), readBytes(fx->settingsFile()).constData());

    fx->form.reset();
    // A new window reads the same settings, so the recent list has to survive a restart.
    fx->start();
    const auto rows = recentRows();
    QCOMPARE(rows.size(), 2);
    // Both rows are enabled, which shows that the byte name still finds its file after the
    // restart.
    QVERIFY(rows[0].second && rows[1].second);
    recentMenu()->actions().at(0)->trigger();
    QCOMPARE(fx->rows().value(1), QStringLiteral("1. Native"));
}

void TestMainWindowPolish::droppedInfOpensAskingFirstWhenEditsPend() {
    const QString other =
        fx->writeInf("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=Other\r\n", QStringLiteral("other.INF"));
    fx->clickRow(1);
    // Changing a field makes edits pending, so the drop has to ask before replacing the file.
    edit("edtDisplay")->setText(QStringLiteral("pending"));
    fx->dialogs.answerNextMessage(MessageAnswer::No);
    // The drop is accepted even though the answer No then keeps the current file and its edits.
    QVERIFY(drop(fx->list(), other));
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("変更の破棄を確認"));
    QCOMPARE(edit("edtUpfile")->text(), QDir::toNativeSeparators(file));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("pending"));
    QVERIFY(fx->form->isModified());

    fx->dialogs.answerNextMessage(MessageAnswer::Yes);
    // Dropped on a line edit, the file is still opened as a file and not taken as text.
    QVERIFY(drop(edit("edtDisplay"), other));
    QCOMPARE(edit("edtUpfile")->text(), QDir::toNativeSeparators(other));
    QCOMPARE(fx->rows().value(1), QStringLiteral("1. Other"));
    // The file opened after Yes starts with no pending edits.
    QVERIFY(!fx->form->isModified());
    // The name did not go into the field it was dropped on as text.
    QVERIFY(!edit("edtDisplay")->text().contains(QStringLiteral("other")));
}

void TestMainWindowPolish::droppedExecutableFillsTheSoftEntry() {
    const QString executable = fx->path(QStringLiteral("app.exe"));
    writeVersionedExecutable(executable,
                             {{QStringLiteral("ProductName"), QStringLiteral("Product")},
                              {QStringLiteral("FileVersion"), QStringLiteral("2.5.13.7")}},
                             QStringLiteral("040904B0"));
    // Soft4 is selected, so the Soft editor with the version fields is the one shown.
    fx->clickRow(4);
    QVERIFY(drop(edit("edtSoftVer"), executable));
    // No file dialog is opened, because the dropped path takes the place of choosing one.
    QCOMPARE(fx->dialogs.fileDialogs.size(), 0);
    QCOMPARE(edit("edtSoftVer")->text(), QStringLiteral("2.513"));
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("7"));
    QCOMPARE(fx->widget<QLabel>("lblAutoSetSource")->text(), QStringLiteral("自動取得元: 英語 (040904B0)"));
    QVERIFY(fx->form->isModified());
    // The executable's path is remembered under a key carrying the same 4 as the selected Soft4
    // entry.
    QVERIFY(readBytes(fx->settingsFile()).contains("Location4=" + executable.toUtf8()));
}

void TestMainWindowPolish::droppedFileElsewhereIsRefused() {
    const QString executable = fx->path(QStringLiteral("app.exe"));
    writeVersionedExecutable(executable, {{QStringLiteral("ProductName"), QStringLiteral("Product")}});
    // Over the list, or with only the Info editor shown, an executable has no use.
    QVERIFY(!drop(fx->list(), executable));
    // edtAuthor belongs to the Info editor, which is the one shown before any Soft row is clicked.
    QVERIFY(!drop(edit("edtAuthor"), executable));
    QVERIFY(!fx->form->isModified());
    QCOMPARE(edit("edtUpfile")->text(), QDir::toNativeSeparators(file));
}

void TestMainWindowPolish::titleShowsPendingEdits() {
    // Qt shows the "[*]" placeholder only while windowModified is set, so the title marks pending
    // edits by itself.
    QVERIFY(fx->form->windowTitle().endsWith(QStringLiteral("[*]")));
    QVERIFY(!fx->form->isWindowModified());
    fx->clickRow(1);
    edit("edtSoftVer")->setText(QStringLiteral("2.0"));
    QVERIFY(fx->form->isWindowModified());
    // Setting the entry writes it, which clears both the form's modified flag and the window's.
    fx->form->btnSetSoftClick();
    QVERIFY(!fx->form->isModified());
    QVERIFY(!fx->form->isWindowModified());
}

void TestMainWindowPolish::closeOffersToSaveTheEdits_data() {
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<bool>("closed");
    // Whether the file on disk holds the edited version once close() returns.
    QTest::addColumn<bool>("saved");
    QTest::newRow("save and close") << MessageAnswer::Save << true << true;
    QTest::newRow("discard") << MessageAnswer::Discard << true << false;
    QTest::newRow("cancel") << MessageAnswer::Cancel << false << false;
}

void TestMainWindowPolish::closeOffersToSaveTheEdits() {
    QFETCH(MessageAnswer, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    fx->clickRow(1);
    edit("edtSoftVer")->setText(QStringLiteral("9.9"));
    fx->dialogs.answerNextMessage(answer);
    // close() returns false only when the answer keeps the window open.
    QCOMPARE(fx->form->close(), closed);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].buttons, MessageButtons::SaveDiscardCancel);
    // Cancel is the default answer in each case.
    QCOMPARE(fx->dialogs.messages[0].defaultAnswer, MessageAnswer::Cancel);
    // The edited software version is written as a "Version=9.9" line.
    QCOMPARE(readBytes(file).contains("Version=9.9"), saved);
    if (!closed)
        QCOMPARE(edit("edtSoftVer")->text(), QStringLiteral("9.9"));
}

void TestMainWindowPolish::f2AndEnterEditTheCellInFocus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("column");
    QTest::newRow("F2, target build") << int(Qt::Key_F2) << 0;
    QTest::newRow("F2, message") << int(Qt::Key_F2) << 1;
    QTest::newRow("Enter, target build") << int(Qt::Key_Return) << 0;
    QTest::newRow("Enter, message") << int(Qt::Key_Return) << 1;
}

void TestMainWindowPolish::f2AndEnterEditTheCellInFocus() {
    QFETCH(int, key);
    QFETCH(int, column);
    fx->clickRow(4);
    const QByteArray before = readBytes(file);
    QTreeWidget* list = notices();
    list->setFocus();
    // The test starts in the other column and moves with an arrow key, so it also checks that
    // arrows move the current cell.
    list->setCurrentItem(list->topLevelItem(0), column == 1 ? 0 : 1);
    QTest::keyClick(list, column == 1 ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(list->currentIndex().column(), column);
    QTest::keyClick(list, Qt::Key(key));
    // An index widget on the current cell means an editor is open there, and the next line expects
    // that editor to have the focus.
    QVERIFY(list->indexWidget(list->currentIndex()) != nullptr);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), list->topLevelItem(0)->text(column));
    editor->selectAll();
    // Column 0 holds the target build, so digits are typed there; column 1 holds the message.
    QTest::keyClicks(editor, column == 1 ? QStringLiteral("typed") : QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE keeps polling until the text matches or its timeout runs out, in case the edit
    // is committed after Return.
    QTRY_COMPARE(list->topLevelItem(0)->text(column), column == 1 ? QStringLiteral("typed") : QStringLiteral("12"));
    // Enter in the list edits; it saves nothing.
    QCOMPARE(readBytes(file), before);
    QVERIFY(fx->form->isModified());
}

void TestMainWindowPolish::tabMovesBetweenTheCellsWhileEditing() {
    fx->clickRow(4);
    QTreeWidget* list = notices();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0), 0);
    QTest::keyClick(list, Qt::Key_F2);
    // From the editor in column 0 of row 0, Tab moves to column 1 of the same row with an editor
    // still open, which shows that row's "for all".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(list->indexWidget(list->currentIndex()) != nullptr);
    QCOMPARE(list->currentIndex(), list->model()->index(0, 1));
    QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("for all"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab from the last column wraps to column 0 of the next row. Backtab then goes back to the
    // last column of the row above.
    QCOMPARE(list->currentIndex(), list->model()->index(1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(list->currentIndex(), list->model()->index(0, 1));
    QVERIFY(list->indexWidget(list->currentIndex()) != nullptr);
}

void TestMainWindowPolish::addRefusesANoticeOfBlanks_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("added");
    QTest::newRow("blanks") << QStringLiteral("   ") << false;
    QTest::newRow("tab and blanks") << QStringLiteral(" \t ") << false;
    QTest::newRow("text") << QStringLiteral(" hello ") << true;
}

void TestMainWindowPolish::addRefusesANoticeOfBlanks() {
    QFETCH(QString, message);
    QFETCH(bool, added);
    fx->clickRow(4);
    // Soft4 starts with two notices, so a successful add makes three.
    edit("edtBuild")->setText(QStringLiteral("3"));
    edit("edtMes")->setText(message);
    fx->widget<QPushButton>("btnAdd")->click();
    QCOMPARE(notices()->topLevelItemCount(), added ? 3 : 2);
    QCOMPARE(fx->dialogs.messages.size(), added ? 0 : 1);
    if (!added) {
        QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("お知らせの未入力"));
        // After the refusal, focus returns to the message field so the user can type it again.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit("edtMes")));
    }
}

void TestMainWindowPolish::openedFindingPutsTheKeyboardInItsField_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("focused");
    // Each row gives Soft2 one problem. The focused column names the widget that should get the
    // keyboard once its finding is opened.
    QTest::newRow("Build") << QByteArray("DistinctName=Two\r\nBuild=abc\r\n") << QStringLiteral("edtSoftBuild");
    QTest::newRow("Update") << QByteArray("DistinctName=Two\r\nBuild=2\r\nUpdate=soon\r\n")
                            << QStringLiteral("edtUpdate");
    QTest::newRow("notice") << QByteArray("DistinctName=Two\r\nBuild=2\r\nNotice9=for nine\r\n")
                            << QStringLiteral("lsvNotice");
    // A line with no '=' names no field, so focus goes to the first field, edtDistinct.
    QTest::newRow("whole line: first field")
        << QByteArray("DistinctName=Two\r\nBuild=2\r\nno equals\r\n") << QStringLiteral("edtDistinct");
}

void TestMainWindowPolish::openedFindingPutsTheKeyboardInItsField() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, focused);
    const QString checked =
        fx->writeInf("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=One\r\nBuild=1\r\n[Soft2]\r\n" + entry,
                     QStringLiteral("checked.inf"));
    fx->open(checked);
    fx->form->actCheckExecute();
    auto* check = fx->form->findChild<QDialog*>(QStringLiteral("frmCheck"));
    QVERIFY(check);
    auto* findings = check->findChild<QTreeWidget*>(QStringLiteral("lsvFindings"));
    // QTRY_VERIFY waits in case the findings are filled after the dialog is created.
    QTRY_VERIFY(findings->topLevelItemCount() > 0);
    findings->setCurrentItem(findings->topLevelItem(0));
    check->findChild<QPushButton*>(QStringLiteral("btnOpenEntry"))->click();
    // Opening the finding selects Soft2, which is row 2 after the [Info] row and Soft1.
    QCOMPARE(fx->list()->currentRow(), 2);
    QCOMPARE(fx->form->focusWidget()->objectName(), focused);
    if (focused == QStringLiteral("lsvNotice"))
        QCOMPARE(notices()->currentItem()->text(1), QStringLiteral("for nine"));
    // Typing mends the entry, never the path.
    QCOMPARE(edit("edtUpfile")->text(), QDir::toNativeSeparators(checked));
}

void TestMainWindowPolish::pathNamingNoFileEmptiesTheListAndSaysWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("boxes");
    QTest::newRow("missing") << QStringLiteral("missing.inf") << QStringLiteral("ファイルがありません") << 0;
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("フォルダーです") << 0;
    // Only the oversize case raises a message box; the missing file and the folder are reported
    // only in the status label.
    QTest::newRow("over the size limit") << QStringLiteral("huge.inf") << QStringLiteral("読み込めませんでした") << 1;
}

void TestMainWindowPolish::pathNamingNoFileEmptiesTheListAndSaysWhy() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    QFETCH(int, boxes);
    // The folder and the oversize file are made for every row, so each case runs with both of them
    // present.
    QDir().mkpath(fx->path(QStringLiteral("folder")));
    QFile huge(fx->path(QStringLiteral("huge.inf")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Resizing extends the empty file to one byte past 64 MiB, which is 67,108,865 bytes, without
    // writing any content.
    QVERIFY(huge.resize(64 * 1024 * 1024 + 1));
    huge.close();
    fx->open(fx->path(name));
    QCOMPARE(fx->list()->count(), 0);
    QCOMPARE(fx->widget<QLabel>("lblStatus")->text(), said);
    QCOMPARE(fx->dialogs.messages.size(), boxes);
    // With no file read, the Info editor group is hidden as well as the list being emptied.
    QVERIFY(!fx->widget<QGroupBox>("grpInfo")->isVisible());
    // The right file brings the list back.
    fx->open(file);
    QCOMPARE(fx->list()->count(), 5);
    QVERIFY(fx->widget<QLabel>("lblStatus")->text().isEmpty());
}

void TestMainWindowPolish::noteAndWarningsLeaveTheNoticeRows_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("auto-fill source") << QStringLiteral("lblAutoSetSource");
    QTest::newRow("saved entry's warnings") << QStringLiteral("lblSoftWarnings");
}

// What the editor says under its buttons takes no rows from the notice list at the size
// the window first comes up at, and is whole, or whole in its tooltip, there; shown whole
// once the window is wider.
void TestMainWindowPolish::noteAndWarningsLeaveTheNoticeRows() {
    QFETCH(QString, label);
    fx->form->resize(fx->form->minimumSize());
    fx->clickRow(4);
    if (label == QStringLiteral("lblAutoSetSource")) {
        const QString executable = fx->path(QStringLiteral("app.exe"));
        writeVersionedExecutable(executable,
                                 {{QStringLiteral("ProductName"), QStringLiteral("Product")},
                                  {QStringLiteral("FileVersion"), QStringLiteral("2.5.13.7")}},
                                 QStringLiteral("040904B0"));
        // The file dialog's answer is queued before the button asks for it.
        fx->dialogs.chooseNextFile(executable);
        fx->form->btnAutoSetClick();
    } else {
        // A build no user is notified of: saved, and warned of beside the editor.
        edit("edtSoftBuild")->setText(QStringLiteral("0"));
        QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton);
    }
    // Three extra notices give the list more rows than it may have room for, so the row check
    // below measures a full list.
    for (const char* row : {"5", "6", "7"})
        notices()->addTopLevelItem(new QTreeWidgetItem({QString::fromLatin1(row), QStringLiteral("row")}));
    QApplication::processEvents();
    auto* said = fx->form->findChild<QLabel*>(label);
    QVERIFY(said->isVisible());
    QVERIFY(!said->text().isEmpty());
    // The label's rectangle in window coordinates has to lie wholly inside the window, which shows
    // that nothing pushed it out.
    const QRect inWindow(said->mapTo(fx->form.get(), QPoint(0, 0)), said->size());
    QVERIFY(fx->form->rect().contains(inWindow));

    // Whole rows that fit: a 60 px viewport with 18 px rows gives 60 / 18 = 3 after integer
    // division.
    const int rows = notices()->viewport()->height() / notices()->sizeHintForRow(0);
    QVERIFY2(rows >= 3, qPrintable(QStringLiteral("%1 rows in %2 px").arg(rows).arg(notices()->viewport()->height())));
    // For the warnings, the label's own tooltip is taken as the whole text. For the auto-fill
    // note, the expected text is known.
    const QString whole =
        label == QStringLiteral("lblAutoSetSource") ? QStringLiteral("自動取得元: 英語 (040904B0)") : said->toolTip();
    // The tooltip is only demanded when the text is wider than the label's room.
    if (said->fontMetrics().horizontalAdvance(said->text()) > said->contentsRect().width())
        QVERIFY(tooltipAt(said, said->rect().center()).contains(whole));

    // 760 px is the width at which both texts have to show whole.
    fx->form->resize(760, fx->form->height());
    QApplication::processEvents();
    // The warnings cut their own line; the note is drawn cut.
    QVERIFY2(!said->text().contains(QChar(0x2026)) &&
                 said->fontMetrics().horizontalAdvance(said->text()) <= said->contentsRect().width(),
             qPrintable(said->text()));
}

void TestMainWindowPolish::cutItemRowsGiveTheirWholeTextAsTooltip() {
    // The second entry's row is far wider than the list at the window's minimum size.
    fx->open(fx->writeInf(sjis(QStringLiteral("[Soft1]\r\nDistinctName=A\r\n[Soft2]\r\nDistinctName=YamadaTool"
                                              "Professional\r\nDisplayName=山田ツール217号 プロフェッショナル版\r\n")),
                          QStringLiteral("long.inf")));
    fx->form->resize(fx->form->minimumSize());
    QApplication::processEvents();
    QListWidget* list = fx->list();
    const QString longRow = QStringLiteral("2. YamadaToolProfessional — 山田ツール217号 プロフェッショナル版");
    QCOMPARE(list->item(2)->text(), longRow);
    // A row the list shows whole needs no tooltip.
    QCOMPARE(tooltipAt(list->viewport(), list->visualItemRect(list->item(1)).center()), QString());
    // The row that is cut gives exactly its whole text as its tooltip.
    QCOMPARE(tooltipAt(list->viewport(), list->visualItemRect(list->item(2)).center()), longRow);
}

void TestMainWindowPolish::cutStatusGivesItsWholeTextAsTooltip() {
    fx->form->resize(fx->form->minimumSize());
    // The file from init has no gaps, so the status says none were found, followed by more text.
    fx->form->actCloseGapsExecute();
    QApplication::processEvents();
    auto* status = fx->widget<QLabel>("lblStatus");
    QVERIFY2(status->text().startsWith(QStringLiteral("番号の抜けはありませんでした")), qPrintable(status->text()));
    // The test fails rather than passing vacuously when the status is not actually cut at this
    // size.
    QVERIFY2(status->fontMetrics().horizontalAdvance(status->text()) > status->contentsRect().width(),
             "the status fits: the case is not tried");
    QCOMPARE(tooltipAt(status, status->rect().center()), status->text());
}

void TestMainWindowPolish::checkProblemColumnTakesTheRoom() {
    // The long Update value gives exactly one finding, and the problem column repeats that value.
    const QString checked = fx->writeInf(sjis(QStringLiteral("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=One\r\n"
                                                             "Build=1\r\nUpdate=2026年12月01日リリース予定版\r\n")),
                                         QStringLiteral("checked.inf"));
    fx->open(checked);
    fx->form->actCheckExecute();
    auto* check = fx->form->findChild<QDialog*>(QStringLiteral("frmCheck"));
    auto* findings = check->findChild<QTreeWidget*>(QStringLiteral("lsvFindings"));
    QTRY_COMPARE(findings->topLevelItemCount(), 1);
    QTreeWidgetItem* item = findings->topLevelItem(0);
    const QString problem = item->text(3);
    QVERIFY(problem.contains(QStringLiteral("リリース予定版")));
    // Whatever the width, the whole text is in the tooltip.
    QVERIFY(item->toolTip(3).contains(problem));
    check->resize(1270, check->height());
    QApplication::processEvents();
    // Room needed is the text width plus a focus-frame margin on each side plus 2 px. With a 2 px
    // margin, a 300 px text needs 306 px.
    const int needed = findings->fontMetrics().horizontalAdvance(problem) +
                       2 * findings->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, findings) + 2;
    QVERIFY2(findings->columnWidth(3) >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(findings->columnWidth(3)).arg(needed)));
    // The columns still fit the list: nothing pushed out to the right.
    QVERIFY(findings->header()->length() <= findings->viewport()->width());
}

// A wide check window shows what the notifier does whole too, without taking from what
// is wrong more than that needs.
void TestMainWindowPolish::checkEffectColumnTakesWhatItNeeds() {
    // Soft1 and Soft3 with no Soft2 give exactly one finding, whose column 4 holds the text
    // checked below.
    fx->open(fx->writeInf("[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=One\r\n[Soft3]\r\nDistinctName=Three\r\n",
                          QStringLiteral("gap.inf")));
    fx->form->actCheckExecute();
    auto* check = fx->form->findChild<QDialog*>(QStringLiteral("frmCheck"));
    auto* findings = check->findChild<QTreeWidget*>(QStringLiteral("lsvFindings"));
    QTRY_COMPARE(findings->topLevelItemCount(), 1);
    QTreeWidgetItem* item = findings->topLevelItem(0);
    QVERIFY(item->text(4).contains(QStringLiteral("番号を詰める")));
    check->resize(1270, check->height());
    QApplication::processEvents();
    const int margins = 2 * findings->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, findings) + 2;
    // Both columns are checked at the same width, so neither can fit by taking all the room from
    // the other.
    for (const int column : {3, 4}) {
        const int needed = findings->fontMetrics().horizontalAdvance(item->text(column)) + margins;
        QVERIFY2(findings->columnWidth(column) >= needed,
                 qPrintable(
                     QStringLiteral("column %1: %2 < %3").arg(column).arg(findings->columnWidth(column)).arg(needed)));
    }
    QVERIFY(findings->header()->length() <= findings->viewport()->width());
}

void TestMainWindowPolish::accessibleNamesHoldTheVisibleCaption() {
    // Selecting a Soft row shows the Soft editor, so its labelled controls are among those found.
    fx->clickRow(1);
    // Maps each control to the stripped caption of the label whose buddy it is.
    QHash<QWidget*, QString> labelled;
    for (QLabel* label : fx->form->findChildren<QLabel*>())
        if (label->buddy() != nullptr)
            labelled[label->buddy()] = strippedCaption(label->text());
    int checked = 0;
    for (QWidget* control : fx->form->findChildren<QWidget*>()) {
        // Only controls that have been given an accessible name are checked.
        if (control->accessibleName().isEmpty())
            continue;
        QString caption = labelled.value(control);
        // A button's own text is its caption, replacing any label's caption.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            caption = strippedCaption(button->text());
        // A symbol ("...", "←") is no word a user could say.
        if (!hasWords(caption))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        // The caption only has to appear within the name, so a name may add words around it.
        QVERIFY2(name.contains(caption),
                 qPrintable(control->objectName() + QStringLiteral(": ") + name + QStringLiteral(" / ") + caption));
        ++checked;
    }
    // At least three checked controls show that the loop above did not pass on an empty set.
    QVERIFY(checked >= 3);
    auto* online = fx->widget<QPushButton>("btnWMXOnline");
    QCOMPARE(online->accessibleDescription(), QStringLiteral("オンラインで ZORP を参照"));
    // These two buttons are checked for exact accessible descriptions, which the caption loop
    // above does not compare.
    QCOMPARE(fx->widget<QPushButton>("btnHTMLWMX")->accessibleDescription(), QStringLiteral("ローカルで ZORP を参照"));
}

// QTEST_MAIN builds the QApplication and runs the private slots. The .moc include is needed
// because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestMainWindowPolish)
#include "tst_mainwindow_polish.moc"
