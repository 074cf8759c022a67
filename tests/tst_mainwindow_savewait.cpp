#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// A save that waits for another program's lock keeps the window alive: it repaints and
// its timers fire, the author is told it is saving, and the save ends as it would have
// without the wait (written, or refused once the wait is over).
class TestMainWindowSaveWait : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowKeepsRunningWhileASaveWaits_data();
    void windowKeepsRunningWhileASaveWaits();

private:
    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {

const QByteArray sample = "[Info]\r\nVersion=6\r\nAuthor=a\r\n[Soft1]\r\nDistinctName=First\r\nBuild=1\r\n"
                          "Version=1.0\r\n[Soft2]\r\nDistinctName=Second\r\nBuild=2\r\n";

const QByteArray oldVersion = "[Info]\r\nVersion=5\r\n[Soft1]\r\nDistinctName=Old\r\n";

enum class Save { SoftEntry, Info, CopyEntry, VersionAtOpen };

// Counts the window's paints, to see it repainted while the save waits.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestMainWindowSaveWait::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample, QStringLiteral("update.inf"));
}

void TestMainWindowSaveWait::cleanup() {
    IniFile::setDefaultLockWait(IniFile::standardLockWait);
    fx.reset();
}

void TestMainWindowSaveWait::windowKeepsRunningWhileASaveWaits_data() {
    QTest::addColumn<Save>("save");
    // How long the other program holds the file; 0: for longer than the save waits.
    QTest::addColumn<int>("heldMs");
    // What the file holds after the save; empty: the save failed and wrote nothing.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("status");

    QTest::newRow("entry, lock let go") << Save::SoftEntry << 1500 << QByteArray("Version=2.0\r\n")
                                        << QStringLiteral("[Soft1] を保存しました");
    QTest::newRow("info, lock let go") << Save::Info << 1500 << QByteArray("Author=edited\r\n")
                                       << QStringLiteral("[Info] を保存しました");
    QTest::newRow("copy, lock let go") << Save::CopyEntry << 1500 << QByteArray("[Soft3]\r\nDistinctName=First")
                                       << QStringLiteral("複製しました");
    QTest::newRow("version corrected at open, lock let go")
        << Save::VersionAtOpen << 1500 << QByteArray("Version=6\r\n") << QString();
    QTest::newRow("entry, lock kept") << Save::SoftEntry << 0 << QByteArray() << QString();
}

void TestMainWindowSaveWait::windowKeepsRunningWhileASaveWaits() {
    QFETCH(Save, save);
    QFETCH(int, heldMs);
    QFETCH(QByteArray, written);
    QFETCH(QString, status);

    auto* statusLabel = fx->widget<QLabel>("lblStatus");
    std::function<void()> saving;
    switch (save) {
    case Save::SoftEntry:
        fx->clickRow(1);
        fx->widget<QLineEdit>("edtSoftVer")->setText(QStringLiteral("2.0"));
        saving = [this] { QTest::mouseClick(fx->widget<QPushButton>("btnSetSoft"), Qt::LeftButton); };
        break;
    case Save::Info:
        fx->widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("edited"));
        saving = [this] { QTest::mouseClick(fx->widget<QPushButton>("btnSetInfo"), Qt::LeftButton); };
        break;
    case Save::CopyEntry:
        fx->clickRow(1);
        saving = [this] { fx->form->actCopyEntryExecute(1); };
        break;
    case Save::VersionAtOpen: {
        // Opening a file of a version below the lowest writes the lowest into it at once.
        const QString old = fx->writeInf(oldVersion, QStringLiteral("old.inf"));
        saving = [this, old] { fx->open(old); };
        file = old;
        break;
    }
    }
    const QByteArray before = readBytes(file);
    // A wait that ends before the holder lets go, or one long enough for the holder.
    IniFile::setDefaultLockWait(std::chrono::milliseconds(heldMs == 0 ? 1200 : 5000));
    const LockHolder holder(QFile::encodeName(file), std::chrono::milliseconds(heldMs));
    QVERIFY(holder.holding());

    PaintCounter painted;
    fx->form->installEventFilter(&painted);
    QElapsedTimer clock;
    int ticks = 0;
    bool saidSaving = false;
    bool saidTooSoon = false;
    QTimer ticking;
    ticking.setInterval(50);
    connect(&ticking, &QTimer::timeout, this, [&] {
        ++ticks;
        fx->form->update();
        if (readBytes(file) != before)
            return;
        if (clock.elapsed() < 300)
            saidTooSoon = saidTooSoon || statusLabel->text() == QStringLiteral("保存しています...");
        const QCursor* cursor = QApplication::overrideCursor();
        if (clock.elapsed() > 800 && statusLabel->text() == QStringLiteral("保存しています...") && cursor &&
            cursor->shape() == Qt::WaitCursor)
            saidSaving = true;
    });
    clock.start();
    ticking.start();
    {
        const StepWatchdog watchdog("a save waiting for another program's lock", std::chrono::seconds(30));
        saving();
    }
    ticking.stop();
    fx->form->removeEventFilter(&painted);
    const qint64 took = clock.elapsed();

    QVERIFY2(took >= 1000, qPrintable(QStringLiteral("the save took %1 ms").arg(took)));
    QVERIFY2(ticks >= 10, qPrintable(QStringLiteral("the timer fired %1 times in %2 ms").arg(ticks).arg(took)));
    QVERIFY2(painted.paints >= 2, qPrintable(QStringLiteral("%1 paints").arg(painted.paints)));
    QVERIFY(saidSaving);
    // The first moment of a wait says nothing yet.
    QVERIFY(!saidTooSoon);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(statusLabel->text() != QStringLiteral("保存しています..."));
    if (written.isEmpty()) {
        QCOMPARE(readBytes(file), before);
        QCOMPARE(fx->dialogs.messages.size(), 1);
        QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("保存の失敗"));
        QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("他のプログラムがこのファイルを使用中です")));
        QVERIFY(fx->form->isModified());
        QCOMPARE(fx->widget<QLineEdit>("edtSoftVer")->text(), QStringLiteral("2.0"));
    } else {
        QVERIFY2(readBytes(file).contains(written), readBytes(file).constData());
        QVERIFY(!fx->form->isModified());
        if (save == Save::VersionAtOpen) {
            // Said as before the wait: in a box, as the open goes on.
            QCOMPARE(fx->dialogs.messages.size(), 1);
            QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("WMX バージョンの自動修正"));
        } else {
            QVERIFY(fx->dialogs.messages.isEmpty());
            QVERIFY2(statusLabel->text().contains(status), qPrintable(statusLabel->text()));
        }
    }
}

QTEST_MAIN(TestMainWindowSaveWait)
#include "tst_mainwindow_savewait.moc"
