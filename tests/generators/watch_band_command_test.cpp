// The watch band wizard and the watch band and cap commands, run around a
// plain document state with the wizard driven by its controls.
#include "generators/meeting_points_one_by_one.h"
#include "generators/frm_watch_wizard.h"
#include "generators/watch_band_command.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "generators/cap_pattern.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Palette entries as colours, so that the style of every shape shows which
// entry was current when it was made.
TAlphaColor entryColour(int i)
{
    return 0xFF000000u | TAlphaColor(0x10 * (i + 1));
}

class GeneratorCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        host.State = &st;
        host.translate = [](const QString& k) { return QStringLiteral("<") + k + QStringLiteral(">"); };
        host.translateForm = [this](QWidget*) { ++translated; };
        host.selectedPalletIndex = [this] { return selected; };
        host.selectPalletAsClick = [this](int i) {
            selected = i;
            st.FCurrentColor = entryColour(i);
            clicks.push_back(i);
        };
        host.resetView = [this] { ++resets; };
        host.pushUndoSnapshot = [this] { ++snapshots; };
        host.repaint = [] {};
        st.FCurrentColor = entryColour(selected);
    }
    void TearDown() override
    {
        TfrmWatchWizard::execHook = nullptr;
        TPrompts::clearScript();
    }

    THWState st;
    TGeneratorHost host;
    int selected = 2;
    int translated = 0, resets = 0, snapshots = 0;
    std::vector<int> clicks;
};

void typeInto(TNumberBox* nb, const QString& text)
{
    nb->setFocus();
    nb->selectAll();
    QTest::keyClicks(nb, text);
    QTest::keyClick(nb, Qt::Key_Return);
}

}  // namespace

TEST_F(GeneratorCommands, WizardCalculateShowsTheTotalAndEnablesCreate)
{
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    dlg.setUnitMode(THW_Options());
    EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    EXPECT_EQ(dlg.Memo1->toPlainText(), QStringLiteral("Total len = 205.00 mm"));
    EXPECT_TRUE(dlg.btnWB_Create->isEnabled());
    EXPECT_FLOAT_EQ(dlg.calcResult().FA_plus_B, 153.0f);
}

TEST_F(GeneratorCommands, WizardInInchModeShowsInchesAndReadsMillimetres)
{
    THW_Options inch;
    inch.SetUnitMode(umIN);
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    dlg.setUnitMode(inch);
    EXPECT_EQ(dlg.currentUnitMode(), umIN);
    // The boxes now show inches; typing 7.25 in for the wrist is 184.15 mm.
    typeInto(dlg.nbWristLength1, QStringLiteral("7.25"));
    EXPECT_NEAR(dlg.inputs().Wrist, 184.15, 1e-6);
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    const QString memo = dlg.Memo1->toPlainText();
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Total len = "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral(" in"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("mm")));
    EXPECT_NEAR(dlg.calcResult().TotalLen, dlg.inputs().WatchLength + 8 + watchBandStrapLength(184.15), 1e-3);
}

TEST_F(GeneratorCommands, AnyEditAfterCalculateDisablesCreate)
{
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    dlg.setUnitMode(THW_Options());
    TNumberBox* boxes[] = {dlg.nbWatchLength1, dlg.nbBandWidthWatch1, dlg.nbBandWidthBucke1, dlg.nbBackleLen1,
                           dlg.nbWristLength1};
    for (TNumberBox* nb : boxes) {
        SCOPED_TRACE(nb->objectName().toStdString());
        QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
        ASSERT_TRUE(dlg.btnWB_Create->isEnabled());
        nb->setFocus();
        QTest::keyClick(nb, Qt::Key_End);
        QTest::keyClick(nb, Qt::Key_Backspace);
        EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
        QTest::keyClick(nb, Qt::Key_Return);
        EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
    }
    // A value set by the program counts as an edit too.
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    dlg.nbWristLength1->setValue(200);
    EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
}

TEST_F(GeneratorCommands, WatchBandDrawsSixteenShapesWithTheGuidesInEntryFour)
{
    int execs = 0;
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    TfrmWatchWizard::execHook = [&execs](TfrmWatchWizard& d) {
        ++execs;
        EXPECT_FALSE(d.btnWB_Create->isEnabled());
        QTest::mouseClick(d.btnWB_Calc, Qt::LeftButton);
        EXPECT_TRUE(d.btnWB_Create->isEnabled());
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(runWatchBandCommand(host, dlg));
    EXPECT_EQ(execs, 1);
    EXPECT_EQ(translated, 1);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(clicks, (std::vector<int>{4, 0}));
    EXPECT_EQ(selected, 0);

    const std::vector<THW_Path*>& s = st.PathList().shapes();
    ASSERT_EQ(s.size(), 16u);
    const std::vector<TStrapShape> want = makeWatchStrapShapes(dlg.calcResult(), 24, 18);
    int guides = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        const bool dot = i >= 6 && i < 11;
        EXPECT_EQ(s[i]->kind(), dot ? THW_ShapeKind::Dot : THW_ShapeKind::Line);
        const bool guide = i >= 13;
        guides += s[i]->PalletIndex() == 4;
        EXPECT_EQ(s[i]->PalletIndex(), guide ? 4 : 2);
        EXPECT_EQ(s[i]->Color(), entryColour(guide ? 4 : 2));
        if (dot) {
            EXPECT_TRUE(s[i]->StoredCenter().exactlyEquals(want[i].A));
            EXPECT_FLOAT_EQ(s[i]->Width(), 1.0f);
        } else {
            EXPECT_TRUE(s[i]->StartPt().exactlyEquals(want[i].A));
            EXPECT_TRUE(s[i]->EndPt().exactlyEquals(want[i].B));
        }
    }
    EXPECT_EQ(guides, 3);
    EXPECT_TRUE(shapeIdsAreDistinct(st.PathList()));
    // The meeting points of the new shapes are there (the fold line meets the
    // taper lines, the centre line meets the tip).
    EXPECT_GT(st.Intersections().Count(), 0);
}

TEST_F(GeneratorCommands, WatchBandOnAnyDrawingOnlyAsksForANewProject)
{
    // A shape on a hidden layer counts too.
    const int hidden = st.PathList().addLayer(7, QStringLiteral("hidden"), false);
    auto p = st.createPath(0);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(5.0f, 5.0f));
    st.PathList().add(std::move(p), hidden);
    bool shown = false;
    TfrmWatchWizard::execHook = [&shown](TfrmWatchWizard&) {
        shown = true;
        return int(QDialog::Accepted);
    };
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    EXPECT_FALSE(runWatchBandCommand(host, dlg));
    EXPECT_FALSE(shown);
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("<RequireNewProject>")});
    EXPECT_EQ(st.PathList().Count(), 1);
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(GeneratorCommands, CloseOrNoCalculateChangesNothing)
{
    TfrmWatchWizard dlg;
    dlg.show();  // shown without a modal loop, as the exec hook leaves it
    // Close after Calculate.
    TfrmWatchWizard::execHook = [](TfrmWatchWizard& d) {
        QTest::mouseClick(d.btnWB_Calc, Qt::LeftButton);
        d.btnWB_Close->click();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(runWatchBandCommand(host, dlg));
    // Never pressing Calculate: Create stays disabled and cannot accept, even
    // after a Calculate of an earlier opening.
    TfrmWatchWizard::execHook = [](TfrmWatchWizard& d) {
        EXPECT_FALSE(d.btnWB_Create->isEnabled());
        QTest::mouseClick(d.btnWB_Create, Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(runWatchBandCommand(host, dlg));
    EXPECT_EQ(st.PathList().Count(), 0);
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(selected, 2);
}

TEST_F(GeneratorCommands, CapAddsTwoOutlinesWithOneSnapshot)
{
    ASSERT_TRUE(runCapPatternCommand(host));
    ASSERT_EQ(st.PathList().Count(), 2);
    TCapPatternParams p;
    initCapPatternParams(p);
    p.SeamAllowance = 0;
    const TCapPatternTexts t = makeCapPattern(580, 180, p);
    TPathData panel, brim;
    panel.SetPathString(t.Panel);
    brim.SetPathString(t.Brim);
    // Without a view to place them in, the pair starts at the origin and the
    // view is fitted to the drawing.
    const TCapLayout l = layoutCapPieces(panel.GetBounds(), brim.GetBounds(), TRectF());
    panel.Translate(l.PanelShift.x, l.PanelShift.y);
    brim.Translate(l.BrimShift.x, l.BrimShift.y);
    EXPECT_FALSE(panel.GetBounds().IntersectsWith(brim.GetBounds()));
    THW_Path* a = st.PathList().Items(0);
    THW_Path* b = st.PathList().Items(1);
    EXPECT_EQ(a->kind(), THW_ShapeKind::Other);
    EXPECT_EQ(b->kind(), THW_ShapeKind::Other);
    EXPECT_TRUE(a->Data() == panel);
    EXPECT_TRUE(b->Data() == brim);
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(a->PalletIndex(), 2);
    EXPECT_EQ(a->Color(), entryColour(2));
    EXPECT_NE(a->ID(), b->ID());
    EXPECT_EQ(snapshots, 1);
    expectMeetingPointsAsAddedOneByOne(st.PathList(), st.Intersections());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}
