#include "platform/AtomicFile.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using Step = AtomicFile::Error::Step;

namespace {

QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(local(path).constData(), &st);
    return st;
}

// While alive, files of this process may grow to a few bytes only, and going past that
// fails with EFBIG instead of ending the process.
class SmallFileLimit {
public:
    SmallFileLimit() {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit small{8, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~SmallFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class Umask {
public:
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_saved;
};

} // namespace

Q_DECLARE_METATYPE(Step)

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void resolveLinks_data();
    void resolveLinks();
    void linkLoopIsBounded();
    void modeOfReplacement_data();
    void modeOfReplacement();
    void ownerKept();
    void failureLeavesTargetAndNoTemporary_data();
    void failureLeavesTargetAndNoTemporary();
    void lockHeldUntilReleased_data();
    void lockHeldUntilReleased();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QStringList folderEntries() const {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAtomicFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAtomicFile::resolveLinks_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain file") << QStringLiteral("real") << QStringLiteral("real");
    QTest::newRow("relative chain") << QStringLiteral("first") << QStringLiteral("real");
    QTest::newRow("chain to a file not there yet") << QStringLiteral("dangling") << QStringLiteral("sub/new");
}

void TestAtomicFile::resolveLinks() {
    QFETCH(QString, start);
    QFETCH(QString, expected);
    writeBytes(path(QStringLiteral("real")), "x");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QCOMPARE(::symlink("second", local(path(QStringLiteral("first"))).constData()), 0);
    QCOMPARE(::symlink("real", local(path(QStringLiteral("second"))).constData()), 0);
    QCOMPARE(::symlink("sub/link", local(path(QStringLiteral("dangling"))).constData()), 0);
    QCOMPARE(::symlink(local(path(QStringLiteral("sub/new"))).constData(),
                       local(path(QStringLiteral("sub/link"))).constData()),
             0);
    QCOMPARE(AtomicFile::resolveLinks(local(path(start))), local(path(expected)));
}

void TestAtomicFile::linkLoopIsBounded() {
    QCOMPARE(::symlink("b", local(path(QStringLiteral("a"))).constData()), 0);
    QCOMPARE(::symlink("a", local(path(QStringLiteral("b"))).constData()), 0);
    try {
        AtomicFile::resolveLinks(local(path(QStringLiteral("a"))));
        QFAIL("a link loop was resolved");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Resolve);
        QCOMPARE(error.code(), ELOOP);
    }
}

void TestAtomicFile::modeOfReplacement_data() {
    QTest::addColumn<int>("oldMode");     // -1: no file yet
    QTest::addColumn<int>("newFileMode"); // -1: none given
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    QTest::newRow("existing file keeps its mode") << 0640 << 0600 << 0022 << 0640;
    QTest::newRow("given mode, whatever the umask") << -1 << 0604 << 0077 << 0604;
    QTest::newRow("no mode given: umask applies") << -1 << -1 << 0027 << 0640;
}

void TestAtomicFile::modeOfReplacement() {
    QFETCH(int, oldMode);
    QFETCH(int, newFileMode);
    QFETCH(int, mask);
    QFETCH(int, expected);
    const QString target = path(QStringLiteral("file"));
    if (oldMode >= 0) {
        writeBytes(target, "old");
        QCOMPARE(::chmod(local(target).constData(), mode_t(oldMode)), 0);
    }
    const Umask maskWhileWriting{mode_t(mask)};
    const std::optional<mode_t> given = newFileMode >= 0 ? std::optional<mode_t>(mode_t(newFileMode)) : std::nullopt;
    const struct stat written = AtomicFile::replace(local(target), "new", given);
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(statOf(target).st_mode & 07777, mode_t(expected));
    QCOMPARE(written.st_ino, statOf(target).st_ino);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

void TestAtomicFile::ownerKept() {
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    QCOMPARE(::chown(local(target).constData(), 65534, 65534), 0);
    AtomicFile::replace(local(target), "new");
    QCOMPARE(statOf(target).st_uid, uid_t(65534));
    QCOMPARE(statOf(target).st_gid, gid_t(65534));
}

void TestAtomicFile::failureLeavesTargetAndNoTemporary_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("code");
    QTest::newRow("no write bit, even for root") << true << Step::Check << EACCES;
    QTest::newRow("write stops half-way") << false << Step::Write << EFBIG;
}

void TestAtomicFile::failureLeavesTargetAndNoTemporary() {
    QFETCH(bool, readOnly);
    QFETCH(Step, step);
    QFETCH(int, code);
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    if (readOnly)
        QCOMPARE(::chmod(local(target).constData(), 0444), 0);
    const ino_t inode = statOf(target).st_ino;
    try {
        std::optional<SmallFileLimit> limit;
        if (!readOnly)
            limit.emplace();
        AtomicFile::replace(local(target), "more than the limit allows");
        QFAIL("the file was replaced");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), step);
        QCOMPARE(error.code(), code);
    }
    QCOMPARE(readBytes(target), QByteArray("old"));
    QCOMPARE(statOf(target).st_ino, inode);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

void TestAtomicFile::lockHeldUntilReleased_data() {
    QTest::addColumn<bool>("onFolder");
    QTest::newRow("folder") << true;
    QTest::newRow("lock file") << false;
}

void TestAtomicFile::lockHeldUntilReleased() {
    QFETCH(bool, onFolder);
    const QByteArray target = local(path(QStringLiteral("file")));
    const QByteArray locked = onFolder ? local(m_dir->path()) : target + ".lock";
    auto othersMayLock = [&] {
        // flock conflicts between open file descriptions, so a second open stands for another process.
        const int fd = ::open(locked.constData(), O_RDONLY | O_CLOEXEC);
        const bool granted = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return granted;
    };
    {
        const AtomicFile::Lock lock =
            onFolder ? AtomicFile::Lock::onFolderOf(target) : AtomicFile::Lock::onLockFile(target + ".lock");
        QVERIFY(!othersMayLock());
    }
    QVERIFY(othersMayLock());
    if (!onFolder)
        QCOMPARE(statOf(QFile::decodeName(locked)).st_mode & 07777, mode_t(0600));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
