// Auto Pitch round 1 m outlines lying beside the bench document (its 20,000
// holes present, so every placed hole is checked against them): a 300 x 200
// rectangle, a circle 318.31 mm across and a 300 x 200 rectangle with 10 mm
// corner arcs, with the usual stop gap and with a stop gap of 0 (all 50
// rounds). Aim: at most 10 ms each. The holes placed are taken out again
// between runs, outside the timing.
#include "bench_document.h"

#include "model/path_composition.h"
#include "model/shape_list.h"
#include "model/auto_pricking.h"

#include <benchmark/benchmark.h>

#include <QLatin1String>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The paths in chain belong to the shape list inside doc, so the raw pointers hold only as long as
// doc lives and the paths stay in its list. The chain is in walking order, each path beginning
// where the one before it ends, and start is the point the pricking sets out from.
struct TOutlineCase {
    std::unique_ptr<TBenchDocument> doc;
    std::vector<THW_Path*> chain;
    TPointF start;
};

THW_Path* addLine(THWState& s, TPointF a, TPointF b)
{
    auto p = s.createPath(0);
    p->drawLinePath(a, b);
    // Taken before the move, which leaves p empty; from then on the list owns the path.
    THW_Path* raw = p.get();
    s.PathList().add(std::move(p), 0);
    return raw;
}

// Builds the case at its first request and returns the same object afterwards; a set doc marks it
// as built. Valid kinds are 0 to 2, the size of the array. Benchmarks that differ only in the stop
// gap share one case, so each run has to leave the shape list as it found it.
TOutlineCase& outlineCase(int kind)
{
    static TOutlineCase cases[3];
    TOutlineCase& c = cases[kind];
    if (c.doc)
        return c;
    c.doc = buildBenchDocument();
    THWState& s = *c.doc->state;
    const double x0 = 1200, y0 = 100;  // beside the 1 m square of the bench document
    if (kind == 0) {
        // The corners are taken in order round the rectangle, so each line starts where the last
        // one ended and the fourth returns to a. The length is 2 x (300 + 200) = 1000 mm.
        const TPointF a(x0, y0), b(x0 + 300, y0), d(x0 + 300, y0 + 200), e(x0, y0 + 200);
        c.chain = {addLine(s, a, b), addLine(s, b, d), addLine(s, d, e), addLine(s, e, a)};
        c.start = a;
    } else if (kind == 1) {
        auto p = s.createPath(0);
        // The diameter gives the same length as the rectangle: 318.31 x pi is about 1000 mm.
        p->drawEllipsePath(TPointF(x0 + 160, y0 + 160), 318.31f, 318.31f);
        THW_Path* raw = p.get();
        s.PathList().add(std::move(p), 0);
        TPointF first, second;
        // The start is read back from the path itself, so that it is a point of the outline as it
        // was really drawn; the second point is not needed here.
        raw->getFirstTwoPoints(first, second);
        c.chain = {raw};
        c.start = first;
    } else {
        const double r = 10, w = 300, h = 200;
        // Appends a quarter turn about (cx, cy) that begins at the angle from. The arc may come as
        // several Bezier pieces, and each is added to the chain in the order it is returned.
        auto arc = [&](double cx, double cy, double from) {
            const TPointF centre(cx, cy);
            auto pieces = arcToBeziers(s, 0, centre, TPointF(cx + r, cy), TPointF(cx, cy + r), float(from),
                                       float(kPi / 2));
            for (auto& piece : pieces) {
                THW_Path* raw = piece.get();
                s.PathList().add(std::move(piece), 0);
                c.chain.push_back(raw);
            }
        };
        // Lines and arcs must be added alternately in this order, since the chain follows the
        // calls. The top line ends at (1490, 100); the arc about (1490, 110) starts there at -pi/2
        // and ends at (1500, 110), where the right side begins. The last arc ends at (1210, 100),
        // which is the start. The length is 2 x (280 + 180) + 2 x pi x 10, about 983 mm.
        c.chain.push_back(addLine(s, TPointF(x0 + r, y0), TPointF(x0 + w - r, y0)));
        arc(x0 + w - r, y0 + r, -kPi / 2);
        c.chain.push_back(addLine(s, TPointF(x0 + w, y0 + r), TPointF(x0 + w, y0 + h - r)));
        arc(x0 + w - r, y0 + h - r, 0);
        c.chain.push_back(addLine(s, TPointF(x0 + w - r, y0 + h), TPointF(x0 + r, y0 + h)));
        arc(x0 + r, y0 + h - r, kPi / 2);
        c.chain.push_back(addLine(s, TPointF(x0, y0 + h - r), TPointF(x0, y0 + r)));
        arc(x0 + r, y0 + r, kPi);
        c.start = TPointF(x0 + r, y0);
    }
    return c;
}

void runAutoPitch(benchmark::State& state, int kind, float stopGap)
{
    TOutlineCase& c = outlineCase(kind);
    THWState& s = *c.doc->state;
    TPrickSettings settings;
    settings.Mode = TPitchMode::Auto;
    settings.FixedPitch = 4.0f;
    settings.StopGap = stopGap;
    // The maker keeps a pointer to this variable, so it has to live as long as the maker is used.
    int lastStitch = -1;
    THoleMaker maker;
    maker.State = &s;
    maker.Iron = c.doc->iron.get();
    maker.LastStitchID = &lastStitch;
    TPrickResult r;
    for (auto _ : state) {
        const int before = s.PathList().Count();
        r = autoPrickChain(maker, c.chain, c.start, settings);
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        // Removes shapes from the end until the old count is reached, which relies on new holes
        // being appended behind the existing shapes. Holes left in would be there for the next run
        // to be checked against, and the runs would no longer do equal work.
        while (s.PathList().Count() > before)
            s.PathList().takeAt(s.PathList().Count() - 1);
        // Back to the value the first run began with, so that no run continues from the stitch of
        // the one before.
        lastStitch = -1;
        state.ResumeTiming();
    }
    // Holes and pitch are those of the last run; the shape count is taken after its holes were
    // removed, so it gives the document with the outline alone.
    state.counters["holes"] = r.Count;
    state.counters["pitch_mm"] = r.Pitch;
    state.counters["shapes"] = s.PathList().Count();
}

void BM_AutoPitchRectangle(benchmark::State& st) { runAutoPitch(st, 0, 0.1f); }
void BM_AutoPitchCircle(benchmark::State& st) { runAutoPitch(st, 1, 0.1f); }
void BM_AutoPitchRoundedRectangle(benchmark::State& st) { runAutoPitch(st, 2, 0.1f); }
void BM_AutoPitchRectangleAllRounds(benchmark::State& st) { runAutoPitch(st, 0, 0.0f); }
void BM_AutoPitchCircleAllRounds(benchmark::State& st) { runAutoPitch(st, 1, 0.0f); }
void BM_AutoPitchRoundedRectangleAllRounds(benchmark::State& st) { runAutoPitch(st, 2, 0.0f); }
BENCHMARK(BM_AutoPitchRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoPitchCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoPitchRoundedRectangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoPitchRectangleAllRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoPitchCircleAllRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoPitchRoundedRectangleAllRounds)->Unit(benchmark::kMillisecond);

// Every outline of the bench document pricked at Auto 4 mm: the circles all
// round, the lines, curves and arcs as routes from start to end. Aim: 2 s.
void BM_PrickWholeBenchDocument(benchmark::State& state)
{
    TPrickResult last;
    int holes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run needs a document without the holes of the run before, so it is built anew while
        // the clock is stopped.
        std::unique_ptr<TBenchDocument> doc = buildBenchDocument();
        THWState& s = *doc->state;
        int lastStitch = -1;
        THoleMaker maker;
        maker.State = &s;
        maker.Iron = doc->iron.get();
        maker.LastStitchID = &lastStitch;
        TPrickSettings settings;
        settings.Mode = TPitchMode::Auto;
        settings.FixedPitch = 4.0f;
        const int before = s.PathList().Count();
        state.ResumeTiming();
        // One index of the holes for the whole batch.
        THoleIndex holeIndex(s.PathList(), s.FActiveLayer);
        // The index was made after the timing resumed, so its construction counts towards the
        // result. The maker only points to it and must not be used once it is gone.
        maker.Holes = &holeIndex;
        for (THW_Path* o : doc->outlines) {
            // A closed ellipse has one point as start and end, so it goes in as a chain of one
            // path with its first point; the other outlines are open and need both ends and their
            // length.
            if (o->kind() == THW_ShapeKind::Ellipse) {
                TPointF first, second;
                o->getFirstTwoPoints(first, second);
                last = autoPrickChain(maker, {o}, first, settings);
            } else {
                last = prickRoute(maker, {o}, o->StartPt(), o->EndPt(), o->calcTotalLength(), settings);
            }
        }
        state.PauseTiming();
        // Has to be read before the document is freed, because s refers to the state inside it.
        holes = s.PathList().Count() - before;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["holes_added"] = holes;
}
// With a free count the library would choose the iterations by the timed part alone, and the
// untimed building of a document would be added to each of them.
BENCHMARK(BM_PrickWholeBenchDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
