#include "TVersionInfoReader.h"

#include "ByteSource.h"
#include "VersionResourceParser.h"

TVersionInfoReader::TVersionInfoReader(const QString& path) {
    const auto file = FileByteSource::open(path);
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
