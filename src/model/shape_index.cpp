#include "model/shape_index.h"

#include "model/hw_path.h"
#include "model/memory_release.h"
#include "model/shape_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>

namespace {

bool gIndexEnabled = true;

// The change log: the last 65536 shapes noted, by the running number of the
// note. An index that fell further behind is rebuilt.
constexpr uint64_t kLogSize = 1u << 16;
std::mutex gLogMutex;
// Zero-initialised storage: its pages are touched only as the log fills, not
// when the program loads.
std::array<const THW_Path*, kLogSize> gLog{};
uint64_t gLogHead = 0;

struct TBoxGrower {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    bool any = false;

    void add(double x, double y)
    {
        if (!any) {
            l = r = x;
            t = b = y;
            any = true;
            return;
        }
        // NaN spreads into the box on purpose: such a shape is kept apart.
        if (std::isnan(x) || std::isnan(y)) {
            l = r = t = b = std::nan("");
            return;
        }
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        b = std::max(b, y);
    }
    void add(const TPointF& p) { add(double(p.x), double(p.y)); }
    void addAround(const TPointF& c, double dx, double dy)
    {
        add(double(c.x) - dx, double(c.y) - dy);
        add(double(c.x) + dx, double(c.y) + dy);
    }
};

constexpr int kMaxCellsPerShape = 1024;
constexpr int kMaxCellsPerSide = 1024;

}  // namespace

bool shapeIndexEnabled()
{
    return gIndexEnabled;
}

void setShapeIndexEnabled(bool on)
{
    gIndexEnabled = on;
}

bool documentShapesNear(const TShapeList* doc, const std::vector<THW_Path*>& L, const TRectF& r,
                        std::vector<int>& near)
{
    if (!doc || !gIndexEnabled || L.data() != doc->shapes().data() || L.size() != doc->shapes().size())
        return false;
    near = shapeIndexOf(*doc).query(r);
    return true;
}

void noteShapeChanged(const THW_Path* shape)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog[gLogHead % kLogSize] = shape;
    ++gLogHead;
}

uint64_t shapeChangeLogHead()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLogHead;
}

bool shapesChangedSince(uint64_t& seen, const std::function<bool(const THW_Path*)>& ofInterest)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    bool any = gLogHead - seen > kLogSize || seen > gLogHead;
    for (uint64_t s = seen; !any && s < gLogHead; ++s)
        any = ofInterest(gLog[s % kLogSize]);
    seen = gLogHead;
    return any;
}

namespace {

// The indexes of the documents asked about most recently, most recent first.
struct TRecentIndex {
    const TShapeList* doc;
    std::unique_ptr<TShapeIndex> index;
};

std::list<TRecentIndex>& recentIndexes()
{
    static std::list<TRecentIndex> recent;
    return recent;
}

// Their memory follows the largest documents indexed: when a large document
// went, all go; the next question builds its index anew.
void dropShapeIndexes()
{
    recentIndexes().clear();
}

} // namespace

TShapeIndex& shapeIndexOf(const TShapeList& doc)
{
    // Most recently asked first; a document that comes back after others
    // pushed it out starts with a new index. giveFreedMemoryBack drops all.
    static const bool releasable = (addSpareMemoryRelease(&dropShapeIndexes), true);
    (void)releasable;
    std::list<TRecentIndex>& recent = recentIndexes();
    auto it = std::find_if(recent.begin(), recent.end(), [&](const TRecentIndex& e) { return e.doc == &doc; });
    if (it == recent.end()) {
        // The index pushed out lends its memory to the new one: a document
        // opened after others were closed builds its grid in pages already
        // touched.
        std::unique_ptr<TShapeIndex> index;
        if (recent.size() >= 4) {
            index = std::move(recent.back().index);
            recent.pop_back();
            index->forget();
        } else {
            index = std::make_unique<TShapeIndex>();
        }
        recent.push_front({&doc, std::move(index)});
    } else if (it != recent.begin()) {
        recent.splice(recent.begin(), recent, it);
    }
    TShapeIndex& index = *recent.front().index;
    index.sync(doc);
    return index;
}

TRectF TShapeIndex::searchBox(THW_Path& p, bool& finite)
{
    TBoxGrower g;
    for (const TPathPoint& pt : p.Data().Points())
        g.add(pt.Point);
    const TRectF box = p.getBoundary(false);
    g.add(box.Left, box.Top);
    g.add(box.Right, box.Bottom);
    g.add(p.StartPt());
    g.add(p.EndPt());
    // A line, curve or text keeps no centre of its own (the stored field may
    // be left from before); the others are found and snapped at theirs.
    if (!isKind(p, THW_ShapeKind::Line) && !isKind(p, THW_ShapeKind::Bezier) && !isKind(p, THW_ShapeKind::Text))
        g.add(p.StoredCenter());
    if (isKind(p, THW_ShapeKind::Bezier)) {
        // The curve and its quarter points lie inside the hull of its four points.
        g.add(p.BezierCp1());
        g.add(p.BezierCp2());
    } else if (isKind(p, THW_ShapeKind::Arc)) {
        // The snap points of an arc are spread along its whole circle.
        const double r = std::max(std::fabs(double(p.Width())), std::fabs(double(p.Height())));
        g.addAround(p.StoredCenter(), r, r);
    } else if (isKind(p, THW_ShapeKind::Ellipse)) {
        g.addAround(p.StoredCenter(), std::fabs(double(p.Width())) / 2.0, std::fabs(double(p.Height())) / 2.0);
    } else if (isKind(p, THW_ShapeKind::Text)) {
        // A text's radius point moves with its radius, which is set apart
        // from its outline: texts (few) are always answered.
        finite = false;
        return TRectF();
    }
    finite = std::isfinite(g.l) && std::isfinite(g.t) && std::isfinite(g.r) && std::isfinite(g.b);
    if (!finite)
        return TRectF();
    return TRectF(float(g.l), float(g.t), float(g.r), float(g.b));
}

void TShapeIndex::sync(const TShapeList& doc)
{
    // A list that is not the one the grid was built for (a shape added,
    // taken out, reordered, or another document at the same place): rebuilt.
    // The document renews its list's stamp whenever a shape comes, goes or
    // moves: while the stamp is the one seen last, the list is the same and
    // is not compared again (a drag asks once per end of every dragged shape).
    const std::vector<THW_Path*>& shapes = doc.shapes();
    const uint64_t stamp = doc.changeLog().FListStamp;
    if (!FBuilt || (stamp != FListStamp && (shapes.size() != FShapes.size() ||
                                            !std::equal(shapes.begin(), shapes.end(), FShapes.begin())))) {
        rebuild(doc);
        return;
    }
    FListStamp = stamp;
    std::vector<int> changed;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        if (gLogHead - FLogSeen > kLogSize) {
            // Lost track: more changes than the log holds.
            changed.clear();
            FBuilt = false;
        } else {
            for (uint64_t s = FLogSeen; s < gLogHead; ++s) {
                const int at = positionOf(gLog[s % kLogSize]);
                if (at >= 0)
                    changed.push_back(at);
            }
            FLogSeen = gLogHead;
        }
    }
    if (!FBuilt) {
        // The same list: only the boxes and the grid are made again, the
        // lookup of positions by address stands (a dragged paste of the whole
        // drawing changes every shape at each move).
        rebuild(doc, true);
        return;
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (int id : changed)
        refresh(id);
}

void TShapeIndex::refresh(int id)
{
    const size_t i = size_t(id);
    if (FOutside[i] == 2)
        return;
    if (!FCellsBuilt) {
        // No cells yet: only the box and the list of shapes always answered.
        const bool wasAlways = FOutside[i] == 1;
        bool finite = true;
        FBoxes[i] = searchBox(*FShapes[i], finite);
        FOutside[i] = finite ? 0 : 1;
        if (wasAlways && finite)
            FAlways.erase(std::remove(FAlways.begin(), FAlways.end(), id), FAlways.end());
        else if (!wasAlways && !finite)
            FAlways.push_back(id);
        return;
    }
    unplace(id);
    bool finite = true;
    FBoxes[i] = searchBox(*FShapes[i], finite);
    FOutside[i] = finite ? 0 : 1;
    place(id);
}

int TShapeIndex::positionOf(const THW_Path* shape) const
{
    const auto it = std::lower_bound(FPosition.begin(), FPosition.end(), shape,
                                     [](const std::pair<const THW_Path*, int>& e, const THW_Path* p) {
                                         return std::less<const THW_Path*>()(e.first, p);
                                     });
    return it != FPosition.end() && it->first == shape ? it->second : -1;
}

void TShapeIndex::rebuild(const TShapeList& doc, bool sameList)
{
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        FLogSeen = gLogHead;
    }
    FBuilt = true;
    FListStamp = doc.changeLog().FListStamp;
    // Every list below is refilled in the memory it already has.
    if (!sameList) {
        FShapes.assign(doc.shapes().begin(), doc.shapes().end());
        FPosition.clear();
        FPosition.reserve(FShapes.size());
        for (size_t i = 0; i < FShapes.size(); ++i)
            if (FShapes[i])
                FPosition.emplace_back(FShapes[i], int(i));
        std::sort(FPosition.begin(), FPosition.end(),
                  [](const std::pair<const THW_Path*, int>& x, const std::pair<const THW_Path*, int>& y) {
                      return std::less<const THW_Path*>()(x.first, y.first);
                  });
    }
    const TList<THW_Path*>& shapes = FShapes;
    const size_t n = shapes.size();
    FBoxes.assign(n, TRectF());
    FOutside.assign(n, 0);
    FAlways.clear();
    FSeen.assign(n, 0);
    FQuestion = 0;
    FCellsBuilt = false;
    FLater.clear();

    bool anyFinite = false;
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (!shapes[i]) {
            FOutside[i] = 2;  // never answered
            continue;
        }
        bool finite = true;
        FBoxes[i] = searchBox(*shapes[i], finite);
        if (!finite) {
            FOutside[i] = 1;
            FAlways.push_back(int(i));
            continue;
        }
        const TRectF& bx = FBoxes[i];
        if (!anyFinite) {
            l = bx.Left, t = bx.Top, r = bx.Right, b = bx.Bottom;
            anyFinite = true;
        } else {
            l = std::min(l, double(bx.Left));
            t = std::min(t, double(bx.Top));
            r = std::max(r, double(bx.Right));
            b = std::max(b, double(bx.Bottom));
        }
    }

    // About four shapes per cell on average, at most 1024 cells a side.
    const double w = anyFinite ? r - l : 1.0;
    const double h = anyFinite ? b - t : 1.0;
    const double target = std::clamp(double(n) / 4.0, 1.0, double(kMaxCellsPerSide) * kMaxCellsPerSide);
    double cell = std::sqrt(std::max(w * h, 1e-12) / target);
    cell = std::max({cell, w / kMaxCellsPerSide, h / kMaxCellsPerSide, 1e-3});
    FLeft = float(l);
    FTop = float(t);
    FCell = float(cell);
    FNx = std::clamp(int(std::ceil(w / cell)), 1, kMaxCellsPerSide);
    FNy = std::clamp(int(std::ceil(h / cell)), 1, kMaxCellsPerSide);
}

void TShapeIndex::buildCells()
{
    FCellsBuilt = true;
    const size_t n = FBoxes.size();
    const size_t cells = size_t(FNx) * size_t(FNy);
    FMoved.assign(n, 0);
    FLater.clear();
    // Counted per cell, then each cell's run laid out after the one before
    // it, then filled in document order (so each run is ascending).
    FCellStart.assign(cells + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        if (FOutside[i] != 0)
            continue;
        int x0, y0, x1, y1;
        cellRange(FBoxes[i], x0, y0, x1, y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerShape) {
            FOutside[i] = 3;
            FAlways.push_back(int(i));
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++FCellStart[size_t(y) * size_t(FNx) + size_t(x) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        FCellStart[c + 1] += FCellStart[c];
    FCellItems.resize(size_t(FCellStart[cells]));
    // The next free place of each cell, kept in the starts moved one down;
    // once filled, each start is where the cell after it begins, put back below.
    for (size_t i = 0; i < n; ++i) {
        if (FOutside[i] != 0)
            continue;
        int x0, y0, x1, y1;
        cellRange(FBoxes[i], x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                FCellItems[size_t(FCellStart[size_t(y) * size_t(FNx) + size_t(x)]++)] = int(i);
    }
    for (size_t c = cells; c > 0; --c)
        FCellStart[c] = FCellStart[c - 1];
    FCellStart[0] = 0;
}

void TShapeIndex::cellRange(const TRectF& r, int& x0, int& y0, int& x1, int& y1) const
{
    // Coordinates beyond the grid fall into its border cells, so that a shape
    // moved out of the grid's area is still found.
    auto cellOf = [this](double v, double origin, int count) {
        const double c = std::floor((v - origin) / double(FCell));
        if (!(c > 0.0))
            return 0;
        if (c >= double(count - 1))
            return count - 1;
        return int(c);
    };
    x0 = cellOf(r.Left, FLeft, FNx);
    x1 = cellOf(r.Right, FLeft, FNx);
    y0 = cellOf(r.Top, FTop, FNy);
    y1 = cellOf(r.Bottom, FTop, FNy);
}

void TShapeIndex::place(int id)
{
    // A shape whose box changed after the cells were built: kept in the
    // cells' later lists.
    const size_t i = size_t(id);
    if (FOutside[i] == 2)
        return;
    if (FOutside[i] == 1) {
        FAlways.push_back(id);
        return;
    }
    int x0, y0, x1, y1;
    cellRange(FBoxes[i], x0, y0, x1, y1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerShape) {
        FOutside[i] = 3;
        FAlways.push_back(id);
        return;
    }
    if (FLater.empty())
        FLater.resize(size_t(FNx) * size_t(FNy));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            FLater[size_t(y) * size_t(FNx) + size_t(x)].push_back(id);
}

void TShapeIndex::unplace(int id)
{
    const size_t i = size_t(id);
    if (FOutside[i] == 2)
        return;
    const bool wasMoved = FMoved[i] != 0;
    // From now on its entries in the cells as built are passed over.
    FMoved[i] = 1;
    if (FOutside[i] == 1 || FOutside[i] == 3) {
        FAlways.erase(std::remove(FAlways.begin(), FAlways.end(), id), FAlways.end());
        FOutside[i] = 0;
        return;
    }
    if (!wasMoved)
        return;
    int x0, y0, x1, y1;
    cellRange(FBoxes[i], x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            std::vector<int>& c = FLater[size_t(y) * size_t(FNx) + size_t(x)];
            const auto it = std::find(c.begin(), c.end(), id);
            if (it != c.end()) {
                *it = c.back();
                c.pop_back();
            }
        }
}

const std::vector<int>& TShapeIndex::query(const TRectF& r)
{
    FResult.clear();
    if (++FQuestion == 0) {
        std::fill(FSeen.begin(), FSeen.end(), 0u);
        FQuestion = 1;
    }
    const bool usable = !std::isnan(r.Left) && !std::isnan(r.Top) && !std::isnan(r.Right) && !std::isnan(r.Bottom);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (usable) {
        cellRange(r, x0, y0, x1, y1);
        // A rectangle over much of the grid (the whole drawing in view) is
        // answered faster by testing every box in order than by gathering
        // the cells' lists, skipping repeats and sorting; the answer is the same.
        const size_t cellsMet = size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1);
        if (cellsMet * 8 >= FBoxes.size()) {
            for (size_t i = 0; i < FBoxes.size(); ++i) {
                if (FOutside[i] == 2)
                    continue;
                const TRectF& b = FBoxes[i];
                if (FOutside[i] == 1 ||
                    (b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top))
                    FResult.push_back(int(i));
            }
            return FResult;
        }
    }
    if (!FCellsBuilt)
        buildCells();
    for (int id : FAlways) {
        const TRectF& b = FBoxes[size_t(id)];
        if (FOutside[size_t(id)] == 1 ||
            (b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top))
            FResult.push_back(id);
    }
    if (usable) {
        auto consider = [&](int id) {
            uint32_t& seen = FSeen[size_t(id)];
            if (seen == FQuestion)
                return;
            seen = FQuestion;
            const TRectF& b = FBoxes[size_t(id)];
            if (b.Left <= r.Right && b.Right >= r.Left && b.Top <= r.Bottom && b.Bottom >= r.Top)
                FResult.push_back(id);
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const size_t c = size_t(y) * size_t(FNx) + size_t(x);
                for (int k = FCellStart[c]; k < FCellStart[c + 1]; ++k) {
                    const int id = FCellItems[size_t(k)];
                    if (!FMoved[size_t(id)])
                        consider(id);
                }
                if (!FLater.empty())
                    for (int id : FLater[c])
                        consider(id);
            }
    }
    std::sort(FResult.begin(), FResult.end());
    return FResult;
}
