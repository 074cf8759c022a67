/*
 * Drives the soft-entry auto-fill button through MainWindowFixture. Each test selects a list row,
 * queues the file choice in the fixture's dialog recorder and calls btnAutoSetClick. It then
 * checks the edits, the modified flag, the Location key for that row in the settings file, and the
 * recorded file dialogs and message boxes. init gives every test a fresh window on update.inf, so
 * Soft1 starts with an empty DistinctName and Build 3, and Soft2 starts named "two". Executables
 * come either from the path in QRVL_BINARY or from writeVersionedExecutable, which writes one
 * chosen string block.
 */
#include "platform/FilePath.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"
#include "support/PeVersionFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

// Filling a soft entry from an executable's version resource, and the executable
// remembered per list position.
class TestMainWindowAutoFill : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsNamesVersionAndBuildFromOwnExecutable();
    void filledNameIsLeftAloneWhenDistinctNameHoldsText();
    void fileWithoutResourceChangesNothingButIsRemembered();
    void fileLackingValuesIsNamedReadably_data();
    void fileLackingValuesIsNamedReadably();
    void cancelRewritesRememberedPath();
    void eachRowRemembersItsOwnExecutable();
    void otherBlocksFillAndSayWhichWasRead_data();
    void otherBlocksFillAndSayWhichWasRead();
    void blockWithoutProductNameSaysWhatIsMissing();
    void loweredBuildWarnsUnlessMarkedVersionDown_data();
    void loweredBuildWarnsUnlessMarkedVersionDown();

private:
    // Looks editors up by object name through the fixture, so tests name them as the form does,
    // such as edtDistinct or edtSoftBuild.
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    // Reads the path the window remembers for a list row, which is stored in the settings file
    // rather than the inf.
    QByteArray location(int row) const;

    // Rebuilt in init and dropped in cleanup, so no window, written file or queued dialog answer
    // carries over from one test to the next.
    std::unique_ptr<MainWindowFixture> fx;
};

namespace {
const QString ownExecutable = QStringLiteral(QRVL_BINARY);
}

QByteArray TestMainWindowAutoFill::location(int row) const {
    return IniFile(fx->settingsFile()).ReadString("Soft", "Location" + QByteArray::number(row), "<none>");
}

void TestMainWindowAutoFill::init() {
    fx = std::make_unique<MainWindowFixture>();
    // Soft1's empty DistinctName lets auto-fill write both names. Its Build of 3 lies below the 84
    // the executable yields, so no downgrade warning is raised. Soft2 names itself and has no
    // Build line, yet its build edit is expected to show 1.
    fx->startWithFile("[Soft1]\r\nDistinctName=\r\nBuild=3\r\n[Soft2]\r\nDistinctName=two\r\n",
                      QStringLiteral("update.inf"));
}

void TestMainWindowAutoFill::cleanup() {
    fx.reset();
}

// Because DistinctName is empty, both name edits are overwritten, including a display name the
// author had already typed.
void TestMainWindowAutoFill::fillsNamesVersionAndBuildFromOwnExecutable() {
    fx->clickRow(1);
    edit("edtDisplay")->setText(QStringLiteral("replaced"));
    fx->dialogs.chooseNextFile(ownExecutable);
    fx->form->btnAutoSetClick();

    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("Quorvel for Windows 9x/NT"));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("Quorvel for Windows 9x/NT"));
    QCOMPARE(edit("edtSoftVer")->text(), QStringLiteral("1.20"));
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("84"));
    QVERIFY(fx->form->isModified());
    QCOMPARE(location(1), ownExecutable.toUtf8());

    // With no Location1 remembered yet, the single dialog opens with neither a start directory nor
    // a preset file name, and a successful fill raises no message.
    QCOMPARE(fx->dialogs.fileDialogs.size(), 1);
    const FileDialogRequest& dialog = fx->dialogs.fileDialogs[0];
    QCOMPARE(dialog.title, QStringLiteral("自動取得するファイルの指定"));
    QCOMPARE(dialog.filter, QStringLiteral("実行ファイル(*.exe)|*.exe|全てのファイル(*.*)|*.*"));
    QVERIFY(dialog.initialDir.isEmpty());
    QVERIFY(dialog.fileName.isEmpty());
    QVERIFY(fx->dialogs.messages.isEmpty());
}

// A DistinctName of one space counts as holding text, so neither name edit is touched. The build
// still fills.
void TestMainWindowAutoFill::filledNameIsLeftAloneWhenDistinctNameHoldsText() {
    fx->clickRow(1);
    edit("edtDistinct")->setText(QStringLiteral(" "));
    edit("edtDisplay")->setText(QStringLiteral("mine"));
    fx->dialogs.chooseNextFile(ownExecutable);
    fx->form->btnAutoSetClick();
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral(" "));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("mine"));
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("84"));
}

// update.inf has no version resource. No edit changes and the form stays unmodified, yet its path
// is still stored for row 2. One Information box names the file and says the version information
// was lacking.
void TestMainWindowAutoFill::fileWithoutResourceChangesNothingButIsRemembered() {
    fx->clickRow(2);
    const QString notAnExecutable = fx->path(QStringLiteral("update.inf"));
    fx->dialogs.chooseNextFile(notAnExecutable);
    fx->form->btnAutoSetClick();
    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("two"));
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("1"));
    QVERIFY(!fx->form->isModified());
    QCOMPARE(location(2), notAnExecutable.toUtf8());
    // Nothing filled is said, naming the file and what it lacked.
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Information);
    QVERIFY(fx->dialogs.messages[0].text.contains(notAnExecutable));
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("バージョン情報")));
}

// A cancelled dialog writes Location1 as empty on the first run. Where a path was already
// remembered, the cancel keeps it, and that path sets both the dialog's start directory and its
// preset file name.
void TestMainWindowAutoFill::cancelRewritesRememberedPath() {
    fx->clickRow(1);
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnAutoSetClick();
    QCOMPARE(location(1), QByteArray());
    QVERIFY(!fx->form->isModified());

    IniFile(fx->settingsFile()).WriteString("Soft", "Location1", "/opt/tools/app.exe");
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnAutoSetClick();
    QCOMPARE(location(1), QByteArray("/opt/tools/app.exe"));
    QCOMPARE(fx->dialogs.fileDialogs.last().initialDir, QStringLiteral("/opt/tools"));
    QCOMPARE(fx->dialogs.fileDialogs.last().fileName, QStringLiteral("/opt/tools/app.exe"));

    // A file at the root checks that the start directory is "/" rather than empty.
    IniFile(fx->settingsFile()).WriteString("Soft", "Location1", "/app.exe");
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnAutoSetClick();
    QCOMPARE(fx->dialogs.fileDialogs.last().initialDir, QStringLiteral("/"));
}

// Row 2's dialog opens with no file name even though row 1 just stored one, so the remembered path
// is kept per row. Cancelling in row 2 writes only its own key as empty.
void TestMainWindowAutoFill::eachRowRemembersItsOwnExecutable() {
    fx->clickRow(1);
    fx->dialogs.chooseNextFile(ownExecutable);
    fx->form->btnAutoSetClick();
    fx->form->btnCancelSoftClick();
    fx->clickRow(2);
    fx->dialogs.chooseNextFile(std::nullopt);
    fx->form->btnAutoSetClick();
    QVERIFY(fx->dialogs.fileDialogs.last().fileName.isEmpty());
    QCOMPARE(location(1), ownExecutable.toUtf8());
    QCOMPARE(location(2), QByteArray());
}

void TestMainWindowAutoFill::otherBlocksFillAndSayWhichWasRead_data() {
    QTest::addColumn<QString>("block");
    // Where this column is empty, the version and build fall back to the fixed version 1.2.0.84.
    // The text shown then says so after the block name.
    QTest::addColumn<QString>("fileVersion"); // empty: the block has none
    QTest::addColumn<QString>("displayVersion");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("said");
    // The fixed file version of these executables is 1.2.0.84.
    QTest::newRow("Japanese, code page 932")
        << QStringLiteral("041103A4") << QStringLiteral("2.5.13.7") << QStringLiteral("2.513") << QStringLiteral("7")
        << QStringLiteral("自動取得元: 日本語 (041103A4)");
    QTest::newRow("English only") << QStringLiteral("040904B0") << QStringLiteral("2.5.13.7") << QStringLiteral("2.513")
                                  << QStringLiteral("7") << QStringLiteral("自動取得元: 英語 (040904B0)");
    QTest::newRow("Japanese Unicode only")
        << QStringLiteral("041104B0") << QStringLiteral("3.0.0.5") << QStringLiteral("3.00") << QStringLiteral("5")
        << QStringLiteral("自動取得元: 日本語 Unicode (041104B0)");
    QTest::newRow("neutral only, without FileVersion")
        << QStringLiteral("000004B0") << QString() << QStringLiteral("1.20") << QStringLiteral("84")
        << QStringLiteral("自動取得元: 言語中立 (000004B0)、バージョンは固定情報");
}

// Executables built outside Japan carry their strings in other blocks: they fill all the
// same, and the window says which block it read, without a box to close.
void TestMainWindowAutoFill::otherBlocksFillAndSayWhichWasRead() {
    // Each row writes app.exe with ProductName set to Product in the row's block, and adds
    // FileVersion only when the row gives one.
    QFETCH(QString, block);
    QFETCH(QString, fileVersion);
    QList<std::pair<QString, QString>> strings{{QStringLiteral("ProductName"), QStringLiteral("Product")}};
    if (!fileVersion.isEmpty())
        strings.append({QStringLiteral("FileVersion"), fileVersion});
    const QString executable = fx->path(QStringLiteral("app.exe"));
    writeVersionedExecutable(executable, strings, block);
    fx->clickRow(1);
    fx->dialogs.chooseNextFile(executable);
    fx->form->btnAutoSetClick();

    QCOMPARE(edit("edtDistinct")->text(), QStringLiteral("Product"));
    QCOMPARE(edit("edtDisplay")->text(), QStringLiteral("Product"));
    QTEST(edit("edtSoftVer")->text(), "displayVersion");
    QTEST(edit("edtSoftBuild")->text(), "build");
    QVERIFY(fx->form->isModified());
    QCOMPARE(location(1), executable.toUtf8());
    // The source is reported only through lblAutoSetSource, never through a message box.
    QCOMPARE(fx->dialogs.messages.size(), 0);
    auto* said = fx->widget<QLabel>("lblAutoSetSource");
    QTEST(said->text(), "said");
    QVERIFY(said->isVisible());

    // Cancelling and moving to row 2 must clear the label, so it never speaks for an entry other
    // than the one loaded.
    fx->form->btnCancelSoftClick();
    fx->clickRow(2);
    QVERIFY(said->text().isEmpty());
}

void TestMainWindowAutoFill::fileLackingValuesIsNamedReadably_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    // The second row's name is in code page 932 bytes and is expected to show as the given text.
    // The third row's lone byte cannot form a character, so it is expected to appear as a
    // backslash escape.
    QTest::newRow("plain") << QByteArray("plain.exe") << QStringLiteral("plain.exe");
    QTest::newRow("code page 932") << QByteArray("\x83\x65\x83\x58\x83\x67.exe") << QStringLiteral("テスト.exe");
    QTest::newRow("cut character") << QByteArray("\x83.exe") << QStringLiteral("\\x83.exe");
}

// A name that is no UTF-8 is shown as the window shows every file name, not as raw
// placeholders of its bytes.
void TestMainWindowAutoFill::fileLackingValuesIsNamedReadably() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // The path is built as native bytes because the name may not be valid UTF-8, and std::fopen
    // writes it without going through a QString.
    const QByteArray native = QFile::encodeName(fx->path(QString())) + '/' + name;
    std::FILE* written = std::fopen(native.constData(), "wb");
    QVERIFY(written);
    QCOMPARE(std::fputs("no executable", written) >= 0, true);
    std::fclose(written);
    fx->clickRow(2);
    // FilePath::fromNative turns the raw bytes into the path form the window receives from a real
    // file dialog.
    fx->dialogs.chooseNextFile(FilePath::fromNative(native));
    fx->form->btnAutoSetClick();
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("自動取得できない項目"));
    // The name must appear after a slash and end its line, which places it as the last part of the
    // path shown.
    QVERIFY2(text.contains(QLatin1Char('/') + shown + QLatin1Char('\n')), qPrintable(text));
}

// The English block holds only FileVersion. With no ProductName, nothing is filled, the build
// stays 3, the form stays unmodified and the path is still stored. The one message names both the
// block and the missing key.
void TestMainWindowAutoFill::blockWithoutProductNameSaysWhatIsMissing() {
    const QString english = fx->path(QStringLiteral("english.exe"));
    writeVersionedExecutable(english, {{QStringLiteral("FileVersion"), QStringLiteral("1.2.0.84")}},
                             QStringLiteral("040904B0"));
    fx->clickRow(1);
    fx->dialogs.chooseNextFile(english);
    fx->form->btnAutoSetClick();
    QVERIFY(edit("edtDistinct")->text().isEmpty());
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("3"));
    QVERIFY(!fx->form->isModified());
    QCOMPARE(location(1), english.toUtf8());
    QCOMPARE(fx->dialogs.messages.size(), 1);
    const QString text = fx->dialogs.messages[0].text;
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Information);
    QVERIFY2(text.contains(english), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("英語 (040904B0) の ProductName")), qPrintable(text));
}

void TestMainWindowAutoFill::loweredBuildWarnsUnlessMarkedVersionDown_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("warns");
    // Build 100 is above the 84 the executable yields, so the fill lowers the build and warns.
    // DownGrade=1 silences the warning. Builds of 3 and 84 are not lowered at all.
    QTest::newRow("84 below 100") << QByteArray("Build=100\r\n") << true;
    QTest::newRow("84 below 100, marked") << QByteArray("Build=100\r\nDownGrade=1\r\n") << false;
    QTest::newRow("84 above 3") << QByteArray("Build=3\r\n") << false;
    QTest::newRow("84 equal") << QByteArray("Build=84\r\n") << false;
}

void TestMainWindowAutoFill::loweredBuildWarnsUnlessMarkedVersionDown() {
    QFETCH(QByteArray, entry);
    QFETCH(bool, warns);
    // Opening down.inf replaces init's file, so row 1 here is this data row's entry.
    fx->open(fx->writeInf("[Soft1]\r\nDistinctName=one\r\n" + entry, QStringLiteral("down.inf")));
    fx->clickRow(1);
    fx->dialogs.chooseNextFile(ownExecutable);
    fx->form->btnAutoSetClick();
    // The build is filled with 84 in every row. The warning comes on top of the fill and never
    // stops it.
    QCOMPARE(edit("edtSoftBuild")->text(), QStringLiteral("84"));
    QCOMPARE(fx->dialogs.messages.size(), warns ? 1 : 0);
    if (warns) {
        QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("バージョンダウン")));
        QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("100")));
    }
}

QTEST_MAIN(TestMainWindowAutoFill)
#include "tst_mainwindow_autofill.moc"
