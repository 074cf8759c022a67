/*
 * Tests TVersionInfoReader against fixture images, against the test binary itself, and against
 * PE32, PE32+, ELF32 and ELF64 images written in memory around the version resource from
 * craftedResource. The fixture images depend on the MinGW resource compiler. Crafted rows patch
 * single header or directory fields with patched16 and patched32 at offsets that the PeImage
 * result reports. When the image structure is broken, the constructor must throw
 * EVersionInfoError; when only the version data is damaged, Value must throw while OptionalValue
 * returns empty. init skips the fixture tests when no fixture directory was configured, and write
 * puts each generated file in the shared temporary directory.
 */
#include "support/Fixtures.h"
#include "version/SplitFileVersion.h"
#include "version/TVersionInfoReader.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sys/stat.h>

namespace {

// Every fixture row is added once per architecture, for file names such as japanese-x86_64.exe.
const char* const kArchitectures[] = {"x86_64", "i686"};

// Shift_JIS of "日本語の製品", then '?' for U+0100, which code page 932 lacks.
const QByteArray kJapaneseProductName("\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x90\xBB\x95\x69?");

// QRVL_VERSION_FIXTURE_DIR is a string literal joined at compile time; when it is empty, init
// skips every test that calls this.
QString fixture(const QString& name) {
    return QStringLiteral(QRVL_VERSION_FIXTURE_DIR "/") + name;
}

QString fixtureName(const char* base, const char* arch, const char* extension = "exe") {
    return QString::fromLatin1(base) + u'-' + QString::fromLatin1(arch) + u'.' + QString::fromLatin1(extension);
}

QByteArray craftedResource(const QString& productName = QStringLiteral("Crafted")) {
    VersionInfoContent content;
    content.fileVersion = {5, 6, 7, 8};
    content.productVersion = content.fileVersion;
    content.translations = {{0x0411, 0x03A4}};
    content.block = QStringLiteral("041103A4");
    content.strings = {{QStringLiteral("ProductName"), productName},
                       {QStringLiteral("FileVersion"), QStringLiteral("5.6.7.8")}};
    return writeVersionInfo(content);
}

// Both patchers take the array by value, so each row damages its own copy and the intact image
// stays usable for later rows; the value is stored little-endian, as the PE format stores its
// fields.
QByteArray patched32(QByteArray bytes, qsizetype at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

QByteArray patched16(QByteArray bytes, qsizetype at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

} // namespace

class TestVersionInfoReader : public QObject {
    Q_OBJECT

private slots:
    void init();
    void ownExecutable();
    void fixtureValue_data();
    void fixtureValue();
    void fixtureMissingValue_data();
    void fixtureMissingValue();
    void fixtureWithoutResource_data();
    void fixtureWithoutResource();
    void fixtureSplit_data();
    void fixtureSplit();
    void notAnImage_data();
    void notAnImage();
    void craftedImage_data();
    void craftedImage();
    void craftedText_data();
    void craftedText();
    void craftedDirectoryChoice_data();
    void craftedDirectoryChoice();
    void fixedVersionWithinItsRecord_data();
    void fixedVersionWithinItsRecord();
    void malformedImage_data();
    void malformedImage();

private:
    QString write(const QString& name, const QByteArray& bytes);

    // Lives as long as the test object, so files and the FIFO made in a _data function are still
    // there when the test function opens them.
    QTemporaryDir m_dir;
};

void TestVersionInfoReader::init() {
    // Only functions whose names start with "fixture" need the fixture files; init runs before
    // each test function.
    const bool needsFixtures = QByteArrayView(QTest::currentTestFunction()).startsWith("fixture");
    if (needsFixtures && QByteArrayView(QRVL_VERSION_FIXTURE_DIR).isEmpty())
        QSKIP("the MinGW resource compiler was not found when the build was configured");
}

QString TestVersionInfoReader::write(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    writeBytes(path, bytes);
    return path;
}

// Reads the test binary's own version resource; Value returns an empty FileDescription without
// throwing, so the value is present but empty, unlike the missing values in fixtureMissingValue.
void TestVersionInfoReader::ownExecutable() {
    const TVersionInfoReader reader(QStringLiteral(QRVL_OWN_EXECUTABLE));
    QCOMPARE(reader.Value("ProductName"), QByteArray("Quorvel for Windows 9x/NT"));
    const QByteArray fileVersion = reader.Value("FileVersion");
    QCOMPARE(fileVersion, QByteArray("1.2.0.84"));
    const SplitVersion split = SplitFileVersion(fileVersion);
    QCOMPARE(split.displayVersion, QByteArray("1.20"));
    QCOMPARE(split.build, QByteArray("84"));
    QCOMPARE(reader.Value("FileDescription"), QByteArray());
    QCOMPARE(reader.OptionalValue("FileDescription"), QByteArray());
    QVERIFY(reader.Value("LegalCopyright").startsWith("Copyright"));
}

void TestVersionInfoReader::fixtureValue_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");

    for (const char* arch : kArchitectures) {
        const auto row = [arch](const char* base, const char* extension, const char* name, const QByteArray& value) {
            QTest::addRow("%s %s.%s %s", arch, base, extension, name)
                << fixtureName(base, arch, extension) << QByteArray(name) << value;
        };
        row("japanese", "exe", "ProductName", kJapaneseProductName);
        row("japanese", "exe", "FileVersion", "1.2.0.84");
        row("japanese", "exe", "LegalCopyright", "Copyright (C) Fixture Maker");
        row("japanese", "exe", "FileDescription", "");
        // Value names match without regard to case.
        row("japanese", "exe", "productname", kJapaneseProductName);
        row("japanese", "dll", "ProductName", kJapaneseProductName);
        row("lowercase_block", "exe", "ProductName", "Lower Case Block");
        // Values keep a trailing blank as written.
        row("version_trailing_blank", "exe", "FileVersion", "1.2.0.84 ");
        // The remaining rows use fixtures holding several blocks or resources, so each expected
        // value shows which one the reader prefers.
        row("english_and_japanese", "exe", "ProductName", "Japanese Resource");
        row("neutral_and_others", "exe", "ProductName", "Neutral Resource");
        row("id2_before_id1", "exe", "ProductName", "First Resource");
        row("named_and_id1", "exe", "ProductName", "First Resource");
    }
}

void TestVersionInfoReader::fixtureValue() {
    QFETCH(QString, file);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);

    const TVersionInfoReader reader(fixture(file));
    QCOMPARE(reader.Value(name), expected);
    QCOMPARE(reader.OptionalValue(name), expected);
}

void TestVersionInfoReader::fixtureMissingValue_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("name");

    for (const char* arch : kArchitectures) {
        // A file holding only another block has no ProductName for this reader, and a block's own
        // name is not a value inside it.
        QTest::addRow("%s other block only", arch) << fixtureName("english_only", arch) << QByteArray("ProductName");
        QTest::addRow("%s no such value", arch) << fixtureName("japanese", arch) << QByteArray("Comments");
        QTest::addRow("%s block name is no value", arch) << fixtureName("japanese", arch) << QByteArray("041103A4");
    }
}

void TestVersionInfoReader::fixtureMissingValue() {
    QFETCH(QString, file);
    QFETCH(QByteArray, name);

    const TVersionInfoReader reader(fixture(file));
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, reader.Value(name));
    QCOMPARE(reader.OptionalValue(name), QByteArray());
}

void TestVersionInfoReader::fixtureWithoutResource_data() {
    QTest::addColumn<QString>("file");

    for (const char* arch : kArchitectures) {
        // Both files fail at construction: a version resource under ID 2 alone is not taken, as
        // the crafted ID 2 row also shows.
        QTest::addRow("%s resources without a version", arch) << fixtureName("no_version", arch);
        QTest::addRow("%s version resource with ID 2 only", arch) << fixtureName("id2_only", arch);
    }
}

void TestVersionInfoReader::fixtureWithoutResource() {
    QFETCH(QString, file);

    QVERIFY(QFile::exists(fixture(file)));
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{fixture(file)});
}

void TestVersionInfoReader::fixtureSplit_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("build");

    for (const char* arch : kArchitectures) {
        QTest::addRow("%s 1.10.0.5", arch)
            << fixtureName("version_1_10_0_5", arch) << QByteArray("1.100") << QByteArray("5");
        QTest::addRow("%s commas", arch) << fixtureName("version_commas", arch) << QByteArray(".")
                                         << QByteArray("1, 2, 0, 84");
        QTest::addRow("%s trailing blank", arch)
            << fixtureName("version_trailing_blank", arch) << QByteArray("1.20") << QByteArray("84 ");
    }
}

void TestVersionInfoReader::fixtureSplit() {
    QFETCH(QString, file);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, build);

    const SplitVersion split = SplitFileVersion(TVersionInfoReader(fixture(file)).Value("FileVersion"));
    QCOMPARE(split.displayVersion, display);
    QCOMPARE(split.build, build);
}

void TestVersionInfoReader::notAnImage_data() {
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.exe"));
    QTest::newRow("directory") << m_dir.path();
    // Each path either is no regular file or holds too few or wrong bytes, and each must end in
    // EVersionInfoError; /dev/zero has no end to read to.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    // If mkfifo fails, the whole run aborts, since this row cannot be built.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        qFatal("cannot make a FIFO");
    // The FIFO has no writer, so a plain open for reading would wait for one.
    QTest::newRow("FIFO without a writer") << fifo;
    QTest::newRow("empty file") << write(QStringLiteral("empty"), {});
    // The text is long enough to reach offset 0x3C, where a DOS header keeps the offset of the PE
    // header, but it has no MZ signature.
    QTest::newRow("text file") << write(QStringLiteral("text"),
                                        "just some text, long enough to hold a header offset at 0x3C........");
    // "MZ" alone ends long before the header offset at 0x3C.
    QTest::newRow("MZ only") << write(QStringLiteral("mz"), "MZ");
}

void TestVersionInfoReader::notAnImage() {
    QFETCH(QString, path);

    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{path});
}

void TestVersionInfoReader::craftedImage_data() {
    QTest::addColumn<QByteArray>("image");

    const QByteArray resource = craftedResource();
    // The same resource in four kinds of image must read identically.
    QTest::newRow("PE32") << writePeImage(PeKind::Pe32, resource).bytes;
    QTest::newRow("PE32+") << writePeImage(PeKind::Pe32Plus, resource).bytes;
    QTest::newRow("ELF32") << writeElfImage(ElfClass::Elf32, resource);
    QTest::newRow("ELF64") << writeElfImage(ElfClass::Elf64, resource);
}

void TestVersionInfoReader::craftedImage() {
    QFETCH(QByteArray, image);

    const TVersionInfoReader reader(write(QStringLiteral("crafted"), image));
    QCOMPARE(reader.Value("ProductName"), QByteArray("Crafted"));
    QCOMPARE(reader.Value("FileVersion"), QByteArray("5.6.7.8"));
}

// Values come as the ANSI query gives them: without best fit, so a character whose code
// page 932 form decodes to another character is a '?', as is a lone surrogate.
void TestVersionInfoReader::craftedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("full-width tilde") << QStringLiteral("a\uFF5E") << QByteArray("a\x81\x60");
    QTest::newRow("wave dash") << QStringLiteral("a\u301C") << QByteArray("a?");
    QTest::newRow("yen sign") << QStringLiteral("\u00A51") << QByteArray("?1");
    QTest::newRow("minus sign") << QStringLiteral("\u22121") << QByteArray("?1");
    // Surrogates are checked alone and in a pair; the pair also yields a single '?'.
    QTest::newRow("lone high surrogate before a letter") << QStringView(u"\xD800z").toString() << QByteArray("?z");
    QTest::newRow("surrogate pair") << QStringView(u"\xD83D\xDE00z").toString() << QByteArray("?z");
    QTest::newRow("private use for byte 0xA0") << QStringLiteral("\uF8F0") << QByteArray("\xA0");
}

void TestVersionInfoReader::craftedText() {
    QFETCH(QString, text);

    // PE32+ carries each text into the one-block resource from craftedResource.
    const QString path = write(QStringLiteral("text"), writePeImage(PeKind::Pe32Plus, craftedResource(text)).bytes);
    QTEST(TVersionInfoReader(path).Value("ProductName"), "expected");
}

// Each row changes the one ID of a level of the resource directory.
void TestVersionInfoReader::craftedDirectoryChoice_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("readable");

    const PeImage pe = writePeImage(PeKind::Pe32, craftedResource());
    // A resource directory table has a 16-byte header followed by 8-byte entries of ID and offset;
    // the name level sits 0x18 from the root and the language level 0x30, so +16 is the ID of each
    // level's single entry.
    const qsizetype nameId = pe.resourceDirectory + 0x18 + 16;
    const qsizetype languageId = pe.resourceDirectory + 0x30 + 16;
    QTest::newRow("Japanese") << pe.bytes << true;
    QTest::newRow("neutral language") << patched32(pe.bytes, languageId, 0x0000) << true;
    QTest::newRow("only language English") << patched32(pe.bytes, languageId, 0x0409) << true;
    // Only ID 1 at the name level is read; ID 2, or a named entry marked by the high bit, leaves
    // no version resource.
    QTest::newRow("ID 2") << patched32(pe.bytes, nameId, 2) << false;
    QTest::newRow("named entry") << patched32(pe.bytes, nameId, 0x80000001) << false;
    // The root holds a second type, ID 1, whose directory is the language level; the
    // version type points back at the root, so a walk that does not notice the loop takes
    // the root's ID 1 for the version resource's name and reads the other type's data.
    const qsizetype root = pe.resourceDirectory;
    // Byte 14 of the root is its count of ID entries, raised from one to two; the first entry's
    // offset at byte 20 becomes 0x80000000, a subdirectory at the root itself, and the added entry
    // at byte 24 gets ID 1 and the language directory at 0x30.
    QByteArray loop = patched16(pe.bytes, root + 14, 2);
    loop = patched32(loop, root + 20, 0x80000000);
    loop = patched32(patched32(loop, root + 24, 1), root + 28, 0x80000030);
    QTest::newRow("version type pointing back at the root beside another type") << loop << false;
}

void TestVersionInfoReader::craftedDirectoryChoice() {
    QFETCH(QByteArray, image);
    QFETCH(bool, readable);

    const QString path = write(QStringLiteral("choice"), image);
    if (!readable) {
        QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{path});
        return;
    }
    QCOMPARE(TVersionInfoReader(path).Value("ProductName"), QByteArray("Crafted"));
}

// Each row damages one field of an image that reads well. Damage to the image's
// structure leaves no version resource to find; damage inside the version data leaves
// the resource found and its values missing.
// The fixed file information is 52 bytes after the root's key; a root whose length
// ends before its file version has none, whatever bytes follow.
void TestVersionInfoReader::fixedVersionWithinItsRecord_data() {
    QTest::addColumn<int>("rootLength"); // 0: as written
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("whole") << 0 << QByteArray("5.6.7.8");
    // VS_FIXEDFILEINFO starts with a 4-byte signature and a 4-byte structure version, then the
    // file version's two 32-bit halves, so the file version ends 16 bytes in: a root length of 56
    // covers it, 52 keeps only the high half, and 42 ends inside the signature.
    QTest::newRow("record up to the file version") << 40 + 16 << QByteArray("5.6.7.8");
    QTest::newRow("cut within the file version") << 40 + 12 << QByteArray();
    QTest::newRow("cut within the signature") << 40 + 2 << QByteArray();
}

void TestVersionInfoReader::fixedVersionWithinItsRecord() {
    QFETCH(int, rootLength);
    QFETCH(QByteArray, expected);
    const QByteArray resource = craftedResource();
    // The key "VS_VERSION_INFO" and its NUL, from byte 6, end at byte 40.
    QCOMPARE(resource.mid(6, 30), QByteArray("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0", 30));
    // Byte 0 of the version resource is the root's length; a row value of 0 leaves the length as
    // written.
    const PeImage pe = writePeImage(PeKind::Pe32, rootLength ? patched16(resource, 0, quint16(rootLength)) : resource);
    const TVersionInfoReader reader(write(QStringLiteral("fixed"), pe.bytes));
    // value_or turns an absent fixed version into an empty array, so one column covers both
    // outcomes.
    QCOMPARE(reader.FixedFileVersion().value_or(QByteArray()), expected);
}

void TestVersionInfoReader::malformedImage_data() {
    QTest::addColumn<QByteArray>("intact");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("resourceFound");

    const QByteArray resource = craftedResource();
    const PeImage pe = writePeImage(PeKind::Pe32Plus, resource);
    const QByteArray& b = pe.bytes;
    const qsizetype nameDirectory = pe.resourceDirectory + 0x18;
    const qsizetype languageDirectory = pe.resourceDirectory + 0x30;
    const QByteArray elf32 = writeElfImage(ElfClass::Elf32, resource);
    const QByteArray elf64 = writeElfImage(ElfClass::Elf64, resource);

    // 0x3E cuts inside the four-byte PE header offset at 0x3C.
    QTest::newRow("truncated in the DOS header") << b << b.left(0x3E) << false;
    QTest::newRow("truncated in the PE header") << b << b.left(pe.peHeader + 10) << false;
    QTest::newRow("truncated in the section table") << b << b.left(pe.sectionTable + 60) << false;
    QTest::newRow("truncated in the resource directory") << b << b.left(pe.resourceDirectory + 20) << false;
    QTest::newRow("truncated in the version data") << b << b.left(pe.versionData + resource.size() / 2) << false;
    // The PE header offset at 0x3C is pointed far past the end of the file.
    QTest::newRow("header offset past the end") << b << patched32(b, 0x3C, 0xFFFFFFF0) << false;
    // Byte 24 past the PE header start is the optional header's magic, which tells PE32 from
    // PE32+; 0x999 is neither.
    QTest::newRow("unknown optional header") << b << patched16(b, pe.peHeader + 24, 0x999) << false;
    // Byte 6 past the PE header start holds the section count.
    QTest::newRow("huge section count") << b << patched16(b, pe.peHeader + 6, 0xFFFF) << false;
    // Section headers are 40 bytes each and byte 20 of each is its file offset, so this damages
    // the second section header.
    QTest::newRow("huge section offset") << b << patched32(b, pe.sectionTable + 40 + 20, 0xFFFFFFF0) << false;
    // Byte 14 of the root table is its count of ID entries.
    QTest::newRow("huge resource entry count") << b << patched16(b, pe.resourceDirectory + 14, 0xFFFF) << false;
    // Byte 16 is the ID of the root's first entry, the resource type, changed from the version
    // type to 3.
    QTest::newRow("no version type") << b << patched32(b, pe.resourceDirectory + 16, 3) << false;
    // Offsets back to the root, or at 0x18 back to the name directory itself, must end in failure
    // rather than an endless walk.
    QTest::newRow("loop to the root") << b << patched32(b, nameDirectory + 20, 0x80000000) << false;
    QTest::newRow("loop to itself") << b << patched32(b, nameDirectory + 20, 0x80000018) << false;
    QTest::newRow("language level is a directory") << b << patched32(b, languageDirectory + 20, 0x80000000) << false;
    QTest::newRow("directory past the section") << b << patched32(b, pe.resourceDirectory + 20, 0x8FFFFFF0) << false;
    // The data entry holds the version's address at byte 0 and its size at byte 4; a size of all
    // ones, a size of zero and an address outside every section all leave no resource.
    QTest::newRow("huge version size") << b << patched32(b, pe.dataEntry + 4, 0xFFFFFFFF) << false;
    QTest::newRow("version size zero") << b << patched32(b, pe.dataEntry + 4, 0) << false;
    QTest::newRow("version address outside sections") << b << patched32(b, pe.dataEntry, 0xFFFFFF00) << false;
    // Damage inside the version data, to the root length at byte 0 or the value length at byte 2,
    // leaves the resource found and only its values missing.
    QTest::newRow("version root length zero") << b << patched16(b, pe.versionData, 0) << true;
    QTest::newRow("version root longer than the data") << b << patched16(b, pe.versionData, 0xFFFF) << true;
    QTest::newRow("version value length huge") << b << patched16(b, pe.versionData + 2, 0xFFFF) << true;
    // ELF32 keeps its section header table offset at 0x20, ELF64 keeps the index of its section
    // name table at 0x3E, and byte 5 set to 2 marks a file as big-endian.
    QTest::newRow("ELF section table past the end") << elf32 << patched32(elf32, 0x20, 0xFFFFFFF0) << false;
    QTest::newRow("ELF64 names index out of range") << elf64 << patched16(elf64, 0x3E, 9) << false;
    QTest::newRow("ELF big-endian") << elf64 << QByteArray(elf64).replace(5, 1, "\x02") << false;
}

void TestVersionInfoReader::malformedImage() {
    QFETCH(QByteArray, intact);
    QFETCH(QByteArray, image);
    QFETCH(bool, resourceFound);

    // The damage, not the kind of image, is what the reader refuses.
    QCOMPARE(TVersionInfoReader(write(QStringLiteral("intact"), intact)).Value("ProductName"), QByteArray("Crafted"));
    const QString path = write(QStringLiteral("malformed"), image);
    if (!resourceFound) {
        QVERIFY_THROWS_EXCEPTION(EVersionInfoError, TVersionInfoReader{path});
        return;
    }
    // The constructor succeeds here, so both reads of ProductName find no value.
    const TVersionInfoReader reader(path);
    QVERIFY_THROWS_EXCEPTION(EVersionInfoError, reader.Value("ProductName"));
    QCOMPARE(reader.OptionalValue("ProductName"), QByteArray());
}

QTEST_GUILESS_MAIN(TestVersionInfoReader)
#include "tst_versioninforeader.moc"
