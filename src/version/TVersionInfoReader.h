#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// No version resource, an unreadable file, or a value missing from block "041103A4".
class EVersionInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Named string values of block "041103A4" of a file's version resource, as code page
// 932 bytes up to the first NUL. Reads PE32/PE32+ resources and the ELF section in
// which this tool carries its own resource.
class TVersionInfoReader {
public:
    // Throws EVersionInfoError when the file has no readable version resource.
    explicit TVersionInfoReader(const QString& path);
    ~TVersionInfoReader();
    TVersionInfoReader(const TVersionInfoReader&) = delete;
    TVersionInfoReader& operator=(const TVersionInfoReader&) = delete;

    // Throws EVersionInfoError when the value is missing.
    QByteArray Value(const QByteArray& name) const;
    // An empty text when the value is missing.
    QByteArray OptionalValue(const QByteArray& name) const;

    // Beyond the platform's fixed block, for the auto-fill's fallbacks: the names of the
    // string table blocks the resource holds, a value of any one of them (nothing when
    // missing), and the fixed file information's file version as "a.b.c.d".
    QList<QByteArray> StringBlocks() const;
    std::optional<QByteArray> BlockValue(const QByteArray& block, const QByteArray& name) const;
    std::optional<QByteArray> FixedFileVersion() const;

private:
    QByteArray m_resource; // the VS_VERSIONINFO block
};
