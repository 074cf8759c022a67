/*
 * Tests RegistryStore, which keeps the current user's registry hive as a .reg text file of
 * "[HKEY_CURRENT_USER\…]" key sections and quoted value lines. init gives every test function a
 * new temporary folder. Most tests then seed the hive bytes, open a key through a RegistryStore,
 * write, and compare the whole file byte for byte with what is expected. Together the tests pin
 * down where the file lives and how strings and dwords are escaped. They also cover how unrelated
 * lines, line endings and name spellings are kept, and when a write touches the file at all.
 * Failures are thrown as ERegistryError, and a failure can carry a FileFailure with the errno and
 * the path.
 */
#include "platform/RegistryStore.h"
#include "platform/SystemReason.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The header and blank line that begin every LF expected file. Tests build expected bytes by
// appending sections to it.
const QByteArray kHeader = QByteArrayLiteral("Windows Registry Editor Version 5.00\n\n");
// The key most tests open. It is given relative to the hive root with a leading backslash, while
// the file spells it out under HKEY_CURRENT_USER.
const QString kVanecall = QStringLiteral("\\Software\\Vanecall");

// Uses lstat so that a symlink is described itself rather than its target. On failure the return
// is ignored and the struct stays zero-filled.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
} // namespace

class TestRegistryStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void hiveFileFollowsXdgConfigHome_data();
    void hiveFileFollowsXdgConfigHome();
    void missingFileIsEmptyHive();
    void stringRoundTrip_data();
    void stringRoundTrip();
    void numberRoundTrip_data();
    void numberRoundTrip();
    void newKeyInEmptyHive();
    void untouchedLinesKept();
    void crlfFileStaysCrlf();
    void wrongTypeIsError_data();
    void wrongTypeIsError();
    void caseInsensitiveNames();
    void keyExistsThroughSubkey();
    void deleteValue();
    void lineBreakInTextRefused();
    void replacedAtomically();
    void unchangedWriteLeavesFile_data();
    void unchangedWriteLeavesFile();
    void symlinkFollowed();
    void unwritableFolderIsError();
    void fileFailureCarriesItsReason();
    void hiveOverTheLimitIsWordedAsAnyFile();

private:
    // The same winreg/HKEY_CURRENT_USER.reg layout that currentUserFile is shown to build under
    // the config folder, placed here inside the test's own folder.
    QString hive() const { return m_dir->filePath(QStringLiteral("winreg/HKEY_CURRENT_USER.reg")); }
    // Creates the winreg folder first so the hive file can be written into it.
    void seed(const QByteArray& bytes) {
        QDir(m_dir->path()).mkpath(QStringLiteral("winreg"));
        writeBytes(hive(), bytes);
    }

    // Held by pointer so init can replace it for every test function. Destroying the old
    // QTemporaryDir removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls init before each test function, so no test sees files left by another. A failed
// QVERIFY here fails that test.
void TestRegistryStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// An absolute XDG_CONFIG_HOME is used as given. An empty or relative one falls back to ~/.config,
// as the XDG base directory rules require.
void TestRegistryStore::hiveFileFollowsXdgConfigHome_data() {
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArrayLiteral("/tmp/cfg") << QStringLiteral("/tmp/cfg/winreg/HKEY_CURRENT_USER.reg");
    QTest::newRow("empty") << QByteArray()
                           << QDir::homePath() + QStringLiteral("/.config/winreg/HKEY_CURRENT_USER.reg");
    QTest::newRow("relative") << QByteArrayLiteral("cfg")
                              << QDir::homePath() + QStringLiteral("/.config/winreg/HKEY_CURRENT_USER.reg");
}

void TestRegistryStore::hiveFileFollowsXdgConfigHome() {
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    // The variable is restored before QCOMPARE, because a failing compare returns at once and
    // would otherwise leave it changed for later tests.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", xdg);
    const QString file = RegistryStore::currentUserFile();
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(file, expected);
}

// A hive file that does not exist reads as an empty hive. No key exists, opening without create
// throws, and merely reading never creates the file.
void TestRegistryStore::missingFileIsEmptyHive() {
    RegistryStore store(hive());
    QVERIFY(!store.KeyExists(kVanecall));
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.OpenKey(kVanecall, false));
    QVERIFY(!QFile::exists(hive()));
}

// Expected lines as stored. Backslashes and double quotes are escaped with a backslash, non-ASCII
// text is written as UTF-8, and an empty string becomes "".
void TestRegistryStore::stringRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QStringLiteral("Quorvel") << QByteArrayLiteral("\"V\"=\"Quorvel\"");
    QTest::newRow("backslash") << QStringLiteral("C:\\bin\\") << QByteArrayLiteral("\"V\"=\"C:\\\\bin\\\\\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QByteArrayLiteral("\"V\"=\"say \\\"hi\\\"\"");
    QTest::newRow("japanese") << QStringLiteral("表示ソフト") << QStringLiteral("\"V\"=\"表示ソフト\"").toUtf8();
    QTest::newRow("empty") << QString() << QByteArrayLiteral("\"V\"=\"\"");
}

void TestRegistryStore::stringRoundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    // The seed ends the section with a blank line. The expected bytes show the new value inserted
    // right after the section line and before that blank line.
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n\n");
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteString(QStringLiteral("V"), text);
    QCOMPARE(readBytes(hive()), kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n" + line + "\n\n");
    // A second store parses the written file, so the round trip goes through the disk and not
    // through the first store's memory.
    RegistryStore reader(hive());
    reader.OpenKey(kVanecall, false);
    QCOMPARE(reader.ReadString(QStringLiteral("V")), text);
}

// A dword is written as 8 lowercase hex digits of the 32-bit two's complement: 84 is 0x54, giving
// 00000054, and -1 gives ffffffff.
void TestRegistryStore::numberRoundTrip_data() {
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("84") << 84 << QByteArrayLiteral("\"N\"=dword:00000054");
    QTest::newRow("zero") << 0 << QByteArrayLiteral("\"N\"=dword:00000000");
    QTest::newRow("negative") << -1 << QByteArrayLiteral("\"N\"=dword:ffffffff");
    QTest::newRow("largest") << 2147483647 << QByteArrayLiteral("\"N\"=dword:7fffffff");
}

void TestRegistryStore::numberRoundTrip() {
    QFETCH(qint32, number);
    QFETCH(QByteArray, line);
    // The seed holds "N" as a string, so writing an integer must replace that value in place, type
    // and all, and not add a second "N" line.
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n\"N\"=\"old\"\n\n");
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteInteger(QStringLiteral("N"), number);
    QCOMPARE(readBytes(hive()), kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n" + line + "\n\n");
    QCOMPARE(store.ReadInteger(QStringLiteral("N")), number);
}

// Opening with create=true on a missing file writes the header and then each new key as its own
// section followed by a blank line. No sections are added for the parent keys, as the expected
// bytes show.
void TestRegistryStore::newKeyInEmptyHive() {
    RegistryStore store(hive());
    store.OpenKey(QStringLiteral("\\Software\\Vanecall\\a@b"), true);
    store.WriteString(QStringLiteral("Author"), QStringLiteral("Q"));
    store.OpenKey(QStringLiteral("\\Software\\Vanecall\\a@b\\QRVL"), true);
    store.WriteInteger(QStringLiteral("Build"), 84);
    QCOMPARE(readBytes(hive()), kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall\\a@b]\n"
                                          "\"Author\"=\"Q\"\n\n"
                                          "[HKEY_CURRENT_USER\\Software\\Vanecall\\a@b\\QRVL]\n"
                                          "\"Build\"=dword:00000054\n\n");
}

void TestRegistryStore::untouchedLinesKept() {
    // The seed holds what the writer must leave byte for byte. That is a comment line, the same
    // path in another hive, the default @ value, hex values continued over lines ending in a
    // backslash, a "[-…]" deletion section, and a subkey section with its own Author.
    const QByteArray before = kHeader + "; kept comment\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\Vanecall]\n"
                                        "\"Author\"=\"other hive\"\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\Vanecall]\n"
                                        "@=\"default\"\n"
                                        "\"Blob\"=hex:01,02,\\\n"
                                        "  03,04\n"
                                        "\"Author\"=\"old\"\n"
                                        "\"Path\"=hex(2):43,00,3a,00,\\\n"
                                        "  00,00\n\n"
                                        "[-HKEY_CURRENT_USER\\Software\\Gone]\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\Vanecall\\sub]\n"
                                        "\"Author\"=\"sub\"\n";
    seed(before);
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteString(QStringLiteral("Author"), QStringLiteral("new"));
    // Writing an integer to Path replaces the whole two-line hex(2) value, continuation line
    // included, with a one-line dword.
    store.WriteInteger(QStringLiteral("Path"), 1);
    // A new value goes after the key's last value line and before the blank line that ends its
    // section, not into the later subkey section.
    store.WriteString(QStringLiteral("Added"), QStringLiteral("x"));
    const QByteArray after = kHeader + "; kept comment\n"
                                       "[HKEY_LOCAL_MACHINE\\Software\\Vanecall]\n"
                                       "\"Author\"=\"other hive\"\n\n"
                                       "[HKEY_CURRENT_USER\\Software\\Vanecall]\n"
                                       "@=\"default\"\n"
                                       "\"Blob\"=hex:01,02,\\\n"
                                       "  03,04\n"
                                       "\"Author\"=\"new\"\n"
                                       "\"Path\"=dword:00000001\n"
                                       "\"Added\"=\"x\"\n\n"
                                       "[-HKEY_CURRENT_USER\\Software\\Gone]\n\n"
                                       "[HKEY_CURRENT_USER\\Software\\Vanecall\\sub]\n"
                                       "\"Author\"=\"sub\"\n";
    QCOMPARE(readBytes(hive()), after);
}

// New lines take the file's CRLF endings, including the blank line written after the new section.
void TestRegistryStore::crlfFileStaysCrlf() {
    seed("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vanecall]\r\n\r\n");
    RegistryStore store(hive());
    store.OpenKey(QStringLiteral("\\Software\\Vanecall\\k"), true);
    store.WriteString(QStringLiteral("A"), QStringLiteral("b"));
    QCOMPARE(readBytes(hive()), QByteArrayLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                                  "[HKEY_CURRENT_USER\\Software\\Vanecall]\r\n\r\n"
                                                  "[HKEY_CURRENT_USER\\Software\\Vanecall\\k]\r\n"
                                                  "\"A\"=\"b\"\r\n\r\n"));
}

// Every row must throw. The reads cover a type other than the one asked for, a hex(b) value, a
// dword of nine digits, and a missing name: the row's line is named W while V is read.
void TestRegistryStore::wrongTypeIsError_data() {
    QTest::addColumn<QByteArray>("valueLine");
    QTest::addColumn<bool>("readAsNumber");
    QTest::newRow("string as number") << QByteArrayLiteral("\"V\"=\"84\"") << true;
    QTest::newRow("binary as number") << QByteArrayLiteral("\"V\"=hex:54,00,00,00") << true;
    QTest::newRow("qword as number") << QByteArrayLiteral("\"V\"=hex(b):54,00,00,00,00,00,00,00") << true;
    QTest::newRow("overlong dword") << QByteArrayLiteral("\"V\"=dword:000000054") << true;
    QTest::newRow("number as string") << QByteArrayLiteral("\"V\"=dword:00000054") << false;
    QTest::newRow("missing as number") << QByteArrayLiteral("\"W\"=dword:00000054") << true;
    QTest::newRow("missing as string") << QByteArrayLiteral("\"W\"=\"x\"") << false;
}

void TestRegistryStore::wrongTypeIsError() {
    QFETCH(QByteArray, valueLine);
    QFETCH(bool, readAsNumber);
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n" + valueLine + "\n");
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    if (readAsNumber)
        QVERIFY_THROWS_EXCEPTION(ERegistryError, store.ReadInteger(QStringLiteral("V")));
    else
        QVERIFY_THROWS_EXCEPTION(ERegistryError, store.ReadString(QStringLiteral("V")));
}

// Section paths and value names match in any case. A write keeps the stored spelling of both and
// changes only the data, here 10 (0000000a) to 11 (0000000b).
void TestRegistryStore::caseInsensitiveNames() {
    const QByteArray section = "[hkey_current_user\\SOFTWARE\\vanecall]\n\"LatestBuild\"=dword:0000000a\n";
    seed(kHeader + section);
    RegistryStore store(hive());
    QVERIFY(store.KeyExists(QStringLiteral("\\software\\VANECALL")));
    store.OpenKey(QStringLiteral("\\Software\\Vanecall"), true);
    QVERIFY(store.ValueExists(QStringLiteral("latestbuild")));
    QCOMPARE(store.ReadInteger(QStringLiteral("LATESTBUILD")), 10);
    store.WriteInteger(QStringLiteral("latestBUILD"), 11);
    QCOMPARE(readBytes(hive()), kHeader + "[hkey_current_user\\SOFTWARE\\vanecall]\n\"LatestBuild\"=dword:0000000b\n");
}

// A key exists when it is a section or an ancestor of one, matched by whole path parts: "Vane" and
// "a@" only begin a part and do not count.
void TestRegistryStore::keyExistsThroughSubkey() {
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall\\a@b]\n\n");
    RegistryStore store(hive());
    QVERIFY(store.KeyExists(kVanecall));
    QVERIFY(!store.KeyExists(QStringLiteral("\\Software\\Vane")));
    QVERIFY(!store.KeyExists(QStringLiteral("\\Software\\Vanecall\\a@")));
}

// DeleteValue matches names in any case and also removes a value's continuation lines. It returns
// false when the value is already gone.
void TestRegistryStore::deleteValue() {
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n\"Keep\"=\"k\"\n\"Bin\"=hex:01,\\\n  02\n"
                   "\"IconIndex\"=dword:00000003\n\n");
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    QVERIFY(store.DeleteValue(QStringLiteral("iconindex")));
    QVERIFY(store.DeleteValue(QStringLiteral("Bin")));
    QVERIFY(!store.DeleteValue(QStringLiteral("IconIndex")));
    QVERIFY(!store.ValueExists(QStringLiteral("IconIndex")));
    QCOMPARE(readBytes(hive()), kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n\"Keep\"=\"k\"\n\n");
}

// A line break in the data, in a value name or in a key path, and a key path ending in a
// backslash, each throw. The last compare shows the file is left byte-identical.
void TestRegistryStore::lineBreakInTextRefused() {
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n");
    const QByteArray before = readBytes(hive());
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.WriteString(QStringLiteral("V"), QStringLiteral("a\nb")));
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.WriteInteger(QStringLiteral("V\r"), 1));
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.OpenKey(QStringLiteral("\\Software\\a\nb"), true));
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.OpenKey(QStringLiteral("\\Software\\Vanecall\\"), true));
    QCOMPARE(readBytes(hive()), before);
}

// Rows whose values already hold what the test writes, with and without a final newline and with
// CRLF endings.
void TestRegistryStore::unchangedWriteLeavesFile_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Vanecall]";
    QTest::newRow("final newline") << kHeader + key + "\n\"A\"=\"x\"\n\"N\"=dword:00000054\n";
    QTest::newRow("no final newline") << kHeader + key + "\n\"A\"=\"x\"\n\"N\"=dword:00000054";
    QTest::newRow("crlf, no final newline")
        << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n") + key + "\r\n\"N\"=dword:00000054\r\n\"A\"=\"x\"";
}

void TestRegistryStore::unchangedWriteLeavesFile() {
    QFETCH(QByteArray, content);
    seed(content);
    // The inode is kept so the test can show that the file was not replaced by a new one when
    // nothing changed.
    const ino_t inode = statOf(hive()).st_ino;
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteString(QStringLiteral("A"), QStringLiteral("x"));
    // "n" differs from the stored "N" only in case and 0x54 equals its data, so this write changes
    // nothing either.
    store.WriteInteger(QStringLiteral("n"), 0x54);
    QCOMPARE(readBytes(hive()), content);
    QCOMPARE(statOf(hive()).st_ino, inode);
}

void TestRegistryStore::replacedAtomically() {
    seed(kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n");
    // Mode 0640 is set first so the test can check that a rewrite keeps the file's permissions.
    QVERIFY(::chmod(QFile::encodeName(hive()).constData(), 0640) == 0);
    const ino_t inodeBefore = statOf(hive()).st_ino;
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteString(QStringLiteral("V"), QStringLiteral("x"));
    const struct stat after = statOf(hive());
    // A new inode shows the new contents went into a separate file that took the hive's name,
    // instead of overwriting the old file in place.
    QVERIFY(after.st_ino != inodeBefore);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    // Hidden files are listed too, so the compare shows that nothing but the hive and its .lock
    // file remains beside it.
    const QStringList left = QDir(QFileInfo(hive()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left,
             QStringList({QStringLiteral("HKEY_CURRENT_USER.reg"), QStringLiteral("HKEY_CURRENT_USER.reg.lock")}));
}

// With the hive path a symlink, the write lands in the target file and the link itself stays a
// link.
void TestRegistryStore::symlinkFollowed() {
    const QString real = m_dir->filePath(QStringLiteral("real.reg"));
    writeBytes(real, kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n");
    QDir(m_dir->path()).mkpath(QStringLiteral("winreg"));
    QVERIFY(QFile::link(real, hive()));
    RegistryStore store(hive());
    store.OpenKey(kVanecall, false);
    store.WriteString(QStringLiteral("V"), QStringLiteral("x"));
    QVERIFY(QFileInfo(hive()).isSymLink());
    QCOMPARE(readBytes(real), kHeader + "[HKEY_CURRENT_USER\\Software\\Vanecall]\n\"V\"=\"x\"\n");
}

void TestRegistryStore::unwritableFolderIsError() {
    // A file where the folder should be cannot be worked around, not even by root.
    writeBytes(m_dir->filePath(QStringLiteral("winreg")), "not a folder");
    RegistryStore store(hive());
    QVERIFY_THROWS_EXCEPTION(ERegistryError, store.OpenKey(kVanecall, true));
}

// A hive over the size limit is refused in the words every file over it gets.
void TestRegistryStore::hiveOverTheLimitIsWordedAsAnyFile() {
    // The file holds only a header, and truncate then extends it to one byte past 64 MiB, that is
    // 67,108,865 bytes.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("winreg")));
    writeBytes(hive(), "Windows Registry Editor Version 5.00\r\n");
    const qint64 size = 64 * 1024 * 1024 + 1;
    QCOMPARE(::truncate(QFile::encodeName(hive()).constData(), size), 0);
    RegistryStore store(hive());
    try {
        // The constructor ran outside the try, so the size is checked on the first read and not
        // when the store is made.
        store.KeyExists(kVanecall);
        QFAIL("a hive over the limit was read");
    } catch (const ERegistryError& error) {
        QVERIFY(error.failure());
        // The expected text is built from the same failureReason that words any file failure, here
        // a Read step with EFBIG, the path and the size, in English.
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("cannot read ") + hive() + QStringLiteral(": ") +
                     failureReason(FileFailure{FileFailure::Step::Read, EFBIG, hive(), size}, Language::English));
        QVERIFY2(QString::fromStdString(error.what()).contains(QStringLiteral("more than the limit")), error.what());
    }
}

// A hive that cannot be read: the file and the errno as a value, worded as the tool words
// every system reason, not in the locale's strerror.
void TestRegistryStore::fileFailureCarriesItsReason() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("winreg")));
    // A link named after itself makes every attempt to open the hive fail with ELOOP.
    QVERIFY(QFile::link(hive(), hive()));
    RegistryStore store(hive());
    try {
        store.KeyExists(kVanecall);
        QFAIL("a hive in a loop of links was read");
    } catch (const ERegistryError& error) {
        // The reason comes from systemReason in English, not from the locale's strerror, so the
        // text is the same on every system.
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("cannot read ") + hive() + QStringLiteral(": ") +
                                                           systemReason(ELOOP, Language::English));
        QVERIFY(error.failure());
        // failure() gives the raw errno and path, so callers can act on the cause without parsing
        // the message.
        QCOMPARE(error.failure()->code, ELOOP);
        QCOMPARE(error.failure()->path, hive());
    }
}

QTEST_GUILESS_MAIN(TestRegistryStore)
#include "tst_registrystore.moc"
