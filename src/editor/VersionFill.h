#pragma once

#include "version/SplitFileVersion.h"

#include <QByteArray>
#include <functional>

class TVersionInfoReader;

// The string table block the auto-fill reads unless told otherwise: Japanese, code page 932.
inline constexpr char kDefaultFillBlock[] = "041103A4";

// Whether the auto-fill may read other blocks than the one asked for.
enum class BlockFallback { None, OtherBlocks };

// Where the auto-fill takes its values from.
struct VersionFillSource {
    QByteArray block;                  // as the file names it; empty when no block is read
    bool versionFromFixedInfo = false; // the block has no FileVersion; the fixed file information gives it
};

// The block asked for when the file holds it (names match case-insensitively). When it
// does not, with BlockFallback::OtherBlocks: Japanese Unicode (041104B0), then a
// language-neutral block (0000xxxx), then English Unicode (040904B0), then the first
// block; and a block without FileVersion takes the version from the fixed file
// information. With BlockFallback::None the block is empty when the file lacks it.
VersionFillSource versionFillSource(const TVersionInfoReader& reader, const QByteArray& requested,
                                    BlockFallback fallback);

// The auto-fill of a soft entry from `source`. When DistinctName is exactly empty (a blank
// counts as filled), ProductName goes to both name fields; then FileVersion, by the split
// rule, always gives the display version and the build. Returns the name of the value the
// source lacked ("ProductName" or "FileVersion"), where it stopped: whatever was filled
// before it stays filled, which is the caller's to keep or discard. Empty when all was.
QByteArray fillFromVersionResource(const TVersionInfoReader& reader, const VersionFillSource& source,
                                   bool distinctNameEmpty,
                                   const std::function<void(const QByteArray& productName)>& setNames,
                                   const std::function<void(const SplitVersion& version)>& setVersion);
