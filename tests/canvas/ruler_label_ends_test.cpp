// A ruler's label cut by the ruler's end reads as another number ("10" where
// 100 is meant, "500" for -500): every label drawn lies whole on the ruler.
#include "canvas/draw_helpers.h"
#include "canvas/rulers.h"
#include "model/length_format.h"
#include "ui/length_units.h"

#include "canvas_test_shapes.h"

#include <QImage>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(RulerLabelEnds, EveryLabelLiesWholeOnTheRulerOrIsLeftOut)
{
    THW_Options inchOptions;
    inchOptions.SetUnitMode(umIN);
    const TLengthFormatSettings settings[] = {THW_Options().LengthFormatSettings(), inchOptions.LengthFormatSettings()};
    const int length = 333;
    int cutBefore = 0;  // labels the ticks alone would place across an end
    for (int unit = 0; unit < 2; ++unit)
        for (bool vertical : {false, true})
            for (float scale : {1.0f, 3.3f, 10.0f, 14.0f})
                for (float offset : {0.0f, -3.0f, -47.0f, 123.0f, -611.0f, 2000.0f}) {
                    TRulerState st;
                    st.Settings = settings[unit];
                    st.View.FScale = Pt(scale, scale);
                    st.View.FOffset = Pt(offset, offset);
                    st.CursorMark = Pt(-50, -50);
                    const int w = vertical ? kRulerThickness : length, h = vertical ? length : kRulerThickness;
                    QImage img(w, h, QImage::Format_ARGB32);
                    QPainter p(&img);
                    TCanvas canvas(p, w, h);
                    const TRulerPaintLayout l = layoutRulerPaint(canvas, st, vertical);
                    const std::string name = std::string(unit ? "in " : "mm ") + (vertical ? "y " : "x ") +
                                             std::to_string(scale) + " " + std::to_string(offset);
                    int labels = 0;
                    for (size_t i = 0; i < l.Ticks.size(); ++i) {
                        if (!l.Ticks[i].Labelled)
                            continue;
                        ++labels;
                        const TRectF& b = l.LabelBoxes[i];
                        const float from = vertical ? std::min(b.Top, b.Bottom) : std::min(b.Left, b.Right);
                        const float to = vertical ? std::max(b.Top, b.Bottom) : std::max(b.Left, b.Right);
                        EXPECT_GE(from, 0.0f) << name << " label " << l.Ticks[i].Label.toStdString();
                        EXPECT_LE(to, float(length)) << name << " label " << l.Ticks[i].Label.toStdString();
                    }
                    // Labels whose ticks are on the ruler but whose text is not:
                    // the case the rule is for happens in this table.
                    for (const TRulerTick& t : l.Ticks)
                        if (!t.Labelled && !t.Label.isEmpty() && (t.Pixel < 12.0 || t.Pixel > length - 12.0))
                            ++cutBefore;
                    EXPECT_GE(labels, 1) << name << ": no label left";
                }
    EXPECT_GT(cutBefore, 0) << "the table never puts a label across a ruler's end";
}

} // namespace

// Inch fractions read as one number with a blank inside ("1 1/8"): labels
// standing not plainly farther apart than that blank run together ("1 1/8 1 1/4 1 3/8"
// reads as six numbers), so the ruler steps to the next coarser fraction.
// Both distances are measured on the ink, as the eye sees them.
TEST(RulerLabelSpacing, NeighbouringLabelsStandFartherApartThanTheBlankInsideALabel)
{
    THW_Options inchOptions;
    inchOptions.SetUnitMode(umIN);
    const int length = 900;
    int fractionsWithABlank = 0;
    for (float scale = 10.0f; scale <= 20.0f; scale += 0.25f) {
        TRulerState st;
        st.Settings = inchOptions.LengthFormatSettings();
        st.View.FScale = Pt(scale, scale);
        st.View.FOffset = Pt(0, 0);
        st.CursorMark = Pt(-50, -50);
        QImage img(length, kRulerThickness, QImage::Format_ARGB32);
        QPainter p(&img);
        TCanvas canvas(p, length, kRulerThickness);
        const TRulerPaintLayout l = layoutRulerPaint(canvas, st, false);
        const QFontMetricsF fm(canvas.font());
        const auto inkLeft = [&](const QString& s) { return fm.tightBoundingRect(s).left(); };
        const auto inkRight = [&](const QString& s) { return fm.tightBoundingRect(s).right(); };
        // The blank inside a label: from the ink before it to the ink after.
        double blank = 0.0;
        for (const TRulerTick& t : l.Ticks) {
            const qsizetype at = t.Label.indexOf(QLatin1Char(' '));
            if (!t.Labelled || at < 0)
                continue;
            ++fractionsWithABlank;
            const QString before = t.Label.left(at);
            blank = std::max(blank, fm.horizontalAdvance(t.Label.left(at + 1)) + inkLeft(t.Label.mid(at + 1)) -
                                        inkRight(before));
        }
        const TRulerTick* previous = nullptr;
        double previousInkEnd = 0.0;
        for (size_t i = 0; i < l.Ticks.size(); ++i) {
            const TRulerTick& t = l.Ticks[i];
            if (!t.Labelled)
                continue;
            const double boxLeft = std::min(l.LabelBoxes[i].Left, l.LabelBoxes[i].Right);
            // Plainly wider than the blank inside: by 3 px at the least.
            if (previous) {
                EXPECT_GT(boxLeft + inkLeft(t.Label) - previousInkEnd, blank + 3.0)
                    << "scale " << scale << ": " << previous->Label.toStdString() << " | " << t.Label.toStdString();
            }
            previous = &t;
            previousInkEnd = boxLeft + inkRight(t.Label);
        }
    }
    EXPECT_GT(fractionsWithABlank, 0) << "no label with a blank inside was laid out";
}
