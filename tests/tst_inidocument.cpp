/*
 * Tests IniDocument, which parses update information bytes into sections and lines, answers reads
 * and applies edits that serialize back without touching other lines. The rows pin down the
 * reading rules: names match regardless of case in code page 932, the first copy of a section or
 * key wins, quotes and blanks are dropped from values, values are cut at 2047 bytes, the key-name
 * list ends at 16384 bytes, and UTF-8 files with a mark are read as code page 932. Many tests
 * compare an edited document with a fresh parse of the bytes it serializes to, so the two must
 * agree. parsePartly documents start from a prefix and fetch the rest of the file through a
 * callback.
 */
#include "platform/AtomicFile.h"
#include "platform/IniDocument.h"
#include "platform/IniLineScanner.h"
#include "platform/IniRefusal.h"
#include "platform/IntegerText.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

// Lets IniRefusal::Why serve as a data column type in refusedWrite.
Q_DECLARE_METATYPE(IniRefusal::Why)

class TestIniDocument : public QObject {
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void sectionExists_data();
    void sectionExists();
    void numberedSectionsExisting_data();
    void numberedSectionsExisting();
    void firstLineAfterHeaderDecidesExistence_data();
    void firstLineAfterHeaderDecidesExistence();
    void headerLineIsReadWhole_data();
    void headerLineIsReadWhole();
    void bracketLinesAsLineByLine_data();
    void bracketLinesAsLineByLine();
    void readSectionValuesLeavesOutEmptyValues();
    void readAsThePlatformReads_data();
    void readAsThePlatformReads();
    void deleteListedKeys_data();
    void deleteListedKeys();
    void writeSameCase_data();
    void writeSameCase();
    void largeSectionReadsAsItsFile();
    void valueIsCutAt2047Bytes_data();
    void valueIsCutAt2047Bytes();
    void keyNameListEndsAt16384Bytes();
    void forEachKeyReadsAsTheLookups_data();
    void forEachKeyReadsAsTheLookups();
    void firstKeyLongerThanTheKeyNameListIsCut_data();
    void firstKeyLongerThanTheKeyNameListIsCut();
    void newLinesTakeTheDominantEndingOfALargeFile_data();
    void newLinesTakeTheDominantEndingOfALargeFile();
    void fileThatShrinksWhileReadIsRefused();
    void copiesOfAPartlyReadDocumentReadOnTheirOwn_data();
    void copiesOfAPartlyReadDocumentReadOnTheirOwn();
    void write_data();
    void write();
    void refusedWrite_data();
    void refusedWrite();
    void roundTrip_data();
    void roundTrip();
    void untouchedLinesStayByteForByte();
    void linesAsRead_data();
    void linesAsRead();
    void keyLineEdits_data();
    void keyLineEdits();
    void keyLineEditsInALargeSection();
};

void TestIniDocument::readString_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain crlf") << QByteArray("[S]\r\nk=v\r\n") << QByteArray("S") << QByteArray("k")
                                << QByteArray("v");
    // Both the section and the key match with letters in any case.
    QTest::newRow("names ignore case") << QByteArray("[sEc]\nKeY=v\n") << QByteArray("SEC") << QByteArray("key")
                                       << QByteArray("v");
    // Spaces and tabs around the name, the equals sign and the value go; the blank inside the
    // value stays.
    QTest::newRow("blanks around names and value")
        << QByteArray("[S]\n \t k \t= \tv w \t\n") << QByteArray("S") << QByteArray("k") << QByteArray("v w");
    // A pair of matching quotes is removed, and blanks inside them stay.
    QTest::newRow("double quotes dropped")
        << QByteArray("[S]\nk=\" a \"\n") << QByteArray("S") << QByteArray("k") << QByteArray(" a ");
    QTest::newRow("single quotes dropped")
        << QByteArray("[S]\nk='x'\n") << QByteArray("S") << QByteArray("k") << QByteArray("x");
    // Different quote characters at the two ends make no pair, so the value is kept whole.
    QTest::newRow("unpaired quote kept") << QByteArray("[S]\nk=\"x'\n") << QByteArray("S") << QByteArray("k")
                                         << QByteArray("\"x'");
    // DEF is the default that readString passes in; it marks a value not found.
    QTest::newRow("missing key") << QByteArray("[S]\nk=v\n") << QByteArray("S") << QByteArray("j") << QByteArray("DEF");
    QTest::newRow("missing section") << QByteArray("[S]\nk=v\n") << QByteArray("T") << QByteArray("k")
                                     << QByteArray("DEF");
    QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << QByteArray("S") << QByteArray("k") << QByteArray("");
    // A line without '=' is no key, so the default comes back.
    QTest::newRow("key without equals") << QByteArray("[S]\nk\n") << QByteArray("S") << QByteArray("k")
                                        << QByteArray("DEF");
    // A ';' after leading blanks still makes a comment, not a key named ";k".
    QTest::newRow("comment line") << QByteArray("[S]\n ;k=v\n") << QByteArray("S") << QByteArray(";k")
                                  << QByteArray("DEF");
    // A key above every header belongs to no section.
    QTest::newRow("key before any section")
        << QByteArray("k=v\n[S]\n") << QByteArray("S") << QByteArray("k") << QByteArray("DEF");
    // Of two copies differing in case, the first one's value is read.
    QTest::newRow("first duplicate key") << QByteArray("[S]\nk=1\nK=2\n") << QByteArray("S") << QByteArray("k")
                                         << QByteArray("1");
    // Only the first of two headers naming S is searched, so the key in the second is not found.
    QTest::newRow("first duplicate section")
        << QByteArray("[S]\nk=1\n[s]\nj=2\n") << QByteArray("S") << QByteArray("j") << QByteArray("DEF");
    // Everything after the first '=' is the value, a later '=' or ';' included.
    QTest::newRow("equals in value") << QByteArray("[S]\nk=a=b\n") << QByteArray("S") << QByteArray("k")
                                     << QByteArray("a=b");
    QTest::newRow("semicolon in value") << QByteArray("[S]\nk=v ;c\n") << QByteArray("S") << QByteArray("k")
                                        << QByteArray("v ;c");
    // Blanks inside the brackets are trimmed, and text after ']' is ignored.
    QTest::newRow("blanks in header, text after it")
        << QByteArray("[ S ] x\nk=v\n") << QByteArray("S") << QByteArray("k") << QByteArray("v");
    // Without ']' the line is no header, so k=v belongs to no section named S.
    QTest::newRow("header without bracket")
        << QByteArray("[S\nk=v\n") << QByteArray("S") << QByteArray("k") << QByteArray("DEF");
    QTest::newRow("no final newline") << QByteArray("[S]\nk=v") << QByteArray("S") << QByteArray("k")
                                      << QByteArray("v");
    // Double-byte values pass through unchanged.
    QTest::newRow("shift_jis value") << QByteArray("[S]\nk=\x83\x65\x83\x58\x83\x67\n") << QByteArray("S")
                                     << QByteArray("k") << QByteArray("\x83\x65\x83\x58\x83\x67");
    // 0x83 0x41 and 0x83 0x61 are two katakana; the second byte is no letter to fold.
    QTest::newRow("second byte not folded")
        << QByteArray("[\x83\x41]\nk=v\n") << QByteArray("\x83\x61") << QByteArray("k") << QByteArray("DEF");
}

void TestIniDocument::readString() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QCOMPARE(IniDocument::parse(bytes).ReadString(section, key, "DEF"), expected);
}

// 7 is the default, standing for text that is no integer.
void TestIniDocument::readInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("12") << 12;
    QTest::newRow("leading blanks and sign") << QByteArray(" \t-5") << -5;
    QTest::newRow("plus sign") << QByteArray("+3") << 3;
    // A trailing letter or an inner blank rejects the whole value instead of reading the leading
    // digits.
    QTest::newRow("trailing letter") << QByteArray("12a") << 7;
    QTest::newRow("inner blank") << QByteArray("1 2") << 7;
    QTest::newRow("empty") << QByteArray("") << 7;
    QTest::newRow("word") << QByteArray("abc") << 7;
    // Hex is taken after a 0x or 0X prefix or after '$', with digits in either letter case.
    QTest::newRow("0x hex") << QByteArray("0x1F") << 31;
    QTest::newRow("0X hex") << QByteArray("0X1f") << 31;
    QTest::newRow("dollar hex") << QByteArray("$ff") << 255;
    // The sign goes before the '$'.
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("bare dollar") << QByteArray("$") << 7;
    QTest::newRow("bare 0x") << QByteArray("0x") << 7;
    QTest::newRow("bare sign") << QByteArray("-") << 7;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // A value outside int is rejected, not wrapped: one above the largest reads as the default.
    QTest::newRow("one above largest") << QByteArray("2147483648") << 7;
    // Written as -2147483647 - 1 so that the expression stays an int; 2147483648 on its own does
    // not fit one.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("one below smallest") << QByteArray("-2147483649") << 7;
    // $80000000 is 2147483648, above the largest int, so hex does not wrap to a negative number
    // either.
    QTest::newRow("hex above largest") << QByteArray("$80000000") << 7;
    QTest::newRow("many digits") << QByteArray("99999999999999999999") << 7;
}

void TestIniDocument::readInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    // parseInteger gives no value for rejected text, mapped here to 7, and a read from a document
    // must agree with it.
    QCOMPARE(parseInteger(value).value_or(7), expected);
    QCOMPARE(IniDocument::parse("[S]\nk=" + value + '\n').ReadInteger("S", "k", 7), expected);
}

void TestIniDocument::readBool_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // Both 1 and 2 read as true and 0 as false; a word, an empty value or a missing key gives the
    // default.
    QTest::newRow("one") << QByteArray("[S]\nb=1\n") << false << true;
    QTest::newRow("two") << QByteArray("[S]\nb=2\n") << false << true;
    QTest::newRow("zero") << QByteArray("[S]\nb=0\n") << true << false;
    QTest::newRow("word, default false") << QByteArray("[S]\nb=no\n") << false << false;
    QTest::newRow("word, default true") << QByteArray("[S]\nb=no\n") << true << true;
    QTest::newRow("empty") << QByteArray("[S]\nb=\n") << true << true;
    QTest::newRow("missing") << QByteArray("[S]\n") << true << true;
}

void TestIniDocument::readBool() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    QCOMPARE(IniDocument::parse(bytes).ReadBool("S", "b", def), expected);
}

void TestIniDocument::sectionExists_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");

    // A section exists only when a line with '=' follows its header, even if the value is empty.
    QTest::newRow("with a key") << QByteArray("[S]\nk=v\n") << true;
    QTest::newRow("with an empty value") << QByteArray("[S]\nk=\n") << true;
    QTest::newRow("only a line without equals") << QByteArray("[S]\nk\n") << false;
    QTest::newRow("header only") << QByteArray("[S]\n") << false;
    QTest::newRow("comments and blanks only") << QByteArray("[S]\n;k=v\n\n") << false;
    QTest::newRow("other letter case") << QByteArray("[s]\nk=v\n") << true;
    QTest::newRow("missing") << QByteArray("[T]\nk=v\n") << false;
    // The first [S] has no key, and the second copy is never consulted.
    QTest::newRow("empty first of duplicates") << QByteArray("[S]\n[S]\nk=v\n") << false;
}

void TestIniDocument::sectionExists() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QCOMPARE(IniDocument::parse(bytes).SectionExists("S"), exists);
}

void TestIniDocument::numberedSectionsExisting_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("upTo");
    QTest::addColumn<int>("existing");

    // Counting starts at Soft1 and stops at the first missing number or at upTo: Soft1 and Soft2
    // give 2, and Soft4 after the gap is not counted.
    QTest::newRow("up to a gap") << QByteArray("[Soft1]\nk=v\n[Soft2]\nk=v\n[Soft4]\nk=v\n") << 10 << 2;
    QTest::newRow("no further than asked") << QByteArray("[Soft1]\nk=v\n[Soft2]\nk=v\n") << 1 << 1;
    QTest::newRow("names read as section names") << QByteArray("[ soft1 ]\nk=v\n[SOFT2]\r\nk=v\r\n") << 10 << 2;
    QTest::newRow("out of file order") << QByteArray("[Soft2]\nk=v\n[Soft1]\nk=v\n") << 10 << 2;
    // Soft2 holds only a comment, so it does not exist, and counting stops at 1 even though Soft3
    // has a key.
    QTest::newRow("a section without keys ends them")
        << QByteArray("[Soft1]\nk=v\n[Soft2]\n;k=v\n[Soft3]\nk=v\n") << 10 << 1;
    // The empty first copy of Soft1 decides, so none exist.
    QTest::newRow("first of duplicates counts") << QByteArray("[Soft1]\n[Soft1]\nk=v\n") << 10 << 0;
    // The UTF-8 mark before the first header is skipped.
    QTest::newRow("utf-8 file") << QByteArray("\xEF\xBB\xBF[Soft1]\nk=v\n") << 10 << 1;
    QTest::newRow("none asked") << QByteArray("[Soft1]\nk=v\n") << 0 << 0;
}

void TestIniDocument::numberedSectionsExisting() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, upTo);
    QFETCH(int, existing);
    const IniDocument doc = IniDocument::parse(bytes);
    QCOMPARE(doc.NumberedSectionsExisting("Soft", upTo), existing);
    // The same count as asking for each name in turn.
    int n = 0;
    // Cross-checks the count against SectionExists asked for Soft1, Soft2 and so on.
    while (n < upTo && doc.SectionExists("Soft" + QByteArray::number(n + 1)))
        ++n;
    QCOMPARE(n, existing);
}

void TestIniDocument::firstLineAfterHeaderDecidesExistence_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("listsAdded"); // a key added at the section's end is listed

    // Each first line is followed by another section, so that more than a few bytes
    // follow it in the file, in each line ending.
    const QList<QPair<const char*, QByteArray>> firstLines{{"a key", "k=v"},
                                                           {"a key of a long name", "AVeryVeryLongKeyName=v"},
                                                           {"a key after blanks", " \tk=v"},
                                                           {"a key of a double-byte name", "\x83\x63\x81\x5b=v"},
                                                           {"a key named #h", "#h=v"},
                                                           {"a comment", ";k=v"},
                                                           {"an empty name", "=v"},
                                                           {"[ without ]", "[k=v"},
                                                           {"no equals", "key value"},
                                                           {"a blank line", ""},
                                                           {"blanks only", " \t"}};
    const QList<QPair<const char*, QByteArray>> endings{{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& [ending, bytes] : endings) {
        for (const auto& [line, text] : firstLines) {
            // The following section and its padding line put more than a few bytes after the line
            // under test.
            const QByteArray tail = "[T]" + bytes + "Padding=0123456789abcdef" + bytes;
            // Rows whose label starts with "a key", the #h and double-byte names included, make
            // Soft1 exist.
            const bool isKey = QByteArrayView(line).startsWith("a key");
            // A line with an empty name ends the key-name list: keys after it, an added
            // one too, are not listed.
            const bool endsList = text == "=v";
            // On its own, the first line decides existence; an added key is listed unless this
            // line is the empty-name one.
            QTest::addRow("%s, %s", line, ending) << "[Soft1]" + bytes + text + bytes + tail << isKey << !endsList;
            // With a key line after it, Soft1 exists in every case except after an empty-name
            // line, which ends the list before k=v.
            QTest::addRow("%s then a key, %s", line, ending)
                << "[Soft1]" + bytes + text + bytes + "k=v" + bytes + tail << !endsList << !endsList;
        }
        // "k" and "=v" on separate lines make no key, and the "=v" line ends the list as well.
        QTest::addRow("a line ending before equals, %s", ending)
            << "[Soft1]" + bytes + "k" + bytes + "=v" + bytes + "[T]" + bytes + "Padding=0123456789abcdef" << false
            << false;
        // Text after the closing bracket does not keep the next line from counting.
        QTest::addRow("text after the header, %s", ending)
            << "[Soft1] and some text after it" + bytes + "k=v" + bytes + "[T]" + bytes + "Padding=0123456789abcdef"
            << true << true;
        // A header straight after Soft1 leaves it empty, yet a key added to it is listed.
        QTest::addRow("the next header at once, %s", ending)
            << "[Soft1]" + bytes + "[T]" + bytes + "Padding=0123456789abcdef" + bytes << false << true;
        QTest::addRow("the next header after blanks, %s", ending)
            << "[Soft1]" + bytes + " [T]" + bytes + "Padding=0123456789abcdef" + bytes << false << true;
    }
}

void TestIniDocument::firstLineAfterHeaderDecidesExistence() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(bool, listsAdded);
    QCOMPARE(IniDocument::parse(bytes).SectionExists("Soft1"), exists);
    QCOMPARE(IniDocument::parse(bytes).NumberedSectionsExisting("Soft", 1), exists ? 1 : 0);
    // The same bytes read in pieces, the first ending right after the header.
    const QByteArray start = bytes.left(bytes.indexOf(']') + 2);
    const IniDocument partly =
        IniDocument::parsePartly(start, bytes.size(), [&](qint64 offset, char* to, qsizetype size) {
            const QByteArray piece = bytes.mid(offset, size);
            std::memcpy(to, piece.constData(), size_t(piece.size()));
            return piece.size();
        });
    // The partly read document must decide existence as the full parse does.
    QCOMPARE(partly.NumberedSectionsExisting("Soft", 1), exists ? 1 : 0);
    // An edited section is read from its lines, not from the file.
    IniDocument edited = IniDocument::parse(bytes);
    edited.WriteString("Soft1", "Added", "1");
    QCOMPARE(edited.SectionExists("Soft1"), exists || listsAdded);
    // Deleting the added key must restore the original answer, not keep the one the edit produced.
    edited.DeleteKey("Soft1", "Added");
    QCOMPARE(edited.SectionExists("Soft1"), exists);
}

void TestIniDocument::headerLineIsReadWhole_data() {
    QTest::addColumn<QByteArray>("bytes");

    // Headers that end within the bytes a short header is looked at in, and beyond them,
    // followed by enough of the file that they are looked at that way.
    const QList<QPair<const char*, QByteArray>> headers{{"short", "[S]"},
                                                        {"blanks in the brackets", "[ S ]"},
                                                        {"text after it", "[S] and some text after it"},
                                                        {"blanks after it", "[S]             "},
                                                        {"] as the 15th byte", "[S123456789abc]"},
                                                        {"] as the 16th byte", "[S123456789abcd]"},
                                                        {"] as the 17th byte", "[S123456789abcde]"}};
    const QList<QPair<const char*, QByteArray>> endings{{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const auto& [ending, bytes] : endings) {
        for (const auto& [header, text] : headers)
            QTest::addRow("%s, %s", header, ending)
                << text + bytes + "k=v" + bytes + "[T]" + bytes + "Padding=0123456789abcdef" + bytes;
    }
}

void TestIniDocument::headerLineIsReadWhole() {
    QFETCH(QByteArray, bytes);
    // The name between '[' and the first ']', trimmed: both "[ S ]" and "[S] and some text after
    // it" give S.
    const QByteArray name = bytes.mid(1, bytes.indexOf(']') - 1).trimmed();
    IniDocument doc = IniDocument::parse(bytes);
    QCOMPARE(doc.lineNumber(name, "k"), 2);
    doc.WriteString(name, "k", "w");
    // Only the value changes; the header, with its blanks, trailing text and ending, is written
    // back as read.
    QCOMPARE(doc.serialize(), QByteArray(bytes).replace("k=v", "k=w"));
}

void TestIniDocument::bracketLinesAsLineByLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("textStart");

    // A "[" at every place of the blocks the scanner takes at once, after every kind of byte.
    const QList<QPair<const char*, QByteArray>> before{
        {"LF", "\n"},           {"CR", "\r"},       {"CR LF", "\r\n"},     {"space", " "},
        {"LF space", "\n "},    {"LF tab", "\n\t"}, {"CR VT", "\r\v"},     {"LF FF", "\n\f"},
        {"LF blanks", "\n \t"}, {"letter", "a"},    {"lead byte", "\x81"}, {"letter blank", "a "}};
    for (const auto& [name, bytes] : before) {
        for (int at = 0; at < 70; ++at) {
            // at 'x' bytes, then the bytes under test, then the header: with at running from 0 to
            // 69, the '[' lands on every offset of the scanner's blocks.
            const QByteArray text = QByteArray(at, 'x') + bytes + "[S]" + QByteArray(40, 'y') + "\n[T]\nk=v";
            QTest::addRow("%s before [ at %d", name, at) << text << 0;
        }
    }
    QTest::newRow("[ first") << QByteArray("[S]\nk=v\n") << 0;
    // textStart 3 skips the three-byte UTF-8 mark, so the header after it still begins a bracket
    // line.
    QTest::newRow("[ first after a mark") << QByteArray("\xEF\xBB\xBF[S]\nk=v\n") << 3;
    QTest::newRow("blanks first after a mark") << QByteArray("\xEF\xBB\xBF \t[S]\nk=v\n") << 3;
    // The 0x5b bytes here are second bytes inside values, not a line's first non-blank byte, so
    // only the two headers count.
    QTest::newRow("[ in double-byte text")
        << QByteArray("[S]\nName=\x83\x63\x81\x5b\x83\x8b\n[T]\nNotice=\x81\x5b#r\x81\x5b\n") << 0;
    // A '[' as the very last byte still begins a bracket line.
    QTest::newRow("only [ at the end") << QByteArray("k=v\n[") << 0;
    QTest::newRow("no [") << QByteArray(100, 'z') << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestIniDocument::bracketLinesAsLineByLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, textStart);
    // Line by line: every line whose first non-blank is "[".
    QList<qsizetype> expected;
    // The reference walks every line, including the empty one after a final ending, hence start <=
    // size.
    for (qsizetype start = textStart; start <= bytes.size();) {
        qsizetype content = start;
        // Blanks here are space, tab, vertical tab and form feed.
        while (content < bytes.size() && QByteArrayView(" \t\v\f").contains(bytes[content]))
            ++content;
        if (content < bytes.size() && bytes[content] == '[')
            expected << start;
        const qsizetype end = IniLineScanner::lineEnd(bytes.constData(), start, bytes.size());
        // CR LF is stepped over as one ending; LF, a lone CR or the end of the bytes counts as one
        // byte. For "k=v\n[" the lines start at 0 and 4, the second is a bracket line, and start
        // then passes the size.
        start = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
    }
    QList<qsizetype> found;
    qsizetype from = textStart;
    // nextBracketLine returns each bracket line's start, and a negative value once none is left,
    // moving from along as it goes.
    for (qsizetype line;
         (line = IniLineScanner::nextBracketLine(bytes.constData(), textStart, from, bytes.size())) >= 0;)
        found << line;
    QCOMPARE(found, expected);
    // After the last line, the scan position must stand at the end of the bytes.
    QCOMPARE(from, bytes.size());
}

void TestIniDocument::readSectionValuesLeavesOutEmptyValues() {
    const IniDocument doc =
        IniDocument::parse("[S]\r\nA=1\r\nB=\r\nC\r\n;D=4\r\n E = 'q' \r\nNotice=a=b\r\nA=2\r\n[T]\r\nF=5\r\n");
    // B has an empty value and C no '=', so both are left out; E is trimmed and unquoted; Notice
    // keeps its second '='; the later A copy and [T]'s F are not listed.
    const QList<QByteArray> expected{"A=1", "E=q", "Notice=a=b"};
    // The section is asked for in lower case.
    QCOMPARE(doc.ReadSectionValues("s"), expected);
    // B's empty value still counts as a value that exists, though it is not listed.
    QVERIFY(doc.ValueExists("S", "b"));
    QVERIFY(!doc.ValueExists("S", "c"));
    QVERIFY(!doc.ValueExists("S", "D"));
    QVERIFY(!doc.ValueExists("S", "F"));
}

void TestIniDocument::readAsThePlatformReads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<QByteArray>>("listed");

    using List = QList<QByteArray>;
    // A lone CR ends a line, so each key stands on its own line.
    QTest::newRow("lone cr ends lines") << QByteArray("[CR]\r c=3\r d=4\r") << QByteArray("CR") << QByteArray("d")
                                        << QByteArray("4") << List{"c=3", "d=4"};
    QTest::newRow("lone cr in a crlf file") << QByteArray("[S]\r\nf=6\rg=7\r\n") << QByteArray("S") << QByteArray("g")
                                            << QByteArray("7") << List{"f=6", "g=7"};
    // The extra CR before CR LF does not end up in the value.
    QTest::newRow("cr cr lf") << QByteArray("[S]\r\r\nk=v\r\r\n") << QByteArray("S") << QByteArray("k")
                              << QByteArray("v") << List{"k=v"};
    // Flag without '=' is neither read nor listed, but the k=v after it is.
    QTest::newRow("line without equals is no key")
        << QByteArray("[S]\nFlag\nk=v\n") << QByteArray("S") << QByteArray("flag") << QByteArray("DEF") << List{"k=v"};
    QTest::newRow("only lines without equals")
        << QByteArray("[S]\nFlag\n") << QByteArray("S") << QByteArray("Flag") << QByteArray("DEF") << List{};
    QTest::newRow("semicolon line is not listed")
        << QByteArray("[S]\n;c=1\nk=v\n") << QByteArray("S") << QByteArray(";c") << QByteArray("DEF") << List{"k=v"};
    // '#' starts no comment: #h is an ordinary key.
    QTest::newRow("hash line is a key") << QByteArray("[S]\n#h=hash\n") << QByteArray("S") << QByteArray("#h")
                                        << QByteArray("hash") << List{"#h=hash"};
    // The two copies give one listed line, at the first copy's place and with its value.
    QTest::newRow("duplicate keys: one line, first copy's place and value")
        << QByteArray("[S]\nNotice=A\nk=1\nnotice=B\n") << QByteArray("S") << QByteArray("NOTICE") << QByteArray("A")
        << List{"Notice=A", "k=1"};
    // An empty first value is read as empty, lists nothing and hides the later K=2 copy.
    QTest::newRow("duplicate keys: empty first value gives no line")
        << QByteArray("[S]\nk=\nj=1\nK=2\n") << QByteArray("S") << QByteArray("k") << QByteArray("") << List{"j=1"};
    // "ゾーン": the first second byte is 0x5D, the "]".
    QTest::newRow("0x5d second byte in a section name")
        << QByteArray("[\x83\x5d\x81\x5b\x83\x93]\r\nk=v\r\n") << QByteArray("\x83\x5d\x81\x5b\x83\x93")
        << QByteArray("k") << QByteArray("v") << List{"k=v"};
    QTest::newRow("0x5d second byte right before the bracket")
        << QByteArray("[\x83\x5d]\nk=v\n") << QByteArray("\x83\x5d") << QByteArray("k") << QByteArray("v")
        << List{"k=v"};
    // "テスト" in UTF-8, read as code page 932.
    QTest::newRow("utf-8 mark, first section found, value converted")
        << QByteArray("\xEF\xBB\xBF[Info]\r\nAuthor=\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n") << QByteArray("Info")
        << QByteArray("author") << QByteArray("\x83\x65\x83\x58\x83\x67") << List{"Author=\x83\x65\x83\x58\x83\x67"};
    // A character that code page 932 cannot hold reads as '?'.
    QTest::newRow("utf-8 character code page 932 lacks")
        << QByteArray("\xEF\xBB\xBF[S]\nk=\xF0\x9F\x98\x80x\n") << QByteArray("S") << QByteArray("k")
        << QByteArray("?x") << List{"k=?x"};
    // "ゾーン" and "キー" in UTF-8, asked for in code page 932.
    QTest::newRow("utf-8 names match code page 932 names")
        << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE\xE3\x83\xBC\xE3\x83\xB3]\n\xE3\x82\xAD\xE3\x83\xBC=v\n")
        << QByteArray("\x83\x5d\x81\x5b\x83\x93") << QByteArray("\x83\x4c\x81\x5b") << QByteArray("v")
        << List{"\x83\x4c\x81\x5b=v"};
    // A UTF-8 mark anywhere but the start stays as bytes of the key name, so k itself is not
    // found.
    QTest::newRow("utf-8 mark elsewhere is text") << QByteArray("[S]\n\xEF\xBB\xBFk=v\n") << QByteArray("S")
                                                  << QByteArray("k") << QByteArray("DEF") << List{"\xEF\xBB\xBFk=v"};
}

void TestIniDocument::readAsThePlatformReads() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QList<QByteArray>, listed);
    const IniDocument doc = IniDocument::parse(bytes);
    QCOMPARE(doc.ReadString(section, key, "DEF"), value);
    // Reading DEF stands for a key not found.
    QCOMPARE(doc.ValueExists(section, key), value != "DEF");
    QCOMPARE(doc.ReadSectionValues(section), listed);
    // A section exists when it lists a line or when the key is found in it.
    QCOMPARE(doc.SectionExists(section), !listed.isEmpty() || value != "DEF");
    // Parsing alone never changes a byte.
    QCOMPARE(doc.serialize(), bytes);
}

void TestIniDocument::deleteListedKeys_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Only listed first copies are tested against the predicate: Notice=A and Notice2=D go, while
    // the later notice=B, the empty Notice1 and OldNotice stay.
    QTest::newRow("listed first copies only")
        << QByteArray("[S]\nNotice=A\nnotice=B\nNotice1=\nOldNotice=C\nNotice2=D\n")
        << QByteArray("[S]\nnotice=B\nNotice1=\nOldNotice=C\n");
    // notice5 fails the case-sensitive startsWith, and Notice5 is a later copy that is not listed,
    // so nothing goes.
    QTest::newRow("name spelt otherwise first")
        << QByteArray("[S]\nnotice5=keep\nNotice5=old\n") << QByteArray("[S]\nnotice5=keep\nNotice5=old\n");
    // Removing the Notice line leaves the lone CR after k=1 next to the empty LF line, and the two
    // now read as one CR LF ending.
    QTest::newRow("lone cr and empty lf line join")
        << QByteArray("[S]\rk=1\rNotice=A\r\n\n") << QByteArray("[S]\rk=1\r\n");
    // Found by fuzz_ini (corpus file line-number-after-edits.inf): a key added after the
    // removal went behind the blank lines, where a reread of the file would not put it.
    QTest::newRow("only key, behind blank lines and without line end")
        << QByteArray("[S]\n\r\r\nNotice=A") << QByteArray("[S]\n\r\r\n");
    QTest::newRow("lone cr before a removed key and an empty lf line")
        << QByteArray("[S]\rk=1\r\rNotice=A\n\n") << QByteArray("[S]\rk=1\r\r\n");
    QTest::newRow("added lone cr line before a removed key and an empty lf line")
        << QByteArray("[S]\ra=1\rb=1\rk=1\nNotice=A\r\n\n") << QByteArray("[S]\ra=1\rb=1\rk=1\n\n");
}

void TestIniDocument::deleteListedKeys() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniDocument doc = IniDocument::parse(before);
    doc.DeleteListedKeys("S", [](const QByteArray& name) { return name.startsWith("Notice"); });
    QCOMPARE(doc.serialize(), after);
    const IniDocument reread = IniDocument::parse(after);
    // The edited document lists the same lines as a parse of its output.
    QCOMPARE(doc.ReadSectionValues("S"), reread.ReadSectionValues("S"));
    // A later write must land where a fresh parse of the output would put it.
    doc.WriteString("S", "z", "1");
    IniDocument again = IniDocument::parse(after);
    again.WriteString("S", "z", "1");
    QCOMPARE(doc.serialize(), again.serialize());
}

void TestIniDocument::writeSameCase_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // The line spelt exactly Notice5 is changed, though notice5 is the first copy a
    // case-insensitive write would pick.
    QTest::newRow("copy spelt exactly changed")
        << QByteArray("[S]\nnotice5=keep\nNotice5=old\n") << QByteArray("[S]\nnotice5=keep\nNotice5=new\n");
    // With only another spelling present, a new line is added after the last key, before the blank
    // line.
    QTest::newRow("only another spelling: line added")
        << QByteArray("[S]\nnotice5=keep\n\n") << QByteArray("[S]\nnotice5=keep\nNotice5=new\n\n");
    QTest::newRow("missing key added") << QByteArray("[S]\na=1\n") << QByteArray("[S]\na=1\nNotice5=new\n");
}

void TestIniDocument::writeSameCase() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniDocument doc = IniDocument::parse(before);
    doc.WriteStringSameCase("S", "Notice5", "new");
    QCOMPARE(doc.serialize(), after);
    // A second identical write changes nothing.
    doc.WriteStringSameCase("S", "Notice5", "new");
    QCOMPARE(doc.serialize(), after);
}

void TestIniDocument::largeSectionReadsAsItsFile() {
    // Large sections look names up through an index; after each edit it must agree with
    // a fresh parse of the bytes the document now serializes to.
    QByteArray bytes = "[S]\r\n";
    // Names k0 to k39 repeat, so k5 holds 5, 45 and 85 in turn, and every name has later copies.
    for (int i = 0; i < 100; ++i)
        bytes += 'k' + QByteArray::number(i % 40) + '=' + QByteArray::number(i) + "\r\n";
    // K5=upper is a fourth copy of k5, spelt in upper case.
    bytes += "K5=upper\r\n\r\n;end\r\n[T]\r\nk1=t\r\n";
    IniDocument doc = IniDocument::parse(bytes);
    // Lookups use the upper-case names K0 to K40, so every check goes through case folding, and
    // K40 tests a name absent at first.
    auto readsAsItsFile = [&doc] {
        const IniDocument reread = IniDocument::parse(doc.serialize());
        QCOMPARE(doc.ReadSectionValues("S"), reread.ReadSectionValues("S"));
        for (int i = 0; i < 41; ++i) {
            const QByteArray key = 'K' + QByteArray::number(i);
            QCOMPARE(doc.ReadString("S", key, "-"), reread.ReadString("S", key, "-"));
            QCOMPARE(doc.ValueExists("S", key), reread.ValueExists("S", key));
        }
    };
    QCOMPARE(doc.ReadString("S", "K5", "-"), QByteArray("5"));
    doc.DeleteKey("S", "k5");
    // With the first copy gone, the copy holding 45 becomes the one read.
    QCOMPARE(doc.ReadString("S", "k5", "-"), QByteArray("45"));
    readsAsItsFile();
    // A failed QCOMPARE inside the lambda only returns from the lambda, so the test checks for
    // failure itself and stops.
    if (QTest::currentTestFailed())
        return;
    // The exact-spelling write changes the K5=upper line, while k5 still reads 45.
    doc.WriteStringSameCase("S", "K5", "x");
    QCOMPARE(doc.ReadString("S", "k5", "-"), QByteArray("45"));
    QVERIFY(doc.serialize().contains("\r\nK5=x\r\n"));
    // k40 is new, so this appends a line to the large section.
    doc.WriteString("S", "k40", "new");
    readsAsItsFile();
    if (QTest::currentTestFailed())
        return;
    // Drops the first copies of k1 and k10 to k19; k1 then reads its next copy, 41.
    doc.DeleteListedKeys("S", [](const QByteArray& name) { return name.startsWith("k1"); });
    QCOMPARE(doc.ReadString("S", "k1", "-"), QByteArray("41"));
    readsAsItsFile();
    if (QTest::currentTestFailed())
        return;
    // Writes over the k1=41 copy, while [T]'s k1 stays t.
    doc.WriteString("S", "k1", "again");
    QCOMPARE(doc.ReadString("S", "k1", "-"), QByteArray("again"));
    QCOMPARE(doc.ReadString("T", "k1", "-"), QByteArray("t"));
    readsAsItsFile();
    if (QTest::currentTestFailed())
        return;
}

void TestIniDocument::valueIsCutAt2047Bytes_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray ascii = QByteArray(3000, 'a');
    QTest::newRow("exactly 2047") << ascii.left(2047) << ascii.left(2047);
    QTest::newRow("2048 ascii") << ascii.left(2048) << ascii.left(2047);
    QTest::newRow("3000 ascii") << ascii << ascii.left(2047);
    // Byte 2047 would be the first half of a double-byte character: it goes too.
    const QByteArray split = QByteArray(2046, 'a') + "\x82\xa0" + "zz";
    // The lead byte would be byte 2047, so the value is cut to 2046 bytes.
    QTest::newRow("double-byte character at the cut") << split << split.left(2046);
    const QByteArray whole = QByteArray(2045, 'a') + "\x82\xa0" + "zz";
    // 2045 bytes plus the whole character make exactly 2047, so nothing more is lost.
    QTest::newRow("double-byte character before the cut") << whole << whole.left(2047);
}

void TestIniDocument::valueIsCutAt2047Bytes() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    // The same value sits under two keys, so the listed values are checked as well as a single
    // read.
    const IniDocument doc = IniDocument::parse("[S]\nk=" + value + "\nj=" + value + '\n');
    QCOMPARE(doc.ReadString("S", "k", {}), expected);
    QCOMPARE(doc.ReadSectionValues("S"), QList<QByteArray>({"k=" + expected, "j=" + expected}));
    // The Whole reads return the value uncut.
    QCOMPARE(doc.ReadWholeString("S", "k", {}), value);
    QCOMPARE(doc.ReadWholeSectionValues("S"), QList<QByteArray>({"k=" + value, "j=" + value}));
    // cutValue applies the same rule to bytes on their own.
    QCOMPARE(IniDocument::cutValue(value), expected);
}

void TestIniDocument::keyNameListEndsAt16384Bytes() {
    // Names of 99 bytes take 100 bytes each in the list, which also needs one closing byte:
    // 163 of them fit (16301 bytes), the 164th would need 16401.
    QByteArray bytes = "[S]\n";
    // name(5) is 98 'k' bytes followed by "5", so every name is 99 bytes long.
    auto name = [](int i) { return QByteArray::number(i).rightJustified(99, 'k'); };
    for (int i = 1; i <= 170; ++i)
        bytes += name(i) + "=v" + QByteArray::number(i) + '\n';
    const IniDocument doc = IniDocument::parse(bytes);
    // name(163) is the last one listed.
    QVERIFY(doc.ValueExists("S", name(163)));
    QVERIFY(!doc.ValueExists("S", name(164)));
    QCOMPARE(doc.ReadSectionValues("S").size(), 163);
    QCOMPARE(doc.ReadSectionValues("S").last(), name(163) + "=v163");
    // A single read does not depend on the list, so name(170), past its end, is still found.
    QCOMPARE(doc.ReadString("S", name(170), {}), QByteArray("v170"));
}

void TestIniDocument::forEachKeyReadsAsTheLookups_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("names");
    QTest::addColumn<bool>("wholeList");

    // Visits follow file order, one per name in its first copy's spelling: the comment ;c is
    // skipped, the later a and B copies are not visited, and c with its empty value is.
    QTest::newRow("first copy of each name, any case")
        << QByteArray("[S]\nA=1\n;c=2\nb = \"x\" \na=3\nB=4\nc=\n") << QList<QByteArray>{"A", "b", "c"} << true;
    // The name after the empty-name line is still visited; only its inList flag is false.
    QTest::newRow("keys after a line without a name are not listed")
        << QByteArray("[S]\na=1\n=v\nb=2\na=3\n") << QList<QByteArray>{"a", "b"} << true;
    // Only the first header of the name is read, so b in [s] is not visited.
    QTest::newRow("only the first section of the name")
        << QByteArray("[T]\nx=0\n[S]\na=1\n[s]\nb=2\n") << QList<QByteArray>{"a"} << true;
    QTest::newRow("no such section") << QByteArray("[T]\nx=0\n") << QList<QByteArray>{} << true;
    // The names are compared in code page 932, as the UTF-8 file is read.
    QTest::newRow("UTF-8 names and values") << QByteArray("\xEF\xBB\xBF[S]\n\xE5\x90\x8D=\xE5\x80\xA4\nk=v\n")
                                            << QList<QByteArray>{"\x96\xbc", "k"} << true;
    // Split and indexed: more bytes and lines than the unsplit read and the index take.
    QByteArray large = "[S]\n";
    QList<QByteArray> largeNames;
    for (int i = 0; i < 300; ++i) {
        // 300 lines: k0 to k199, then k0 to k99 again as later copies; every seventh line ends
        // with CR LF. Names are expected in first-seen order.
        large += "k" + QByteArray::number(i % 200) + "= value " + QByteArray::number(i) + (i % 7 == 0 ? "\r\n" : "\n");
        if (i < 200)
            largeNames << "k" + QByteArray::number(i);
    }
    QTest::newRow("a large section with copies") << large << largeNames << true;
    // Names of 99 bytes: the list ends with the start of the 164th.
    QByteArray cut = "[S]\n";
    QList<QByteArray> cutNames;
    for (int i = 1; i <= 170; ++i) {
        cutNames << QByteArray::number(i).rightJustified(99, 'k');
        cut += cutNames.last() + "=v" + QByteArray::number(i) + '\n';
    }
    // forEachKey reports a cut list by returning false.
    QTest::newRow("the key-name list cut") << cut << cutNames << false;
}

void TestIniDocument::forEachKeyReadsAsTheLookups() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, names);
    QFETCH(bool, wholeList);
    const IniDocument doc = IniDocument::parse(bytes);
    QList<QByteArray> visited;
    QList<QByteArray> listed;
    // The callback gets each name once, with its whole value and whether the key-name list holds
    // it; the return value tells whether that list was complete.
    const bool whole = doc.forEachKey("S", [&](QByteArrayView name, QByteArrayView value, bool inList) {
        visited << name.toByteArray();
        // Values come whole, not cut at 2047 bytes.
        QCOMPARE(value.toByteArray(), doc.ReadWholeString("S", name.toByteArray(), "missing"));
        QCOMPARE(inList, doc.ValueExists("S", name.toByteArray()));
        // Listed pairs leave out empty values, as the section value lists do.
        if (inList && !value.isEmpty())
            listed << name.toByteArray() + '=' + value.toByteArray();
    });
    QCOMPARE(visited, names);
    QCOMPARE(whole, wholeList);
    if (whole)
        QCOMPARE(listed, doc.ReadWholeSectionValues("S"));
}

void TestIniDocument::firstKeyLongerThanTheKeyNameListIsCut_data() {
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<bool>("listed");

    QTest::newRow("name, terminator and closing byte fill the list") << 16382 << true;
    // The list then ends with the cut-off start of the name: the section still exists.
    QTest::newRow("one byte more") << 16383 << false;
}

void TestIniDocument::firstKeyLongerThanTheKeyNameListIsCut() {
    QFETCH(int, nameLength);
    QFETCH(bool, listed);
    // In the first row, the 16382 bytes plus their terminator and the closing byte make exactly
    // 16384.
    const QByteArray name(nameLength, 'n');
    const IniDocument doc = IniDocument::parse("[S]\n" + name + "=v\n");
    QVERIFY(doc.SectionExists("S"));
    QCOMPARE(doc.ValueExists("S", name), listed);
    // A run of 16382 'n' bytes is listed either way: the whole name in the first row, the cut-off
    // start of the longer name in the second.
    QCOMPARE(doc.ValueExists("S", QByteArray(16382, 'n')), true);
    // A single read finds the full name in both rows.
    QCOMPARE(doc.ReadString("S", name, {}), QByteArray("v"));
}

void TestIniDocument::newLinesTakeTheDominantEndingOfALargeFile_data() {
    QTest::addColumn<int>("crlfLines");
    QTest::addColumn<int>("lfLines");
    QTest::addColumn<int>("crLines");
    QTest::addColumn<QByteArray>("expected");

    // Thousands of lines of varying length, so that endings fall on every byte position.
    QTest::newRow("crlf by one") << 3001 << 3000 << 0 << QByteArray("\r\n");
    QTest::newRow("lf by one") << 3000 << 3001 << 0 << QByteArray("\n");
    QTest::newRow("tie goes to crlf") << 2500 << 2500 << 0 << QByteArray("\r\n");
    QTest::newRow("lone cr by one") << 0 << 2000 << 2001 << QByteArray("\r");
    // On a tie, LF wins over a lone CR, and CR LF wins over both.
    QTest::newRow("lf ties lone cr") << 1000 << 2000 << 2000 << QByteArray("\n");
    QTest::newRow("crlf ties all") << 2000 << 2000 << 2000 << QByteArray("\r\n");
}

void TestIniDocument::newLinesTakeTheDominantEndingOfALargeFile() {
    QFETCH(int, crlfLines);
    QFETCH(int, lfLines);
    QFETCH(int, crLines);
    QFETCH(QByteArray, expected);

    QByteArray before;
    int left[] = {crlfLines, lfLines, crLines};
    const QByteArray endings[] = {"\r\n", "\n", "\r"};
    for (int line = 0; left[0] + left[1] + left[2] > 0; ++line) {
        const int kind = line % 3;
        if (left[kind] == 0)
            continue;
        --left[kind];
        before +=
            before.isEmpty() ? QByteArray("[S]") : "k" + QByteArray::number(line) + "=" + QByteArray(line % 7, 'v');
        before += endings[kind];
    }

    IniDocument doc = IniDocument::parse(before);
    doc.WriteString("S", "a", "1");
    // The new key goes last, ended with the ending most lines use.
    QCOMPARE(doc.serialize(), before + "a=1" + expected);
}

// Read partly, a file must still have the size it had: one that lost bytes under the
// lock (cut by a program that does not take it) would be saved short.
void TestIniDocument::fileThatShrinksWhileReadIsRefused() {
    // 16 bytes, while the reader below is told the file has 26.
    const QByteArray file = "[A]\nk=1\n[B]\nx=2\n";
    IniDocument doc =
        IniDocument::parsePartly(file.left(4), file.size() + 10, [&file](qint64 offset, char* to, qsizetype size) {
            const qsizetype got = std::min<qsizetype>(size, file.size() - offset);
            std::copy_n(file.constData() + offset, got, to);
            return got;
        });
    try {
        // Reading [B] needs the rest of the file, where the shortfall shows.
        doc.ReadString("B", "x", {});
        QFAIL("a short file was read as whole");
    } catch (const AtomicFile::Error& error) {
        // The failure is reported as a read step with EIO.
        QCOMPARE(error.step(), FileFailure::Step::Read);
        QCOMPARE(error.code(), EIO);
    }
}

void TestIniDocument::copiesOfAPartlyReadDocumentReadOnTheirOwn_data() {
    QTest::addColumn<int>("readBeforeCopy");

    QTest::newRow("nothing read beyond the start") << 0;
    QTest::newRow("copied after reading on") << 1;
    QTest::newRow("copied after reading all") << 2;
}

void TestIniDocument::copiesOfAPartlyReadDocumentReadOnTheirOwn() {
    QFETCH(int, readBeforeCopy);
    QByteArray bytes;
    // 3000 sections shaped like "[S7]\r\nk=7\r\n", each key holding its own number.
    for (int n = 1; n <= 3000; ++n)
        bytes += "[S" + QByteArray::number(n) + "]\r\nk=" + QByteArray::number(n) + "\r\n";
    std::optional<IniDocument> original =
        IniDocument::parsePartly(bytes.left(64), bytes.size(), [&bytes](qint64 offset, char* to, qsizetype size) {
            const qsizetype got = std::min<qsizetype>(size, bytes.size() - offset);
            std::copy_n(bytes.constData() + offset, got, to);
            return got;
        });
    // Row 0 copies before anything past the start is read, row 1 after one later section is read,
    // and row 2 after serialize has read it all.
    if (readBeforeCopy >= 1)
        QCOMPARE(original->ReadString("S100", "k", {}), QByteArray("100"));
    if (readBeforeCopy >= 2)
        QCOMPARE(original->serialize(), bytes);
    // Both copy construction and copy assignment are checked.
    IniDocument copy = *original;
    IniDocument assigned;
    assigned = *original;
    // The original goes on reading after being copied.
    QCOMPARE(original->ReadString("S1500", "k", {}), QByteArray("1500"));
    QCOMPARE(original->serialize(), bytes);
    // The copies hold what they read in room of their own, which outlives the original.
    original.reset();
    QCOMPARE(copy.ReadString("S3000", "k", {}), QByteArray("3000"));
    QCOMPARE(assigned.ReadString("S2999", "k", {}), QByteArray("2999"));
    QCOMPARE(copy.serialize(), bytes);
    QCOMPARE(assigned.serialize(), bytes);
}

void TestIniDocument::write_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    const QString str = QStringLiteral("string");
    const QString del = QStringLiteral("delete");
    // A new file gets its header and key with CR LF, as there is no ending to copy.
    QTest::newRow("new file gets crlf") << QByteArray() << str << QByteArray("S") << QByteArray("k") << QByteArray("v")
                                        << QByteArray("[S]\r\nk=v\r\n");
    // The line keeps its spelling "Key" and the blanks around '='; only the value's bytes are
    // replaced.
    QTest::newRow("replace keeps name spelling and blanks")
        << QByteArray("[S]\n  Key =  old\n") << str << QByteArray("s") << QByteArray("KEY") << QByteArray("new")
        << QByteArray("[S]\n  Key =  new\n");
    // The replaced line keeps its own CR LF in a file of LF lines.
    QTest::newRow("replace keeps crlf in lf file")
        << QByteArray("[S]\nk=1\r\nj=2\n") << str << QByteArray("S") << QByteArray("k") << QByteArray("9")
        << QByteArray("[S]\nk=9\r\nj=2\n");
    // The new key follows the section's last key line, before the comment and the blank line.
    QTest::newRow("new key after last key, before blank and comment")
        << QByteArray("[S]\na=1\n; note\n\n[T]\nb=2\n") << str << QByteArray("S") << QByteArray("c") << QByteArray("3")
        << QByteArray("[S]\na=1\nc=3\n; note\n\n[T]\nb=2\n");
    QTest::newRow("new key in header-only section")
        << QByteArray("[S]\r\n\r\n") << str << QByteArray("S") << QByteArray("a") << QByteArray("1")
        << QByteArray("[S]\r\na=1\r\n\r\n");
    // The header gets an ending before the new line, CR LF, as nothing else is there to copy.
    QTest::newRow("new key after header without newline")
        << QByteArray("[S]") << str << QByteArray("S") << QByteArray("a") << QByteArray("1")
        << QByteArray("[S]\r\na=1\r\n");
    // The last line gets the file's LF before the new line.
    QTest::newRow("new key after last line without newline")
        << QByteArray("[S]\na=1") << str << QByteArray("S") << QByteArray("b") << QByteArray("2")
        << QByteArray("[S]\na=1\nb=2\n");
    // Replacing the last line's value adds no ending to it.
    QTest::newRow("replace last line without newline") << QByteArray("[S]\na=1") << str << QByteArray("S")
                                                       << QByteArray("a") << QByteArray("2") << QByteArray("[S]\na=2");
    // Two LF endings against one CR LF make LF the ending, and a blank line goes before the new
    // section.
    QTest::newRow("new section after blank line, lf dominant")
        << QByteArray("[S]\r\na=1\nb=2\n") << str << QByteArray("T") << QByteArray("c") << QByteArray("3")
        << QByteArray("[S]\r\na=1\nb=2\n\n[T]\nc=3\n");
    // The file already ends with a blank line, so none is added before [T].
    QTest::newRow("new section when file ends with blank line")
        << QByteArray("[S]\r\na=1\r\n\r\n") << str << QByteArray("T") << QByteArray("b") << QByteArray("2")
        << QByteArray("[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n");
    // A file of one comment line without an ending gets CR LF, a blank line and then the new
    // section.
    QTest::newRow("new section after comment only file")
        << QByteArray("; top") << str << QByteArray("S") << QByteArray("k") << QByteArray("v")
        << QByteArray("; top\r\n\r\n[S]\r\nk=v\r\n");
    // The line without '=' is no key and stays; the key is added after it.
    QTest::newRow("line without equals stays, key added")
        << QByteArray("[S]\nk\n") << str << QByteArray("S") << QByteArray("k") << QByteArray("v")
        << QByteArray("[S]\nk\nk=v\n");
    // The first copy in the first [S] is written, and the later copies stay.
    QTest::newRow("first duplicate written")
        << QByteArray("[S]\nk=1\nk=2\n[S]\nk=3\n") << str << QByteArray("S") << QByteArray("K") << QByteArray("9")
        << QByteArray("[S]\nk=9\nk=2\n[S]\nk=3\n");
    QTest::newRow("key before any section is not the section's")
        << QByteArray("k=1\n[S]\n") << str << QByteArray("S") << QByteArray("k") << QByteArray("2")
        << QByteArray("k=1\n[S]\nk=2\n");
    QTest::newRow("empty value") << QByteArray("[S]\nk=1\n") << str << QByteArray("S") << QByteArray("k")
                                 << QByteArray() << QByteArray("[S]\nk=\n");
    // Integer and bool writes store decimal text, a bool as 1 or 0.
    QTest::newRow("integer") << QByteArray() << QStringLiteral("integer") << QByteArray("S") << QByteArray("k")
                             << QByteArray("-5") << QByteArray("[S]\r\nk=-5\r\n");
    QTest::newRow("bool true") << QByteArray() << QStringLiteral("bool") << QByteArray("S") << QByteArray("k")
                               << QByteArray("1") << QByteArray("[S]\r\nk=1\r\n");
    QTest::newRow("bool false") << QByteArray() << QStringLiteral("bool") << QByteArray("S") << QByteArray("k")
                                << QByteArray("0") << QByteArray("[S]\r\nk=0\r\n");
    QTest::newRow("delete") << QByteArray("[S]\na=1\nb=2\n") << del << QByteArray("S") << QByteArray("a")
                            << QByteArray() << QByteArray("[S]\nb=2\n");
    QTest::newRow("delete ignores case") << QByteArray("[Sec]\r\nKey=1\r\n") << del << QByteArray("sEC")
                                         << QByteArray("kEY") << QByteArray() << QByteArray("[Sec]\r\n");
    QTest::newRow("delete first duplicate") << QByteArray("[S]\nk=1\nk=2\n") << del << QByteArray("S")
                                            << QByteArray("k") << QByteArray() << QByteArray("[S]\nk=2\n");
    // A lone CR file gets lone CR lines.
    QTest::newRow("lone cr file gets lone cr lines")
        << QByteArray("[S]\rk=1\r") << str << QByteArray("S") << QByteArray("j") << QByteArray("2")
        << QByteArray("[S]\rk=1\rj=2\r");
    QTest::newRow("key after a lone cr replaced")
        << QByteArray("[S]\r\nf=6\rg=7\r\n") << str << QByteArray("S") << QByteArray("g") << QByteArray("8")
        << QByteArray("[S]\r\nf=6\rg=8\r\n");
    // The new line goes after k=1 with a CR LF ending, ahead of the empty LF line.
    QTest::newRow("new lone cr line before an empty lf line")
        << QByteArray("[S]\ra=0\rk=1\r\n\n") << str << QByteArray("S") << QByteArray("j") << QByteArray("2")
        << QByteArray("[S]\ra=0\rk=1\r\nj=2\r\n\n");
    QTest::newRow("hash key written") << QByteArray("[S]\n#h=hash\n") << str << QByteArray("S") << QByteArray("#h")
                                      << QByteArray("x") << QByteArray("[S]\n#h=x\n");
    // A key named like the line without '=' is added after that line.
    QTest::newRow("new key after a line without equals")
        << QByteArray("[S]\nFlag\n\n") << str << QByteArray("S") << QByteArray("Flag") << QByteArray("on")
        << QByteArray("[S]\nFlag\nFlag=on\n\n");
    // The first copy keeps its spelling Notice, though the name is asked for as notice.
    QTest::newRow("first duplicate written, other spelling")
        << QByteArray("[S]\nNotice=A\nnotice=B\n") << str << QByteArray("S") << QByteArray("notice") << QByteArray("C")
        << QByteArray("[S]\nNotice=C\nnotice=B\n");
    QTest::newRow("delete first duplicate, other spelling")
        << QByteArray("[S]\nnotice=A\nNotice=B\n") << del << QByteArray("S") << QByteArray("Notice") << QByteArray()
        << QByteArray("[S]\nNotice=B\n");
    QTest::newRow("0x5d second byte: section found")
        << QByteArray("[\x83\x5d]\nk=v\n") << str << QByteArray("\x83\x5d") << QByteArray("k") << QByteArray("w")
        << QByteArray("[\x83\x5d]\nk=w\n");
    QTest::newRow("0x5d second byte: section added")
        << QByteArray() << str << QByteArray("\x83\x5d\x81\x5b\x83\x93") << QByteArray("k") << QByteArray("v")
        << QByteArray("[\x83\x5d\x81\x5b\x83\x93]\r\nk=v\r\n");
    // The value, given in code page 932, is written as UTF-8, and the mark stays first.
    QTest::newRow("utf-8: value written as utf-8, mark kept")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=old\r\nj=\xE3\x83\x86\r\n") << str << QByteArray("S") << QByteArray("k")
        << QByteArray("\x83\x65\x83\x58\x83\x67")
        << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\nj=\xE3\x83\x86\r\n");
    QTest::newRow("utf-8: first section not hidden by the mark")
        << QByteArray("\xEF\xBB\xBF[Info]\nk=1\n") << str << QByteArray("Info") << QByteArray("k") << QByteArray("2")
        << QByteArray("\xEF\xBB\xBF[Info]\nk=2\n");
    QTest::newRow("utf-8: names in code page 932 match")
        << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE]\n\xE3\x82\xAD=1\n") << str << QByteArray("\x83\x5d")
        << QByteArray("\x83\x4c") << QByteArray("2") << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE]\n\xE3\x82\xAD=2\n");
    // A file holding only the mark gets its new section and key written in UTF-8, with CR LF.
    QTest::newRow("utf-8: new section and key")
        << QByteArray("\xEF\xBB\xBF") << str << QByteArray("\x83\x5d") << QByteArray("k") << QByteArray("\x83\x65")
        << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE]\r\nk=\xE3\x83\x86\r\n");
    // The quoted value already reads as the new one, so the line stays untouched.
    QTest::newRow("utf-8: value that reads the same leaves the line")
        << QByteArray("\xEF\xBB\xBF[S]\nk = \"\xE3\x83\x86\" \n") << str << QByteArray("S") << QByteArray("k")
        << QByteArray("\x83\x65") << QByteArray("\xEF\xBB\xBF[S]\nk = \"\xE3\x83\x86\" \n");
    QTest::newRow("utf-8: delete") << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE]\n\xE3\x82\xAD=1\nj=2\n") << del
                                   << QByteArray("\x83\x5d") << QByteArray("\x83\x4c") << QByteArray()
                                   << QByteArray("\xEF\xBB\xBF[\xE3\x82\xBE]\nj=2\n");
    // Deleting a missing key leaves the bytes as they were, without an ending added.
    QTest::newRow("delete missing key") << QByteArray("[S]\na=1") << del << QByteArray("S") << QByteArray("b")
                                        << QByteArray() << QByteArray("[S]\na=1");
    QTest::newRow("delete in missing section") << QByteArray("[S]\na=1\n") << del << QByteArray("T") << QByteArray("a")
                                               << QByteArray() << QByteArray("[S]\na=1\n");
}

void TestIniDocument::write() {
    QFETCH(QByteArray, before);
    QFETCH(QString, operation);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    IniDocument doc = IniDocument::parse(before);
    if (operation == QLatin1String("string"))
        doc.WriteString(section, key, value);
    else if (operation == QLatin1String("integer"))
        doc.WriteInteger(section, key, value.toInt());
    else if (operation == QLatin1String("bool"))
        doc.WriteBool(section, key, value == "1");
    else
        doc.DeleteKey(section, key);
    QCOMPARE(doc.serialize(), after);
    // The edited document reads as the file it serializes to would.
    const IniDocument reread = IniDocument::parse(after);
    QCOMPARE(doc.ReadString(section, key, "DEF"), reread.ReadString(section, key, "DEF"));
    QCOMPARE(doc.ReadSectionValues(section), reread.ReadSectionValues(section));
    // After a write, the key reads back exactly the text given; this holds for the integer and
    // bool rows too, which are written as "-5", "1" and "0".
    if (operation != QLatin1String("delete"))
        QCOMPARE(doc.ReadString(section, key, "DEF"), value);
}

void TestIniDocument::refusedWrite_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<IniRefusal::Why>("why");
    QTest::addColumn<QByteArray>("refused");

    using Why = IniRefusal::Why;
    // Each row's refused column holds the text the refusal names: the value, section or key that
    // broke a rule.
    QTest::newRow("line feed in value") << QByteArray("S") << QByteArray("k") << QByteArray("a\n[T]") << Why::LineBreak
                                        << QByteArray("a\n[T]");
    QTest::newRow("carriage return in value")
        << QByteArray("S") << QByteArray("k") << QByteArray("a\rb") << Why::LineBreak << QByteArray("a\rb");
    QTest::newRow("bracket in section") << QByteArray("a]b") << QByteArray("k") << QByteArray("v")
                                        << Why::BracketInSection << QByteArray("a]b");
    QTest::newRow("line feed in section")
        << QByteArray("a\nb") << QByteArray("k") << QByteArray("v") << Why::LineBreak << QByteArray("a\nb");
    QTest::newRow("equals in key") << QByteArray("S") << QByteArray("a=b") << QByteArray("v") << Why::EqualsInKey
                                   << QByteArray("a=b");
    // A key of blanks only is empty once trimmed, and the refusal names an empty text.
    QTest::newRow("empty key") << QByteArray("S") << QByteArray(" ") << QByteArray("v") << Why::EmptyKey
                               << QByteArray();
    QTest::newRow("key like a header") << QByteArray("S") << QByteArray("[x") << QByteArray("v")
                                       << Why::KeyLikeOtherLine << QByteArray("[x");
    QTest::newRow("key like a comment") << QByteArray("S") << QByteArray(";x") << QByteArray("v")
                                        << Why::KeyLikeOtherLine << QByteArray(";x");
    // Written first in the file, it would make the whole file read as UTF-8.
    QTest::newRow("key starting with the UTF-8 mark") << QByteArray() << QByteArray("\xEF\xBB\xBFk") << QByteArray("v")
                                                      << Why::KeyLikeOtherLine << QByteArray("\xEF\xBB\xBFk");
    // The section ends in a lead byte with no second byte.
    QTest::newRow("section ending in half a double-byte character")
        << QByteArray("a\x83") << QByteArray("k") << QByteArray("v") << Why::HalfCharacter << QByteArray("a\x83");
    // The ']' after the 0x5d second byte is a real bracket, so the section is refused.
    QTest::newRow("bracket after a 0x5d second byte") << QByteArray("\x83\x5d]") << QByteArray("k") << QByteArray("v")
                                                      << Why::BracketInSection << QByteArray("\x83\x5d]");
}

// A refusal is its own kind of failure, no file's: it says what it refused and why.
void TestIniDocument::refusedWrite() {
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(IniRefusal::Why, why);
    QFETCH(QByteArray, refused);
    const QByteArray before = "[S]\r\nk=1\r\n";
    IniDocument doc = IniDocument::parse(before);
    try {
        doc.WriteString(section, key, value);
        QFAIL("the write was accepted");
    } catch (const IniRefusal& refusal) {
        QCOMPARE(refusal.why(), why);
        QCOMPARE(refusal.text(), refused);
        // Every refusal carries EINVAL as its code.
        QCOMPARE(refusal.code(), EINVAL);
    }
    // After a refusal, the document is left exactly as parsed.
    QCOMPARE(doc.serialize(), before);
}

void TestIniDocument::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("lone lf") << QByteArray("\n");
    QTest::newRow("lone crlf") << QByteArray("\r\n");
    QTest::newRow("lone cr") << QByteArray("\r");
    QTest::newRow("cr cr lf") << QByteArray("[S]\r\r\nk=v\r\r\n");
    QTest::newRow("mixed endings, no final newline") << QByteArray("[S]\r\n\r\nk = v\n;c\r\n[");
    // The explicit length keeps the embedded NUL bytes, which construction from a plain char
    // pointer would stop at.
    QTest::newRow("nul bytes") << QByteArray("[S]\0\nk=\0v\n", 11);
    QTest::newRow("trailing blanks") << QByteArray("[S]  \nk=v \t\n  \n");
}

void TestIniDocument::roundTrip() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(IniDocument::parse(bytes).serialize(), bytes);
}

void TestIniDocument::untouchedLinesStayByteForByte() {
    QFile beforeFile(QStringLiteral(QRVL_TEST_DATA_DIR "/ini/untouched-before.inf"));
    QFile afterFile(QStringLiteral(QRVL_TEST_DATA_DIR "/ini/untouched-after.inf"));
    QVERIFY(beforeFile.open(QIODevice::ReadOnly));
    QVERIFY(afterFile.open(QIODevice::ReadOnly));
    // The before file takes five writes and deletes, and every other line must serialize as read.
    IniDocument doc = IniDocument::parse(beforeFile.readAll());
    doc.WriteString("Soft1", "Version", "2.00");
    // Lower-case names reach the same section and key as Soft1 and Build.
    doc.WriteInteger("soft1", "build", 85);
    doc.WriteString("Soft1", "Notice", "\x90\x56\x94\xc5");
    doc.DeleteKey("Info", "Software");
    doc.WriteString("Soft2", "DistinctName", "Tool2");
    QCOMPARE(doc.serialize(), afterFile.readAll());
}

// Each visited line as "number kind section name=value first", kinds as letters.
void TestIniDocument::linesAsRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("deleteKey");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("keyLine");

    QTest::newRow("lone CR ends a line") << QByteArray("[S]\ra=1\r\nb=2\rc") << QByteArray()
                                         << QByteArrayList{"1 H 0 S= 1", "2 K 0 a=1 2", "3 K 0 b=2 3", "4 O 0 = 4"}
                                         << 3;
    // Lines above the first header have section -1; "#b" is not "b", so lineNumber gives 0.
    QTest::newRow("comments, blanks, text before any section")
        << QByteArray("x=0\n;b=1\n\n[S]\n#b=2\n") << QByteArray()
        << QByteArrayList{"1 K -1 x=0 1", "2 C -1 = 2", "3 B -1 = 3", "4 H 0 S= 4", "5 K 0 #b=2 5"} << 0;
    // Copies point to the first one's line, headers too: [s] gives 1, the line of [S].
    QTest::newRow("copies point at the first one")
        << QByteArray("[S]\nB=1\nb=2\n[s]\nb=3\n") << QByteArray()
        << QByteArrayList{"1 H 0 S= 1", "2 K 0 B=1 2", "3 K 0 b=2 2", "4 H 1 s= 1", "5 K 1 b=3 5"} << 2;
    // After the delete the lines renumber, and b=2, now the only copy, points at itself.
    QTest::newRow("after a delete") << QByteArray("[S]\nb=1\nb=2\nc=3\n") << QByteArray("b")
                                    << QByteArrayList{"1 H 0 S= 1", "2 K 0 b=2 2", "3 K 0 c=3 3"} << 2;
    QTest::newRow("] as a second byte") << QByteArray("[\x83\x5d\x81\x5b]\nb=1\n") << QByteArray()
                                        << QByteArrayList{"1 H 0 \x83\x5d\x81\x5b= 1", "2 K 0 b=1 2"} << 0;
}

void TestIniDocument::linesAsRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, deleteKey);
    QFETCH(QByteArrayList, lines);
    QFETCH(int, keyLine);

    IniDocument doc = IniDocument::parse(bytes);
    if (!deleteKey.isEmpty())
        doc.DeleteKey("S", deleteKey);
    auto seen = [&doc] {
        QByteArrayList seen;
        doc.forEachLine([&seen](const IniDocument::LineView& line) {
            // The letters follow the kind values in order, 0 to 4.
            static const char kinds[] = "BCHKO";
            seen << QByteArray::number(line.number) + ' ' + kinds[int(line.kind)] + ' ' +
                        QByteArray::number(line.section) + ' ' + line.name + '=' + line.value + ' ' +
                        QByteArray::number(line.firstCopy);
        });
        return seen;
    };
    QCOMPARE(seen(), lines);
    // The same once a read split the section into its lines, as small sections are not
    // split for a visit.
    doc.KeyLines("S");
    QCOMPARE(seen(), lines);
    // 0 stands for a key that has no line.
    QCOMPARE(doc.lineNumber("S", "b"), keyLine);
}

// Edits by a line's place among the section's lines, as KeyLines gives it.
void TestIniDocument::keyLineEdits_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("edit"); // replace, rename, delete or insert, on the line of key b
    QTest::addColumn<QByteArray>("after");

    const QByteArray crlf = "[S]\r\na=1\r\nb = 2\r\nc=3\r\n";
    // The new name differs only in case, so "b = " stays and only the value becomes x.
    QTest::newRow("replace keeps the text up to the value") << crlf << "replace" << QByteArray(crlf).replace("2", "x");
    // A different name rewrites the whole line as d=x, without the old blanks.
    QTest::newRow("rename writes the new key") << crlf << "rename" << QByteArray(crlf).replace("b = 2", "d=x");
    QTest::newRow("delete takes exactly the line") << crlf << "delete" << QByteArray(crlf).replace("b = 2\r\n", "");
    QTest::newRow("insert right after the line")
        << crlf << "insert" << QByteArray(crlf).replace("b = 2\r\n", "b = 2\r\nd=x\r\n");
    // The last line first gets an LF ending, the file's own.
    QTest::newRow("insert after a last line without ending")
        << QByteArray("[S]\nb=2") << "insert" << QByteArray("[S]\nb=2\nd=x\n");
    // The inserted line takes the lone CR ending.
    QTest::newRow("lone CR endings") << QByteArray("[S]\rb=2\rc=3\r") << "insert" << QByteArray("[S]\rb=2\rd=x\rc=3\r");
}

void TestIniDocument::keyLineEdits() {
    QFETCH(QByteArray, before);
    QFETCH(QString, edit);
    QFETCH(QByteArray, after);
    IniDocument document = IniDocument::parse(before);
    // Each KeyLine holds its name, value and index among the section's lines.
    const QList<IniDocument::KeyLine> lines = document.KeyLines("S");
    const auto b = std::find_if(lines.cbegin(), lines.cend(), [](const auto& line) { return line.name == "b"; });
    QVERIFY(b != lines.cend());
    QCOMPARE(b->value, QByteArray("2"));
    if (edit == QLatin1String("replace"))
        document.ReplaceKeyLine("S", b->index, "B", "x");
    else if (edit == QLatin1String("rename"))
        document.ReplaceKeyLine("S", b->index, "d", "x");
    else if (edit == QLatin1String("delete"))
        document.DeleteKeyLine("S", b->index);
    else
        document.InsertKeyLine("S", b->index, "d", "x");
    QCOMPARE(document.serialize(), after);
    QCOMPARE(IniDocument::parse(after).ReadSectionValues("S"), document.ReadSectionValues("S"));
}

void TestIniDocument::keyLineEditsInALargeSection() {
    // Enough keys for the section's name index, which a line put in the middle moves.
    QByteArray text = "[S]\r\n";
    for (int n = 0; n < 200; ++n)
        text += "k" + QByteArray::number(n) + "=" + QByteArray::number(n) + "\r\n";
    IniDocument document = IniDocument::parse(text);
    const QList<IniDocument::KeyLine> lines = document.KeyLines("S");
    QCOMPARE(lines.size(), 200);
    // Inserting after k10 moves every later line down by one, hence the + 1 on the later indexes:
    // they still point at k150 and k199.
    document.InsertKeyLine("S", lines[10].index, "new", "v");
    document.ReplaceKeyLine("S", lines[150].index + 1, "renamed", "r");
    document.DeleteKeyLine("S", lines[199].index + 1);
    const IniDocument reread = IniDocument::parse(document.serialize());
    // Keys around each edit must read as a reparse of the output reads them.
    for (const QByteArray key : {"k9", "k10", "new", "k11", "k149", "k150", "renamed", "k151", "k199"})
        QCOMPARE(document.ReadString("S", key, "-"), reread.ReadString("S", key, "-"));
    QCOMPARE(document.ReadString("S", "new", {}), QByteArray("v"));
    QCOMPARE(document.ReadString("S", "k150", "-"), QByteArray("-"));
    QCOMPARE(document.ReadString("S", "renamed", {}), QByteArray("r"));
    QCOMPARE(document.ReadString("S", "k151", {}), QByteArray("151"));
    QCOMPARE(document.ReadString("S", "k199", "-"), QByteArray("-"));
    document.WriteString("S", "k151", "w");
    // A later write changes only k151's line, so the lookups stay in step with the lines after the
    // three edits.
    QCOMPARE(document.serialize(), QByteArray(reread.serialize()).replace("k151=151", "k151=w"));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_inidocument.moc"
