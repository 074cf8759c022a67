/*
 * Tests the two guide openers against a recorded shell instead of the desktop. openLocalGuide is
 * expected to find zorp.chm beside the executable path set through setExecutablePathForTesting and
 * pass it to ShellOpen, or else ask for one warning box; openOnlineGuide is expected to pass the
 * QRVL_GUIDE_URL build value. init installs a ShellOpen handler that appends each target to
 * m_opened and answers with m_desktopOpens, and it remembers the current folder; cleanup restores
 * all three settings so no row sees another's. Each test reads the boxes it asked for from a
 * ScriptedDialogs created before the opener is called.
 */
#include "guide/widgets/GuideAccess.h"
#include "platform/ExecutablePath.h"
#include "platform/widgets/ShellOpen.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestGuide : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void localGuide_data();
    void localGuide();
    void missingGuideWarns();
    void onlineGuide();
    void desktopThatCannotOpenWarns_data();
    void desktopThatCannotOpenWarns();

private:
    // Recreated by init for every test function and data row, so each row starts with an empty
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every target handed to ShellOpen, in call order; an empty list means nothing was opened.
    QStringList m_opened;
    // What the handler answers; false stands for a desktop that failed to open the target.
    bool m_desktopOpens = true;
    // Restored in cleanup, because localGuide moves the current folder into the temporary one.
    QString m_savedCurrent;
};

void TestGuide::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_opened.clear();
    m_desktopOpens = true;
    // The target is recorded before the answer is given, so even a refused open leaves one entry
    // in m_opened.
    ShellOpen::setHandlerForTesting([this](const QString& target) {
        m_opened << target;
        return m_desktopOpens;
    });
    m_savedCurrent = QDir::currentPath();
}

void TestGuide::cleanup() {
    QDir::setCurrent(m_savedCurrent);
    // Clears the handler set in init and the executable path set by the tests.
    ShellOpen::setHandlerForTesting({});
    setExecutablePathForTesting(QString());
}

void TestGuide::localGuide_data() {
    QTest::addColumn<QString>("exeFolder");     // below the temporary folder
    QTest::addColumn<QStringList>("files");     // beside the executable
    QTest::addColumn<QStringList>("folders");   // beside the executable
    QTest::addColumn<bool>("copyInCurrentDir"); // a zorp.chm in the current folder
    QTest::addColumn<QString>("opened");        // name beside the executable; empty: warning

    const QString guide = QStringLiteral("zorp.chm");
    // Each row gives the executable folder, the files and folders beside the executable, whether a
    // copy sits in the current folder, and the name expected to be opened.
    QTest::newRow("beside the executable")
        << QStringLiteral("bin") << QStringList{guide} << QStringList{} << false << guide;
    // The match ignores letter case, and the file is opened under the spelling found on disk.
    QTest::newRow("other letter case") << QStringLiteral("bin") << QStringList{QStringLiteral("ZORP.CHM")}
                                       << QStringList{} << false << QStringLiteral("ZORP.CHM");
    // When both spellings exist, the exact name wins over Zorp.chm.
    QTest::newRow("exact name preferred")
        << QStringLiteral("bin") << QStringList{QStringLiteral("Zorp.chm"), guide} << QStringList{} << false << guide;
    // A folder named zorp.chm is not taken for the guide, so the row expects a warning.
    QTest::newRow("folder of that name") << QStringLiteral("bin") << QStringList{} << QStringList{guide} << false
                                         << QString();
    // The folder of the exact name is passed over and the file in the other case is opened
    // instead.
    QTest::newRow("folder of that name, file in other case")
        << QStringLiteral("bin") << QStringList{QStringLiteral("ZORP.chm")} << QStringList{guide} << false
        << QStringLiteral("ZORP.chm");
    // The copy in the current folder is not found: the rows expect only the executable's folder to
    // be searched.
    QTest::newRow("only in the current folder")
        << QStringLiteral("bin") << QStringList{} << QStringList{} << true << QString();
    // A folder name outside ASCII, to catch a path that loses characters on the way to the shell.
    QTest::newRow("double-byte folder name")
        << QStringLiteral("表示ソフト") << QStringList{guide} << QStringList{} << false << guide;
    // Only the whole name counts; a longer name that starts with zorp.chm is not taken.
    QTest::newRow("other name") << QStringLiteral("bin") << QStringList{QStringLiteral("zorp.chm.bak")} << QStringList{}
                                << false << QString();
}

void TestGuide::localGuide() {
    QFETCH(QString, exeFolder);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, copyInCurrentDir);
    QFETCH(QString, opened);

    const QDir root(m_dir->path());
    QVERIFY(root.mkpath(exeFolder) && root.mkpath(QStringLiteral("cwd")));
    const QDir folder(root.filePath(exeFolder));
    // Only the path is set; no file named qrvl is created, and the rows expect the guide in this
    // path's folder.
    setExecutablePathForTesting(folder.filePath(QStringLiteral("qrvl")));
    for (const QString& name : files)
        writeBytes(folder.filePath(name), "ITSF");
    for (const QString& name : folders)
        QVERIFY(folder.mkdir(name));
    // The current folder becomes a sibling of the executable's folder, so a lookup relative to it
    // would find only the copy written next.
    QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("cwd"))));
    if (copyInCurrentDir)
        writeBytes(QStringLiteral("zorp.chm"), "ITSF");

    ScriptedDialogs boxes;
    QWidget owner;
    openLocalGuide(&owner);
    // An empty expected name means no open and exactly one warning box.
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(boxes.messages.size(), 1);
    } else {
        // The full path inside the executable's folder is compared, so a relative name or another
        // folder fails.
        QCOMPARE(m_opened, QStringList{folder.filePath(opened)});
        QVERIFY(boxes.messages.isEmpty());
    }
}

void TestGuide::missingGuideWarns() {
    // The executable path points into the empty temporary folder, so no guide exists there.
    setExecutablePathForTesting(m_dir->filePath(QStringLiteral("qrvl")));
    ScriptedDialogs boxes;
    QWidget owner;
    openLocalGuide(&owner);
    QCOMPARE(boxes.messages.size(), 1);
    const MessageRequest& box = boxes.messages.constFirst();
    QCOMPARE(box.owner, &owner);
    QCOMPARE(box.caption, QStringLiteral("ZORP が見つかりません"));
    // The guide's own words, then the file looked for and the folder it was looked for in.
    QCOMPARE(box.text,
             QStringLiteral("Tindral 2001 対応ソフトデザインガイド をダウンロードして，同じフォルダに置いて下さい"
                            "\n\n探したファイル：zorp.chm\n場所：%1")
                 .arg(QDir::toNativeSeparators(m_dir->path())));
    QCOMPARE(box.icon, MessageIcon::Warning);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QVERIFY(m_opened.isEmpty());
}

void TestGuide::onlineGuide() {
    ScriptedDialogs boxes;
    // A null owner is accepted, and with a working desktop no box is asked for.
    openOnlineGuide(nullptr);
    QCOMPARE(m_opened, QStringList{QStringLiteral(QRVL_GUIDE_URL)});
    QVERIFY(boxes.messages.isEmpty());
}

void TestGuide::desktopThatCannotOpenWarns_data() {
    QTest::addColumn<bool>("local");
    QTest::newRow("local guide") << true;
    QTest::newRow("online guide") << false;
}

void TestGuide::desktopThatCannotOpenWarns() {
    QFETCH(bool, local);
    setExecutablePathForTesting(m_dir->filePath(QStringLiteral("qrvl")));
    // The guide exists this time, so the local opener gets as far as the shell.
    writeBytes(m_dir->filePath(QStringLiteral("zorp.chm")), "ITSF");
    // From here the recorded handler reports failure for every target.
    m_desktopOpens = false;
    ScriptedDialogs boxes;
    QWidget owner;
    if (local)
        openLocalGuide(&owner);
    else
        openOnlineGuide(&owner);
    // One attempt is made, and one warning follows it.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(boxes.messages.size(), 1);
    const MessageRequest& box = boxes.messages.constFirst();
    QCOMPARE(box.owner, &owner);
    QCOMPARE(box.icon, MessageIcon::Warning);
    // The local warning names the file with native separators; the online one names the URL
    // exactly as it was passed to the shell.
    QVERIFY2(box.text.contains(local ? QDir::toNativeSeparators(m_opened.constFirst()) : m_opened.constFirst()),
             qPrintable(box.text));
}

// QTEST_MAIN builds the application object that the QWidget owners need.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
