#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes in place (same inode), as an editor that does not replace files would.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Runs the step in a child process; its exit code (0 for success) comes back.
int inChild(const std::function<bool()>& step, uid_t uid = ::geteuid()) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

bool refusedWith(IniFile& ini, const QString& reason) {
    try {
        ini.WriteString("S", "k", "new");
    } catch (const EIniFileError& error) {
        return error.reason() == reason && error.path() == ini.fileName();
    }
    return false;
}

} // namespace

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
    void concurrentWritersLoseNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestIniFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("update.inf"));
}

void TestIniFile::missingFileReadsDefaults() {
    IniFile ini(m_path);
    QCOMPARE(ini.ReadString("S", "k", "d"), QByteArray("d"));
    QCOMPARE(ini.ReadInteger("S", "k", 4), 4);
    QVERIFY(!ini.SectionExists("S"));
    ini.DeleteKey("S", "k");
    QVERIFY(!QFile::exists(m_path));
}

void TestIniFile::writeCreatesMissingFile() {
    IniFile ini(m_path);
    ini.WriteString("Info", "Author", "a");
    ini.WriteBool("Soft1", "DownGrade", true);
    QCOMPARE(readAll(m_path), QByteArray("[Info]\r\nAuthor=a\r\n\r\n[Soft1]\r\nDownGrade=1\r\n"));
    QCOMPARE(ini.ReadString("info", "author", {}), QByteArray("a"));
    QVERIFY(ini.ReadBool("SOFT1", "downgrade", false));
}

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

void TestIniFile::replacementKeepsModeAndFollowsSymlink() {
    writeFile(m_path, "[S]\nk=1\n");
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = m_dir->filePath(QStringLiteral("link.inf"));
    QVERIFY(QFile::link(m_path, link));
    const ino_t oldInode = statOf(m_path).st_ino;

    IniFile(link).WriteString("S", "k", "2");

    QCOMPARE(QFileInfo(link).symLinkTarget(), m_path);
    QCOMPARE(readAll(m_path), QByteArray("[S]\nk=2\n"));
    QVERIFY(statOf(m_path).st_ino != oldInode);
    QCOMPARE(statOf(m_path).st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TestIniFile::protectedFileIsRefused_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("asNobody");

    QTest::newRow("no write bit, even for root") << 0444 << false;
    QTest::newRow("another user's file") << 0644 << true;
    // Writable but unreadable: replacing it would keep only the new key.
    QTest::newRow("another user's write-only file") << 0622 << true;
}

void TestIniFile::protectedFileIsRefused() {
    QFETCH(int, mode);
    QFETCH(bool, asNobody);
    if (asNobody && ::geteuid() != 0)
        QSKIP("switching to another user needs root");
    const QByteArray before = "[S]\r\nk=old\r\n";
    writeFile(m_path, before);
    QCOMPARE(::chmod(QFile::encodeName(m_path).constData(), mode_t(mode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);
    const ino_t inode = statOf(m_path).st_ino;

    const uid_t user = asNobody ? 65534 : ::geteuid();
    QCOMPARE(inChild(
                 [this] {
                     IniFile ini(m_path);
                     ini.DeleteKey("S", "k");
                     return refusedWith(ini, qt_error_string(EACCES));
                 },
                 user),
             0);
    QCOMPARE(readAll(m_path), before);
    QCOMPARE(statOf(m_path).st_ino, inode);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

void TestIniFile::changeByAnotherWriterIsSeen_data() {
    QTest::addColumn<QByteArray>("changed");
    QTest::addColumn<bool>("sameTime");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("same size, same second, other nanoseconds") << QByteArray("[S]\nk=2\n") << true << QByteArray("2");
    QTest::newRow("other size") << QByteArray("[S]\nk=22\n") << false << QByteArray("22");
}

void TestIniFile::changeByAnotherWriterIsSeen() {
    QFETCH(QByteArray, changed);
    QFETCH(bool, sameTime);
    QFETCH(QByteArray, expected);
    writeFile(m_path, "[S]\nk=1\n");
    const struct stat first = statOf(m_path);
    IniFile ini(m_path);
    QCOMPARE(ini.ReadString("S", "k", {}), QByteArray("1"));

    writeFile(m_path, changed);
    if (sameTime) {
        timespec times[2] = {first.st_atim, first.st_mtim};
        times[1].tv_nsec = (first.st_mtim.tv_nsec + 1) % 1000000000;
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_path).constData(), times, 0), 0);
        QCOMPARE(statOf(m_path).st_mtim.tv_sec, first.st_mtim.tv_sec);
    }
    QCOMPARE(statOf(m_path).st_ino, first.st_ino);
    QCOMPARE(ini.ReadString("S", "k", {}), expected);
}

void TestIniFile::updateIsAllOrNothing() {
    const QByteArray before = "[S]\nk=1\n";
    writeFile(m_path, before);
    IniFile ini(m_path);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ini.Update([](IniDocument& doc) {
        doc.WriteString("S", "k", "2");
        doc.WriteString("T", "j", "3");
        throw std::runtime_error("stop");
    }));
    QCOMPARE(readAll(m_path), before);
    QCOMPARE(ini.ReadString("S", "k", {}), QByteArray("1"));
}

void TestIniFile::updateMatchesSingleCalls_data() {
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("lf, no final newline") << QByteArray("[Soft1]\nBuild=1\nNotice=a\n\n[Info]\nVersion=5");
    QTest::newRow("crlf with comments") << QByteArray("; c\r\n[Info]\r\nSoftware=x\r\n\r\n[Soft1]\r\n\r\n; end\r\n");
}

void TestIniFile::updateMatchesSingleCalls() {
    QFETCH(QByteArray, before);
    const QString single = m_dir->filePath(QStringLiteral("single.inf"));
    if (!before.isEmpty()) {
        writeFile(m_path, before);
        writeFile(single, before);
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
    QCOMPARE(readAll(m_path), readAll(single));
    QCOMPARE(batch.ReadString("Soft1", "Notice5", {}), QByteArray("x=y"));
}

void TestIniFile::refusedValueNamesTheFile() {
    writeFile(m_path, "[S]\nk=1\n");
    IniFile ini(m_path);
    try {
        ini.WriteString("S", "k", "a\r\nb");
        QFAIL("the write was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.path(), m_path);
        QCOMPARE(error.reason(), qt_error_string(EINVAL));
    }
    QCOMPARE(readAll(m_path), QByteArray("[S]\nk=1\n"));
}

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
    pid_t children[2];
    for (int id = 0; id < 2; ++id) {
        children[id] = ::fork();
        if (children[id] == 0)
            ::_exit(writer(id)() ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile ini(m_path);
    QCOMPARE(ini.ReadSectionValues("S").size(), 2 * keys);
    for (int id = 0; id < 2; ++id)
        for (int i = 0; i < keys; ++i)
            QCOMPARE(ini.ReadInteger("S", "w" + QByteArray::number(id) + 'k' + QByteArray::number(i), -1), i);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
