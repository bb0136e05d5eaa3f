// The mandala panel in the main window: its defaults, the mode switch, the
// guides it paints and offers for snapping, and the intersection buttons.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/test_shapes.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testshapes::P;

constexpr double kPi = 3.14159265358979323846;
// These are Qt object names handed to get(), so each must match the button's objectName exactly.
// The same list is checked while the mode is on and again after it is off.
constexpr const char* kNoMandalaTools[] = {"sbStitch", "sbMentori", "sbCenterLine",
                                           "sbDistMarkLine", "sbText", "sbDimensionLine"};

// Base fixture for the panel tests. Controls are found by object name in w and operated as
// widgets, while results are read from the canvas, the view, the snapping service or painted
// pixels, so a test covers the link from panel to canvas and not just the widget. The fixtures
// derived from it add pixel sampling and ready-made shapes.
class MandalaPanel : public TWindowTest {
protected:
    // A fresh start of the program in the same per-user folder.
    void reopen()
    {
        // The old window must be gone before the new one is built. With the assignment alone,
        // make_unique would construct the second window first and the first would be deleted last,
        // so the two would overlap in one user folder.
        w.reset();
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
    }

    template <typename T = QAbstractButton>
    T* get(const char* name)
    {
        // findChild gives null both for an unknown name and for a child that is not a T, so name
        // and type must both match. The failure message carries the name, and the pointer is
        // returned either way.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TNumberBox* box(const char* name) { return get<TNumberBox>(name); }
    // setChecked signals only a change of state, so asking for the state the switch already has
    // does nothing. A test that wants the switching-on behaviour twice has to switch off in
    // between.
    void setMode(bool on) { get("swMandalaMode")->setChecked(on); }
    // Returns the first checked "sb" button that belongs to a button group, or an empty string if
    // there is none. The group condition leaves out checkable buttons that stand alone and say
    // nothing about the current tool.
    QString checkedTool()
    {
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("sb")) && b->isCheckable() && b->isChecked() && b->group())
                return b->objectName();
        return QString();
    }
    // Sends the key to the window itself, with both key code and text. The modifiers do not alter
    // the text, so the caller passes the finished character: '#' goes together with Key_NumberSign
    // and Shift.
    void type(char c, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, w.get(), k, QString(QLatin1Char(c)), mods);
        QTest::sendKeyEvent(QTest::Release, w.get(), k, QString(QLatin1Char(c)), mods);
    }
};

// Takes the window as a parameter so that the same check serves the first window and the reopened
// one. It reads the widgets and the canvas flags, so a control that shows a default the canvas
// does not hold is caught as well.
void expectDefaults(TfrmHidewright& w)
{
    auto* n = w.findChild<TNumberBox*>(QStringLiteral("nbMandala_NumSections"));
    auto* r = w.findChild<TNumberBox*>(QStringLiteral("nbMandala_Rotation"));
    auto* f = w.findChild<TNumberBox*>(QStringLiteral("nbMandala_circle_factor"));
    auto* ed = w.findChild<QLineEdit*>(QStringLiteral("edMandala_circle_template"));
    auto* rel = w.findChild<QAbstractButton*>(QStringLiteral("chkMandala_RelativeDiameter"));
    auto* sw = w.findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    auto* skip = w.findChild<QAbstractButton*>(QStringLiteral("chkMandala_NoIntersectionCalc"));
    // All lookups are tested together before the first is dereferenced; a failed ASSERT returns
    // from this function.
    ASSERT_TRUE(n && r && f && ed && rel && sw && skip);
    EXPECT_EQ(n->value(), 6.0);
    EXPECT_EQ(n->min(), 2.0);
    EXPECT_EQ(n->max(), 36.0);
    EXPECT_EQ(n->decimalDigits(), 0);
    EXPECT_EQ(n->text(), QStringLiteral("6"));  // a count, never "6.00"
    EXPECT_EQ(r->value(), 0.0);
    EXPECT_EQ(r->min(), -180.0);
    EXPECT_EQ(r->max(), 180.0);
    EXPECT_EQ(f->value(), 1.0);
    // An exact comparison with the double 0.1: a limit that had passed through a float would be
    // slightly off and fail.
    EXPECT_EQ(f->min(), 0.1);
    EXPECT_EQ(ed->text(), QStringLiteral("5 10 10 15 20 30"));
    EXPECT_TRUE(rel->isChecked());
    EXPECT_TRUE(sw->isCheckable());
    EXPECT_FALSE(sw->isChecked());
    EXPECT_FALSE(skip->isChecked());
    EXPECT_FALSE(w.canvas().FIsMandalaMode);
    EXPECT_FALSE(w.canvas().FSkipMandalaIntersections);
    EXPECT_EQ(w.FMandalaPanel.FMandala_Circle_Factor, 1.0f);
}

}  // namespace

// Every control that expectDefaults reads is moved off its default before the restart, so a value
// carried over in the user folder would show up in the second check.
TEST_F(MandalaPanel, StartsWithItsDefaultsAndAFreshStartShowsThemAgain)
{
    expectDefaults(*w);
    // The box holds whole counts only.
    box("nbMandala_NumSections")->setValue(6.5);
    // A remainder of zero on division by 1 asks only for a whole number, so rounding 6.5 to 6 or
    // to 7 would both pass.
    EXPECT_EQ(std::fmod(box("nbMandala_NumSections")->value(), 1.0), 0.0);
    // Values beyond the limits are clamped, not refused: 100 becomes 36 here, and the factor 0.01
    // further down becomes 0.1.
    box("nbMandala_NumSections")->setValue(100);
    EXPECT_EQ(box("nbMandala_NumSections")->value(), 36.0);
    box("nbMandala_Rotation")->setValue(45);
    box("nbMandala_circle_factor")->setValue(0.01);
    EXPECT_EQ(box("nbMandala_circle_factor")->value(), 0.1);
    get<QLineEdit>("edMandala_circle_template")->setText(QStringLiteral("1 2"));
    get("chkMandala_RelativeDiameter")->click();
    get("chkMandala_NoIntersectionCalc")->click();
    EXPECT_TRUE(w->canvas().FSkipMandalaIntersections);
    setMode(true);
    reopen();
    expectDefaults(*w);
}

// The panel reads "Number of sections: 6", and a count typed with decimals
// is shown and used as a whole number.
TEST_F(MandalaPanel, NumberOfSectionsReadsAsAWholeCount)
{
    // The label is compared with its literal English text, so the language has to be fixed first.
    w->setLanguage(QStringLiteral("en"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("lblMandala_Num_Sections"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Number of sections:"));
    TNumberBox* n = box("nbMandala_NumSections");
    EXPECT_EQ(n->text(), QStringLiteral("6"));
    n->setFocus(Qt::TabFocusReason);
    // With the old text selected, the typed characters replace the "6" instead of being added to
    // it; Return then commits the entry and 8.4 becomes 8.
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("8.4"));
    QTest::keyClick(n, Qt::Key_Return);
    EXPECT_EQ(n->value(), 8.0);
    EXPECT_EQ(n->text(), QStringLiteral("8"));
    // The arrow key steps by one whole section, and the stepped value is shown without decimals
    // too.
    QTest::keyClick(n, Qt::Key_Up);
    EXPECT_EQ(n->text(), QStringLiteral("9"));
}

TEST_F(MandalaPanel, TemplateMultiplierAndRelativeBoxRebuildTheGuides)
{
    setMode(true);
    // With the relative box checked, each template number is a step outwards from the circle
    // before: 5, 5+10=15, 15+10=25, then 40, 60 and 90. Unchecked, the numbers are taken as they
    // stand, repeated 10 included.
    EXPECT_EQ(w->canvas().FMandala_Circle_Guides, (std::vector<float>{5, 15, 25, 40, 60, 90}));
    get("chkMandala_RelativeDiameter")->click();
    EXPECT_EQ(w->canvas().FMandala_Circle_Guides, (std::vector<float>{5, 10, 10, 15, 20, 30}));
    auto* ed = get<QLineEdit>("edMandala_circle_template");
    ed->setFocus();
    ed->selectAll();
    // No Return follows, so the guides must track the text while it is typed. The "x" and the "-3"
    // are left out without ending the list, which keeps the 20 behind them.
    QTest::keyClicks(ed, QStringLiteral("5 10 x -3 20"));
    EXPECT_EQ(w->canvas().FMandala_Circle_Guides, (std::vector<float>{5, 10, 20}));
    get("chkMandala_RelativeDiameter")->click();
    // The running sums are formed from the accepted numbers only: 5, 5+10=15, 15+20=35.
    EXPECT_EQ(w->canvas().FMandala_Circle_Guides, (std::vector<float>{5, 15, 35}));
    box("nbMandala_circle_factor")->setValue(2.0);
    EXPECT_EQ(w->FMandalaPanel.FMandala_Circle_Factor, 2.0f);
}

TEST_F(MandalaPanel, GuidePointsAreOfferedForSnappingInMandalaModeOnly)
{
    w->canvas().FLastMandalaCenter = TPointF(20.0f, 20.0f);  // (200, 200) px
    ASSERT_TRUE(w->canvasServices.mandalaGuidePoints);
    EXPECT_TRUE(w->canvasServices.mandalaGuidePoints().empty());
    // Just off the first guide's crossing with the 0 degree spoke, (25, 20) mm.
    const TPointF near(251.0f, 202.0f);
    // Snapping is requested, but with the mode off the point is merely converted at 10 px/mm: 251
    // becomes 25.1 and 202 becomes 20.2.
    EXPECT_EQ(w->drawingArea().screenToRealPt(near, true), TPointF(25.1f, 20.2f));
    setMode(true);
    const std::vector<TPointF> pts = w->canvasServices.mandalaGuidePoints();
    // Six circles times twelve spokes, which are the six section boundaries and the six bisectors
    // between them. The first point lies on the 5 mm circle at 0 degrees, so at 20+5 mm.
    ASSERT_EQ(pts.size(), 72u);
    EXPECT_EQ(pts[0], TPointF(25.0f, 20.0f));
    EXPECT_EQ(w->drawingArea().screenToRealPt(near, true), TPointF(25.0f, 20.0f));
    // A multiplier of 2 takes the point out to 10 mm from the centre.
    box("nbMandala_circle_factor")->setValue(2.0);
    EXPECT_EQ(w->canvasServices.mandalaGuidePoints()[0], TPointF(30.0f, 20.0f));
    // The pixel converts to (30.1, 19.8) mm, close enough to be drawn to the moved point.
    EXPECT_EQ(w->drawingArea().screenToRealPt(TPointF(301.0f, 198.0f), true), TPointF(30.0f, 20.0f));
    setMode(false);
    EXPECT_TRUE(w->canvasServices.mandalaGuidePoints().empty());
}

TEST_F(MandalaPanel, SwitchingOnCentresAnUnseenCentreAndKeepsASeenOne)
{
    // The centre on the right edge of the visible area: inside, view kept.
    const TRectF seen = w->drawingArea().getVisibleRealRect();
    // A centre exactly on the border tests the limiting case, where the edge still counts as
    // visible.
    w->canvas().FLastMandalaCenter = TPointF(seen.Right, (seen.Top + seen.Bottom) / 2.0f);
    const TViewTransform before = w->view();
    setMode(true);
    EXPECT_TRUE(w->view() == before);
    setMode(false);
    // Far off screen: the view comes to it at 3 px/mm, the centre in the middle.
    w->canvas().FLastMandalaCenter = TPointF(500.0f, -300.0f);
    setMode(true);
    // Bringing in an unseen centre sets the scale as well as the offset, so the earlier zoom is
    // not kept.
    EXPECT_EQ(w->view().FScale, TPointF(3.0f, 3.0f));
    const TPointF c = w->view().realToScreenPt(w->canvas().FLastMandalaCenter);
    // One pixel of tolerance allows for rounding, such as the half pixel in the middle of an odd
    // width.
    EXPECT_NEAR(c.x, w->pbox->width() / 2.0, 1.0);
    EXPECT_NEAR(c.y, w->pbox->height() / 2.0, 1.0);
}

TEST_F(MandalaPanel, ModeDisablesSixToolsAndTheirHotkeysAndOffPressesSelect)
{
    // The line tool stays allowed in mandala mode, so it serves as the marker: a hotkey that still
    // worked would take the checked state away from it.
    w->sbLine->click();
    setMode(true);
    for (const char* name : kNoMandalaTools)
        EXPECT_FALSE(get<QToolButton>(name)->isEnabled()) << name;
    w->pbox->setFocus();
    const struct {
        char c;
        Qt::Key k;
        Qt::KeyboardModifiers mods;
    } keys[] = {{'p', Qt::Key_P, Qt::NoModifier},       {'x', Qt::Key_X, Qt::NoModifier},
                {'c', Qt::Key_C, Qt::NoModifier},       {'m', Qt::Key_M, Qt::NoModifier},
                {'t', Qt::Key_T, Qt::NoModifier},       {'#', Qt::Key_NumberSign, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        type(k.c, k.k, k.mods);
        EXPECT_EQ(checkedTool(), QStringLiteral("sbLine")) << k.c;
    }
    setMode(false);
    // Switching off goes to the select tool even though the line tool was still current and
    // permitted.
    EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
    for (const char* name : kNoMandalaTools)
        EXPECT_TRUE(get<QToolButton>(name)->isEnabled()) << name;
    // The letters choose their tools again.
    type('c', Qt::Key_C);
    EXPECT_EQ(checkedTool(), QStringLiteral("sbCenterLine"));
}

TEST_F(MandalaPanel, SwitchingOnWithADisabledToolCurrentLeavesTheSelectToolCurrent)
{
    for (const char* name : {"sbStitch", "sbText", "sbDimensionLine"}) {
        SCOPED_TRACE(name);
        get<QToolButton>(name)->click();
        // Makes sure that the tool really was current, since otherwise finding the select tool
        // afterwards would prove little.
        ASSERT_EQ(checkedTool(), QString::fromLatin1(name));
        setMode(true);
        EXPECT_EQ(checkedTool(), QStringLiteral("sbSelect"));
        EXPECT_TRUE(w->sbSelect->isChecked());
        // The canvas flag has to follow the button; a stitch tool left active behind a checked
        // select button would go unnoticed in the toolbar.
        EXPECT_FALSE(w->canvas().FIsStitchTool);
        EXPECT_FALSE(get<QToolButton>(name)->isChecked());
        // Enables the buttons again, because click() on a disabled button does nothing and the
        // next name could not be chosen.
        setMode(false);
    }
}

namespace {

// The drawing area at 3 px/mm with the centre in its middle, six sectors.
class MandalaGuidesPainted : public MandalaPanel {
protected:
    void SetUp() override
    {
        MandalaPanel::SetUp();
        w->canvas().FLastMandalaCenter = TPointF(1000.0f, 1000.0f);  // off screen: the switch centres it
    }
    QImage grab() { return w->pbox->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Points into a grabbed image only after setMode(true), which is what brings the far-off
    // centre into view.
    TPointF centrePx() { return w->view().realToScreenPt(w->canvas().FLastMandalaCenter); }
    // The brightest pixel of the 5 x 5 square about (x, y) by `score`.
    template <typename F>
    QColor best(const QImage& img, double x, double y, F score)
    {
        QColor out(0, 0, 0);
        // Lower than any score made from colour channels, so the first pixel is taken even when it
        // is black.
        int bestScore = -1000;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = img.pixelColor(int(std::floor(x)) + dx, int(std::floor(y)) + dy);
                if (score(c) > bestScore) {
                    bestScore = score(c);
                    out = c;
                }
            }
        return out;
    }
    // The sum over the seven pixels of the column through (x, y).
    template <typename F>
    static int columnSum(const QImage& img, double x, double y, F value)
    {
        // Smoothing can split a thin line between rows, so a single pixel's brightness varies with
        // its position while the sum over the column stays about the same.
        int sum = 0;
        for (int dy = -3; dy <= 3; ++dy)
            sum += value(img.pixelColor(int(std::floor(x)), int(std::floor(y)) + dy));
        return sum;
    }
    // The smallest channel measures how much white a pixel holds. Pure red scores 0, so a red
    // bisector is not mistaken for a white line.
    static int grey(const QColor& c) { return std::min({c.red(), c.green(), c.blue()}); }
};

}  // namespace

TEST_F(MandalaGuidesPainted, SpokesAndCirclesAppearOnlyInMandalaMode)
{
    setMode(true);
    ASSERT_EQ(w->view().FScale, TPointF(3.0f, 3.0f));
    const TPointF c = centrePx();
    const QImage on = grab();
    // Converts polar to screen coordinates, with r in pixels. Screen y grows downwards, so
    // positive angles run clockwise. The spokes are sampled at 60 px because the nearest circles
    // lie at 45 and 75 px (15 and 25 mm).
    auto at = [&](double r, double deg) {
        return std::pair<double, double>(c.x + r * std::cos(deg * kPi / 180.0), c.y + r * std::sin(deg * kPi / 180.0));
    };
    // The boundary at 0 degrees: white, 0.75 px wide at opacity 0.6. However
    // the smoothing shares it among the rows, the rows of one column add up
    // to 0.6 x 0.75 of full white (at full opacity they would give 191).
    const auto [bx, by] = at(60.0, 0.0);
    const QColor boundary = best(on, bx, by, grey);
    EXPECT_LE(std::abs(boundary.red() - boundary.blue()), 3);
    const int boundarySum = columnSum(on, bx, by, [](const QColor& k) { return grey(k); });
    // Full white is 255, and 0.6 x 0.75 x 255 is about 115; the limits allow roughly 15 percent
    // either way.
    EXPECT_GE(boundarySum, 98);
    EXPECT_LE(boundarySum, 132);
    // The bisector at 30 degrees: red, crossing a column over 0.75 / cos 30 px.
    const auto [rx, ry] = at(60.0, 30.0);
    const int bisectorSum = columnSum(on, rx, ry, [](const QColor& k) { return k.red(); });
    // 0.75 / cos 30 is about 0.87 px, and 0.87 x 0.6 x 255 is about 133, again with some 15
    // percent of room.
    EXPECT_GE(bisectorSum, 112);
    EXPECT_LE(bisectorSum, 152);
    // Almost no green means that the line is red and not a white one, which would also have passed
    // the red sum.
    EXPECT_LE(columnSum(on, rx, ry, [](const QColor& k) { return k.green(); }), 10);
    // The first guide circle, 5 mm = 15 px out, away from the spokes at 15 degrees.
    const auto [gx, gy] = at(15.0, 15.0);
    const QColor circle = best(on, gx, gy, grey);
    EXPECT_GE(grey(circle), 60);
    // Halfway between the first two circles there is nothing.
    const auto [ex, ey] = at(30.0, 15.0);
    // The first two circles are 15 and 45 px out, so 30 px is the middle of the gap. This shows
    // that the brightness found above belongs to a circle and not to the background.
    EXPECT_LE(grey(best(on, ex, ey, grey)), 10);

    setMode(false);
    // The same spots are sampled again, so what was measured before must have come from the
    // guides.
    const QImage off = grab();
    EXPECT_LE(columnSum(off, bx, by, [](const QColor& k) { return grey(k); }), 10);
    EXPECT_LE(columnSum(off, rx, ry, [](const QColor& k) { return k.red(); }), 10);
    EXPECT_LE(grey(best(off, gx, gy, grey)), 10);
}

TEST_F(MandalaGuidesPainted, AnAbsurdGuideIsSkippedAndTheRestPainted)
{
    setMode(true);
    get<QLineEdit>("edMandala_circle_template")->setText(QStringLiteral("1e400 5 1e30"));
    // 1e400 is beyond even a double and is dropped when the text is read. 1e30 fits a float and
    // stays in the list as 5 + 1e30, so it is the painting that has to pass over it.
    EXPECT_EQ(w->canvas().FMandala_Circle_Guides, (std::vector<float>{5, 1e30f + 5}));
    const TPointF c = centrePx();
    const QImage img = grab();
    // kPi / 12 is 15 degrees, midway between two spokes, and 15 px is the 5 mm circle.
    const QColor circle = best(img, c.x + 15.0 * std::cos(kPi / 12), c.y + 15.0 * std::sin(kPi / 12), grey);
    EXPECT_GE(grey(circle), 60);
}

// ---- the intersection buttons ------------------------------------------------------------------

namespace {

// Puts shapes straight into the active layer without the drawing tools. A nonzero mandala ID marks
// a shape as part of a mandala item, and 0 leaves it an ordinary one.
class MandalaButtons : public MandalaPanel {
protected:
    THW_Path* mandalaLine(TPointF a, TPointF b, int mandalaID)
    {
        THW_Path* p = line(a, b, w->hwState().FActiveLayer);
        p->setMandalaID(mandalaID);
        return p;
    }
    // Counts the recorded intersections and computes none: two lines that cross still give 0 until
    // their crossing has been added.
    int pointsOf(const THW_Path* p) { return int(w->hwState().getIntersectionsOfPath(p).size()); }
};

}  // namespace

TEST_F(MandalaButtons, RecalcAndClearTouchMandalaShapesOnlyWithoutAnUndoStep)
{
    // Two separate pairs: the mandala lines cross at (10, 10) and the ordinary ones at (100, 10),
    // with no crossing between the pairs.
    THW_Path* m1 = mandalaLine(P(0, 0), P(20, 20), 7);
    THW_Path* m2 = mandalaLine(P(0, 20), P(20, 0), 7);
    THW_Path* o1 = mandalaLine(P(100, 0), P(100, 20), 0);
    THW_Path* o2 = mandalaLine(P(90, 10), P(110, 10), 0);
    THWState& st = w->hwState();
    // Records the crossing of the ordinary pair only, so that the buttons have something they must
    // leave alone.
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), o2);
    ASSERT_EQ(pointsOf(o1), 1);
    ASSERT_EQ(pointsOf(m1), 0);
    const int undoBefore = undoCount();

    get("btnMandala_CalcIntersections")->click();
    EXPECT_EQ(pointsOf(m1), 1);
    EXPECT_EQ(pointsOf(m2), 1);
    EXPECT_EQ(pointsOf(o1), 1);
    // One record per crossing, counted for both of its paths. A total of 2 also shows that the
    // ordinary crossing was not entered a second time.
    EXPECT_EQ(st.Intersections().Count(), 2);
    EXPECT_EQ(undoCount(), undoBefore);

    get("btnMandala_ClearIntersections")->click();
    EXPECT_EQ(pointsOf(m1), 0);
    EXPECT_EQ(pointsOf(m2), 0);
    EXPECT_EQ(pointsOf(o1), 1);
    EXPECT_EQ(pointsOf(o2), 1);
    EXPECT_EQ(st.Intersections().Count(), 1);
    EXPECT_EQ(undoCount(), undoBefore);
}

TEST_F(MandalaButtons, CentreButtonLetsTheNextClickPlaceTheCentre)
{
    setMode(true);
    get("btnSetNewMandalaCenter")->click();
    EXPECT_TRUE(w->canvas().FIsMandalaCenterChangeMode);
    // The view is centred on the old centre at 3 px/mm; 30 px right is 10 mm.
    const TPointF c = w->view().realToScreenPt(w->canvas().FLastMandalaCenter);
    // Worked out before the click, while the view is known to be the one the pixel position was
    // taken from.
    const TPointF want = w->view().screenToRealXY(c.x + 30.0f, c.y);
    const QPoint p(int(c.x) + 30, int(c.y));
    QTest::mouseMove(w->pbox, p);
    QTest::mouseClick(w->pbox, Qt::LeftButton, Qt::NoModifier, p);
    EXPECT_FALSE(w->canvas().FIsMandalaCenterChangeMode);
    // Cutting the position to whole pixels loses less than 1 px, about 0.33 mm at this scale,
    // which the tolerance covers.
    EXPECT_NEAR(w->canvas().FLastMandalaCenter.x, want.x, 0.5);
    EXPECT_NEAR(w->canvas().FLastMandalaCenter.y, want.y, 0.5);
}
