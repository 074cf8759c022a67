#pragma once

#include <QString>

// What a file dropped on the main window is for: an update information file (.inf,
// letter case aside) is opened wherever it lands; any other file dropped on the
// soft-entry editor is the executable its fields are filled from; elsewhere it is refused.
enum class DropUse { None, Open, AutoFill };

DropUse dropUse(const QString& path, bool overSoftEditor);
