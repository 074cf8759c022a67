/*
 * Checks FilePath's conversions between native path bytes and the QString the program uses.
 * fromNative followed by toNative must give back any byte string, valid UTF-8 or not, and shown
 * must render a name readably. recovered must map a name with U+FFFD from Qt's file dialog back to
 * the bytes of the one file it matches, and folderOf must cut a path down to its folder.
 */
#include "platform/FilePath.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

// Paths as bytes: every name goes through the program and back unchanged, and shows
// readably.
class TestFilePath : public QObject {
    Q_OBJECT
private slots:
    void bytesSurviveTheRoundTrip_data();
    void bytesSurviveTheRoundTrip();
    void namesShowReadably_data();
    void namesShowReadably();
    void dialogNamesGetTheirBytesBack();
    void folderOf_data();
    void folderOf();
};

void TestFilePath::bytesSurviveTheRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    // Rows marked true hold valid UTF-8, and the rest hold bytes that UTF-8 decoding rejects: a
    // lone byte, a cut sequence, an overlong form, an encoded surrogate, or a value above
    // U+10FFFF.
    QTest::newRow("ASCII") << QByteArray("/srv/www/update.inf") << true;
    QTest::newRow("UTF-8 Japanese") << QStringLiteral("/srv/更新.inf").toUtf8() << true;
    QTest::newRow("four-byte character") << QStringLiteral("a\U0001F600.inf").toUtf8() << true;
    QTest::newRow("code page 932") << "/srv/" + sjis(QStringLiteral("更新情報.inf")) << false;
    QTest::newRow("lone high byte") << QByteArray("a\xff.inf") << false;
    QTest::newRow("cut sequence at the end") << QByteArray("a\xe3\x81") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("a\xf4\x90\x80\x80") << false;
}

void TestFilePath::bytesSurviveTheRoundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    const QString path = FilePath::fromNative(bytes);
    QCOMPARE(FilePath::toNative(path), bytes);
    // Valid UTF-8 must decode exactly as QString::fromUtf8 does. Other bytes must be kept without
    // U+FFFD, which could not be turned back into them.
    if (utf8)
        QCOMPARE(path, QString::fromUtf8(bytes));
    else
        QVERIFY(!path.contains(QChar(0xFFFD)));
}

void TestFilePath::namesShowReadably_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("UTF-8 as it is") << QStringLiteral("/srv/更新.inf").toUtf8() << QStringLiteral("/srv/更新.inf");
    // A UTF-8 folder and a name in sjis(...) bytes must both show as readable text in one path.
    QTest::newRow("code page 932 name in a UTF-8 folder")
        << QStringLiteral("/共有/").toUtf8() + sjis(QStringLiteral("更新.inf")) << QStringLiteral("/共有/更新.inf");
    // Bytes that fit neither are shown as an escape of the byte rather than dropped.
    QTest::newRow("neither") << QByteArray("/srv/a\x81.inf") << QStringLiteral("/srv/a\\x81.inf");
}

void TestFilePath::namesShowReadably() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QCOMPARE(FilePath::shown(FilePath::fromNative(bytes)), shown);
}

// Qt's file dialog gives U+FFFD for such names; the one file they stand for is found.
void TestFilePath::dialogNamesGetTheirBytesBack() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Folder bytes let file names be built from raw bytes that Qt would not decode.
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name = folder + '/' + sjis(QStringLiteral("更新.inf"));
    // Two names Qt shows alike: which one was meant cannot be told.
    const QList<QByteArray> alike = {folder + "/a\x81.inf", folder + "/a\x82.inf"};
    // If open fails it returns -1, and close then fails as well, so one check covers both calls.
    for (const QByteArray& file : QList<QByteArray>{name} + alike)
        QVERIFY(::close(::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0);

    // The sjis name is the only file matching its U+FFFD form, so recovered gives the path
    // fromNative builds from its bytes.
    QCOMPARE(FilePath::recovered(QFile::decodeName(name)), FilePath::fromNative(name));
    // Both alike names decode to the same U+FFFD string, so recovered returns its input unchanged.
    QCOMPARE(FilePath::recovered(QFile::decodeName(alike[0])), QFile::decodeName(alike[0]));
    // A name without U+FFFD passes through as it is.
    QCOMPARE(FilePath::recovered(dir.filePath(QStringLiteral("plain.inf"))), dir.filePath(QStringLiteral("plain.inf")));

    // QTemporaryDir knows such names only as U+FFFD and could not remove them.
    for (const QByteArray& file : QList<QByteArray>{name} + alike)
        QCOMPARE(::unlink(file.constData()), 0);
}

void TestFilePath::folderOf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << QStringLiteral("/a/b/app.exe") << QStringLiteral("/a/b");
    // A file in the root keeps "/", while a bare name has no folder and gives an empty string.
    QTest::newRow("in the root") << QStringLiteral("/app.exe") << QStringLiteral("/");
    QTest::newRow("bare name") << QStringLiteral("app.exe") << QString();
    QTest::newRow("relative") << QStringLiteral("bin/app.exe") << QStringLiteral("bin");
}

void TestFilePath::folderOf() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(FilePath::folderOf(path), folder);
}

QTEST_GUILESS_MAIN(TestFilePath)
#include "tst_filepath.moc"
