#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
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

private:
    // Runs `look` on the modal widget of type T once it is open, then closes it.
    template <class T> static void whileOpen(const std::function<void(T*)>& look);
};

template <class T> void TestDialogs::whileOpen(const std::function<void(T*)>& look) {
    QTimer::singleShot(0, [look] {
        auto* open = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY(open);
        look(open);
    });
}

void TestDialogs::filterLabelsAreTheDescriptions() {
    QTemporaryDir dir;
    QStringList labels;
    whileOpen<QFileDialog>([&labels](QFileDialog* dialog) {
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            labels << types->itemText(i);
        dialog->reject();
    });
    const auto chosen = Dialogs::openFile({nullptr, QStringLiteral("情報ファイルの選択"),
                                           QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*"),
                                           dir.path(), QString(), true});
    QVERIFY(!chosen);
    QCOMPARE(labels, (QStringList{QStringLiteral("情報ファイル(*.inf)"), QStringLiteral("全てのファイル(*.*)")}));
}

void TestDialogs::enterPressesTheDefaultAnswer_data() {
    QTest::addColumn<MessageAnswer>("defaultAnswer");
    QTest::newRow("yes") << MessageAnswer::Yes;
    QTest::newRow("no") << MessageAnswer::No;
}

void TestDialogs::enterPressesTheDefaultAnswer() {
    QFETCH(MessageAnswer, defaultAnswer);
    whileOpen<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    const MessageAnswer answer =
        Dialogs::message({nullptr, QStringLiteral("変更の破棄を確認"), QStringLiteral("破棄しますか？"),
                          MessageIcon::Question, MessageButtons::YesNo, defaultAnswer});
    QCOMPARE(answer, defaultAnswer);
}

void TestDialogs::boxUsesTheOwnersFont() {
    QWidget owner;
    QFont font(QStringLiteral("IPAPGothic"));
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

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
