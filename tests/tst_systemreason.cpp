/*
 * Checks the wording that systemReason and failureReason give for an errno, in English and in
 * Japanese. It also checks that IniFile writes report their failures as EIniFileError carrying the
 * errno. The data rows pin exact texts for the common codes, and a loop sweeps the code range for
 * Japanese reasons that would show an English word. failureReason is fed a read failure on a
 * device and on a folder. Real writes are made to fail to see which errno reaches the exception.
 */
#include "platform/IniFile.h"
#include "platform/SystemReason.h"

#include <QRegularExpression>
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
    void everyJapaneseReasonIsJapanese();
    void englishReasonsSayWhatToDo_data();
    void englishReasonsSayWhatToDo();
    void whatIsNoRegularFileIsNamed_data();
    void whatIsNoRegularFileIsNamed();
    void writeFailureCarriesTheErrno();
};

void TestSystemReason::commonReasonsAreJapanese_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // The shared strings make codes that mean the same to the user read alike: EACCES and EPERM
    // give one text, and ENOENT and ENOTDIR give another.
    const QString denied = QStringLiteral("アクセスが拒否されました (書き込みの権限がありません)");
    const QString missing = QStringLiteral("ファイルまたはフォルダーが見つかりません");
    QTest::newRow("EACCES") << EACCES << denied;
    QTest::newRow("EPERM") << EPERM << denied;
    QTest::newRow("EROFS") << EROFS << QStringLiteral("読み取り専用のファイルシステムです");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("ディスクの空き容量が足りません");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("ディスクの使用量の上限 (クォータ) を超えています");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("ファイルが大きすぎます");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG
                                  << QStringLiteral("ファイル名が長すぎます (名前は 255 バイト、パス全体は 4095 "
                                                    "バイトまで)。短い名前にしてください");
    QTest::newRow("ENOENT") << ENOENT << missing;
    QTest::newRow("ENOTDIR") << ENOTDIR << missing;
}

void TestSystemReason::commonReasonsAreJapanese() {
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(systemReason(code, Language::Japanese), reason);
}

// The window shows no English: every code is worded, or named by its symbol.
void TestSystemReason::everyJapaneseReasonIsJapanese() {
    // An English word here is a letter followed by at least one lowercase letter, so an
    // all-capital symbol such as "EIO" passes while "Input" would be caught.
    const QRegularExpression englishWord(QStringLiteral("[A-Za-z][a-z]+"));
    // Codes 1 to 133 are swept; each must give a non-empty reason with no such word, and a failing
    // code is printed together with its reason.
    for (int code = 1; code < 134; ++code) {
        const QString reason = systemReason(code, Language::Japanese);
        QVERIFY2(!reason.contains(englishWord), qPrintable(QStringLiteral("%1: %2").arg(code).arg(reason)));
        QVERIFY2(!reason.isEmpty(), qPrintable(QString::number(code)));
    }
    // EIO must be worded and not only named by its symbol, so the start of its text is checked.
    QVERIFY(systemReason(EIO, Language::Japanese).startsWith(QStringLiteral("入出力エラーです")));
}

void TestSystemReason::englishReasonsSayWhatToDo_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // The English texts for ELOOP and ENAMETOOLONG go past the bare message and end in what the
    // user can do, with the limits given in numbers.
    QTest::newRow("ELOOP") << ELOOP
                           << QStringLiteral("Too many levels of symbolic links: the links form a loop or a chain of "
                                             "more than 40; point the link at the file itself");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG
                                  << QStringLiteral("File name too long: a name may have 255 bytes and a whole path "
                                                    "4095; choose a shorter one");
    // Whatever the locale, the command line's words are English.
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("No such file or directory");
    QTest::newRow("EIO") << EIO << QStringLiteral("Input/output error");
}

void TestSystemReason::englishReasonsSayWhatToDo() {
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(systemReason(code, Language::English), reason);
}

void TestSystemReason::whatIsNoRegularFileIsNamed_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("device") << QStringLiteral("/dev/null") << QStringLiteral("it is a character device")
                            << QStringLiteral("キャラクターデバイスであり、通常のファイルではありません");
    QTest::newRow("folder") << QStringLiteral("/") << QStringLiteral("it is a folder")
                            << QStringLiteral("フォルダーであり、通常のファイルではありません");
}

// A read of what is no regular file fails with EINVAL; the reason says what stands there.
void TestSystemReason::whatIsNoRegularFileIsNamed() {
    QFETCH(QString, path);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    // The failure is built by hand, so no read takes place; the expected reason names what stands
    // at the path, and startsWith leaves room for text that follows.
    const EIniFileError error(FileFailure{FileFailure::Step::Read, EINVAL, path});
    QVERIFY2(failureReason(error, Language::English).startsWith(english),
             qPrintable(failureReason(error, Language::English)));
    QVERIFY2(failureReason(error, Language::Japanese).startsWith(japanese),
             qPrintable(failureReason(error, Language::Japanese)));
}

void TestSystemReason::writeFailureCarriesTheErrno() {
    QTemporaryDir dir;
    // The folder "no" is never made, so the write cannot create the file and must throw with
    // ENOENT; the constructor itself is expected not to throw.
    IniFile inFolderThatIsMissing(dir.filePath(QStringLiteral("no/such.inf")));
    try {
        inFolderThatIsMissing.WriteString("S", "k", "v");
        // Reached only if WriteString returned without throwing.
        QFAIL("the write was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.code(), ENOENT);
    }
    IniFile file(dir.filePath(QStringLiteral("a.inf")));
    try {
        // Here the folder exists, so only the "=" in the key name can make the write fail, and the
        // exception must carry EINVAL.
        file.WriteString("S", "k=", "v");
        QFAIL("a key name with \"=\" was accepted");
    } catch (const EIniFileError& error) {
        QCOMPARE(error.code(), EINVAL);
    }
}

QTEST_GUILESS_MAIN(TestSystemReason)
#include "tst_systemreason.moc"
