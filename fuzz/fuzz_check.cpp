#include "editor/UpdateInfoCheck.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

// Any bytes as an update information file: the check finds what it finds without
// failing, in line order, on lines the file has, for entries the list shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniDocument document = IniDocument::parse(bytes);
    int lines = 0;
    document.forEachLine([&lines](const IniDocument::LineView& line) { lines = line.number; });
    const int entries = softEntryCount(document);

    const QList<UpdateInfoCheck::Finding> findings = UpdateInfoCheck(document).findings();
    check(
        std::is_sorted(findings.begin(), findings.end(), [](const auto& a, const auto& b) { return a.line < b.line; }));
    qsizetype hidden = 0;
    for (const UpdateInfoCheck::Finding& finding : findings) {
        check(finding.line >= 0 && finding.line <= lines);
        check(finding.entry >= 0 && finding.entry <= entries);
        hidden += finding.kind == UpdateInfoCheck::Kind::HiddenSection;
    }
    check(hidden == hiddenSoftSections(document).size());
    return 0;
}
