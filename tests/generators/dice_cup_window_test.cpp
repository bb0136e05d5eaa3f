// The dice cup on a real window: the dialog (made last at start-up, its
// texts and defaults), the menu entry, the pattern as one undo step that
// Ctrl+Z takes back, the window's pitch mode, hole count, marking distance
// and palette entry unchanged, the same result at any zoom, and a refused
// size shown without a change.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_test_support.h"
#include "generators/frm_dice_cup.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/hole_chains.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(DiceCupDialog, DefaultsLimitsAndTexts)
{
    TfrmDiceCup d;
    // One row per length box: the value it opens with and its upper limit. The lower limit of 0.01
    // is the same for the eight boxes, so the loop holds it.
    const struct {
        TNumberBox* box;
        double value, hi;
    } rows[] = {{d.nbDC_TopD, 60, 10000},
                {d.nbDC_BottomD, 50, 10000},
                {d.nbDC_CupHeight, 90, 100000},
                {d.nbDC_LeatherThickness, 2, 10000},
                {d.nbDC_OffsetToStitchLine_sb, 3, 10000},
                {d.nbDC_OffsetToStitchLine_ss, 2.5, 10000},
                {d.nbDC_OffsetToStitchLine_sd, 3, 10000},
                {d.nbDC_OffsetToStitchLine_st, 3, 10000}};
    for (const auto& r : rows) {
        // Names the box in a failure message, since the eight rows share the same three checks.
        SCOPED_TRACE(r.box->objectName().toStdString());
        EXPECT_DOUBLE_EQ(r.box->value(), r.value);
        EXPECT_DOUBLE_EQ(r.box->min(), 0.01);
        EXPECT_DOUBLE_EQ(r.box->max(), r.hi);
    }
    EXPECT_DOUBLE_EQ(d.nbDC_CompensationFactor->value(), 58);
    // The factor is a percentage without limits, never converted as a length.
    EXPECT_FALSE(d.lengthBoxes().contains(d.nbDC_CompensationFactor));
    // The eight rows above and nothing else: a new length box has to join both the table and this
    // count.
    EXPECT_EQ(d.lengthBoxes().size(), 8);
    // The value must come back unclamped, because ARefusedSizeIsShownAndChangesNothing enters the
    // same -2000 to reach the refusal of the sizes.
    d.nbDC_CompensationFactor->setValue(-2000);
    EXPECT_DOUBLE_EQ(d.nbDC_CompensationFactor->value(), -2000);
    EXPECT_TRUE(d.chkStitchTopRim->isChecked());
    for (const char* name : {"lblDC_TopD", "lblDCup_BottomD", "lblDCup_Height", "lblDC_LeatherThickness",
                             "lblDC_OffsetToStitchLine_sb", "lblDC_OffsetToStitchLine_ss",
                             "lblDC_OffsetToStitchLine_sd", "lblDC_OffsetToStitchLine_st",
                             "lblDC_CompensationFactor", "chkStitchTopRim", "btnOK", "btnBJ_Cancel"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(d.lblDCup_BottomD->text(), QStringLiteral("Inner diameter at the bottom of the cup (Db):"));
}

// Switching the unit changes what the length boxes show, while inputs() still answers in
// millimetres.
TEST(DiceCupDialog, InchesConvertTheLengthsButNotTheFactor)
{
    TfrmDiceCup d;
    THW_Options inches;
    inches.SetUnitMode(umIN);
    d.setUnitMode(inches);
    // The boxes show inches on the inch grid (eighths here).
    EXPECT_NEAR(d.nbDC_TopD->value(), 60 / 25.4, 1.0 / 16);
    EXPECT_DOUBLE_EQ(d.nbDC_CompensationFactor->value(), 58);
    // Read back in millimetres.
    EXPECT_NEAR(d.inputs().TopD, d.nbDC_TopD->value() * 25.4, 1e-9);
    // Half an eighth of an inch is 25.4 / 16, about 1.59 mm, the most that rounding to the grid
    // can move a length. 90 mm is 3.543 in, the nearest eighth is 3.5 in, and that reads back as
    // 88.9 mm.
    EXPECT_NEAR(d.inputs().Height, 90, 25.4 / 16);
    EXPECT_DOUBLE_EQ(d.inputs().CompensationPercent, 58);
}

// Plays the user at the dialog: notes what was shown, fills in values and answers OK or Cancel.
// The hook keeps a pointer to this object, so it must stay alive and in place for as long as the
// dialog can be opened.
struct TCupAnswer {
    std::function<void(TfrmDiceCup&)> fill;
    bool ok = true;
    int shown = 0;
    QString label, title;

    void install()
    {
        // The texts are read before fill runs, so they are those the dialog opened with. Without a
        // fill the dialog is answered with the values it already holds.
        TfrmDiceCup::execHook = [this](TfrmDiceCup& d) {
            ++shown;
            label = d.lblDC_TopD->text();
            title = d.windowTitle();
            if (fill)
                fill(d);
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
};

class DiceCupWindow : public TWindowTest {
protected:
    void TearDown() override
    {
        // The hook is static and would outlive the test, still pointing at a TCupAnswer local to
        // the test body that is gone by now.
        TfrmDiceCup::execHook = nullptr;
        TWindowTest::TearDown();
    }
    // The shapes of one kind, in the order the document lists them.
    std::vector<THW_Path*> kind(THW_ShapeKind k)
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (isKind(s, k))
                r.push_back(s);
        return r;
    }
    // The window's pricking and marking settings, as the user left them.
    QString settings()
    {
        // One string, so that a single comparison covers the lot: three digits for the pitch
        // modes, then the three numbers and the palette index, separated by spaces. With the fixed
        // pitch chosen, 17 holes and a distance of 9 it begins "010 17 9".
        QString s;
        for (const char* rb : {"rbAutoPitchAdjust", "rbFixedPitch", "rbSetNumOfHoles"})
            s += w->findChild<QRadioButton*>(QString::fromLatin1(rb))->isChecked() ? QLatin1Char('1')
                                                                                   : QLatin1Char('0');
        for (const char* nb : {"nbNumOfStitchingHoles", "nbMarkingDistance1", "nbFixedPitchLen1"})
            s += QLatin1Char(' ') + QString::number(w->numberBox(QString::fromLatin1(nb))->value());
        return s + QLatin1Char(' ') + QString::number(w->getSelectedPalletIndex());
    }
    // Shape kinds and end points of the whole drawing.
    std::vector<std::vector<float>> picture()
    {
        // The floats are kept unrounded and in list order, so comparing two pictures demands the
        // same shapes in the same order with identical end points.
        std::vector<std::vector<float>> r;
        for (const THW_Path* s : doc().shapes())
            r.push_back({float(int(s->kind())), s->StartPt().x, s->StartPt().y, s->EndPt().x, s->EndPt().y});
        return r;
    }
};

TEST_F(DiceCupWindow, TheMenuEntryMakesTheCupAsOneUndoStep)
{
    QAction* a = plainMenuEntry("actMakeDiceCup", "miExtraToolsMenu");
    ASSERT_NE(a, nullptr);
    // The user's own settings, which the cup must leave alone.
    w->findChild<QRadioButton*>(QStringLiteral("rbFixedPitch"))->setChecked(true);
    // These values go in before settings() is read, so the string compared after the cup contains
    // them.
    w->numberBox(QStringLiteral("nbNumOfStitchingHoles"))->setValue(17);
    w->numberBox(QStringLiteral("nbMarkingDistance1"))->setValue(9);
    w->findChild<QCheckBox*>(QStringLiteral("chkContinuousDistanceMarking"))->setChecked(true);
    const QString before = settings();
    const int undoBefore = undoCount();
    TCupAnswer answer;
    answer.install();

    a->trigger();

    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.label, QStringLiteral("Inner diameter at the top of the cup (Dt):"));
    EXPECT_EQ(answer.title, QStringLiteral("Dice Cup Designer"));
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(undoCount(), undoBefore + 1);
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    // Two ellipses: the disc and its stitching circle, with as many holes
    // round it as along the bottom rim's line.
    const std::vector<THW_Path*> ellipses = kind(THW_ShapeKind::Ellipse);
    // Both ellipses must be there before they are indexed below.
    ASSERT_EQ(ellipses.size(), 2u);
    // The stitching circle is the narrower one: by default the disc is 50 wide and the line lies 3
    // inside its edge, which leaves 50 - 2 * 3 = 44.
    THW_Path* circle = ellipses[0]->Width() < ellipses[1]->Width() ? ellipses[0] : ellipses[1];
    const size_t n = getHolesOnPaths(doc(), {circle}).size();
    EXPECT_GT(n, 20u);
    // Palette entry 3 marks the stitching lines, which separates them from curves drawn in another
    // entry. The default panel spans only about 20 degrees (360 * 5 / 90.14, the difference of the
    // radii over the slant), and one curve for each line is expected.
    std::vector<THW_Path*> curves3;
    for (THW_Path* s : kind(THW_ShapeKind::Bezier))
        if (s->PalletIndex() == 3)
            curves3.push_back(s);
    ASSERT_EQ(curves3.size(), 2u);  // the two rim lines of the default cup
    const size_t onA = getHolesOnPaths(doc(), {curves3[0]}).size();
    const size_t onB = getHolesOnPaths(doc(), {curves3[1]}).size();
    // Nothing here tells which curve is the bottom line, so either may match the circle. Only the
    // bottom line has to, as it is the one sewn to the disc.
    EXPECT_TRUE(onA == n || onB == n) << onA << " " << onB << " " << n;
    for (THW_Path* h : kind(THW_ShapeKind::StitchHole))
        EXPECT_EQ(h->PalletIndex(), 36);

    // The drawing was empty before the cup, so a single undo has to leave no shape at all.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 0);
}

// Near 1e30 neighbouring floats are about 7.6e22 apart, so a cup placed to the right of such a
// line would have all its x values fall together. It is expected where an empty drawing would have
// it instead.
TEST_F(DiceCupWindow, BesideADrawingAtTheEdgeOfTheRangeTheCupIsTheCupOfAnEmptyDrawing)
{
    // The cup in an empty drawing, then beside a line across the whole range.
    TCupAnswer answer;
    answer.install();
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    ASSERT_EQ(answer.shown, 1);
    const size_t count = doc().shapes().size();
    ASSERT_GT(count, 0u);
    const TRectF alone = THWState::calcBoundaryOfPaths(doc().shapes());
    // Takes the first cup out, so that the second is made beside the long line only.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 0);

    line(TPointF(-1e30f, -1e30f), TPointF(1e30f, 1e30f));
    // Gives the line its own undo step, apart from the cup's.
    w->pushUndoSnapshot();
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    ASSERT_EQ(answer.shown, 2);
    // The line was added first and is shape 0; everything after it belongs to the cup.
    std::vector<THW_Path*> cup(doc().shapes().begin() + 1, doc().shapes().end());
    ASSERT_EQ(cup.size(), count);
    const TRectF beside = THWState::calcBoundaryOfPaths(cup);
    EXPECT_NEAR(beside.Left, alone.Left, 1e-3);
    EXPECT_NEAR(beside.Top, alone.Top, 1e-3);
    EXPECT_NEAR(beside.Right, alone.Right, 1e-3);
    EXPECT_NEAR(beside.Bottom, alone.Bottom, 1e-3);
    for (const THW_Path* s : cup) {
        if (s->kind() == THW_ShapeKind::Line) {
            // With a tolerance of 0 this fails only for a line whose two ends coincide, which is
            // what lost precision would produce.
            EXPECT_FALSE(isSamePoint(s->StartPt(), s->EndPt(), 0.0f));
        }
    }
}

TEST_F(DiceCupWindow, TheDialogIsTheLastOneMadeAtStartUp)
{
    w->createDialogs();
    QObject* last = nullptr;
    // Qt lists children in the order they were added, so the last dialog the loop meets is the
    // last one made. It must run to the end without stopping at a match.
    for (QObject* o : w->children())
        if (qobject_cast<QDialog*>(o))
            last = o;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->objectName(), QStringLiteral("frmDiceCup"));
}

TEST_F(DiceCupWindow, CancelAddsNothing)
{
    TCupAnswer answer;
    answer.ok = false;
    answer.install();
    const int undoBefore = undoCount();
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    // Shows that the dialog did open, so the empty document below comes from the Cancel and not
    // from an action that did nothing.
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undoBefore);
}

TEST_F(DiceCupWindow, SameCupAtAnyZoom)
{
    TCupAnswer answer;
    answer.fill = [](TfrmDiceCup& d) { d.nbDC_CupHeight->setValue(40); };
    answer.install();
    w->view().FScale = TPointF(0.5f, 0.5f);
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    const auto small = picture();
    // Two empty pictures would also compare equal, so the first cup must exist.
    ASSERT_FALSE(small.empty());
    // The first cup has to go, or the second picture would hold both, and the second would be
    // placed beside the first.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 0);
    w->view().FScale = TPointF(20.0f, 20.0f);
    // The view is moved as well as zoomed, so neither scale nor offset may find its way into the
    // coordinates.
    w->view().FOffset = TPointF(-3000.0f, 150.0f);
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    EXPECT_TRUE(picture() == small);
}

TEST_F(DiceCupWindow, ARefusedSizeIsShownAndChangesNothing)
{
    line(Pt(0, 0), Pt(10, 10));
    w->pushUndoSnapshot();
    const int undoBefore = undoCount();
    // Another pitch mode than in the menu test, so a refusal is also checked to leave this one
    // selected.
    w->findChild<QRadioButton*>(QStringLiteral("rbSetNumOfHoles"))->setChecked(true);
    const QString before = settings();
    TCupAnswer answer;
    // At -2000 % and a thickness of 2 the corrected diameters are 60 - 80 = -20 and 50 - 80 = -30,
    // so the cup is refused although the entered sizes are positive.
    answer.fill = [](TfrmDiceCup& d) { d.nbDC_CompensationFactor->setValue(-2000); };
    answer.install();
    w->action(QStringLiteral("actMakeDiceCup"))->trigger();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages().front(),
              QStringLiteral("TopDiameter, BottomDiameter, Height は正の値を指定してください。"));
    // Only the line drawn at the start remains.
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), undoBefore);
    EXPECT_EQ(settings(), before);
}

}  // namespace
