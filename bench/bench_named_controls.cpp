// Finding a named control of the built main window, with its dialogs made:
// every name the window carries, looked up through the window's name table,
// against the plain search of the whole window for the same names. The
// figure is the time of one lookup in microseconds, over all names.
// Run pinned to one core: taskset -c 3 build/bench/bench_named_controls
#include "bench_aim.h"

#include "app/frm_hidewright.h"
#include "ui/named_controls.h"
#include "ui/prompts.h"
#include "bench_window_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

struct TNamedWindow {
    std::unique_ptr<TfrmHidewright> window;
    QStringList names;

    TNamedWindow()
    {
        window = std::make_unique<TfrmHidewright>();
        window->createDialogs();
        std::set<QString> unique;
        for (QObject* o : window->findChildren<QObject*>())
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                unique.insert(o->objectName());
        for (const QString& n : unique)
            names.append(n);
    }
};

TNamedWindow& named()
{
    static TNamedWindow w;
    return w;
}

// Aim for one lookup through the table, whatever the name.
constexpr double kLookupAimUs = 0.1;

void BM_NamedControlThroughTable(benchmark::State& st)
{
    TNamedWindow& w = named();
    int found = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : st)
        for (const QString& n : w.names) {
            QObject* o = w.window->control<QObject>(n);
            found += o != nullptr;
            benchmark::DoNotOptimize(o);
        }
    const double lookups = double(st.iterations()) * w.names.size();
    if (lookups > 0)
        reportAim(st, "named control through the table", double(t.nsecsElapsed()) / 1e3 / lookups, kLookupAimUs,
                  "us");
    st.SetItemsProcessed(int64_t(st.iterations()) * w.names.size());
    st.counters["names"] = double(w.names.size());
    st.counters["us_per_lookup"] =
        benchmark::Counter(double(st.iterations()) * w.names.size(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["found"] = st.iterations() ? double(found) / double(st.iterations()) : 0;
}
BENCHMARK(BM_NamedControlThroughTable)->Unit(benchmark::kMicrosecond);

// The same lookups as the commands of the other folders make them: through
// findNamedControl on the window they are handed.
void BM_NamedControlThroughFindNamedControl(benchmark::State& st)
{
    TNamedWindow& w = named();
    const QObject* window = w.window.get();
    int found = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : st)
        for (const QString& n : w.names) {
            QObject* o = findNamedControl<QObject>(window, n);
            found += o != nullptr;
            benchmark::DoNotOptimize(o);
        }
    const double lookups = double(st.iterations()) * w.names.size();
    if (lookups > 0)
        reportAim(st, "named control through findNamedControl", double(t.nsecsElapsed()) / 1e3 / lookups,
                  kLookupAimUs, "us");
    st.SetItemsProcessed(int64_t(st.iterations()) * w.names.size());
    st.counters["us_per_lookup"] =
        benchmark::Counter(double(st.iterations()) * w.names.size(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["found"] = st.iterations() ? double(found) / double(st.iterations()) : 0;
}
BENCHMARK(BM_NamedControlThroughFindNamedControl)->Unit(benchmark::kMicrosecond);

void BM_NamedControlWholeWindowSearch(benchmark::State& st)
{
    TNamedWindow& w = named();
    for (auto _ : st)
        for (const QString& n : w.names)
            benchmark::DoNotOptimize(w.window->findChild<QObject*>(n));
    st.SetItemsProcessed(int64_t(st.iterations()) * w.names.size());
    st.counters["names"] = double(w.names.size());
    st.counters["us_per_lookup"] =
        benchmark::Counter(double(st.iterations()) * w.names.size(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NamedControlWholeWindowSearch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { named().window.reset(); });
}
