/*
 * Tests TQTindral, which writes a program's registration into a registry store kept as a text hive
 * file in a temporary folder, then reads back the latest build. Each test seeds the hive and
 * builds a component with fixed properties. It then calls SetTindralInfo directly or goes through
 * Loaded, and reads the hive back through RegistryStore. BoxProbe stands in for the dialog layer,
 * so every message box is recorded instead of shown, along with whether the component still
 * existed at that moment. init and cleanup give each test a fresh folder, a fake executable with a
 * known file version, and a fresh probe.
 */
#include "platform/ExecutablePath.h"
#include "platform/RegistryStore.h"
#include "platform/widgets/Dialogs.h"
#include "registration/widgets/TQTindral.h"
#include "registration/widgets/ToolRegistration.h"
#include "support/Fixtures.h"
#include "support/PeVersionFixture.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The author key lies under the parent key that seed() always writes; the program key is the
// author key plus the soft key "PROG" that component() sets.
const QString kAuthorKey = QStringLiteral("\\Software\\Vanecall\\me@example.org");
const QString kProgramKey = kAuthorKey + QStringLiteral("\\PROG");

// Records each box and whether the watched component still existed when it appeared.
class BoxProbe : public Dialogs::Handler {
public:
    // Installing the handler in the constructor and clearing it in the destructor ties the
    // redirection of boxes to the probe's lifetime, so cleanup() ends it by resetting m_boxes.
    BoxProbe() { Dialogs::setHandlerForTesting(this); }
    ~BoxProbe() override { Dialogs::setHandlerForTesting(nullptr); }
    MessageAnswer message(const MessageRequest& request) override {
        messages << request;
        // The QPointer goes null once the watched component is deleted, so this records whether a
        // box came before or after the component freed itself.
        componentAliveAtBox << !watched.isNull();
        return MessageAnswer::Ok;
    }
    // Any file dialog is answered as cancelled.
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }

    QPointer<TQTindral> watched;
    QList<MessageRequest> messages;
    QList<bool> componentAliveAtBox;
};

} // namespace

class TestTQTindral : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolInstanceRegistersItself();
    void infoUrlName_data();
    void infoUrlName();
    void buildFromFileVersion_data();
    void buildFromFileVersion();
    void iconIndex_data();
    void iconIndex();
    void latestBuild_data();
    void latestBuild();
    void notifierKeyAbsent_data();
    void notifierKeyAbsent();
    void autoWriteOffDoesNothing();
    void failureBoxThenFree();
    void autoFreeAfterSuccess_data();
    void autoFreeAfterSuccess();

private:
    // The hive that the tests seed and read; RegistryStore is opened on this file directly.
    QString hive() const { return m_dir->filePath(QStringLiteral("winreg/HKEY_CURRENT_USER.reg")); }
    // Each seed replaces the whole hive with the .reg header, the parent key and the given
    // sections; seed({}) leaves only the parent key.
    void seed(const QByteArray& sections) {
        writeBytes(hive(),
                   "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Vanecall]\n\n" + sections);
    }
    void useFileVersion(const QString& fileVersion) {
        writeVersionedExecutable(executablePath(), {{QStringLiteral("FileVersion"), fileVersion}});
    }
    // Without an owner the component is deleted only when it frees itself; with m_owner, cleanup()
    // deletes it if it is still alive. Build 5 is set, so the file version is not consulted unless
    // a test sets the build back to 0.
    TQTindral* component(QObject* owner = nullptr) {
        auto* c = new TQTindral(owner);
        c->setMailKey(QStringLiteral("me@example.org"));
        c->setSoftKey(QStringLiteral("PROG"));
        c->setAuthor(QStringLiteral("Me (作者)"));
        c->setDisplayHost(QStringLiteral("host.example.org"));
        c->setInfoURL(QStringLiteral("http://host.example.org/update.inf"));
        c->setDistinctName(QStringLiteral("PROG"));
        c->setDisplayName(QStringLiteral("Program"));
        c->setBuild(5);
        return c;
    }
    // Returns a store on the hive positioned at the given key, for reading values back.
    RegistryStore openKey(const QString& key) const {
        RegistryStore store(hive());
        store.OpenKey(key, false);
        return store;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BoxProbe> m_boxes;
    QObject m_owner;
};

// init runs before every test; replacing m_dir deletes the previous test's temporary folder.
void TestTQTindral::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("winreg")));
    // XDG_CONFIG_HOME points into the temporary folder, so anything the code stores per user stays
    // inside it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
    setExecutablePathForTesting(m_dir->filePath(QStringLiteral("bin/prog.exe")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("bin")));
    useFileVersion(QStringLiteral("1.2.0.84"));
    // The probe is made last, so a failed check above returns before any handler is installed.
    m_boxes = std::make_unique<BoxProbe>();
}

// Resetting the probe clears the dialog handler. m_owner lives as long as the test object, so
// components still owned by it are deleted here rather than carried into the next test.
void TestTQTindral::cleanup() {
    m_boxes.reset();
    setExecutablePathForTesting(QString());
    qDeleteAll(m_owner.children());
}

void TestTQTindral::toolInstanceRegistersItself() {
    QFile::remove(executablePath());
    // The real built binary stands as the executable, so the values checked below are the tool's
    // own registration.
    QVERIFY(QFile::copy(QStringLiteral(QRVL_BINARY), executablePath()));
    seed({});
    // Loaded frees the component, so the values to compare are read from it before the call; the
    // QPointer shows afterwards that it is gone.
    QPointer<TQTindral> tool = createToolRegistration(&m_owner);
    const QString authorKey = QStringLiteral("\\Software\\Vanecall\\") + tool->MailKey();
    const QString author = tool->Author();
    const QString host = tool->DisplayHost();
    const QString url = tool->InfoURL();
    tool->Loaded();

    QVERIFY(tool.isNull());
    QVERIFY(m_boxes->messages.isEmpty());
    RegistryStore authorValues = openKey(authorKey);
    QCOMPARE(authorValues.ReadString(QStringLiteral("Author")), author);
    QCOMPARE(authorValues.ReadString(QStringLiteral("DisplayHost")), host);
    QCOMPARE(authorValues.ReadString(QStringLiteral("InfoURL2")), url);
    // For the tool only the InfoURL2 name is written, with no plain InfoURL beside it.
    QVERIFY(!authorValues.ValueExists(QStringLiteral("InfoURL")));
    RegistryStore program = openKey(authorKey + QStringLiteral("\\QRVL"));
    // The program key is named by the tool's distinct name, not by "PROG".
    QCOMPARE(program.ReadString(QStringLiteral("DistinctName")), QStringLiteral("QRVL"));
    QCOMPARE(program.ReadInteger(QStringLiteral("Build")), 84);
    QCOMPARE(program.ReadString(QStringLiteral("DisplayName")), QStringLiteral("Quorvel"));
    QCOMPARE(program.ReadString(QStringLiteral("FilePath")), executablePath());
    QVERIFY(!program.ValueExists(QStringLiteral("IconIndex")));
}

// Value name rule: an increment of 1 or less, negatives included, uses plain "InfoURL"; from 2 up
// the number is appended, so 10 gives "InfoURL10".
void TestTQTindral::infoUrlName_data() {
    QTest::addColumn<qint32>("infoInc");
    QTest::addColumn<QString>("valueName");
    QTest::newRow("0") << 0 << QStringLiteral("InfoURL");
    QTest::newRow("1") << 1 << QStringLiteral("InfoURL");
    QTest::newRow("negative") << -4 << QStringLiteral("InfoURL");
    QTest::newRow("2") << 2 << QStringLiteral("InfoURL2");
    QTest::newRow("10") << 10 << QStringLiteral("InfoURL10");
}

void TestTQTindral::infoUrlName() {
    QFETCH(qint32, infoInc);
    QFETCH(QString, valueName);
    // The seeded InfoURL3 belongs to another program and must survive whichever name this
    // component writes.
    seed("[HKEY_CURRENT_USER\\Software\\Vanecall\\me@example.org]\n\"InfoURL3\"=\"other program\"\n");
    TQTindral* c = component(&m_owner);
    c->setInfoInc(infoInc);
    QVERIFY(c->SetTindralInfo());

    RegistryStore author = openKey(kAuthorKey);
    QCOMPARE(author.ReadString(valueName), c->InfoURL());
    QCOMPARE(author.ReadString(QStringLiteral("InfoURL3")), QStringLiteral("other program"));
    // Of these three names only the chosen one may exist.
    for (const QString& other : {QStringLiteral("InfoURL"), QStringLiteral("InfoURL2"), QStringLiteral("InfoURL10")}) {
        if (other != valueName)
            QVERIFY2(!author.ValueExists(other), qPrintable(other));
    }
}

// A build property of 0 makes the component take the build from the executable's file version; a
// non-zero one is used as it stands and the version is never read.
void TestTQTindral::buildFromFileVersion_data() {
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<qint32>("buildProperty");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<qint32>("registeredBuild"); // -1: no "Build" value

    QTest::newRow("1.2.0.84") << QStringLiteral("1.2.0.84") << 0 << true << 84;
    // Three fields leave "23" as the build part, which reads as 23.
    QTest::newRow("three fields") << QStringLiteral("1.2.3") << 0 << true << 23;
    // The comma form leaves a build made of blanks and commas, which is no number, so the call
    // fails.
    QTest::newRow("commas") << QStringLiteral("1, 2, 0, 84") << 0 << false << -1;
    // The fifth field leaves "4.5" as the build, which is no number either.
    QTest::newRow("fifth field") << QStringLiteral("1.2.3.4.5") << 0 << false << -1;
    QTest::newRow("set build, commas unread") << QStringLiteral("1, 2, 0, 84") << 7 << true << 7;
}

void TestTQTindral::buildFromFileVersion() {
    QFETCH(QString, fileVersion);
    QFETCH(qint32, buildProperty);
    QFETCH(bool, succeeds);
    QFETCH(qint32, registeredBuild);
    useFileVersion(fileVersion);
    seed({});
    TQTindral* c = component(&m_owner);
    c->setBuild(buildProperty);
    QCOMPARE(c->SetTindralInfo(), succeeds);

    RegistryStore program = openKey(kProgramKey);
    QCOMPARE(program.ReadString(QStringLiteral("DistinctName")), QStringLiteral("PROG"));
    // When no build can be had, DistinctName is already written but Build and DisplayName are not,
    // so a failed call leaves a partial key.
    if (registeredBuild < 0) {
        QVERIFY(!program.ValueExists(QStringLiteral("Build")));
        QVERIFY(!program.ValueExists(QStringLiteral("DisplayName")));
    } else {
        QCOMPARE(program.ReadInteger(QStringLiteral("Build")), registeredBuild);
        // A build read from the file version is also stored back in the Build property.
        QCOMPARE(c->Build(), registeredBuild);
    }
}

void TestTQTindral::iconIndex_data() {
    QTest::addColumn<qint32>("iconIndex");
    QTest::addColumn<qint32>("registered"); // -1: no value
    // A positive index writes the value; 0 or less deletes the IconIndex seeded as 5 instead of
    // leaving it.
    QTest::newRow("0 removes") << 0 << -1;
    QTest::newRow("negative removes") << -2 << -1;
    QTest::newRow("3 writes") << 3 << 3;
}

void TestTQTindral::iconIndex() {
    QFETCH(qint32, iconIndex);
    QFETCH(qint32, registered);
    seed("[HKEY_CURRENT_USER\\Software\\Vanecall\\me@example.org\\PROG]\n\"IconIndex\"=dword:00000005\n");
    TQTindral* c = component(&m_owner);
    c->setIconIndex(iconIndex);
    QVERIFY(c->SetTindralInfo());
    RegistryStore program = openKey(kProgramKey);
    if (registered < 0)
        QVERIFY(!program.ValueExists(QStringLiteral("IconIndex")));
    else
        QCOMPARE(program.ReadInteger(QStringLiteral("IconIndex")), registered);
}

void TestTQTindral::latestBuild_data() {
    QTest::addColumn<QByteArray>("latestLine");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<qint32>("latest");
    // LatestBuild is read from the program key: absent gives 0 and success, a DWORD gives its
    // value (0x5a is 90), and a string value fails the call and leaves 0.
    QTest::newRow("absent") << QByteArray() << true << 0;
    QTest::newRow("number") << QByteArrayLiteral("\"LatestBuild\"=dword:0000005a\n") << true << 90;
    QTest::newRow("string") << QByteArrayLiteral("\"LatestBuild\"=\"90\"\n") << false << 0;
}

void TestTQTindral::latestBuild() {
    QFETCH(QByteArray, latestLine);
    QFETCH(bool, succeeds);
    QFETCH(qint32, latest);
    // The seeded program key holds at most the LatestBuild line, so FilePath and Build below can
    // only come from this call.
    seed("[HKEY_CURRENT_USER\\Software\\Vanecall\\me@example.org\\PROG]\n" + latestLine);
    TQTindral* c = component(&m_owner);
    QCOMPARE(c->SetTindralInfo(), succeeds);
    QCOMPARE(c->LatestBuild(), latest);
    // Every value is written before the latest build is read.
    RegistryStore program = openKey(kProgramKey);
    QCOMPARE(program.ReadString(QStringLiteral("FilePath")), executablePath());
    QCOMPARE(program.ReadInteger(QStringLiteral("Build")), 5);
}

void TestTQTindral::notifierKeyAbsent_data() {
    // The second row holds a key whose name only begins like the parent key, so the parent key is
    // absent though a similar name is there.
    QTest::addColumn<QByteArray>("hiveBytes"); // empty: no file
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("other keys only") << QByteArrayLiteral("Windows Registry Editor Version 5.00\n\n"
                                                          "[HKEY_CURRENT_USER\\Software\\Vanecalls]\n\"A\"=\"b\"\n");
}

void TestTQTindral::notifierKeyAbsent() {
    QFETCH(QByteArray, hiveBytes);
    if (!hiveBytes.isEmpty())
        writeBytes(hive(), hiveBytes);
    // No owner: only the component's own freeing deletes it, and the QPointer shows whether that
    // happened.
    QPointer<TQTindral> c = component();
    c->setAutoWrite(true);
    c->setAutoFree(true);
    // With the parent key absent, Loaded writes nothing and shows no box, yet still frees the
    // component; the hive is neither created nor changed.
    c->Loaded();
    QVERIFY(c.isNull());
    QVERIFY(m_boxes->messages.isEmpty());
    if (hiveBytes.isEmpty())
        QVERIFY(!QFile::exists(hive()));
    else
        QCOMPARE(readBytes(hive()), hiveBytes);
}

void TestTQTindral::autoWriteOffDoesNothing() {
    seed({});
    const QByteArray before = readBytes(hive());
    QPointer<TQTindral> c = component(&m_owner);
    c->setAutoWrite(false);
    c->setAutoFree(true);
    c->Loaded();
    // With AutoWrite off, Loaded neither writes nor frees, even with AutoFree on.
    QVERIFY(!c.isNull());
    QCOMPARE(readBytes(hive()), before);
    QVERIFY(m_boxes->messages.isEmpty());
}

void TestTQTindral::failureBoxThenFree() {
    // A string LatestBuild makes the call fail, which drives the failure box.
    seed("[HKEY_CURRENT_USER\\Software\\Vanecall\\me@example.org\\PROG]\n\"LatestBuild\"=\"90\"\n");
    QPointer<TQTindral> c = component(&m_owner);
    c->setAutoWrite(true);
    c->setAutoFree(true);
    // Set before Loaded, so the probe can tell whether the box came while the component was alive.
    m_boxes->watched = c;
    c->Loaded();

    QVERIFY(c.isNull());
    QVERIFY(m_owner.children().isEmpty());
    QCOMPARE(m_boxes->messages.size(), 1);
    // One box was shown while the component still existed; afterwards the component was deleted
    // and left m_owner's children.
    QCOMPARE(m_boxes->componentAliveAtBox, QList<bool>{true});
    const MessageRequest& box = m_boxes->messages.constFirst();
    // The box has no owner window.
    QCOMPARE(box.owner, nullptr);
    QCOMPARE(box.caption, QStringLiteral("書き込みミス"));
    QCOMPARE(box.text, QStringLiteral("Tindral対応情報書き込み失敗しました"));
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, MessageButtons::Ok);
}

void TestTQTindral::autoFreeAfterSuccess_data() {
    QTest::addColumn<bool>("autoFree");
    QTest::newRow("freed") << true;
    QTest::newRow("kept") << false;
}

void TestTQTindral::autoFreeAfterSuccess() {
    QFETCH(bool, autoFree);
    seed({});
    QPointer<TQTindral> c = component(&m_owner);
    c->setAutoWrite(true);
    c->setAutoFree(autoFree);
    c->Loaded();
    // After a successful write, Loaded frees the component only when AutoFree is on; the Build of
    // 5 comes from component().
    QCOMPARE(c.isNull(), autoFree);
    QVERIFY(m_boxes->messages.isEmpty());
    QCOMPARE(openKey(kProgramKey).ReadInteger(QStringLiteral("Build")), 5);
}

QTEST_MAIN(TestTQTindral)
#include "tst_tqtindral.moc"
