#include "platform/RegistryStore.h"
#include "registration/widgets/TQTindral.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

// What the window leaves until it is shown, so that it comes up sooner: once shown it is
// as it always was, nothing moved, and the tool registered with the update notifier once.
class TestMainWindowStartUp : public QObject {
    Q_OBJECT
private slots:
    void leftForLaterMovesNothing();
    void registersOnceWhenShown();
    void leftForLaterWaitsForTheFirstPaint();
};

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

void TestMainWindowStartUp::leftForLaterMovesNothing() {
    MainWindowFixture fx;
    fx.form = std::make_unique<TfrmMain>();
    fx.form->show();
    auto* search = fx.widget<QLineEdit>("edtFind");
    QVERIFY(!search->isClearButtonEnabled());
    // The form's own controls; the insides of list views lay themselves out later anyway.
    QHash<QWidget*, QRect> shown;
    for (QWidget* widget : fx.form->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            shown.insert(widget, widget->geometry());
    }
    QVERIFY(shown.size() > 40);
    const QSize formSize = fx.form->size();
    const QSize searchHint = search->sizeHint();

    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    QTRY_VERIFY(search->isClearButtonEnabled());
    QCoreApplication::sendPostedEvents();

    QCOMPARE(fx.form->size(), formSize);
    QCOMPARE(search->sizeHint(), searchHint);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
    auto* notices = fx.widget<QTreeWidget>("lsvNotice");
    QCOMPARE(notices->columnWidth(0), std::max(50, notices->header()->sectionSizeHint(0)));
    // The button shows once something is typed, as before.
    search->setText(QStringLiteral("7"));
    QTRY_VERIFY(search->findChild<QWidget*>() && search->findChild<QWidget*>()->isVisible());
}

void TestMainWindowStartUp::registersOnceWhenShown() {
    MainWindowFixture fx;
    QVERIFY(QFile::copy(QStringLiteral(QRVL_BINARY), fx.path(QStringLiteral("bin/qrvl"))));
    const QString hive = fx.path(QStringLiteral("config/winreg/HKEY_CURRENT_USER.reg"));
    QVERIFY(QDir().mkpath(QFileInfo(hive).absolutePath()));
    writeBytes(hive, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Vanecall]\n\n");
    const QByteArray before = readBytes(hive);

    fx.form = std::make_unique<TfrmMain>();
    // One registration waits for the window to be shown; nothing is written yet.
    const QList<TQTindral*> waiting = fx.form->findChildren<TQTindral*>();
    QCOMPARE(waiting.size(), 1);
    const QPointer<TQTindral> registration = waiting.first();
    const QString programKey = QStringLiteral("\\Software\\Vanecall\\") + registration->MailKey() + QLatin1Char('\\') +
                               registration->SoftKey();
    QCOMPARE(readBytes(hive), before);

    fx.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    QTRY_VERIFY(registration.isNull());

    QVERIFY(fx.dialogs.messages.isEmpty());
    QVERIFY(fx.form->findChildren<TQTindral*>().isEmpty());
    RegistryStore store(hive);
    store.OpenKey(programKey, false);
    QCOMPARE(store.ReadString(QStringLiteral("DistinctName")), QStringLiteral("QRVL"));
    QCOMPARE(store.ReadString(QStringLiteral("FilePath")), fx.path(QStringLiteral("bin/qrvl")));
}

// The window is painted before the work left for later runs: work posted while it is
// built would run first and hold back what the author sees.
void TestMainWindowStartUp::leftForLaterWaitsForTheFirstPaint() {
    MainWindowFixture fx;
    fx.form = std::make_unique<TfrmMain>();
    PaintCounter counter;
    fx.form->installEventFilter(&counter);
    int paintsBeforeFinish = -1;
    connect(fx.form.get(), &TfrmMain::startUpFinished, this, [&] { paintsBeforeFinish = counter.paints; });
    fx.form->show();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(paintsBeforeFinish, -1);
    QVERIFY(!fx.widget<QLineEdit>("edtFind")->isClearButtonEnabled());

    QVERIFY(QTest::qWaitForWindowExposed(fx.form.get()));
    QTRY_VERIFY(paintsBeforeFinish != -1);
    QVERIFY(paintsBeforeFinish > 0);
    QVERIFY(fx.widget<QLineEdit>("edtFind")->isClearButtonEnabled());
}

QTEST_MAIN(TestMainWindowStartUp)
#include "tst_mainwindow_startup.moc"
