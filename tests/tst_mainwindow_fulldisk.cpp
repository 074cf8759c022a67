/*
 * Checks that saving a soft entry onto a file system with no free bytes left changes nothing the
 * author would lose. initTestCase mounts a 16 KiB tmpfs over a temporary folder inside a private
 * mount namespace, and skips the case unless it runs as root. The test writes the sample file
 * there, fills the remaining space, edits a display name and saves. It then expects one Japanese
 * error message, edits still pending, the file byte for byte as it was, and no other file left
 * beside it.
 */
#include "platform/SystemReason.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/StepWatchdog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace std::chrono_literals;

// A save from the window onto a full file system: the author learns why, keeps his
// edits, and the file stays as it was.
class TestMainWindowFullDisk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveOnFullDiskKeepsEditsAndFile();

private:
    QTemporaryDir m_mountPoint;
    // Set only after both mount calls succeed, so a skipped case unmounts nothing.
    bool m_mounted = false;
};

namespace {

// Padded with 3000 semicolons so the file takes over 3000 bytes of the tmpfs before fill takes the
// rest.
const QByteArray infText = "[Info]\r\nVersion=6\r\nAuthor=Me\r\n[Soft1]\r\nDistinctName=one\r\nDisplayName=One\r\n"
                           "Build=3\r\nVersion=1.0\r\nUpdate=2026/12/16\r\nGetAt=http://a/\r\n" +
                           QByteArray(3000, ';') + "\r\n";

// Fills the file system holding folder to its last byte.
void fill(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        qFatal("cannot create the filler");
    const QByteArray block(4096, 'x');
    qsizetype size = block.size();
    // Writes 4096-byte blocks until ENOSPC, then halves each refused request (4096, 2048, ..., 1).
    // The loop ends when 1 halves to 0, so even a last free byte gets written.
    while (size > 0) {
        const ssize_t n = ::write(fd, block.constData(), size_t(size));
        if (n < 0 && errno == ENOSPC)
            size /= 2;
        else if (n < 0)
            qFatal("cannot fill: %d", errno);
    }
    ::close(fd);
}

} // namespace

void TestMainWindowFullDisk::initTestCase() {
    QVERIFY(m_mountPoint.isValid());
    if (geteuid() != 0)
        QSKIP("a small file system of its own needs root to mount it");
    // This process alone sees the mount, and it goes when the process ends.
    if (::unshare(CLONE_NEWNS) != 0)
        QSKIP(qPrintable(QStringLiteral("no mount namespace of its own: %1").arg(qt_error_string(errno))));
    // Marking every mount private first keeps the tmpfs from propagating back into the parent
    // namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("qrvl-full", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, "size=16k,mode=0755") != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs: %1").arg(qt_error_string(errno))));
    m_mounted = true;
}

void TestMainWindowFullDisk::cleanupTestCase() {
    // MNT_DETACH lets the unmount succeed even if something there is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
}

void TestMainWindowFullDisk::saveOnFullDiskKeepsEditsAndFile() {
    const QString path = m_mountPoint.filePath(QStringLiteral("update.inf"));
    writeBytes(path, infText);
    // Filled only after the sample is written, so the file exists whole and any rewrite finds no
    // room.
    fill(m_mountPoint.path());
    MainWindowFixture fx;
    fx.start();
    fx.open(path);
    fx.clickRow(1);
    auto* edtDisplay = fx.widget<QLineEdit>("edtDisplay");
    edtDisplay->setText(QStringLiteral("A longer name that needs more room than there is"));
    QVERIFY(fx.form->isModified());

    {
        // Bounds the save to 20 seconds, so a save that keeps retrying on the full disk fails the
        // test instead of hanging it.
        const StepWatchdog watchdog("save on a full disk", 20s);
        fx.form->btnSetSoftClick();
    }

    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].caption, QStringLiteral("保存の失敗"));
    QVERIFY2(fx.dialogs.messages[0].text.contains(systemReason(ENOSPC, Language::Japanese)),
             qPrintable(fx.dialogs.messages[0].text));
    QVERIFY(fx.dialogs.messages[0].text.contains(path));
    QVERIFY(fx.form->isModified());
    QCOMPARE(edtDisplay->text(), QStringLiteral("A longer name that needs more room than there is"));
    QCOMPARE(fx.widget<QLineEdit>("edtDistinct")->text(), QStringLiteral("one"));
    QCOMPARE(readBytes(path), infText);
    // Hidden files are listed too, so a temporary copy left by the save would show up here.
    QCOMPARE(QDir(m_mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("filler"), QStringLiteral("update.inf")}));
    qInfo("full-disk saves refused: 1");
}

QTEST_MAIN(TestMainWindowFullDisk)
#include "tst_mainwindow_fulldisk.moc"
