#include "model/intersections.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

bool isKind(const THW_Path* p, const char* kind)
{
    return p->ShapeType() == QLatin1String(kind);
}

// An ellipse, or an arc, whose two radii agree to 0.01 mm.
bool isCircular(const THW_Path* p)
{
    return (isKind(p, "ELLIPSE") || isKind(p, "ARC")) && std::fabs(double(p->Width()) - p->Height()) <= 0.01;
}

bool isOpenKind(const THW_Path* p)
{
    return isKind(p, "LINE") || isKind(p, "BEZIER") || isKind(p, "ARC");
}

float round4(float v)
{
    return static_cast<float>(roundToDecimals(v, 4));
}

// Offers an intersection to the result of one pair: refused when one already
// there lies closer than 0.1.
void offer(TIntersectionResult& result, TIntersectionPtr ict, const THW_Path* path1, const THW_Path* path2)
{
    for (const TIntersectionPtr& r : result)
        if (calcDistance(r->Point(), ict->Point()) < 0.1f)
            return;
    ict->setPathID1(path1->ID());
    ict->setPathID2(path2->ID());
    result.push_back(std::move(ict));
}

// True when v lies between lo - 0.05 and hi + 0.05, compared in
// ten-thousandths; NaN lies nowhere.
bool withinWidened(double v, double lo, double hi)
{
    return v * 10000.0 >= lo * 10000.0 - 500.0 && v * 10000.0 <= hi * 10000.0 + 500.0;
}

// A box test on an axis-aligned rectangle given by its bounds.
struct TBox {
    float l, t, r, b;
    bool overlaps(const TBox& o) const { return !(o.l > r || l > o.r || o.t > b || t > o.b); }
};

TBox segmentBox(const TPointF& p, const TPointF& q, float margin)
{
    return {std::min(p.x, q.x) - margin, std::min(p.y, q.y) - margin, std::max(p.x, q.x) + margin,
            std::max(p.y, q.y) + margin};
}

// Segments of the inner outline are looked at in runs; a run whose box misses
// the outer segment cannot give a point that passes the range test.
constexpr int kRun = 16;
// Both segments' ranges are widened by 0.05; 0.11 keeps rounding out of it.
constexpr float kRangeMargin = 0.11f;

}  // namespace

std::unique_ptr<TIntersection> TIntersection::createCopy() const
{
    auto c = std::make_unique<TIntersection>(FPoint, FPath1, FPath2);
    c->FIsCrossing = FIsCrossing;
    return c;
}

// ---- TIntersections ------------------------------------------------------------

TIntersection* TIntersections::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("intersection index out of range");
    return FItems[static_cast<size_t>(index)];
}

int TIntersections::Add(TIntersectionPtr ict)
{
    if (!ict)
        return -1;
    for (const TIntersection* it : FItems) {
        const bool samePair = (it->Path1() == ict->Path1() && it->Path2() == ict->Path2()) ||
                              (it->Path1() == ict->Path2() && it->Path2() == ict->Path1());
        if (samePair && isSamePoint(it->Point(), ict->Point(), 0.0f))
            return -1;
    }
    FItems.push_back(ict.release());
    return Count() - 1;
}

void TIntersections::clear()
{
    for (TIntersection* it : FItems)
        delete it;
    FItems.clear();
}

TIntersectionPtr TIntersections::takeAt(int index)
{
    TIntersection* it = Items(index);
    FItems.erase(FItems.begin() + index);
    return TIntersectionPtr(it);
}

int TIntersections::removeOf(const THW_Path* path)
{
    const auto firstGone = std::stable_partition(FItems.begin(), FItems.end(), [path](const TIntersection* it) {
        return it->Path1() != path && it->Path2() != path;
    });
    const int n = static_cast<int>(FItems.end() - firstGone);
    for (auto it = firstGone; it != FItems.end(); ++it)
        delete *it;
    FItems.erase(firstGone, FItems.end());
    return n;
}

// ---- the finder ------------------------------------------------------------------

bool takesNoIntersections(const THW_Path* path)
{
    // A dot is a mark, as a stitching hole is: nothing meets it.
    return isKind(path, "OTHER") || isKind(path, "TEXT") || isKind(path, "S_HOLE") || isKind(path, "DOT");
}

namespace {

TIntersectionResult findIntersectionsImpl(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList, bool extend,
                                          bool prefilter)
{
    TIntersectionResult result;
    if (!path1 || !path2 || takesNoIntersections(path1) || takesNoIntersections(path2))
        return result;
    if (shapeList && path1->LayerID() != path2->LayerID() &&
        (shapeList->IsIndependentLayer(path1->LayerID()) || shapeList->IsIndependentLayer(path2->LayerID())))
        return result;

    const bool ellipse1 = isKind(path1, "ELLIPSE");
    const bool ellipse2 = isKind(path2, "ELLIPSE");

    // End joints.
    if (!ellipse1 && !ellipse2) {
        const TPointF ends1[2] = {path1->StartPt(), path1->EndPt()};
        const TPointF ends2[2] = {path2->StartPt(), path2->EndPt()};
        for (const TPointF& e1 : ends1)
            for (const TPointF& e2 : ends2)
                if (calcDistance(e1, e2) < 0.1f)
                    offer(result, std::make_unique<TIntersection>(e1, path1, path2), path1, path2);
    }

    if (path1->IsDimensionLine() || path2->IsDimensionLine())
        return result;
    if (!extend && !path1->doesItIntersectWith(*path2))
        return result;

    // Windows around ellipses, in ten-thousandths of a millimetre.
    auto window = [](const THW_Path* e, const THW_Path* other) -> double {
        if (!isKind(e, "ELLIPSE") || isKind(other, "LINE"))
            return 0.0;
        const double m = e->Width() > e->Height() ? e->Width() : e->Height();
        return std::nearbyint(m / 1.5 * 10000.0);
    };
    const double w1 = window(path1, path2);
    const double w2 = window(path2, path1);
    const TPointF centre1 = w1 > 0 ? path1->GetCenter() : TPointF();
    const TPointF centre2 = w2 > 0 ? path2->GetCenter() : TPointF();

    const TRectF box1 = path1->getBoundary(false);
    const TRectF box2 = path2->getBoundary(false);
    const bool line1 = isKind(path1, "LINE");
    const bool line2 = isKind(path2, "LINE");

    const std::vector<TPathPoint>& pts1 = path1->Data().Points();
    const std::vector<TPathPoint>& pts2 = path2->Data().Points();
    const int n1 = static_cast<int>(pts1.size());
    const int n2 = static_cast<int>(pts2.size());

    // Runs of the inner outline with their boxes (for the range prefilter).
    // Without the range test (extend) any segment pair may give a point.
    const bool useRuns = prefilter && !extend;
    std::vector<TBox> runs;
    if (useRuns && n2 > 1) {
        runs.reserve(static_cast<size_t>((n2 - 1) / kRun + 1));
        for (int j0 = 1; j0 < n2; j0 += kRun) {
            const int j1 = std::min(n2 - 1, j0 + kRun - 1);
            TBox b = segmentBox(pts2[j0 - 1].Point, pts2[j0].Point, 0.0f);
            for (int j = j0 + 1; j <= j1; ++j) {
                const TPointF& p = pts2[j].Point;
                b.l = std::min(b.l, p.x);
                b.t = std::min(b.t, p.y);
                b.r = std::max(b.r, p.x);
                b.b = std::max(b.b, p.y);
            }
            runs.push_back(b);
        }
    }

    auto outsideBox = [](const TPointF& p, const TPointF& q, const TRectF& box) {
        const double l = double(box.Left) - 0.01, r = double(box.Right) + 0.01;
        const double t = double(box.Top) - 0.01, b = double(box.Bottom) + 0.01;
        return (p.x < l && q.x < l) || (p.x > r && q.x > r) || (p.y < t && q.y < t) || (p.y > b && q.y > b);
    };

    TIntersectionResult found;
    for (int i = 1; i < n1; ++i) {
        TPointF a = pts1[i - 1].Point;
        TPointF b = pts1[i].Point;
        if (w2 > 0 && (double(calcDistance(a, centre2)) * 10000.0 > w2 || double(calcDistance(b, centre2)) * 10000.0 > w2))
            continue;
        a = TPointF(round4(a.x), round4(a.y));
        b = TPointF(round4(b.x), round4(b.y));
        if (isSamePoint(a, b, 0.01f))
            continue;
        if (pts1[i].Kind != TPathPointKind::LineTo)
            continue;
        if (!line1 && outsideBox(a, b, box2))
            continue;

        const TBox reach = segmentBox(a, b, kRangeMargin);
        for (int j0 = 1; j0 < n2; j0 += kRun) {
            const int j1 = std::min(n2 - 1, j0 + kRun - 1);
            if (useRuns && !runs[static_cast<size_t>((j0 - 1) / kRun)].overlaps(reach))
                continue;
            for (int j = j0; j <= j1; ++j) {
                const TPointF& c = pts2[j - 1].Point;
                const TPointF& d = pts2[j].Point;
                if (w1 > 0 &&
                    (double(calcDistance(c, centre1)) * 10000.0 > w1 || double(calcDistance(d, centre1)) * 10000.0 > w1))
                    continue;
                if (c == d)
                    continue;
                if (pts2[j].Kind != TPathPointKind::LineTo)
                    continue;
                if (!line2 && outsideBox(c, d, box1))
                    continue;

                TPointF cand;
                if (isSamePoint(a, c, 0.0f) || isSamePoint(a, d, 0.0f))
                    cand = a;
                else if (isSamePoint(b, c, 0.0f) || isSamePoint(b, d, 0.0f))
                    cand = b;
                else if (!calcSegmentCrossPoint(a, b, c, d, cand))
                    continue;

                if (!extend) {
                    const bool inside =
                        withinWidened(cand.x, std::min(a.x, b.x), std::max(a.x, b.x)) &&
                        withinWidened(cand.x, std::min(c.x, d.x), std::max(c.x, d.x)) &&
                        withinWidened(cand.y, std::min(a.y, b.y), std::max(a.y, b.y)) &&
                        withinWidened(cand.y, std::min(c.y, d.y), std::max(c.y, d.y));
                    if (!inside)
                        continue;
                }
                const bool seen = std::any_of(found.begin(), found.end(), [&cand](const TIntersectionPtr& f) {
                    return isSamePoint(f->Point(), cand, 0.0f);
                });
                if (seen)
                    continue;
                auto ict = std::make_unique<TIntersection>(cand, path1, path2);
                const bool end1 = isSamePoint(cand, path1->StartPt(), 0.0f) || isSamePoint(cand, path1->EndPt(), 0.0f);
                const bool end2 = isSamePoint(cand, path2->StartPt(), 0.0f) || isSamePoint(cand, path2->EndPt(), 0.0f);
                ict->setIsCrossing(!(end1 && end2));
                found.push_back(std::move(ict));
            }
        }
    }
    for (TIntersectionPtr& f : found)
        offer(result, std::move(f), path1, path2);

    // An ellipse's own start and end points lying on the other outline.
    auto ellipseEnds = [&](const THW_Path* e, const std::vector<TPathPoint>& otherPts) {
        for (const TPointF& p : {e->StartPt(), e->EndPt()}) {
            const bool near = std::any_of(otherPts.begin(), otherPts.end(),
                                          [&p](const TPathPoint& q) { return calcDistance(p, q.Point) < 0.1f; });
            if (near)
                offer(result, std::make_unique<TIntersection>(p, path1, path2), path1, path2);
        }
    };
    if (ellipse1)
        ellipseEnds(path1, pts2);
    if (ellipse2)
        ellipseEnds(path2, pts1);
    return result;
}

}  // namespace

TIntersectionResult findIntersections(THW_Path* path1, THW_Path* path2, const TShapeList* shapeList, bool extend)
{
    return findIntersectionsImpl(path1, path2, shapeList, extend, true);
}

TIntersectionResult intersections_detail::findIntersectionsExhaustive(THW_Path* path1, THW_Path* path2,
                                                                      const TShapeList* shapeList, bool extend)
{
    return findIntersectionsImpl(path1, path2, shapeList, extend, false);
}

bool isPointNearPathOutline(const THW_Path* path, const TPointF& point)
{
    for (const TRectF& seg : path->getIntervals(false)) {
        const TPointF s = seg.TopLeft();
        const TPointF e = seg.BottomRight();
        const float m = calcDistance(s, e);
        if (!(m > 0.0f))
            continue;
        const float d1 = calcDistance(point, s);
        const float d2 = calcDistance(point, e);
        const float rm = roundToHundredths(m);
        if (rm >= roundToHundredths(d1) && rm >= roundToHundredths(d2) && triangleHeight(d1, d2, m) < 0.1f)
            return true;
    }
    return false;
}

// ---- document maintenance -----------------------------------------------------------

namespace {

// The exact meeting points of an open shape `s` and a circle `c`; the points
// added (or offered) are returned in `added`.
int circleStep(TIntersections& intersections, THW_Path* s, THW_Path* c, std::vector<TPointF>& added)
{
    const double radius = roundToDecimals(isKind(c, "ARC") ? double(c->Width()) : double(c->Width()) / 2.0, 4);
    const TPointF centre = c->GetCenter();
    int count = 0;
    auto addPoint = [&](const TPointF& p, bool crossing) {
        auto ict = std::make_unique<TIntersection>(p, s, c);
        ict->setPathID1(s->ID());
        ict->setPathID2(c->ID());
        ict->setIsCrossing(crossing);
        intersections.Add(std::move(ict));
        added.push_back(p);
        ++count;
    };
    for (const TPointF& p : {s->StartPt(), s->EndPt()}) {
        const double dx = double(p.x) - centre.x;
        const double dy = double(p.y) - centre.y;
        const double q = std::fabs(dx * dx + dy * dy - radius * radius);
        if (q < 0.28 && isPointNearPathOutline(c, p))
            addPoint(p, false);
    }
    if (count < 2 && isKind(c, "ELLIPSE") && isKind(s, "LINE")) {
        TPointFArray pts;
        calcCircleSegmentIntersections(s->StartPt(), s->EndPt(), centre, c->Width() / 2.0f, pts, 1e-12);
        for (const TPointF& p : pts)
            addPoint(p, true);
    }
    return count;
}

bool isPartnerKind(const THW_Path* p)
{
    return !takesNoIntersections(p) && !p->IsDimensionLine();
}

}  // namespace

void addPathIntersectionsOf(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                            TIntersections& intersections, THW_Path* path)
{
    if (!path || !isPartnerKind(path))
        return;
    const int layer = path->LayerID();
    const bool independent = doc.IsIndependentLayer(layer);
    const bool pathOpen = isOpenKind(path);
    const bool pathCircular = isCircular(path);

    std::vector<TPointF> added;
    for (THW_Path* p2 : paths) {
        if (p2 == path || !p2)
            continue;
        if (!isPartnerKind(p2))
            continue;
        const int layer2 = p2->LayerID();
        if (!doc.layerVisible(layer2))
            continue;
        if (layer2 != layer && (independent || doc.IsIndependentLayer(layer2)))
            continue;

        added.clear();
        int n = 0;
        bool ran = false;
        if (pathOpen && isCircular(p2)) {
            n = circleStep(intersections, path, p2, added);
            ran = true;
        } else if (isOpenKind(p2) && pathCircular) {
            n = circleStep(intersections, p2, path, added);
            ran = true;
        }
        if (ran && n >= 2)
            continue;
        for (TIntersectionPtr& ict : findIntersections(p2, path, nullptr, false)) {
            const TPointF pt = ict->Point();
            const bool nearAdded =
                std::any_of(added.begin(), added.end(), [&pt](const TPointF& a) { return isSamePoint(pt, a, 0.3f); });
            if (!nearAdded)
                intersections.Add(std::move(ict));
        }
    }
}

namespace {

// Two circles whose centres lie farther apart than 1.1 times each one's
// diameter are not looked at.
bool circlesTooFarApart(THW_Path* a, THW_Path* b)
{
    if (!isCircular(a) || !isCircular(b))
        return false;
    const double da = isKind(a, "ELLIPSE") ? double(a->Width()) : 2.0 * a->Width();
    const double db = isKind(b, "ELLIPSE") ? double(b->Width()) : 2.0 * b->Width();
    const double dist = calcDistance(a->GetCenter(), b->GetCenter());
    return dist > 1.1 * da && dist > 1.1 * db;
}

}  // namespace

void intersections_detail::rebuildIntersectionsExhaustive(const TShapeList& doc, TIntersections& intersections)
{
    intersections.clear();
    const std::vector<THW_Path*>& shapes = doc.shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (takesNoIntersections(shapes[i]))
            continue;
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            if (takesNoIntersections(shapes[j]) || circlesTooFarApart(shapes[i], shapes[j]))
                continue;
            for (TIntersectionPtr& ict : findIntersectionsExhaustive(shapes[i], shapes[j], &doc, false))
                intersections.Add(std::move(ict));
        }
    }
}

void rebuildIntersections(const TShapeList& doc, TIntersections& intersections)
{
    intersections.clear();

    // The shapes that can meet, in list order, with a box that holds every
    // point a meeting could lie at (the outline's box and both end points,
    // widened beyond the 0.1 joint distance). Pairs whose boxes miss cannot
    // meet, so only overlapping pairs go to the finder, still in list order.
    struct Entry {
        int index;
        THW_Path* path;
        TBox box;
    };
    std::vector<Entry> entries;
    const std::vector<THW_Path*>& shapes = doc.shapes();
    entries.reserve(shapes.size());
    for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
        THW_Path* p = shapes[static_cast<size_t>(i)];
        if (takesNoIntersections(p))
            continue;
        const TRectF r = p->getBoundary(false);
        TBox b{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
        for (const TPointF& e : {p->StartPt(), p->EndPt()}) {
            b.l = std::min(b.l, e.x);
            b.t = std::min(b.t, e.y);
            b.r = std::max(b.r, e.x);
            b.b = std::max(b.b, e.y);
        }
        // Non-finite boxes cannot be sorted: such a shape is paired with all.
        if (!std::isfinite(b.l) || !std::isfinite(b.t) || !std::isfinite(b.r) || !std::isfinite(b.b))
            b = {-INFINITY, -INFINITY, INFINITY, INFINITY};
        else
            b = {b.l - 0.15f, b.t - 0.15f, b.r + 0.15f, b.b + 0.15f};
        entries.push_back({i, p, b});
    }

    std::vector<size_t> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&entries](size_t x, size_t y) { return entries[x].box.l < entries[y].box.l; });

    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t k = 0; k < order.size(); ++k) {
        const Entry& e = entries[order[k]];
        for (size_t m = k + 1; m < order.size(); ++m) {
            const Entry& f = entries[order[m]];
            if (f.box.l > e.box.r)
                break;
            if (e.box.overlaps(f.box))
                pairs.emplace_back(std::min(order[k], order[m]), std::max(order[k], order[m]));
        }
    }
    std::sort(pairs.begin(), pairs.end());

    for (const auto& [x, y] : pairs) {
        THW_Path* a = entries[x].path;
        THW_Path* b = entries[y].path;
        if (circlesTooFarApart(a, b))
            continue;
        for (TIntersectionPtr& ict : findIntersections(a, b, &doc, false))
            intersections.Add(std::move(ict));
    }
}
