/*
 * Returns the running program's path unless a test override is set; setting an empty override
 * restores the real path.
 */
#include "ExecutablePath.h"

#include <QCoreApplication>

namespace {
QString& overridePath() {
    static QString path;
    return path;
}
} // namespace

QString executablePath() {
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationFilePath();
}

void setExecutablePathForTesting(const QString& path) {
    overridePath() = path;
}
