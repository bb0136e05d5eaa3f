// Selection, drags and the status bar driven through the drawing area as a
// user drives them: mouse events on pbox under the offscreen platform.
#include "meeting_points_check.h"
#include "app/frm_hidewright.h"

#include "model/options.h"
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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class SelectionWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
        layer1 = doc().addLayer(-1, QString(), true);
    }

    void hover(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { mouse().hover(p, mods); }
    void drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse().drag(path, mods);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { mouse().click(p, mods); }
    void doubleClick(QPoint p) { mouse().doubleClick(p); }

    int layer1 = 0;
};

TEST_F(SelectionWindow, RangeDragSelectsExactlyTheWhollyEnclosedShapes)
{
    THW_Path* circle = addCircle(doc(), Pt(30, 30), 20);  // box 20..40
    THW_Path* inside = line(Pt(50, 10), Pt(60, 10));
    THW_Path* hole = addDot(doc(), Pt(55, 12));
    hole->setKind(THW_ShapeKind::StitchHole);
    THW_Path* partly = line(Pt(65, 20), Pt(90, 20));
    THW_Path* otherLayer = line(Pt(50, 30), Pt(60, 30), layer1);

    // (15, 5) to (70, 45) mm.
    drag({QPoint(150, 50), QPoint(450, 400), QPoint(700, 450)});
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{circle, inside, hole}));
    EXPECT_FALSE(partly->Selected());
    EXPECT_FALSE(otherLayer->Selected());
    EXPECT_FALSE(w->canvas().FIsRangeSelecting);

    // Shift leaves the stitching holes out; a new band starts afresh.
    drag({QPoint(150, 50), QPoint(450, 400), QPoint(700, 450)}, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{circle, inside}));

    // Over half of the circle: nothing of it.
    drag({QPoint(150, 50), QPoint(300, 450)});
    EXPECT_TRUE(selected().empty());

    // Alt reaches the other visible layer too.
    drag({QPoint(150, 50), QPoint(700, 450)}, Qt::AltModifier);
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{circle, inside, hole, otherLayer}));
}

// A range that takes one member of a group takes the whole group, for every
// group it meets (a split import is thousands of small groups); groups it
// does not reach and loose shapes cut by its edge stay out, and completing
// the groups records no undo step.
TEST_F(SelectionWindow, RangeDragCompletesEveryGroupItMeetsAndNothingElse)
{
    struct TGroup {
        int id = 0;
        std::vector<THW_Path*> members;
    };
    // 24 groups of two 1 mm strokes, 2.5 mm apart in rows of 12, from (10, 10)
    // mm; the second stroke of each group lies 30 mm lower, out of the range.
    std::vector<TGroup> groups;
    for (int g = 0; g < 24; ++g) {
        TGroup group;
        group.id = w->hwState().getNewID();
        const float x = 10.0f + float(g % 12) * 2.5f;
        const float y = 10.0f + float(g / 12) * 2.5f;
        for (THW_Path* p : {line(Pt(x, y), Pt(x + 1.0f, y + 1.0f)), line(Pt(x, y + 30.0f), Pt(x + 1.0f, y + 31.0f))}) {
            p->setGroupID(group.id);
            group.members.push_back(p);
        }
        groups.push_back(group);
    }
    // A group wholly beyond the range, and a loose line its edge cuts.
    const int farId = w->hwState().getNewID();
    THW_Path* far1 = line(Pt(60, 10), Pt(61, 11));
    THW_Path* far2 = line(Pt(62, 10), Pt(63, 11));
    far1->setGroupID(farId);
    far2->setGroupID(farId);
    THW_Path* cut = line(Pt(30, 12), Pt(55, 12));
    w->pushUndoSnapshot();
    const int before = undoCount();

    // (5, 5) to (45, 20) mm: the first stroke of every group, wholly.
    drag({QPoint(50, 50), QPoint(300, 150), QPoint(450, 200)});
    std::vector<THW_Path*> want;
    for (THW_Path* s : doc().shapes())
        if (s->GroupID() > 0 && s->GroupID() != farId)
            want.push_back(s);
    ASSERT_EQ(want.size(), 48u);
    EXPECT_EQ(selected(), want);
    EXPECT_FALSE(far1->Selected());
    EXPECT_FALSE(far2->Selected());
    EXPECT_FALSE(cut->Selected());
    // A change of the selection alone: no undo step (one would throw the
    // redo away).
    EXPECT_EQ(undoCount(), before);
    EXPECT_TRUE(w->lblID->text().contains(QStringLiteral("(Sel=48)"))) << w->lblID->text().toStdString();

    // A range over whole groups has nothing to complete: no step either.
    w->action(QStringLiteral("actDeselectAll"))->trigger();
    drag({QPoint(50, 50), QPoint(450, 450)});
    EXPECT_EQ(selected(), want);
    EXPECT_EQ(undoCount(), before);
}

// Ctrl+V of many shapes: the copies come in centred on the pointer and float
// with it, each move carrying every copy by the pointer's travel; the copy
// nearest to another shape's end snaps onto it (and all move alike), and a
// click drops them where they are, as one more undo step.
TEST_F(SelectionWindow, AFloatingPasteOfManyShapesFollowsThePointerSnapsAndLandsWhereDropped)
{
    // 20 upright strokes 2 mm apart: x 5 .. 43, y 5 .. 8 mm (centre 24, 6.5).
    std::vector<THW_Path*> originals;
    for (int i = 0; i < 20; ++i)
        originals.push_back(line(Pt(5.0f + 2.0f * float(i), 5.0f), Pt(5.0f + 2.0f * float(i), 8.0f)));
    w->action(QStringLiteral("actSelectAll"))->trigger();
    w->action(QStringLiteral("actCopyToClipboard"))->trigger();
    w->action(QStringLiteral("actDeselectAll"))->trigger();

    // At (24, 16.5) mm: the copies lie 10 mm below the strokes.
    hover(QPoint(240, 165));
    const int before = undoCount();
    w->action(QStringLiteral("actPasteFromClipboard"))->trigger();
    ASSERT_EQ(doc().Count(), 40);
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    const std::vector<THW_Path*> copies = selected();
    ASSERT_EQ(copies.size(), 20u);
    auto expectCopiesAt = [&](float dx, float dy, float tolerance, const char* when) {
        SCOPED_TRACE(when);
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_NEAR(copies[i]->StartPt().x, originals[i]->StartPt().x + dx, tolerance) << i;
            EXPECT_NEAR(copies[i]->StartPt().y, originals[i]->StartPt().y + dy, tolerance) << i;
            EXPECT_NEAR(copies[i]->EndPt().y, originals[i]->EndPt().y + dy, tolerance) << i;
        }
    };
    expectCopiesAt(0.0f, 10.0f, 1e-4f, "pasted");

    // 3 mm right and 1.5 mm up, far from every other end.
    hover(QPoint(255, 160));
    hover(QPoint(270, 150));
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    expectCopiesAt(3.0f, 8.5f, 1e-3f, "following the pointer");
    // Back over the strokes: the copies' tops come 0.1 mm (one pixel) below
    // the strokes' bottoms at y 8 and are pulled onto them.
    hover(QPoint(240, 96));
    expectCopiesAt(0.0f, 3.0f, 1e-4f, "snapped");
    for (THW_Path* o : originals)
        EXPECT_TRUE(o->StartPt().exactlyEquals(Pt(o->StartPt().x, 5.0f)));

    click(QPoint(240, 96));
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    expectCopiesAt(0.0f, 3.0f, 1e-4f, "dropped");
    EXPECT_EQ(undoCount(), before + 2);  // the paste, then the drop
    EXPECT_EQ(selected(), copies);
}

// A floating paste snaps onto a meeting point of other shapes when one of its
// ends comes within 3 pixels of it, also among many meeting points (which
// the drag's step then looks up by place).
TEST_F(SelectionWindow, AFloatingPasteSnapsOntoAMeetingPointAmongMany)
{
    // 70 upright strokes 0.5 mm apart crossed by one across at y 5: 70
    // meeting points (20 + 0.5 i, 5), none at a stroke's own snap points.
    for (int i = 0; i < 70; ++i)
        line(Pt(20.0f + 0.5f * float(i), 0.0f), Pt(20.0f + 0.5f * float(i), 13.0f));
    line(Pt(19, 5), Pt(60, 5));
    THW_Path* copied = line(Pt(10, 30), Pt(15, 30));
    rebuildIntersections(doc(), w->hwState().Intersections());
    ASSERT_EQ(w->hwState().Intersections().Count(), 70);
    click(QPoint(125, 300));
    ASSERT_EQ(selected(), (std::vector<THW_Path*>{copied}));
    w->action(QStringLiteral("actCopyToClipboard"))->trigger();
    w->action(QStringLiteral("actDeselectAll"))->trigger();

    hover(QPoint(300, 350));  // the copy from (27.5, 35) to (32.5, 35)
    w->action(QStringLiteral("actPasteFromClipboard"))->trigger();
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    ASSERT_EQ(selected().size(), 1u);
    THW_Path* copy = selected().front();
    // Its ends come 0.1 mm right of the meeting points at x 25 and 30.
    hover(QPoint(276, 50));
    EXPECT_NEAR(copy->StartPt().x, 25.0f, 1e-4f);
    EXPECT_NEAR(copy->StartPt().y, 5.0f, 1e-4f);
    EXPECT_NEAR(copy->EndPt().x, 30.0f, 1e-4f);
    click(QPoint(276, 50));
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    EXPECT_NEAR(copy->StartPt().x, 25.0f, 1e-4f);
}

TEST_F(SelectionWindow, SelectAllSkipsHiddenLayersAndHiddenPaletteEntries)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 0));
    THW_Path* hiddenEntry = line(Pt(0, 5), Pt(10, 5));
    hiddenEntry->setPalletIndex(7);
    w->pallets()->at(7)->setIsVisible(false);
    THW_Path* other = line(Pt(0, 10), Pt(10, 10), layer1);
    w->action(QStringLiteral("actSelectAll"))->trigger();
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{a}));
    EXPECT_EQ(w->FSelectionCount, 1);
    EXPECT_EQ(w->lblLength->text(), QStringLiteral("Length=10.00 mm; "));

    w->action(QStringLiteral("actDeselectAll"))->trigger();
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(w->FSelectionCount, 0);
    EXPECT_TRUE(w->lblLength->text().isEmpty());

    doc().setLayerVisible(0, false);
    w->hwState().FActiveLayer = layer1;
    w->action(QStringLiteral("actSelectAll"))->trigger();
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{other}));
}

TEST_F(SelectionWindow, DoubleClickSelectsTheChainOfJoinedShapes)
{
    THW_Path* top = line(Pt(10, 10), Pt(30, 10));
    THW_Path* right = line(Pt(30, 10), Pt(30, 30));
    THW_Path* bottom = line(Pt(10, 30), Pt(30, 30));
    THW_Path* left = line(Pt(10, 30), Pt(10, 10));
    THW_Path* apart = line(Pt(50, 50), Pt(60, 50));
    doubleClick(QPoint(200, 100));
    EXPECT_EQ(selected(), (std::vector<THW_Path*>{top, right, bottom, left}));
    EXPECT_FALSE(apart->Selected());
    EXPECT_EQ(w->lblTotalLength->text(), QStringLiteral("Total Length=80.00 mm  "));
    EXPECT_FALSE(w->canvas().FDoubleClicked);  // its release only cleared the mark
}

TEST_F(SelectionWindow, DraggingASelectedLineMovesItByTheMouseDistanceAsOneStep)
{
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    THW_Path* b = line(Pt(50, 0), Pt(50, 40));
    w->pushUndoSnapshot();
    click(QPoint(200, 100));
    ASSERT_EQ(selected(), (std::vector<THW_Path*>{a}));
    EXPECT_EQ(w->hwState().Intersections().Count(), 0);
    const int undoBefore = undoCount();

    // 25 mm to the right and 5 mm down, through positions that snap nowhere.
    drag({QPoint(200, 100), QPoint(213, 107), QPoint(333, 127), QPoint(450, 150)});
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    EXPECT_TRUE(a->StartPt().exactlyEquals(Pt(35, 15))) << a->StartPt().x << "," << a->StartPt().y;
    EXPECT_TRUE(a->EndPt().exactlyEquals(Pt(55, 15)));
    EXPECT_TRUE(b->StartPt().exactlyEquals(Pt(50, 0)));
    EXPECT_EQ(undoCount(), undoBefore + 1);
    // The meeting point with the line it now crosses was rebuilt.
    ASSERT_EQ(w->hwState().Intersections().Count(), 1);
    EXPECT_EQ(w->hwState().Intersections()[0]->Point(), Pt(50, 15));
    // The drag's anchor was only for the drag.
    EXPECT_FALSE(w->canvas().FIsRotationCenterSpecified);

    ASSERT_TRUE(w->hwState().UndoHistory().performUndo());
    EXPECT_TRUE(doc()[0]->StartPt().exactlyEquals(Pt(10, 10)));
}

TEST_F(SelectionWindow, DraggingManyShapesGivesTheMeetingPointsOfMovingThemOneByOne)
{
    // Three fixed lines the moved ones come to cross, and one they leave.
    THW_Path* v1 = line(Pt(52, 0), Pt(52, 60));
    line(Pt(10, 50), Pt(40, 50));
    THW_Path* v2 = line(Pt(58, 0), Pt(58, 60));
    addCircle(doc(), Pt(62, 20), 6);
    THW_Path* stay = line(Pt(20, 0), Pt(20, 60));
    // The moved group: two lines crossing each other and a circle.
    THW_Path* a = line(Pt(10, 10), Pt(30, 14));
    THW_Path* b = line(Pt(12, 16), Pt(28, 8));
    THW_Path* c = addCircle(doc(), Pt(24, 24), 4);
    rebuildIntersections(doc(), w->hwState().Intersections());
    ASSERT_GT(w->hwState().Intersections().Count(), 3);
    for (THW_Path* p : {a, b, c})
        p->setSelected(true);
    w->pushUndoSnapshot();

    // Grab the line a at (20, 12) mm and move the group 30 mm right, 3 mm down.
    drag({QPoint(200, 120), QPoint(213, 127), QPoint(380, 140), QPoint(500, 150)});
    ASSERT_FALSE(w->canvas().FIsShapeDragging);
    ASSERT_TRUE(a->StartPt().exactlyEquals(Pt(40, 13))) << a->StartPt().x << "," << a->StartPt().y;

    // What giving each moved shape its points in list order gives: the points
    // of the shapes that stayed keep their places, then each moved shape's
    // points against the whole drawing.
    const TIntersections& got = w->hwState().Intersections();
    TIntersections expected;
    for (const TIntersection* it : got)
        if (!(it->Path1()->Selected() || it->Path2()->Selected()))
            expected.Add(it->createCopy());
    for (THW_Path* p : {a, b, c})
        addPathIntersectionsOf(doc(), doc().shapes(), expected, p);
    EXPECT_TRUE(sameMeetingPoints(got, expected));
    int withMoved = 0;
    for (const TIntersection* it : got)
        withMoved += it->Path1()->Selected() || it->Path2()->Selected() ? 1 : 0;
    // a and b cross each other, and the group now crosses both lines at 52 and 58.
    EXPECT_GE(withMoved, 5);
    bool crossesV1 = false, crossesV2 = false, meetsStay = false;
    for (const TIntersection* it : got) {
        crossesV1 |= it->Path1() == v1 || it->Path2() == v1;
        crossesV2 |= it->Path1() == v2 || it->Path2() == v2;
        meetsStay |= (it->Path1() == stay && it->Path2()->Selected()) || (it->Path2() == stay && it->Path1()->Selected());
    }
    EXPECT_TRUE(crossesV1);
    EXPECT_TRUE(crossesV2);
    EXPECT_FALSE(meetsStay);  // the group left the line at 20
}

TEST_F(SelectionWindow, TheDraggedLineSnapsOntoANearbyEnd)
{
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    line(Pt(35.2, 15.1), Pt(35.2, 40));  // the anchor (10, 10) lands 0.22 mm from its end
    click(QPoint(200, 100));
    drag({QPoint(200, 100), QPoint(213, 107), QPoint(333, 127), QPoint(450, 150)});
    EXPECT_NEAR(a->StartPt().x, 35.2f, 1e-4);
    EXPECT_NEAR(a->StartPt().y, 15.1f, 1e-4);
    EXPECT_NEAR(a->EndPt().x, 55.2f, 1e-4);
}

TEST_F(SelectionWindow, ShiftLocksTheDragToOneAxis)
{
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    click(QPoint(200, 100));
    // Mostly sideways: the line keeps its height.
    drag({QPoint(200, 100), QPoint(230, 104), QPoint(300, 115), QPoint(400, 130)}, Qt::ShiftModifier);
    EXPECT_TRUE(a->StartPt().exactlyEquals(Pt(30, 10))) << a->StartPt().x << "," << a->StartPt().y;
    EXPECT_TRUE(a->EndPt().exactlyEquals(Pt(50, 10)));
    // Mostly down: the line keeps its x.
    drag({QPoint(400, 100), QPoint(401, 103), QPoint(420, 250), QPoint(430, 400)}, Qt::ShiftModifier);
    EXPECT_NEAR(a->StartPt().x, 30.0f, 1e-4);
    EXPECT_NEAR(a->StartPt().y, 40.0f, 1e-4);
}

TEST_F(SelectionWindow, DraggingABezierHandleChangesOnlyThatControlPoint)
{
    auto add = [&](TPointF s, TPointF c1, TPointF c2, TPointF e) {
        THW_Path* p = addBezier(doc(), s, c1, c2, e);
        p->updateId(w->hwState().getNewID());
        return p;
    };
    THW_Path* curve = add(Pt(10, 30), Pt(15, 40), Pt(25, 40), Pt(30, 30));
    THW_Path* next = add(Pt(30, 30), Pt(35, 20), Pt(45, 20), Pt(50, 30));
    curve->SetSelected(true);
    const int undoBefore = undoCount();
    drag({QPoint(252, 398), QPoint(262, 420), QPoint(270, 450)});
    EXPECT_TRUE(curve->BezierCp2().exactlyEquals(Pt(27, 45)));
    EXPECT_TRUE(curve->BezierCp1().exactlyEquals(Pt(15, 40)));
    EXPECT_TRUE(curve->StartPt().exactlyEquals(Pt(10, 30)));
    EXPECT_TRUE(curve->EndPt().exactlyEquals(Pt(30, 30)));
    EXPECT_TRUE(next->BezierCp1().exactlyEquals(Pt(35, 20)));  // no Shift: the neighbour stays
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_FALSE(w->canvas().FBezierEditInfo.IsBezierEditing);

    // With Shift at the release the neighbour's handle at the node mirrors it.
    drag({QPoint(270, 450), QPoint(262, 430), QPoint(240, 420)}, Qt::ShiftModifier);
    EXPECT_TRUE(curve->BezierCp2().exactlyEquals(Pt(24, 42)));
    EXPECT_NEAR(next->BezierCp1().x, 36.0f, 1e-4);
    EXPECT_NEAR(next->BezierCp1().y, 18.0f, 1e-4);
    EXPECT_TRUE(next->BezierCp2().exactlyEquals(Pt(45, 20)));
    EXPECT_EQ(undoCount(), undoBefore + 2);
}

TEST_F(SelectionWindow, ClickedCircleShowsItsTrueCircumference)
{
    addCircle(doc(), Pt(30, 30), 20);
    click(QPoint(400, 300));  // on the outline's right-hand point
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(w->lblLength->text(), QStringLiteral("Diameter=20.00 mm; Circumference=62.83 mm "));

    auto e = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    e->drawEllipsePath(Pt(80, 30), 30, 20);
    doc().add(std::move(e), 0);
    click(QPoint(950, 300));
    EXPECT_EQ(w->lblLength->text(), QStringLiteral("Diameter=dx=30.00 mm;dy=20.00 mm; ; Circumference=79.33 mm "));
}

TEST_F(SelectionWindow, StatusLabelsInMillimetresAndInches)
{
    hover(QPoint(123, 400));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Scale 10, Pos: (12.30 mm, 40.00 mm)"));
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    click(QPoint(200, 100));
    EXPECT_EQ(w->lblLength->text(), QStringLiteral("Length=20.00 mm; "));
    EXPECT_EQ(w->lblID->text(), QStringLiteral("ID=") + QString::number(a->ID()) + QStringLiteral("; "));
    EXPECT_TRUE(w->lblRange->text().startsWith(QStringLiteral("Range=(10.00, 10.00)-(30.00, 10.00); ")));
    EXPECT_TRUE(w->lblTotalLength->text().isEmpty());
    // The commands that need a selection follow it.
    EXPECT_TRUE(w->action(QStringLiteral("actDeleteSelectedShapes"))->isEnabled());
    EXPECT_FALSE(w->action(QStringLiteral("actAlignLeft"))->isEnabled());

    w->optionsRecord()->SetUnitMode(umIN);
    click(QPoint(200, 100));
    EXPECT_EQ(w->lblLength->text(), QStringLiteral("Length=0.787402 in; "));
    EXPECT_TRUE(w->lblRange->text().startsWith(QStringLiteral("Range=(0.393701, 0.393701)-(1.181102, 0.393701); ")));
    hover(QPoint(123, 400));
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Scale 10, Pos: (0.484252 in, 1.574803 in)"));

    // Clicking empty space deselects: the labels empty, the commands disabled.
    click(QPoint(700, 600));
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(w->lblLength->text().isEmpty());
    EXPECT_FALSE(w->action(QStringLiteral("actDeleteSelectedShapes"))->isEnabled());
}

TEST_F(SelectionWindow, RotationCentreFromTheMenuAnchorsDragsUntilDeselected)
{
    line(Pt(10, 10), Pt(30, 10));
    hover(QPoint(600, 600));
    w->action(QStringLiteral("actSetAsRotationCenter"))->trigger();
    EXPECT_TRUE(w->canvas().FIsRotationCenterSpecified);
    EXPECT_TRUE(w->canvas().FIsSnapPointManuallySet);
    EXPECT_TRUE(w->canvas().FRotationCenter.exactlyEquals(Pt(60, 60)));
    click(QPoint(200, 100));  // a selection click deselects first
    EXPECT_FALSE(w->canvas().FIsRotationCenterSpecified);
    w->action(QStringLiteral("actSetAsSnapPoint"))->trigger();
    EXPECT_TRUE(w->canvas().FIsSnapPointManuallySet);
    // Ctrl+B brings the select tool back.
    w->sbLine->click();
    w->action(QStringLiteral("actBackToSelectMode"))->trigger();
    EXPECT_TRUE(w->sbSelect->isChecked());
}

} // namespace
