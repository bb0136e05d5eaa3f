/*
 * Checks how a form's texts follow the chosen language and unit, and how a control's font and
 * width are fitted to its text. The form tests build a dialog of named controls, load a phrase
 * table from a fixture, run translateForm over the dialog and read the texts back. A control's
 * object name picks its phrase, and inch mode then swaps the unit word in the result. The
 * translator remembers texts between passes, so the order of calls inside a test matters. The font
 * tests need no translator object or table: they set a geometry and font, then call the static
 * fitControlFont.
 */
#include "ui/translate_form.h"

#include "ui/multilang.h"
#include "model/pricking_iron.h"

#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reports a failed import with EXPECT because ASSERT can only be used in a function returning
// void. A bad fixture therefore fails the test but still hands back a table, and the text checks
// after it are likely to fail too.
TMultiLang uiTable()
{
    TMultiLang ml(false);
    const auto r = ml.importTSV(fixturePath("translation_ui.tsv"));
    EXPECT_EQ(r.status, TTranslationImportResult::Status::Imported) << r.error.toStdString();
    return ml;
}

// The parent owns the new control, so tests don't delete it unless they are checking lifetime. The
// name matters more than the text: it is the key by which the translator finds a phrase.
template <typename T>
T* add(QWidget* parent, const char* name, const QString& text = QString())
{
    auto w = new T(parent);
    w->setObjectName(QLatin1String(name));
    // A group box has a title and no setText, so the branch must be chosen at compile time; a
    // plain if would not compile for it.
    if constexpr (std::is_base_of_v<QGroupBox, T>)
        w->setTitle(text);
    else
        w->setText(text);
    // No layout manages these controls, so the size set here holds until a test or fitControlFont
    // changes it.
    w->setGeometry(0, 0, 400, 40);
    return w;
}

// Tests measure with this same font to work out the size or width they expect, so family and size
// must match what the control was given.
QFont testFont(double size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(size);
    return f;
}

} // namespace

// Only whitespace or an end of the text sets the word apart, and a tab counts as whitespace and is
// kept. A bracket, colon or digit touching it blocks the swap, as in "(mm)", "mm:" and "5mm", and
// so does upper case.
TEST(UnitWord, OnlyAStandaloneMmBecomesIn)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Length mm", "Length in"},
        {"mm", "in"},
        {"mm width", "in width"},
        {"a mm b mm", "a in b in"},
        {"Pitch\tmm", "Pitch\tin"},
        {"(mm)", "(mm)"},
        {"mm:", "mm:"},
        {"Length (mm)", "Length (mm)"},
        {"5mm", "5mm"},
        {"mmm", "mmm"},
        {"MM", "MM"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swapUnitWordToInch(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

// Only the kind word is exchanged; the size after it stays. Japanese gets its own words, while
// German and French get the English ones, so "ヨーロッパ目 3.85mm" becomes "French 3.85mm" for "de".
// Going back from Japanese also puts in a missing space: "丸目2mm" gives "Round 2mm". A name without
// a known kind word is returned as it is.
TEST(PrickingIronNames, KindWordsFollowTheLanguage)
{
    struct Case {
        const char* name;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"Diamond 4mm", "ja", "菱目 4mm"},
        {"French 3.85mm", "ja", "ヨーロッパ目 3.85mm"},
        {"Flat 3mm", "ja", "平目 3mm"},
        {"Round 2mm", "ja", "丸目 2mm"},
        {"菱目 4mm", "en", "Diamond 4mm"},
        {"ヨーロッパ目 3.85mm", "de", "French 3.85mm"},
        {"丸目2mm", "fr", "Round 2mm"},
        {"Diamond 4mm", "en", "Diamond 4mm"},
        {"My iron", "ja", "My iron"},
        {"diamond 4mm", "ja", "diamond 4mm"},          // case-sensitive
        {"Diamond Diamond", "ja", "菱目 Diamond"},      // first occurrence only
    };
    for (const Case& c : cases)
        EXPECT_EQ(translatePrickingIronName(QString::fromUtf8(c.name), c.lang), QString::fromUtf8(c.expected))
            << c.name << " " << c.lang;
}

TEST(PrickingIronNames, GroupsAndTreeAreRenamedBothWays)
{
    // Declared before the tree, so it is destroyed after it: the top item holds a bare pointer to
    // this group.
    TPrickingIronGroup g;
    g.PrickingIron()->setName("Diamond 4mm");
    g.addPrickingIron(2);
    g.addPrickingIron(6);
    QTreeWidget tree;
    tree.setObjectName("tvPrickingIrons");
    auto top = new QTreeWidgetItem(&tree, QStringList{"Diamond 4mm"});
    // The pointer is stored as void*, so whoever reads this role must take it out as void* and
    // cast it back to the group type.
    top->setData(0, kPrickingIronGroupRole, QVariant::fromValue<void*>(&g));
    // A group starts with a one-blade iron, so adding 2 and 6 gives the counts 1, 2 and 6, and
    // three child items.
    for (int n : g.AvailableBlades()) {
        auto child = new QTreeWidgetItem(top, QStringList{QStringLiteral("Diamond 4mm(%1)").arg(n)});
        child->setData(0, kBladeCountRole, n);
    }
    // With no group pointer in its data, this item has nothing to take a name from and must keep
    // its text.
    auto loose = new QTreeWidgetItem(&tree, QStringList{"no group"});

    std::vector<TPrickingIronGroup*> groups{&g};
    TFormTranslator::translatePrickingIrons(groups, &tree, "ja");
    EXPECT_EQ(g.PrickingIron()->Name(), "菱目 4mm");
    EXPECT_EQ(top->text(0), "菱目 4mm");
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(0)->text(0), "菱目 4mm(1)");
    EXPECT_EQ(top->child(1)->text(0), "菱目 4mm(2)");
    EXPECT_EQ(top->child(2)->text(0), "菱目 4mm(6)");
    EXPECT_EQ(loose->text(0), "no group");

    // Starts from the Japanese names the first pass wrote into both the group and the tree, so
    // this checks the way back on the same objects.
    TFormTranslator::translatePrickingIrons(groups, &tree, "en");
    EXPECT_EQ(g.PrickingIron()->Name(), "Diamond 4mm");
    EXPECT_EQ(top->child(1)->text(0), "Diamond 4mm(2)");
}

TEST(TranslateForm, TranslatesCaptionControlsAndActionsByName)
{
    const TMultiLang ml = uiTable();
    QDialog dlg;
    dlg.setObjectName("frmMoveOrCopy");
    dlg.setWindowTitle("design caption");
    auto x = add<QLabel>(&dlg, "lblMC_moveto_x", "design x");
    auto angle = add<QLabel>(&dlg, "lblLineAngle", "design angle");
    auto chk = add<QCheckBox>(&dlg, "chkLineLength", "design length");
    auto untranslated = add<QPushButton>(&dlg, "btnNoPhrase", "Keep me");
    // A group box with a label's name still gets that label's phrase: the lookup goes by object
    // name, not by the kind of control, and the result lands in the title.
    auto group = add<QGroupBox>(&dlg, "lblLength", "group");
    auto act = new QAction("design action", &dlg);
    act->setObjectName("actSaveProject");
    // The button's own name has no phrase, so its text can only come from the name of its default
    // action.
    auto tb = add<QToolButton>(&dlg, "sbNoKey");
    tb->setDefaultAction(act);
    auto menu = new QMenu(&dlg);
    menu->setObjectName("miFile");
    menu->setTitle("design menu");

    TFormTranslator ft;
    ft.translateForm(&dlg, ml, "de", false);
    EXPECT_EQ(dlg.windowTitle(), "Verschieben oder Kopieren");
    EXPECT_EQ(x->text(), "X verschieben mm");
    EXPECT_EQ(angle->text(), "Winkel");
    EXPECT_EQ(chk->text(), "Länge");
    EXPECT_EQ(untranslated->text(), "Keep me");
    EXPECT_EQ(group->title(), "Länge mm");
    EXPECT_EQ(act->text(), "Projekt speichern");
    EXPECT_EQ(tb->text(), "Projekt speichern"); // by its action's name
    EXPECT_EQ(menu->title(), "Datei");

    // A language without the key falls back to English; an unknown language leaves
    // every text as it is.
    ft.translateForm(&dlg, ml, "xx", false);
    EXPECT_EQ(dlg.windowTitle(), "Verschieben oder Kopieren");
    EXPECT_EQ(angle->text(), "Winkel");
}

TEST(TranslateForm, InchModeSwapsTheUnitWordAndMillimetresSetItBack)
{
    const TMultiLang ml = uiTable();
    QDialog dlg;
    auto length = add<QLabel>(&dlg, "lblLength");
    auto plain = add<QLabel>(&dlg, "lblNoKey", "Width mm");
    auto paren = add<QLabel>(&dlg, "lblParen", "Width (mm)");
    auto colon = add<QCheckBox>(&dlg, "chkColon", "mm: per hole");
    auto edit = add<QPushButton>(&dlg, "btnNoKey2", "Offset mm");

    TFormTranslator ft;
    ft.translateForm(&dlg, ml, "en", true);
    EXPECT_EQ(length->text(), "Length in");
    EXPECT_EQ(plain->text(), "Width in");
    EXPECT_EQ(paren->text(), "Width (mm)");
    EXPECT_EQ(colon->text(), "mm: per hole");
    EXPECT_EQ(edit->text(), "Offset in");
    QString remembered;
    // The text from before the swap is kept, since a control without a phrase has no other source
    // to return to in millimetres. "Width (mm)" was not changed by the swap, so nothing is
    // remembered for it.
    ASSERT_TRUE(ft.rememberedText(plain, remembered));
    EXPECT_EQ(remembered, "Width mm");
    EXPECT_FALSE(ft.rememberedText(paren, remembered));

    // A second pass in inch mode changes nothing more.
    ft.translateForm(&dlg, ml, "en", true);
    EXPECT_EQ(plain->text(), "Width in");
    EXPECT_EQ(length->text(), "Length in");

    ft.translateForm(&dlg, ml, "en", false);
    EXPECT_EQ(length->text(), "Length mm");
    EXPECT_EQ(plain->text(), "Width mm");
    EXPECT_EQ(edit->text(), "Offset mm");
    EXPECT_EQ(paren->text(), "Width (mm)");

    // Once set back, a text the program writes later is not overwritten by it.
    plain->setText("Width 12 mm");
    ft.translateForm(&dlg, ml, "en", false);
    EXPECT_EQ(plain->text(), "Width 12 mm");
}

// Each pass must start from the new language's phrase, not from a text remembered in an earlier
// one. If the German "Länge mm" from the first pass were put back, the switch to millimetres would
// show it instead of "Length mm".
TEST(TranslateForm, LanguageSwitchInInchModeThenMillimetresShowsTheNewLanguage)
{
    const TMultiLang ml = uiTable();
    QDialog dlg;
    auto length = add<QLabel>(&dlg, "lblLength", "design mm");
    TFormTranslator ft;
    ft.translateForm(&dlg, ml, "de", true);
    EXPECT_EQ(length->text(), "Länge in");
    ft.translateForm(&dlg, ml, "en", true);
    EXPECT_EQ(length->text(), "Length in");
    ft.translateForm(&dlg, ml, "en", false);
    EXPECT_EQ(length->text(), "Length mm");
    ft.translateForm(&dlg, ml, "ja", true);
    EXPECT_EQ(length->text(), "長さ in");
    // Language and unit change in one call here: the Japanese text remembered in inch mode must
    // give way to the German phrase.
    ft.translateForm(&dlg, ml, "de", false);
    EXPECT_EQ(length->text(), "Länge mm");
}

TEST(TranslateForm, RememberedTextGoesWithItsControl)
{
    const TMultiLang ml = uiTable();
    QDialog dlg;
    auto label = add<QLabel>(&dlg, "lblTemp", "Depth mm");
    // Held by pointer so that it can be destroyed while the dialog and its controls are still
    // alive.
    auto ft = std::make_unique<TFormTranslator>();
    ft->translateForm(&dlg, ml, "en", true);
    QString text;
    ASSERT_TRUE(ft->rememberedText(label, text));
    delete label;
    // Only the address is compared: the entry went with the control.
    EXPECT_FALSE(ft->rememberedText(label, text));

    // The translator may go before the controls it remembered.
    auto kept = add<QLabel>(&dlg, "lblKept", "Gap mm");
    ft->translateForm(&dlg, ml, "en", true);
    ft.reset();
    delete kept; // must not call into the freed translator
}

// Two hundred wide letters can't fit in 100 pixels even at 10 points, so the size stops at that
// floor and the text stays too wide.
TEST(FitControlFont, ShrinksLongTextDownToTen)
{
    QWidget parent;
    auto l = add<QLabel>(&parent, "lblFit", QString(200, QLatin1Char('W')));
    l->setGeometry(0, 0, 100, 40);
    l->setFont(testFont(16));
    TFormTranslator::fitControlFont(l);
    EXPECT_EQ(l->font().pointSizeF(), 10.0);
}

TEST(FitControlFont, GrowsWhileTheTextFitsAndStopsAtTheTag)
{
    QWidget parent;
    auto free = add<QLabel>(&parent, "lblFree", "ab");
    free->setGeometry(0, 0, 400, 40);
    free->setFont(testFont(12));
    TFormTranslator::fitControlFont(free);
    const double grown = free->font().pointSizeF();
    EXPECT_GT(grown, 12.0);
    // The size it reached fits in 80% of the box, one more would not.
    auto sizeAt = [](double pt) {
        QFontMetricsF fm(testFont(pt));
        return QSizeF(fm.horizontalAdvance("ab"), fm.height());
    };
    // The limit is 80% of 40, or 32 pixels of height. Two letters come nowhere near 80% of the 400
    // pixel width, so it is the height that ends the growth.
    EXPECT_LE(sizeAt(grown).height(), 40 * 0.8);
    EXPECT_GT(sizeAt(grown + 1).height(), 40 * 0.8);

    auto capped = add<QLabel>(&parent, "lblCapped", "ab");
    capped->setGeometry(0, 0, 400, 40);
    capped->setFont(testFont(12));
    // The tag is an upper limit for growing: from 12 points the font takes one step to 13 and
    // stops, though the same box let the untagged label grow further.
    capped->setProperty(kTagProperty, 13);
    TFormTranslator::fitControlFont(capped);
    EXPECT_EQ(capped->font().pointSizeF(), 13.0);

    // A starting size above the tag is not reduced when the text fits.
    auto above = add<QLabel>(&parent, "lblAbove", "ab");
    // The box is taller than in the other cases so that 16 points fits within 80% of it, 48
    // pixels; otherwise the font would be shrunk for lack of room and the tag would not be what is
    // tested.
    above->setGeometry(0, 0, 400, 60);
    above->setFont(testFont(16));
    above->setProperty(kTagProperty, 11);
    TFormTranslator::fitControlFont(above);
    EXPECT_EQ(above->font().pointSizeF(), 16.0);
}

TEST(FitControlFont, FreeControlTakesTheWidthOfItsTextLaidOutOneKeepsIt)
{
    QWidget parent;
    auto free = add<QCheckBox>(&parent, "chkFree", "Show stitch pattern");
    free->setGeometry(0, 0, 300, 40);
    free->setFont(testFont(11));
    // A tag equal to the font size prevents growth, so the width can be worked out beforehand from
    // the 11 point font.
    free->setProperty(kTagProperty, 11);
    const double textWidth = QFontMetricsF(testFont(11)).horizontalAdvance("Show stitch pattern");
    TFormTranslator::fitControlFont(free);
    // Half a pixel is added before rounding, then 25 for a check box: a text 120.3 wide gives
    // 120.8, rounded to 121, and a width of 146.
    EXPECT_EQ(free->width(), int(std::nearbyint(textWidth + 0.5)) + 25);

    QWidget host;
    auto layout = new QVBoxLayout(&host);
    // The button sits in a nested layout, so a search through only the direct items of the host's
    // layout would not find it and would take it for a free control.
    auto inner = new QHBoxLayout;
    layout->addLayout(inner);
    auto laid = new QPushButton("Show stitch pattern");
    laid->setObjectName("btnLaid");
    inner->addWidget(laid);
    host.resize(500, 100);
    // Showing the host makes the layout place the button, so the width read next is the one the
    // layout gave it.
    host.show();
    const int before = laid->width();
    TFormTranslator::fitControlFont(laid);
    EXPECT_EQ(laid->width(), before);
}

// All three have a text far too wide for 100 pixels, which would shrink a plain label to 10
// points. What exempts them differs: the auto-size property, word wrap, and being a group box.
// Both font and width must stay.
TEST(FitControlFont, AutoSizedWrappedLabelsAndGroupBoxesAreLeftAlone)
{
    QWidget parent;
    auto autoSized = add<QLabel>(&parent, "lblAuto", QString(100, QLatin1Char('W')));
    autoSized->setGeometry(0, 0, 100, 40);
    autoSized->setFont(testFont(16));
    autoSized->setProperty(kAutoSizeProperty, true);
    auto wrapped = add<QLabel>(&parent, "lblWrap", QString(100, QLatin1Char('W')));
    wrapped->setGeometry(0, 0, 100, 40);
    wrapped->setFont(testFont(16));
    wrapped->setWordWrap(true);
    auto group = add<QGroupBox>(&parent, "gbGroup", QString(100, QLatin1Char('W')));
    group->setGeometry(0, 0, 100, 40);
    group->setFont(testFont(16));
    for (QWidget* w : std::initializer_list<QWidget*>{autoSized, wrapped, group}) {
        TFormTranslator::fitControlFont(w);
        EXPECT_EQ(w->font().pointSizeF(), 16.0) << w->objectName().toStdString();
        EXPECT_EQ(w->width(), 100) << w->objectName().toStdString();
    }
}
