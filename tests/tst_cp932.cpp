#include "platform/Cp932.h"

#include <QTest>

// Code page 932 as Windows maps it, at the boundary between file bytes and widgets.
class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void invalidBytesShowAsReplacement_data();
    void invalidBytesShowAsReplacement();
    void unrepresentableText();
    void trimmedKeepsFullWidthSpace();
};

void TestCp932::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("backslash, not yen") << QByteArray("\x5C") << QStringLiteral("\\");
    QTest::newRow("tilde, not overline") << QByteArray("\x7E") << QStringLiteral("~");
    QTest::newRow("wave dash is full-width tilde") << QByteArray("\x81\x60") << QStringLiteral("\uFF5E");
    QTest::newRow("minus sign is full-width minus") << QByteArray("\x81\x7C") << QStringLiteral("\uFF0D");
    QTest::newRow("NEC row 13 circled one") << QByteArray("\x87\x40") << QStringLiteral("\u2460");
    QTest::newRow("IBM extension kanji") << QByteArray("\xFA\x5C") << QStringLiteral("\u7E8A");
    QTest::newRow("control bytes unchanged") << QByteArray("\x1A\x1C\x7F") << QStringLiteral("\x1A\x1C\x7F");
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xB2") << QStringLiteral("ｱｲ");
    QTest::newRow("kanji with 0x5C trail byte") << QByteArray("\x95\x5C\x8E\xA6") << QStringLiteral("表示");
    QTest::newRow("full-width space") << QByteArray("\x81\x40") << QStringLiteral("\u3000");
}

void TestCp932::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QCOMPARE(Cp932::fromUnicode(text), std::optional<QByteArray>(bytes));
}

void TestCp932::invalidBytesShowAsReplacement_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lone lead byte at end") << QByteArray("a\x95") << QStringLiteral("a\uFFFD");
    QTest::newRow("undefined byte") << QByteArray("\xFF"
                                                  "b")
                                    << QStringLiteral("\uFFFD"
                                                      "b");
    QTest::newRow("lead byte with bad trail") << QByteArray("\x81\x20z") << QStringLiteral("\uFFFD z");
}

void TestCp932::invalidBytesShowAsReplacement() {
    QFETCH(QByteArray, bytes);
    QTEST(Cp932::toUnicode(bytes), "text");
}

void TestCp932::unrepresentableText() {
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("a\U0001F600")), std::nullopt);
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("\u00E9")), std::nullopt);
    QCOMPARE(Cp932::fromUnicodeLossy(QStringLiteral("a\U0001F600b\u00E9")), QByteArray("a?b?"));
    QCOMPARE(Cp932::fromUnicodeLossy(QStringLiteral("表")), QByteArray("\x95\x5C"));
}

void TestCp932::trimmedKeepsFullWidthSpace() {
    QCOMPARE(Cp932::trimmed(QByteArray("\t \x81\x40x\x81\x40\r\n ")), QByteArray("\x81\x40x\x81\x40"));
    QCOMPARE(Cp932::trimmed(QByteArray(" \x01\x20")), QByteArray());
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
