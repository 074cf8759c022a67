/*
 * Checks that when the file system or the file size limit runs out during IniFile::Update, the
 * save throws EIniFileError with the system's message, leaves the file's bytes as they were and
 * leaves no ".tmp" file behind. Each row forks a child that limits its own room, writes the
 * initial file, runs the growing save and reports back over a pipe, so the limits and the mount
 * stay out of the test process.
 */
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Limit { SmallFileSystem, FileSizeLimit };

// What a save that ran out of room left behind, as a child process saw it.
struct Outcome {
    // Set when the room could not be limited or no report came back, and the test then skips with
    // it.
    QString skipReason;
    QString failure; // the reason the save reported, empty when it claimed success
    // True when the file read back after the save equals initialFile().
    bool unchanged = false;
    QStringList leftovers;
};

// About 55 KB, from 600 notice lines of roughly 91 bytes each, which fits the 128 KB tmpfs.
QByteArray initialFile() {
    QByteArray bytes = "[Info]\r\nVersion=1\r\n\r\n[Soft1]\r\nDistinctName=App\r\n";
    for (int n = 0; n < 600; ++n)
        bytes += "Notice" + QByteArray::number(n) + "=" + QByteArray(80, char('a' + n % 26)) + "\r\n";
    return bytes;
}

// Grows the file by about 200 KB, well past the room left.
void growingEdits(IniDocument& document) {
    for (int n = 0; n < 2000; ++n)
        document.WriteString("Soft2", "Notice" + QByteArray::number(n), QByteArray(100, 'z'));
}

// In the child: room for the file and little more, by a small tmpfs mounted in a mount
// namespace of its own, or by RLIMIT_FSIZE with SIGXFSZ ignored (else the signal would
// end the process before the write could fail with EFBIG).
QString limitRoom(Limit limit, const QString& folder, qsizetype fileSize) {
    if (limit == Limit::SmallFileSystem) {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
        // Making / recursively private keeps the tmpfs mount from propagating out of the child's
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=128k") != 0)
            return QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit room{};
    ::getrlimit(RLIMIT_FSIZE, &room);
    // Leaves 4096 bytes of slack past the initial file's size.
    room.rlim_cur = rlim_t(fileSize + 4096);
    if (::setrlimit(RLIMIT_FSIZE, &room) != 0)
        return QStringLiteral("cannot set RLIMIT_FSIZE: ") + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

Outcome saveInChild(Limit limit, const QString& folder) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {QStringLiteral("no pipe"), {}, false, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QString file = folder + QStringLiteral("/update.inf");
        QByteArray report;
        const QByteArray initial = initialFile();
        QString skip;
        // The tmpfs is mounted before the initial file is written, because the mount hides what
        // the folder held. The size limit is set after the write, so only the save is held to it.
        if (limit == Limit::SmallFileSystem)
            skip = limitRoom(limit, folder, initial.size());
        if (skip.isEmpty()) {
            writeBytes(file, initial);
            if (limit == Limit::FileSizeLimit)
                skip = limitRoom(limit, folder, initial.size());
        }
        if (skip.isEmpty()) {
            QString failure;
            try {
                IniFile(file).Update(growingEdits);
            } catch (const EIniFileError& error) {
                failure = error.reason();
            }
            QDir dir(folder);
            // Keeps every entry with ".tmp" anywhere in its name, hidden ones included.
            const QStringList leftovers =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .filter(QStringLiteral(".tmp"));
            // The report is a newline followed by three newline-separated fields: the failure, 1
            // or 0 for unchanged, and the leftovers joined by spaces.
            report = QByteArray("\n") + failure.toUtf8() + "\n" + (readBytes(file) == initial ? "1" : "0") + "\n" +
                     leftovers.join(QLatin1Char(' ')).toUtf8();
        } else {
            report = skip.toUtf8();
        }
        (void)::write(fds[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    // Reads until end of file, retrying on EINTR and stopping on any other error.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        report.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A report without the leading newline is a skip reason from limitRoom.
    if (!report.startsWith('\n'))
        return {QString::fromUtf8(report), {}, false, {}};
    const QList<QByteArray> fields = report.mid(1).split('\n');
    // Any field count but three means the child did not finish its report.
    if (fields.size() != 3)
        return {QStringLiteral("the child process ended early"), {}, false, {}};
    return {{},
            QString::fromUtf8(fields[0]),
            fields[1] == "1",
            QString::fromUtf8(fields[2]).split(QLatin1Char(' '), Qt::SkipEmptyParts)};
}

} // namespace

// Lets QFETCH carry Limit values.
Q_DECLARE_METATYPE(Limit)

// A save that runs out of room reports the system's reason and leaves the file as it was.
class TestFullFileSystem : public QObject {
    Q_OBJECT

private slots:
    void saveOutOfRoomChangesNothing_data();
    void saveOutOfRoomChangesNothing();
};

void TestFullFileSystem::saveOutOfRoomChangesNothing_data() {
    QTest::addColumn<Limit>("limit");
    QTest::addColumn<int>("code");
    QTest::newRow("file system full") << Limit::SmallFileSystem << ENOSPC;
    QTest::newRow("file size limit") << Limit::FileSizeLimit << EFBIG;
}

void TestFullFileSystem::saveOutOfRoomChangesNothing() {
    QFETCH(Limit, limit);
    QFETCH(int, code);
    // Checked here, before anything is forked.
    if (limit == Limit::SmallFileSystem && ::geteuid() != 0)
        QSKIP("mounting a small tmpfs in a mount namespace needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const Outcome outcome = saveInChild(limit, dir.path());
    if (!outcome.skipReason.isEmpty())
        QSKIP(qPrintable(outcome.skipReason));
    qInfo("%s: the save reported \"%s\"", QTest::currentDataTag(), qPrintable(outcome.failure));
    // qt_error_string gives the system's text for ENOSPC or EFBIG, which the save must report word
    // for word.
    QCOMPARE(outcome.failure, qt_error_string(code));
    QVERIFY2(outcome.unchanged, "the file changed");
    QCOMPARE(outcome.leftovers, QStringList());
}

QTEST_GUILESS_MAIN(TestFullFileSystem)
#include "tst_fullfilesystem.moc"
