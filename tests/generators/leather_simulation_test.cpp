// Giving closed outlines a leather, merging closed chains into outlines,
// turning the picture and the simulate command, on an editor without a window.
#include "materials/leather_simulation.h"

#include "ui/prompts.h"
#include "canvas/command_table.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A document on an editor without a window, with its shapes selected as made.
struct TSimDoc {
    // Clearing first drops messages left by an earlier document, so each test sees only its own.
    // Scripted mode lets the tests read messages back through TPrompts::messages().
    TSimDoc()
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        // add() puts every shape on layer 0, so that layer has to exist first.
        if (!doc().isLayer(0))
            doc().addLayer(0, QStringLiteral("Layer 1"), true);
        // Gives the message a fixed text, which the cases compare word for word.
        ed.Translations.insert(QStringLiteral("ShapesNotClosed"), QStringLiteral("need closed shapes"));
    }
    ~TSimDoc() { TPrompts::clearScript(); }

    TShapeList& doc() { return ed.state().PathList(); }
    // The raw pointer is taken before the move because the document owns the shape afterwards. It
    // is selected first, as the leather commands work on the selection. Callers may use the result
    // only while the document keeps the shape.
    THW_Path* add(std::unique_ptr<THW_Path> p)
    {
        THW_Path* raw = p.get();
        raw->setSelected(true);
        doc().add(std::move(p), 0);
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2)
    {
        auto p = ed.state().createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        return add(std::move(p));
    }
    THW_Path* ellipse(float cx, float cy, float w, float h)
    {
        auto p = ed.state().createPath(0);
        p->drawEllipsePath(TPointF(cx, cy), w, h);
        return add(std::move(p));
    }
    // Each line starts where the one before it ended and the fourth returns to (0, 0), so the four
    // separate shapes form one closed chain.
    void rectangle()
    {
        line(0, 0, 40, 0);
        line(40, 0, 40, 20);
        line(40, 20, 0, 20);
        line(0, 20, 0, 0);
    }
    // Tells the results from their sources: a merged outline reports "OTHER", a line "LINE". The
    // pointers come in document order and still belong to the document.
    std::vector<THW_Path*> ofKind(const char* kind)
    {
        std::vector<THW_Path*> out;
        for (THW_Path* p : doc().shapes())
            if (p->kindText() == QLatin1String(kind))
                out.push_back(p);
        return out;
    }
    int selectedCount()
    {
        int n = 0;
        for (THW_Path* p : doc().shapes())
            n += p->Selected() ? 1 : 0;
        return n;
    }
    // The length of the undo history, while ed.UndoPushes counts the requests to record a step;
    // the click cases check both.
    int undoSteps() const { return ed.state().UndoHistory().UndoCount(); }

    TTestEditor ed;
    // Two random ids made anew for each TSimDoc, so a shape may be compared only with the ids of
    // the document it was made for.
    const TGUID L1 = QUuid::createUuid();
    const TGUID L2 = QUuid::createUuid();
};

// Inheriting the document gives each test a new one and lets its body call line(), ofKind() and
// the others directly.
class LeatherSimulation : public ::testing::Test, protected TSimDoc {};

} // namespace

// Each case starts from a fresh document, sets it up, clicks leathers and
// states what the document holds afterwards and how many undo steps it took.
TEST_F(LeatherSimulation, ClickingLeathers)
{
    struct Case {
        const char* what;
        std::function<void(TSimDoc&)> setup;
        std::vector<int> clicks;  // 1: L1, 2: L2, 0: the placeholder
        int outlines;             // closed free outlines afterwards
        int leatherOf;            // which leather the outlines show (0: none)
        int snapshots;            // undo steps the clicks added
        bool message;             // "ShapesNotClosed" shown
    };
    // A merge leaves the new outline selected and its pieces not, so a second click acts on the
    // outline. That is why {1, 2} still ends with one outline but takes two steps, and {1, 1} only
    // one.
    const std::vector<Case> cases = {
        {"a rectangle of four lines", [](TSimDoc& t) { t.rectangle(); }, {1}, 1, 1, 1, false},
        {"the same click again changes nothing", [](TSimDoc& t) { t.rectangle(); }, {1, 1}, 1, 1, 1,
         false},
        {"another leather changes the outline's", [](TSimDoc& t) { t.rectangle(); }, {1, 2}, 1, 2, 2,
         false},
        {"an open U", [](TSimDoc& t) {
             // The three lines run from (0, 0) round to (30, 0) and leave the side between those
             // points open, so there is nothing to merge and the message appears.
             t.line(0, 0, 0, 20);
             t.line(0, 20, 30, 20);
             t.line(30, 20, 30, 0);
         },
         {1}, 0, 0, 0, true},
        {"a lone circle", [](TSimDoc& t) { t.ellipse(10, 10, 20, 20); }, {1}, 1, 1, 1, false},
        {"an ellipse is no loop", [](TSimDoc& t) { t.ellipse(10, 10, 20, 10); }, {1}, 0, 0, 0, true},
        {"the placeholder takes the leather away", [](TSimDoc& t) { t.rectangle(); }, {1, 0}, 1, 0, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Separate from the fixture's own document, so no case sees the shapes, messages or undo
        // steps of another.
        TSimDoc t;
        c.setup(t);
        const int before = t.undoSteps();
        const int shapesBefore = t.doc().Count();
        // 1 and 2 pick the case's own leathers; 0 becomes a null id, which is how the placeholder
        // is passed.
        for (int k : c.clicks)
            assignLeatherToSelection(t.ed, k == 1 ? t.L1 : k == 2 ? t.L2 : TGUID());
        const std::vector<THW_Path*> outlines = t.ofKind("OTHER");
        // Must stop the test on a mismatch, since outlines[0] is read below.
        ASSERT_EQ(int(outlines.size()), c.outlines);
        EXPECT_EQ(t.undoSteps() - before, c.snapshots);
        EXPECT_EQ(t.ed.UndoPushes, c.snapshots);
        // Compares the whole list, so a message shown twice fails just like a missing one.
        EXPECT_EQ(TPrompts::messages(), c.message ? QStringList{QStringLiteral("need closed shapes")} : QStringList());
        if (c.outlines == 1) {
            THW_Path* o = outlines[0];
            EXPECT_TRUE(o->fillPath());
            EXPECT_TRUE(o->Selected());
            // With leatherOf 0 the outline itself remains and only its id is null again.
            EXPECT_EQ(o->CatalogGUID(), c.leatherOf == 1 ? t.L1 : c.leatherOf == 2 ? t.L2 : TGUID());
            // The pieces stay in the drawing, unselected.
            EXPECT_EQ(t.doc().Count(), shapesBefore + 1);
            EXPECT_EQ(t.selectedCount(), 1);
        } else {
            // A refused click must not leave a partial outline behind.
            EXPECT_EQ(t.doc().Count(), shapesBefore);
        }
    }
}

TEST_F(LeatherSimulation, AnotherLeatherResetsRotationAndScale)
{
    rectangle();
    assignLeatherToSelection(ed, L1);
    THW_Path* o = ofKind("OTHER").at(0);
    // Values other than the defaults, so that the reset to 0 and 1 can be seen.
    o->setCatalogRotation(180.0f);
    o->setCatalogScale(TPointF(2.0f, 0.5f));
    const TLeatherAssign r = assignLeatherToSelection(ed, L2);
    // The selected outline is changed in place: nothing is merged, and the pointer o stays good
    // for the checks below.
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(r.merged, 0);
    EXPECT_EQ(o->CatalogGUID(), L2);
    EXPECT_EQ(o->CatalogRotation(), 0.0f);
    EXPECT_EQ(o->CatalogScale().x, 1.0f);
    EXPECT_EQ(o->CatalogScale().y, 1.0f);
}

TEST_F(LeatherSimulation, UndoTakesBackTheMergedOutline)
{
    rectangle();
    // add() records no step itself, so this snapshot supplies the state with four lines that the
    // undo returns to.
    ed.pushUndoSnapshot();
    assignLeatherToSelection(ed, L1);
    ASSERT_EQ(ofKind("OTHER").size(), 1u);
    ASSERT_TRUE(ed.state().UndoHistory().performUndo());
    // Looks the shapes up again by kind instead of using pointers from before the undo.
    EXPECT_TRUE(ofKind("OTHER").empty());
    EXPECT_EQ(ofKind("LINE").size(), 4u);
}

TEST_F(LeatherSimulation, FourQuarterTurnsComeBackToZero)
{
    rectangle();
    assignLeatherToSelection(ed, L1);
    THW_Path* o = ofKind("OTHER").at(0);
    const int before = ed.UndoPushes;
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rotateSelectedLeatherPictures(ed), 1);
        seen.push_back(o->CatalogRotation());
    }
    // The fourth turn wraps round, 270 + 90 giving 0 and not 360. Multiples of 90 are exact in a
    // float, so plain equality works.
    EXPECT_EQ(seen, (std::vector<float>{90.0f, 180.0f, 270.0f, 0.0f}));
    EXPECT_EQ(ed.UndoPushes - before, 4);
    // Shapes without a leather do not turn and record nothing.
    for (THW_Path* p : doc().shapes())
        p->setSelected(p != o);
    // The selection has just been inverted: the four source lines are selected and the outline is
    // not.
    EXPECT_EQ(rotateSelectedLeatherPictures(ed), 0);
    EXPECT_EQ(ed.UndoPushes - before, 4);
}

TEST_F(LeatherSimulation, TheProjectRecordCarriesTheLeather)
{
    rectangle();
    assignLeatherToSelection(ed, L1);
    THW_Path* o = ofKind("OTHER").at(0);
    // Turns the picture once, so the record carries 90 and a lost rotation would show up as 0.
    rotateSelectedLeatherPictures(ed);
    const QString text = writeJsonString(o->toJson());
    EXPECT_TRUE(text.contains(QStringLiteral("\"ctlg\":\"") + guidToString(L1) + QLatin1Char('"'))) << text.toStdString();
    // The closing quote is left out on purpose of the match, so decimals after the 90 are
    // accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("\"ctlgrt\":\"90"))) << text.toStdString();
    // A loose path that is never added to the document; it gets its values from the text alone,
    // which tests writing and reading together.
    auto back = ed.state().createPath(0);
    back->loadJson(parseJson(text), nullptr);
    EXPECT_EQ(back->CatalogGUID(), L1);
    EXPECT_EQ(back->CatalogRotation(), 90.0f);
}

TEST_F(LeatherSimulation, SimulateMakesOutlinesWithoutLeatherInOneStep)
{
    rectangle();
    // Width and height are equal, so this is a circle and counts as a closed shape by itself.
    ellipse(100, 100, 10, 10);
    const int before = undoSteps();
    // One outline comes from the chain of four lines and one from the circle, yet both share a
    // single undo step.
    EXPECT_EQ(simulateSelectionWithLeather(ed), 2);
    const std::vector<THW_Path*> outlines = ofKind("OTHER");
    ASSERT_EQ(outlines.size(), 2u);
    for (THW_Path* o : outlines) {
        EXPECT_TRUE(o->Selected());
        // This command passes no leather, so the outlines start with a null id.
        EXPECT_TRUE(o->CatalogGUID().isNull());
    }
    EXPECT_EQ(selectedCount(), 2);
    EXPECT_EQ(undoSteps() - before, 1);
    // A click on a leather now gives both outlines the leather, in one step.
    const TLeatherAssign r = assignLeatherToSelection(ed, L1);
    // Both outlines were left selected by the command, so the click changes them and merges
    // nothing.
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(undoSteps() - before, 2);
    // Nothing to merge: no step.
    for (THW_Path* p : doc().shapes())
        p->setSelected(false);
    EXPECT_EQ(simulateSelectionWithLeather(ed), 0);
    EXPECT_EQ(undoSteps() - before, 2);
}

TEST_F(LeatherSimulation, SimulateCommandChoosesTheLeatherTool)
{
    rectangle();
    // Runs the command by name through the command table, which also has to switch the tool, not
    // just merge.
    ASSERT_TRUE(runCommand(QStringLiteral("actSimulateWithLeatherPicture"), ed));
    EXPECT_EQ(ofKind("OTHER").size(), 1u);
    EXPECT_TRUE(ed.isChecked(QStringLiteral("sbLeatherSimulator")));
}

TEST_F(LeatherSimulation, MandalaModeRecordsOneStepAndCopiesCarryTheLeather)
{
    // Mandala mode needs the flag, the number of sections and the centre set before the click.
    ed.canvas().FIsMandalaMode = true;
    ed.Values.insert(QStringLiteral("nbMandala_NumSections"), 4.0);
    ed.canvas().FLastMandalaCenter = TPointF(0.0f, 0.0f);
    // The rectangle lies off the centre at (0, 0), from (10, 10) to (30, 20), and is drawn in one
    // section only.
    line(10, 10, 30, 10);
    line(30, 10, 30, 20);
    line(30, 20, 10, 20);
    line(10, 20, 10, 10);
    const int before = undoSteps();
    const TLeatherAssign r = assignLeatherToSelection(ed, L1);
    // One chain times four sections makes four outlines, all counted as merged and recorded as one
    // step.
    EXPECT_EQ(r.merged, 4);
    EXPECT_EQ(undoSteps() - before, 1);
    const std::vector<THW_Path*> outlines = ofKind("OTHER");
    ASSERT_EQ(outlines.size(), 4u);
    for (THW_Path* o : outlines) {
        EXPECT_GT(o->MandalaID(), 0);
        EXPECT_EQ(o->CatalogGUID(), L1);
    }
}

TEST_F(LeatherSimulation, MergeWithoutKeepingOriginalsRemovesTheChain)
{
    rectangle();
    std::vector<THW_Path*> chain = ofKind("LINE");
    // With false the four lines leave the document and only the outline remains, so the count is
    // 1. The pointers in chain must not be followed after this call.
    const TLeatherMerge m = mergeShapesForLeatherSim(ed, chain, false, L1);
    ASSERT_NE(m.shape, nullptr);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(m.shape->CatalogGUID(), L1);
    // An empty chain is accepted and adds nothing.
    EXPECT_EQ(mergeShapesForLeatherSim(ed, {}, true).added, 0);
}
