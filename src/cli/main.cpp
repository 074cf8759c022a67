// qrvl-inf: the update information file from the command line, for release scripts.
#include "cli/InfCommands.h"
#include "platform/Cp932.h"
#include "platform/FilePath.h"
#include "platform/FileSizeSignal.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>

namespace {

// Standard output, written through at once: 0, or the errno of what failed.
int writeOut(const QByteArray& bytes) {
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

} // namespace

int main(int argc, char** argv) {
    FileSizeSignal::ignore();
    // Arguments arrive as UTF-8, whatever the locale says; a file name that is no UTF-8
    // keeps its bytes, which Qt's own decoding would turn into U+FFFD.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << FilePath::fromNative(argv[i]);

    // Without the converter every text would be garbled or refused: stop before touching a file.
    if (!Cp932::isAvailable()) {
        std::fputs("qrvl-inf: the code page 932 converter (glibc's CP932 module) is missing\n", stderr);
        return 1;
    }
    InfCommands commands(writeOut);
    const int status = commands.run(args);
    std::fwrite(commands.err().constData(), 1, size_t(commands.err().size()), stderr);
    return status;
}
