#include "BenchFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr qint64 fileBytes = 10 * 1024 * 1024;

// Runs qrvl-inf to its end with its output into output; false unless it exited with 0.
bool runInf(const QList<QByteArray>& args, const QByteArray& output) {
    QList<QByteArray> all{QByteArrayLiteral(QRVL_INF_BINARY)};
    all += args;
    QList<char*> argv;
    for (QByteArray& arg : all)
        argv << arg.data();
    argv << nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// apply of changes made from show --json of a 10 MB file, each run on a fresh copy of
// it, against show --json of that file timed beside it; vs_show is the ratio (the goal:
// at most 3). edit turns show's JSON into the changes.
void cliApply(benchmark::State& state, const std::function<void(QJsonObject&)>& edit) {
    QTemporaryDir dir;
    const QString original = writeUpdateInfoFile(dir.path(), 1000);
    const int entries = int(fileBytes * 1000 / QFileInfo(original).size()) + 1;
    const QByteArray source = QFile::encodeName(writeUpdateInfoFile(dir.path(), entries));
    const QByteArray work = QFile::encodeName(dir.filePath(QStringLiteral("work.inf")));
    const QByteArray shown = QFile::encodeName(dir.filePath(QStringLiteral("shown.json")));
    const QByteArray changes = QFile::encodeName(dir.filePath(QStringLiteral("changes.json")));
    if (!runInf({"show", source, "--json"}, shown)) {
        state.SkipWithError("qrvl-inf show failed");
        return;
    }
    QFile shownFile(QFile::decodeName(shown));
    shownFile.open(QIODevice::ReadOnly);
    QJsonObject root = QJsonDocument::fromJson(shownFile.readAll()).object();
    edit(root);
    QFile changesFile(QFile::decodeName(changes));
    changesFile.open(QIODevice::WriteOnly);
    // Compact, as a script's jq -c would: indented, the changes of a 10 MB file come near
    // the limit of what apply reads.
    changesFile.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    changesFile.close();

    double applySeconds = 0;
    double showSeconds = 0;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QFile::decodeName(work));
        QFile::copy(QFile::decodeName(source), QFile::decodeName(work));
        state.ResumeTiming();
        applySeconds += secondsOf([&] { failed = !runInf({"apply", work, changes}, "/dev/null"); });
        state.PauseTiming();
        showSeconds += secondsOf([&] { failed = !runInf({"show", source, "--json"}, "/dev/null") || failed; });
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("qrvl-inf failed");
            break;
        }
    }
    state.counters["entries"] = entries;
    state.counters["vs_show"] = showSeconds > 0 ? applySeconds / showSeconds : 0;
}

// Every entry of the file changed: show's JSON with each build one higher.
void BM_CliApplyEveryEntryChanged10MB(benchmark::State& state) {
    cliApply(state, [](QJsonObject& root) {
        QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries[i].toObject();
            entry.insert(QStringLiteral("build"), entry.value(QStringLiteral("build")).toInt() + 1);
            entries.replace(i, entry);
        }
        root.insert(QStringLiteral("entries"), entries);
    });
}
BENCHMARK(BM_CliApplyEveryEntryChanged10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 20,000 new entries, each by its DistinctName, added to the file.
void BM_CliApply20000NewEntries10MB(benchmark::State& state) {
    cliApply(state, [](QJsonObject& root) {
        QJsonArray entries;
        for (int i = 0; i < 20000; ++i)
            entries.append(QJsonObject{
                {QStringLiteral("distinctName"), QStringLiteral("New%1").arg(i)},
                {QStringLiteral("displayName"), QStringLiteral("New program %1").arg(i)},
                {QStringLiteral("build"), i + 1},
                {QStringLiteral("update"), QStringLiteral("2026/02/01")},
                {QStringLiteral("notices"), QJsonArray{QJsonObject{{QStringLiteral("build"), QStringLiteral("0")},
                                                                   {QStringLiteral("text"), QStringLiteral("New")}}}},
            });
        root = QJsonObject{{QStringLiteral("entries"), entries}};
    });
}
BENCHMARK(BM_CliApply20000NewEntries10MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
