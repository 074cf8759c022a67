#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The tool's own settings file. A copy of the tool in a folder its user can write (a
// portable copy) keeps it beside its executable: the executable's path with its
// extension replaced by ".ini" (appended when it has none). An installed copy (under
// /usr, or with its menu entry in ../share/applications), or one in a folder its user
// cannot write, keeps it in $XDG_CONFIG_HOME/qrvl/qrvl.ini (~/.config when that is
// unset), so nothing of a user's is left in system folders. UTF-8 text. A read that
// fails gives the empty text. A write that fails leaves the file as it was; it returns
// false when the file cannot be written, for the window to say once, and true for a
// value no INI line can hold (one with a line break), which is dropped silently.
namespace ToolSettings {

QString fileName(const QString& executable);
// $XDG_CONFIG_HOME/qrvl/qrvl.ini.
QString userFileName();
// The settings file in use, by the rule above.
QString filePath();

QString readUpdateLocation();
bool writeUpdateLocation(const QString& path);

// The files opened last, newest first ([Recent] File1, File2, ...), as bytes like
// UpdateLocation; writing replaces the whole list in one save.
QStringList readRecentFiles();
bool writeRecentFiles(const QStringList& paths);

// The executable last chosen for item-list row n.
QString readLocation(int row);
bool writeLocation(int row, const QString& path);

// The main window's size when it was last closed; an invalid size when none is stored.
QSize readWindowSize();
void writeWindowSize(const QSize& size);

} // namespace ToolSettings
