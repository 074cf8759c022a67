#pragma once

#include <QString>

// The --help text of each command, and the overview for no command at all.
class CliHelp {
public:
    static QString overview();
    // Empty for a command that does not exist.
    static QString forCommand(const QString& command);
};
