#include "BenchFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr qint64 fileBytes = 10 * 1024 * 1024;

// Runs a program to its end; false when it could not start or did not exit with 0.
bool runProcess(const QList<QByteArray>& args) {
    QList<char*> argv;
    for (const QByteArray& arg : args)
        argv << const_cast<char*>(arg.constData());
    argv << nullptr;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An update information file of about 10 MB: many soft entries like real ones.
QString writeTenMegabytes(const QString& dir) {
    const QString sample = writeUpdateInfoFile(dir, 1000);
    const int entries = int(fileBytes * 1000 / QFileInfo(sample).size()) + 1;
    return writeUpdateInfoFile(dir, entries);
}

// What any safe save of the file must do at least: read it, write it, flush it once.
QList<QByteArray> ddCopy(const QString& from, const QString& to) {
    return {"/bin/dd",    "if=" + QFile::encodeName(from), "of=" + QFile::encodeName(to), "bs=1M", "conv=fsync",
            "status=none"};
}

double processSeconds(const QList<QByteArray>& args, benchmark::State& state) {
    return secondsOf([&] {
        if (!runProcess(args))
            state.SkipWithError("process failed");
    });
}

// The baseline: copying the file with dd conv=fsync, one whole process per iteration.
void BM_DdCopyFsync10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeTenMegabytes(dir.path());
    const QList<QByteArray> args = ddCopy(path, dir.filePath(QStringLiteral("copy.inf")));
    for (auto _ : state) {
        if (!runProcess(args))
            state.SkipWithError("dd failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_DdCopyFsync10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// qrvl-inf set of one field of entry 1 (the value alternates, so every run writes).
// vs_dd is its time over a dd copy of the same file timed beside it; the goal is <= 2.
void BM_CliSetOneField10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeTenMegabytes(dir.path());
    const QList<QByteArray> dd = ddCopy(path, dir.filePath(QStringLiteral("copy.inf")));
    double cliSeconds = 0;
    double ddSeconds = 0;
    int build = 0;
    for (auto _ : state) {
        const QList<QByteArray> set{QByteArrayLiteral(QRVL_INF_BINARY), "set", QFile::encodeName(path), "1", "--build",
                                    QByteArray::number(++build % 2)};
        cliSeconds += processSeconds(set, state);
        state.PauseTiming();
        ddSeconds += processSeconds(dd, state);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["vs_dd"] = ddSeconds > 0 ? cliSeconds / ddSeconds : 0;
}
BENCHMARK(BM_CliSetOneField10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
