/*
 * Serialises a VersionInfoContent into the little-endian binary layout of a Windows version
 * resource. Every block goes through node(), which writes a header of total length, value length
 * and type, then a zero-terminated UTF-16 key, padding, the value and any children, and finally
 * patches the real length into its first two bytes. writeVersionInfo builds the string tables, the
 * translation list and the fixed record first, then nests them under StringFileInfo, VarFileInfo
 * and the root.
 */
#include "VersionInfoWriter.h"

#include <QtEndian>

namespace {

// The header's type word: 0 for a binary value, 1 for a text value.
enum class NodeType : quint16 { Binary = 0, Text = 1 };

// Low byte first: 0x1234 appends 0x34 then 0x12.
void put16(QByteArray& out, quint16 v) {
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// Pads with zero bytes up to a multiple of 4 of the array's own size.
void pad4(QByteArray& out) {
    while (out.size() % 4 != 0)
        out.append('\0');
}

// Appends UTF-16 code units and a zero unit: "ab" gives 6 bytes.
void putText(QByteArray& out, const QString& text) {
    for (const QChar c : text)
        put16(out, c.unicode());
    put16(out, 0);
}

// Nodes are laid out from offset 0 of their parent, which is itself 4-aligned, so the
// alignment taken inside a node matches the one taken in the whole resource.
QByteArray node(const QString& key, NodeType type, quint16 valueLength, const QByteArray& value,
                const QByteArray& children) {
    QByteArray out;
    // Placeholder for the total length, overwritten at the end once the size is known.
    put16(out, 0);
    put16(out, valueLength);
    put16(out, quint16(type));
    putText(out, key);
    pad4(out);
    out += value;
    if (!children.isEmpty()) {
        pad4(out);
        out += children;
    }
    // The length field is 16 bits wide, so a node must stay below 64 KB.
    qToLittleEndian(quint16(out.size()), out.data());
    return out;
}

QByteArray fixedInfo(const VersionInfoContent& c) {
    QByteArray out;
    put32(out, 0xFEEF04BD);
    put32(out, 0x00010000);
    put32(out, quint32(c.fileVersion[0]) << 16 | c.fileVersion[1]);
    put32(out, quint32(c.fileVersion[2]) << 16 | c.fileVersion[3]);
    put32(out, quint32(c.productVersion[0]) << 16 | c.productVersion[1]);
    put32(out, quint32(c.productVersion[2]) << 16 | c.productVersion[3]);
    put32(out, 0x3F); // flags mask
    put32(out, 0);    // flags
    put32(out, 0x4);  // NT, 32-bit
    put32(out, 0x1);  // application
    for (int i = 0; i < 3; ++i)
        put32(out, 0); // subtype, date
    return out;
}

// A string's value length counts UTF-16 units with the terminator: "abc" gives 4.
QByteArray stringTable(const QString& block, const QList<std::pair<QString, QString>>& values) {
    QByteArray strings;
    for (const auto& [name, value] : values) {
        QByteArray text;
        putText(text, value);
        // Pads before each child so every string node starts 4-aligned.
        pad4(strings);
        strings += node(name, NodeType::Text, quint16(value.size() + 1), text, {});
    }
    return node(block, NodeType::Text, 0, {}, strings);
}

} // namespace

QByteArray writeVersionInfo(const VersionInfoContent& content) {
    QByteArray tables;
    if (!content.block.isEmpty())
        tables += stringTable(content.block, content.strings);
    for (const auto& [block, values] : content.moreBlocks) {
        pad4(tables);
        tables += stringTable(block, values);
    }
    QByteArray translations;
    for (const auto& [language, codePage] : content.translations) {
        put16(translations, language);
        put16(translations, codePage);
    }
    QByteArray children;
    // With no table at all, VarFileInfo is the only child.
    if (!tables.isEmpty()) {
        children = node(QStringLiteral("StringFileInfo"), NodeType::Text, 0, {}, tables);
        pad4(children);
    }
    children +=
        node(QStringLiteral("VarFileInfo"), NodeType::Text, 0, {},
             node(QStringLiteral("Translation"), NodeType::Binary, quint16(translations.size()), translations, {}));
    const QByteArray fixed = fixedInfo(content);
    // The fixed record is 13 words, 52 bytes.
    return node(QStringLiteral("VS_VERSION_INFO"), NodeType::Binary, quint16(fixed.size()), fixed, children);
}
