/*
 * Checks IniFile's reading and saving of INI files on disk under QtTest, each slot working in a
 * fresh temporary folder that init makes before it. Slots build files byte by byte, drive IniFile
 * through single calls, Update or UpdatePreview, then compare the file's bytes, inode, mode and
 * the folder's entries. Work that needs another user, a private mount namespace or a process
 * killed mid-save runs in a forked child, and the parent reads only the child's exit code. Many
 * slots use IniDocument::parse on the whole file, with the same edits applied, as the expected
 * result for partial reads, piece edges and encodings.
 */
#include "platform/FilePath.h"
#include "platform/FileSizeSignal.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/StepWatchdog.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

// The return value of ::stat is ignored, so a path that cannot be examined yields the
// zero-initialized struct, for example st_ino 0.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Runs the step in a child process; its exit code (0 for success) comes back.
int inChild(const std::function<bool()>& step, uid_t uid = ::geteuid()) {
    // Exit codes seen by the caller: 0 the step returned true, 1 it returned false, 2 the identity
    // switch failed, 4 it threw, and 3 the child ended without exiting normally, such as by
    // SIGKILL.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The same number serves as user and group id; the group is dropped first because after
        // setuid to an unprivileged user setgid would no longer be allowed.
        if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        try {
            ::_exit(step() ? 0 : 1);
        } catch (const std::exception& error) {
            // Never back into the test runner: the child would run the remaining tests.
            qWarning("%s", error.what());
            ::_exit(4);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status, so 3 stands for every such ending.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// Everything in the folder, hidden files included.
QStringList entriesOf(const QString& folder) {
    // Hidden and system entries count too, so a leftover file from a save shows up in the size
    // checks even if its name starts with a dot.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    // WriteBom puts the byte order mark first, so the result looks like a UTF-16 file with its
    // mark, as IniFile is expected to read and write back.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Moves the edge past which a save reads a file only partly, for one test.
class PartialReadEdge {
public:
    // The current limits are saved in the member initializer before being replaced; the destructor
    // restores them even when a failed QCOMPARE returns early from the test, and copying is
    // deleted so the restore runs once.
    explicit PartialReadEdge(const IniFile::PartialRead& limits) : m_saved(IniFile::partialRead()) {
        IniFile::setPartialReadForTesting(limits);
    }
    ~PartialReadEdge() { IniFile::setPartialReadForTesting(m_saved); }
    PartialReadEdge(const PartialReadEdge&) = delete;
    PartialReadEdge& operator=(const PartialReadEdge&) = delete;

private:
    IniFile::PartialRead m_saved;
};

// The four file encodings the partial-read edge cases are run in; the value is passed through the
// data table as an int.
enum class TextEncoding { Cp932, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian };

// All but code page 932 carry a byte order mark: UTF-8 gets EF BB BF prefixed by hand and UTF-16
// gets its mark from utf16.
QByteArray encoded(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp932:
        return sjis(text);
    case TextEncoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case TextEncoding::Utf16LittleEndian:
        return utf16(text, QStringConverter::Utf16LE);
    case TextEncoding::Utf16BigEndian:
        return utf16(text, QStringConverter::Utf16BE);
    }
    // Reached only for a value outside the enum, such as a bad int from a data row.
    return {};
}

// True only when the write throws EIniFileError whose reason and path both match; a write that
// succeeds gives false, and any other exception type passes out to the caller.
bool refusedWith(IniFile& ini, const QString& reason) {
    try {
        ini.WriteString("S", "k", "new");
    } catch (const EIniFileError& error) {
        return error.reason() == reason && error.path() == ini.fileName();
    }
    return false;
}

} // namespace

// QtTest runs each private slot as a test function; a slot ending in _data fills the rows its
// namesake fetches with QFETCH, and the test runs once per row.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void missingFileReadsDefaults();
    void writeCreatesMissingFile();
    void missingFolderIsAnError();
    void replacementKeepsModeAndFollowsSymlink();
    void protectedFileIsRefused_data();
    void protectedFileIsRefused();
    void changeByAnotherWriterIsSeen_data();
    void changeByAnotherWriterIsSeen();
    void updateIsAllOrNothing();
    void updateMatchesSingleCalls_data();
    void updateMatchesSingleCalls();
    void refusedValueNamesTheFile();
    void previewIsUpdateWithoutWriting();
    void concurrentWritersLoseNothing();
    void coarseTimestampsUndoNothing();
    void unreadableFileIsRefused_data();
    void unreadableFileIsRefused();
    void unchangedSaveLeavesFileClosed();
    void anotherUserSavesInWriteOnlyFolder();
    void fileSizeLimitFailsTheSave();
    void largeFileSavesAsIfReadWhole_data();
    void largeFileSavesAsIfReadWhole();
    void fileAroundThePartialReadEdgeSavesAsIfReadWhole_data();
    void fileAroundThePartialReadEdgeSavesAsIfReadWhole();
    void lineAcrossAPieceEdge_data();
    void lineAcrossAPieceEdge();
    void utf16FileRoundTrips_data();
    void utf16FileRoundTrips();
    void brokenUtf16IsNotWritten();
    void killedCreationLeavesNoFile();
    void creationRacesLoseNothing();
    void heldFileIsReportedBusy();
    void plantedLinkIsRefused();
    void namesThatAreNoUtf8KeepTheirBytes();

private:
    // Held by pointer so init can replace it; destroying the previous QTemporaryDir removes that
    // test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The file most tests work on, inside the current temporary folder; it does not exist until a
    // test writes it.
    QString m_path;
};

// Runs before every test function and every data row, so no test sees files left by another.
void TestIniFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("update.inf"));
}

// With no file, reads return the given defaults and deleting a key must not create the file.
void TestIniFile::missingFileReadsDefaults() {
    IniFile ini(m_path);
    QCOMPARE(ini.ReadString("S", "k", "d"), QByteArray("d"));
    QCOMPARE(ini.ReadInteger("S", "k", 4), 4);
    QVERIFY(!ini.SectionExists("S"));
    ini.DeleteKey("S", "k");
    QVERIFY(!QFile::exists(m_path));
}

// A new file gets CRLF line endings and a blank line between sections; the later reads use other
// letter cases, so section and key lookups ignore case.
void TestIniFile::writeCreatesMissingFile() {
    IniFile ini(m_path);
    ini.WriteString("Info", "Author", "a");
    ini.WriteBool("Soft1", "DownGrade", true);
    QCOMPARE(readBytes(m_path), QByteArray("[Info]\r\nAuthor=a\r\n\r\n[Soft1]\r\nDownGrade=1\r\n"));
    QCOMPARE(ini.ReadString("info", "author", {}), QByteArray("a"));
    QVERIFY(ini.ReadBool("SOFT1", "downgrade", false));
}

// The error carries the file's own path and the text of ENOENT, and the missing folder must not be
// created along the way.
void TestIniFile::missingFolderIsAnError() {
    IniFile ini(m_dir->filePath(QStringLiteral("no/such.inf")));
    try {
        ini.WriteString("S", "k", "v");
        QFAIL("the write was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.path(), ini.fileName());
        QCOMPARE(error.reason(), qt_error_string(ENOENT));
    }
    QVERIFY(!QDir(m_dir->filePath(QStringLiteral("no"))).exists());
}

// Writing through a symlink must change the file it points to, not replace the link: the target
// gets a new inode, so the content reached it as a new file, yet keeps mode 0640 and its LF
// endings.
void TestIniFile::replacementKeepsModeAndFollowsSymlink() {
    writeBytes(m_path, "[S]\nk=1\n");
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = m_dir->filePath(QStringLiteral("link.inf"));
    QVERIFY(QFile::link(m_path, link));
    const ino_t oldInode = statOf(m_path).st_ino;

    IniFile(link).WriteString("S", "k", "2");

    QCOMPARE(QFileInfo(link).symLinkTarget(), m_path);
    QCOMPARE(readBytes(m_path), QByteArray("[S]\nk=2\n"));
    QVERIFY(statOf(m_path).st_ino != oldInode);
    QCOMPARE(statOf(m_path).st_mode & 07777, mode_t(0640));
    // Only the target and the link remain, so no other file is left behind in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// Each row gives the file's mode and whether the save runs as the user with id 65534 instead of
// the current one.
void TestIniFile::protectedFileIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("asNobody");

    // Root can open a read-only file for writing anyway, yet the row still expects EACCES.
    QTest::newRow("no write bit, even for root") << 0444 << false;
    QTest::newRow("another user's file") << 0644 << true;
    // Writable but unreadable: replacing it would keep only the new key.
    QTest::newRow("another user's write-only file") << 0622 << true;
}

// The folder is opened to all with 0777, so creating or renaming there is allowed and the refusal
// has to come from the file's own mode or owner.
void TestIniFile::protectedFileIsRefused() {
    QFETCH(int, mode);
    QFETCH(bool, asNobody);
    // Rows that switch users need root; the first row runs as any user.
    if (asNobody && ::geteuid() != 0)
        QSKIP("switching to another user needs root");
    const QByteArray before = "[S]\r\nk=old\r\n";
    writeBytes(m_path, before);
    QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);
    const ino_t inode = statOf(m_path).st_ino;

    // 65534 is used as both user and group id by inChild.
    const uid_t user = asNobody ? 65534 : ::geteuid();
    QCOMPARE(inChild(
                 [this] {
                     IniFile ini(m_path);
                     ini.DeleteKey("S", "k");
                     // Only the WriteString inside refusedWith is checked for EACCES; the
                     // DeleteKey before it must not throw either, or the child exits 4.
                     return refusedWith(ini, qt_error_string(EACCES));
                 },
                 user),
             0);
    // After the refusal the bytes, the inode and the single folder entry must all be as before.
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(statOf(m_path).st_ino, inode);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// Both rows rewrite the file in place after a first read; the second read must return the new
// value.
void TestIniFile::changeByAnotherWriterIsSeen_data() {
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("sameTime");
    QTest::addColumn<QByteArray>("expected");

    // Same length as "k=1", so only the nanoseconds of the modification time tell this change
    // apart.
    QTest::newRow("same size, same second, other nanoseconds") << QByteArray("[S]\nk=2\n") << true << QByteArray("2");
    QTest::newRow("other size") << QByteArray("[S]\nk=22\n") << false << QByteArray("22");
}

void TestIniFile::changeByAnotherWriterIsSeen() {
    QFETCH(QByteArray, changed);
    QFETCH(bool, sameTime);
    QFETCH(QByteArray, expected);
    writeBytes(m_path, "[S]\nk=1\n");
    const struct stat first = statOf(m_path);
    IniFile ini(m_path);
    QCOMPARE(ini.ReadString("S", "k", {}), QByteArray("1"));

    writeBytes(m_path, changed);
    if (sameTime) {
        timespec times[2] = {first.st_atim, first.st_mtim};
        // Adding one nanosecond modulo one second keeps tv_sec: 999999999 wraps to 0 rather than
        // carrying into the next second, which the next check confirms.
        times[1].tv_nsec = (first.st_mtim.tv_nsec + 1) % 1000000000;
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0), 0);
        QCOMPARE(statOf(m_path).st_mtim.tv_sec, first.st_mtim.tv_sec);
    }
    // writeBytes rewrote the same inode, so a changed inode cannot be what reveals the change.
    QCOMPARE(statOf(m_path).st_ino, first.st_ino);
    QCOMPARE(ini.ReadString("S", "k", {}), expected);
}

void TestIniFile::updateIsAllOrNothing() {
    const QByteArray before = "[S]\nk=1\n";
    writeBytes(m_path, before);
    IniFile ini(m_path);
    // The edits run on a document, and the exception thrown after them must come out unchanged as
    // std::runtime_error, leaving the file and later reads as they were.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ini.Update([](IniDocument& doc) {
        doc.WriteString("S", "k", "2");
        doc.WriteString("T", "j", "3");
        throw std::runtime_error("stop");
    }));
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(ini.ReadString("S", "k", {}), QByteArray("1"));
}

// Rows cover no file, LF endings with no final newline, and CRLF with comments and an empty
// section.
void TestIniFile::updateMatchesSingleCalls_data() {
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("lf, no final newline") << QByteArray("[Soft1]\nBuild=1\nNotice=a\n\n[Info]\nVersion=5");
    QTest::newRow("crlf with comments") << QByteArray("; c\r\n[Info]\r\nSoftware=x\r\n\r\n[Soft1]\r\n\r\n; end\r\n");
}

// One Update with seven edits and seven separate calls on a copy must give identical bytes,
// including an edit whose section and key differ only in case and a value containing "=".
void TestIniFile::updateMatchesSingleCalls() {
    QFETCH(QByteArray, before);
    const QString single = m_dir->filePath(QStringLiteral("single.inf"));
    // An empty row means neither file is written, giving the missing-file case.
    if (!before.isEmpty()) {
        writeBytes(m_path, before);
        writeBytes(single, before);
    }
    IniFile batch(m_path);
    batch.Update([](IniDocument& doc) {
        doc.WriteInteger("Info", "Version", 6);
        doc.DeleteKey("Info", "Software");
        doc.WriteString("Soft1", "DistinctName", "Tool");
        doc.DeleteKey("Soft1", "Notice");
        doc.WriteString("Soft1", "Notice5", "x=y");
        doc.WriteBool("Soft2", "DownGrade", true);
        doc.WriteInteger("soft1", "build", 2);
    });
    IniFile one(single);
    one.WriteInteger("Info", "Version", 6);
    one.DeleteKey("Info", "Software");
    one.WriteString("Soft1", "DistinctName", "Tool");
    one.DeleteKey("Soft1", "Notice");
    one.WriteString("Soft1", "Notice5", "x=y");
    one.WriteBool("Soft2", "DownGrade", true);
    one.WriteInteger("soft1", "build", 2);
    QCOMPARE(readBytes(m_path), readBytes(single));
    // The value "x=y" reads back whole: only the first "=" on the line separates key from value.
    QCOMPARE(batch.ReadString("Soft1", "Notice5", {}), QByteArray("x=y"));
}

void TestIniFile::refusedValueNamesTheFile() {
    writeBytes(m_path, "[S]\nk=1\n");
    IniFile ini(m_path);
    try {
        // A value holding CR LF is rejected with EINVAL, naming the file, and the file keeps its
        // bytes.
        ini.WriteString("S", "k", "a\r\nb");
        QFAIL("the write was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.path(), m_path);
        QCOMPARE(error.reason(), qt_error_string(EINVAL));
    }
    QCOMPARE(readBytes(m_path), QByteArray("[S]\nk=1\n"));
}

// What a dry run shows: the edits on the file as it is, failing as the save would, against the file.
void TestIniFile::previewIsUpdateWithoutWriting() {
    writeBytes(m_path, "[S]\nk=1\n");
    const IniFile ini(m_path);
    // The preview holds the document as read and the document after the edits; serialize gives
    // each one's bytes, and the file keeps its LF endings.
    const IniFile::Preview preview =
        ini.UpdatePreview([](IniDocument& document) { document.WriteString("S", "k", "2"); });
    QCOMPARE(preview.before->serialize(), QByteArray("[S]\nk=1\n"));
    QCOMPARE(preview.after->serialize(), QByteArray("[S]\nk=2\n"));
    try {
        // A lone CR is rejected as well, reported as a failure at the Edit step with EINVAL, and
        // neither preview touches the file.
        ini.UpdatePreview([](IniDocument& document) { document.WriteString("S", "k", "a\rb"); });
        QFAIL("the edit was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.path(), m_path);
        QCOMPARE(error.failure().step, FileFailure::Step::Edit);
        QCOMPARE(error.code(), EINVAL);
    }
    QCOMPARE(readBytes(m_path), QByteArray("[S]\nk=1\n"));
}

// Two processes each make 200 separate saves of distinct keys into one section at the same time;
// all 400 keys with their values must be present at the end.
void TestIniFile::concurrentWritersLoseNothing() {
    constexpr int keys = 200;
    auto writer = [this](int id) {
        return [this, id] {
            IniFile ini(m_path);
            for (int i = 0; i < keys; ++i)
                ini.WriteInteger("S", "w" + QByteArray::number(id) + 'k' + QByteArray::number(i), i);
            return true;
        };
    };
    // Forked directly rather than through inChild, because inChild waits for each child before
    // returning and the two writers must overlap.
    pid_t children[2];
    for (int id = 0; id < 2; ++id) {
        children[id] = ::fork();
        if (children[id] == 0) {
            // A child must end with _exit whatever happens; returning or throwing out of this
            // block would make it run the remaining tests.
            try {
                ::_exit(writer(id)() ? 0 : 1);
            } catch (const std::exception& error) {
                qWarning("%s", error.what());
                ::_exit(4);
            }
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // Each child must be reaped and must have exited with 0, meaning none of its 200 saves
        // threw.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile ini(m_path);
    QCOMPARE(ini.ReadSectionValues("S").size(), 2 * keys);
    for (int id = 0; id < 2; ++id)
        for (int i = 0; i < keys; ++i)
            QCOMPARE(ini.ReadInteger("S", "w" + QByteArray::number(id) + 'k' + QByteArray::number(i), -1), i);
}

// The edits a save runs on are read while it holds the lock, never remembered: on a
// file system that stamps times in whole seconds, another program's same-size edit
// within one second leaves size and times as they were, and must still not be undone.
void TestIniFile::coarseTimestampsUndoNothing() {
    // Runs inside a loop-mounted ext2 image whose 128-byte inodes keep only whole seconds, so a
    // same-size edit within a second leaves size and time unchanged.
    if (::geteuid() != 0)
        QSKIP("mounting a file system with whole-second timestamps needs root");
    const QByteArray image = QFile::encodeName(m_dir->filePath(QStringLiteral("fs.img")));
    const QByteArray mountPoint = QFile::encodeName(m_dir->filePath(QStringLiteral("mnt")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mnt")));
    // Exit codes from the child; the three skip codes say which setup step failed, and passed is
    // 0.
    enum { passed, undone, noNamespace, noMkfs, noMount };
    const pid_t child = ::fork();
    if (child == 0) {
        // A private mount namespace with private propagation keeps the loop mount out of the rest
        // of the system and lets it go away when the child ends.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(noNamespace);
        // 128-byte inodes have no room for sub-second times.
        const QByteArray mkfs =
            "truncate -s 4M '" + image + "' && mkfs.ext2 -q -F -I 128 '" + image + "' >/dev/null 2>&1";
        if (std::system(mkfs.constData()) != 0)
            ::_exit(noMkfs);
        const QByteArray mount = "mount -o loop '" + image + "' '" + mountPoint + "' 2>/dev/null";
        if (std::system(mount.constData()) != 0)
            ::_exit(noMount);
        const QString file = QFile::decodeName(mountPoint) + QStringLiteral("/update.inf");
        writeBytes(file, "[S]\nk=-\nw=-\n");
        IniFile ini(file);
        int undoneEdits = 0;
        // Fifty rounds, each setting k to the next letter, 'a' through 'z' and round again.
        for (int i = 0; i < 50; ++i) {
            const QByteArray value(1, char('a' + i % 26));
            (void)ini.ReadString("S", "k", {});
            // Another program rewrites the file in place, same size, same second.
            QByteArray edited = readBytes(file);
            // Only the byte after "k=" is replaced, so the file keeps its size.
            edited.replace(edited.indexOf("k=") + 2, 1, value);
            writeBytes(file, edited);
            // Both the cached read and a fresh snapshot must show the other program's value.
            if (ini.ReadString("S", "k", {}) != value || ini.snapshot()->ReadString("S", "k", {}) != value)
                ++undoneEdits;
            // The save of a different key must not bring k back to a value read earlier, which a
            // separate IniFile then checks.
            ini.WriteString("S", "w", value);
            if (IniFile(file).ReadString("S", "k", {}) != value)
                ++undoneEdits;
        }
        ::_exit(undoneEdits == 0 ? passed : undone);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // QSKIP returns from the test, so the cases do not fall through; any other code must equal
    // passed.
    switch (WEXITSTATUS(status)) {
    case noNamespace:
        QSKIP("no private mount namespace here (unshare or mount propagation refused)");
    case noMkfs:
        QSKIP("mkfs.ext2 (e2fsprogs) is missing");
    case noMount:
        QSKIP("loop devices cannot be mounted here");
    default:
        QCOMPARE(WEXITSTATUS(status), int(passed));
    }
}

// Each row names a file and the exact reason its reading must fail with.
void TestIniFile::unreadableFileIsRefused_data() {
    QTest::addColumn<QString>("file"); // in the test folder unless absolute
    QTest::addColumn<QString>("reason");
    // 67108864 bytes is 64 MiB; the first row's file is one byte more, 67108865.
    const QString limit = QStringLiteral("the limit of 67108864 bytes (64 MiB)");
    QTest::newRow("over the limit") << QStringLiteral("big.inf")
                                    << QStringLiteral("the file is 67108865 bytes, more than ") + limit;
    // This procfs file reports size 0 yet keeps yielding data when read, so the limit has to be
    // enforced on the bytes read, not on the reported size.
    QTest::newRow("size 0, endless") << QStringLiteral("/proc/self/pagemap")
                                     << QStringLiteral("the file is larger than ") + limit;
    QTest::newRow("pipe") << QStringLiteral("pipe.inf")
                          << QStringLiteral("it is a named pipe (FIFO), not a regular file; give the path of an update "
                                            "information file");
}

void TestIniFile::unreadableFileIsRefused() {
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Absolute paths are system files: only reading is checked on them, with no save attempted.
    const bool ours = !file.startsWith(QLatin1Char('/'));
    if (ours)
        file = m_dir->filePath(file);
    if (file.endsWith(QLatin1String("big.inf"))) {
        writeBytes(file, "[S]\nk=1\n");
        // Truncating upward makes a sparse file of maxFileSize plus one bytes without writing
        // them.
        QCOMPARE(::truncate(QFile::encodeName(file).constData(), IniFile::maxFileSize + 1), 0);
    } else if (ours) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    }
    const struct stat before = statOf(file);
    IniFile ini(file);
    try {
        // snapshot throws for the unreadable file, while ReadString afterward falls back to its
        // default instead of throwing.
        ini.snapshot();
        QFAIL("the file was read");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.path(), file);
        QCOMPARE(error.reason(), reason);
    }
    QCOMPARE(ini.ReadString("S", "k", "default"), QByteArray("default"));
    if (!ours)
        return;
    // A save is refused with the same reason and must leave inode, size, modification nanoseconds
    // and the folder's single entry unchanged.
    QVERIFY(refusedWith(ini, reason));
    const struct stat after = statOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(entriesOf(m_dir->path()).size(), 1);
}

void TestIniFile::unchangedSaveLeavesFileClosed() {
    const QByteArray before = "[S]\r\nk=1\r\n";
    writeBytes(m_path, before);
    const ino_t inode = statOf(m_path).st_ino;
    // Nonblocking, so a read with no queued events fails with EAGAIN instead of waiting.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watcher >= 0);
    QVERIFY(::inotify_add_watch(watcher, QFile::encodeName(m_path).constData(),
                                IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF) >= 0);
    IniFile ini(m_path);
    // Every call here leaves the content as it is: the same value, the same key in other letter
    // cases, a key that is not there, and a delete followed by the same write.
    ini.WriteString("S", "k", "1");
    ini.WriteInteger("s", "K", 1);
    ini.DeleteKey("S", "missing");
    ini.Update([](IniDocument& document) {
        document.DeleteKey("S", "k");
        document.WriteString("S", "k", "1");
    });
    char events[4096];
    const ssize_t n = ::read(watcher, events, sizeof events);
    const int error = errno;
    ::close(watcher);
    // No event at all means the file was not opened for writing, modified, changed in its
    // attributes, moved or deleted.
    QCOMPARE(n, ssize_t(-1));
    QCOMPARE(error, EAGAIN);
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(statOf(m_path).st_ino, inode);
}

// Creating and renaming need write and search permission on the folder, and so does the
// lock: another user may save a file open to all in a folder he cannot list.
void TestIniFile::anotherUserSavesInWriteOnlyFolder() {
    if (::geteuid() != 0)
        QSKIP("switching to another user needs root");
    // The outer folder 0711 lets other users pass through but not list; the inner one 0733 lets
    // them create and rename but not list.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
    const QString folder = m_dir->filePath(QStringLiteral("drop"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("drop")));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0733), 0);
    const QString file = folder + QStringLiteral("/update.inf");
    writeBytes(file, "[S]\r\nk=1\r\nkeep=x\r\n");
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);

    QCOMPARE(inChild(
                 [&file] {
                     try {
                         // Run as user 65534; an error is logged and turned into exit code 1.
                         IniFile(file).WriteString("S", "k", "2");
                         return true;
                     } catch (const EIniFileError& error) {
                         qWarning("%s", error.what());
                         return false;
                     }
                 },
                 65534),
             0);
    // The other key, the CRLF endings and mode 0666 survive, and the folder holds only the file,
    // so nothing was left behind.
    QCOMPARE(readBytes(file), QByteArray("[S]\r\nk=2\r\nkeep=x\r\n"));
    QCOMPARE(statOf(file).st_mode & 07777, mode_t(0666));
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("update.inf")});
}

void TestIniFile::fileSizeLimitFailsTheSave() {
    const QByteArray before = "[S]\nk=1\n";
    writeBytes(m_path, before);
    // In the child the file size limit is 64 bytes, soft and hard, below what a 100-byte value
    // needs, so the save has to fail with EFBIG.
    QCOMPARE(inChild([this] {
                 FileSizeSignal::ignore();
                 const rlimit small{64, 64};
                 if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                     return false;
                 try {
                     IniFile(m_path).WriteString("S", "k", QByteArray(100, 'x'));
                 } catch (const EIniFileError& error) {
                     return error.reason() == qt_error_string(EFBIG);
                 }
                 return false;
             }),
             0);
    // The original 8 bytes survive and no other file remains in the folder.
    QCOMPARE(readBytes(m_path), before);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("update.inf")});
}

// A large file is read only as far as the edits look; the bytes they never reach are
// copied. The result must be the one a reading of the whole file gives.
void TestIniFile::largeFileSavesAsIfReadWhole_data() {
    // remove chooses DeleteKey over WriteString; value is unused then.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("remove");

    QTest::newRow("first section") << QByteArray("A") << QByteArray("k") << QByteArray("2") << false;
    // The file is mostly LF: a line added in its CRLF start must still take LF.
    QTest::newRow("new key near the start") << QByteArray("A") << QByteArray("new") << QByteArray("x") << false;
    QTest::newRow("middle section") << QByteArray("S20000") << QByteArray("v") << QByteArray("y") << false;
    QTest::newRow("last line without line ending") << QByteArray("Z") << QByteArray("z") << QByteArray("3") << false;
    QTest::newRow("new key after it") << QByteArray("Z") << QByteArray("new") << QByteArray("4") << false;
    QTest::newRow("new section") << QByteArray("N") << QByteArray("n") << QByteArray("5") << false;
    // Deleting a key deep inside the CRLF start of the file.
    QTest::newRow("delete") << QByteArray("S3") << QByteArray("v") << QByteArray() << true;
    // Deleting from a section the file does not have must leave it byte for byte.
    QTest::newRow("missing section, nothing written") << QByteArray("M") << QByteArray("m") << QByteArray() << true;
}

void TestIniFile::largeFileSavesAsIfReadWhole() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(bool, remove);

    // A file over the partial-read threshold: [A], 40000 sections, the first 8000 with CRLF and
    // the rest with LF, then [Z] without a final line ending.
    QByteArray before = "[A]\r\nk=1\r\n\r\n";
    // CRLF through more than the part read first, LF in most of the file.
    for (int n = 1; n <= 40000; ++n) {
        const QByteArray ending = n <= 8000 ? "\r\n" : "\n";
        before += "[S" + QByteArray::number(n) + "]" + ending + "v=" + QByteArray(32, 'x') + ending + ending;
    }
    before += "[Z]\nz=1";
    // The file must be over the threshold for the partial path to be taken at all.
    QVERIFY(before.size() > IniFile::partialRead().above);
    writeBytes(m_path, before);
    auto edit = [&](IniDocument& document) {
        if (remove)
            document.DeleteKey(section, key);
        else
            document.WriteString(section, key, value);
    };
    // The whole file parsed and edited in memory gives the bytes the save must produce.
    IniDocument whole = IniDocument::parse(before);
    edit(whole);

    IniFile(m_path).Update(edit);
    QCOMPARE(readBytes(m_path), whole.serialize());
}

// Every encoding just at the edge (read whole) and just past it (read partly, unless
// UTF-16, which is converted whole). The first section's edit makes the save count the
// file's line endings with a CR LF split between the part read and the rest, in a file
// where CR LF and LF tie, so the new line takes CR LF only if that pair counts as one.
void TestIniFile::fileAroundThePartialReadEdgeSavesAsIfReadWhole_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("partly");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // Each encoding is run at the edge and past it with three edits, 24 rows in all.
    const std::pair<const char*, TextEncoding> encodings[] = {
        {"code page 932", TextEncoding::Cp932},
        {"utf-8 with mark", TextEncoding::Utf8WithMark},
        {"utf-16 little endian", TextEncoding::Utf16LittleEndian},
        {"utf-16 big endian", TextEncoding::Utf16BigEndian},
    };
    for (const auto& [name, encoding] : encodings) {
        // false puts the edge at the file's size, so the file is read whole; true puts it one byte
        // lower, so the file is read partly.
        for (const bool partly : {false, true}) {
            const QByteArray row = QByteArray(name) + (partly ? ", past the edge, " : ", at the edge, ");
            QTest::newRow(row + "value in the first section")
                << int(encoding) << partly << QByteArray("A") << QByteArray("k") << QStringLiteral("k=値\r\n")
                << QStringLiteral("k=新\r\n");
            QTest::newRow(row + "new key in the first section")
                << int(encoding) << partly << QByteArray("A") << QByteArray("new") << QStringLiteral("k=値\r\n")
                << QStringLiteral("k=値\r\nnew=新\r\n");
            QTest::newRow(row + "value in the last section")
                << int(encoding) << partly << QByteArray("Z") << QByteArray("z") << QStringLiteral("z=値")
                << QStringLiteral("z=新");
        }
    }
}

void TestIniFile::fileAroundThePartialReadEdgeSavesAsIfReadWhole() {
    QFETCH(int, encoding);
    QFETCH(bool, partly);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto textEncoding = TextEncoding(encoding);

    QString text = QStringLiteral("; メモ\r\n[A]\r\nk=値\r\n\r\n[B]\r\nb=1\r\n");
    // The part read first ends between the CR and the LF of "b=1" (of UTF-16, within the LF).
    const qsizetype firstPiece = encoded(text, textEncoding).size() - 1;
    // Twenty lines, every third one (n = 0, 3, …, 18: seven lines) ending CR LF and the other
    // thirteen LF.
    for (int n = 0; n < 20; ++n)
        text += QStringLiteral("v%1=表%2").arg(n).arg(QString(n % 5, u'x')) +
                (n % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    // Blank LF lines make the LF lines as many as the CR LF ones, "[Z]" included.
    const qsizetype crlf = text.count(QStringLiteral("\r\n")) + 1;
    // LF-only lines are all newlines plus the one after "[Z]" minus the CR LF pairs: 26 + 1 − 14 =
    // 13, so one blank line is added to reach 14.
    for (qsizetype lf = text.count(u'\n') + 1 - crlf; lf < crlf; ++lf)
        text += QStringLiteral("\n");
    text += QStringLiteral("[Z]\r\nz=値");
    // 14 CR LF pairs and 28 newlines in all confirm the tie between the two kinds.
    QCOMPARE(text.count(QStringLiteral("\r\n")) * 2, text.count(u'\n'));
    const QByteArray before = encoded(text, textEncoding);
    // In single-byte encodings the first piece ends just after the CR of "b=1", so the CR LF is
    // split across pieces.
    if (textEncoding == TextEncoding::Cp932 || textEncoding == TextEncoding::Utf8WithMark)
        QCOMPARE(before.mid(firstPiece - 1, 2), QByteArray("\r\n"));
    writeBytes(m_path, before);

    // The limits are restored when edge goes out of scope at the end of the test.
    const PartialReadEdge edge({before.size() - (partly ? 1 : 0), firstPiece});
    // The value is given as code page 932 bytes; the expected file holds it in the file's own
    // encoding.
    IniFile(m_path).WriteString(section, key, sjis(QStringLiteral("新")));

    QString expected = text;
    QVERIFY(expected.contains(from));
    // Only the first occurrence of from is replaced, which in each row is the line the edit
    // targets.
    expected.replace(expected.indexOf(from), from.size(), to);
    QCOMPARE(readBytes(m_path), encoded(expected, textEncoding));
}

// A file over the partial-read limit, as it is by default, is read in pieces that
// double from the first. A line lies across the end of a piece, cut at each of its
// bytes: a header of double-byte characters whose trail bytes are "]" and "[" (ゾ 0x835D,
// ー 0x815B), a short ASCII header, and the section's one key line, which two saves
// delete and then add a key after the header.
void TestIniFile::lineAcrossAPieceEdge_data() {
    // Each row puts one line across one piece edge with a given number of its bytes before the
    // edge.
    QTest::addColumn<qint64>("edge");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("keyLine"); // the key line lies across the edge, else the header
    QTest::addColumn<int>("cut");      // bytes of that line before the edge

    const IniFile::PartialRead defaults;
    const qint64 first = defaults.firstPiece;
    const QList<std::tuple<const char*, QByteArray, bool>> lines{
        {"double-byte header", sjis(QStringLiteral("ゾーン")), false},
        {"ASCII header", "S", false},
        {"key line", "S", true},
    };
    // Edges at the end of the first piece, at the end of the second (twice the first), and at the
    // partial-read threshold.
    for (const qint64 edge : {first, 2 * first, defaults.above}) {
        for (const auto& [what, name, keyLine] : lines) {
            // A key line "k=old\r\n" is 7 bytes and a header "[name]\r\n" is four more than the
            // name, so cuts run from 1 to one short of the length; for "[S]\r\n" that is cuts 1 to
            // 4.
            const qsizetype length = keyLine ? 7 : name.size() + 4;
            for (int cut = 1; cut < length; ++cut)
                QTest::addRow("%s, edge at %lld, %d bytes before it", what, edge, cut)
                    << edge << name << keyLine << cut;
        }
    }
}

void TestIniFile::lineAcrossAPieceEdge() {
    QFETCH(qint64, edge);
    QFETCH(QByteArray, name);
    QFETCH(bool, keyLine);
    QFETCH(int, cut);
    QByteArray before = "[A]\r\nk=1\r\n";
    // Where the header starts: for a key-line row it starts name.size() + 4 bytes earlier, so that
    // the key line starts cut bytes before the edge.
    const qint64 lineAt = edge - cut - (keyLine ? name.size() + 4 : 0);
    while (before.size() < lineAt) {
        const qsizetype room = qsizetype(lineAt) - before.size();
        // A comment line of 3 bytes at least: ";", then its end.
        const qsizetype line = room >= 200 ? 100 : (room >= 6 ? room - 3 : room);
        before += line >= 3 ? ";" + QByteArray(line - 3, 'x') + "\r\n" : QByteArray(line, '\n');
    }
    QCOMPARE(before.size(), lineAt);
    // The target section, then [Z] padded with comment lines to one and a half times the threshold
    // so the file is read partly, then a key for [Z].
    before += "[" + name + "]\r\nk=old\r\n[Z]\r\n";
    while (before.size() < IniFile::partialRead().above * 3 / 2)
        before += ";" + QByteArray(97, 'z') + "\r\n";
    before += "z=1\r\n";
    writeBytes(m_path, before);

    // Each call uses a new IniFile, so every read and save starts from the file on disk.
    QCOMPARE(IniFile(m_path).ReadString(name, "k", {}), QByteArray("old"));
    IniFile(m_path).DeleteKey(name, "k");
    IniFile(m_path).WriteString(name, "added", "1");
    QCOMPARE(IniFile(m_path).ReadString(name, "added", {}), QByteArray("1"));

    // The reference is the whole file parsed with the same two edits applied.
    IniDocument whole = IniDocument::parse(before);
    whole.DeleteKey(name, "k");
    whole.WriteString(name, "added", "1");
    QCOMPARE(readBytes(m_path), whole.serialize());
}

void TestIniFile::utf16FileRoundTrips_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("little endian") << int(QStringConverter::Utf16LE);
    QTest::newRow("big endian") << int(QStringConverter::Utf16BE);
}

void TestIniFile::utf16FileRoundTrips() {
    QFETCH(int, encoding);
    const auto converter = QStringConverter::Encoding(encoding);
    // Includes a character outside the Basic Multilingual Plane, which UTF-16 stores as a
    // surrogate pair, and non-ASCII text in comments and values.
    const QString text =
        QStringLiteral("; メモ \U0001F600\r\n[Info]\r\nAuthor=作者\r\n\r\n[Soft1]\r\nBuild=1\r\nNotice=é\r\n");
    writeBytes(m_path, utf16(text, converter));
    IniFile ini(m_path);
    QCOMPARE(ini.ReadString("Soft1", "Build", {}), QByteArray("1"));

    ini.WriteString("Soft1", "Build", "2");

    QString expected = text;
    expected.replace(QStringLiteral("Build=1"), QStringLiteral("Build=2"));
    // The whole file, mark and untouched lines included, must equal the original encoded again
    // with one value changed.
    QCOMPARE(readBytes(m_path), utf16(expected, converter));
}

void TestIniFile::brokenUtf16IsNotWritten() {
    // An odd number of bytes after the mark: no way to write it back as it was.
    const QByteArray before = QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\x00"
                                         "1",
                                         15);
    writeBytes(m_path, before);
    IniFile ini(m_path);
    // Refused with EILSEQ and left exactly as it was.
    QVERIFY(refusedWith(ini, qt_error_string(EILSEQ)));
    QCOMPARE(readBytes(m_path), before);
}

// Today's update site serves whatever file is there: a killed save must not leave an
// empty one.
void TestIniFile::killedCreationLeavesNoFile() {
    // The child kills itself inside Update after an edit, before the save returns; a child ended
    // by SIGKILL makes inChild return 3.
    QCOMPARE(inChild([this] {
                 IniFile(m_path).Update([](IniDocument& document) {
                     document.WriteString("Info", "Author", "x");
                     ::kill(::getpid(), SIGKILL);
                 });
                 return true;
             }),
             3);
    // Neither the file nor any other entry may remain in the folder.
    QVERIFY(entriesOf(m_dir->path()).isEmpty());
}

// A writer that finds no file and one that creates it meanwhile: the edits run again
// on the file the other made, so both changes are in it.
void TestIniFile::creationRacesLoseNothing() {
    // The flag makes the other writer create the file only on the first run of the edits, so the
    // second run finds the file.
    bool created = false;
    IniFile(m_path).Update([&](IniDocument& document) {
        if (!created) {
            created = true;
            IniFile(m_path).WriteString("S", "theirs", "1");
        }
        document.WriteString("S", "mine", "2");
    });
    // The other writer's key comes first, in the CRLF layout of a new file, and only the file
    // remains in the folder.
    QCOMPARE(readBytes(m_path), QByteArray("[S]\r\ntheirs=1\r\nmine=2\r\n"));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("update.inf")});
}

void TestIniFile::heldFileIsReportedBusy() {
    const QByteArray before = "[S]\r\nk=1\r\n";
    writeBytes(m_path, before);
    // Folder 0755 and file 0644 let a lock holder running as another user reach and read the file.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), 0644), 0);
    if (!LockHolder::isAnotherUser())
        qInfo("the lock is held by another process of this user: switching users needs root");
    const LockHolder reader(QFile::encodeName(m_path));
    QVERIFY(reader.holding());
    // Bounds the step at 20 seconds in case the save keeps waiting for the lock.
    const StepWatchdog watchdog("saving a file another program holds", std::chrono::seconds(20));
    IniFile ini(m_path);
    // The save gives up waiting for the lock after 100 milliseconds and must then report Busy with
    // the path and message, leaving the bytes unchanged.
    ini.setLockWait(std::chrono::milliseconds(100));
    try {
        ini.WriteString("S", "k", "2");
        QFAIL("the save went through");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.cause(), EIniFileError::Cause::Busy);
        QCOMPARE(error.path(), m_path);
        QVERIFY2(error.reason().contains(QStringLiteral("Another program holds the file")), qPrintable(error.reason()));
    }
    QCOMPARE(readBytes(m_path), before);
}

void TestIniFile::plantedLinkIsRefused() {
    if (::geteuid() != 0)
        QSKIP("a link of another user needs root to make");
    // A root-only file with mode 0600, and a sticky, world-writable folder where user 65534 makes
    // a link named update.inf aimed at it.
    const QString secret = m_dir->filePath(QStringLiteral("secret"));
    writeBytes(secret, "root only\n");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString shared = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QString link = shared + QStringLiteral("/update.inf");
    QCOMPARE(
        inChild(
            [&] { return ::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(link).constData()) == 0; },
            65534),
        0);

    try {
        // Root's save through that link must be refused with ForeignLink, giving the link's path
        // both in the error and in its message.
        IniFile(link).WriteString("Info", "Author", "x");
        QFAIL("the save went through the planted link");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.cause(), EIniFileError::Cause::ForeignLink);
        QCOMPARE(error.link(), link);
        QVERIFY2(error.reason().contains(link), qPrintable(error.reason()));
    }
    // Nor does a reading show the file the link aims at.
    try {
        IniFile(link).snapshot();
        QFAIL("the file was read through the planted link");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.cause(), EIniFileError::Cause::ForeignLink);
    }
    // The linked file's content is unchanged and the link is still the only entry in the shared
    // folder.
    QCOMPARE(readBytes(secret), QByteArray("root only\n"));
    QCOMPARE(entriesOf(shared), QStringList{QStringLiteral("update.inf")});
}

// A code page 932 name, as shared drives often hold: written and read under exactly
// its bytes, not under U+FFFD.
void TestIniFile::namesThatAreNoUtf8KeepTheirBytes() {
    const QByteArray folder = QFile::encodeName(m_dir->path());
    // Code page 932 bytes of a name that is not valid UTF-8.
    const QByteArray name = sjis(QStringLiteral("更新情報.inf"));
    const QString path = FilePath::fromNative(folder + '/' + name);
    IniFile(path).WriteString("Info", "Author", "x");
    QCOMPARE(IniFile(path).ReadString("Info", "Author", {}), QByteArray("x"));
    IniFile(path).WriteString("Info", "Author", "y");

    // Listed with readdir to see the raw bytes of each name; entries starting with "." are
    // skipped.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.constData()), ::closedir);
    QVERIFY(listing);
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(listing.get()))
        if (entry->d_name[0] != '.')
            names << QByteArray(entry->d_name);
    // Exactly one entry, under exactly the original bytes, so both saves went to the same name.
    QCOMPARE(names, QList<QByteArray>{name});
    const int fd = ::open((folder + '/' + name).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    char buffer[64];
    // Read before the unlink below; the content is compared after it so that the file is removed
    // even if the comparison fails.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // QTemporaryDir knows such names only as U+FFFD and could not remove it.
    QCOMPARE(::unlink((folder + '/' + name).constData()), 0);
    // After the two saves the file holds only the last value, with CRLF endings.
    QCOMPARE(QByteArray(buffer, int(n)), QByteArray("[Info]\r\nAuthor=y\r\n"));
}

// Provides main with a QCoreApplication, which needs no display; the moc include is required
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
