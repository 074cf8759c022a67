/*
 * Tests AtomicFile on Linux. It covers link resolution under the kernel's protected-symlinks rule,
 * replacement through hidden ".name.*.tmp" temporaries, and locks on the target or on a separate
 * lock file. It also covers clean-up of leftover temporaries and size-bounded reads. Each test
 * gets a fresh temporary folder from init. Cases that need files or links owned by another user
 * make them with uid 65534 and are skipped unless run as root. Results are checked through the
 * target's contents, its mode and inode, and the full folder listing, hidden names included.
 */
#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/StepWatchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Step = AtomicFile::Error::Step;

namespace {

// Paths go to the system calls in the file system's encoding, which is also the form that
// AtomicFile takes and returns.
QByteArray local(const QString& path) {
    return QFile::encodeName(path);
}

// The return of stat is not checked; for a missing file the zeroed struct comes back, with st_ino
// 0.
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
        // Only the soft limit drops to 8 bytes. The hard limit is kept, because a process without
        // root could not raise it again in the destructor.
        const rlimit small{8, m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The previous handler is kept so the destructor can put it back.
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

// True when the process waits for an flock, as /proc/locks shows it ("-> FLOCK ... pid").
bool blockedOnFlock(pid_t pid) {
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A waiter's line in /proc/locks reads like "1: -> FLOCK ADVISORY WRITE 1234 ...". After
        // splitting on blanks, the arrow is field 1, the type is field 2 and the pid is field 5.
        if (fields.size() > 5 && fields[1] == "->" && fields[2] == "FLOCK" && fields[5] == QByteArray::number(pid))
            return true;
    }
    return false;
}

class Umask {
public:
    // umask returns the old mask, which the destructor restores.
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_saved;
};

} // namespace

// The declaration lets Step serve as a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Step)

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void resolveLinks_data();
    void resolveLinks();
    void linkLoopIsBounded();
    void linksInSharedFoldersFollowTheKernelsRule_data();
    void linksInSharedFoldersFollowTheKernelsRule();
    void everyLinkOfAChainFollowsTheKernelsRule_data();
    void everyLinkOfAChainFollowsTheKernelsRule();
    void modeOfReplacement_data();
    void modeOfReplacement();
    void ownerKept();
    void failureLeavesTargetAndNoTemporary_data();
    void failureLeavesTargetAndNoTemporary();
    void tailIsCopiedFromItsFile_data();
    void tailIsCopiedFromItsFile();
    void lockHeldUntilReleased_data();
    void lockHeldUntilReleased();
    void missingTargetIsCreatedWhole_data();
    void missingTargetIsCreatedWhole();
    void newFileLeavesAnotherWritersFile();
    void writersAtOnceKeepTheirTemporaries();
    void leftoversBehindOthersAreReached();
    void heldLockIsWaitedForABoundedTime();
    void waitingWriterLocksTheReplacement();
    void longNamesFit_data();
    void longNamesFit();
    void leftoversOfDeadWritersRemoved();
    void leftoversOfOtherUsersStay();
    void leftoverCleanupIsBounded();
    void readIsBounded_data();
    void readIsBounded();
    void pipeIsNotWaitedFor();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Hidden names are listed too, so any leftover ".file.*.tmp" temporary shows up in the
    // comparisons.
    QStringList folderEntries(const QString& folder = {}) const {
        return QDir(folder.isEmpty() ? m_dir->path() : folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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
    // "dangling" leads to sub/link, and sub/link holds the absolute path of sub/new, which does
    // not exist. The resolved path is that of the missing file.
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
    // Both relative and absolute link targets must come out as the same absolute path the test
    // built.
    QCOMPARE(AtomicFile::resolveLinks(local(path(start))), local(path(expected)));
}

void TestAtomicFile::linkLoopIsBounded() {
    QCOMPARE(::symlink("b", local(path(QStringLiteral("a"))).constData()), 0);
    QCOMPARE(::symlink("a", local(path(QStringLiteral("b"))).constData()), 0);
    // "a" and "b" point at each other, so resolution must stop with ELOOP at the Resolve step
    // instead of looping.
    try {
        AtomicFile::resolveLinks(local(path(QStringLiteral("a"))));
        QFAIL("a link loop was resolved");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Resolve);
        QCOMPARE(error.code(), ELOOP);
    }
}

void TestAtomicFile::linksInSharedFoldersFollowTheKernelsRule_data() {
    QTest::addColumn<uid_t>("linkOwner");
    QTest::addColumn<uid_t>("folderOwner");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("onTheWay"); // the link names a folder on the way, not the file
    QTest::addColumn<bool>("followed");
    const uid_t self = ::geteuid();
    const uid_t other = 65534;
    // A link is refused only when all of these hold: the folder is sticky and writable by others
    // (01777), and the link's owner is neither the folder's owner nor the saving user. Each
    // following row breaks one of these conditions.
    QTest::newRow("another user's link in a sticky folder open to all") << other << self << 01777 << false << false;
    QTest::newRow("own link in a sticky folder open to all") << self << self << 01777 << false << true;
    QTest::newRow("the folder owner's link") << other << other << 01777 << false << true;
    QTest::newRow("another user's link, folder not sticky") << other << self << 0777 << false << true;
    QTest::newRow("another user's link, folder closed to others") << other << self << 01775 << false << true;
    QTest::newRow("another user's link to a folder on the way") << other << self << 01777 << true << false;
    QTest::newRow("own link to a folder on the way") << self << self << 01777 << true << true;
}

// A link planted in /tmp or a shared web root by another user must not aim a save at a
// file of his choosing, as the kernel's protected_symlinks rule keeps opens from doing.
void TestAtomicFile::linksInSharedFoldersFollowTheKernelsRule() {
    QFETCH(uid_t, linkOwner);
    QFETCH(uid_t, folderOwner);
    QFETCH(int, folderMode);
    QFETCH(bool, onTheWay);
    QFETCH(bool, followed);
    if (::geteuid() != 0)
        QSKIP("links and folders of another user need root to make");
    const QString shared = path(QStringLiteral("shared"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("private")));
    // In the on-the-way rows, shared/site points at the private folder, and the name saved is
    // shared/site/update.inf.
    const QByteArray secret = local(path(onTheWay ? QStringLiteral("private/update.inf") : QStringLiteral("secret")));
    const QByteArray link = local(shared + (onTheWay ? QStringLiteral("/site") : QStringLiteral("/update.inf")));
    QCOMPARE(
        ::symlink(onTheWay ? local(path(QStringLiteral("private"))).constData() : secret.constData(), link.constData()),
        0);
    QCOMPARE(::lchown(link.constData(), linkOwner, linkOwner), 0);
    QCOMPARE(::chown(local(shared).constData(), folderOwner, folderOwner), 0);
    QCOMPARE(::chmod(local(shared).constData(), mode_t(folderMode)), 0);
    // For a folder link on the way, the name passes through the link instead of ending at it.
    const QByteArray named = onTheWay ? link + "/update.inf" : link;

    if (followed) {
        // A folder on the way is followed by the system, and the path is kept as it is.
        QCOMPARE(AtomicFile::resolveLinks(named), onTheWay ? named : secret);
        return;
    }
    try {
        AtomicFile::resolveLinks(named);
        QFAIL("the link was followed");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Link);
        QCOMPARE(error.code(), EACCES);
        // The refusal names the link itself, not the file it points at.
        QCOMPARE(error.path(), link);
    }
}

// A chain whose first link is the saving user's own, in a sticky folder open to all,
// and whose later link there is another user's: each hop is held to the rule, not only
// the first. Links are "name>target" (target relative to the shared folder, or "/" and
// then relative to the test's folder for an absolute one); "*" marks another user's.
void TestAtomicFile::everyLinkOfAChainFollowsTheKernelsRule_data() {
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("refused"); // the link named in the refusal, empty: followed

    // The first hop is the saving user's own link; the refusal must come at the second one,
    // shared/hop.
    QTest::newRow("two links, relative") << QStringList{QStringLiteral("update.inf>hop"),
                                                        QStringLiteral("*hop>/secret")}
                                         << QStringLiteral("shared/hop");
    QTest::newRow("two links, absolute") << QStringList{QStringLiteral("update.inf>/shared/hop"),
                                                        QStringLiteral("*hop>/secret")}
                                         << QStringLiteral("shared/hop");
    QTest::newRow("three links, relative")
        << QStringList{QStringLiteral("update.inf>one"), QStringLiteral("one>two"), QStringLiteral("*two>/secret")}
        << QStringLiteral("shared/two");
    QTest::newRow("three links, absolute")
        << QStringList{QStringLiteral("update.inf>/shared/one"), QStringLiteral("one>/shared/two"),
                       QStringLiteral("*two>/secret")}
        << QStringLiteral("shared/two");
    // update.inf leads to shared/site/next.inf, and site leads to the folder "other". The foreign
    // link "../other/next.inf" therefore sits at other/next.inf, yet the refusal is expected to
    // name the path as reached through the link, shared/site/next.inf.
    QTest::newRow("through an own linked folder to another user's link")
        << QStringList{QStringLiteral("update.inf>site/next.inf"), QStringLiteral("site>/other"),
                       QStringLiteral("*../other/next.inf>/secret")}
        << QStringLiteral("shared/site/next.inf");
    // site points at the test folder itself, so shared/site/secret would reach the secret file.
    // The foreign link is refused at shared/site.
    QTest::newRow("through another user's linked folder")
        << QStringList{QStringLiteral("update.inf>site/secret"), QStringLiteral("*site>/")}
        << QStringLiteral("shared/site");
    QTest::newRow("three own links are followed")
        << QStringList{QStringLiteral("update.inf>one"), QStringLiteral("one>/shared/two"),
                       QStringLiteral("two>/secret")}
        << QString();
}

void TestAtomicFile::everyLinkOfAChainFollowsTheKernelsRule() {
    QFETCH(QStringList, links);
    QFETCH(QString, refused);
    if (::geteuid() != 0)
        QSKIP("links of another user need root to make");
    const QString secret = path(QStringLiteral("secret"));
    writeBytes(secret, "root only");
    // Both folders are made sticky and writable by all, the case in which the rule applies.
    for (const QString& folder : {QStringLiteral("shared"), QStringLiteral("other")}) {
        QVERIFY(QDir(m_dir->path()).mkdir(folder));
        QCOMPARE(::chmod(local(path(folder)).constData(), 01777), 0);
    }
    // "*hop>/secret" is read as foreign, name "hop", and target test-folder/secret. A leading "/"
    // in a target is anchored at the test folder.
    for (QString link : links) {
        const bool foreign = link.startsWith(u'*');
        if (foreign)
            link.remove(0, 1);
        const QString name = link.section(u'>', 0, 0);
        QString target = link.section(u'>', 1);
        if (target.startsWith(u'/'))
            target = m_dir->path() + target;
        // A name with a folder in it lies in that folder, which an earlier link may be.
        const QByteArray at = local(path(QStringLiteral("shared/") + name));
        QVERIFY2(::symlink(local(target).constData(), at.constData()) == 0, at.constData());
        // Only foreign links are given to uid 65534; the others stay root's, the saving user's.
        if (foreign)
            QCOMPARE(::lchown(at.constData(), 65534, 65534), 0);
    }
    const QByteArray start = local(path(QStringLiteral("shared/update.inf")));
    if (refused.isEmpty()) {
        QCOMPARE(AtomicFile::resolveLinks(start), local(secret));
        return;
    }
    try {
        AtomicFile::resolveLinks(start);
        QFAIL("another user's link in the chain was followed");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Link);
        QCOMPARE(error.code(), EACCES);
        QCOMPARE(error.path(), local(path(refused)));
    }
}

void TestAtomicFile::modeOfReplacement_data() {
    QTest::addColumn<int>("oldMode");     // -1: no file yet
    QTest::addColumn<int>("newFileMode"); // -1: none given
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    // An existing file keeps 0640 whatever mode is given. A given mode is used as it is, even with
    // umask 0077. With neither, 0666 & ~0027 gives 0640.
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
    // replace returns the stat of the written file, and its inode must be the one now at the
    // target's name.
    const struct stat written = AtomicFile::replace(local(target), "new", given);
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(statOf(target).st_mode & 07777, mode_t(expected));
    QCOMPARE(written.st_ino, statOf(target).st_ino);
    // A successful save leaves no temporary behind.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

void TestAtomicFile::ownerKept() {
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    QCOMPARE(::chown(local(target).constData(), 65534, 65534), 0);
    AtomicFile::replace(local(target), "new");
    // The replacement must carry the old file's owner and group, not root's.
    QCOMPARE(statOf(target).st_uid, uid_t(65534));
    QCOMPARE(statOf(target).st_gid, gid_t(65534));
}

void TestAtomicFile::failureLeavesTargetAndNoTemporary_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("code");
    // Root could write to a 0444 file anyway, so expecting EACCES at the Check step means
    // AtomicFile looks at the mode bits itself before writing.
    QTest::newRow("no write bit, even for root") << true << Step::Check << EACCES;
    // The 25-byte payload runs past the 8-byte limit, so the write fails with EFBIG.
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
        // The limit lives only inside the try, so it is lifted again before the checks read the
        // file.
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
    // An unchanged inode shows that the old file was never swapped out.
    QCOMPARE(statOf(target).st_ino, inode);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

void TestAtomicFile::tailIsCopiedFromItsFile_data() {
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("after"); // empty: the save fails
    // On another file system the system may not copy between them; the bytes then go
    // through memory.
    QTest::addColumn<bool>("elsewhere");

    // The result is "new" and ":" followed by size bytes of "source" from offset. Offset 3 and
    // size 3 give "rce".
    QTest::newRow("whole file") << qint64(0) << qint64(6) << QByteArray("new:source") << false;
    QTest::newRow("its end") << qint64(3) << qint64(3) << QByteArray("new:rce") << false;
    QTest::newRow("nothing") << qint64(6) << qint64(0) << QByteArray("new:") << false;
    QTest::newRow("from another file system") << qint64(3) << qint64(3) << QByteArray("new:rce") << true;
    // The file shrank under the lock: what was read no longer fits what is copied.
    QTest::newRow("beyond the file's end") << qint64(4) << qint64(5) << QByteArray() << false;
    QTest::newRow("beyond its end elsewhere") << qint64(4) << qint64(5) << QByteArray() << true;
}

void TestAtomicFile::tailIsCopiedFromItsFile() {
    QFETCH(qint64, offset);
    QFETCH(qint64, size);
    QFETCH(QByteArray, after);
    QFETCH(bool, elsewhere);
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    std::optional<QTemporaryDir> otherFolder;
    if (elsewhere) {
        // Making the folder under /dev/shm is meant to put it on a different device. Equal st_dev
        // values mean it is not, and the case is skipped.
        otherFolder.emplace(QStringLiteral("/dev/shm/qrvl-XXXXXX"));
        struct stat here, there;
        if (!otherFolder->isValid() || ::stat(local(m_dir->path()).constData(), &here) != 0 ||
            ::stat(local(otherFolder->path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
            QSKIP("needs /dev/shm on another file system than the temporary folder");
    }
    const QString source = elsewhere ? otherFolder->filePath(QStringLiteral("source")) : path(QStringLiteral("source"));
    writeBytes(source, "source");
    const FileDescriptor fd(::open(local(source).constData(), O_RDONLY | O_CLOEXEC));
    QVERIFY(fd.get() >= 0);
    const ino_t inode = statOf(target).st_ino;
    try {
        AtomicFile::replace(local(target), {QByteArrayView("new"), QByteArrayView(":")}, {fd.get(), offset, size});
        QVERIFY2(!after.isEmpty(), "a tail beyond its file's end was taken");
        QCOMPARE(readBytes(target), after);
    } catch (const AtomicFile::Error& error) {
        QVERIFY2(after.isEmpty(), error.what());
        QCOMPARE(error.step(), Step::Read);
        QCOMPARE(error.code(), EIO);
        QCOMPARE(readBytes(target), QByteArray("old"));
        QCOMPARE(statOf(target).st_ino, inode);
    }
    const QStringList expected =
        elsewhere ? QStringList{QStringLiteral("file")} : QStringList{QStringLiteral("file"), QStringLiteral("source")};
    QCOMPARE(folderEntries(), expected);
}

void TestAtomicFile::lockHeldUntilReleased_data() {
    QTest::addColumn<bool>("onTarget");
    QTest::newRow("target file") << true;
    QTest::newRow("lock file") << false;
}

void TestAtomicFile::lockHeldUntilReleased() {
    QFETCH(bool, onTarget);
    const QByteArray target = local(path(QStringLiteral("file")));
    writeBytes(QFile::decodeName(target), "old");
    const QByteArray locked = onTarget ? target : target + ".lock";
    auto othersMayLock = [&] {
        // flock conflicts between open file descriptions, so a second open stands for another process.
        const int fd = ::open(locked.constData(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB makes a refused lock report at once instead of blocking the test.
        const bool granted = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return granted;
    };
    {
        const AtomicFile::Lock lock =
            onTarget ? AtomicFile::Lock::onFile(target) : AtomicFile::Lock::onLockFile(target + ".lock");
        QVERIFY(!othersMayLock());
    }
    // Leaving the scope released the lock, so a second open description can now take it.
    QVERIFY(othersMayLock());
    if (!onTarget)
        QCOMPARE(statOf(QFile::decodeName(locked)).st_mode & 07777, mode_t(0600));
}

void TestAtomicFile::missingTargetIsCreatedWhole_data() {
    QTest::addColumn<int>("newFileMode"); // -1: none given
    QTest::addColumn<int>("expected");
    QTest::newRow("umask applies") << -1 << 0644;
    QTest::newRow("given mode") << 0600 << 0600;
}

// A writer killed while it works out the content of a new file leaves no file at all,
// never an empty one.
void TestAtomicFile::missingTargetIsCreatedWhole() {
    QFETCH(int, newFileMode);
    QFETCH(int, expected);
    // Under umask 0022, a new file with no mode given gets 0666 & ~0022 = 0644.
    const Umask mask{0022};
    const QByteArray target = local(path(QStringLiteral("file")));
    const std::optional<mode_t> given = newFileMode >= 0 ? std::optional<mode_t>(mode_t(newFileMode)) : std::nullopt;
    {
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target);
        // found() is false because no target existed. The lock itself must not create the target,
        // as the empty folder shows.
        QVERIFY(!lock.found());
        QVERIFY(folderEntries().isEmpty());
        AtomicFile::replace(target, "new", given, AtomicFile::Overwrite::Never);
    }
    QCOMPARE(readBytes(QFile::decodeName(target)), QByteArray("new"));
    QCOMPARE(statOf(QFile::decodeName(target)).st_mode & 07777, mode_t(expected));
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

void TestAtomicFile::newFileLeavesAnotherWritersFile() {
    const QByteArray target = local(path(QStringLiteral("file")));
    // The lock is taken while no file exists. The file written next stands for another writer who
    // created it in the meantime.
    const AtomicFile::Lock lock = AtomicFile::Lock::onFile(target);
    QVERIFY(!lock.found());
    writeBytes(QFile::decodeName(target), "theirs");
    try {
        AtomicFile::replace(target, "mine", std::nullopt, AtomicFile::Overwrite::Never);
        QFAIL("the other writer's file was replaced");
    } catch (const AtomicFile::Error& error) {
        // With Overwrite::Never, the existing file is refused at the Replace step with EEXIST.
        QCOMPARE(error.step(), Step::Replace);
        QCOMPARE(error.code(), EEXIST);
    }
    QCOMPARE(readBytes(QFile::decodeName(target)), QByteArray("theirs"));
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

// Two writers at once: each one's clean-up may find the other's temporary file in the
// instant between its creation and its lock. Neither save may fail for it.
void TestAtomicFile::writersAtOnceKeepTheirTemporaries() {
    const QByteArray target = local(path(QStringLiteral("file")));
    std::atomic<int> failures{0};
    std::atomic<int> lastCode{0};
    auto writer = [&](const QByteArray& bytes) {
        // Each thread saves 1000 times, giving many chances for one thread's clean-up to meet the
        // other's fresh temporary.
        for (int i = 0; i < 1000; ++i) {
            try {
                AtomicFile::replace(target, bytes);
            } catch (const AtomicFile::Error& error) {
                ++failures;
                lastCode = error.code();
            }
        }
    };
    std::thread first(writer, QByteArray("first"));
    std::thread second(writer, QByteArray("second"));
    first.join();
    second.join();
    QVERIFY2(failures == 0, qPrintable(QStringLiteral("%1 saves failed, the last with %2")
                                           .arg(failures.load())
                                           .arg(QString::fromUtf8(std::strerror(lastCode)))));
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("file")});
}

// Many names of other users' leftovers do not hide this user's own from the clean-up:
// each save looks at another part of them.
void TestAtomicFile::leftoversBehindOthersAreReached() {
    if (::geteuid() != 0)
        QSKIP("files of another user need root to make");
    QCOMPARE(::chmod(local(m_dir->path()).constData(), 01777), 0);
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    QStringList mine;
    for (int i = 0; i < 5; ++i) {
        // This user's own leftovers are named .file.mine000.tmp to .file.mine004.tmp, and no lock
        // is held on them.
        mine << path(QStringLiteral(".file.mine%1.tmp").arg(i, 3, 10, QLatin1Char('0')));
        writeBytes(mine.last(), "partial");
    }
    // Four times the per-save limit of foreign names are created. Their names are padded to 7
    // base-36 digits, from 0000000 upward.
    const int theirs = 4 * AtomicFile::leftoversExaminedPerSave;
    for (int i = 0; i < theirs; ++i) {
        const QString name = path(QStringLiteral(".file.%1.tmp").arg(i, 7, 36, QLatin1Char('0')));
        writeBytes(name, "his");
        QCOMPARE(::chown(local(name).constData(), 65534, 65534), 0);
    }

    // Enough saves to look at every name once, each save a different part.
    for (int i = 0; i <= theirs / AtomicFile::leftoversExaminedPerSave + 1; ++i)
        AtomicFile::replace(local(target), "new");

    for (const QString& name : mine)
        QVERIFY2(!QFile::exists(name), qPrintable(name));
    // All foreign leftovers stay, and only the target is added to them.
    QCOMPARE(folderEntries().size(), 1 + theirs);
}

// Anyone who may read the file may hold its lock for as long as he likes.
void TestAtomicFile::heldLockIsWaitedForABoundedTime() {
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    QCOMPARE(::chmod(local(target).constData(), 0644), 0);
    QCOMPARE(::chmod(local(m_dir->path()).constData(), 0755), 0);
    // A second holder keeps the lock on the target for this test's whole scope.
    const LockHolder reader(local(target));
    QVERIFY(reader.holding());
    // If onFile ignores its 100 ms bound, the watchdog ends the binary after 20 s instead of
    // letting the run hang.
    const StepWatchdog watchdog("locking a file another program holds", std::chrono::seconds(20));
    try {
        const AtomicFile::Lock lock = AtomicFile::Lock::onFile(local(target), std::chrono::milliseconds(100));
        QFAIL("locked a file another program holds");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Lock);
        QCOMPARE(error.code(), EWOULDBLOCK);
    }
    QCOMPARE(readBytes(target), QByteArray("old"));
}

void TestAtomicFile::waitingWriterLocksTheReplacement() {
    const QByteArray target = local(path(QStringLiteral("file")));
    writeBytes(QFile::decodeName(target), "old");
    pid_t child = -1;
    {
        const AtomicFile::Lock first = AtomicFile::Lock::onFile(target);
        child = ::fork();
        if (child == 0) {
            // The inherited descriptor shares the lock; only the parent's copy may hold it.
            ::close(first.fd());
            // The child blocks here until the parent's lock is released at the end of the scope.
            // It succeeds only if it then reads the replacement, "new", which means the lock it
            // ends up with is on the new file.
            const AtomicFile::Lock second = AtomicFile::Lock::onFile(target);
            ::_exit(AtomicFile::readAll(second.fd(), 100) == "new" ? 0 : 1);
        }
        // Replaced only once the child waits for the lock on the old file.
        QTRY_VERIFY(blockedOnFlock(child));
        // The save happens only while the child is waiting on the old file's lock.
        AtomicFile::replace(target, "new");
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The child's exit status reports what it read: 0 means "new".
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void TestAtomicFile::longNamesFit_data() {
    QTest::addColumn<QByteArray>("name");
    // 238 + 4 gives 242 bytes. 251 + 4 gives 255, the usual name limit on Linux file systems. 81
    // characters of 3 UTF-8 bytes each, plus ".inf", give 247. A temporary made by adding a prefix
    // and suffix to such names could not fit, yet the save must work.
    QTest::newRow("242 bytes") << QByteArray(238, 'a') + ".inf";
    QTest::newRow("255 bytes") << QByteArray(251, 'b') + ".inf";
    QTest::newRow("81 Japanese characters") << QString(81, QChar(0x3042)).toUtf8() + ".inf";
}

void TestAtomicFile::longNamesFit() {
    QFETCH(QByteArray, name);
    const QString target = path(QFile::decodeName(name));
    writeBytes(target, "old");
    AtomicFile::replace(local(target), "new");
    QCOMPARE(readBytes(target), QByteArray("new"));
    QCOMPARE(folderEntries(), QStringList{QFile::decodeName(name)});
}

void TestAtomicFile::leftoversOfDeadWritersRemoved() {
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    // The first two names are expected to go. Of the kept names, one is locked, one has capital
    // letters, one has an extra suffix and one belongs to another base name, and each must stay.
    const QStringList dead = {QStringLiteral(".file.0a1b2c3.tmp"), QStringLiteral(".file.z.tmp")};
    const QStringList kept = {QStringLiteral(".file.live000.tmp"), QStringLiteral(".file.NOTE.tmp"),
                              QStringLiteral(".file.0a1b2c3.tmp.bak"), QStringLiteral(".other.0a1b2c3.tmp"),
                              QStringLiteral("file")};
    for (const QString& name : dead + kept)
        if (name != QLatin1String("file"))
            writeBytes(path(name), "partial");
    // A writer still at work holds a lock on its temporary file.
    const int live = ::open(local(path(QStringLiteral(".file.live000.tmp"))).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(live >= 0);
    QCOMPARE(::flock(live, LOCK_EX), 0);

    AtomicFile::replace(local(target), "new");
    ::close(live);

    QStringList expected = kept;
    expected.sort();
    QStringList entries = folderEntries();
    entries.sort();
    QCOMPARE(entries, expected);
    QCOMPARE(readBytes(target), QByteArray("new"));
}

// In a shared folder, a file named like a leftover may be another user's: his to remove.
void TestAtomicFile::leftoversOfOtherUsersStay() {
    if (::geteuid() != 0)
        QSKIP("files of another user need root to make");
    QCOMPARE(::chmod(local(m_dir->path()).constData(), 01777), 0);
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    const QString theirs = path(QStringLiteral(".file.0a1b2c3.tmp"));
    // This user's leftover goes even in the sticky folder, while uid 65534's file with the same
    // shape of name stays.
    const QString mine = path(QStringLiteral(".file.dead000.tmp"));
    writeBytes(theirs, "his");
    writeBytes(mine, "partial");
    QCOMPARE(::chown(local(theirs).constData(), 65534, 65534), 0);

    AtomicFile::replace(local(target), "new");

    QCOMPARE(readBytes(theirs), QByteArray("his"));
    QVERIFY(!QFile::exists(mine));
    QCOMPARE(readBytes(target), QByteArray("new"));
}

// However many names like a leftover the folder holds, one save looks at a bounded
// number of them; the rest wait for later saves.
void TestAtomicFile::leftoverCleanupIsBounded() {
    const QString target = path(QStringLiteral("file"));
    writeBytes(target, "old");
    // With a limit of N, planting 2N + 5 means the first save leaves N + 5 leftovers and the
    // second leaves 5, each time plus the target.
    const int planted = 2 * AtomicFile::leftoversExaminedPerSave + 5;
    for (int i = 0; i < planted; ++i)
        writeBytes(path(QStringLiteral(".file.%1.tmp").arg(i, 7, 36, QLatin1Char('0'))), "partial");

    AtomicFile::replace(local(target), "new");
    QCOMPARE(folderEntries().size(), 1 + planted - AtomicFile::leftoversExaminedPerSave);
    AtomicFile::replace(local(target), "newer");
    QCOMPARE(folderEntries().size(), 1 + planted - 2 * AtomicFile::leftoversExaminedPerSave);
    QCOMPARE(readBytes(target), QByteArray("newer"));
}

void TestAtomicFile::readIsBounded_data() {
    QTest::addColumn<QString>("file"); // empty: a sparse file over the limit in the test folder
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("size");
    // A sparse 1 MiB file is over the 4096-byte limit, and its size is reported. pagemap reports
    // size 0 yet never ends, so the read is cut off and the size is unknown (-1). A folder and a
    // device are refused by kind.
    QTest::newRow("reports its size") << QString() << EFBIG << qint64(1 << 20);
    QTest::newRow("reports size 0, endless") << QStringLiteral("/proc/self/pagemap") << EFBIG << qint64(-1);
    QTest::newRow("folder") << QStringLiteral("/") << EISDIR << qint64(-1);
    QTest::newRow("device") << QStringLiteral("/dev/zero") << EINVAL << qint64(-1);
}

void TestAtomicFile::readIsBounded() {
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(qint64, size);
    if (file.isEmpty()) {
        file = path(QStringLiteral("big"));
        writeBytes(file, QByteArray());
        // truncate gives the empty file its size without writing any data.
        QCOMPARE(::truncate(local(file).constData(), size), 0);
    }
    try {
        AtomicFile::readFile(local(file), 4096);
        QFAIL("the file was read");
    } catch (const AtomicFile::Error& error) {
        QCOMPARE(error.step(), Step::Read);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.size(), size);
    }
}

void TestAtomicFile::pipeIsNotWaitedFor() {
    const QString fifo = path(QStringLiteral("fifo"));
    QCOMPARE(::mkfifo(local(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer. Both calls are expected to throw
    // instead of hanging.
    QVERIFY_THROWS_EXCEPTION(AtomicFile::Error, AtomicFile::readFile(local(fifo), 4096));
    QVERIFY_THROWS_EXCEPTION(AtomicFile::Error, AtomicFile::Lock::onFile(local(fifo)));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
