// SVG import of elements at the attribute limit: a file of about 4 MB whose
// lines each carry 1,000 attributes (the most the import takes), read as a
// plain document and with an internal DTD subset before it (whose entity
// Expat then keeps ready). Each figure is the whole import, held against its
// aim of two seconds.
// Run pinned to one core: taskset -c 3 build/bench/bench_svg_attributes
#include "bench_main.h"
#include "bench_aim.h"

#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr double kAimMs = 2000.0;
constexpr qsizetype kFileBytes = qsizetype(4) << 20;

// Lines of 1,000 attributes each (x1, x2 and 998 others) up to about 4 MB.
QByteArray linesAtTheLimit(const QByteArray& before)
{
    QByteArray element = "<line x1='0' x2='1'";
    for (int i = 0; i < int(kSvgMaxAttributes) - 2; ++i)
        element += " a" + QByteArray::number(i) + "='" + QByteArray::number(i % 10) + "'";
    element += "/>\n";
    QByteArray svg = before + "<svg xmlns='http://www.w3.org/2000/svg'>\n";
    while (svg.size() < kFileBytes)
        svg += element;
    return svg + "</svg>\n";
}

void runImport(benchmark::State& st, const QByteArray& svg, const char* what)
{
    qint64 worstNs = 0;
    size_t shapes = 0;
    for (auto _ : st) {
        THWState state;
        TSvgImportEnv env;
        env.state = &state;
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        QElapsedTimer t;
        t.start();
        const TSvgReadResult r = readSvgShapes(buf, true, env);
        worstNs = std::max(worstNs, t.nsecsElapsed());
        if (!r.ok())
            st.SkipWithError(r.errorText.toStdString().c_str());
        shapes = r.shapes.size();
    }
    st.counters["bytes"] = double(svg.size());
    st.counters["shapes"] = double(shapes);
    reportAim(st, what, double(worstNs) / 1e6, kAimMs, "ms");
}

void BM_SvgImportLinesAtTheAttributeLimit(benchmark::State& st)
{
    static const QByteArray svg = linesAtTheLimit(QByteArray());
    runImport(st, svg, "4 MB of 1,000-attribute lines");
}
BENCHMARK(BM_SvgImportLinesAtTheAttributeLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgImportLinesAtTheAttributeLimitAfterASubset(benchmark::State& st)
{
    static const QByteArray svg = linesAtTheLimit("<!DOCTYPE svg [<!ENTITY e '1'>]>\n");
    runImport(st, svg, "4 MB of 1,000-attribute lines after an internal subset");
}
BENCHMARK(BM_SvgImportLinesAtTheAttributeLimitAfterASubset)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runSelectedBenchmarks(argc, argv);
}
