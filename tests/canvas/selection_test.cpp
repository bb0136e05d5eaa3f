/*
 * Checks how shapes are listed, counted, measured, picked and deselected. The fixture owns the
 * shape list and the palette and hands both to the functions through TSelectionEnv, together with
 * the active layer. The selection itself is a flag on each shape, so it outlives a call, and tests
 * that run several picks clear it in between. Several tests check the returned shapes and the
 * flags separately, because a function may report one thing and leave another selected.
 */
#include "canvas/selection.h"

#include "canvas/hit_test.h"
#include "canvas_test_shapes.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

namespace {

// Builds a hole as a small dot on the stitching hole palette entry and then gives it the
// StitchHole kind. The raw pointer is taken before the move, since p is empty afterwards; the
// document owns the shape.
THW_Path* addHole(TShapeList& doc, TPointF c, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(kStitchingHolePallet, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, 0);
    p->drawDotPath(c, 0.3f);
    p->setKind(THW_ShapeKind::StitchHole);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// Gives each test a fresh document, palette and environment. env holds the addresses of doc and
// pal, so the three must live together. Layer 0 is the active one, and layer1 is a second visible
// layer.
class Selection : public ::testing::Test {
protected:
    TShapeList doc;
    TLinePalette pal;
    TSelectionEnv env;
    int layer1 = 0;

    void SetUp() override
    {
        layer1 = doc.addLayer(-1, QString(), true);
        env.PathList = &doc;
        env.Pallets = &pal;
        env.FActiveLayer = 0;
    }
    // Reads the flags back in document order, whatever a pick function returned.
    std::vector<THW_Path*> selected() const
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc.shapes())
            if (s->Selected())
                r.push_back(s);
        return r;
    }
};

TEST_F(Selection, OneShapePerMandalaSetButEveryItemCounted)
{
    std::vector<THW_Path*> set;
    for (int i = 0; i < 8; ++i) {
        THW_Path* s = addLine(doc, Pt(i, 0), Pt(i, 5));
        s->setMandalaID(7);
        s->SetSelected(true);
        set.push_back(s);
    }
    THW_Path* plain = addLine(doc, Pt(20, 0), Pt(30, 0));
    plain->SetSelected(true);
    addLine(doc, Pt(40, 0), Pt(50, 0));  // not selected

    // Starts at -1 so that the check also proves the count was written. The set of eight and the
    // single line give two entries, the set being represented by its first member, but a count of
    // 8 + 1 = 9.
    int count = -1;
    const auto sel = getSelectedPaths(doc.shapes(), false, false, count);
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[0], set[0]);
    EXPECT_EQ(sel[1], plain);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(countSelectedPaths(doc.shapes(), false, false), 9);
}

TEST_F(Selection, ALeftOutDotOrHoleDoesNotTakeItsSetsPlace)
{
    THW_Path* dot = addDot(doc, Pt(0, 0));
    THW_Path* hole = addHole(doc, Pt(1, 0));
    THW_Path* line = addLine(doc, Pt(2, 0), Pt(3, 0));
    THW_Path* line2 = addLine(doc, Pt(4, 0), Pt(5, 0));
    for (THW_Path* s : {dot, hole, line, line2}) {
        s->setMandalaID(3);
        s->SetSelected(true);
    }
    int count = 0;
    // The first flag leaves out dots and the second leaves out holes. The set is then represented
    // by its first member that remains: the line here, the hole or the dot in the calls below.
    auto sel = getSelectedPaths(doc.shapes(), true, true, count);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0], line);
    // This count still includes the left-out dot and hole. countSelectedPaths, below, applies the
    // flags to its count and gives 2 for the same arguments.
    EXPECT_EQ(count, 4);
    sel = getSelectedPaths(doc.shapes(), true, false, count);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0], hole);
    sel = getSelectedPaths(doc.shapes(), false, false, count);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0], dot);
    EXPECT_EQ(countSelectedPaths(doc.shapes(), true, true), 2);
    EXPECT_EQ(countSelectedPaths(doc.shapes(), true, false), 3);
}

TEST_F(Selection, CountsByTypeAndBounds)
{
    THW_Path* a = addLine(doc, Pt(10, 20), Pt(30, 25));
    THW_Path* c = addCircle(doc, Pt(50, 50), 10);
    addLine(doc, Pt(-100, -100), Pt(200, 200));  // unselected, outside the box
    // Filled with odd values so that the next checks can tell an untouched box from one reset to
    // zero.
    TRectF bounds(1, 2, 3, 4);
    EXPECT_EQ(calcSelectionBounds(doc.shapes(), bounds), 0);
    EXPECT_EQ(bounds.Left, 1.0f);  // left as it was
    int n = -1;
    // The result says whether any were found; the count is set to 0 even when it is false.
    EXPECT_FALSE(countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Line, n));
    EXPECT_EQ(n, 0);

    a->SetSelected(true);
    c->SetSelected(true);
    EXPECT_EQ(calcSelectionBounds(doc.shapes(), bounds), 2);
    // The line spans 10 to 30 by 20 to 25 and the circle 45 to 55 both ways, so the joint box runs
    // from (10, 20) to (55, 55).
    EXPECT_NEAR(bounds.Left, 10.0f, 1e-4);
    EXPECT_NEAR(bounds.Top, 20.0f, 1e-4);
    EXPECT_NEAR(bounds.Right, 55.0f, 1e-3);
    EXPECT_NEAR(bounds.Bottom, 55.0f, 1e-3);
    EXPECT_TRUE(countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Line, n));
    EXPECT_EQ(n, 1);
    // A circle is stored as an Ellipse, so it is counted under that kind.
    EXPECT_TRUE(countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Ellipse, n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Arc, n));
}

TEST_F(Selection, SelectAllTakesTheActiveVisibleLayerAndVisibleEntriesOnly)
{
    THW_Path* shown = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* hiddenEntry = addLine(doc, Pt(0, 1), Pt(10, 1));
    hiddenEntry->setPalletIndex(4);
    // Visibility belongs to the palette entry, so hiding entry 4 takes out the shape that uses it
    // without touching the shape.
    pal.at(4)->setIsVisible(false);
    THW_Path* otherLayer = addLine(doc, Pt(0, 2), Pt(10, 2), layer1);
    THW_Path* hole = addHole(doc, Pt(5, 5));
    const auto picked = selectAllShapes(env);
    EXPECT_EQ(picked, (std::vector<THW_Path*>{shown, hole}));
    EXPECT_FALSE(hiddenEntry->Selected());
    EXPECT_FALSE(otherLayer->Selected());

    // The active layer hidden: nothing at all.
    for (THW_Path* s : doc.shapes())
        s->SetSelected(false);
    // The flags were cleared first, because shapes picked by the earlier call would otherwise
    // still show up in selected().
    doc.setLayerVisible(0, false);
    EXPECT_TRUE(selectAllShapes(env).empty());
    EXPECT_TRUE(selected().empty());

    // Another layer made active: only its shapes.
    env.FActiveLayer = layer1;
    EXPECT_EQ(selectAllShapes(env), (std::vector<THW_Path*>{otherLayer}));
}

TEST_F(Selection, RangeTakesOnlyWhollyEnclosedShapes)
{
    THW_Path* circle = addCircle(doc, Pt(50, 50), 20);  // box 40..60
    THW_Path* line = addLine(doc, Pt(10, 10), Pt(20, 10));
    // Half of the circle: nothing of it.
    auto picked = selectShapesInRange(env, Pt(30, 30), Pt(50, 70), false, false);
    EXPECT_TRUE(picked.empty());
    EXPECT_FALSE(circle->Selected());
    // Corners in any order; borders count.
    picked = selectShapesInRange(env, Pt(60.01, 60.01), Pt(39.99, 39.99), false, false);
    EXPECT_EQ(picked, (std::vector<THW_Path*>{circle}));
    EXPECT_TRUE(circle->Selected());
    EXPECT_FALSE(line->Selected());
    // A rectangle with no height still encloses the flat line, because its box touches the borders
    // exactly. The circle is still selected from the previous pick but lies outside, so it is not
    // reported.
    picked = selectShapesInRange(env, Pt(10, 10), Pt(20, 10), false, false);
    EXPECT_EQ(picked, (std::vector<THW_Path*>{line}));
}

TEST_F(Selection, RangeRulesForHolesLayersEntriesAndLeather)
{
    THW_Path* outline = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* hole = addHole(doc, Pt(5, 0.5));
    THW_Path* otherOutline = addLine(doc, Pt(0, 2), Pt(10, 2), layer1);
    THW_Path* otherHole = addHole(doc, Pt(5, 2.5), layer1);
    THW_Path* hidden = addLine(doc, Pt(0, 3), Pt(10, 3));
    hidden->setPalletIndex(9);
    pal.at(9)->setIsVisible(false);
    THW_Path* leather = addLine(doc, Pt(0, 4), Pt(10, 4));
    leather->setPalletIndex(9);
    // The catalogue ID is what sets this line apart from the hidden one: both use the invisible
    // entry 9, yet this one can be picked without Alt.
    leather->setCatalogGUID(newGuid());
    const TPointF a = Pt(-1, -1), b = Pt(11, 5);

    struct TCase {
        bool shift, alt;
        std::vector<THW_Path*> expect;
    };
    // Without Alt only the active layer and visible entries are reached. Alt opens the other
    // visible layers and hidden entries, and it also overrides Shift, so the holes come back in
    // the third case.
    const TCase cases[] = {
        {false, false, {outline, hole, leather}},
        {true, false, {outline, leather}},  // Shift leaves the holes out
        {true, true, {outline, hole, otherOutline, otherHole, hidden, leather}},
        {false, true, {outline, hole, otherOutline, otherHole, hidden, leather}},
    };
    // Shapes already selected in the rectangle are reported whatever the rule says, so the flags
    // must be cleared before each case.
    for (const TCase& c : cases) {
        for (THW_Path* s : doc.shapes())
            s->SetSelected(false);
        const auto picked = selectShapesInRange(env, a, b, c.shift, c.alt);
        EXPECT_EQ(picked, c.expect) << "shift " << c.shift << " alt " << c.alt;
        EXPECT_EQ(selected(), c.expect);
    }
    // A hidden layer is never reached, not even with Alt.
    for (THW_Path* s : doc.shapes())
        s->SetSelected(false);
    doc.setLayerVisible(layer1, false);
    selectShapesInRange(env, a, b, false, true);
    EXPECT_FALSE(otherOutline->Selected());
    EXPECT_FALSE(otherHole->Selected());
    // Shapes already selected outside the rule still report.
    otherOutline->SetSelected(true);
    const auto picked = selectShapesInRange(env, a, b, true, false);
    EXPECT_NE(std::find(picked.begin(), picked.end(), otherOutline), picked.end());
}

TEST_F(Selection, ChainRunsBothWaysAndStopsAtItsStart)
{
    // A closed square of four lines; the start is the top side.
    THW_Path* top = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* right = addLine(doc, Pt(10, 0), Pt(10, 10));
    // The right side ends at (10, 10), which is this line's end, not its start. The walk must
    // enter there and go on from the other end, (0, 10), to reach the left side.
    THW_Path* bottom = addLine(doc, Pt(0, 10), Pt(10, 10));  // reversed direction
    THW_Path* left = addLine(doc, Pt(0, 10), Pt(0, 0));
    addLine(doc, Pt(30, 30), Pt(40, 30));  // not joined
    EXPECT_TRUE(selectChainFrom(env, top, false));
    EXPECT_FALSE(top->Selected());  // the start is not selected here
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{right, bottom, left}));
}

TEST_F(Selection, ChainTakesOnlyTheFirstShapeAtAJunction)
{
    THW_Path* start = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* first = addLine(doc, Pt(10, 0), Pt(20, 0));
    // Both lines touch the joint at (10, 0), but the one added earlier is taken and the walk goes
    // on from its far end to the curve.
    THW_Path* second = addLine(doc, Pt(10, 0.05), Pt(10, 10));  // within 0.1 mm of the joint
    THW_Path* beyond = addBezier(doc, Pt(20, 0), Pt(22, 2), Pt(24, 2), Pt(26, 0));
    addDot(doc, Pt(26, 0));  // dots never join a chain
    EXPECT_TRUE(selectChainFrom(env, start, false));
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{first, beyond}));
    EXPECT_FALSE(second->Selected());
}

TEST_F(Selection, ChainKeepsToTheStartsLayerAndVisibleEntries)
{
    THW_Path* start = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* other = addLine(doc, Pt(10, 0), Pt(20, 0), layer1);
    // Touches the start's other end, so each end has one neighbour and each is ruled out for a
    // different reason: layer there, palette entry here.
    THW_Path* hidden = addLine(doc, Pt(0, 0), Pt(0, 10));
    hidden->setPalletIndex(2);
    pal.at(2)->setIsVisible(false);
    // Nothing could be added to the chain, which the result reports as false.
    EXPECT_FALSE(selectChainFrom(env, start, false));
    EXPECT_TRUE(selected().empty());
    // Ctrl: every layer.
    EXPECT_TRUE(selectChainFrom(env, start, true));
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{other}));
    EXPECT_FALSE(hidden->Selected());
}

TEST_F(Selection, ChainStartIsTheFirstLineCurveOrArcHit)
{
    THW_Path* dot = addDot(doc, Pt(0, 0));
    THW_Path* circle = addCircle(doc, Pt(0, 0), 4);
    THW_Path* line = addLine(doc, Pt(0, 0), Pt(5, 0));
    THW_Path* curve = addBezier(doc, Pt(0, 0), Pt(1, 1), Pt(2, 1), Pt(3, 0));
    // The order of the hit list decides, as the swapped list below shows. The dot and the circle
    // are passed over because they have no ends to continue from.
    EXPECT_EQ(chainStartShape({dot, circle, line, curve}), line);
    EXPECT_EQ(chainStartShape({curve, line}), curve);
    EXPECT_EQ(chainStartShape({dot, circle}), nullptr);
    EXPECT_FALSE(selectChainFrom(env, nullptr, false));
}

TEST_F(Selection, DeselectClearsFlagsAndFindsTheEditedText)
{
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(0, 1), Pt(10, 1));
    a->SetSelected(true);
    a->setIsManuallyClicked(true);
    a->setTemp_HasStichingHole(true);
    b->setIsManuallyClicked(true);
    // The flags are cleared on every shape, not just selected ones: b was only marked as clicked
    // and loses that mark too. With no shape to look for, the result is false.
    EXPECT_FALSE(deselectShapes(doc.shapes(), nullptr));
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(a->IsManuallyClicked());
    EXPECT_FALSE(b->IsManuallyClicked());
    EXPECT_FALSE(a->Temp_HasStichingHole());
    // True means that the given shape is in the list. The stray below was never added, so it gives
    // false.
    EXPECT_TRUE(deselectShapes(doc.shapes(), b));
    THW_Path stray(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    EXPECT_FALSE(deselectShapes(doc.shapes(), &stray));
}

} // namespace
