// The SVG and DXF export and the SVG import on the bench document (2,000
// outlines and 20,000 stitching holes): holes as dots, the whole file built
// in memory as the commands build it. The import reads the program's own
// export of the bench document, taken apart into shapes (split) or one shape
// per drawn element (kept), beside a net XML parse of the same bytes. The
// parse is a floor (the import parses the same XML and then builds shapes), so
// the ratio to it is shown without a verdict; the import's aim, at most half
// of Inkscape's net parse of the same file, is judged by
// bench/svg_import_vs_inkscape. Run pinned to one core:
//   taskset -c 7 build/bench/bench_exchange --benchmark_filter=Import
// With --write-svg=FILE it writes the bench SVG (the bytes the import
// benchmarks read) to FILE and exits, so that other programs can be timed on
// the same file (bench/svg_import_vs_inkscape).
#include "bench_main.h"
#include "bench_aim.h"
#include "bench_document.h"

#include "files/dxf_writers.h"
#include "files/svg_export.h"
#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/move_shape.h"
#include "model/shape_list.h"

#include <QBuffer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace {

// Processor time of this thread in ms: on a busy machine the wall clock
// counts the other programs too.
double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Pages this thread has touched for the first time so far (minor faults):
// on a virtual machine each costs microseconds.
long threadFreshPages()
{
#if defined(__linux__) && defined(RUSAGE_THREAD)
    rusage u{};
    if (getrusage(RUSAGE_THREAD, &u) == 0)
        return u.ru_minflt;
#endif
    return 0;
}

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

// The floor of the R14 export: the same bytes emitted again from what the
// file holds, every number formatted from its value as the export formats it
// and every line appended to a growing text, with nothing worked out about
// the shapes. "ratio" is the export over this floor, both in processor time.
struct TDxfGroup {
    int code;
    bool isNumber;
    double value;
    QByteArray text;
};

std::vector<TDxfGroup> dxfGroupsOf(const QByteArray& bytes)
{
    std::vector<TDxfGroup> groups;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        TDxfGroup g;
        g.code = lines[i].trimmed().toInt();
        g.text = lines[i + 1];
        g.text.chop(g.text.endsWith('\r') ? 1 : 0);
        // Real-valued groups: coordinates, sizes, angles, extrusion.
        const bool real = (g.code >= 10 && g.code <= 59) || (g.code >= 110 && g.code <= 149) ||
                          (g.code >= 210 && g.code <= 239);
        bool ok = false;
        g.value = real ? g.text.toDouble(&ok) : 0.0;
        g.isNumber = ok && formatDxfNumber(g.value).toLatin1() == g.text;
        groups.push_back(std::move(g));
    }
    return groups;
}

QByteArray reEmitDxf(const std::vector<TDxfGroup>& groups)
{
    QByteArray out;
    for (const TDxfGroup& g : groups) {
        out += QByteArray::number(g.code);
        out += "\r\n";
        if (g.isNumber)
            out += formatDxfNumber(g.value).toLatin1();
        else
            out += g.text;
        out += "\r\n";
    }
    return out;
}

void BM_DxfR14ExportOverReEmit(benchmark::State& st)
{
    auto bd = buildBenchDocument(500);
    TExportOptions o;
    o.useDxfR14 = true;
    const QByteArray bytes = buildExport(bd->doc(), nullptr, o, TExportFormat::DXF).bytes;
    const std::vector<TDxfGroup> groups = dxfGroupsOf(bytes);
    if (reEmitDxf(groups) != bytes) {
        st.SkipWithError("the floor does not give the export's bytes");
        return;
    }
    double exportMs = 0, floorMs = 0;
    for (auto _ : st) {
        double t = threadMs();
        const QByteArray made = buildExport(bd->doc(), nullptr, o, TExportFormat::DXF).bytes;
        exportMs += threadMs() - t;
        benchmark::DoNotOptimize(made.data());
        t = threadMs();
        const QByteArray again = reEmitDxf(groups);
        floorMs += threadMs() - t;
        benchmark::DoNotOptimize(again.data());
    }
    const double n = double(st.iterations());
    if (n > 0) {
        st.counters["export_ms"] = exportMs / n;
        st.counters["floor_ms"] = floorMs / n;
        st.counters["ratio"] = exportMs / floorMs;
        reportAim(st, "DXF R14 export over re-emitting its bytes", exportMs / floorMs, 1.6, "x");
    }
    st.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_DxfR14ExportOverReEmit)->Unit(benchmark::kMillisecond);

void BM_DxfR12Export(benchmark::State& st)
{
    exportBench(st, 500, TExportFormat::DXF, false);
}
BENCHMARK(BM_DxfR12Export)->Unit(benchmark::kMillisecond);

// The baseline of an import: Expat over the same bytes in one call, with
// the namespaces the import asks for, every element's name and every
// attribute's name and value looked at, nothing made of them. The fastest of
// a few reads, in ms of processor time.
void XMLCALL countStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    qsizetype& chars = *static_cast<qsizetype*>(data);
    chars += qsizetype(std::strlen(name));
    for (const XML_Char** a = atts; *a; a += 2)
        chars += qsizetype(std::strlen(a[0]) + std::strlen(a[1]));
}

double netXmlParseMs(const QByteArray& svg)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        const double t = threadMs();
        XML_Parser p = XML_ParserCreateNS(nullptr, '\x01');
        XML_SetReturnNSTriplet(p, XML_TRUE);
        qsizetype chars = 0;
        XML_SetUserData(p, &chars);
        XML_SetStartElementHandler(p, countStart);
        const bool ok = XML_Parse(p, svg.constData(), int(svg.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(p);
        benchmark::DoNotOptimize(chars);
        if (!ok)
            return 0.0;
        best = std::min(best, threadMs() - t);
    }
    return best;
}

// Read, duplicates removed, added to a document with their meeting points
// (split only, as the command does): the work of an import after the size
// question. Each step is its own counter (ms of processor time per import);
// "ratio" is the whole import over the net XML parse of the same bytes in
// the same run, both in processor time.
void importBench(benchmark::State& st, int perKind, bool split)
{
    auto bd = buildBenchDocument(perKind);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    const double baseline = netXmlParseMs(svg);
    size_t shapes = 0, meetings = 0;
    double read = 0, duplicates = 0, add = 0, meeting = 0;
    auto lap = [](double& t, double& into) {
        const double now = threadMs();
        into += now - t;
        t = now;
    };
    for (auto _ : st) {
        st.PauseTiming();
        auto state = std::make_unique<THWState>();
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        st.ResumeTiming();
        double t = threadMs();
        TSvgImportEnv env;
        env.state = state.get();
        TSvgReadResult r = readSvgShapes(buf, split, env);
        if (!r.ok()) {
            st.SkipWithError((r.errorKey + QLatin1Char(' ') + r.errorText).toStdString().c_str());
            return;
        }
        lap(t, read);
        removeDuplicateShapes(r.shapes);
        lap(t, duplicates);
        TShapeList& doc = state->PathList();
        std::vector<THW_Path*> added;
        added.reserve(r.shapes.size());
        for (auto& s : r.shapes) {
            s->setSelected(true);
            added.push_back(s.get());
            doc.add(std::move(s), state->FActiveLayer);
        }
        lap(t, add);
        if (split)
            addIntersectionsOfAdded(doc, state->Intersections(), added);
        lap(t, meeting);
        shapes = added.size();
        meetings = size_t(state->Intersections().Count());
        st.PauseTiming();
        state.reset(); // freeing the document is not part of the import
        st.ResumeTiming();
    }
    const double n = double(st.iterations());
    st.counters["shapes"] = double(shapes);
    st.counters["meeting_points"] = double(meetings);
    st.counters["MB"] = double(svg.size()) / 1e6;
    if (n > 0 && baseline > 0) {
        const double whole = (read + duplicates + add + meeting) / n;
        st.counters["read_ms"] = read / n;
        st.counters["duplicates_ms"] = duplicates / n;
        st.counters["add_ms"] = add / n;
        st.counters["meeting_ms"] = meeting / n;
        st.counters["xml_parse_ms"] = baseline;
        st.counters["ratio"] = whole / baseline;
        reportFigure(st,
                     split ? "SVG import, split, over the net XML parse" : "SVG import, kept, over the net XML parse",
                     whole / baseline, "x",
                     "the parse is a floor the import pays too; its aim (<= 0.5 x Inkscape's net parse) is judged "
                     "by bench/svg_import_vs_inkscape");
    }
}

void BM_SvgSplitImport(benchmark::State& st)
{
    importBench(st, 500, true);
}
BENCHMARK(BM_SvgSplitImport)->Unit(benchmark::kMillisecond);

void BM_SvgSplitImportFourTimes(benchmark::State& st)
{
    importBench(st, 2000, true);
}
BENCHMARK(BM_SvgSplitImportFourTimes)->Unit(benchmark::kMillisecond);

// Each drawn element one shape, as the import makes when the user keeps paths whole.
void BM_SvgKeptImport(benchmark::State& st)
{
    importBench(st, 500, false);
}
BENCHMARK(BM_SvgKeptImport)->Unit(benchmark::kMillisecond);

void BM_SvgNetXmlParse(benchmark::State& st)
{
    auto bd = buildBenchDocument(500);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    for (auto _ : st)
        benchmark::DoNotOptimize(netXmlParseMs(svg));
    st.counters["MB"] = double(svg.size()) / 1e6;
}
BENCHMARK(BM_SvgNetXmlParse)->Unit(benchmark::kMillisecond);

// The split import's drawing at `perKind` outlines of each kind on a square
// sheet of `side` mm, read and rid of duplicates as the command leaves it, in
// a document of its own.
struct TImportedDrawing {
    std::unique_ptr<THWState> state = std::make_unique<THWState>();
    std::vector<THW_Path*> added;
};

std::unique_ptr<TImportedDrawing> importedDrawing(int perKind, float side = 1000.0f)
{
    auto bd = buildBenchDocument(perKind, 10, 20240611u, side);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    auto d = std::make_unique<TImportedDrawing>();
    QBuffer buf;
    buf.setData(svg);
    buf.open(QIODevice::ReadOnly);
    TSvgImportEnv env;
    env.state = d->state.get();
    TSvgReadResult r = readSvgShapes(buf, true, env);
    removeDuplicateShapes(r.shapes);
    for (auto& s : r.shapes) {
        s->setSelected(true);
        d->added.push_back(s.get());
        d->state->PathList().add(std::move(s), d->state->FActiveLayer);
    }
    return d;
}

// What one meeting-point search over a whole imported drawing did.
struct TMeetingSearch {
    double ms = 1e300;
    size_t points = 0, crossings = 0, pairs = 0, shapes = 0;
    // Fresh pages the first search touched, and the last.
    long firstFaults = 0, lastFaults = 0;
};

// The meeting-point search of a split import alone, in ms of processor time:
// the fastest of `rounds` searches over the whole drawing, each into an empty list.
TMeetingSearch meetingSearch(TImportedDrawing& d, int rounds)
{
    TMeetingSearch m;
    m.shapes = d.added.size();
    for (int i = 0; i < rounds; ++i) {
        TIntersections list;
        const long faults = threadFreshPages();
        const double t = threadMs();
        addIntersectionsOfAdded(d.state->PathList(), list, d.added, &m.pairs);
        m.ms = std::min(m.ms, threadMs() - t);
        m.lastFaults = threadFreshPages() - faults;
        if (i == 0)
            m.firstFaults = m.lastFaults;
        m.points = size_t(list.Count());
        m.crossings = size_t(std::count_if(list.begin(), list.end(), [](const TIntersection* it) {
            return it->IsCrossing();
        }));
    }
    return m;
}

// The meeting-point search of the split import at about 150,000 shapes, at
// four times the drawing on four times the sheet (the same density), and at
// four times the outlines on the same sheet (four times as dense), each the
// fastest of a few rounds. The aim is a search linear in the drawing: at the
// same density the time ratio is about the ratio of shapes. A denser drawing
// has more crossings per shape (each outline crosses four times as many
// others), and every pair of pieces that comes near enough to be looked at
// is as likely to cross: there the pairs handed to the finder grow with the
// crossings found, and the time with the pairs, which the figures show.
void BM_ImportMeetingPointsGrowth(benchmark::State& st)
{
    auto small = importedDrawing(500);
    auto wide = importedDrawing(2000, 2000.0f);
    auto dense = importedDrawing(2000);
    TMeetingSearch s, w, d;
    for (auto _ : st) {
        s = meetingSearch(*small, 3);
        w = meetingSearch(*wide, 3);
        d = meetingSearch(*dense, 3);
    }
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const struct {
        const char* name;
        const TMeetingSearch& m;
    } drawings[] = {{"small", s}, {"wide", w}, {"dense", d}};
    for (const auto& [name, m] : drawings) {
        const std::string n(name);
        st.counters[n + "_shapes"] = double(m.shapes);
        st.counters[n + "_ms"] = m.ms;
        st.counters[n + "_points"] = double(m.points);
        st.counters[n + "_crossings"] = double(m.crossings);
        st.counters[n + "_pairs"] = double(m.pairs);
        st.counters[n + "_first_faults"] = double(m.firstFaults);
        st.counters[n + "_last_faults"] = double(m.lastFaults);
        std::fprintf(stderr,
                     "meeting-point search, %s drawing: %.0f ms at %zu shapes, %zu meeting points (%zu crossings), "
                     "%zu pairs looked at; fresh pages %ld in the first search, %ld in the last\n",
                     name, m.ms, m.shapes, m.points, m.crossings, m.pairs, m.firstFaults, m.lastFaults);
    }
    const double wideSize = ratio(double(w.shapes), double(s.shapes));
    const double wideTime = ratio(w.ms, s.ms);
    st.counters["wide_size_ratio"] = wideSize;
    st.counters["wide_time_ratio"] = wideTime;
    st.counters["wide_pairs_ratio"] = ratio(double(w.pairs), double(s.pairs));
    const double denseSize = ratio(double(d.shapes), double(s.shapes));
    const double denseTime = ratio(d.ms, s.ms);
    const double densePairs = ratio(double(d.pairs), double(s.pairs));
    const double denseCrossings = ratio(double(d.crossings), double(s.crossings));
    st.counters["dense_size_ratio"] = denseSize;
    st.counters["dense_time_ratio"] = denseTime;
    st.counters["dense_pairs_ratio"] = densePairs;
    st.counters["dense_points_ratio"] = ratio(double(d.points), double(s.points));
    st.counters["dense_crossings_ratio"] = denseCrossings;
    // Linear: the time grows as the shapes do, with 15 % for the larger
    // drawing's weaker cache hits.
    reportAim(st, "meeting-point search at the same density, time ratio over size ratio", wideTime / wideSize, 1.15,
              "x");
    reportFigure(st, "meeting-point search four times as dense, time ratio over size ratio", denseTime / denseSize,
                 "x", "the denser drawing has more crossings per shape, which any search must find");
    reportFigure(st, "meeting-point search four times as dense, pairs ratio over crossings ratio",
                 densePairs / denseCrossings, "x", "pairs looked at grow with the crossings found");
    reportFigure(st, "meeting-point search four times as dense, time ratio over pairs ratio", denseTime / densePairs,
                 "x", "the time per pair looked at");
}
BENCHMARK(BM_ImportMeetingPointsGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The drop of a floating paste of a whole drawing beside its originals, as
// the window's release gives the pasted shapes their meeting points: each
// pasted copy, moved a few millimetres off its original, meets every shape
// of the document (originals and copies), the originals' own points already
// listed. The fastest of a few rounds, in ms of processor time.
void BM_PastedCopiesMeetingPoints(benchmark::State& st)
{
    auto d = importedDrawing(500);
    TShapeList& doc = d->state->PathList();
    std::vector<THW_Path*> copies;
    int id = 0;
    for (const THW_Path* p : doc.shapes())
        id = std::max(id, p->ID());
    for (THW_Path* original : d->added) {
        std::unique_ptr<THW_Path> c = original->createCopy();
        moveShapeBy(*c, TPointF(3.7f, 2.3f));
        c->updateId(++id);
        copies.push_back(c.get());
        doc.add(std::move(c), d->state->FActiveLayer);
    }
    double best = 1e300;
    size_t points = 0;
    for (auto _ : st) {
        for (int round = 0; round < 3; ++round) {
            TIntersections list;
            addIntersectionsOfAdded(doc, list, d->added);
            const int before = list.Count();
            const double t = threadMs();
            addPathIntersectionsOfMany(doc, doc.shapes(), list, copies);
            best = std::min(best, threadMs() - t);
            points = size_t(list.Count() - before);
        }
    }
    st.counters["shapes"] = double(doc.Count());
    st.counters["pasted"] = double(copies.size());
    st.counters["points"] = double(points);
    st.counters["ms"] = best;
    std::fprintf(stderr, "meeting points of %zu pasted copies among %d shapes: %.0f ms, %zu points\n", copies.size(),
                 doc.Count(), best, points);
}
BENCHMARK(BM_PastedCopiesMeetingPoints)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Writes the bench SVG to `path`; false when it cannot be written.
bool writeBenchSvg(const char* path)
{
    auto bd = buildBenchDocument(500);
    TExportOptions o;
    const QByteArray svg = buildExport(bd->doc(), nullptr, o, TExportFormat::SVG).bytes;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(svg) == svg.size() && f.flush();
}

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kWrite = "--write-svg=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kWrite, std::strlen(kWrite)) == 0) {
            const char* path = argv[i] + std::strlen(kWrite);
            if (!writeBenchSvg(path)) {
                std::fprintf(stderr, "cannot write %s\n", path);
                return 1;
            }
            return 0;
        }
    return runSelectedBenchmarks(argc, argv);
}
