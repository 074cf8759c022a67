/*
 * Tests the preview window, which shows what a user on a typed build would be told by the
 * update-info file open in the main window. Each test gets a fresh fixture with a sample file
 * open. It triggers actPreview, types a build into edtUserBuild, and waits until the form is no
 * longer pending. It then checks the text in memPreview. One test turns the window text, the
 * library's notificationsForBuild and the command line's JSON into the same "N notified
 * target=message" lines and compares them. Other tests check that no answer comes while typing
 * goes on, and that a large answer is shown in pieces while the event loop keeps turning.
 */
#include "app/widgets/TfrmPreview.h"
#include "cli/InfCommands.h"
#include "editor/UserNotification.h"
#include "platform/IniDocument.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The preview of what a user on build X is told, from the file as saved.
class TestMainWindowPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsWhatAUserOnABuildIsTold_data();
    void showsWhatAUserOnABuildIsTold();
    void readsTheFileAsSaved();
    void notANumberSaysSo();
    void windowCommandLineAndLibraryAgree_data();
    void windowCommandLineAndLibraryAgree();
    void answersOnceTypingPauses();
    void aLargeAnswerIsShownWholeWhileTheWindowWorks();

private:
    // Returns null if the action made no form named frmPreview, and callers QVERIFY the result.
    // The build field is cleared so that later typing makes up the whole build.
    TfrmPreview* openPreview() {
        fx->form->findChild<QAction*>(QStringLiteral("actPreview"))->trigger();
        auto* preview = fx->form->findChild<TfrmPreview*>(QStringLiteral("frmPreview"));
        if (preview)
            preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild"))->clear();
        return preview;
    }
    // Types the build and waits for the answer, which comes once typing pauses. Key
    // clicks give ASCII only; an input method's characters arrive as inserted text.
    [[nodiscard]] static bool typeBuild(TfrmPreview* preview, const QString& build) {
        auto* edit = preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild"));
        for (const QChar c : build) {
            // ASCII goes through key clicks. Anything else, such as the full-width space U+3000 in
            // one data row, is inserted as text.
            if (c.unicode() < 0x80)
                QTest::keyClicks(edit, QString(c));
            else
                edit->insert(QString(c));
        }
        // Returns false if the answer has not come within 30 seconds, and every caller wraps the
        // call in QVERIFY.
        return QTest::qWaitFor([preview] { return !preview->isPending(); }, 30000);
    }

    // Created in init and destroyed in cleanup, so no window state carries from one test to the
    // next.
    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// Soft1 (build 120) has a notice for all builds and one for build 110. Soft2 is a version down to
// 100. Soft3 is build 110. The CRLF bytes are compared exactly after a preview to show the preview
// never writes the file.
const QByteArray sample = "[Info]\r\nVersion=6\r\n"
                          "[Soft1]\r\nDistinctName=App\r\nBuild=120\r\nNotice=Fixes a crash#rat start\r\n"
                          "Notice110=Your settings are kept\r\n"
                          "[Soft2]\r\nDistinctName=Old\r\nBuild=100\r\nDownGrade=1\r\nNotice=Back to 100\r\n"
                          "[Soft3]\r\nDistinctName=Same\r\nBuild=110\r\n";
} // namespace

// The path written here stays in file, so later steps can read the bytes back or overwrite them.
void TestMainWindowPreview::init() {
    fx = std::make_unique<MainWindowFixture>();
    fx->start();
    file = fx->writeInf(sample);
    fx->open(file);
}

void TestMainWindowPreview::cleanup() {
    fx.reset();
}

// Each string in shown must appear in the preview and each in notNotShown must not. In the
// expected text, "#r" in Soft1's notice splits it over two indented lines.
void TestMainWindowPreview::showsWhatAUserOnABuildIsTold_data() {
    QTest::addColumn<QString>("build");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");
    QTest::newRow("build 110")
        << QStringLiteral("110")
        << QStringList{QStringLiteral("1. App (ビルド 120)\n    通知されます\n"
                                      "    お知らせ (すべてのビルド向け)：\n        Fixes a crash\n        at start\n"
                                      "    お知らせ (ビルド 110 向け)：\n        Your settings are kept\n"),
                       QStringLiteral("2. Old (ビルド 100、バージョンダウン)\n    通知されます\n"
                                      "    お知らせ (すべてのビルド向け)：\n        Back to 100\n"),
                       QStringLiteral("3. Same (ビルド 110)\n    通知されません (同じビルドです)\n")}
        << QStringList{};
    // Typed builds are read as the entry editor reads them.
    QTest::newRow("build in hexadecimal")
        << QStringLiteral("0x6E") << QStringList{QStringLiteral("3. Same (ビルド 110)\n    通知されません")}
        << QStringList{};
    // The trailing full-width space makes the input not an integer, so the integer prompt shows
    // and no entry named App is listed.
    QTest::newRow("a full-width space after the build")
        << QStringLiteral("110\u3000") << QStringList{QStringLiteral("ビルド番号を整数で入力してください。")}
        << QStringList{QStringLiteral("App")};
    // For build 50, Soft3 (110) is notified with no notices, because Notice110 applies only to a
    // user on build 110.
    QTest::newRow("build 50") << QStringLiteral("50")
                              << QStringList{QStringLiteral("3. Same (ビルド 110)\n    通知されます\n"
                                                            "    お知らせはありません\n")}
                              << QStringList{QStringLiteral("Your settings are kept")};
}

void TestMainWindowPreview::showsWhatAUserOnABuildIsTold() {
    QFETCH(QString, build);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // The answer area must be read-only, so the author cannot edit it.
    QVERIFY(preview->findChild<QPlainTextEdit*>(QStringLiteral("memPreview"))->isReadOnly());
    QVERIFY(typeBuild(preview, build));
    for (const QString& text : shown)
        QVERIFY2(preview->previewText().contains(text), qPrintable(preview->previewText()));
    for (const QString& text : notShown)
        QVERIFY2(!preview->previewText().contains(text), qPrintable(preview->previewText()));
    // Showing a preview leaves the file byte for byte as written.
    QCOMPARE(readBytes(file), sample);
}

// Each number typed reads the file as it stands, so a save made meanwhile shows.
void TestMainWindowPreview::readsTheFileAsSaved() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(typeBuild(preview, QStringLiteral("110")));
    QVERIFY(preview->previewText().contains(QStringLiteral("3. Same (ビルド 110)\n    通知されません")));

    // Soft3's build becomes 111 on disk. The same typed 110 now shows Soft3 as notified, which
    // only happens if the file is read again for this number.
    writeBytes(file, QByteArray(sample).replace("Build=110", "Build=111"));
    // Without clearing, the second typing would make the build 110110.
    preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild"))->clear();
    QVERIFY(typeBuild(preview, QStringLiteral("110")));
    QVERIFY2(preview->previewText().contains(QStringLiteral("3. Same (ビルド 111)\n    通知されます\n")),
             qPrintable(preview->previewText()));
}

void TestMainWindowPreview::notANumberSaysSo() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    // Before anything is typed, the form asks for input. A lone "-" is not an integer.
    QVERIFY(preview->previewText().contains(QStringLiteral("入力してください")));
    QVERIFY(typeBuild(preview, QStringLiteral("-")));
    QVERIFY(preview->previewText().contains(QStringLiteral("整数")));
}

namespace {

// Soft1 with a notice for every build and one each for builds 89 to 91; Soft2, a version
// down, with its notice for every build spelt Notice0.
const QByteArray agreement = "[Info]\r\nVersion=6\r\n"
                             "[Soft1]\r\nDistinctName=App\r\nBuild=90\r\nNotice=for all\r\n"
                             "Notice89=for 89\r\nNotice90=for 90\r\nNotice91=for 91\r\n"
                             "[Soft2]\r\nDistinctName=Back\r\nBuild=89\r\nDownGrade=1\r\nNotice0=back\r\n";

QString latin1(const char* text) {
    return QString::fromLatin1(text);
}

// For example, told(2, false) gives "2 not notified".
QString told(int entry, bool notified) {
    return QString::number(entry) + latin1(notified ? " notified" : " not notified");
}

// Each entry as "N notified target=message ..." or "N not notified".
QStringList fromLibrary(qint32 build) {
    QStringList entries;
    for (const UserNotification& entry : notificationsForBuild(IniDocument::parse(agreement), build)) {
        QString line = told(entry.entry, entry.notified);
        for (const NoticeLine& notice : entry.notices)
            line += QLatin1Char(' ') + QString::fromLatin1(notice.target + '=' + notice.message);
        entries << line;
    }
    return entries;
}

// Rebuilds the library's form from the preview text. An "N. " line starts an entry. Status lines
// add "notified" or "not notified". A header for all builds adds " 0=", and a per-build header
// adds " B=". Each eight-space line adds its text with no separator. Every other line kind relies
// on an entry line having come first, because it appends to entries.last().
QStringList fromWindowText(const QString& text) {
    static const QRegularExpression entryLine(QStringLiteral("^(\\d+)\\. "));
    static const QRegularExpression forBuild(QStringLiteral("^    お知らせ \\(ビルド (\\d+) 向け\\)："));
    QStringList entries;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const auto match = entryLine.match(line); match.hasMatch())
            entries << match.captured(1);
        else if (line == QStringLiteral("    通知されます"))
            entries.last() += QStringLiteral(" notified");
        else if (line.startsWith(QStringLiteral("    通知されません")))
            entries.last() += QStringLiteral(" not notified");
        else if (line == QStringLiteral("    お知らせ (すべてのビルド向け)："))
            entries.last() += QStringLiteral(" 0=");
        else if (const auto build = forBuild.match(line); build.hasMatch())
            entries.last() += QLatin1Char(' ') + build.captured(1) + QLatin1Char('=');
        else if (line.startsWith(QStringLiteral("        ")))
            entries.last() += line.mid(8);
    }
    return entries;
}

// Runs "preview PATH --build N --json". On a nonzero exit it returns the error output as the only
// element, so the QCOMPARE failure shows it.
QStringList fromCommandLine(const QString& path, qint32 build) {
    InfCommands commands;
    if (commands.run({QStringLiteral("preview"), path, QStringLiteral("--build"), QString::number(build),
                      QStringLiteral("--json")}) != 0)
        return {QString::fromUtf8(commands.err())};
    QStringList entries;
    for (const QJsonValue entry :
         QJsonDocument::fromJson(commands.out()).object()[QStringLiteral("entries")].toArray()) {
        QString line = told(entry[QStringLiteral("number")].toInt(), entry[QStringLiteral("notified")].toBool());
        for (const QJsonValue notice : entry[QStringLiteral("notices")].toArray())
            line += QLatin1Char(' ') + notice[QStringLiteral("build")].toString() + QLatin1Char('=') +
                    notice[QStringLiteral("text")].toString();
        entries << line;
    }
    return entries;
}

} // namespace

// Soft1 is build 90 and Soft2 is a version down to 89. At 0 and 88 both are notified, and Soft1
// has only its notice for all builds. At 89, Soft1 adds the "for 89" notice and Soft2, the same
// build, is not told. At 90 and 91, Soft1 is not told, so "for 91" never shows, and Soft2 is told.
void TestMainWindowPreview::windowCommandLineAndLibraryAgree_data() {
    QTest::addColumn<int>("build");
    QTest::addColumn<QStringList>("expected");
    const QString forAll = latin1(" 0=for all");
    const QString back = latin1(" 0=back");
    QTest::newRow("0") << 0 << QStringList{told(1, true) + forAll, told(2, true) + back};
    QTest::newRow("88") << 88 << QStringList{told(1, true) + forAll, told(2, true) + back};
    QTest::newRow("89") << 89 << QStringList{told(1, true) + forAll + latin1(" 89=for 89"), told(2, false)};
    QTest::newRow("90") << 90 << QStringList{told(1, false), told(2, true) + back};
    QTest::newRow("91") << 91 << QStringList{told(1, false), told(2, true) + back};
}

// The rule is the library's; the window and qrvl-inf preview only word it.
void TestMainWindowPreview::windowCommandLineAndLibraryAgree() {
    QFETCH(int, build);
    QFETCH(QStringList, expected);
    QCOMPARE(fromLibrary(build), expected);
    // The window and the command line both read this one path, so all three forms come from the
    // same bytes.
    const QString path = fx->writeInf(agreement, QStringLiteral("agreement.inf"));
    fx->open(path);
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    QVERIFY(typeBuild(preview, QString::number(build)));
    QCOMPARE(fromWindowText(preview->previewText()), expected);
    QCOMPARE(fromCommandLine(path, build), expected);
}

// Typing a number never waits for the file: the keys change nothing shown, and the file
// is read once, for the whole number, after typing pauses.
void TestMainWindowPreview::answersOnceTypingPauses() {
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    auto* shown = preview->findChild<QPlainTextEdit*>(QStringLiteral("memPreview"));
    int changes = 0;
    connect(shown, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    // Key clicks are sent without waiting, so the whole of "1105" is typed before the event loop
    // gets a pause.
    QTest::keyClicks(preview->findChild<QLineEdit*>(QStringLiteral("edtUserBuild")), QStringLiteral("1105"));
    // Zero changes proves no intermediate build, such as 1 or 11, was answered while typing.
    QCOMPARE(changes, 0);
    QVERIFY(preview->isPending());
    QVERIFY(QTest::qWaitFor([preview] { return !preview->isPending(); }, 30000));
    // User build 1105 is newer than Soft3's 110, so Soft3 is not told and the old-build reason
    // shows.
    QVERIFY2(preview->previewText().contains(QStringLiteral("3. Same (ビルド 110)\n    通知されません (古いビルド")),
             qPrintable(preview->previewText()));
    // A note that the file is being read, then the answer for 1105 alone.
    QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
    // After the answer, the form's cursor is back to the arrow.
    QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
}

// Every section is build 5 with a notice for all builds. Typing 1 therefore notifies each one, and
// each takes four lines, so 4000 × 4 = 16000 newlines are expected.
void TestMainWindowPreview::aLargeAnswerIsShownWholeWhileTheWindowWorks() {
    // 4,000 entries of four lines each: far more than one piece of the answer.
    QByteArray bytes = "[Info]\r\nVersion=6\r\n";
    for (int n = 1; n <= 4000; ++n)
        bytes += "[Soft" + QByteArray::number(n) + "]\r\nDistinctName=App" + QByteArray::number(n) +
                 "\r\nBuild=5\r\nNotice=For everyone\r\n";
    fx->open(fx->writeInf(bytes));
    TfrmPreview* preview = openPreview();
    QVERIFY(preview);
    auto* shown = preview->findChild<QPlainTextEdit*>(QStringLiteral("memPreview"));
    int changes = 0;
    connect(shown, &QPlainTextEdit::textChanged, [&changes] { ++changes; });
    // Turns of the event loop after the answer began to show (the note that the file is
    // being read is the first change) and before it was whole.
    int turnsWhileShowing = 0;
    QTimer ticker;
    // A zero-interval timer fires on each turn of the event loop. A turn is counted only if part
    // of the answer has shown (at least two changes) and the form is still pending.
    connect(&ticker, &QTimer::timeout, [&] { turnsWhileShowing += changes >= 2 && preview->isPending() ? 1 : 0; });
    ticker.start(0);
    QVERIFY(typeBuild(preview, QStringLiteral("1")));
    const QString text = preview->previewText();
    QCOMPARE(text.count(QLatin1Char('\n')), 4000 * 4);
    QVERIFY(text.startsWith(QStringLiteral("1. App1 (ビルド 5)\n    通知されます\n")));
    QVERIFY(text.endsWith(QStringLiteral("4000. App4000 (ビルド 5)\n    通知されます\n"
                                         "    お知らせ (すべてのビルド向け)：\n        For everyone\n")));
    // At least one such turn shows the answer arrived in pieces while the event loop ran.
    QVERIFY2(turnsWhileShowing > 0, qPrintable(QString::number(changes)));
}

// Supplies main, which creates the application and runs every private slot as a test.
QTEST_MAIN(TestMainWindowPreview)
#include "tst_mainwindow_preview.moc"
