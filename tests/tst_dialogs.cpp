/*
 * Calls the real Dialogs::openFile and Dialogs::message and inspects the Qt widgets they show
 * while those are modal. Each test queues a look with whileOpen before the blocking call; the
 * timer fires inside the dialog's own event loop, reads what it needs, and ends the dialog by a
 * key press, accept or reject so the call returns. The checks cover the filter labels of the file
 * dialog, which answer Return and Escape give, the captions of the closing question, the owner's
 * font reaching both kinds of dialog, and that a long line in a box is shown unwrapped.
 */
#include "platform/widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

// The real boxes and dialogs behind the seam, looked at while they are open.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void filterLabelsAreTheDescriptions();
    void enterPressesTheDefaultAnswer_data();
    void enterPressesTheDefaultAnswer();
    void boxUsesTheOwnersFont();
    void closeQuestionOffersSaveDiscardCancel();
    void fileDialogUsesTheOwnersFont();
    void boxKeepsEachLineWhole();

private:
    // Runs `look` on the modal widget of type T once it is open, then closes it.
    template <class T> static void whileOpen(const std::function<void(T*)>& look);
};

template <class T> void TestDialogs::whileOpen(const std::function<void(T*)>& look) {
    // The zero-delay timer fires once control is back in an event loop, which is the modal loop of
    // the call made right after whileOpen; it has to be queued before that call, because the call
    // blocks until the dialog ends.
    QTimer::singleShot(0, [look] {
        auto* open = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY(open);
        look(open);
    });
}

void TestDialogs::filterLabelsAreTheDescriptions() {
    QTemporaryDir dir;
    QStringList labels;
    // The filter string alternates description and pattern, separated by '|'; only the
    // descriptions are expected as combo items.
    whileOpen<QFileDialog>([&labels](QFileDialog* dialog) {
        // If no combo of that name is found, labels stays empty and the comparison below fails.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            labels << types->itemText(i);
        dialog->reject();
    });
    const auto chosen = Dialogs::openFile({nullptr, QStringLiteral("情報ファイルの選択"),
                                           QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*"),
                                           dir.path(), QString(), true});
    // A rejected dialog gives no chosen file.
    QVERIFY(!chosen);
    QCOMPARE(labels, (QStringList{QStringLiteral("情報ファイル(*.inf)"), QStringLiteral("全てのファイル(*.*)")}));
}

void TestDialogs::enterPressesTheDefaultAnswer_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<MessageAnswer>("defaultAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<MessageAnswer>("expected");
    QTest::newRow("yes") << MessageButtons::YesNo << MessageAnswer::Yes << int(Qt::Key_Return) << MessageAnswer::Yes;
    QTest::newRow("no") << MessageButtons::YesNo << MessageAnswer::No << int(Qt::Key_Return) << MessageAnswer::No;
    QTest::newRow("three buttons: cancel") << MessageButtons::OverwriteReloadCancel << MessageAnswer::Cancel
                                           << int(Qt::Key_Return) << MessageAnswer::Cancel;
    QTest::newRow("three buttons: reload") << MessageButtons::OverwriteReloadCancel << MessageAnswer::Reload
                                           << int(Qt::Key_Return) << MessageAnswer::Reload;
    // Escape gives Cancel whatever the default answer was.
    QTest::newRow("three buttons: escape cancels") << MessageButtons::OverwriteReloadCancel << MessageAnswer::Overwrite
                                                   << int(Qt::Key_Escape) << MessageAnswer::Cancel;
    QTest::newRow("closing: cancel") << MessageButtons::SaveDiscardCancel << MessageAnswer::Cancel
                                     << int(Qt::Key_Return) << MessageAnswer::Cancel;
    QTest::newRow("closing: save") << MessageButtons::SaveDiscardCancel << MessageAnswer::Save << int(Qt::Key_Return)
                                   << MessageAnswer::Save;
    QTest::newRow("closing: discard") << MessageButtons::SaveDiscardCancel << MessageAnswer::Discard
                                      << int(Qt::Key_Return) << MessageAnswer::Discard;
    QTest::newRow("closing: escape cancels")
        << MessageButtons::SaveDiscardCancel << MessageAnswer::Save << int(Qt::Key_Escape) << MessageAnswer::Cancel;
}

void TestDialogs::enterPressesTheDefaultAnswer() {
    QFETCH(MessageButtons, buttons);
    QFETCH(MessageAnswer, defaultAnswer);
    QFETCH(int, key);
    QFETCH(MessageAnswer, expected);
    // The key goes to the box itself, which takes Return as its default button and Escape as its
    // escape button.
    whileOpen<QMessageBox>([key](QMessageBox* box) { QTest::keyClick(box, Qt::Key(key)); });
    const MessageAnswer answer = Dialogs::message({nullptr, QStringLiteral("確認"), QStringLiteral("どうしますか？"),
                                                   MessageIcon::Question, buttons, defaultAnswer});
    QCOMPARE(answer, expected);
}

void TestDialogs::closeQuestionOffersSaveDiscardCancel() {
    QStringList captions;
    whileOpen<QMessageBox>([&captions](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        box->reject();
    });
    Dialogs::message({nullptr, QStringLiteral("終了の確認"), QStringLiteral("保存しますか？"), MessageIcon::Question,
                      MessageButtons::SaveDiscardCancel, MessageAnswer::Cancel});
    // Both lists are sorted because the order of buttons in a box follows the platform's layout.
    captions.sort();
    QStringList expected{QStringLiteral("保存して終了(&S)"), QStringLiteral("破棄(&D)"),
                         QStringLiteral("キャンセル(&C)")};
    expected.sort();
    QCOMPARE(captions, expected);
}

void TestDialogs::boxUsesTheOwnersFont() {
    QWidget owner;
    // family() returns the requested family, so the comparison holds even where that font is not
    // installed.
    QFont font(QStringLiteral("IPAPGothic"));
    // 17 pixels is a size the application default is unlikely to have, so an inherited font shows.
    font.setPixelSize(17);
    owner.setFont(font);
    QFont seen;
    whileOpen<QMessageBox>([&seen](QMessageBox* box) {
        seen = box->font();
        box->accept();
    });
    Dialogs::message({&owner, QStringLiteral("c"), QStringLiteral("t"), MessageIcon::Information, MessageButtons::Ok});
    QCOMPARE(seen.family(), font.family());
    QCOMPARE(seen.pixelSize(), 17);
}

void TestDialogs::fileDialogUsesTheOwnersFont() {
    QWidget owner;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(17);
    owner.setFont(font);
    QFont seen;
    whileOpen<QFileDialog>([&seen](QFileDialog* dialog) {
        seen = dialog->font();
        dialog->reject();
    });
    // The same owner font must reach the file dialog.
    Dialogs::openFile({&owner, QStringLiteral("t"), QStringLiteral("a(*.inf)|*.inf"), QString(), QString(), true});
    QCOMPARE(seen.family(), font.family());
    QCOMPARE(seen.pixelSize(), 17);
}

// Japanese breaks anywhere, so a wrapped line splits words; every line of the text is
// shown whole, as wide as it is.
void TestDialogs::boxKeepsEachLineWhole() {
    QWidget owner;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    owner.setFont(font);
    const QString line =
        QStringLiteral("ファイルに書き込めませんでした。ファイルが読み取り専用になっていないか確かめてください。");
    const QString text = QStringLiteral("/home/author/site/update.inf\n") + line;
    int labelWidth = 0;
    int lineWidth = 0;
    int labelHeight = 0;
    int twoLines = 0;
    whileOpen<QMessageBox>([&](QMessageBox* box) {
        // qt_msgbox_label is the object name QMessageBox gives its text label.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        labelWidth = label->contentsRect().width();
        labelHeight = label->contentsRect().height();
        lineWidth = QFontMetrics(label->font()).horizontalAdvance(line);
        twoLines = 2 * QFontMetrics(label->font()).lineSpacing();
        box->accept();
    });
    Dialogs::message({&owner, QStringLiteral("保存の失敗"), text, MessageIcon::Error, MessageButtons::Ok});
    // A label at least as wide as the long line shows that line unwrapped.
    QVERIFY2(labelWidth >= lineWidth, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(lineWidth)));
    // The path and the long line take two line spacings; the height must stay below three of the
    // owner's, so no third, wrapped line appears.
    QVERIFY2(labelHeight < twoLines + QFontMetrics(font).lineSpacing(), qPrintable(QString::number(labelHeight)));
}

// QTEST_MAIN creates a QApplication, which the dialogs need.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
