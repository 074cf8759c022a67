#include "VersionFill.h"

#include "version/TVersionInfoReader.h"

void fillFromVersionResource(const TVersionInfoReader& reader, bool distinctNameEmpty,
                             const std::function<void(const QByteArray& productName)>& setNames,
                             const std::function<void(const SplitVersion& version)>& setVersion) {
    if (distinctNameEmpty)
        setNames(reader.Value("ProductName"));
    setVersion(SplitFileVersion(reader.Value("FileVersion")));
}
