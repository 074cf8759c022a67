#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"
#include "version/TVersionInfoReader.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

// Paths that are no readable update information file, or only barely one: the window,
// the library and the command line must turn them away (or read them) without hanging,
// crashing or writing anything to them.
class TestHostilePaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void libraryRefusesWithoutWriting_data();
    void libraryRefusesWithoutWriting();
    void libraryReadsOddButRealNames_data();
    void libraryReadsOddButRealNames();
    void windowPathFieldStaysResponsive_data();
    void windowPathFieldStaysResponsive();
    void windowAutoFillStaysResponsive_data();
    void windowAutoFillStaysResponsive();
    void commandLineRefusesWithoutWriting_data();
    void commandLineRefusesWithoutWriting();

private:
    void addRows(bool refusedOnly);

    QTemporaryDir m_dir;
    int m_tried = 0;
};

namespace {

const QString infBinary = QStringLiteral(QRVL_INF_BINARY);
const QByteArray infText = "[Info]\r\nVersion=6\r\nAuthor=Me\r\n[Soft1]\r\nDistinctName=one\r\nBuild=3\r\n";

// What a path is on disk without following it, and what it names or holds, so that any
// write through it shows.
struct PathState {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    QByteArray linkTarget;
    QStringList entries;

    static PathState of(const QByteArray& path) {
        PathState state;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            return state;
        state.exists = true;
        state.mode = st.st_mode;
        state.inode = st.st_ino;
        state.size = st.st_size;
        state.mtime = st.st_mtim;
        if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            state.linkTarget = QByteArray(target, n > 0 ? n : 0);
        }
        if (S_ISDIR(st.st_mode))
            state.entries = QDir(QFile::decodeName(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        return state;
    }
    bool operator==(const PathState& other) const {
        return exists == other.exists && mode == other.mode && inode == other.inode && size == other.size &&
               mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec &&
               linkTarget == other.linkTarget && entries == other.entries;
    }
};

// Holds a FIFO open for reading while the steps run, so that anything written into it
// waits there to be found; for any other path it does nothing.
class FifoReader {
public:
    explicit FifoReader(const QByteArray& path) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            m_fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~FifoReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    bool nothingWritten() const {
        char byte;
        return m_fd < 0 || ::read(m_fd, &byte, 1) <= 0;
    }

private:
    int m_fd = -1;
};

QByteArray longerThanPathMax(const QString& folder) {
    QByteArray path = QFile::encodeName(folder);
    while (path.size() <= PATH_MAX)
        path += "/" + QByteArray(200, 'd');
    return path + "/update.inf";
}

void makeSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
        qFatal("cannot make a socket at %s", path.constData());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot bind a socket at %s", path.constData());
    // The socket file stays after the descriptor is closed: nobody is listening.
    ::close(fd);
}

// Runs f with this thread's file access as user nobody when the row asks for it (only a
// file without read permission does: root would read it anyway).
template <class F> void accessAs(bool asNobody, F f) {
    if (!asNobody) {
        f();
        return;
    }
    const FileAccessAsNobody nobody;
    f();
}

} // namespace

void TestHostilePaths::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Searchable by everyone, so the unreadable case can run as nobody.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QByteArray dir = QFile::encodeName(m_dir.path());
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.inf")));
    QCOMPARE(::mkfifo(dir + "/fifo.inf", 0666), 0);
    makeSocket(dir + "/socket.inf");
    QCOMPARE(::symlink("missing.inf", dir + "/dangling.inf"), 0);
    QCOMPARE(::symlink("loop-b.inf", dir + "/loop-a.inf"), 0);
    QCOMPARE(::symlink("loop-a.inf", dir + "/loop-b.inf"), 0);
    writeBytes(m_dir.filePath(QStringLiteral("unreadable.inf")), infText);
    QCOMPARE(::chmod(dir + "/unreadable.inf", 0), 0);
    writeBytes(m_dir.filePath(QStringLiteral("line\nbreak.inf")), infText);
    writeBytes(m_dir.filePath(QStringLiteral("large.inf")), infText);
    // Sparse: the size is real to every reader, the disk holds almost nothing.
    QCOMPARE(::truncate(dir + "/large.inf", IniFile::maxFileSize + 1), 0);
}

void TestHostilePaths::cleanupTestCase() {
    qInfo("hostile paths tried: %d", m_tried);
}

// Columns: the path and whether its access runs as nobody. The last two name no file the
// library refuses: a link to nothing reads as a missing file, a line break is just a byte.
void TestHostilePaths::addRows(bool refusedOnly) {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("asNobody");
    const QByteArray dir = QFile::encodeName(m_dir.path());
    const struct {
        const char* name;
        QByteArray path;
        bool asNobody = false;
        bool real = false;
    } rows[] = {
        {"directory", dir + "/folder.inf"},
        {"fifo", dir + "/fifo.inf"},
        {"/dev/zero", "/dev/zero"},
        {"/dev/urandom", "/dev/urandom"},
        {"unix socket", dir + "/socket.inf"},
        {"symlink loop", dir + "/loop-a.inf"},
        {"no read permission", dir + "/unreadable.inf", true},
        {"longer than PATH_MAX", longerThanPathMax(m_dir.path())},
        {"over the size limit", dir + "/large.inf"},
        {"dangling symlink", dir + "/dangling.inf", false, true},
        {"line break", dir + "/line\nbreak.inf", false, true},
    };
    for (const auto& row : rows) {
        if (refusedOnly && row.real)
            continue;
        QTest::newRow(row.name) << row.path << row.asNobody;
    }
}

void TestHostilePaths::libraryRefusesWithoutWriting_data() {
    addRows(true);
}

void TestHostilePaths::libraryRefusesWithoutWriting() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const QString name = QFile::decodeName(path);
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    const QStringList folderBefore = PathState::of(QFile::encodeName(m_dir.path())).entries;
    IniFile file(name);

    accessAs(asNobody, [&] {
        const StepWatchdog watchdog("library: " + path.left(200), 20s);
        try {
            file.snapshot();
            QFAIL("snapshot read a hostile path");
        } catch (const EIniFileError& error) {
            QCOMPARE(error.path(), name);
            QVERIFY2(error.code() != 0 || error.fileSize() >= 0, qPrintable(error.reason()));
        }
        QCOMPARE(file.ReadString("Info", "Author", "<none>"), QByteArray("<none>"));
        QVERIFY(!file.SectionExists("Info"));
        QVERIFY(file.ReadSectionValues("Info").isEmpty());
        try {
            file.Update([](IniDocument& document) { document.WriteString("Info", "Author", "Other"); });
            QFAIL("a hostile path was written");
        } catch (const EIniFileError& error) {
            QCOMPARE(error.path(), name);
            QVERIFY2(!error.reason().isEmpty(), "no reason given");
        }
        QVERIFY_THROWS_EXCEPTION(EIniFileError, file.WriteString("Info", "Author", "Other"));
        file.DeleteKey("Info", "Author");
        QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{name});
    });

    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
    QCOMPARE(PathState::of(QFile::encodeName(m_dir.path())).entries, folderBefore);
}

void TestHostilePaths::libraryReadsOddButRealNames_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("author");
    const QByteArray dir = QFile::encodeName(m_dir.path());
    QTest::newRow("dangling symlink") << dir + "/dangling.inf" << QByteArray("<none>");
    QTest::newRow("line break") << dir + "/line\nbreak.inf" << QByteArray("Me");
}

void TestHostilePaths::libraryReadsOddButRealNames() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, author);
    ++m_tried;
    const PathState before = PathState::of(path);
    const IniFile file(QFile::decodeName(path));
    const StepWatchdog watchdog("library: " + path, 20s);
    QCOMPARE(file.snapshot()->ReadString("Info", "Author", "<none>"), author);
    QCOMPARE(file.ReadString("Info", "Author", "<none>"), author);
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{QFile::decodeName(path)});
    QVERIFY(PathState::of(path) == before);
}

void TestHostilePaths::windowPathFieldStaysResponsive_data() {
    addRows(false);
}

void TestHostilePaths::windowPathFieldStaysResponsive() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    MainWindowFixture fx;
    fx.start();
    auto* edtUpfile = fx.widget<QLineEdit>("edtUpfile");

    {
        const StepWatchdog watchdog("window path field: " + path.left(200), 20s);
        accessAs(asNobody, [&] { fx.open(QFile::decodeName(path)); });
        QCoreApplication::processEvents();
    }

    // The path field keeps to one line: a name with a line break is cut there and names
    // no file.
    QVERIFY(!edtUpfile->text().contains(QLatin1Char('\n')));
    QVERIFY(!fx.widget<QGroupBox>("grpInfo")->isVisible());
    QVERIFY(fx.rows().size() <= 1);
    for (const MessageRequest& message : std::as_const(fx.dialogs.messages)) {
        QCOMPARE(message.caption, QStringLiteral("読み込みの失敗"));
        QVERIFY(message.text.contains(QFile::decodeName(path)));
    }
    QVERIFY(PathState::of(path) == before);

    // The window still answers the keyboard: a key typed into the path field lands there.
    {
        const StepWatchdog watchdog("window key press after: " + path.left(200), 10s);
        edtUpfile->setFocus();
        edtUpfile->end(false);
        QTest::keyClick(edtUpfile, Qt::Key_X);
    }
    QVERIFY(edtUpfile->text().endsWith(QLatin1Char('x')));
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
}

void TestHostilePaths::windowAutoFillStaysResponsive_data() {
    addRows(false);
}

void TestHostilePaths::windowAutoFillStaysResponsive() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(infText));
    fx.clickRow(1);
    auto* edtDistinct = fx.widget<QLineEdit>("edtDistinct");
    QCOMPARE(edtDistinct->text(), QStringLiteral("one"));

    fx.dialogs.chooseNextFile(QFile::decodeName(path));
    {
        const StepWatchdog watchdog("auto-fill: " + path.left(200), 20s);
        accessAs(asNobody, [&] { fx.form->btnAutoSetClick(); });
        QCoreApplication::processEvents();
    }
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].caption, QStringLiteral("自動取得できない項目"));
    QCOMPARE(edtDistinct->text(), QStringLiteral("one"));
    QVERIFY(!fx.form->isModified());

    {
        const StepWatchdog watchdog("window key press after auto-fill: " + path.left(200), 10s);
        edtDistinct->setFocus();
        edtDistinct->end(false);
        QTest::keyClick(edtDistinct, Qt::Key_X);
    }
    QCOMPARE(edtDistinct->text(), QStringLiteral("onex"));
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
}

void TestHostilePaths::commandLineRefusesWithoutWriting_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    const QByteArray dir = QFile::encodeName(m_dir.path());
    const struct {
        const char* name;
        QByteArray path;
        bool asNobody = false;
    } paths[] = {
        {"directory", dir + "/folder.inf"},
        {"fifo", dir + "/fifo.inf"},
        {"/dev/zero", "/dev/zero"},
        {"/dev/urandom", "/dev/urandom"},
        {"unix socket", dir + "/socket.inf"},
        {"dangling symlink", dir + "/dangling.inf"},
        {"symlink loop", dir + "/loop-a.inf"},
        {"no read permission", dir + "/unreadable.inf", true},
        {"longer than PATH_MAX", longerThanPathMax(m_dir.path())},
        {"over the size limit", dir + "/large.inf"},
    };
    const QStringList commands[] = {
        {QStringLiteral("show")},
        {QStringLiteral("check")},
        {QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--display"), QStringLiteral("x")},
    };
    for (const auto& row : paths)
        for (const QStringList& command : commands)
            QTest::addRow("%s %s", qPrintable(command[0]), row.name) << row.path << row.asNobody << command << 1;
    QTest::addRow("show line break") << dir + "/line\nbreak.inf" << false << QStringList{QStringLiteral("show")} << 0;
}

void TestHostilePaths::commandLineRefusesWithoutWriting() {
    QFETCH(QByteArray, path);
    QFETCH(bool, asNobody);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    ++m_tried;
    const PathState before = PathState::of(path);
    const FifoReader fifo(path);
    const QStringList folderBefore = PathState::of(QFile::encodeName(m_dir.path())).entries;
    const QString name = QFile::decodeName(path);

    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    if (asNobody && geteuid() == 0)
        process.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(125);
        });
    process.start(infBinary, QStringList{args[0], name} + args.mid(1));
    QVERIFY(process.waitForStarted(5000));
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
        QFAIL("qrvl-inf did not finish within 5 s");
    }
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, err.constData());
    if (status != 0)
        QVERIFY2(err.contains(QFileInfo(name).fileName().toUtf8()), err.constData());
    QVERIFY(PathState::of(path) == before);
    QVERIFY(fifo.nothingWritten());
    QCOMPARE(PathState::of(QFile::encodeName(m_dir.path())).entries, folderBefore);
}

QTEST_MAIN(TestHostilePaths)
#include "tst_hostilepaths.moc"
