// The leather catalogs folder at start-up and at exit: 5 shops of 20 leathers,
// each with a 1000 x 1000 picture. Aims: reading the folder under 1 s; the exit
// save with one modified shop under 0.5 s. The baseline reads the same files
// and parses them with QJsonDocument (same bytes, no catalog built).
#include "bench_leather_picture.h"
#include "materials/leather_catalog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

void BM_CatalogLoadShops(benchmark::State& st)
{
    TCatalogBench& b = bench();
    for (auto _ : st) {
        THW_CatalogDict dict;
        if (!dict.loadShops(b.dir.path()) || dict.count() != 5)
            st.SkipWithError("the catalogs folder did not load");
        benchmark::DoNotOptimize(dict.count());
    }
    st.counters["MB"] = double(b.bytes) / 1e6;
}
BENCHMARK(BM_CatalogLoadShops)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same files read and parsed by QJsonDocument.
void BM_CatalogParseBaseline(benchmark::State& st)
{
    TCatalogBench& b = bench();
    const QStringList files = QDir(b.dir.path()).entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files);
    for (auto _ : st) {
        qsizetype total = 0;
        for (const QString& f : files) {
            QFile in(QDir(b.dir.path()).filePath(f));
            in.open(QIODevice::ReadOnly);
            QByteArray bytes = in.readAll();
            bytes.remove(0, 3);
            const QJsonDocument doc = QJsonDocument::fromJson(bytes);
            total += doc.object().size();
        }
        benchmark::DoNotOptimize(total);
    }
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
