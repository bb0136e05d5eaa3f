// A start with nothing to unpack: the built-in parts archive is decoded,
// opened and its 39 entries compared with the files already in place.
// Aim: at most 20 ms.
#include "materials/repository_zip.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_ExtractSystemRepositoryUnchanged(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray text = getSystemRepositoryZip();
    extractBase64Zip(text, dir.path()); // the first start writes everything
    for (auto _ : state) {
        QStringList list = extractBase64Zip(text, dir.path());
        benchmark::DoNotOptimize(list);
        if (list.size() != 39)
            state.SkipWithError("the archive does not hold 39 entries");
    }
}
BENCHMARK(BM_ExtractSystemRepositoryUnchanged)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
