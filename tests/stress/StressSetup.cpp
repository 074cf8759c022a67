/*
 * Scales stress loop counts by QRVL_STRESS and picks where stress files go.
 */
#include "StressSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

int stressCount(int full) {
    bool ok = false;
    const double factor = qEnvironmentVariable("QRVL_STRESS").toDouble(&ok);
    return ok && factor > 0 ? std::max(1, int(std::lround(full * factor))) : full;
}

QString stressFolderTemplate() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    // Uses the temporary folder when /dev/shm is missing or not writable.
    return base + QStringLiteral("/qrvl-stress-XXXXXX");
}
