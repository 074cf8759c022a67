#pragma once

#include <functional>

class IniFile;
class QLabel;
class QString;

// A save of the window's file that may have to wait for another program's lock. It is
// tried at once; only when another program holds the file does it wait, on a thread of
// its own, for as long as the file's lock wait, while the window's event loop keeps
// running: the window repaints and timers fire, but the author's keys and clicks stay
// queued until the save is over, so nothing typed meanwhile is lost or half saved. After
// about half a second the wait cursor and the status text say that the window is saving.
namespace LockedSave {

// save writes through the IniFile it is given (the file at path); it must touch nothing
// of the window, as it may run off the window's thread. What it throws is thrown here.
void run(QLabel* status, const QString& path, const std::function<void(IniFile&)>& save);

} // namespace LockedSave
