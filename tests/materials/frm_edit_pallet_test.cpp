// The palette editor: it edits a copy, stores the colour of the background in
// use, reads colour texts and thickness expressions, and the window applies
// OK, Default or Cancel.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "materials/frm_edit_pallet.h"
#include "model/line_palette.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the palette dialog first on its own over a local TLinePalette, then through the main
// window's edit button. The standalone tests hand the palette in with setPalletList, work the
// controls, and read either the dialog's own entries from pallets() or the result of copyTo. The
// window tests put a function into modalRunner in place of the modal loop; its return value
// decides whether the edits are applied, dropped or replaced by the default table, so it has to be
// set before the click. This helper compares two entries property by property and prints the entry
// index on a mismatch.
void expectSameEntry(const TDrawPallet& a, const TDrawPallet& b, int i)
{
    EXPECT_EQ(a.Color_BlackMode(), b.Color_BlackMode()) << i;
    EXPECT_EQ(a.Color_WhiteMode(), b.Color_WhiteMode()) << i;
    EXPECT_EQ(a.Thickness(), b.Thickness()) << i;
    EXPECT_EQ(a.Dash(), b.Dash()) << i;
    EXPECT_EQ(a.IsSelected(), b.IsSelected()) << i;
    EXPECT_EQ(a.IgnoreInPrinting(), b.IgnoreInPrinting()) << i;
    EXPECT_EQ(a.IsVisible(), b.IsVisible()) << i;
    EXPECT_EQ(a.IsBlackBackgroundMode(), b.IsBlackBackgroundMode()) << i;
}

// The whole text at once, as a paste gives it (typing goes through every
// shorter text on the way).
void typeColor(TfrmEditPallet& dlg, const QString& text)
{
    dlg.edColor->setText(text);
}

} // namespace

TEST(PaletteEditor, ColourOnAWhiteBackgroundChangesOnlyTheWhiteColour)
{
    TLinePalette pal;
    // The mode has to be set before setPalletList, so that the dialog takes its entries with the
    // white background in use and edColor shows and stores the white colour.
    pal.setBlackBackgroundMode(false);
    const TAlphaColor black5 = pal.at(5)->Color_BlackMode();
    TfrmEditPallet dlg;
    dlg.setPalletList(pal);
    // Indexes count from 0 and the shown numbers from 1: index 4 reads #5, and chooseEntry(5)
    // below opens the one shown as #6.
    ASSERT_EQ(dlg.cmbLineTypeNum->count(), 40);
    EXPECT_EQ(dlg.cmbLineTypeNum->itemText(4), QStringLiteral("Line Type #5"));
    dlg.chooseEntry(5);
    EXPECT_EQ(dlg.edColor->text(), QStringLiteral("#A9A9A9"));  // entry 5 on white
    typeColor(dlg, QStringLiteral("#00ff00"));
    EXPECT_DOUBLE_EQ(dlg.nbPaletteG->value(), 255.0);
    EXPECT_DOUBLE_EQ(dlg.nbPaletteR->value(), 0.0);
    // Nothing reaches the palette before OK.
    EXPECT_EQ(pal.at(5)->Color_WhiteMode(), 0xFFA9A9A9u);
    // The text carries no alpha, so #00ff00 arrives here as the opaque 0xFF00FF00.
    dlg.copyTo(pal);
    EXPECT_EQ(pal.at(5)->Color_WhiteMode(), 0xFF00FF00u);
    EXPECT_EQ(pal.at(5)->Color_BlackMode(), black5);
}

TEST(PaletteEditor, ColourTextForms)
{
    // A text is stored once it has six characters after an optional #; three, five or eight leave
    // the entry white, and color is then unused. A pair that is no hex number gives 0 for its
    // channel: GG makes red 0, and 3Z makes blue 0 rather than 3, so #12ab3Z ends as 12 AB 00.
    struct TCase {
        const char* text;
        bool changes;
        TAlphaColor color;
    } cases[] = {
        {"#00ff00", true, 0xFF00FF00u}, {"00FF00", true, 0xFF00FF00u},  {"#00FF00", true, 0xFF00FF00u},
        {"#0F0", false, 0},             {"#00FF0", false, 0},           {"00FF00FF", false, 0},
        {"#GG0000", true, 0xFF000000u}, {"#12ab3Z", true, 0xFF12AB00u},
    };
    TLinePalette pal;  // black background: entry 2 is white
    for (const TCase& c : cases) {
        // A new dialog for each text, loaded from the unchanged pal, so that a refused text is
        // measured against white and not against the colour an earlier case left.
        TfrmEditPallet dlg;
        dlg.setPalletList(pal);
        dlg.chooseEntry(2);
        ASSERT_EQ(dlg.pallets()[2]->GetColor(), 0xFFFFFFFFu);
        typeColor(dlg, QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.pallets()[2]->GetColor(), c.changes ? c.color : 0xFFFFFFFFu) << c.text;
        EXPECT_EQ(dlg.ColorBox1->color(), c.changes ? c.color : 0xFFFFFFFFu) << c.text;
        // The text typed is not rewritten by the store.
        EXPECT_EQ(dlg.edColor->text(), QString::fromLatin1(c.text));
    }
}

TEST(PaletteEditor, ChoosingAnEntryStoresNothingAndThicknessTakesExpressions)
{
    TLinePalette pal;
    TfrmEditPallet dlg;
    dlg.setPalletList(pal);
    dlg.chooseEntry(3);
    dlg.nbThickness->setFocus();
    // With the old value selected, the first key replaces it; Return then commits the expression.
    // Real keys are sent because setValue would bypass the evaluation of 1+0.5.
    dlg.nbThickness->selectAll();
    QTest::keyClicks(dlg.nbThickness, QStringLiteral("1+0.5"));
    QTest::keyClick(dlg.nbThickness, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(dlg.nbThickness->value(), 1.5);
    EXPECT_FLOAT_EQ(dlg.pallets()[3]->Thickness(), 1.5f);
    dlg.rbDot->setChecked(true);
    dlg.chkIgnoreInPrinting->setChecked(true);
    EXPECT_EQ(dlg.pallets()[3]->Dash(), TStrokeDash::Dot);
    EXPECT_TRUE(dlg.pallets()[3]->IgnoreInPrinting());

    // Entry 4 loads its own values and keeps them.
    dlg.chooseEntry(4);
    EXPECT_TRUE(dlg.rbDot->isChecked());  // entry 4 is dotted by default
    EXPECT_FALSE(dlg.chkIgnoreInPrinting->isChecked());
    // pal was never written to, so it still holds the values the copies began with. Entry 3 is
    // left out as the edited one; a control that stored its value while entry 4 was loading would
    // show up here.
    for (int i = 0; i < pal.count(); ++i)
        if (i != 3)
            expectSameEntry(*dlg.pallets()[size_t(i)], *pal.at(i), i);
}

TEST(PaletteEditor, ExampleIsDrawnInTheEntrysColourOnBlack)
{
    TLinePalette pal;
    TfrmEditPallet dlg;
    dlg.setPalletList(pal);
    dlg.chooseEntry(1);  // green on black
    QImage img = dlg.pbExample->grab().toImage();
    // The size holds at a device pixel ratio of 1, and the pixel positions below depend on it.
    EXPECT_EQ(img.size(), QSize(217, 225));
    EXPECT_EQ(img.pixelColor(2, 200).rgb(), qRgb(0, 0, 0));
    // The first line at y = 5.
    const QColor line = img.pixelColor(100, 4).green() > img.pixelColor(100, 5).green() ? img.pixelColor(100, 4)
                                                                                         : img.pixelColor(100, 5);
    // A line centred on y = 5 straddles pixel rows 4 and 5 and may be blended with the black, so
    // the greener row is taken and checked against bounds, not an exact colour.
    EXPECT_GT(line.green(), 150);
    EXPECT_LT(line.red(), 60);
}

namespace {

class PaletteEditorWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        // No dialog of the window may wait for a user (a test before may
        // have turned the scripting off).
        TPrompts::setScripted(true);
        TWindowTest::SetUp();
        // As the program does right after making the window.
        w->createDialogs();
    }
    void TearDown() override
    {
        // The runner outlives the test, and some of the lambdas hold references to locals of the
        // test body, so it is cleared before a later dialog could call it.
        TfrmEditPallet::modalRunner() = nullptr;
        TWindowTest::TearDown();
    }
    // The click returns after the whole dialog run, so callers can check the palette on the next
    // line. The ASSERT inside leaves this helper, not the calling test.
    void clickEdit()
    {
        auto* b = w->findChild<QAbstractButton*>(QStringLiteral("btnEditPalette"));
        ASSERT_TRUE(b);
        b->click();
    }
    std::vector<TDrawPallet> snapshot()
    {
        // Entries are copied by value; kept pointers would show the edited state after the run and
        // compare equal to themselves.
        std::vector<TDrawPallet> out;
        for (int i = 0; i < w->pallets()->count(); ++i) {
            TDrawPallet e;
            e.copyFrom(*w->pallets()->at(i));
            out.push_back(e);
        }
        return out;
    }
};

// Edits every entry it can reach.
void editMany(TfrmEditPallet& dlg)
{
    // Every third entry from 0 to 39, so 14 of the 40, the first and the last among them.
    // chooseEntry comes first because the controls write into the entry in view.
    for (int i = 0; i < 40; i += 3) {
        dlg.chooseEntry(i);
        typeColor(dlg, QStringLiteral("#123456"));
        dlg.nbThickness->setValue(4.5);
        dlg.rbDashDot->setChecked(true);
        dlg.chkIgnoreInPrinting->setChecked(true);
    }
}

} // namespace

TEST_F(PaletteEditorWindow, CancelAfterManyEditsLeavesAllEntriesAsTheyWere)
{
    w->pallets()->selectPallet(w->pallets()->at(7));
    const std::vector<TDrawPallet> before = snapshot();
    // Stays -1 if the runner is never called, so the check for 7 also proves that the dialog ran.
    int shown = -1;
    TfrmEditPallet::modalRunner() = [&shown](TfrmEditPallet& dlg) {
        shown = dlg.cmbLineTypeNum->currentIndex();
        editMany(dlg);
        return int(QDialog::Rejected);
    };
    clickEdit();
    EXPECT_EQ(shown, 7);  // opens on the selected entry
    ASSERT_EQ(w->pallets()->count(), 40);
    for (int i = 0; i < 40; ++i)
        expectSameEntry(*w->pallets()->at(i), before[size_t(i)], i);
}

TEST_F(PaletteEditorWindow, OkAppliesAndDefaultRestoresTheTable)
{
    TfrmEditPallet::modalRunner() = [](TfrmEditPallet& dlg) {
        editMany(dlg);
        return int(QDialog::Accepted);
    };
    clickEdit();
    EXPECT_EQ(w->pallets()->at(3)->GetColor(), 0xFF123456u);
    EXPECT_FLOAT_EQ(w->pallets()->at(0)->Thickness(), 4.5f);
    // The current line type follows the selected entry 0.
    EXPECT_EQ(w->pallets()->currentColor(), 0xFF123456u);
    EXPECT_FLOAT_EQ(w->pallets()->currentThickness(), 4.5f);

    // This runner touches no control, so the restored table comes from the result value alone.
    TfrmEditPallet::modalRunner() = [](TfrmEditPallet&) { return TfrmEditPallet::mrDefault; };
    clickEdit();
    // A new palette holds the default table and is on the black background, hence the comparison
    // with the black colour at the end.
    const TLinePalette fresh;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(w->pallets()->at(i)->Color_BlackMode(), fresh.at(i)->Color_BlackMode()) << i;
        EXPECT_EQ(w->pallets()->at(i)->Color_WhiteMode(), fresh.at(i)->Color_WhiteMode()) << i;
        EXPECT_FLOAT_EQ(w->pallets()->at(i)->Thickness(), fresh.at(i)->Thickness()) << i;
    }
    // editMany had set entry 3 to DashDot, so Dash shows that the default came back.
    EXPECT_EQ(w->pallets()->at(3)->Dash(), TStrokeDash::Dash);
    EXPECT_EQ(w->pallets()->currentColor(), fresh.at(0)->Color_BlackMode());
}

TEST_F(PaletteEditorWindow, EntryNamesReadInTheInterfaceLanguage)
{
    // The window is already set up with its dialogs when the language changes, so the switch has
    // to reach names read later.
    w->setLanguage(QStringLiteral("de"));
    QStringList names;
    TfrmEditPallet::modalRunner() = [&names](TfrmEditPallet& dlg) {
        for (int i : {0, 4, 39})
            names << dlg.cmbLineTypeNum->itemText(i);
        return int(QDialog::Rejected);
    };
    clickEdit();
    EXPECT_EQ(names, QStringList({QStringLiteral("Linientyp #1"), QStringLiteral("Linientyp #5"),
                                  QStringLiteral("Linientyp #40")}));
}
