/*
 * Checks Cp932's conversion between code page 932 bytes and QString against fixed tables and
 * against the system iconv converter run over a whole text. Round-trip rows go through toUnicode
 * and fromUnicode both ways; the one-way and lossy rows check what strict fromUnicode also accepts
 * and where fromUnicodeLossy writes '?', lone surrogates included. availabilityInChild starts a
 * helper program with GCONV_PATH pointed at a converter list it writes, and expects exit code 1
 * when that list hides CP932 and 0 otherwise. The trimming tests require Cp932::trimmed to give
 * the same result on text as on its encoded bytes.
 */
#include "platform/Cp932.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <iconv.h>

// Code page 932 as Windows maps it, at the boundary between file bytes and widgets.
class TestCp932 : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void invalidBytesShowAsReplacement_data();
    void invalidBytesShowAsReplacement();
    void everyPairDecodesAsTheWholeTextConverts();
    void unrepresentableText();
    void oneWayCharacters_data();
    void oneWayCharacters();
    void lossy_data();
    void lossy();
    void availableHere();
    void availabilityInChild_data();
    void availabilityInChild();
    void trimmedKeepsFullWidthSpace();
    void textTrimsAsItsBytes_data();
    void textTrimsAsItsBytes();
};

void TestCp932::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Each row is checked in both directions, so the bytes must be exactly what fromUnicode picks
    // for the text: 0x5C is backslash and 0x7E tilde here.
    QTest::newRow("backslash, not yen") << QByteArray("\x5C") << QStringLiteral("\\");
    QTest::newRow("tilde, not overline") << QByteArray("\x7E") << QStringLiteral("~");
    QTest::newRow("wave dash is full-width tilde") << QByteArray("\x81\x60") << QStringLiteral("\uFF5E");
    QTest::newRow("minus sign is full-width minus") << QByteArray("\x81\x7C") << QStringLiteral("\uFF0D");
    QTest::newRow("NEC row 13 circled one") << QByteArray("\x87\x40") << QStringLiteral("\u2460");
    QTest::newRow("IBM extension kanji") << QByteArray("\xFA\x5C") << QStringLiteral("\u7E8A");
    QTest::newRow("control bytes unchanged") << QByteArray("\x1A\x1C\x7F") << QStringLiteral("\x1A\x1C\x7F");
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xB2") << QStringLiteral("ｱｲ");
    // 0x5C is the trail byte of 表, so a decoder that read every 0x5C as a backslash would split
    // this character.
    QTest::newRow("kanji with 0x5C trail byte") << QByteArray("\x95\x5C\x8E\xA6") << QStringLiteral("表示");
    QTest::newRow("full-width space") << QByteArray("\x81\x40") << QStringLiteral("\u3000");
    // The undefined single bytes get code points of their own (0x80 to U+0080, 0xA0 and 0xFD to
    // 0xFF to U+F8F0 through U+F8F3), so such a byte survives a round trip unchanged.
    QTest::newRow("single byte 0x80") << QByteArray("\x80") << QStringLiteral("\u0080");
    QTest::newRow("single byte 0xA0") << QByteArray("\xA0") << QStringLiteral("\uF8F0");
    QTest::newRow("single byte 0xFD") << QByteArray("\xFD") << QStringLiteral("\uF8F1");
    QTest::newRow("single byte 0xFE") << QByteArray("\xFE") << QStringLiteral("\uF8F2");
    QTest::newRow("single byte 0xFF") << QByteArray("\xFF") << QStringLiteral("\uF8F3");
    // The literal is split after \xFF because 'b' is a hex digit and "\xFFb" would be read as one
    // escape; each undefined byte maps on its own without swallowing a neighbour.
    QTest::newRow("undefined single bytes among others") << QByteArray("a\x80\x95\x5C\xA0\xFF"
                                                                       "b")
                                                         << QStringLiteral("a\u0080表\uF8F0\uF8F3b");
}

// toUnicode must give the row's text, and fromUnicode must give back the same bytes inside an
// engaged optional.
void TestCp932::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp932::toUnicode(bytes), text);
    QCOMPARE(Cp932::fromUnicode(text), std::optional<QByteArray>(bytes));
}

void TestCp932::invalidBytesShowAsReplacement_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // A lead byte with nothing after it becomes a single U+FFFD.
    QTest::newRow("lone lead byte at end") << QByteArray("a\x95") << QStringLiteral("a\uFFFD");
    // 0x20 cannot follow 0x81 as a trail byte, so only the lead byte is replaced and the space is
    // then decoded on its own, giving U+FFFD, ' ', 'z'.
    QTest::newRow("lead byte with bad trail") << QByteArray("\x81\x20z") << QStringLiteral("\uFFFD z");
}

void TestCp932::invalidBytesShowAsReplacement() {
    QFETCH(QByteArray, bytes);
    // QTEST compares against the current row's "text" column.
    QTEST(Cp932::toUnicode(bytes), "text");
}

namespace {

// The converter run over the whole text at once, a byte it cannot read (one the
// undefined single bytes name, else U+FFFD) put in and the rest converted on from the
// byte after it.
QString convertedWhole(const QByteArray& bytes) {
    // Output is UTF-16LE so that each two bytes of the buffer form one char16_t of the QString.
    const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    QString text;
    // iconv takes its input as char**, though it only reads through it.
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char buffer[4096];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        // iconv advances in and out and lowers both counts; whatever it wrote before stopping is
        // appended next, whether it stopped at the end, on a full buffer or on a byte it could not
        // read.
        const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        // (out - buffer) / 2 is the number of UTF-16 units written.
        text += QStringView(reinterpret_cast<const char16_t*>(buffer), (out - buffer) / 2);
        // Success or E2BIG (buffer full) simply resumes from in; any other error leaves in at the
        // byte it could not read, including a lone lead byte at the end.
        if (rc != size_t(-1) || errno == E2BIG)
            continue;
        // Exactly one byte is skipped, so the byte after a bad lead byte is read again as the
        // start of the next character, as in the 0x81 0x20 row.
        const uchar byte = uchar(*in++);
        --inLeft;
        const QHash<uchar, char16_t> undefined{
            {0x80, 0x80}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
        text += QChar(undefined.value(byte, 0xFFFD));
        // Resets the converter's shift state after the error before conversion goes on.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return text;
}

} // namespace

// The text is 128 lead bytes times 256 trail bytes, three bytes each, plus one: 98305 bytes,
// decoded once by each side.
void TestCp932::everyPairDecodesAsTheWholeTextConverts() {
    // Every byte from 0x80 with every byte after it, then an "x" (a trail byte itself),
    // so that each bad pair also shows where the next character starts.
    QByteArray bytes;
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail)
            bytes.append(char(lead)).append(char(trail)).append('x');
    }
    // A lead byte with no trail byte after it runs the end-of-input path in both decoders.
    bytes += '\x81'; // a lead byte at the end
    // Cp932::toUnicode must agree with the system converter character for character, including
    // where each U+FFFD goes and where the next character starts after it.
    QCOMPARE(Cp932::toUnicode(bytes), convertedWhole(bytes));
}

void TestCp932::unrepresentableText() {
    // Strict fromUnicode gives nullopt when any character has no code page 932 form, here a
    // character outside the BMP and U+00E9.
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("a\U0001F600")), std::nullopt);
    QCOMPARE(Cp932::fromUnicode(QStringLiteral("\u00E9")), std::nullopt);
    // The lossy form writes one '?' for each such character, the surrogate pair counting as one.
    QCOMPARE(Cp932::fromUnicodeLossy(QStringLiteral("a\U0001F600b\u00E9")), QByteArray("a?b?"));
    QCOMPARE(Cp932::fromUnicodeLossy(QStringLiteral("表")), QByteArray("\x95\x5C"));
}

// Each encodes in the editors as an input method types it; the ANSI conversion, which
// the version reader follows, has no best fit and gives '?'.
void TestCp932::oneWayCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wave dash") << QStringLiteral("\u301C") << QByteArray("\x81\x60");
    QTest::newRow("double vertical line") << QStringLiteral("\u2016") << QByteArray("\x81\x61");
    QTest::newRow("minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7C");
    QTest::newRow("em dash") << QStringLiteral("\u2014") << QByteArray("\x81\x5C");
    QTest::newRow("cent sign") << QStringLiteral("\u00A2") << QByteArray("\x81\x91");
    QTest::newRow("pound sign") << QStringLiteral("\u00A3") << QByteArray("\x81\x92");
    QTest::newRow("not sign") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA");
    // U+00A5 and U+203E encode to the same single bytes that roundTrip decodes as backslash and
    // tilde.
    QTest::newRow("yen sign") << QStringLiteral("\u00A5") << QByteArray("\x5C");
    QTest::newRow("overline") << QStringLiteral("\u203E") << QByteArray("\x7E");
}

// Strict fromUnicode accepts the character, decoding its bytes gives another character, and the
// lossy form writes '?' without touching the characters around it.
void TestCp932::oneWayCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::fromUnicode(text), std::optional<QByteArray>(bytes));
    QVERIFY(Cp932::toUnicode(bytes) != text);
    QCOMPARE(Cp932::fromUnicodeLossy(text), QByteArray("?"));
    QCOMPARE(Cp932::fromUnicodeLossy(u'<' + text + u'>'), QByteArray("<?>"));
}

void TestCp932::lossy_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The letter after a lone surrogate is no hexadecimal digit, so the escape ends there.
    QTest::newRow("lone high surrogate before a letter") << QStringView(u"a\xD800z").toString() << QByteArray("a?z");
    QTest::newRow("lone high surrogate before a kanji")
        << QStringView(u"\xD83D表").toString() << QByteArray("?\x95\x5C");
    QTest::newRow("lone high surrogate at the end") << QStringView(u"a\xD800").toString() << QByteArray("a?");
    QTest::newRow("lone low surrogate") << QStringView(u"\xDC00z").toString() << QByteArray("?z");
    // The lone high surrogate gives one '?' and the valid pair after it another.
    QTest::newRow("high surrogate before a pair")
        << QStringView(u"\xD800\xD83D\xDE00z").toString() << QByteArray("??z");
    // A valid surrogate pair is one character, so it gives one '?', not two.
    QTest::newRow("pair is one character") << QStringView(u"a\xD83D\xDE00z").toString() << QByteArray("a?z");
    // The lossy form still turns the undefined single bytes' code points back into their bytes.
    QTest::newRow("undefined single bytes")
        << QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3") << QByteArray("\x80\xA0\xFD\xFE\xFF");
}

void TestCp932::lossy() {
    QFETCH(QString, text);
    QTEST(Cp932::fromUnicodeLossy(text), "bytes");
}

void TestCp932::availableHere() {
    // The test process runs with the system's converters, where the code page must be found.
    QVERIFY(Cp932::isAvailable());
}

// A converter list of its own, read before the system's, takes the code page away from a
// child process as a system without its module would.
void TestCp932::availabilityInChild_data() {
    QTest::addColumn<QByteArray>("modules");
    QTest::addColumn<int>("exitCode");
    // An empty list leaves the child's environment as it is, so it uses the system converters and
    // exits 0.
    QTest::newRow("system converters") << QByteArray() << 0;
    // Both directions between CP932 and INTERNAL point at a module file that does not exist.
    QTest::newRow("module file missing") << QByteArray("module INTERNAL CP932// NO-SUCH-MODULE 1\n"
                                                       "module CP932// INTERNAL NO-SUCH-MODULE 1\n")
                                         << 1;
    // The alias sends CP932 to a codeset that no module provides.
    QTest::newRow("name leads nowhere") << QByteArray("alias CP932// NO-SUCH-CODESET//\n") << 1;
}

void TestCp932::availabilityInChild() {
    QFETCH(QByteArray, modules);
    // The temporary directory and its list are removed when the test returns, after the child has
    // finished.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess child;
    if (!modules.isEmpty()) {
        // The list must be named gconv-modules inside the directory GCONV_PATH names.
        QFile list(dir.filePath(QStringLiteral("gconv-modules")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // Every byte of the list must be written before the child reads it.
        QCOMPARE(list.write(modules), modules.size());
        list.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GCONV_PATH"), dir.path());
        child.setProcessEnvironment(environment);
    }
    // QRVL_CP932_AVAILABLE is a macro the build defines with the helper's path; it is started with
    // no arguments.
    child.start(QStringLiteral(QRVL_CP932_AVAILABLE), {});
    QVERIFY(child.waitForFinished());
    // A crash must fail here rather than be read as an exit code.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QTEST(child.exitCode(), "exitCode");
}

void TestCp932::trimmedKeepsFullWidthSpace() {
    // Tab, space, CR and LF go from both ends, but the two-byte full-width space 0x81 0x40 stays,
    // at the ends as in the middle.
    QCOMPARE(Cp932::trimmed(QByteArray("\t \x81\x40x\x81\x40\r\n ")), QByteArray("\x81\x40x\x81\x40"));
    // 0x01 is trimmed like a blank, so bytes made only of blanks and control bytes trim to
    // nothing.
    QCOMPARE(Cp932::trimmed(QByteArray(" \x01\x20")), QByteArray());
}

void TestCp932::textTrimsAsItsBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks and line breaks") << QStringLiteral("\t x y\r\n ") << QStringLiteral("x y");
    QTest::newRow("control characters") << QStringLiteral("\x01x\x1f") << QStringLiteral("x");
    // QString::trimmed would drop U+3000 and U+00A0; Cp932::trimmed keeps both, as it keeps their
    // bytes.
    QTest::newRow("full-width spaces stay") << QStringLiteral(" \u3000x\u3000 ") << QStringLiteral("\u3000x\u3000");
    QTest::newRow("no-break space stays") << QStringLiteral("\u00a0x") << QStringLiteral("\u00a0x");
    // The empty result compares equal to a null QString.
    QTest::newRow("nothing left") << QStringLiteral(" \x01 ") << QString();
}

// The window trims what the author typed, the command line the bytes: both save the same.
void TestCp932::textTrimsAsItsBytes() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(Cp932::trimmed(text), trimmed);
    // Encoding and then trimming must give the same bytes as trimming and then encoding, for every
    // row.
    QCOMPARE(Cp932::fromUnicodeLossy(Cp932::trimmed(text)), Cp932::trimmed(Cp932::fromUnicodeLossy(text)));
}

// GUI-less main: nothing here needs widgets.
QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
