// The pricking-iron group editor (Ctrl+H), the thread colour and the two
// box-stitch commands in a real window; dialogs answered through their exec
// hooks and scripted messages.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "stitching/frm_change_stitching_hole_type.h"
#include "stitching/frm_color_picker.h"
#include "stitching/frm_length_adjust_dialog.h"
#include "model/hole_chains.h"
#include "stitching/iron_group_editing.h"
#include "canvas/pricking_iron_presets.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

#include <gtest/gtest.h>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

class IronEditorWindow : public TWindowTest {
protected:
    void TearDown() override
    {
        TfrmChangeStitchingHoleType::execHook = nullptr;
        TfrmColorPicker::execHook = nullptr;
        TfrmLengthAdjustDialog::execHook = nullptr;
        TWindowTest::TearDown();
    }
    THW_Path* hole(double x, double y, TPrickingIron* iron, float rotation = 0.0f)
    {
        auto p = std::make_unique<THW_Path>(36, 0xFFFF0000u, 1.0f, TStrokeDash::Dot, w->hwState().getNewID());
        p->createStichPath(P(x, y), false, iron, rotation, 0.0f);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    TPrickingIronPresets& irons() { return *w->prickingIrons(); }
    TPrickingIronGroup* systemGroup()
    {
        for (const auto& g : irons().groups())
            if (g->IsSystemGroup())
                return g.get();
        return nullptr;
    }
    // Runs the editor; `drive` works the dialog and returns how it closes.
    void openEditor(std::function<int(TfrmChangeStitchingHoleType&)> drive)
    {
        TfrmChangeStitchingHoleType::execHook = std::move(drive);
        // The command is offered with a hole selected (or the irons' page in front).
        if (!action("actChangeStitchingHoleShape")->isEnabled()) {
            hole(200, 200, w->selectedPrickingIron())->setSelected(true);
            w->pushUndoSnapshot();
            w->refreshSelectionInfo();
        }
        ASSERT_TRUE(action("actChangeStitchingHoleShape")->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_H, Qt::ControlModifier);
    }
    static void selectGroup(TfrmChangeStitchingHoleType& d, const TPrickingIronGroup* g)
    {
        for (int i = 0; i < d.lbPrickingIronGroups->count(); ++i) {
            d.lbPrickingIronGroups->setCurrentRow(i);
            if (d.getSelectedGroup() == g)
                return;
        }
        ADD_FAILURE() << "group not listed";
    }
    QAction* action(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST(BladeText, SeparatorsAndFaults)
{
    struct Case {
        const char* text;
        TBladeTextError error;
        std::vector<int> counts;
    } cases[] = {
        {"1 2 5", TBladeTextError::None, {1, 2, 5}},
        {"1,2,5", TBladeTextError::None, {1, 2, 5}},
        {"1, 2, 5", TBladeTextError::Format, {}},
        {"4 2", TBladeTextError::None, {4, 2}},
        {"0", TBladeTextError::NotPositive, {}},
        {"3 -1", TBladeTextError::NotPositive, {}},
        {"", TBladeTextError::Format, {}},
        {"2 x", TBladeTextError::Format, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> counts{9};
        EXPECT_EQ(parseBladeText(QString::fromLatin1(c.text), counts), c.error) << c.text;
        EXPECT_EQ(counts, c.counts) << c.text;
    }
    EXPECT_EQ(bladeCountsFrom({4, 2, 4, 1}), (std::vector<int>{1, 4, 2}));
}

TEST_F(IronEditorWindow, BladesFourTwoGiveTheTreeChildrenAndTheFileInTypedOrder)
{
    QAction* a = action("actChangeStitchingHoleShape");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    const int groupsBefore = irons().count();
    openEditor([](TfrmChangeStitchingHoleType& d) {
        d.btnCreateNewGroup->click();
        d.edPrickingIronName->setText(QStringLiteral("Mine 3mm"));
        d.edNumOfBlades->setText(QStringLiteral("4 2"));
        EXPECT_TRUE(d.btnPTB_ApplyChange->isEnabled());
        d.btnPTB_ApplyChange->click();
        EXPECT_FALSE(d.btnPTB_ApplyChange->isEnabled());
        d.Button1->click();
        return d.result();
    });
    ASSERT_EQ(irons().count(), groupsBefore + 1);
    TPrickingIronGroup* mine = irons().at(irons().count() - 1);
    EXPECT_EQ(mine->AvailableBlades(), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(mine->PrickingIron()->Name(), QStringLiteral("Mine 3mm"));
    EXPECT_TRUE(irons().toFileBytes().contains(R"("blades":["1","4","2"])"));
    const QTreeWidgetItem* top = w->tvPrickingIrons->topLevelItem(w->tvPrickingIrons->topLevelItemCount() - 1);
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_TRUE(top->child(0)->text(0).endsWith(QStringLiteral("(1)")));
    EXPECT_TRUE(top->child(1)->text(0).endsWith(QStringLiteral("(4)")));
    EXPECT_TRUE(top->child(2)->text(0).endsWith(QStringLiteral("(2)")));
}

TEST_F(IronEditorWindow, AFaultyBladeTextShowsItsMessageAndChangesNothing)
{
    TPrickingIronGroup* g = systemGroup();
    ASSERT_NE(g, nullptr);
    const std::vector<int> before = g->AvailableBlades();
    TPrompts::queueButton(mrOk);
    TPrompts::queueButton(mrOk);
    openEditor([this, g](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, g);
        d.edNumOfBlades->setText(QStringLiteral("1, 2, 5"));
        d.btnPTB_ApplyChange->click();
        d.edNumOfBlades->setText(QStringLiteral("0"));
        d.btnPTB_ApplyChange->click();
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_EQ(TPrompts::messages()[0],
              QStringLiteral("Error in number of blades. Please put numbers separated by space."));
    EXPECT_TRUE(TPrompts::messages()[1].startsWith(QStringLiteral("Please put 1 or larger number(s)")));
    EXPECT_EQ(g->AvailableBlades(), before);
}

TEST_F(IronEditorWindow, ASystemGroupCannotBeDeleted)
{
    TPrickingIronGroup* g = systemGroup();
    const int n = irons().count();
    TPrompts::queueButton(mrOk);
    openEditor([g](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, g);
        EXPECT_FALSE(d.btnDeletePrickingIronGroup->isEnabled());
        // The button is off; the handler refuses as well when reached.
        QMetaObject::invokeMethod(d.btnDeletePrickingIronGroup, "clicked");
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0],
              QStringLiteral("This pricking iron group is defined by system. Cannot be deleted."));
    EXPECT_EQ(irons().count(), n);
}

TEST_F(IronEditorWindow, DeletingAUserGroupInUseKeepsItsHolesShapeAndIron)
{
    auto own = std::make_unique<TPrickingIronGroup>(false);
    own->PrickingIron()->setName(QStringLiteral("Spare"));
    own->PrickingIron()->setBladeType(QStringLiteral("D"));
    TPrickingIronGroup* spare = irons().append(std::move(own));
    TPrickingIron* iron = spare->PrickingIron();
    THW_Path* h = hole(10, 10, iron, 30.0f);
    w->pushUndoSnapshot();
    const QString outline = h->Data().GetPathString();
    TPrompts::queueButton(mrYes);
    openEditor([spare](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, spare);
        d.btnDeletePrickingIronGroup->click();
        d.Button1->click();
        return d.result();
    });
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("Are you sure to delete Spare?"));
    EXPECT_EQ(irons().indexOf(spare), -1);
    EXPECT_EQ(h->PrickingIron(), iron);
    EXPECT_EQ(iron->Name(), QStringLiteral("Spare"));  // still alive
    EXPECT_EQ(h->Data().GetPathString(), outline);
}

TEST_F(IronEditorWindow, ApplyOnTheIronInUseThenCancelShowsTheNewWidth)
{
    TPrickingIronGroup* g = systemGroup();
    THW_Path* h = hole(10, 10, g->PrickingIron());
    w->pushUndoSnapshot();
    const float oldWidth = g->PrickingIron()->Width();
    openEditor([g](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, g);
        d.nbWidth1->setValue(2.5);
        emit d.nbWidth1->changed();
        EXPECT_TRUE(d.btnPTB_ApplyChange->isEnabled());
        d.btnPTB_ApplyChange->click();
        d.Button2->click();
        return d.result();
    });
    EXPECT_NE(oldWidth, 2.5f);
    EXPECT_FLOAT_EQ(g->PrickingIron()->Width(), 2.5f);
    EXPECT_FLOAT_EQ(h->Width(), 2.5f);
}

TEST_F(IronEditorWindow, OkWithHolesAndAGroupSelectedGivesThemThatIronKeepingCentresAndDirections)
{
    TPrickingIronGroup* from = irons().at(0);
    TPrickingIronGroup* to = irons().at(1);
    THW_Path* a = hole(10, 10, from->PrickingIron(), 15.0f);
    THW_Path* b = hole(20, 10, from->PrickingIron(), -40.0f);
    THW_Path* bare = hole(30, 10, nullptr);  // a record without an iron
    w->pushUndoSnapshot();
    for (THW_Path* h : {a, b, bare})
        h->setSelected(true);
    w->refreshSelectionInfo();
    const QString bareOutline = bare->Data().GetPathString();
    const int before = undoCount();
    openEditor([to](TfrmChangeStitchingHoleType& d) {
        selectGroup(d, to);
        d.chkPTB_Invert->setChecked(true);
        d.Button1->click();
        return d.result();
    });
    EXPECT_EQ(undoCount(), before + 1);
    a = THWState::findPathByID(doc().shapes(), a->ID());
    for (THW_Path* h : {a, b}) {
        EXPECT_EQ(h->PrickingIron(), to->PrickingIron());
        EXPECT_TRUE(h->StitchInversed() || to->PrickingIron()->BladeType() != QLatin1String("D"));
    }
    EXPECT_FLOAT_EQ(a->StoredCenter().x, 10.0f);
    EXPECT_FLOAT_EQ(a->Rotation(), 15.0f);
    EXPECT_FLOAT_EQ(b->Rotation(), -40.0f);
    EXPECT_EQ(bare->Data().GetPathString(), bareOutline);
}

TEST(IronEditorDialog, InJapaneseTheDeleteQuestionPutsTheNameFirst)
{
    TPrompts::clearScript();
    TPrickingIronPresets presets;
    auto g = std::make_unique<TPrickingIronGroup>(false);
    g->PrickingIron()->setName(QStringLiteral("Mine"));
    presets.append(std::move(g));
    std::vector<std::unique_ptr<TPrickingIronGroup>> retired;
    TfrmChangeStitchingHoleType d;
    d.setMultiLang([](const QString& key) { return key == QLatin1String("OK2DeletePrickingIron")
                                                       ? QStringLiteral(" を削除しますか?")
                                                       : key; },
                   QStringLiteral("ja"));
    d.setGroups(&presets, &retired);
    d.fillList();
    d.lbPrickingIronGroups->setCurrentRow(0);
    TPrompts::queueButton(mrCancel);
    d.btnDeletePrickingIronGroup->click();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("Mine を削除しますか?"));
    EXPECT_EQ(presets.count(), 1);
    TPrompts::queueButton(mrYes);
    d.btnDeletePrickingIronGroup->click();
    EXPECT_EQ(presets.count(), 0);
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(retired[0]->PrickingIron()->Name(), QStringLiteral("Mine"));
    TPrompts::clearScript();
}

TEST(IronEditorDialog, UpAndDownMoveTheGroupInTheList)
{
    TPrickingIronPresets presets;
    for (const char* name : {"A", "B", "C"}) {
        auto g = std::make_unique<TPrickingIronGroup>(false);
        g->PrickingIron()->setName(QString::fromLatin1(name));
        presets.append(std::move(g));
    }
    TfrmChangeStitchingHoleType d;
    d.setGroups(&presets, nullptr);
    d.fillList();
    d.lbPrickingIronGroups->setCurrentRow(0);
    d.btnUp->click();  // already first: nothing
    d.btnDown->click();
    EXPECT_EQ(presets.at(0)->PrickingIron()->Name(), QStringLiteral("B"));
    EXPECT_EQ(presets.at(1)->PrickingIron()->Name(), QStringLiteral("A"));
    EXPECT_EQ(d.lbPrickingIronGroups->currentRow(), 1);
    EXPECT_EQ(d.lbPrickingIronGroups->item(1)->text(), QStringLiteral("A"));
    EXPECT_TRUE(d.isUpdated());
}

TEST_F(IronEditorWindow, ThreadColourOfTheSelectedHolesIsOneUndoStep)
{
    TPrickingIronGroup* g = systemGroup();
    THW_Path* a = hole(10, 10, g->PrickingIron());
    THW_Path* b = hole(20, 10, g->PrickingIron());
    w->pushUndoSnapshot();
    b->setThreadColor(0xFF123456u);
    a->setSelected(true);
    b->setSelected(true);
    w->refreshSelectionInfo();
    const int before = undoCount();
    TAlphaColor shown = 0;
    TfrmColorPicker::execHook = [&shown](TfrmColorPicker& d) {
        shown = d.color();
        EXPECT_EQ(d.edColor->text(), QStringLiteral("#123456"));
        d.ColorQuad1->setSaturationValue(1.0f, 1.0f);  // pure hue
        d.ColorPicker1->setHue(120.0f / 360.0f);       // green
        EXPECT_EQ(d.edColor->text(), QStringLiteral("#00FF00"));
        return int(QDialog::Accepted);
    };
    action("actChangeThreadColor")->trigger();
    EXPECT_EQ(shown, 0xFF123456u);
    EXPECT_EQ(a->ThreadColor(), 0xFF00FF00u);
    EXPECT_EQ(b->ThreadColor(), 0xFF00FF00u);
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(IronEditorWindow, AColourTypedIntoThePickerIsTakenAndANonColourRefused)
{
    TPrickingIronGroup* g = systemGroup();
    THW_Path* a = hole(10, 10, g->PrickingIron());
    THW_Path* b = hole(20, 10, g->PrickingIron());
    w->pushUndoSnapshot();
    a->setSelected(true);
    b->setSelected(true);
    w->refreshSelectionInfo();
    const int before = undoCount();
    bool refused = false;
    TfrmColorPicker::execHook = [&refused](TfrmColorPicker& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        QLabel* word = d.findChild<QLabel*>(QStringLiteral("lblColorInvalid"));
        EXPECT_NE(word, nullptr);
        // Not a colour: a word says so and OK waits.
        d.edColor->selectAll();
        QTest::keyClicks(d.edColor, QStringLiteral("#FF00ZZ"));
        refused = word && word->isVisible() && !word->text().isEmpty() && !d.Button1->isEnabled();
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // A colour: the box takes it as typed, and OK closes with it.
        d.edColor->selectAll();
        QTest::keyClicks(d.edColor, QStringLiteral("#ff0000"));
        EXPECT_FALSE(word && word->isVisible());
        EXPECT_EQ(d.edColor->text(), QStringLiteral("#ff0000"));
        EXPECT_EQ(d.ColorBox1->color(), 0xFFFF0000u);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    };
    action("actChangeThreadColor")->trigger();
    EXPECT_TRUE(refused);
    EXPECT_EQ(a->ThreadColor(), 0xFFFF0000u);
    EXPECT_EQ(b->ThreadColor(), 0xFFFF0000u);
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(IronEditorWindow, BoxStitchCommandsThroughTheMenuActions)
{
    TPrickingIron* iron = w->selectedPrickingIron();
    ASSERT_NE(iron, nullptr);
    THW_Path* panel = line(P(0, 0), P(30, 0));
    THW_Path* gusset = line(P(0, 5), P(30, 5));
    for (int i = 0; i < 6; ++i)
        hole(2.5 + 5 * i, 0, iron);
    w->pushUndoSnapshot();
    panel->setSelected(true);
    gusset->setSelected(true);
    w->refreshSelectionInfo();
    int before = undoCount();
    action("actBoxStitch")->trigger();
    EXPECT_EQ(getAllHoles(doc()).size(), 12u);
    EXPECT_EQ(undoCount(), before + 1);
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(getAllHoles(doc()).size(), 6u);

    // Unrolling the panel edge: a line 10 mm below the drawing with six holes.
    for (THW_Path* s : doc().shapes())
        s->setSelected(s->kind() == THW_ShapeKind::Line && s->StartPt().y == 0.0f);
    w->refreshSelectionInfo();
    before = undoCount();
    TfrmLengthAdjustDialog::execHook = [](TfrmLengthAdjustDialog& d) {
        EXPECT_NEAR(d.length(), 30.0, 1e-3);
        return int(QDialog::Accepted);
    };
    action("actExtractAsBoxStitchLine")->trigger();
    EXPECT_EQ(getAllHoles(doc()).size(), 12u);
    EXPECT_EQ(undoCount(), before + 1);
    int below = 0;
    for (THW_Path* h : getAllHoles(doc()))
        below += std::fabs(h->StoredCenter().y - 15.0f) < 1e-3 ? 1 : 0;
    EXPECT_EQ(below, 6);
}

TEST_F(IronEditorWindow, ProjectingOntoAShorterGussetPutsNoTwoHolesOnOneSpotAndSaysHowMany)
{
    // A 50 mm panel edge with 13 holes 4 mm apart and a 40 mm gusset edge
    // ending at x = 30: the five holes beyond its end have no place of their own.
    TPrickingIron* iron = w->selectedPrickingIron();
    ASSERT_NE(iron, nullptr);
    iron->setPitch(4.0f);
    THW_Path* panel = line(P(0, 10), P(50, 10));
    THW_Path* gusset = line(P(-10, 14), P(30, 14));
    for (int i = 0; i <= 12; ++i)
        hole(2 + 4 * i, 10, iron);
    w->pushUndoSnapshot();
    panel->setSelected(true);
    gusset->setSelected(true);
    w->refreshSelectionInfo();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("miBoxStitch"));
    ASSERT_NE(menu, nullptr);
    QAction* project = action("actBoxStitch");
    ASSERT_TRUE(menu->actions().contains(project));
    const int before = undoCount();
    project->trigger();

    std::vector<THW_Path*> partners;
    for (THW_Path* h : getAllHoles(doc()))
        if (h->StoredCenter().y == 14.0f)
            partners.push_back(h);
    ASSERT_EQ(partners.size(), 8u);
    int onTheEnd = 0;
    for (size_t i = 0; i < partners.size(); ++i) {
        onTheEnd += partners[i]->StoredCenter() == P(30, 14) ? 1 : 0;
        for (size_t j = i + 1; j < partners.size(); ++j)
            EXPECT_GE(std::hypot(partners[i]->StoredCenter().x - partners[j]->StoredCenter().x, 0.0), 2.0);
    }
    EXPECT_EQ(onTheEnd, 1);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Holes left without a partner (it would lie on another): 5"));
}

}  // namespace
