// The seam between the window and its tools and commands: the command table
// behind the window's actions, tool objects chosen by their button's name, and
// the window answering for its components by name.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Registers a command for the length of a test.
struct TScopedCommand {
    // Keeps its own copy of the name, because the destructor must take out the same entry after
    // the function has moved into the table.
    TScopedCommand(const QString& name, TCommandFunc f) : FName(name) { registerCommand(name, std::move(f)); }
    // Takes the entry out by name, whichever function stands there by then.
    // ALaterRegistrationReplacesTheEarlierOne gets here with the entry already gone.
    ~TScopedCommand() { unregisterCommand(FName); }
    QString FName;
};

// A tool of two clicks that makes a line between them, with a log of what
// the editor asked of it. It is all a new tool needs: this class and one
// registration line.
struct TToolLog {
    int Activations = 0;
    int Deactivations = 0;
    int Previews = 0;
    // In document units, not pixels: the window test clicks at pixel (100, 200) and finds (10, 20)
    // here.
    std::vector<TPointF> Clicks;
};

// Keeps no state of its own between clicks. The half-built line lives in the canvas's
// Clicked_Points, which is where the tests look to see whether it was dropped.
class TTwoClickLineTool : public TCanvasTool {
public:
    explicit TTwoClickLineTool(TToolLog& log) : FLog(log) {}
    void activate(TEditor&) override { ++FLog.Activations; }
    // Clearing the points is what drops a half-built line on a switch of tool. Without it the next
    // tool would start with a stray point.
    void deactivate(TEditor& ed) override
    {
        ++FLog.Deactivations;
        ed.canvas().Clicked_Points.clear();
    }
    bool click(TEditor& ed, const TPointF& p, const TShiftState&) override
    {
        FLog.Clicks.push_back(p);
        std::vector<TPointF>& cps = ed.canvas().Clicked_Points;
        cps.push_back(p);
        // One point is only a start, so the click is taken and nothing is added to the document
        // yet.
        if (cps.size() < 2)
            return true;
        // The path belongs to this function until the move into the path list below; line is null
        // after that and must not be used again.
        auto line = ed.state().createPath(ed.getSelectedPalletIndex());
        line->drawLinePath(cps[0], cps[1]);
        ed.state().PathList().add(std::move(line), ed.state().FActiveLayer);
        // cps refers to the canvas's own vector, so this empties it there. It happens before the
        // repaint, so followsCursor already answers false when the finished line is drawn.
        cps.clear();
        // One snapshot for each finished line and none for the first click, so two clicks cost one
        // undo step.
        ed.pushUndoSnapshot();
        ed.repaintDrawingArea();
        return true;
    }
    // True only between the first and the second click, when there is a point to stretch a preview
    // from.
    bool followsCursor(const TEditor& ed) const override { return !ed.canvas().Clicked_Points.empty(); }
    // A const method may still count here, because FLog is a reference and the log itself is not
    // const.
    void paintPreview(TCanvas&, const TEditor&) const override { ++FLog.Previews; }

private:
    // The log belongs to the test and must outlive each tool object that counts in it, so the
    // tests declare it before the registration.
    TToolLog& FLog;
};

// Registers the two-click tool under a button's name for the length of a scope. The factory holds
// the log by reference, so the log has to be declared first.
struct TScopedTool {
    TScopedTool(const QString& name, TToolLog& log) : FName(name)
    {
        // A factory is registered, not an object, so the tool is made when a tool set needs it.
        registerCanvasTool(name, [&log] { return std::make_unique<TTwoClickLineTool>(log); });
    }
    ~TScopedTool() { unregisterCanvasTool(FName); }
    QString FName;
};

// Adds a line on layer 0 as one undoable step. The list owns the path; the returned pointer is for
// use before an undo, after which the tests read the path from the list again.
THW_Path* addShape(TEditor& ed, TPointF a, TPointF b)
{
    auto p = ed.state().createPath(0);
    p->drawLinePath(a, b);
    // Taken before the move, since p is null afterwards.
    THW_Path* raw = p.get();
    ed.state().PathList().add(std::move(p), 0);
    ed.pushUndoSnapshot();
    return raw;
}

} // namespace

// ---- the command table ------------------------------------------------------------------

TEST(CommandTable, RunsTheRegisteredCommandOnTheEditorItIsGiven)
{
    TTestEditor ed;
    TEditor* seen = nullptr;
    {
        // The block ends the registration, so the second half of the test runs with the name gone.
        TScopedCommand c(QStringLiteral("actSeamProbe"), [&seen](TEditor& e) { seen = &e; });
        EXPECT_TRUE(hasCommand(QStringLiteral("actSeamProbe")));
        EXPECT_TRUE(registeredCommands().contains(QStringLiteral("actSeamProbe")));
        EXPECT_TRUE(runCommand(QStringLiteral("actSeamProbe"), ed));
        EXPECT_EQ(seen, &ed);
    }
    // Reset, so that a function called after its removal would show up as a non-null pointer
    // below.
    seen = nullptr;
    EXPECT_FALSE(hasCommand(QStringLiteral("actSeamProbe")));
    EXPECT_FALSE(runCommand(QStringLiteral("actSeamProbe"), ed));
    EXPECT_EQ(seen, nullptr);
}

TEST(CommandTable, ALaterRegistrationReplacesTheEarlierOne)
{
    TTestEditor ed;
    int which = 0;
    TScopedCommand first(QStringLiteral("actSeamProbe"), [&which](TEditor&) { which = 1; });
    registerCommand(QStringLiteral("actSeamProbe"), [&which](TEditor&) { which = 2; });
    runCommand(QStringLiteral("actSeamProbe"), ed);
    EXPECT_EQ(which, 2);
    // An empty function takes the entry out.
    registerCommand(QStringLiteral("actSeamProbe"), TCommandFunc());
    // The destructor of first still runs after this and unregisters a name that is no longer
    // there.
    EXPECT_FALSE(hasCommand(QStringLiteral("actSeamProbe")));
}

// ---- undo and redo as commands -------------------------------------------------------------

TEST(UndoCommands, UndoAndRedoRestoreTheDocumentAndRefreshWhatFollowsIt)
{
    TTestEditor ed;
    addShape(ed, Pt(0, 0), Pt(10, 0));
    // A point of a half-built shape, put here to see that the undo drops it.
    ed.canvas().Clicked_Points = {Pt(1, 1)};
    ASSERT_TRUE(runCommand(QStringLiteral("actUndo"), ed)) << "the window's undo is a table command";

    EXPECT_EQ(ed.state().PathList().Count(), 0);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_EQ(ed.LayerListRefreshes, 1);
    EXPECT_GE(ed.Repaints, 1);
    // Busy goes on once and off once, in that order, so the wait state is not left standing.
    EXPECT_EQ(ed.BusyCalls, (std::vector<bool>{true, false}));
    // The default given to value() is the opposite of what is expected, here and below. An action
    // the command never touched therefore fails the test.
    EXPECT_FALSE(ed.ActionsEnabled.value(QStringLiteral("actUndo"), true));
    EXPECT_TRUE(ed.ActionsEnabled.value(QStringLiteral("actRedo"), false));

    ASSERT_TRUE(runCommand(QStringLiteral("actRedo"), ed));
    ASSERT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_TRUE(ed.state().PathList()[0]->EndPt().exactlyEquals(Pt(10, 0)));
    EXPECT_TRUE(ed.ActionsEnabled.value(QStringLiteral("actUndo"), false));
    EXPECT_FALSE(ed.ActionsEnabled.value(QStringLiteral("actRedo"), true));
}

TEST(UndoCommands, WithTheBackdropToolDownTheDocumentIsLeftAlone)
{
    TTestEditor ed;
    addShape(ed, Pt(0, 0), Pt(10, 0));
    // Stands for the tool's button being down. The empty redo stack and the missing busy calls
    // show that the command turns back before it starts any work.
    ed.Checked.insert(QStringLiteral("sbBackdrop"), true);
    runCommand(QStringLiteral("actUndo"), ed);
    EXPECT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_EQ(ed.state().UndoHistory().RedoCount(), 0);
    EXPECT_TRUE(ed.BusyCalls.empty());
}

TEST(UndoCommands, APendingWheelStepIsRecordedBeforeTheUndo)
{
    TTestEditor ed;
    THW_Path* line = addShape(ed, Pt(0, 0), Pt(10, 0));
    const int before = ed.state().UndoHistory().UndoCount();
    // Changes the line without a snapshot, as a wheel step does while it is still pending; the
    // flag on the next line says that one is owed.
    line->drawLinePath(Pt(0, 0), Pt(10, 1));
    ed.state().UndoHistory().FRequireSnapshotRotate = 1;
    runCommand(QStringLiteral("actUndo"), ed);
    // The rotation was pushed first, then undone: the line is back as it was.
    EXPECT_EQ(ed.state().UndoHistory().FRequireSnapshotRotate, 0);
    ASSERT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_TRUE(ed.state().PathList()[0]->EndPt().exactlyEquals(Pt(10, 0)));
    // The push makes before + 1 steps and the undo takes one back. Without the push, the undo
    // would have removed the line itself and left one step fewer.
    EXPECT_EQ(ed.state().UndoHistory().UndoCount(), before);
}

// ---- tool objects ------------------------------------------------------------------------

TEST(CanvasToolSet, ChoosesTheToolOfTheButtonAndDropsTheHalfBuiltOneOnASwitch)
{
    TToolLog log;
    // Declared before the editor and the tool set, so it is destroyed after them and the tool
    // stays registered while they exist.
    TScopedTool reg(QStringLiteral("sbSeamProbe"), log);
    TTestEditor ed;
    TCanvasToolSet tools;
    EXPECT_EQ(tools.find(QStringLiteral("sbNoSuchTool")), nullptr);
    EXPECT_EQ(tools.find(QString()), nullptr);

    tools.select(ed, QStringLiteral("sbSeamProbe"));
    ASSERT_NE(tools.current(), nullptr);
    EXPECT_EQ(tools.current(), tools.find(QStringLiteral("sbSeamProbe"))) << "one object per editor";
    EXPECT_EQ(log.Activations, 1);
    tools.current()->click(ed, Pt(1, 2), TShiftState());
    EXPECT_EQ(ed.canvas().Clicked_Points.size(), 1u);

    // No tool object belongs to this name here, so current() becomes null, but the tool that was
    // active is still deactivated first.
    tools.select(ed, QStringLiteral("sbSelect"));
    EXPECT_EQ(log.Deactivations, 1);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_EQ(tools.current(), nullptr);
    EXPECT_EQ(ed.state().PathList().Count(), 0);
}

TEST(CanvasToolSet, AToolWithdrawnFromTheRegistryIsNoLongerUsed)
{
    TToolLog log;
    TTestEditor ed;
    TCanvasToolSet tools;
    {
        TScopedTool reg(QStringLiteral("sbSeamProbe"), log);
        EXPECT_TRUE(hasCanvasTool(QStringLiteral("sbSeamProbe")));
        // The set has now handed the tool out once. The null after the block shows that it asks
        // the registry again and does not go by what it found before.
        EXPECT_NE(tools.find(QStringLiteral("sbSeamProbe")), nullptr);
    }
    EXPECT_FALSE(registeredCanvasTools().contains(QStringLiteral("sbSeamProbe")));
    EXPECT_EQ(tools.find(QStringLiteral("sbSeamProbe")), nullptr);
}

// ---- the window behind the seam ----------------------------------------------------------

class EditorSeamWindow : public ::testing::Test {
protected:
    // The user folder must be ready before the window is made, and the prompt script is shared
    // between tests, so it is emptied first.
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        QTest::mouseMove(w->pbox, QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
    }
    void TearDown() override
    {
        // The window goes while the user folder still exists; FHome lives until the fixture itself
        // is destroyed.
        w.reset();
        TPrompts::clearScript();
    }
    // Takes pixels of the paint box. In the plain view ten pixels are one document unit.
    void click(QPoint p)
    {
        QTest::mouseMove(w->pbox, p);
        QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
    }
    TEditor& ed() { return *w; }

    // Declared before the window, so it is built first and destroyed last. The tests count paths
    // from an empty list, so no demo project may be loaded at startup.
    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(EditorSeamWindow, AnActionWithoutASlotRunsItsTableCommandOnTheWindow)
{
    TEditor* seen = nullptr;
    int runs = 0;
    // Registered after SetUp built the window, so the action has to look its command up when it is
    // triggered.
    TScopedCommand c(QStringLiteral("actRotateCW1Deg"), [&](TEditor& e) {
        seen = &e;
        ++runs;
    });
    QAction* a = w->action(QStringLiteral("actRotateCW1Deg"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, &ed());
}

TEST_F(EditorSeamWindow, TheUndoButtonUndoesThroughTheTable)
{
    THW_Path* line = addShape(ed(), Pt(0, 0), Pt(10, 0));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(w->action(QStringLiteral("actUndo"))->isEnabled());
    auto* btn = w->findChild<QAbstractButton*>(QStringLiteral("btnUndo"));
    ASSERT_NE(btn, nullptr);
    btn->click();
    EXPECT_EQ(w->hwState().PathList().Count(), 0);
    EXPECT_FALSE(w->action(QStringLiteral("actUndo"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("actRedo"))->isEnabled());
}

TEST_F(EditorSeamWindow, ARegisteredToolTakesTheClicksOfItsButton)
{
    TToolLog log;
    // The window already exists here, so its button must find the tool by name at the time of the
    // click.
    TScopedTool reg(QStringLiteral("sbArc"), log);
    const int undoBefore = w->hwState().UndoHistory().UndoCount();

    w->sbArc->click();
    EXPECT_EQ(log.Activations, 1);
    click(QPoint(100, 200));
    ASSERT_EQ(log.Clicks.size(), 1u);
    EXPECT_TRUE(log.Clicks[0].exactlyEquals(Pt(10, 20)));
    EXPECT_EQ(w->hwState().PathList().Count(), 0);
    // The preview follows the cursor once the first point is down.
    EXPECT_TRUE(w->drawingArea().toolFollowsCursor());
    // Read just before the grab, which forces a paint, so any increase comes from a preview drawn
    // in it.
    const int previews = log.Previews;
    w->pbox->grab();
    EXPECT_GT(log.Previews, previews);

    click(QPoint(300, 200));
    ASSERT_EQ(w->hwState().PathList().Count(), 1);
    THW_Path* line = w->hwState().PathList().Last();
    EXPECT_TRUE(line->StartPt().exactlyEquals(Pt(10, 20)));
    EXPECT_TRUE(line->EndPt().exactlyEquals(Pt(30, 20)));
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), undoBefore + 1);

    // A half-built line is dropped when another tool is chosen.
    click(QPoint(100, 100));
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    // The log ends with this test but the window lives until TearDown, so the probe tool must not
    // be the current one by then.
    w->sbSelect->click();
    // Exactly one: finishing the first line left the tool active, and only this switch deactivated
    // it.
    EXPECT_EQ(log.Deactivations, 1);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    EXPECT_EQ(w->currentToolName(), QStringLiteral("sbSelect"));
}

TEST_F(EditorSeamWindow, ComponentsAnswerByName)
{
    ed().setChecked(QStringLiteral("chkTrim_NotchMode"), true);
    EXPECT_TRUE(ed().isChecked(QStringLiteral("chkTrim_NotchMode")));
    // An unknown name is answered with false, and below with 0.0, so a caller needs no check of
    // its own.
    EXPECT_FALSE(ed().isChecked(QStringLiteral("chkNoSuchBox")));

    ed().setValue(QStringLiteral("nbLineAngle"), 30.0);
    EXPECT_DOUBLE_EQ(ed().valueOf(QStringLiteral("nbLineAngle")), 30.0);
    EXPECT_DOUBLE_EQ(ed().valueOf(QStringLiteral("nbNoSuchBox")), 0.0);

    // A length is millimetres whatever the unit shown.
    ed().setLength(QStringLiteral("nbLineLength1"), 25.4);
    EXPECT_NEAR(ed().lengthOf(QStringLiteral("nbLineLength1")), 25.4, 1e-6);

    ed().showPage(QStringLiteral("tabTop_Line"));
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Line"));
    ed().showPage(QStringLiteral("tabTop_Ellipse"));
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Ellipse"));

    // Set both ways, so one of the two calls is a real change whatever state the action started
    // in.
    ed().setActionEnabled(QStringLiteral("actExportCatalog"), true);
    EXPECT_TRUE(w->action(QStringLiteral("actExportCatalog"))->isEnabled());
    ed().setActionEnabled(QStringLiteral("actExportCatalog"), false);
    EXPECT_FALSE(w->action(QStringLiteral("actExportCatalog"))->isEnabled());

    // Addresses are compared, not contents: the interface must hand out the window's own objects
    // and not copies.
    EXPECT_EQ(&ed().canvas().Clicked_Points, &w->canvas().Clicked_Points);
    EXPECT_EQ(&ed().state(), &w->hwState());
    EXPECT_EQ(ed().translate(QStringLiteral("NoSuchKey_Seam")), QStringLiteral("NoSuchKey_Seam"));
}
