// One shortest route over a big drawing, as the measuring ruler builds it at
// every mouse move: a new network from a point on one outline to a point on
// another far away. Aim: under 100 ms per route on the bench document.
//
// Two drawings: the bench document (2,000 crossing outlines and 20,000 holes,
// start and goal at meeting points far apart) and a lattice of 20,200 lines
// joined end to end (every line is one joint; corner to corner), where the
// network takes in the whole drawing.
#include "bench_document.h"

#include "model/intersections.h"
#include "model/route_network.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct TRouteCase {
    std::unique_ptr<TBenchDocument> doc;
    TPointF from, to;
};

TRouteCase& benchDocumentCase()
{
    static TRouteCase c = [] {
        TRouteCase r;
        r.doc = buildBenchDocument();
        rebuildIntersections(r.doc->doc(), r.doc->state->Intersections());
        // The two crossings farthest apart along the diagonal.
        const auto& items = r.doc->state->Intersections().items();
        const TIntersection* lo = nullptr;
        const TIntersection* hi = nullptr;
        for (const TIntersection* it : items) {
            if (!it->IsCrossing())
                continue;
            const float k = it->Point().x + it->Point().y;
            if (!lo || k < lo->Point().x + lo->Point().y)
                lo = it;
            if (!hi || k > hi->Point().x + hi->Point().y)
                hi = it;
        }
        r.from = lo->Point();
        r.to = hi->Point();
        return r;
    }();
    return c;
}

TRouteCase& latticeCase()
{
    static TRouteCase c = [] {
        TRouteCase r;
        r.doc = std::make_unique<TBenchDocument>();
        THWState& s = *r.doc->state;
        const int n = 100;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j < n; ++j) {
                auto h = s.createPath(0);
                h->drawLinePath(TPointF(j * 10.0, i * 10.0), TPointF((j + 1) * 10.0, i * 10.0));
                s.PathList().add(std::move(h), 0);
                auto v = s.createPath(0);
                v->drawLinePath(TPointF(i * 10.0, j * 10.0), TPointF(i * 10.0, (j + 1) * 10.0));
                s.PathList().add(std::move(v), 0);
            }
        }
        rebuildIntersections(s.PathList(), s.Intersections());
        r.from = TPointF(0.0f, 0.0f);
        r.to = TPointF(n * 10.0f, n * 10.0f);
        return r;
    }();
    return c;
}

void runRoute(benchmark::State& state, TRouteCase& c)
{
    int vertices = 0, joints = 0;
    double length = 0;
    for (auto _ : state) {
        TVertexNetwork net(c.doc->doc().shapes(), &c.doc->state->Intersections());
        net.dpConnect(c.from, c.to);
        vertices = net.Count();
        joints = static_cast<int>(net.Joints().size());
        length = net.EndVertex() ? net.EndVertex()->MinDist() : -1.0;
        benchmark::DoNotOptimize(length);
    }
    state.counters["vertices"] = vertices;
    state.counters["joints"] = joints;
    state.counters["route_mm"] = length;
    state.counters["shapes"] = c.doc->doc().Count();
    state.counters["meeting_points"] = c.doc->state->Intersections().Count();
}

void BM_RouteOnBenchDocument(benchmark::State& state)
{
    runRoute(state, benchDocumentCase());
}
BENCHMARK(BM_RouteOnBenchDocument)->Unit(benchmark::kMillisecond);

void BM_RouteOverJoinedLattice(benchmark::State& state)
{
    runRoute(state, latticeCase());
}
BENCHMARK(BM_RouteOverJoinedLattice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
