#pragma once

#include <QSize>
#include <QString>

// The tool's own settings file beside its executable: the executable's path with its
// extension replaced by ".ini" (appended when it has none). UTF-8 text. Every failure
// is silent: a read gives the empty text, a write leaves the file as it was.
namespace ToolSettings {

QString fileName(const QString& executable);

QString readUpdateLocation();
void writeUpdateLocation(const QString& path);

// The executable last chosen for item-list row n.
QString readLocation(int row);
void writeLocation(int row, const QString& path);

// The main window's size when it was last closed; an invalid size when none is stored.
QSize readWindowSize();
void writeWindowSize(const QSize& size);

} // namespace ToolSettings
