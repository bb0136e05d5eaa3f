// The mandala panel's costs: rebuilding the meeting points of every mandala
// shape of the big document (aim: under 1 s), and the guide snap search of
// one mouse move with 1,000 guide circles at 36 sectors, 72,000 candidate
// points (aim: under 2 ms).
#include "bench_document.h"

#include "canvas/snapping.h"
#include "generators/mandala_guides.h"
#include "generators/mandala_intersections.h"
#include "model/intersections.h"

#include <benchmark/benchmark.h>

namespace {

// The big document with its 2,000 outlines marked as mandala items of six
// shapes each; the holes stay ordinary shapes.
std::unique_ptr<TBenchDocument> mandalaDocument()
{
    auto bd = buildBenchDocument();
    for (size_t i = 0; i < bd->outlines.size(); ++i)
        bd->outlines[i]->setMandalaID(1 + int(i / 6));
    return bd;
}

void BM_RecalcMandalaIntersections(benchmark::State& s)
{
    auto bd = mandalaDocument();
    for (auto _ : s) {
        recalcMandalaIntersections(*bd->state);
        benchmark::DoNotOptimize(bd->state->Intersections().Count());
    }
    s.counters["points"] = double(bd->state->Intersections().Count());
}
BENCHMARK(BM_RecalcMandalaIntersections)->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same meeting points found by one rebuild of the whole list.
void BM_RebuildAllIntersectionsBaseline(benchmark::State& s)
{
    auto bd = mandalaDocument();
    for (auto _ : s) {
        TIntersections fresh;
        rebuildIntersections(bd->doc(), fresh);
        benchmark::DoNotOptimize(fresh.Count());
        s.counters["points"] = double(fresh.Count());
    }
}
BENCHMARK(BM_RebuildAllIntersectionsBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<float> thousandGuides()
{
    std::vector<float> g;
    for (int i = 1; i <= 1000; ++i)
        g.push_back(float(i) * 0.5f);
    return g;
}

TSnapEnv mandalaSnapEnv()
{
    TSnapEnv env;
    env.View.FScale = TPointF(3.0f, 3.0f);
    env.View.FOffset = TPointF(0.0f, 0.0f);
    env.FIsMandalaMode = true;
    env.FLastMandalaCenter = TPointF(100.0f, 100.0f);
    return env;
}

// One search per mouse move, the pointer stepping along a row of pixels
// through the guide circles. The document is one short line far away (the
// tool's extra points are searched along with the first shape).
void searchAlongARow(benchmark::State& s, const TSnapEnv& env)
{
    THW_Path far(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    far.drawLinePath(TPointF(-5000.0f, -5000.0f), TPointF(-4990.0f, -5000.0f));
    const std::vector<THW_Path*> none{&far};
    float x = 400.0f;
    for (auto _ : s) {
        TPointF out;
        x = x > 500.0f ? 400.0f : x + 1.0f;
        benchmark::DoNotOptimize(findSnapPoint(env, x, 333.0f, 8.0f, none, false, out, false));
        benchmark::DoNotOptimize(out);
    }
}

// One mouse move: the guide points are made and searched.
void BM_MandalaGuideSnapSearch(benchmark::State& s)
{
    const std::vector<float> guides = thousandGuides();
    TSnapEnv env = mandalaSnapEnv();
    env.mandalaGuidePoints = [&guides, &env] {
        return mandalaGuidePoints(env.FLastMandalaCenter, 36, 0.0, guides, 1.0);
    };
    searchAlongARow(s, env);
}
BENCHMARK(BM_MandalaGuideSnapSearch)->Unit(benchmark::kMicrosecond);

// Baseline: the same 72,000 points searched from a list made beforehand.
void BM_PrebuiltPointSnapSearchBaseline(benchmark::State& s)
{
    const std::vector<float> guides = thousandGuides();
    TSnapEnv env = mandalaSnapEnv();
    const std::vector<TPointF> pts = mandalaGuidePoints(env.FLastMandalaCenter, 36, 0.0, guides, 1.0);
    env.FIsMandalaMode = false;
    env.SnapPoints = &pts;
    searchAlongARow(s, env);
    s.counters["candidates"] = double(pts.size());
}
BENCHMARK(BM_PrebuiltPointSnapSearchBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
