// Choosing a brand of 50 leathers with 1500 x 1000 pictures: the leather list
// is filled with an entry per leather. Aims: under 1.5 s the first time (the
// stored pictures are decoded and their thumbnails made), under 100 ms the
// next time (the same leathers shown again).
//
// The baseline does the same pixel work without the list: it decodes the same
// stored pictures (Base64, ZIP, PNG) and scales each to the entry's height.
#include "bench_leather_picture.h"
#include "materials/leather_catalog.h"
#include "app/materials/leather_panel_window.h"
#include "model/json.h"

#include <QApplication>
#include <QListWidget>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLeathers = 50;

// The stored records of the brand, as a shop file holds them.
const std::vector<TJsonValue>& storedLeathers()
{
    static const std::vector<TJsonValue> records = [] {
        std::vector<TJsonValue> r;
        for (int i = 0; i < kLeathers; ++i) {
            THW_Catalog item;
            item.setName(QStringLiteral("Leather %1").arg(i));
            item.setBitmap(benchLeatherPicture(1500, 1000, i));
            r.push_back(item.ToJson());
        }
        return r;
    }();
    return records;
}

std::unique_ptr<THW_CatalogGroup> loadBrand()
{
    auto g = std::make_unique<THW_CatalogGroup>();
    for (const TJsonValue& rec : storedLeathers()) {
        auto item = std::make_unique<THW_Catalog>();
        item->loadJson(rec);
        g->add(std::move(item));
    }
    return g;
}

void fillList(QListWidget& list, THW_CatalogGroup& brand)
{
    list.clear();
    for (int i = 0; i < brand.count(); ++i)
        showLeatherEntry(list, new QListWidgetItem(&list), brand.item(i));
}

void BM_LeatherListFirstTime(benchmark::State& state)
{
    storedLeathers();
    QListWidget list;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<THW_CatalogGroup> brand = loadBrand();  // pictures not decoded yet
        state.ResumeTiming();
        fillList(list, *brand);
        state.PauseTiming();
        list.clear();
        brand.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeatherListFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LeatherListNextTime(benchmark::State& state)
{
    std::unique_ptr<THW_CatalogGroup> brand = loadBrand();
    QListWidget list;
    fillList(list, *brand);
    for (auto _ : state)
        fillList(list, *brand);
}
BENCHMARK(BM_LeatherListNextTime)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LeatherListDecodeBaseline(benchmark::State& state)
{
    storedLeathers();
    for (auto _ : state) {
        // The same decode and scale, without a list or a catalog.
        for (const TJsonValue& rec : storedLeathers()) {
            THW_Catalog item;
            item.decodeZippedBitmap(rec.find(QStringLiteral("zipbmp"))->text().toLatin1());
            QImage thumb = item.bitmap().scaledToHeight(60, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(thumb);
        }
    }
}
BENCHMARK(BM_LeatherListDecodeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
