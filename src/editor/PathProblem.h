#pragma once

#include <QString>
#include <optional>

// Why the path field's text opens no file, in the window's words: it names nothing, a
// folder, or something other than a regular file. Nothing for an empty path and for a
// regular file (whose reading can still fail, and says why itself).
std::optional<QString> pathProblem(const QString& path);
