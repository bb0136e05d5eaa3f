// The option bar's number boxes used on the real window as a user uses them:
// clicks, typing with a point or a decimal comma, Tab, Enter, and the unit
// words beside the boxes in millimetres and inches.
#include "app/frm_hidewright.h"

#include "ui/expression_overlay.h"
#include "app/frm_options.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/options_file.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"
#include "ui/paint_box.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include <memory>

namespace {

class LengthBoxesWindow : public ::testing::Test {
protected:
    // A run in a new per-user folder; `again` runs in the folder of the run
    // before, with the options file that run wrote.
    void start(const QByteArray& extraIni = QByteArray(), bool again = false)
    {
        TPrompts::clearScript();
        w.reset();
        if (!again) {
            // The old folder gives back the environment before the new one takes it.
            FHome.reset();
            FHome = std::make_unique<TAcceptedUserFolder>("LoadDemoProjectAtStartup=0\r\n" + extraIni);
        }
        ASSERT_TRUE(FHome->ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // The first idle step registers the length boxes and switches their unit.
        for (int i = 0; i < 10 && !w->doneOnce(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w->doneOnce());
    }
    void TearDown() override
    {
        w.reset();
        FHome.reset();
        TPrompts::clearScript();
    }
    TNumberBox* box(const char* name) { return w->numberBox(QString::fromLatin1(name)); }
    void showPage(const char* page)
    {
        w->tabConTop->setCurrentWidget(w->findChild<QWidget*>(QString::fromLatin1(page)));
        QCoreApplication::processEvents();
    }
    // A click on a length box opens the expression overlay; its focus comes on
    // the next loop turn.
    QLineEdit* clickForTyping(TNumberBox* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, b->height() / 2));
        QCoreApplication::processEvents();
        QLineEdit* overlay = TGlobalEdit::instance()->currentEdit();
        return overlay ? overlay : static_cast<QLineEdit*>(b);
    }
    // The texts of a page's labels and buttons, left to right.
    QStringList pageTexts(const char* page)
    {
        QStringList texts;
        QWidget* p = w->findChild<QWidget*>(QString::fromLatin1(page));
        for (QObject* o : p->findChildren<QObject*>())
            if (isTextControl(o) && static_cast<QWidget*>(o)->isVisibleTo(p))
                texts << controlText(o);
        return texts;
    }

    std::unique_ptr<TAcceptedUserFolder> FHome;
    std::unique_ptr<TfrmHidewright> w;
};

int countUnitWords(const QStringList& texts, const QString& unit)
{
    int n = 0;
    for (const QString& t : texts)
        for (const QString& word : t.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n += word == unit ? 1 : 0;
    return n;
}

TEST_F(LengthBoxesWindow, MarkingTabNamesItsUnitOnce)
{
    for (const char* lang : {"en", "de", "ja"}) {
        SCOPED_TRACE(lang);
        start(QByteArray("Unit=0\r\n"));
        w->setLanguage(QString::fromLatin1(lang));
        EXPECT_EQ(countUnitWords(pageTexts("tabTop_DistMarking"), QStringLiteral("mm")), 2)  // distance and mark length
            << pageTexts("tabTop_DistMarking").join(QLatin1Char('|')).toStdString();
        w.reset();
    }
}

TEST_F(LengthBoxesWindow, InchModeShowsInBesideEveryLengthBox)
{
    start(QByteArray("Unit=1\r\n"));
    int unitLabels = 0;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        EXPECT_EQ(swapUnitWordToInch(l->text()), l->text()) << l->objectName().toStdString() << ": "
                                                              << l->text().toStdString();
        if (l->objectName().startsWith(QStringLiteral("lblUnit_")) && l->text() == QStringLiteral("in"))
            ++unitLabels;
    }
    EXPECT_GE(unitLabels, 10);
    EXPECT_EQ(countUnitWords(pageTexts("tabTop_DistMarking"), QStringLiteral("in")), 2);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblUnit_nbLineLength1"))->text(), QStringLiteral("in"));
}

// Font sizes are not lengths: the unit switch leaves them as they are and
// puts no inch word beside them. The dimension tab reads "Font Size:".
TEST_F(LengthBoxesWindow, FontSizesAreNotLengthsInTheUnitSwitch)
{
    start(QByteArray("Unit=0\r\n"));
    w->setLanguage(QStringLiteral("en"));
    showPage("tabTop_Dimension");
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblDMS_FontSize"))->text(), QStringLiteral("Font Size:"));
    box("nbDMS_FontSize")->setValue(2.5);
    box("nbFontSize")->setValue(12);

    // To inches with the options dialog, as a user switches.
    w->createDialogs();
    TfrmOptions* dlg = w->optionsDialog();
    ASSERT_NE(dlg, nullptr);
    QTimer::singleShot(0, [dlg] {
        dlg->rbUnitModeImperial->click();
        dlg->Button1->click();
    });
    w->action(QStringLiteral("actOpenOptions"))->trigger();
    ASSERT_EQ(w->optionsRecord()->UnitMode(), umIN);

    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblDMS_FontSize"))->text(), QStringLiteral("Font Size:"));
    EXPECT_DOUBLE_EQ(box("nbDMS_FontSize")->value(), 2.5);
    EXPECT_EQ(box("nbDMS_FontSize")->text(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(box("nbFontSize")->value(), 12.0);
    // The gap is the dimension tab's one length; the radius the text tab's.
    EXPECT_EQ(countUnitWords(pageTexts("tabTop_Dimension"), QStringLiteral("in")), 1)
        << pageTexts("tabTop_Dimension").join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(countUnitWords(pageTexts("tabTop_Text"), QStringLiteral("in")), 1)
        << pageTexts("tabTop_Text").join(QLatin1Char('|')).toStdString();
    for (const char* lang : {"de", "ja", "en"}) {
        w->setLanguage(QString::fromLatin1(lang));
        EXPECT_EQ(countUnitWords(pageTexts("tabTop_Dimension"), QStringLiteral("in")), 1) << lang;
    }
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblDMS_FontSize"))->text(), QStringLiteral("Font Size:"));
}

TEST_F(LengthBoxesWindow, DimensionGapStaysInMillimetresAcrossInchRuns)
{
    std::vector<double> saved;
    for (int run = 0; run < 3; ++run) {
        start("Unit=1\r\n[Dimension]\r\nGap=2\r\n", run > 0);
        w.reset();
        TOptionsWindowState st;
        THW_Options o;
        ASSERT_TRUE(readOptionsFile(optionsFilePath(), o, st));
        EXPECT_EQ(o.UnitMode(), umIN);
        saved.push_back(st.DimGap);
    }
    // 2 mm shows as the 1/64 inch step nearest it, and is kept as 2 mm from
    // run to run, not as that step's 1.984375 mm.
    EXPECT_EQ(saved, (std::vector<double>{2.0, 2.0, 2.0}));
}

TEST_F(LengthBoxesWindow, ATypedDimensionGapComesBackExactAfterARunInInches)
{
    // The unit switched through the options dialog, as a user does.
    auto switchUnit = [this](bool inches) {
        w->createDialogs();
        auto* dlg = w->findChild<TfrmOptions*>();
        ASSERT_NE(dlg, nullptr);
        QTimer::singleShot(0, dlg, [dlg, inches] {
            (inches ? dlg->rbUnitModeImperial : dlg->rbUnitModeMetrics)->setChecked(true);
            QTest::mouseClick(dlg->Button1, Qt::LeftButton);
        });
        w->actOpenOptionsExecute();
        ASSERT_EQ(w->options().UnitMode(), inches ? umIN : umMM);
    };
    start("Unit=0\r\n");
    showPage("tabTop_Dimension");
    QLineEdit* typing = clickForTyping(box("nbDim_Gap1"));
    typing->selectAll();
    QTest::keyClicks(typing, QStringLiteral("2"));
    QTest::keyClick(typing, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(box("nbDim_Gap1")->value(), 2.0);
    switchUnit(true);
    w.reset();  // the options are written at the close

    start(QByteArray(), true);
    EXPECT_EQ(w->options().UnitMode(), umIN);
    switchUnit(false);
    EXPECT_EQ(box("nbDim_Gap1")->value(), 2.0);
    EXPECT_EQ(box("nbDim_Gap1")->text(), QStringLiteral("2.00"));
    w.reset();
    TOptionsWindowState st;
    THW_Options o;
    ASSERT_TRUE(readOptionsFile(optionsFilePath(), o, st));
    EXPECT_EQ(st.DimGap, 2.0);
}

TEST_F(LengthBoxesWindow, ClickingAnAngleBoxSelectsItsTextSoTypingReplacesIt)
{
    start();
    showPage("tabTop_Line");
    TNumberBox* angle = box("nbLineAngle");
    ASSERT_EQ(angle->text(), QStringLiteral("45.00"));
    QLineEdit* typing = clickForTyping(angle);
    EXPECT_EQ(typing, angle);  // no overlay on an angle box
    QTest::keyClicks(typing, QStringLiteral("30"));
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(angle->value(), 30.0);

    showPage("tabTop_Text");
    TNumberBox* size = box("nbFontSize");
    QTest::keyClicks(clickForTyping(size), QStringLiteral("7"));
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(size->value(), 7.0);
}

TEST_F(LengthBoxesWindow, TypedTextDrivesTheValueWhileTypingInTheFourTrackedBoxes)
{
    start();
    const std::pair<const char*, const char*> boxes[] = {{"tabTop_Mentori", "nbR"},
                                                         {"tabTop_Offset", "nbOffsetDist1"},
                                                         {"tabTop_DistMarking", "nbMarkingDistance1"},
                                                         {"tabTop_DistMarking", "nbMarkLen1"}};
    for (const auto& [page, name] : boxes) {
        SCOPED_TRACE(name);
        showPage(page);
        TNumberBox* b = box(name);
        // Reached with Tab: no overlay, the box itself takes the keys.
        b->setFocus(Qt::TabFocusReason);
        b->selectAll();
        QTest::keyClicks(b, QStringLiteral("12.5"));
        EXPECT_DOUBLE_EQ(b->value(), 12.5);  // before any Enter
        EXPECT_EQ(b->text(), QStringLiteral("12.5"));
    }
    // An untracked box keeps its value until the text is committed.
    showPage("tabTop_Line");
    TNumberBox* angle = box("nbLineAngle");
    angle->setFocus(Qt::TabFocusReason);
    angle->selectAll();
    QTest::keyClicks(angle, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(angle->value(), 45.0);
}

TEST_F(LengthBoxesWindow, DecimalCommaIsReadAsThePoint)
{
    start();
    showPage("tabTop_Line");
    struct TCase {
        const char* box;
        const char* typed;
        double value;
    };
    // A length box types into its overlay, the angle box into itself.
    for (const TCase& c : {TCase{"nbLineLength1", "1,5", 1.5}, TCase{"nbLineLength1", "2,5*2", 5.0},
                           TCase{"nbLineAngle", "1,5", 1.5}}) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        TNumberBox* b = box(c.box);
        QLineEdit* typing = clickForTyping(b);
        QTest::keyClicks(typing, QString::fromLatin1(c.typed));
        QTest::keyClick(typing, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(b->value(), c.value);
    }
}

// A size entered in the rectangle's boxes ticks their check boxes whichever
// way it comes, and the rectangle then drawn has that size; a size the program
// puts into a box ticks nothing.
TEST_F(LengthBoxesWindow, ASizeEnteredThroughTheExpressionOverlayTicksItsBoxAndTheRectangleTakesIt)
{
    start();
    w->sbRect->click();
    QCoreApplication::processEvents();
    TNumberBox* width = box("nbRectWidth1");
    TNumberBox* height = box("nbRectHeight1");
    auto* tickWidth = w->findChild<QAbstractButton*>(QStringLiteral("chkRectWidth"));
    auto* tickHeight = w->findChild<QAbstractButton*>(QStringLiteral("chkRectHeight"));
    ASSERT_TRUE(width && height && tickWidth && tickHeight);
    tickWidth->setChecked(false);
    tickHeight->setChecked(false);

    // The program showing a size is no entry.
    width->setValue(40);
    height->setValue(30);
    EXPECT_FALSE(tickWidth->isChecked());
    EXPECT_FALSE(tickHeight->isChecked());

    // Typed into the overlay, Enter.
    QLineEdit* typing = clickForTyping(width);
    ASSERT_NE(typing, static_cast<QLineEdit*>(width));  // the overlay took the keys
    QTest::keyClicks(typing, QStringLiteral("95"));
    QTest::keyClick(typing, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(width->text(), QStringLiteral("95.00"));
    EXPECT_TRUE(tickWidth->isChecked());
    EXPECT_FALSE(tickHeight->isChecked());

    // Pasted into the overlay as an expression, Enter.
    QGuiApplication::clipboard()->setText(QStringLiteral("130/2"));
    typing = clickForTyping(height);
    ASSERT_NE(typing, static_cast<QLineEdit*>(height));
    QTest::keyClick(typing, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(typing, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(height->text(), QStringLiteral("65.00"));
    EXPECT_TRUE(tickHeight->isChecked());

    // Drawn with two clicks far from 95 x 65 apart.
    TShapeList& doc = w->hwState().PathList();
    const int before = doc.Count();
    for (const QPoint p : {QPoint(100, 100), QPoint(160, 140)}) {
        QTest::mouseMove(w->pbox, p);
        QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
    }
    ASSERT_EQ(doc.Count(), before + 4);
    const std::vector<THW_Path*> sides(doc.shapes().end() - 4, doc.shapes().end());
    const TRectF r = THWState::calcBoundaryOfPaths(sides);
    EXPECT_NEAR(r.Right - r.Left, 95.0, 1e-4);
    EXPECT_NEAR(r.Bottom - r.Top, 65.0, 1e-4);
}

// Typed straight into the box, pasted into it or stepped with an arrow key,
// the value ticks the box just the same.
TEST_F(LengthBoxesWindow, ASizeTypedPastedOrSteppedInTheBoxItselfTicksItsBox)
{
    start();
    showPage("tabTop_Line");
    TNumberBox* length = box("nbLineLength1");
    auto* tick = w->findChild<QAbstractButton*>(QStringLiteral("chkLineLength"));
    ASSERT_TRUE(length && tick);
    const std::function<void()> ways[] = {
        [&] { QTest::keyClicks(length, QStringLiteral("12")); },
        [&] {
            QGuiApplication::clipboard()->setText(QStringLiteral("14"));
            QTest::keyClick(length, Qt::Key_V, Qt::ControlModifier);
        },
        [&] { QTest::keyClick(length, Qt::Key_Up); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        tick->setChecked(false);
        // Reached with Tab: no overlay, the box itself takes the keys.
        length->setFocus(Qt::TabFocusReason);
        length->selectAll();
        ways[i]();
        EXPECT_TRUE(tick->isChecked());
    }
}

} // namespace

namespace {

// A line, rectangle, circle or ellipse cannot have a size of 0: its size box
// refuses 0 with its message, keeps its value and ticks nothing, and the
// tool still draws at the size the box holds.
TEST_F(LengthBoxesWindow, ASizeOfZeroIsRefusedInTheSizeBoxesAndTicksNothing)
{
    start();
    w->sbRect->click();
    QCoreApplication::processEvents();
    const char* const pairs[][2] = {{"nbRectWidth1", "chkRectWidth"},   {"nbRectHeight1", "chkRectHeight"},
                                    {"nbLineLength1", "chkLineLength"}, {"nbEllipseXlen1", "chkEllipseXlen"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        TNumberBox* b = box(pair[0]);
        auto* tick = w->findChild<QAbstractButton*>(QString::fromLatin1(pair[1]));
        ASSERT_TRUE(b && tick);
        tick->setChecked(false);
        b->setValue(30);
        TPrompts::clearScript();
        QLineEdit* typing = clickForTyping(b);
        QTest::keyClicks(typing, QStringLiteral("0"));
        QTest::keyClick(typing, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(b->value(), 30.0);
        EXPECT_FALSE(tick->isChecked());
        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_TRUE(TPrompts::messages().front().contains(QStringLiteral("0"))) << TPrompts::messages().front().toStdString();
        TGlobalEdit::instance()->closeCurrent();
        QCoreApplication::processEvents();
    }
}

}  // namespace
