#include "BenchFiles.h"
#include "editor/EntryChange.h"
#include "editor/UpdateInfoFile.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The baseline: the least any reader must do, one read of the file and one split into lines.
void BM_ReadAndSplit(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFile(dir.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (readAndSplit(path) < 0) {
            state.SkipWithError("cannot read the generated file");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndSplit)->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// What opening a file asks of the profile layer: one reading, then per entry a section
// test and a few reads of that snapshot. (Each IniFile call reads the file afresh, so
// the window never asks them one by one.)
void BM_IniOpenLookups(benchmark::State& state) {
    QTemporaryDir dir;
    const int entries = static_cast<int>(state.range(0));
    const QString path = writeUpdateInfoFile(dir.path(), entries);
    QList<QByteArray> sections;
    for (int n = 1; n <= entries; ++n)
        sections.append("Soft" + QByteArray::number(n));
    for (auto _ : state) {
        const std::shared_ptr<const IniDocument> ini = IniFile(path).snapshot();
        for (const QByteArray& section : sections) {
            if (!ini->SectionExists(section))
                state.SkipWithError("section missing");
            benchmark::DoNotOptimize(ini->ReadString(section, "DistinctName", section));
            benchmark::DoNotOptimize(ini->ReadString(section, "Version", {}));
            benchmark::DoNotOptimize(ini->ReadInteger(section, "Build", 1));
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniOpenLookups)->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Counting the entries of a whole file held in memory, as finding the last entry of a
// large file does: every section header and each one's first line are looked at.
// vs_line_count is its time over finding each of the file's line feeds, one plain pass.
qsizetype lineFeeds(const QByteArray& bytes) {
    qsizetype count = 0;
    for (const char* at = bytes.constData();
         (at = static_cast<const char*>(std::memchr(at, '\n', size_t(bytes.constEnd() - at)))) != nullptr; ++at)
        ++count;
    return count;
}

void BM_CountEntries(benchmark::State& state) {
    QTemporaryDir dir;
    const int entries = static_cast<int>(state.range(0));
    QFile file(writeUpdateInfoFile(dir.path(), entries));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the generated file");
        return;
    }
    const QByteArray bytes = file.readAll();
    double countSeconds = 0;
    double passSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const IniDocument document = IniDocument::parse(bytes);
        state.ResumeTiming();
        countSeconds += secondsOf([&] {
            if (document.NumberedSectionsExisting("Soft", entries) != entries)
                state.SkipWithError("entries missing");
        });
        state.PauseTiming();
        passSeconds += secondsOf([&] { benchmark::DoNotOptimize(lineFeeds(bytes)); });
        state.ResumeTiming();
    }
    state.counters["vs_line_count"] = passSeconds > 0 ? countSeconds / passSeconds : 0;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CountEntries)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// What opening asks of the document when nothing is cached: one read, one parse, the list.
void BM_ParseAndList(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeUpdateInfoFile(dir.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the generated file");
            return;
        }
        const IniDocument document = IniDocument::parse(file.readAll());
        benchmark::DoNotOptimize(softEntryRows(document).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseAndList)->Arg(10)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// Saves one entry whose N notice rows all get new messages: per row a delete and a write.
void BM_SaveNotices(benchmark::State& state) {
    QTemporaryDir dir;
    const int notices = static_cast<int>(state.range(0));
    const QString path = writeNoticeFile(dir.path(), notices);
    SoftEntryFields entry = readSoftEntry(*IniFile(path).snapshot(), "Soft1");
    // Beyond the 16384-byte key-name list notices do not read back; the editor's rows do.
    entry.notices.clear();
    for (int n = 1; n <= notices; ++n)
        entry.notices << NoticeLine{QByteArray::number(n), {}};
    int round = 0;
    for (auto _ : state) {
        const QByteArray message = "new message " + QByteArray::number(++round);
        for (NoticeLine& row : entry.notices)
            row.message = message;
        IniFile(path).Update([&](IniDocument& document) { writeSoftEntry(document, "Soft1", entry); });
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveNotices)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A save in a shared folder where another user planted N files named like its temporary
// files, against the same save in a folder of its own (counter vs_empty_folder), each
// timed in turn. The planted files stay, so every save meets them again.
void BM_SaveAmongPlantedTemporaries(benchmark::State& state) {
    if (::geteuid() != 0) {
        state.SkipWithError("files of another user need root to plant");
        return;
    }
    QTemporaryDir crowded, empty;
    const QString planted = writeUpdateInfoFile(crowded.path(), 10);
    const QString alone = writeUpdateInfoFile(empty.path(), 10);
    const QByteArray stem = QFile::encodeName(crowded.path()) + "/.update.inf.";
    for (int i = 0; i < state.range(0); ++i) {
        const QByteArray name = stem + QByteArray::number(i, 36).rightJustified(7, '0') + ".tmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::fchown(fd, 65534, 65534) != 0) {
            state.SkipWithError("cannot plant the files");
            return;
        }
        ::close(fd);
    }
    double inCrowd = 0;
    double inEmpty = 0;
    int round = 0;
    for (auto _ : state) {
        const QByteArray value = QByteArray::number(++round);
        inCrowd += secondsOf([&] { IniFile(planted).WriteString("Info", "Author", value); });
        state.PauseTiming();
        inEmpty += secondsOf([&] { IniFile(alone).WriteString("Info", "Author", value); });
        state.ResumeTiming();
    }
    if (QDir(crowded.path()).entryList(QDir::Files | QDir::Hidden).size() != state.range(0) + 1)
        state.SkipWithError("the planted files did not all stay");
    state.counters["vs_empty_folder"] = inEmpty > 0 ? inCrowd / inEmpty : 0;
}
BENCHMARK(BM_SaveAmongPlantedTemporaries)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save of the middle entry with one field changed, as the editors write it now (one
// change set: that line only) and, as the baseline in the same run, as they wrote it
// before (the whole entry: every field and every notice key again). vs_whole_entry is
// the ratio of the two.
void BM_SaveOneFieldOfEntry(benchmark::State& state) {
    QTemporaryDir dir;
    const int entries = static_cast<int>(state.range(0));
    const QString path = writeUpdateInfoFile(dir.path(), entries);
    const QByteArray section = softSectionName(entries / 2 + 1);
    int round = 0;
    double changeSet = 0;
    double wholeEntry = 0;
    for (auto _ : state) {
        const QByteArray display = "Display " + QByteArray::number(++round);
        changeSet += secondsOf([&] {
            IniFile(path).Update([&](IniDocument& document) {
                const LoadedSoftEntry loaded = loadSoftEntry(document, section);
                SoftEntryFields edited = loaded.fields;
                edited.displayName = display;
                softEntryChange(loaded, edited, loaded.untouchedRows(false) + loaded.untouchedRows(true))
                    .applyTo(document);
            });
        });
        state.PauseTiming();
        wholeEntry += secondsOf([&] {
            IniFile(path).Update([&](IniDocument& document) {
                SoftEntryFields entry = readSoftEntry(document, section);
                entry.displayName = display + " again";
                writeSoftEntry(document, section, entry);
            });
        });
        state.ResumeTiming();
    }
    state.counters["vs_whole_entry"] = wholeEntry > 0 ? changeSet / wholeEntry : 0;
}
BENCHMARK(BM_SaveOneFieldOfEntry)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
