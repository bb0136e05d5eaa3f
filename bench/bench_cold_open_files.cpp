// Writes the files that bench/cold_open_vs_librecad opens in new processes:
// the bench document (2,000 outlines and 20,000 stitching holes) as a project
// through the program's own writer, and the same drawing as DXF through the
// program's own DXF export, once as built (its lines carry stacked copies of
// their holes, so an open asks the duplicates question) and once with every
// duplicate deleted.
//
//   build/bench/bench_cold_open_files DIR
//
// writes DIR/bench.hwc, DIR/bench.dxf, DIR/unique.hwc, DIR/unique.dxf and
// prints one line per file: name, bytes, shapes, duplicates in it. It takes no
// options: one starting with '-' is refused (exit 2) and nothing is written.
#include "model/number_format.h"
#include "bench_document.h"

#include "canvas/delete_shapes.h"
#include "files/project_file.h"
#include "files/svg_export.h"
#include "app/frm_hidewright.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The project and its DXF twin under `stem`. The holes go out as they are
// drawn (not as dots), so the peer draws the same outlines.
bool writePair(TBenchDocument& bd, const QDir& dir, const QString& stem)
{
    TShapeList& doc = bd.doc();
    const int duplicates = findDuplicateShapes(doc).count();
    const QByteArray project = projectFileBytes(doc, {});
    TExportOptions o;
    o.holesAsDots = false;
    o.useDxfR14 = true;
    const TExportResult dxf = buildExport(doc, nullptr, o, TExportFormat::DXF);
    if (dxf.bytes.isEmpty()) {
        std::fprintf(stderr, "the DXF export wrote nothing\n");
        return false;
    }
    const QString hwc = dir.filePath(stem + QStringLiteral(".hwc"));
    const QString dxfName = dir.filePath(stem + QStringLiteral(".dxf"));
    if (!writeFile(hwc, project) || !writeFile(dxfName, dxf.bytes))
        return false;
    std::printf("%s %lld bytes, %d shapes, %d duplicates\n", qPrintable(hwc), static_cast<long long>(project.size()),
                doc.Count(), duplicates);
    std::printf("%s %lld bytes, %d shapes\n", qPrintable(dxfName), static_cast<long long>(dxf.bytes.size()), dxf.count);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    initProcessNumberFormat();
    // The one argument is a folder. This is no benchmark program: an option
    // (a runner's --benchmark_format=json among them) is refused, never taken
    // for the name of the folder to fill.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::printf("usage: %s DIR\n", argv[0]);
            return 0;
        }
        if (a[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s; the only argument is the folder to write to\n", argv[0], a);
            std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
            return 2;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    std::unique_ptr<TBenchDocument> bd = buildBenchDocument();
    if (!writePair(*bd, dir, QStringLiteral("bench")))
        return 1;
    bd->holes.clear(); // the pointers of deleted copies would dangle
    countOrDeleteDuplicates(*bd->state, false);
    if (findDuplicateShapes(bd->doc()).count() != 0) {
        std::fprintf(stderr, "duplicates are left after deleting them\n");
        return 1;
    }
    return writePair(*bd, dir, QStringLiteral("unique")) ? 0 : 1;
}
