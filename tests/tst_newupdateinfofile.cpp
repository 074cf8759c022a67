#include "editor/NewUpdateInfoFile.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestNewUpdateInfoFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNewUpdateInfoFile::newFileBytes() {
    QCOMPARE(newUpdateInfoFileBytes(), QByteArray("[Info]\r\nVersion=6\r\nAuthor=\r\nURL=\r\nNotice=\r\n"));
}

void TestNewUpdateInfoFile::create_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("created");
    QTest::newRow("nothing there") << false << QByteArray() << true;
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
    QVERIFY(!QFileInfo::exists(path));
}

void TestNewUpdateInfoFile::copy_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("new name") << false;
    QTest::newRow("over another file") << true;
}

void TestNewUpdateInfoFile::copy() {
    QFETCH(bool, targetExists);
    const QByteArray bytes = "; kept\r\n[Info]\r\nAuthor=" + sjis(QStringLiteral("作者")) + "\r\n";
    const QString from = m_dir->filePath(QStringLiteral("from.inf"));
    const QString to = m_dir->filePath(QStringLiteral("to.inf"));
    writeBytes(from, bytes);
    if (targetExists)
        writeBytes(to, "[Info]\r\nAuthor=other\r\n");
    copyUpdateInfoFile(from, to);
    QCOMPARE(readBytes(to), bytes);
    QCOMPARE(readBytes(from), bytes);
}

void TestNewUpdateInfoFile::copyOntoItselfChangesNothing() {
    const QString path = m_dir->filePath(QStringLiteral("same.inf"));
    writeBytes(path, "[Info]\r\n");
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
        QCOMPARE(error.path(), from);
        QCOMPARE(error.code(), ENOENT);
    }
    QVERIFY(!QFileInfo::exists(to));
}

QTEST_GUILESS_MAIN(TestNewUpdateInfoFile)
#include "tst_newupdateinfofile.moc"
