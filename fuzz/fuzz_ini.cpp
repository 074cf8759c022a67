#include "platform/Cp932.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IniNames.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A name that the writer accepts and that reads back as written: no blanks at the ends,
// no line breaks, nothing that would make the line a header or comment, and no first
// half of a double-byte character at its end.
QByteArray saneName(QByteArrayView bytes) {
    QByteArray name;
    for (char c : bytes)
        if (c > ' ' && c != '=' && c != '[' && c != ']' && c != ';' && c != 0x7f)
            name += c;
    name = name.left(16);
    qsizetype i = 0;
    while (i < name.size())
        i += IniNames::isLeadByte(name[i]) ? 2 : 1;
    if (i > name.size())
        name.chop(1);
    return name;
}

// A value that reads back as written: no line break, no blank or quote at its ends.
QByteArray saneValue(QByteArrayView bytes) {
    QByteArray value;
    for (char c : bytes)
        if (c != '\r' && c != '\n')
            value += c;
    while (!value.isEmpty() && (value.back() <= ' ' || value.back() == '"' || value.back() == '\''))
        value.chop(1);
    while (!value.isEmpty() && (value.front() <= ' ' || value.front() == '"' || value.front() == '\''))
        value.remove(0, 1);
    return value.left(64);
}

} // namespace

// Parses arbitrary bytes, reads from the sections it finds, writes a key built from the
// input, and checks the round trip and read-back rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc = IniDocument::parse(bytes);
    check(doc.serialize() == bytes);

    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& line : lines.mid(0, 32)) {
        const QByteArray name = line.trimmed().mid(1).split(']').value(0);
        const QList<QByteArray> values = doc.ReadSectionValues(name);
        check(values.isEmpty() || doc.SectionExists(name));
        for (const QByteArray& value : values) {
            const QByteArray key = value.left(value.indexOf('='));
            // A UTF-8 name that code page 932 cannot hold is listed with "?" in it.
            check(doc.isUtf8() || doc.ValueExists(name, key));
            check(doc.ReadString(name, key, {}).size() <= 2047);
            check(doc.ReadWholeString(name, key, {}).startsWith(doc.ReadString(name, key, {})));
        }
        doc.ReadInteger(name, line, 0);
    }

    const QByteArray section = saneName(bytes.left(8));
    const QByteArray key = saneName(bytes.mid(8, 8));
    const QByteArray value = saneValue(bytes.mid(16, 64));
    if (key.isEmpty())
        return 0;
    doc.WriteString(section, key, value);
    // A UTF-8 file holds the value as Unicode: bytes code page 932 lacks come back as "?".
    const QByteArray stored = doc.isUtf8() ? Cp932::fromUnicodeLossy(Cp932::toUnicode(value)) : value;
    check(doc.ReadString(section, key, "\x01") == stored);
    const IniDocument reread = IniDocument::parse(doc.serialize());
    check(reread.ReadString(section, key, "\x01") == stored);
    // Edits on the document give what edits on its reparsed file give.
    IniDocument again = IniDocument::parse(doc.serialize());
    again.WriteInteger(section, "n", int(size));
    doc.WriteInteger(section, "n", int(size));
    check(again.serialize() == doc.serialize());
    check(doc.ReadInteger(section, "N", -1) == int(size));
    doc.DeleteKey(section, key);
    check(IniDocument::parse(doc.serialize()).serialize() == doc.serialize());
    // Removing the listed lines of one spelling, then writing that spelling, gives what
    // the same on the reparsed file gives.
    doc.DeleteListedKeys(section, [](const QByteArray& name) { return name.startsWith('N'); });
    IniDocument reparsed = IniDocument::parse(doc.serialize());
    check(reparsed.ReadSectionValues(section) == doc.ReadSectionValues(section));
    reparsed.WriteStringSameCase(section, "Notice", value);
    doc.WriteStringSameCase(section, "Notice", value);
    check(reparsed.serialize() == doc.serialize());
    // Lines visited after edits are the lines of the written file read afresh.
    auto visited = [](const IniDocument& document) {
        QByteArrayList out;
        document.forEachLine([&out](const IniDocument::LineView& line) {
            out << QByteArray::number(line.number) + ' ' + QByteArray::number(int(line.kind)) + ' ' +
                       QByteArray::number(line.section) + ' ' + line.name + '=' + line.value + ' ' +
                       QByteArray::number(line.firstCopy);
        });
        return out;
    };
    reparsed = IniDocument::parse(doc.serialize());
    check(visited(doc) == visited(reparsed));
    check(doc.lineNumber(section, "Notice") == reparsed.lineNumber(section, "Notice"));
    return 0;
}
