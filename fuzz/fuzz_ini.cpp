// Parses arbitrary bytes, serialises them back, reads from the sections the lines name
// and writes one key built from the input, read back from the document and from its
// file read afresh. Cheap enough to run many thousands of inputs a second; the edits
// have a harness of their own (fuzz_iniedit).
#include "IniFuzzInput.h"
#include "platform/Cp932.h"
#include "platform/IniDocument.h"

#include <algorithm>
#include <cstdint>

using IniFuzzInput::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Borrowed: the harness runs thousands of times a second.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc = IniDocument::parse(bytes);
    check(doc.serialize() == bytes);

    // The sections the first header lines name, and the first keys of each: what a read
    // gives agrees with the other reads of the same key.
    qsizetype lineStart = 0;
    for (int headers = 0; headers < 4 && lineStart < bytes.size();) {
        const qsizetype newline = bytes.indexOf('\n', lineStart);
        const qsizetype lineEnd = newline < 0 ? bytes.size() : newline;
        const QByteArrayView line = QByteArrayView(bytes).sliced(lineStart, lineEnd - lineStart).trimmed();
        lineStart = lineEnd + 1;
        if (!line.startsWith('['))
            continue;
        ++headers;
        // What a header line names: from after its first byte to the first "]".
        const qsizetype bracket = line.indexOf(']', 1);
        const QByteArray name = line.sliced(1, (bracket < 0 ? line.size() : bracket) - 1).toByteArray();
        const QList<QByteArray> values = doc.ReadSectionValues(name);
        check(values.isEmpty() || doc.SectionExists(name));
        for (qsizetype i = 0; i < std::min<qsizetype>(values.size(), 3); ++i) {
            const qsizetype equals = values[i].indexOf('=');
            const QByteArray key = values[i].left(equals);
            const QByteArray cut = doc.ReadString(name, key, {});
            // A UTF-8 name that code page 932 cannot hold is listed with "?" in it.
            check(doc.isUtf8() || cut == values[i].sliced(equals + 1));
            check(cut.size() <= IniDocument::maxValueBytes && doc.ReadWholeString(name, key, {}).startsWith(cut));
            if (i == 0)
                doc.ReadInteger(name, key, 0);
        }
    }

    const QByteArray section = IniFuzzInput::saneName(bytes.left(8));
    const QByteArray key = IniFuzzInput::saneName(bytes.mid(8, 8));
    if (key.isEmpty())
        return 0;
    const QByteArray value = IniFuzzInput::saneValue(bytes.mid(16, 64));
    doc.WriteString(section, key, value);
    // A UTF-8 file holds the value as Unicode: bytes code page 932 lacks come back as "?".
    const QByteArray stored = doc.isUtf8() ? Cp932::fromUnicodeLossy(Cp932::toUnicode(value)) : value;
    check(doc.ReadString(section, key, "\x01") == stored);
    check(IniDocument::parse(doc.serialize()).ReadString(section, key, "\x01") == stored);
    return 0;
}
