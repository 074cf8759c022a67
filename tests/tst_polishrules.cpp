/*
 * Checks, row by row, the pure rules behind the main window: the recent-files list, what a dropped
 * file does, which editor field a key belongs to, notice rows, path problems, notice text and item
 * row captions. Each rule has a _data slot that declares typed columns and adds named rows, and
 * QtTest runs the slot of the same name once per row. That slot fetches the row with QFETCH and
 * compares the rule's result to the expected column with QTEST or QCOMPARE. Only the path rule
 * touches the disk, in a fresh temporary folder for each row.
 */
#include "app/DropUse.h"
#include "app/RecentFiles.h"
#include "editor/EditorField.h"
#include "editor/FieldInput.h"
#include "editor/ItemRows.h"
#include "editor/PathProblem.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// The window-free rules behind the main window's daily conveniences.
class TestPolishRules : public QObject {
    Q_OBJECT
private slots:
    void recentFiles_data();
    void recentFiles();
    void dropUse_data();
    void dropUse();
    void editorField_data();
    void editorField();
    void noticeRowHoldsKey_data();
    void noticeRowHoldsKey();
    void pathProblem_data();
    void pathProblem();
    void newNoticeText_data();
    void newNoticeText();
    void rowWithDisplayName_data();
    void rowWithDisplayName();
};

// The rows show that the list is newest first, that reopening a listed path moves it to the front
// instead of listing it twice, that the length is capped at RecentFiles::maxCount, and that an
// empty path changes nothing.
void TestPolishRules::recentFiles_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("first") << QStringList{} << QStringLiteral("/a.inf") << QStringList{QStringLiteral("/a.inf")};
    QTest::newRow("newest first") << QStringList{QStringLiteral("/a.inf")} << QStringLiteral("/b.inf")
                                  << QStringList{QStringLiteral("/b.inf"), QStringLiteral("/a.inf")};
    QTest::newRow("listed once") << QStringList{QStringLiteral("/a.inf"), QStringLiteral("/b.inf")}
                                 << QStringLiteral("/b.inf")
                                 << QStringList{QStringLiteral("/b.inf"), QStringLiteral("/a.inf")};
    // Fills the list to capacity with /1.inf up to /maxCount.inf, so one more open must push an
    // entry out.
    QStringList full;
    for (int n = 1; n <= RecentFiles::maxCount; ++n)
        full << QStringLiteral("/%1.inf").arg(n);
    // With n full entries the expected list is /new.inf followed by the first n-1 old ones, so the
    // last, oldest entry is the one dropped and the length stays n.
    QTest::newRow("oldest drops out") << full << QStringLiteral("/new.inf")
                                      << (QStringList{QStringLiteral("/new.inf")} + full.mid(0, full.size() - 1));
    QTest::newRow("empty path") << QStringList{QStringLiteral("/a.inf")} << QString()
                                << QStringList{QStringLiteral("/a.inf")};
}

void TestPolishRules::recentFiles() {
    QFETCH(QStringList, before);
    QFETCH(QString, opened);
    // QTEST compares the returned list with the "after" column of the current row.
    QTEST(RecentFiles::withOpened(before, opened), "after");
}

// The .inf suffix is matched case-insensitively and only at the end of the name, and it means Open
// wherever the drop lands. Any other file is AutoFill only over the soft editor and None
// elsewhere.
void TestPolishRules::dropUse_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("overSoftEditor");
    QTest::addColumn<int>("use");
    QTest::newRow("inf anywhere") << QStringLiteral("/x/update.inf") << false << int(DropUse::Open);
    QTest::newRow("INF on the editor") << QStringLiteral("/x/UPDATE.INF") << true << int(DropUse::Open);
    QTest::newRow("executable on the editor") << QStringLiteral("/x/app.exe") << true << int(DropUse::AutoFill);
    QTest::newRow("executable elsewhere") << QStringLiteral("/x/app.exe") << false << int(DropUse::None);
    QTest::newRow("inf only in the middle") << QStringLiteral("/x/a.inf.txt") << false << int(DropUse::None);
}

void TestPolishRules::dropUse() {
    QFETCH(QString, path);
    QFETCH(bool, overSoftEditor);
    // The enum is cast to int because the "use" column is declared int, and QTEST needs both sides
    // to have the same type.
    QTEST(int(::dropUse(path, overSoftEditor)), "use");
}

// In the Info section, "version" matches InfoVersion despite its case, and unknown keys give None.
// In an item section, Version and Build match in any case, but a numbered Notice key counts only
// when it is spelled "Notice", and an empty key, a whole line, gives None.
void TestPolishRules::editorField_data() {
    QTest::addColumn<bool>("info");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("field");
    QTest::newRow("Info Version") << true << QByteArray("version") << int(EditorField::InfoVersion);
    QTest::newRow("Info notice") << true << QByteArray("Notice") << int(EditorField::InfoNotice);
    QTest::newRow("Info, unknown key") << true << QByteArray("Software") << int(EditorField::None);
    QTest::newRow("soft Version") << false << QByteArray("Version") << int(EditorField::Version);
    QTest::newRow("soft build, other case") << false << QByteArray("BUILD") << int(EditorField::Build);
    QTest::newRow("soft notice key") << false << QByteArray("Notice12") << int(EditorField::Notices);
    QTest::newRow("notice in another case is no notice") << false << QByteArray("notice12") << int(EditorField::None);
    QTest::newRow("whole line") << false << QByteArray() << int(EditorField::None);
    QTest::newRow("DownGrade") << false << QByteArray("DownGrade") << int(EditorField::DownGrade);
}

void TestPolishRules::editorField() {
    QFETCH(bool, info);
    QFETCH(QByteArray, key);
    QTEST(int(editorFieldOf(info, key)), "field");
}

// A target of "0" is shown holding the plain Notice key. A numbered target, after blanks are
// trimmed, holds only the key with exactly that number, so "12" does not hold Notice1, and a
// non-notice key is never held.
void TestPolishRules::noticeRowHoldsKey_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("holds");
    QTest::newRow("every build") << QByteArray("0") << QByteArray("Notice") << true;
    QTest::newRow("one build") << QByteArray("12") << QByteArray("Notice12") << true;
    QTest::newRow("blanks around") << QByteArray(" 12 ") << QByteArray("Notice12") << true;
    QTest::newRow("other build") << QByteArray("12") << QByteArray("Notice1") << false;
    QTest::newRow("no notice key") << QByteArray("0") << QByteArray("Build") << false;
}

void TestPolishRules::noticeRowHoldsKey() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, key);
    QTEST(::noticeRowHoldsKey(target, key), "holds");
}

// An empty "said" means no problem is expected. Otherwise it holds the exact text pathProblem must
// return for a missing path, a path below a file, a folder, or something that is not a regular
// file.
void TestPolishRules::pathProblem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("file") << QStringLiteral("update.inf") << QString();
    QTest::newRow("nothing named") << QString() << QString();
    QTest::newRow("missing") << QStringLiteral("missing.inf") << QStringLiteral("ファイルがありません");
    QTest::newRow("under a file") << QStringLiteral("update.inf/x.inf") << QStringLiteral("ファイルがありません");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("フォルダーです");
    QTest::newRow("pipe") << QStringLiteral("pipe") << QStringLiteral("ファイルではありません");
}

void TestPolishRules::pathProblem() {
    QFETCH(QString, name);
    QFETCH(QString, said);
    // Each row builds its own temporary folder holding a regular file, a folder and a named pipe,
    // which the rows' names then point at.
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("update.inf")), "[Info]\r\n");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // mkfifo makes the pipe, a path that exists but is neither a file nor a folder. The test stops
    // here if it cannot be made.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600) == 0);
    // An empty name is passed as a null QString instead of being joined to the folder path, so the
    // "nothing named" row tests an empty path and not the temporary folder itself.
    const std::optional<QString> problem = ::pathProblem(name.isEmpty() ? QString() : dir.filePath(name));
    // The two comparisons complement each other: the first checks the wording, and the second
    // catches a problem returned with empty text on a row that expects none.
    QCOMPARE(problem.value_or(QString()), said);
    QCOMPARE(problem.has_value(), !said.isEmpty());
}

// The test compares has_value() with "refused", so newNoticeText returns a value exactly when it
// turns the text down. Text made only of blanks is refused, while text with blanks around it is
// accepted.
void TestPolishRules::newNoticeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("blanks") << QStringLiteral("   ") << true;
    QTest::newRow("tab") << QStringLiteral("\t") << true;
    QTest::newRow("text") << QStringLiteral(" fixed ") << false;
    // A full-width space says nothing either, for the command line and the window alike.
    QTest::newRow("full-width space") << QStringLiteral("　") << true;
}

void TestPolishRules::newNoticeText() {
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(FieldInput::newNoticeText(text).has_value(), refused);
}

// The DisplayName is appended after an em dash only when it differs from the name after the row's
// number. An equal name, a null one or one of blanks only leaves the row as it is.
void TestPolishRules::rowWithDisplayName_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("shown");
    QTest::newRow("other DisplayName") << QStringLiteral("1. YamadaTool") << QStringLiteral("山田ツール217号")
                                       << QStringLiteral("1. YamadaTool — 山田ツール217号");
    QTest::newRow("same name") << QStringLiteral("2. App") << QStringLiteral("App") << QStringLiteral("2. App");
    QTest::newRow("none") << QStringLiteral("3. App") << QString() << QStringLiteral("3. App");
    QTest::newRow("blanks only") << QStringLiteral("3. App") << QStringLiteral("  ") << QStringLiteral("3. App");
}

void TestPolishRules::rowWithDisplayName() {
    QFETCH(QString, row);
    QFETCH(QString, display);
    QTEST(ItemRows::withDisplayName(row, display), "shown");
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI. The .moc include is
// needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPolishRules)
#include "tst_polishrules.moc"
