/*
 * Checks in-place editing of a software entry's notice rows, and how each change marks the entry
 * as edited. init opens the sample and picks Soft1, whose three notice keys give three rows of
 * target build and text. A plain Notice key shows build 0, and NoticeN shows build N. Each test
 * changes rows with the mouse, F2, the Delete key or the delete button, then checks the rows, the
 * modified state and, after btnSetSoft, the bytes written. Cancel must bring the rows back from
 * the file.
 */
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Notice rows are edited where they stand: a double-click or F2 edits a row's target build
// or text, Delete removes the selected rows, and each change is an edit of the entry.
class TestMainWindowNoticeRows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void doubleClickEditsCell_data();
    void doubleClickEditsCell();
    void f2EditsCurrentCell();
    void deleteKeyRemovesSelectedRows();
    void deleteButtonRemovesSelectedRows();
    void cancelBringsEditedRowsBack();

private:
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }
    // The editor open in the notice list, if any.
    QLineEdit* cellEditor() const {
        // Item views parent their editors to the viewport; hidden ones are skipped, so only an
        // editor that is open counts.
        for (QLineEdit* editor : notices()->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    // A row as [target build, text]; row 1 of the sample gives [12, second].
    QStringList row(int index) const {
        const QTreeWidgetItem* item = notices()->topLevelItem(index);
        return {item->text(0), item->text(1)};
    }
    // Saves the entry through the button, as a user would.
    void save() { fx->widget<QPushButton>("btnSetSoft")->click(); }

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// Three notices of Soft1: Notice (build 0), Notice12 and Notice15, shown as rows 0 to 2.
const QByteArray sample =
    "[Info]\r\nVersion=6\r\n[Soft1]\r\nDistinctName=App\r\nBuild=20\r\nNotice=first\r\nNotice12=second\r\n"
    "Notice15=third\r\n";
} // namespace

void TestMainWindowNoticeRows::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    file = fx->writeInf(sample);
    fx->open(file);
    // Row 1 of the item list is Soft1, which fills the notice tree.
    fx->clickRow(1);
    QCOMPARE(notices()->topLevelItemCount(), 3);
    // Loading counts as no edit, so every test starts unmodified.
    QVERIFY(!fx->form->isModified());
}

void TestMainWindowNoticeRows::cleanup() {
    fx.reset();
}

void TestMainWindowNoticeRows::doubleClickEditsCell_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    // Changing row 1's build from 12 to 14 renames its key, so Notice12=second is saved as
    // Notice14=second.
    QTest::newRow("target build") << 0 << QStringLiteral("14") << QByteArray("Notice14=second\r\n");
    // Changing only the text keeps the key Notice12.
    QTest::newRow("text") << 1 << QStringLiteral("changed text") << QByteArray("Notice12=changed text\r\n");
}

void TestMainWindowNoticeRows::doubleClickEditsCell() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    const QRect cell = notices()->visualItemRect(notices()->topLevelItem(1));
    // Five pixels inside the left edge of the wanted column, on the middle of row 1.
    const int x = notices()->header()->sectionViewportPosition(column) + 5;
    // A double-click as the system delivers it: a click, then the second press as a double-click.
    const QPoint at(x, cell.center().y());
    QTest::mouseClick(notices()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(notices()->viewport(), Qt::LeftButton, {}, at);

    QLineEdit* editor = cellEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);

    // The list takes the edited text once the editor has closed.
    QTRY_COMPARE(notices()->topLevelItem(1)->text(column), typed);
    QVERIFY(fx->form->isModified());
    // A cell edit enables saving like any other edit.
    QVERIFY(fx->widget<QPushButton>("btnSetSoft")->isEnabled());
    save();
    QVERIFY2(readBytes(file).contains(saved), readBytes(file).constData());
}

void TestMainWindowNoticeRows::f2EditsCurrentCell() {
    notices()->setFocus();
    // Column 1 makes F2 open the text of row 2, third, not its build.
    notices()->setCurrentItem(notices()->topLevelItem(2), 1);
    QTest::keyClick(notices(), Qt::Key_F2);

    QLineEdit* editor = cellEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("third"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3rd"));
    QTest::keyClick(editor, Qt::Key_Return);

    // Only the text changed; the build stays 15.
    QTRY_COMPARE(row(2), (QStringList{QStringLiteral("15"), QStringLiteral("3rd")}));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowNoticeRows::deleteKeyRemovesSelectedRows() {
    notices()->setFocus();
    // Rows 0 and 2 are selected apart from each other, so Delete must remove both and leave row 1.
    notices()->topLevelItem(0)->setSelected(true);
    notices()->topLevelItem(2)->setSelected(true);
    QTest::keyClick(notices(), Qt::Key_Delete);

    QCOMPARE(notices()->topLevelItemCount(), 1);
    QCOMPARE(row(0), (QStringList{QStringLiteral("12"), QStringLiteral("second")}));
    QVERIFY(fx->form->isModified());
    save();
    const QByteArray written = readBytes(file);
    QVERIFY(written.contains("Notice12=second\r\n"));
    // The removed rows leave no key behind after saving.
    QVERIFY(!written.contains("first"));
    QVERIFY(!written.contains("third"));
}

void TestMainWindowNoticeRows::deleteButtonRemovesSelectedRows() {
    notices()->topLevelItem(1)->setSelected(true);
    notices()->topLevelItem(2)->setSelected(true);
    fx->widget<QPushButton>("btnDelSoftNotice")->click();
    QCOMPARE(notices()->topLevelItemCount(), 1);
    // Rows 1 and 2 go, so only the plain Notice row, build 0, remains.
    QCOMPARE(row(0), (QStringList{QStringLiteral("0"), QStringLiteral("first")}));
    QVERIFY(fx->form->isModified());
}

void TestMainWindowNoticeRows::cancelBringsEditedRowsBack() {
    // Changing a cell directly, without an editor, already counts as an edit.
    notices()->topLevelItem(0)->setText(1, QStringLiteral("edited"));
    QVERIFY(fx->form->isModified());
    // Cancel reloads the entry; the file itself was never written.
    fx->widget<QPushButton>("btnCancelSoft")->click();
    QCOMPARE(row(0), (QStringList{QStringLiteral("0"), QStringLiteral("first")}));
    QVERIFY(!fx->form->isModified());
    QCOMPARE(readBytes(file), sample);
}

QTEST_MAIN(TestMainWindowNoticeRows)
#include "tst_mainwindow_noticerows.moc"
