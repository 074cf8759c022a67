#include "platform/IniFile.h"
#include "platform/SystemReason.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

// The reasons for a failed write, worded in Japanese for the common cases.
class TestSystemReason : public QObject {
    Q_OBJECT
private slots:
    void commonReasonsAreJapanese_data();
    void commonReasonsAreJapanese();
    void otherReasonsAreTheSystemsOwn();
    void writeFailureCarriesTheErrno();
};

void TestSystemReason::commonReasonsAreJapanese_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    const QString denied = QStringLiteral("アクセスが拒否されました (書き込みの権限がありません)");
    const QString missing = QStringLiteral("ファイルまたはフォルダーが見つかりません");
    QTest::newRow("EACCES") << EACCES << denied;
    QTest::newRow("EPERM") << EPERM << denied;
    QTest::newRow("EROFS") << EROFS << QStringLiteral("読み取り専用のファイルシステムです");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ディスクの空き容量が足りません");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("ディスクの使用量の上限 (クォータ) を超えています");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("ファイルが大きすぎます");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("ファイル名が長すぎます");
    QTest::newRow("ENOENT") << ENOENT << missing;
    QTest::newRow("ENOTDIR") << ENOTDIR << missing;
}

void TestSystemReason::commonReasonsAreJapanese() {
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(systemReason(code), reason);
}

void TestSystemReason::otherReasonsAreTheSystemsOwn() {
    for (int code : {EBUSY, EIO, EINVAL})
        QCOMPARE(systemReason(code), QString::fromLocal8Bit(std::strerror(code)));
}

void TestSystemReason::writeFailureCarriesTheErrno() {
    QTemporaryDir dir;
    IniFile inFolderThatIsMissing(dir.filePath(QStringLiteral("no/such.inf")));
    try {
        inFolderThatIsMissing.WriteString("S", "k", "v");
        QFAIL("the write was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.code(), ENOENT);
    }
    IniFile file(dir.filePath(QStringLiteral("a.inf")));
    try {
        file.WriteString("S", "k=", "v");
        QFAIL("a key name with \"=\" was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.code(), EINVAL);
    }
}

QTEST_GUILESS_MAIN(TestSystemReason)
#include "tst_systemreason.moc"
