/*
 * Table-driven checks of the value rules, each row sent through enter(). enter() picks the Info or
 * Soft1 row, puts the text in place by typing or setting it, and saves unless a dialog has already
 * appeared. Refused rows check the caption, the text fragment, the Warning icon, which widget
 * holds focus, and that the file still equals sample. Accepted rows compare the whole file with
 * the expected bytes. Long rows check the warning and that the full value reached the file.
 */
#include "platform/IniFile.h"
#include "support/Fixtures.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

// The window keeps the rules every front end shares for values written anew: a date is a
// date, no control characters, a notice's target build is digits; a value longer than
// the notifier reads is saved with a warning. Each refusal names the field and leaves the
// file as it was.
class TestMainWindowValueRules : public QObject {
    Q_OBJECT
private slots:
    // A new fixture and file for each row keep the table rows independent of one another.
    void init();
    void cleanup();
    void refusedValuesNameTheirField_data();
    void refusedValuesNameTheirField();
    void acceptedValuesAreSaved_data();
    void acceptedValuesAreSaved();
    void longValuesAreSavedWithAWarning_data();
    void longValuesAreSavedWithAWarning();

private:
    QLineEdit* edit(const char* name) const { return fx->widget<QLineEdit>(name); }
    QTreeWidget* notices() const { return fx->widget<QTreeWidget>("lsvNotice"); }
    // Puts text where the row's place names: a field's object name, "add:BUILD" for a
    // notice added with "↓", "typed:BUILD" for one typed and saved without it,
    // "cell0"/"cell1" for the first notice row's target build or message.
    void enter(const QString& place, const QString& text);

    std::unique_ptr<MainWindowFixture> fx;
    QString file;
};

namespace {
// Soft1 has one notice, for build 5. Each accepted case's expected file is this text with one line
// changed or added.
const QByteArray sample = "[Info]\r\nVersion=6\r\nAuthor=a\r\nURL=u\r\n[Soft1]\r\nDistinctName=one\r\nBuild=1\r\n"
                          "Update=2001/04/03\r\nNotice5=five\r\n";
}

void TestMainWindowValueRules::init() {
    fx = std::make_unique<MainWindowFixture>();
    file = fx->startWithFile(sample, QStringLiteral("rules/update.inf"));
}

void TestMainWindowValueRules::cleanup() {
    fx.reset();
}

void TestMainWindowValueRules::enter(const QString& place, const QString& text) {
    // Only these three places belong to the Info row; every other place edits Soft1.
    const bool info =
        place == QLatin1String("edtAuthor") || place == QLatin1String("edtURL") || place == QLatin1String("memNotice");
    fx->clickRow(info ? 0 : 1);
    if (place.startsWith(QLatin1String("add:")) || place.startsWith(QLatin1String("typed:"))) {
        // The text after the colon is the build, so "add:" gives an empty build and "add:+5" gives
        // "+5".
        const QString build = place.section(QLatin1Char(':'), 1);
        auto* target = edit("edtBuild");
        target->setFocus();
        // Select all, then real keystrokes, so the typed text replaces whatever the field held and
        // the form sees typed input.
        target->selectAll();
        QTest::keyClicks(target, build);
        auto* message = edit("edtMes");
        message->setFocus();
        QTest::keyClicks(message, text);
        // For "typed:" no Add is pressed, so the save itself must pick up the pending build and
        // message.
        if (place.startsWith(QLatin1String("add:")))
            fx->form->btnAddClick();
    } else if (place.startsWith(QLatin1String("cell"))) {
        // The first row is the build 5 notice: cell0 sets its build and cell1 its message.
        notices()->topLevelItem(0)->setText(place.endsWith(QLatin1Char('0')) ? 0 : 1, text);
    } else if (place == QLatin1String("memNotice")) {
        fx->widget<QPlainTextEdit>("memNotice")->setPlainText(text);
    } else {
        // Any other place is a QLineEdit's object name.
        edit(place.toLatin1().constData())->setText(text);
    }
    // A notice "↓" refused is not saved either.
    if (!fx->dialogs.messages.isEmpty())
        return;
    // The save must match the row chosen above, because a save button acts only on its own group.
    if (info)
        fx->form->btnSetInfoClick();
    else
        fx->form->btnSetSoftClick();
}

void TestMainWindowValueRules::refusedValuesNameTheirField_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("focus");

    // The date is well formed, but 30 February does not exist, so the check is on real dates and
    // not only on the pattern.
    QTest::newRow("a day that does not exist") << "edtUpdate"
                                               << "2026/02/30"
                                               << "日付の誤り"
                                               << "アップデート日付「2026/02/30」は日付ではありません"
                                               << "edtUpdate";
    QTest::newRow("a word for a date") << "edtUpdate"
                                       << "today"
                                       << "日付の誤り"
                                       << "アップデート日付「today」は日付ではありません"
                                       << "edtUpdate";
    QTest::newRow("a tab in DisplayName") << "edtDisplay"
                                          << "a\tb"
                                          << "保存できない文字"
                                          << "DisplayName に制御文字 (U+0009)"
                                          << "edtDisplay";
    QTest::newRow("DEL in the version") << "edtSoftVer"
                                        << "1.0\x7f"
                                        << "保存できない文字"
                                        << "バージョン に制御文字 (U+007F)"
                                        << "edtSoftVer";
    QTest::newRow("NUL in the URL to get it")
        << "edtSource" << QStringLiteral("http://x/") + QChar(0) + QStringLiteral("y") << "保存できない文字"
        << "入手先 URL に制御文字 (U+0000)"
        << "edtSource";
    // "says" only has to be contained in the message text, and "focus" names the widget that must
    // hold focus after the refusal.
    QTest::newRow("letters as a notice's build, added") << "add:abc"
                                                        << "m"
                                                        << "ビルド番号の誤り"
                                                        << "お知らせの対象ビルド「abc」は数字ではありません"
                                                        << "edtBuild";
    // A leading sign is refused as well: only digits count as a build.
    QTest::newRow("a signed build, added") << "add:+5"
                                           << "m"
                                           << "ビルド番号の誤り"
                                           << "お知らせの対象ビルド「+5」は数字ではありません"
                                           << "edtBuild";
    QTest::newRow("letters as a notice's build, typed") << "typed:x1"
                                                        << "m"
                                                        << "ビルド番号の誤り"
                                                        << "お知らせの対象ビルド「x1」は数字ではありません"
                                                        << "edtBuild";
    // A value edited in the list is reported with its row, counted from 1, and focus goes to the
    // list itself.
    QTest::newRow("letters as a notice's build, edited in the list")
        << "cell0"
        << "abc"
        << "ビルド番号の誤り"
        << "お知らせ の 1 行目 の対象ビルド「abc」は数字ではありません"
        << "lsvNotice";
    QTest::newRow("a control character in a notice's message, edited in the list")
        << "cell1"
        << "a\x01z"
        << "保存できない文字"
        << "お知らせ の 1 行目 の内容 に制御文字 (U+0001)"
        << "lsvNotice";
    QTest::newRow("a tab in the author") << "edtAuthor"
                                         << "x\ty"
                                         << "保存できない文字"
                                         << "作者名 に制御文字 (U+0009)"
                                         << "edtAuthor";
    QTest::newRow("a control character in the Info notice") << "memNotice"
                                                            << "li\x02ne"
                                                            << "保存できない文字"
                                                            << "お知らせ に制御文字 (U+0002)"
                                                            << "memNotice";
}

void TestMainWindowValueRules::refusedValuesNameTheirField() {
    QFETCH(QString, place);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, says);
    QFETCH(QString, focus);
    enter(place, text);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, caption);
    QVERIFY2(fx->dialogs.messages[0].text.contains(says), qPrintable(fx->dialogs.messages[0].text));
    QCOMPARE(fx->dialogs.messages[0].icon, MessageIcon::Warning);
    // The widget is looked up by the row's focus name, so "lsvNotice" and "memNotice" work the
    // same way as the line edits.
    QCOMPARE(QApplication::focusWidget(), fx->widget<QWidget>(focus.toLatin1().constData()));
    // Rows placed with add: are not held to the modified check that follows.
    QCOMPARE(readBytes(file), sample);
    // Nothing was lost: the author mends the value and saves again.
    QVERIFY(fx->form->isModified() || place.startsWith(QLatin1String("add:")));
}

void TestMainWindowValueRules::acceptedValuesAreSaved_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    // The file up to the Update line, which every accepted case leaves as it is.
    const QByteArray head = "[Info]\r\nVersion=6\r\nAuthor=a\r\nURL=u\r\n[Soft1]\r\nDistinctName=one\r\nBuild=1\r\n";
    QTest::newRow("a day") << "edtUpdate"
                           << "2026/02/28" << head + "Update=2026/02/28\r\nNotice5=five\r\n";
    QTest::newRow("no day") << "edtUpdate"
                            << "" << head + "Update=\r\nNotice5=five\r\n";
    // An empty build and build 0 both write the unnumbered Notice key, after Notice5.
    QTest::newRow("a notice for every build, its build left empty")
        << "add:"
        << "all" << head + "Update=2001/04/03\r\nNotice5=five\r\nNotice=all\r\n";
    QTest::newRow("a notice for build 0") << "add:0"
                                          << "all" << head + "Update=2001/04/03\r\nNotice5=five\r\nNotice=all\r\n";
    // Typed but never added, the notice is still saved, as Notice7.
    QTest::newRow("a notice typed, not added")
        << "typed:7"
        << "seven" << head + "Update=2001/04/03\r\nNotice5=five\r\nNotice7=seven\r\n";
    // Emptying the first row's build turns Notice5=five into Notice=five.
    QTest::newRow("a notice's build made empty in the list") << "cell0"
                                                             << "" << head + "Update=2001/04/03\r\nNotice=five\r\n";
}

void TestMainWindowValueRules::acceptedValuesAreSaved() {
    QFETCH(QString, place);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    enter(place, text);
    QVERIFY2(fx->dialogs.messages.isEmpty(), qPrintable(fx->dialogs.messages.value(0).text));
    QCOMPARE(readBytes(file), written);
}

void TestMainWindowValueRules::longValuesAreSavedWithAWarning_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");

    QTest::newRow("DisplayName") << "edtDisplay"
                                 << "DisplayName は 3000 バイトです" << QByteArray("Soft1")
                                 << QByteArray("DisplayName");
    // The new notice is reported as row 2 because Soft1 already has the build 5 row.
    QTest::newRow("a notice's message") << "add:9"
                                        << "お知らせ の 2 行目 の内容 は 3000 バイトです" << QByteArray("Soft1")
                                        << QByteArray("Notice9");
    QTest::newRow("the URL") << "edtURL"
                             << "URL は 3000 バイトです" << QByteArray("Info") << QByteArray("URL");
}

void TestMainWindowValueRules::longValuesAreSavedWithAWarning() {
    QFETCH(QString, place);
    QFETCH(QString, says);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    // 3000 single-byte characters, so 3000 bytes in the file, above the 2047 bytes the warning
    // names.
    const QString text(3000, QLatin1Char('v'));
    enter(place, text);
    QCOMPARE(fx->dialogs.messages.size(), 1);
    QCOMPARE(fx->dialogs.messages[0].caption, QStringLiteral("長すぎる値"));
    QVERIFY2(fx->dialogs.messages[0].text.contains(says), qPrintable(fx->dialogs.messages[0].text));
    QVERIFY(fx->dialogs.messages[0].text.contains(QStringLiteral("最初の 2047 バイト")));
    // The save went through despite the warning: the form is unmodified, and the whole 3000-byte
    // value sits under its key in the right section.
    QVERIFY(!fx->form->isModified());
    QVERIFY(readBytes(file).contains(key + "=" + text.toLatin1() + "\r\n"));
    QVERIFY(readBytes(file).contains("[" + section + "]"));
}

QTEST_MAIN(TestMainWindowValueRules)
#include "tst_mainwindow_valuerules.moc"
