#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <utility>

// What a version resource holds. Used at build time for the tool's own resource and by
// tests and benchmarks that need a resource of known layout.
struct VersionInfoContent {
    std::array<quint16, 4> fileVersion{};
    std::array<quint16, 4> productVersion{};
    QList<std::pair<quint16, quint16>> translations; // language, code page
    QString block;                                   // the first string table, e.g. "041103A4"
    QList<std::pair<QString, QString>> strings;      // name, value
    // Further string tables after the first: block, then its strings. Without any table
    // (block empty, none here) the resource has no StringFileInfo.
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> moreBlocks;
};

// The VS_VERSIONINFO bytes of `content`.
QByteArray writeVersionInfo(const VersionInfoContent& content);
