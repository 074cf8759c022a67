#include "version/TVersionInfoReader.h"
#include "version/writer/ImageWriter.h"
#include "version/writer/VersionInfoWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A 5 MB PE32+ image: a large .data section, then the version resource. The reader
// should touch only the headers and the resource, not the bulk of the file.
const QString& bigImage() {
    static QTemporaryDir dir;
    static const QString path = [] {
        VersionInfoContent content;
        content.fileVersion = {1, 2, 0, 84};
        content.productVersion = content.fileVersion;
        content.translations = {{0x0411, 0x03A4}};
        content.block = QStringLiteral("041103A4");
        content.strings = {{QStringLiteral("ProductName"), QStringLiteral("Bench Product")},
                           {QStringLiteral("FileVersion"), QStringLiteral("1.2.0.84")}};
        const QByteArray image = writePeImage(PeKind::Pe32Plus, writeVersionInfo(content), 5 * 1024 * 1024).bytes;
        const QString file = dir.filePath(QStringLiteral("big.exe"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size())
            qFatal("cannot write the benchmark image");
        return file;
    }();
    return path;
}

void BM_ReadVersion(benchmark::State& state) {
    const QString& path = bigImage();
    for (auto _ : state) {
        const TVersionInfoReader reader(path);
        benchmark::DoNotOptimize(reader.Value("ProductName"));
        benchmark::DoNotOptimize(reader.Value("FileVersion"));
    }
}
BENCHMARK(BM_ReadVersion);

// Baseline: only reading the same file into memory.
void BM_ReadWholeFile(benchmark::State& state) {
    const QString& path = bigImage();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the benchmark image");
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadWholeFile);

} // namespace
