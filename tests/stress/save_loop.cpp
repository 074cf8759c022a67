// Repeats one kind of save on a file, as the tool's Save buttons and close make it, so
// tests can kill it at any moment or run two of it at once:
//
//     save_loop <soft|registry|settings> <file> <tag> <first> <count>
//
// Saves numbers first, first+1, ... (count of them; forever when count is negative).
// Writes "+" to standard output once it is about to start and "." after each save,
// so the test knows where it stands. Exit status 1 when a save fails.
#include "StressEdits.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

void report(char c) {
    (void)::write(STDOUT_FILENO, &c, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StressEdits::Target target{};
    if (argc != 6 || !StressEdits::targetFromName(argv[1], target)) {
        std::fprintf(stderr, "usage: save_loop <soft|registry|settings> <file> <tag> <first> <count>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QByteArray tag = argv[3];
    const qint64 first = QByteArray(argv[4]).toLongLong();
    const qint64 count = QByteArray(argv[5]).toLongLong();
    report('+');
    try {
        for (qint64 i = first; count < 0 || i < first + count; ++i) {
            StressEdits::save(target, file, tag, i);
            report('.');
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_loop: %s\n", error.what());
        return 1;
    }
    return 0;
}
