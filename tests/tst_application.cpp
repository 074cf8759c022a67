/*
 * Checks what the Application object sets up: the application name and icon, a message box for any
 * exception that escapes an event handler with the event loop still running, and Japanese texts
 * for Qt's own widgets. main builds the Application itself so that this setup is in place before
 * the tests run.
 */
#include "app/widgets/Application.h"
#include "support/ScriptedDialogs.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

// An exception escaping an event handler is shown and the tool keeps running.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void titleIsTheApplicationName();
    void escapedExceptionIsShownAndEventLoopGoesOn();
    void qtsOwnTextsAreJapanese();
};

namespace {
class ThrowingObject : public QObject {
public:
    // Throws only for QEvent::User; every other event takes QObject's normal path.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("cannot write");
        return QObject::event(event);
    }
};
} // namespace

void TestApplication::titleIsTheApplicationName() {
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("QRVL for ZORP Release 6"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void TestApplication::escapedExceptionIsShownAndEventLoopGoesOn() {
    ScriptedDialogs dialogs;
    ThrowingObject object;
    QEvent user(QEvent::User);
    // One event is delivered synchronously and one is posted and delivered by processEvents. Both
    // paths must reach the handler, hence two messages.
    QCoreApplication::sendEvent(&object, &user);
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    QCOMPARE(dialogs.messages.size(), 2);
    for (const MessageRequest& shown : dialogs.messages) {
        QCOMPARE(shown.caption, QStringLiteral("QRVL for ZORP Release 6"));
        // In the window's language, the exception's own text only as the detail.
        QCOMPARE(shown.text, QStringLiteral("予期しないエラーが起きました。\n\n"
                                            "詳細: cannot write"));
        QCOMPARE(shown.icon, MessageIcon::Error);
        // The box has no owner window; the exception is not tied to any window.
        QCOMPARE(shown.owner, nullptr);
    }
}

void TestApplication::qtsOwnTextsAreJapanese() {
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The translation of this Qt string shows that Qt's own translations are loaded for the
    // QFileDialog context.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("アドレス:"));
}

int main(int argc, char** argv) {
    // An Application is built here instead of using QTEST_MAIN, so its name, translations and
    // exception handling are in force for every test.
    Application application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
