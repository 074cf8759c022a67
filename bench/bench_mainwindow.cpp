#include "BenchFiles.h"
#include "app/widgets/TfrmMain.h"
#include "platform/ExecutablePath.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <utility>

namespace {

// A main window whose settings and per-user store live in a temporary folder.
struct BenchWindow {
    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> form;

    BenchWindow() {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        setExecutablePathForTesting(dir.filePath(QStringLiteral("qrvl")));
        form = std::make_unique<TfrmMain>();
    }
    ~BenchWindow() {
        form.reset();
        setExecutablePathForTesting(QString());
    }
    template <class T> T* widget(const char* name) { return form->findChild<T*>(QString::fromLatin1(name)); }
};

// Times the runs, then as many reads and splits of the same file, the baseline, in the
// same process; vs_read_split is the ratio of the two. (Taken between the runs, the
// baseline's many small allocations would slow the runs after it, and the other way round.)
class PairedBaseline {
public:
    template <typename Work> void run(Work work) {
        m_timed += secondsOf(work);
        ++m_runs;
    }
    void report(benchmark::State& state, const QString& file) const {
        double baseline = 0;
        for (int i = 0; i < m_runs; ++i)
            baseline += secondsOf([&file] { benchmark::DoNotOptimize(readAndSplit(file)); });
        state.counters["vs_read_split"] = baseline > 0 ? m_timed / baseline : 0;
    }

private:
    double m_timed = 0;
    int m_runs = 0;
};

void BM_OpenFile(benchmark::State& state) {
    BenchWindow window;
    const QString file = writeUpdateInfoFile(window.dir.path(), static_cast<int>(state.range(0)));
    window.widget<QLineEdit>("edtUpfile")->setText(file);
    PairedBaseline baseline;
    for (auto _ : state)
        baseline.run([&] { window.form->edtUpfileChange(); });
    if (window.widget<QListWidget>("lstContent")->count() != state.range(0) + 1)
        state.SkipWithError("the item list does not show every entry");
    baseline.report(state, file);
}
BENCHMARK(BM_OpenFile)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Loads the middle entry, lets edit change it (untimed), and times its save, after which
// the tool reopens the file; edit gets the round, counted from 1.
void timeSavesOfMiddleEntry(benchmark::State& state, const std::function<void(BenchWindow&, int)>& edit) {
    BenchWindow window;
    const int entries = static_cast<int>(state.range(0));
    const QString file = writeUpdateInfoFile(window.dir.path(), entries);
    window.widget<QLineEdit>("edtUpfile")->setText(file);
    auto* list = window.widget<QListWidget>("lstContent");
    PairedBaseline baseline;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->setCurrentRow(entries / 2 + 1);
        window.form->lstContentClick();
        edit(window, ++round);
        state.ResumeTiming();
        baseline.run([&] { window.form->btnSetSoftClick(); });
    }
    if (window.form->isModified())
        state.SkipWithError("the save did not go through");
    baseline.report(state, file);
}

// Saves the middle entry with three new notice rows and a new build.
void BM_SaveSoftEntry(benchmark::State& state) {
    int build = 0;
    timeSavesOfMiddleEntry(state, [&build](BenchWindow& window, int) {
        window.widget<QTreeWidget>("lsvNotice")->clear();
        for (const char* message : {"first", "second", "third"}) {
            window.widget<QLineEdit>("edtBuild")->setText(QString::number(++build));
            window.widget<QLineEdit>("edtMes")->setText(QString::fromLatin1(message));
            window.form->btnAddClick();
        }
        window.widget<QLineEdit>("edtSoftBuild")->setText(QString::number(build));
    });
}
BENCHMARK(BM_SaveSoftEntry)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Saves one changed field of the middle entry, which writes that one line. Compared with
// BM_SaveSoftEntry of the same size in the same run.
void BM_SaveOneField(benchmark::State& state) {
    timeSavesOfMiddleEntry(state, [](BenchWindow& window, int round) {
        window.widget<QLineEdit>("edtDisplay")->setText(QStringLiteral("Display %1").arg(round));
    });
}
BENCHMARK(BM_SaveOneField)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
