#include "platform/Cp932.h"
#include "version/VersionInfoQuery.h"
#include "version/VersionResourceLocator.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kNames[] = {"ProductName", "FileVersion", "FileDescription", "LegalCopyright"};

// Each value found is shown as the About dialog shows it; every block the auto-fill
// may fall back to is read the same way, and the fixed file version too.
void queryAll(const QByteArray& resource) {
    for (const char* name : kNames) {
        if (const auto value = findVersionString(resource, QByteArray(name)))
            Cp932::toUnicode(*value);
    }
    for (const QByteArray& block : versionStringBlocks(resource)) {
        for (const char* name : kNames) {
            if (const auto value = findVersionString(resource, block, QByteArray(name)))
                Cp932::toUnicode(*value);
        }
    }
    (void)fixedFileVersion(resource);
}

} // namespace

// The input is taken as a whole file image; it is also fed to the string-table walk
// directly, so that walk is explored without a valid image around it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto resource = findVersionResource(BufferByteSource(bytes)))
        queryAll(*resource);
    queryAll(bytes);
    return 0;
}
