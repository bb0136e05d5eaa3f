// The box-joint dialog and its command: defaults, limits and the enable
// rules, the units, the preview, and the outlines inserted on a real window
// from its menu entry and its button, one undo step per outline.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "canvas/canvas_test_support.h"
#include "generators/box_joint.h"
#include "generators/frm_box_joint.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/geometry.h"
#include "ui/prompts.h"
#include "files/project_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Stands in for the program's language table. One key gets real wording, which the inner dimension
// text is later compared with; any other key comes back unchanged, so a caption without an entry
// here shows its own key.
QString english(const QString& key)
{
    if (key == QLatin1String("BJ_STR_INNER_DIM"))
        return QStringLiteral("Inner Dimension:");
    return key;
}

// The expected enabled flags follow from the starting choices. Same thickness is checked, so board
// 1 can be edited and boards 2 and 6 are locked, and with no sliding lid both groove boxes are
// off.
TEST(BoxJointDialog, DefaultsLimitsAndEnabledBoxes)
{
    TfrmBoxJoint d;
    const struct {
        TNumberBox* box;
        double value, lo, hi;
        bool enabled;
    } rows[] = {
        {d.nbBJ_BoxWidth, 45, 1, 10000, true},      {d.nbBJ_BoxHeight, 50, 1, 10000, true},
        {d.nbBJ_BoxDepth, 60, 1, 10000, true},      {d.nbBJ_PinWidth, 5, 1, 10000, true},
        {d.nbBJ_PinOverhang, 0, 0, 100, true},      {d.nbBJ_BottomOffset, 0, 0, 10, true},
        {d.nbBJ_Thickness[1], 3, 0.1, 10000, true}, {d.nbBJ_Thickness[2], 3, 0.1, 10000, false},
        {d.nbBJ_Thickness[6], 3, 0.1, 10000, false}, {d.nbBJ_Kerf, 0, 0, 5, true},
        {d.nbBJ_GrooveOffset, 2, 0, 5, false},      {d.nbBJ_GrooveDepth, 1.4, 0, 5, false},
    };
    for (const auto& r : rows) {
        // The rows carry no label of their own, so the box's object name is what tells which row
        // failed.
        SCOPED_TRACE(r.box->objectName().toStdString());
        EXPECT_DOUBLE_EQ(r.box->value(), r.value);
        EXPECT_DOUBLE_EQ(r.box->min(), r.lo);
        EXPECT_DOUBLE_EQ(r.box->max(), r.hi);
        EXPECT_EQ(r.box->isEnabled(), r.enabled);
    }
    EXPECT_EQ(d.nbBJ_Kerf->decimalDigits(), 3);
    // Nine single boxes in the table above plus the six board thicknesses make 15.
    EXPECT_EQ(d.lengthBoxes().size(), 15);
    EXPECT_TRUE(d.chkBJ_IsSameThickness->isChecked());
    EXPECT_TRUE(d.rbBJ_ClosedBox->isChecked());
    EXPECT_TRUE(d.rbBJ_NoLid->isChecked());
    // A closed box takes no lid choice, so the three buttons are locked even though No Lid is the
    // one checked.
    for (QRadioButton* rb : {d.rbBJ_NoLid, d.rbBJ_WithLid, d.rbBJ_WithSlidingLid})
        EXPECT_FALSE(rb->isEnabled());
    EXPECT_TRUE(d.btnBJ_MakePattern->isEnabled());
    // Every component is found by its name.
    for (const char* name : {"gbBJ_Dimensions", "gbBJ_BoardThickness", "gbBJ_LidOptions", "lblBJ_KerfCompensation",
                             "lblBJ_LidTopOffset", "lblBJ_Top", "pbBoxJoint", "btnBJ_Cancel", "nbBJ_Thickness_5"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// Closing the box again leaves the sliding lid button checked and the groove boxes enabled. The
// geometry must therefore look at the closed choice first and not trust the lid button by itself.
TEST(BoxJointDialog, OpenThenSlidingThenClosedKeepsTheLidButtonButNotItsShortening)
{
    TfrmBoxJoint d;
    d.rbBJ_OpenBox->setChecked(true);
    for (QRadioButton* rb : {d.rbBJ_NoLid, d.rbBJ_WithLid, d.rbBJ_WithSlidingLid})
        EXPECT_TRUE(rb->isEnabled());
    EXPECT_FALSE(d.input().Closed);
    d.rbBJ_WithSlidingLid->setChecked(true);
    EXPECT_TRUE(d.nbBJ_GrooveOffset->isEnabled());
    EXPECT_TRUE(d.nbBJ_GrooveDepth->isEnabled());
    // The engrave path is where the sliding lid's grooves go, so it has content here and must be
    // empty again once the box is closed.
    EXPECT_FALSE(d.result().EngravePath.IsEmpty());
    d.rbBJ_ClosedBox->setChecked(true);
    EXPECT_TRUE(d.rbBJ_WithSlidingLid->isChecked());
    EXPECT_FALSE(d.rbBJ_WithSlidingLid->isEnabled());
    EXPECT_TRUE(d.nbBJ_GrooveOffset->isEnabled());
    // The closed box as if no lid had ever been chosen.
    EXPECT_TRUE(d.result().EngravePath.IsEmpty());
    // No number box was touched, so a default-constructed input describes the same box. This also
    // ties the dialog's defaults to those of TBoxJointInput: changing one without the other fails
    // here.
    EXPECT_EQ(d.result().EdgePath, makeBoxJointPaths(TBoxJointInput{}).EdgePath);
}

TEST(BoxJointDialog, SameThicknessCopiesTheBottomBoardAndRedraws)
{
    TfrmBoxJoint d;
    // Setting board 1 while same thickness is checked must write the value through to boards 2 to
    // 6. Two boards then come off the width: 45 - 4 - 4 = 37.
    d.nbBJ_Thickness[1]->setValue(4);
    for (int i = 1; i <= 6; ++i)
        EXPECT_DOUBLE_EQ(d.nbBJ_Thickness[i]->value(), 4) << i;
    EXPECT_DOUBLE_EQ(d.result().InnerWidth, 45 - 8);
    // Unchecking unlocks the boxes but keeps the copied values, so the boards start from 4 and not
    // from their default of 3.
    d.chkBJ_IsSameThickness->setChecked(false);
    for (int i = 2; i <= 6; ++i) {
        EXPECT_TRUE(d.nbBJ_Thickness[i]->isEnabled());
        EXPECT_DOUBLE_EQ(d.nbBJ_Thickness[i]->value(), 4);
    }
    // With the link off, a change to board 2 stays there. The inner width loses one 4 and one 6,
    // giving 35.
    d.nbBJ_Thickness[2]->setValue(6);
    EXPECT_DOUBLE_EQ(d.result().InnerWidth, 45 - 4 - 6);
    EXPECT_DOUBLE_EQ(d.nbBJ_Thickness[1]->value(), 4);
    // Checking it again makes all six the bottom's.
    d.chkBJ_IsSameThickness->setChecked(true);
    EXPECT_DOUBLE_EQ(d.nbBJ_Thickness[2]->value(), 4);
    EXPECT_DOUBLE_EQ(d.result().InnerWidth, 45 - 8);
}

TEST(BoxJointDialog, BoardsThatLeaveNoRoomDisableMakePattern)
{
    TfrmBoxJoint d;
    d.nbBJ_BoxWidth->setValue(10);
    // Two 6 mm boards do not fit in a width of 10: 10 - 6 - 6 = -2, so there is no net to insert.
    d.nbBJ_Thickness[1]->setValue(6);
    EXPECT_FALSE(d.result().HasNet);
    EXPECT_FALSE(d.btnBJ_MakePattern->isEnabled());
    // Back at 45 the width leaves 33 between the boards, so the button must recover by itself. It
    // also makes sure that the next refusal comes from the pins and not from the boards.
    d.nbBJ_BoxWidth->setValue(45);
    EXPECT_TRUE(d.btnBJ_MakePattern->isEnabled());
    d.nbBJ_PinWidth->setValue(2);
    d.nbBJ_Kerf->setValue(1);  // sockets of no width
    EXPECT_FALSE(d.btnBJ_MakePattern->isEnabled());
}

TEST(BoxJointDialog, InchesAndBackGiveTheSameGeometry)
{
    TfrmBoxJoint d;
    // A kerf this small is about 0.004 inch, a value that rounding to an inch grid could easily
    // lose on the way there and back.
    d.nbBJ_Kerf->setValue(0.1);
    const TPathData mm = d.result().EdgePath;
    THW_Options inches;
    inches.SetUnitMode(umIN);
    d.setUnitMode(inches);
    // The boxes show inches on the inch grid; the net is still drawn in millimetres.
    EXPECT_NEAR(d.nbBJ_BoxWidth->value(), 45 / 25.4, 1.0 / 32);
    d.btnBJ_MakeBoxJointClick();
    // The inch values are rounded to the grid, so the input read back in millimetres may be off by
    // up to 1/32 inch, about 0.8 mm.
    EXPECT_NEAR(d.input().BoxWidth, 45, 25.4 / 32);
    EXPECT_NEAR(d.input().Thickness[3], 3, 25.4 / 32);
    d.setUnitMode(THW_Options());
    // Exact equality is meant here: rounding left over from the inch display would show up in the
    // box or in the path compared below.
    EXPECT_DOUBLE_EQ(d.nbBJ_BoxWidth->value(), 45);
    d.btnBJ_MakeBoxJointClick();
    EXPECT_EQ(d.result().EdgePath, mm);
}

TEST(BoxJointDialog, PreviewPaintsOnlyOnceALanguageIsSet)
{
    TfrmBoxJoint d;
    d.pbBoxJoint->setFixedSize(800, 600);
    d.show();
    QImage img = d.pbBoxJoint->grab().toImage();
    const QRect all = img.rect();
    // Leaving out the top 40 rows keeps whatever the text line paints there from being counted as
    // part of the net.
    const QRect below(0, 40, img.width(), img.height() - 40);  // under the text line
    EXPECT_EQ(countColour(img, 0xFFFFFFFF, all), 0);
    EXPECT_EQ(countColour(img, 0xFFFFFF00, all), 0);

    d.setLanguage(english, QStringLiteral("en"));
    img = d.pbBoxJoint->grab().toImage();
    EXPECT_GT(countColour(img, 0xFFFFFFFF, below), 500);  // the cut lines
    EXPECT_EQ(countColour(img, 0xFF800080, all), 0);
    EXPECT_EQ(countColour(img, 0xFFFFFF00, below), 0);
    EXPECT_GT(countColour(img, 0xFF87CEEB, below), 0);  // the panels' names
    // Each dimension loses two 3 mm boards: 45 - 6 = 39, 50 - 6 = 44 and 60 - 6 = 54.
    EXPECT_EQ(d.innerDimensionText(), QStringLiteral("Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm"));

    // Without a top board the height loses just the bottom: 50 - 3 = 47. A plain lid takes its 3
    // mm back, giving 44.
    d.rbBJ_OpenBox->setChecked(true);
    EXPECT_TRUE(d.innerDimensionText().contains(QStringLiteral("Height=47.00 mm")));
    d.rbBJ_WithLid->setChecked(true);
    img = d.pbBoxJoint->grab().toImage();
    EXPECT_GT(countColour(img, 0xFF800080, below), 50);  // the score lines
    EXPECT_TRUE(d.innerDimensionText().contains(QStringLiteral("Height=44.00 mm")));
    d.rbBJ_WithSlidingLid->setChecked(true);
    img = d.pbBoxJoint->grab().toImage();
    EXPECT_GT(countColour(img, 0xFFFFFF00, below), 50);  // the grooves
    // Changing from the plain lid to the sliding one must also remove the score lines of the
    // previous choice.
    EXPECT_EQ(countColour(img, 0xFF800080, all), 0);
    // The sliding lid costs its own 3 mm and the default groove offset of 2 as well: 50 - 3 - 3 -
    // 2 = 42.
    EXPECT_TRUE(d.innerDimensionText().contains(QStringLiteral("Height=42.00 mm")));
}

// Sets the dialog's choices and answers Make Pattern (or Cancel).
struct TBoxJointAnswer {
    // May be left empty, which answers the dialog with its defaults.
    std::function<void(TfrmBoxJoint&)> fill;
    bool ok = true;
    int shown = 0;
    QString text;

    void install()
    {
        // The hook is static and captures this object by pointer, so the answer must stay alive
        // and in place until the last command that opens the dialog.
        TfrmBoxJoint::execHook = [this](TfrmBoxJoint& d) {
            ++shown;
            if (fill)
                fill(d);
            // Read after fill has run, so the text reflects the choices the test made.
            text = d.innerDimensionText();
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
};

// Runs the command on a real window, with TBoxJointAnswer in place of a user at the dialog. The
// helpers measure shapes and pick them by palette entry.
class BoxJointWindow : public TWindowTest {
protected:
    void TearDown() override
    {
        // The hook is static and would outlive the test, still pointing at an answer that was
        // local to it.
        TfrmBoxJoint::execHook = nullptr;
        TWindowTest::TearDown();
    }
    TRectF boundsOf(const std::vector<THW_Path*>& shapes) { return THWState::calcBoundaryOfPaths(shapes); }
    // The closed box of the dialog's defaults, in its own coordinates.
    TRectF boundsOfNet() { return makeBoxJointPaths(TBoxJointInput{}).EdgePath.GetBounds(); }
    // Returns the document's own shapes in document order. The list is a snapshot, so call this
    // again after an insert or an undo.
    std::vector<THW_Path*> entry(int palette)
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (s->PalletIndex() == palette)
                r.push_back(s);
        return r;
    }
};

TEST_F(BoxJointWindow, TheMenuEntryInsertsTheClosedBoxAsOneUndoStep)
{
    QAction* a = plainMenuEntry("actBoxJoint", "miExtraToolsMenu");
    ASSERT_NE(a, nullptr);
    const int before = undoCount();
    TBoxJointAnswer answer;
    answer.install();

    a->trigger();

    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.text, QStringLiteral("Inner Dimension: Width=39.00 mm / Height=44.00 mm / Depth=54.00 mm"));
    EXPECT_EQ(undoCount(), before + 1);
    // The net arrives as many separate line shapes, not as one path, and the loop below checks
    // each of them.
    ASSERT_GT(doc().Count(), 24);
    for (const THW_Path* s : doc().shapes()) {
        EXPECT_EQ(s->PalletIndex(), 0);
        EXPECT_TRUE(s->Selected());
        EXPECT_EQ(s->kind(), THW_ShapeKind::Line);
        EXPECT_EQ(s->MandalaID(), 0);
    }
    // With nothing drawn to stand beside, the net starts at x = 5 and y = 0.
    const TRectF b = boundsOf(doc().shapes());
    EXPECT_NEAR(b.Left, 5.0, 1e-3);
    EXPECT_NEAR(b.Top, 0.0, 1e-3);
    EXPECT_EQ(w->getSelectedPalletIndex(), 0);

    // A single undo must empty the document, which proves that the many lines went in as one step.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 0);
}

TEST_F(BoxJointWindow, TheNetGoesRightOfWhatIsDrawnAtItsTop)
{
    line(Pt(-5, 15), Pt(65, 30));
    // Records the hand-drawn line as a step of its own before the command runs.
    w->pushUndoSnapshot();
    TBoxJointAnswer answer;
    answer.install();
    auto* btn = w->findChild<QAbstractButton*>(QStringLiteral("btnBoxjoint"));
    ASSERT_NE(btn, nullptr);
    btn->click();
    ASSERT_EQ(answer.shown, 1);
    // New shapes are appended, so skipping the first one leaves out the line drawn above.
    std::vector<THW_Path*> added(doc().shapes().begin() + 1, doc().shapes().end());
    ASSERT_FALSE(added.empty());
    const TRectF b = boundsOf(added);
    // The drawing ends at x = 65 and the gap is 5, hence 70. The top follows the upper edge of the
    // drawing, 15.
    EXPECT_NEAR(b.Left, 70.0, 1e-3);
    EXPECT_NEAR(b.Top, 15.0, 1e-3);
    EXPECT_FALSE(doc().shapes().front()->Selected());
}

TEST_F(BoxJointWindow, BesideADrawingAtTheEdgeOfTheRangeTheNetKeepsItsShapeAndReopensWhole)
{
    // Near 1e30 neighbouring float values are about 7.6e22 apart. A net placed to the right of
    // this line would have its sides of a few millimetres rounded to single points.
    line(TPointF(-1e30f, -1e30f), TPointF(1e30f, 1e30f));
    w->pushUndoSnapshot();
    TBoxJointAnswer answer;
    answer.install();
    w->action(QStringLiteral("actBoxJoint"))->trigger();
    ASSERT_EQ(answer.shown, 1);
    std::vector<THW_Path*> added(doc().shapes().begin() + 1, doc().shapes().end());
    ASSERT_GT(added.size(), 24u);
    // Every side of the net is a side: none shrank to no length.
    for (const THW_Path* s : added)
        EXPECT_FALSE(isSamePoint(s->StartPt(), s->EndPt(), 0.0f))
            << s->StartPt().x << "," << s->StartPt().y << " " << s->EndPt().x << "," << s->EndPt().y;
    // It takes the place it has in an empty drawing, with its own size.
    const TRectF b = boundsOf(added);
    EXPECT_NEAR(b.Left, 5.0, 1e-3);
    EXPECT_NEAR(b.Top, 0.0, 1e-3);
    EXPECT_NEAR(double(b.Right) - b.Left, double(boundsOfNet().Right) - boundsOfNet().Left, 1e-2);

    // Saved and opened again, every shape is there.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edge.hwc"));
    TPrompts::setScripted(true);
    // Old answers are cleared before the file name is queued, because the save command takes its
    // name from this script.
    TPrompts::clearScript();
    TPrompts::queueText(file);
    ASSERT_TRUE(w->project().saveProjectAs());
    const size_t saved = doc().shapes().size();
    ASSERT_TRUE(w->project().loadProject(file));
    EXPECT_EQ(doc().shapes().size(), saved);
}

TEST_F(BoxJointWindow, LidsAddScoreOrEngraveShapesEachAsItsOwnUndoStep)
{
    // Each row pairs a lid button with the palette entry its extra outline uses: 1 for score
    // lines, 2 for engraving.
    const struct {
        QRadioButton* TfrmBoxJoint::*lid;
        int second;
    } rows[] = {{&TfrmBoxJoint::rbBJ_WithLid, 1}, {&TfrmBoxJoint::rbBJ_WithSlidingLid, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.second);
        const int before = undoCount();
        const int count = doc().Count();
        TBoxJointAnswer answer;
        answer.fill = [&row](TfrmBoxJoint& d) {
            d.rbBJ_OpenBox->setChecked(true);
            (d.*row.lid)->setChecked(true);
        };
        answer.install();
        w->action(QStringLiteral("actBoxJoint"))->trigger();
        // The edge outline and the lid's outline are recorded separately, so one command adds two
        // steps.
        EXPECT_EQ(undoCount(), before + 2);
        EXPECT_FALSE(entry(0).empty());
        EXPECT_FALSE(entry(row.second).empty());
        // 3 - second is the other lid's entry: 2 for the first row, 1 for the second. The second
        // row relies on the first one having been undone completely.
        EXPECT_TRUE(entry(3 - row.second).empty());
        EXPECT_EQ(w->getSelectedPalletIndex(), row.second);
        std::vector<THW_Path*> added(doc().shapes().begin() + count, doc().shapes().end());
        for (const THW_Path* s : added)
            EXPECT_TRUE(s->Selected());
        // Two undo steps take both outlines back.
        QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(entry(row.second).empty());
        EXPECT_FALSE(entry(0).empty());
        QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(doc().Count(), count);
    }
}

TEST_F(BoxJointWindow, CancelLeavesTheDocumentAndThePalette)
{
    line(Pt(0, 0), Pt(10, 0));
    w->pushUndoSnapshot();
    // Entry 5 is chosen because an insert would select another one, so a cancelled command that
    // still touched the palette would be noticed.
    w->palette().selectPallet(w->palette().at(5));
    const int before = undoCount();
    TBoxJointAnswer answer;
    answer.ok = false;
    answer.install();
    w->action(QStringLiteral("actBoxJoint"))->trigger();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(w->getSelectedPalletIndex(), 5);
}

TEST_F(BoxJointWindow, InMandalaModeTheNetStaysOrdinaryShapes)
{
    w->canvas().FIsMandalaMode = true;
    TBoxJointAnswer answer;
    answer.install();
    w->action(QStringLiteral("actBoxJoint"))->trigger();
    // Guards the loop below, which would pass without checking anything if the document were
    // empty.
    ASSERT_GT(doc().Count(), 0);
    for (const THW_Path* s : doc().shapes())
        EXPECT_EQ(s->MandalaID(), 0);
}

}  // namespace
