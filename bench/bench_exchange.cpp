// The SVG and DXF export and the SVG import on the bench document (2,000
// outlines and 20,000 stitching holes): holes as dots, the whole file built
// in memory as the commands build it. The import reads the program's own
// export of the bench document and takes it apart into shapes.
#include "bench_document.h"

#include "files/svg_export.h"
#include "files/svg_import.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

namespace {

void exportBench(benchmark::State& st, int perKind, TExportFormat format, bool r14)
{
    auto bd = buildBenchDocument(perKind);
    TExportOptions o;
    o.useDxfR14 = r14;
    size_t bytes = 0;
    for (auto _ : st) {
        TExportResult r = buildExport(bd->doc(), nullptr, o, format);
        bytes = size_t(r.bytes.size());
        benchmark::DoNotOptimize(r.bytes.data());
    }
    st.counters["shapes"] = double(bd->doc().Count());
    st.counters["bytes"] = double(bytes);
}

void BM_SvgExportHolesAsDots(benchmark::State& st)
{
    exportBench(st, 500, TExportFormat::SVG, true);
}
BENCHMARK(BM_SvgExportHolesAsDots)->Unit(benchmark::kMillisecond);

void BM_SvgExportFourTimesTheDocument(benchmark::State& st)
{
    exportBench(st, 2000, TExportFormat::SVG, true);
}
BENCHMARK(BM_SvgExportFourTimesTheDocument)->Unit(benchmark::kMillisecond);

void BM_DxfR14Export(benchmark::State& st)
{
    exportBench(st, 500, TExportFormat::DXF, true);
}
BENCHMARK(BM_DxfR14Export)->Unit(benchmark::kMillisecond);

void BM_DxfR12Export(benchmark::State& st)
{
    exportBench(st, 500, TExportFormat::DXF, false);
}
BENCHMARK(BM_DxfR12Export)->Unit(benchmark::kMillisecond);

// Read, duplicates removed, added to a document with their meeting points:
// the work of a split import after the size question.
void importBench(benchmark::State& st, int perKind)
{
    auto bd = buildBenchDocument(perKind);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    size_t shapes = 0;
    for (auto _ : st) {
        THWState state;
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        TSvgImportEnv env;
        env.state = &state;
        TSvgReadResult r = readSvgShapes(buf, true, env);
        if (!r.ok()) {
            st.SkipWithError((r.errorKey + QLatin1Char(' ') + r.errorText).toStdString().c_str());
            return;
        }
        removeDuplicateShapes(r.shapes);
        std::vector<THW_Path*> added;
        for (auto& s : r.shapes) {
            added.push_back(s.get());
            state.PathList().add(std::move(s), 0);
        }
        addPathIntersectionsOfMany(state.PathList(), state.PathList().shapes(), state.Intersections(), added);
        shapes = added.size();
        benchmark::DoNotOptimize(state.Intersections().Count());
    }
    st.counters["shapes"] = double(shapes);
}

void BM_SvgSplitImport(benchmark::State& st)
{
    importBench(st, 500);
}
BENCHMARK(BM_SvgSplitImport)->Unit(benchmark::kMillisecond);

void BM_SvgSplitImportFourTimes(benchmark::State& st)
{
    importBench(st, 2000);
}
BENCHMARK(BM_SvgSplitImportFourTimes)->Unit(benchmark::kMillisecond);

// Duplicate removal alone on the imported shapes, plain and 4x, each shape twice.
void duplicatesBench(benchmark::State& st, int perKind)
{
    auto bd = buildBenchDocument(perKind);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    THWState state;
    QBuffer buf;
    buf.setData(svg + QByteArray());
    buf.open(QIODevice::ReadOnly);
    TSvgImportEnv env;
    env.state = &state;
    TSvgReadResult base = readSvgShapes(buf, true, env);
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<std::unique_ptr<THW_Path>> list;
        for (int twice = 0; twice < 2; ++twice)
            for (const auto& s : base.shapes)
                list.push_back(s->createCopy());
        st.ResumeTiming();
        benchmark::DoNotOptimize(removeDuplicateShapes(list));
    }
}

void BM_ImportDuplicateRemoval(benchmark::State& st)
{
    duplicatesBench(st, 500);
}
BENCHMARK(BM_ImportDuplicateRemoval)->Unit(benchmark::kMillisecond);

void BM_ImportDuplicateRemovalFourTimes(benchmark::State& st)
{
    duplicatesBench(st, 2000);
}
BENCHMARK(BM_ImportDuplicateRemovalFourTimes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
