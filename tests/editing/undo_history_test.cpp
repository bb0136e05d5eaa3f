#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/json.h"
#include "model/move_shape.h"
#include "model/pricking_iron.h"
#include "model/shape_regions.h"
#include "model/path_sink.h"
#include "model/undo_history.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <set>
#include <tuple>
#include <vector>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The document as a user sees it: shapes in order (their records and
// selection), layers, meeting points (by shape id), memo and print pages.
struct TDocView {
    std::vector<QString> shapes;
    std::vector<bool> selected;
    std::vector<std::tuple<int, QString, bool, bool>> layers;
    std::set<std::tuple<int, int, float, float, bool>> intersections;

    bool operator==(const TDocView& o) const = default;
};

TDocView view(const THWState& s)
{
    TDocView v;
    const TShapeList& doc = s.PathList();
    for (const THW_Path* p : doc.shapes()) {
        v.shapes.push_back(writeJsonString(p->toJson()));
        v.selected.push_back(p->Selected());
    }
    for (const int id : doc.Layers())
        v.layers.emplace_back(id, doc.LayerName(id), doc.layerVisible(id), doc.IsIndependentLayer(id));
    for (const TIntersection* it : s.Intersections()) {
        // Every meeting point joins shapes of the live document.
        EXPECT_TRUE(doc.contains(it->Path1()));
        EXPECT_TRUE(doc.contains(it->Path2()));
        const int a = std::min(it->Path1()->ID(), it->Path2()->ID());
        const int b = std::max(it->Path1()->ID(), it->Path2()->ID());
        v.intersections.emplace(a, b, it->Point().x, it->Point().y, it->IsCrossing());
    }
    return v;
}

// How many chunks of `now` the earlier snapshot did not hold.
template <class C>
int newChunks(const std::vector<C>& before, const std::vector<C>& now)
{
    int n = 0;
    for (const C& c : now)
        n += std::find(before.begin(), before.end(), c) == before.end();
    return n;
}

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.FOnPushUndoSnapshot = [this] { h().pushUndoSnapshot(); };
        h().FNow = [this] { return clock; };
    }

    TUndoHistory& h() { return s.UndoHistory(); }
    TShapeList& doc() { return s.PathList(); }

    // A line drawn the way the line tool adds it: meeting points, one push.
    THW_Path* addLine(TPointF a, TPointF b)
    {
        auto p = s.createPath(0);
        p->drawLinePath(a, b);
        return s.addNewShape(std::move(p));
    }

    // `count` upright lines from y `top` to `bottom`, added to the document
    // without meeting points or a push.
    std::vector<THW_Path*> addPlainLines(int count, float top, float bottom)
    {
        std::vector<THW_Path*> out;
        for (int i = 0; i < count; ++i) {
            auto p = s.createPath(0);
            p->drawLinePath(P(i, top), P(i, bottom));
            out.push_back(p.get());
            doc().add(std::move(p), 0);
        }
        return out;
    }

    // Redraws a line and its meeting points; no push.
    void moveLine(THW_Path* p, TPointF a, TPointF b)
    {
        p->drawLinePath(a, b);
        THWState::removeIntersectionsOf(s.Intersections(), p);
        s.addPathIntersections(doc().shapes(), s.Intersections(), p);
    }

    void tick(int seconds = 10) { clock = clock.addSecs(seconds); }

    QDateTime clock = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    THWState s;
};

}  // namespace

TEST_F(UndoHistoryTest, WithOneSnapshotUndoDoesNothing)
{
    h().pushUndoSnapshot();  // the empty document's first snapshot
    addLine(P(0, 0), P(10, 0));
    h().clearUndoStacks();
    h().pushUndoSnapshot();
    const TDocView before = view(s);
    int freed = 0;
    h().FOnShapesFreed = [&] { ++freed; };

    EXPECT_FALSE(h().canUndo());
    EXPECT_FALSE(h().performUndo());
    EXPECT_EQ(view(s), before);
    EXPECT_EQ(h().UndoCount(), 1);
    EXPECT_EQ(h().RedoCount(), 0);
    EXPECT_EQ(freed, 0);

    // No snapshot at all: nothing either.
    h().clearUndoStacks();
    EXPECT_FALSE(h().performUndo());
    EXPECT_EQ(view(s), before);
}

TEST_F(UndoHistoryTest, UndoThenRedoGivesBackShapesLayersIntersectionsAndSelection)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(100, 0));
    addLine(P(50, -50), P(50, 50));  // crosses a
    doc().addLayer(-1, QString(), true);
    doc().setLayerName(1, QStringLiteral("Cut lines"));
    doc().setLayerVisible(1, false);
    doc().setIsIndependentLayer(1, true);
    auto hole = s.createPath(36);
    TPrickingIron iron;
    hole->createStichPath(P(20, 20), false, &iron, 30.0f, 0.0f);
    hole->setThreadColor(0xFF112233u);
    doc().add(std::move(hole), 1);
    a->SetSelected(true);
    h().pushUndoSnapshot();
    const TDocView after = view(s);
    ASSERT_EQ(after.intersections.size(), 1u);
    ASSERT_EQ(after.layers.size(), 2u);

    // A further change, then back and forth.
    moveLine(a, P(0, 10), P(100, 10));
    h().pushUndoSnapshot();
    const TDocView moved = view(s);
    ASSERT_NE(moved, after);

    ASSERT_TRUE(h().performUndo());
    TDocView undone = view(s);
    // Undo brings the shapes back unselected.
    EXPECT_EQ(std::count(undone.selected.begin(), undone.selected.end(), true), 0);
    undone.selected = after.selected;
    EXPECT_EQ(undone, after);
    EXPECT_EQ(doc()[2]->PrickingIron(), &iron);  // the iron is shared, not copied

    ASSERT_TRUE(h().performRedo());
    // Redo brings back the selection recorded with the snapshot.
    EXPECT_EQ(view(s), moved);
    EXPECT_TRUE(doc()[0]->Selected());
    EXPECT_FALSE(h().canRedo());

    // Back to the very first snapshot, and all the way forward again.
    ASSERT_TRUE(h().performUndo());
    ASSERT_TRUE(h().performUndo());
    ASSERT_TRUE(h().performUndo());
    ASSERT_TRUE(h().performUndo());
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_TRUE(s.Intersections().isEmpty());
    EXPECT_EQ(doc().Layers(), std::vector<int>{0});
    EXPECT_FALSE(h().performUndo());
    while (h().performRedo()) {
    }
    EXPECT_EQ(view(s), moved);
}

TEST_F(UndoHistoryTest, ACommandAfterUndoEmptiesRedo)
{
    h().pushUndoSnapshot();
    addLine(P(0, 0), P(10, 0));
    addLine(P(0, 5), P(10, 5));
    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(h().canRedo());
    addLine(P(0, 9), P(10, 9));
    EXPECT_FALSE(h().canRedo());
    EXPECT_FALSE(h().performRedo());
    EXPECT_EQ(doc().Count(), 2);
    EXPECT_EQ(h().UndoCount(), 3);
}

TEST_F(UndoHistoryTest, UndoAndRedoKeepTheMemoAndPrintPages)
{
    h().pushUndoSnapshot();
    addLine(P(0, 0), P(10, 0));
    doc().setMemo(QStringLiteral("Wallet, 2 mm veg tan"));
    doc().clearPrintPagesInfo();
    doc().PrintOffset()[0] = P(40, 30);
    doc().PrintScalePos()[0] = 2;
    doc().addPrintPage(P(300, 30), false, 4);

    auto check = [&] {
        EXPECT_EQ(doc().Memo(), QStringLiteral("Wallet, 2 mm veg tan"));
        ASSERT_EQ(doc().printPageCount(), 2);
        EXPECT_TRUE(doc().PrintOffset()[0].exactlyEquals(P(40, 30)));
        EXPECT_EQ(doc().PrintScalePos()[0], 2);
        EXPECT_TRUE(doc().PrintOffset()[1].exactlyEquals(P(300, 30)));
        EXPECT_FALSE(doc().PrintTarget()[1]);
        EXPECT_EQ(doc().PrintScalePos()[1], 4);
    };
    ASSERT_TRUE(h().performUndo());
    EXPECT_EQ(doc().Count(), 0);
    check();
    ASSERT_TRUE(h().performRedo());
    EXPECT_EQ(doc().Count(), 1);
    check();
}

TEST_F(UndoHistoryTest, UndoAndRedoMarkTheDocumentChangedWithAFreshChangeTime)
{
    h().pushUndoSnapshot();
    const QDateTime first = clock;
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), first);
    EXPECT_EQ(doc().LastOperatedTime(), first);

    tick();
    addLine(P(0, 0), P(10, 0));
    // Saved after the change.
    tick();
    doc().setIsChanged(false);
    doc().setLastSavedTime(clock);
    const QDateTime saved = clock;

    tick();
    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), clock);
    // The autosave compares these two: the restored state is newer than the save.
    EXPECT_GT(doc().LastChangeTime(), doc().LastSavedTime());
    EXPECT_EQ(doc().LastSavedTime(), saved);

    tick();
    doc().setIsChanged(false);
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), clock);
}

TEST_F(UndoHistoryTest, PushRoundsLineEndsToFourDecimalsHalvesAwayFromZeroOnTheLiveShape)
{
    struct Case {
        double in;
        float out;
    };
    // 1.03125 and 0.59375 are exact in single precision: true halves at the
    // fifth decimal.
    const Case cases[] = {{1.03125, 1.0313f},   {-1.03125, -1.0313f}, {0.59375, 0.5938f},
                          {-0.59375, -0.5938f}, {12.34561, 12.3456f}, {-12.34569, -12.3457f},
                          {7.5, 7.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        THWState st;
        auto p = st.createPath(0);
        p->drawLinePath(P(c.in, 2.0), P(30.0, c.in));
        THW_Path* line = p.get();
        st.PathList().add(std::move(p), 0);
        auto bez = st.createPath(0);
        bez->drawBezierPath(P(c.in, 0), P(1, 1), P(2, 1), P(3, 0));
        THW_Path* curve = bez.get();
        st.PathList().add(std::move(bez), 0);

        st.UndoHistory().pushUndoSnapshot();

        EXPECT_FLOAT_EQ(line->StartPt().x, c.out);
        EXPECT_FLOAT_EQ(line->EndPt().y, c.out);
        EXPECT_FLOAT_EQ(line->StartPt().y, 2.0f);
        // The outline follows the rounded ends.
        EXPECT_TRUE(line->Data().Point(0).Point.exactlyEquals(line->StartPt()));
        EXPECT_TRUE(line->Data().Point(1).Point.exactlyEquals(line->EndPt()));
        // The snapshot holds the rounded line; other kinds are left alone.
        const THW_Path* rec = st.UndoHistory().UndoList().back()->shapes()[0];
        EXPECT_TRUE(rec->StartPt().exactlyEquals(line->StartPt()));
        EXPECT_TRUE(curve->StartPt().exactlyEquals(P(c.in, 0)));
    }
}

TEST_F(UndoHistoryTest, IntersectionsComeBackBetweenTheRestoredShapesById)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(100, 0));
    THW_Path* b = addLine(P(40, -10), P(40, 10));
    const int idA = a->ID();
    const int idB = b->ID();
    ASSERT_EQ(s.Intersections().Count(), 1);
    moveLine(b, P(70, -10), P(70, 10));
    h().pushUndoSnapshot();

    ASSERT_TRUE(h().performUndo());
    ASSERT_EQ(s.Intersections().Count(), 1);
    const TIntersection* it = s.Intersections()[0];
    EXPECT_TRUE(it->Point().exactlyEquals(P(40, 0)));
    EXPECT_TRUE(it->IsCrossing());
    EXPECT_EQ(it->Path1(), THWState::findPathByID(doc().shapes(), it->Path1()->ID()));
    EXPECT_EQ(it->Path2(), THWState::findPathByID(doc().shapes(), it->Path2()->ID()));
    EXPECT_EQ(std::set<int>({it->Path1()->ID(), it->Path2()->ID()}), std::set<int>({idA, idB}));

    ASSERT_TRUE(h().performRedo());
    ASSERT_EQ(s.Intersections().Count(), 1);
    it = s.Intersections()[0];
    EXPECT_TRUE(it->Point().exactlyEquals(P(70, 0)));
    EXPECT_TRUE(doc().contains(it->Path1()));
    EXPECT_TRUE(doc().contains(it->Path2()));
}

TEST_F(UndoHistoryTest, WheelStepsThatCancelPushNothing)
{
    h().pushUndoSnapshot();
    addLine(P(0, 0), P(10, 0));
    const int count = h().UndoCount();
    for (int i = 0; i < 3; ++i)
        ++h().FRequireSnapshotRotate;
    for (int i = 0; i < 3; ++i)
        --h().FRequireSnapshotRotate;
    EXPECT_FALSE(h().takePendingUndoSnapshot());
    EXPECT_EQ(h().UndoCount(), count);

    ++h().FRequireSnapshotScale;
    EXPECT_TRUE(h().takePendingUndoSnapshot());
    EXPECT_EQ(h().UndoCount(), count + 1);
    EXPECT_EQ(h().FRequireSnapshotScale, 0);
    EXPECT_FALSE(h().takePendingUndoSnapshot());
}

TEST_F(UndoHistoryTest, UndoWithAPendingWheelRotationRestoresTheStateBeforeIt)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(10, 0));
    const QString beforeRotation = writeJsonString(a->toJson());
    // Two wheel steps, applied without a snapshot.
    a->drawLinePath(P(0, 0), P(10, 1));
    h().FRequireSnapshotRotate += 2;
    ASSERT_TRUE(h().performUndo());
    EXPECT_EQ(h().FRequireSnapshotRotate, 0);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(writeJsonString(doc()[0]->toJson()), beforeRotation);
    // The rotation itself can be redone.
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(doc()[0]->EndPt().exactlyEquals(P(10, 1)));
}

TEST_F(UndoHistoryTest, RedoWithAPendingWheelRotationKeepsTheRotation)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(10, 0));
    addLine(P(0, 5), P(10, 5));
    ASSERT_TRUE(h().performUndo());
    a = doc()[0];
    a->drawLinePath(P(0, 0), P(10, 2));
    ++h().FRequireSnapshotRotate;
    // The rotation is a change after the undo: it is recorded, and there is
    // nothing left to redo.
    EXPECT_FALSE(h().performRedo());
    EXPECT_EQ(h().FRequireSnapshotRotate, 0);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_TRUE(doc()[0]->EndPt().exactlyEquals(P(10, 2)));
    EXPECT_TRUE(h().UndoList().back()->shapes()[0]->EndPt().exactlyEquals(P(10, 2)));
    // And no key release pushes it a second time.
    EXPECT_FALSE(h().takePendingUndoSnapshot());
}

TEST_F(UndoHistoryTest, UnchangedShapesAreSharedBetweenSnapshots)
{
    // Chunk ends follow the records' keys, which differ from run to run: with
    // thousands of shapes there are always many chunks to share.
    h().pushUndoSnapshot();
    std::vector<THW_Path*> lines = addPlainLines(3000, 0, 50);
    h().pushUndoSnapshot();
    const std::vector<const THW_Path*> first = h().UndoList().back()->shapes();

    lines[1500]->drawLinePath(P(1500, 0), P(1500, 60));
    h().pushUndoSnapshot();
    const auto& top = *h().UndoList().back();
    const auto& below = *h().UndoList()[h().UndoCount() - 2];
    const std::vector<const THW_Path*> second = top.shapes();
    ASSERT_EQ(second.size(), 3000u);
    for (size_t i = 0; i < second.size(); ++i) {
        if (i == 1500)
            EXPECT_NE(second[i], first[i]);
        else
            EXPECT_EQ(second[i], first[i]) << i;
    }
    EXPECT_EQ(&top.layers(), &below.layers());
    // Only the chunk holding the changed shape is new; chunk ends follow the
    // records themselves, so the new record may also close or stop closing a
    // chunk and join its neighbour: at most two new chunks, never more.
    const int fresh = newChunks(below.shapeChunks(), top.shapeChunks());
    EXPECT_GE(fresh, 1);
    EXPECT_LE(fresh, 2);
    EXPECT_GE(below.shapeChunks().size(), 4u);

    // Undo keeps the live shapes that did not change and replaces the other.
    ASSERT_TRUE(h().performUndo());
    for (int i = 0; i < 3000; ++i) {
        if (i == 1500)
            EXPECT_TRUE(doc()[i]->EndPt().exactlyEquals(P(1500, 50)));
        else
            EXPECT_EQ(doc()[i], lines[static_cast<size_t>(i)]);
    }
}

// Shapes drawn or pasted after the recorded ones: the records of the
// recorded shapes that did not change are shared, the changed one and every
// new one get records of their own, and undo gives the shapes before back.
TEST_F(UndoHistoryTest, ShapesAddedAfterTheRecordedOnesShareTheRecordsOfTheOthers)
{
    h().pushUndoSnapshot();
    std::vector<THW_Path*> lines = addPlainLines(100, 0, 50);
    h().pushUndoSnapshot();
    const std::vector<const THW_Path*> first = h().UndoList().back()->shapes();

    lines[50]->drawLinePath(P(50, 0), P(50, 70));
    for (THW_Path* p : addPlainLines(30, 100, 150))
        lines.push_back(p);
    h().pushUndoSnapshot();
    const std::vector<const THW_Path*> second = h().UndoList().back()->shapes();
    ASSERT_EQ(second.size(), 130u);
    for (size_t i = 0; i < second.size(); ++i) {
        if (i < 100 && i != 50) {
            EXPECT_EQ(second[i], first[i]) << i;
        } else if (i == 50) {
            EXPECT_NE(second[i], first[i]);
        }
        EXPECT_NE(second[i], lines[i]) << i;
        EXPECT_TRUE(second[i]->sameFieldsAs(*lines[i], false)) << i;
    }

    ASSERT_TRUE(h().performUndo());
    ASSERT_EQ(doc().Count(), 100);
    EXPECT_TRUE(doc()[50]->EndPt().exactlyEquals(P(50, 50)));
    EXPECT_EQ(doc()[49], lines[49]);
}

// A step that changes only which shapes are selected copies no record: the
// selection is kept beside the records, and redo gives it back as recorded.
TEST_F(UndoHistoryTest, AChangeOfTheSelectionAloneSharesEveryRecord)
{
    h().pushUndoSnapshot();
    for (int i = 0; i < 200; ++i)
        addLine(P(i, 0), P(i, 40));
    for (int i = 0; i < 200; ++i)
        doc()[i]->SetSelected(false);
    h().pushUndoSnapshot();
    const std::vector<const THW_Path*> first = h().UndoList().back()->shapes();
    for (int i = 0; i < 200; ++i)
        doc()[i]->SetSelected(i % 3 == 0);
    h().pushUndoSnapshot();
    const auto& top = *h().UndoList().back();
    EXPECT_EQ(top.shapes(), first);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(top.selectedAt(size_t(i)), i % 3 == 0) << i;
    // Taken back and changed again with the list itself changed as well.
    ASSERT_TRUE(h().performUndo());
    for (const THW_Path* p : doc().shapes())
        EXPECT_FALSE(p->Selected());
    ASSERT_TRUE(h().performRedo());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(doc()[i]->Selected(), i % 3 == 0) << i;
    for (int i = 0; i < 200; ++i)
        doc()[i]->SetSelected(i % 3 != 0);
    auto extra = s.createPath(0);
    extra->drawLinePath(P(0, 100), P(10, 100));
    doc().add(std::move(extra), 0);
    h().pushUndoSnapshot();
    const auto& last = *h().UndoList().back();
    const std::vector<const THW_Path*> records = last.shapes();
    ASSERT_EQ(records.size(), 201u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(records[size_t(i)], first[size_t(i)]) << i;
        EXPECT_EQ(last.selectedAt(size_t(i)), i % 3 != 0) << i;
    }
    EXPECT_FALSE(last.selectedAt(200));
    ASSERT_TRUE(h().performUndo());
    ASSERT_TRUE(h().performRedo());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(doc()[i]->Selected(), i % 3 != 0) << i;
}

// A push after many shapes changed copies them on several cores: each
// changed shape gets its own record, in its own place, and undo and redo
// give both states back whole.
TEST_F(UndoHistoryTest, ManyChangedShapesAreEachRecordedInTheirPlace)
{
    h().pushUndoSnapshot();
    std::vector<THW_Path*> lines = addPlainLines(20000, 0, 50);
    h().pushUndoSnapshot();
    const TDocView before = view(s);
    const std::vector<const THW_Path*> first = h().UndoList().back()->shapes();

    for (int i = 0; i < 20000; ++i)
        if (i % 4 != 0)
            lines[size_t(i)]->drawLinePath(P(i, 1), P(i + 0.5, 60 + i % 7));
    h().pushUndoSnapshot();
    const TDocView after = view(s);
    const std::vector<const THW_Path*> second = h().UndoList().back()->shapes();
    ASSERT_EQ(second.size(), 20000u);
    for (size_t i = 0; i < second.size(); ++i) {
        if (i % 4 == 0) {
            ASSERT_EQ(second[i], first[i]) << i;
        } else {
            ASSERT_NE(second[i], first[i]) << i;
            ASSERT_NE(second[i], lines[i]) << i;
            ASSERT_TRUE(second[i]->sameFieldsAs(*lines[i], false)) << i;
        }
    }

    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(view(s) == before);
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(view(s) == after);
}

// Undo and redo of a command on every shape put the records back into the
// shapes that stand in their places, in the memory those hold: the document
// is the snapshot's, value for value, and each shape so restored counts as
// changed, so that the next edit of it is recorded and undone exactly.
TEST_F(UndoHistoryTest, ARestoreOfEveryShapeChangedTakesTheShapesInTheirPlaces)
{
    h().pushUndoSnapshot();
    std::vector<THW_Path*> lines = addPlainLines(3000, 0, 50);
    for (size_t i = 0; i < lines.size(); i += 3)
        lines[i]->setName(QStringLiteral("piece %1").arg(i));
    h().pushUndoSnapshot();
    const TDocView before = view(s);

    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->drawLinePath(P(i + 0.25, 1), P(i + 0.5, 70));
        lines[i]->setGroupID(int(i % 5));
        if (i % 3 == 0)
            lines[i]->setName(QStringLiteral("moved %1").arg(i));
    }
    h().pushUndoSnapshot();
    const TDocView after = view(s);
    const std::vector<THW_Path::TChangeMark> marksAfter = [&] {
        std::vector<THW_Path::TChangeMark> m;
        for (const THW_Path* p : doc().shapes())
            m.push_back(p->changeMark());
        return m;
    }();

    ASSERT_TRUE(h().performUndo());
    ASSERT_EQ(doc().Count(), 3000);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), doc().shapes().begin()));
    EXPECT_TRUE(view(s) == before);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_NE(doc()[int(i)]->changeMark(), marksAfter[i]) << i;

    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), doc().shapes().begin()));
    EXPECT_TRUE(view(s) == after);

    // An edit of a shape so restored is recorded, and undone, exactly.
    lines[7]->drawLinePath(P(500, 500), P(600, 600));
    lines[7]->setName(QStringLiteral("edited"));
    h().pushUndoSnapshot();
    const TDocView edited = view(s);
    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(view(s) == after);
    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(view(s) == before);
    ASSERT_TRUE(h().performRedo());
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(view(s) == edited);
}

// The copies of a large paste stand in one region of their own. Undo and
// redo treat them as any shape: a nudge of them undone rebuilds them in their
// place, the undo of the paste frees them and their region goes, the redo
// and the undo of their deletion bring them back as they were, in their
// order and with their selection.
TEST_F(UndoHistoryTest, TheCopiesOfALargePasteInARegionUndoAndRedoAsAnyShape)
{
    const int n = int(kShapeRegionFromBytes / sizeof(THW_Path)) + 50;
    h().pushUndoSnapshot();
    const std::vector<THW_Path*> lines = addPlainLines(n, 0, 50);
    for (size_t i = 0; i < lines.size(); i += 3)
        lines[i]->setName(QStringLiteral("piece %1").arg(i));
    h().pushUndoSnapshot();
    const TDocView before = view(s);
    const size_t regions = liveShapeRegionCount();

    // The paste: each copy moved aside with an id of its own and selected.
    std::vector<std::unique_ptr<THW_Path>> copies = createCopies({lines.begin(), lines.end()});
    ASSERT_EQ(liveShapeRegionCount(), regions + 1);
    std::vector<THW_Path*> pastedShapes;
    for (std::unique_ptr<THW_Path>& copy : copies) {
        moveShapeBy(*copy, P(200, 0));
        copy->updateId(s.getNewID());
        copy->SetSelected(true);
        pastedShapes.push_back(copy.get());
        doc().add(std::move(copy), 0);
    }
    h().pushUndoSnapshot();
    const TDocView pasted = view(s);

    // A nudge of the pasted shapes, undone: rebuilt where they stand.
    for (THW_Path* p : pastedShapes)
        moveShapeBy(*p, P(1, 0));
    h().pushUndoSnapshot();
    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(std::equal(pastedShapes.begin(), pastedShapes.end(), doc().shapes().begin() + n));
    const TDocView unnudged = view(s);
    EXPECT_TRUE(unnudged.shapes == pasted.shapes);
    EXPECT_EQ(liveShapeRegionCount(), regions + 1);

    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(view(s) == before);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), doc().shapes().begin()));
    EXPECT_EQ(liveShapeRegionCount(), regions);
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(view(s) == pasted);
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), doc().shapes().begin()));

    // The pasted shapes deleted, and the deletion undone and redone. (An
    // undo leaves nothing selected.)
    for (int i = doc().Count() - 1; i >= n; --i)
        doc().takeAt(i);
    h().pushUndoSnapshot();
    EXPECT_TRUE(view(s) == before);
    ASSERT_TRUE(h().performUndo());
    const TDocView undone = view(s);
    EXPECT_TRUE(undone.shapes == pasted.shapes);
    EXPECT_TRUE(std::none_of(undone.selected.begin(), undone.selected.end(), [](bool b) { return b; }));
    ASSERT_TRUE(h().performRedo());
    EXPECT_TRUE(view(s) == before);
    EXPECT_EQ(liveShapeRegionCount(), regions);
}

// Nudges of every shape of a large drawing, one step each, are undone to the
// very bits each shape held before the step and redone to those it held
// after it, whatever the shape's kind, text or stitch links.
TEST_F(UndoHistoryTest, ManyNudgesOfEveryShapeUndoAndRedoToTheSameBits)
{
    h().pushUndoSnapshot();
    TPrickingIron iron;
    constexpr int kShapes = 16000;
    for (int i = 0; i < kShapes; ++i) {
        auto p = s.createPath(i % 40);
        const float x = float(i % 400) * 3.25f;
        const float y = float(i / 400) * 2.5f;
        switch (i % 5) {
        case 0:
            p->drawLinePath(P(x, y), P(x + 1.7, y + 0.3));
            break;
        case 1:
            p->drawBezierPath(P(x, y), P(x + 0.5, y + 2), P(x + 1.5, y - 1), P(x + 2, y));
            break;
        case 2:
            p->createStichPath(P(x, y), i % 2 == 0, &iron, float(i % 90), 0.0f);
            p->setPrevStitchID(i - 5);
            p->setThreadColor(0xFF000000u + uint32_t(i));
            break;
        case 3:
            p->drawEllipsePath(P(x, y), 1.25f, 0.75f);
            p->setName(QStringLiteral("piece %1").arg(i));
            break;
        default:
            p->drawArcPath(P(x, y), P(1, 1), P(x + 1, y), P(x, y + 1), 90.0f);
            p->setGroupID(i % 7 + 1);
            break;
        }
        p->SetSelected(i % 3 != 0);
        doc().add(std::move(p), 0);
    }
    h().pushUndoSnapshot();

    // Each state as copies of the shapes, taken after its push.
    auto copiesOfDocument = [this] {
        std::vector<std::unique_ptr<THW_Path>> out;
        for (const THW_Path* p : doc().shapes())
            out.push_back(p->createCopy());
        return out;
    };
    auto expectDocumentIs = [this](const std::vector<std::unique_ptr<THW_Path>>& state, const char* when) {
        ASSERT_EQ(doc().shapes().size(), state.size()) << when;
        for (size_t i = 0; i < state.size(); ++i)
            ASSERT_TRUE(doc()[int(i)]->sameFieldsAs(*state[i], false)) << when << ": shape " << i;
    };
    std::vector<std::vector<std::unique_ptr<THW_Path>>> states;
    states.push_back(copiesOfDocument());
    const std::vector<TPointF> steps = {P(0.1, 0), P(0, -0.1), P(1, 1), P(-0.3, 0.7), P(0.1, 0)};
    for (const TPointF d : steps) {
        for (THW_Path* p : doc().shapes())
            moveShapeBy(*p, d);
        h().pushUndoSnapshot();
        states.push_back(copiesOfDocument());
    }

    for (size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(h().performUndo());
        expectDocumentIs(states[k - 1], "undo");
    }
    // Down to the step that added the shapes.
    EXPECT_EQ(h().UndoCount(), 2);
    for (size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(h().performRedo());
        expectDocumentIs(states[k], "redo");
    }
    EXPECT_FALSE(h().canRedo());
    // The redo puts the selection back too.
    for (size_t i = 0; i < states.back().size(); ++i)
        ASSERT_EQ(doc()[int(i)]->Selected(), i % 3 != 0) << i;
}

// Meeting points come back between the shapes with their ids whatever the
// ids are: far apart, negative, or the same id twice (the first shape with it,
// as a search of the document from its start finds).
TEST_F(UndoHistoryTest, MeetingPointsComeBackByIdsFarApartNegativeOrRepeated)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(100, 0));
    THW_Path* b = addLine(P(40, -10), P(40, 10));
    THW_Path* c = addLine(P(60, -10), P(60, 10));
    THW_Path* d = addLine(P(80, -10), P(80, 10));
    a->updateId(-5);
    b->updateId(2000000000);
    c->updateId(7);
    d->updateId(7);
    // The meeting points as the ids now name them.
    s.Intersections().clear();
    s.addPathIntersections(doc().shapes(), s.Intersections(), a);
    ASSERT_EQ(s.Intersections().Count(), 3);
    h().pushUndoSnapshot();
    const TDocView recorded = view(s);
    moveLine(b, P(45, -10), P(45, 10));
    h().pushUndoSnapshot();

    ASSERT_TRUE(h().performUndo());
    EXPECT_TRUE(view(s) == recorded);
    ASSERT_EQ(s.Intersections().Count(), 3);
    std::set<std::pair<const THW_Path*, const THW_Path*>> pairs;
    for (const TIntersection* it : s.Intersections())
        pairs.emplace(std::min(it->Path1(), it->Path2()), std::max(it->Path1(), it->Path2()));
    // Both meeting points recorded with id 7 go to the first shape with it.
    auto pairOf = [](const THW_Path* x, const THW_Path* y) { return std::make_pair(std::min(x, y), std::max(x, y)); };
    EXPECT_EQ(pairs.count(pairOf(doc()[0], doc()[1])), 1u);
    EXPECT_EQ(pairs.count(pairOf(doc()[0], doc()[2])), 1u);
    EXPECT_EQ(pairs.size(), 2u);
    for (const TIntersection* it : s.Intersections())
        EXPECT_NE(it->Path1() == doc()[3] || it->Path2() == doc()[3], true);
}

TEST_F(UndoHistoryTest, RemovingAShapeInTheMiddleStoresLittleAndUndoPutsItBack)
{
    h().pushUndoSnapshot();
    for (int i = 0; i < 2000; ++i) {
        auto p = s.createPath(i % 40);
        p->drawEllipsePath(P(i % 50 * 3, i / 50 * 3), 2, 2);
        doc().add(std::move(p), 0);
    }
    h().pushUndoSnapshot();
    const TDocView full = view(s);
    const auto& before = *h().UndoList().back();
    auto gone = doc().takeAt(777);
    h().pushUndoSnapshot();
    const auto& after = *h().UndoList().back();
    EXPECT_LE(newChunks(before.shapeChunks(), after.shapeChunks()), 2);
    EXPECT_GT(after.shapeChunks().size(), 10u);

    ASSERT_TRUE(h().performUndo());
    EXPECT_EQ(view(s), full);
    EXPECT_EQ(doc()[777]->ID(), gone->ID());
    ASSERT_TRUE(h().performRedo());
    EXPECT_EQ(doc().Count(), 1999);
}

TEST_F(UndoHistoryTest, ChangesNotYetPushedAreUndoneToo)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(10, 0));
    addLine(P(0, 5), P(10, 5));
    // A change that never reached a push, and scratch values a click leaves.
    a->setColor(0xFFFF0000u);
    a->setIsManuallyClicked(true);
    a->setArrowLen(7.0f);
    ASSERT_TRUE(h().performUndo());
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(doc()[0]->Color(), 0xFF000000u);
    // A restored shape is a fresh copy of its record.
    EXPECT_FALSE(doc()[0]->IsManuallyClicked());
    EXPECT_FLOAT_EQ(doc()[0]->ArrowLen(), 1.0f);
}

TEST_F(UndoHistoryTest, OwnersOfShapePointersAreToldBeforeShapesGo)
{
    h().pushUndoSnapshot();
    THW_Path* a = addLine(P(0, 0), P(10, 0));
    addLine(P(0, 5), P(10, 5));
    // A window field holding a shape, cleared by the hook.
    THW_Path* firstSelection = a;
    int calls = 0;
    h().FOnShapesFreed = [&] {
        ++calls;
        // Called while the shapes are still those of the document.
        EXPECT_TRUE(firstSelection == nullptr || doc().contains(firstSelection));
        firstSelection = nullptr;
    };
    ASSERT_TRUE(h().performUndo());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firstSelection, nullptr);
    firstSelection = doc()[0];
    ASSERT_TRUE(h().performRedo());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(firstSelection, nullptr);
    firstSelection = doc()[0];
    h().clearDrawing();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(firstSelection, nullptr);
}

TEST_F(UndoHistoryTest, ClearDrawingEmptiesTheDocumentButNotTheStacks)
{
    h().pushUndoSnapshot();
    addLine(P(0, 0), P(100, 0));
    addLine(P(50, -5), P(50, 5));
    doc().addLayer(-1, QString(), true);
    doc().setMemo(QStringLiteral("memo"));
    ASSERT_FALSE(s.Intersections().isEmpty());
    const int undo = h().UndoCount();
    h().clearDrawing();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_TRUE(s.Intersections().isEmpty());
    EXPECT_EQ(doc().Layers(), std::vector<int>{0});
    EXPECT_TRUE(doc().Memo().isEmpty());
    EXPECT_EQ(doc().printPageCount(), 1);
    EXPECT_EQ(h().UndoCount(), undo);

    // The stacks and their order survive; clearing them leaves nothing to undo.
    h().clearUndoStacks();
    h().clearRedoStacks();
    EXPECT_EQ(h().UndoCount(), 0);
    EXPECT_EQ(h().RedoCount(), 0);
    h().pushUndoSnapshot();
    EXPECT_FALSE(h().canUndo());
}

TEST_F(UndoHistoryTest, FreePathListFreesEveryShapeOfTheList)
{
    TShapeList list;
    list.addLayer(-1, QString(), true);
    for (int i = 0; i < 5; ++i)
        list.add(s.createPath(0), i % 2);
    freePathList(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Layers().size(), 2u);
}

namespace {

// Ways a command changes a shape that was kept through an undo or a redo.
struct TKeptShapeEdit {
    const char* name;
    std::function<void(THW_Path&)> edit;
};

const TKeptShapeEdit kKeptShapeEdits[] = {
    {"a setter", [](THW_Path& p) { p.setColor(0xFF00FF00u); }},
    {"the outline through Data()", [](THW_Path& p) { p.Data().Translate(0.5f, 0.0f); }},
    {"the outline replaced",
     [](THW_Path& p) {
         TPathData d;
         d.MoveTo(P(0, 0));
         d.LineTo(P(7, 7));
         p.Data() = d;
     }},
    {"the outline's text", [](THW_Path& p) { p.Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,1")); }},
    {"the outline emptied", [](THW_Path& p) { p.Data().Clear(); }},
    {"an outline builder", [](THW_Path& p) { p.drawLinePath(P(1, 2), P(3, 4)); }},
    {"a new id", [](THW_Path& p) { p.updateId(9999); }},
    {"the kind's text", [](THW_Path& p) { p.setKindText(QStringLiteral("ARC")); }},
    {"the palette values of another shape",
     [](THW_Path& p) {
         THW_Path other(3, 0xFF123456u, 0.7f, TStrokeDash::Dash, 1);
         p.copyPalletValuesFrom(other);
     }},
    {"a record read back",
     [](THW_Path& p) {
         THW_Path other(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
         other.drawEllipsePath(P(40, 40), 6, 4);
         p.loadJson(other.toJson(), nullptr);
     }},
};

std::vector<QString> recordsOf(const TUndoSnapshot& snap)
{
    std::vector<QString> out;
    const std::vector<const THW_Path*> records = snap.shapes();
    for (size_t i = 0; i < records.size(); ++i)
        out.push_back(writeJsonString(records[i]->toJson()) + (snap.selectedAt(i) ? QStringLiteral("+sel") : QString()));
    return out;
}

}  // namespace

TEST_F(UndoHistoryTest, AnEditOfAKeptShapeAfterUndoOrRedoReachesItsSnapshotAndLeavesOlderOnesAlone)
{
    for (const TKeptShapeEdit& e : kKeptShapeEdits) {
        for (const bool afterRedo : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (afterRedo ? " after a redo" : " after an undo"));
            h().clearUndoStacks();
            h().clearRedoStacks();
            h().clearDrawing();
            h().pushUndoSnapshot();
            // A free outline: a push keeps its outline as it is (a line's is
            // redrawn from its rounded ends).
            auto outline = s.createPath(0);
            outline->setKind(THW_ShapeKind::Other);
            outline->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,3"));
            THW_Path* a = s.addNewShape(std::move(outline));
            addLine(P(5, -5), P(5, 5));
            THW_Path* c = addLine(P(0, 8), P(10, 8));
            // One more change, so that there is something to undo that
            // leaves `a` in place as it is.
            c->setColor(0xFFFF0000u);
            h().pushUndoSnapshot();
            ASSERT_TRUE(h().performUndo());
            if (afterRedo) {
                ASSERT_TRUE(h().performRedo());
            }
            THW_Path* kept = doc()[0];
            ASSERT_EQ(kept, a);  // the live shape itself, untouched since its record

            // Every snapshot as it stands before the edit.
            std::vector<std::vector<QString>> undoRecords, redoRecords;
            for (const auto& snap : h().UndoList())
                undoRecords.push_back(recordsOf(*snap));
            for (const auto& snap : h().RedoList())
                redoRecords.push_back(recordsOf(*snap));

            e.edit(*kept);
            h().pushUndoSnapshot();
            const TDocView edited = view(s);
            // The new snapshot holds the edit...
            EXPECT_EQ(recordsOf(*h().UndoList().back())[0],
                      writeJsonString(kept->toJson()) + (kept->Selected() ? QStringLiteral("+sel") : QString()));
            // ...and no older snapshot changed with it.
            for (size_t i = 0; i < undoRecords.size(); ++i)
                EXPECT_EQ(recordsOf(*h().UndoList()[i]), undoRecords[i]) << "snapshot " << i;
            // Undo and redo bring both states back as they were.
            ASSERT_TRUE(h().performUndo());
            EXPECT_EQ(recordsOf(*h().UndoList().back()), undoRecords.back());
            EXPECT_NE(writeJsonString(doc()[0]->toJson()), edited.shapes[0]);
            ASSERT_TRUE(h().performRedo());
            EXPECT_EQ(view(s).shapes, edited.shapes);
        }
    }
}

namespace {

// Ways a command changes one shape, or the list, between two pushes.
struct TDocEdit {
    const char* name;
    std::function<void(TShapeList&, THW_Path&)> edit;
};

const TDocEdit kDocEdits[] = {
    {"a setter", [](TShapeList&, THW_Path& p) { p.setColor(0xFF00FF00u); }},
    {"the selection", [](TShapeList&, THW_Path& p) { p.SetSelected(!p.Selected()); }},
    {"the outline through Data()", [](TShapeList&, THW_Path& p) { p.Data().Translate(0.5f, 0.25f); }},
    {"the outline's points one by one", [](TShapeList&, THW_Path& p) { p.Data().SetPoint(0, P(-3, -4)); }},
    {"the outline replaced",
     [](TShapeList&, THW_Path& p) {
         TPathData d;
         d.MoveTo(P(0, 0));
         d.LineTo(P(7, 7));
         p.Data() = d;
     }},
    {"an outline builder", [](TShapeList&, THW_Path& p) { p.drawLinePath(P(1, 2), P(3, 4)); }},
    {"a new id", [](TShapeList&, THW_Path& p) { p.updateId(9999); }},
    {"a group", [](TShapeList&, THW_Path& p) { p.setGroupID(7); }},
    {"a layer", [](TShapeList&, THW_Path& p) { p.setLayerID(3); }},
    {"a record read back",
     [](TShapeList&, THW_Path& p) {
         THW_Path other(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
         other.drawEllipsePath(P(40, 40), 6, 4);
         p.loadJson(other.toJson(), nullptr);
     }},
    {"moved in the order", [](TShapeList& d, THW_Path& p) { d.move(d.indexOf(&p), 0); }},
    {"exchanged", [](TShapeList& d, THW_Path& p) { d.exchange(d.indexOf(&p), d.Count() - 1); }},
    {"taken out", [](TShapeList& d, THW_Path& p) { d.remove(&p); }},
    {"taken out, changed and put back",
     [](TShapeList& d, THW_Path& p) {
         const int at = d.indexOf(&p);
         std::unique_ptr<THW_Path> own = d.takeAt(at);
         own->setColor(0xFF0000FFu);
         d.insert(at, std::move(own));
     }},
    {"changed, then a new shape in front",
     [](TShapeList& d, THW_Path& p) {
         p.setColor(0xFF0000FFu);
         auto q = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 500);
         q->drawLinePath(P(0, -9), P(9, -9));
         d.insert(0, std::move(q));
     }},
};

}  // namespace

// Each push records exactly the live document, whichever way one shape or
// the list changed since the last push, one edit after another: a change
// the push did not hear of would leave the snapshot behind and undo would
// lose it.
TEST_F(UndoHistoryTest, EveryEditBetweenPushesIsRecordedAndUndoneExactly)
{
    for (const bool afterUndo : {false, true}) {
        h().clearUndoStacks();
        h().clearRedoStacks();
        h().clearDrawing();
        // Free outlines: a push keeps their outlines as they are.
        for (int i = 0; i < 200; ++i) {
            auto p = s.createPath(0);
            p->setKind(THW_ShapeKind::Other);
            p->Data().SetPathString(QStringLiteral("M%1,0 L%1,30 L%2,30").arg(i).arg(i + 1));
            doc().add(std::move(p), 0);
        }
        h().pushUndoSnapshot();
        if (afterUndo) {
            doc()[5]->setColor(0xFF445566u);
            h().pushUndoSnapshot();
            ASSERT_TRUE(h().performUndo());
        }
        int k = 0;
        for (const TDocEdit& e : kDocEdits) {
            SCOPED_TRACE(std::string(e.name) + (afterUndo ? " after an undo" : ""));
            const TDocView before = view(s);
            THW_Path& target = *doc()[40 + 7 * k++];
            e.edit(doc(), target);
            h().pushUndoSnapshot();
            const TDocView after = view(s);
            ASSERT_NE(after, before);
            std::vector<QString> live;
            for (const THW_Path* p : doc().shapes())
                live.push_back(writeJsonString(p->toJson()) + (p->Selected() ? QStringLiteral("+sel") : QString()));
            EXPECT_EQ(recordsOf(*h().UndoList().back()), live);

            ASSERT_TRUE(h().performUndo());
            TDocView undone = view(s);
            // Undo unselects every shape.
            TDocView expected = before;
            std::fill(expected.selected.begin(), expected.selected.end(), false);
            undone.selected.assign(undone.selected.size(), false);
            EXPECT_EQ(undone, expected);
            ASSERT_TRUE(h().performRedo());
            EXPECT_EQ(view(s), after);
        }
    }
}

namespace {

// The document's meeting points as a snapshot records them, in list order:
// shape ids in their order, point bit for bit, crossing flag.
using TMeetingRecord = std::tuple<int, int, uint32_t, uint32_t, bool>;

std::vector<TMeetingRecord> meetingPointsOf(const THWState& s)
{
    std::vector<TMeetingRecord> out;
    for (const TIntersection* it : s.Intersections())
        out.emplace_back(it->Path1()->ID(), it->Path2()->ID(), std::bit_cast<uint32_t>(it->Point().x),
                         std::bit_cast<uint32_t>(it->Point().y), it->IsCrossing());
    return out;
}

std::vector<TMeetingRecord> meetingPointsOf(const TUndoSnapshot& snap)
{
    std::vector<TMeetingRecord> out;
    for (const TStoredIntersection& r : snap.intersections())
        out.emplace_back(r.FPathID1, r.FPathID2, std::bit_cast<uint32_t>(r.FPoint.x),
                         std::bit_cast<uint32_t>(r.FPoint.y), r.FIsCrossing);
    return out;
}

// A grid of lines: `rows` across, then `cols` down, every pair crossing.
struct TLineGrid {
    std::vector<THW_Path*> across;
    std::vector<THW_Path*> down;
};

TLineGrid addLineGrid(THWState& s, int rows, int cols)
{
    TLineGrid g;
    TShapeList& doc = s.PathList();
    auto line = [&](TPointF a, TPointF b) {
        auto p = s.createPath(0);
        p->drawLinePath(a, b);
        THW_Path* raw = p.get();
        doc.add(std::move(p), 0);
        s.addPathIntersections(doc.shapes(), s.Intersections(), raw);
        return raw;
    };
    for (int i = 0; i < rows; ++i)
        g.across.push_back(line(P(-1, 4 * i), P(4 * cols, 4 * i)));
    for (int i = 0; i < cols; ++i)
        g.down.push_back(line(P(4 * i + 2, -1), P(4 * i + 2, 4 * rows)));
    return g;
}

// Edits that change the meeting points between two pushes, each through
// another writer of the list.
struct TMeetingEdit {
    const char* name;
    std::function<void(THWState&, TLineGrid&)> edit;
};

THW_Path* newLine(THWState& s, TPointF a, TPointF b)
{
    auto p = s.createPath(0);
    p->drawLinePath(a, b);
    THW_Path* raw = p.get();
    s.PathList().add(std::move(p), 0);
    return raw;
}

void moveLineTo(THWState& s, THW_Path* p, TPointF a, TPointF b)
{
    p->drawLinePath(a, b);
    THWState::removeIntersectionsOf(s.Intersections(), p);
    s.addPathIntersections(s.PathList().shapes(), s.Intersections(), p);
}

void deleteShape(THWState& s, THW_Path* p, std::vector<THW_Path*>& from)
{
    THWState::removeIntersectionsOf(s.Intersections(), p);
    from.erase(std::find(from.begin(), from.end(), p));
    s.PathList().remove(p);
}

const TMeetingEdit kMeetingEdits[] = {
    {"a line moved across others",
     [](THWState& s, TLineGrid& g) { moveLineTo(s, g.down[2], P(9, -1), P(9, 100)); }},
    {"a line moved off every other",
     [](THWState& s, TLineGrid& g) { moveLineTo(s, g.across[1], P(-50, -50), P(-40, -50)); }},
    {"a line deleted with its meeting points", [](THWState& s, TLineGrid& g) { deleteShape(s, g.down[4], g.down); }},
    {"a new line across the grid",
     [](THWState& s, TLineGrid& g) {
         THW_Path* p = newLine(s, P(-1, 1), P(200, 3));
         s.addPathIntersections(s.PathList().shapes(), s.Intersections(), p);
         g.across.push_back(p);
     }},
    {"several lines inserted at once",
     [](THWState& s, TLineGrid& g) {
         std::vector<THW_Path*> added;
         for (int i = 0; i < 3; ++i)
             added.push_back(newLine(s, P(1 + i, -1), P(1 + i, 100)));
         addIntersectionsOfAdded(s.PathList(), s.Intersections(), added);
         g.down.insert(g.down.end(), added.begin(), added.end());
     }},
    {"a pasted copy with a new id",
     [](THWState& s, TLineGrid& g) {
         std::unique_ptr<THW_Path> copy = g.down[1]->createCopy();
         copy->updateId(s.createPath(0)->ID());
         copy->Data().Translate(1, 0);
         THW_Path* p = copy.get();
         s.PathList().add(std::move(copy), 0);
         s.addPathIntersections(s.PathList().shapes(), s.Intersections(), p);
         g.down.push_back(p);
     }},
    {"lines given their meeting points anew in one pass",
     [](THWState& s, TLineGrid& g) {
         g.across[0]->drawLinePath(P(-1, 1), P(100, 1));
         g.down[0]->drawLinePath(P(3, -1), P(3, 100));
         renewIntersectionsOf(s.PathList(), s.Intersections(), {g.across[0], g.down[0]});
     }},
    {"several lines moved in one pass",
     [](THWState& s, TLineGrid& g) {
         const std::vector<const THW_Path*> moved{g.across[2], g.down[3]};
         s.Intersections().removeOf(moved);
         g.across[2]->drawLinePath(P(-1, 5), P(100, 5));
         g.down[3]->drawLinePath(P(11, -1), P(11, 100));
         addPathIntersectionsOfMany(s.PathList(), s.PathList().shapes(), s.Intersections(), {g.across[2], g.down[3]});
     }},
    {"one meeting point taken out", [](THWState& s, TLineGrid&) { s.Intersections().takeAt(7); }},
    {"a point added, then points before and after it taken out",
     [](THWState& s, TLineGrid& g) {
         THW_Path* p = newLine(s, P(-1, 2), P(200, 2));
         s.addPathIntersections(s.PathList().shapes(), s.Intersections(), p);
         g.across.push_back(p);
         s.Intersections().takeAt(s.Intersections().Count() - 1);
         s.Intersections().takeAt(3);
         s.Intersections().takeAt(3);
     }},
    {"a shape with meeting points given a new id", [](THWState&, TLineGrid& g) { g.down[5]->updateId(4321); }},
    {"a shape taken out, given a new id and put back in front",
     [](THWState& s, TLineGrid& g) {
         std::unique_ptr<THW_Path> own = s.PathList().remove(g.across[3]);
         own->updateId(4322);
         s.PathList().insert(0, std::move(own));
     }},
    {"many lines deleted", [](THWState& s, TLineGrid& g) {
         for (int i = 0; i < 6 && g.down.size() > 1; ++i)
             deleteShape(s, g.down.back(), g.down);
     }},
    {"every meeting point found anew", [](THWState& s, TLineGrid&) { rebuildIntersections(s.PathList(), s.Intersections()); }},
    {"the list emptied and refilled in reverse",
     [](THWState& s, TLineGrid&) {
         std::vector<std::unique_ptr<TIntersection>> all;
         while (s.Intersections().Count() > 0)
             all.push_back(s.Intersections().takeAt(0));
         s.Intersections().clear();
         for (auto it = all.rbegin(); it != all.rend(); ++it)
             s.Intersections().Add(std::move(*it));
     }},
};

}  // namespace

// Each push records the meeting points exactly as listed (every point, its
// order, its shapes), whichever writer changed the list since the last push,
// and undo and redo put that list back as it was: one edit after another,
// on a fresh history and after an undo and a redo.
TEST_F(UndoHistoryTest, EveryChangeOfTheMeetingPointsIsRecordedAndUndoneInOrder)
{
    for (const char* start : {"fresh", "after undo", "after redo"}) {
        SCOPED_TRACE(start);
        h().clearUndoStacks();
        h().clearRedoStacks();
        h().clearDrawing();
        TLineGrid g = addLineGrid(s, 12, 12);
        ASSERT_EQ(s.Intersections().Count(), 144);
        h().pushUndoSnapshot();
        if (std::string(start) != "fresh") {
            moveLineTo(s, g.down[7], P(31, -1), P(31, 100));
            h().pushUndoSnapshot();
            ASSERT_TRUE(h().performUndo());
            if (std::string(start) == "after redo") {
                ASSERT_TRUE(h().performRedo());
            }
        }
        for (const TMeetingEdit& e : kMeetingEdits) {
            SCOPED_TRACE(e.name);
            const std::vector<TMeetingRecord> before = meetingPointsOf(s);
            ASSERT_EQ(meetingPointsOf(*h().UndoList().back()), before);
            e.edit(s, g);
            h().pushUndoSnapshot();
            const std::vector<TMeetingRecord> after = meetingPointsOf(s);
            EXPECT_EQ(meetingPointsOf(*h().UndoList().back()), after);

            ASSERT_TRUE(h().performUndo());
            EXPECT_EQ(meetingPointsOf(s), before);
            ASSERT_TRUE(h().performRedo());
            EXPECT_EQ(meetingPointsOf(s), after);
            // Undo and redo gave the document new shapes where they differed.
            g = TLineGrid();
            for (THW_Path* p : doc().shapes())
                (p->Data().Count() > 0 && p->StartPt().y == p->EndPt().y ? g.across : g.down).push_back(p);
        }
    }
}

// Moving one line of a large grid stores its meeting points anew, not the
// others: the snapshot shares the chunks of the points that stayed.
TEST_F(UndoHistoryTest, MovingOneLineSharesTheChunksOfTheOtherMeetingPoints)
{
    TLineGrid g = addLineGrid(s, 60, 60);
    h().pushUndoSnapshot();
    const auto& before = *h().UndoList().back();
    moveLineTo(s, g.down[30], P(123, -1), P(123, 300));
    h().pushUndoSnapshot();
    const auto& after = *h().UndoList().back();
    EXPECT_EQ(meetingPointsOf(after), meetingPointsOf(s));

    const auto kept = before.intersectionChunks();
    size_t freshRecords = 0;
    for (const auto& leaf : after.intersectionChunks())
        if (std::find(kept.begin(), kept.end(), leaf) == kept.end())
            freshRecords += leaf->size();
    // The 60 points moved, the chunks around them and the open last chunk.
    EXPECT_GT(freshRecords, 0u);
    EXPECT_LT(freshRecords, 600u);
    EXPECT_EQ(after.intersectionCount(), 3600);
}

namespace {

// A document as the random walk compares it: each shape as a hash of its
// record, the selection, the layers and the meeting points in list order.
struct TWalkState {
    std::vector<size_t> shapes;
    std::vector<bool> selected;
    std::vector<std::tuple<int, QString, bool, bool>> layers;
    std::vector<TMeetingRecord> meetingPoints;

    bool operator==(const TWalkState& o) const = default;
};

TWalkState walkStateOf(const THWState& s)
{
    TWalkState w;
    for (const THW_Path* p : s.PathList().shapes()) {
        // Every value the walk changes, bit for bit (a record written out
        // whole for each shape after every step would take minutes).
        size_t h = qHashMulti(0, p->ID(), p->LayerID(), p->Color(), std::bit_cast<uint32_t>(p->Thickness()),
                              std::bit_cast<uint32_t>(p->StartPt().x), std::bit_cast<uint32_t>(p->StartPt().y),
                              std::bit_cast<uint32_t>(p->EndPt().x), std::bit_cast<uint32_t>(p->EndPt().y),
                              p->Data().Count());
        w.shapes.push_back(h);
        w.selected.push_back(p->Selected());
    }
    for (const int id : s.PathList().Layers())
        w.layers.emplace_back(id, s.PathList().LayerName(id), s.PathList().layerVisible(id),
                              s.PathList().IsIndependentLayer(id));
    w.meetingPoints = meetingPointsOf(s);
    return w;
}

// Where the first difference lies, for the failure message.
std::string firstDifference(const TWalkState& got, const TWalkState& want)
{
    if (got.shapes.size() != want.shapes.size())
        return std::to_string(got.shapes.size()) + " shapes where " + std::to_string(want.shapes.size()) +
               " were pushed";
    for (size_t i = 0; i < got.shapes.size(); ++i) {
        if (got.shapes[i] != want.shapes[i])
            return "shape " + std::to_string(i) + " differs";
        if (got.selected[i] != want.selected[i])
            return "shape " + std::to_string(i) + (got.selected[i] ? " is selected" : " is not selected");
    }
    if (got.layers != want.layers)
        return "the layers differ";
    if (got.meetingPoints != want.meetingPoints)
        return std::to_string(got.meetingPoints.size()) + " meeting points where " +
               std::to_string(want.meetingPoints.size()) + " were pushed, or in another order";
    return "";
}

// The commands of the walk, each changing the live document the way the
// editing commands do, before the push that follows it.
class TUndoWalk {
public:
    TUndoWalk(THWState& s, uint32_t seed) : s(s), rng(seed) {}

    int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
    float coord() { return static_cast<float>(pick(4000)) / 10.0f; }
    // Short lines, so that each meets a few others.
    TPointF near(TPointF a)
    {
        return P(a.x + static_cast<float>(pick(400) - 200) / 10.0f, a.y + static_cast<float>(pick(400) - 200) / 10.0f);
    }
    TShapeList& doc() { return s.PathList(); }

    void addLines(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto p = s.createPath(0);
            const TPointF a = P(coord(), coord());
            p->drawLinePath(a, near(a));
            THW_Path* raw = p.get();
            doc().add(std::move(p), layers[static_cast<size_t>(pick(static_cast<int>(layers.size())))]);
            s.addPathIntersections(doc().shapes(), s.Intersections(), raw);
        }
    }

    THW_Path* anyShape() { return doc()[pick(doc().Count())]; }

    // One command; returns its name.
    const char* step()
    {
        if (doc().Count() < 2) {
            addLines(3);
            return "add";
        }
        switch (pick(10)) {
        case 0:
            addLines(1 + pick(3));
            return "add";
        case 1: {
            THW_Path* p = anyShape();
            const TPointF a = P(coord(), coord());
            p->drawLinePath(a, near(a));
            THWState::removeIntersectionsOf(s.Intersections(), p);
            s.addPathIntersections(doc().shapes(), s.Intersections(), p);
            return "move";
        }
        case 2: {
            THW_Path* p = anyShape();
            THWState::removeIntersectionsOf(s.Intersections(), p);
            doc().remove(p);
            return "delete";
        }
        case 3:
        case 4: {
            // Toggles a few shapes, often the first two as a selection moves.
            if (pick(2) == 0) {
                doc()[0]->SetSelected(!doc()[0]->Selected());
                doc()[1]->SetSelected(!doc()[1]->Selected());
            }
            for (int n = pick(4); n > 0; --n) {
                THW_Path* p = anyShape();
                p->SetSelected(!p->Selected());
            }
            return "selection";
        }
        case 5:
            if (pick(2) == 0)
                anyShape()->setColor(0xFF000000u | rng() % 0xFFFFFFu);
            else
                anyShape()->setThickness(0.1f * static_cast<float>(1 + pick(20)));
            return "colour or thickness";
        case 6:
            doc().move(pick(doc().Count()), pick(doc().Count()));
            return "drawing order";
        case 7:
            if (layers.size() < 6) {
                layers.push_back(doc().addLayer(-1, QString(), true));
                return "add a layer";
            }
            [[fallthrough]];
        default: {
            const int id = layers[static_cast<size_t>(pick(static_cast<int>(layers.size())))];
            if (pick(2) == 0)
                doc().setLayerVisible(id, !doc().layerVisible(id));
            else
                doc().setIsIndependentLayer(id, !doc().IsIndependentLayer(id));
            return "layer switch";
        }
        }
    }

    // Layers are not recorded by id in the walk's list: after an undo they are
    // read back from the document.
    void takeLayersFromDocument() { layers = doc().Layers(); }

    THWState& s;
    std::mt19937 rng;
    std::vector<int> layers{0};
};

}  // namespace

// A random walk of commands on a document of hundreds of shapes, each command
// pushed, with runs of undos and redos between them, then undo all the way
// down and redo all the way up. The list of pushed states is kept beside the
// history: after every undo the document is the state below (nothing
// selected), after every redo the state pushed (with its selection), shapes,
// layers and meeting points alike. A redo must never leave a shape selected
// that was deselected in its step, or a Delete after it would take it.
TEST_F(UndoHistoryTest, RandomWalkOfCommandsUndoesAndRedoesEveryPushedStateWithItsSelection)
{
    for (const uint32_t seed : {1u, 42u, 31337u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        h().clearUndoStacks();
        h().clearRedoStacks();
        h().clearDrawing();
        TUndoWalk walk(s, seed);
        walk.addLines(300 + walk.pick(900));
        h().pushUndoSnapshot();
        // pushed[i] is the state of UndoList()[i]; pushed.size() - redo count
        // is the live position.
        std::vector<TWalkState> pushed{walkStateOf(s)};
        size_t at = 1;

        auto unselected = [](TWalkState w) {
            std::fill(w.selected.begin(), w.selected.end(), false);
            return w;
        };
        auto checkUndo = [&](const std::string& when) -> bool {
            if (!h().performUndo())
                return false;
            --at;
            const TWalkState got = walkStateOf(s);
            const TWalkState want = unselected(pushed[at - 1]);
            EXPECT_TRUE(got == want) << "undo " << when << ": " << firstDifference(got, want);
            walk.takeLayersFromDocument();
            return got == want;
        };
        auto checkRedo = [&](const std::string& when) -> bool {
            if (!h().performRedo())
                return false;
            ++at;
            const TWalkState got = walkStateOf(s);
            EXPECT_TRUE(got == pushed[at - 1]) << "redo " << when << ": " << firstDifference(got, pushed[at - 1]);
            walk.takeLayersFromDocument();
            return got == pushed[at - 1];
        };

        bool ok = true;
        for (int step = 0; step < 400 && ok; ++step) {
            const std::string what = std::string(walk.step()) + " at step " + std::to_string(step);
            h().pushUndoSnapshot();
            pushed.resize(at);
            pushed.push_back(walkStateOf(s));
            ++at;
            ASSERT_EQ(static_cast<size_t>(h().UndoCount()), at);
            if (walk.pick(4) == 0) {
                for (int n = 1 + walk.pick(3); n > 0 && ok; --n)
                    ok = checkUndo("after " + what) || !h().canUndo();
                for (int n = walk.pick(4); n > 0 && ok; --n)
                    ok = checkRedo("after " + what) || !h().canRedo();
            }
        }
        ASSERT_TRUE(ok);
        ASSERT_LE(doc().Count(), 1300);
        while (ok && h().canUndo())
            ok = checkUndo("on the way down");
        while (ok && h().canRedo())
            ok = checkRedo("on the way up");
        ASSERT_TRUE(ok);
        EXPECT_EQ(at, pushed.size());
    }
}

// The commit of an edit holds the coordinate range: a push that finds a
// shape changed or added beyond it records nothing, puts the document back
// as the top recorded it and says which shape.
TEST_F(UndoHistoryTest, APushOfAShapeBeyondTheCoordinateRangeIsRefusedAndPutsTheDocumentBack)
{
    const float e = kMaxCoordinate;
    THW_Path* a = addLine(P(-e, -e), P(e, e));
    addLine(P(0, 10), P(20, 10));
    doc().setIsChanged(false);
    a->SetSelected(true);
    const TDocView before = view(s);
    const int undo = h().UndoCount();
    const QDateTime changeTime = doc().LastChangeTime();
    QStringList told;
    h().FOnEditRefused = [&told](const QString& why) { told << why; };

    // A shape changed in place (the change log's road).
    tick();
    moveLine(a, P(-1.05 * e, -e), P(e, e));
    EXPECT_FALSE(h().pushUndoSnapshot());
    EXPECT_TRUE(h().lastPushRefused());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("shape 1 (LINE): \"sp\": [-1.05e+30,"))) << told[0].toStdString();
    EXPECT_EQ(view(s), before);
    EXPECT_EQ(h().UndoCount(), undo);
    EXPECT_FALSE(doc().IsChanged());
    EXPECT_EQ(doc().LastChangeTime(), changeTime);

    // A shape added beyond it (the whole list's road).
    auto far = s.createPath(0);
    far->drawLinePath(P(0, 0), P(0, 2 * e));
    s.addNewShape(std::move(far));  // pushes as the line tool does
    EXPECT_TRUE(h().lastPushRefused());
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains(QStringLiteral("(LINE): \"ep\": [0,2e+30]"))) << told[1].toStdString();
    EXPECT_EQ(view(s), before);
    EXPECT_EQ(h().UndoCount(), undo);

    // Wheel steps refused when taken: undo stops where they started.
    h().FRequireSnapshotScale = 1;
    moveLine(s.PathList().shapes().front(), P(-e, -e), P(1.5 * e, e));
    EXPECT_TRUE(h().performUndo());
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(view(s), before);
    EXPECT_EQ(h().UndoCount(), undo);

    // An edit within the range is recorded.
    moveLine(s.PathList().shapes().front(), P(-e, -e), P(0.5 * e, e));
    EXPECT_TRUE(h().pushUndoSnapshot());
    EXPECT_FALSE(h().lastPushRefused());
    EXPECT_EQ(h().UndoCount(), undo + 1);
    EXPECT_EQ(told.size(), 3);
}
