#include "stress/SaveLoopProcess.h"
#include "stress/StressEdits.h"
#include "stress/StressSetup.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <poll.h>

using StressEdits::Target;
Q_DECLARE_METATYPE(StressEdits::Target)

// Two helper processes save the same file at once, each its own entry or value, as two
// instances of the tool would. Nothing one of them saved may be lost or mixed.
class TestTwoWriters : public QObject {
    Q_OBJECT

private slots:
    void init();
    void bothWritersKeepTheirLastSave_data();
    void bothWritersKeepTheirLastSave();
    void lastSettingsWriterWinsWhole();

private:
    // Runs both helpers to their end; calls sample after each reported save. Returns how
    // often the reports switched from one writer to the other.
    int runBoth(SaveLoopProcess& first, SaveLoopProcess& second, const std::function<void()>& sample);
    // The file after the given saves, made the same way in a folder of its own.
    QByteArray contentAfter(Target target, const QList<std::pair<QByteArray, qint64>>& saves);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    QString m_scratch;
};

void TestTwoWriters::init() {
    m_dir = std::make_unique<QTemporaryDir>(stressFolderTemplate());
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("files")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("scratch")));
}

int TestTwoWriters::runBoth(SaveLoopProcess& first, SaveLoopProcess& second, const std::function<void()>& sample) {
    int switches = 0;
    int lastWriter = -1;
    SaveLoopProcess* helpers[] = {&first, &second};
    while (first.outputFd() >= 0 || second.outputFd() >= 0) {
        pollfd fds[] = {{first.outputFd(), POLLIN, 0}, {second.outputFd(), POLLIN, 0}};
        if (::poll(fds, 2, 120000) <= 0)
            return -1;
        for (int w = 0; w < 2; ++w) {
            if (fds[w].fd < 0 || fds[w].revents == 0 || helpers[w]->readReports() == 0)
                continue;
            if (lastWriter != -1 && lastWriter != w)
                ++switches;
            lastWriter = w;
            sample();
        }
    }
    return switches;
}

QByteArray TestTwoWriters::contentAfter(Target target, const QList<std::pair<QByteArray, qint64>>& saves) {
    writeBytes(m_scratch, StressEdits::initialContent(target));
    for (const auto& [tag, n] : saves)
        StressEdits::save(target, m_scratch, tag, n);
    return readBytes(m_scratch);
}

void TestTwoWriters::bothWritersKeepTheirLastSave_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("firstTag");
    QTest::addColumn<QByteArray>("secondTag");
    QTest::newRow("two soft entries of a 1 MB file")
        << Target::SoftEntry << "update.inf" << QByteArray("7") << QByteArray("1993");
    QTest::newRow("two values of the registry hive")
        << Target::Registry << "HKEY_CURRENT_USER.reg" << QByteArray("First") << QByteArray("Second");
}

void TestTwoWriters::bothWritersKeepTheirLastSave() {
    QFETCH(Target, target);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, firstTag);
    QFETCH(QByteArray, secondTag);
    const int saves = stressCount(500);
    m_file = m_dir->filePath(QStringLiteral("files/") + fileName);
    m_scratch = m_dir->filePath(QStringLiteral("scratch/") + fileName);
    writeBytes(m_file, StressEdits::initialContent(target));

    SaveLoopProcess first(target, m_file, firstTag, 1, saves);
    SaveLoopProcess second(target, m_file, secondTag, 1, saves);
    QVERIFY(first.isValid() && second.isValid());
    const int switches = runBoth(first, second, [] {});
    QVERIFY2(switches >= 0, "the save helpers stopped reporting");
    QCOMPARE(first.wait(), 0);
    QCOMPARE(second.wait(), 0);
    qInfo("%s: %d saves each, the writers took turns %d times", QTest::currentDataTag(), saves, switches);

    QCOMPARE(first.saves(), qint64(saves));
    QCOMPARE(second.saves(), qint64(saves));
    QCOMPARE(StressEdits::savedNumber(target, m_file, firstTag), qint64(saves));
    QCOMPARE(StressEdits::savedNumber(target, m_file, secondTag), qint64(saves));
    // A value missing at the start is added by whichever writer comes first.
    const QByteArray bytes = readBytes(m_file);
    QVERIFY2(bytes == contentAfter(target, {{firstTag, saves}, {secondTag, saves}}) ||
                 bytes == contentAfter(target, {{secondTag, saves}, {firstTag, saves}}),
             "bytes outside the two saved entries changed");
}

// Both instances write the same settings on close: whatever is read at any moment is
// one writer's whole file, and the last save wins.
void TestTwoWriters::lastSettingsWriterWinsWhole() {
    const Target target = Target::Settings;
    const int saves = stressCount(500);
    m_file = m_dir->filePath(QStringLiteral("files/qrvl.ini"));
    m_scratch = m_dir->filePath(QStringLiteral("scratch/qrvl.ini"));
    writeBytes(m_file, StressEdits::initialContent(target));
    const QByteArray tags[] = {"one", "two"};

    // The writer tag and save number the file holds, when it is one whole save. The
    // number is read from a copy of the bytes read once, as the file may change meanwhile.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sample")));
    const QString sample = m_dir->filePath(QStringLiteral("sample/qrvl.ini"));
    const auto wholeSave = [&]() -> std::optional<std::pair<QByteArray, qint64>> {
        const QByteArray bytes = readBytes(m_file);
        writeBytes(sample, bytes);
        for (const QByteArray& tag : tags) {
            const qint64 n = StressEdits::savedNumber(target, sample, tag);
            if (n >= 0 && bytes == contentAfter(target, {{tag, n}}))
                return std::make_pair(tag, n);
        }
        return std::nullopt;
    };

    SaveLoopProcess first(target, m_file, tags[0], 1, saves);
    SaveLoopProcess second(target, m_file, tags[1], 1, saves);
    QVERIFY(first.isValid() && second.isValid());
    int samples = 0;
    int mixed = 0;
    int reports = 0;
    const int switches = runBoth(first, second, [&] {
        if (reports++ % 10 != 0)
            return;
        ++samples;
        if (!wholeSave())
            ++mixed;
    });
    QVERIFY2(switches >= 0, "the save helpers stopped reporting");
    QCOMPARE(first.wait(), 0);
    QCOMPARE(second.wait(), 0);
    qInfo("settings: %d saves each, the writers took turns %d times, %d of %d samples were not one whole save", saves,
          switches, mixed, samples);
    QCOMPARE(mixed, 0);
    const auto final = wholeSave();
    QVERIFY2(final, "the settings file is not one writer's whole save");
    QCOMPARE(final->second, qint64(saves));
}

QTEST_GUILESS_MAIN(TestTwoWriters)
#include "tst_twowriters.moc"
