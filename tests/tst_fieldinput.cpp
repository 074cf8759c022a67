/*
 * Checks FieldInput, which turns an edited field's text either into the bytes to save or into an
 * InputProblem whose caption and text are compared word for word. bytes() covers one-line and memo
 * fields, and noticeRow() covers a notice row's target build and message.
 */
#include "editor/FieldInput.h"

#include <QTest>

// What goes into the file from a field the author edited, and the wording of a refusal,
// for the cases the window's validators keep him from typing.
class TestFieldInput : public QObject {
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void noticeRow_data();
    void noticeRow();
};

void TestFieldInput::bytes_data() {
    QTest::addColumn<QByteArray>("loadedBytes");
    QTest::addColumn<QString>("loadedText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QByteArray>("bytes"); // empty when refused
    QTest::addColumn<QString>("problem");
    // Text equal to the loaded text returns the loaded bytes as they were, although the text holds
    // '?' where the bytes hold 0x82.
    QTest::newRow("untouched goes back as read") << QByteArray("a\x82") << QStringLiteral("a?") << QStringLiteral("a?")
                                                 << false << QByteArray("a\x82") << QString();
    QTest::newRow("typed, in code page 932") << QByteArray("a") << QStringLiteral("a") << QStringLiteral("あ") << false
                                             << QByteArray("\x82\xa0") << QString();
    // A memo field's LF is written as CR LF.
    QTest::newRow("memo line breaks as CR LF")
        << QByteArray() << QString() << QStringLiteral("a\nb") << true << QByteArray("a\r\nb") << QString();
    // A CR in a one-line value is refused even though the text is untouched, so returning
    // untouched text as read does not skip the line-break check.
    QTest::newRow("line break read in a one-line value")
        << QByteArray("a\rb") << QStringLiteral("a\rb") << QStringLiteral("a\rb") << false << QByteArray()
        << QStringLiteral("URL に、ファイルに保存できない改行文字 (CR) が含まれています");
    // The character appears twice but is named once, and the field's label passed in, here URL,
    // opens the message.
    QTest::newRow("characters code page 932 lacks")
        << QByteArray() << QString() << QStringLiteral("x\u00E9y\u00E9") << false << QByteArray()
        << QStringLiteral("URL に、ファイルに保存できない文字「\u00E9」が含まれています");
}

void TestFieldInput::bytes() {
    QFETCH(QByteArray, loadedBytes);
    QFETCH(QString, loadedText);
    QFETCH(QString, text);
    QFETCH(bool, memo);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // memo selects Lines::Memo, otherwise Lines::One.
    const auto result = FieldInput::bytes(QStringLiteral("URL"), LoadedText(loadedBytes, loadedText), text,
                                          memo ? FieldInput::Lines::Memo : FieldInput::Lines::One);
    // Rows without a problem expect the QByteArray side of the result; std::get throws if it holds
    // an InputProblem.
    if (problem.isEmpty()) {
        QCOMPARE(std::get<QByteArray>(result), bytes);
        return;
    }
    // Both kinds of unsavable character share this one caption.
    QCOMPARE(std::get<InputProblem>(result).caption, QStringLiteral("保存できない文字"));
    QCOMPARE(std::get<InputProblem>(result).text, problem);
}

void TestFieldInput::noticeRow_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("messageBytes"); // as loaded and left alone
    QTest::addColumn<QString>("caption");         // empty when the row is saved
    QTest::addColumn<QString>("problem");
    QTest::newRow("saved") << QStringLiteral("12") << QByteArray("\x82\xa0") << QString() << QString();
    QTest::newRow("line break read in the text")
        << QStringLiteral("12") << QByteArray("a\nb") << QStringLiteral("保存できない文字")
        << QStringLiteral("お知らせ の 3 行目 に、ファイルに保存できない改行文字 (LF) が含まれています");
    // An '=' in a target build gets its own caption, apart from the one for characters that cannot
    // be saved.
    QTest::newRow("equals sign in the target build")
        << QStringLiteral("1=2") << QByteArray("a") << QStringLiteral("使えない文字")
        << QStringLiteral("お知らせ の 3 行目 の対象ビルドに「=」は使えません");
    QTest::newRow("target build code page 932 lacks")
        << QStringLiteral("\u00E9") << QByteArray("a") << QStringLiteral("保存できない文字")
        << QStringLiteral("お知らせ の 3 行目 の対象ビルドに、ファイルに保存できない文字「\u00E9」が含まれています");
}

void TestFieldInput::noticeRow() {
    QFETCH(QString, target);
    QFETCH(QByteArray, messageBytes);
    QFETCH(QString, caption);
    QFETCH(QString, problem);
    // The loaded text comes from Cp932::toUnicode and is passed unchanged as the message's text,
    // so the message counts as untouched.
    const LoadedText message(messageBytes, Cp932::toUnicode(messageBytes));
    // 3 is the row number, which appears in every refusal text.
    const auto row = FieldInput::noticeRow(3, LoadedText(), target, message, message.text());
    if (caption.isEmpty()) {
        // The saved target is the typed text as Latin-1 bytes, and the message comes back exactly
        // as loaded.
        QCOMPARE(std::get<NoticeLine>(row).target, target.toLatin1());
        QCOMPARE(std::get<NoticeLine>(row).message, messageBytes);
        return;
    }
    QCOMPARE(std::get<InputProblem>(row).caption, caption);
    QCOMPARE(std::get<InputProblem>(row).text, problem);
}

QTEST_GUILESS_MAIN(TestFieldInput)
#include "tst_fieldinput.moc"
