// The rulers' selection band and the scale bar read on the real window, as a
// user sees them after commands that change the selection or at far zooms.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "canvas/rulers.h"
#include "canvas/selection.h"
#include "canvas_test_support.h"
#include "model/hw_path.h"
#include "model/options.h"
#include "model/shape_list.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// The painted band's first and last pixel along a ruler, or none.
struct TBandSpan {
    int From = 0;
    int To = 0;
};

class RulerBandWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    void click(QPoint p) { mouse().click(p); }

    // The blue band as painted on a ruler: it lies 1 to 10 pixels from the
    // ruler's inner edge, so the line 5 pixels in from that edge crosses it.
    std::optional<TBandSpan> band(bool vertical)
    {
        TPaintBox* ruler = vertical ? w->pbRulerY : w->pbRulerX;
        const QImage img = ruler->grab().toImage();
        const int dpr = int(std::lround(img.devicePixelRatio()));
        std::optional<TBandSpan> span;
        const int length = vertical ? img.height() : img.width();
        for (int i = 0; i < length; ++i) {
            const QColor c = vertical ? img.pixelColor(img.width() - 5 * dpr, i) : img.pixelColor(i, img.height() - 5 * dpr);
            if (c.blue() > c.red() + 80 && c.blue() > c.green() + 80) {
                const int at = i / dpr;
                if (!span)
                    span = TBandSpan{at, at};
                span->To = at;
            }
        }
        return span;
    }
    // The span the band must show: the selected shapes' extent in pixels.
    TBandSpan expectedSpan(bool vertical)
    {
        TRectF b;
        EXPECT_GT(calcSelectionBounds(doc().shapes(), b), 0);
        const TPointF a = w->view().realToScreenPt(b.TopLeft());
        const TPointF c = w->view().realToScreenPt(b.BottomRight());
        return vertical ? TBandSpan{int(std::floor(a.y)), int(std::ceil(c.y))}
                        : TBandSpan{int(std::floor(a.x)), int(std::ceil(c.x))};
    }
    void expectBandOverSelection(const char* when)
    {
        for (const bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << when << (vertical ? ", left ruler" : ", top ruler"));
            const std::optional<TBandSpan> got = band(vertical);
            ASSERT_TRUE(got.has_value());
            const TBandSpan want = expectedSpan(vertical);
            EXPECT_NEAR(got->From, want.From, 2);
            EXPECT_NEAR(got->To, want.To, 2);
        }
    }
};

}  // namespace

TEST_F(RulerBandWindow, BandSpansThePastedShapesAtOnce)
{
    line(Pt(5, 5), Pt(30, 20));    // 50..300 by 50..200 pixels
    line(Pt(40, 35), Pt(60, 45));  // 400..600 by 350..450 pixels
    click(QPoint(175, 125));
    ASSERT_EQ(selected().size(), 1u);
    w->action(QStringLiteral("actCopyToClipboard"))->trigger();
    click(QPoint(500, 400));
    ASSERT_EQ(selected().size(), 1u);
    expectBandOverSelection("the second line clicked");
    const std::optional<TBandSpan> before = band(false);

    // The copy of the first line comes in, selected alone.
    w->action(QStringLiteral("actPasteFromClipboard"))->trigger();
    ASSERT_EQ(doc().Count(), 3);
    ASSERT_EQ(selected().size(), 1u);
    ASSERT_EQ(selected().front(), doc().Last()) << selected().front()->StartPt().x << ", " << selected().front()->StartPt().y;
    expectBandOverSelection("pasted");
    ASSERT_TRUE(before.has_value());
    EXPECT_NE(band(false)->From, before->From);
}

// A pasted copy floats with the pointer until a click drops it; the band
// goes along with it at every move, not only at the drop.
TEST_F(RulerBandWindow, BandFollowsAFloatingPaste)
{
    line(Pt(5, 5), Pt(15, 10));  // 50..150 by 50..100 pixels
    click(QPoint(100, 75));
    ASSERT_EQ(selected().size(), 1u);
    w->action(QStringLiteral("actCopyToClipboard"))->trigger();
    mouse().hover(QPoint(500, 300));
    w->action(QStringLiteral("actPasteFromClipboard"))->trigger();
    ASSERT_EQ(doc().Count(), 2);
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    expectBandOverSelection("pasted at the pointer");
    const std::optional<TBandSpan> atPaste = band(false);
    ASSERT_TRUE(atPaste.has_value());

    // The copy follows the pointer 120 pixels right and 60 down.
    mouse().hover(QPoint(560, 330));
    mouse().hover(QPoint(620, 360));
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    ASSERT_EQ(selected().size(), 1u);
    ASSERT_NEAR(selected().front()->getMinMaxRect().Left * 10.0f, float(atPaste->From) + 120.0f, 3.0f);
    expectBandOverSelection("following the pointer");

    // Dropped where it is: the band stays over it.
    click(QPoint(620, 360));
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    expectBandOverSelection("dropped");
}

TEST_F(RulerBandWindow, BandSpansAnInsertedGuideAtOnce)
{
    line(Pt(40, 35), Pt(60, 45));
    click(QPoint(500, 400));
    ASSERT_EQ(selected().size(), 1u);
    expectBandOverSelection("the line clicked");

    // A 10 mm golden-ratio guide goes in at (30, 30) pixels, selected alone.
    TPrompts::queueText(QStringLiteral("10"));
    w->action(QStringLiteral("actDesignHelper_GoldenRatio"))->trigger();
    ASSERT_EQ(doc().Count(), 2);
    ASSERT_EQ(selected().size(), 1u);
    expectBandOverSelection("the guide inserted");
    EXPECT_NEAR(band(false)->From, 30, 2);
}

TEST(ScaleBarLabel, StaysWholeInsideTheAreaWhenTheBarIsShort)
{
    // A label 8 pixels per character wide; the bar's box ends 7 pixels inside
    // the right edge, and so must the label's.
    const auto width = [](const QString& t) { return 8.0 * t.size(); };
    struct Case {
        float scale;
        const char* label;
    };
    // Far out the bar grows to the first length as wide as its label.
    const Case cases[] = {{0.05f, "2000 mm"}, {0.2f, "500 mm"}, {1.0f, "100 mm"}, {10.0f, "10 mm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        TViewTransform v;
        v.FScale = TPointF(c.scale, c.scale);
        v.FOffset = Pt(0, 0);
        TLengthFormatSettings mm;
        mm.UnitMode = umMM;
        mm.MmDecimalDigits = 2;
        const float tick = c.scale < 10.0f ? 10.0f : 1.0f;  // the first step 10 pixels long
        const TScaleBarLayout l = layoutScaleBar(v, 702, tick, mm, {}, width);
        EXPECT_EQ(l.Label, QString::fromLatin1(c.label));
        const double labelWidth = width(l.Label);
        const double barCentre = (double(l.P1.x) + l.P2.x) / 2.0;
        // The label is centred under the bar and at least as wide as its text.
        EXPECT_NEAR((double(l.LabelRect.Left) + l.LabelRect.Right) / 2.0, barCentre, 0.01);
        EXPECT_GE(double(l.LabelRect.Right) - l.LabelRect.Left, labelWidth - 0.01);
        EXPECT_LE(l.LabelRect.Right, 692.01f);
        EXPECT_GE(l.LabelRect.Left, 0.0f);
        // The background box holds bar and label.
        EXPECT_LE(l.Box().Left, l.LabelRect.Left);
        EXPECT_GE(l.Box().Right, l.LabelRect.Right);
        EXPECT_LE(l.Box().Right, 702.0f);
        // A bar wider than its label keeps its place in the corner.
        if (double(l.P2.x) - l.P1.x >= labelWidth) {
            EXPECT_NEAR(l.P2.x, 692, 0.01);
        }
    }
}

// The label always names the length the bar stands for (its pixels are that
// length times the scale) and sits beside the bar, not under its end marks:
// zoomed far out, or over a drawing far from the origin, the bar grows to a
// length as wide as its label, or is not shown at all.
TEST(ScaleBarLabel, NamesTheLengthItsBarStandsFor)
{
    const auto width = [](const QString& t) { return 8.0 * t.size(); };
    TLengthFormatSettings mm;
    mm.UnitMode = umMM;
    TLengthFormatSettings inches;
    inches.UnitMode = umIN;
    inches.InchDisplayMode = idmFraction;
    inches.InchFractionDenom = 64;
    struct Case {
        const char* name;
        float scale;      // pixels per mm
        float offset;     // pixels
        float tick;       // mm
        int areaWidth;
        const TLengthFormatSettings* settings;
        bool shown;
    };
    const Case cases[] = {
        {"0.05 px/mm", 0.05f, 0.0f, 10.0f, 702, &mm, true},
        {"0.5 px/mm", 0.5f, 0.0f, 10.0f, 702, &mm, true},
        {"10 px/mm far from the origin", 10.0f, -5.0e6f, 1.0f, 702, &mm, true},
        // The fitted view of a drawing that reaches 1e16 mm.
        {"a drawing at 1e16 mm", 2.6e-7f, -2.6e9f, 10.0f, 1575, &mm, true},
        {"inches at 0.05 px/mm", 0.05f, 0.0f, 6.35f, 702, &inches, true},
        {"an area too narrow for any bar", 0.05f, 0.0f, 10.0f, 40, &mm, false},
        {"no scale", 0.0f, 0.0f, 10.0f, 702, &mm, false},
        {"a scale that is not a number", std::nanf(""), 0.0f, 10.0f, 702, &mm, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TViewTransform v;
        v.FScale = TPointF(c.scale, c.scale);
        v.FOffset = TPointF(c.offset, 0.0f);
        const TScaleBarLayout l = layoutScaleBar(v, c.areaWidth, c.tick, *c.settings, {}, width);
        ASSERT_EQ(l.Shown, c.shown);
        if (!l.Shown)
            continue;
        const double bar = double(l.P2.x) - l.P1.x;
        EXPECT_NEAR(bar, l.LengthMm * double(c.scale), 0.01 + 1e-6 * bar);
        if (c.settings == &mm) {
            ASSERT_TRUE(l.Label.endsWith(QStringLiteral(" mm"))) << l.Label.toStdString();
            EXPECT_NEAR(l.Label.chopped(3).toDouble(), l.LengthMm, 1e-9 * l.LengthMm) << l.Label.toStdString();
        }
        // The label's text lies between the end marks, and the bar stays in
        // the area.
        const double centre = (double(l.LabelRect.Left) + l.LabelRect.Right) / 2.0;
        EXPECT_GE(centre - width(l.Label) / 2.0, double(l.P1.x) - 0.01) << l.Label.toStdString();
        EXPECT_LE(centre + width(l.Label) / 2.0, double(l.P2.x) + 0.01) << l.Label.toStdString();
        EXPECT_GE(l.Box().Left, 0.0f);
        EXPECT_LE(l.Box().Right, float(c.areaWidth));
    }
}

TEST_F(RulerBandWindow, ScaleBarLabelIsNotCutAtTheAreaEdgeWhenZoomedFarOut)
{
    w->view().FScale = Pt(0.05f, 0.05f);
    // The rulers choose the tick step the scale bar measures in.
    w->pbRulerX->grab();
    ASSERT_FLOAT_EQ(w->canvas().GridTick, 10.0f);
    const int aw = w->pbox->width(), ah = w->pbox->height();
    const int margin = 120;
    QImage img(aw + margin, ah, QImage::Format_ARGB32);
    img.fill(0xFF123456u);
    {
        QPainter p(&img);
        w->drawingArea().paintDrawingAreaTo(p, aw, ah);
    }
    // Nothing of the bar or its label beyond the area's right edge.
    int spilled = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = aw; x < aw + margin; ++x)
            spilled += img.pixel(x, y) != 0xFF123456u ? 1 : 0;
    EXPECT_EQ(spilled, 0);
}
