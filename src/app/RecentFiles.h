#pragma once

#include <QStringList>

// The files the author opened last, newest first, as the file menu offers them again.
namespace RecentFiles {

constexpr int maxCount = 8;

// files with path put first: once, however it was listed before, and no more than
// maxCount in all. An empty path changes nothing.
QStringList withOpened(const QStringList& files, const QString& path);

} // namespace RecentFiles
