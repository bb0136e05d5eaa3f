/*
 * Checks how shapes leave a document: by selection, by mandala set, as duplicates, or all at once.
 * A typical case builds a small document, settles it, runs one command and compares the shapes
 * left, the undo count and the meeting points. Meeting points refer to shapes by pointer, so after
 * a deletion, an undo and a redo they must name live shapes only. The search for duplicates is
 * also held against a slow pairwise one on random documents, and the lookup of meeting points by
 * position is checked by itself.
 */
#include "canvas/delete_shapes.h"

#include "editing_test_support.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// ---- deleting the selection --------------------------------------------------------------------

// Shapes: a (layer 0), b (layer 0), c (layer 1); mandala set 7 with members
// m0, m1 on layer 0 and m2 on layer 1. The lines cross, so every deletion has
// meeting points to clean.
struct TSelectionCase {
    const char* what;
    int activeLayer;
    std::vector<const char*> selected;
    // In document order, which is the order of creation in the test; the lists are compared
    // element by element.
    std::vector<const char*> remaining;
};

// A set reached through one selected member loses its members on the active layer only, and the
// member that names it may itself stay. Selecting m2 (layer 1) with layer 0 active removes m0 and
// m1 and leaves m2; selecting m0 with layer 1 active removes m2 alone.
TEST(DeleteSelectedShapes, OnlyTheActiveLayerAndWholeMandalaSetsThere)
{
    const std::vector<TSelectionCase> cases = {
        {"nothing selected", 0, {}, {"a", "b", "c", "m0", "m1", "m2"}},
        {"selection on two layers, layer 0 active", 0, {"a", "c"}, {"b", "c", "m0", "m1", "m2"}},
        {"selection on two layers, layer 1 active", 1, {"a", "c"}, {"a", "b", "m0", "m1", "m2"}},
        {"one member of a mandala set", 0, {"m0"}, {"a", "b", "c", "m2"}},
        {"a member on another layer names its set", 0, {"m2"}, {"a", "b", "c", "m2"}},
        {"a member on the active layer, set elsewhere stays", 1, {"m0"}, {"a", "b", "c", "m0", "m1"}},
    };
    for (const TSelectionCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        TEditingDoc d;
        std::map<QString, THW_Path*> byName;
        byName["a"] = d.line(0, 0, 10, 10);
        byName["b"] = d.line(0, 10, 10, 0);
        byName["c"] = d.line(5, -5, 5, 15, 1);
        byName["m0"] = d.line(0, 5, 10, 5);
        byName["m1"] = d.line(5, 0, 5, 10);
        byName["m2"] = d.line(0, 2, 10, 2, 1);
        for (const char* m : {"m0", "m1", "m2"})
            byName[m]->setMandalaID(7);
        d.settle();
        // Without any crossings the check for dangling meeting points would pass without testing
        // anything.
        ASSERT_GT(d.state.Intersections().Count(), 0);
        for (const char* s : tc.selected)
            byName[s]->setSelected(true);
        d.state.FActiveLayer = tc.activeLayer;
        // Turns pointers back into names. Entries of deleted shapes stay in the map, but only
        // pointers found in the document are looked up, and no key is dereferenced.
        std::map<const THW_Path*, QString> nameOf;
        for (auto& [n, p] : byName)
            nameOf[p] = n;

        const int before = d.undoCount();
        const int repaintsBefore = d.repaints;
        const int removed = deleteSelectedShapes(d.state);

        std::vector<QString> left;
        for (const THW_Path* p : d.doc().shapes())
            left.push_back(nameOf[p]);
        std::vector<QString> expected(tc.remaining.begin(), tc.remaining.end());
        EXPECT_EQ(left, expected);
        EXPECT_EQ(removed, 6 - int(expected.size()));
        // A deletion that removes nothing must not leave an empty undo step, while the repaint
        // below is expected even then.
        EXPECT_EQ(d.undoCount() - before, removed > 0 ? 1 : 0);
        EXPECT_GT(d.repaints, repaintsBefore);
        EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));

        if (removed > 0) {
            ASSERT_TRUE(d.state.UndoHistory().performUndo());
            EXPECT_EQ(d.doc().Count(), 6);
            EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
            ASSERT_TRUE(d.state.UndoHistory().performRedo());
            EXPECT_EQ(d.doc().Count(), int(expected.size()));
            EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
        }
    }
}

TEST(DeleteSelectedShapes, WindowPointersAreForgottenAndTheEditedTextHandedOver)
{
    TEditingDoc d;
    THW_Path* t = d.text(0, 0);
    THW_Path* l = d.line(0, 0, 10, 0);
    d.settle();
    // The stitch tool's working list names the line that goes and the text.
    d.state.StitchIntersections().Add(std::make_unique<TIntersection>(P(1, 0), l, t));
    // This entry names nothing but the text, which lives on in handedOver. It must go as well,
    // because the text is no longer in the document.
    d.state.StitchIntersections().Add(std::make_unique<TIntersection>(P(2, 0), t, t));
    t->setSelected(true);
    l->setSelected(true);

    std::vector<QString> calls;
    std::unique_ptr<THW_Path> handedOver;
    TDeleteEnv env;
    env.forgetShapePointers = [&] {
        // Runs while the shapes are still alive and in the document.
        EXPECT_EQ(d.doc().Count(), 2);
        calls.push_back("forget");
    };
    env.editingText = [&] { return t; };
    // Called twice: first with null, to end the editing while both shapes are still in place, then
    // with the removed text itself, which passes to the callee instead of being freed.
    env.leaveTextEditing = [&](std::unique_ptr<THW_Path> removed) {
        calls.push_back(removed ? "leave with text" : "leave");
        if (removed)
            handedOver = std::move(removed);
    };
    env.refreshSelectionInfo = [&] { calls.push_back("refresh"); };

    EXPECT_EQ(deleteSelectedShapes(d.state, env), 2);
    // Pointers have to be forgotten before the removal, while the shapes can still be reached; the
    // refresh comes last, when the selection is gone.
    EXPECT_EQ(calls, (std::vector<QString>{"leave", "forget", "leave with text", "refresh"}));
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver.get(), t);
    EXPECT_EQ(d.doc().Count(), 0);
    EXPECT_EQ(d.state.StitchIntersections().Count(), 0);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
}

TEST(DeleteSelectedShapes, ScratchLinksToDeletedShapesAreCleared)
{
    TEditingDoc d;
    THW_Path* l = d.line(0, 0, 10, 0);
    THW_Path* keep = d.line(0, 5, 10, 5);
    // The surviving shape points at the one that goes. A link left in place would dangle once that
    // shape is freed.
    keep->setTemp_OnPath(l);
    d.settle();
    l->setSelected(true);
    deleteSelectedShapes(d.state);
    EXPECT_EQ(keep->Temp_OnPath(), nullptr);
}

TEST(DeleteMandalaSet, RemovesEveryMemberOnEveryLayer)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 10);
    // Members on layers 0, 1 and 0: unlike the deletion of a selection, this one pays no heed to
    // layers or to what is selected.
    for (int layer : {0, 1, 0}) {
        THW_Path* m = d.line(0, 10, 10, 0, layer);
        m->setMandalaID(4);
    }
    d.line(0, 5, 10, 5)->setMandalaID(5);
    d.settle();
    EXPECT_EQ(deleteMandalaSet(d.state, 4), 3);
    EXPECT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().First(), a);
    // 0 stands for belonging to no set, so it must not be taken as a set of all plain shapes.
    EXPECT_EQ(deleteMandalaSet(d.state, 0), 0);
    EXPECT_EQ(d.doc().Count(), 2);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
}

// ---- duplicates ----------------------------------------------------------------------------------

struct TDupCase {
    const char* what;
    std::function<void(TEditingDoc&)> build;
    // A doomed set counts once whatever its size, so count can be less than the number of shapes
    // that go: a pasted set of two gives count 1 while four shapes become two.
    int count;
    int remaining;
};

TEST(CountOrDeleteDuplicates, Table)
{
    TPrickingIron iron;
    const std::vector<TDupCase> cases = {
        {"three equal circles and one on another layer",
         [](TEditingDoc& d) {
             d.circle(5, 5, 4);
             d.circle(5, 5, 4);
             d.circle(5, 5, 4);
             d.circle(5, 5, 4, 1);
         },
         2, 2},
        {"lines with ends in opposite order",
         [](TEditingDoc& d) {
             d.line(0, 0, 10, 0);
             d.line(10, 0, 0, 0);
         },
         1, 1},
        {"ends 1.001 and 1.004 round to the same hundredth",
         [](TEditingDoc& d) {
             d.line(1.001f, 0, 10, 0);
             d.line(1.004f, 0, 10, 0);
         },
         1, 1},
        {"ends 1.004 and 1.006 do not",
         [](TEditingDoc& d) {
             // Rounded to hundredths these are 1.00 and 1.01, although they are closer together
             // (0.002) than the pair above (0.003).
             d.line(1.004f, 0, 10, 0);
             d.line(1.006f, 0, 10, 0);
         },
         0, 2},
        {"circles differing in width are not equal",
         [](TEditingDoc& d) {
             // 4.0001 would round to 4.00, so sizes have to be compared more finely than end
             // points.
             d.circle(5, 5, 4);
             d.circle(5, 5, 4.0001f);
         },
         0, 2},
        {"a line and an equal curve are of different kinds",
         [](TEditingDoc& d) {
             // The control points lie on the ends, so the curve draws the same straight stroke as
             // the line and is still no duplicate.
             d.line(0, 0, 10, 0);
             auto p = d.state.createPath(0);
             p->drawBezierPath(P(0, 0), P(0, 0), P(10, 0), P(10, 0));
             d.add(std::move(p));
         },
         0, 2},
        {"holes at the same point, whatever their turn",
         [&iron](TEditingDoc& d) {
             for (float r : {0.0f, 30.0f}) {
                 auto h = d.state.createPath(36);
                 h->createStichPath(P(3, 3), false, &iron, r, 0.0f);
                 d.add(std::move(h));
             }
         },
         1, 1},
        {"members of one mandala set are never duplicates of each other",
         [](TEditingDoc& d) {
             // A line through the centre and its copy turned half a turn.
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             // Reversed ends count as equal, so outside a set this line would be a duplicate. The
             // shared set id prevents that.
             d.line(5, 0, -5, 0)->setMandalaID(3);
         },
         0, 2},
        {"a set pasted twice: the later set goes whole, counted once",
         [](TEditingDoc& d) {
             // Both members of set 8 lie on members of set 3, so set 8 has no shape of its own and
             // goes as one.
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             d.line(0, -5, 0, 5)->setMandalaID(3);
             d.line(-5, 0, 5, 0)->setMandalaID(8);
             d.line(0, -5, 0, 5)->setMandalaID(8);
         },
         1, 2},
        {"a plain shape on a set member goes, the set stays",
         [](TEditingDoc& d) {
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             d.line(0, -5, 0, 5)->setMandalaID(3);
             d.line(-5, 0, 5, 0);
         },
         1, 2},
        {"a set whose member is the first of equal shapes stays; the later plain copy goes",
         [](TEditingDoc& d) {
             // The third line doubles the first, but the second has no earlier equal and so saves
             // set 3. Only the last line goes: 4 - 1 = 3.
             d.line(20, 20, 30, 20);                   // plain, first of its kind
             d.line(-5, 0, 5, 0)->setMandalaID(3);     // first of its kind
             d.line(20, 20, 30, 20)->setMandalaID(3);  // duplicate of the plain line
             d.line(-5, 0, 5, 0);                      // duplicate of the set member
         },
         1, 3},
        {"a set with a member on an earlier plain shape stays while it has shapes of its own",
         [](TEditingDoc& d) {
             d.line(20, 20, 30, 20);
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             d.line(20, 20, 30, 20)->setMandalaID(3);
         },
         0, 3},
        {"a set wholly lying on earlier plain shapes goes",
         [](TEditingDoc& d) {
             // All three set members, one of them with its ends reversed, have an earlier plain
             // equal on their own layer: nothing saves the set, and 6 - 3 = 3 shapes stay for a
             // count of 1.
             d.line(20, 20, 30, 20);
             d.line(-5, 0, 5, 0);
             d.line(-5, 0, 5, 0, 1);
             d.line(30, 20, 20, 20)->setMandalaID(3);
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             d.line(-5, 0, 5, 0, 1)->setMandalaID(3);  // its member on the other layer goes too
         },
         1, 3},
        {"a set member with no equal on its own layer keeps the set",
         [](TEditingDoc& d) {
             d.line(-5, 0, 5, 0);
             d.line(-5, 0, 5, 0)->setMandalaID(3);
             // No earlier shape on layer 1 equals this one. That one member is enough to keep the
             // whole set, including the part on layer 0.
             d.line(-5, 0, 5, 0, 1)->setMandalaID(3);
         },
         0, 3},
        {"texts with the same outline",
         [](TEditingDoc& d) {
             d.text(1, 1);
             d.text(1, 1);
             d.text(2, 1);
         },
         1, 2},
    };
    for (const TDupCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        TEditingDoc d;
        tc.build(d);
        d.settle();
        const int shapes = d.doc().Count();
        const int before = d.undoCount();

        EXPECT_EQ(countOrDeleteDuplicates(d.state, true), tc.count);
        EXPECT_EQ(d.doc().Count(), shapes);
        EXPECT_EQ(d.undoCount(), before);

        EXPECT_EQ(countOrDeleteDuplicates(d.state, false), tc.count);
        EXPECT_EQ(d.doc().Count(), tc.remaining);
        EXPECT_EQ(d.undoCount() - before, tc.count > 0 ? 1 : 0);
        EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
        // Nothing left to find.
        EXPECT_EQ(countOrDeleteDuplicates(d.state, true), 0);

        if (tc.count > 0) {
            ASSERT_TRUE(d.state.UndoHistory().performUndo());
            EXPECT_EQ(d.doc().Count(), shapes);
            EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
            ASSERT_TRUE(d.state.UndoHistory().performRedo());
            EXPECT_EQ(d.doc().Count(), tc.remaining);
            EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
        }
    }
}

TEST(CountOrDeleteDuplicates, TheFirstOfEqualShapesStays)
{
    TEditingDoc d;
    THW_Path* first = d.circle(5, 5, 4);
    d.circle(5, 5, 4);
    THW_Path* other = d.circle(5, 5, 4, 1);
    d.circle(5, 5, 4);
    d.settle();
    EXPECT_EQ(countOrDeleteDuplicates(d.state, false), 2);
    // Compares pointers, so the survivor has to be the very first circle, not just an equal one;
    // the layer 1 circle stays too, in its old place.
    EXPECT_EQ(d.doc().shapes(), (std::vector<THW_Path*>{first, other}));
}

// ---- the bucketed search against the pairwise one ---------------------------------------------------

// Compares every pair, as the rule reads: B is a duplicate when an earlier
// shape of its layer is identical and not of B's own mandala set; a set with
// a duplicate member goes unless one of its members has no earlier equal.
TDuplicateSearch pairwiseDuplicates(const TShapeList& doc)
{
    const std::vector<THW_Path*>& s = doc.shapes();
    const size_t n = s.size();
    auto same = [&](size_t i, size_t j) { return s[i]->LayerID() == s[j]->LayerID() && s[i]->isIdentical(*s[j]); };
    auto setOf = [](const THW_Path* p) { return p->MandalaID() > 0 ? p->MandalaID() : 0; };
    std::vector<bool> dup(n, false);
    std::set<int> spared;
    for (size_t j = 0; j < n; ++j) {
        // This turns false for an equal in the same set as well. Such a shape is no duplicate, yet
        // it does not save its set either; only a member without any earlier equal does.
        bool first = true;
        for (size_t i = 0; i < j; ++i) {
            if (!same(i, j))
                continue;
            first = false;
            if (!(setOf(s[j]) > 0 && setOf(s[i]) == setOf(s[j])))
                dup[j] = true;
        }
        if (first && setOf(s[j]) > 0)
            spared.insert(setOf(s[j]));
    }
    TDuplicateSearch out;
    for (size_t j = 0; j < n; ++j) {
        if (!dup[j])
            continue;
        // Plain shapes are listed one by one, sets once each in the order of their first duplicate
        // member. The results are compared as lists, so this order is part of the rule.
        const int set = setOf(s[j]);
        if (set == 0)
            out.Shapes.push_back(s[j]);
        else if (!spared.count(set) &&
                 std::find(out.MandalaSets.begin(), out.MandalaSets.end(), set) == out.MandalaSets.end())
            out.MandalaSets.push_back(set);
    }
    return out;
}

TEST(FindDuplicateShapes, AgreesWithThePairwiseSearchOnRandomDocuments)
{
    TPrickingIron iron;
    int setsDoomed = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
        // Values on a coarse grid, with near misses around the hundredth.
        auto coord = [&]() -> float {
            // 0.004 and 0.006 fall on different sides of the rounding step and 0.005 right at it,
            // which is where a bucket key and the pairwise comparison could disagree.
            static const float jitter[] = {0.0f, 0.001f, 0.004f, 0.005f, 0.006f, -0.004f, -0.0f};
            return float(pick(3)) + jitter[pick(7)];
        };
        auto pt = [&] { return TPointF(coord(), coord()); };
        TShapeList doc;
        int id = 0;
        for (int i = 0; i < 160; ++i) {
            auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, ++id);
            switch (pick(8)) {
            case 0: p->drawLinePath(pt(), pt()); break;
            case 1: p->drawBezierPath(pt(), TPointF(float(pick(2)), 1.0f), TPointF(1.0f, float(pick(2))), pt()); break;
            case 2: {
                const TPointF c(float(pick(2)), coord());
                const float r = float(1 + pick(2));
                // 90 and -270 degrees end at the same point by opposite ways round, so arcs can
                // share both ends and still differ.
                p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r, c.y), TPointF(c.x, c.y + r),
                               pick(2) ? 90.0f : -270.0f);
                break;
            }
            case 3: p->drawEllipsePath(TPointF(float(pick(2)), float(pick(2))), float(1 + pick(2)), 2.0f); break;
            // -0.0f equals 0.0f in a comparison but has another sign bit, so a key made from bits
            // or text could wrongly tell them apart.
            case 4: p->drawDotPath(TPointF(float(pick(3)), pick(2) ? 0.0f : -0.0f), 0.45f); break;
            case 5: p->createStichPath(TPointF(float(pick(3)), 1.0f), false, &iron, float(pick(4) * 30), 0.0f); break;
            case 6:
                p->setKind(THW_ShapeKind::Other);
                p->Data().SetPathString(QStringLiteral("M0,0 L%1,%2").arg(pick(2)).arg(pick(2)));
                break;
            default:
                p->setKind(THW_ShapeKind::Text);
                p->Data().SetPathString(QStringLiteral("M0,0 L%1,1 Z").arg(pick(2)));
                break;
            }
            if (pick(4) == 0)
                p->setMandalaID(1 + pick(4));
            doc.add(std::move(p), pick(5) == 0 ? 1 : 0);
        }
        // A set pasted over earlier shapes, and one of its members elsewhere.
        for (int k = 0; k < 4; ++k) {
            auto c = doc[pick(doc.Count())]->createCopy();
            c->updateId(++id);
            c->setMandalaID(9);
            // Read before the call: the order in which arguments are evaluated is open, and c
            // might already be moved from. Keeping the layer puts each copy where its original
            // stands.
            const int layer = c->LayerID();
            doc.add(std::move(c), layer);
        }
        const TDuplicateSearch fast = findDuplicateShapes(doc);
        const TDuplicateSearch slow = pairwiseDuplicates(doc);
        EXPECT_EQ(fast.Shapes, slow.Shapes);
        EXPECT_EQ(fast.MandalaSets, slow.MandalaSets);
        EXPECT_EQ(fast.count(), slow.count());
        // Two empty results would agree as well; this and the count of doomed sets at the end make
        // sure that there was something to find.
        EXPECT_GT(slow.count(), 0);
        setsDoomed += int(slow.MandalaSets.size());
    }
    EXPECT_GT(setsDoomed, 0);
}

// ---- meeting points at a point ----------------------------------------------------------------------

TEST(GetIntersectionsAt, MatchesToTheHundredthInListOrder)
{
    TEditingDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 1, 10, 1);
    TIntersections& list = d.state.Intersections();
    list.Add(std::make_unique<TIntersection>(P(1.001, 2), a, b));
    list.Add(std::make_unique<TIntersection>(P(5, 5), b, a));
    // Matched to hundredths, 1.004 becomes 1.00 and is found, while 1.006 below becomes 1.01 and
    // is not.
    list.Add(std::make_unique<TIntersection>(P(1.004, 2), b, b));
    list.Add(std::make_unique<TIntersection>(P(1.006, 2), a, a));
    // Starts with a stale entry, which the call has to drop instead of appending to it.
    std::vector<TIntersection*> out{list[1]};
    getIntersectionsAt(list, P(1.0, 2), out);
    EXPECT_EQ(out, (std::vector<TIntersection*>{list[0], list[2]}));
    getIntersectionsAt(list, P(7, 7), out);
    EXPECT_TRUE(out.empty());
}

// ---- clear all ------------------------------------------------------------------------------------------

TEST(ClearAllShapes, LeavesOneActiveLayerKeepsMemoAndPagesAndCanBeUndone)
{
    TEditingDoc d;
    d.line(0, 0, 10, 10);
    d.line(0, 10, 10, 0, 2);
    d.circle(5, 5, 4, 3);
    d.doc().setMemo(QStringLiteral("calf, 1.2 mm"));
    d.doc().addPrintPage(P(210, 0), true, 1);
    d.settle();
    // Several layers are in use and only one may be left, so the active layer has to be that one
    // afterwards.
    d.state.FActiveLayer = 3;
    const int before = d.undoCount();
    const std::vector<int> layersBefore = d.doc().Layers();
    ASSERT_GT(d.state.Intersections().Count(), 0);

    clearAllShapes(d.state);
    EXPECT_EQ(d.doc().Count(), 0);
    ASSERT_EQ(d.doc().Layers().size(), 1u);
    EXPECT_EQ(d.state.FActiveLayer, d.doc().Layers().front());
    EXPECT_EQ(d.state.Intersections().Count(), 0);
    EXPECT_EQ(d.doc().Memo(), QStringLiteral("calf, 1.2 mm"));
    EXPECT_EQ(d.doc().printPageCount(), 2);
    EXPECT_EQ(d.undoCount() - before, 1);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));

    ASSERT_TRUE(d.state.UndoHistory().performUndo());
    EXPECT_EQ(d.doc().Count(), 3);
    // Undo has to bring back the layers that were dropped, not only the three shapes.
    EXPECT_EQ(d.doc().Layers(), layersBefore);
    EXPECT_GT(d.state.Intersections().Count(), 0);
    EXPECT_EQ(d.doc().Memo(), QStringLiteral("calf, 1.2 mm"));
    EXPECT_EQ(d.doc().printPageCount(), 2);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
    ASSERT_TRUE(d.state.UndoHistory().performRedo());
    EXPECT_EQ(d.doc().Count(), 0);
    EXPECT_TRUE(meetingPointsNameLiveShapes(d.state));
}

}  // namespace
