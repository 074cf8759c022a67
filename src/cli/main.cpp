// qrvl-inf: the update information file from the command line, for release scripts.
#include "cli/InfCommands.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    // Arguments arrive as UTF-8, whatever the locale says.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);

    // Checks that the platform can serve the file's code page belong here, before any command runs.
    InfCommands commands;
    const int status = commands.run(args);
    std::fwrite(commands.out().constData(), 1, size_t(commands.out().size()), stdout);
    std::fwrite(commands.err().constData(), 1, size_t(commands.err().size()), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
}
