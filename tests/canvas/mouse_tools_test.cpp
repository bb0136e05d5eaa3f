// The drawing area driven as a user drives it: QTest mouse events on pbox and
// key presses, under the offscreen platform, read back from the document.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas_test_support.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Drives the drawing area with simulated mouse and key events and reads the outcome back from the
// document, the canvas state, the undo history and the widgets. Tests choose a tool through its
// button or a hotkey, then send clicks or drags in widget pixels, while expected points are in
// millimetres. The view starts at ten pixels to the millimetre with no offset, so a click at (100,
// 200) means the point (10, 20). Points of an unfinished shape wait in Clicked_Points, and the
// document grows when the last one arrives. Some tests replace callbacks in canvasServices to
// count calls.
class MouseTools : public TWindowTest {
protected:
    void SetUp() override
    {
        // An override replaces the base set-up, so it has to be called by hand, and first, because
        // the next statement already uses w.
        TWindowTest::SetUp();
        // Qt sends no move to the point the cursor already stands on: start every
        // test from a corner no test clicks, whatever the test before left behind.
        QTest::mouseMove(w->pbox, QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
    }

    // A click as a user makes it: the mouse comes to the point, then press and release.
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The move carries no modifiers, so hovering runs as with no key held; mods reach only the
        // press and release that follow.
        QTest::mouseMove(w->pbox, p);
        QTest::mouseClick(w->pbox, Qt::LeftButton, mods, p);
    }
    // click() runs the button's own clicked handling, also when that tool is already active, which
    // some tests use to restart a construction.
    void useTool(QToolButton* b) { b->click(); }

};

// Follows one line from the clicks to the stored shape. The existing line stands at x = 15 from y
// = 0 to 40 and the new one runs along y = 20 from x = 10 to 30, so they must cross once, at (15,
// 20).
TEST_F(MouseTools, TwoClicksWithTheLineToolMakeOneLine)
{
    // A fresh layer and palette entry 5 are made current, so the checks below show that the new
    // line takes the current settings.
    const int layer = doc().addLayer(-1, QString(), true);
    w->hwState().FActiveLayer = layer;
    w->palettePanel().selectPallet(w->pallets()->at(5), true);
    THW_Path* crossing = addLine(doc(), Pt(15, 0), Pt(15, 40), layer, w->hwState().getNewID());
    // The crossing line is put in behind the tool's back, so a snapshot is taken here; undoing the
    // drawn line then returns to a state that still holds the crossing one.
    w->pushUndoSnapshot();
    const int undoBefore = undoCount();

    useTool(w->sbLine);
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Line"));
    click(QPoint(100, 200));
    // One click only stores a point; the document still holds just the crossing line.
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(doc().Count(), 1);
    click(QPoint(300, 200));

    ASSERT_EQ(doc().Count(), 2);
    THW_Path* line = doc().Last();
    EXPECT_EQ(line->kind(), THW_ShapeKind::Line);
    EXPECT_TRUE(line->StartPt().exactlyEquals(Pt(10, 20)));
    EXPECT_TRUE(line->EndPt().exactlyEquals(Pt(30, 20)));
    EXPECT_EQ(line->LayerID(), layer);
    EXPECT_EQ(line->PalletIndex(), 5);
    EXPECT_EQ(line->Color(), w->palettePanel().currentColor());
    EXPECT_FLOAT_EQ(line->Thickness(), w->palettePanel().currentThickness());
    EXPECT_EQ(line->Dash(), w->palettePanel().currentDash());
    EXPECT_TRUE(line->Selected());
    // Two clicks make one undo step, not one step per click.
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    ASSERT_EQ(w->hwState().Intersections().Count(), 1);
    const TIntersection* it = w->hwState().Intersections()[0];
    EXPECT_EQ(it->Point(), Pt(15, 20));
    // Which of the two shapes is Path1 is left open, so either place is accepted.
    EXPECT_TRUE(it->Path1() == crossing || it->Path2() == crossing);
    // The undo step takes the line back out.
    ASSERT_TRUE(w->hwState().UndoHistory().performUndo());
    // The count returns to 1, not 0, because the snapshot taken before drawing included the
    // crossing line.
    EXPECT_EQ(doc().Count(), 1);
}

// Checks three ways a click becomes a point: caught by a path end, caught by the grid, and taken
// as it is with Ctrl.
TEST_F(MouseTools, ClicksSnapToANearbyEndOrTheGrid)
{
    addLine(doc(), Pt(15, 0), Pt(15, 40), 0, w->hwState().getNewID());
    useTool(w->sbLine);
    click(QPoint(152, 397));  // 0.36 mm from the end (15, 40)
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_TRUE(w->canvas().Clicked_Points[0].exactlyEquals(Pt(15, 40)));
    // Grid shown (10 mm here): the second point lands on the grid point nearby.
    w->canvas().FShowGrid = true;
    w->canvas().GridTick = 10.0f;
    // This is (49.7, 40.3) mm, about 0.42 mm from the grid point (50, 40). It completes the line,
    // so the Ctrl click further down starts a new one.
    click(QPoint(497, 403));
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_TRUE(doc().Last()->EndPt().exactlyEquals(Pt(50, 40)));
    // With Ctrl the click is taken where it is (rounded to 0.001 mm).
    w->canvas().FShowGrid = false;
    // The same pixel snapped to (15, 40) above; with Ctrl it has to stay at (15.2, 39.7).
    click(QPoint(152, 397), Qt::ControlModifier);
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(w->canvas().Clicked_Points[0], Pt(15.2f, 39.7f));
}

// Covers the cursor at zero distance from a path end: the pixel (100, 100) is exactly the start
// point (10, 10), which must count as sticky and still let the end be grabbed.
TEST_F(MouseTools, PressExactlyOnAPathEndMakesItTheStickyPoint)
{
    THW_Path* line = addLine(doc(), Pt(10, 10), Pt(30, 10), 0, w->hwState().getNewID());
    line->SetSelected(true);
    int grabs = 0;
    w->canvasServices.collectDraggingEdgesOfSelection = [&](float, float, bool withEllipses) {
        if (!withEllipses)
            ++grabs;
        return false;
    };
    QTest::mouseMove(w->pbox, QPoint(100, 100));
    EXPECT_TRUE(w->canvas().FStickyExists);
    EXPECT_TRUE(w->canvas().FStickyPoint.exactlyEquals(Pt(10, 10)));
    QTest::mousePress(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(w->pbox, QPoint(120, 110));
    QTest::mouseRelease(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(120, 110));
    // Exactly one such call is expected over the whole press, move and release.
    EXPECT_EQ(grabs, 1);  // the end could be grabbed
}

// The second click is 20 mm across and 6 mm down from the first. The larger difference wins, so
// the line becomes horizontal: y stays 10 and the end is (30, 10), not (30, 16).
TEST_F(MouseTools, ShiftKeepsTheLineOnAnAxis)
{
    useTool(w->sbLine);
    click(QPoint(100, 100));
    click(QPoint(300, 160), Qt::ShiftModifier);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_TRUE(doc()[0]->EndPt().exactlyEquals(Pt(30, 10)));
}

// A typed size overrides only its own direction. The clicks are 5 mm apart across and 20 mm down;
// the typed 30 replaces the 5, so the right side lies at 10 + 30 = 40 while the height still
// follows the second click, down to y = 30.
TEST_F(MouseTools, RectangleWithTypedWidth)
{
    useTool(w->sbRect);
    // setChecked emits toggled but not clicked, so what this option does must not depend on
    // clicked.
    w->control<QCheckBox>(QStringLiteral("chkRectWidth"))->setChecked(true);
    w->numberBox(QStringLiteral("nbRectWidth1"))->setValue(30);
    const int undoBefore = undoCount();
    click(QPoint(100, 100));
    click(QPoint(150, 300));
    // A rectangle is four separate shapes, yet the check further down allows it a single undo
    // step.
    ASSERT_EQ(doc().Count(), 4);
    EXPECT_TRUE(doc()[0]->StartPt().exactlyEquals(Pt(10, 10)));
    EXPECT_TRUE(doc()[0]->EndPt().exactlyEquals(Pt(40, 10)));
    EXPECT_TRUE(doc()[1]->EndPt().exactlyEquals(Pt(40, 30)));
    EXPECT_EQ(undoCount(), undoBefore + 1);
}

// Runs the circle, dot and Bezier tools one after another on the same document, so the expected
// counts add up: 4 curves, then 5 and 6 with the two circles, 7 with the dot and 8 with the Bezier
// curve.
TEST_F(MouseTools, CircleEllipseDotAndBezier)
{
    useTool(w->sbCircle);
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Ellipse"));
    int undoBefore = undoCount();
    // Centre and a box corner 10 by 5 mm away: an ellipse of four curves.
    click(QPoint(500, 500));
    click(QPoint(600, 550));
    ASSERT_EQ(doc().Count(), 4);
    for (THW_Path* s : doc().shapes())
        EXPECT_EQ(s->kind(), THW_ShapeKind::Bezier);
    EXPECT_EQ(undoCount(), undoBefore + 1);
    // With Shift the smaller radius becomes the larger: a circle of diameter 20.
    click(QPoint(200, 200));
    click(QPoint(300, 250), Qt::ShiftModifier);
    // Equal radii give one Ellipse shape instead of four curves, so the count rises by one. The
    // radii 10 and 5 both become 10, hence the width of 20.
    ASSERT_EQ(doc().Count(), 5);
    EXPECT_EQ(doc().Last()->kind(), THW_ShapeKind::Ellipse);
    EXPECT_FLOAT_EQ(doc().Last()->Width(), 20.0f);
    // A typed width makes a circle of that diameter wherever the second click lands.
    w->control<QCheckBox>(QStringLiteral("chkEllipseXlen"))->setChecked(true);
    w->numberBox(QStringLiteral("nbEllipseXlen1"))->setValue(40);
    click(QPoint(100, 100));
    // This point is 60 mm across and 2 mm down from the centre; neither number shows in the
    // result, whose diameter is the typed 40 around the first click.
    click(QPoint(700, 120));
    ASSERT_EQ(doc().Count(), 6);
    EXPECT_FLOAT_EQ(doc().Last()->Width(), 40.0f);
    EXPECT_EQ(doc().Last()->StoredCenter(), Pt(10, 10));

    useTool(w->sbDot);
    // Taken again because the circles drawn since the first reading have added undo steps of their
    // own.
    undoBefore = undoCount();
    click(QPoint(333, 222));
    ASSERT_EQ(doc().Count(), 7);
    EXPECT_EQ(doc().Last()->kind(), THW_ShapeKind::Dot);
    EXPECT_EQ(doc().Last()->Center(), Pt(33.3f, 22.2f));
    EXPECT_EQ(undoCount(), undoBefore + 1);

    useTool(w->sbBezier);
    // The order of the clicks fixes their roles: start, first control point, second control point,
    // end.
    const QPoint pts[] = {{100, 600}, {150, 500}, {250, 500}, {300, 600}};
    for (const QPoint& p : pts)
        click(p);
    ASSERT_EQ(doc().Count(), 8);
    THW_Path* c = doc().Last();
    EXPECT_EQ(c->kind(), THW_ShapeKind::Bezier);
    EXPECT_TRUE(c->StartPt().exactlyEquals(Pt(10, 60)));
    EXPECT_TRUE(c->BezierCp1().exactlyEquals(Pt(15, 50)));
    EXPECT_TRUE(c->BezierCp2().exactlyEquals(Pt(25, 50)));
    EXPECT_TRUE(c->EndPt().exactlyEquals(Pt(30, 60)));
}

// The second click lies straight below the first, so the horizontal radius is 0 and the click is
// refused without an undo step. The centre stays in Clicked_Points, so the next click, 10 mm
// across and 20 mm down from it, still completes an ellipse of four curves.
TEST_F(MouseTools, CircleOfNoRadiusNeverReachesTheDocument)
{
    useTool(w->sbCircle);
    const int undoBefore = undoCount();
    click(QPoint(100, 100));
    click(QPoint(100, 300));  // no width
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undoBefore);
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    click(QPoint(200, 300));
    EXPECT_EQ(doc().Count(), 4);
}

// Two lines lie exactly on each other, so distance cannot decide between them; the one added later
// counts as the upper. The click at (25.3, 10.3) is 0.3 mm off both.
TEST_F(MouseTools, SelectToolClickSelectsTheTopMostShape)
{
    THW_Path* lower = addLine(doc(), Pt(0, 10), Pt(50, 10), 0, w->hwState().getNewID());
    THW_Path* upper = addLine(doc(), Pt(0, 10), Pt(50, 10), 0, w->hwState().getNewID());
    THW_Path* far = addLine(doc(), Pt(0, 40), Pt(50, 40), 0, w->hwState().getNewID());
    // Selected beforehand so that its deselection by the click can be seen.
    far->SetSelected(true);
    ASSERT_TRUE(w->sbSelect->isChecked());
    click(QPoint(253, 103));
    EXPECT_TRUE(upper->Selected());
    EXPECT_FALSE(lower->Selected());
    EXPECT_FALSE(far->Selected());  // a plain click deselects first
    EXPECT_EQ(doc().Count(), 3);
    // A click on empty space deselects all.
    click(QPoint(600, 600));
    EXPECT_FALSE(upper->Selected());
}

// Changing tools, or pressing the active tool's button again, empties the stored points, so a
// point meant for one tool cannot become part of another tool's shape.
TEST_F(MouseTools, SwitchingToolsDropsAHalfBuiltShape)
{
    useTool(w->sbLine);
    click(QPoint(100, 100));
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    useTool(w->sbLine);  // the active tool again: the construction starts afresh
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    click(QPoint(100, 100));
    useTool(w->sbBezier);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_TRUE(w->canvas().FSnapPoints.empty());
    click(QPoint(100, 100));
    click(QPoint(200, 100));
    // Three of the four points a Bezier curve needs: the most that can be pending before the
    // switch, and still nothing may reach the document.
    click(QPoint(300, 100));
    useTool(w->sbSelect);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_EQ(doc().Count(), 0);
}

// A line of no length is refused: the second click adds neither a shape nor a point, and the first
// point goes on waiting for a different end.
TEST_F(MouseTools, SecondClickOnTheSamePointIsNotATool)
{
    useTool(w->sbLine);
    click(QPoint(100, 100));
    click(QPoint(100, 100));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(w->canvas().Clicked_Points.size(), 1u);
}

// Press and release lie 40 pixels apart, so no line point is stored. The 40 in the status text is
// that distance in pixels, not in millimetres.
TEST_F(MouseTools, ADragAwayFromThePressIsNoClick)
{
    useTool(w->sbLine);
    QTest::mousePress(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(w->pbox, QPoint(140, 100));
    QTest::mouseRelease(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(140, 100));
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_TRUE(w->lblRange->text().startsWith(QStringLiteral("Mouse up pos is not same as the first pos. 40")));
}

// The release comes back to the press point, so position alone would make it look like a click;
// that the selection has been dragged in between must decide.
TEST_F(MouseTools, SelectionDragBackToItsPressPointStillEndsAsADrag)
{
    THW_Path* a = addLine(doc(), Pt(0, 10), Pt(50, 10), 0, w->hwState().getNewID());
    THW_Path* b = addLine(doc(), Pt(20, 0), Pt(20, 30), 0, w->hwState().getNewID());
    // Shapes added directly bring no intersections with them, so the crossing at (20, 10) is
    // registered here; otherwise there would be nothing to see vanish and return.
    w->hwState().addPathIntersections(doc().shapes(), w->hwState().Intersections(), b);
    ASSERT_EQ(w->hwState().Intersections().Count(), 1);
    a->SetSelected(true);
    const int undoBefore = undoCount();
    int drags = 0;
    w->canvasServices.dragSelection = [&](float, float, const TShiftState&) { ++drags; };

    QTest::mousePress(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(400, 101));
    QTest::mouseMove(w->pbox, QPoint(403, 102));  // the first move is still over the line
    QTest::mouseMove(w->pbox, QPoint(430, 140));
    EXPECT_TRUE(w->canvas().FIsShapeDragging);
    EXPECT_EQ(w->hwState().Intersections().Count(), 0);  // taken away while it moves
    QTest::mouseMove(w->pbox, QPoint(400, 101));
    QTest::mouseRelease(w->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(400, 101));

    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    // One call for each of the three moves, the last one back to the press point included; the
    // release adds none.
    EXPECT_EQ(drags, 3);
    EXPECT_EQ(w->hwState().Intersections().Count(), 1);  // rebuilt
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_TRUE(a->Selected());
}

// The offset is counted in pixels: 130 - 100 = 30 and 80 - 100 = -20. It is read before the
// release, so the view must follow the mouse during the drag.
TEST_F(MouseTools, RightDragPansTheView)
{
    QTest::mousePress(w->pbox, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(w->pbox, QPoint(130, 80));
    EXPECT_TRUE(w->view().FOffset.exactlyEquals(Pt(30, -20)));
    QTest::mouseRelease(w->pbox, Qt::RightButton, Qt::NoModifier, QPoint(130, 80));
    EXPECT_FALSE(w->canvas().FIsScreenDragging);
}

// Walks through the tools in one window, so each row also tests leaving the tool of the row before
// it: a mode flag left on by the previous tool fails the comparison in the next row.
TEST_F(MouseTools, ToolSwitchingPagesModesAndMemory)
{
    // One row per tool: its button, the top page it must open, and whether intersections are shown
    // while it is active. Select, dot, Bezier and the simulator share the home page.
    struct TCase {
        QToolButton* button;
        const char* page;
        bool intersections;
    } cases[] = {
        {w->sbSelect, "tabTop_Home", false},       {w->sbDot, "tabTop_Home", true},
        {w->sbLine, "tabTop_Line", true},          {w->sbBezier, "tabTop_Home", true},
        {w->sbCircle, "tabTop_Ellipse", true},     {w->sbArc, "tabTop_Arc", true},
        {w->sbRect, "tabTop_Rect", true},          {w->sbText, "tabTop_Text", false},
        {w->sbStitch, "tabTop_Pricking", true},    {w->sbMentori, "tabTop_Mentori", true},
        {w->sbOffset, "tabTop_Offset", true},      {w->sbCenterLine, "tabTop_CenterLine", true},
        {w->sbDistMarkLine, "tabTop_DistMarking", true}, {w->sbTrimming, "tabTop_Trimming", true},
        {w->sbDimensionLine, "tabTop_Dimension", true},  {w->sbBackdrop, "tabTop_Backdrop", false},
        {w->sbLeatherSimulator, "tabTop_Home", false},
    };
    THW_Path* kept = addLine(doc(), Pt(0, 0), Pt(5, 0), 0, w->hwState().getNewID());
    for (const TCase& c : cases) {
        // Selected anew in every round, because tools outside the keepsSelection list clear the
        // selection.
        kept->SetSelected(true);
        useTool(c.button);
        EXPECT_TRUE(c.button->isChecked());
        EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QString::fromLatin1(c.page)) << c.page;
        EXPECT_EQ(w->canvas().FShow_intersections, c.intersections) << c.page;
        EXPECT_EQ(w->canvas().FIsStitchTool, c.button == w->sbStitch);
        EXPECT_EQ(w->canvas().FIsOffsetMode, c.button == w->sbOffset);
        EXPECT_EQ(w->canvas().FIsMentoriMode, c.button == w->sbMentori);
        EXPECT_EQ(w->canvas().FIsCenterLineMode, c.button == w->sbCenterLine);
        // The right-hand panel shows the pricking irons, and the leathers for the simulator.
        EXPECT_EQ(w->tabRight->isVisibleTo(w.get()), c.button == w->sbStitch || c.button == w->sbLeatherSimulator);
        const bool keepsSelection = c.button == w->sbSelect || c.button == w->sbDot || c.button == w->sbLine ||
                                    c.button == w->sbBezier || c.button == w->sbCircle || c.button == w->sbArc ||
                                    c.button == w->sbRect || c.button == w->sbLeatherSimulator;
        EXPECT_EQ(kept->Selected(), keepsSelection) << c.page;
        // Leaving the simulator turns the stitch display off and shows the hole entry again.
        EXPECT_EQ(w->pallets()->at(36)->IsVisible(), c.button != w->sbLeatherSimulator);
    }
    // The dimension tool turns on the dimension shapes and leaving it keeps them.
    w->canvas().FShowDimensionShapes = false;
    useTool(w->sbDimensionLine);
    useTool(w->sbLine);
    EXPECT_TRUE(w->canvas().FShowDimensionShapes);
    // A tool chosen with the mouse is remembered; the select tool never is.
    useTool(w->sbArc);
    // Had the select tool been remembered, it would replace the arc tool in the check that
    // follows.
    useTool(w->sbSelect);
    EXPECT_EQ(w->FLastUsedTool, w->sbArc);
    // A hotkey clears the memory.
    w->pbox->setFocus();
    QTest::keyClick(w->pbox, Qt::Key_L);
    EXPECT_TRUE(w->sbLine->isChecked());
    EXPECT_EQ(w->FLastUsedTool, nullptr);
}

// Letters sent to the drawing area choose tools, while the same letters sent to a focused number
// box must not.
TEST_F(MouseTools, HotkeysAndNumberBoxes)
{
    w->pbox->setFocus();
    // No key is tried while its tool is already active: the select tool is current at the start
    // and its key A comes last, so each check needs a real switch.
    const std::pair<Qt::Key, QToolButton*> keys[] = {{Qt::Key_E, w->sbCircle}, {Qt::Key_R, w->sbRect},
                                                     {Qt::Key_B, w->sbBezier}, {Qt::Key_D, w->sbDot},
                                                     {Qt::Key_L, w->sbLine},   {Qt::Key_A, w->sbSelect}};
    for (const auto& [key, button] : keys) {
        QTest::keyClick(w->pbox, key);
        EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
    }
    QTest::keyClick(w->pbox, Qt::Key_V, Qt::ShiftModifier);  // upper case too
    EXPECT_TRUE(w->sbArc->isChecked());
    // Keys typed into a focused number box stay there.
    useTool(w->sbLine);
    TNumberBox* nb = w->numberBox(QStringLiteral("nbLineLength1"));
    ASSERT_NE(nb, nullptr);
    nb->setFocus();
    // Without the focus the keys below would not test typing into the box, so the test stops here
    // if it was not taken.
    ASSERT_TRUE(nb->hasFocus());
    // On the drawing area each of these four would leave the line tool, so the check after the
    // loop notices any that gets through.
    for (Qt::Key k : {Qt::Key_E, Qt::Key_R, Qt::Key_A, Qt::Key_D})
        QTest::keyClick(nb, k);
    EXPECT_TRUE(w->sbLine->isChecked());
}

} // namespace

namespace {

// Reads the options as the tools receive them, through readToolOptions, and then checks how the
// ellipse boxes enable each other. A changed default in the window shows up here.
TEST_F(MouseTools, OptionBoxesStartAtTheirDefaults)
{
    const TToolOptions o = w->drawingArea().readToolOptions();
    EXPECT_FALSE(o.chkLineLength);
    EXPECT_FLOAT_EQ(o.nbLineLength1, 10.0f);
    EXPECT_FALSE(o.rbLineHorizontal);
    EXPECT_FALSE(o.rbLineRelativeAngle);
    // With both other angle flags false, this button has to be the chosen one.
    EXPECT_TRUE(w->control<QRadioButton>(QStringLiteral("rbLineAngleNone"))->isChecked());
    EXPECT_FLOAT_EQ(o.nbLineAngle, 45.0f);
    EXPECT_FALSE(o.chkRectWidth);
    EXPECT_FLOAT_EQ(o.nbRectWidth1, 30.0f);
    EXPECT_FLOAT_EQ(o.nbRectHeight1, 30.0f);
    EXPECT_FALSE(o.chkEllipseXlen);
    EXPECT_FLOAT_EQ(o.nbEllipseXlen1, 10.0f);
    EXPECT_FLOAT_EQ(o.nbEllipseYlen1, 10.0f);
    // The height is usable only while the width is fixed.
    auto* x = w->control<QCheckBox>(QStringLiteral("chkEllipseXlen"));
    auto* y = w->control<QCheckBox>(QStringLiteral("chkEllipseYlen"));
    EXPECT_FALSE(y->isEnabled());
    EXPECT_FALSE(w->numberBox(QStringLiteral("nbEllipseYlen1"))->isEnabled());
    // Ticking the width frees the height's check box and its number box together; the height
    // itself need not be ticked for its box to become usable.
    x->setChecked(true);
    EXPECT_TRUE(y->isEnabled());
    EXPECT_TRUE(w->numberBox(QStringLiteral("nbEllipseYlen1"))->isEnabled());
}

// The event sequence is sent piece by piece so that FDoubleClicked can be read between the double
// click and its release.
TEST_F(MouseTools, DoubleClickOnEmptySpaceKeepsTheActiveLayerAndItsReleaseDoesNothing)
{
    int layerCalls = 0;
    // Put in place of the real action, so the test sees only that the double click asks for the
    // layer change, and how often.
    w->canvasServices.actLayer_ActivateLayerOfSelectedShape = [&] { ++layerCalls; };
    useTool(w->sbLine);
    // As Qt delivers a double click: press, release, press, double click, release.
    const QPoint at(100, 100);
    QTest::mouseMove(w->pbox, at);
    QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(w->pbox, Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->pbox->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event may live on the stack and the flag can be checked
    // on the next line.
    QApplication::sendEvent(w->pbox, &dbl);
    EXPECT_TRUE(w->canvas().FDoubleClicked);
    QTest::mouseRelease(w->pbox, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(layerCalls, 1);  // nothing selected: the layer rule decides (here: unchanged)
    EXPECT_FALSE(w->canvas().FDoubleClicked);  // the release only cleared it
    // The first click of the pair was a click; the second one's release did nothing.
    EXPECT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(doc().Count(), 0);
}

} // namespace

namespace {

// Ctrl+Alt+click picks up a shape's palette index as the current one without selecting the shape.
// It also reaches shapes that are not on the active layer.
TEST_F(MouseTools, CtrlAltClickTakesTheLineTypeOfTheShapeUnderTheCursor)
{
    const int other = doc().addLayer(-1, QString(), true);
    THW_Path* line = addLine(doc(), Pt(0, 10), Pt(50, 10), other, w->hwState().getNewID());
    line->setPalletIndex(7);
    THW_Path* odd = addLine(doc(), Pt(0, 30), Pt(50, 30), 0, w->hwState().getNewID());
    odd->setPalletIndex(-1);
    // If 7 were already current, the pick below would prove nothing.
    ASSERT_NE(w->getSelectedPalletIndex(), 7);
    click(QPoint(250, 101), Qt::ControlModifier | Qt::AltModifier);  // another layer: all layers count
    EXPECT_EQ(w->getSelectedPalletIndex(), 7);
    EXPECT_FALSE(line->Selected());
    // A shape whose palette index lies outside 0..39 changes nothing.
    click(QPoint(250, 301), Qt::ControlModifier | Qt::AltModifier);
    // Still 7 and not -1: the shape under the cursor is on the active layer, so only its index
    // keeps it from being taken.
    EXPECT_EQ(w->getSelectedPalletIndex(), 7);
    EXPECT_FALSE(odd->Selected());
}

// The same spot is clicked twice with the line tool, first plainly and then with Alt, to show that
// Alt turns the click into a selection that reaches other layers.
TEST_F(MouseTools, AltClickSelectsOnOtherLayersAndNoToolGetsIt)
{
    const int other = doc().addLayer(-1, QString(), true);
    THW_Path* line = addLine(doc(), Pt(0, 10), Pt(50, 10), other, w->hwState().getNewID());
    useTool(w->sbLine);
    click(QPoint(250, 101));
    EXPECT_FALSE(line->Selected());  // plain click: a line point, active layer only
    // Pressing the tool again drops the point left by the plain click; otherwise the empty list
    // expected at the end could not show that the Alt click added none.
    useTool(w->sbLine);
    click(QPoint(250, 101), Qt::AltModifier);
    EXPECT_TRUE(line->Selected());
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
}

// Layer 0 stays active throughout and the line lies on another layer, so whether a plain click can
// select it depends on FIgnoreLayer alone.
TEST_F(MouseTools, InLayerIgnoreModeAPlainClickSelectsOnOtherLayers)
{
    const int other = doc().addLayer(-1, QString(), true);
    THW_Path* line = addLine(doc(), Pt(0, 10), Pt(50, 10), other, w->hwState().getNewID());
    useTool(w->sbSelect);
    click(QPoint(250, 101));
    EXPECT_FALSE(line->Selected()) << "the active layer only";
    // Ctrl+Alt+I turns the mode on as a user does.
    QTest::keyClick(w->pbox, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(w->canvas().FIgnoreLayer);
    const int before = undoCount();
    click(QPoint(250, 101));
    EXPECT_TRUE(line->Selected());
    EXPECT_EQ(line->LayerID(), other);
    EXPECT_EQ(w->hwState().FActiveLayer, 0) << "selecting does not change the active layer";
    // Selecting a shape must not leave an undo step.
    EXPECT_EQ(undoCount(), before);
    // Off again: a click beside the line deselects, and the line is out of reach once more.
    QTest::keyClick(w->pbox, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(w->canvas().FIgnoreLayer);
    // 20 mm below the line. Without this click the line would still be selected from before, and
    // the last check could not tell whether the next click had reached it.
    click(QPoint(250, 300));
    click(QPoint(250, 101));
    EXPECT_FALSE(line->Selected());
}

} // namespace
