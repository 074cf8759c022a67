#include "stress/SaveLoopProcess.h"
#include "stress/StressEdits.h"
#include "stress/StressSetup.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <exception>
#include <thread>

using StressEdits::Target;
Q_DECLARE_METATYPE(StressEdits::Target)

namespace {

// Temporary files a save of the file left in its folder (hidden, ".<name>.*.tmp").
QStringList leftoversBeside(const QString& file) {
    const QFileInfo info(file);
    const QString pattern = QLatin1Char('.') + info.fileName() + QStringLiteral(".*.tmp");
    return QDir(info.absolutePath()).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

// A helper process saves in a loop, as the tool's Save does, and is killed at random
// moments. After every kill the file holds one whole save, the next save succeeds, and
// once it has run no temporary file is left.
class TestKilledSave : public QObject {
    Q_OBJECT

private slots:
    void fileHoldsWholeSaveAfterEveryKill_data();
    void fileHoldsWholeSaveAfterEveryKill();
};

void TestKilledSave::fileHoldsWholeSaveAfterEveryKill_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("kills");
    QTest::newRow("soft entry of a 1 MB file") << Target::SoftEntry << "update.inf" << QByteArray("1000") << 1000;
    QTest::newRow("registry hive") << Target::Registry << "HKEY_CURRENT_USER.reg" << QByteArray("Stress") << 300;
    QTest::newRow("tool settings") << Target::Settings << "qrvl.ini" << QByteArray("kill") << 300;
}

void TestKilledSave::fileHoldsWholeSaveAfterEveryKill() {
    QFETCH(Target, target);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, tag);
    QFETCH(int, kills);
    kills = stressCount(kills);

    QTemporaryDir dir(stressFolderTemplate());
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("files")) && QDir(dir.path()).mkpath(QStringLiteral("scratch")));
    const QString file = dir.filePath(QStringLiteral("files/") + fileName);
    const QString scratch = dir.filePath(QStringLiteral("scratch/") + fileName);
    const QByteArray initial = StressEdits::initialContent(target);
    writeBytes(file, initial);

    // The whole file as save number n leaves it, made the same way in a folder of its own.
    const auto contentAfter = [&](qint64 n) {
        writeBytes(scratch, initial);
        StressEdits::save(target, scratch, tag, n);
        return readBytes(scratch);
    };

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qint64 last = 0;
    StressEdits::save(target, file, tag, last);
    QByteArray lastContent = contentAfter(last);
    QCOMPARE(readBytes(file), lastContent);

    // Kills land anywhere from the helper's start to about the end of its second save (the
    // first is slower in a fresh process): measured once here, then widened or narrowed so
    // that about half of the kills come after a whole save.
    qint64 window = 0;
    {
        SaveLoopProcess helper(target, file, tag, last + 1, 2);
        QVERIFY(helper.isValid());
        QVERIFY2(helper.waitStarted(30000), "the save helper did not start");
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(helper.waitForSaves(2, 60000), "the save helper did not save");
        window = std::max<qint64>(timer.nsecsElapsed() / 1000, 100);
        QCOMPARE(helper.wait(), 0);
        last += 2;
        lastContent = contentAfter(last);
        QCOMPARE(readBytes(file), lastContent);
    }

    int killsLeavingTemporary = 0;
    int killsAfterSomeSave = 0;
    int leftoversAfterNextSave = 0;
    qint64 helperSaves = 0;
    for (int k = 0; k < kills; ++k) {
        const qsizetype leftoversBefore = leftoversBeside(file).size();
        SaveLoopProcess helper(target, file, tag, last + 1, -1);
        QVERIFY(helper.isValid());
        QVERIFY2(helper.waitStarted(30000), "the save helper did not start");
        // The kill moment is random by design.
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(window)));
        helper.kill();
        helperSaves += helper.saves();
        if (helper.saves() > 0)
            ++killsAfterSomeSave;
        window = helper.saves() == 0 ? window * 21 / 20 : helper.saves() > 1 ? window * 20 / 21 : window;
        if (leftoversBeside(file).size() > leftoversBefore)
            ++killsLeavingTemporary;

        const qint64 found = StressEdits::savedNumber(target, file, tag);
        const qint64 reported = last + helper.saves();
        QVERIFY2(found == reported || found == reported + 1,
                 qPrintable(QStringLiteral("kill %1 (seed %2): file holds save %3, helper had reported %4")
                                .arg(k)
                                .arg(seed)
                                .arg(found)
                                .arg(reported)));
        const QByteArray expected = found == last ? lastContent : contentAfter(found);
        QVERIFY2(readBytes(file) == expected,
                 qPrintable(QStringLiteral("kill %1 (seed %2): the file is not whole save %3 byte for byte")
                                .arg(k)
                                .arg(seed)
                                .arg(found)));

        last = found + 1;
        try {
            StressEdits::save(target, file, tag, last);
        } catch (const std::exception& error) {
            QFAIL(qPrintable(
                QStringLiteral("kill %1: the next save failed: %2").arg(k).arg(QString::fromLocal8Bit(error.what()))));
        }
        lastContent = contentAfter(last);
        QVERIFY2(readBytes(file) == lastContent, qPrintable(QStringLiteral("kill %1: the next save was lost").arg(k)));
        leftoversAfterNextSave = int(leftoversBeside(file).size());
    }

    qInfo("%s: %d kills survived (seed %u), %d after at least one whole save, %lld helper saves, "
          "%d kills left a temporary file, %d temporary files there after the last save; kills within %lld us of the "
          "helper's start",
          QTest::currentDataTag(), kills, seed, killsAfterSomeSave, helperSaves, killsLeavingTemporary,
          leftoversAfterNextSave, window);
    const QStringList leftovers = leftoversBeside(file);
    QVERIFY2(leftovers.isEmpty(), qPrintable(QStringLiteral("%1 temporary files left beside the file, as %2")
                                                 .arg(leftovers.size())
                                                 .arg(leftovers.value(0))));
    QCOMPARE(leftoversAfterNextSave, 0);
}

QTEST_GUILESS_MAIN(TestKilledSave)
#include "tst_killedsave.moc"
