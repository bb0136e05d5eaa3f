// Groups, alignment, drawing order, turning and scaling reached from a real
// window: by their keys, their menu entries and the context menu, each one
// undo step that Ctrl+Z takes back; the drawing area's group services and
// the frames drawn around selected groups.
#include "app/frm_hidewright.h"

#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "canvas/command_table.h"
#include "editing/group_commands.h"
#include "canvas/groups.h"
#include "editing_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GroupCommandsWindow : public TWindowTest {
protected:
    QAction* act(const char* name) { return w->action(QString::fromLatin1(name)); }
    // Triggers the entry of the selection's context menu that runs the action.
    void fromContextMenu(const char* name)
    {
        auto* menu = w->findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
        ASSERT_NE(menu, nullptr);
        QAction* a = act(name);
        ASSERT_NE(a, nullptr);
        bool found = false;
        std::vector<QMenu*> menus{menu};
        while (!menus.empty() && !found) {
            QMenu* m = menus.back();
            menus.pop_back();
            for (QAction* item : m->actions()) {
                if (item == a)
                    found = true;
                if (item->menu())
                    menus.push_back(item->menu());
            }
        }
        ASSERT_TRUE(found) << name << " is not on the context menu";
        a->trigger();
    }
    // A right click in the drawing area, its context menu closed again.
    void rightClick(QPoint p)
    {
        mouse().send(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        mouse().send(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
        if (auto* menu = w->findChild<QMenu*>(QStringLiteral("pmForSelectedItems")))
            menu->close();
    }
    void key(int k, Qt::KeyboardModifiers mods) { QTest::keyClick(w->pbox, Qt::Key(k), mods); }
    void undoByKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void select(std::initializer_list<THW_Path*> shapes)
    {
        for (THW_Path* s : shapes)
            s->setSelected(true);
        w->refreshSelectionInfo();
    }
    // A settled document: meeting points and the first undo step.
    void settle()
    {
        rebuildIntersections(doc(), w->hwState().Intersections());
        w->pushUndoSnapshot();
    }
    THW_Path* byId(int id)
    {
        for (THW_Path* s : doc().shapes())
            if (s->ID() == id)
                return s;
        return nullptr;
    }
};

TEST_F(GroupCommandsWindow, CtrlGGroupsTheSelectionAndCtrlZTakesItBack)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 0));
    THW_Path* b = line(Pt(0, 5), Pt(10, 5));
    line(Pt(0, 9), Pt(10, 9));
    settle();
    const int idA = a->ID(), idB = b->ID();
    select({a});
    EXPECT_FALSE(act("actCreateGroup")->isEnabled());
    select({a, b});
    ASSERT_TRUE(act("actCreateGroup")->isEnabled());
    EXPECT_EQ(act("actCreateGroup")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    const int before = undoCount();

    key(Qt::Key_G, Qt::ControlModifier);

    ASSERT_GT(a->GroupID(), 0);
    EXPECT_EQ(a->GroupID(), b->GroupID());
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_TRUE(act("actUngroup")->isEnabled());

    undoByKey();
    ASSERT_NE(byId(idA), nullptr);
    EXPECT_EQ(byId(idA)->GroupID(), 0);
    EXPECT_EQ(byId(idB)->GroupID(), 0);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(GroupCommandsWindow, CtrlUUngroupsFromOneMember)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 0));
    THW_Path* b = line(Pt(0, 5), Pt(10, 5));
    a->setGroupID(900);
    b->setGroupID(900);
    settle();
    const int idB = b->ID();
    select({a});
    ASSERT_TRUE(act("actUngroup")->isEnabled());
    EXPECT_EQ(act("actUngroup")->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    const int before = undoCount();

    key(Qt::Key_U, Qt::ControlModifier);

    EXPECT_EQ(a->GroupID(), 0);
    EXPECT_EQ(b->GroupID(), 0);
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_FALSE(act("actUngroup")->isEnabled());
    undoByKey();
    EXPECT_EQ(byId(idB)->GroupID(), 900);
}

TEST_F(GroupCommandsWindow, EachAlignKeyAlignsTheSelectionAsOneStep)
{
    // The long line (0, 0)-(20, 10) and the short one (30, 30)-(34, 32): the
    // selection's box is (0, 0)-(34, 32).
    struct Case {
        const char* action;
        const char* keys;
        int key;
        double smallX, smallY;  // the short line's start afterwards
        double bigDx, bigDy;    // how far the long line moved
    };
    const Case cases[] = {
        {"actAlignLeft", "Ctrl+Alt+L", Qt::Key_L, 0, 30, 0, 0},
        {"actAlignRight", "Ctrl+Alt+R", Qt::Key_R, 30, 30, 14, 0},
        {"actAlignTop", "Ctrl+Alt+T", Qt::Key_T, 30, 0, 0, 0},
        {"actAlignBottom", "Ctrl+Alt+B", Qt::Key_B, 30, 30, 0, 22},
        {"actAlignMiddleH", "Ctrl+Alt+H", Qt::Key_H, 15, 30, 7, 0},
        {"actAlignMiddleV", "Ctrl+Alt+V", Qt::Key_V, 30, 15, 0, 11},
    };
    const int idBig = line(Pt(0, 0), Pt(20, 10))->ID();
    const int idSmall = line(Pt(30, 30), Pt(34, 32))->ID();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        w->deselectAll();
        select({byId(idSmall)});
        EXPECT_FALSE(act(c.action)->isEnabled()) << "one shape cannot be aligned";
        select({byId(idSmall), byId(idBig)});
        ASSERT_TRUE(act(c.action)->isEnabled());
        EXPECT_EQ(act(c.action)->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
        const int before = undoCount();

        key(c.key, Qt::ControlModifier | Qt::AltModifier);

        EXPECT_NEAR(byId(idSmall)->StartPt().x, c.smallX, 1e-4);
        EXPECT_NEAR(byId(idSmall)->StartPt().y, c.smallY, 1e-4);
        EXPECT_NEAR(byId(idSmall)->EndPt().x, c.smallX + 4, 1e-4);
        EXPECT_NEAR(byId(idBig)->StartPt().x, c.bigDx, 1e-4);
        EXPECT_NEAR(byId(idBig)->StartPt().y, c.bigDy, 1e-4);
        EXPECT_EQ(undoCount(), before + 1);

        undoByKey();
        EXPECT_EQ(undoCount(), before);
        EXPECT_NEAR(byId(idSmall)->StartPt().x, 30.0, 1e-4);
        EXPECT_NEAR(byId(idSmall)->StartPt().y, 30.0, 1e-4);
        EXPECT_NEAR(byId(idBig)->StartPt().x, 0.0, 1e-4);
    }
    EXPECT_TRUE(act("actLayer_HideOtherLayers")->shortcut().isEmpty());
}

TEST_F(GroupCommandsWindow, AlignMovesAGroupAsABlockByItsBoxAfterAFlip)
{
    // A group of two lines and a lone line; the group's box is cached by a
    // paint, then the flip moves the group (mirrored with the lone line).
    THW_Path* a = line(Pt(10, 0), Pt(20, 0));
    THW_Path* b = line(Pt(14, 5), Pt(24, 5));
    THW_Path* c = line(Pt(40, 10), Pt(44, 10));
    a->setGroupID(700);
    b->setGroupID(700);
    settle();
    select({a, b, c});
    w->pbox->grab();
    ASSERT_TRUE(w->hwState().FGroupBoundary.contains(700));
    act("actFlipHorizontally")->trigger();
    const int before = undoCount();

    key(Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);

    EXPECT_EQ(undoCount(), before + 1);
    const TRectF all = THWState::calcBoundaryOfPaths({a, b, c});
    const TRectF group = THWState::calcBoundaryOfPaths({a, b});
    EXPECT_NEAR(group.Left, all.Left, 1e-3);
    EXPECT_NEAR(c->getBoundary(false).Left, all.Left, 1e-3);
    // The members keep their arrangement.
    EXPECT_NEAR(a->StartPt().y - b->StartPt().y, -5.0, 1e-4);
    EXPECT_NEAR(std::abs(a->getBoundary(false).Left - b->getBoundary(false).Left), 4.0, 1e-3);
}

TEST_F(GroupCommandsWindow, OrderCommandsFromTheContextMenu)
{
    THW_Path* a = line(Pt(0, 0), Pt(10, 0));
    THW_Path* b = line(Pt(0, 5), Pt(10, 5));
    THW_Path* c = line(Pt(0, 9), Pt(10, 9));
    settle();
    const int ia = a->ID(), ib = b->ID(), ic = c->ID();
    w->refreshSelectionInfo();
    EXPECT_TRUE(act("actOrder_BringToFront")->isEnabled());
    EXPECT_TRUE(act("actOrder_SendToBack")->isEnabled());
    select({a, b});
    int before = undoCount();
    fromContextMenu("actOrder_BringToFront");
    auto ids = [this] {
        std::vector<int> r;
        for (const THW_Path* s : doc().shapes())
            r.push_back(s->ID());
        return r;
    };
    EXPECT_EQ(ids(), (std::vector<int>{ic, ia, ib}));
    EXPECT_EQ(undoCount(), before + 1);

    before = undoCount();
    fromContextMenu("actOrder_SendToBack");
    EXPECT_EQ(ids(), (std::vector<int>{ib, ia, ic}));
    EXPECT_EQ(undoCount(), before + 1);
    undoByKey();
    EXPECT_EQ(ids(), (std::vector<int>{ic, ia, ib}));
}

TEST_F(GroupCommandsWindow, StepCommandsTurnAndScaleFromTheContextMenu)
{
    struct Case {
        const char* action;
        double angle;  // degrees, 0 for a scaling
        double factor;
    };
    const Case cases[] = {
        {"actRotateCW1Deg", 1, 1},     {"actRotateCW5Deg", 5, 1},      {"actRotateCCW1Deg", -1, 1},
        {"actRotateCCW5Deg", -5, 1},   {"actScaleUp1", 0, 1.01},       {"actScaleUp5", 0, 1.05},
        {"actScaleDown1", 0, 0.99},    {"actScaleDown5", 0, 0.95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        w->deselectAll();
        THW_Path* l = line(Pt(0, 0), Pt(20, 0));
        settle();
        const int id = l->ID();
        select({l});
        EXPECT_TRUE(act(c.action)->shortcut().isEmpty()) << "the bracket keys belong to the key handler";
        const int before = undoCount();

        fromContextMenu(c.action);

        // About the middle of the line (10, 0).
        const double rad = c.angle * M_PI / 180.0;
        const double half = 10.0 * c.factor;
        EXPECT_NEAR(l->EndPt().x, 10.0 + half * std::cos(rad), 1e-3);
        EXPECT_NEAR(l->EndPt().y, half * std::sin(rad), 1e-3);
        EXPECT_EQ(undoCount(), before + 1);
        EXPECT_TRUE(w->canvas().FIsRotationCenterSpecified);
        undoByKey();
        THW_Path* back = byId(id);
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->EndPt().x, 20.0, 1e-4);
        EXPECT_NEAR(back->EndPt().y, 0.0, 1e-4);
        // The next case starts from a clean drawing and a free centre.
        doc().clearAll();
        w->hwState().Intersections().clear();
        w->deselectAll();
    }
}

TEST_F(GroupCommandsWindow, AStepWithoutSnapshotTurnsAndShowsTheLimitationInTheStatusLine)
{
    // As the wheel turns: no undo step yet, the status line tells.
    THW_Path* l = line(Pt(0, 0), Pt(20, 0));
    settle();
    select({l});
    const int before = undoCount();
    EXPECT_TRUE(rotateSelectionOf(*w, 90.0, false));
    EXPECT_NEAR(l->StartPt().y, -10.0, 1e-3);
    EXPECT_EQ(undoCount(), before);
    ASSERT_NE(w->lblStatus, nullptr);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("In the current version, only certain shapes can be rotated/scaled."));
    EXPECT_EQ(w->textOf(QStringLiteral("lblStatus")), w->lblStatus->text());
    // The centre stays fixed for the next step.
    EXPECT_TRUE(w->canvas().FIsRotationCenterSpecified);
    EXPECT_EQ(w->canvas().FRotationCenter, TPointF(10.0f, 0.0f));
    EXPECT_TRUE(scaleSelectionOf(*w, 2.0, 2.0, false));
    EXPECT_NEAR(l->StartPt().y, -20.0, 1e-3);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(GroupCommandsWindow, TypedAngleAndRatioThroughThePrompts)
{
    THW_Path* l = line(Pt(0, 0), Pt(20, 0));
    settle();
    select({l});
    int before = undoCount();
    TPrompts::queueText(QStringLiteral("abc"));
    fromContextMenu("actSpecifyRotationAngle");
    EXPECT_NEAR(l->EndPt().y, 0.0, 1e-6);
    EXPECT_EQ(undoCount(), before);

    TPrompts::queueText(QStringLiteral("90"));
    fromContextMenu("actSpecifyRotationAngle");
    EXPECT_NEAR(l->StartPt().x, 10.0, 1e-3);
    EXPECT_NEAR(l->StartPt().y, -10.0, 1e-3);
    EXPECT_NEAR(l->EndPt().y, 10.0, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);

    before = undoCount();
    TPrompts::queueText(QStringLiteral("10.5"));
    fromContextMenu("actSpecifyScaleRatioVertically");
    EXPECT_EQ(undoCount(), before);
    TPrompts::queueText(QStringLiteral("0.5"));
    fromContextMenu("actSpecifyScaleRatioVertically");
    EXPECT_NEAR(l->StartPt().y, -5.0, 1e-3);
    EXPECT_NEAR(l->EndPt().y, 5.0, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);
    undoByKey();
    EXPECT_NEAR(doc().shapes().front()->EndPt().y, 10.0, 1e-3);
}

TEST_F(GroupCommandsWindow, MakeHorizontalTurnsTheRightClickedLine)
{
    // A line at 30 degrees through the middle of the area.
    const double rad = 30.0 * M_PI / 180.0;
    THW_Path* l = line(Pt(10, 10), Pt(10 + 20 * std::cos(rad), 10 + 20 * std::sin(rad)));
    settle();
    select({l});
    const QPointF mid = QPointF((l->StartPt().x + l->EndPt().x) * 5.0, (l->StartPt().y + l->EndPt().y) * 5.0);
    rightClick(mid.toPoint());
    ASSERT_EQ(w->canvas().FLastRightClickMousePosItem, l);
    ASSERT_TRUE(act("actMakeSelectedLineHorizontal")->isEnabled());
    const int before = undoCount();

    fromContextMenu("actMakeSelectedLineHorizontal");

    EXPECT_NEAR(l->StartPt().y, l->EndPt().y, 1e-3);
    EXPECT_GT(l->EndPt().x, l->StartPt().x);
    EXPECT_EQ(undoCount(), before + 1);
    undoByKey();
    EXPECT_NEAR(doc().shapes().front()->EndPt().y - doc().shapes().front()->StartPt().y, 10.0, 1e-3);
}

TEST_F(GroupCommandsWindow, MakeHorizontalAfterDeletingTheRightClickedLineDoesNothing)
{
    THW_Path* l = line(Pt(10, 10), Pt(30, 20));
    THW_Path* other = line(Pt(10, 30), Pt(30, 40));
    settle();
    select({l, other});
    // A right click that hits no line: the commands are off and do nothing.
    rightClick(QPoint(450, 50));
    EXPECT_EQ(w->canvas().FLastRightClickMousePosItem, nullptr);
    EXPECT_FALSE(act("actMakeSelectedLineHorizontal")->isEnabled());
    const int start = undoCount();
    // Run past the disabled action: the command itself finds no line.
    EXPECT_TRUE(runCommand(QStringLiteral("actMakeSelectedLineHorizontal"), *w));
    EXPECT_EQ(undoCount(), start);
    EXPECT_EQ(l->EndPt(), TPointF(30.0f, 20.0f));

    rightClick(QPoint(200, 150));
    ASSERT_EQ(w->canvas().FLastRightClickMousePosItem, l);
    // Delete only the right-clicked line.
    other->setSelected(false);
    act("actDeleteSelectedShapes")->trigger();
    ASSERT_EQ(doc().Count(), 1);
    other->setSelected(true);
    const TPointF st = other->StartPt(), ep = other->EndPt();
    const int before = undoCount();

    act("actMakeSelectedLineHorizontal")->trigger();
    act("actMakeSelectedLineVertical")->trigger();
    // Also when the actions were left enabled: the commands see the line is gone.
    runCommand(QStringLiteral("actMakeSelectedLineHorizontal"), *w);
    runCommand(QStringLiteral("actMakeSelectedLineVertical"), *w);

    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(other->StartPt(), st);
    EXPECT_EQ(other->EndPt(), ep);
}

TEST_F(GroupCommandsWindow, AClickOnOneMemberSelectsTheWholeGroupAndRecordsNoStep)
{
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    THW_Path* b = line(Pt(10, 20), Pt(30, 20));
    a->setGroupID(500);
    b->setGroupID(500);
    settle();
    const int before = undoCount();
    mouse().click(QPoint(200, 100));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(undoCount(), before);
    // With the whole group selected, taking its members again changes
    // nothing and records nothing.
    w->canvasServices.selectGroupMembersOrUngroup();
    EXPECT_EQ(undoCount(), before);
    // A second click presses on the selected group; a move on the spot
    // begins a drag of the selection that moves nothing: no step either.
    mouse().drag({QPoint(200, 100), QPoint(200, 100)});
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_EQ(undoCount(), before);
    // A drag that does move records its one step.
    mouse().drag({QPoint(200, 100), QPoint(260, 100)});
    EXPECT_EQ(undoCount(), before + 1);
}

// Group two lines, nudge a third, take the nudge back, click a grouped
// line (by each gesture that ends as a click): the redo still brings the
// nudge back, and the undo after it takes the nudge back again rather than
// a step that changed nothing.
TEST_F(GroupCommandsWindow, AClickOnAGroupedLineKeepsTheRedo)
{
    const struct {
        const char* name;
        std::vector<QPoint> gesture;
    } cases[] = {
        {"click", {QPoint(200, 100)}},
        {"press, move on the spot, release", {QPoint(200, 100), QPoint(200, 100)}},
        {"click, then a press on the selected group moved on the spot", {QPoint(200, 100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A window of its own for each gesture.
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        THW_Path* a = line(Pt(10, 10), Pt(30, 10));
        THW_Path* b = line(Pt(10, 20), Pt(30, 20));
        THW_Path* third = line(Pt(10, 40), Pt(30, 40));
        const int idA = a->ID(), idB = b->ID(), idThird = third->ID();
        settle();
        select({a, b});
        key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_GT(a->GroupID(), 0);
        w->deselectAll();
        select({third});
        key(Qt::Key_Right, Qt::ControlModifier);
        ASSERT_NEAR(byId(idThird)->StartPt().x, 11.0, 1e-4);
        undoByKey();
        ASSERT_NEAR(byId(idThird)->StartPt().x, 10.0, 1e-4);
        const int undo = undoCount();
        ASSERT_EQ(w->hwState().UndoHistory().RedoCount(), 1);

        mouse().drag(c.gesture);
        if (std::string(c.name).starts_with("click, then"))
            mouse().drag({c.gesture.front(), c.gesture.front()});

        EXPECT_TRUE(byId(idA)->Selected());
        EXPECT_TRUE(byId(idB)->Selected());
        EXPECT_FALSE(byId(idThird)->Selected());
        EXPECT_EQ(undoCount(), undo);
        EXPECT_EQ(w->hwState().UndoHistory().RedoCount(), 1);
        EXPECT_TRUE(act("actRedo")->isEnabled());

        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_NEAR(byId(idThird)->StartPt().x, 11.0, 1e-4);
        EXPECT_EQ(undoCount(), undo + 1);

        undoByKey();
        EXPECT_NEAR(byId(idThird)->StartPt().x, 10.0, 1e-4);
        EXPECT_EQ(undoCount(), undo);
    }
}

TEST_F(GroupCommandsWindow, TheFrameOfASelectedGroupIsPaintedWhiteAndDotted)
{
    // An X, so that no stroke comes near the middle of the frame's sides.
    THW_Path* a = line(Pt(10, 10), Pt(20, 20));
    THW_Path* b = line(Pt(10, 20), Pt(20, 10));
    THW_Path* c = line(Pt(30, 10), Pt(30, 20));
    a->setGroupID(600);
    b->setGroupID(600);
    settle();
    // The box (10, 10)-(20, 20) mm is (100, 100)-(200, 200) px; the frame lies
    // two pixels outside it, along x = 98 and y = 98 (a one-pixel stroke may
    // spread over the rows next to it).
    const auto lit = [](const QImage& img, int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.red() > 100 && c.green() > 100 && c.blue() > 100;
    };
    // Columns of the top side (and rows of the left side) with a lit pixel.
    const auto topMarks = [&](const QImage& img) {
        int n = 0;
        for (int x = 130; x < 170; ++x)
            n += (lit(img, x, 97) || lit(img, x, 98) || lit(img, x, 99)) ? 1 : 0;
        return n;
    };
    const auto leftMarks = [&](const QImage& img) {
        int n = 0;
        for (int y = 130; y < 170; ++y)
            n += (lit(img, 97, y) || lit(img, 98, y) || lit(img, 99, y)) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(topMarks(w->pbox->grab().toImage()), 0);

    select({c});
    EXPECT_EQ(topMarks(w->pbox->grab().toImage()), 0) << "a shape in no group has no frame";

    select({a});
    const QImage img = w->pbox->grab().toImage();
    // Dotted: marks along the sides, but not a solid line.
    EXPECT_GT(topMarks(img), 8);
    EXPECT_LT(topMarks(img), 40);
    EXPECT_GT(leftMarks(img), 8);
    EXPECT_LT(leftMarks(img), 40);
    // Nothing inside the frame's band.
    for (int x = 130; x < 170; ++x)
        EXPECT_FALSE(lit(img, x, 94));
}

}  // namespace
