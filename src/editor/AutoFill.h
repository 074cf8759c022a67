#pragma once

#include "editor/VersionFill.h"
#include "version/SplitFileVersion.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The auto-fill of a soft entry from an executable's version resource, and its wording
// for the author: the values found, what the file lacked, where they came from.
class AutoFill {
public:
    // Reads the executable at path from the block versionFillSource picks (kDefaultFillBlock,
    // falling back to other blocks), as fillFromVersionResource fills: the ProductName only
    // when distinctNameEmpty, then the version. Stops at the first value the file lacks;
    // what was found before it stays.
    static AutoFill fromFile(const QString& path, bool distinctNameEmpty);

    // The ProductName for both name fields, when read.
    const std::optional<QByteArray>& productName() const { return m_productName; }
    // The display version and build, when read.
    const std::optional<SplitVersion>& version() const { return m_version; }
    // What the file lacked, for the author ("バージョン情報", or a value with its block);
    // empty when everything was filled.
    const QString& missing() const { return m_missing; }
    // Where the values came from, to show beside the editor: "自動取得元: " and the block,
    // or the fixed file information.
    QString sourceText() const;
    // A string table block as the author knows it: its language, then its name as the
    // file spells it; a block of another language by its name alone.
    static QString blockDescription(const QByteArray& block);

private:
    std::optional<QByteArray> m_productName;
    std::optional<SplitVersion> m_version;
    QString m_missing;
    VersionFillSource m_source;
};
