/*
 * Checks how a shape is shifted and how the partner of a dragged curve handle is found. The move
 * tests build single shapes outside any document, shift them by a fixed vector and compare both
 * the defining points and the outline or its box, since the two must stay in step. The handle
 * tests need a shape list, because the search looks through all shapes that meet at the node.
 * There the order of steps matters: each added shape changes which answer is the right one.
 */
#include "canvas/bezier_opponent.h"
#include "model/move_shape.h"

#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// A path that belongs to no list and is owned by the caller, so a move is checked without layers,
// meeting points or undo.
std::unique_ptr<THW_Path> shape()
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
}

void expectPt(const TPointF& a, float x, float y)
{
    EXPECT_NEAR(a.x, x, 1e-4);
    EXPECT_NEAR(a.y, y, 1e-4);
}

TEST(MoveShape, EachKindMovesByItsDefiningPoints)
{
    const TPointF d(3.0f, -2.0f);
    auto line = shape();
    line->drawLinePath(P(0, 0), P(10, 0));
    moveShapeBy(*line, d);
    expectPt(line->StartPt(), 3, -2);
    expectPt(line->EndPt(), 13, -2);
    // The outline has to move together with the stored end points; checking StartPt alone would
    // miss a line that is still drawn at its old place.
    expectPt(line->Data().Point(0).Point, 3, -2);

    auto curve = shape();
    curve->drawBezierPath(P(0, 0), P(1, 5), P(9, 5), P(10, 0));
    // Taken before the move, so that a box left over from the old position shows up as an
    // unchanged left edge.
    const TRectF before = curve->getBoundary(false);
    moveShapeBy(*curve, d);
    expectPt(curve->BezierCp1(), 4, 3);
    expectPt(curve->BezierCp2(), 12, 3);
    EXPECT_NEAR(curve->getBoundary(false).Left, before.Left + 3, 1e-4);

    auto ellipse = shape();
    ellipse->drawEllipsePath(P(5, 5), 10, 4);
    moveShapeBy(*ellipse, d);
    expectPt(ellipse->GetCenter(), 8, 3);
    EXPECT_FLOAT_EQ(ellipse->Width(), 10.0f);
    EXPECT_FLOAT_EQ(ellipse->Height(), 4.0f);

    auto dot = shape();
    dot->drawDotPath(P(1, 1), 0.3f);
    moveShapeBy(*dot, d);
    expectPt(dot->StartPt(), 4, -1);
    // A moved dot keeps its own size.
    EXPECT_FLOAT_EQ(dot->Width(), 0.6f);
    EXPECT_FLOAT_EQ(dot->Height(), 0.6f);

    auto arc = shape();
    arc->drawArcPath(P(0, 0), P(10, 10), P(10, 0), P(0, 10), 90.0f);
    moveShapeBy(*arc, d);
    expectPt(arc->StoredCenter(), 3, -2);
    expectPt(arc->StartPt(), 13, -2);
    expectPt(arc->EndPt(), 3, 8);
    // Centre and both ends shift together, which leaves the sweep as it was.
    EXPECT_FLOAT_EQ(arc->SweepAngle(), 90.0f);

    auto other = shape();
    other->Data().MoveTo(P(0, 0));
    other->Data().LineTo(P(4, 0));
    other->Data().LineTo(P(4, 4));
    // The outline was drawn directly into the data and no end points were set. After the move they
    // must still be its first and last points: (0, 0) becomes (3, -2) and (4, 4) becomes (7, 2).
    other->getBoundary(true);
    moveShapeBy(*other, d);
    expectPt(other->StartPt(), 3, -2);
    expectPt(other->EndPt(), 7, 2);

    auto text = shape();
    // A hand-drawn outline labelled as text, so the test needs no font. The right edge goes from 4
    // to 7.
    text->setKind(THW_ShapeKind::Text);
    text->Data().MoveTo(P(0, 0));
    text->Data().LineTo(P(4, 2));
    text->setStartPt(P(0, 0));
    text->setEndPt(P(4, 2));
    moveShapeBy(*text, d);
    expectPt(text->StartPt(), 3, -2);
    expectPt(text->EndPt(), 7, 0);
    EXPECT_NEAR(text->getBoundary(false).Right, 7.0f, 1e-4);
}

TEST(MoveShape, HolesMoveWithOrWithoutAnIron)
{
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("R"));
    auto hole = shape();
    hole->createStichPath(P(1, 1), false, &iron, 30.0f, 0.0f);
    hole->setKind(THW_ShapeKind::StitchHole);
    const TRectF b0 = hole->getBoundary(false);
    moveShapeBy(*hole, P(2, 0));
    expectPt(hole->StartPt(), 3, 1);
    EXPECT_NEAR(hole->getBoundary(false).Left, b0.Left + 2, 1e-4);
    // A shift does not turn the hole, even though its outline depends on the rotation.
    EXPECT_FLOAT_EQ(hole->Rotation(), 30.0f);

    // A hole without an iron keeps its own outline, which moves along.
    auto bare = shape();
    // A dot relabelled as a hole: it has an outline but no iron from which the shape could be made
    // again, so the existing outline itself has to shift.
    bare->drawDotPath(P(1, 1), 0.5f);
    bare->setKind(THW_ShapeKind::StitchHole);
    const TRectF b1 = bare->getBoundary(false);
    moveShapeBy(*bare, P(0, 5));
    expectPt(bare->StartPt(), 1, 6);
    EXPECT_NEAR(bare->getBoundary(false).Top, b1.Top + 5, 1e-4);
}

TEST(MoveShape, MandalaCentreFollowsOutsideMandalaMode)
{
    auto line = shape();
    line->drawLinePath(P(0, 0), P(10, 0));
    line->setMandalaID(2);
    line->setMandalaCenter(P(50, 50));
    TPointF last;
    TMoveShapeOptions o;
    o.LastMandalaCenter = &last;
    moveShapeBy(*line, P(1, 1), o);
    expectPt(line->MandalaCenter(), 51, 51);
    expectPt(last, 51, 51);
    // Outside the mode the centre follows the shape, (50, 50) to (51, 51), and is also written to
    // LastMandalaCenter. With the mode on, the same move leaves the centre at (51, 51).
    o.MandalaMode = true;
    moveShapeBy(*line, P(1, 1), o);
    expectPt(line->MandalaCenter(), 51, 51);
}

TEST(BezierOpponent, TheOnlyOrTheSelectedCurveAtTheNode)
{
    TShapeList doc;
    auto add = [&](std::unique_ptr<THW_Path> p) {
        THW_Path* raw = p.get();
        doc.add(std::move(p), 0);
        return raw;
    };
    // Both handles lie 3 below the ends and 1 inwards, so a curve is determined by its two ends;
    // which of them is at the node decides the expected handle.
    auto curve = [&](TPointF a, TPointF b) {
        auto p = shape();
        p->drawBezierPath(a, a + P(1, 3), b + P(-1, 3), b);
        return add(std::move(p));
    };
    THW_Path* edited = curve(P(0, 0), P(10, 0));
    THW_Path* next = curve(P(10.004f, 0), P(20, 0));  // equal after rounding to 0.01
    // The last field picks the handle: false is the second control point, whose node is the
    // curve's end, here (10, 0).
    TBezierEditingInfo info{true, edited, false};
    EXPECT_EQ(bezierHandleNode(info), P(10, 0));
    TBezierEditingInfo o = findOpponentAtNode(doc.shapes(), info, false);
    EXPECT_EQ(o.p, next);
    // The neighbour starts at the node, so the handle next to it is its first control point.
    EXPECT_TRUE(o.IsCP1);

    // A second curve there: only a selected one is taken.
    THW_Path* third = curve(P(30, 0), P(10, 0));
    // Now two curves besides the edited one meet at (10, 0) and neither is selected. The choice
    // would be arbitrary, so none is returned.
    EXPECT_EQ(findOpponentAtNode(doc.shapes(), info, false).p, nullptr);
    third->SetSelected(true);
    o = findOpponentAtNode(doc.shapes(), info, false);
    EXPECT_EQ(o.p, third);
    // This curve ends at the node, hence its second handle.
    EXPECT_FALSE(o.IsCP1);

    // Lines only when allowed, and only after the curves.
    auto l = shape();
    l->drawLinePath(P(0, 0), P(-10, 0));
    THW_Path* line = add(std::move(l));
    // The first handle belongs to the start, (0, 0). No other curve is there, just the line, which
    // counts only when the last argument allows lines.
    TBezierEditingInfo atStart{true, edited, true};
    EXPECT_EQ(findOpponentAtNode(doc.shapes(), atStart, false).p, nullptr);
    o = findOpponentAtNode(doc.shapes(), atStart, true);
    EXPECT_EQ(o.p, line);
    EXPECT_FALSE(o.IsCP1);
}

} // namespace
