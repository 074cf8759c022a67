/*
 * Runs the built qrvl-inf binary on an INF file in a fresh temporary directory, then checks its
 * stdout, its stderr, its exit status and the file's bytes afterwards. Each row of command_data
 * gives the arguments, the bytes written before the run and the bytes expected after it, so a
 * refused command must leave the bytes as they were. The expected statuses are 0 on success, 1
 * when the file or the entry rules out the change, 2 for bad arguments and 3 for a dry run.
 * heldFileFailsAfterTheWait holds the file's lock from the test process, and help checks each
 * command's usage text and its line in the top-level help.
 */
#include "support/Fixtures.h"
#include "support/LockHolder.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

// qrvl-inf remove, copy, move and renumber as a script runs them: the built binary,
// its output, its exit status and the file's bytes before and after.
class TestCliEntries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void command_data();
    void command();
    void heldFileFailsAfterTheWait_data();
    void heldFileFailsAfterTheWait();
    void help_data();
    void help();

private:
    using Run = ToolRun;
    Run run(const QStringList& args) const;
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // init recreates this before every data row, so each row starts in an empty directory and the
    // file-list check in command sees only what that row's run left.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The tool under test. Its path comes from the QRVL_INF_BINARY macro, which is set outside this
// file.
const QString inf = QStringLiteral(QRVL_INF_BINARY);

const QByteArray info = "[Info]\r\nVersion=6\r\n\r\n";
const QByteArray one = "[Soft1]\r\nDistinctName=One\r\nBuild=1\r\n\r\n";
// The lower-case name and the trailing comment let the rows show that renumbering rewrites only
// the digits and keeps the rest of the header line.
const QByteArray two = "[soft2] ; two\r\nDistinctName=Two\r\nNotice=x\r\n\r\n";
// There is no blank line at the end, which is why a copy appended after it starts with an extra
// CRLF.
const QByteArray three = "[Soft3]\r\nDistinctName=Three\r\n";
const QByteArray file = info + one + two + three;

} // namespace

void TestCliEntries::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Hands runTool the temporary directory, so the relative name a.inf in each row's arguments
// reaches the file the test wrote.
TestCliEntries::Run TestCliEntries::run(const QStringList& args) const {
    return runTool(inf, args, m_dir->path());
}

void TestCliEntries::command_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");
    QTest::addColumn<int>("status");

    // Removing entry 1 shifts every later entry down one number: [soft2] becomes [soft1] and
    // [Soft3] becomes [Soft2], and each header keeps its case and its comment.
    QTest::newRow("remove the first") << cmd({"remove", "a.inf", "1"}) << file
                                      << info + "[soft1] ; two\r\nDistinctName=Two\r\nNotice=x\r\n\r\n"
                                                "[Soft2]\r\nDistinctName=Three\r\n"
                                      << QByteArray() << QByteArray() << 0;
    QTest::newRow("remove by name") << cmd({"remove", "a.inf", "--name", "Two"}) << file
                                    << info + one + "[Soft2]\r\nDistinctName=Three\r\n"
                                    << QByteArray() << QByteArray() << 0;
    QTest::newRow("remove the last") << cmd({"remove", "a.inf", "3"}) << file << info + one + two << QByteArray()
                                     << QByteArray() << 0;
    QTest::newRow("remove: no such entry") << cmd({"remove", "a.inf", "4"}) << file << file << QByteArray()
                                           << QByteArray("a.inf: there is no entry 4 (the file has 3)") << 1;
    QTest::newRow("remove: no such name") << cmd({"remove", "a.inf", "--name", "Four"}) << file << file << QByteArray()
                                          << QByteArray("no entry has the DistinctName \"Four\"") << 1;
    // A second [Soft1] further down makes removing entry 1 fail with status 1, and the expected
    // bytes are the input unchanged.
    QTest::newRow("remove: a later section would take the entry's place")
        << cmd({"remove", "a.inf", "1"}) << file + "[Soft1]\r\nDistinctName=Old\r\n"
        << file + "[Soft1]\r\nDistinctName=Old\r\n"
        << QByteArray() << QByteArray("a second section [Soft1] further on would take the place of entry 1") << 1;
    QTest::newRow("remove --dry-run: a diff, nothing written")
        << cmd({"remove", "a.inf", "3", "--dry-run"}) << file << file
        << QByteArray("--- a.inf\n+++ a.inf\n@@ -9,5 +9,3 @@\n DistinctName=Two\n Notice=x\n \n-[Soft3]\n"
                      "-DistinctName=Three\n")
        << QByteArray() << 3;
    QTest::newRow("remove: no entry given") << cmd({"remove", "a.inf"}) << file << file << QByteArray()
                                            << QByteArray("give the entry as a number or --name NAME") << 2;

    // The copy takes the next free number, 4. Its DistinctName gets the suffix のコピー, written to
    // the file through sjis, and the source's other keys come with it. The header is written as
    // [Soft4] without the source's comment, and only the number goes to stdout.
    QTest::newRow("copy: a new last entry, its number printed")
        << cmd({"copy", "a.inf", "2"}) << file
        << file + "\r\n[Soft4]\r\nDistinctName=Two" + sjis(QStringLiteral("のコピー")) + "\r\nNotice=x\r\n"
        << QByteArray("4\n") << QByteArray() << 0;
    QTest::newRow("copy by a Japanese name")
        << cmd({"copy", "a.inf", "--name", "表"})
        << info + "[Soft1]\r\nDistinctName=" + sjis(QStringLiteral("表")) + "\r\n"
        << info + "[Soft1]\r\nDistinctName=" + sjis(QStringLiteral("表")) +
               "\r\n\r\n[Soft2]\r\nDistinctName=" + sjis(QStringLiteral("表のコピー")) + "\r\n"
        << QByteArray("2\n") << QByteArray() << 0;
    // The dry-run diff shows the new name as UTF-8 text, while the written file would hold sjis
    // bytes. No entry number is printed.
    QTest::newRow("copy --dry-run prints no number") << cmd({"copy", "a.inf", "3", "--dry-run"}) << file << file
                                                     << "--- a.inf\n+++ a.inf\n@@ -11,3 +11,6 @@\n \n [Soft3]\n"
                                                        " DistinctName=Three\n+\n+[Soft4]\n+DistinctName=Three" +
                                                            QStringLiteral("のコピー").toUtf8() + "\n"
                                                     << QByteArray() << 3;
    // With only entries 1 and 3 present, the copy takes the free number 2. Stderr notes that this
    // brings back the entries up to 3, and the status is still 0.
    QTest::newRow("copy that fills a gap says what it brings back")
        << cmd({"copy", "a.inf", "1"}) << info + one + "[Soft3]\r\nDistinctName=Three\r\n"
        << info + one + "[Soft3]\r\nDistinctName=Three\r\n\r\n[Soft2]\r\nDistinctName=One" +
               sjis(QStringLiteral("のコピー")) + "\r\nBuild=1\r\n"
        << QByteArray("2\n") << QByteArray("the copy, entry 2, brings back the entries up to 3") << 0;

    // Moving 3 to 2 swaps the two numbers. Moving 1 to 3 in the next row gives One number 3 and
    // shifts Two and Three down to 1 and 2.
    QTest::newRow("move up one: the two trade numbers")
        << cmd({"move", "a.inf", "3", "--to", "2"}) << file
        << info + one + "[soft3] ; two\r\nDistinctName=Two\r\nNotice=x\r\n\r\n[Soft2]\r\nDistinctName=Three\r\n"
        << QByteArray() << QByteArray() << 0;
    QTest::newRow("move the first to the last")
        << cmd({"move", "a.inf", "--name", "One", "--to", "3"}) << file
        << info + "[Soft3]\r\nDistinctName=One\r\nBuild=1\r\n\r\n[soft1] ; two\r\nDistinctName=Two\r\nNotice=x\r\n\r\n"
                  "[Soft2]\r\nDistinctName=Three\r\n"
        << QByteArray() << QByteArray() << 0;
    // A target beyond the count is status 1, while a missing --to or --to 0 is an argument error
    // with status 2.
    QTest::newRow("move: beyond the last entry")
        << cmd({"move", "a.inf", "1", "--to", "4"}) << file << file << QByteArray()
        << QByteArray("there is no entry 4 (the file has 3)") << 1;
    QTest::newRow("move: --to missing") << cmd({"move", "a.inf", "1"}) << file << file << QByteArray()
                                        << QByteArray("move: --to M is required") << 2;
    QTest::newRow("move: --to no number") << cmd({"move", "a.inf", "1", "--to", "0"}) << file << file << QByteArray()
                                          << QByteArray("--to: \"0\" is no entry number") << 2;

    // Holds entries 1, 5 and 3 in that file order. Renumbering keeps the sections in place and
    // maps the numbers by rank: 1 stays, 3 becomes 2 and 5 becomes 3.
    const QByteArray gapped = info + one + "[Soft5]\r\nDistinctName=Five\r\n[Soft3]\r\nDistinctName=Three\r\n";
    QTest::newRow("renumber closes the gaps")
        << cmd({"renumber", "a.inf"}) << gapped
        << info + one + "[Soft3]\r\nDistinctName=Five\r\n[Soft2]\r\nDistinctName=Three\r\n"
        << QByteArray() << QByteArray() << 0;
    QTest::newRow("renumber: no gap, file untouched")
        << cmd({"renumber", "a.inf"}) << file << file << QByteArray() << QByteArray() << 0;
    QTest::newRow("renumber --dry-run") << cmd({"renumber", "a.inf", "--dry-run"}) << gapped << gapped
                                        << QByteArray("--- a.inf\n+++ a.inf\n@@ -5,7 +5,7 @@\n DistinctName=One\n"
                                                      " Build=1\n \n-[Soft5]\n-DistinctName=Five\n [Soft3]\n"
                                                      "+DistinctName=Five\n+[Soft2]\n DistinctName=Three\n")
                                        << QByteArray() << 3;
    QTest::newRow("renumber takes no entry") << cmd({"renumber", "a.inf", "1"}) << gapped << gapped << QByteArray()
                                             << QByteArray("unexpected argument \"1\"") << 2;
}

void TestCliEntries::command() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errContains);
    QFETCH(int, status);

    const QString file = path(QStringLiteral("a.inf"));
    writeBytes(file, before);
    const Run result = run(args);
    QCOMPARE(result.out, out);
    // An empty errContains means stderr must be empty as a whole, not merely lack some message.
    if (errContains.isEmpty())
        QCOMPARE(result.err, QByteArray());
    else
        QVERIFY2(result.err.contains(errContains), result.err.constData());
    QCOMPARE(result.status, status);
    QCOMPARE(readBytes(file), after);
    // One atomic save: no temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("a.inf")});
}

void TestCliEntries::heldFileFailsAfterTheWait_data() {
    QTest::addColumn<QStringList>("args");
    // Each command runs with --wait, and with any of these waits, 0 included, the held file must
    // end in status 1.
    QTest::newRow("remove") << cmd({"remove", "a.inf", "1", "--wait", "0.2"});
    QTest::newRow("copy") << cmd({"copy", "a.inf", "1", "--wait", "0"});
    QTest::newRow("move") << cmd({"move", "a.inf", "1", "--to", "2", "--wait", "0.1"});
    QTest::newRow("renumber") << cmd({"renumber", "a.inf", "--wait", "0.1"});
}

// Each operation is one save under the file's lock: a held file is left as it was.
void TestCliEntries::heldFileFailsAfterTheWait() {
    QFETCH(QStringList, args);
    const QString name = path(QStringLiteral("a.inf"));
    // The trailing [Soft5] leaves a gap, so renumber has a change to make as well.
    const QByteArray gapped = file + "[Soft5]\r\nDistinctName=Five\r\n";
    writeBytes(name, gapped);
    // Gives the file and the directory fixed modes before the lock is taken. The test stops if
    // either chmod fails.
    QCOMPARE(::chmod(QFile::encodeName(name).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    // holder stays alive until the function returns, so the tool runs while holding() has reported
    // true.
    const LockHolder holder(QFile::encodeName(name));
    QVERIFY(holder.holding());
    const Run result = run(args);
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains("Another program holds the file"), result.err.constData());
    // The bytes must match what was written, so no part of the change reached the file.
    QCOMPARE(readBytes(name), gapped);
}

void TestCliEntries::help_data() {
    QTest::addColumn<QString>("command");
    // One row per command, and the same name is then looked for in the top-level help.
    for (const char* command : {"remove", "copy", "move", "renumber"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestCliEntries::help() {
    QFETCH(QString, command);
    const Run result = run({command, QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    // The usage line must name the command followed by FILE, and the top-level help must list the
    // command indented by two spaces with a space after it.
    QVERIFY(result.out.startsWith("Usage: qrvl-inf " + command.toLatin1() + " FILE"));
    const Run overview = run({QStringLiteral("--help")});
    QVERIFY(overview.out.contains("  " + command.toLatin1() + " "));
}

QTEST_GUILESS_MAIN(TestCliEntries)
#include "tst_cli_entries.moc"
