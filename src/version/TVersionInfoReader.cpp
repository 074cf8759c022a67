/*
 * Loads a file's version resource once and answers every lookup from that copy. The constructor
 * throws when the file cannot be opened as a regular file or holds no resource. Value() throws for
 * a missing name, while OptionalValue() and BlockValue() return empty text or nothing instead.
 */
#include "TVersionInfoReader.h"

#include "ByteSource.h"
#include "VersionInfoQuery.h"
#include "VersionResourceLocator.h"

TVersionInfoReader::TVersionInfoReader(const QString& path) {
    const auto file = FileByteSource::open(path);
    // The file is closed when the constructor returns; only the resource bytes are kept.
    auto resource = file ? findVersionResource(*file) : std::nullopt;
    if (!resource)
        throw EVersionInfoError("no readable version resource");
    m_resource = std::move(*resource);
}

TVersionInfoReader::~TVersionInfoReader() = default;

QByteArray TVersionInfoReader::Value(const QByteArray& name) const {
    auto value = findVersionString(m_resource, name);
    if (!value)
        throw EVersionInfoError("no such version value");
    return *value;
}

QByteArray TVersionInfoReader::OptionalValue(const QByteArray& name) const {
    return findVersionString(m_resource, name).value_or(QByteArray());
}

QList<QByteArray> TVersionInfoReader::StringBlocks() const {
    return versionStringBlocks(m_resource);
}

std::optional<QByteArray> TVersionInfoReader::BlockValue(const QByteArray& block, const QByteArray& name) const {
    return findVersionString(m_resource, block, name);
}

std::optional<QByteArray> TVersionInfoReader::FixedFileVersion() const {
    const auto version = fixedFileVersion(m_resource);
    if (!version)
        return std::nullopt;
    QByteArray text;
    for (const quint16 field : *version)
        text += (text.isEmpty() ? QByteArray() : QByteArray(".")) + QByteArray::number(field);
    return text;
}
