// Choosing a brand of 50 leathers with 1500 x 1000 pictures: the leather list
// is filled with an entry per leather. Aims: under 1.5 s the first time (the
// stored pictures are decoded and their thumbnails made), under 100 ms the
// next time (the same leathers shown again).
//
// The list is shown at the size of the panel in a tall window, as a user sees
// it: an entry makes its thumbnail when it first comes into view, so the
// first time costs the entries in view, not the whole brand ("thumbnails"
// counts those made).
//
// The baseline does the same pixel work without the list: it decodes the same
// stored pictures (Base64, ZIP, PNG) and scales each to the entry's height.
#include "bench_offscreen_main.h"
#include "bench_aim.h"
#include "bench_leather_picture.h"
#include "materials/leather_catalog.h"
#include "materials/leather_panel_window.h"
#include "model/json.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <chrono>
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

// The leather panel's list as tall as it stands in a window 1,000 pixels tall.
void showAsPanel(QListWidget& list)
{
    list.resize(220, 900);
    list.show();
}

// Fills the list and lets it lay out and paint, as the event loop would.
void fillList(QListWidget& list, THW_CatalogGroup& brand)
{
    list.clear();
    for (int i = 0; i < brand.count(); ++i)
        showLeatherEntry(list, new QListWidgetItem(&list), brand.item(i));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    list.viewport()->repaint();
}

int thumbnailsShown(const QListWidget& list)
{
    int n = 0;
    for (int i = 0; i < list.count(); ++i)
        if (QWidget* box = list.itemWidget(list.item(i)))
            if (auto* image = box->findChild<QLabel*>(QStringLiteral("imgLeather")); image && !image->pixmap().isNull())
                ++n;
    return n;
}

void BM_LeatherListFirstTime(benchmark::State& state)
{
    storedLeathers();
    QListWidget list;
    showAsPanel(list);
    double total = 0.0;
    int thumbnails = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<THW_CatalogGroup> brand = loadBrand();  // pictures not decoded yet
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        fillList(list, *brand);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        thumbnails = thumbnailsShown(list);
        if (thumbnails == 0)
            state.SkipWithError("no thumbnail was shown");
        list.clear();
        brand.reset();
        state.ResumeTiming();
    }
    state.counters["thumbnails"] = thumbnails;
    if (state.iterations() > 0)
        reportAim(state, "leather list filled the first time", total / double(state.iterations()), 1.5, "s");
}
BENCHMARK(BM_LeatherListFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LeatherListNextTime(benchmark::State& state)
{
    std::unique_ptr<THW_CatalogGroup> brand = loadBrand();
    QListWidget list;
    showAsPanel(list);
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
    return runBenchmarksOffscreen<QApplication>(argc, argv);
}
