#include "BenchFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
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

// How many soft entries like real ones make an update information file of about 10 MB.
int tenMegabyteEntries(const QString& dir) {
    return int(fileBytes * 1000 / QFileInfo(writeUpdateInfoFile(dir, 1000)).size()) + 1;
}

QString writeTenMegabytes(const QString& dir) {
    return writeUpdateInfoFile(dir, tenMegabyteEntries(dir));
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

// qrvl-inf set of one field of one entry (the value alternates, so every run writes).
// vs_dd is its time over a dd copy of the same file timed beside it; the goal is <= 1.5.
void cliSetOneField(benchmark::State& state, bool lastEntry) {
    QTemporaryDir dir;
    const int entries = tenMegabyteEntries(dir.path());
    const QString path = writeUpdateInfoFile(dir.path(), entries);
    const QList<QByteArray> dd = ddCopy(path, dir.filePath(QStringLiteral("copy.inf")));
    const QByteArray entry = QByteArray::number(lastEntry ? entries : 1);
    double cliSeconds = 0;
    double ddSeconds = 0;
    int build = 0;
    for (auto _ : state) {
        const QList<QByteArray> set{
            QByteArrayLiteral(QRVL_INF_BINARY), "set", QFile::encodeName(path), entry, "--build",
            QByteArray::number(++build % 2)};
        cliSeconds += processSeconds(set, state);
        state.PauseTiming();
        ddSeconds += processSeconds(dd, state);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["vs_dd"] = ddSeconds > 0 ? cliSeconds / ddSeconds : 0;
}

// The first entry: the file is read only as far as its start.
void BM_CliSetOneField10MB(benchmark::State& state) {
    cliSetOneField(state, false);
}
BENCHMARK(BM_CliSetOneField10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The last entry: finding it reads the whole file.
void BM_CliSetLastEntryOneField10MB(benchmark::State& state) {
    cliSetOneField(state, true);
}
BENCHMARK(BM_CliSetLastEntryOneField10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a program with its output thrown away; its peak resident memory in bytes, or -1
// when it failed. GNU time measures it: a child spawned from this large process would
// start its count from this process's peak.
qint64 peakMemoryOf(const QList<QByteArray>& args, const QString& dir) {
    const QString report = QDir(dir).filePath(QStringLiteral("peak-kb"));
    const QList<QByteArray> timed =
        QList<QByteArray>{"/usr/bin/time",           "-f",      "%M", "-o",
                          QFile::encodeName(report), "/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/null"} +
        args;
    if (!runProcess(timed))
        return -1;
    QFile file(report);
    bool ok = false;
    const qint64 kilobytes = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong(&ok) : 0;
    return ok ? kilobytes * 1024 : -1;
}

// The whole-file commands, each as a whole process with its output thrown away.
QList<QByteArray> wholeFileCommand(int command, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray binary = QByteArrayLiteral(QRVL_INF_BINARY);
    switch (command) {
    case 0:
        return {binary, "show", file, "--json"};
    case 1:
        return {binary, "show", file};
    case 2:
        return {binary, "check", file};
    default:
        return {binary, "check", file, "--json"};
    }
}

const char* const wholeFileCommandNames[] = {"show --json", "show", "check", "check --json"};

// Whole-file command number command of the file at path, timed against baseline run
// beside it after each run: the counter named ratio is the command's time over the
// baseline's. memory_vs_file: its peak memory above that of the same command on an
// empty file, over the file's size.
void wholeFileAgainst(benchmark::State& state, int command, const QString& path, const char* ratio,
                      const std::function<void()>& baseline) {
    const QString dir = QFileInfo(path).absolutePath();
    const QString empty = QDir(dir).filePath(QStringLiteral("empty.inf"));
    QFile(empty).open(QIODevice::WriteOnly);
    const qint64 footprint = peakMemoryOf(wholeFileCommand(command, empty), dir);
    double commandSeconds = 0;
    double baselineSeconds = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        commandSeconds += secondsOf([&] { peak = std::max(peak, peakMemoryOf(wholeFileCommand(command, path), dir)); });
        state.PauseTiming();
        baselineSeconds += secondsOf(baseline);
        state.ResumeTiming();
    }
    if (peak <= 0 || footprint <= 0)
        state.SkipWithError("qrvl-inf failed");
    state.SetLabel(wholeFileCommandNames[command]);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters[ratio] = baselineSeconds > 0 ? commandSeconds / baselineSeconds : 0;
    state.counters["memory_vs_file"] = double(peak - footprint) / double(QFileInfo(path).size());
}

// qrvl-inf show --json of the 10 MB file against reading and splitting the file in this
// process: vs_read_split (the goal: a constant, whatever the size); memory_vs_file the
// goal at most 3.
void BM_CliShowJson10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeTenMegabytes(dir.path());
    wholeFileAgainst(state, 0, path, "vs_read_split", [&] { benchmark::DoNotOptimize(readAndSplit(path)); });
}
BENCHMARK(BM_CliShowJson10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole-file command of the 10 MB file against reading and decoding that file (as
// iconv does, in this process): vs_decode, the goal at most 2; memory_vs_file at most 3.
void BM_CliWholeFileVsDecode10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFileOfSize(dir.path(), fileBytes, QStringLiteral("update.inf"));
    wholeFileAgainst(state, int(state.range(0)), path, "vs_decode",
                     [&] { benchmark::DoNotOptimize(readAndDecode(path)); });
}
BENCHMARK(BM_CliWholeFileVsDecode10MB)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same command of a 60 MB file against the 10 MB one, in turns: vs_10MB, the goal
// at most 7 (a linear cost gives 6). memory_vs_file as above, for the 60 MB file.
void BM_CliWholeFile60MBVs10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString small = writeUpdateInfoFileOfSize(dir.path(), fileBytes, QStringLiteral("small.inf"));
    const QString large = writeUpdateInfoFileOfSize(dir.path(), 6 * fileBytes, QStringLiteral("large.inf"));
    const int command = int(state.range(0));
    wholeFileAgainst(state, command, large, "vs_10MB",
                     [&] { peakMemoryOf(wholeFileCommand(command, small), dir.path()); });
}
BENCHMARK(BM_CliWholeFile60MBVs10MB)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory of the whole-file commands on 450,000 entries of five lines each (about
// 30 MB), where the per-entry costs weigh most: memory_vs_file, the goal at most 3.
void BM_CliWholeFileMemoryFiveLineEntries(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeFiveLineEntries(dir.path(), 450000);
    const QString empty = dir.filePath(QStringLiteral("empty.inf"));
    QFile(empty).open(QIODevice::WriteOnly);
    const int command = int(state.range(0));
    const qint64 footprint = peakMemoryOf(wholeFileCommand(command, empty), dir.path());
    qint64 peak = 0;
    for (auto _ : state)
        peak = std::max(peak, peakMemoryOf(wholeFileCommand(command, path), dir.path()));
    if (peak <= 0 || footprint <= 0)
        state.SkipWithError("qrvl-inf failed");
    state.SetLabel(wholeFileCommandNames[command]);
    state.counters["memory_vs_file"] = double(peak - footprint) / double(QFileInfo(path).size());
}
BENCHMARK(BM_CliWholeFileMemoryFiveLineEntries)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The seconds qrvl-inf check of the file takes, as a whole process; -1 when it failed.
double cliCheckSeconds(const QString& path) {
    bool ok = true;
    const double seconds = secondsOf([&] {
        ok = runProcess({"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/null", QByteArrayLiteral(QRVL_INF_BINARY), "check",
                         QFile::encodeName(path)});
    });
    return ok ? seconds : -1;
}
