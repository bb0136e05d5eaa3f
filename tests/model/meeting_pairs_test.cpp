// The meeting points of a large batch of added shapes (an import): long
// lines, circles, arcs and curves among many small pieces, some of them laid
// on those outlines or just beside them. The batch search looks near a long
// shape's outline only; it must find exactly what adding the shapes one by
// one finds, and its work must grow with the drawing.
#include "meeting_points_check.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/move_shape.h"
#include "model/shape_list.h"

#include "test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace meeting_pairs_test {

using testshapes::line;
using testshapes::newPath;
using testshapes::pointAtAngle;

struct TField {
    TShapeList list;
    std::vector<THW_Path*> shapes;
    THW_Path* put(std::unique_ptr<THW_Path> p)
    {
        THW_Path* raw = list.Items(list.add(std::move(p), 0));
        shapes.push_back(raw);
        return raw;
    }
};

// A drawing on a square sheet of 60 * scale mm: per unit of scale four long
// lines (shallow, steep, nearly flat, nearly upright), two circles, an arc
// and a curve, all as long as the sheet allows; small pieces at a fixed
// density everywhere (chains of short slanted segments, flat and upright
// ticks, small circles), and, along each long outline, pieces laid on it,
// ending on it, crossing it and passing beside it at distances about the
// joint distance (0.1) and the finder's reach.
// With `shift`, the sheet starts that far from the origin on both axes.
// `density` small pieces go to each 60 mm square.
std::unique_ptr<TField> buildField(int scale, unsigned seed, double shift = 0.0, int density = 90)
{
    auto f = std::make_unique<TField>();
    std::mt19937 rng(seed);
    const double side = 60.0 * scale;
    std::uniform_real_distribution<double> pos(shift, shift + side), unit(0.0, 1.0), ang(0.0, 360.0);
    int id = 1;
    struct TLong {
        THW_Path* path;
        bool circle;
        TPointF centre;
        double radius;
    };
    std::vector<TLong> longs;
    for (int k = 0; k < scale; ++k) {
        for (int j = 0; j < 4; ++j) {
            const TPointF a(shift + (pos(rng) - shift) * 0.2, pos(rng));
            double dx = side * (0.6 + 0.3 * unit(rng)), dy = side * (unit(rng) - 0.5) * 0.8;
            if (j == 1)
                std::swap(dx, dy), dx = std::fabs(dx) * 0.3;
            if (j == 2)
                dy = 0.002 * (unit(rng) - 0.5);
            if (j == 3)
                dx = 0.002 * (unit(rng) - 0.5), dy = side * 0.8;
            longs.push_back({f->put(line(id++, a, TPointF(a.x + dx, a.y + dy))), false, TPointF(), 0});
        }
        for (int j = 0; j < 2; ++j) {
            const TPointF c(pos(rng), pos(rng));
            const double r = side * (0.15 + 0.15 * unit(rng));
            auto p = newPath(id++);
            p->drawEllipsePath(c, float(2 * r), float(2 * r));
            longs.push_back({f->put(std::move(p)), true, c, r});
        }
        {
            const TPointF c(pos(rng), pos(rng));
            const double r = side * (0.15 + 0.15 * unit(rng)), s = ang(rng), sweep = 120.0 + 180.0 * unit(rng);
            auto p = newPath(id++);
            p->drawArcPath(c, TPointF(float(r), float(r)), pointAtAngle(c, r, s), pointAtAngle(c, r, s + sweep),
                           float(sweep));
            longs.push_back({f->put(std::move(p)), true, c, r});
        }
        {
            const TPointF a(pos(rng), pos(rng)), b(pos(rng), pos(rng));
            auto p = newPath(id++);
            p->drawBezierPath(a, TPointF(pos(rng), pos(rng)), TPointF(pos(rng), pos(rng)), b);
            longs.push_back({f->put(std::move(p)), false, TPointF(), 0});
        }
    }
    // Small pieces everywhere.
    const int pieces = density * scale * scale;
    for (int k = 0; k < pieces; ++k) {
        TPointF a(pos(rng), pos(rng));
        switch (k % 6) {
        case 0:
        case 1:
        case 2: {
            // A chain of three short slanted segments joined end to end.
            for (int s = 0; s < 3; ++s) {
                const TPointF b = pointAtAngle(a, 0.5 + 1.5 * unit(rng), 10.0 + 70.0 * unit(rng) + 90.0 * (s % 4));
                f->put(line(id++, a, b));
                a = b;
            }
            break;
        }
        case 3: f->put(line(id++, a, TPointF(a.x + 1.5f, a.y))); break; // flat
        case 4: f->put(line(id++, a, TPointF(a.x, a.y + 1.5f))); break; // upright
        default: {
            auto p = newPath(id++);
            p->drawEllipsePath(a, 1.0f, 1.0f);
            f->put(std::move(p));
        }
        }
    }
    // Pieces on and beside each long outline: along its points.
    const double offsets[] = {0.0, 0.03, 0.06, 0.09, 0.1, 0.11, 0.2, 0.3, 0.6};
    for (const TLong& l : longs) {
        const std::vector<TPathPoint> pts = l.path->Data().Points();
        const int along = 12 * scale;
        for (int k = 0; k < along; ++k) {
            const size_t at = 1 + size_t(unit(rng) * double(pts.size() - 1));
            if (at >= pts.size() || pts[at].Kind != TPathPointKind::LineTo)
                continue;
            const TPointF p = pts[at - 1].Point, q = pts[at].Point;
            const double t = unit(rng);
            const TPointF on(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
            const double dir = std::atan2(double(q.y) - p.y, double(q.x) - p.x) * 180.0 / M_PI;
            const double off = offsets[size_t(k) % std::size(offsets)] * (k % 2 ? 1.0 : -1.0);
            const TPointF beside = pointAtAngle(on, off, dir + 90.0);
            switch (k % 4) {
            case 0: // ends on (or just off) the outline, leaving it steeply
                f->put(line(id++, beside, pointAtAngle(beside, 1.0 + unit(rng), dir + 50.0 + 80.0 * unit(rng))));
                break;
            case 1: // crosses it
                f->put(line(id++, pointAtAngle(on, 0.8, dir + 70.0), pointAtAngle(on, 0.8, dir + 250.0)));
                break;
            case 2: // runs beside it, nearly parallel
                f->put(line(id++, pointAtAngle(beside, 1.0, dir + 0.3), pointAtAngle(beside, 1.0, dir + 180.3)));
                break;
            default: // an end at the outline's own point, and another piece joining there
                f->put(line(id++, q, pointAtAngle(q, 1.2, dir + 40.0)));
                f->put(line(id++, pointAtAngle(q, 0.05 * unit(rng), ang(rng)), pointAtAngle(q, 1.4, dir - 60.0)));
                break;
            }
        }
        if (l.circle) {
            // Ends on the circle, at and about its radius.
            for (int k = 0; k < 6 * scale; ++k) {
                const double a = ang(rng), r = l.radius + offsets[size_t(k) % std::size(offsets)] * (k % 2 ? 1 : -1);
                const TPointF e = pointAtAngle(l.centre, r, a);
                f->put(line(id++, e, pointAtAngle(e, 1.5, a + 20.0 + 40.0 * unit(rng))));
            }
        }
    }
    return f;
}

// The reference: each shape's points with the shapes before it, one by one.
void addOneByOne(TField& f, TIntersections& list)
{
    std::vector<THW_Path*> before;
    before.reserve(f.shapes.size());
    for (THW_Path* p : f.shapes) {
        addPathIntersectionsOf(f.list, before, list, p);
        before.push_back(p);
    }
}

}  // namespace meeting_pairs_test

using namespace meeting_pairs_test;

TEST(AddIntersectionsOfAdded, LongOutlinesAmongManySmallPiecesMeetAsWhenAddedOneByOne)
{
    for (unsigned seed : {5u, 6u}) {
        auto f = buildField(2, seed);
        TIntersections one, many;
        addOneByOne(*f, one);
        size_t pairs = 0;
        addIntersectionsOfAdded(f->list, many, f->shapes, &pairs);
        EXPECT_GT(one.Count(), 600);
        EXPECT_TRUE(sameMeetingPoints(many, one)) << "seed " << seed;
        // Points of a long outline with a small piece are among them.
        int withLong = 0;
        for (const TIntersection* it : many)
            withLong += (it->Path1()->ID() <= 8 || it->Path2()->ID() <= 8) ? 1 : 0;
        EXPECT_GT(withLong, 40) << "seed " << seed;
    }
}

TEST(AddIntersectionsOfAdded, LongOutlinesFarFromTheOriginMeetAsWhenAddedOneByOne)
{
    // The drawing far from the origin: single precision blurs its points to
    // a thousandth, and the crossing routine's rounding grows with them.
    auto f = buildField(1, 7u, 20000.0);
    TIntersections one, many;
    addOneByOne(*f, one);
    addIntersectionsOfAdded(f->list, many, f->shapes);
    EXPECT_TRUE(sameMeetingPoints(many, one));
}

TEST(AddIntersectionsOfAdded, PairsLookedAtGrowAsTheDrawingNotAsTheBoxesOfItsLongOutlines)
{
    // Three times the sheet's side: nine times the pieces, three times the
    // long outlines, each three times as long (nine times its box). A search
    // by boxes alone looks at 27 times the pairs of long outlines and pieces.
    auto small = buildField(1, 11u, 0.0, 600);
    auto large = buildField(3, 11u, 0.0, 600);
    TIntersections a, b;
    size_t pairsSmall = 0, pairsLarge = 0;
    addIntersectionsOfAdded(small->list, a, small->shapes, &pairsSmall);
    addIntersectionsOfAdded(large->list, b, large->shapes, &pairsLarge);
    const double shapes = double(large->shapes.size()) / double(small->shapes.size());
    const double pairs = double(pairsLarge) / double(pairsSmall);
    const double points = double(b.Count()) / double(a.Count());
    EXPECT_GT(shapes, 8.0);
    // The long outlines cross each other more often than the drawing grows:
    // the pairs may grow as the meeting points do, no faster.
    EXPECT_LT(pairs, 1.2 * std::max(shapes, points)) << a.Count() << " points, " << b.Count() << " points; " << pairsSmall << " pairs at " << small->shapes.size() << " shapes, " << pairsLarge
                                   << " at " << large->shapes.size();
}

TEST(AddIntersectionsInDocumentOrder, LongOutlinesAmongManySmallPiecesMeetAsWhenAddedOneByOne)
{
    for (unsigned seed : {5u, 8u}) {
        auto f = buildField(2, seed);
        TIntersections one, inOrder;
        addOneByOne(*f, one);
        addIntersectionsInDocumentOrder(f->list, inOrder);
        EXPECT_GT(one.Count(), 600);
        EXPECT_TRUE(sameMeetingPoints(inOrder, one)) << "seed " << seed;
    }
}

TEST(RebuildIntersections, LongOutlinesAmongManySmallPiecesAsTheExhaustiveRebuild)
{
    for (unsigned seed : {5u, 9u}) {
        auto f = buildField(1, seed);
        TIntersections fast, slow;
        rebuildIntersections(f->list, fast);
        intersections_detail::rebuildIntersectionsExhaustive(f->list, slow);
        EXPECT_GT(slow.Count(), 250);
        EXPECT_TRUE(sameMeetingPoints(fast, slow)) << "seed " << seed;
    }
}

// Every search over a whole drawing looks only near a long outline for the
// small pieces it may meet: three times the sheet's side gives nine times the
// pieces and three times the long outlines, each with nine times its box.
TEST(MeetingPointSearches, PairsLookedAtGrowAsTheDrawingNotAsTheBoxesOfItsLongOutlines)
{
    using TSearch = size_t (*)(TField&, TIntersections&);
    const std::pair<const char*, TSearch> searches[] = {
        {"rebuild",
         [](TField& f, TIntersections& list) {
             size_t pairs = 0;
             rebuildIntersections(f.list, list, &pairs);
             return pairs;
         }},
        {"in document order",
         [](TField& f, TIntersections& list) {
             size_t pairs = 0;
             addIntersectionsInDocumentOrder(f.list, list, &pairs);
             return pairs;
         }},
        {"added",
         [](TField& f, TIntersections& list) {
             size_t pairs = 0;
             addIntersectionsOfAdded(f.list, list, f.shapes, &pairs);
             return pairs;
         }},
    };
    auto small = buildField(1, 11u, 0.0, 600);
    auto large = buildField(3, 11u, 0.0, 600);
    const double shapes = double(large->shapes.size()) / double(small->shapes.size());
    ASSERT_GT(shapes, 8.0);
    for (const auto& [name, search] : searches) {
        TIntersections a, b;
        const size_t pairsSmall = search(*small, a);
        const size_t pairsLarge = search(*large, b);
        const double pairs = double(pairsLarge) / double(pairsSmall);
        const double points = double(b.Count()) / double(a.Count());
        EXPECT_GT(a.Count(), 1000) << name;
        EXPECT_LT(pairs, 1.2 * std::max(shapes, points))
            << name << ": " << pairsSmall << " pairs at " << small->shapes.size() << " shapes, " << pairsLarge
            << " at " << large->shapes.size();
    }
}

namespace meeting_pairs_test {

// The list a move of `moved` leaves when it searches: the drawing's points,
// then those of the moved shapes found again with every shape.
void listAsAMoveLeavesIt(TField& f, const std::vector<THW_Path*>& moved, TIntersections& list)
{
    addIntersectionsInDocumentOrder(f.list, list);
    list.removeOf(std::vector<const THW_Path*>(moved.begin(), moved.end()));
    addPathIntersectionsOfMany(f.list, f.list.shapes(), list, moved);
}

// The items of `list` with at least one shape not in `moved`, in their order.
std::vector<const TIntersection*> withAShapeThatStayed(const TIntersections& list, const std::vector<THW_Path*>& moved)
{
    auto isMoved = [&moved](const THW_Path* p) { return std::find(moved.begin(), moved.end(), p) != moved.end(); };
    std::vector<const TIntersection*> out;
    for (const TIntersection* it : list)
        if (!isMoved(it->Path1()) || !isMoved(it->Path2()))
            out.push_back(it);
    return out;
}

}  // namespace meeting_pairs_test

// Shapes moved by one offset keep the points among them, moved alike, as
// the search finds them again; their points with the shapes that stayed are
// searched, exactly as the search of the moved shapes finds them. Everything
// moved needs no search at all.
TEST(AddIntersectionsAfterTranslation, MovedShapesMeetWhereTheSearchFindsThem)
{
    const TPointF offsets[] = {TPointF(0.1f, 0.0f), TPointF(2.5f, -1.25f), TPointF(-0.3f, 0.7f)};
    enum TMoved { Few, AThird, AllButAFew, Everything };
    for (const TMoved which : {Few, AThird, AllButAFew, Everything})
        for (const TPointF& d : offsets) {
            const bool everything = which == Everything;
            auto f = buildField(2, 5u);
            std::vector<THW_Path*> moved;
            for (size_t k = 0; k < f->shapes.size(); ++k)
                if (everything || (which == AThird && k % 3 == 0) || (which == Few && k % 40 == 0) ||
                    (which == AllButAFew && k % 150 != 9) || k < 8)
                    moved.push_back(f->shapes[k]);
            TIntersections searched, translated;
            listAsAMoveLeavesIt(*f, moved, searched);
            listAsAMoveLeavesIt(*f, moved, translated);
            ASSERT_TRUE(sameMeetingPoints(translated, searched));

            translated.takeJournal();
            const std::vector<TIntersection*> before = translated.items();
            for (THW_Path* p : moved)
                moveShapeBy(*p, d);
            searched.removeOf(std::vector<const THW_Path*>(moved.begin(), moved.end()));
            addPathIntersectionsOfMany(f->list, f->list.shapes(), searched, moved);
            size_t pairs = 1;
            addIntersectionsAfterTranslation(f->list, translated, moved, d, &pairs);

            const char* names[] = {"a few", "a third", "all but a few", "everything"};
            const std::string what = std::string(names[which]) + " moved by (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")";
            // The same points, end joints to the bit; a crossing within the
            // 0.05 the finder itself allows about a segment: a search on the
            // rebuilt outlines moves a crossing of pieces 0.3 degrees apart by
            // up to about a hundredth, as the compiler's rounding goes.
            EXPECT_TRUE(sameMeetingPointsWithin(translated, searched, 0.05f)) << what;
            // Points with a shape that stayed: searched, so the same to the bit and in the same order.
            const auto a = withAShapeThatStayed(translated, moved), b = withAShapeThatStayed(searched, moved);
            ASSERT_EQ(a.size(), b.size()) << what;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(a[k]->Path1(), b[k]->Path1()) << what;
                EXPECT_EQ(a[k]->Path2(), b[k]->Path2()) << what;
                EXPECT_TRUE(a[k]->Point().exactlyEquals(b[k]->Point())) << what;
            }
            // The journal tells the change, or says that it cannot: moving
            // most of the list in place drops it.
            const TIntersectionJournal& j = translated.journal();
            if (which == Few || which == Everything) {
                EXPECT_EQ(j.FWhole, everything) << what;
            }
            if (!j.FWhole) {
                std::vector<TIntersection*> keptOfBefore;
                for (size_t k = 0; k < before.size(); ++k)
                    if (!std::binary_search(j.FRemoved.begin(), j.FRemoved.end(), int(k)))
                        keptOfBefore.push_back(before[k]);
                const int added = j.addedSince(translated.Count());
                ASSERT_EQ(size_t(translated.Count() - added), keptOfBefore.size()) << what;
                EXPECT_TRUE(std::equal(keptOfBefore.begin(), keptOfBefore.end(), translated.items().begin()))
                    << what;
            }
            if (everything)
                EXPECT_EQ(pairs, 0u) << what;
            else
                EXPECT_GT(a.size(), which == AllButAFew ? 10u : 100u) << what;
        }
}

// The drop of a floating paste beside its originals: every shape copied and
// moved a little, the copies put after the originals, whose own points are
// listed. The copies then get their points in one pass (each with every
// shape, copies included), the same points in the same order as giving them
// one copy after the other, a copy listed twice included.
TEST(AddPathIntersectionsOfMany, APasteBesideItsOriginalsMeetsAsWhenDroppedOneByOne)
{
    for (const auto& [seed, offset] : {std::pair(12u, TPointF(0.7f, 0.4f)), std::pair(13u, TPointF(-3.1f, 0.0f))}) {
        auto f = buildField(2, seed);
        TIntersections one, many;
        addOneByOne(*f, one);
        addOneByOne(*f, many);
        const int originals = one.Count();
        std::vector<THW_Path*> copies;
        int id = 100000;
        for (THW_Path* original : std::vector<THW_Path*>(f->shapes)) {
            std::unique_ptr<THW_Path> c = original->createCopy();
            moveShapeBy(*c, offset);
            c->updateId(id++);
            copies.push_back(f->put(std::move(c)));
        }
        // One copy twice, the second time after the others.
        copies.push_back(copies[copies.size() / 2]);
        for (THW_Path* c : copies)
            addPathIntersectionsOf(f->list, f->list.shapes(), one, c);
        addPathIntersectionsOfMany(f->list, f->list.shapes(), many, copies);
        EXPECT_GT(one.Count() - originals, originals);
        EXPECT_TRUE(sameMeetingPoints(many, one)) << "seed " << seed;
    }
}

// Outlines of hundreds of thousands of points (their run boxes fill more
// than the room a search takes at a time for them) among short lines that
// cross them, end on their points and pass beside them: the search of many
// shapes at once and the document-order search give what adding the shapes
// one by one gives, and so does a second search in the room the first left.
TEST(AddPathIntersectionsOfMany, OutlinesOfManyThousandPointsMeetAsWhenAddedOneByOne)
{
    TField f;
    int id = 1;
    // Zigzags along the x axis, 0.05 mm a step and 1 mm high: the first's
    // run boxes fill more than the largest block a search takes for them, the
    // second's more than its first blocks.
    for (const auto& [points, y0] : {std::pair(200001, 0.0f), std::pair(30001, 5.0f)}) {
        auto zig = newPath(id++);
        zig->drawBezierPath(TPointF(0, y0), TPointF(1, y0), TPointF(2, y0), TPointF(3, y0));
        std::vector<TPathPoint> pts;
        pts.reserve(size_t(points));
        for (int k = 0; k < points; ++k)
            pts.push_back({k == 0 ? TPathPointKind::MoveTo : TPathPointKind::LineTo,
                           TPointF(0.05f * float(k), y0 + float(k % 2))});
        zig->Data().Assign(std::move(pts));
        f.put(std::move(zig));
    }
    for (int k = 0; k < 400; ++k) {
        const float x = 3.7f + 24.93f * float(k);
        const float y0 = k % 3 == 0 ? 5.0f : 0.0f;
        switch (k % 4) {
        case 0: f.put(line(id++, TPointF(x, y0 - 0.5f), TPointF(x + 0.3f, y0 + 1.5f))); break; // across
        case 1: { // from one of the zigzag's points
            const TPointF at(0.05f * float(k * 499), y0 + float(k * 499 % 2));
            f.put(line(id++, at, TPointF(at.x + 0.7f, y0 + 3.0f)));
            break;
        }
        case 2: f.put(line(id++, TPointF(x, y0 + 1.08f), TPointF(x + 2.0f, y0 + 1.08f))); break; // beside the tops
        default: f.put(line(id++, TPointF(x, y0 - 2.0f), TPointF(x + 0.01f, y0 + 3.0f))); break; // nearly upright
        }
    }
    ASSERT_GT(f.shapes[0]->Data().Points().size(), 150000u);
    TIntersections one;
    addOneByOne(f, one);
    EXPECT_GT(one.Count(), 300);
    // The run boxes pass over nothing: the rebuild finds what the walk over
    // every pair of segments finds.
    TIntersections rebuilt, walked;
    rebuildIntersections(f.list, rebuilt);
    intersections_detail::rebuildIntersectionsExhaustive(f.list, walked);
    EXPECT_TRUE(sameMeetingPoints(rebuilt, walked));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TIntersections inOrder, many;
        addIntersectionsInDocumentOrder(f.list, inOrder);
        EXPECT_TRUE(sameMeetingPoints(inOrder, one));
        // Every shape meeting every other, the long ones last.
        std::vector<THW_Path*> moved(f.shapes.rbegin(), f.shapes.rend());
        TIntersections oneEach;
        for (THW_Path* p : moved)
            addPathIntersectionsOf(f.list, f.list.shapes(), oneEach, p);
        addPathIntersectionsOfMany(f.list, f.list.shapes(), many, moved);
        EXPECT_TRUE(sameMeetingPoints(many, oneEach));
    }
}
