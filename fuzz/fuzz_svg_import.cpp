// An SVG file chosen for import: its bytes go through the reader the import
// command uses, taken apart into pieces and as whole outlines.
#include "fuzz_target.h"

#include "files/svg_export.h"
#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include "support/svg_import_as_text.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

TSvgReadResult readBytes(const QByteArray& bytes, bool split, THWState& state)
{
    return svgImportOf(bytes, split, state);
}

void checkRead(const TSvgReadResult& r, const THWState& state, int lastIdBefore)
{
    HW_FUZZ_CHECK(state.FLastID >= lastIdBefore);
    if (!r.ok()) {
        // A refused file gives no shape and a reason.
        HW_FUZZ_CHECK(r.shapes.empty());
        HW_FUZZ_CHECK(!r.errorText.isEmpty());
        return;
    }
    HW_FUZZ_CHECK(!r.shapes.empty());
    for (const auto& s : r.shapes) {
        HW_FUZZ_CHECK(s != nullptr);
        for (const TPathPoint& p : s->Data().Points())
            HW_FUZZ_CHECK(std::isfinite(p.Point.x) && std::isfinite(p.Point.y));
        for (const TPointF& q : {s->StartPt(), s->EndPt(), s->GetCenter()})
            HW_FUZZ_CHECK(std::isfinite(q.x) && std::isfinite(q.y));
        HW_FUZZ_CHECK(s->ID() > lastIdBefore && s->ID() <= state.FLastID);
    }
}

TRectF boxOf(const std::vector<std::unique_ptr<THW_Path>>& shapes)
{
    std::vector<THW_Path*> raw;
    for (const auto& s : shapes)
        raw.push_back(s.get());
    return THWState::calcBoundaryOfPaths(raw);
}

// Equal within what the export may move a point: ends closer than 0.2 mm are
// joined into one chain, numbers are written to the thousandth.
bool sameBox(const TRectF& a, const TRectF& b)
{
    auto near = [](double x, double y) { return std::fabs(x - y) <= 0.25 + 1e-6 * std::max(std::fabs(x), std::fabs(y)); };
    return near(a.Left, b.Left) && near(a.Top, b.Top) && near(a.Right, b.Right) && near(a.Bottom, b.Bottom);
}

// The SVG export of the shapes (texts included); empty when nothing goes out.
QByteArray exportOf(std::vector<std::unique_ptr<THW_Path>>& shapes)
{
    THWState doc;
    for (auto& s : shapes)
        doc.PathList().add(std::move(s), 0);
    shapes.clear();
    TExportOptions options;
    options.withText = true;
    return buildExport(doc.PathList(), nullptr, options, TExportFormat::SVG).bytes;
}

} // namespace

HW_FUZZ_TARGET(svg_import)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool split : {true, false}) {
        THWState state;
        state.FLastID = 7;
        TSvgReadResult r = readBytes(bytes, split, state);
        checkRead(r, state, 7);
        if (!r.ok())
            continue;
        const size_t before = r.shapes.size();
        const int pairs = removeDuplicateShapes(r.shapes);
        HW_FUZZ_CHECK(!r.shapes.empty() && r.shapes.size() <= before);
        HW_FUZZ_CHECK(pairs >= int(before - r.shapes.size()));
        if (!split)
            continue;
        // What was imported exports and imports again as a drawing of the
        // same extent, and so does that import's export. The round trip of a
        // large drawing, or of texts (whose letters come back as hundreds of
        // pieces), is the export's work, not the reader's: it is left out so
        // that each input stays within the time one input may take.
        size_t points = 0;
        bool texts = false;
        for (const auto& s : r.shapes) {
            points += s->Data().Points().size();
            texts = texts || s->kind() == THW_ShapeKind::Text;
        }
        if (points > 2000 || texts)
            continue;
        const TRectF box = boxOf(r.shapes);
        QByteArray written = exportOf(r.shapes);
        if (written.isEmpty())
            continue;
        for (int round = 0; round < 2; ++round) {
            THWState again;
            TSvgReadResult back = readBytes(written, true, again);
            HW_FUZZ_CHECK(back.ok());
            HW_FUZZ_CHECK(sameBox(boxOf(back.shapes), box));
            written = exportOf(back.shapes);
            HW_FUZZ_CHECK(!written.isEmpty());
        }
    }
    return 0;
}
