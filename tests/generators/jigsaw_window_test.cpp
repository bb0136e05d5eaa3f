// The jigsaw command on a real window: its button and menu entry, the dialog
// driven through its exec hook, one undo step, the style and the view, and
// the meeting points that name only shapes of the document (also across
// undo and redo).
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "canvas/canvas_test_support.h"
#include "generators/frm_jigsaw.h"
#include "generators/jigsaw_command.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Every meeting point of the document names shapes that are in it.
::testing::AssertionResult meetingPointsInDocument(const THWState& s)
{
    const TShapeList& doc = s.PathList();
    // An empty list passes too, so the tests that expect crossings also check that
    // Intersections().Count() is above zero.
    for (const TIntersection* it : s.Intersections())
        if (!doc.contains(it->Path1()) || !doc.contains(it->Path2()))
            return ::testing::AssertionFailure() << "a meeting point names a shape outside the document";
    return ::testing::AssertionSuccess();
}

// Sets the dialog's boxes and answers OK (or Cancel).
struct TJigsawAnswer {
    // The defaults describe a 2 x 2 puzzle of 30 mm pieces with straight borders; a test overrides
    // just the fields it cares about.
    int nx = 2, ny = 2;
    double L = 30;
    double seed = 65535;
    bool flat = true, vector = false;
    bool ok = true;
    // Counts how often the hook ran, which tells a cancelled dialog from one that was never
    // opened.
    int shown = 0;

    // The hook keeps a pointer to this object, not a copy of its fields. The object must therefore
    // outlive every showing of the dialog, and a field changed after install() still takes effect
    // at the next showing.
    void install()
    {
        TfrmJigsaw::execHook = [this](TfrmJigsaw& d) {
            ++shown;
            d.nbJIGSAW_NumPiecesX->setValue(nx);
            d.nbJIGSAW_NumPiecesY->setValue(ny);
            d.nbJIGSAW_PieceLen1->setValue(L);
            d.nbJIGSAW_RandomSeed->setValue(seed);
            d.chkJIGSAW_FlatEdge->setChecked(flat);
            d.chkJIGSAW_FlattenPath->setChecked(vector);
            // The returned code takes the place of the user's answer. The boxes are filled in
            // either way, so a Cancel is tested with values that differ from an untouched dialog.
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
};

class JigsawWindow : public TWindowTest {
protected:
    // The hook is static and points at a TJigsawAnswer local to the test body, which is gone by
    // now. Clearing it keeps a later test from calling into a dead object.
    void TearDown() override
    {
        TfrmJigsaw::execHook = nullptr;
        TWindowTest::TearDown();
    }
    // Joins kind and path data of each shape in document order, one per line, so two documents
    // compare equal only if their shapes also come in the same order.
    QString geometry()
    {
        QString out;
        for (const THW_Path* p : doc().shapes())
            out += p->kindText() + p->Data().GetPathString() + QLatin1Char('\n');
        return out;
    }
};

TEST_F(JigsawWindow, TheButtonAddsThePuzzleAsOneUndoStepAtTheOrigin)
{
    w->createDialogs();
    auto* dialog = w->findChild<TfrmJigsaw*>(QStringLiteral("frmJigsaw"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(dialog, nullptr);
    // Whole numbers over the full range of a signed 32-bit integer: the seed box works in doubles,
    // which hold all of these values exactly.
    EXPECT_EQ(dialog->nbJIGSAW_RandomSeed->decimalDigits(), 0);
    EXPECT_EQ(dialog->nbJIGSAW_RandomSeed->min(), -2147483648.0);
    EXPECT_EQ(dialog->nbJIGSAW_RandomSeed->max(), 2147483647.0);
    EXPECT_EQ(dialog->nbJIGSAW_NumPiecesX->min(), 1.0);
    EXPECT_EQ(dialog->nbJIGSAW_NumPiecesX->max(), 50.0);
    EXPECT_EQ(dialog->nbJIGSAW_PieceLen1->min(), 5.0);
    EXPECT_EQ(dialog->nbJIGSAW_PieceLen1->max(), 1000.0);

    // The puzzle will cover 0 to 60 in both directions, so this line enters on the left, runs
    // through the middle of the first row (15 of 30) and leaves on the right.
    line(Pt(-5, 15), Pt(65, 15));
    // Records the document with just the line in it, the state that the single undo at the end has
    // to bring back.
    w->pushUndoSnapshot();
    const int before = undoCount();
    const TViewTransform view = w->view();
    TJigsawAnswer answer;
    // Without straight borders the outer edges get tabs as well, so each edge of the grid consists
    // of three shapes.
    answer.flat = false;
    answer.install();
    auto* btn = w->findChild<QAbstractButton*>(QStringLiteral("btnJigSaw"));
    ASSERT_NE(btn, nullptr);
    ASSERT_TRUE(btn->isEnabled());

    btn->click();

    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(undoCount(), before + 1);
    // Three row lines of two edges and three column lines of two edges make 12 edges; at three
    // shapes each that is 36, plus the line drawn first gives 37.
    ASSERT_EQ(doc().Count(), 1 + 3 * (3 * 2 + 3 * 2));
    // Skips the line, which was added first. The checks below rely on the puzzle's shapes being
    // appended behind it in the order they were made.
    std::vector<THW_Path*> puzzle(doc().shapes().begin() + 1, doc().shapes().end());
    // The grid's top-left corner is the origin, its bottom-right (60, 60).
    EXPECT_NEAR(puzzle.front()->StartPt().x, 0.0, 0.01);
    EXPECT_NEAR(puzzle.front()->StartPt().y, 0.0, 0.01);
    // (The last column ends with its last edge's shoulder and knob.)
    EXPECT_NEAR(puzzle[puzzle.size() - 2]->EndPt().x, 60.0, 0.01);
    EXPECT_NEAR(puzzle[puzzle.size() - 2]->EndPt().y, 60.0, 0.01);
    // Adding the puzzle must neither zoom nor scroll: scale and offset are compared with the copy
    // taken before the click.
    EXPECT_EQ(w->view().FScale, view.FScale);
    EXPECT_EQ(w->view().FOffset, view.FOffset);
    // The command also sets the rotation centre, to the puzzle's top-left corner.
    EXPECT_TRUE(w->canvas().FIsRotationCenterSpecified);
    EXPECT_EQ(w->canvas().FRotationCenter, TPointF(0.0f, 0.0f));
    // The palette's current line type on every shape.
    for (const THW_Path* p : puzzle) {
        EXPECT_EQ(p->Color(), w->palette().currentColor());
        EXPECT_EQ(p->Thickness(), w->palette().currentThickness());
        EXPECT_EQ(p->PalletIndex(), w->getSelectedPalletIndex());
    }
    // The line across the puzzle meets its tabs; every meeting point is live.
    EXPECT_GT(w->hwState().Intersections().Count(), 0);
    EXPECT_TRUE(meetingPointsInDocument(w->hwState()));

    // One keystroke has to remove all 36 shapes together. Meeting points are checked again
    // afterwards because those with the puzzle would now name removed shapes.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_TRUE(meetingPointsInDocument(w->hwState()));
}

TEST_F(JigsawWindow, CancelChangesNothing)
{
    line(Pt(0, 0), Pt(10, 0));
    w->pushUndoSnapshot();
    const int before = undoCount();
    TJigsawAnswer answer;
    // The hook still runs and fills the boxes, but returns Rejected, so document, undo count and
    // rotation centre must stay as they were.
    answer.ok = false;
    answer.install();
    w->action(QStringLiteral("actJigSaw"))->trigger();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);
    EXPECT_FALSE(w->canvas().FIsRotationCenterSpecified);
}

TEST_F(JigsawWindow, TheMenuEntryRunsTheSameCommand)
{
    auto* menu = w->findChild<QMenu*>(QStringLiteral("miExtraToolsMenu"));
    QAction* a = w->action(QStringLiteral("actJigSaw"));
    ASSERT_NE(a, nullptr);
    // The menu is checked only if the window has one; the action itself must exist in any case.
    if (menu) {
        EXPECT_TRUE(menu->actions().contains(a));
    }
    TJigsawAnswer answer;
    answer.nx = 1;
    answer.ny = 1;
    answer.install();
    a->trigger();
    // 1 x 1 with straight edges: four lines, two row and two column groups.
    ASSERT_EQ(doc().Count(), 4);
    // A set drops duplicates, so a size of four proves that no two of the four lines share a
    // group.
    QSet<int> groups;
    for (const THW_Path* p : doc().shapes()) {
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
        groups.insert(p->GroupID());
    }
    EXPECT_EQ(groups.size(), 4);
}

TEST_F(JigsawWindow, TwoWindowsDrawTheSameGeometryFromOneSeed)
{
    TJigsawAnswer answer;
    answer.nx = 3;
    answer.ny = 2;
    // The lowest seed the box accepts, to cover the edge of the 32-bit range along with the
    // repeatability.
    answer.seed = -2147483648.0;
    answer.flat = false;
    answer.install();
    w->action(QStringLiteral("actJigSaw"))->trigger();
    const QString first = geometry();
    // Two empty documents would compare equal, so the first one must hold something.
    ASSERT_FALSE(first.isEmpty());
    // The second window has a document of its own, while the static hook answers its dialog with
    // the same values, seed included.
    auto second = std::make_unique<TfrmHidewright>();
    second->action(QStringLiteral("actJigSaw"))->trigger();
    QString other;
    for (const THW_Path* p : second->hwState().PathList().shapes())
        other += p->kindText() + p->Data().GetPathString() + QLatin1Char('\n');
    EXPECT_EQ(first, other);
}

TEST(JigsawDialog, DefaultsRoundingUnitsTranslationAndTheRandomSeed)
{
    TfrmJigsaw d;
    d.setUnitMode(THW_Options());
    TJigsawSettings s = d.settings();
    EXPECT_EQ(s.PieceLength, 30.0);
    EXPECT_EQ(s.NumX, 2);
    EXPECT_EQ(s.NumY, 2);
    EXPECT_EQ(s.Seed, 65535);
    EXPECT_TRUE(s.FlatEdge);
    EXPECT_FALSE(s.FlattenPath);

    // The box accepts a fraction and settings() rounds it to the nearest whole number: 2.6 becomes
    // 3, where cutting off would give 2.
    d.nbJIGSAW_NumPiecesX->setValue(2.6);
    d.nbJIGSAW_RandomSeed->setValue(-2147483648.0);
    s = d.settings();
    EXPECT_EQ(s.NumX, 3);
    EXPECT_EQ(s.Seed, std::numeric_limits<int32_t>::min());

    // In inches the box shows inches; the settings stay in millimetres.
    THW_Options inches;
    inches.SetUnitMode(umIN);
    d.setUnitMode(inches);
    // 30 mm is about 1.181 inches. The tolerance of 0.01 inch is multiplied by 25.4 for the way
    // back: a box showing 1.18 would return 29.972 mm, well within 0.254 mm.
    EXPECT_NEAR(d.nbJIGSAW_PieceLen1->value(), 30.0 / 25.4, 0.01);
    EXPECT_NEAR(d.settings().PieceLength, 30.0, 0.01 * 25.4);

    // Returns the key itself for all but one label, which stands for a missing translation. Such a
    // label has to keep its own text instead of showing the key.
    d.translateTexts([](const QString& key) {
        return key == QLatin1String("lblJIGSAW_Seed") ? QStringLiteral("Graine :") : key;
    });
    EXPECT_EQ(d.lblJIGSAW_Seed->text(), QStringLiteral("Graine :"));
    EXPECT_EQ(d.lblJIGSAW_Num_x->text(), QStringLiteral("# of pieces (horizontal):"));

    for (int k = 0; k < 5; ++k) {
        d.btnJIGSAW_Random->click();
        const double v = d.nbJIGSAW_RandomSeed->value();
        // Rounding leaves only a whole number unchanged, so the button may not produce fractions.
        EXPECT_EQ(v, std::nearbyint(v));
        EXPECT_GE(v, -2147483647.0);
        EXPECT_LE(v, 2147483646.0);
    }
}

// Generated with straight borders and with vector paths, then every meeting
// point rebuilt, undone and redone: no meeting point ever names a shape
// outside the document (the address-sanitizer job runs this one too).
TEST(JigsawMemory, MeetingPointsStayInTheDocumentThroughUndoAndRedo)
{
    TTestEditor editor;
    TShapeList& doc = editor.state().PathList();
    auto* crossing = new THW_Path(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, editor.state().getNewID());
    crossing->drawLinePath(TPointF(-10.0f, 44.0f), TPointF(100.0f, 44.0f));
    // Ownership passes to the document here, so the raw pointer must not be deleted by the test.
    doc.add(std::unique_ptr<THW_Path>(crossing), 0);
    editor.pushUndoSnapshot();
    // Both passes use the same editor, and the redo leaves the first puzzle in place. The second
    // one is thus added on top of it, which is why the size of the returned list is checked and
    // not the document's total.
    for (bool vector : {false, true}) {
        SCOPED_TRACE(vector);
        TJigsawSettings s;
        s.NumX = 3;
        s.NumY = 3;
        s.FlatEdge = true;
        s.FlattenPath = vector;
        const auto added = addJigsawPuzzle(editor, s);
        // As vector paths each of the 4 + 4 grid lines is one shape, hence 8. Otherwise the 12
        // straight border edges give one shape each (2 * 6) and the 12 inner edges three each (3 *
        // 12), 48 in all.
        EXPECT_EQ(added.size(), vector ? 8u : size_t(2 * 6 + 3 * 12));
        EXPECT_GT(editor.state().Intersections().Count(), 0);
        EXPECT_TRUE(meetingPointsInDocument(editor.state()));
        // Computes the meeting points afresh from the document, so that this route is checked as
        // well as the one the command takes.
        rebuildIntersections(doc, editor.state().Intersections());
        EXPECT_TRUE(meetingPointsInDocument(editor.state()));
        const int count = doc.Count();
        editor.state().UndoHistory().performUndo();
        EXPECT_TRUE(meetingPointsInDocument(editor.state()));
        editor.state().UndoHistory().performRedo();
        EXPECT_EQ(editor.state().PathList().Count(), count);
        EXPECT_TRUE(meetingPointsInDocument(editor.state()));
        // Reads through both pointers of each point after the redo. A pointer to a deleted shape
        // would be touched here, which is what lets the address sanitizer report it.
        for (const TIntersection* it : editor.state().Intersections()) {
            EXPECT_NE(it->Path1()->kind(), THW_ShapeKind::Unknown);
            EXPECT_NE(it->Path2()->kind(), THW_ShapeKind::Unknown);
        }
    }
}

}  // namespace
