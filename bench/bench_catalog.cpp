// The leather catalogs folder at start-up and at exit: 5 shops of 20 leathers,
// each with a 1000 x 1000 picture. Aims: reading the folder under 1 s; the exit
// save with one modified shop under 0.5 s. The baseline reads the same files
// and parses them with QJsonDocument (same bytes, no catalog built); the load
// reports its "ratio" to that baseline, measured in the same run, beside its
// aim (at most 2). Run pinned to one core: taskset -c 7 bench_catalog
#include "bench_aim.h"
#include "bench_leather_picture.h"
#include "materials/leather_catalog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

struct TCatalogBench {
    QTemporaryDir dir;
    qint64 bytes = 0;
    TCatalogBench()
    {
        THW_CatalogDict dict;
        for (int s = 0; s < 5; ++s) {
            auto shop = std::make_unique<THW_CatalogShop>();
            shop->setName(QStringLiteral("Shop %1").arg(s));
            auto* group = shop->add(std::make_unique<THW_CatalogGroup>());
            group->setName(QStringLiteral("Brand"));
            for (int i = 0; i < 20; ++i) {
                auto item = std::make_unique<THW_Catalog>();
                item->setName(QStringLiteral("Leather %1").arg(i));
                item->setUnitPrice(1500.0f + static_cast<float>(i));
                item->setBitmap(benchLeatherPicture(1000, 1000, s * 20 + i));
                group->add(std::move(item));
            }
            shop->setIsModified(true);
            dict.addShop(std::move(shop));
        }
        dict.saveShops(dir.path(), QStringLiteral("3.0.2"));
        for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files))
            bytes += fi.size();
    }
};

TCatalogBench& bench()
{
    static TCatalogBench b;
    return b;
}

// The same files read and parsed by QJsonDocument::fromJson; the number of
// top-level members, so that the parse is not optimised away.
qsizetype parseWithQJsonDocument(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files);
    qsizetype total = 0;
    for (const QString& f : files) {
        QFile in(dir.filePath(f));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = in.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        total += doc.object().size();
    }
    return total;
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The load, with the baseline parse timed in the same run after each load:
// "ratio" is the best load over the best baseline.
void BM_CatalogLoadShops(benchmark::State& st)
{
    TCatalogBench& b = bench();
    double bestLoad = 1e300;
    double bestBaseline = 1e300;
    for (auto _ : st) {
        auto t0 = std::chrono::steady_clock::now();
        {
            THW_CatalogDict dict;
            if (!dict.loadShops(b.dir.path()) || dict.count() != 5)
                st.SkipWithError("the catalogs folder did not load");
            benchmark::DoNotOptimize(dict.count());
        }
        bestLoad = std::min(bestLoad, secondsSince(t0));
        st.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parseWithQJsonDocument(b.dir.path()));
        bestBaseline = std::min(bestBaseline, secondsSince(t0));
        st.ResumeTiming();
    }
    st.counters["MB"] = double(b.bytes) / 1e6;
    st.counters["load_s"] = bestLoad;
    st.counters["fromJson_s"] = bestBaseline;
    reportAim(st, "loading the leather shops over QJsonDocument::fromJson of the same files", bestLoad / bestBaseline,
              2.0, "x");
    st.counters["ratio"] = bestLoad / bestBaseline;
}
BENCHMARK(BM_CatalogLoadShops)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Baseline alone: the same files read and parsed by QJsonDocument.
void BM_CatalogParseBaseline(benchmark::State& st)
{
    TCatalogBench& b = bench();
    for (auto _ : st)
        benchmark::DoNotOptimize(parseWithQJsonDocument(b.dir.path()));
}
BENCHMARK(BM_CatalogParseBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The exit save: one shop modified (an edited name), its stored pictures
// written back as they were read, and the index.
void BM_CatalogExitSaveOneModified(benchmark::State& st)
{
    TCatalogBench& b = bench();
    QTemporaryDir out;
    THW_CatalogDict dict;
    dict.loadShops(b.dir.path());
    dict.shop(2)->setName(QStringLiteral("Renamed"));
    dict.shop(2)->setIsModified(true);
    for (auto _ : st) {
        QStringList errors;
        if (!dict.saveShops(out.path(), QStringLiteral("3.0.2"), &errors))
            st.SkipWithError(errors.join('\n').toStdString().c_str());
    }
}
BENCHMARK(BM_CatalogExitSaveOneModified)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
