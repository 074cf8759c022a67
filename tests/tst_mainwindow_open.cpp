/*
 * Checks how the main window opens an update information file and shows it. It covers the start
 * state, the item list built from the file's sections and corrections written on open. It also
 * covers refusals of files that are too large, missing or reached through another user's link, and
 * the path kept in the settings file between runs. Most tests build their own MainWindowFixture,
 * write a file with writeInf, open it and read back the widgets, the file bytes and the messages
 * collected in fx.dialogs. Several close the window and start it again to see what the settings
 * file carried over.
 */
#include "platform/FilePath.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opening an update information file, the item list, and the path kept between runs.
class TestMainWindowOpen : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void opensFileAndListsEntries();
    void versionCorrection_data();
    void versionCorrection();
    void correctionThatCannotBeWrittenStillLoads();
    void obsoleteSoftwareKeyIsRemoved();
    void missingPathHidesGroupsAndEmptiesTheList();
    void oversizedFileIsRefused();
    void typingPathOneCharacterAtATime();
    void fileDialogOpensChosenFile();
    void nameThatIsNoUtf8IsKeptAndShownReadably();
    void plantedLinkIsRefusedInJapanese();
    void choosingTheOpenFileAgainReopensNothing();
    void lastPathIsReopenedAtStart();
    void closingStoresPathWhateverItHolds();
    void closingWithPendingEditsAsks();
    void registersWithTheNotifierOnceShown();
};

namespace {
// Shift JIS text in Author and DistinctName, a comment line before [Info], and a second entry
// without DistinctName, which the list names by its section as 2. Soft2.
const QByteArray sample =
    QByteArray("; comment kept\r\n[Info]\r\nVersion=6\r\nAuthor=") + sjis(QStringLiteral("作者")) +
    "\r\nURL=http://example.com/\r\nNotice=a#rb#Rc\r\n[Soft1]\r\nDistinctName=" + sjis(QStringLiteral("表示ソフト")) +
    "\r\n[Soft2]\r\nBuild=2\r\n";

// True while the named group box is visible.
bool groupShown(const MainWindowFixture& fx, const char* name) {
    return fx.widget<QGroupBox>(name)->isVisible();
}
} // namespace

void TestMainWindowOpen::initialState() {
    MainWindowFixture fx;
    fx.start();
    // The title carries Qt's [*] placeholder, where the modified mark appears.
    QCOMPARE(fx.form->windowTitle(), QStringLiteral("Quorvel - ZORP(WMX) 支援ツール[*]"));
    QCOMPARE(fx.form->size(), QSize(466, 405));
    QVERIFY(!groupShown(fx, "grpInfo"));
    QVERIFY(!groupShown(fx, "grpSoft"));
    QCOMPARE(fx.list()->count(), 0);
    QVERIFY(fx.list()->isEnabled());
    // Nothing is open, so neither group's set or cancel buttons may be used.
    for (const char* button : {"btnSetInfo", "btnCancelInfo", "btnSetSoft", "btnCancelSoft"})
        QVERIFY(!fx.widget<QPushButton>(button)->isEnabled());
    QVERIFY(!fx.form->isModified());
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindowOpen::opensFileAndListsEntries() {
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(sample));

    QCOMPARE(fx.rows(), (QStringList{QStringLiteral("[Info] セクション"), QStringLiteral("1. 表示ソフト"),
                                     QStringLiteral("2. Soft2")}));
    // Opening selects the [Info] row, which shows the info group only.
    QCOMPARE(fx.list()->currentRow(), 0);
    QVERIFY(groupShown(fx, "grpInfo"));
    QVERIFY(!groupShown(fx, "grpSoft"));
    QCOMPARE(fx.widget<QLineEdit>("edtWMXVer")->text(), QStringLiteral("6"));
    // Shift JIS bytes from the file are shown as their characters.
    QCOMPARE(fx.widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("作者"));
    QCOMPARE(fx.widget<QLineEdit>("edtURL")->text(), QStringLiteral("http://example.com/"));
    // Notice=a#rb#Rc shows as three lines: both #r and #R become line breaks.
    QCOMPARE(fx.widget<QPlainTextEdit>("memNotice")->toPlainText(), QStringLiteral("a\nb\nc"));
    QVERIFY(!fx.form->isModified());
    QVERIFY(!fx.widget<QPushButton>("btnSetInfo")->isEnabled());
    QVERIFY(!fx.widget<QPushButton>("btnCancelInfo")->isEnabled());
    QVERIFY(fx.list()->isEnabled());
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindowOpen::versionCorrection_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("after");
    // Versions below 6, negative ones included, are rewritten to 6 in the file. Letters only show
    // as 6 and are kept, a file without [Info] gets nothing written, and 7 is kept.
    QTest::newRow("3 is corrected") << QByteArray("[Info]\r\nVersion=3\r\n") << QStringLiteral("6")
                                    << QByteArray("[Info]\r\nVersion=6\r\n");
    // The file's LF line endings are kept when the version is rewritten.
    QTest::newRow("negative is corrected") << QByteArray("[Info]\nVersion=-1\nAuthor=x\n") << QStringLiteral("6")
                                           << QByteArray("[Info]\nVersion=6\nAuthor=x\n");
    QTest::newRow("letters read as 6, kept")
        << QByteArray("[Info]\r\nVersion=abc\r\n") << QStringLiteral("6") << QByteArray("[Info]\r\nVersion=abc\r\n");
    QTest::newRow("no Info section, nothing written")
        << QByteArray("[Soft1]\r\nBuild=1\r\n") << QStringLiteral("6") << QByteArray("[Soft1]\r\nBuild=1\r\n");
    QTest::newRow("7 shown") << QByteArray("[Info]\r\nVersion=7\r\n") << QStringLiteral("7")
                             << QByteArray("[Info]\r\nVersion=7\r\n");
}

void TestMainWindowOpen::versionCorrection() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, after);
    // A correction was written exactly when the expected bytes differ from the written ones.
    const bool corrected = content != after;
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf(content);
    fx.open(file);

    QTEST(fx.widget<QLineEdit>("edtWMXVer")->text(), "shown");
    QCOMPARE(readBytes(file), after);
    QCOMPARE(fx.dialogs.messages.size(), corrected ? 1 : 0);
    if (corrected) {
        QCOMPARE(fx.dialogs.messages[0].caption, QStringLiteral("WMX バージョンの自動修正"));
        QCOMPARE(fx.dialogs.messages[0].text, QStringLiteral("WMX バージョンを自動的に 6 に設定しました"));
        QCOMPARE(fx.dialogs.messages[0].icon, MessageIcon::Information);
        // The notice is owned by the main window.
        QCOMPARE(fx.dialogs.messages[0].owner, fx.form.get());
    }
    // Cancelling the info edit reloads the values without showing the correction again.
    fx.form->btnCancelInfoClick();
    QCOMPARE(fx.dialogs.messages.size(), corrected ? 1 : 0);
}

void TestMainWindowOpen::correctionThatCannotBeWrittenStillLoads() {
    MainWindowFixture fx;
    fx.start();
    const QByteArray content("[Info]\r\nVersion=3\r\nAuthor=me\r\n[Soft1]\r\nDistinctName=one\r\n");
    const QString file = fx.writeInf(content, QStringLiteral("ro/update.inf"));
    // The correction cannot be saved, so opening must go on with the values read.
    makeReadOnly(file);
    {
        FileAccessAsNobody nobody;
        fx.open(file);
    }
    QCOMPARE(readBytes(file), content);
    QCOMPARE(fx.widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("me"));
    QCOMPARE(fx.rows(), (QStringList{QStringLiteral("[Info] セクション"), QStringLiteral("1. one")}));
    // One error names the file; the load itself still succeeds, and the failed correction leaves
    // no pending edit.
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].icon, MessageIcon::Error);
    QVERIFY2(fx.dialogs.messages[0].text.contains(file), qPrintable(fx.dialogs.messages[0].text));
    QVERIFY(!fx.form->isModified());
}

void TestMainWindowOpen::obsoleteSoftwareKeyIsRemoved() {
    MainWindowFixture fx;
    fx.start();
    // An empty Software key in [Info] is dropped on open, with no message.
    const QString file = fx.writeInf("[Info]\r\nVersion=6\r\nSoftware=\r\nAuthor=a\r\n");
    fx.open(file);
    QCOMPARE(readBytes(file), QByteArray("[Info]\r\nVersion=6\r\nAuthor=a\r\n"));
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindowOpen::missingPathHidesGroupsAndEmptiesTheList() {
    MainWindowFixture fx;
    fx.start();
    fx.open(fx.writeInf(sample));
    // Opening a path with no file after a good one clears what the other file showed.
    fx.open(fx.path(QStringLiteral("missing.inf")));
    QVERIFY(!groupShown(fx, "grpInfo"));
    QVERIFY(!groupShown(fx, "grpSoft"));
    // No row of the other file stays to be picked as if it were this one's.
    QCOMPARE(fx.list()->count(), 0);
    // The status says there is no file.
    QCOMPARE(fx.widget<QLabel>("lblStatus")->text(), QStringLiteral("ファイルがありません"));
    QVERIFY(fx.list()->isEnabled());

    // An empty path, like a missing file, shows nothing.
    fx.open(fx.path(QString()));
    QVERIFY(!groupShown(fx, "grpInfo"));
}

void TestMainWindowOpen::oversizedFileIsRefused() {
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf("[Info]\r\nVersion=3\r\n", QStringLiteral("big.inf"));
    // Grows the file to one byte over the limit without writing its content.
    QCOMPARE(::truncate(QFile::encodeName(file).constData(), IniFile::maxFileSize + 1), 0);
    fx.open(file);

    QVERIFY(!groupShown(fx, "grpInfo"));
    QVERIFY(!groupShown(fx, "grpSoft"));
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].icon, MessageIcon::Error);
    QCOMPARE(fx.dialogs.messages[0].owner, fx.form.get());
    const QString text = fx.dialogs.messages[0].text;
    // The message gives the file's size in bytes and the limit in MiB; 67108865 equals maxFileSize
    // + 1 only while the limit is 64 MiB.
    QVERIFY2(text.contains(file) && text.contains(QStringLiteral("67108865")) &&
                 text.contains(QStringLiteral("64 MiB")),
             qPrintable(text));
    // The refusal reads nothing into the window and leaves the file at its size.
    QCOMPARE(QFileInfo(file).size(), IniFile::maxFileSize + 1);
    QVERIFY(!fx.form->isModified());
}

void TestMainWindowOpen::typingPathOneCharacterAtATime() {
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf(sample);
    auto* edit = fx.widget<QLineEdit>("edtUpfile");
    edit->setFocus();
    // Nothing opens on the way; Enter opens what the text names when it is settled.
    for (qsizetype i = 0; i < file.size(); ++i) {
        // Each partial path is typed in turn, and no group may show before Enter.
        QTest::keyClicks(edit, file.mid(i, 1));
        QVERIFY(!groupShown(fx, "grpInfo"));
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(groupShown(fx, "grpInfo"));
    // The sample lists three rows: [Info], Soft1 and Soft2.
    QCOMPARE(fx.list()->count(), 3);
    // Editing the path again keeps the open file shown until Enter.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QVERIFY(groupShown(fx, "grpInfo"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Enter on the path plus x names no file, so the groups hide and the list empties.
    QVERIFY(!groupShown(fx, "grpInfo"));
    QCOMPARE(fx.list()->count(), 0);
}

void TestMainWindowOpen::fileDialogOpensChosenFile() {
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf(sample);
    // nullopt acts as a cancelled dialog: the path field stays empty and nothing opens.
    fx.dialogs.chooseNextFile(std::nullopt);
    QTest::mouseClick(fx.widget<QPushButton>("btnSelFile"), Qt::LeftButton);
    QVERIFY(fx.widget<QLineEdit>("edtUpfile")->text().isEmpty());

    fx.dialogs.chooseNextFile(file);
    QTest::mouseClick(fx.widget<QPushButton>("btnSelFile"), Qt::LeftButton);
    QCOMPARE(fx.widget<QLineEdit>("edtUpfile")->text(), file);
    QCOMPARE(fx.list()->count(), 3);

    QCOMPARE(fx.dialogs.fileDialogs.size(), 2);
    QCOMPARE(fx.dialogs.fileDialogs[0].title, QStringLiteral("情報ファイルの選択"));
    // The filter is given as pairs of description|pattern.
    QCOMPARE(fx.dialogs.fileDialogs[0].filter, QStringLiteral("情報ファイル(*.inf)|*.inf|全てのファイル(*.*)|*.*"));
    // A name that names no file may be chosen: the window then offers to create it.
    QVERIFY(!fx.dialogs.fileDialogs[0].fileMustExist);
    // No file was open at the first dialog, so it starts with no folder.
    QVERIFY(fx.dialogs.fileDialogs[0].initialDir.isEmpty());
}

// A code page 932 name from a shared drive: the window opens and saves exactly that
// file, shows the name as its characters, and reopens it at the next start.
void TestMainWindowOpen::nameThatIsNoUtf8IsKeptAndShownReadably() {
    const QByteArray name = sjis(QStringLiteral("更新.inf"));
    QByteArray onDisk;
    {
        MainWindowFixture fx;
        fx.start();
        const QString folder = QFileInfo(fx.path(QStringLiteral("update.inf"))).absolutePath();
        // The native name is joined from raw bytes, so the Shift JIS file name never passes
        // through UTF-8.
        onDisk = QFile::encodeName(folder) + '/' + name;
        // O_EXCL makes the test fail rather than reuse a file already there.
        const int fd = ::open(onDisk.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, sample.constData(), size_t(sample.size())), ssize_t(sample.size()));
        ::close(fd);

        // FilePath::fromNative carries the raw bytes into the window as the chosen file.
        fx.dialogs.chooseNextFile(FilePath::fromNative(onDisk));
        fx.form->btnSelFileClick();
        // The path field shows the name as its decoded characters.
        QCOMPARE(fx.widget<QLineEdit>("edtUpfile")->text(), folder + QStringLiteral("/更新.inf"));
        QCOMPARE(fx.list()->count(), 3);
        fx.widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("edited"));
        fx.form->btnSetInfoClick();
        QVERIFY(fx.dialogs.messages.isEmpty());
        QVERIFY(!fx.form->isModified());
        // The saved author is read back through the raw native name, so the edit reached that very
        // file.
        QCOMPARE(IniFile(FilePath::fromNative(onDisk)).ReadString("Info", "Author", {}), QByteArray("edited"));
        // No second file was made under the UTF-8 spelling of the shown name.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/更新.inf")));
        QVERIFY(fx.form->close());

        // Destroying and starting the window again reads the stored path back from the settings.
        fx.form.reset();
        fx.start();
        QCOMPARE(fx.widget<QLineEdit>("edtUpfile")->text(), folder + QStringLiteral("/更新.inf"));
        QCOMPARE(fx.list()->count(), 3);
        // QTemporaryDir knows such names only as U+FFFD and could not remove it.
        QCOMPARE(::unlink(onDisk.constData()), 0);
    }
}

// Another user's link in a folder open to all, aimed at a file only root may read.
void TestMainWindowOpen::plantedLinkIsRefusedInJapanese() {
    if (::geteuid() != 0)
        QSKIP("a link of another user needs root to make");
    MainWindowFixture fx;
    fx.start();
    const QString secret = fx.writeInf(sample, QStringLiteral("secret.inf"));
    QVERIFY(QDir().mkpath(fx.path(QStringLiteral("shared"))));
    // A sticky folder that everyone may write to.
    QCOMPARE(::chmod(QFile::encodeName(fx.path(QStringLiteral("shared"))).constData(), 01777), 0);
    const QString link = fx.path(QStringLiteral("shared/update.inf"));
    QCOMPARE(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(link).constData()), 0);
    // The link gets an owner other than root, who runs the test.
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);

    fx.open(link);
    QCOMPARE(fx.dialogs.messages.size(), 1);
    QCOMPARE(fx.dialogs.messages[0].caption, QStringLiteral("読み込みの失敗"));
    // The refusal names the link it would not follow.
    QVERIFY2(fx.dialogs.messages[0].text.contains(QStringLiteral("シンボリックリンク %1 はたどりません").arg(link)),
             qPrintable(fx.dialogs.messages[0].text));
    QVERIFY(!groupShown(fx, "grpInfo"));
    // The file behind the link was neither shown nor changed.
    QCOMPARE(readBytes(secret), sample);
}

void TestMainWindowOpen::choosingTheOpenFileAgainReopensNothing() {
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf(sample);
    fx.open(file);
    fx.widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("pending"));
    fx.dialogs.chooseNextFile(file);
    // Choosing the path already open keeps the unsaved edit and the modified state.
    fx.form->btnSelFileClick();
    QVERIFY(fx.form->isModified());
    QCOMPARE(fx.widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("pending"));
}

void TestMainWindowOpen::lastPathIsReopenedAtStart() {
    MainWindowFixture fx;
    // Version=2 is below 6, so starting corrects it and shows one notice.
    const QString file = fx.writeInf("[Info]\r\nVersion=2\r\n");
    // The settings file names the file to open at start.
    writeBytes(fx.settingsFile(), "[System]\nUpdateLocation=" + file.toUtf8() + "\n");
    fx.start();
    QCOMPARE(fx.widget<QLineEdit>("edtUpfile")->text(), file);
    // A file with only [Info] gives one row.
    QCOMPARE(fx.list()->count(), 1);
    QCOMPARE(fx.dialogs.messages.size(), 1); // the correction, shown while starting
}

void TestMainWindowOpen::closingStoresPathWhateverItHolds() {
    {
        MainWindowFixture fx;
        fx.start();
        QVERIFY(fx.form->close());
        const IniFile settings(fx.settingsFile());
        QVERIFY(settings.ValueExists("System", "UpdateLocation"));
        // With nothing opened, closing still writes the key, as an empty value, so the default
        // unset is not returned.
        QCOMPARE(settings.ReadString("System", "UpdateLocation", "unset"), QByteArray());
    }
    MainWindowFixture fx;
    // A section the window does not use must survive its writes.
    writeBytes(fx.settingsFile(), "[Other]\nkeep=1\n");
    fx.start();
    // A path to no file, with non-ASCII characters, is stored all the same, as UTF-8.
    fx.open(QStringLiteral("/no/such/表.inf"));
    QVERIFY(fx.form->close());
    // The other section stays at the head of the file.
    QVERIFY(readBytes(fx.settingsFile()).startsWith("[Other]\nkeep=1\n"));
    QCOMPARE(IniFile(fx.settingsFile()).ReadString("System", "UpdateLocation", {}),
             QStringLiteral("/no/such/表.inf").toUtf8());
    QVERIFY(fx.dialogs.messages.isEmpty());
}

void TestMainWindowOpen::closingWithPendingEditsAsks() {
    MainWindowFixture fx;
    fx.start();
    const QString file = fx.writeInf(sample);
    fx.open(file);
    fx.widget<QLineEdit>("edtAuthor")->setText(QStringLiteral("pending"));

    // Cancel answers the save, discard or cancel question that closing raises.
    fx.dialogs.answerNextMessage(MessageAnswer::Cancel);
    QVERIFY(!fx.form->close());
    QVERIFY(fx.form->isVisible());
    QCOMPARE(fx.widget<QLineEdit>("edtAuthor")->text(), QStringLiteral("pending"));
    QCOMPARE(fx.dialogs.messages.last().caption, QStringLiteral("終了の確認"));
    QCOMPARE(fx.dialogs.messages.last().buttons, MessageButtons::SaveDiscardCancel);
    // A cancelled close writes no settings at all.
    QVERIFY(!QFile::exists(fx.settingsFile()));

    // Discard closes without saving the edit, and the path is still stored.
    fx.dialogs.answerNextMessage(MessageAnswer::Discard);
    QVERIFY(fx.form->close());
    QVERIFY(readBytes(fx.settingsFile()).contains(file.toUtf8()));
    QCOMPARE(readBytes(file), sample);
}

// Registering with the update notifier writes its file: not while the window is being
// made, so that it shows without waiting, but as soon as it is shown.
void TestMainWindowOpen::registersWithTheNotifierOnceShown() {
    MainWindowFixture fx;
    // The notifier's registration lands in this file, in the .reg text format.
    const QString hive = fx.path(QStringLiteral("config/winreg/HKEY_CURRENT_USER.reg"));
    QVERIFY(QDir().mkpath(QFileInfo(hive).absolutePath()));
    // The build number registered is read from the executable.
    QVERIFY(QFile::copy(QStringLiteral(QRVL_BINARY), fx.path(QStringLiteral("bin/qrvl"))));
    // Only the notifier's key, with no values yet.
    const QByteArray notifierOnly =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Vanecall]\n\n";
    writeBytes(hive, notifierOnly);

    // Built directly instead of through start(), so the hive can be read between construction and
    // show.
    fx.form = std::make_unique<TfrmMain>();
    // Constructing the window writes nothing.
    QCOMPARE(readBytes(hive), notifierOnly);
    fx.form->show();
    // The values are written after show without holding it up, so the test waits for them.
    QTRY_VERIFY(readBytes(hive).contains("\"DistinctName\"=\"QRVL\""));
    QVERIFY(readBytes(hive).contains("\"Build\"=dword:"));
    QVERIFY(fx.dialogs.messages.isEmpty());
}

QTEST_MAIN(TestMainWindowOpen)
#include "tst_mainwindow_open.moc"
