/*
 * Times removing the first of range(0) entries against saving one field of that same entry, on the
 * same file. The file's original bytes are kept in memory and written back before each timed step,
 * so every round starts from the same content. The benchmark's own timer covers only the removal,
 * while secondsOf measures both steps for the counters.
 */
#include "BenchFiles.h"
#include "editor/EntryChange.h"
#include "editor/EntryOperation.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// qFatal stops the whole run, so no step is ever timed against a partly restored file.
void putBack(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Removing entry 1, which gives every later entry a new number, against a save of one
// field of that entry, in the same run on the same file (put back before each).
// vs_one_field is the ratio of the two.
void BM_RemoveFirstEntry(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFile(dir.path(), static_cast<int>(state.range(0)));
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray bytes = original.readAll();
    // The DistinctName is read once from the untouched file, before any round changes it.
    const QByteArray name = IniFile(path).snapshot()->ReadWholeString("Soft1", "DistinctName", {});
    double removal = 0;
    double oneField = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putBack(path, bytes);
        state.ResumeTiming();
        removal += secondsOf([&] {
            // Each Update call is given a new IniFile for the path, the same way the one-field
            // step below gets one.
            IniFile(path).Update([&](IniDocument& document) { EntryOperation::remove(1, name).applyTo(document); });
        });
        state.PauseTiming();
        putBack(path, bytes);
        // The value changes each round, so no two rounds write the same text.
        const QByteArray display = "Display " + QByteArray::number(++round);
        oneField += secondsOf([&] {
            IniFile(path).Update([&](IniDocument& document) {
                const LoadedSoftEntry loaded = loadSoftEntry(document, "Soft1");
                SoftEntryFields edited = loaded.fields;
                edited.displayName = display;
                softEntryChange(loaded, edited, loaded.untouchedRows(false) + loaded.untouchedRows(true))
                    .applyTo(document);
            });
        });
        state.ResumeTiming();
    }
    // The ratio is 0 when no one-field time was measured.
    state.counters["vs_one_field"] = oneField > 0 ? removal / oneField : 0;
    // Average milliseconds of the one-field save per round: for example, 0.5 seconds over 100
    // rounds gives 5.
    state.counters["one_field_ms"] = benchmark::Counter(oneField * 1000 / double(state.iterations()));
}
BENCHMARK(BM_RemoveFirstEntry)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
