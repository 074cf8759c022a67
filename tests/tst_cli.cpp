#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "version/ImageWriter.h"
#include "version/VersionInfoWriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// qrvl-inf as a release script runs it: the built binary, its output, its exit status
// and the file's bytes before and after.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void command_data();
    void command();
    void readOnlyFileIsLeftAsItWas_data();
    void readOnlyFileIsLeftAsItWas();
    void showJsonFollowsTheSchema();
    void showTextIsUtf8();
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
    void helpForEveryCommand_data();
    void helpForEveryCommand();

private:
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // stdoutFile: where the output goes instead of being read back.
    Run run(const QStringList& args, const QString& stdoutFile = {}) const;
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

const QString inf = QStringLiteral(QRVL_INF_BINARY);
const QString ownExecutable = QStringLiteral(QRVL_BINARY);
// Marks a file that does not exist, before or after.
const QByteArray missing = QByteArrayLiteral("<missing>");

const QByteArray base = "[Info]\r\nVersion=6\r\nAuthor=Me\r\n\r\n"
                        "[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=3\r\nVersion=1.00\r\n"
                        "Update=2026/01/01\r\nGetAt=http://x/\r\nNotice=all\r\n";

// base as the window's save of entry 1 writes it, with the fields given changed.
QByteArray savedEntry1(const QByteArray& build = "3", const QByteArray& update = "2026/01/01",
                       const QByteArray& tail = "Notice=all\r\n") {
    return "[Info]\r\nVersion=6\r\nAuthor=Me\r\n\r\n"
           "[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=" +
           build + "\r\nVersion=1.00\r\nUpdate=" + update + "\r\nGetAt=http://x/\r\n" + tail;
}

// Arguments as a shell passes them: UTF-8.
QStringList cmd(std::initializer_list<const char*> parts) {
    QStringList args;
    for (const char* part : parts)
        args << QString::fromUtf8(part);
    return args;
}

QByteArray today() {
    return QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy/MM/dd")).toLatin1();
}

} // namespace

void TestCli::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

TestCli::Run TestCli::run(const QStringList& args, const QString& stdoutFile) const {
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(inf, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCli::command_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");
    QTest::addColumn<int>("status");

    const QByteArray showAll = "[Info]\n  Version: 6\n  Author: Me\n  URL:\n  Notice:\n"
                               "1. One\n  DistinctName: One\n  DisplayName: One\n  Build: 3\n  Version: 1.00\n"
                               "  Update: 2026/01/01\n  GetAt: http://x/\n  DownGrade: off\n  Notice 0: all\n";
    QTest::newRow("show") << cmd({"show", "a.inf"}) << base << base << showAll << QByteArray() << 0;
    QTest::newRow("show one entry by name") << cmd({"show", "a.inf", "--name", "One"}) << base << base
                                            << showAll.mid(showAll.indexOf("1. One")) << QByteArray() << 0;
    QTest::newRow("show: entries after a gap are unreachable")
        << cmd({"show", "a.inf"}) << QByteArray("[Soft1]\nBuild=2\n[Soft3]\nDistinctName=Three\n")
        << QByteArray("[Soft1]\nBuild=2\n[Soft3]\nDistinctName=Three\n")
        << QByteArray("[Info]\n  Version: 6\n  Author:\n  URL:\n  Notice:\n1. Soft1\n  DistinctName:\n  DisplayName:\n"
                      "  Build: 2\n  Version:\n  Update:\n  GetAt:\n  DownGrade: off\n"
                      "unreachable: [Soft3] on line 3, after a gap in the numbering\n")
        << QByteArray() << 0;
    QTest::newRow("show: missing file") << cmd({"show", "a.inf"}) << missing << missing << QByteArray()
                                        << QByteArray("qrvl-inf: a.inf: No such file or directory\n") << 1;

    QTest::newRow("set build and date") << cmd({"set", "a.inf", "1", "--build", " 4 ", "--update", "2026/02/03"})
                                        << base << savedEntry1("4", "2026/02/03") << QByteArray() << QByteArray() << 0;
    QTest::newRow("set today") << cmd({"set", "a.inf", "1", "--update", "today"}) << base << savedEntry1("3", today())
                               << QByteArray() << QByteArray() << 0;
    QTest::newRow("set: hex build is a number") << cmd({"set", "a.inf", "1", "--build", "0x10"}) << base
                                                << savedEntry1("16") << QByteArray() << QByteArray() << 0;
    QTest::newRow("set by name, version down on")
        << cmd({"set", "a.inf", "--name", "One", "--downgrade", "on"}) << base
        << savedEntry1("3", "2026/01/01", "Notice=all\r\nDownGrade=1\r\n") << QByteArray() << QByteArray() << 0;
    QTest::newRow("set: version down off removes the key")
        << cmd({"set", "a.inf", "1", "--downgrade", "off"}) << base + "DownGrade=2\r\n"
        << base << QByteArray() << QByteArray() << 0;
    QTest::newRow("set: trims as the window does")
        << cmd({"set", "a.inf", "1", "--get-at", "  http://y/ "}) << base
        << QByteArray(savedEntry1()).replace("http://x/", "http://y/") << QByteArray() << QByteArray() << 0;
    QTest::newRow("set: Japanese text stored in code page 932")
        << cmd({"set", "a.inf", "1", "--display", "表示名"}) << base
        << QByteArray(savedEntry1()).replace("DisplayName=One", "DisplayName=" + sjis(QStringLiteral("表示名")))
        << QByteArray() << QByteArray() << 0;
    QTest::newRow("set: new entry with the save's key order")
        << cmd({"set", "a.inf", "--new", "--distinct", "Two", "--build", "7"}) << base
        << base + "\r\n[Soft2]\r\nDistinctName=Two\r\nDisplayName=\r\nBuild=7\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    QTest::newRow("set: new entry creates a missing file")
        << cmd({"set", "a.inf", "--new", "--distinct", "One"}) << missing
        << QByteArray("[Soft1]\r\nDistinctName=One\r\nDisplayName=\r\nBuild=1\r\nVersion=\r\nUpdate=\r\nGetAt=\r\n")
        << QByteArray("1\n") << QByteArray() << 0;

    QTest::newRow("set: build not an integer")
        << cmd({"set", "a.inf", "1", "--display", "X", "--build", "12a"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --build: \"12a\" is not an integer; nothing written\n") << 1;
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
    QTest::newRow("set: empty DistinctName refused") << cmd({"set", "a.inf", "1", "--distinct", "  "}) << base << base
                                                     << QByteArray() << QByteArray("entry 1 needs a DistinctName") << 1;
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
    QTest::newRow("set: bad date") << cmd({"set", "a.inf", "1", "--update", "2026-02-03"}) << base << base
                                   << QByteArray() << QByteArray("neither today nor a date YYYY/MM/DD") << 2;
    QTest::newRow("set: impossible date") << cmd({"set", "a.inf", "1", "--update", "2026/02/30"}) << base << base
                                          << QByteArray() << QByteArray("YYYY/MM/DD") << 2;
    QTest::newRow("set: bad on/off") << cmd({"set", "a.inf", "1", "--downgrade", "yes"}) << base << base << QByteArray()
                                     << QByteArray("neither on nor off") << 2;
    QTest::newRow("set: nothing to set") << cmd({"set", "a.inf", "1"}) << base << base << QByteArray()
                                         << QByteArray("set: no field to set") << 2;
    QTest::newRow("set: unknown option") << cmd({"set", "a.inf", "1", "--colour", "red"}) << base << base
                                         << QByteArray() << QByteArray("set: unknown option --colour") << 2;
    QTest::newRow("set: entry twice") << cmd({"set", "a.inf", "1", "--new", "--build", "2"}) << base << base
                                      << QByteArray() << QByteArray("give the entry as a number, --name NAME or --new")
                                      << 2;
    QTest::newRow("set: entry number 0") << cmd({"set", "a.inf", "0", "--build", "2"}) << base << base << QByteArray()
                                         << QByteArray("\"0\" is no entry number") << 2;
    QTest::newRow("set: option without value") << cmd({"set", "a.inf", "1", "--build"}) << base << base << QByteArray()
                                               << QByteArray("--build needs 1 value(s)") << 2;

    QTest::newRow("fill: no version resource")
        << cmd({"fill", "a.inf", "1", "--from", "a.inf"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: a.inf: no readable version resource; nothing written\n") << 1;
    QTest::newRow("fill: missing file") << cmd({"fill", "a.inf", "--new", "--from", "a.inf"}) << missing << missing
                                        << QByteArray() << QByteArray("a.inf: No such file or directory") << 1;
    QTest::newRow("fill: --from required") << cmd({"fill", "a.inf", "1"}) << base << base << QByteArray()
                                           << QByteArray("fill: --from EXE is required") << 2;

    QTest::newRow("notice add") << cmd({"notice", "a.inf", "1", "--add", " 5 ", "five"}) << base
                                << savedEntry1("3", "2026/01/01", "Notice=all\r\nNotice5=five\r\n") << QByteArray()
                                << QByteArray() << 0;
    QTest::newRow("notice add for every build replaces the old one")
        << cmd({"notice", "a.inf", "1", "--add", "0", " new "}) << base
        << savedEntry1("3", "2026/01/01", "Notice=new\r\n") << QByteArray() << QByteArray() << 0;
    QTest::newRow("notice remove") << cmd({"notice", "a.inf", "1", "--remove", "0"}) << base + "Notice7=seven\r\n"
                                   << savedEntry1("3", "2026/01/01", "Notice7=seven\r\n") << QByteArray()
                                   << QByteArray() << 0;
    QTest::newRow("notice remove: Notice0 is Notice")
        << cmd({"notice", "a.inf", "1", "--remove", ""}) << base << savedEntry1("3", "2026/01/01", "") << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("notice remove: none for that build")
        << cmd({"notice", "a.inf", "1", "--remove", "9"}) << base << base << QByteArray()
        << QByteArray("a.inf: the entry has no notice for build \"9\"; nothing written") << 1;
    QTest::newRow("notice clear") << cmd({"notice", "a.inf", "1", "--clear"}) << base + "Notice7=seven\r\n"
                                  << savedEntry1("3", "2026/01/01", "") << QByteArray() << QByteArray() << 0;
    QTest::newRow("notice: empty text") << cmd({"notice", "a.inf", "1", "--add", "5", ""}) << base << base
                                        << QByteArray() << QByteArray("--add needs a text") << 2;
    QTest::newRow("notice: two actions") << cmd({"notice", "a.inf", "1", "--clear", "--remove", "0"}) << base << base
                                         << QByteArray() << QByteArray("give one of") << 2;
    QTest::newRow("notice: missing file") << cmd({"notice", "a.inf", "1", "--clear"}) << missing << missing
                                          << QByteArray() << QByteArray("a.inf: No such file or directory") << 1;

    QTest::newRow("info: notice line breaks become #r")
        << cmd({"info", "a.inf", "--notice", "\nfirst\n\nsecond\n", "--author", " Q "}) << base
        << QByteArray(base).replace("Author=Me\r\n", "Author=Q\r\nURL=\r\nNotice=first#r#rsecond\r\n") << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("info: keeps a stored notice")
        << cmd({"info", "a.inf", "--version", "7"}) << QByteArray("[Info]\r\nNotice=a#Rb\r\n")
        << QByteArray("[Info]\r\nNotice=a#rb\r\nVersion=7\r\nAuthor=\r\nURL=\r\n") << QByteArray() << QByteArray() << 0;
    QTest::newRow("info: creates a missing file")
        << cmd({"info", "a.inf", "--url", "http://q/"}) << missing
        << QByteArray("[Info]\r\nVersion=6\r\nAuthor=\r\nURL=http://q/\r\nNotice=\r\n") << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("set: line break in a field")
        << cmd({"set", "a.inf", "1", "--display", "a\nb"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --display: the value holds a line break (LF), and every value is one line of the "
                      "file; give it on one line; nothing written\n")
        << 1;
    QTest::newRow("info: carriage return in the URL")
        << cmd({"info", "a.inf", "--url", "x\ry"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --url: the value holds a line break (CR)") << 1;
    QTest::newRow("notice: \"=\" in the build")
        << cmd({"notice", "a.inf", "1", "--add", "1=2", "x"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add BUILD: the build \"1=2\" holds \"=\", which cannot be part of the key name "
                      "Notice<build>; give the build without \"=\"; nothing written\n")
        << 1;
    QTest::newRow("notice: blank text")
        << cmd({"notice", "a.inf", "1", "--add", "92", "   "}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the text is blank (nothing is left once spaces and control characters "
                      "are trimmed); give the notice's text; nothing written\n")
        << 1;
    QTest::newRow("notice: control characters only")
        << cmd({"notice", "a.inf", "1", "--add", "0", "\x01\x02"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the text is blank") << 1;
    QTest::newRow("notice: line break in the text")
        << cmd({"notice", "a.inf", "1", "--add", "0", "a\r\nb"}) << base << base << QByteArray()
        << QByteArray("qrvl-inf: --add TEXT: the value holds a line break (CR)") << 1;
    QTest::newRow("info: version below 6") << cmd({"info", "a.inf", "--version", "5"}) << base << base << QByteArray()
                                           << QByteArray("--version: \"5\" is not a number from 6 to 100") << 1;

    const QByteArray troubled = "[Info]\nVersion=5\n[Soft1]\nBuild=12a\nBuild=3\nNo equals sign\n=x\n[Soft3]\n"
                                "DistinctName=" +
                                sjis(QStringLiteral("三")) + "\n[soft1]\nDistinctName=again\nBad=\x81\x20\n";
    QTest::newRow("check: clean file") << cmd({"check", "a.inf"}) << base << base << QByteArray() << QByteArray() << 0;
    QTest::newRow("check: warnings")
        << cmd({"check", "a.inf"}) << troubled << troubled
        << QByteArray("a.inf:2: Info Version 5 is 5 or less: opening the file in the window rewrites it as 6\n"
                      "a.inf:3: [Soft1] has no DistinctName\n"
                      "a.inf:4: Build \"12a\" of [Soft1] is no integer: read as 1\n"
                      "a.inf:5: duplicate key Build (first on line 4): never read\n"
                      "a.inf:6: no \"=\": not read as a key\n"
                      "a.inf:7: not read as a key\n"
                      "a.inf:8: [Soft3] comes after a gap in the numbering (entries end at 1): never read\n"
                      "a.inf:10: section [soft1] again (first on line 3): never read\n"
                      "a.inf:12: bytes that are not valid code page 932\n")
        << QByteArray() << 1;
    QTest::newRow("check: long value") << cmd({"check", "a.inf"})
                                       << "[Soft1]\nDistinctName=" + QByteArray(2048, 'x') + "\n"
                                       << "[Soft1]\nDistinctName=" + QByteArray(2048, 'x') + "\n"
                                       << QByteArray("a.inf:2: value of DistinctName is 2048 bytes: only the first "
                                                     "2047 are read\n")
                                       << QByteArray() << 1;
    QTest::newRow("check: lone CR ends a line")
        << cmd({"check", "a.inf"}) << QByteArray("[Info]\rVersion=5\r[Soft1]\rBuild=x\rBuild=2\r")
        << QByteArray("[Info]\rVersion=5\r[Soft1]\rBuild=x\rBuild=2\r")
        << QByteArray("a.inf:2: Info Version 5 is 5 or less: opening the file in the window rewrites it as 6\n"
                      "a.inf:3: [Soft1] has no DistinctName\n"
                      "a.inf:4: Build \"x\" of [Soft1] is no integer: read as 1\n"
                      "a.inf:5: duplicate key Build (first on line 4): never read\n")
        << QByteArray() << 1;
    QTest::newRow("check: a line without = is no key")
        << cmd({"check", "a.inf"}) << QByteArray("[Soft1]\nDistinctName\nBuild=1\n")
        << QByteArray("[Soft1]\nDistinctName\nBuild=1\n")
        << QByteArray("a.inf:1: [Soft1] has no DistinctName\na.inf:2: no \"=\": not read as a key\n") << QByteArray()
        << 1;
    QTest::newRow("check: duplicate in other letter case")
        << cmd({"check", "a.inf"}) << QByteArray("[Soft1]\nDistinctName=A\ndistinctNAME=B\n")
        << QByteArray("[Soft1]\nDistinctName=A\ndistinctNAME=B\n")
        << QByteArray("a.inf:3: duplicate key distinctNAME (first on line 2): never read\n") << QByteArray() << 1;
    const QByteArray zone = "[" + sjis(QStringLiteral("ゾ")) + "]\nK=1\n[" + sjis(QStringLiteral("ゾーン")) +
                            "]\nK=2\nk=3\n" + sjis(QStringLiteral("ア")) + "=4\n" + sjis(QStringLiteral("ヂ")) + "=5\n";
    QTest::newRow("check: section names with ] as second bytes")
        << cmd({"check", "a.inf"}) << zone << zone
        << QByteArray("a.inf:5: duplicate key k (first on line 4): never read\n") << QByteArray() << 1;
    const QByteArray utf8 = "\xEF\xBB\xBF[Soft1]\nDistinctName=" + QStringLiteral("ゾーン").toUtf8() + "\n";
    QTest::newRow("check: UTF-8 behind its mark")
        << cmd({"check", "a.inf"}) << utf8 << utf8 << QByteArray() << QByteArray() << 0;
    QTest::newRow("show: lone CR ends a line")
        << cmd({"show", "a.inf", "1"}) << QByteArray("[Soft1]\rDistinctName=One\rBuild=2\r")
        << QByteArray("[Soft1]\rDistinctName=One\rBuild=2\r")
        << QByteArray("1. One\n  DistinctName: One\n  DisplayName:\n  Build: 2\n  Version:\n  Update:\n  GetAt:\n"
                      "  DownGrade: off\n")
        << QByteArray() << 0;
    QTest::newRow("check: missing file") << cmd({"check", "a.inf"}) << missing << missing << QByteArray()
                                         << QByteArray("a.inf: No such file or directory") << 1;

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
    if (before != missing)
        writeBytes(file, before);

    const Run result = run(args);
    QCOMPARE(result.out, out);
    if (errContains.isEmpty())
        QCOMPARE(result.err, QByteArray());
    else
        QVERIFY2(result.err.contains(errContains), result.err.constData());
    QCOMPARE(result.status, status);
    if (after == missing)
        QVERIFY(!QFile::exists(file));
    else
        QCOMPARE(readBytes(file), after);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             after == missing ? QStringList() : QStringList{QStringLiteral("a.inf")});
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
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const Run result = run(args);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QByteArray("qrvl-inf: a.inf: Permission denied; nothing written\n"));
    QCOMPARE(readBytes(file), base);
}

void TestCli::showJsonFollowsTheSchema() {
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
    QVERIFY2(result.out.contains(QStringLiteral("  Author: 作者～\uF8F3\n").toUtf8()), result.out.constData());
}

void TestCli::showJsonIsWrittenAsOneIndentedDocument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");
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
    QCOMPARE(result.out, document.toJson(QJsonDocument::Indented));
}

void TestCli::controlCharactersAreEscapedInTextOnly() {
    // An escape sequence that would retitle the terminal, a DEL and a byte shown as U+0080.
    writeBytes(path(QStringLiteral("a.inf")), "[Info]\r\nAuthor=a\x1b]0;owned\x07"
                                              "b\x7f\x80\r\n"
                                              "[Soft1]\r\nDistinctName=\x1b[2J\r\nBuild=\x1b[1m\r\n");
    const Run text = run({QStringLiteral("show"), QStringLiteral("a.inf")});
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.contains("  Author: a\\u001b]0;owned\\u0007b\\u007f\\u0080\n"), text.out.constData());
    QVERIFY2(text.out.contains("1. \\u001b[2J\n  DistinctName: \\u001b[2J\n"), text.out.constData());
    QVERIFY(!text.out.contains('\x1b'));
    const Run check = run({QStringLiteral("check"), QStringLiteral("a.inf")});
    QVERIFY2(check.out.contains("Build \"\\u001b[1m\" of [Soft1] is no integer"), check.out.constData());
    QVERIFY(!check.out.contains('\x1b'));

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
        QVERIFY(QFile::link(path(QStringLiteral("b.inf")), target));
        QVERIFY(QFile::link(target, path(QStringLiteral("b.inf"))));
    } else if (kind == QLatin1String("long path")) {
        target = m_dir->path() + QString(QStringLiteral("/") + QString(200, QLatin1Char('d'))).repeated(25);
    } else if (kind == QLatin1String("long name")) {
        target = path(QString(300, QLatin1Char('a')));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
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
    QVERIFY2(result.err.startsWith("qrvl-inf: " + target.toUtf8() + ": " + reason), result.err.constData());
}

void TestCli::failedOutputIsReported_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("err");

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

    const Run result = run(args, QStringLiteral("/dev/full"));
    QCOMPARE(result.err, err);
    QCOMPARE(result.status, 1);
    QCOMPARE(readBytes(path(QStringLiteral("a.inf"))), after);
}

void TestCli::fillTakesNamesOnlyForAnEmptyDistinctName_data() {
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("named entry: version and build only")
        << QStringList{QStringLiteral("1")} << base
        << QByteArray(savedEntry1("84", "2026/01/01")).replace("Version=1.00", "Version=1.20") << QByteArray();
    QTest::newRow("empty DistinctName: names too")
        << QStringList{QStringLiteral("1")} << QByteArray("[Soft1]\r\nDistinctName=\r\nDisplayName=old\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=Quorvel for Windows 9x/NT\r\nDisplayName=Quorvel for Windows 9x/NT\r\n"
                      "Build=84\r\nVersion=1.20\r\nUpdate=\r\nGetAt=\r\n")
        << QByteArray();
    QTest::newRow("full-width blank DistinctName counts as filled")
        << QStringList{QStringLiteral("1"), QStringLiteral("--update"), QStringLiteral("2026/05/06")}
        << QByteArray("[Soft1]\r\nDistinctName=\x81\x40\r\n")
        << QByteArray("[Soft1]\r\nDistinctName=\x81\x40\r\nDisplayName=\r\nBuild=84\r\nVersion=1.20\r\n"
                      "Update=2026/05/06\r\nGetAt=\r\n")
        << QByteArray();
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
    QTest::newRow("names given instead")
        << QStringLiteral("Two\nLines") << QStringLiteral("1.2.0.84")
        << QStringList{QStringLiteral("--distinct"), QStringLiteral("One"), QStringLiteral("--display"),
                       QStringLiteral("One")}
        << QByteArray()
        << QByteArray("[Soft1]\r\nDistinctName=One\r\nDisplayName=One\r\nBuild=84\r\nVersion=1.20\r\nUpdate=\r\n"
                      "GetAt=\r\n");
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
    content.block = QStringLiteral("041103A4");
    content.strings = {{QStringLiteral("ProductName"), productName}, {QStringLiteral("FileVersion"), fileVersion}};
    const QString executable = path(QStringLiteral("app.exe"));
    writeBytes(executable, writePeImage(PeKind::Pe32Plus, writeVersionInfo(content)).bytes);
    writeBytes(path(QStringLiteral("a.inf")), "[Soft1]\r\nDistinctName=\r\n");

    const Run result = run(QStringList{QStringLiteral("fill"), QStringLiteral("a.inf"), QStringLiteral("1"),
                                       QStringLiteral("--from"), executable} +
                           options);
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
                      "Build=5\r\nVersion=1.100\r\nUpdate=\r\nGetAt=\r\n")
        << QByteArray() << 0;
    QTest::newRow("strings in another block only")
        << QStringLiteral("english_only") << before
        << QByteArray(": no ProductName in block 041103A4 of its version resource; nothing written\n") << 1;
    QTest::newRow("no version resource") << QStringLiteral("no_version") << before
                                         << QByteArray(": no readable version resource; nothing written\n") << 1;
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

void TestCli::helpForEveryCommand_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"show", "set", "fill", "notice", "info", "check"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestCli::helpForEveryCommand() {
    QFETCH(QString, command);
    const Run result = run({command, QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith("Usage: qrvl-inf " + command.toLatin1() + " FILE"));
    QCOMPARE(result.err, QByteArray());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
