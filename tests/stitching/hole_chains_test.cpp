// Hole chains without a window: holes on paths, the linking step, ending a
// chain, automatic order, repairing links after a load, and the stitches one
// paint draws (painted into an image and sampled).
#include "model/hole_chains.h"
#include "stitching/stitch_simulation.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "stitching/hole_test_support.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// ---- holes on paths ------------------------------------------------------------------

TEST(HolesOnPaths, EndsCountSegmentsHoldPointsWithinAHundredthOfAMillimetre)
{
    THoleDoc d;
    THW_Path* l = d.line(0, 0, 10, 0);
    // Half a millimetre long, to show that the tolerance is a fixed distance and does not depend
    // on the length of the piece.
    THW_Path* tiny = d.line(20, 0, 20.5, 0);
    struct Case {
        const char* name;
        THW_Path* path;
        double x, y;
        // The rounded end case is about 0.0057 mm from (10, 0), inside the tolerance although it
        // lies past the end. The last case is 0.2 mm past it and fails.
        bool on;
    } cases[] = {
        {"start", l, 0, 0, true},
        {"end rounded", l, 10.004, 0.004, true},
        {"middle", l, 5, 0, true},
        {"0.002 beside", l, 5, 0.002, true},
        {"0.009 beside", l, 5, -0.009, true},
        {"0.011 beside", l, 5, 0.011, false},
        {"0.02 beside a short piece", tiny, 20.25, 0.02, false},
        {"0.008 beside a short piece", tiny, 20.25, 0.008, true},
        {"beyond the end", l, 10.2, 0, false},
    };
    for (const Case& c : cases) {
        // The same path serves several cases, so a mark left by an earlier one has to go before
        // the next is judged.
        c.path->setTemp_HasStichingHole(false);
        EXPECT_EQ(isHoleOnPaths({c.path}, P(c.x, c.y), kHoleOnPathTolerance), c.on) << c.name;
        EXPECT_EQ(c.path->Temp_HasStichingHole(), c.on) << c.name;
    }
}

TEST(HolesOnPaths, HolesAlongALongSlantedLineFarFromTheOriginAreAllOnIt)
{
    // 101 holes every 4 mm along 400 mm at 33 degrees from (600, 600), each
    // centre stored in single precision as pricking leaves it.
    THoleDoc d;
    const double a = 33.0 * M_PI / 180.0;
    // Unit vector along the line. Turned by 90 degrees it becomes (-uy, ux), the direction used to
    // set the two stray holes aside.
    const double ux = std::cos(a), uy = std::sin(a);
    THW_Path* l = d.line(600, 600, 600 + 400 * ux, 600 + 400 * uy);
    for (int i = 0; i <= 100; ++i)
        d.hole(600 + 4 * i * ux, 600 + 4 * i * uy);
    // Two holes 0.02 mm off the line are not on it.
    d.hole(600 + 200 * ux - 0.02 * uy, 600 + 200 * uy + 0.02 * ux);
    // The opposite sign puts this hole on the other side of the line from the one before, so both
    // sides are tested.
    d.hole(600 + 100 * ux + 0.02 * uy, 600 + 100 * uy - 0.02 * ux);
    // Two ways to the same answer: the search over the whole document here, and the single-hole
    // test in the loop below. Both must accept all 101 holes and refuse the two strays, in spite
    // of rounding in the stored centres.
    EXPECT_EQ(getHolesOnPaths(*d.doc, {l}).size(), 101u);
    int walked = 0;
    for (THW_Path* h : getAllHoles(*d.doc))
        walked += isHoleOnPaths({l}, h->StoredCenter(), kHoleOnPathTolerance) ? 1 : 0;
    EXPECT_EQ(walked, 101);
}

TEST(HolesOnPaths, AnEndPointMarksThatPathAloneOtherwiseEveryPathHoldingTheHole)
{
    THoleDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(10, 0, 20, 0);
    THW_Path* c = d.line(-5, 0, 25, 0);
    // (10, 0) ends a: b and c are not looked at.
    EXPECT_TRUE(isHoleOnPaths({a, b, c}, P(10, 0), 0.01f));
    // The point also starts b and lies inside c, yet an end point settles the question at the
    // first path that has it.
    EXPECT_TRUE(a->Temp_HasStichingHole());
    EXPECT_FALSE(b->Temp_HasStichingHole());
    EXPECT_FALSE(c->Temp_HasStichingHole());
    // (15, 0) lies inside b and c: both marked.
    EXPECT_TRUE(isHoleOnPaths({a, b, c}, P(15, 0), 0.01f));
    // Both marks were still unset after the first call, so it is this call that sets them.
    EXPECT_TRUE(b->Temp_HasStichingHole());
    EXPECT_TRUE(c->Temp_HasStichingHole());
}

TEST(HolesOnPaths, OnlyHolesOfVisibleLayersInDocumentOrder)
{
    THoleDoc d;
    THW_Path* l = d.line(0, 0, 30, 0);
    THW_Path* h1 = d.hole(5, 0);
    d.hole(5, 3);  // off the line
    // Placed on layer 1, whose visibility is switched below. It lies on the line, so only its
    // layer can keep it out.
    THW_Path* hidden = d.hole(10, 0, 1);
    THW_Path* h2 = d.hole(20, 0);
    d.doc->setLayerVisible(1, false);
    EXPECT_EQ(getHolesOnPaths(*d.doc, {l}), (std::vector<THW_Path*>{h1, h2}));
    d.doc->setLayerVisible(1, true);
    // Once visible again the hole returns to its place between h1 and h2, which shows that the
    // result follows document order.
    EXPECT_EQ(getHolesOnPaths(*d.doc, {l}), (std::vector<THW_Path*>{h1, hidden, h2}));
    EXPECT_TRUE(getHolesOnPaths(*d.doc, {}).empty());
}

// The walk with isHoleOnPaths serves as the reference. The indexed search has to return the same
// holes in the same order, whatever the size and position of the paths.
TEST(HolesOnPaths, TheIndexedSearchFindsWhatTheWalkOverEveryPathFinds)
{
    // Circles, long diagonals, a tiny line, and holes on, near and off them.
    THoleDoc d;
    std::vector<THW_Path*> paths;
    for (int i = 0; i < 6; ++i) {
        // Built by hand because an ellipse is needed. The ID comes from the document helper's
        // counter, which keeps it distinct from those of the lines and holes made later.
        auto c = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, d.nextId++);
        c->setKind(THW_ShapeKind::Ellipse);
        c->drawEllipsePath(P(30 * i, 20), 20 + 4 * i, 20 + 4 * i);
        paths.push_back(c.get());
        d.doc->add(std::move(c), 0);
    }
    paths.push_back(d.line(-100, -100, 400, 300));
    // Only about 0.001 mm long, so its bounds have almost no extent. The two holes placed above it
    // at the end are 0.5 and 1.5 mm away and belong to no hit on this line.
    paths.push_back(d.line(50, 50, 50.001f, 50));
    // Segment starts of one flattened circle, which therefore lie on that path.
    for (const TRectF& s : paths[2]->getIntervals(false))
        d.hole(s.Left, s.Top);
    for (int i = 0; i <= 50; ++i) {
        // The diagonal rises 8 for every 10, so these 51 holes run from (-100, -100) to (400, 300)
        // exactly along it. Their twins are shifted by 0.3 in y, about 0.23 mm off the line.
        d.hole(-100 + 10 * i, -100 + 8 * i);
        d.hole(-100 + 10 * i, -100 + 8 * i + 0.3);
    }
    d.hole(50.0005, 50.5);
    d.hole(50.0005, 51.5);
    const std::vector<THW_Path*> found = getHolesOnPaths(*d.doc, paths);
    std::vector<THW_Path*> walked;
    for (THW_Path* h : getAllHoles(*d.doc))
        if (isHoleOnPaths(paths, h->StoredCenter(), 0.01f))
            walked.push_back(h);
    // Keeps the comparison meaningful, since two empty results would be equal as well. The
    // diagonal alone gives 51, so more than 60 needs hits on the circles too.
    EXPECT_GT(walked.size(), 60u);
    EXPECT_EQ(found, walked);
}

// ---- links ---------------------------------------------------------------------------------

TEST(HoleChainLinks, LinkingPQRPThenSKeepsEveryLinkTwoSidedAndThePaintEnds)
{
    THoleDoc d;
    THW_Path* p = d.hole(0, 0);
    THW_Path* q = d.hole(4, 0);
    THW_Path* r = d.hole(8, 0);
    THW_Path* s = d.hole(12, 0);
    THW_Path* last = p;
    // Links P to Q, Q to R, R back to P, and then P to S. The third step closes a ring and the
    // fourth has to open it again. Consistency is checked after each step because a one-sided link
    // could be covered up by a later one.
    for (THW_Path* h : {q, r, p, s}) {
        // The index is built anew from the current shapes for each call and is only a temporary.
        linkNextHole(TShapeIdIndex(d.doc->shapes()), *last, *h);
        EXPECT_TRUE(stitchLinksConsistent(*d.doc)) << "after linking " << h->ID();
        last = h;
    }
    // P's next was Q; S took its place, so Q starts the chain Q, R, P, S.
    EXPECT_EQ(q->PrevStitchID(), -1);
    EXPECT_EQ(q->NextStitchID(), r->ID());
    EXPECT_EQ(r->NextStitchID(), p->ID());
    EXPECT_EQ(p->NextStitchID(), s->ID());
    EXPECT_EQ(s->NextStitchID(), -1);
    TStitchPaintSettings all;
    all.ShowAll = true;
    // Four holes in an open chain have three stitches. That the call returns at all shows the walk
    // does not circle.
    EXPECT_EQ(collectStitches(*d.doc, all).size(), 3u);
}

TEST(HoleChainLinks, AHoleWithANextButNoPreviousIsExtendedAtItsStart)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THW_Path* h = d.hole(-4, 0);
    THoleDoc::link(a, b);
    // Although a is passed as the last hole, its next is taken and its previous is free. So h goes
    // in front, giving h, a, b, and the link from a to b survives.
    linkNextHole(TShapeIdIndex(d.doc->shapes()), *a, *h);
    EXPECT_EQ(h->NextStitchID(), a->ID());
    EXPECT_EQ(a->PrevStitchID(), h->ID());
    EXPECT_EQ(a->NextStitchID(), b->ID());
    EXPECT_TRUE(stitchLinksConsistent(*d.doc));
}

TEST(HoleChainLinks, LinkingTheTwoHolesOfAPairTheOtherWayRoundLeavesOneLink)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THoleDoc::link(b, a);  // b -> a; a has no next
    // a has a free next, so the new link runs from a to b. The old link from b to a must go in the
    // same step, or the two holes would form a ring.
    linkNextHole(TShapeIdIndex(d.doc->shapes()), *a, *b);
    EXPECT_EQ(a->NextStitchID(), b->ID());
    EXPECT_EQ(b->PrevStitchID(), a->ID());
    EXPECT_EQ(a->PrevStitchID(), -1);
    EXPECT_EQ(b->NextStitchID(), -1);
    EXPECT_TRUE(stitchLinksConsistent(*d.doc));
}

TEST(HoleChainLinks, EndingAChainClearsBothSidesOnlyWhereTheyNameEachOther)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THW_Path* c = d.hole(8, 0);
    THW_Path* x = d.hole(20, 0);
    THoleDoc::chain({a, b, c});
    x->setNextStitchID(b->ID());  // one-sided: b names a, not x
    x->setPrevStitchID(999);      // names no shape
    // True reports that something was cut. Ending at a frees a's next and b's previous but leaves
    // the link from b to c alone. The one-sided next of x is dropped as well.
    EXPECT_TRUE(endStitchesAt(TShapeIdIndex(d.doc->shapes()), {a, x}));
    EXPECT_EQ(a->NextStitchID(), -1);
    EXPECT_EQ(b->PrevStitchID(), -1);
    EXPECT_EQ(b->NextStitchID(), c->ID());
    EXPECT_EQ(x->NextStitchID(), -1);
    // With no holes given there is nothing to end, and the result is false.
    EXPECT_FALSE(endStitchesAt(TShapeIdIndex(d.doc->shapes()), {}));
}

TEST(HoleChainLinks, AutomaticOrderStartsAtTheHoleNearestTheMouseThenNearestNeighbours)
{
    THoleDoc d;
    THW_Path* left = d.hole(0, 0);
    THW_Path* mid = d.hole(10, 0);
    THW_Path* right = d.hole(16, 0);
    // An old link from right to mid, against the order expected below. It has to be removed, since
    // mid becomes the first hole and may not keep a previous one.
    mid->setPrevStitchID(right->ID());
    right->setNextStitchID(mid->ID());
    // From (9, 1) mid is nearest, at about 1.4. From mid, right is 6 away and left 10, so right
    // follows and left comes last.
    ASSERT_TRUE(fixStitchingOrder(*d.doc, {left, mid, right}, P(9, 1)));
    EXPECT_EQ(mid->PrevStitchID(), -1);
    EXPECT_EQ(mid->NextStitchID(), right->ID());   // 6 away, nearer than 10
    EXPECT_EQ(right->NextStitchID(), left->ID());
    EXPECT_EQ(left->NextStitchID(), -1);
    EXPECT_TRUE(stitchLinksConsistent(*d.doc));
    // An empty selection is refused with false and changes nothing.
    EXPECT_FALSE(fixStitchingOrder(*d.doc, {}, P(0, 0)));
}

// Reorders the first half of a chain of ten. The link from the fifth hole to the sixth crosses the
// edge of the selection and must be cut on both sides, because a previous link left on the sixth
// would be turned back into a stitch by the repair after a load.
TEST(HoleChainLinks, AutomaticOrderOnPartOfAChainReadsTheSameAfterAReload)
{
    THoleDoc d;
    std::vector<THW_Path*> h;
    for (int i = 0; i < 10; ++i)
        h.push_back(d.hole(4 * i, 0));
    THoleDoc::chain(h);
    // The mouse is on the fifth hole, at x = 16, so the nearest-neighbour order runs back towards
    // x = 0.
    ASSERT_TRUE(fixStitchingOrder(*d.doc, {h[0], h[1], h[2], h[3], h[4]}, P(16, 0)));
    EXPECT_TRUE(stitchLinksConsistent(*d.doc));
    // Snapshot of both links of all ten holes, to compare the state before and after the repair.
    auto links = [&] {
        std::vector<std::pair<int, int>> out;
        for (THW_Path* x : h)
            out.push_back({x->PrevStitchID(), x->NextStitchID()});
        return out;
    };
    const auto before = links();
    // Stands in for the reload: on links that are already consistent the repair must change
    // nothing.
    repairStitchLinks(*d.doc);
    EXPECT_EQ(links(), before);
    // 5 -> 4 -> 3 -> 2 -> 1 and 6 -> ... -> 10.
    EXPECT_EQ(h[4]->NextStitchID(), h[3]->ID());
    EXPECT_EQ(h[0]->NextStitchID(), -1);
    EXPECT_EQ(h[5]->PrevStitchID(), -1);
    EXPECT_EQ(h[5]->NextStitchID(), h[6]->ID());
}

// The previous links are the ones believed and the next links are rebuilt from them. A previous ID
// counts only if it names an existing hole, so 999 and the ID of the line are both reset to -1.
TEST(HoleChainLinks, RepairAfterALoadFollowsThePreviousLinksTowardsHolesOnly)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THW_Path* other = d.hole(8, 0);
    THW_Path* l = d.line(0, 10, 10, 10);
    THW_Path* c = d.hole(12, 0);
    a->setPrevStitchID(999);        // missing
    a->setNextStitchID(other->ID());  // B names A as previous: A's next becomes B
    b->setPrevStitchID(a->ID());
    c->setPrevStitchID(l->ID());    // a line: no link
    repairStitchLinks(*d.doc);
    EXPECT_EQ(a->PrevStitchID(), -1);
    EXPECT_EQ(a->NextStitchID(), b->ID());
    EXPECT_EQ(c->PrevStitchID(), -1);
    // The line was named as a previous hole but must not receive a next link in return.
    EXPECT_EQ(l->NextStitchID(), -1);
}

// The neighbours of a removed hole are not joined to each other: the chain a, b, c falls apart and
// both a and c end open. Holes are named by ID, so the call needs no pointer to them.
TEST(HoleChainLinks, ClearingLinksToDeletedHoles)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THW_Path* c = d.hole(8, 0);
    THoleDoc::chain({a, b, c});
    clearLinksTo(*d.doc, {b->ID()});
    EXPECT_EQ(a->NextStitchID(), -1);
    EXPECT_EQ(c->PrevStitchID(), -1);
}

// ---- stitches of one paint -------------------------------------------------------------

struct TPaintCase {
    const char* name;
    // Compared with the size of collectStitches. It can exceed the number of pairs returned,
    // because stitches there and back between two holes share one sampled middle.
    size_t stitches;  // drawn, counting both of a pair linked both ways
    // Builds the document; returns the hole pairs whose stitch must show.
    std::function<std::vector<std::pair<THW_Path*, THW_Path*>>(THoleDoc&, TStitchPaintSettings&,
                                                               std::vector<std::pair<THW_Path*, THW_Path*>>&)>
        build;
};

// 10 pixels per mm, holes at y 10 and 20: a stitch's middle is sampled.
QRgb sampleBetween(const QImage& img, const THW_Path* a, const THW_Path* b)
{
    // The middle lies away from the holes, so only thread can colour it. For centres (2, 10) and
    // (6, 10) it is (4, 10), which is read at pixel (40, 100).
    const TPointF m((double(a->StoredCenter().x) + b->StoredCenter().x) / 2,
                    (double(a->StoredCenter().y) + b->StoredCenter().y) / 2);
    return img.pixel(int(std::lround(m.x * 10)), int(std::lround(m.y * 10)));
}

TEST(StitchPaint, ChainsAsTheSwitchesShowThem)
{
    using Pairs = std::vector<std::pair<THW_Path*, THW_Path*>>;
    const TPaintCase cases[] = {
        {"A->B->C, odd off: only B->C", 1,
         [](THoleDoc& d, TStitchPaintSettings& s, Pairs& hidden) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(6, 10);
             THW_Path* c = d.hole(10, 10);
             THoleDoc::chain({a, b, c});
             // Stitches are counted from the start of the chain: a to b is the first and therefore
             // odd, b to c the second.
             s.ShowOdd = false;
             hidden = {{a, b}};
             return Pairs{{b, c}};
         }},
        {"closed A->B->C->A: three stitches", 3,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs&) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(10, 10);
             THW_Path* c = d.hole(6, 20);
             THoleDoc::chain({a, b, c});
             // chain() leaves the ends open, so the closing link is added separately. The walk has
             // no hole without a previous one to start from and must still find all three stitches
             // once.
             THoleDoc::link(c, a);
             return Pairs{{a, b}, {b, c}, {c, a}};
         }},
        {"two holes linked both ways: both stitches", 2,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs&) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(10, 10);
             THoleDoc::link(a, b);
             THoleDoc::link(b, a);
             // One pair is enough here, as both stitches cross the same middle; the count of 2
             // tells them apart.
             return Pairs{{a, b}};
         }},
        {"hidden layer: no stitch from it, the chain goes on", 1,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs& hidden) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(6, 10, 1);
             THW_Path* c = d.hole(10, 10);
             THoleDoc::chain({a, b, c});
             d.doc->setLayerVisible(1, false);
             // A stitch belongs to the hole it leaves. The one from a into the hidden b is drawn,
             // and the one leaving b is not.
             hidden = {{b, c}};
             return Pairs{{a, b}};
         }},
        {"link to a deleted hole ends the chain", 1,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs&) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(6, 10);
             THoleDoc::chain({a, b});
             // 777 is the ID of no shape, so b's next leads nowhere and must not be followed.
             b->setNextStitchID(777);
             return Pairs{{a, b}};
         }},
        {"link to a line ends the chain", 1,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs& hidden) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(6, 10);
             THW_Path* l = d.line(20, 20, 24, 20);
             THoleDoc::chain({a, b});
             // This ID does exist but belongs to a line. Finding the shape is not enough; it has
             // to be a hole.
             b->setNextStitchID(l->ID());
             hidden = {{b, l}};
             return Pairs{{a, b}};
         }},
        {"option off: only from always-show holes", 1,
         [](THoleDoc& d, TStitchPaintSettings& s, Pairs& hidden) {
             THW_Path* a = d.hole(2, 10);
             THW_Path* b = d.hole(6, 10);
             THW_Path* c = d.hole(10, 10);
             THoleDoc::chain({a, b, c});
             // The flag acts on the stitch leaving the hole, not on the one arriving: b to c shows
             // while a to b stays hidden.
             b->setAlwaysShowStitchSimulator(true);
             s.ShowAll = false;
             hidden = {{a, b}};
             return Pairs{{b, c}};
         }},
        {"rho: P->Q->R->P with S after P one-sided", 4,
         [](THoleDoc& d, TStitchPaintSettings&, Pairs&) {
             THW_Path* p = d.hole(2, 10);
             THW_Path* q = d.hole(10, 10);
             THW_Path* r = d.hole(6, 20);
             THW_Path* s = d.hole(14, 20);
             THoleDoc::chain({p, q, r});
             THoleDoc::link(r, p);
             // Set directly on one side, so P keeps Q as its next and the ring of three stays
             // whole. The stitch between S and P is the fourth.
             s->setPrevStitchID(p->ID());
             // S's chain runs back to P: drawn once, and the walk ends.
             return Pairs{{p, q}, {q, r}, {r, p}, {s, p}};
         }},
    };
    for (const TPaintCase& c : cases) {
        THoleDoc d;
        TStitchPaintSettings s;
        s.ShowAll = true;
        std::vector<std::pair<THW_Path*, THW_Path*>> hidden;
        const auto shown = c.build(d, s, hidden);
        // Set after building, so that one colour, found nowhere else in the picture, stands for
        // thread in every case.
        for (THW_Path* h : getAllHoles(*d.doc))
            h->setThreadColor(0xFF2040C0u);

        // At 10 pixels per mm this covers 30 by 30 mm, enough for the farthest shape, whose line
        // ends at (24, 20).
        QImage img(300, 300, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&img);
            TCanvas canvas(painter, img.width(), img.height());
            TViewTransform view;
            view.initViewTransform();
            drawStitchSimulation(canvas, view, *d.doc, s, 3.0f, 1.0f);
        }
        // Checks the collected stitches apart from the picture, which would not reveal one drawn
        // twice.
        EXPECT_EQ(collectStitches(*d.doc, s).size(), c.stitches) << c.name;
        // The colour must match exactly, so the sampled pixel has to be fully covered and not a
        // blended edge.
        for (const auto& [a, b] : shown)
            EXPECT_EQ(sampleBetween(img, a, b), 0xFF2040C0u) << c.name << ": " << a->ID() << "->" << b->ID();
        // Pure white is the fill colour, meaning nothing was drawn at that spot.
        for (const auto& [a, b] : hidden)
            EXPECT_EQ(sampleBetween(img, a, b), 0xFFFFFFFFu) << c.name << ": " << a->ID() << "->" << b->ID();
    }
}

TEST(StitchPaint, ThreadRunsBetweenTheNearestThreadPointsAndCarriesTheHolesColour)
{
    THoleDoc d;
    THW_Path* a = d.hole(0, 0);
    THW_Path* b = d.hole(4, 0);
    THoleDoc::link(a, b);
    // Only a gets a thread colour, so the colour of the stitch tells which of its two holes it was
    // taken from: the one it leaves.
    a->setThreadColor(0xFF112233u);
    // b turned round: its "out" point is the one nearer a.
    b->setStitchIn(P(4.5, 0));
    b->setStitchOut(P(3.5, 0));
    TStitchPaintSettings s;
    s.ShowAll = true;
    s.Arrows = true;
    const std::vector<TStitchLine> st = collectStitches(*d.doc, s);
    ASSERT_EQ(st.size(), 1u);
    // From a's point at 0.5, b's out point at 3.5 is 3 mm away and its in point at 4.5 is 4 mm.
    // The nearer one is used, whichever role it has.
    EXPECT_FLOAT_EQ(st[0].From.x, 0.5f);  // a.out to b.out
    EXPECT_FLOAT_EQ(st[0].To.x, 3.5f);
    EXPECT_EQ(st[0].Color, 0xFF112233u);
    EXPECT_TRUE(st[0].Arrow);
}

}  // namespace
