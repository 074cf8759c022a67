#pragma once

#include "support/Fixtures.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QList>
#include <QString>
#include <utility>

// Writes a small executable at `path` whose version resource holds `strings` in string
// table `block` (link qrvl_versionwriter to use this).
inline void writeVersionedExecutable(const QString& path, const QList<std::pair<QString, QString>>& strings,
                                     const QString& block = QStringLiteral("041103A4")) {
    VersionInfoContent content;
    content.fileVersion = {1, 2, 0, 84};
    content.productVersion = content.fileVersion;
    content.translations = {
        {quint16(block.left(4).toUShort(nullptr, 16)), quint16(block.mid(4).toUShort(nullptr, 16))}};
    content.block = block;
    content.strings = strings;
    writeBytes(path, writePeImage(PeKind::Pe32, writeVersionInfo(content)).bytes);
}
