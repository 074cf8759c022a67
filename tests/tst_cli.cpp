/*
 * Runs the built qrvl-inf binary as a release script would and checks its standard output, its
 * standard error, its exit status and the bytes of the update information file before and after
 * the run. init gives each row a fresh temporary folder, which is also the working directory, so
 * relative names such as a.inf and c.json land there. Most tests come in pairs: the _data slot
 * lists argument lists made with cmd, the bytes to write first and the expected results, and the
 * matching slot writes the file, calls run and compares. runToFile and runOnName are for the cases
 * run cannot reach: output sent to a file that fails to write, and a file name given as raw bytes.
 * In these rows the exit status is 0 for success, 1 for a refusal, 2 for a usage error and 3 for a
 * dry run that would change the file.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/ToolRun.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// qrvl-inf as a release script runs it: the built binary, its output, its exit status
// and the file's bytes before and after.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every row of a data-driven slot, not only once per slot, so no row
    // sees the files of another.
    void init();
    void command_data();
    void command();
    void readOnlyFileIsLeftAsItWas_data();
    void readOnlyFileIsLeftAsItWas();
    void saveTouchesOnlyWhatChanged_data();
    void saveTouchesOnlyWhatChanged();
    void noticesBeyondTheKeyList_data();
    void noticesBeyondTheKeyList();
    void saveOverTheSizeLimitIsRefused();
    void changesThatAreNoFileAreRefused_data();
    void changesThatAreNoFileAreRefused();
    void releaseStepsChangeOnlyTheirLines();
    void showJsonFollowsTheSchema();
    void showTextIsUtf8();
    void showJsonCarriesAUnicodeFilesText_data();
    void showJsonCarriesAUnicodeFilesText();
    void showJsonIsWrittenAsOneIndentedDocument_data();
    void showJsonIsWrittenAsOneIndentedDocument();
    void controlCharactersAreEscapedInTextOnly();
    void pathsThatAreNoFileAreNamed_data();
    void pathsThatAreNoFileAreNamed();
    void failedOutputIsReported_data();
    void failedOutputIsReported();
    void fillTakesNamesOnlyForAnEmptyDistinctName_data();
    void fillTakesNamesOnlyForAnEmptyDistinctName();
    void fillRefusesAValueOnTwoLines_data();
    void fillRefusesAValueOnTwoLines();
    void fillFromPeExecutable_data();
    void fillFromPeExecutable();
    void apply_data();
    void apply();
    void applyShowJsonChangesNothing();
    void applyTouchesOnlyWhatChanged_data();
    void applyTouchesOnlyWhatChanged();
    void applyEditedShowJson_data();
    void applyEditedShowJson();
    void helpForEveryCommand_data();
    void helpForEveryCommand();
    void heldFileFailsAfterTheWait_data();
    void heldFileFailsAfterTheWait();
    void plantedLinkIsRefused();
    void namesThatAreNoUtf8KeepTheirBytes();
    void releaseOptions_data();
    void releaseOptions();
    void checkNamesAPathWithPercentSignsAsItIs();
    void argumentBytesThatAreNoUtf8AreNamed();
    void fillCreateFromFixedVersionOnly_data();
    void fillCreateFromFixedVersionOnly();

private:
    using Run = ToolRun;
    Run run(const QStringList& args, const QStringList& environment = {}) const;
    // stdoutFile: where the output goes instead of being read back.
    Run runToFile(const QStringList& args, const QString& stdoutFile) const;
    // As run, with FILE given as bytes that need not be UTF-8, after the command.
    Run runOnName(const QString& command, const QByteArray& name, const QStringList& args) const;
    // Relative to the row's folder; for example path("a.inf") is the file most commands are run
    // on.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Owned by the test object and replaced by init; destroying the old QTemporaryDir removes the
    // previous row's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Set at build time: the command-line tool under test and the main program. The main program also
// serves as a real executable for fill --from, whose names and version the fill rows expect.
const QString inf = QStringLiteral(QRVL_INF_BINARY);
const QString ownExecutable = QStringLiteral(QRVL_BINARY);
// Marks a file that does not exist, before or after.
const QByteArray missing = QByteArrayLiteral("<missing>");

// One entry with CRLF line ends: [Info] with Version and Author, a blank line, then [Soft1] with
// seven keys ending in Notice. Its lines are numbered 1 to 12 in the file, which the diff and
// line-number rows below count on.
const QByteArray base = "[Info]\r\nVersion=6\r\nAuthor=Me\r\n\r\n"
                        "[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=3\r\nVersion=1.00\r\n"
                        "Update=2026/01/01\r\nGetAt=http://x/\r\nNotice=all\r\n";

// base as the window's save of entry 1 writes it, with the fields given changed.
QByteArray savedEntry1(const QByteArray& build = "3", const QByteArray& update = "2026/01/01",
                       const QByteArray& tail = "Notice=all\r\n") {
    // Equal to base when the defaults are used, so a row that changes only Build, Update or the
    // keys after GetAt can state its expected bytes in one call.
    return "[Info]\r\nVersion=6\r\nAuthor=Me\r\n\r\n"
           "[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=" +
           build + "\r\nVersion=1.00\r\nUpdate=" + update + "\r\nGetAt=http://x/\r\n" + tail;
}

// What new writes, and what every command that creates a file puts first.
const QByteArray newFile = "[Info]\r\nVersion=6\r\nAuthor=\r\nURL=\r\nNotice=\r\n";

QByteArray today() {
    // The C locale keeps the digits ASCII whatever locale the test machine uses, matching what
    // --update today writes when SOURCE_DATE_EPOCH is unset or empty.
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy/MM/dd")).toLatin1();
}

} // namespace

void TestCli::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // Without a valid folder every later path would point nowhere usable, so the row stops before
    // running the tool.
    QVERIFY(m_dir->isValid());
}

TestCli::Run TestCli::run(const QStringList& args, const QStringList& environment) const {
    // runTool starts the binary in the row's folder and passes the environment entries on, such as
    // SOURCE_DATE_EPOCH=... for the date rows.
    return runTool(inf, args, m_dir->path(), environment);
}

TestCli::Run TestCli::runToFile(const QStringList& args, const QString& stdoutFile) const {
    // A separate QProcess because standard output has to go to stdoutFile, e.g. /dev/full, so the
    // tool's own write errors can be provoked.
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    process.setStandardOutputFile(stdoutFile);
    process.start(inf, args);
    // A run that takes over 30 seconds or crashes gives a default-constructed Run instead of the
    // child's results.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // The output went to the file, so only the status and standard error come back.
    return {process.exitCode(), {}, process.readAllStandardError()};
}

TestCli::Run TestCli::runOnName(const QString& command, const QByteArray& name, const QStringList& args) const {
    // QProcess passes arguments as UTF-8; the shell's printf makes any bytes.
    QByteArray octal;
    // Each byte becomes a three-digit octal escape for printf: byte 0x8D, for instance, is 141,
    // written \215. Any byte can be made this way, whatever its encoding.
    for (char c : name)
        octal += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    // After sh -c, $0 is the binary and $1 the command; the script takes the command, shifts it
    // off and calls the binary with the command, then the raw name, then the remaining arguments.
    const QString script = QStringLiteral("n=$(printf '%1'); c=$1; shift; exec \"$0\" \"$c\" \"$n\" \"$@\"")
                               .arg(QString::fromLatin1(octal));
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // The arguments after the script become $0, $1 and the rest inside the shell, so inf lands in
    // $0 and command in $1.
    process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, inf, command} + args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Same shape of result as run: status, output and standard error.
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCli::command_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");
    QTest::addColumn<int>("status");

    // The text form of base: the header's four fields, where URL and Notice show empty because
    // base lacks them, then the entry titled by its DistinctName, with DownGrade shown as off and
    // the plain Notice listed as build 0.
    const QByteArray showAll = "[Info]\n  Version: 6\n  Author: Me\n  URL:\n  Notice:\n"
                               "1. One\n  DistinctName: One\n  DisplayName: One\n  Build: 3\n  Version: 1.00\n"
                               "  Update: 2026/01/01\n  GetAt: http://x/\n  DownGrade: off\n  Notice 0: all\n";
    QTest::newRow("show") << cmd({"show", "a.inf"}) << base << base << showAll << QByteArray() << 0;
    // With --name only the entry is printed, so the expected text is showAll from "1. One" on,
    // without the header.
    QTest::newRow("show one entry by name") << cmd({"show", "a.inf", "--name", "One"}) << base << base
                                            << showAll.mid(showAll.indexOf("1. One")) << QByteArray() << 0;
    // Soft3 follows Soft1 with no Soft2, so only entry 1 is listed. Soft3 is reported with its
    // line in the file, 3, and its absent keys are shown empty.
    QTest::newRow("show: entries after a gap are unreachable")
        << cmd({"show", "a.inf"}) << QByteArray("[Soft1]\nBuild=2\n[Soft3]\nDistinctName=Three\n")
        << QByteArray("[Soft1]\nBuild=2\n[Soft3]\nDistinctName=Three\n")
        << QByteArray("[Info]\n  Version: 6\n  Author:\n  URL:\n  Notice:\n1. Soft1\n  DistinctName:\n  DisplayName:\n"
                      "  Build: 2\n  Version:\n  Update:\n  GetAt:\n  DownGrade: off\n"
                      "unreachable: [Soft3] on line 3, after a gap in the numbering\n")
        << QByteArray() << 0;
    // missing on both sides means a.inf is not written before the run and must not exist after it.
    QTest::newRow("show: missing file") << cmd({"show", "a.inf"}) << missing << missing << QByteArray()
                                        << QByteArray("qrvl-inf: a.inf: No such file or directory\n") << 1;

    // The build " 4 " is trimmed to 4. The expected bytes are those the window's save of entry 1
    // would write, so the command line and the window agree.
    QTest::newRow("set build and date") << cmd({"set", "a.inf", "1", "--build", " 4 ", "--update", "2026/02/03"})
                                        << base << savedEntry1("4", "2026/02/03") << QByteArray() << QByteArray() << 0;
    QTest::newRow("set today") << cmd({"set", "a.inf", "1", "--update", "today"}) << base << savedEntry1("3", today())
                               << QByteArray() << QByteArray() << 0;
    // 0x10 is taken as the number 16 and written in decimal.
    QTest::newRow("set: hex build is a number") << cmd({"set", "a.inf", "1", "--build", "0x10"}) << base
                                                << savedEntry1("16") << QByteArray() << QByteArray() << 0;
    // On is stored as DownGrade=1, appended after the entry's last key, Notice.
    QTest::newRow("set by name, version down on")
        << cmd({"set", "a.inf", "--name", "One", "--downgrade", "on"}) << base
        << savedEntry1("3", "2026/01/01", "Notice=all\r\nDownGrade=1\r\n") << QByteArray() << QByteArray() << 0;
    // Off removes any DownGrade line, whatever its value (2 here), instead of writing a zero,
    // which leaves base again.
    QTest::newRow("set: version down off removes the key")
        << cmd({"set", "a.inf", "1", "--downgrade", "off"}) << base + "DownGrade=2\r\n"
        << base << QByteArray() << QByteArray() << 0;
    // Leading and trailing spaces are trimmed, as the window trims them.
    QTest::newRow("set: trims as the window does")
        << cmd({"set", "a.inf", "1", "--get-at", "  http://y/ "}) << base
        << QByteArray(savedEntry1()).replace("http://x/", "http://y/") << QByteArray() << QByteArray() << 0;
    // The argument arrives as UTF-8 but is stored in code page 932, the file's own encoding; sjis
    // gives the expected bytes.
    QTest::newRow("set: Japanese text stored in code page 932")
        << cmd({"set", "a.inf", "1", "--display", "表示名"}) << base
        << QByteArray(savedEntry1()).replace("DisplayName=One", "DisplayName=" + sjis(QStringLiteral("表示名")))
        << QByteArray() << QByteArray() << 0;
    // A new entry takes the next number, 2, after a blank line, with the six keys in the order the
    // save uses and the given Build; its number is printed on standard output for scripts.
    QTest::newRow("set: new entry with the save's key order")
        << cmd({"set", "a.inf", "--new", "--distinct", "Two", "--build", "7"}) << base
        << base + "\r\n[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=7\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    // What a run on a missing file writes: newFile's header, a blank line, then entry 1 with
    // Build=1 because no build was given.
    const QByteArray newEntry1 = newFile + "\r\n[Soft1]\r\nDistinctName=One\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\n"
                                           "Update=\r\nGetAt=\r\n";
    QTest::newRow("set: new entry creates a missing file as new does")
        << cmd({"set", "a.inf", "--new", "--distinct", "One"}) << missing << newEntry1 << QByteArray("1\n")
        << QByteArray() << 0;
    // An existing empty file gets no [Info] header and no blank line before the section: only an
    // absent file is created as new does.
    QTest::newRow("set: new entry in an empty file adds no header")
        << cmd({"set", "a.inf", "--new", "--distinct", "One"}) << QByteArray()
        << QByteArray("[Soft1]\r\nDistinctName=One\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n")
        << QByteArray("1\n") << QByteArray() << 0;
    // base plus [Soft3] leaves a gap at 2; filling it makes Soft3 reachable, which is reported as
    // a warning on standard error while the status stays 0. The new section is appended after
    // Soft3.
    QTest::newRow("set: new entry that closes a gap says what it brings back")
        << cmd({"set", "a.inf", "--new", "--distinct", "Two"}) << base + "[Soft3]\r\nDistinctName=Three\r\n"
        << base + "[Soft3]\r\nDistinctName=Three\r\n\r\n[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=1\r\n"
                  "Version=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n")
        << QByteArray("qrvl-inf: warning: a.inf: adding entry 2 brings back the entries up to 3, hidden behind the "
                      "gap until now\n")
        << 0;

    // With a name that exists, --create edits that entry like set --name, and still prints its
    // number.
    QTest::newRow("set --create: updates the entry of that name")
        << cmd({"set", "a.inf", "--name", "One", "--create", "--build", "4"}) << base << savedEntry1("4")
        << QByteArray("1\n") << QByteArray() << 0;
    // With a name no entry has, --create appends an entry whose DistinctName is that name.
    QTest::newRow("set --create: adds an entry of that name")
        << cmd({"set", "a.inf", "--name", "Two", "--create", "--build", "7"}) << base
        << base + "\r\n[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=7\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    // Build 3 is what the file already holds, so the bytes stay those of base and running the same
    // release step twice is harmless; the number is still printed.
    QTest::newRow("set --create: run again, changes nothing")
        << cmd({"set", "a.inf", "--name", "One", "--create", "--build", "3"}) << base << base << QByteArray("1\n")
        << QByteArray() << 0;
    // The missing file is created with the header first, as for set --new.
    QTest::newRow("set --create: creates a missing file as new does")
        << cmd({"set", "a.inf", "--name", "One", "--create"}) << missing << newEntry1 << QByteArray("1\n")
        << QByteArray() << 0;
    // --name selects the entry and --distinct gives its new DistinctName.
    QTest::newRow("set --create: --distinct renames")
        << cmd({"set", "a.inf", "--name", "One", "--create", "--distinct", "Uno"}) << base
        << QByteArray(savedEntry1()).replace("DistinctName=One", "DistinctName=Uno") << QByteArray("1\n")
        << QByteArray() << 0;
    // Two entries share the name, so --create refuses instead of picking one; the file stays as it
    // was.
    QTest::newRow("set --create: two entries of that name")
        << cmd({"set", "a.inf", "--name", "One", "--create", "--build", "4"})
        << base + "[Soft2]\r\nDistinctName=One\r\n"
        << base + "[Soft2]\r\nDistinctName=One\r\n"
        << QByteArray() << QByteArray("entries 1, 2 all have the DistinctName \"One\"") << 1;
    // U+3000 is not trimmed as blank: it is a name, stored as its code page 932 bytes \x81\x40.
    QTest::newRow("set --create: a full-width space is a name, as in the window")
        << cmd({"set", "a.inf", "--name", "\u3000", "--create", "--build", "7"}) << base
        << base + "\r\n[Soft2]\r\nDistinctName=\x81\x40\r\nDisplayName=\r\nBuild=7\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    // Choosing by number with --create is a usage error, status 2, since --create needs a name to
    // look up.
    QTest::newRow("set --create: needs --name")
        << cmd({"set", "a.inf", "1", "--create", "--build", "4"}) << base << base << QByteArray()
        << QByteArray("--create needs --name with a DistinctName") << 2;
    // A name of spaces trims to nothing and is refused the same way.
    QTest::newRow("set --create: needs a name that is not blank")
        << cmd({"set", "a.inf", "--name", " ", "--create", "--build", "4"}) << base << base << QByteArray()
        << QByteArray("--create needs --name with a DistinctName") << 2;

    QTest::newRow("set --dry-run: prints the change, writes nothing")
        << cmd({"set", "a.inf", "1", "--build", "4", "--display", "表示", "--dry-run"}) << base << base
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -4,8 +4,8 @@\n \n [Soft1]\n DistinctName=One\n-DisplayName=One\n"
                      "-Build=3\n+DisplayName=") +
               QStringLiteral("表示").toUtf8() + "\n+Build=4\n Version=1.00\n Update=2026/01/01\n GetAt=http://x/\n"
        << QByteArray() << 3;
    // When nothing would change there is no diff, no output and status 0, as for a save that
    // changes nothing.
    QTest::newRow("set --dry-run: nothing would change")
        << cmd({"set", "a.inf", "1", "--build", "3", "--dry-run"}) << base << base << QByteArray() << QByteArray() << 0;
    // A file that does not exist is diffed against /dev/null; the 13 added lines are newFile's
    // five, a blank line and the entry's seven.
    QTest::newRow("set --dry-run: a missing file")
        << cmd({"set", "a.inf", "--new", "--distinct", "One", "--dry-run"}) << missing << missing
        << QByteArray("--- /dev/null\n+++ a.inf\n@@ -0,0 +1,13 @@\n+[Info]\n+Version=6\n+Author=\n+URL=\n+Notice=\n+\n"
                      "+[Soft1]\n+DistinctName=One\n+DisplayName=\n+Build=1\n+Version=\n+Update=\n+GetAt=\n")
        << QByteArray() << 3;
    // A UTF-8 file behind its byte order mark is shown as UTF-8, the mark left out of the line
    // count, so its two lines become three.
    const QByteArray utf8File = "\xEF\xBB\xBF[Soft1]\r\nDistinctName=" + QStringLiteral("ゾーン").toUtf8() + "\r\n";
    QTest::newRow("set --dry-run: a UTF-8 file shows as UTF-8")
        << cmd({"set", "a.inf", "1", "--display", "表示", "--dry-run"}) << utf8File << utf8File
        << "--- a.inf\n+++ a.inf\n@@ -1,2 +1,3 @@\n [Soft1]\n DistinctName=" + QStringLiteral("ゾーン").toUtf8() +
               "\n+DisplayName=" + QStringLiteral("表示").toUtf8() + "\n"
        << QByteArray() << 3;
    // A dry run refuses a path whose folder is missing, as the save would, with status 1.
    QTest::newRow("set --dry-run: a missing folder")
        << cmd({"set", "no/a.inf", "--new", "--distinct", "One", "--dry-run"}) << missing << missing << QByteArray()
        << QByteArray("qrvl-inf: no/a.inf: No such file or directory; nothing written\n") << 1;
    // A dry run that would be refused reports the refusal and not a diff.
    QTest::newRow("set --dry-run: a refusal is still one")
        << cmd({"set", "a.inf", "2", "--build", "4", "--dry-run"}) << base << base << QByteArray()
        << QByteArray("a.inf: there is no entry 2 (the file has 1)") << 1;
    // LF line ends and no line end after the last line: both old and new last lines carry the
    // no-newline marker, so the save keeps the file without a final line end and with LF.
    QTest::newRow("set --dry-run: the file's own line ends and bytes")
        << cmd({"set", "a.inf", "1", "--build", "4", "--dry-run"})
        << QByteArray("[Soft1]\nDistinctName=") + sjis(QStringLiteral("名")) + "\nBuild=3"
        << QByteArray("[Soft1]\nDistinctName=") + sjis(QStringLiteral("名")) + "\nBuild=3"
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -1,3 +1,3 @@\n [Soft1]\n DistinctName=") +
               QStringLiteral("名").toUtf8() +
               "\n-Build=3\n\\ No newline at end of file\n+Build=4\n\\ No newline at end of file\n"
        << QByteArray() << 3;

    // Values are checked before anything is saved, so the valid --display X is not written either.
    QTest::newRow("set: build not an integer")
        << cmd({"set", "a.inf", "1", "--display", "X", "--build", "12a"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --build: \"12a\" is not an integer; nothing written\n") << 1;
    // U+1F600 has no code page 932 form; the message names the character and its code point.
    QTest::newRow("set: character without code page 932 form")
        << cmd({"set", "a.inf", "1", "--display", "ok \U0001F600"}) << base << base << QByteArray()
        << QStringLiteral("--display: the character \"\U0001F600\" (U+1F600) cannot be stored").toUtf8() << 1;
    QTest::newRow("set: no such entry") << cmd({"set", "a.inf", "2", "--build", "4"}) << base << base << QByteArray()
                                        << QByteArray("a.inf: there is no entry 2 (the file has 1)") << 1;
    QTest::newRow("set: no such name") << cmd({"set", "a.inf", "--name", "Two", "--build", "4"}) << base << base
                                       << QByteArray() << QByteArray("no entry has the DistinctName \"Two\"") << 1;
    QTest::newRow("set: same name twice")
        << cmd({"set", "a.inf", "--name", "One", "--build", "4"}) << base + "[Soft2]\r\nDistinctName=One\r\n"
        << base + "[Soft2]\r\nDistinctName=One\r\n"
        << QByteArray() << QByteArray("entries 1, 2 all have the DistinctName \"One\"") << 1;
    // Blank after trimming counts as no DistinctName, which an entry must have.
    QTest::newRow("set: empty DistinctName refused") << cmd({"set", "a.inf", "1", "--distinct", "  "}) << base << base
                                                     << QByteArray() << QByteArray("entry 1 needs a DistinctName") << 1;
    // The message names the number the new entry would have had, 2.
    QTest::newRow("set: new entry needs a DistinctName")
        << cmd({"set", "a.inf", "--new", "--display", "Two"}) << base << base << QByteArray()
        << QByteArray("entry 2 needs a DistinctName") << 1;
    QTest::newRow("set: missing file") << cmd({"set", "a.inf", "1", "--build", "4"}) << missing << missing
                                       << QByteArray() << QByteArray("qrvl-inf: a.inf: No such file or directory\n")
                                       << 1;
    QTest::newRow("set: missing folder") << cmd({"set", "no/a.inf", "--new", "--distinct", "One"}) << missing << missing
                                         << QByteArray()
                                         << QByteArray(
                                                "qrvl-inf: no/a.inf: No such file or directory; nothing written\n")
                                         << 1;
    // A date in the wrong form is a usage error, status 2, unlike refusals about the file's
    // content, status 1.
    QTest::newRow("set: bad date") << cmd({"set", "a.inf", "1", "--update", "2026-02-03"}) << base << base
                                   << QByteArray() << QByteArray("neither today nor a date YYYY/MM/DD") << 2;
    // February 30 has the right form but is no real date, so it is refused too.
    QTest::newRow("set: impossible date") << cmd({"set", "a.inf", "1", "--update", "2026/02/30"}) << base << base
                                          << QByteArray() << QByteArray("YYYY/MM/DD") << 2;
    QTest::newRow("set: bad on/off") << cmd({"set", "a.inf", "1", "--downgrade", "yes"}) << base << base << QByteArray()
                                     << QByteArray("neither on nor off") << 2;
    QTest::newRow("set: nothing to set") << cmd({"set", "a.inf", "1"}) << base << base << QByteArray()
                                         << QByteArray("set: no field to set") << 2;
    QTest::newRow("set: unknown option") << cmd({"set", "a.inf", "1", "--colour", "red"}) << base << base
                                         << QByteArray() << QByteArray("set: unknown option --colour") << 2;
    // A number and --new both choose an entry; only one way of choosing is accepted.
    QTest::newRow("set: entry twice") << cmd({"set", "a.inf", "1", "--new", "--build", "2"}) << base << base
                                      << QByteArray() << QByteArray("give the entry as a number, --name NAME or --new")
                                      << 2;
    // Entries are numbered from 1.
    QTest::newRow("set: entry number 0") << cmd({"set", "a.inf", "0", "--build", "2"}) << base << base << QByteArray()
                                         << QByteArray("\"0\" is no entry number") << 2;
    // --option=value works as well as a value in the next argument.
    QTest::newRow("set: --option=value") << cmd({"set", "a.inf", "1", "--build=4", "--update=2026/02/03"}) << base
                                         << savedEntry1("4", "2026/02/03") << QByteArray() << QByteArray() << 0;
    // --get-at= sets GetAt to an empty value; the key line stays, with nothing after "=".
    QTest::newRow("set: --option= gives an empty value")
        << cmd({"set", "a.inf", "1", "--get-at="}) << base << QByteArray(base).replace("http://x/", "") << QByteArray()
        << QByteArray() << 0;
    // A flag that takes no value refuses one given after "=", and the message points at the
    // command's help.
    QTest::newRow("set: = after an option without a value")
        << cmd({"set", "a.inf", "1", "--dry-run=yes", "--build", "4"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: set: --dry-run takes 0 value(s), not one after \"=\"\n"
                      "Try \"qrvl-inf set --help\".\n")
        << 2;
    QTest::newRow("set: a usage error points at the command's help")
        << cmd({"set", "a.inf", "1", "--colour=red"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: set: unknown option --colour\nTry \"qrvl-inf set --help\".\n") << 2;
    // A mistyped command points at the overall help, not a command's.
    QTest::newRow("an unknown command points at the overview")
        << cmd({"sett", "a.inf"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: unknown command \"sett\"\nTry \"qrvl-inf --help\".\n") << 2;
    // show writes nothing, so its refusal omits "nothing written"; U+20AC has no code page 932
    // form, so no stored name could match it.
    QTest::newRow("show: a refusal writes nothing, and does not say so")
        << cmd({"show", "a.inf", "--name", "\xE2\x82\xAC"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --name: the character \"\xE2\x82\xAC\" (U+20AC) cannot be stored in code page "
                      "932\n")
        << 1;
    QTest::newRow("set --dry-run: the file's control characters are escaped")
        << cmd({"set", "a.inf", "1", "--build", "4", "--dry-run"})
        << QByteArray("[Soft1]\r\nDistinctName=A\r\nDisplayName=\x1b]0;TITLE\x07\x1b[2J\r\nBuild=3\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=A\r\nDisplayName=\x1b]0;TITLE\x07\x1b[2J\r\nBuild=3\r\n")
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -1,4 +1,4 @@\n [Soft1]\n DistinctName=A\n"
                      " DisplayName=\\u001b]0;TITLE\\u0007\\u001b[2J\n-Build=3\n+Build=4\n")
        << QByteArray() << 3;
    QTest::newRow("set: a line break in a file name is escaped in messages")
        << cmd({"set", "line\nbreak.inf", "1", "--build", "4"}) << missing << missing << QByteArray()
        << QByteArray("qrvl-inf: line\\u000abreak.inf: No such file or directory\n") << 1;
    // The same escaping applies to the file name in the diff's header.
    QTest::newRow("set --dry-run: the file name is escaped in the diff")
        << cmd({"set", "t\x1b]0;X\x07.inf", "--new", "--distinct", "One", "--dry-run"}) << missing << missing
        << QByteArray("--- /dev/null\n+++ t\\u001b]0;X\\u0007.inf\n@@ -0,0 +1,13 @@\n+[Info]\n+Version=6\n+Author=\n"
                      "+URL=\n+Notice=\n+\n+[Soft1]\n+DistinctName=One\n+DisplayName=\n+Build=1\n+Version=\n+Update=\n"
                      "+GetAt=\n")
        << QByteArray() << 3;
    // An option missing its value is a usage error.
    QTest::newRow("set: option without value") << cmd({"set", "a.inf", "1", "--build"}) << base << base << QByteArray()
                                               << QByteArray("--build needs 1 value(s)") << 2;

    // --from names a.inf, a text file, so no version resource is found.
    QTest::newRow("fill: no version resource")
        << cmd({"fill", "a.inf", "1", "--from", "a.inf"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: a.inf: no readable version resource; nothing written\n") << 1;
    QTest::newRow("fill: missing file") << cmd({"fill", "a.inf", "1", "--from", "a.inf"}) << missing << missing
                                        << QByteArray() << QByteArray("a.inf: No such file or directory") << 1;
    // --from names a.inf, which does not exist yet: the executable is read first, and its absence
    // stops the command before a.inf would be created.
    QTest::newRow("fill --new: the executable is read before a file is created")
        << cmd({"fill", "a.inf", "--new", "--from", "a.inf"}) << missing << missing << QByteArray()
        << QByteArray("qrvl-inf: a.inf: No such file or directory; nothing written\n") << 1;
    // From the main program: its ProductName fills both names, and Build 84 and Version 1.20 come
    // from its version; Update and GetAt are written empty.
    QTest::newRow("fill --new: creates a missing file as new does")
        << QStringList{QStringLiteral("fill"), QStringLiteral("a.inf"), QStringLiteral("--new"),
                       QStringLiteral("--from"), ownExecutable}
        << missing
        << newFile +
               "\r\n[Soft1]\r\nDistinctName=Quorvel for Windows 9x/NT\r\nDisplayName=Quorvel for Windows 9x/NT\r\n"
               "Build=84\r\nVersion=1.20\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("1\n") << QByteArray() << 0;
    // The new entry is filled as one whose DistinctName is empty, so DisplayName comes from the
    // executable, and then --name's Q becomes its DistinctName.
    QTest::newRow("fill --create: a new entry is filled as an empty one, then named")
        << QStringList{QStringLiteral("fill"), QStringLiteral("a.inf"),    QStringLiteral("--name"),
                       QStringLiteral("Q"),    QStringLiteral("--create"), QStringLiteral("--from"),
                       ownExecutable}
        << base
        << base + "\r\n[Soft2]\r\nDistinctName=Q\r\nDisplayName=Quorvel for Windows 9x/NT\r\nBuild=84\r\n"
                  "Version=1.20\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    // An existing entry that has a name keeps DistinctName and DisplayName; only Build and Version
    // change.
    QTest::newRow("fill --create: the entry of that name keeps its names")
        << QStringList{QStringLiteral("fill"), QStringLiteral("a.inf"),    QStringLiteral("--name"),
                       QStringLiteral("One"),  QStringLiteral("--create"), QStringLiteral("--from"),
                       ownExecutable}
        << base << QByteArray(savedEntry1("84")).replace("Version=1.00", "Version=1.20") << QByteArray("1\n")
        << QByteArray() << 0;
    QTest::newRow("fill --dry-run")
        << QStringList{QStringLiteral("fill"),   QStringLiteral("a.inf"), QStringLiteral("1"),
                       QStringLiteral("--from"), ownExecutable,           QStringLiteral("--dry-run")}
        << base << base
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -5,8 +5,8 @@\n [Soft1]\n DistinctName=One\n DisplayName=One\n"
                      "-Build=3\n-Version=1.00\n+Build=84\n+Version=1.20\n Update=2026/01/01\n GetAt=http://x/\n"
                      " Notice=all\n")
        << QByteArray() << 3;
    // fill has nothing to read without --from, a usage error.
    QTest::newRow("fill: --from required") << cmd({"fill", "a.inf", "1"}) << base << base << QByteArray()
                                           << QByteArray("fill: --from EXE is required") << 2;

    // The build " 5 " is trimmed, the key becomes Notice5, and it is appended after the last
    // notice line.
    QTest::newRow("notice add") << cmd({"notice", "a.inf", "1", "--add", " 5 ", "five"}) << base
                                << savedEntry1("3", "2026/01/01", "Notice=all\r\nNotice5=five\r\n") << QByteArray()
                                << QByteArray() << 0;
    // Build 0 is the notice for every build, stored under the plain key Notice, so it replaces
    // Notice=all; the text is trimmed.
    QTest::newRow("notice add for every build replaces the old one")
        << cmd({"notice", "a.inf", "1", "--add", "0", " new "}) << base
        << savedEntry1("3", "2026/01/01", "Notice=new\r\n") << QByteArray() << QByteArray() << 0;
    // Removing build 0 takes the plain Notice and leaves Notice7.
    QTest::newRow("notice remove") << cmd({"notice", "a.inf", "1", "--remove", "0"}) << base + "Notice7=seven\r\n"
                                   << savedEntry1("3", "2026/01/01", "Notice7=seven\r\n") << QByteArray()
                                   << QByteArray() << 0;
    // An empty build means build 0, the plain Notice.
    QTest::newRow("notice remove: Notice0 is Notice")
        << cmd({"notice", "a.inf", "1", "--remove", ""}) << base << savedEntry1("3", "2026/01/01", "") << QByteArray()
        << QByteArray() << 0;
    // Removing a notice that is not there is a refusal, status 1, not a silent success.
    QTest::newRow("notice remove: none for that build")
        << cmd({"notice", "a.inf", "1", "--remove", "9"}) << base << base << QByteArray()
        << QByteArray("a.inf: the entry has no notice for build \"9\"; nothing written") << 1;
    // --clear removes the plain Notice and every NoticeN line.
    QTest::newRow("notice clear") << cmd({"notice", "a.inf", "1", "--clear"}) << base + "Notice7=seven\r\n"
                                  << savedEntry1("3", "2026/01/01", "") << QByteArray() << QByteArray() << 0;
    // A notice needs text; an empty one is a usage error.
    QTest::newRow("notice: empty text") << cmd({"notice", "a.inf", "1", "--add", "5", ""}) << base << base
                                        << QByteArray() << QByteArray("--add needs a text") << 2;
    // --clear, --remove and --add exclude each other.
    QTest::newRow("notice: two actions") << cmd({"notice", "a.inf", "1", "--clear", "--remove", "0"}) << base << base
                                         << QByteArray() << QByteArray("give one of") << 2;
    QTest::newRow("notice --dry-run")
        << cmd({"notice", "a.inf", "--name", "One", "--add", "5", "five", "--dry-run"}) << base << base
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -10,3 +10,4 @@\n Update=2026/01/01\n GetAt=http://x/\n Notice=all\n"
                      "+Notice5=five\n")
        << QByteArray() << 3;
    // Adding the text already stored changes nothing: no diff and status 0.
    QTest::newRow("notice --dry-run: the same notice again changes nothing")
        << cmd({"notice", "a.inf", "1", "--add", "0", "all", "--dry-run"}) << base << base << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("notice: missing file") << cmd({"notice", "a.inf", "1", "--clear"}) << missing << missing
                                          << QByteArray() << QByteArray("a.inf: No such file or directory") << 1;

    // Line breaks at the ends are trimmed and each inner one is stored as #r, so the two breaks
    // between the words give #r#r. Notice is inserted after Author, the last [Info] key, and URL
    // is not added since it was not given.
    QTest::newRow("info: notice line breaks become #r")
        << cmd({"info", "a.inf", "--notice", "\nfirst\n\nsecond\n", "--author", " Q "}) << base
        << QByteArray(base).replace("Author=Me\r\n", "Author=Q\r\nNotice=first#r#rsecond\r\n") << QByteArray()
        << QByteArray() << 0;
    // The stored #R is left as it was; Version, absent before, is appended after it.
    QTest::newRow("info: keeps a stored notice")
        << cmd({"info", "a.inf", "--version", "7"}) << QByteArray("[Info]\r\nNotice=a#Rb\r\n")
        << QByteArray("[Info]\r\nNotice=a#Rb\r\nVersion=7\r\n") << QByteArray() << QByteArray() << 0;
    // A missing file is created with the full header, the given URL among its fields.
    QTest::newRow("info: creates a missing file")
        << cmd({"info", "a.inf", "--url", "http://q/"}) << missing
        << QByteArray("[Info]\r\nVersion=6\r\nAuthor=\r\nURL=http://q/\r\nNotice=\r\n") << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("info --dry-run")
        << cmd({"info", "a.inf", "--author", "You", "--dry-run"}) << base << base
        << QByteArray(
               "--- a.inf\n+++ a.inf\n@@ -1,6 +1,6 @@\n [Info]\n Version=6\n-Author=Me\n+Author=You\n \n [Soft1]\n"
               " DistinctName=One\n")
        << QByteArray() << 3;

    // new writes exactly newFile.
    QTest::newRow("new") << cmd({"new", "a.inf"}) << missing << newFile << QByteArray() << QByteArray() << 0;
    // The LF in the notice becomes #r and the author is stored in code page 932.
    QTest::newRow("new with the header's fields")
        << cmd({"new", "a.inf", "--version", "7", "--author", "作者", "--url", "http://q/", "--notice", "a\nb"})
        << missing
        << "[Info]\r\nVersion=7\r\nAuthor=" + sjis(QStringLiteral("作者")) + "\r\nURL=http://q/\r\nNotice=a#rb\r\n"
        << QByteArray() << QByteArray() << 0;
    // new never overwrites an existing file.
    QTest::newRow("new: a file that exists is refused")
        << cmd({"new", "a.inf"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: a.inf: already exists; nothing written\n") << 1;
    // An existing empty file counts as existing too.
    QTest::newRow("new: an empty file that exists is refused")
        << cmd({"new", "a.inf"}) << QByteArray() << QByteArray() << QByteArray()
        << QByteArray("qrvl-inf: a.inf: already exists; nothing written\n") << 1;
    QTest::newRow("new --dry-run")
        << cmd({"new", "a.inf", "--author", "Me", "--dry-run"}) << missing << missing
        << QByteArray("--- /dev/null\n+++ a.inf\n@@ -0,0 +1,5 @@\n+[Info]\n+Version=6\n+Author=Me\n+URL=\n+Notice=\n")
        << QByteArray() << 3;
    // new does not create folders.
    QTest::newRow("new: missing folder") << cmd({"new", "no/a.inf"}) << missing << missing << QByteArray()
                                         << QByteArray(
                                                "qrvl-inf: no/a.inf: No such file or directory; nothing written\n")
                                         << 1;
    // 101 is one past the highest accepted Version, 100.
    QTest::newRow("new: version out of range")
        << cmd({"new", "a.inf", "--version", "101"}) << missing << missing << QByteArray()
        << QByteArray("--version: \"101\" is not a number from 6 to 100") << 1;
    // new works on the header only, so an entry number is an unexpected argument.
    QTest::newRow("new: no entry argument") << cmd({"new", "a.inf", "1"}) << missing << missing << QByteArray()
                                            << QByteArray("unexpected argument \"1\"") << 2;
    // Every value is one line of the file, so a line break in it is refused.
    QTest::newRow("set: line break in a field")
        << cmd({"set", "a.inf", "1", "--display", "a\nb"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --display: the value holds a line break (LF), and every value is one line of the "
                      "file; give it on one line; nothing written\n")
        << 1;
    // A CR counts as a line break as well.
    QTest::newRow("info: carriage return in the URL")
        << cmd({"info", "a.inf", "--url", "x\ry"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --url: the value holds a line break (CR)") << 1;
    // The first "=" of a line ends its key, so a build holding "=" could not be read back as
    // Notice<build>.
    QTest::newRow("notice: \"=\" in the build")
        << cmd({"notice", "a.inf", "1", "--add", "1=2", "x"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add BUILD: the build \"1=2\" holds \"=\", which cannot be part of the key name "
                      "Notice<build>; give the build without \"=\"; nothing written\n")
        << 1;
    // Builds must be plain decimal: letters, hex, a leading zero and a sign are all refused,
    // unlike --build, which reads 0x10.
    for (const char* target : {"abc", "0x10", "016", "+5", "-5"})
        QTest::addRow("notice: %s is no build number", target)
            << cmd({"notice", "a.inf", "1", "--add", target, "x"}) << base << base << QByteArray()
            << QByteArray("qrvl-inf: --add BUILD: ") << 1;
    // DownGrade follows a line "=x". Off still finds that DownGrade line in the file and removes
    // only it.
    const QByteArray listEnded = "[Soft1]\r\nDistinctName=One\r\n=x\r\nDownGrade=1\r\n";
    QTest::newRow("set: DownGrade off deletes it where the key list does not reach")
        << cmd({"set", "a.inf", "1", "--downgrade", "off"}) << listEnded
        << QByteArray(listEnded).replace("DownGrade=1\r\n", "") << QByteArray() << QByteArray() << 0;
    // preview --build 2 asks what a user on build 2 sees: entry 1 has Build 3, so that user is
    // told, and the notice for every build is shown.
    QTest::newRow("preview: who is told") << cmd({"preview", "a.inf", "--build", "2"}) << base << base
                                          << QByteArray("1. One (build 3)\n    notified\n    notice for every build:\n"
                                                        "        all\n")
                                          << QByteArray() << 0;
    // A user already on Build 3 is not told.
    QTest::newRow("preview: the same build")
        << cmd({"preview", "a.inf", "--build", "3"}) << base << base
        << QByteArray("1. One (build 3)\n    not notified (the same build)\n") << QByteArray() << 0;
    // preview needs the build it should simulate.
    QTest::newRow("preview: no build") << cmd({"preview", "a.inf"}) << base << base << QByteArray()
                                       << QByteArray("qrvl-inf: preview: --build N is required\n") << 2;
    QTest::newRow("preview: a build that is no integer")
        << cmd({"preview", "a.inf", "--build", "x"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: preview: --build \"x\" is not an integer\n") << 2;
    // Trimming takes spaces and control characters; text left empty is refused.
    QTest::newRow("notice: blank text")
        << cmd({"notice", "a.inf", "1", "--add", "92", "   "}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the text is blank (nothing is left once spaces and control characters "
                      "are trimmed); give the notice's text; nothing written\n")
        << 1;
    // Control characters alone are blank too.
    QTest::newRow("notice: control characters only")
        << cmd({"notice", "a.inf", "1", "--add", "0", "\x01\x02"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the text is blank") << 1;
    QTest::newRow("notice: line break in the text")
        << cmd({"notice", "a.inf", "1", "--add", "0", "a\r\nb"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the value holds a line break (CR)") << 1;
    // A LF or a CR LF pair is one line break, stored as #r; a lone CR has no stored form and is
    // refused.
    QTest::newRow("info: a CR alone in the notice")
        << cmd({"info", "a.inf", "--notice", "a\rb"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --notice: the notice holds a line break (CR) outside a CR LF pair, which the file "
                      "cannot store (its line breaks are stored as \"#r\"); give line breaks as LF or CR LF; nothing "
                      "written\n")
        << 1;
    // Version accepts decimal only, unlike --build.
    QTest::newRow("info: a hexadecimal version is refused, as in the window")
        << cmd({"info", "a.inf", "--version", "0x10"}) << base << base << QByteArray()
        << QByteArray("--version: \"0x10\" is not a number from 6 to 100") << 1;
    // A leading U+3000 is not trimmed, so the value is not a number.
    QTest::newRow("info: a full-width space around the version is refused, as in the window")
        << cmd({"info", "a.inf", "--version", "\u30007"}) << base << base << QByteArray()
        << QByteArray("is not a number from 6 to 100") << 1;
    // ASCII spaces and tabs are trimmed, so the value sets Version 7.
    QTest::newRow("info: ASCII blanks around the version")
        << cmd({"info", "a.inf", "--version", " 7\t"}) << base << QByteArray(base).replace("Version=6", "Version=7")
        << QByteArray() << QByteArray() << 0;
    QTest::newRow("info: version below 6") << cmd({"info", "a.inf", "--version", "5"}) << base << base << QByteArray()
                                           << QByteArray("--version: \"5\" is not a number from 6 to 100") << 1;

    // One line for each kind of warning below: an old Version, an entry without DistinctName, a
    // Build that is no integer followed by a duplicate Build, two lines that are no keys, a gap,
    // [soft1] again in other letter case, and bytes that are not valid code page 932.
    const QByteArray troubled = "[Info]\nVersion=5\n[Soft1]\nBuild=12a\nBuild=3\nNo equals sign\n=x\n[Soft3]\n"
                                "DistinctName=" +
                                sjis(QStringLiteral("三")) + "\n[soft1]\nDistinctName=again\nBad=\x81\x20\n";
    QTest::newRow("check: clean file") << cmd({"check", "a.inf", "--strict"}) << base << base << QByteArray()
                                       << QByteArray() << 0;
    // Line numbers are those of a.inf. With --strict, warnings give status 1. The gap message
    // offers adding entry 2 because Soft3 would then follow without a gap.
    QTest::newRow("check: warnings")
        << cmd({"check", "a.inf", "--strict"}) << troubled << troubled
        << QByteArray("a.inf:2: Info Version 5 is 5 or less: opening the file in the window rewrites it as 6\n"
                      "a.inf:3: [Soft1] has no DistinctName\n"
                      "a.inf:4: Build \"12a\" of [Soft1] is no integer: read as 1\n"
                      "a.inf:5: duplicate key Build (first on line 4): never read\n"
                      "a.inf:6: no \"=\": not read as a key\n"
                      "a.inf:7: not read as a key\n"
                      "a.inf:8: [Soft3] comes after a gap in the numbering (entries end at 1): never read; qrvl-inf "
                      "renumber closes the gap, and so would adding entry 2\n"
                      "a.inf:10: section [soft1] again (first on line 3): never read\n"
                      "a.inf:12: bytes that are not valid code page 932\n")
        << QByteArray() << 1;
    // The value is 2048 bytes, one more than the 2047 the notifier reads.
    QTest::newRow("check: long value") << cmd({"check", "a.inf", "--strict"})
                                       << "[Soft1]\nDistinctName=" + QByteArray(2048, 'x') + "\n"
                                       << "[Soft1]\nDistinctName=" + QByteArray(2048, 'x') + "\n"
                                       << QByteArray("a.inf:2: value of DistinctName is 2048 bytes: only the first "
                                                     "2047 are read\n")
                                       << QByteArray() << 1;
    QTest::newRow("check: lone CR ends a line")
        << cmd({"check", "a.inf", "--strict"}) << QByteArray("[Info]\rVersion=5\r[Soft1]\rBuild=x\rBuild=2\r")
        << QByteArray("[Info]\rVersion=5\r[Soft1]\rBuild=x\rBuild=2\r")
        << QByteArray("a.inf:2: Info Version 5 is 5 or less: opening the file in the window rewrites it as 6\n"
                      "a.inf:3: [Soft1] has no DistinctName\n"
                      "a.inf:4: Build \"x\" of [Soft1] is no integer: read as 1\n"
                      "a.inf:5: duplicate key Build (first on line 4): never read\n")
        << QByteArray() << 1;
    // A line without "=" is no key, so DistinctName on it does not count.
    QTest::newRow("check: a line without = is no key")
        << cmd({"check", "a.inf", "--strict"}) << QByteArray("[Soft1]\nDistinctName\nBuild=1\n")
        << QByteArray("[Soft1]\nDistinctName\nBuild=1\n")
        << QByteArray("a.inf:1: [Soft1] has no DistinctName\na.inf:2: no \"=\": not read as a key\n") << QByteArray()
        << 1;
    // Keys match in any letter case, so distinctNAME duplicates DistinctName and is never read.
    QTest::newRow("check: duplicate in other letter case")
        << cmd({"check", "a.inf", "--strict"}) << QByteArray("[Soft1]\nDistinctName=A\ndistinctNAME=B\n")
        << QByteArray("[Soft1]\nDistinctName=A\ndistinctNAME=B\n")
        << QByteArray("a.inf:3: duplicate key distinctNAME (first on line 2): never read\n") << QByteArray() << 1;
    // Section and key names in code page 932 whose characters have "]" as a second byte, as the
    // row's title says. The only warning is k after K; the two katakana keys are not duplicates of
    // each other.
    const QByteArray zone = "[" + sjis(QStringLiteral("ゾ")) + "]\nK=1\n[" + sjis(QStringLiteral("ゾーン")) +
                            "]\nK=2\nk=3\n" + sjis(QStringLiteral("ア")) + "=4\n" + sjis(QStringLiteral("ヂ")) + "=5\n";
    QTest::newRow("check: section names with ] as second bytes")
        << cmd({"check", "a.inf", "--strict"}) << zone << zone
        << QByteArray("a.inf:5: duplicate key k (first on line 4): never read\n") << QByteArray() << 1;
    const QByteArray utf8 = "\xEF\xBB\xBF[Soft1]\nDistinctName=" + QStringLiteral("ゾーン").toUtf8() + "\n";
    // A UTF-8 file behind its mark is read as UTF-8, so its Japanese text raises no invalid-bytes
    // warning.
    QTest::newRow("check: UTF-8 behind its mark")
        << cmd({"check", "a.inf", "--strict"}) << utf8 << utf8 << QByteArray() << QByteArray() << 0;
    // Without --strict warnings are printed, but the status stays 0.
    QTest::newRow("check: warnings without --strict exit 0")
        << cmd({"check", "a.inf"}) << QByteArray("[Soft1]\nBuild=2\n") << QByteArray("[Soft1]\nBuild=2\n")
        << QByteArray("a.inf:1: [Soft1] has no DistinctName\n") << QByteArray() << 0;
    const QByteArray twoOnes = "[Soft1]\nDistinctName=A\n[Soft2]\nDistinctName=A\n";
    // Two entries with one DistinctName are reported at the later one.
    QTest::newRow("check: duplicate DistinctName")
        << cmd({"check", "a.inf", "--strict"}) << twoOnes << twoOnes
        << QByteArray("a.inf:4: [Soft2] has the DistinctName \"A\" of entry 1: which one the notifier takes is not "
                      "defined\n")
        << QByteArray() << 1;
    const QByteArray buildZero = "[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=B\nBuild=-1\nDownGrade=1\n";
    // A Build of 0 or less: without DownGrade no user is told, with DownGrade every user is.
    QTest::newRow("check: Build 0 or less")
        << cmd({"check", "a.inf", "--strict"}) << buildZero << buildZero
        << QByteArray("a.inf:3: Build 0 of [Soft1] is not above 0: no user is notified\n"
                      "a.inf:6: Build -1 of [Soft2] is not above 0: with DownGrade every user is notified\n")
        << QByteArray() << 1;
    const QByteArray notDates = "[Soft1]\nDistinctName=A\nUpdate=next week\n[Soft2]\nDistinctName=B\nUpdate=2026/2/3\n"
                                "[Soft3]\nDistinctName=C\nUpdate=2026/02/03\n";
    // 2026/2/3 lacks zero padding and counts as no date; 2026/02/03 passes.
    QTest::newRow("check: Update that is no date")
        << cmd({"check", "a.inf", "--strict"}) << notDates << notDates
        << QByteArray("a.inf:3: Update \"next week\" of [Soft1] is not a date YYYY/MM/DD: shown as it is\n"
                      "a.inf:6: Update \"2026/2/3\" of [Soft2] is not a date YYYY/MM/DD: shown as it is\n")
        << QByteArray() << 1;
    // Soft1 has Build 3 and no DownGrade, so users on build 3 or later are not told: its Notice3
    // and Notice9 are never shown, while Notice2 can be. Soft2 has DownGrade, so users on build 9
    // are told and only its Notice3 is reported. Notice holds only an ASCII and a full-width
    // space.
    const QByteArray notices =
        "[Soft1]\nDistinctName=A\nBuild=3\nNotice5=\nNotice= \x81\x40 \nNotice2=two\nNotice3=three\n"
        "Notice9=nine\nNoticeBeta=beta\n[Soft2]\nDistinctName=B\nBuild=3\nDownGrade=1\n"
        "Notice3=three\nNotice9=nine\n";
    QTest::newRow("check: notices nobody reads")
        << cmd({"check", "a.inf", "--strict"}) << notices << notices
        << QByteArray("a.inf:4: Notice5 of [Soft1] is empty: not shown\n"
                      "a.inf:5: Notice of [Soft1] holds nothing but spaces: shown blank\n"
                      "a.inf:7: Notice3 of [Soft1] is for build 3, whose users are not notified of Build 3: never "
                      "shown\n"
                      "a.inf:8: Notice9 of [Soft1] is for build 9, whose users are not notified of Build 3: never "
                      "shown\n"
                      "a.inf:9: NoticeBeta of [Soft1] is for \"Beta\", which is no build number: never shown\n"
                      "a.inf:14: Notice3 of [Soft2] is for build 3, whose users are not notified of Build 3: never "
                      "shown\n")
        << QByteArray() << 1;
    // 200 keys of 109 characters each. Counted as in noticesBeyondTheKeyList_data, one byte more
    // per name and 1 at the end: 1 + 13 + 148 * 110 leaves 90 bytes of the 16384, so Filler148 is
    // cut after 89 characters.
    QByteArray manyKeys = "[Soft1]\nDistinctName=A\n";
    for (int i = 0; i < 200; ++i)
        manyKeys += "Filler" + QByteArray::number(i).rightJustified(3, '0') + QByteArray(100, 'k') + "=1\n";
    manyKeys += "Notice=late\nNotice5=later\n";
    QTest::newRow("check: notices beyond the key names the notifier lists")
        << cmd({"check", "a.inf", "--strict"}) << manyKeys << manyKeys
        << "a.inf:151: the key names the notifier lists in [Soft1] end here with \"Filler148" + QByteArray(80, 'k') +
               "\", the cut-off start of Filler148" + QByteArray(100, 'k') +
               ", which reads the key of that name if there is one; the 54 key(s) from here on are not listed\n"
               "a.inf:203: [Soft1] has 2 notice(s) beyond the key names the notifier lists: never read\n"
        << QByteArray() << 1;
    // A tab counts as a control character as well as \x01 and DEL.
    const QByteArray controls = "[Info]\nAuthor=a\tb\n[Soft1]\nDistinctName=A\nDisplayName=x\x01y\x7F\n";
    QTest::newRow("check: control characters")
        << cmd({"check", "a.inf", "--strict"}) << controls << controls
        << QByteArray("a.inf:2: value of Author holds control characters: shown as they are\n"
                      "a.inf:5: value of DisplayName holds control characters: shown as they are\n")
        << QByteArray() << 1;
    // Soft4 after Soft1 is beyond a gap; only renumber is offered here.
    const QByteArray farGap = "[Soft1]\nDistinctName=A\n[Soft4]\nDistinctName=D\n[Soft3]\n";
    QTest::newRow("check: a section the next entry does not bring back")
        << cmd({"check", "a.inf", "--strict"}) << farGap << farGap
        << QByteArray("a.inf:3: [Soft4] comes after a gap in the numbering (entries end at 1): never read; "
                      "qrvl-inf renumber closes the gap\n")
        << QByteArray() << 1;
    const QByteArray oneWarning = "[Soft1]\nDistinctName=A\nBuild=0\n";
    // Members come in alphabetical order with four-space indents; without --strict the one warning
    // still exits 0.
    QTest::newRow("check --json")
        << cmd({"check", "a.inf", "--json"}) << oneWarning << oneWarning
        << QByteArray("{\n    \"file\": \"a.inf\",\n    \"warnings\": [\n        {\n            \"effect\": "
                      "\"never-notified\",\n            \"entry\": 1,\n            \"field\": \"Build\",\n"
                      "            \"kind\": \"build-not-positive\",\n            \"line\": 3,\n"
                      "            \"message\": \"Build 0 of [Soft1] is not above 0: no user is notified\",\n"
                      "            \"section\": \"Soft1\"\n        }\n    ]\n}\n")
        << QByteArray() << 0;
    // With --strict and no warnings the status is 0, and the empty array keeps its brackets on
    // separate lines.
    QTest::newRow("check --json --strict: a clean file")
        << cmd({"check", "a.inf", "--json", "--strict"}) << base << base
        << QByteArray("{\n    \"file\": \"a.inf\",\n    \"warnings\": [\n    ]\n}\n") << QByteArray() << 0;
    // show treats lone CRs as line ends, as check does.
    QTest::newRow("show: lone CR ends a line")
        << cmd({"show", "a.inf", "1"}) << QByteArray("[Soft1]\rDistinctName=One\rBuild=2\r")
        << QByteArray("[Soft1]\rDistinctName=One\rBuild=2\r")
        << QByteArray("1. One\n  DistinctName: One\n  DisplayName:\n  Build: 2\n  Version:\n  Update:\n  GetAt:\n"
                      "  DownGrade: off\n")
        << QByteArray() << 0;
    QTest::newRow("check: missing file") << cmd({"check", "a.inf"}) << missing << missing << QByteArray()
                                         << QByteArray("a.inf: No such file or directory") << 1;

    // A missing command, an unknown one and a missing FILE are all usage errors.
    QTest::newRow("no command") << cmd({}) << base << base << QByteArray() << QByteArray("no command given") << 2;
    QTest::newRow("unknown command") << cmd({"delete", "a.inf"}) << base << base << QByteArray()
                                     << QByteArray("unknown command \"delete\"") << 2;
    QTest::newRow("no file") << cmd({"show"}) << base << base << QByteArray() << QByteArray("no FILE given") << 2;
}

void TestCli::command() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errContains);
    QFETCH(int, status);

    const QString file = path(QStringLiteral("a.inf"));
    // missing leaves a.inf absent, so rows can test creation and refusals on a missing path.
    if (before != missing)
        writeBytes(file, before);

    const Run result = run(args);
    QCOMPARE(result.out, out);
    // An empty errContains means standard error must be empty, not merely free of some text.
    if (errContains.isEmpty())
        QCOMPARE(result.err, QByteArray());
    else
        QVERIFY2(result.err.contains(errContains), result.err.constData());
    QCOMPARE(result.status, status);
    if (after == missing)
        QVERIFY(!QFile::exists(file));
    else
        QCOMPARE(readBytes(file), after);
    // No temporary or lock file may be left beside a.inf, hidden ones included: the folder holds
    // a.inf alone, or nothing when the file should be missing.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             after == missing ? QStringList() : QStringList{QStringLiteral("a.inf")});
}

namespace {

QByteArray utf8File(const QString& text) {
    // The UTF-8 byte order mark, followed by the text's UTF-8 bytes.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QByteArray utf16File(const QString& text) {
    // U+FEFF first, then the code units in the host's byte order, two bytes each; a character
    // outside the BMP takes four.
    const QString marked = QChar(QChar::ByteOrderMark) + text;
    return QByteArray(reinterpret_cast<const char*>(marked.utf16()), marked.size() * 2);
}

// An entry of many notices, beyond the 16384 bytes of key names the notifier lists.
QByteArray manyNotices(int count, const QByteArray& other = {}) {
    QByteArray text = "[Soft1]\r\nDistinctName=One\r\n";
    // Notice1 to Notice<count>, each on its own CRLF line; other is appended after the last one.
    for (int n = 1; n <= count; ++n)
        text += "Notice" + QByteArray::number(n) + "=n" + QByteArray::number(n) + "\r\n";
    return text + other;
}

} // namespace

void TestCli::saveTouchesOnlyWhatChanged_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Characters code page 932 lacks: a save that wrote the file back in code page 932 would lose
    // them, so these rows check that every line not edited keeps its bytes.
    const QString smiley = QStringLiteral("[Soft1]\r\nDistinctName=One\r\nBuild=5\r\nNotice=Smile 😀 café ✓ Ω\r\n");
    QTest::newRow("UTF-8 notice left alone")
        << cmd({"set", "a.inf", "1", "--build", "6"}) << utf8File(smiley)
        << utf8File(QString(smiley).replace(QStringLiteral("Build=5"), QStringLiteral("Build=6")));
    // DisplayName is absent, so it is appended after the last line, in UTF-16 like the rest.
    QTest::newRow("UTF-16 notice left alone") << cmd({"set", "a.inf", "1", "--display", "D"}) << utf16File(smiley)
                                              << utf16File(smiley + QStringLiteral("DisplayName=D\r\n"));
    // The new notice goes after the existing one, in UTF-8.
    QTest::newRow("UTF-8 notice added beside")
        << cmd({"notice", "a.inf", "1", "--add", "7", "seven"}) << utf8File(smiley)
        << utf8File(smiley + QStringLiteral("Notice7=seven\r\n"));

    // Keys out of the save's usual order, a hex Build, a DownGrade that is not 1 and a comment
    // line: edits must leave all of them as they are.
    const QByteArray ordered = "[Soft1]\r\nNotice=all\r\nNotice3=three\r\nDistinctName=One\r\nBuild=0x10\r\n"
                               "DownGrade=true\r\n; end\r\n";
    // Only Version is added, after the last key line and before the comment line; no empty keys
    // are written for fields not given.
    QTest::newRow("lines stay in place, no empty keys")
        << cmd({"set", "a.inf", "1", "--version", "2.0"}) << ordered
        << QByteArray(ordered).replace("DownGrade=true\r\n", "DownGrade=true\r\nVersion=2.0\r\n");
    // The new notice is placed right after Notice3, the last notice line, not at the end of the
    // section.
    QTest::newRow("new notice after the last notice line")
        << cmd({"notice", "a.inf", "1", "--add", "4", "four"}) << ordered
        << QByteArray(ordered).replace("Notice3=three\r\n", "Notice3=three\r\nNotice4=four\r\n");
    // A changed notice is rewritten in its own line.
    QTest::newRow("changed notice in its own line") << cmd({"notice", "a.inf", "1", "--add", "3", "drei"}) << ordered
                                                    << QByteArray(ordered).replace("Notice3=three", "Notice3=drei");
    // Only the Notice line goes, with its CRLF.
    QTest::newRow("removed notice takes exactly its line") << cmd({"notice", "a.inf", "1", "--remove", "0"}) << ordered
                                                           << QByteArray(ordered).replace("Notice=all\r\n", "");
    // Notice and NOTICE are one key in different letter case; the first is the one read, so edits
    // go there and the later duplicate stays.
    const QByteArray shadowed = "[Soft1]\r\nDistinctName=One\r\nNotice=new\r\nNOTICE=old\r\nBuild=2\r\n";
    QTest::newRow("Notice stays above its duplicate")
        << cmd({"set", "a.inf", "1", "--build", "3"}) << shadowed << QByteArray(shadowed).replace("Build=2", "Build=3");
    QTest::newRow("Notice written above its duplicate")
        << cmd({"notice", "a.inf", "1", "--add", "0", "newer"}) << shadowed
        << QByteArray(shadowed).replace("Notice=new", "Notice=newer");

    // Values longer than what the notifier reads and a Version of 1000: info with only --author
    // must keep them byte for byte.
    const QByteArray longUrl = "http://x/" + QByteArray(2101, 'u');
    const QByteArray longNotice = QByteArray(3200, 'n') + "#Ra";
    const QByteArray info =
        "[Info]\r\nVersion=1000\r\nAuthor=Me\r\nURL=" + longUrl + "\r\nNotice=" + longNotice + "\r\n";
    QTest::newRow("info changes only what it is given")
        << cmd({"info", "a.inf", "--author", "X"}) << info << QByteArray(info).replace("Author=Me", "Author=X");
    const QByteArray letters = "[Info]\r\nVersion=abc\r\nAuthor=Me\r\n";
    // A Version that is no number is kept; only URL is appended.
    QTest::newRow("info keeps a Version that is no number")
        << cmd({"info", "a.inf", "--url", "http://q/"}) << letters << letters + "URL=http://q/\r\n";
}

void TestCli::saveTouchesOnlyWhatChanged() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeBytes(path(QStringLiteral("a.inf")), before);

    const Run result = run(args);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::noticesBeyondTheKeyList_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");

    // --clear finds every notice in the file's text, not only those in the key list, and keeps
    // DistinctName and Build.
    QTest::newRow("clear takes every notice")
        << cmd({"notice", "a.inf", "1", "--clear"}) << manyNotices(5000, "Build=2\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=One\r\nBuild=2\r\n") << 0 << QByteArray();
    // Notice4000 lies beyond the key list; --remove still finds its line.
    QTest::newRow("remove finds a notice the key list does not hold")
        << cmd({"notice", "a.inf", "1", "--remove", "4000"}) << manyNotices(5000)
        << QByteArray(manyNotices(5000)).replace("Notice4000=n4000\r\n", "") << 0 << QByteArray();
    // The list holds DistinctName and Notice1 to Notice1588 (1 + 13 + 9 * 8 + 90 * 9 + 900 * 10 + 589 * 11 bytes).
    QTest::newRow("check counts the notices nobody sees")
        << cmd({"check", "--strict", "a.inf"}) << manyNotices(5000, "Build=9999\r\n")
        << manyNotices(5000, "Build=9999\r\n") << 1
        << QByteArray("a.inf:1591: the key names the notifier lists in [Soft1] end here with \"Notice15\", the "
                      "cut-off start of Notice1589, which reads the key of that name if there is one; the 3413 key(s) "
                      "from here on are not listed\n"
                      "a.inf:1591: [Soft1] has 3412 notice(s) beyond the key names the notifier lists: never read\n");
}

void TestCli::noticesBeyondTheKeyList() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    writeBytes(path(QStringLiteral("a.inf")), before);

    const Run result = run(args);
    // check reports on standard output, so standard error stays empty in every row.
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

namespace {

// The lines one file's text has in common with another's at its start and its end set
// aside, the numbers (from 1) of the lines in between: those a diff shows as removed
// from before and added to after.
std::pair<QList<int>, QList<int>> changedLines(const QByteArray& before, const QByteArray& after) {
    // Splitting on LF keeps each CR with its line, so CRLF lines compare whole.
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    qsizetype head = 0;
    // head counts the equal lines from the start.
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // tail counts equal lines from the end, bounded by what head left, so a line is never counted
    // in both.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::pair<QList<int>, QList<int>> lines;
    // Numbers are 1-based. Before "a\nb\nc" and after "a\nX\nc" give {2} and {2}; an inserted line
    // gives an empty first list and one number in the second.
    for (qsizetype i = head; i < a.size() - tail; ++i)
        lines.first << int(i + 1);
    for (qsizetype i = head; i < b.size() - tail; ++i)
        lines.second << int(i + 1);
    return lines;
}

} // namespace

void TestCli::releaseStepsChangeOnlyTheirLines() {
    // [Info], four keys and a blank line take lines 1 to 6; entry n takes nine lines from
    // its header on line 7 + 9 * (n - 1): DistinctName, DisplayName, Build, Version,
    // Notice, Update, GetAt, then a blank line. The notice the second step adds moves the
    // later lines by one.
    QByteArray file = "[Info]\r\nVersion=6\r\nAuthor=Me\r\nURL=http://x/\r\nNotice=a#Rb\r\n\r\n";
    for (int n = 1; n <= 50; ++n)
        file += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=Entry " + QByteArray::number(n) +
                "\r\nDisplayName=Entry\r\nBuild=1\r\nVersion=1.00\r\nNotice=old\r\nUpdate=2026/01/01\r\n"
                "GetAt=http://x/\r\n\r\n";
    auto header = [](int n) { return 7 + 9 * (n - 1); };
    const struct {
        QStringList args;
        QList<int> removed;
        QList<int> added;
    } steps[] = {
        {{QStringLiteral("fill"), QStringLiteral("a.inf"), QStringLiteral("7"), QStringLiteral("--from"),
          ownExecutable},
         {header(7) + 3, header(7) + 4},
         {header(7) + 3, header(7) + 4}},
        {cmd({"notice", "a.inf", "7", "--add", "84", "Fixed"}), {}, {header(7) + 6}},
        {cmd({"info", "a.inf", "--author", "You"}), {3}, {3}},
        {cmd({"set", "a.inf", "12", "--update", "2026/02/03"}), {header(12) + 6 + 1}, {header(12) + 6 + 1}},
        {cmd({"notice", "a.inf", "30", "--remove", "0"}), {header(30) + 5 + 1}, {}},
    };
    const QString path = this->path(QStringLiteral("a.inf"));
    writeBytes(path, file);
    // Each step runs on the file the previous step saved, and its lines are counted in those
    // bytes.
    for (const auto& step : steps) {
        const Run result = run(step.args);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.status, 0);
        const QByteArray after = readBytes(path);
        const auto [removed, added] = changedLines(file, after);
        QCOMPARE(removed, step.removed);
        QCOMPARE(added, step.added);
        // The next step compares against what this one left.
        file = after;
    }
}

void TestCli::saveOverTheSizeLimitIsRefused() {
    // The last line is the padding up to two bytes below the limit, which the save
    // would pass by one byte.
    constexpr qint64 limit = IniFile::maxFileSize;
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, base);
    // truncate extends the file with zero bytes up to limit - 2. "Eleven" replaces "One", three
    // bytes more, so the save would be limit + 1 bytes.
    QCOMPARE(::truncate(QFile::encodeName(file).constData(), limit - 2), 0);

    // The dry run refuses what the save refuses, as a refusal, not as a change.
    const Run dryRun = run(cmd({"set", "a.inf", "1", "--display", "Eleven", "--dry-run"}));
    // The dry run refuses with status 1 and prints no diff.
    QCOMPARE(dryRun.status, 1);
    QCOMPARE(dryRun.out, QByteArray());
    QVERIFY2(dryRun.err.contains(QByteArray::number(limit + 1) + " bytes, more than the limit"),
             dryRun.err.constData());

    const Run result = run(cmd({"set", "a.inf", "1", "--display", "Eleven"}));
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(QByteArray::number(limit + 1) + " bytes, more than the limit"),
             result.err.constData());
    // The size and the start of the text show the file is unchanged.
    QCOMPARE(QFileInfo(file).size(), limit - 2);
    QVERIFY(readBytes(file).startsWith(base));
}

void TestCli::changesThatAreNoFileAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("err");
    // A pipe is not waited on for a writer that never comes.
    QTest::newRow("a pipe") << QStringLiteral("pipe")
                            << QByteArray("qrvl-inf: c.json: it is a named pipe (FIFO), not a regular file; give the "
                                          "path of a file of changes or - for standard input\n");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << QByteArray("qrvl-inf: c.json: it is a folder, not a regular file; give the path of a "
                                            "file of changes or - for standard input\n");
}

void TestCli::changesThatAreNoFileAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, err);
    writeBytes(path(QStringLiteral("a.inf")), base);
    // c.json is made a FIFO or a folder instead of a file of changes.
    const QByteArray changes = QFile::encodeName(path(QStringLiteral("c.json")));
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(changes.constData(), 0644), 0);
    else
        QCOMPARE(::mkdir(changes.constData(), 0755), 0);
    const Run result = run(cmd({"apply", "a.inf", "c.json"}));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, 1);
    // a.inf keeps base in both cases.
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), base);
}

void TestCli::readOnlyFileIsLeftAsItWas_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("set") << cmd({"set", "a.inf", "1", "--build", "9"});
    QTest::newRow("notice") << cmd({"notice", "a.inf", "1", "--clear"});
    QTest::newRow("info") << cmd({"info", "a.inf", "--author", "You"});
}

void TestCli::readOnlyFileIsLeftAsItWas() {
    QFETCH(QStringList, args);
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, base);
    // Read-only for everyone, so the save fails on opening the file; the message says nothing was
    // written.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const Run result = run(args);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QByteArray("qrvl-inf: a.inf: Permission denied; nothing written\n"));
    // The file keeps its bytes.
    QCOMPARE(readBytes(file), base);
}

void TestCli::showJsonFollowsTheSchema() {
    // DownGrade=1, a code page 932 Notice12 and a [Soft3] behind the gap at 2.
    writeBytes(path(QStringLiteral("a.inf")),
               base + "DownGrade=1\r\nNotice12=" + sjis(QStringLiteral("十二")) + "\r\n[Soft3]\r\nBuild=1\r\n");
    const Run result = run({QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")});
    QCOMPARE(result.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(result.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonObject info = root.value(QStringLiteral("info")).toObject();
    QCOMPARE(info.value(QStringLiteral("version")).toInt(), 6);
    QCOMPARE(info.value(QStringLiteral("author")).toString(), QStringLiteral("Me"));
    // base has no Notice in [Info], so the member is an empty string.
    QCOMPARE(info.value(QStringLiteral("notice")).toString(), QString());

    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 1);
    const QJsonObject one = entries[0].toObject();
    QCOMPARE(one.value(QStringLiteral("number")).toInt(), 1);
    QCOMPARE(one.value(QStringLiteral("section")).toString(), QStringLiteral("Soft1"));
    QCOMPARE(one.value(QStringLiteral("name")).toString(), QStringLiteral("One"));
    QCOMPARE(one.value(QStringLiteral("build")).toInt(), 3);
    QCOMPARE(one.value(QStringLiteral("version")).toString(), QStringLiteral("1.00"));
    QCOMPARE(one.value(QStringLiteral("getAt")).toString(), QStringLiteral("http://x/"));
    QCOMPARE(one.value(QStringLiteral("downGrade")).toBool(), true);
    const QJsonArray notices = one.value(QStringLiteral("notices")).toArray();
    // Notice and Notice12; the second's build is the string "12" and its text comes back from code
    // page 932.
    QCOMPARE(notices.size(), 2);
    QCOMPARE(notices[1].toObject().value(QStringLiteral("build")).toString(), QStringLiteral("12"));
    QCOMPARE(notices[1].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("十二"));

    const QJsonArray unreachable = root.value(QStringLiteral("unreachable")).toArray();
    QCOMPARE(unreachable.size(), 1);
    QCOMPARE(unreachable[0].toObject().value(QStringLiteral("section")).toString(), QStringLiteral("Soft3"));
    QCOMPARE(unreachable[0].toObject().value(QStringLiteral("line")).toInt(), 15);
}

void TestCli::showTextIsUtf8() {
    writeBytes(path(QStringLiteral("a.inf")), "[Info]\r\nAuthor=" + sjis(QStringLiteral("作者～")) + "\xFF\r\n");
    const Run result = run({QStringLiteral("show"), QStringLiteral("a.inf")});
    QCOMPARE(result.status, 0);
    // The last byte has no code page 932 character; the expected text shows it as U+F8F3 in UTF-8,
    // so show never stops at such a byte.
    QVERIFY2(result.out.contains(QStringLiteral("  Author: 作者～\uF8F3\n").toUtf8()), result.out.constData());
}

void TestCli::showJsonCarriesAUnicodeFilesText_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("choice");

    // Characters code page 932 lacks, in the header, in the entry and in a notice.
    const QString text = QStringLiteral("[Info]\r\nVersion=6\r\nAuthor=作者 😀\r\n[Soft1]\r\nDistinctName=名\r\n"
                                        "DisplayName=Smile 😀\r\nBuild=5\r\nNotice=😀 café Ω\r\n");
    QTest::newRow("UTF-8") << utf8File(text) << QStringList();
    QTest::newRow("UTF-16") << utf16File(text) << QStringList();
    QTest::newRow("UTF-8, the entry by its name") << utf8File(text) << cmd({"--name", "名"});
}

// What the dry-run diff shows of a UTF-8 or UTF-16 file, JSON shows too, characters code
// page 932 lacks included; fed back unchanged it changes nothing.
void TestCli::showJsonCarriesAUnicodeFilesText() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, choice);
    const QString inf = path(QStringLiteral("a.inf"));
    writeBytes(inf, file);
    const Run shown =
        run(QStringList{QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")} + choice);
    QCOMPARE(shown.err, QByteArray());
    QCOMPARE(shown.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(shown.out).object();
    const QJsonObject entry = root.value(QStringLiteral("entries")).toArray().at(0).toObject();
    QCOMPARE(entry.value(QStringLiteral("name")).toString(), QStringLiteral("名"));
    QCOMPARE(entry.value(QStringLiteral("displayName")).toString(), QStringLiteral("Smile 😀"));
    QCOMPARE(entry.value(QStringLiteral("notices")).toArray().at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("😀 café Ω"));
    // Only the whole-file run is asked about info.
    if (choice.isEmpty())
        QCOMPARE(root.value(QStringLiteral("info")).toObject().value(QStringLiteral("author")).toString(),
                 QStringLiteral("作者 😀"));

    // The output is fed back to apply unchanged.
    writeBytes(path(QStringLiteral("c.json")), shown.out);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(inf).constData(), &before), 0);
    const Run applied = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")});
    QCOMPARE(applied.err, QByteArray());
    QCOMPARE(applied.status, 0);
    QCOMPARE(readBytes(inf), file);
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(inf).constData(), &after), 0);
    // The same inode after apply: since nothing changed, the file was not replaced by a new one.
    QCOMPARE(after.st_ino, before.st_ino);
}

void TestCli::showJsonIsWrittenAsOneIndentedDocument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
    // Quotes, a backslash and a tab need JSON escapes, the name is code page 932, and Soft4 lies
    // behind a gap.
    const QByteArray two = base +
                           "Notice5=\"quoted\" \\ tab\there\r\n[Soft2]\r\nDistinctName=" + sjis(QStringLiteral("二")) +
                           "\r\n[Soft4]\r\nBuild=4\r\n";
    QTest::newRow("whole file") << cmd({"show", "a.inf", "--json"}) << two;
    QTest::newRow("one entry") << cmd({"show", "a.inf", "1", "--json"}) << two;
    QTest::newRow("no entries") << cmd({"show", "a.inf", "--json"}) << QByteArray("[Info]\r\nAuthor=a\r\n");
    QTest::newRow("empty file") << cmd({"show", "a.inf", "--json"}) << QByteArray();
}

// Written entry by entry, the report is byte for byte what one QJsonDocument would give.
void TestCli::showJsonIsWrittenAsOneIndentedDocument() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    writeBytes(path(QStringLiteral("a.inf")), file);
    const Run result = run(args);
    QCOMPARE(result.status, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Re-serialising the parsed output must give the same bytes, so member order, indent and
    // escapes all match QJsonDocument's indented form.
    QCOMPARE(result.out, document.toJson(QJsonDocument::Indented));
}

void TestCli::controlCharactersAreEscapedInTextOnly() {
    // An escape sequence that would retitle the terminal, a DEL and a byte shown as U+0080.
    writeBytes(path(QStringLiteral("a.inf")), "[Info]\r\nAuthor=a\x1b]0;owned\x07"
                                              "b\x7f\x80\r\n"
                                              "[Soft1]\r\nDistinctName=\x1b[2J\r\nBuild=\x1b[1m\r\n");
    const Run text = run({QStringLiteral("show"), QStringLiteral("a.inf")});
    QCOMPARE(text.status, 0);
    // The text output escapes ESC, BEL, DEL and the U+0080 byte.
    QVERIFY2(text.out.contains("  Author: a\\u001b]0;owned\\u0007b\\u007f\\u0080\n"), text.out.constData());
    QVERIFY2(text.out.contains("1. \\u001b[2J\n  DistinctName: \\u001b[2J\n"), text.out.constData());
    // No raw ESC byte is left anywhere in the text output.
    QVERIFY(!text.out.contains('\x1b'));
    const Run check = run({QStringLiteral("check"), QStringLiteral("a.inf")});
    // check's messages quote values escaped the same way.
    QVERIFY2(check.out.contains("Build \"\\u001b[1m\" of [Soft1] is no integer"), check.out.constData());
    QVERIFY(!check.out.contains('\x1b'));

    // JSON carries the characters themselves; its own escaping makes them readable by a JSON
    // parser.
    const Run json = run({QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")});
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(root.value(QStringLiteral("info")).toObject().value(QStringLiteral("author")).toString(),
             QStringLiteral("a\x1b]0;owned\x07"
                            "b\x7f\u0080"));
}

void TestCli::pathsThatAreNoFileAreNamed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reason");

    const QByteArray fifo = "it is a named pipe (FIFO), not a regular file; give the path of an update information "
                            "file\n";
    const QByteArray loop = "Too many levels of symbolic links: the links form a loop or a chain of more than 40; "
                            "point the link at the file itself";
    const QByteArray tooLong = "File name too long: a name may have 255 bytes and a whole path 4095; choose a "
                               "shorter one";
    // Each kind is tried with show, which only reads, and with set and info, which save.
    for (const char* command : {"show", "set", "info"}) {
        const QString name = QString::fromLatin1(command);
        QTest::addRow("fifo, %s", command) << QStringLiteral("fifo") << name << fifo;
        QTest::addRow("/dev/null, %s", command)
            << QStringLiteral("device") << name
            << QByteArray("it is a character device, not a regular file; give the path of an update information "
                          "file\n");
        QTest::addRow("symlink loop, %s", command) << QStringLiteral("loop") << name << loop;
        QTest::addRow("path too long, %s", command) << QStringLiteral("long path") << name << tooLong;
        QTest::addRow("name too long, %s", command) << QStringLiteral("long name") << name << tooLong;
    }
    // One byte over the 64 MiB limit, 67108864 bytes.
    QTest::newRow("size over the limit, set")
        << QStringLiteral("large") << QStringLiteral("set")
        << QByteArray("the file is 67108865 bytes, more than the limit of 67108864 bytes (64 MiB); nothing written\n");
}

void TestCli::pathsThatAreNoFileAreNamed() {
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(QByteArray, reason);
    QString target = path(QStringLiteral("a.inf"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
    } else if (kind == QLatin1String("device")) {
        target = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("loop")) {
        // a.inf points at b.inf and b.inf back at a.inf.
        QVERIFY(QFile::link(path(QStringLiteral("b.inf")), target));
        QVERIFY(QFile::link(target, path(QStringLiteral("b.inf"))));
    } else if (kind == QLatin1String("long path")) {
        // 25 components of 200 characters each make a path of over 5000 bytes.
        target = m_dir->path() + QString(QStringLiteral("/") + QString(200, QLatin1Char('d'))).repeated(25);
    } else if (kind == QLatin1String("long name")) {
        // 300 bytes is over a single name's 255.
        target = path(QString(300, QLatin1Char('a')));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize sets the length without writing any content.
        QVERIFY(file.resize(IniFile::maxFileSize + 1));
    }
    QStringList args{command, target};
    if (command == QLatin1String("set"))
        args << QStringLiteral("1") << QStringLiteral("--build") << QStringLiteral("2");
    else if (command == QLatin1String("info"))
        args << QStringLiteral("--author") << QStringLiteral("x");

    const Run result = run(args);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QByteArray());
    // Each message starts with the path as given and then the reason.
    QVERIFY2(result.err.startsWith("qrvl-inf: " + target.toUtf8() + ": " + reason), result.err.constData());
}

void TestCli::failedOutputIsReported_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");

    // The entry is saved before its number is printed; when printing fails, the message says the
    // file was saved, and the status is still 1.
    QTest::newRow("set --new: saved, its number lost")
        << cmd({"set", "a.inf", "--new", "--distinct", "Two"})
        << base + "\r\n[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("qrvl-inf: cannot write the output: No space left on device; the file was saved all the same\n");
    QTest::newRow("show") << cmd({"show", "a.inf"}) << base
                          << QByteArray("qrvl-inf: cannot write the output: No space left on device\n");
    QTest::newRow("help") << cmd({"--help"}) << base
                          << QByteArray("qrvl-inf: cannot write the output: No space left on device\n");
}

void TestCli::failedOutputIsReported() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, err);
    writeBytes(path(QStringLiteral("a.inf")), base);

    // Every write to /dev/full fails with ENOSPC.
    const Run result = runToFile(args, QStringLiteral("/dev/full"));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, 1);
    // Only the --new row changes a.inf.
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::fillTakesNamesOnlyForAnEmptyDistinctName_data() {
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");

    // Entry 1 has a DistinctName, so only Build and Version are taken from the executable.
    QTest::newRow("named entry: version and build only")
        << QStringList{QStringLiteral("1")} << base
        << QByteArray(savedEntry1("84", "2026/01/01")).replace("Version=1.00", "Version=1.20") << QByteArray();
    // An empty DistinctName takes ProductName for both names, replacing the old DisplayName.
    QTest::newRow("empty DistinctName: names too")
        << QStringList{QStringLiteral("1")} << QByteArray("[Soft1]\r\nDistinctName=\r\nDisplayName=old\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=Quorvel for Windows 9x/NT\r\nDisplayName=Quorvel for Windows 9x/NT\r\n"
                      "Build=84\r\nVersion=1.20\r\n")
        << QByteArray();
    // \x81\x40, a full-width space, counts as a name, so the names stay; Build, Version and the
    // given Update are added.
    QTest::newRow("full-width blank DistinctName counts as filled")
        << QStringList{QStringLiteral("1"), QStringLiteral("--update"), QStringLiteral("2026/05/06")}
        << QByteArray("[Soft1]\r\nDistinctName=\x81\x40\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=\x81\x40\r\nBuild=84\r\nVersion=1.20\r\nUpdate=2026/05/06\r\n")
        << QByteArray();
    // A new entry is empty, so it takes the names too.
    QTest::newRow("new entry") << QStringList{QStringLiteral("--new")} << base
                               << base + "\r\n[Soft2]\r\nDistinctName=Quorvel for Windows 9x/NT\r\n"
                                         "DisplayName=Quorvel for Windows 9x/NT\r\nBuild=84\r\nVersion=1.20\r\n"
                                         "Update=\r\nGetAt=\r\n"
                               << QByteArray("2\n");
}

void TestCli::fillTakesNamesOnlyForAnEmptyDistinctName() {
    QFETCH(QStringList, entry);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, out);
    writeBytes(path(QStringLiteral("a.inf")), before);

    // The entry selector goes between FILE and --from.
    const Run result = run(QStringList{QStringLiteral("fill"), QStringLiteral("a.inf")} + entry +
                           QStringList{QStringLiteral("--from"), ownExecutable});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, out);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::fillRefusesAValueOnTwoLines_data() {
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("after");

    const QByteArray before = "[Soft1]\r\nDistinctName=\r\n";
    QTest::newRow("line break in ProductName")
        << QStringLiteral("Two\nLines") << QStringLiteral("1.2.0.84") << QStringList()
        << QByteArray(": its ProductName holds a line break (LF), and every value is one line of the file; give "
                      "--distinct and --display instead; nothing written\n")
        << before;
    // --distinct and --display replace ProductName, so its line break no longer matters; Build and
    // Version still come from 1.2.0.84.
    QTest::newRow("names given instead")
        << QStringLiteral("Two\nLines") << QStringLiteral("1.2.0.84")
        << QStringList{QStringLiteral("--distinct"), QStringLiteral("One"), QStringLiteral("--display"),
                       QStringLiteral("One")}
        << QByteArray() << QByteArray("[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=84\r\nVersion=1.20\r\n");
    QTest::newRow("carriage return in FileVersion")
        << QStringLiteral("Name") << QStringLiteral("1\r.2.0.84") << QStringList()
        << QByteArray(": its FileVersion holds a line break (CR), and every value is one line of the file; give "
                      "--version instead; nothing written\n")
        << before;
}

void TestCli::fillRefusesAValueOnTwoLines() {
    QFETCH(QString, productName);
    QFETCH(QString, fileVersion);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, after);
    VersionInfoContent content;
    content.fileVersion = {1, 2, 0, 84};
    content.translations = {{0x0411, 0x03A4}};
    // Block 041103A4 is the one fill reads when --block is not given, so the strings are found.
    content.block = QStringLiteral("041103A4");
    content.strings = {{QStringLiteral("ProductName"), productName}, {QStringLiteral("FileVersion"), fileVersion}};
    const QString executable = path(QStringLiteral("app.exe"));
    // A 64-bit PE image this time.
    writeBytes(executable, writePeImage(PeKind::Pe32Plus, writeVersionInfo(content)).bytes);
    writeBytes(path(QStringLiteral("a.inf")), "[Soft1]\r\nDistinctName=\r\n");

    const Run result = run(QStringList{QStringLiteral("fill"), QStringLiteral("a.inf"), QStringLiteral("1"),
                                       QStringLiteral("--from"), executable} +
                           options);
    // Messages begin with the executable's path.
    QCOMPARE(result.err, err.isEmpty() ? QByteArray() : "qrvl-inf: " + executable.toUtf8() + err);
    QCOMPARE(result.status, err.isEmpty() ? 0 : 1);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::fillFromPeExecutable_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    const QByteArray before = "[Soft1]\r\nDistinctName=\r\n";
    QTest::newRow("two-digit second field")
        << QStringLiteral("version_1_10_0_5")
        << QByteArray("[Soft1]\r\nDistinctName=Two-digit Second Field\r\nDisplayName=Two-digit Second Field\r\n"
                      "Build=5\r\nVersion=1.100\r\n")
        << QByteArray() << 0;
    // Only block 040904B0, not the default: the message lists what the file has and points at
    // --block.
    QTest::newRow("strings in another block only")
        << QStringLiteral("english_only") << before
        << QByteArray(": no block 041103A4 in its version resource (it has 040904B0; pick one with --block); "
                      "nothing written\n")
        << 1;
    QTest::newRow("no version resource") << QStringLiteral("no_version") << before
                                         << QByteArray(": no readable version resource; nothing written\n") << 1;
    // A FileVersion string with commas: its build part is no integer.
    QTest::newRow("build that is no integer")
        << QStringLiteral("version_commas") << before
        << QByteArray(": the build \"1, 2, 0, 84\" of its FileVersion is not an integer; nothing written\n") << 1;
}

void TestCli::fillFromPeExecutable() {
    QFETCH(QString, fixture);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    const QString fixtureDir = QStringLiteral(QRVL_VERSION_FIXTURE_DIR);
    // The executables are built only when MinGW tools were found; otherwise the macro is empty and
    // the row is skipped.
    if (fixtureDir.isEmpty())
        QSKIP("no MinGW tools to build the executables");
    const QString executable = fixtureDir + QLatin1Char('/') + fixture + QStringLiteral("-x86_64.exe");
    writeBytes(path(QStringLiteral("a.inf")), "[Soft1]\r\nDistinctName=\r\n");

    const Run result = run(
        {QStringLiteral("fill"), QStringLiteral("a.inf"), QStringLiteral("1"), QStringLiteral("--from"), executable});
    QCOMPARE(result.status, status);
    if (err.isEmpty())
        QCOMPARE(result.err, QByteArray());
    else
        QCOMPARE(result.err, "qrvl-inf: " + executable.toUtf8() + err);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::apply_data() {
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("status");

    // One apply edits [Info], edits entry 1 chosen by number and checked by name, and adds an
    // entry that has no number; the new entry gets the save's key order and Build=1.
    QTest::newRow("fields, notices and a new entry in one save")
        << QByteArray(R"({"info": {"author": "作者"}, "entries": [
                           {"number": 1, "name": "One", "build": 4, "downGrade": true,
                            "notices": [{"build": "7", "text": "seven"}]},
                           {"distinctName": "Two", "getAt": "http://2/"}]})")
        << QStringList()
        << "[Info]\r\nVersion=6\r\nAuthor=" + sjis(QStringLiteral("作者")) +
               "\r\n\r\n[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=4\r\n"
               "Version=1.00\r\nUpdate=2026/01/01\r\nGetAt=http://x/\r\nDownGrade=1\r\nNotice7=seven\r\n\r\n"
               "[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=http://2/\r\n"
        << QByteArray() << QByteArray() << 0;
    // Without a number the entry is found by distinctName.
    QTest::newRow("an entry by its DistinctName")
        << QByteArray(R"({"entries": [{"distinctName": "One", "build": 5}]})") << QStringList() << savedEntry1("5")
        << QByteArray() << QByteArray() << 0;
    // A notices member that is present but empty removes every notice.
    QTest::newRow("an empty notice list removes the notices")
        << QByteArray(R"({"entries": [{"number": 1, "notices": []}]})") << QStringList()
        << savedEntry1("3", "2026/01/01", "") << QByteArray() << QByteArray() << 0;
    QTest::newRow("--dry-run")
        << QByteArray(R"({"entries": [{"number": 1, "build": 5}]})") << QStringList{QStringLiteral("--dry-run")} << base
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -5,7 +5,7 @@\n [Soft1]\n DistinctName=One\n DisplayName=One\n"
                      "-Build=3\n+Build=5\n Version=1.00\n Update=2026/01/01\n GetAt=http://x/\n")
        << QByteArray() << 3;
    QTest::newRow("--dry-run: changes far apart make two hunks")
        << QByteArray(
               R"({"info": {"author": "You"}, "entries": [{"number": 1, "notices": [{"build": "0", "text": "none"}]}]})")
        << QStringList{QStringLiteral("--dry-run")} << base
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -1,6 +1,6 @@\n [Info]\n Version=6\n-Author=Me\n+Author=You\n"
                      " \n [Soft1]\n DistinctName=One\n@@ -9,4 +9,4 @@\n Version=1.00\n Update=2026/01/01\n"
                      " GetAt=http://x/\n-Notice=all\n+Notice=none\n")
        << QByteArray() << 3;
    // The second entry expects Uno but the file says One, so the whole apply is refused, the first
    // entry's change included; the message indexes the JSON array.
    QTest::newRow("a name that changed since: nothing written")
        << QByteArray(R"({"entries": [{"distinctName": "Two", "build": 1}, {"number": 1, "name": "Uno", "build": 5}]})")
        << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: a.inf: entries[1]: entry 1 is now \"One\", not \"Uno\": the file changed since; "
                      "nothing written\n")
        << 1;
    // The info change is not written either: every change is checked before the save.
    QTest::newRow("a missing entry: nothing written")
        << QByteArray(R"({"info": {"url": "u"}, "entries": [{"number": 2, "build": 5}]})") << QStringList() << base
        << QByteArray()
        << QByteArray("qrvl-inf: a.inf: entries[0]: there is no entry 2 (the file has 1); nothing written\n") << 1;
    QTest::newRow("an empty DistinctName is refused")
        << QByteArray(R"({"entries": [{"number": 1, "distinctName": " "}]})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: a.inf: entries[0]: entry 1 needs a DistinctName; nothing written\n") << 1;
    // The JSON gives U+1F600 as a surrogate pair.
    QTest::newRow("a character code page 932 cannot hold")
        << QByteArray(R"({"entries": [{"number": 1, "displayName": "\ud83d\ude00"}]})") << QStringList() << base
        << QByteArray()
        << QStringLiteral(
               "qrvl-inf: entries[0].displayName: the character \"\U0001F600\" (U+1F600) cannot be stored in "
               "code page 932; nothing written\n")
               .toUtf8()
        << 1;
    QTest::newRow("a line break in a value")
        << QByteArray(R"({"entries": [{"number": 1, "displayName": "a\nb"}]})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: entries[0].displayName: the value holds a line break (LF), and every value is one "
                      "line of the file; give it on one line; nothing written\n")
        << 1;
    QTest::newRow("\"=\" in a notice's build")
        << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "1=2", "text": "x"}]}]})") << QStringList()
        << base << QByteArray()
        << QByteArray("qrvl-inf: entries[0].notices[0].build: the build \"1=2\" holds \"=\", which cannot be part of "
                      "the key name Notice<build>; give the build without \"=\"; nothing written\n")
        << 1;
    QTest::newRow("a line break in the Author")
        << QByteArray(R"({"info": {"author": "a\nb"}})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: info.author: the value holds a line break (LF), and every value is one line of the "
                      "file; give it on one line; nothing written\n")
        << 1;
    QTest::newRow("--dry-run: a refused value is named")
        << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "0", "text": "a\rb"}]}]})")
        << QStringList{QStringLiteral("--dry-run")} << base << QByteArray()
        << QByteArray("qrvl-inf: entries[0].notices[0].text: the value holds a line break (CR), and every value is "
                      "one line of the file; give it on one line; nothing written\n")
        << 1;
    QTest::newRow("Info Version out of range")
        << QByteArray(R"({"info": {"version": 5}})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: c.json: info.version 5 is not from 6 to 100; nothing written\n") << 1;
    // An unknown member is refused, so a misspelt bild is not ignored.
    QTest::newRow("a misspelt member")
        << QByteArray(R"({"entries": [{"number": 1, "bild": 5}]})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: c.json.entries[0] has an unknown member \"bild\"; nothing written\n") << 1;
    QTest::newRow("a Build that is no integer")
        << QByteArray(R"({"entries": [{"number": 1, "build": 1.5}]})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: c.json.entries[0].build must be an integer; nothing written\n") << 1;
    QTest::newRow("an entry without number or DistinctName")
        << QByteArray(R"({"entries": [{"build": 2}]})") << QStringList() << base << QByteArray()
        << QByteArray("qrvl-inf: c.json.entries[0] needs \"number\" or \"distinctName\"; nothing written\n") << 1;
    // Not JSON at all is reported with the parser's offset.
    QTest::newRow("not JSON") << QByteArray("{") << QStringList() << base << QByteArray()
                              << QByteArray("qrvl-inf: c.json: not JSON (unterminated object at byte 1); nothing "
                                            "written\n")
                              << 1;
}

void TestCli::apply() {
    QFETCH(QByteArray, changes);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, status);
    writeBytes(path(QStringLiteral("a.inf")), base);
    // The changes file sits beside a.inf.
    writeBytes(path(QStringLiteral("c.json")), changes);

    const Run result =
        run(QStringList{QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")} + options);
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::applyShowJsonChangesNothing() {
    // Odd bytes, a sparse entry, a long value: what show prints goes back as it was.
    const QByteArray file = base + "DownGrade=2\r\nNotice5=" + QByteArray(3000, 'n') +
                            "\r\n[Soft2]\r\n"
                            "DistinctName=\xFF\x81\r\nBuild=0x10\r\n[Info]\r\nVersion=5\r\n";
    writeBytes(path(QStringLiteral("a.inf")), file);
    const Run shown = run({QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")});
    QCOMPARE(shown.status, 0);
    writeBytes(path(QStringLiteral("c.json")), shown.out);

    const Run applied = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")});
    QCOMPARE(applied.err, QByteArray());
    QCOMPARE(applied.status, 0);
    // Byte for byte the same file, invalid bytes and the hex Build included.
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), file);
}

void TestCli::applyTouchesOnlyWhatChanged_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QByteArray>("after");

    // build=0x10 is the same number as 16 in the JSON, so its line stays as written.
    const QByteArray ordered = "[Soft1]\r\nNotice=all\r\nNotice3=three\r\nDistinctName=One\r\nbuild=0x10\r\n"
                               "DownGrade=true\r\n; end\r\n";
    QTest::newRow("fields not given keep their lines")
        << ordered << QByteArray(R"({"entries": [{"number": 1, "name": "One", "build": 16, "version": "2.0"}]})")
        << QByteArray(ordered).replace("DownGrade=true\r\n", "DownGrade=true\r\nVersion=2.0\r\n");
    // Notice (build 0) is left out and goes; Notice4 is new and goes after Notice3, whatever the
    // order in the JSON.
    QTest::newRow("notices: the one left out goes, a new one after the last")
        << ordered << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "4", "text": "four"},
                                                                {"build": "3", "text": "three"}]}]})")
        << QByteArray(ordered).replace("Notice=all\r\nNotice3=three\r\n", "Notice3=three\r\nNotice4=four\r\n");
    QTest::newRow("a changed notice in its own line")
        << ordered << QByteArray(R"({"entries": [{"number": 1, "notices": [{"build": "0", "text": "all"},
                                                                {"build": "3", "text": "drei"}]}]})")
        << QByteArray(ordered).replace("Notice3=three", "Notice3=drei");
    const QString smiley = QStringLiteral("[Soft1]\r\nDistinctName=One\r\nNotice=Smile 😀 café ✓ Ω\r\nBuild=5\r\n");
    QTest::newRow("UTF-8 notice left alone")
        << utf8File(smiley) << QByteArray(R"({"entries": [{"distinctName": "One", "build": 6}]})")
        << utf8File(QString(smiley).replace(QStringLiteral("Build=5"), QStringLiteral("Build=6")));
    const QByteArray letters = "[Info]\r\nVersion=abc\r\nAuthor=Me\r\n";
    // Only URL is appended; the Version that is no number stays.
    QTest::newRow("info changes only what it is given")
        << letters << QByteArray(R"({"info": {"url": "http://q/"}})") << letters + "URL=http://q/\r\n";
}

void TestCli::applyTouchesOnlyWhatChanged() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, changes);
    QFETCH(QByteArray, after);
    writeBytes(path(QStringLiteral("a.inf")), before);
    writeBytes(path(QStringLiteral("c.json")), changes);

    const Run result = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.status, 0);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

namespace {

// What a release script does to show --json before it feeds it to apply.
using JsonEdit = std::function<void(QJsonObject&)>;

void editFirstEntry(QJsonObject& root, const std::function<void(QJsonObject&)>& edit) {
    // Qt's JSON values are copies, so the array and the entry are edited and then written back
    // into root.
    QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    QJsonObject entry = entries.at(0).toObject();
    edit(entry);
    entries.replace(0, entry);
    root.insert(QStringLiteral("entries"), entries);
}

} // namespace

// Lets a JsonEdit be stored in a QTest data column.
Q_DECLARE_METATYPE(JsonEdit)

void TestCli::applyEditedShowJson_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<JsonEdit>("edit");
    QTest::addColumn<QByteArray>("after");

    // show prints these cut, as the notifier reads them; a Version above 100 as it is.
    const QByteArray info = "[Info]\r\nVersion=1000\r\nAuthor=Me\r\nURL=http://x/" + QByteArray(2101, 'u') +
                            "\r\nNotice=" + QByteArray(3200, 'n') + "#Ra\r\n[Soft1]\r\nDistinctName=One\r\n";
    // Only the author changes; the shortened values show printed go back in full.
    QTest::newRow("long values stay when the author changes") << info << JsonEdit([](QJsonObject& root) {
        QJsonObject header = root.value(QStringLiteral("info")).toObject();
        header.insert(QStringLiteral("author"), QStringLiteral("X"));
        root.insert(QStringLiteral("info"), header);
    }) << QByteArray(info).replace("Author=Me", "Author=X");

    const QString utf8 = QStringLiteral("[Soft1]\r\nDistinctName=One\r\nNotice=first\r\nNotice5=Smile 😀 café\r\n"
                                        "Notice7=seven\r\nBuild=9\r\n");
    QTest::newRow("UTF-8: the notice left out goes, the others keep their bytes")
        << utf8File(utf8) << JsonEdit([](QJsonObject& root) {
               editFirstEntry(root, [](QJsonObject& entry) {
                   QJsonArray notices = entry.value(QStringLiteral("notices")).toArray();
                   // Drops the first notice show lists, Notice=first.
                   notices.removeFirst();
                   entry.insert(QStringLiteral("notices"), notices);
               });
           })
        << utf8File(QString(utf8).remove(QStringLiteral("Notice=first\r\n")));

    const QString smiling = QStringLiteral("[Soft1]\r\nDistinctName=One\r\nDisplayName=Smile 😀\r\nBuild=9\r\n");
    // Appends "!" to the DisplayName show gave, which holds U+1F600, a character code page 932
    // lacks.
    const JsonEdit renamed = [](QJsonObject& root) {
        editFirstEntry(root, [](QJsonObject& entry) {
            entry.insert(QStringLiteral("displayName"),
                         entry.value(QStringLiteral("displayName")).toString() + QLatin1Char('!'));
        });
    };
    const QString smiled = QString(smiling).replace(QStringLiteral("Smile 😀"), QStringLiteral("Smile 😀!"));
    QTest::newRow("UTF-8: a character code page 932 lacks stays in the field edited")
        << utf8File(smiling) << renamed << utf8File(smiled);
    QTest::newRow("UTF-16: a character code page 932 lacks stays in the field edited")
        << utf16File(smiling) << renamed << utf16File(smiled);

    const QByteArray odd =
        "[Soft1]\r\nnotice=" + sjis(QStringLiteral("全部")) + "\r\nDistinctName=One\r\nNotice3=three\r\nbuild=0x10\r\n";
    // Lower-case notice and build keys. The notices come back in reverse order yet stay in place,
    // and the only new line is GetAt at the end.
    QTest::newRow("notices given back in another order stay in place") << odd << JsonEdit([](QJsonObject& root) {
        editFirstEntry(root, [](QJsonObject& entry) {
            QJsonArray reversed;
            for (const QJsonValue& notice : entry.value(QStringLiteral("notices")).toArray())
                reversed.prepend(notice);
            entry.insert(QStringLiteral("notices"), reversed);
            entry.insert(QStringLiteral("getAt"), QStringLiteral("http://g/"));
        });
    }) << odd + "GetAt=http://g/\r\n";
}

void TestCli::applyEditedShowJson() {
    QFETCH(QByteArray, before);
    QFETCH(JsonEdit, edit);
    QFETCH(QByteArray, after);
    writeBytes(path(QStringLiteral("a.inf")), before);
    const Run shown = run({QStringLiteral("show"), QStringLiteral("a.inf"), QStringLiteral("--json")});
    QCOMPARE(shown.status, 0);
    QJsonObject root = QJsonDocument::fromJson(shown.out).object();
    edit(root);
    // Written in QJsonDocument's default indented form.
    writeBytes(path(QStringLiteral("c.json")), QJsonDocument(root).toJson());

    const Run applied = run({QStringLiteral("apply"), QStringLiteral("a.inf"), QStringLiteral("c.json")});
    QCOMPARE(applied.err, QByteArray());
    QCOMPARE(applied.status, 0);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

// Each command's help and its line in the manual page's synopsis name every option it takes.
void TestCli::helpForEveryCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    // Options set takes; fill's shared ones appear in its synopsis as "set options".
    const QStringList entry = cmd({"--distinct", "--display", "--build", "--version", "--update", "--get-at",
                                   "--downgrade", "--name", "--new", "--create", "--dry-run", "--wait"});
    const QStringList info = cmd({"--version", "--author", "--url", "--notice", "--dry-run", "--wait"});
    QTest::newRow("new") << QStringLiteral("new") << info;
    QTest::newRow("show") << QStringLiteral("show") << cmd({"--json", "--name"});
    QTest::newRow("set") << QStringLiteral("set") << entry;
    QTest::newRow("fill") << QStringLiteral("fill")
                          << cmd({"--name", "--new", "--create", "--from", "--block", "--dry-run", "--wait"});
    QTest::newRow("notice") << QStringLiteral("notice")
                            << cmd({"--add", "--remove", "--clear", "--name", "--dry-run", "--wait"});
    QTest::newRow("info") << QStringLiteral("info") << info;
    QTest::newRow("check") << QStringLiteral("check") << cmd({"--json", "--strict"});
    QTest::newRow("apply") << QStringLiteral("apply") << cmd({"--dry-run", "--wait", "--force"});
    QTest::newRow("preview") << QStringLiteral("preview") << cmd({"--build", "--json"});
}

void TestCli::helpForEveryCommand() {
    QFETCH(QString, command);
    QFETCH(QStringList, options);
    const Run result = run({command, QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    // The help is on standard output and starts with the command's usage line.
    QVERIFY(result.out.startsWith("Usage: qrvl-inf " + command.toLatin1() + " FILE"));
    QCOMPARE(result.err, QByteArray());

    // The manual page is found relative to the test data folder.
    const QByteArray page = readBytes(QStringLiteral(QRVL_TEST_DATA_DIR "/../../doc/qrvl-inf.1"));
    const qsizetype start = page.indexOf("\n.B qrvl-inf " + command.toLatin1() + "\n");
    QVERIFY(start >= 0);
    // A synopsis runs from its .B line to the next .br.
    const QByteArray synopsis = page.mid(start, page.indexOf("\n.br\n", start) - start);
    for (const QString& option : options) {
        QVERIFY2(result.out.contains(option.toLatin1()), qPrintable(option));
        // In the manual's escapes; --name where the synopsis gives ENTRY, and fill's
        // options shared with set as "set options", which say it.
        QVERIFY2(synopsis.contains(option.toLatin1().replace("-", "\\-")) ||
                     (option == QLatin1String("--name") && synopsis.contains("ENTRY")) ||
                     synopsis.contains("\"set options\""),
                 qPrintable(option));
    }
}

void TestCli::heldFileFailsAfterTheWait_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("errContains");
    const QByteArray busy = "Another program holds the file";
    // --wait accepts fractions and 0; a word or a negative number is a usage error.
    QTest::newRow("set") << cmd({"set", "a.inf", "1", "--display", "Two", "--wait", "0.2"}) << 1 << busy;
    QTest::newRow("notice") << cmd({"notice", "a.inf", "1", "--add", "0", "x", "--wait", "0"}) << 1 << busy;
    QTest::newRow("info") << cmd({"info", "a.inf", "--author", "You", "--wait", "0.1"}) << 1 << busy;
    QTest::newRow("no number") << cmd({"info", "a.inf", "--author", "You", "--wait", "soon"}) << 2
                               << QByteArray("--wait: \"soon\"");
    QTest::newRow("negative") << cmd({"set", "a.inf", "1", "--build", "4", "--wait", "-1"}) << 2
                              << QByteArray("--wait: \"-1\"");
}

// Any user who may read the file may hold its lock: a save gives up after the wait,
// says why, and leaves the file as it was.
void TestCli::heldFileFailsAfterTheWait() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, errContains);
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, base);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    // LockHolder holds the file's lock for the whole run, so the save gives up after the wait.
    const LockHolder reader(QFile::encodeName(file));
    QVERIFY(reader.holding());
    const Run result = run(args);
    QVERIFY2(result.status == status, result.err.constData());
    QVERIFY2(result.err.contains(errContains), result.err.constData());
    // The file keeps its bytes.
    QCOMPARE(readBytes(file), base);
}

// Another user's link in a sticky folder open to all, aimed at a file only root may
// write: root's save must not write through it.
void TestCli::plantedLinkIsRefused() {
    if (::geteuid() != 0)
        QSKIP("planting a link as another user needs root");
    const QString secret = path(QStringLiteral("secret"));
    writeBytes(secret, "root only\n");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString shared = path(QStringLiteral("shared"));
    // 01777 makes the folder writable by all, with the sticky bit set.
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QByteArray link = QFile::encodeName(shared + QStringLiteral("/update.inf"));
    // The child switches to uid and gid 65534 before creating the link, so the link belongs to
    // another user; it exits 0 only if every step succeeded.
    const pid_t planter = ::fork();
    if (planter == 0)
        ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                        ::symlink(QFile::encodeName(secret).constData(), link.constData()) == 0
                    ? 0
                    : 1);
    int planted = -1;
    QCOMPARE(::waitpid(planter, &planted, 0), planter);
    QVERIFY(WIFEXITED(planted) && WEXITSTATUS(planted) == 0);

    const Run result = run(cmd({"info", "shared/update.inf", "--author", "x"}));
    QVERIFY2(result.status == 1, result.err.constData());
    QVERIFY2(result.err.contains("The symbolic link shared/update.inf is not followed"), result.err.constData());
    // The secret keeps its bytes.
    QCOMPARE(readBytes(secret), QByteArray("root only\n"));
}

// A code page 932 name, as shared drives hold them: the command line creates, edits and
// reads the file under exactly those bytes, and names it readably.
void TestCli::namesThatAreNoUtf8KeepTheirBytes() {
    const QByteArray name = sjis(QStringLiteral("更新.inf"));
    const QByteArray onDisk = QFile::encodeName(m_dir->path()) + '/' + name;
    // Reads up to 4096 bytes by the raw name, without Qt's name decoding; missing if the open
    // fails.
    auto bytesOnDisk = [&onDisk] {
        QByteArray bytes(4096, Qt::Uninitialized);
        const int fd = ::open(onDisk.constData(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd >= 0 ? ::read(fd, bytes.data(), size_t(bytes.size())) : -1;
        ::close(fd);
        return n >= 0 ? bytes.left(n) : missing;
    };

    // info creates the file under the raw name.
    Run result = runOnName(QStringLiteral("info"), name, cmd({"--author", "Me"}));
    QVERIFY2(result.status == 0, result.err.constData());
    QCOMPARE(bytesOnDisk(), QByteArray("[Info]\r\nVersion=6\r\nAuthor=Me\r\nURL=\r\nNotice=\r\n"));
    result = runOnName(QStringLiteral("set"), name, cmd({"--new", "--distinct", "One"}));
    QVERIFY2(result.status == 0, result.err.constData());
    result = runOnName(QStringLiteral("show"), name, cmd({"1"}));
    QVERIFY2(result.status == 0, result.err.constData());
    QVERIFY(result.out.contains("DistinctName: One"));
    // Entry 3 does not exist, so the message shows the name decoded from code page 932.
    result = runOnName(QStringLiteral("set"), name, cmd({"3", "--build", "1"}));
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(QStringLiteral("更新.inf: there is no entry 3").toUtf8()), result.err.constData());
    QStringList names; // as bytes, each Latin-1 to compare them exactly
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(QFile::encodeName(m_dir->path()).constData()),
                                                     ::closedir);
    // Lists the folder by raw names; each byte becomes one Latin-1 character, so the comparison is
    // exact.
    while (const dirent* entry = folder ? ::readdir(folder.get()) : nullptr)
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QString::fromLatin1(entry->d_name);
    // Exactly one name, with the same bytes: no copy under a UTF-8 name.
    QCOMPARE(names, QStringList{QString::fromLatin1(name)});
    // QTemporaryDir knows such names only as U+FFFD and could not remove it.
    QCOMPARE(::unlink(onDisk.constData()), 0);
}

// The options a release pipeline leans on: --version, a reproducible "today", the string
// block fill reads, and a Version the save corrects. "@name" stands for the MinGW-built
// executable of that name.
void TestCli::releaseOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");
    QTest::addColumn<int>("status");

    const QByteArray english = "[Soft1]\r\nDistinctName=English Product\r\nDisplayName=English Product\r\nBuild=6\r\n"
                               "Version=3.45\r\n";
    const QByteArray emptyEntry = "[Soft1]\r\nDistinctName=\r\n";
    const QByteArray oldInfo = "[Info]\r\nVersion=3\r\nAuthor=Me\r\n\r\n[Soft1]\r\nDistinctName=One\r\n";
    const QByteArray savedInfo = "[Info]\r\nVersion=6\r\nAuthor=You\r\n\r\n[Soft1]\r\nDistinctName=One\r\n";

    // QRVL_PROJECT_VERSION is the version string set at build time.
    QTest::newRow("--version") << cmd({"--version"}) << QStringList() << base << base
                               << QByteArray("qrvl-inf " QRVL_PROJECT_VERSION "\n") << QByteArray() << 0;
    // 23:59:59 UTC on the last day of 2025 is already 2026 in Tokyo: the day is UTC's.
    QTest::newRow("today from SOURCE_DATE_EPOCH")
        << cmd({"set", "a.inf", "1", "--update", "today"})
        << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=1767225599"), QStringLiteral("TZ=Asia/Tokyo")} << base
        << savedEntry1("3", "2025/12/31") << QByteArray() << QByteArray() << 0;
    // An empty variable counts as unset, so today is the local date.
    QTest::newRow("empty SOURCE_DATE_EPOCH: the local date")
        << cmd({"set", "a.inf", "1", "--update", "today"}) << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=")} << base
        << savedEntry1("3", today()) << QByteArray() << QByteArray() << 0;
    QTest::newRow("SOURCE_DATE_EPOCH not a number")
        << cmd({"set", "a.inf", "1", "--update", "today"}) << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=soon")}
        << base << base << QByteArray()
        << QByteArray("qrvl-inf: SOURCE_DATE_EPOCH: \"soon\" is not a number of seconds since 1970; nothing written\n")
        << 1;
    // Thirteen digits read as seconds would land past the year 9999.
    QTest::newRow("SOURCE_DATE_EPOCH in milliseconds")
        << cmd({"set", "a.inf", "1", "--update", "today"})
        << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=1767225599000")} << base << base << QByteArray()
        << QByteArray("qrvl-inf: SOURCE_DATE_EPOCH: \"1767225599000\" is past the year 9999 as seconds since 1970 "
                      "(milliseconds, perhaps?); nothing written\n")
        << 1;
    // 253402300799 is 9999/12/31 at 23:59:59 UTC, the last second before the year 10000.
    QTest::newRow("SOURCE_DATE_EPOCH on the last day of 9999")
        << cmd({"set", "a.inf", "1", "--update", "today"})
        << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=253402300799")} << base << savedEntry1("3", "9999/12/31")
        << QByteArray() << QByteArray() << 0;
    QTest::newRow("fill: a missing executable is named as missing")
        << cmd({"fill", "a.inf", "1", "--from", "missing.exe"}) << QStringList() << base << base << QByteArray()
        << QByteArray("qrvl-inf: missing.exe: No such file or directory; nothing written\n") << 1;
    // SOURCE_DATE_EPOCH changes only what today means.
    QTest::newRow("SOURCE_DATE_EPOCH leaves a given date alone")
        << cmd({"set", "a.inf", "1", "--update", "2026/02/03"}) << QStringList{QStringLiteral("SOURCE_DATE_EPOCH=0")}
        << base << savedEntry1("3", "2026/02/03") << QByteArray() << QByteArray() << 0;

    // The default block is 041103A4 and the executable has only 040904B0.
    QTest::newRow("fill: the default block missing names those found")
        << cmd({"fill", "a.inf", "1", "--from", "@english_only"}) << QStringList() << emptyEntry << emptyEntry
        << QByteArray()
        << QByteArray(": no block 041103A4 in its version resource (it has 040904B0; pick one with --block); "
                      "nothing written\n")
        << 1;
    QTest::newRow("fill --block 040904B0")
        << cmd({"fill", "a.inf", "1", "--from", "@english_only", "--block", "040904B0"}) << QStringList() << emptyEntry
        << english << QByteArray() << QByteArray() << 0;
    // Block names match without regard to letter case.
    QTest::newRow("fill --block in lower case")
        << cmd({"fill", "a.inf", "1", "--from", "@english_only", "--block", "040904b0"}) << QStringList() << emptyEntry
        << english << QByteArray() << QByteArray() << 0;
    QTest::newRow("fill --block the file lacks")
        << cmd({"fill", "a.inf", "1", "--from", "@japanese", "--block", "040904B0"}) << QStringList() << emptyEntry
        << emptyEntry << QByteArray()
        << QByteArray(": no block 040904B0 in its version resource (it has 041103A4; pick one with --block); "
                      "nothing written\n")
        << 1;
    // auto says on standard error which block it read, with status 0.
    QTest::newRow("fill --block auto says what it read")
        << cmd({"fill", "a.inf", "1", "--from", "@english_only", "--block", "auto"}) << QStringList() << emptyEntry
        << english << QByteArray() << QByteArray("english_only-x86_64.exe: read block 040904B0\n") << 0;
    // This executable's Version comes from its fixed file information.
    QTest::newRow("fill --block auto: Japanese Unicode, the fixed version")
        << cmd({"fill", "a.inf", "1", "--from", "@several_blocks", "--block", "auto"}) << QStringList() << emptyEntry
        << QByteArray("[Soft1]\r\nDistinctName=Japanese Unicode Block\r\nDisplayName=Japanese Unicode Block\r\n"
                      "Build=7\r\nVersion=2.513\r\n")
        << QByteArray() << QByteArray(": read block 041104B0, the version from the fixed file information\n") << 0;
    QTest::newRow("fill --block of several, by name")
        << cmd({"fill", "a.inf", "1", "--from", "@several_blocks", "--block", "040904B0"}) << QStringList()
        << emptyEntry
        << QByteArray("[Soft1]\r\nDistinctName=English Block\r\nDisplayName=English Block\r\nBuild=9\r\n"
                      "Version=9.99\r\n")
        << QByteArray() << QByteArray() << 0;
    // The named block lacks FileVersion, so the message lists every block.
    QTest::newRow("fill --block without FileVersion names the others")
        << cmd({"fill", "a.inf", "1", "--from", "@several_blocks", "--block", "041104B0"}) << QStringList()
        << emptyEntry << emptyEntry << QByteArray()
        << QByteArray(": no FileVersion in block 041104B0 of its version resource (it has 040904B0, 041104B0; "
                      "pick one with --block); nothing written\n")
        << 1;
    QTest::newRow("fill: several blocks, all named")
        << cmd({"fill", "a.inf", "1", "--from", "@several_blocks"}) << QStringList() << emptyEntry << emptyEntry
        << QByteArray() << QByteArray("(it has 040904B0, 041104B0; pick one with --block)") << 1;
    // A block name not in the form of 040904B0 is a usage error.
    QTest::newRow("fill --block that is no block name")
        << cmd({"fill", "a.inf", "1", "--from", "@english_only", "--block", "English"}) << QStringList() << emptyEntry
        << emptyEntry << QByteArray()
        << QByteArray("--block: \"English\" is neither auto nor a block name such as 040904B0") << 2;

    // A Version the command is not given stays as it is, however it reads; check warns of it.
    QTest::newRow("info: a Version below 6 is kept")
        << cmd({"info", "a.inf", "--author", "You"}) << QStringList() << oldInfo
        << QByteArray(oldInfo).replace("Me", "You") << QByteArray() << QByteArray() << 0;
    QTest::newRow("info: a Version that is no number is kept")
        << cmd({"info", "a.inf", "--author", "You"}) << QStringList()
        << QByteArray(oldInfo).replace("Version=3", "Version=six")
        << QByteArray(oldInfo).replace("Version=3", "Version=six").replace("Me", "You") << QByteArray() << QByteArray()
        << 0;
    // Given explicitly, the Version is written as 6 and the blank line stays.
    QTest::newRow("info: --version given")
        << cmd({"info", "a.inf", "--author", "You", "--version", "6"}) << QStringList() << oldInfo << savedInfo
        << QByteArray() << QByteArray() << 0;
}

void TestCli::releaseOptions() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errContains);
    QFETCH(int, status);
    const QString fixtureDir = QStringLiteral(QRVL_VERSION_FIXTURE_DIR);
    // An argument starting with "@" becomes the fixture's path, e.g. @english_only becomes
    // FIXTURE_DIR/english_only-x86_64.exe; the row is skipped when the fixtures were not built.
    for (QString& arg : args) {
        if (!arg.startsWith(QLatin1Char('@')))
            continue;
        if (fixtureDir.isEmpty())
            QSKIP("no MinGW tools to build the executables");
        arg = fixtureDir + QLatin1Char('/') + arg.mid(1) + QStringLiteral("-x86_64.exe");
    }
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, before);

    const Run result = run(args, environment);
    QCOMPARE(result.out, out);
    if (errContains.isEmpty())
        QCOMPARE(result.err, QByteArray());
    else
        QVERIFY2(result.err.contains(errContains) && result.err.endsWith('\n'), result.err.constData());
    QCOMPARE(result.status, status);
    QCOMPARE(readBytes(file), after);
}

// A path is text, not a pattern: "%1" in it stays as typed, however many warnings follow.
void TestCli::checkNamesAPathWithPercentSignsAsItIs() {
    writeBytes(path(QStringLiteral("x%2y%1.inf")),
               "[Soft1]\nDistinctName=A\nBuild=0\n[Soft2]\nDistinctName=B\nBuild=0\n");
    const Run result = run({QStringLiteral("check"), QStringLiteral("x%2y%1.inf")});
    // Each "%1" stays as typed, and without --strict the status is 0.
    QCOMPARE(result.out, QByteArray("x%2y%1.inf:3: Build 0 of [Soft1] is not above 0: no user is notified\n"
                                    "x%2y%1.inf:6: Build 0 of [Soft2] is not above 0: no user is notified\n"));
    QCOMPARE(result.status, 0);
}

// A byte of an argument that is no UTF-8 is named as that byte, not as a character.
void TestCli::argumentBytesThatAreNoUtf8AreNamed() {
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, base);
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // printf makes the byte 0xFF, octal 377, which QProcess would not pass since its arguments go
    // out as UTF-8.
    process.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" set a.inf 1 --display \"$(printf 'a\\377')\""), inf});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(),
             QByteArray("qrvl-inf: --display: the byte \\xFF is not UTF-8, and arguments are read as UTF-8; nothing "
                        "written\n"));
    // The file keeps its bytes.
    QCOMPARE(readBytes(file), base);
}

// An executable whose resource has the fixed file information only: an entry made by
// name takes its version and build; one without a name has none to take.
void TestCli::fillCreateFromFixedVersionOnly_data() {
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("errContains");

    // A DistinctName from --name, no DisplayName, and Build and Version from the fixed 1.2.0.84.
    const QByteArray filled = "[Soft1]\r\nDistinctName=App\r\nDisplayName=\r\nBuild=84\r\nVersion=1.20\r\n"
                              "Update=\r\nGetAt=\r\n";
    QTest::newRow("--create adds the entry")
        << cmd({"--name", "App", "--create"}) << QByteArray() << filled << QByteArray();
    QTest::newRow("--create fills the entry of that name")
        << cmd({"--name", "App", "--create"}) << QByteArray("[Soft1]\r\nDistinctName=App\r\nBuild=1\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=App\r\nBuild=84\r\nVersion=1.20\r\n") << QByteArray();
    // --new has no ProductName to take, so it is refused and the empty file stays empty.
    QTest::newRow("--new has no name to take")
        << cmd({"--new"}) << QByteArray() << QByteArray()
        << QByteArray(": no ProductName in any block of its version resource (it has no string blocks); nothing "
                      "written\n");
}

void TestCli::fillCreateFromFixedVersionOnly() {
    QFETCH(QStringList, entry);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, errContains);
    VersionInfoContent content;
    // No string blocks: only the fixed version information.
    content.fileVersion = {1, 2, 0, 84};
    content.productVersion = content.fileVersion;
    writeBytes(path(QStringLiteral("app.exe")), writePeImage(PeKind::Pe32, writeVersionInfo(content)).bytes);
    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, before);

    const Run result =
        run(QStringList{QStringLiteral("fill"), QStringLiteral("a.inf")} + entry + cmd({"--from", "app.exe"}));
    if (errContains.isEmpty())
        QVERIFY2(result.status == 0 && result.err.isEmpty(), result.err.constData());
    else
        QVERIFY2(result.status == 1 && result.err.contains(errContains), result.err.constData());
    QCOMPARE(readBytes(file), after);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
