/*
 * Builds small PE32 images whose version resource holds chosen string blocks, or a plain text
 * file, and checks what AutoFill::fromFile reads from them: the product name, the display version
 * with its build, the text naming what the file lacked, and the text naming where the values came
 * from. Each data row gives the blocks to write and whether names are needed (distinctNameEmpty).
 * fromFile then creates the file in a fresh QTemporaryDir and compares every accessor of the
 * result.
 */
#include "editor/AutoFill.h"
#include "support/Fixtures.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QTemporaryDir>
#include <QTest>

// What the auto-fill reads from an executable and how it tells the author what the file
// lacked and where the values came from.
class TestAutoFill : public QObject {
    Q_OBJECT
private slots:
    void fromFile_data();
    void fromFile();
};

namespace {

// Each block is "<block>" or "<block>:<names>" with names from "PV" (ProductName "P",
// FileVersion "3.4.5.6"); a plain block holds both. The fixed file version is 7.1.0.9.
QString executableWith(const QTemporaryDir& dir, const QStringList& blocks) {
    VersionInfoContent content;
    content.fileVersion = {7, 1, 0, 9};
    content.productVersion = content.fileVersion;
    for (const QString& written : blocks) {
        // Without a colon the block gets both strings; "040904B0:V" gets FileVersion only, and
        // "040904B0:" gets neither, because section(':', 1) is then empty.
        const QString names =
            written.contains(QLatin1Char(':')) ? written.section(QLatin1Char(':'), 1) : QStringLiteral("PV");
        QList<std::pair<QString, QString>> strings;
        if (names.contains(QLatin1Char('P')))
            strings.append({QStringLiteral("ProductName"), QStringLiteral("P")});
        if (names.contains(QLatin1Char('V')))
            strings.append({QStringLiteral("FileVersion"), QStringLiteral("3.4.5.6")});
        // section(':', 0, 0) keeps only the part before the colon, so "040904B0:V" writes a block
        // named 040904B0.
        content.moreBlocks.append({written.section(QLatin1Char(':'), 0, 0), strings});
    }
    const QString path = dir.filePath(QStringLiteral("app.exe"));
    // The version information is wrapped in a 32-bit PE image and only its bytes are kept; the
    // returned path is what the test hands to fromFile.
    writeBytes(path, writePeImage(PeKind::Pe32, writeVersionInfo(content)).bytes);
    return path;
}

} // namespace

void TestAutoFill::fromFile_data() {
    QTest::addColumn<QStringList>("blocks"); // empty with notAnExecutable: a file without a resource
    QTest::addColumn<bool>("notAnExecutable");
    QTest::addColumn<bool>("distinctNameEmpty");
    QTest::addColumn<QString>("productName"); // empty when not read
    QTest::addColumn<QString>("version");     // display version and build; empty when not read
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("source"); // checked only when nothing is missing

    // A text file has no resource at all, so the whole version information is reported missing and
    // no version is read.
    QTest::newRow("no version resource") << QStringList() << true << true << QString() << QString()
                                         << QStringLiteral("バージョン情報") << QString();
    QTest::newRow("no strings, names needed") << QStringList() << false << true << QString() << QString()
                                              << QStringLiteral("文字列情報 の ProductName") << QString();
    // No string block and names not needed: the version comes from the fixed 7.1.0.9. The expected
    // "7.10 9" shows how: the first field, a dot, then the second and third fields side by side,
    // and the fourth as the build.
    QTest::newRow("no strings, version from the fixed information")
        << QStringList() << false << false << QString() << QStringLiteral("7.10 9") << QString()
        << QStringLiteral("自動取得元: 固定情報");
    // A block that is not the default one is still read when it is the only one present; the
    // source names it by its bare block name.
    QTest::newRow("block of another language by its name")
        << QStringList{QStringLiteral("040C04B0")} << false << true << QStringLiteral("P") << QStringLiteral("3.45 6")
        << QString() << QStringLiteral("自動取得元: 040C04B0");
    // The source keeps the lower-case spelling the file uses and puts a language label before it.
    QTest::newRow("block name as the file spells it")
        << QStringList{QStringLiteral("041103a4")} << false << false << QString() << QStringLiteral("3.45 6")
        << QString() << QStringLiteral("自動取得元: 日本語 (041103a4)");
    // Only FileVersion is written. Names are not needed, so nothing counts as missing even though
    // productName stays empty.
    QTest::newRow("names not needed, not read")
        << QStringList{QStringLiteral("040904B0:V")} << false << false << QString() << QStringLiteral("3.45 6")
        << QString() << QStringLiteral("自動取得元: 英語 (040904B0)");
    // The same block, but now names are needed: the missing ProductName is reported with the
    // block's label.
    QTest::newRow("ProductName missing") << QStringList{QStringLiteral("040904B0:V")} << false << true << QString()
                                         << QString() << QStringLiteral("英語 (040904B0) の ProductName") << QString();
}

void TestAutoFill::fromFile() {
    QFETCH(QStringList, blocks);
    QFETCH(bool, notAnExecutable);
    QFETCH(bool, distinctNameEmpty);
    QFETCH(QString, productName);
    QFETCH(QString, version);
    QFETCH(QString, missing);
    QFETCH(QString, source);
    QTemporaryDir dir;
    // This path is used only for the text-file case; executableWith replaces it otherwise.
    QString path = dir.filePath(QStringLiteral("plain.txt"));
    if (notAnExecutable)
        writeBytes(path, "just text");
    else
        path = executableWith(dir, blocks);

    const AutoFill fill = AutoFill::fromFile(path, distinctNameEmpty);
    // An unread product name compares as an empty string, which matches the rows that leave
    // productName empty.
    QCOMPARE(QString::fromLatin1(fill.productName().value_or(QByteArray())), productName);
    // The version is compared as displayVersion and build joined by a space, e.g. "3.45 6"; with
    // no version the string is empty.
    QCOMPARE(fill.version() ? QString::fromLatin1(fill.version()->displayVersion + ' ' + fill.version()->build)
                            : QString(),
             version);
    QCOMPARE(fill.missing(), missing);
    // Rows with something missing leave source empty, so sourceText is compared only when nothing
    // is missing.
    if (missing.isEmpty())
        QCOMPARE(fill.sourceText(), source);
}

QTEST_GUILESS_MAIN(TestAutoFill)
#include "tst_autofill.moc"
