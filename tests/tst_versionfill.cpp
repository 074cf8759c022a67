/*
 * Builds small PE32 images whose version resource holds chosen string blocks, then checks which
 * block versionFillSource picks for a requested block with and without fallback. It also checks
 * what fillFromVersionResource hands to its name and version callbacks, or reports as missing.
 * Each table row goes from executableWith to a TVersionInfoReader over the written file, then to
 * the choice of source, then to the fill. A separate test checks that the reader reads one fixed
 * block by itself while still giving every block by name.
 */
#include "editor/VersionFill.h"
#include "support/Fixtures.h"
#include "version/TVersionInfoReader.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QTemporaryDir>
#include <QTest>

// Which string table block the auto-fill reads, and when the fixed file information
// gives the version: the rule the window and qrvl-inf fill share.
class TestVersionFill : public QObject {
    Q_OBJECT
private slots:
    void readsTheChosenBlock_data();
    void readsTheChosenBlock();
    void readerKeepsToItsOwnBlock();
};

namespace {

// Each block holds ProductName "P <block>" and FileVersion "3.4.5.<position>"; a block
// written "<block>:name" holds the ProductName only. The fixed file version is 7.1.0.9.
QString executableWith(const QTemporaryDir& dir, const QStringList& blocks) {
    VersionInfoContent content;
    content.fileVersion = {7, 1, 0, 9};
    content.productVersion = content.fileVersion;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // section keeps the text before the first colon, so "040904B0:name" names block 040904B0;
        // a plain entry has no colon and stays whole.
        const QString block = blocks[i].section(QLatin1Char(':'), 0, 0);
        QList<std::pair<QString, QString>> strings{{QStringLiteral("ProductName"), QStringLiteral("P ") + block}};
        if (!blocks[i].endsWith(QLatin1String(":name")))
            strings.append({QStringLiteral("FileVersion"), QStringLiteral("3.4.5.%1").arg(i)});
        content.moreBlocks.append({block, strings});
    }
    const QString path = dir.filePath(QStringLiteral("app.exe"));
    writeBytes(path, writePeImage(PeKind::Pe32, writeVersionInfo(content)).bytes);
    return path;
}

} // namespace

// Rows without fallback show kDefaultFillBlock matching 041103A4 in any letter case. With
// fallback, the rows rank Japanese Unicode 041104B0 first, then a neutral 0000 block, then English
// 040904B0, then the first block in the file.
void TestVersionFill::readsTheChosenBlock_data() {
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("distinctNameEmpty");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("fixedVersion");
    QTest::addColumn<QByteArray>("names");   // what the name fields receive; empty when untouched
    QTest::addColumn<QByteArray>("version"); // display version and build, or "no" and the value missing

    const QByteArray en = "040904B0";
    QTest::newRow("Japanese code page 932 first")
        << QStringList{QStringLiteral("040904B0"), QStringLiteral("041103A4")} << QByteArray(kDefaultFillBlock) << true
        << true << QByteArray("041103A4") << false << QByteArray("P 041103A4") << QByteArray("3.45 1");
    QTest::newRow("Japanese Unicode before neutral and English")
        << QStringList{QStringLiteral("040904B0"), QStringLiteral("000004B0"), QStringLiteral("041104B0")}
        << QByteArray(kDefaultFillBlock) << true << true << QByteArray("041104B0") << false << QByteArray("P 041104B0")
        << QByteArray("3.45 2");
    QTest::newRow("neutral before English")
        << QStringList{QStringLiteral("040904B0"), QStringLiteral("000004E4")} << QByteArray(kDefaultFillBlock) << true
        << false << QByteArray("000004E4") << false << QByteArray() << QByteArray("3.45 1");
    QTest::newRow("English before other languages")
        << QStringList{QStringLiteral("040C04B0"), QStringLiteral("040904B0")} << QByteArray(kDefaultFillBlock) << true
        << true << en << false << QByteArray("P 040904B0") << QByteArray("3.45 1");
    QTest::newRow("else the first") << QStringList{QStringLiteral("040C04B0"), QStringLiteral("040704B0")}
                                    << QByteArray(kDefaultFillBlock) << true << true << QByteArray("040C04B0") << false
                                    << QByteArray("P 040C04B0") << QByteArray("3.45 0");
    QTest::newRow("names match in any case")
        << QStringList{QStringLiteral("041103a4")} << QByteArray(kDefaultFillBlock) << false << true
        << QByteArray("041103a4") << false << QByteArray("P 041103a4") << QByteArray("3.45 0");
    // The fixed file version is used only in rows with fallback on; the last row has the same gap
    // without fallback and reports FileVersion missing instead.
    QTest::newRow("no FileVersion: the fixed file version")
        << QStringList{QStringLiteral("040904B0:name")} << QByteArray(kDefaultFillBlock) << true << true << en << true
        << QByteArray("P 040904B0") << QByteArray("7.10 9");
    QTest::newRow("no strings at all: the fixed file version")
        << QStringList() << QByteArray(kDefaultFillBlock) << true << false << QByteArray() << true << QByteArray()
        << QByteArray("7.10 9");
    // With distinctNameEmpty set and no block at all, ProductName is what is reported missing, so
    // the version callback is never reached.
    QTest::newRow("no strings at all, name needed")
        << QStringList() << QByteArray(kDefaultFillBlock) << true << true << QByteArray() << true << QByteArray()
        << QByteArray("no ProductName");
    // No fallback and no matching block leaves source.block empty, and unlike the fallback rows
    // the fill does not turn to the fixed version.
    QTest::newRow("exact block missing") << QStringList{QStringLiteral("040904B0")} << QByteArray(kDefaultFillBlock)
                                         << false << false << QByteArray() << false << QByteArray()
                                         << QByteArray("no FileVersion");
    QTest::newRow("exact block asked for")
        << QStringList{QStringLiteral("041103A4"), QStringLiteral("040904B0")} << en << false << true << en << false
        << QByteArray("P 040904B0") << QByteArray("3.45 1");
    QTest::newRow("exact block without FileVersion")
        << QStringList{QStringLiteral("041103A4:name")} << QByteArray(kDefaultFillBlock) << false << true
        << QByteArray("041103A4") << false << QByteArray("P 041103A4") << QByteArray("no FileVersion");
}

void TestVersionFill::readsTheChosenBlock() {
    QFETCH(QStringList, blocks);
    QFETCH(QByteArray, requested);
    QFETCH(bool, fallback);
    QFETCH(bool, distinctNameEmpty);
    QTemporaryDir dir;
    const TVersionInfoReader reader(executableWith(dir, blocks));

    const VersionFillSource source =
        versionFillSource(reader, requested, fallback ? BlockFallback::OtherBlocks : BlockFallback::None);
    QTEST(source.block, "block");
    QTEST(source.versionFromFixedInfo, "fixedVersion");

    QByteArray names;
    QByteArray version;
    const QByteArray missing = fillFromVersionResource(
        reader, source, distinctNameEmpty, [&](const QByteArray& productName) { names = productName; },
        [&](const SplitVersion& split) { version = split.displayVersion + ' ' + split.build; });
    // A reported missing value must leave the version callback uncalled; the row then compares
    // against "no " followed by that value's name.
    if (!missing.isEmpty()) {
        QVERIFY(version.isEmpty());
        version = "no " + missing;
    }
    QTEST(names, "names");
    QTEST(version, "version");
}

// The platform's reader reads block 041103A4 only, whatever else the file holds.
void TestVersionFill::readerKeepsToItsOwnBlock() {
    QTemporaryDir dir;
    const TVersionInfoReader reader(
        executableWith(dir, {QStringLiteral("040904B0"), QStringLiteral("041104B0"), QStringLiteral("000004B0")}));
    // None of the three blocks is 041103A4, so Value throws while OptionalValue gives an empty
    // array.
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, reader.Value("ProductName"));
    QCOMPARE(reader.OptionalValue("ProductName"), QByteArray());
    // StringBlocks lists blocks in file order, and BlockValue matches both the block name and the
    // value name without regard to case.
    QCOMPARE(reader.StringBlocks(), (QList<QByteArray>{"040904B0", "041104B0", "000004B0"}));
    QCOMPARE(reader.BlockValue("041104b0", "productname"), QByteArray("P 041104B0"));
    QCOMPARE(reader.FixedFileVersion(), QByteArray("7.1.0.9"));
}

QTEST_GUILESS_MAIN(TestVersionFill)
#include "tst_versionfill.moc"
