// The proportion guides and the golden spiral on a real window: the guide's
// buttons and menu entries, the size prompt and its refusals, one selected
// free outline per guide, and the spiral from a right-clicked arc, in and
// out of mandala mode, each one undo step.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "generators/meeting_points_one_by_one.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// Adds to the window fixture a count by kind, for looking into an outline once it is taken apart,
// and a way to place an arc without drawing it by mouse.
class RatioGuidesWindow : public TWindowTest {
protected:
    int countKind(THW_ShapeKind kind)
    {
        int n = 0;
        for (const THW_Path* s : doc().shapes())
            n += s->kind() == kind ? 1 : 0;
        return n;
    }
    // Angles are in degrees and, as y grows downwards, a positive sweep turns down the drawing.
    // With c at (30, 30), r 20, start 0 and sweep 45, the arc runs from (50, 30) to about (44.14,
    // 44.14).
    THW_Path* arc(TPointF c, float r, float startDeg, float sweep)
    {
        auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, w->hwState().getNewID());
        const double a0 = startDeg * M_PI / 180, a1 = (startDeg + sweep) * M_PI / 180;
        p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r * std::cos(a0), c.y + r * std::sin(a0)),
                       TPointF(c.x + r * std::cos(a1), c.y + r * std::sin(a1)), sweep);
        // Taken before the move, which empties p. The document owns the arc from then on, and the
        // returned pointer is good only while the arc stays alive.
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
};

TEST_F(RatioGuidesWindow, TheGuidesSitOnButtonsAndInTheToolsMenuTheSpiralInThePopUp)
{
    auto* tools = w->findChild<QMenu*>(QStringLiteral("miExtraToolsMenu"));
    auto* popup = w->findChild<QMenu*>(QStringLiteral("pmForSelectedItems"));
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(popup, nullptr);
    for (const char* name : {"actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio"}) {
        QAction* a = w->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(tools->actions().contains(a)) << name;
        EXPECT_TRUE(a->shortcut().isEmpty()) << name;
    }
    // The spiral works on the item last right-clicked, so its entry belongs to the pop-up and must
    // be absent from the tools menu.
    QAction* spiral = w->action(QStringLiteral("actDrawGoldenSpiral"));
    ASSERT_NE(spiral, nullptr);
    EXPECT_TRUE(popup->actions().contains(spiral));
    EXPECT_FALSE(tools->actions().contains(spiral));
    const std::pair<const char*, const char*> buttons[] = {
        {"btnGoldenRatioGuide", "actDesignHelper_GoldenRatio"},
        {"btnWhiteSilverRatioGuide", "actDesignHelper_WhiteSilverRatio"}};
    for (const auto& [button, action] : buttons) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        // isVisibleTo asks whether the button would show if the window did, so the check does not
        // depend on the window being on screen.
        EXPECT_TRUE(b->isVisibleTo(w.get())) << button;
        EXPECT_EQ(b->text(), w->action(QString::fromLatin1(action))->text());
    }
}

TEST_F(RatioGuidesWindow, TheGoldenGuideIsOneSelectedOutlineAtPixelThirtyThirty)
{
    const int before = undoCount();
    // The answer has to be queued before the click, because the click itself runs the prompt.
    TPrompts::queueText(QStringLiteral("50"));
    w->findChild<QAbstractButton*>(QStringLiteral("btnGoldenRatioGuide"))->click();
    ASSERT_EQ(TPrompts::log().size(), 1u);
    EXPECT_EQ(TPrompts::log()[0].caption, w->translate(QStringLiteral("CaptionGuideSize_GLD")));
    ASSERT_EQ(doc().Count(), 1);
    THW_Path* g = doc().First();
    // The fifty pieces are joined into a single free outline, so the document gains one shape and
    // not fifty.
    EXPECT_EQ(g->kind(), THW_ShapeKind::Other);
    EXPECT_TRUE(g->Selected());
    EXPECT_EQ(undoCount(), before + 1);
    const TRectF b = g->Data().GetBounds();
    // The corner is given in pixels and goes through the view's scale and offset, so where the
    // guide lands in the drawing depends on the current view.
    const TPointF corner = w->view().screenToRealPt(TPointF(30.0f, 30.0f));
    EXPECT_NEAR(b.Left, corner.x, 1e-3);
    EXPECT_NEAR(b.Top, corner.y, 1e-3);
    EXPECT_NEAR(b.Right - b.Left, 80.902, 2e-3);
    EXPECT_NEAR(b.Bottom - b.Top, 50, 2e-3);

    // Taken apart it gives back the forty sides and the arcs' curve pieces.
    w->action(QStringLiteral("actSeparateTemplateIntoShapes"))->trigger();
    // Ten squares of four sides give the forty lines. An arc may come back as more than one curve
    // piece, so ten is just the lower bound for the curves.
    EXPECT_EQ(countKind(THW_ShapeKind::Line), 40);
    EXPECT_GE(countKind(THW_ShapeKind::Bezier), 10);
    EXPECT_EQ(countKind(THW_ShapeKind::Line) + countKind(THW_ShapeKind::Bezier), doc().Count());

    // Two undo steps: the first takes back the separation, the second the guide.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 0);
}

// A view scrolled out to the edge of the coordinate range (beside a drawing
// that reaches it) has no room for a guide's detail at its corner: the guide
// keeps its shape and goes where it goes in a view at the origin.
TEST_F(RatioGuidesWindow, AViewFarOutWhereTheGuideWouldLoseItsShapePutsItAtTheOrigin)
{
    w->view().FScale = TPointF(1e-27f, 1e-27f);
    w->view().FOffset = TPointF(1e3f, 1e3f);
    // Makes sure the view really is that far out. Near 1e20 neighbouring floats lie about 9e12
    // apart, so all corners of a guide 50 high would round to the same point.
    ASSERT_GT(std::fabs(w->view().screenToRealPt(TPointF(30.0f, 30.0f)).x), 1e20f);
    TPrompts::queueText(QStringLiteral("50"));
    w->findChild<QAbstractButton*>(QStringLiteral("btnGoldenRatioGuide"))->click();
    ASSERT_EQ(doc().Count(), 1);
    const TRectF b = doc().First()->Data().GetBounds();
    EXPECT_NEAR(b.Left, 0.0, 1e-3);
    EXPECT_NEAR(b.Top, 0.0, 1e-3);
    EXPECT_NEAR(b.Right - b.Left, 80.902, 2e-3);
    EXPECT_NEAR(b.Bottom - b.Top, 50, 2e-3);
}

TEST_F(RatioGuidesWindow, EveryAcceptedSizeGivesAGoldenGuideInItsGoldenRectangle)
{
    // Up to the largest size the prompt takes, the guide's outline (its
    // curves' control points included) fills exactly s * 1.618... by s.
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // From 8192 up neighbouring floats are 1/1024 apart, twice the step just below it, and at
    // 10000 the guide is 16180.34 wide. Errors of joining or rounding show most at these sizes.
    for (const char* text : {"0.5", "50", "8192", "8500", "9000", "9999.99", "10000"}) {
        TPrompts::queueText(QString::fromLatin1(text));
        w->action(QStringLiteral("actDesignHelper_GoldenRatio"))->trigger();
        ASSERT_EQ(doc().Count(), 1) << text;
        const double s = std::atof(text);
        const TRectF b = doc().First()->Data().GetBounds();
        // Four decimals of the joined outline's text, and single precision.
        const double tol = std::max(2e-4, s * 1e-6);
        EXPECT_NEAR(double(b.Right) - b.Left, s * phi, tol) << text;
        EXPECT_NEAR(double(b.Bottom) - b.Top, s, tol) << text;
        // Empties the document for the next size; otherwise Count() would be 2 and First() would
        // still be the old guide.
        w->hwState().PathList().clearAll();
    }
}

TEST_F(RatioGuidesWindow, TheWhiteSilverGuideIsFiftyLinesAndAlwaysMillimetres)
{
    // The typed 50 must stay 50 mm although the window shows inches; read as inches it would give
    // a height of 1270.
    w->options().SetUnitMode(umIN);
    TPrompts::queueText(QStringLiteral("50"));
    w->action(QStringLiteral("actDesignHelper_WhiteSilverRatio"))->trigger();
    ASSERT_EQ(doc().Count(), 1);
    const TRectF b = doc().First()->Data().GetBounds();
    EXPECT_NEAR(b.Right - b.Left, 70.711, 2e-3);
    EXPECT_NEAR(b.Bottom - b.Top, 50, 2e-3);
    w->action(QStringLiteral("actSeparateTemplateIntoShapes"))->trigger();
    // Ten rectangles with four sides and one diagonal each; there are no arcs, so no curve pieces
    // come back.
    EXPECT_EQ(countKind(THW_ShapeKind::Line), 50);
    EXPECT_EQ(doc().Count(), 50);
}

TEST_F(RatioGuidesWindow, SizesThatAreNoSizeAddNothing)
{
    const int before = undoCount();
    // The null entry stands for cancelling the prompt. The element type is spelled out because it
    // cannot be deduced from strings mixed with nullptr.
    for (const char* text : std::initializer_list<const char*>{"0", "-3", "abc", "1,5", "1e9", nullptr}) {
        if (text)
            TPrompts::queueText(QString::fromLatin1(text));
        else
            TPrompts::queueCancel();
        w->action(QStringLiteral("actDesignHelper_GoldenRatio"))->trigger();
        EXPECT_EQ(doc().Count(), 0) << (text ? text : "cancel");
        // A refused or cancelled size must not leave an empty undo step behind.
        EXPECT_EQ(undoCount(), before) << (text ? text : "cancel");
    }
}

TEST_F(RatioGuidesWindow, AGuideOverTheLimitIsRefusedInTheBoxWithTheLimitNamed)
{
    // Both guides: a size over 10000 mm says so and asks again with the typed
    // text; a size within the limit then draws the guide.
    for (const char* action : {"actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio"}) {
        for (const char* text : {"20000", "10000.5"}) {
            SCOPED_TRACE(std::string(action) + " " + text);
            w->hwState().PathList().clearAll();
            // Also starts the log afresh, so that entries 0 to 2 below belong to this round and
            // not to the one before.
            TPrompts::clearScript();
            const int before = undoCount();
            // Queued in the order the prompts come up: the size over the limit, OK on the message
            // that refuses it, then the size that is drawn.
            TPrompts::queueText(QString::fromLatin1(text));
            TPrompts::queueButton(mrOk);
            TPrompts::queueText(QStringLiteral("100"));
            w->action(QString::fromLatin1(action))->trigger();
            const auto& log = TPrompts::log();
            ASSERT_EQ(log.size(), 3u);
            EXPECT_EQ(log[0].kind, TPromptRecord::Kind::Input);
            EXPECT_EQ(log[1].kind, TPromptRecord::Kind::Message);
            EXPECT_EQ(log[1].text, w->translate(QStringLiteral("GuideSizeTooLarge")).arg(QStringLiteral("10000")));
            EXPECT_TRUE(log[1].text.contains(QStringLiteral("10000 mm"))) << log[1].text.toStdString();
            EXPECT_EQ(log[2].kind, TPromptRecord::Kind::Input);
            // The same caption shows that it is the same guide's box that comes back after the
            // message.
            EXPECT_EQ(log[2].caption, log[0].caption);
            ASSERT_EQ(doc().Count(), 1);
            const TRectF b = doc().First()->Data().GetBounds();
            // The height is that of the second answer, so nothing of the refused size reaches the
            // drawing, and the whole exchange counts as one undo step.
            EXPECT_NEAR(double(b.Bottom) - b.Top, 100, 2e-3);
            EXPECT_EQ(undoCount(), before + 1);
        }
    }
    // Cancelling the box asked again adds nothing.
    w->hwState().PathList().clearAll();
    TPrompts::clearScript();
    const int before = undoCount();
    TPrompts::queueText(QStringLiteral("20000"));
    // One text is queued, so the box asked again finds no answer and ends as cancelled.
    w->action(QStringLiteral("actDesignHelper_GoldenRatio"))->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(RatioGuidesWindow, TheSpiralReplacesTheArcWithTenShrinkingQuarters)
{
    // One sweep shorter than a quarter and one longer, turning opposite ways; both must give full
    // quarters that keep the direction.
    for (float sweep : {45.0f, -120.0f}) {
        SCOPED_TRACE(sweep);
        while (doc().Count() > 0) {
            // The meeting points go first, while the shape they are looked up by still exists;
            // takeAt then hands over the shape and reset destroys it.
            THWState::removeIntersectionsOf(w->hwState().Intersections(), doc().First());
            doc().takeAt(0).reset();
        }
        w->pushUndoSnapshot();
        THW_Path* A = arc(Pt(30, 30), 20, 0, sweep);
        // The command removes A, so its start point and path text are copied now; A must not be
        // read after the trigger.
        const TPointF start = A->StartPt();
        const QString before = A->Data().GetPathString();
        // Records the drawing with the arc in it, which is the state the undo at the end of the
        // round has to return to.
        w->pushUndoSnapshot();
        const int steps = undoCount();
        // Stands in for the right click: the action takes its arc from this field.
        w->canvas().FLastRightClickMousePosItem = A;
        w->action(QStringLiteral("actDrawGoldenSpiral"))->trigger();

        // Ten and not eleven, as the original arc is gone.
        ASSERT_EQ(doc().Count(), 10);
        EXPECT_EQ(undoCount(), steps + 1);
        const auto& arcs = doc().shapes();
        // Compared without a tolerance: the spiral begins at the very point where the arc began.
        EXPECT_EQ(arcs[0]->StartPt(), start);
        for (size_t i = 0; i < arcs.size(); ++i) {
            EXPECT_EQ(arcs[i]->kind(), THW_ShapeKind::Arc);
            // The arc's own 45 or 120 degrees are not carried over; its sign is, as the next check
            // shows.
            EXPECT_FLOAT_EQ(std::abs(arcs[i]->SweepAngle()), 90.0f);
            EXPECT_EQ(arcs[i]->SweepAngle() > 0, sweep > 0);
            if (i > 0) {
                EXPECT_NEAR(arcs[i]->Width() / arcs[i - 1]->Width(), 0.618034, 1e-4);
                EXPECT_NEAR(arcs[i]->StartPt().x, arcs[i - 1]->EndPt().x, 1e-3);
                EXPECT_NEAR(arcs[i]->StartPt().y, arcs[i - 1]->EndPt().y, 1e-3);
            }
        }
        // Ten arcs of one new group outside mandala mode.
        EXPECT_NE(arcs[0]->GroupID(), 0);
        for (const THW_Path* a : arcs)
            EXPECT_EQ(a->GroupID(), arcs[0]->GroupID());
        // Each arc meets the one before it where they join, as adding them one by one finds.
        EXPECT_GE(w->hwState().Intersections().Count(), 9);
        expectMeetingPointsAsAddedOneByOne(doc(), w->hwState().Intersections());

        QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(doc().Count(), 1);
        // Compared by path text, because undo may bring the arc back as a different object.
        EXPECT_EQ(doc().First()->Data().GetPathString(), before);
    }
}

TEST_F(RatioGuidesWindow, TheSpiralIgnoresALineAndAnArcDeletedSinceTheRightClick)
{
    // First case: the right-clicked item is alive but is no arc, so the drawing and the undo
    // history stay as they were.
    THW_Path* l = line(Pt(0, 0), Pt(10, 0));
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->canvas().FLastRightClickMousePosItem = l;
    w->action(QStringLiteral("actDrawGoldenSpiral"))->trigger();
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);

    THW_Path* A = arc(Pt(30, 30), 20, 0, 45);
    w->canvas().FLastRightClickMousePosItem = A;
    // Destroys the arc while the canvas field still holds its address. That address may be
    // compared with the document's shapes but not read through.
    doc().remove(A).reset();  // gone since the right click
    w->action(QStringLiteral("actDrawGoldenSpiral"))->trigger();
    // The one shape left is the line from the first case.
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(RatioGuidesWindow, AnOrdinaryArcInMandalaModeLeavesOtherGroupsAlone)
{
    THW_Path* l1 = line(Pt(0, 0), Pt(10, 0));
    THW_Path* l2 = line(Pt(0, 5), Pt(10, 5));
    l1->setGroupID(7001);
    l2->setGroupID(7002);
    // This arc belongs to no mandala item, although the mode is switched on below.
    THW_Path* A = arc(Pt(30, 30), 20, 0, 45);
    w->canvas().FIsMandalaMode = true;
    w->canvas().FLastRightClickMousePosItem = A;
    w->action(QStringLiteral("actDrawGoldenSpiral"))->trigger();
    // The two lines and the ten arcs that took the place of A.
    ASSERT_EQ(doc().Count(), 12);
    EXPECT_EQ(l1->GroupID(), 7001);
    EXPECT_EQ(l2->GroupID(), 7002);
    for (const THW_Path* s : doc().shapes())
        if (s != l1 && s != l2) {
            // Here the new arcs stay ungrouped, whereas outside mandala mode they share a new
            // group.
            EXPECT_EQ(s->GroupID(), 0);
            EXPECT_EQ(s->MandalaID(), 0);
        }
}

TEST_F(RatioGuidesWindow, AMandalaItemGrowsTenItemsGroupedPerSection)
{
    w->canvas().FIsMandalaMode = true;
    w->canvas().FLastMandalaCenter = TPointF(20.0f, 20.0f);
    TNumberBox* n = w->numberBox(QStringLiteral("nbMandala_NumSections"));
    ASSERT_NE(n, nullptr);
    // Sets the number of copies around the centre, which is the six found in the counts below.
    n->setValue(6);
    THW_Path* src = arc(Pt(40, 20), 8, 0, 60);
    // The arc serves just as a model for the six copies, so it is taken out of the document, which
    // would otherwise hold a seventh arc. The pointer keeps it alive during the call below.
    std::unique_ptr<THW_Path> model = doc().remove(src);
    TMandalaEnv env = mandalaEnvOf(*w);
    const std::vector<THW_Path*> set = addMandalaArcs(env, *model, false, true);
    ASSERT_EQ(set.size(), 6u);
    // Noted now because the command replaces the whole set, after which set[0] can no longer be
    // read.
    const int oldSet = set[0]->MandalaID();
    w->pushUndoSnapshot();
    const int before = undoCount();
    // One arc of the set is enough; its five siblings are replaced along with it.
    w->canvas().FLastRightClickMousePosItem = set[0];
    w->action(QStringLiteral("actDrawGoldenSpiral"))->trigger();

    EXPECT_TRUE(getMandalaItems(doc(), oldSet).empty());
    // Ten arcs of the spiral in each of six sections.
    ASSERT_EQ(doc().Count(), 60);
    EXPECT_EQ(undoCount(), before + 1);
    std::set<int> items;
    std::map<int, int> groupOfSection;
    for (const THW_Path* s : doc().shapes()) {
        EXPECT_EQ(s->kind(), THW_ShapeKind::Arc);
        EXPECT_GT(s->MandalaID(), 0);
        items.insert(s->MandalaID());
        EXPECT_NE(s->GroupID(), 0);
        // emplace keeps the first entry for a section: the first arc met there sets the expected
        // group and the later ones are compared with it.
        auto [it, fresh] = groupOfSection.emplace(s->MandalaSectionID(), s->GroupID());
        if (!fresh) {
            EXPECT_EQ(it->second, s->GroupID()) << "section " << s->MandalaSectionID();
        }
    }
    // One mandala item for each of the ten steps of the spiral, running across all the sections.
    EXPECT_EQ(items.size(), 10u);
    EXPECT_EQ(groupOfSection.size(), 6u);
    std::set<int> groups;
    for (const auto& [k, g] : groupOfSection)
        groups.insert(g);
    // The map alone would also have six entries if all sections shared one group; counting
    // distinct groups rules that out.
    EXPECT_EQ(groups.size(), 6u);
    // With the total of 60, this shows that no item lacks a copy and none has one too many.
    for (int id : items)
        EXPECT_EQ(getMandalaItems(doc(), id).size(), 6u);
}

}  // namespace
