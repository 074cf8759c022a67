/*
 * Runs the qrvl-inf command line on every path HostilePaths supplies. It checks that the program
 * ends normally with the expected status, names the file on standard error when it refuses, and
 * changes neither the path, a FIFO at it, nor the folder listing. HostilePaths is built once in
 * initTestCase and dropped in cleanupTestCase. Each row gives a command, the path and whether to
 * run under another user.
 */
#include "support/HostilePaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <memory>

// qrvl-inf given a path that is no readable update information file: it ends with exit
// status 1 and an error naming the file, within seconds, and writes nothing.
class TestHostilePathsCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandLineRefusesWithoutWriting_data();
    void commandLineRefusesWithoutWriting();

private:
    std::unique_ptr<HostilePaths> m_paths;
    int m_tried = 0;
};

namespace {
// Path of the binary, fixed at build time through QRVL_INF_BINARY.
const QString infBinary = QStringLiteral(QRVL_INF_BINARY);
}

void TestHostilePathsCli::initTestCase() {
    m_paths = std::make_unique<HostilePaths>();
}

void TestHostilePathsCli::cleanupTestCase() {
    m_paths.reset();
    qInfo("hostile paths tried on the command line: %d", m_tried);
}

void TestHostilePathsCli::commandLineRefusesWithoutWriting_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    // set takes its entry number and option after the path, in the order the start call assembles
    // them.
    const QStringList commands[] = {
        {QStringLiteral("show")},
        {QStringLiteral("check")},
        {QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--display"), QStringLiteral("x")},
    };
    for (const HostilePath& row : m_paths->all()) {
        // A file whose name holds a line break is an ordinary file to the command line.
        if (row.readable && QFileInfo::exists(QFile::decodeName(row.path))) {
            QTest::addRow("show %s", row.name) << row.path << row.asNobody << QStringList{QStringLiteral("show")} << 0;
            continue;
        }
        for (const QStringList& command : commands)
            QTest::addRow("%s %s", qPrintable(command[0]), row.name) << row.path << row.asNobody << command << 1;
    }
}

void TestHostilePathsCli::commandLineRefusesWithoutWriting() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    const QStringList folderBefore = PathState::of(m_paths->folderBytes()).entries;
    const QString name = QFile::decodeName(path);

    QProcess process;
    // The child runs inside the hostile folder, so a file it left there would change the folder
    // listing compared at the end.
    process.setWorkingDirectory(m_paths->folder());
    // Only a root parent can change the child's ids; otherwise the row runs as the current user.
    if (asNobody && geteuid() == 0)
        process.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(125);
        });
    // The path always follows the command word, as in set <path> 1 --display x.
    process.start(infBinary, QStringList{args[0], name} + args.mid(1));
    QVERIFY(process.waitForStarted(5000));
    // A child still running after 5 s is killed and reaped before the row fails.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
        QFAIL("qrvl-inf did not finish within 5 s");
    }
    const QByteArray err = process.readAllStandardError();
    // A crash fails the row even if the status would match.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, err.constData());
    if (status != 0)
        QVERIFY2(err.contains(QFileInfo(name).fileName().toUtf8()), err.constData());
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
    QCOMPARE(PathState::of(m_paths->folderBytes()).entries, folderBefore);
}

QTEST_MAIN(TestHostilePathsCli)
#include "tst_hostilepaths_cli.moc"
