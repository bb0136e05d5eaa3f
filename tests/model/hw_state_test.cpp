/*
 * Checks the document state from two sides: as an object that hands out ids, owns a shape list and
 * a list of meeting points and reports through callbacks, and as static geometry helpers that work
 * on plain lists of shape pointers. The static helpers get raw pointers while the test keeps the
 * shapes alive; the shape list takes them over by move, and the test then works with the pointer
 * it gets back. Meeting points do not follow a shape by themselves: its old points are removed,
 * the shape is redrawn, then its points are added again. Likewise the id counter catches up with
 * directly added shapes when updateLastId is called.
 */
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_data.h"
#include "model/shape_kind.h"

#include "test_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testshapes::P;
using testshapes::line;
using testshapes::newPath;

}  // namespace

TEST(HWState, StartsWithAnEmptyDocumentItsFirstPrintPageAndNoIds)
{
    // Layer 0 exists before any shape does, and its shown number is one higher than its id. The
    // last id of 0 makes 1 the first id handed out.
    THWState s;
    EXPECT_EQ(s.PathList().Count(), 0);
    EXPECT_EQ(s.PathList().Layers(), std::vector<int>{0});
    EXPECT_EQ(s.PathList().LayerName(0), QStringLiteral("Layer 1"));
    EXPECT_EQ(s.PathList().printPageCount(), 1);
    EXPECT_TRUE(s.Intersections().isEmpty());
    EXPECT_EQ(s.FLastID, 0);
}

TEST(HWState, TranslatorNamesTheLayersOfTheDocumentAndItsSnapshots)
{
    // The Japanese word comes back only if both the key and the language match, so the name
    // expected below also proves that the language given to the constructor reaches the
    // translator.
    THWState s([](const QString& key, const QString& lang) {
        return key == QLatin1String("lblLayerCaption") && lang == QLatin1String("ja") ? QStringLiteral("レイヤー")
                                                                                      : QStringLiteral("Layer");
    }, QStringLiteral("ja"));
    EXPECT_EQ(s.PathList().LayerName(0), QStringLiteral("レイヤー 1"));
    // The snapshot is a separate list, so it must be given both the language and the translator to
    // name its layers alike.
    auto snapshot = s.createShapeList();
    EXPECT_EQ(snapshot->LangID(), QStringLiteral("ja"));
    EXPECT_EQ(snapshot->LayerName(0), QStringLiteral("レイヤー 1"));
}

TEST(HWState, NewIdsCountUpAndFollowTheLoadedDocument)
{
    THWState s;
    EXPECT_EQ(s.getNewID(), 1);
    EXPECT_EQ(s.getNewID(), 2);
    // Adding a shape directly does not go through getNewID, so the counter still stands at 2 here.
    s.PathList().add(newPath(57), 0);
    auto grouped = newPath(3);
    grouped->setGroupID(12);
    s.PathList().add(std::move(grouped), 0);
    s.updateLastId();
    // Shape ids and group ids share one number range: the highest of 57, 3 and 12 is 57, so 58
    // comes next.
    EXPECT_EQ(s.getNewID(), 58);
    auto group = newPath(4);
    // A group id alone can lead: 80 is above the shape id 57, so the next id is 81.
    group->setGroupID(80);
    s.PathList().add(std::move(group), 0);
    s.updateLastId();
    EXPECT_EQ(s.getNewID(), 81);
    s.PathList().clearAll();
    // With no shapes left the counter falls back to 0 instead of keeping the old maximum.
    s.updateLastId();
    EXPECT_EQ(s.getNewID(), 1);
}

TEST(HWState, FindPathByIdReturnsTheFirstWithThatId)
{
    // Two shapes share id 4 on purpose, so that the order of the list decides the result.
    auto a = newPath(4), b = newPath(4), c = newPath(5);
    const std::vector<THW_Path*> paths{a.get(), b.get(), c.get()};
    EXPECT_EQ(THWState::findPathByID(paths, 4), a.get());
    EXPECT_EQ(THWState::findPathByID(paths, 5), c.get());
    EXPECT_EQ(THWState::findPathByID(paths, 6), nullptr);
    EXPECT_EQ(THWState::findPathByID({}, 4), nullptr);
}

TEST(HWState, RoundLinePointsRoundsALineOnly)
{
    auto l = line(1, P(0.00004f, 1.23456f), P(-2.00005f, 7.0f));
    // Coordinates are rounded to four decimals: 0.00004 becomes 0 and 1.23456 becomes 1.2346.
    THWState::roundLinePoints(l.get());
    EXPECT_FLOAT_EQ(l->StartPt().x, 0.0f);
    EXPECT_FLOAT_EQ(l->StartPt().y, 1.2346f);
    EXPECT_FLOAT_EQ(l->EndPt().x, -2.0001f);
    // The outline is redrawn from the rounded ends as well. The long decimals are the nearest
    // float values to 1.2346 and -2.0001, written out with more digits.
    EXPECT_EQ(l->Data().GetPathString(), QStringLiteral("M0,1.23459994792938 L-2.00009989738464,7 "));
    EXPECT_EQ(l->kind(), THW_ShapeKind::Line);

    auto a = newPath(2);
    // The arc has coordinates that rounding would change, 10.00004 among them, so an unchanged
    // start point and path string show that it was left alone.
    a->drawArcPath(P(0.00004f, 0), P(10, 10), P(10.00004f, 0), P(0.00004f, 10), 90);
    const QString before = a->Data().GetPathString();
    THWState::roundLinePoints(a.get());
    EXPECT_TRUE(a->StartPt().exactlyEquals(P(10.00004f, 0)));
    EXPECT_EQ(a->Data().GetPathString(), before);
}

TEST(HWState, BoundaryOfPathsTakesOutlinesOfCurves)
{
    EXPECT_EQ(THWState::calcBoundaryOfPaths({}), TRectF(0, 0, 0, 0));

    // A curve's control points (its ends) are flat; its outline bulges.
    auto b = newPath(1);
    b->drawBezierPath(P(0, 0), P(0, 10), P(10, 10), P(10, 0));
    const TRectF rb = THWState::calcBoundaryOfPaths({b.get()});
    EXPECT_FLOAT_EQ(rb.Left, 0.0f);
    EXPECT_FLOAT_EQ(rb.Top, 0.0f);
    EXPECT_FLOAT_EQ(rb.Right, 10.0f);
    // Halfway along the curve y is 3/8 · 10 + 3/8 · 10 = 7.5, short of the handles at 10 but well
    // beyond the ends at 0.
    EXPECT_NEAR(rb.Bottom, 7.5f, 0.01f);

    auto c = newPath(2);
    // The two sizes are full width and height, so the circle spans 15 to 25 in x and -5 to 5 in y.
    // In the joint box the line gives the left side, the circle the top and right, and the curve
    // the bottom.
    c->drawEllipsePath(P(20, 0), 10, 10);
    auto l = line(3, P(-5, -3), P(0, 1));
    const TRectF r = THWState::calcBoundaryOfPaths({b.get(), c.get(), l.get()});
    EXPECT_FLOAT_EQ(r.Left, -5.0f);
    EXPECT_FLOAT_EQ(r.Top, -5.0f);
    EXPECT_FLOAT_EQ(r.Right, 25.0f);
    EXPECT_NEAR(r.Bottom, 7.5f, 0.01f);
    const TPointF centre = THWState::calcCenterOfPaths({b.get(), c.get(), l.get()});
    // Middle of the joint box, (-5 + 25) / 2 = 10, not a mean of the shapes' own centres.
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
}

namespace {

// The box as it is defined: every control point of each shape, then its
// outline's line and curve points unless it is a line, in that order.
TRectF boxOfEveryPoint(const std::vector<THW_Path*>& paths)
{
    std::vector<TPointF> pts;
    for (THW_Path* p : paths) {
        const TPointFArray cps = p->getControlPoints(false, false, false);
        // A shape without control points is left out altogether, its outline included.
        if (cps.empty())
            continue;
        pts.insert(pts.end(), cps.begin(), cps.end());
        if (p->kind() != THW_ShapeKind::Line)
            for (const TPathPoint& q : p->Data().Points())
                if (q.Kind == TPathPointKind::LineTo || q.Kind == TPathPointKind::CurveTo)
                    pts.push_back(q.Point);
    }
    if (pts.empty())
        return TRectF(0, 0, 0, 0);
    // Starts from the first point rather than from zero, which would pull a box lying away from
    // the origin towards it. Floats widen to double exactly, so the comparisons lose nothing.
    double l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
    for (const TPointF& q : pts) {
        l = std::min(l, double(q.x));
        t = std::min(t, double(q.y));
        r = std::max(r, double(q.x));
        b = std::max(b, double(q.y));
    }
    return TRectF(TPointF(l, t), TPointF(r, b));
}

}  // namespace

TEST(HWState, BoundaryOfPathsOfEveryKindIsTheBoxOfTheirPointsToTheBit)
{
    // Owns the shapes until the test ends; the sets below hold plain pointers into it.
    std::vector<std::unique_ptr<THW_Path>> own;
    auto add = [&](std::unique_ptr<THW_Path> p) { own.push_back(std::move(p)); };
    add(line(1, P(0.1, 0.3), P(7.7, -2.9)));
    // A line of no length, whose box has neither width nor height.
    add(line(2, P(-3.3, 5.1), P(-3.3, 5.1)));
    auto bezier = newPath(3);
    bezier->drawBezierPath(P(1.3, 1.7), P(-4.1, 9.9), P(12.2, 14.4), P(6.6, -0.7));
    add(std::move(bezier));
    auto circle = newPath(4);
    circle->drawEllipsePath(P(20.3, -4.9), 6.1f, 6.1f);
    add(std::move(circle));
    auto oval = newPath(5);
    oval->drawEllipsePath(P(-11.7, 3.3), 9.3f, 2.9f);
    add(std::move(oval));
    auto arc = newPath(6);
    arc->drawArcPath(P(3.0, 3.0), P(4.0, 4.0), P(7.0, 3.0), P(3.0, 7.0), 90.0f);
    add(std::move(arc));
    auto dot = newPath(7);
    dot->drawDotPath(P(31.7, 12.9), 0.6f);
    add(std::move(dot));
    auto hole = newPath(8);
    hole->drawDotPath(P(-21.1, -17.3), 0.4f);
    hole->setKind(THW_ShapeKind::StitchHole);
    add(std::move(hole));
    auto outline = newPath(9);
    // Built point by point in the path data, without any of the draw calls that the other shapes
    // use.
    outline->setKind(THW_ShapeKind::Other);
    outline->Data().MoveTo(P(2.2, 40.1));
    outline->Data().LineTo(P(9.9, 44.4));
    outline->Data().LineTo(P(-1.3, 47.7));
    outline->Data().ClosePath();
    add(std::move(outline));
    std::vector<THW_Path*> all;
    for (const auto& p : own)
        all.push_back(p.get());
    // Each alone, all of them, and every run of three in both orders.
    std::vector<std::vector<THW_Path*>> sets;
    for (THW_Path* p : all)
        sets.push_back({p});
    sets.push_back(all);
    // Nine shapes give seven runs of three. Writing the bound as i + 3 avoids an unsigned
    // subtraction that would wrap for a short list. The reversed runs show that the order of
    // shapes does not change the box.
    for (size_t i = 0; i + 3 <= all.size(); ++i) {
        sets.push_back({all[i], all[i + 1], all[i + 2]});
        sets.push_back({all[i + 2], all[i + 1], all[i]});
    }
    for (const std::vector<THW_Path*>& set : sets) {
        SCOPED_TRACE(set.front()->ID());
        const TRectF expected = boxOfEveryPoint(set);
        const TRectF got = THWState::calcBoundaryOfPaths(set);
        // Compared without a tolerance, since taking minima and maxima of the same points must
        // give identical values.
        EXPECT_TRUE(TPointF(got.Left, got.Top).exactlyEquals(TPointF(expected.Left, expected.Top)));
        EXPECT_TRUE(TPointF(got.Right, got.Bottom).exactlyEquals(TPointF(expected.Right, expected.Bottom)));
        // Taken a shape at a time, the same.
        TPathsBoundary box;
        for (THW_Path* p : set)
            box.add(*p);
        EXPECT_EQ(box.box(), got);
    }
    // The box holds its shapes: not an empty one.
    EXPECT_LT(THWState::calcBoundaryOfPaths(all).Left, -20.0f);
    // The point at y 47.7 belongs to the hand-built outline, so its points must have been counted.
    EXPECT_GT(THWState::calcBoundaryOfPaths(all).Bottom, 47.0f);
}

TEST(HWState, DirectionAndAngle)
{
    struct Case {
        TPointF to;
        TPointF dir;
        float angle;
    };
    // The angle is 0 along +y, 90 towards -x and -90 towards +x; straight against +y it is 180,
    // not -180. Two equal points have no direction and give (0, 1) with angle 0.
    for (const Case& c : {Case{P(0, -5), P(0, -1), 180}, Case{P(5, 0), P(1, 0), -90}, Case{P(0, 5), P(0, 1), 0},
                          Case{P(0, 0), P(0, 1), 0}, Case{P(-5, 0), P(-1, 0), 90}, Case{P(3, 3), P(0.70710678f, 0.70710678f), -45}}) {
        // A start value outside the range of results, so an angle that was never set would show.
        float angle = 999;
        const TPointF d = THWState::calcDirectionAndAngle(P(0, 0), c.to, angle);
        EXPECT_NEAR(d.x, c.dir.x, 1e-6) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(d.y, c.dir.y, 1e-6) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(angle, c.angle, 1e-4) << c.to.x << "," << c.to.y;
    }
}

TEST(HWState, CrossPointOfLines)
{
    TPointF cross = P(-1, -1);
    // The arguments run point, direction, direction, point. Here the line y = 3 meets the upright
    // line x = 7 at (7, 3).
    THWState::calcCrossPointOfLines(P(0, 3), P(1, 0), P(0, 1), P(7, -20), cross);
    EXPECT_NEAR(cross.x, 7.0f, 1e-3);
    EXPECT_NEAR(cross.y, 3.0f, 1e-3);
    // The lines are perpendicular, so the crossing lies 10 · 0.6 = 6 along the first one: 6 ·
    // (0.6, 0.8) = (3.6, 4.8).
    THWState::calcCrossPointOfLines(P(0, 0), P(0.6f, 0.8f), P(-0.8f, 0.6f), P(10, 0), cross);
    EXPECT_NEAR(cross.x, 3.6f, 1e-2);
    EXPECT_NEAR(cross.y, 4.8f, 1e-2);
    // Parallel: untouched.
    TPointF kept = P(-1, -1);
    THWState::calcCrossPointOfLines(P(0, 0), P(1, 0), P(1, 0), P(0, 5), kept);
    EXPECT_TRUE(kept.exactlyEquals(P(-1, -1)));
}

TEST(HWState, LineSegmentUnderAPointIsTheLastShapesOne)
{
    auto a = line(1, P(0, 0), P(10, 0));
    // The same segment as the first line but drawn backwards, so the direction found tells which
    // of the two was hit.
    auto b = line(2, P(10, 0), P(0, 0));
    auto other = newPath(3);
    other->Data().MoveTo(P(0, 5));
    other->Data().LineTo(P(4, 5));
    // A segment of no length in the middle of the outline; the search must get past it to the one
    // from (4, 5) to (4, 9).
    other->Data().LineTo(P(4, 5));
    other->Data().LineTo(P(4, 9));
    TPointF dir;
    THW_Path* hit = nullptr;
    ASSERT_TRUE(THWState::findLineSegmentAt({a.get(), b.get(), other.get()}, P(5, 0), dir, hit));
    EXPECT_EQ(hit, b.get());
    EXPECT_NEAR(dir.x, -1.0f, 1e-6);
    EXPECT_NEAR(dir.y, 0.0f, 1e-6);

    ASSERT_TRUE(THWState::findLineSegmentAt({a.get(), other.get()}, P(4, 7), dir, hit));
    EXPECT_EQ(hit, other.get());
    EXPECT_NEAR(dir.y, 1.0f, 1e-6);

    TPointF keptDir = P(9, 9);
    THW_Path* keptPath = a.get();
    // One unit off both lines is a miss, and a miss leaves both output arguments as the caller set
    // them.
    EXPECT_FALSE(THWState::findLineSegmentAt({a.get(), b.get()}, P(5, 1), keptDir, keptPath));
    EXPECT_TRUE(keptDir.exactlyEquals(P(9, 9)));
    EXPECT_EQ(keptPath, a.get());
}

TEST(HWState, NewShapeFollowsTheToolSequence)
{
    THWState s;
    std::vector<QString> calls;
    s.FOnPushUndoSnapshot = [&] { calls.push_back(QStringLiteral("undo")); };
    s.FOnRepaint = [&] { calls.push_back(QStringLiteral("repaint")); };
    s.FCurrentColor = 0xFFFF0000u;
    s.FCurrentThickness = 2.5f;
    s.FCurrentDash = TStrokeDash::Dot;
    // The new layer gets id 1, so the layer check below can tell it from the default layer 0.
    s.FActiveLayer = s.PathList().addLayer(-1, QString(), true);

    auto a = s.createPath(7);
    a->drawLinePath(P(0, 0), P(10, 10));
    // The list takes the shape over; the returned pointer is what the test uses from here on.
    THW_Path* first = s.addNewShape(std::move(a));
    auto b = s.createPath(7);
    b->drawLinePath(P(0, 10), P(10, 0));
    THW_Path* second = s.addNewShape(std::move(b));

    EXPECT_EQ(first->ID(), 1);
    EXPECT_EQ(second->ID(), 2);
    EXPECT_EQ(second->Color(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(second->Thickness(), 2.5f);
    EXPECT_EQ(second->Dash(), TStrokeDash::Dot);
    EXPECT_EQ(second->PalletIndex(), 7);
    EXPECT_EQ(second->LayerID(), 1);
    // The two diagonals cross at (5, 5), found when the second one is added.
    ASSERT_EQ(s.Intersections().Count(), 1);
    EXPECT_TRUE(s.Intersections()[0]->IsCrossing());
    EXPECT_EQ(calls, (std::vector<QString>{"undo", "repaint", "undo", "repaint"}));
    // The point belongs to both shapes, so it is also found from the first, which was added before
    // the crossing existed.
    EXPECT_EQ(s.getIntersectionsOfPath(first).size(), 1u);
}

TEST(HWState, NoMeetingPointsAreAddedWhileDragging)
{
    THWState s;
    bool dragging = true;
    // Captures the flag by reference, so changing it later changes the answer for the next call.
    s.FIsGeometryBeingDragged = [&] { return dragging; };
    s.PathList().add(line(1, P(0, 0), P(10, 10)), 0);
    // Adding returns the position in the list, which Items turns back into the shape.
    THW_Path* b = s.PathList().Items(s.PathList().add(line(2, P(0, 10), P(10, 0)), 0));
    s.addPathIntersections(s.PathList().shapes(), s.Intersections(), b);
    EXPECT_TRUE(s.Intersections().isEmpty());
    dragging = false;
    s.addPathIntersections(s.PathList().shapes(), s.Intersections(), b);
    EXPECT_EQ(s.Intersections().Count(), 1);
}

TEST(HWState, MovingAShapeRedoesItsMeetingPoints)
{
    THWState s;
    THW_Path* a = s.PathList().Items(s.PathList().add(line(1, P(0, 0), P(10, 10)), 0));
    THW_Path* b = s.PathList().Items(s.PathList().add(line(2, P(0, 10), P(10, 0)), 0));
    THW_Path* c = s.PathList().Items(s.PathList().add(line(3, P(0, 2), P(10, 2)), 0));
    s.recalcIntersections();
    // The diagonals cross at (5, 5), and the third line meets them at (2, 2) and (8, 2).
    ASSERT_EQ(s.Intersections().Count(), 3);

    // Move c below both: its two points go, the crossing of a and b stays.
    THWState::removeIntersectionsOf(s.Intersections(), c);
    EXPECT_EQ(s.Intersections().Count(), 1);
    EXPECT_TRUE(s.getIntersectionsOfPath(c).empty());
    c->drawLinePath(P(0, 20), P(10, 20));
    // The old points were taken out before the redraw, so this adds just what c meets at its new
    // place, which at y = 20 is nothing.
    s.addPathIntersections(s.PathList().shapes(), s.Intersections(), c);
    EXPECT_EQ(s.Intersections().Count(), 1);

    // Back up again, crossing both.
    THWState::removeIntersectionsOf(s.Intersections(), c);
    c->drawLinePath(P(0, 8), P(10, 8));
    s.addPathIntersections(s.PathList().shapes(), s.Intersections(), c);
    EXPECT_EQ(s.Intersections().Count(), 3);
    // Each diagonal has the shared crossing plus its own point on c, (8, 8) for a and (2, 8) for
    // b.
    EXPECT_EQ(s.getIntersectionsOfPath(a).size(), 2u);
    EXPECT_EQ(s.getIntersectionsOfPath(b).size(), 2u);

    THWState::freeIntersectionList(s.Intersections());
    EXPECT_TRUE(s.Intersections().isEmpty());
}

TEST(HWState, RecalcRebuildsShowsRepaintsAndPushesAnUndoSnapshot)
{
    THWState s;
    std::vector<QString> calls;
    s.FOnBusy = [&](bool busy) { calls.push_back(busy ? QStringLiteral("busy") : QStringLiteral("idle")); };
    s.FOnShowIntersections = [&] { calls.push_back(QStringLiteral("show")); };
    s.FOnRepaint = [&] { calls.push_back(QStringLiteral("repaint")); };
    s.FOnPushUndoSnapshot = [&] {
        // Records the number of points at the moment of the call, so "undo1" proves that the list
        // was already rebuilt when the snapshot was pushed.
        calls.push_back(QStringLiteral("undo") + QString::number(s.Intersections().Count()));
    };
    s.PathList().add(line(1, P(0, 0), P(10, 10)), 0);
    s.PathList().add(line(2, P(0, 10), P(10, 0)), 0);
    // A stale point of a shape no longer there is dropped.
    s.Intersections().Add(std::make_unique<TIntersection>(P(1, 1), nullptr, nullptr));
    s.recalcIntersections();
    EXPECT_EQ(s.Intersections().Count(), 1);
    // The busy state spans the whole job, the undo snapshot included, and ends last.
    EXPECT_EQ(calls, (std::vector<QString>{"busy", "show", "repaint", "undo1", "idle"}));
}
