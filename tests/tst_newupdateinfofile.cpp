/*
 * Tests creating and copying update information files, each in a fresh temporary folder.
 * createUpdateInfoFile must write exactly newUpdateInfoFileBytes and treat an empty file like a
 * missing one. It must refuse any file with content with EEXIST and leave that file's bytes as
 * they were. copyUpdateInfoFile must copy bytes unchanged and leave the source alone. It reports
 * failures as EIniFileError with the path and errno, and the test checks the text that
 * failureReason gives for them. The symlink case needs root and is skipped otherwise.
 */
#include "editor/NewUpdateInfoFile.h"
#include "platform/IniFile.h"
#include "platform/SystemReason.h"
#include "support/Fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// A new update information file, and a copy of one under another name.
class TestNewUpdateInfoFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void newFileBytes();
    void create_data();
    void create();
    void createInMissingFolder();
    void copy_data();
    void copy();
    void copyOntoItselfChangesNothing();
    void copyOfMissingFileFails();
    void copyFailureIsWordedAsTheFileLayerWordsIt_data();
    void copyFailureIsWordedAsTheFileLayerWordsIt();

private:
    // Replaced in init before every test, so each test starts in an empty folder and the previous
    // QTemporaryDir is destroyed with its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNewUpdateInfoFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNewUpdateInfoFile::newFileBytes() {
    // The comparison is byte-exact, so the CRLF line ends and the empty Author, URL and Notice
    // values must all match.
    QCOMPARE(newUpdateInfoFileBytes(), QByteArray("[Info]\r\nVersion=6\r\nAuthor=\r\nURL=\r\nNotice=\r\n"));
}

void TestNewUpdateInfoFile::create_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("created");
    QTest::newRow("nothing there") << false << QByteArray() << true;
    // An existing but empty file is filled like a missing one; only a file with content makes
    // creation fail.
    QTest::newRow("an empty file") << true << QByteArray() << true;
    QTest::newRow("a file with content") << true << QByteArray("[Soft1]\r\nBuild=2\r\n") << false;
}

void TestNewUpdateInfoFile::create() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(bool, created);
    const QString path = m_dir->filePath(QStringLiteral("new.inf"));
    if (exists)
        writeBytes(path, before);
    // The row's created flag decides which branch must run; in the failing branch the file must
    // still hold exactly what it held before.
    try {
        createUpdateInfoFile(path);
        QVERIFY(created);
        QCOMPARE(readBytes(path), newUpdateInfoFileBytes());
    } catch (const EIniFileError& error) {
        QVERIFY(!created);
        QCOMPARE(error.code(), EEXIST);
        QCOMPARE(error.path(), path);
        QCOMPARE(readBytes(path), before);
    }
}

void TestNewUpdateInfoFile::createInMissingFolder() {
    const QString path = m_dir->filePath(QStringLiteral("missing/new.inf"));
    QVERIFY_THROWS_EXCEPTION(EIniFileError, createUpdateInfoFile(path));
    // The failure leaves nothing behind at the path.
    QVERIFY(!QFileInfo::exists(path));
}

void TestNewUpdateInfoFile::copy_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new name") << false;
    QTest::newRow("over another file") << true;
}

void TestNewUpdateInfoFile::copy() {
    QFETCH(bool, targetExists);
    // A comment line and non-ASCII author bytes are in the source, so any rewriting of the text
    // instead of a byte copy would show in the comparison.
    const QByteArray bytes = "; kept\r\n[Info]\r\nAuthor=" + sjis(QStringLiteral("作者")) + "\r\n";
    const QString from = m_dir->filePath(QStringLiteral("from.inf"));
    const QString to = m_dir->filePath(QStringLiteral("to.inf"));
    writeBytes(from, bytes);
    // The second row puts other content at the target, which the copy must replace entirely.
    if (targetExists)
        writeBytes(to, "[Info]\r\nAuthor=other\r\n");
    copyUpdateInfoFile(from, to);
    QCOMPARE(readBytes(to), bytes);
    // The source must still hold its bytes after the copy.
    QCOMPARE(readBytes(from), bytes);
}

void TestNewUpdateInfoFile::copyOntoItselfChangesNothing() {
    const QString path = m_dir->filePath(QStringLiteral("same.inf"));
    writeBytes(path, "[Info]\r\n");
    // Copying a file onto its own path must neither throw nor truncate it.
    copyUpdateInfoFile(path, path);
    QCOMPARE(readBytes(path), QByteArray("[Info]\r\n"));
}

void TestNewUpdateInfoFile::copyOfMissingFileFails() {
    const QString from = m_dir->filePath(QStringLiteral("gone.inf"));
    const QString to = m_dir->filePath(QStringLiteral("to.inf"));
    try {
        copyUpdateInfoFile(from, to);
        QFAIL("copied a missing file");
    } catch (const EIniFileError& error) {
        // The error names the source, not the target, and carries ENOENT; no target file is made.
        QCOMPARE(error.path(), from);
        QCOMPARE(error.code(), ENOENT);
    }
    QVERIFY(!QFileInfo::exists(to));
}

void TestNewUpdateInfoFile::copyFailureIsWordedAsTheFileLayerWordsIt_data() {
    QTest::addColumn<QString>("from"); // in the test folder unless absolute
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("reason");
    // Copying this source must fail with the 64 MiB size-limit wording instead of producing a
    // target.
    QTest::newRow("a source that shows its size only while read")
        << QStringLiteral("/proc/self/pagemap") << QStringLiteral("to.inf")
        << QStringLiteral("the file is larger than the limit of 67108864 bytes (64 MiB)");
    // %1 is filled in at run time with the full target path.
    QTest::newRow("a link another user planted as the target")
        << QStringLiteral("from.inf") << QStringLiteral("shared/to.inf")
        << QStringLiteral("The symbolic link %1 is not followed: another user put it in a folder that everyone may "
                          "write to (sticky, like /tmp); save the file it points to by its own path");
}

void TestNewUpdateInfoFile::copyFailureIsWordedAsTheFileLayerWordsIt() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, reason);
    if (!from.startsWith(QLatin1Char('/')))
        from = m_dir->filePath(from);
    to = m_dir->filePath(to);
    // Written for every row so the link row has a real source; the /proc row ignores it.
    writeBytes(m_dir->filePath(QStringLiteral("from.inf")), "[Info]\r\n");
    if (to.contains(QStringLiteral("shared"))) {
        if (::geteuid() != 0)
            QSKIP("a link of another user needs root to make");
        // Builds a world-writable sticky folder (mode 01777) inside a 0755 test folder. In it goes
        // a dangling symlink to elsewhere.inf, and lchown gives the link itself an owner other
        // than root, the user running the test.
        const QByteArray shared = QFile::encodeName(m_dir->filePath(QStringLiteral("shared")));
        QCOMPARE(::mkdir(shared.constData(), 0755), 0);
        QCOMPARE(::chmod(shared.constData(), 01777), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::symlink("elsewhere.inf", QFile::encodeName(to).constData()), 0);
        QCOMPARE(::lchown(QFile::encodeName(to).constData(), 65534, 65534), 0);
        reason = reason.arg(to);
    }
    try {
        copyUpdateInfoFile(from, to);
        QFAIL("the copy went through");
    } catch (const EIniFileError& error) {
        QCOMPARE(failureReason(error, Language::English), reason);
    }
    // The link's target never appears, so the failed copy did not write through the symlink.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere.inf"))));
}

QTEST_GUILESS_MAIN(TestNewUpdateInfoFile)
#include "tst_newupdateinfofile.moc"
