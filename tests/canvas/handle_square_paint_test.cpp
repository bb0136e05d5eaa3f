// A big selection draws a handle square at each end of every ungrouped line
// (four for a curve, five for an ellipse), and the shape's stroke and the
// handles' alternate for every shape. Shortcuts keep that cheap without
// changing a pixel: the squares of a shape go to the painter in one call, and
// the canvas keeps the pens of its last few strokes built; where the
// painter's stroke of them is its plain thin one, squares and thin lines are
// written straight into the pixels. Each is held against the long way (a
// square at a time, a pen built at each change, the painter stroking
// everything), pixel for pixel, over overlapping selections of every kind
// with handles.
#include "plain_paint.h"
#include "picture_difference.h"
#include "canvas_test_shapes.h"

#include "canvas/direct_thin_strokes.h"
#include "canvas/draw_helpers.h"
#include "canvas/shape_painter.h"
#include "canvas/view_transform.h"
#include "model/hw_state.h"
#include "model/line_palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 480;
constexpr int kH = 360;

// Puts the shortcuts as asked and back to on at the end.
struct TShortcuts {
    TShortcuts(bool batches, bool keptPens, bool direct = true)
    {
        setHandleSquareBatches(batches);
        setKeptCanvasPens(keptPens);
        setDirectThinStrokes(direct);
    }
    ~TShortcuts()
    {
        setHandleSquareBatches(true);
        setKeptCanvasPens(true);
        setDirectThinStrokes(true);
    }
};

// Lines, curves and ellipses crossing one another at random, most selected;
// some on a second (inactive) layer, some grouped (no handles), strokes of
// several colours, widths and dashes.
struct TSelectionFixture {
    THWState st;

    TSelectionFixture()
    {
        TShapeList& doc = st.PathList();
        doc.addLayer(1, QStringLiteral("second"), true);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(0.0f, 60.0f), step(-6.0f, 6.0f);
        const TAlphaColor colours[] = {0xFF000000u, 0xFFFF0000u, 0xFF2080FFu, 0xFFFFFFFFu};
        const TStrokeDash dashes[] = {TStrokeDash::Solid, TStrokeDash::Dot, TStrokeDash::Dash};
        for (int i = 0; i < 900; ++i) {
            const TPointF a(at(rng), at(rng));
            const TPointF b = a + TPointF(step(rng), step(rng));
            const int layer = i % 7 == 3 ? 1 : 0;
            THW_Path* p = nullptr;
            if (i % 5 == 1)
                p = addBezier(doc, a, a + TPointF(step(rng), step(rng)), b + TPointF(step(rng), step(rng)), b, layer);
            else if (i % 9 == 4)
                p = addCircle(doc, a, 1.0f + std::fabs(step(rng)), layer);
            else if (i % 13 == 6)
                p = addDot(doc, a, layer);
            else
                p = addLine(doc, a, b, layer);
            p->setColor(colours[i % 4]);
            p->setThickness(0.5f + 0.5f * float(i % 4));
            p->setDash(dashes[i % 3]);
            p->setSelected(i % 6 != 0);
            if (i % 11 == 0)
                p->setGroupID(1 + i % 3);
        }
    }

    // At `zoom` times the fit about a point left of and above the middle, on
    // a target of `ratio` device pixels to a pixel.
    QImage paint(bool blackBackground, float zoom = 1.0f, qreal ratio = 1.0)
    {
        TViewTransform v;
        v.zoomToFit(false, THWState::calcBoundaryOfPaths(st.PathList().shapes()), float(kW), float(kH));
        v.FScale = v.FScale * zoom;
        v.FOffset = TPointF(v.FOffset.x * zoom - 0.3f * kW * (zoom - 1.0f), v.FOffset.y * zoom - 0.3f * kH * (zoom - 1.0f));
        TPlainPaint plain;
        TPaintContext c = plain.context(st.PathList(), v);
        c.FIsBlackBackgroundMode = blackBackground;
        c.Scheme = canvasSchemeFor(blackBackground, *plain.pal.at(kStitchingHolePallet));
        QImage img(int(kW * ratio), int(kH * ratio), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::magenta);
        QPainter p(&img);
        paintDrawingArea(p, kW, kH, c);
        p.end();
        return img;
    }
};

TEST(HandleSquarePaint, ABigSelectionPaintsAsWithOneSquareAndOnePenAtATime)
{
    TSelectionFixture f;
    for (bool black : {true, false}) {
        SCOPED_TRACE(black ? "black background" : "white background");
        QImage slow, fast;
        {
            TShortcuts s(false, false);
            slow = f.paint(black);
        }
        {
            TShortcuts s(true, true);
            fast = f.paint(black);
        }
        ASSERT_EQ(slow.size(), fast.size());
        EXPECT_EQ(largestChannelDifference(slow, fast), 0);

        // The handles are in the picture: without the selection it differs.
        for (THW_Path* p : f.st.PathList().shapes())
            p->setSelected(false);
        const QImage unselected = f.paint(black);
        for (size_t i = 0; i < f.st.PathList().shapes().size(); ++i)
            f.st.PathList().shapes()[i]->setSelected(i % 6 != 0);
        EXPECT_GT(largestChannelDifference(unselected, fast), 100);
    }
}

TEST(HandleSquarePaint, ABigSelectionWrittenStraightIntoThePixelsPaintsAsThePainterPaintsIt)
{
    // Squares and thin lines written directly where they may be (at a
    // pixel ratio of 2 and where a zoom makes strokes wider than a pixel the
    // painter draws), held bit for bit, alpha included, against the painter.
    TSelectionFixture f;
    for (const qreal ratio : {1.0, 2.0})
        for (const float zoom : {0.4f, 1.0f, 3.7f})
            for (const bool black : {true, false}) {
                SCOPED_TRACE("ratio " + std::to_string(ratio) + " zoom " + std::to_string(zoom) +
                             (black ? " black" : " white"));
                QImage painted;
                {
                    TShortcuts s(true, true, false);
                    painted = f.paint(black, zoom, ratio);
                }
                const QImage written = f.paint(black, zoom, ratio);
                EXPECT_TRUE(written == painted);
                EXPECT_EQ(largestChannelDifference(written, painted), 0);
            }
}

// One stroke of the canvas's current stroke, drawn the long way: a pen built
// for it, one rectangle at a time.
struct TStrokeOf {
    TAlphaColor colour;
    float thickness;
    TStrokeDash dash;
};

TEST(HandleSquarePaint, StrokesSwitchedAmongMoreThanTheKeptPensPaintAsNewPensWould)
{
    // More strokes than the canvas keeps, one of no width, switched at
    // random, with text between (which gives the painter a pen of its own)
    // and runs of rectangles longer than one call to the painter takes.
    const TStrokeOf strokes[] = {{0xFF000000u, 1.0f, TStrokeDash::Solid}, {0xFFFF0000u, 2.5f, TStrokeDash::Dot},
                                 {0x80FFFFFFu, 1.0f, TStrokeDash::Solid}, {0xFF00FF00u, 0.0f, TStrokeDash::Solid},
                                 {0xFF2080FFu, 1.5f, TStrokeDash::Dash},  {0xFF000000u, 1.0f, TStrokeDash::Dot},
                                 {0xFF808080u, 3.0f, TStrokeDash::Solid}};
    QImage kept(kW, kH, QImage::Format_ARGB32_Premultiplied), built(kW, kH, QImage::Format_ARGB32_Premultiplied);
    kept.fill(Qt::white);
    built.fill(Qt::white);
    QPainter pk(&kept), pb(&built);
    pk.setRenderHint(QPainter::Antialiasing, true);
    pb.setRenderHint(QPainter::Antialiasing, true);
    TCanvas canvas(pk, kW, kH);
    TCanvas textOnly(pb, kW, kH);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0.0f, float(kW)), y(0.0f, float(kH));
    std::uniform_int_distribution<int> pick(0, int(std::size(strokes)) - 1), runOf(1, 19);
    for (int i = 0; i < 600; ++i) {
        const TStrokeOf& s = strokes[pick(rng)];
        const float opacity = i % 4 == 0 ? 0.5f : 1.0f;
        canvas.setStroke(s.colour, s.thickness, s.dash);
        std::vector<TRectF> rects;
        for (int n = runOf(rng); n > 0; --n) {
            const TPointF c(x(rng), y(rng));
            rects.push_back(TRectF(c.x - 3.0f, c.y - 3.0f, c.x + 3.0f + 0.25f * float(n), c.y + 3.0f));
        }
        const TPointF a(x(rng), y(rng)), b(x(rng), y(rng));
        canvas.drawLine(a, b, 1.0f);
        canvas.drawRects(rects.data(), int(rects.size()), opacity);

        const bool drawn = s.thickness > 0.0f;
        const QPen pen = drawn ? QPen(toQColor(s.colour), s.thickness, penStyleOfDash(s.dash), Qt::FlatCap,
                                      Qt::MiterJoin)
                               : QPen(Qt::NoPen);
        pb.setBrush(Qt::NoBrush);
        if (drawn) {
            pb.setPen(pen);
            pb.setOpacity(1.0);
            pb.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
            pb.setOpacity(opacity);
            for (const TRectF& r : rects)
                pb.drawRect(toQRectF(r));
        }
        if (i % 13 == 0) {
            canvas.FillColor = 0xFF0000FFu;
            textOnly.FillColor = 0xFF0000FFu;
            canvas.fillText(TRectF(a.x, a.y, a.x + 40.0f, a.y + 12.0f), QStringLiteral("ab"), 1.0f, Qt::AlignLeft);
            textOnly.fillText(TRectF(a.x, a.y, a.x + 40.0f, a.y + 12.0f), QStringLiteral("ab"), 1.0f, Qt::AlignLeft);
        }
    }
    pk.end();
    pb.end();
    EXPECT_EQ(largestChannelDifference(kept, built), 0);
    QImage blank(kW, kH, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    EXPECT_GT(largestChannelDifference(blank, kept), 100);
}

}  // namespace
