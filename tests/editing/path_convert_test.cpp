/*
 * Checks the way from path data to single shapes and back, and the search for the closed loop that
 * a piece belongs to. The lower-level functions get their shapes in a vector and hand back new
 * shapes without placing them in the document. The commands work on the document's selection,
 * replace shapes in it and keep its list of meeting points in step. Their tests therefore call
 * settle() once the shapes are set up and before a command runs. Two tests run the same job by two
 * routes and demand the same result in the same order.
 */
#include "canvas/path_convert.h"

#include "editing_test_support.h"
#include "model/geometry.h"
#include "model/path_composition.h"
#include "model/path_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>
#include <stdexcept>
#include <tuple>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The command letters of a path text, one per item ("M L L z").
QString letters(const QString& pathText)
{
    QString out;
    for (QChar c : pathText)
        if (c.isLetter()) {
            if (!out.isEmpty())
                out += QLatin1Char(' ');
            out += c;
        }
    return out;
}

QString lettersOf(const THW_Path& s)
{
    // Raised to upper case so that a close written as "z" and one written as "Z" compare equal.
    return letters(s.Data().GetPathString()).toUpper();
}

// ---- path data to shapes ---------------------------------------------------------------------

struct TSplitCase {
    const char* what;
    const char* path;
    // Applied to each coordinate about the origin. The expected ends below are given after
    // scaling, so "M1,1 L2,1" with factor 2 gives a line from (2,2) to (4,2).
    float factor;
    std::vector<std::pair<THW_ShapeKind, std::pair<TPointF, TPointF>>> shapes;  // kind, start, end
};

TEST(PathDataToShapes, OneShapePerSegmentAndClosingEdges)
{
    // The closing rows belong together. An end exactly at the start adds no shape, since the edge
    // would have no length. An end at (0.1,0.05) is about 0.11 mm away and still gets its own
    // short line. Without that line the separated shapes would not meet exactly at the corner.
    const std::vector<TSplitCase> cases = {
        {"a close draws the edge back",
         "M0,0 L10,0 L10,10 Z",
         1,
         {{THW_ShapeKind::Line, {P(0, 0), P(10, 0)}},
          {THW_ShapeKind::Line, {P(10, 0), P(10, 10)}},
          {THW_ShapeKind::Line, {P(10, 10), P(0, 0)}}}},
        {"a sub-path already back at its start gets no edge",
         "M0,0 L10,0 L10,10 L0,0 Z",
         1,
         {{THW_ShapeKind::Line, {P(0, 0), P(10, 0)}},
          {THW_ShapeKind::Line, {P(10, 0), P(10, 10)}},
          {THW_ShapeKind::Line, {P(10, 10), P(0, 0)}}}},
        {"a first line starts at the origin", "L5,0", 1, {{THW_ShapeKind::Line, {P(0, 0), P(5, 0)}}}},
        {"a second move starts a new chain",
         "M0,0 L1,0 M5,5 L6,5",
         1,
         {{THW_ShapeKind::Line, {P(0, 0), P(1, 0)}}, {THW_ShapeKind::Line, {P(5, 5), P(6, 5)}}}},
        {"factor about the origin", "M1,1 L2,1", 2, {{THW_ShapeKind::Line, {P(2, 2), P(4, 2)}}}},
        {"a curve", "M0,0 C0,10 10,10 10,0", 1, {{THW_ShapeKind::Bezier, {P(0, 0), P(10, 0)}}}},
        {"a gap below 0.2 mm closed across",
         "M0,0 L10,0 L10,10 L0.1,0.05 Z",
         1,
         {{THW_ShapeKind::Line, {P(0, 0), P(10, 0)}},
          {THW_ShapeKind::Line, {P(10, 0), P(10, 10)}},
          {THW_ShapeKind::Line, {P(10, 10), P(0.1, 0.05)}},
          {THW_ShapeKind::Line, {P(0.1, 0.05), P(0, 0)}}}},
        {"moves only", "M1,1 M2,2", 1, {}},
        {"empty", "", 1, {}},
    };
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TEditingDoc d;
        // Path data carries no style of its own, so the new shapes must take colour and thickness
        // from the state's current values. Setting both here makes that visible.
        d.state.FCurrentColor = 0xFF112233u;
        d.state.FCurrentThickness = 0.7f;
        TPathData data;
        data.SetPathString(QString::fromLatin1(c.path));
        std::vector<std::unique_ptr<THW_Path>> out;
        // The 5 is the layer and the 42 the group. Both must come back on each shape below,
        // whichever segment it was made from.
        pathDataToShapes(d.state, 5, data, 42, c.factor, out);
        // Must stop the test on a mismatch: the loop indexes c.shapes with the same i and would
        // run past its end.
        ASSERT_EQ(out.size(), c.shapes.size());
        int lastId = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const THW_Path& s = *out[i];
            EXPECT_EQ(s.kind(), c.shapes[i].first);
            EXPECT_TRUE(isSamePoint(s.StartPt(), c.shapes[i].second.first, 1e-4f)) << i;
            EXPECT_TRUE(isSamePoint(s.EndPt(), c.shapes[i].second.second, 1e-4f)) << i;
            EXPECT_EQ(s.GroupID(), 42);
            EXPECT_EQ(s.PalletIndex(), 5);
            EXPECT_EQ(s.Color(), 0xFF112233u);
            EXPECT_FLOAT_EQ(s.Thickness(), 0.7f);
            // Starting from 0 and demanding a strict rise also shows that ids are positive and
            // that none is given twice.
            EXPECT_GT(s.ID(), lastId);  // new ids in the order met
            lastId = s.ID();
        }
    }
}

TEST(PathDataToShapes, CurveControlPointsAndATruncatedCurve)
{
    TEditingDoc d;
    TPathData data;
    data.MoveTo(P(0, 0));
    data.CurveTo(P(1, 2), P(3, 4), P(5, 0));
    std::vector<std::unique_ptr<THW_Path>> out;
    // The factor has to reach the control points as well as the ends, otherwise the curve would
    // change its form: (1,2) must become (2,4).
    pathDataToShapes(d.state, 0, data, 0, 2.0f, out);
    ASSERT_EQ(out.size(), 1u);
    // An exact comparison is possible because doubling small whole numbers brings in no rounding
    // error.
    EXPECT_TRUE(out[0]->BezierCp1().exactlyEquals(P(2, 4)));
    EXPECT_TRUE(out[0]->BezierCp2().exactlyEquals(P(6, 8)));
    EXPECT_TRUE(out[0]->EndPt().exactlyEquals(P(10, 0)));

    // Truncated path text is refused before any shape is made from it.
    TPathData truncated;
    // A cubic curve needs three points and this text gives one.
    EXPECT_THROW(truncated.SetPathString(QStringLiteral("M0,0 L1,0 C2,2")), std::invalid_argument);
    out.clear();
    // The text began with a valid line from (0,0) to (1,0). An empty result shows that the failed
    // call left no half-read segments behind in the data.
    pathDataToShapes(d.state, 0, truncated, 0, 1.0f, out);
    EXPECT_TRUE(out.empty());
}

// ---- chains and the closed loop --------------------------------------------------------------

TEST(ConvertShapesToPath, ClosedRectangleIsOneClosedSubPath)
{
    TEditingDoc d;
    std::vector<THW_Path*> shapes = {d.line(0, 0, 40, 0), d.line(40, 0, 40, 20), d.line(40, 20, 0, 20),
                                     d.line(0, 20, 0, 0)};
    // convertShapesToPath takes the vector by reference and may reorder it or drop entries, so the
    // original list is kept for the checks below.
    const std::vector<THW_Path*> all = shapes;
    auto joined = convertShapesToPath(d.state, 3, d.doc().shapes(), shapes, false, true);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->kind(), THW_ShapeKind::Other);
    // The fourth line already draws the edge back to the start, and the Z then marks the sub-path
    // as closed. A chain that merely ended at its start would have no Z.
    EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L L L L Z"));
    EXPECT_EQ(shapes.size(), 4u);
    // Membership is checked and not order, because the call may rearrange the vector while it
    // builds the chains.
    for (THW_Path* s : all)
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), s), shapes.end());
    const TRectF box = joined->getBoundary(false);
    EXPECT_NEAR(box.Left, 0, 1e-4);
    EXPECT_NEAR(box.Right, 40, 1e-4);
    EXPECT_NEAR(box.Bottom, 20, 1e-4);
    EXPECT_EQ(joined->PalletIndex(), 3);
    // The outline gets a new id, higher than that of the last line made, and does not take over
    // one of the ids it was joined from.
    EXPECT_GT(joined->ID(), all.back()->ID());
}

TEST(ConvertShapesToPath, ChainsGapsStylesReversalAndLeftOutKinds)
{
    {
        SCOPED_TRACE("drawn in any order and direction: one sub-path, reversed where needed");
        TEditingDoc d;
        // The first line runs from (10,0) to the right, and the second also starts at (10,0) but
        // runs left. The chain must therefore begin at the second line's far end and read it
        // backwards: (0,0), (10,0), (20,0), (20,10).
        std::vector<THW_Path*> shapes = {d.line(10, 0, 20, 0), d.line(10, 0, 0, 0), d.line(20, 0, 20, 10)};
        auto joined = convertShapesToPath(d.state, 0, d.doc().shapes(), shapes, false, true);
        ASSERT_TRUE(joined);
        EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L L L"));
        // The letters alone would not show a line taken in the wrong direction, so the first and
        // last points are checked too.
        const auto& pts = joined->Data().Points();
        EXPECT_TRUE(isSamePoint(pts.front().Point, P(0, 0), 1e-4f));
        EXPECT_TRUE(isSamePoint(pts.back().Point, P(20, 10), 1e-4f));
    }
    {
        SCOPED_TRACE("a gap of 0.25 mm parts the chain");
        TEditingDoc d;
        std::vector<THW_Path*> shapes = {d.line(0, 0, 10, 0), d.line(10.25, 0, 20, 0)};
        auto joined = convertShapesToPath(d.state, 0, d.doc().shapes(), shapes, false, true);
        ASSERT_TRUE(joined);
        EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L M L"));
    }
    {
        SCOPED_TRACE("walking back stops at another style; walking on does not");
        TEditingDoc d;
        THW_Path* red = d.line(0, 0, 10, 0);
        red->setColor(0xFFFF0000u);
        THW_Path* plain = d.line(10, 0, 20, 0);
        // The order in this vector decides where a chain starts growing, not the order in the
        // document, where red comes first.
        std::vector<THW_Path*> shapes = {plain, red};
        auto joined = convertShapesToPath(d.state, 0, d.doc().shapes(), shapes, false, true);
        ASSERT_TRUE(joined);
        // From `plain` the walk back stops at `red`: two sub-paths.
        EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L M L"));
        // The same two lines with red first. The chain now reaches plain by walking on from its
        // end, where the other colour does not stop it. A new vector is used because the call
        // above may have changed the other one.
        std::vector<THW_Path*> again = {red, plain};
        auto forward = convertShapesToPath(d.state, 0, d.doc().shapes(), again, false, true);
        EXPECT_EQ(lettersOf(*forward), QStringLiteral("M L L"));
    }
    {
        SCOPED_TRACE("free outlines and dimension lines stay out; a circle is its own closed item");
        TEditingDoc d;
        THW_Path* dim = d.line(0, 30, 10, 30);
        // The shape keeps its kind Line, so it is this flag and not the kind that keeps it out of
        // the outline.
        dim->setIsDimensionLine(true);
        auto other = d.state.createPath(0);
        other->Data().SetPathString(QStringLiteral("M0,0 L1,1"));
        THW_Path* free = d.add(std::move(other));
        THW_Path* circle = d.circle(50, 50, 20);
        THW_Path* line = d.line(0, 0, 5, 0);
        std::vector<THW_Path*> shapes = {dim, free, circle, line};
        auto joined = convertShapesToPath(d.state, 0, d.doc().shapes(), shapes, false, true);
        ASSERT_TRUE(joined);
        // The vector comes back holding just what was joined, so a caller can tell which originals
        // the outline replaces and which must stay.
        EXPECT_EQ(shapes, (std::vector<THW_Path*>{circle, line}));
        // The circle becomes four curves and a close, and the line follows after a move of its
        // own.
        EXPECT_EQ(lettersOf(*joined), QStringLiteral("M C C C C Z M L"));
    }
    {
        SCOPED_TRACE("groups are chained on their own, in order of first appearance");
        TEditingDoc d;
        THW_Path* a = d.line(0, 0, 10, 0);
        THW_Path* b = d.line(10, 0, 20, 0);
        THW_Path* c = d.line(20, 0, 30, 0);
        // The three lines touch end to end and differ just in this group. It is what keeps them
        // from becoming one chain, M L L L.
        b->setGroupID(900);
        std::vector<THW_Path*> shapes = {a, b, c};
        auto joined = convertShapesToPath(d.state, 0, d.doc().shapes(), shapes, true, true);
        ASSERT_TRUE(joined);
        // The grouped line comes out ahead of the two without a group, although a was passed in
        // first.
        EXPECT_EQ(shapes.front(), b);
        // b alone; a and c do not touch.
        EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L M L M L"));
        // The left edge at 0 can come from a alone, since b begins at 10. So a is in the outline
        // although its sub-path is not the first.
        EXPECT_NEAR(joined->getBoundary(false).Left, 0, 1e-4);
    }
    {
        TEditingDoc d;
        std::vector<THW_Path*> none;
        // With nothing to join the result is a null pointer, not an outline without points, so
        // callers have to test it before use.
        EXPECT_FALSE(convertShapesToPath(d.state, 0, d.doc().shapes(), none, false, true));
    }
}

TEST(ClosedLoop, TriangleOpenChainAndAFourthLineAtACorner)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(10, 0, 0, 10);
    THW_Path* c = d.line(0, 10, 0.05, 0);  // within 0.1 of the first corner
    // The search starts in the middle of the drawing order, and the shape asked for still comes
    // first in the result.
    std::vector<THW_Path*> loop = getClosedLoopOf(d.doc().shapes(), b);
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_EQ(loop.front(), b);
    for (THW_Path* s : {a, b, c})
        EXPECT_NE(std::find(loop.begin(), loop.end(), s), loop.end());

    // Three ends now meet at (10,0). The way on is no longer unique there, so the answer is no
    // loop at all and not one of the possible choices.
    THW_Path* spur = d.line(10, 0, 20, 0);
    EXPECT_TRUE(getClosedLoopOf(d.doc().shapes(), a).empty());
    (void)spur;

    TEditingDoc open;
    THW_Path* o1 = open.line(0, 0, 10, 0);
    open.line(10, 0, 10, 10);
    // Just one end lies at (0,0), so the chain is open and the result is empty. A partial chain is
    // not returned.
    EXPECT_TRUE(getClosedLoopOf(open.doc().shapes(), o1).empty());
    // A text has no ends that other pieces could join, so asking for its loop gives an empty
    // result too.
    THW_Path* t = open.text(0, 0);
    EXPECT_TRUE(getClosedLoopOf(open.doc().shapes(), t).empty());
}

// The loop as found by a walk over the whole document at every junction.
std::vector<THW_Path*> closedLoopByWalks(const std::vector<THW_Path*>& document, THW_Path* shape)
{
    // Just these three kinds can be links of a loop. Other shapes are passed over even if they lie
    // right at a junction.
    auto piece = [](const THW_Path* s) {
        return isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Arc);
    };
    auto rounded = [](const TPointF& p) { return std::pair(roundToHundredths(p.x), roundToHundredths(p.y)); };
    std::vector<THW_Path*> result{shape};
    // Both ends are queued, so the walk runs round the loop in both directions at once and the two
    // sides meet about opposite the start.
    std::vector<TPointF> open{shape->StartPt(), shape->EndPt()};
    while (!open.empty()) {
        // Taking from the front makes the walk breadth-first and adds pieces from the two sides in
        // turn. This fixes the order of the result, which the test compares as well.
        const TPointF p = open.front();
        open.erase(open.begin());
        std::vector<THW_Path*> at;
        for (THW_Path* s : document) {
            if (!piece(s))
                continue;
            // The two ends are tested separately, so a curve that ends where it starts counts
            // twice at that point and makes up a loop by itself.
            if (calcDistance(p, s->StartPt()) <= 0.1f)
                at.push_back(s);
            if (calcDistance(p, s->EndPt()) <= 0.1f)
                at.push_back(s);
        }
        // The piece just walked is counted here as well, so two means exactly one neighbour. One
        // would be an open end and three or more a branch, and either of them ends the search with
        // nothing.
        if (at.size() != 2)
            return {};
        for (THW_Path* s : at) {
            if (std::find(result.begin(), result.end(), s) != result.end())
                continue;
            // The end at this junction is recognised by its value in hundredths of a millimetre,
            // and the far end is queued. Across a gap of 0.09 the near end rounds differently and
            // is queued too. That second visit finds pieces already in the result and adds
            // nothing.
            for (const TPointF& e : {s->StartPt(), s->EndPt()})
                if (rounded(e) != rounded(p))
                    open.push_back(e);
            result.push_back(s);
        }
    }
    return result;
}

// A long outline among many other shapes: every junction is found however
// far round the loop it lies (by a walk, or through the document's index),
// the gap counts the same there, and a third piece at a junction far round
// it still breaks the loop.
TEST(ClosedLoop, ALongOutlineIsFoundWholeAndBrokenWhereverAJunctionFails)
{
    struct Row {
        const char* name;
        double lastGap;   // how far the last piece's end stops short of the first's start
        int spurAt;       // a piece sticking out at this corner (-1: none)
        size_t expected;  // shapes in the loop (0: none)
    };
    // The gaps of 0.09 and 0.11 lie on either side of the 0.1 mm limit. The walk goes both ways
    // from corner 0, so corner 401 is reached backwards after 199 steps, while corners 1 and 13
    // are met early on. The search has to notice a branch near the start as well as one far round.
    const Row rows[] = {
        {"closed", 0.0, -1, 600},
        {"ends 0.09 mm apart", 0.09, -1, 600},
        {"ends 0.11 mm apart", 0.11, -1, 0},
        {"a spur at the second corner", 0.0, 1, 0},
        {"a spur far round the loop", 0.0, 401, 0},
        {"a spur at the fourteenth corner", 0.0, 13, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TEditingDoc d;
        // Short strokes all over, none touching the outline.
        for (int i = 0; i < 2000; ++i)
            d.line(float(300 + (i % 50) * 3), float((i / 50) * 3), float(301 + (i % 50) * 3), float((i / 50) * 3 + 1));
        // A 600-gon of radius 100 mm about (0, 0).
        constexpr int n = 600;
        // k % n makes corner(600) the very same value as corner(0), so without a gap the outline
        // closes exactly. The sides are about 1.05 mm long, well over the 0.1 mm limit, so
        // neighbouring corners are not mistaken for one junction.
        auto corner = [](int k) {
            const double a = 2.0 * M_PI * double(k % n) / double(n);
            return TPointF(100.0 * std::cos(a), 100.0 * std::sin(a));
        };
        std::vector<THW_Path*> outline;
        for (int k = 0; k < n; ++k) {
            TPointF b = corner(k + 1);
            // The end of the last piece is shifted and its neighbours keep their places: a gap of
            // 0.09 ends it at (100,-0.09) and not at (100,0).
            if (k == n - 1)
                b = TPointF(double(b.x), double(b.y) - r.lastGap);
            outline.push_back(d.line(corner(k).x, corner(k).y, b.x, b.y));
        }
        // The spur's near end lies exactly on the corner and makes a third end there. Its other
        // end lies about 7 mm away, clear of the outline's junctions.
        if (r.spurAt >= 0)
            d.line(corner(r.spurAt).x, corner(r.spurAt).y, corner(r.spurAt).x + 5.0f, corner(r.spurAt).y + 5.0f);
        const std::vector<THW_Path*> loop = getClosedLoopOf(d.doc().shapes(), outline[0]);
        ASSERT_EQ(loop.size(), r.expected);
        // Found through the document's index of shapes: the same loop.
        EXPECT_EQ(getClosedLoopOf(d.doc().shapes(), outline[0], &d.doc()), loop);
        // For the broken rows the two searches have by now agreed on an empty result, and
        // loop.front() would be undefined on it.
        if (r.expected == 0)
            continue;
        EXPECT_EQ(loop.front(), outline[0]);
        // Comparing as sets shows first that no piece is missing or foreign. The comparison below
        // adds the order.
        EXPECT_EQ(std::set<THW_Path*>(loop.begin(), loop.end()), std::set<THW_Path*>(outline.begin(), outline.end()));
        // In the order a walk over the whole document per junction gives.
        EXPECT_EQ(loop, closedLoopByWalks(d.doc().shapes(), outline[0]));
    }
}

// ---- the commands ----------------------------------------------------------------------------

// A zig-zag outline over a few lines and a circle, some parts touching end to
// end, some crossing each other and the shapes that were there.
void buildZigZagOverShapes(TEditingDoc& d)
{
    // Both horizontal lines cut through the strokes of the zig-zag, which run between y 0 and 20,
    // and the upright at x 50 crosses it too. The parts will thus meet old shapes and not just
    // each other.
    d.line(0, 5, 100, 5);
    d.line(0, 15, 100, 15);
    d.line(50, -10, 50, 40);
    d.circle(30, 10, 16);
    d.line(200, 200, 210, 200);  // far away: meets nothing
    std::unique_ptr<THW_Path> outline = makeFreeOutline(
        d.state, 0, QStringLiteral("M0,0 L10,20 L20,0 L30,20 L40,0 L60,20 L20,10 L80,0 Q90,30 95,0 C100,10 60,30 5,0"),
        false);
    // Nothing else is selected, so separating takes this outline apart and leaves the five shapes
    // before it as they are.
    outline->setSelected(true);
    d.add(std::move(outline));
    d.settle();
}

struct TMeetingRecord {
    // Shapes are recorded by their place in the document and not by pointer, because the two
    // documents compared hold different objects.
    int index1, index2;
    double x, y;
    bool crossing;
    // The defaulted comparison tests the coordinates for exact equality, so the two routes must
    // give the same numbers and not just nearby ones.
    bool operator==(const TMeetingRecord&) const = default;
};

// Keeps the order of the state's list, so that a comparison of two results also catches points
// found in a different sequence.
std::vector<TMeetingRecord> meetingRecords(TEditingDoc& d)
{
    std::vector<TMeetingRecord> out;
    for (const TIntersection* it : d.state.Intersections())
        out.push_back({d.doc().indexOf(it->Path1()), d.doc().indexOf(it->Path2()), double(it->Point().x),
                       double(it->Point().y), it->IsCrossing()});
    return out;
}

TEST(ConvertCommands, SeparatedPartsMeetAsIfAddedOneByOne)
{
    // Without a placing step the parts' meeting points are found in one
    // pass; with one (the mandala route) part by part. Both lists agree,
    // point for point and in order.
    TEditingDoc batched, oneByOne;
    buildZigZagOverShapes(batched);
    buildZigZagOverShapes(oneByOne);
    EXPECT_EQ(separateSelectedTemplates(batched.state, 0), 1);
    // The callback does nothing. Its mere presence selects the part-by-part route, so the two
    // documents differ in the route and not in the shapes.
    EXPECT_EQ(separateSelectedTemplates(oneByOne.state, 0, [](THW_Path*) {}), 1);
    ASSERT_EQ(batched.doc().Count(), oneByOne.doc().Count());
    // Five shapes were there before and the outline has nine segments, which makes 14. The return
    // value of 1 above counts outlines taken apart, not parts made.
    ASSERT_GT(batched.doc().Count(), 12);
    const std::vector<TMeetingRecord> a = meetingRecords(batched);
    const std::vector<TMeetingRecord> b = meetingRecords(oneByOne);
    // Makes sure that the comparison below has real content: two empty lists would be equal as
    // well.
    EXPECT_GT(a.size(), 20u);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(meetingPointsNameLiveShapes(batched.state));

    // The same set as a rebuild of the whole document finds.
    TIntersections rebuilt;
    rebuildIntersections(batched.doc(), rebuilt);
    // A rebuild may name the two shapes of a meeting point the other way round and may differ in
    // the last digits. The key therefore sorts the pair and rounds the point to hundredths.
    auto key = [&](const TIntersection* it) {
        const int i = batched.doc().indexOf(it->Path1()), j = batched.doc().indexOf(it->Path2());
        return std::make_tuple(std::min(i, j), std::max(i, j), qRound(it->Point().x * 100), qRound(it->Point().y * 100));
    };
    // Sets leave out the order and repeated entries, so this comparison asks just whether both
    // find the same places.
    std::set<std::tuple<int, int, int, int>> mine, all;
    for (const TIntersection* it : batched.state.Intersections())
        mine.insert(key(it));
    for (const TIntersection* it : rebuilt)
        all.insert(key(it));
    EXPECT_EQ(mine, all);
}

TEST(ConvertCommands, ConvertKeepSeparateRoundTrip)
{
    TEditingDoc d;
    for (THW_Path* s : {d.line(0, 0, 40, 0), d.line(40, 0, 40, 20), d.line(40, 20, 0, 20), d.line(0, 20, 0, 0)})
        s->setSelected(true);
    d.settle();

    // Keeping the originals: four lines and the new outline.
    THW_Path* copy = convertSelectionToPath(d.state, 0, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(d.doc().Count(), 5);
    EXPECT_TRUE(copy->Selected());
    EXPECT_EQ(lettersOf(*copy), QStringLiteral("M L L L L Z"));
    // The outline is taken out again so that the next conversion starts from the four lines alone
    // and the count of 1 below has one meaning.
    d.doc().remove(copy);

    for (THW_Path* s : d.doc().shapes())
        s->setSelected(s->kind() == THW_ShapeKind::Line);
    THW_Path* joined = convertSelectionToPath(d.state, 0, false);
    ASSERT_TRUE(joined);
    ASSERT_EQ(d.doc().Count(), 1);
    EXPECT_EQ(d.doc().First(), joined);
    // The joined lines are gone from the document. A meeting point that still named one of them
    // would lead later code to a shape that no longer exists.
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));

    // Taken apart again: four lines, the closing edge included.
    EXPECT_EQ(separateSelectedTemplates(d.state, 0), 1);
    ASSERT_EQ(d.doc().Count(), 4);
    double length = 0;
    for (THW_Path* s : d.doc().shapes()) {
        EXPECT_EQ(s->kind(), THW_ShapeKind::Line);
        EXPECT_TRUE(s->Selected());
        length += calcDistance(s->StartPt(), s->EndPt());
    }
    // The perimeter is 40 + 20 + 40 + 20. A closing edge made twice or left out would change this
    // sum.
    EXPECT_NEAR(length, 120.0, 1e-3);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
    // The four corners meet again.
    EXPECT_EQ(getClosedLoopOf(d.doc().shapes(), d.doc().First()).size(), 4u);

    // Nothing selected: nothing happens.
    for (THW_Path* s : d.doc().shapes())
        s->setSelected(false);
    // A null result and a count of 0 tell the caller that nothing was done, and the document keeps
    // its four lines.
    EXPECT_FALSE(convertSelectionToPath(d.state, 0, false));
    EXPECT_EQ(separateSelectedTemplates(d.state, 0), 0);
    EXPECT_EQ(d.doc().Count(), 4);
}

TEST(ConvertCommands, StitchingHolesStayOutAndMandalaSetsGoWhole)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* m1 = d.line(0, 5, 10, 5);
    THW_Path* m2 = d.line(0, 7, 10, 7);
    // A shared id above 0 makes m1 and m2 one set, although they were drawn as separate lines.
    m1->setMandalaID(9);
    m2->setMandalaID(9);
    auto hole = d.state.createPath(0);
    hole->drawDotPath(P(3, 3), 0.5f);
    hole->setKind(THW_ShapeKind::StitchHole);
    THW_Path* h = d.add(std::move(hole));
    // The hole is selected with the rest, so it has to be left out by its kind and not because it
    // was missing from the selection.
    for (THW_Path* s : {a, m1, m2, h})
        s->setSelected(true);
    d.settle();
    THW_Path* joined = convertSelectionToPath(d.state, 0, false);
    ASSERT_TRUE(joined);
    // The hole stays; the set went in once (its first item) and left whole.
    EXPECT_EQ(d.doc().Count(), 2);
    EXPECT_TRUE(d.doc().contains(h));
    // Two sub-paths: one for a and one for the first line of the set. If both lines of the set had
    // gone in, there would be a third.
    EXPECT_EQ(lettersOf(*joined), QStringLiteral("M L M L"));
}

}  // namespace
