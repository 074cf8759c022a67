/*
 * Builds the recent list by putting path first, then copying older entries in order.
 */
#include "RecentFiles.h"

namespace RecentFiles {

QStringList withOpened(const QStringList& files, const QString& path) {
    if (path.isEmpty())
        return files;
    QStringList result{path};
    // Empty entries and earlier copies of path are skipped; with 8 older files, only the first 7
    // still fit.
    for (const QString& file : files)
        if (file != path && !file.isEmpty() && result.size() < maxCount)
            result << file;
    return result;
}

} // namespace RecentFiles
