/*
 * Tests the canvas rulers, the measuring ruler overlay and the scale bar, partly through the
 * geometry their layout functions return and partly through pixels painted into a QImage. The
 * layout tests build an input with a helper, call the layout function and compare ticks, labels or
 * end points with values worked out by hand. The paint tests fill a TRulerState, wrap a QPainter
 * in a TCanvas and inspect label boxes, ink or whole images; painting has to finish before pixels
 * are read. Near the end a second ruler painter, which measures each label anew, supplies the
 * reference images that paintRuler must match exactly.
 */
#include "ui/length_units.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/rulers.h"
#include "model/intersections.h"
#include "model/length_format.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include "canvas_test_shapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <iterator>

namespace {

TLengthFormatSettings mmSettings()
{
    return THW_Options().LengthFormatSettings();
}

// The unit mode has to be set before the settings are taken, or they would describe the default
// unit. The options object is local, so no test changes the units of another.
TLengthFormatSettings inchSettings()
{
    THW_Options o;
    o.SetUnitMode(umIN);
    return o.LengthFormatSettings();
}

// About 8 pixels per character, as a font of size 15 measures.
double roughWidth(const QString& s)
{
    // A fixed width per character keeps the expected label steps independent of the fonts
    // installed. "-10" counts as 24 px.
    return 8.0 * s.size();
}

// Builds the input of a horizontal ruler whose pixel position is millimetres * scale + offset. The
// scale must not be zero, because the visible range is found by dividing by it. Thickness keeps
// its default, and the tests compare tick lengths with kRulerThickness on that basis.
TRulerTickInput xRuler(double reference, double scale, double offset, int pixels, const TLengthFormatSettings& user)
{
    TRulerTickInput in;
    in.Reference = reference;
    in.Scale = scale;
    in.Offset = offset;
    in.PixelLength = pixels;
    // Inverts the mapping at both ends of the ruler: at 0.001 px/mm, offset 5 and 800 px the range
    // is -5000 to 795000 mm.
    in.VisibleStart = (0 - offset) / scale;
    in.VisibleEnd = (pixels - offset) / scale;
    in.Settings = rulerLabelSettings(user);
    // The tick is chosen from the user's own unit mode and the scale, as for the grid, so ruler
    // and grid steps agree.
    in.Tick = chooseGridTick(gridStepsMM(user.UnitMode == umIN), float(scale));
    return in;
}

// Returns the first tick within 0.001 px of the position, or null. The pointer leads into the
// caller's vector and is valid just as long as that vector lives.
const TRulerTick* tickAt(const std::vector<TRulerTick>& ticks, double pixel)
{
    for (const TRulerTick& t : ticks)
        if (std::fabs(t.Pixel - pixel) < 1e-3)
            return &t;
    return nullptr;
}

// Finer steps come in as the scale grows: at 10 px/mm a 1 mm tick is 10 px, at 40 px/mm a 0.5 mm
// tick is 20 px. At 0.5 px/mm the tick stays at 10 mm, although that is just 5 px. In inches a
// sixteenth is 15.875 px at 10 px/mm.
TEST(RulerTicks, StepFollowsTheScale)
{
    struct TCase {
        bool inches;
        float scale;
        double tick;
    } cases[] = {{false, 10, 1}, {false, 1, 10}, {false, 0.5f, 10}, {false, 40, 0.5}, {false, 200, 0.1},
                 {true, 10, 25.4 / 16}, {true, 0.5f, 25.4 / 4}};
    // The steps pass through float, hence a tolerance instead of an exact comparison.
    for (const TCase& c : cases)
        EXPECT_NEAR(chooseGridTick(gridStepsMM(c.inches), c.scale), c.tick, 1e-5) << c.scale << " " << c.inches;
}

TEST(RulerTicks, CountFromTheFirstClickedPoint)
{
    TRulerState st;
    st.HasClickedPoint = true;
    st.FirstClickedPoint = Pt(37.5, 12);
    st.SelectionCount = 2;  // a clicked point wins over the selection
    // Starts out true so that the check for false proves rulerReference writes the flag and
    // doesn't just leave it.
    bool band = true;
    double from = 0, to = 0;
    EXPECT_DOUBLE_EQ(rulerReference(st, false, band, from, to), 37.5);
    EXPECT_FALSE(band);
    // The vertical ruler takes the y of the same point.
    EXPECT_DOUBLE_EQ(rulerReference(st, true, band, from, to), 12.0);

    // With offset 0 and 10 px/mm the reference of 37.5 mm lies at 375 px, and each 1 mm tick is 10
    // px from the next.
    const auto ticks = layoutRulerTicks(xRuler(37.5, 10, 0, 700, mmSettings()), roughWidth);
    const TRulerTick* zero = tickAt(ticks, 375);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->Label, QStringLiteral("0"));
    EXPECT_TRUE(zero->Labelled);
    EXPECT_DOUBLE_EQ(zero->Length, kRulerThickness);
    for (const TRulerTick& t : ticks) {
        // Rounding near the reference must not give a negative zero. With ticks of whole
        // millimetres no proper label begins with "-0", while "-10" passes.
        EXPECT_FALSE(t.Label.startsWith(QStringLiteral("-0"))) << t.Label.toStdString();
        // Only labelled ticks carry their text.
        EXPECT_EQ(t.Label.isEmpty(), !t.Labelled) << t.Value;
    }
    // 100 px left of the reference is -10 mm: values count downwards on that side and keep their
    // sign.
    const TRulerTick* left = tickAt(ticks, 275);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Label, QStringLiteral("-10"));
    EXPECT_TRUE(left->Labelled);
    // 425 px is five ticks from the reference, halfway through a ten-tick division, and gets a
    // third of the thickness. The tick at 385 px, one step away, gets a fifth.
    const TRulerTick* mid = tickAt(ticks, 425);
    ASSERT_NE(mid, nullptr);
    EXPECT_DOUBLE_EQ(mid->Length, kRulerThickness / 3.0);
    EXPECT_DOUBLE_EQ(tickAt(ticks, 385)->Length, kRulerThickness / 5.0);
    // The first tick lies a whole number of major divisions before the
    // reference and at or before the visible start.
    EXPECT_LE(ticks.front().Pixel, 0.0);
    // A first tick at -25 px, for example, is 400 px before the reference, which leaves a
    // remainder of 0. Starting on a major division keeps the long, middle and short marks in step
    // with the reference.
    EXPECT_NEAR(std::fmod(375.0 - ticks.front().Pixel, 100.0), 0.0, 1e-6);
    EXPECT_LE(ticks.back().Pixel, 700.0);
    // With 10 px between ticks the last one that fits is at 695 px; a smaller value would mean the
    // ticks stop short of the end.
    EXPECT_GT(ticks.back().Pixel, 690.0);
}

// Labels step evenly from the reference: at 10 px/mm labels of two
// characters (16 px) need more than 21 px, so 1 and 2 mm are too close and
// they come every 5 mm; wider labels take 10 and then 50 mm.
TEST(RulerTicks, LabelsStepEvenlyByOneTwoOrFiveTimesAPowerOfTen)
{
    struct TCase {
        double labelWidth;  // px a character; < 0: 8 px a character
        double step;        // mm between labels
    } cases[] = {{-1, 5}, {60, 10}, {200, 50}, {1, 1}};
    // One millimetre is 10 px here, and a step must exceed the label width by more than 5 px. A 60
    // px label needs over 65 px, so 5 mm (50 px) fails and 10 mm fits. A 200 px label needs over
    // 205 px, so 20 mm just fails and 50 mm is next. A 1 px label fits at every tick.
    for (const TCase& c : cases) {
        const auto width = [&](const QString& s) { return c.labelWidth < 0 ? roughWidth(s) : c.labelWidth; };
        const TRulerTickInput in = xRuler(0, 10, 0, 700, mmSettings());
        const TRulerLabelStep step = chooseRulerLabelStep(in, width);
        EXPECT_DOUBLE_EQ(step.Step, c.step) << c.labelWidth;
        const auto ticks = layoutRulerTicks(in, width);
        std::vector<double> shown;
        // Collects the values of labelled ticks in ruler order, which the checks of even spacing
        // depend on.
        for (const TRulerTick& t : ticks)
            if (t.Labelled)
                shown.push_back(t.Value);
        ASSERT_GE(shown.size(), 2u) << c.labelWidth;
        // The reference is at the very start of the ruler. Ticks before it lie off the ruler and
        // carry no label, so the first shown value is 0.
        EXPECT_NEAR(shown.front(), 0.0, 1e-9) << c.labelWidth;
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i] - shown[i - 1], c.step, 1e-6) << c.labelWidth << " at " << shown[i];
    }
    // 100 px is 10 mm, a multiple of the 5 mm step, and 20 px is 2 mm, which is not. The vector is
    // a temporary that lives until the whole expression is evaluated, so the pointer from tickAt
    // must not be stored for later use.
    EXPECT_TRUE(tickAt(layoutRulerTicks(xRuler(0, 10, 0, 700, mmSettings()), roughWidth), 100)->Labelled);
    EXPECT_FALSE(tickAt(layoutRulerTicks(xRuler(0, 10, 0, 700, mmSettings()), roughWidth), 20)->Labelled);
}

// A step whose first measured label is too wide is ruled out without
// measuring its other labels: at 10 px/mm over 700 px the 1 and 2 mm steps
// cost one label each, the 5 mm step every label it draws.
TEST(RulerTicks, AStepRuledOutByOneLabelMeasuresNoOther)
{
    int measured = 0;
    // Counts each request for a width, which makes the cost of choosing a step visible to the
    // test.
    const auto width = [&](const QString& s) {
        ++measured;
        return roughWidth(s);
    };
    const TRulerTickInput in = xRuler(0, 10, 0, 700, mmSettings());
    const TRulerLabelStep step = chooseRulerLabelStep(in, width);
    EXPECT_DOUBLE_EQ(step.Step, 5.0);
    // Labels from one step before the visible start to one after its end.
    const int labelsOfTheStep = int(std::ceil(70.0 / 5.0)) + 3;
    // For the 5 mm step this is 14 + 3 = 17 labels, from -5 to 75 mm. The two extra allow one
    // rejected label each for the 1 and 2 mm steps; measuring those steps in full would add about
    // a hundred.
    EXPECT_LE(measured, labelsOfTheStep + 2);
    EXPECT_GE(measured, labelsOfTheStep);
}

TEST(RulerTicks, InchesInSixteenthsWithAFractionEveryFourthTick)
{
    // Each label is taken as 1 px wide, so width is not what spaces them out. A sixteenth is
    // 15.875 px here and would have room for a label, yet labels must still come at every fourth
    // tick.
    const auto ticks = layoutRulerTicks(xRuler(0, 10, 0, 700, inchSettings()), [](const QString&) { return 1.0; });
    ASSERT_GT(ticks.size(), 40u);
    // A quarter inch is 6.35 mm, or 63.5 px at this scale.
    const TRulerTick* quarter = tickAt(ticks, 25.4 / 4 * 10);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->Label, QStringLiteral("1/4"));
    EXPECT_TRUE(quarter->Labelled);
    EXPECT_DOUBLE_EQ(quarter->Length, kRulerThickness / 3.0);  // the middle mark of an 8-tick division
    // Half an inch is eight sixteenths, at 127 px. It closes a major division and so has the full
    // length.
    const TRulerTick* inch = tickAt(ticks, 25.4 / 2 * 10);
    ASSERT_NE(inch, nullptr);
    EXPECT_EQ(inch->Label, QStringLiteral("1/2"));
    EXPECT_DOUBLE_EQ(inch->Length, kRulerThickness);
    for (const TRulerTick& t : ticks) {
        // Turns the value back into a whole tick number; rounding absorbs the floating point error
        // of the division. Ticks left of 0 have negative numbers and are expected to be
        // unlabelled.
        const long long sixteenths = std::llround(t.Value / (25.4 / 16));
        if (t.Pixel >= 0.0)
            EXPECT_EQ(t.Labelled, sixteenths % 4 == 0) << t.Label.toStdString();
        else
            EXPECT_FALSE(t.Labelled) << t.Label.toStdString();  // off the ruler
    }
}

TEST(RulerTicks, WorkIsBoundedByThePixelsWhateverTheZoomOrCoordinates)
{
    // The cases pair ordinary views with extreme ones, where a count of ticks or a pixel position
    // could overflow or lose its precision.
    struct TCase {
        const char* name;
        double reference, scale, offset;
    } cases[] = {
        {"fitted kilometres", 0, 0.001, 5},
        {"start far off", 1e7, 0.001, 5},
        {"far off at the start scale", 1e7, 10, -1e8},
        {"near the float range", 3e38, 0.001, 0},
        {"tiny scale", 0, 1e-30, 0},
    };
    // Without thinning the first case would cover 800000 mm with 10 mm ticks: 80000 of them, a
    // hundredth of a pixel apart. Thinning has to keep neighbours at least 2 px apart.
    for (const TCase& c : cases) {
        const int pixels = 800;
        const auto in = xRuler(c.reference, c.scale, c.offset, pixels, mmSettings());
        const auto ticks = layoutRulerTicks(in, roughWidth);
        // These bounds hold for an empty result too; that the ruler is really covered is checked
        // with the fitted layout further down.
        EXPECT_LE(int(ticks.size()), pixels) << c.name;
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE(ticks[i].Pixel - ticks[i - 1].Pixel, 2.0 - 1e-6) << c.name;
        for (const TRulerTick& t : ticks)
            EXPECT_LE(t.Pixel, pixels + 1e-6) << c.name;
    }
    // At 0.001 px/mm the thinned ticks are whole multiples of a major division
    // and still reach across the ruler.
    const auto fitted = layoutRulerTicks(xRuler(0, 0.001, 5, 800, mmSettings()), roughWidth);
    // Two pixels are 2000 mm at this scale, so well over 50 ticks still fit across the 800 px.
    ASSERT_GT(fitted.size(), 50u);
    EXPECT_LT(fitted.front().Pixel, 5.0);
    EXPECT_GT(fitted.back().Pixel, 790.0);
    // 100 mm is a major division of ten 10 mm ticks. Thinning by whole divisions keeps the
    // remaining ticks on round values.
    for (const TRulerTick& t : fitted)
        EXPECT_NEAR(std::fmod(t.Value, 100.0), 0.0, 1e-6);
    // The offset of 5 px puts 0 mm there, and thinning must not drop the reference itself.
    const TRulerTick* origin = tickAt(fitted, 5);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->Label, QStringLiteral("0"));
}

// ---- the ruler painted ----------------------------------------------------------------------

QImage paintRulerImage(const TRulerState& st, bool vertical, int length)
{
    // The top ruler is as wide as the length and kRulerThickness high; for the left ruler the two
    // are swapped.
    const int w = vertical ? kRulerThickness : length, h = vertical ? length : kRulerThickness;
    QImage img(w, h, QImage::Format_ARGB32);
    // Magenta occurs in neither colour scheme, so a pixel the ruler leaves unpainted would stand
    // out.
    img.fill(0xFFFF00FFu);
    QPainter p(&img);
    TCanvas canvas(p, w, h);
    paintRuler(canvas, st, vertical);
    // Ends painting while the image still exists, since Qt needs a painter finished before its
    // device is destroyed.
    p.end();
    return img;
}

// The band is blue at 0.6 opacity. Over the grey 0x30 of the black scheme that gives about 172
// blue and 19 red and green, which passes, while the plain background with 48 in each channel does
// not.
bool isBlueish(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120;
}

TEST(RulerPaint, SelectionBandAndReferenceFromTheSelectionEdges)
{
    TRulerState st;
    st.View.FScale = Pt(10, 10);
    st.View.FOffset = Pt(0, 0);
    st.SelectionCount = 3;
    // At 10 px/mm the left and right edges, 20 and 45 mm, become 200 and 450 px on the top ruler.
    // The top and bottom edges, 5 and 30 mm, become 50 and 300 px on the left one. The reference
    // is the left or top edge.
    st.SelectedBoundary = TRectF(20, 5, 45, 30);
    bool band = false;
    double from = 0, to = 0;
    EXPECT_DOUBLE_EQ(rulerReference(st, false, band, from, to), 20.0);
    EXPECT_TRUE(band);
    EXPECT_DOUBLE_EQ(from, 200.0);
    EXPECT_DOUBLE_EQ(to, 450.0);
    EXPECT_DOUBLE_EQ(rulerReference(st, true, band, from, to), 5.0);
    EXPECT_DOUBLE_EQ(from, 50.0);
    EXPECT_DOUBLE_EQ(to, 300.0);

    // The mark is given in pixels, not millimetres: x is used by the top ruler and y by the left
    // one.
    st.CursorMark = Pt(600, 250);
    const QImage x = paintRulerImage(st, false, 700);
    EXPECT_TRUE(isBlueish(x.pixel(320, 20))) << std::hex << x.pixel(320, 20);
    EXPECT_FALSE(isBlueish(x.pixel(150, 20)));
    EXPECT_FALSE(isBlueish(x.pixel(320, 10)));  // the band lies 10 to 1 px from the inner edge
    // Background of the black scheme and the yellow cursor mark.
    EXPECT_EQ(x.pixel(650, 3), 0xFF303030u);
    // A major tick falls on the mark here, 40 mm from the reference, and is drawn over it in
    // partly opaque white. Yellow already has full red and green, so the tick raises just the
    // blue, which the mask leaves out.
    EXPECT_EQ(x.pixel(600, 12) & 0xFFFFFF00u, 0xFFFFFF00u);

    const QImage y = paintRulerImage(st, true, 400);
    // 150 px lies within the vertical band from 50 to 300 px, and 20 px lies above it.
    EXPECT_TRUE(isBlueish(y.pixel(20, 150)));
    EXPECT_FALSE(isBlueish(y.pixel(20, 20)));
    EXPECT_EQ(y.pixel(12, 250) & 0xFFFFFF00u, 0xFFFFFF00u);
}

TEST(RulerPaint, WhiteSchemeAndMajorTickAtTheReference)
{
    TRulerState st;
    st.BlackBackground = false;
    st.WhiteBGColor = 0xFFF0F0F0u;
    st.View.FScale = Pt(10, 10);
    st.View.FOffset = Pt(0, 0);
    st.HasClickedPoint = true;
    // 37.5 mm is 375 px, so the ticks stand at 365, 375, 385 and so on, not at multiples of ten.
    st.FirstClickedPoint = Pt(37.5, 0);
    // Off the image on both axes, so the yellow line crosses no pixel tested below.
    st.CursorMark = Pt(-50, -50);
    const QImage x = paintRulerImage(st, false, 700);
    // The background between two ticks, below the labels.
    EXPECT_EQ(x.pixel(380, 21), 0xFFF0F0F0u);
    // A full-length tick at 375 reaches the outer part; the one at 385 does not.
    EXPECT_NE(x.pixel(375, 22), 0xFFF0F0F0u);
    EXPECT_NE(x.pixel(375, 6), 0xFFF0F0F0u);
    EXPECT_EQ(x.pixel(386, 6), 0xFFF0F0F0u);
}

// The labels of both rulers as painted, at the start view and other scales,
// in millimetres and inches: no two label boxes overlap or come within 5 px,
// every label lies across the ruler inside it, and no label ink falls
// outside the label boxes (so what is drawn is what was laid out).
// The label step follows the font the ruler is painted in, also once labels
// were measured in another font.
TEST(RulerPaint, LabelStepFollowsThePaintersFontAfterAnotherWasUsed)
{
    TRulerState st;
    st.Settings = mmSettings();
    st.View.FScale = Pt(10, 10);
    st.View.FOffset = Pt(0, 0);
    st.CursorMark = Pt(-50, -50);
    const int length = 700;
    // Pairs a layout with the width of a sample label measured in the same font, so the test can
    // tell whether the font really made a difference.
    struct TLaidOut {
        TRulerPaintLayout layout;
        double labelWidth = 0.0;
    };
    // Lays out a top ruler with the given font on the painter, or with the painter's own font for
    // null. The image serves just as a device to measure on; its pixels are not read and so it is
    // not filled.
    auto layoutIn = [&](const QFont* font) {
        QImage img(length, kRulerThickness, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        if (font)
            p.setFont(*font);
        TCanvas canvas(p, length, kRulerThickness);
        TLaidOut out;
        out.layout = layoutRulerPaint(canvas, st, false);
        // The width of a text depends on the size set on the canvas, so 15, the size of the
        // labels, has to be set first.
        canvas.setFontSize(15.0f);
        out.labelWidth = canvas.textWidth(QStringLiteral("10"));
        return out;
    };
    auto labelledValues = [](const TRulerPaintLayout& l) {
        std::vector<double> v;
        for (const TRulerTick& t : l.Ticks)
            if (t.Labelled)
                v.push_back(t.Value);
        return v;
    };
    const TLaidOut plain = layoutIn(nullptr);
    QFont spaced;
    // Letter spacing widens the text without changing the family or the pixel size. Widths
    // remembered under those two alone would be wrong for this font.
    spaced.setLetterSpacing(QFont::PercentageSpacing, 400.0);
    const TLaidOut wide = layoutIn(&spaced);
    // The same layout as the first, made after the wide font was used, to show that nothing from
    // that font lingers.
    const TLaidOut plainAgain = layoutIn(nullptr);
    // If the spacing had no effect on this platform the comparisons below would prove nothing, so
    // the test stops here.
    ASSERT_GT(wide.labelWidth, 2.0 * plain.labelWidth);

    const std::vector<double> plainValues = labelledValues(plain.layout);
    const std::vector<double> wideValues = labelledValues(wide.layout);
    ASSERT_GE(plainValues.size(), 2u);
    ASSERT_GE(wideValues.size(), 2u);
    // Labels are evenly spaced, so the first two give the step. Wider text must lead to a larger
    // one.
    EXPECT_GT(wideValues[1] - wideValues[0], plainValues[1] - plainValues[0]);
    std::vector<TRectF> boxes;
    for (size_t i = 0; i < wide.layout.Ticks.size(); ++i)
        if (wide.layout.Ticks[i].Labelled)
            boxes.push_back(wide.layout.LabelBoxes[i]);
    // Checks the gaps between label boxes in the wide font, which would be too small if the step
    // had been chosen from plain widths.
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GT(boxes[i].Left - boxes[i - 1].Right, 5.0f);
    // An exact comparison is right here: equal input in an equal font must give identical values.
    EXPECT_EQ(labelledValues(plainAgain.layout), plainValues);
}

TEST(RulerPaint, LabelsNeverOverlapAtAnyScale)
{
    const int length = 700;
    const float scales[] = {TViewTransform().FScale.x, 0.1f, 0.25f, 0.3f, 0.5f, 1.0f, 2.0f, 3.3f, 10.0f, 40.0f, 200.0f};
    for (const bool inches : {false, true}) {
        for (const bool vertical : {false, true}) {
            for (const float scale : scales) {
                TRulerState st;
                st.Settings = inches ? inchSettings() : mmSettings();
                st.View.FScale = Pt(scale, scale);
                st.View.FOffset = Pt(0, 0);
                st.CursorMark = Pt(-50, -50);
                // The exact comparison works because both sides are the same float literal. The
                // reference, 137.5 mm, lies at about 454 px of 700, so labels run to both sides of
                // it.
                if (scale == 3.3f) {  // labels counting down to a reference inside
                    st.HasClickedPoint = true;
                    st.FirstClickedPoint = Pt(137.5, 137.5);
                }
                const std::string name = std::string(inches ? "in " : "mm ") + (vertical ? "y " : "x ") +
                                         std::to_string(scale);
                const int w = vertical ? kRulerThickness : length, h = vertical ? length : kRulerThickness;
                QImage img(w, h, QImage::Format_ARGB32);
                img.fill(0xFFFF00FFu);
                QPainter p(&img);
                TCanvas canvas(p, w, h);
                // Layout and painting share one canvas and therefore one font, so these boxes are
                // the ones the painted labels are held against.
                const TRulerPaintLayout l = layoutRulerPaint(canvas, st, vertical);
                paintRuler(canvas, st, vertical);
                p.end();

                // LabelBoxes is indexed like Ticks. Boxes of ticks without a label are left out,
                // since nothing is drawn in them.
                std::vector<TRectF> boxes;
                for (size_t i = 0; i < l.Ticks.size(); ++i)
                    if (l.Ticks[i].Labelled)
                        boxes.push_back(l.LabelBoxes[i]);
                ASSERT_GE(boxes.size(), 2u) << name;
                for (size_t i = 1; i < boxes.size(); ++i) {
                    // The gap is measured along the ruler. Labels on the left ruler are turned, so
                    // their length runs from Top to Bottom.
                    const double gap = vertical ? boxes[i].Top - boxes[i - 1].Bottom : boxes[i].Left - boxes[i - 1].Right;
                    EXPECT_GT(gap, 5.0) << name << " " << l.Ticks.size();
                }
                // Across the ruler a label has to fit within its thickness, or its glyphs would be
                // cut off at the edge of the image.
                for (const TRectF& b : boxes) {
                    EXPECT_GE(vertical ? b.Left : b.Top, 0.0f) << name;
                    EXPECT_LE(vertical ? b.Right : b.Bottom, float(kRulerThickness)) << name;
                }

                // Label ink: bright white, brighter than the 0.4-opacity ticks.
                int inside = 0, outside = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const QRgb c = img.pixel(x, y);
                        // White at 0.4 opacity over the grey 0x30 gives about 131 in each channel,
                        // so ticks stay well below 200. Faint edges of glyphs are skipped too.
                        if (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200)
                            continue;
                        bool in = false;
                        // Tests the centre of the pixel and allows one pixel around each box for
                        // smoothed edges that spill over.
                        for (const TRectF& b : boxes)
                            in = in || (x + 0.5 >= b.Left - 1 && x + 0.5 <= b.Right + 1 && y + 0.5 >= b.Top - 1 &&
                                        y + 0.5 <= b.Bottom + 1);
                        (in ? inside : outside) += 1;
                    }
                EXPECT_EQ(outside, 0) << name;
                // Asks for more than 10 bright pixels per label on average. Without it a ruler
                // that drew no labels would pass the check for ink outside the boxes.
                EXPECT_GT(inside, 20 * int(boxes.size()) / 2) << name;
            }
        }
    }
}

// The steps a label may take (mm), smallest first: whole millimetres as 1, 2,
// 5 x 10^n; inches as 1/64 .. 1/2 inch, then 1, 2, 5 x 10^n inches.
std::vector<double> allowedLabelSteps(bool inches)
{
    // The ascending order matters: the caller treats whatever stands before the step it found as a
    // smaller candidate.
    std::vector<double> steps;
    const double unit = inches ? 25.4 : 1.0;
    if (inches)
        for (int k = 6; k >= 1; --k)
            steps.push_back(unit / double(1 << k));
    // Nine powers of ten, 1 to 1e8, give 27 steps: 1, 2, 5, 10, 20, 50 and so on up to 5e8 units.
    // In inches each is multiplied by 25.4.
    for (double p = 1.0; p < 1e9; p *= 10.0)
        for (const double m : {1.0, 2.0, 5.0})
            steps.push_back(m * p * unit);
    return steps;
}

// Over a table of zooms, in millimetres and inches, on both rulers as
// painted: the labels count from the reference in one even step from the
// allowed ones, no two come within 5 px, and no smaller allowed step on the
// drawn ticks would have kept them apart.
TEST(RulerPaint, LabelsReadEvenlyAtEveryScale)
{
    const int length = 900;
    const float scales[] = {0.5f,  0.6f,  0.8f,  1.0f,  1.3f,  1.7f,  2.0f,  2.6f,  3.3f,  4.0f,   5.0f,   6.5f,
                            8.0f,  10.0f, 11.8f, 14.0f, 17.0f, 21.0f, 27.0f, 33.0f, 40.0f, 55.0f, 70.0f, 90.0f,
                            110.0f, 130.0f, 160.0f, 200.0f};
    for (const bool inches : {false, true}) {
        for (const bool vertical : {false, true}) {
            for (const float scale : scales) {
                TRulerState st;
                st.Settings = inches ? inchSettings() : mmSettings();
                st.View.FScale = Pt(scale, scale);
                // Puts 0 mm at 37 px on the top ruler and 41 px on the left one, so a stretch of
                // negative values is visible too.
                st.View.FOffset = Pt(37, 41);
                st.CursorMark = Pt(-50, -50);
                const std::string name = std::string(inches ? "in " : "mm ") + (vertical ? "y " : "x ") +
                                         std::to_string(scale);
                const int w = vertical ? kRulerThickness : length, h = vertical ? length : kRulerThickness;
                QImage img(w, h, QImage::Format_ARGB32);
                QPainter p(&img);
                TCanvas canvas(p, w, h);
                const TRulerPaintLayout l = layoutRulerPaint(canvas, st, vertical);
                std::vector<double> values;
                std::vector<TRectF> boxes;
                for (size_t i = 0; i < l.Ticks.size(); ++i)
                    if (l.Ticks[i].Labelled) {
                        values.push_back(l.Ticks[i].Value);
                        boxes.push_back(l.LabelBoxes[i]);
                    }
                ASSERT_GE(values.size(), 2u) << name;
                // The first two labels set the step that the rest are held to, which is why at
                // least two are required.
                const double step = values[1] - values[0];
                const std::vector<double> allowed = allowedLabelSteps(inches);
                // The tolerance is relative because the steps range from 1/64 inch to hundreds of
                // millions of units.
                const auto at = std::find_if(allowed.begin(), allowed.end(),
                                             [&](double a) { return std::fabs(a - step) < 1e-4 * a; });
                ASSERT_NE(at, allowed.end()) << name << " step " << step;
                for (size_t i = 0; i < values.size(); ++i) {
                    // std::remainder gives the signed distance to the nearest multiple, so a value
                    // a hair below a multiple counts as close. With fmod it would come out as
                    // nearly a whole step.
                    EXPECT_NEAR(std::remainder(values[i], step), 0.0, 1e-4 * step) << name << " " << values[i];
                    if (i > 0) {
                        EXPECT_NEAR(values[i] - values[i - 1], step, 1e-4 * step) << name;
                        const double gap =
                            vertical ? boxes[i].Top - boxes[i - 1].Bottom : boxes[i].Left - boxes[i - 1].Right;
                        EXPECT_GT(gap, 5.0) << name;
                    }
                }
                // Each smaller allowed step on the drawn ticks would bring the
                // widest of its labels (over the ruler and a step beyond
                // either end) within 5 px of the next.
                canvas.setFontSize(15.0f);
                const TLengthFormatSettings labels = rulerLabelSettings(st.Settings);
                // Rebuilds the text a label at v would have, so that steps which were not chosen
                // can be measured as well. Adding 0.0 turns a negative zero into a plain one, the
                // first ".0" is cut, so "10.0" becomes "10", and a value that rounds to "-0" reads
                // "0".
                auto labelText = [&](double v) {
                    QString t = formatLength(v + 0.0, labels, false);
                    const int dot = t.indexOf(QStringLiteral(".0"));
                    if (dot >= 0)
                        t.remove(dot, 2);
                    return t == QStringLiteral("-0") ? QStringLiteral("0") : t;
                };
                // The visible range comes from the two corners of the image mapped back to
                // millimetres, and the vertical ruler uses their y.
                const TPointF a = st.View.screenToRealExact(Pt(0, 0));
                const TPointF b = st.View.screenToRealExact(Pt(w, h));
                const double from = vertical ? a.y : a.x, to = vertical ? b.y : b.x;
                // When zoomed out the drawn ticks may be thinned and thus wider apart than the
                // tick in the layout, so their real distance is used if there are two.
                const double drawnTick = l.Ticks.size() > 1 ? l.Ticks[1].Value - l.Ticks[0].Value : l.Tick;
                // Goes through the steps smaller than the one found. Each must have been unusable,
                // which makes the chosen step the smallest that works.
                for (auto s = allowed.begin(); s != at; ++s) {
                    const double ticks = *s / drawnTick;
                    // A step qualifies if it is a whole number of drawn ticks, since a label needs
                    // a tick to stand on.
                    bool onTicks = std::fabs(ticks - std::round(ticks)) < 1e-4 * ticks && std::round(ticks) >= 1;
                    // In inches the step must also be a multiple of the small tick interval. With
                    // a sixteenth as the tick and an interval of 4, an eighth is two ticks and
                    // drops out, while a quarter stays.
                    if (inches)
                        onTicks = onTicks && std::llround(*s / l.Tick) % st.Settings.SmallTickInterval == 0;
                    if (!onTicks)
                        continue;
                    // Labels with a blank inside ("1 1/8") need the blank on
                    // top of the 5 px.
                    double widest = 0.0, least = 5.0;
                    // Runs past both ends of the ruler because a label just off the edge may be
                    // the widest, for instance one with another digit or a minus sign.
                    for (double k = std::floor(from / *s) - 2; k <= std::ceil(to / *s) + 2; k += 1.0) {
                        const QString text = labelText(k * *s);
                        widest = std::max(widest, double(canvas.textWidth(text)));
                        if (text.contains(QLatin1Char(' ')))
                            least = std::max(least, 5.0 + double(canvas.textWidth(QStringLiteral(" "))));
                    }
                    // Neighbouring labels are centred on their ticks, so two of the widest have
                    // step * scale - widest pixels between them. At 10 px/mm a 2 mm step is 20 px,
                    // and a 16 px label would leave 4, less than the 5 required.
                    EXPECT_LE(*s * scale, widest + least + 1e-4) << name << " could step " << *s;
                }
                p.end();
            }
        }
    }
}

// ---- measuring ruler -------------------------------------------------------------------------

TRulerOverlayInput overlayAt(TPointF start, TPointF cursor, bool shift)
{
    // At 1 px/mm with an offset of 100, a point in millimetres appears 100 px further right and
    // down: (10, 200) is drawn at (110, 300). Lengths in millimetres and pixels are thus equal in
    // the tests that keep this view.
    TRulerOverlayInput in;
    in.View.FScale = Pt(1, 1);
    in.View.FOffset = Pt(100, 100);
    in.AreaWidth = 800;
    in.AreaHeight = 600;
    in.Start = start;
    in.SnappedCursor = cursor;
    in.Shift = shift;
    in.Tick = 10.0f;
    return in;
}

TEST(RulerOverlay, AngleLengthAndShiftConstraint)
{
    // Start and cursor coincide, so there is no direction to measure. The ruler then points to 270
    // degrees, which is upwards because y grows downwards, and has its least length of 150.
    const auto onStart = layoutRulerOverlay(overlayAt(Pt(10, 200), Pt(10, 200), false));
    EXPECT_DOUBLE_EQ(onStart.AngleDeg, 270.0);
    EXPECT_DOUBLE_EQ(onStart.RulerLength, 150.0);
    EXPECT_DOUBLE_EQ(onStart.Distance, 0.0);
    // Pointing straight up: ticks from (110, 300) upwards every 10 px.
    ASSERT_EQ(onStart.Ticks.size(), 16u);
    // 150 mm at 10 mm a tick makes 15 steps and so 16 ticks, counting the one on the start itself.
    EXPECT_NEAR(onStart.Ticks[0].first.x, 110, 1e-4);
    EXPECT_NEAR(onStart.Ticks[0].first.y, 300, 1e-4);
    EXPECT_NEAR(onStart.Ticks[15].first.y, 150, 1e-3);
    // Near the top edge the ticks past it are not built: from (110, 110)
    // the ruler would reach -40, the area (grown by the longest tick) ends at -6.
    const auto nearTop = layoutRulerOverlay(overlayAt(Pt(10, 10), Pt(10, 10), false));
    // Ticks run from 110 down to 0 in steps of 10, which is 12; the next, at -10, would be past
    // the limit of -6.
    ASSERT_EQ(nearTop.Ticks.size(), 12u);
    EXPECT_NEAR(nearTop.Ticks[11].first.y, 0, 1e-3);
    // Major ticks 6 mm long, middle ones 3, others 1.5 (tick 10 mm here: every 10th and 5th).
    auto len = [](const std::pair<TPointF, TPointF>& t) { return calcDistance(t.first, t.second); };
    EXPECT_NEAR(len(onStart.Ticks[0]), 6.0, 1e-4);
    EXPECT_NEAR(len(onStart.Ticks[5]), 3.0, 1e-4);
    EXPECT_NEAR(len(onStart.Ticks[1]), 1.5, 1e-4);

    // With Shift the larger of the two distances decides the axis. For (30, 4) the end keeps the
    // start's y, and for (3, -40) it keeps the start's x. Angle and distance are taken to the
    // constrained end, hence 30 and not the slightly longer distance to the cursor.
    const auto flat = layoutRulerOverlay(overlayAt(Pt(0, 0), Pt(30, 4), true));
    EXPECT_TRUE(flat.End.exactlyEquals(Pt(30, 0)));
    EXPECT_DOUBLE_EQ(flat.AngleDeg, 0.0);
    EXPECT_DOUBLE_EQ(flat.Distance, 30.0);
    const auto upright = layoutRulerOverlay(overlayAt(Pt(0, 0), Pt(3, -40), true));
    EXPECT_TRUE(upright.End.exactlyEquals(Pt(0, -40)));
    EXPECT_DOUBLE_EQ(upright.AngleDeg, 270.0);
    // Without Shift the sticky point wins over the cursor.
    auto in = overlayAt(Pt(0, 0), Pt(30, 4), false);
    // The flag marks the point as valid, so both are set. The point lies straight below the start
    // and gives 90 degrees, whereas the cursor would give a shallow angle.
    in.HasSticky = true;
    in.StickyPoint = Pt(0, 20);
    const auto sticky = layoutRulerOverlay(in);
    EXPECT_TRUE(sticky.End.exactlyEquals(Pt(0, 20)));
    EXPECT_DOUBLE_EQ(sticky.AngleDeg, 90.0);
    // Longer than 150: the next multiple of 10 above.
    EXPECT_DOUBLE_EQ(layoutRulerOverlay(overlayAt(Pt(0, 0), Pt(163, 0), false)).RulerLength, 170.0);
    // An exact multiple still moves on to the next: 170 gives 180, so the ruler reaches beyond the
    // measured point.
    EXPECT_DOUBLE_EQ(layoutRulerOverlay(overlayAt(Pt(0, 0), Pt(170, 0), false)).RulerLength, 180.0);
}

TEST(RulerOverlay, OnlyTicksInsideTheAreaAreBuilt)
{
    // Start ten thousand kilometres off, ruler pointing across the area.
    auto far = overlayAt(Pt(-1e7, 50), Pt(1e7, 50), false);
    // The ruler is 2e7 mm long, which would be two million ticks of 10 mm. What gets built must
    // depend on the area, not on that length.
    const auto g = layoutRulerOverlay(far);
    EXPECT_LE(g.Ticks.size(), 81u);  // 800 px at 10 px a tick, plus one
    EXPECT_GT(g.Ticks.size(), 70u);
    for (const auto& t : g.Ticks) {
        // The area is 800 px wide and is grown by the longest tick, 6 px at this scale, on either
        // side.
        EXPECT_GE(t.first.x, -6.0);
        EXPECT_LE(t.first.x, 806.0);
    }
    // A fitted view of kilometres: ticks thinned to at least two pixels apart.
    auto fitted = overlayAt(Pt(0, 0), Pt(5e5, 0), false);
    // A 10 mm tick is a hundredth of a pixel here, so at least 200 of them have to be merged into
    // one step. 800 px at 2 px a tick gives the bound of 400.
    fitted.View.FScale = Pt(0.001, 0.001);
    const auto f = layoutRulerOverlay(fitted);
    EXPECT_LE(f.Ticks.size(), 400u);
    for (size_t i = 1; i < f.Ticks.size(); ++i)
        EXPECT_GE(f.Ticks[i].first.x - f.Ticks[i - 1].first.x, 2.0 - 1e-4);
    // Coordinates near the float range: nothing to draw, and no hang.
    const auto huge = layoutRulerOverlay(overlayAt(Pt(3e38f, 3e38f), Pt(-3e38f, 3e38f), false));
    // The ends are 6e38 apart in x, which is beyond the float range of about 3.4e38, so the
    // difference overflows when computed in float.
    EXPECT_TRUE(huge.Ticks.empty());
    // A ruler wholly outside the area builds no ticks.
    EXPECT_TRUE(layoutRulerOverlay(overlayAt(Pt(5000, 5000), Pt(5100, 5000), false)).Ticks.empty());
}

TEST(RulerOverlay, RouteLengthOverJoinedLines)
{
    TShapeList doc;
    // Two lines that meet at (30, 0) make a route of 30 + 40 = 70 mm, while the straight distance
    // between its ends is 50 mm. The two texts can therefore not be confused.
    addLine(doc, Pt(0, 0), Pt(30, 0));
    addLine(doc, Pt(30, 0), Pt(30, 40));
    TIntersections icts;
    // The intersections are built after the lines are added and before a network uses them, since
    // they describe the shapes present at that moment.
    rebuildIntersections(doc, icts);

    TRulerOverlayPaint p;
    p.Geometry = overlayAt(Pt(0, 0), Pt(30, 40), false);
    p.Geometry.View.FScale = Pt(4, 4);
    p.Geometry.View.FOffset = Pt(20, 20);
    p.Geometry.AreaWidth = 300;
    p.Geometry.AreaHeight = 250;
    p.MousePos = p.Geometry.View.realToScreenPt(Pt(30, 40));
    // Shapes and intersections are passed as pointers, so doc and icts must outlive the paint
    // data.
    p.Shapes = &doc.shapes();
    p.Intersections = &icts;
    p.Settings = mmSettings();
    // Stands in for the translation table. It knows the one key the text needs and returns an
    // empty string for others.
    p.Translate = [](const QString& key) { return key == QStringLiteral("TotalLen") ? QStringLiteral("Total Len=") : QString(); };

    TVertexNetwork net(doc.shapes(), &icts);
    // The route has to be connected before routeLengthText is asked for its length.
    net.dpConnect(Pt(0, 0), Pt(30, 40));
    EXPECT_EQ(routeLengthText(net, p.Settings, p.Translate), QStringLiteral("(Total Len=70.00 mm)"));
    EXPECT_EQ(formatLength(layoutRulerOverlay(p.Geometry).Distance, p.Settings, true), QStringLiteral("50.00 mm"));
    // Not joined: no route text.
    TVertexNetwork lone(doc.shapes(), &icts);
    // (200, 200) lies on neither line, so there is no path to it.
    lone.dpConnect(Pt(0, 0), Pt(200, 200));
    EXPECT_TRUE(routeLengthText(lone, p.Settings, p.Translate).isEmpty());

    QImage img(300, 250, QImage::Format_ARGB32);
    img.fill(0xFF000000u);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        drawRulerOverlay(canvas, p, strokeDefsFor(true));
    }
    // QColor::rgb() returns the colour with full alpha, as the opaque image holds it, so the
    // pixels can be compared directly.
    const QRgb route = toQColor(strokeDefsFor(true).RulerPathColor).rgb();
    // The middle of the first line is drawn at (80, 20) and that of the second at (140, 100). Both
    // are away from the straight ruler between (20, 20) and (140, 180), so the colour found there
    // is that of the route.
    const TPointF onFirst = p.Geometry.View.realToScreenPt(Pt(15, 0));
    const TPointF onSecond = p.Geometry.View.realToScreenPt(Pt(30, 20));
    EXPECT_EQ(img.pixel(int(onFirst.x), int(onFirst.y)), route);
    EXPECT_EQ(img.pixel(int(onSecond.x), int(onSecond.y)), route);
}

// ---- scale bar --------------------------------------------------------------------------------

TEST(ScaleBar, LengthPlaceAndLabel)
{
    struct TCase {
        float scale;
        bool inches;
        QString label;
        double pixels;
    } cases[] = {
        {10, false, QStringLiteral("10 mm"), 100},
        {40, false, QStringLiteral("2.5 mm"), 100},
        {200, false, QStringLiteral("0.5 mm"), 100},
        {1, false, QStringLiteral("100 mm"), 100},
        // 0.5 px/mm keeps the 10 mm tick: 100 mm are 50 px, the first of
        // 200, 100 ... at most a quarter of 702 px.
        {0.5f, false, QStringLiteral("100 mm"), 50},
    };
    // A quarter of 702 px is 175.5 px. At 40 px/mm the tick is 0.5 mm, and ten ticks would take
    // 200 px, so five are used: 2.5 mm and 100 px. At 10 px/mm ten ticks of 1 mm take 100 px and
    // fit.
    for (const TCase& c : cases) {
        TViewTransform v;
        v.FScale = TPointF(c.scale, c.scale);
        v.FOffset = Pt(0, 0);
        const float tick = chooseGridTick(gridStepsMM(c.inches), c.scale);
        const TScaleBarLayout l = layoutScaleBar(v, 702, tick, mmSettings());
        EXPECT_EQ(l.Label, c.label) << c.scale;
        EXPECT_NEAR(l.P2.x - l.P1.x, c.pixels, 0.01) << c.scale;
        // The right end stays 10 px inside the 702 px width whatever the length, so the bar grows
        // to the left.
        EXPECT_NEAR(l.P2.x, 692, 0.01) << c.scale;
        EXPECT_FLOAT_EQ(l.P1.y, 10.0f);
        EXPECT_FLOAT_EQ(l.P2.y, 10.0f);
    }
    TViewTransform v;
    v.FScale = Pt(10, 10);
    v.FOffset = Pt(-5000, 3000);  // the bar measures the same wherever the view is
    const TScaleBarLayout l = layoutScaleBar(v, 702, 1.0f, mmSettings());
    EXPECT_EQ(l.Label, QStringLiteral("10 mm"));
    // 692 - 100 = 592: the large view offset has no influence on the place.
    EXPECT_NEAR(l.P1.x, 592, 0.01);
    // Inches: eighths of the tick halved (8, 4, 2 ...), written in the user's format.
    const float inchTick = chooseGridTick(gridStepsMM(true), 10.0f);
    const TScaleBarLayout in = layoutScaleBar(v, 702, inchTick, inchSettings());
    // Eight sixteenths are 12.7 mm, or 127 px at this scale. That is below the limit of 175.5 px,
    // so no halving is needed.
    EXPECT_NEAR(in.LengthMm, 25.4 / 2, 1e-4);
    EXPECT_TRUE(in.Label.startsWith(QStringLiteral("1/2 in"))) << in.Label.toStdString();
}

TEST(ScaleBar, Painted)
{
    QImage img(702, 200, QImage::Format_ARGB32);
    img.fill(0xFF000000u);
    {
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        TScaleBarPaint p;
        p.View.FScale = Pt(10, 10);
        p.GridTick = 1.0f;
        p.Settings = mmSettings();
        p.Color = 0xFFFFA500u;
        p.Thickness = 1.0f;
        drawScaleBar(canvas, p);
    }
    // Accepts a range around 255, 165, 0 because smoothing may blend the thin line with the black
    // background.
    auto orange = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 120 && qGreen(c) < 200 && qBlue(c) < 60; };
    EXPECT_TRUE(orange(img.pixel(640, 10)));  // the bar
    // The end marks cross the bar at y 10; these two pixels test the left one 4 px above it and
    // the right one 4 px below it.
    EXPECT_TRUE(orange(img.pixel(592, 6)));   // its end marks
    EXPECT_TRUE(orange(img.pixel(692, 14)));
    EXPECT_FALSE(orange(img.pixel(560, 10)));
    // Drawing the bar must leave the rest of the canvas as it was, as it is laid over a finished
    // picture.
    EXPECT_EQ(img.pixel(300, 100), 0xFF000000u);
}

// Panels over the top right corner push the bar down below them, 3 px clear
// of the lowest one it would touch; a panel elsewhere leaves it alone.
TEST(ScaleBar, MovesBelowThePanelsItWouldTouch)
{
    TViewTransform v;
    v.FScale = Pt(10, 10);
    v.FOffset = Pt(0, 0);
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // touching.
    auto touches = [](const TRectF& a, const TRectF& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    // The bar's box normally starts at y 3. The tutorial panel ends at 46, which moves it to 49,
    // but there it would hit the demo panel from 50 to 87, so it goes on to 90. The left panel
    // ends at x 300, short of the bar at 592, and the last one begins far below.
    const TRectF tutorial(58, 5, 697, 46), demo(58, 50, 697, 87), left(0, 0, 300, 400), below(400, 200, 702, 260);
    struct TCase {
        const char* name;
        std::vector<TRectF> panels;
        float boxTop;
    } cases[] = {
        {"none", {}, 3.0f},
        {"tutorial", {tutorial}, 49.0f},
        {"tutorial and demo", {tutorial, demo}, 90.0f},
        {"demo listed first", {demo, tutorial}, 90.0f},
        {"a panel at the left", {left}, 3.0f},
        {"a panel further down", {below}, 3.0f},
    };
    // The layout without panels is the yardstick: panels may change the height of the bar, but not
    // its x positions or its label.
    const TScaleBarLayout free = layoutScaleBar(v, 702, 1.0f, mmSettings());
    for (const TCase& c : cases) {
        const TScaleBarLayout l = layoutScaleBar(v, 702, 1.0f, mmSettings(), c.panels);
        EXPECT_FLOAT_EQ(l.Box().Top, c.boxTop) << c.name;
        // The line of the bar lies 7 px below the top of its box, which gives the usual y of 10
        // when the box starts at 3.
        EXPECT_FLOAT_EQ(l.P1.y, c.boxTop + 7.0f) << c.name;
        EXPECT_FLOAT_EQ(l.P2.y, l.P1.y) << c.name;
        EXPECT_FLOAT_EQ(l.P1.x, free.P1.x) << c.name;
        EXPECT_FLOAT_EQ(l.P2.x, free.P2.x) << c.name;
        EXPECT_EQ(l.Label, free.Label) << c.name;
        for (const TRectF& r : c.panels)
            EXPECT_FALSE(touches(l.Box(), r)) << c.name;
    }
}

// The measuring ruler's texts go right of the cursor, or left of it near the
// right edge, and are moved up or in so that they lie whole in the area.
TEST(RulerOverlay, TextsStayInsideTheArea)
{
    // These are text sizes as width and height. The default point stands for no route text, and a
    // route counts as present when its width is above 0.
    const TPointF dist(150, 35), route(240, 30), none;
    // Texts start 20 px right of the cursor, or end 20 px left of it if the wider one would not
    // fit: 750 - 20 - 240 = 490 with a route, 750 - 20 - 150 = 580 without. The route starts 40 px
    // lower and is 30 px high, so the pair needs 70 px and moves up to 600 - 70 = 530. In the
    // narrow area both positions would be negative and are held at 0.
    struct TCase {
        const char* name;
        TPointF mouse;
        TPointF route;
        int w, h;
        TPointF distanceAt;
    } cases[] = {
        {"room all round", Pt(100, 100), route, 800, 600, Pt(120, 100)},
        {"near the right edge", Pt(750, 100), route, 800, 600, Pt(490, 100)},
        {"near the right edge, no route", Pt(750, 100), none, 800, 600, Pt(580, 100)},
        {"near the bottom", Pt(100, 590), none, 800, 600, Pt(120, 565)},
        {"near the bottom with a route", Pt(100, 590), route, 800, 600, Pt(120, 530)},
        {"bottom right corner", Pt(799, 599), route, 800, 600, Pt(539, 530)},
        {"an area narrower than the text", Pt(50, 10), none, 100, 30, Pt(0, 0)},
    };
    for (const TCase& c : cases) {
        const TRulerOverlayTextPlace p = placeRulerOverlayTexts(c.mouse, dist, c.route, c.w, c.h);
        EXPECT_FLOAT_EQ(p.Distance.x, c.distanceAt.x) << c.name;
        EXPECT_FLOAT_EQ(p.Distance.y, c.distanceAt.y) << c.name;
        EXPECT_FLOAT_EQ(p.Route.x, p.Distance.x) << c.name;
        EXPECT_FLOAT_EQ(p.Route.y, p.Distance.y + 40.0f) << c.name;
        // The far edges are checked just where the area can hold the wider text of 240 px; in the
        // 100 px area that is impossible.
        if (c.w >= 240) {
            EXPECT_LE(p.Distance.x + dist.x, c.w) << c.name;
            EXPECT_LE(p.Distance.y + dist.y, c.h) << c.name;
            if (c.route.x > 0) {
                EXPECT_LE(p.Route.x + route.x, c.w) << c.name;
                EXPECT_LE(p.Route.y + route.y, c.h) << c.name;
            }
        }
    }
}

}  // namespace

namespace {

// ---- the rulers as they were painted before labels were drawn from their layout ----
// Every label measured again to be drawn, and every turned label laid out as
// glyph outlines on every paint.

TRectF oracleLabelRect(TCanvas& canvas, const TPointF& pt, const QString& text, bool vertical)
{
    // The canvas measures in its current font size, so the size is set again before each
    // measurement.
    canvas.setFontSize(15.0f);
    const float w = canvas.textWidth(text);
    const float h = canvas.textHeight(text);
    // For the left ruler the text is turned: its width runs down the ruler, centred on pt.y, and
    // its height goes across. On the top ruler a 16 px text at x 100 runs from 92 to 108.
    if (vertical) {
        TRectF r(pt.x, pt.y, pt.x + h, pt.y + w);
        r.Offset(0.0f, -w / 2.0f);
        return r;
    }
    TRectF r(pt.x, pt.y, pt.x + w, pt.y + h);
    r.Offset(-w / 2.0f, 0.0f);
    return r;
}

// Draws a label in the box that oracleLabelRect gives. Upright text goes straight through
// fillText, while turned text is laid out as glyph outlines at the origin and then moved and
// rotated into the box.
void oracleDrawLabel(TCanvas& canvas, const TPointF& pt, const QString& text, bool vertical)
{
    const TRectF r = oracleLabelRect(canvas, pt, text, vertical);
    if (!vertical) {
        canvas.fillText(r, text, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
        return;
    }
    // Starts from the painter's font to keep its family, weight and spacing, and sets the same 15
    // px size that the box was measured with.
    QFont font = canvas.painter().font();
    font.setPixelSize(15);
    const QFontMetricsF fm(font);
    // Width and height of the box are swapped back, because the glyphs are first laid out
    // unturned.
    const double w = r.Height(), h = r.Width();
    const double tw = fm.horizontalAdvance(text);
    QPainterPath glyphs;
    // addText takes the baseline, not the top, so the ascent is added after the line has been
    // centred in height.
    glyphs.addText(QPointF((w - tw) / 2.0, (h - fm.height()) / 2.0 + fm.ascent()), font, text);
    QTransform t;
    const TPointF c = r.CenterPoint();
    // The calls take effect on a point in reverse order: it is first shifted so that the text's
    // centre is at the origin, then turned by -90 degrees so that the text reads upwards, and last
    // moved to the centre of the box. Another order would swing the text around the wrong point.
    t.translate(c.x, c.y);
    t.rotate(-90.0);
    t.translate(-w / 2.0, -h / 2.0);
    canvas.drawPath(t.map(glyphs), 1.0f);
}

// Paints a whole ruler with labels measured again at each use. The order decides what covers what:
// background, selection band, cursor mark, then ticks and labels on top.
void oraclePaintRuler(TCanvas& canvas, const TRulerState& st, bool vertical)
{
    const int w = canvas.width(), h = canvas.height();
    canvas.clear(st.BlackBackground ? 0xFF303030u : st.WhiteBGColor);
    const TAlphaColor ink = st.BlackBackground ? 0xFFFFFFFFu : 0xFF000000u;
    canvas.setStroke(ink, 0.75f, TStrokeDash::Solid);
    canvas.FillColor = ink;
    bool band = false;
    double bandFrom = 0, bandTo = 0;
    const double reference = rulerReference(st, vertical, band, bandFrom, bandTo);
    const double thickness = std::min(w, h);
    // The fill colour is state kept on the canvas, so it is set to blue for the band and put back
    // to the ink colour afterwards.
    if (band) {
        canvas.FillColor = 0xFF0000FFu;
        const TRectF r = vertical ? TRectF(float(w - 10), float(bandFrom), float(w - 1), float(bandTo))
                                  : TRectF(float(bandFrom), float(h - 10), float(bandTo), float(h - 1));
        canvas.fillRect(r.Normalized(), 0.6f);
        canvas.FillColor = ink;
    }
    // The stroke persists as well: yellow and 2 px wide for the cursor mark, then back to thin ink
    // for the ticks.
    canvas.setStroke(0xFFFFFF00u, 2.0f, TStrokeDash::Solid);
    if (vertical)
        canvas.drawLine(TPointF(0.0f, st.CursorMark.y), TPointF(float(w), st.CursorMark.y), 1.0f);
    else
        canvas.drawLine(TPointF(st.CursorMark.x, 0.0f), TPointF(st.CursorMark.x, float(h)), 1.0f);
    canvas.setStroke(ink, 0.75f, TStrokeDash::Solid);

    const TPointF a = st.View.screenToRealExact(TPointF(0.0f, 0.0f));
    const TPointF b = st.View.screenToRealExact(TPointF(float(w), float(h)));
    // The same quantities as in xRuler, but taken from the view and the canvas size along the
    // ruler's own axis.
    TRulerTickInput in;
    in.Reference = reference;
    in.VisibleStart = vertical ? a.y : a.x;
    in.VisibleEnd = vertical ? b.y : b.x;
    in.Scale = vertical ? st.View.FScale.y : st.View.FScale.x;
    in.Offset = vertical ? st.View.FOffset.y : st.View.FOffset.x;
    in.Thickness = std::min(w, h);
    in.PixelLength = vertical ? h : w;
    in.Settings = rulerLabelSettings(st.Settings);
    // Both rulers choose their tick from the x scale, so they show the same step.
    in.Tick = chooseGridTick(gridStepsMM(in.Settings.UnitMode == umIN), st.View.FScale.x);
    const auto width = [&](const QString& s) {
        canvas.setFontSize(15.0f);
        return double(canvas.textWidth(s));
    };
    const std::vector<TRulerTick> ticks = layoutRulerTicks(in, width);
    const float inner = float(thickness - 1.0);
    for (const TRulerTick& t : ticks) {
        const float p = float(t.Pixel);
        // Ticks grow from the inner edge outwards. One as long as the full thickness ends at -1,
        // just past the outer edge, and so crosses the ruler completely.
        const float outer = float(thickness - 1.0 - t.Length);
        if (vertical)
            canvas.drawLine(TPointF(inner, p), TPointF(outer, p), 0.4f);
        else
            canvas.drawLine(TPointF(p, inner), TPointF(p, outer), 0.4f);
        if (!t.Labelled)
            continue;
        const TPointF at = vertical ? TPointF(0.0f, float(t.Pixel)) : TPointF(float(t.Pixel), 0.0f);
        // A label is drawn whole on the ruler or not at all.
        const TRectF r = oracleLabelRect(canvas, at, t.Label, vertical).Normalized();
        // A 16 px label centred at 5 px would begin at -3 and is skipped, although its tick has
        // already been drawn.
        if ((vertical ? r.Top : r.Left) < 0.0f || (vertical ? r.Bottom : r.Right) > float(vertical ? h : w))
            continue;
        oracleDrawLabel(canvas, at, t.Label, vertical);
    }
}

// Both painters get an identical image, font and canvas, so a difference in the result can come
// from the painting alone. The font is set before the canvas is built on the painter; null keeps
// the painter's own.
QImage rulerImage(const TRulerState& st, bool vertical, int length, const QFont* font, bool oracle)
{
    const int w = vertical ? kRulerThickness : length, h = vertical ? length : kRulerThickness;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFFFF00FFu);
    QPainter p(&img);
    if (font)
        p.setFont(*font);
    TCanvas canvas(p, w, h);
    if (oracle)
        oraclePaintRuler(canvas, st, vertical);
    else
        paintRuler(canvas, st, vertical);
    p.end();
    return img;
}

}  // namespace

// Both rulers paint the very pixels they painted when every label was
// measured again to be drawn: at many zooms, offsets and lengths, in both
// units and colour schemes, with and without a selection band or a clicked
// point, in three fonts, and all of it a second time after the other fonts
// were used.
TEST(RulerPaint, LabelsDrawnFromTheLayoutAreThePixelsOfLabelsMeasuredAgain)
{
    // The table of fonts below holds pointers to these objects, so they have to stay alive for the
    // whole test.
    QFont spaced;
    spaced.setLetterSpacing(QFont::PercentageSpacing, 150.0);
    QFont bold;
    bold.setBold(true);
    // Mixes round and odd scales, since positions between whole pixels show up small differences
    // in how glyphs are placed.
    const float scales[] = {TViewTransform().FScale.x, 0.3f, 1.0f, 2.5f, 10.0f, 37.3f, 200.0f};
    const float offsets[] = {0.0f, 123.37f, -4567.891f};
    const int lengths[] = {700, 333};
    struct TFontCase {
        const char* name;
        const QFont* font;
    } fonts[] = {{"painter's", nullptr}, {"spaced", &spaced}, {"bold", &bold}};
    int labelled = 0;
    // Each pass compares 3 * 2 * 2 * 7 * 3 * 2 * 2 = 1008 images. The second pass repeats them
    // after the other fonts were in use, which would reveal label data kept from the wrong font.
    for (int pass = 0; pass < 2; ++pass)
        for (const TFontCase& f : fonts)
            for (const bool inches : {false, true})
                for (const bool black : {true, false})
                    for (const float scale : scales)
                        for (size_t o = 0; o < std::size(offsets); ++o)
                            for (const int length : lengths)
                                for (const bool vertical : {false, true}) {
                                    TRulerState st;
                                    st.Settings = inches ? inchSettings() : mmSettings();
                                    st.BlackBackground = black;
                                    st.WhiteBGColor = 0xFFF4F0E8u;
                                    st.View.FScale = Pt(scale, scale);
                                    // The vertical offset is the next entry of the table divided
                                    // by 3, wrapping at the end, so the two rulers of one state
                                    // are not shifted alike.
                                    st.View.FOffset = Pt(offsets[o], offsets[(o + 1) % std::size(offsets)] / 3.0f);
                                    st.CursorMark = Pt(250.5f, 180.25f);
                                    // The offset index also picks the state: the first has neither
                                    // selection nor click, the second a selection band, the third
                                    // a clicked point.
                                    if (o == 1) {
                                        st.SelectionCount = 2;
                                        st.SelectedBoundary = TRectF(-3.5f, 2.0f, 40.25f, 61.0f);
                                    } else if (o == 2) {
                                        st.HasClickedPoint = true;
                                        st.FirstClickedPoint = Pt(17.3f, -8.9f);
                                    }
                                    const QImage want = rulerImage(st, vertical, length, f.font, true);
                                    const QImage got = rulerImage(st, vertical, length, f.font, false);
                                    // QImage compares contents, so a single differing pixel fails,
                                    // and the test stops at the first case that does.
                                    ASSERT_EQ(got, want)
                                        << "pass " << pass << ", " << f.name << " font, " << (inches ? "in" : "mm")
                                        << ", " << (black ? "black" : "white") << ", scale " << scale << ", offset "
                                        << o << ", length " << length << (vertical ? ", left" : ", top");
                                    // Counts labels in the first pass, to make sure the images
                                    // compared are not merely bare rulers that would match without
                                    // any label.
                                    if (pass == 0) {
                                        QImage tmp(vertical ? kRulerThickness : length,
                                                   vertical ? length : kRulerThickness,
                                                   QImage::Format_ARGB32_Premultiplied);
                                        QPainter p(&tmp);
                                        TCanvas c(p, tmp.width(), tmp.height());
                                        // Looping over a member of the returned object is valid:
                                        // binding the range to the member keeps the whole
                                        // temporary alive until the loop ends.
                                        for (const TRulerTick& t : layoutRulerPaint(c, st, vertical).Ticks)
                                            labelled += t.Labelled ? 1 : 0;
                                    }
                                }
    // The cases draw labels, turned and upright.
    EXPECT_GT(labelled, 1000);
}
