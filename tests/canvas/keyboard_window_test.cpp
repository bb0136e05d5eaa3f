// The keyboard of the main window driven as a user drives it: key events on
// the window under the offscreen platform.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "model/options.h"
#include "canvas/keyboard.h"
#include "editing/group_commands.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Sends key events to a real main window and checks what they leave behind in the document, the
// undo history, the view, the options and the chosen tool. The fixture starts each window test
// with the select tool and the focus on pbox; key() then sends a bare key and type() a key with
// its character. Tests of typing into a box send their events to that box instead. The two
// NudgeSelection tests at the end need no window: they call nudgeSelection on a test editor and
// check the meeting points too.
class KeyboardWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        // Must come first: it provides the window that the next lines use.
        TWindowTest::SetUp();
        // Gives the tool history a known start, which the Esc tests rely on when they expect to
        // come back to sbSelect.
        w->sbSelect->click();
        // Keeps the focus out of the edit boxes, where typed keys would belong to the box and not
        // to the window's rules.
        w->pbox->setFocus();
    }
    // Menu shortcuts are driven through this too, such as Ctrl+Z and F5.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(w.get(), k, mods); }
    // A typed character, as the platform sends it with its key.
    void type(char c, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The text is passed explicitly because the letter rules read the text and not the key.
        QTest::sendKeyEvent(QTest::Press, w.get(), k, QString(QLatin1Char(c)), mods);
        QTest::sendKeyEvent(QTest::Release, w.get(), k, QString(QLatin1Char(c)), mods);
    }
    // Returns the first checked tool button found, or an empty string if there is none. The group
    // test leaves out checkable "sb" buttons that stand alone, since those can be down at the same
    // time as a tool.
    QString checkedTool() const
    {
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("sb")) && b->isCheckable() && b->isChecked() &&
                b->group())
                return b->objectName();
        return QString();
    }
    bool box(const char* name) const { return w->isChecked(QString::fromLatin1(name)); }
};

// Esc swaps the current tool with the remembered one. After clicks on sbArc and sbSelect it gives
// arc, select, arc. The letter then chooses sbLine without entering it in that memory, so Esc
// leads to sbSelect and a further Esc stays there.
TEST_F(KeyboardWindow, EscReturnsToTheLastToolAndKeepsToggling)
{
    w->sbArc->click();
    w->sbSelect->click();
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbArc"));
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbArc"));

    // A tool chosen by its letter is not remembered.
    type('l', Qt::Key_L);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbLine"));
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
}

TEST_F(KeyboardWindow, EscStepsBackClickedPointsThenTheSelectionThenTheTool)
{
    THW_Path* l = line(Pt(10, 10), Pt(20, 10));
    type('l', Qt::Key_L);
    // Selected after the tool letter, so that choosing the tool has no part in what the selection
    // is when Esc comes.
    l->SetSelected(true);
    // Stands for a shape begun by a click, the innermost level: the first Esc drops the point and
    // must leave both the selection and the tool alone.
    w->canvas().Clicked_Points.push_back(Pt(1, 1));
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_TRUE(l->Selected());
    EXPECT_EQ(checkedTool(), QStringLiteral("sbLine"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(l->Selected());
    EXPECT_EQ(checkedTool(), QStringLiteral("sbLine"));
    key(Qt::Key_Escape);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
}

TEST_F(KeyboardWindow, ArrowPansTheViewAndTheCursorKeepsItsModelPoint)
{
    mouse().hover(QPoint(300, 200));
    // The model point under the cursor before the pan. The offset changes by 50 px, so this point
    // stays the same only if FLastMousePos moves along with the view.
    const TPointF before = w->view().screenToRealPt(w->canvas().FLastMousePos);
    w->drawingArea().showCursorStatus(w->canvas().FLastMousePos.x, w->canvas().FLastMousePos.y);
    const QString status = w->lblStatus->text();
    key(Qt::Key_Right);  // the reverse option is on by default
    EXPECT_EQ(w->view().FOffset, Pt(-50, 0));
    EXPECT_EQ(w->view().screenToRealPt(w->canvas().FLastMousePos), before);
    w->drawingArea().showCursorStatus(w->canvas().FLastMousePos.x, w->canvas().FLastMousePos.y);
    EXPECT_EQ(w->lblStatus->text(), status);

    w->optionsRecord()->setReverseCursorKeyGridAreaMove(false);
    key(Qt::Key_Down);
    // Only y changes, and with the option off Down adds +50; the -50 in x is left from the first
    // pan.
    EXPECT_EQ(w->view().FOffset, Pt(-50, 50));
}

TEST_F(KeyboardWindow, CtrlArrowsNudgeTheSelectionOneUndoStepEach)
{
    THW_Path* l = line(Pt(10, 10), Pt(20, 10));
    l->SetSelected(true);
    const struct {
        Qt::KeyboardModifiers mods;
        double dx;
    } cases[] = {{Qt::ControlModifier, 1.0},
                 {Qt::ControlModifier | Qt::ShiftModifier, 0.1},
                 {Qt::ControlModifier | Qt::AltModifier, 0.01},
                 {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0.1}};
    // The expected x adds up over the cases: 10, 11, 11.1, 11.11, 11.21. The coordinates are
    // floats, hence the tolerance of 1e-4.
    double x = 10.0;
    for (const auto& c : cases) {
        const int undo = undoCount();
        key(Qt::Key_Right, c.mods);
        x += c.dx;
        EXPECT_NEAR(l->StartPt().x, x, 1e-4);
        EXPECT_FLOAT_EQ(l->StartPt().y, 10.0f);
        EXPECT_EQ(undoCount(), undo + 1);
    }
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(l->StartPt().y, 11.0, 1e-5);
    // One undo takes back the Down nudge alone: y returns from 11 to 10 while x stays at 11.21.
    key(Qt::Key_Z, Qt::ControlModifier);
    // Fetched again because undo restores the document, and l need not be the shape that is in it
    // now.
    THW_Path* back = doc().shapes().front();
    EXPECT_NEAR(back->StartPt().y, 10.0, 1e-5);
    EXPECT_NEAR(back->StartPt().x, x, 1e-4);
}

TEST_F(KeyboardWindow, CtrlArrowsWithNothingSelectedChangeNothing)
{
    line(Pt(10, 10), Pt(20, 10));
    w->pushUndoSnapshot();
    // Cleared after the snapshot, so that a changed flag seen later can come only from the key.
    w->hwState().PathList().setIsChanged(false);
    const int undo = undoCount();
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
    EXPECT_EQ(doc().shapes().front()->StartPt(), Pt(10, 10));
}

TEST_F(KeyboardWindow, BracketKeysTurnAndCtrlBracketsScaleTheSelection)
{
    THW_Path* l = line(Pt(0, 0), Pt(20, 0));
    l->SetSelected(true);
    const int undo = undoCount();
    type(']', Qt::Key_BracketRight);
    EXPECT_EQ(undoCount(), undo + 1);
    // A turn must keep the length; only the direction may change.
    EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 20.0, 1e-3);
    // One degree on a length of 20 lifts the end by 20 * sin(1°), about 0.349, so 0.3 tells a turn
    // from rounding.
    EXPECT_GT(std::fabs(l->EndPt().y - l->StartPt().y), 0.3f);  // turned by a degree
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    // 20 * 1.01 = 20.2; the next step multiplies this result and gives 20.2 * 1.05 = 21.21.
    EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 20.2, 1e-3);
    EXPECT_EQ(undoCount(), undo + 2);
    // Ctrl+Shift+] as a US layout sends it.
    QTest::keyClick(w.get(), Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 20.2 * 1.05, 1e-3);
}

// Four steps by key turn or scale the selection about one centre, the one the
// first step fixed, exactly as four steps of the menu command do: three lines
// whose common box moves as they turn.
TEST_F(KeyboardWindow, BracketKeysStepAboutOneCentreAsTheMenuCommandsDo)
{
    const struct {
        const char* name;
        char typed;  // 0: a bracket key with Ctrl
        Qt::Key key;
        // An angle other than 0 selects the rotation in the menu run below; with 0 the factor is
        // used for scaling.
        double angle, factor;  // of the menu's step command
    } cases[] = {
        {"]", ']', Qt::Key_BracketRight, 1.0, 1.0},         // actRotateCW1Deg
        {"[", '[', Qt::Key_BracketLeft, -1.0, 1.0},         // actRotateCCW1Deg
        {"ctrl ]", 0, Qt::Key_BracketRight, 0.0, 1.01},     // actScaleUp1
        {"ctrl [", 0, Qt::Key_BracketLeft, 0.0, 0.99},      // actScaleDown1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lines of earlier cases stay in the document, so they must not be selected with the
        // new ones.
        w->deselectAll();
        // Makes the first step of this case fix its own centre instead of using the one left by
        // the case before.
        w->canvas().FIsRotationCenterSpecified = false;
        // IDs and not pointers, because the shapes are looked up again after undo has restored the
        // document.
        std::vector<int> ids;
        for (const auto& [a, b] : {std::pair{Pt(10, 10), Pt(90, 30)}, std::pair{Pt(90, 30), Pt(60, 80)},
                                   std::pair{Pt(20, 70), Pt(35, 15)}}) {
            THW_Path* l = line(a, b);
            l->SetSelected(true);
            ids.push_back(l->ID());
        }
        // The state before the first step, which the four undos below must bring back.
        w->pushUndoSnapshot();
        // The three lines as they stand (the document is restored by undo).
        auto ends = [&] {
            // Collected in the order of ids, whatever the order in the document, so both runs can
            // be compared index by index. An id that isn't found adds nothing, which the size
            // check below would show.
            std::vector<TPointF> r;
            for (int id : ids)
                for (const THW_Path* s : doc().shapes())
                    if (s->ID() == id)
                        r.insert(r.end(), {s->StartPt(), s->EndPt()});
            return r;
        };
        const int undo = undoCount();
        for (int i = 0; i < 4; ++i) {
            if (c.typed)
                type(c.typed, c.key);
            else
                key(c.key, Qt::ControlModifier);
        }
        EXPECT_EQ(undoCount(), undo + 4);
        const std::vector<TPointF> byKeys = ends();

        // The same shapes again, stepped by the menu command.
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Z, Qt::ControlModifier);
        // Fatal, because the menu run must start from the same undo level as the key run or the
        // comparison means nothing.
        ASSERT_EQ(undoCount(), undo);
        // Cleared again so that the menu run finds its centre from the restored shapes and doesn't
        // inherit the one from the keys.
        w->canvas().FIsRotationCenterSpecified = false;
        // Sets the flag both ways, so exactly the three lines of this case are selected, whatever
        // undo left selected.
        for (THW_Path* s : doc().shapes())
            s->SetSelected(std::find(ids.begin(), ids.end(), s->ID()) != ids.end());
        // What the menu's step command runs (other tests may stand in for
        // the command of that name).
        for (int i = 0; i < 4; ++i) {
            if (c.angle != 0.0)
                rotateSelectionOf(*w, c.angle, true);
            else
                scaleSelectionOf(*w, c.factor, c.factor, true);
        }
        const std::vector<TPointF> byMenu = ends();
        // Three lines with two ends each.
        ASSERT_EQ(byKeys.size(), 6u);
        ASSERT_EQ(byKeys.size(), byMenu.size());
        // The first step moved the shapes.
        EXPECT_NE(byKeys[0].x, 10.0f);
        for (size_t i = 0; i < byKeys.size(); ++i) {
            // Exact equality on floats: both ways must do the same arithmetic about the same
            // centre, not merely end up close.
            EXPECT_EQ(byKeys[i].x, byMenu[i].x) << i;
            EXPECT_EQ(byKeys[i].y, byMenu[i].y) << i;
        }
    }
}

TEST_F(KeyboardWindow, PlusRaisesTheThreadThicknessUpToFiveAndItIsKeptAtExit)
{
    // The same key serves thickness or opacity, so the stitch pattern is switched on before
    // thickness is expected to change.
    w->optionsRecord()->setShowStitchPattern(true);
    w->optionsRecord()->setStitchThickness(3.0f);
    // From 3 the presses give 4 and 5, and the last two stay at the limit.
    const float expected[] = {4, 5, 5, 5};
    for (float e : expected) {
        type('+', Qt::Key_Plus, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(w->optionsRecord()->StitchThickness(), e);
    }
    // Gives 4 at once: the presses at the limit were not counted up behind it.
    type('-', Qt::Key_Minus);
    EXPECT_FLOAT_EQ(w->optionsRecord()->StitchThickness(), 4.0f);
    type('+', Qt::Key_Plus, Qt::ShiftModifier);
    w->close();
    // The window is closed and destroyed before the file is read, so what is found is what was
    // written on exit.
    w.reset();
    QFile f(QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad/hw_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    // The search for the value starts at this heading, so a key of the same name in an earlier
    // section can't satisfy it.
    const int section = ini.indexOf(QStringLiteral("[Stitch]"));
    ASSERT_GE(section, 0);
    EXPECT_TRUE(ini.mid(section).contains(QStringLiteral("ThreadThickness=5")));
}

TEST_F(KeyboardWindow, EqualsCyclesTheStitchHalvesBackToBoth)
{
    // The cycle is checked from both halves shown: then odd only, even only, and both again.
    ASSERT_TRUE(box("chkShowEvenStitches") && box("chkShowOddStitches"));
    type('=', Qt::Key_Equal);
    EXPECT_FALSE(box("chkShowEvenStitches"));
    EXPECT_TRUE(box("chkShowOddStitches"));
    type('=', Qt::Key_Equal);
    EXPECT_TRUE(box("chkShowEvenStitches"));
    EXPECT_FALSE(box("chkShowOddStitches"));
    type('=', Qt::Key_Equal);
    EXPECT_TRUE(box("chkShowEvenStitches"));
    EXPECT_TRUE(box("chkShowOddStitches"));
}

TEST_F(KeyboardWindow, DimensionToolLettersFlipItsBoxesAndKeepTheTool)
{
    type('#', Qt::Key_NumberSign, Qt::ShiftModifier);
    ASSERT_EQ(checkedTool(), QStringLiteral("sbDimensionLine"));
    const struct {
        char c;
        Qt::Key k;
        const char* box;
    } keys[] = {{'r', Qt::Key_R, "chkDms_TextReverse"},
                {'w', Qt::Key_W, "chkDms_ArrowOnly"},
                {'s', Qt::Key_S, "chkDms_SingleLine"},
                {'i', Qt::Key_I, "chkDms_TextInside"}};
    // These letters mean something else without the dimension tool: r and w would choose another
    // tool, which the tool check after each letter would catch.
    for (const auto& k : keys) {
        const bool before = box(k.box);
        type(k.c, k.k);
        EXPECT_NE(box(k.box), before) << k.box;
        EXPECT_EQ(checkedTool(), QStringLiteral("sbDimensionLine"));
    }
    EXPECT_FALSE(w->canvas().FShowRuler);
}

TEST_F(KeyboardWindow, KeysTypedIntoABoxStayThere)
{
    THW_Path* l = line(Pt(10, 10), Pt(20, 10));
    auto* nb = w->findChild<QLineEdit*>(QStringLiteral("nbLineLength1"));
    ASSERT_NE(nb, nullptr);
    w->sbLine->click();
    // After the tool click, so that the box has the focus when the typing starts. On the window
    // the digits would go to the palette and "*" would clear all.
    nb->setFocus();
    QTest::keyClicks(nb, QStringLiteral("2*3"));
    EXPECT_EQ(checkedTool(), QStringLiteral("sbLine"));
    EXPECT_EQ(doc().Count(), 1);  // "*" cleared nothing
    EXPECT_EQ(doc().shapes().front(), l);
}

TEST_F(KeyboardWindow, EscInTheTextBoxBringsTheEditedTextBack)
{
    auto t = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 5);
    t->drawTextPath(QStringLiteral("abc"), Pt(10, 10), 10.0f, 0.0f, QStringLiteral("Arial"), 0.0f, 1.0f);
    // Taken before the move, since t is null once the document owns the shape.
    THW_Path* text = t.get();
    doc().add(std::move(t), 0);
    w->canvas().FEditingText = text;
    auto* ed = w->findChild<QLineEdit*>(QStringLiteral("edText"));
    ASSERT_NE(ed, nullptr);
    // A disabled widget can't take the focus.
    ed->setEnabled(true);
    ed->setText(QStringLiteral("abc"));
    ed->setFocus();
    QTest::keyClicks(ed, QStringLiteral("xy"));
    EXPECT_EQ(ed->text(), QStringLiteral("abcxy"));
    // Sent to the box itself, as the key arrives while the user is typing there.
    QTest::keyClick(ed, Qt::Key_Escape);
    EXPECT_EQ(ed->text(), QStringLiteral("abc"));
    EXPECT_FALSE(ed->hasFocus());
    // A raw pointer set by hand, so it is reset here before the document and its shape go away.
    w->canvas().FEditingText = nullptr;
}

TEST_F(KeyboardWindow, FunctionKeysRunTheirActionsOnce)
{
    const bool shown = w->canvas().FShowDimensionShapes;
    key(Qt::Key_F5);
    // A toggle that ran twice, once by the shortcut and once by the key rules, would be back at
    // its old value and fail here.
    EXPECT_NE(w->canvas().FShowDimensionShapes, shown);
    const bool areas = w->canvas().FShowPrintAreas;
    key(Qt::Key_F7);
    EXPECT_NE(w->canvas().FShowPrintAreas, areas);
}

TEST_F(KeyboardWindow, ActionShortcutsComeFromOneTable)
{
    // The action is used without a null check, so a misspelt name crashes instead of failing an
    // expectation.
    auto sc = [&](const char* n) { return w->action(QString::fromLatin1(n))->shortcut().toString(); };
    EXPECT_EQ(sc("actLayer_DeleteLayer"), QStringLiteral("Ctrl+Alt+D"));
    EXPECT_TRUE(sc("actLayer_DuplicateSelectedShapesOnBelowLayer").isEmpty());
    EXPECT_EQ(sc("actAlignMiddleH"), QStringLiteral("Ctrl+Alt+H"));
    EXPECT_TRUE(sc("actLayer_HideOtherLayers").isEmpty());
    EXPECT_EQ(sc("actUndo"), QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(sc("actRedo"), QStringLiteral("Ctrl+Shift+Z"));
    EXPECT_EQ(sc("actShowHideDimensionLines"), QStringLiteral("F5"));
    EXPECT_EQ(sc("actConvertACopyToPath"), QStringLiteral("F10"));
    EXPECT_EQ(sc("actClose"), QStringLiteral("Alt+F4"));
    // Every action of the table exists, and every shortcut is given once.
    QSet<QString> seen;
    for (QAction* a : w->findChildren<QAction*>()) {
        // Actions without a shortcut would all share the empty string and be taken for duplicates.
        if (a->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(a->shortcut().toString())) << a->objectName().toStdString();
        seen.insert(a->shortcut().toString());
    }
    for (const auto& [name, keys] : actionShortcutTable())
        EXPECT_NE(w->action(QString::fromLatin1(name)), nullptr) << name;
}

TEST(NudgeSelection, MovesOnePerMandalaSetAndRedoesMeetingPoints)
{
    // The lines cross at (5, 0). Moving b by 2 in x must leave one meeting point, now at (7, 0),
    // and not add a second beside the old one.
    TTestEditor ed;
    TShapeList& doc = ed.state().PathList();
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(5, -5), Pt(5, 5));
    ed.state().addPathIntersections(doc.shapes(), ed.state().Intersections(), b);
    ASSERT_EQ(ed.state().Intersections().Count(), 1);
    b->SetSelected(true);
    EXPECT_EQ(nudgeSelection(ed, 2.0f, 0.0f), 1);
    EXPECT_EQ(b->StartPt(), Pt(7, -5));
    EXPECT_EQ(a->StartPt(), Pt(0, 0));
    ASSERT_EQ(ed.state().Intersections().Count(), 1);
    EXPECT_EQ(ed.state().Intersections()[0]->Point(), Pt(7, 0));
    EXPECT_EQ(ed.UndoPushes, 1);
    b->SetSelected(false);
    // With nothing selected the call returns 0 and takes no undo step and no repaint; both
    // counters stay at 1 from the first call.
    EXPECT_EQ(nudgeSelection(ed, 2.0f, 0.0f), 0);
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_EQ(ed.Repaints, 1);
}

TEST(NudgeSelection, MeetingPointsAmongTheSelectionMoveWithItAndThoseWithTheRestAreFoundAgain)
{
    TTestEditor ed;
    TShapeList& doc = ed.state().PathList();
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(5, -5), Pt(5, 5));
    THW_Path* c = addLine(doc, Pt(0, 3), Pt(20, 3)); // stays
    THW_Path* d = addLine(doc, Pt(10, 0), Pt(10, 8)); // joins a's end
    for (THW_Path* p : {a, b, c, d})
        ed.state().addPathIntersections(doc.shapes(), ed.state().Intersections(), p);
    // a-b at (5, 0), a-d at (10, 0), b-c at (5, 3) and c-d at (10, 3). Each pair is met from both
    // of its shapes in the loop above, yet counted once.
    ASSERT_EQ(ed.state().Intersections().Count(), 4);
    for (THW_Path* p : {a, b, d})
        p->SetSelected(true);
    EXPECT_EQ(nudgeSelection(ed, 2.0f, 1.0f), 3);
    // Where each pair meets now; a and c no longer do.
    struct TWant {
        const THW_Path* one;
        const THW_Path* other;
        TPointF at;
        bool crossing;
    };
    // The step is (2, 1). Pairs inside the selection move by all of it: a-b from (5, 0) to (7, 1).
    // Pairs with c move only in x, since c stays at y = 3: b-c goes from (5, 3) to (7, 3). a and d
    // share an end, so theirs is no crossing.
    const TWant want[] = {{a, b, Pt(7, 1), true}, {a, d, Pt(12, 1), false}, {b, c, Pt(7, 3), true},
                          {c, d, Pt(12, 3), true}};
    const TIntersections& list = ed.state().Intersections();
    // The exact count shows that no point from before the move was left in the list.
    ASSERT_EQ(list.Count(), 4);
    for (const TWant& w : want) {
        // Matches a pair in either order, as the list may name its two paths either way round.
        const auto it = std::find_if(list.begin(), list.end(), [&w](const TIntersection* i) {
            return (i->Path1() == w.one && i->Path2() == w.other) || (i->Path1() == w.other && i->Path2() == w.one);
        });
        // Fatal, because the iterator is dereferenced next.
        ASSERT_NE(it, list.end()) << w.one->ID() << " and " << w.other->ID();
        EXPECT_EQ((*it)->Point(), w.at) << w.one->ID() << " and " << w.other->ID();
        EXPECT_EQ((*it)->IsCrossing(), w.crossing) << w.one->ID() << " and " << w.other->ID();
    }
}

} // namespace
