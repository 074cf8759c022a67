/*
 * Reads a VS_VERSIONINFO block held in memory. readNode decodes one node's header and key and
 * works out where its value and children begin, findChild walks a node's children at 4-byte steps,
 * and textOf turns a string value into code page 932 bytes. Each public function parses the root
 * from offset 0 and descends from there; string lookups go StringFileInfo, then the block, then
 * the name.
 */
#include "VersionInfoQuery.h"

#include "ByteSource.h"
#include "platform/Cp932.h"

#include <QString>

namespace {

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
quint64 align4(quint64 offset) {
    return (offset + 3) & ~quint64(3);
}

// One node of the version resource: length, value length, type, a NUL-terminated
// UTF-16 key, then the value and the children, each at a 4-byte boundary.
struct Node {
    // One past the node's last byte; value and children are where those parts begin.
    quint64 end;
    QString key;
    quint64 value;
    quint64 children;
};

// Fails when a length can't be read, the node is shorter than its 6-byte header, or it would pass
// `limit`, so no child reaches past its parent. Example: a 15-unit key has its NUL at 36, so the
// value begins at 40 and, with a 52-byte value, the children begin at 92.
std::optional<Node> readNode(const ByteSource& bytes, quint64 at, quint64 limit) {
    const auto length = bytes.u16(at);
    const auto valueLength = bytes.u16(at + 2);
    if (!length || !valueLength || *length < 6 || *length > limit - at)
        return std::nullopt;
    const quint64 end = at + *length;
    Node node{end, {}, 0, 0};
    quint64 pos = at + 6;
    for (;; pos += 2) {
        // A key without a NUL before the node's end makes the node malformed.
        const auto unit = pos + 2 <= end ? bytes.u16(pos) : std::nullopt;
        if (!unit)
            return std::nullopt;
        if (*unit == 0)
            break;
        node.key.append(QChar(*unit));
    }
    node.value = align4(pos + 2);
    node.children = align4(node.value + *valueLength);
    return node;
}

// The first child of `parent` whose key matches `key`.
std::optional<Node> findChild(const ByteSource& bytes, const Node& parent, const QString& key) {
    // Every node is at least 6 bytes long, so the walk always moves on and ends.
    for (quint64 at = parent.children; at < parent.end; at = align4(at)) {
        const auto child = readNode(bytes, at, parent.end);
        // A malformed child ends the search, since where the next one starts is unknown.
        if (!child)
            return std::nullopt;
        if (child->key.compare(key, Qt::CaseInsensitive) == 0)
            return child;
        at = child->end;
    }
    return std::nullopt;
}

// The value's text runs to its first NUL; the value length the resource states is not
// trusted, as the platform's query does not use it either.
QByteArray textOf(const ByteSource& bytes, const Node& node) {
    QString text;
    for (quint64 pos = node.value; pos + 2 <= node.end; pos += 2) {
        const quint16 unit = *bytes.u16(pos);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return Cp932::fromUnicodeLossy(text);
}

} // namespace

std::optional<QByteArray> findVersionString(const QByteArray& resource, const QByteArray& name) {
    return findVersionString(resource, QByteArray(kVersionBlock), name);
}

std::optional<QByteArray> findVersionString(const QByteArray& resource, const QByteArray& block,
                                            const QByteArray& name) {
    const BufferByteSource bytes(resource);
    const auto root = readNode(bytes, 0, bytes.size());
    if (!root)
        return std::nullopt;
    const auto strings = findChild(bytes, *root, QStringLiteral("StringFileInfo"));
    // Each step runs only when the step before found its node.
    const auto table = strings ? findChild(bytes, *strings, QString::fromLatin1(block)) : std::nullopt;
    const auto value = table ? findChild(bytes, *table, Cp932::toUnicode(name)) : std::nullopt;
    if (!value)
        return std::nullopt;
    return textOf(bytes, *value);
}

QList<QByteArray> versionStringBlocks(const QByteArray& resource) {
    const BufferByteSource bytes(resource);
    const auto root = readNode(bytes, 0, bytes.size());
    const auto strings = root ? findChild(bytes, *root, QStringLiteral("StringFileInfo")) : std::nullopt;
    QList<QByteArray> blocks;
    if (!strings)
        return blocks;
    for (quint64 at = strings->children; at < strings->end; at = align4(at)) {
        const auto table = readNode(bytes, at, strings->end);
        if (!table)
            break;
        blocks << Cp932::fromUnicodeLossy(table->key);
        at = table->end;
    }
    return blocks;
}

std::optional<std::array<quint16, 4>> fixedFileVersion(const QByteArray& resource) {
    constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
    const BufferByteSource bytes(resource);
    const auto root = readNode(bytes, 0, bytes.size());
    if (!root)
        return std::nullopt;
    const auto signature = bytes.u32(root->value);
    const auto high = bytes.u32(root->value + 8);
    const auto low = bytes.u32(root->value + 12);
    // The file version is the high and low 32-bit word 8 bytes into the fixed information; both
    // words must end inside the root.
    if (!signature || *signature != kFixedInfoSignature || !high || !low || root->value + 16 > root->end)
        return std::nullopt;
    // Each word splits into its upper and lower halves: high 0x00010002 and low 0x00030004 give 1,
    // 2, 3, 4.
    return std::array<quint16, 4>{quint16(*high >> 16), quint16(*high), quint16(*low >> 16), quint16(*low)};
}
