#include "BenchFiles.h"
#include "app/widgets/TfrmCheck.h"
#include "app/widgets/TfrmMain.h"
#include "app/widgets/TfrmPreview.h"
#include "platform/ExecutablePath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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

// Runs the event loop until done() holds; the longest the loop went without handling a
// timer meanwhile, in milliseconds, goes to stall.
template <typename Done> void waitResponsive(Done done, double& stall) {
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { stall = std::max(stall, double(sinceTick.restart())); });
    ticker.start(1);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    stall = std::max(stall, double(sinceTick.elapsed()));
}

// The check window's check of a 60 MB file, from the request to the filled list, against
// qrvl-inf check of the same file timed beside it: vs_cli_check, the goal at most 2.
// longest_stall_ms: the longest the window's event loop was held up meanwhile.
void BM_CheckWindow60MBVsCli(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFileOfSize(dir.path(), 60 * 1024 * 1024, QStringLiteral("update.inf"));
    TfrmCheck window(nullptr);
    double windowSeconds = 0;
    double cliSeconds = 0;
    double stall = 0;
    for (auto _ : state) {
        windowSeconds += secondsOf([&] {
            window.checkFile(path);
            waitResponsive([&] { return !window.isChecking(); }, stall);
        });
        state.PauseTiming();
        cliSeconds += cliCheckSeconds(path);
        state.ResumeTiming();
    }
    state.counters["vs_cli_check"] = cliSeconds > 0 ? windowSeconds / cliSeconds : 0;
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_CheckWindow60MBVsCli)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview's answer for one build of the 10 MB file, from the end of the typing pause
// to the answer shown, against reading and decoding the file: vs_decode, the goal at most 2.
void BM_PreviewVsDecode10MB(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFileOfSize(dir.path(), 10 * 1024 * 1024, QStringLiteral("update.inf"));
    TfrmPreview preview(nullptr, path);
    auto* build = preview.findChild<QLineEdit*>(QStringLiteral("edtUserBuild"));
    double previewSeconds = 0;
    double decodeSeconds = 0;
    double stall = 0;
    int round = 0;
    for (auto _ : state) {
        build->setText(QString::number(1000 + ++round));
        previewSeconds += secondsOf([&] { waitResponsive([&] { return !preview.isPending(); }, stall); }) -
                          TfrmPreview::typingPauseMs / 1000.0;
        state.PauseTiming();
        decodeSeconds += secondsOf([&] { benchmark::DoNotOptimize(readAndDecode(path)); });
        state.ResumeTiming();
    }
    state.counters["vs_decode"] = decodeSeconds > 0 ? previewSeconds / decodeSeconds : 0;
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_PreviewVsDecode10MB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
