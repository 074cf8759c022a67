/*
 * Chooses which string-table block of a version resource the auto-fill reads, then fills the names
 * and the version through callbacks the caller supplies. versionFillSource runs first: it looks
 * for a case-insensitive match of the requested block and, when fallback is allowed, applies a
 * preference order and decides whether the fixed file information supplies the version.
 * fillFromVersionResource then reads from that source and stops at the first value it lacks.
 */
#include "VersionFill.h"

#include "version/TVersionInfoReader.h"

#include <QList>

namespace {

bool sameBlock(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Executables built outside Japan carry their strings in these, most likely first.
QByteArray fallbackBlock(const QList<QByteArray>& blocks) {
    for (const QByteArray& block : blocks)
        if (sameBlock(block, "041104B0"))
            return block;
    for (const QByteArray& block : blocks)
        if (sameBlock(block.left(4), "0000"))
            return block;
    for (const QByteArray& block : blocks)
        if (sameBlock(block, "040904B0"))
            return block;
    // On an empty list, value(0) gives an empty QByteArray, so no block is read.
    return blocks.value(0);
}

} // namespace

VersionFillSource versionFillSource(const TVersionInfoReader& reader, const QByteArray& requested,
                                    BlockFallback fallback) {
    const QList<QByteArray> blocks = reader.StringBlocks();
    VersionFillSource source;
    for (const QByteArray& block : blocks)
        if (sameBlock(block, requested)) {
            source.block = block;
            break;
        }
    // With None, versionFromFixedInfo stays false, so a missing block makes the fill report
    // "FileVersion".
    if (fallback == BlockFallback::None)
        return source;
    if (source.block.isEmpty())
        source.block = fallbackBlock(blocks);
    // A FileVersion string in the block takes precedence. Example: the chosen block lacks
    // FileVersion and the fixed info has one, so the flag is true.
    source.versionFromFixedInfo = (source.block.isEmpty() || !reader.BlockValue(source.block, "FileVersion")) &&
                                  reader.FixedFileVersion().has_value();
    return source;
}

QByteArray fillFromVersionResource(const TVersionInfoReader& reader, const VersionFillSource& source,
                                   bool distinctNameEmpty,
                                   const std::function<void(const QByteArray& productName)>& setNames,
                                   const std::function<void(const SplitVersion& version)>& setVersion) {
    auto value = [&](const QByteArray& name) {
        // With no block, every string lookup is absent and the reader is not consulted.
        return source.block.isEmpty() ? std::nullopt : reader.BlockValue(source.block, name);
    };
    if (distinctNameEmpty) {
        const auto productName = value("ProductName");
        // Stops before setVersion runs, so the version fields keep their old values.
        if (!productName)
            return QByteArrayLiteral("ProductName");
        setNames(*productName);
    }
    const auto fixed = source.versionFromFixedInfo ? reader.FixedFileVersion() : std::nullopt;
    const auto version = fixed ? fixed : value("FileVersion");
    if (!version)
        return QByteArrayLiteral("FileVersion");
    setVersion(SplitFileVersion(*version));
    // An empty result means every value was filled.
    return {};
}
