/*
 * Compares the command-line JsonWriter byte for byte with QJsonDocument's Indented output: single
 * strings through appendString against the quoted string cut from a one-element array, and a
 * nested document built call by call against the same tree built as a QJsonObject.
 */
#include "cli/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// The command line's JSON writer against QJsonDocument::Indented, whose bytes the
// published output has always been.
class TestJsonWriter : public QObject {
    Q_OBJECT
private slots:
    void everyCharacterIsWrittenAsQtWritesIt();
    void surrogates_data();
    void surrogates();
    void nestingIsIndentedAsQtIndentsIt();
};

namespace {

QByteArray qtString(const QString& text) {
    // An array of one string: the string's bytes stand between the indent and the end.
    const QByteArray document = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Indented);
    // For "a" the document is [, newline, four spaces, "a", newline, ], newline: 12 bytes, so
    // dropping the first 6 and last 3 leaves the quoted 3.
    return document.sliced(6, document.size() - 6 - 3);
}

QByteArray ourString(const QString& text) {
    QByteArray out;
    JsonWriter::appendString(out, text);
    return out;
}

} // namespace

// Every UTF-16 unit outside the surrogate range 0xD800–0xDFFF goes into one string; the surrogates
// cases cover that range.
void TestJsonWriter::everyCharacterIsWrittenAsQtWritesIt() {
    QString all;
    for (char16_t unit = 0; unit < 0xD800; ++unit)
        all += QChar(unit);
    // A uint counter, since a char16_t one would wrap from 0xFFFF to 0 and never stop.
    for (uint unit = 0xE000; unit <= 0xFFFF; ++unit)
        all += QChar(char16_t(unit));
    QCOMPARE(ourString(all), qtString(all));
    // One at a time too, so that a fault in the run of plain characters shows its character.
    for (const QChar c : QStringLiteral("\x01\b\t\n\f\r\x1f \"\\/\x7f\u0080\u07ff\u0800\u3042\uff5e\uffff"))
        QCOMPARE(ourString(c), qtString(c));
}

void TestJsonWriter::surrogates_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("pair") << QStringLiteral("a\U0001F600b");
    QTest::newRow("lone high") << QString(QChar(0xD83D)) + u'x';
    QTest::newRow("lone high at the end") << QStringLiteral("x") + QChar(0xD83D);
    QTest::newRow("lone low") << QString(QChar(0xDE00)) + u'x';
    // The first high has no low after it; the second pairs with the low.
    QTest::newRow("high, high, low") << QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00);
}

void TestJsonWriter::surrogates() {
    QFETCH(QString, text);
    QCOMPARE(ourString(text), qtString(text));
}

void TestJsonWriter::nestingIsIndentedAsQtIndentsIt() {
    JsonWriter json;
    json.beginObject();
    json.key("a"_L1);
    json.beginArray();
    json.endArray();
    json.key("b"_L1);
    json.beginArray();
    json.beginObject();
    json.key("n"_L1);
    json.value(-7);
    json.key("t"_L1);
    json.value(true);
    json.endObject();
    json.value(u"x"_s);
    json.value(false);
    json.endArray();
    json.key("c"_L1);
    // 1 << 40 is 1099511627776, beyond the 32-bit range.
    json.value(qint64(1) << 40);
    json.endObject();
    // QJsonObject keeps its keys sorted, so the writer's keys go in a, b, c order to give the same
    // bytes.
    const QJsonObject expected{
        {u"a"_s, QJsonArray{}},
        {u"b"_s, QJsonArray{QJsonObject{{u"n"_s, -7}, {u"t"_s, true}}, u"x"_s, false}},
        {u"c"_s, qint64(1) << 40},
    };
    // toJson ends with a newline that take() is expected to leave out.
    QCOMPARE(json.take() + '\n', QJsonDocument(expected).toJson(QJsonDocument::Indented));
}

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
