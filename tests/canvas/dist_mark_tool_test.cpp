// The distance-marking tool over an editor without a window.
#include "canvas/dist_mark_tool.h"

#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A mark takes two clicks: the first fixes the point the distance is measured from, the second
// picks the edge and the side. Googletest builds a new fixture for each test, so a pending click,
// a red tick or an undo count is not carried over.
class DistMark : public ::testing::Test {
protected:
    TTestEditor ed;
    TDistMarkTool tool;
    void SetUp() override
    {
        // Distance and mark length are both 3, so unless a test sets them again a mark is centred
        // 3 from the start and is 3 long.
        ed.setValue(QStringLiteral("nbMarkingDistance1"), 3);
        ed.setValue(QStringLiteral("nbMarkLen1"), 3);
    }
    TShapeList& doc() { return ed.state().PathList(); }
    // A click as the release handler gives it: on the sticky point when there is one.
    THW_Path* clickAt(TPointF p, bool sticky)
    {
        // Set on each click, so a click without a snap also clears the flag left by the click
        // before it.
        ed.canvas().FStickyExists = sticky;
        ed.canvas().FStickyPoint = p;
        return tool.handleDistanceMarkToolClick(ed, p, false);
    }
    static TPointF middle(const THW_Path* l)
    {
        // Widened to double before adding, so the sum is not rounded as a float. The middle is
        // what gets compared because a mark is centred on the measured point.
        return Pt((double(l->StartPt().x) + l->EndPt().x) / 2, (double(l->StartPt().y) + l->EndPt().y) / 2);
    }
};

TEST_F(DistMark, AMarkThreeMillimetresAlongALineFromItsEnd)
{
    THW_Path* l = addLine(doc(), Pt(0, 0), Pt(20, 0));
    EXPECT_EQ(clickAt(Pt(0, 0), true), nullptr);
    EXPECT_EQ(ed.canvas().Clicked_Points.size(), 1u);
    // This click gives only the edge and the direction: the mark lands at x = 0 + 3, not at the
    // clicked x of 5.
    THW_Path* mark = clickAt(Pt(5, 1), false);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(doc().contains(mark));
    EXPECT_NEAR(middle(mark).x, 3.0, 1e-4);
    EXPECT_NEAR(middle(mark).y, 0.0, 1e-4);
    EXPECT_NEAR(calcDistance(mark->StartPt(), mark->EndPt()), 3.0, 1e-4);
    EXPECT_NEAR(mark->StartPt().x, mark->EndPt().x, 1e-4);  // across the line
    EXPECT_NE(mark->ID(), 0);
    // The two clicks together push one snapshot, so one undo step covers the mark.
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_EQ(l->StartPt(), Pt(0, 0));
}

TEST_F(DistMark, OnACurveTheMarkIsWhereItCrossesTheCircle)
{
    addBezier(doc(), Pt(0, 0), Pt(5, -10), Pt(15, -10), Pt(20, 0));
    clickAt(Pt(0, 0), true);
    THW_Path* mark = clickAt(Pt(2, -3), false);
    ASSERT_NE(mark, nullptr);
    // Both outlines are flattened: the crossing lies within a few micrometres.
    EXPECT_NEAR(calcDistance(middle(mark), Pt(0, 0)), 3.0, 0.01);
    // The curve leaves (0,0) towards (5,-10), so 3 away from the start it is well below -1, while
    // the chord stays at y = 0.
    EXPECT_LT(middle(mark).y, -1.0f);  // on the curve, not on its chord
}

TEST_F(DistMark, ContinuousMarkingWalksAlongTheEdge)
{
    addLine(doc(), Pt(0, 0), Pt(20, 0));
    ed.setChecked(QStringLiteral("chkContinuousDistanceMarking"), true);
    clickAt(Pt(0, 0), true);
    for (int i = 1; i <= 4; ++i) {
        // The same click each time: it only points the way. Each new mark becomes the start of the
        // next, giving x = 3, 6, 9 and 12.
        THW_Path* mark = clickAt(Pt(19, 1), false);
        ASSERT_NE(mark, nullptr);
        EXPECT_NEAR(middle(mark).x, 3.0 * i, 1e-3);
        // The one point left is the next start, which is why the loop needs no further first
        // click.
        ASSERT_EQ(ed.canvas().Clicked_Points.size(), 1u);
    }
    EXPECT_EQ(ed.UndoPushes, 4);
}

TEST_F(DistMark, AStartInsideAPathShowsARedTickOutsideTheDocument)
{
    addLine(doc(), Pt(0, 0), Pt(20, 0), 0, ed.state().getNewID());
    const int shapes = doc().Count();
    clickAt(Pt(10, 0), true);
    ASSERT_NE(tool.tempTick(), nullptr);
    EXPECT_EQ(tool.tempTick()->Color(), 0xFFFF0000u);
    EXPECT_EQ(doc().Count(), shapes);
    EXPECT_EQ(ed.UndoPushes, 0);
    // The mark is made on that path; the red tick goes.
    THW_Path* mark = clickAt(Pt(14, 1), false);
    ASSERT_NE(mark, nullptr);
    // The click at x = 14 is to the right of the start, so the distance is added: 10 + 3 = 13.
    EXPECT_NEAR(middle(mark).x, 13.0, 1e-3);
    EXPECT_EQ(tool.tempTick(), nullptr);
    // Brings the tick back, since leaving the tool has to remove it as well as finishing a mark
    // does.
    clickAt(Pt(10, 0), true);
    ASSERT_NE(tool.tempTick(), nullptr);
    tool.deactivate(ed);
    EXPECT_EQ(tool.tempTick(), nullptr);
}

TEST_F(DistMark, NothingWithoutASnapCandidateOrADistance)
{
    addLine(doc(), Pt(0, 0), Pt(20, 0));
    // The first click must be on a sticky point, otherwise it is not stored and the tool keeps
    // waiting for a start.
    EXPECT_EQ(clickAt(Pt(5, 5), false), nullptr);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    ed.setValue(QStringLiteral("nbMarkingDistance1"), 0);
    clickAt(Pt(0, 0), true);
    // With distance 0 the start is accepted but the second click makes nothing, so the count below
    // is still the one line.
    EXPECT_EQ(clickAt(Pt(5, 1), false), nullptr);
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(DistMark, FirstPositionAndTheMarkOnAJoinedShape)
{
    addLine(doc(), Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc(), Pt(10, 0), Pt(10, 20));
    // Enters the corner at (10,0), where the two lines meet, in the state's intersections before
    // the tool is used.
    ed.state().addPathIntersections(doc().shapes(), ed.state().Intersections(), b);
    ed.setChecked(QStringLiteral("chkDrawFirstPos"), true);
    ed.setValue(QStringLiteral("nbMarkingDistance1"), 5);
    clickAt(Pt(10, 0), true);
    EXPECT_EQ(doc().Count(), 3);  // the first position marked
    // Near the vertical line, so the 5 is measured along that one: the mark is at (10,5), not at
    // (5,0) on the other line.
    THW_Path* mark = clickAt(Pt(11, 6), false);
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(middle(mark).x, 10.0, 1e-3);
    EXPECT_NEAR(middle(mark).y, 5.0, 1e-3);
}

TEST_F(DistMark, ARepositoryPartMarksWithAThinTickAndTheTurnedPart)
{
    addLine(doc(), Pt(0, 0), Pt(20, 0));
    THW_Path part(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    std::vector<std::pair<TPointF, TPointF>> inserted;
    // Hands out the address of a local, so the part must outlive the clicks made below.
    ed.services().selectedRepositoryTemplate = [&] { return &part; };
    ed.services().insertRepositoryPart = [&](const THW_Path* p, const TPointF& at, const TPointF& dir) {
        EXPECT_EQ(p, &part);
        inserted.emplace_back(at, dir);
    };
    clickAt(Pt(0, 0), true);
    THW_Path* mark = clickAt(Pt(5, 1), false);
    ASSERT_NE(mark, nullptr);
    // With a part selected the tick is 0.1 long and the mark length of 3 is not used.
    EXPECT_NEAR(calcDistance(mark->StartPt(), mark->EndPt()), 0.1, 1e-5);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_NEAR(inserted[0].first.x, 3.0, 1e-4);
    // Compared by size only, so the part may be turned either way along the line.
    EXPECT_NEAR(std::fabs(inserted[0].second.x), 1.0, 1e-5);
}

} // namespace
