// The grid's lines laid down from strips stroked once are the very pixels of
// each line stroked where it lies: on every kind of target, at any zoom, offset
// and size, over a background that is not one colour.
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/view_transform.h"
#include "model/options.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A background of many colours and alphas, so that any difference in how a
// line is blended shows.
QImage mottled(QSize size, QImage::Format format)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int a = 128 + ((x * 7 + y * 13) % 128);
            const int r = (x * 5 + y) % (a + 1), g = (x + y * 3) % (a + 1), b = (x * y) % (a + 1);
            img.setPixel(x, y, qRgba(r, g, b, a));
        }
    return img.convertToFormat(format);
}

// The grid as it was drawn before strips: every line stroked where it lies.
void strokeGridLineByLine(TCanvas& canvas, const TPaintContext& ctx)
{
    const TLengthFormatSettings& lf = ctx.Options->LengthFormatSettings();
    const TViewTransform& view = ctx.View;
    const float tick = chooseGridTick(gridStepsMM(lf.UnitMode == umIN), view.FScale.x);
    const TPointF tl = view.screenToRealXY(0.0f, 0.0f);
    const TPointF br = view.screenToRealXY(float(canvas.width() - 1), float(canvas.height() - 1));
    canvas.setStroke(ctx.FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u, 0.5f, TStrokeDash::Solid);
    const int large = std::max(1, lf.LargeTickInterval);
    auto styleFor = [&](int i) {
        if (i == lf.SmallTickInterval) {
            canvas.Dash = TStrokeDash::Solid;
            canvas.Thickness = 0.75f;
        } else if (i == 0) {
            canvas.Dash = TStrokeDash::Solid;
            canvas.Thickness = 1.0f;
        } else {
            canvas.Dash = TStrokeDash::Dash;
            canvas.Thickness = 0.5f;
        }
    };
    const float bottom = float(canvas.height() - 1);
    const float right = float(canvas.width() - 1);
    // Lines that cannot reach the area (the whole target when nothing clips
    // it, its edges pushed out for the smoothing) were never stroked.
    const auto off = [](float pos, int pixels) { return double(pos) + 4.0 < -2.0 || double(pos) - 4.0 > pixels + 2.0; };
    for (const TGridLine& g : gridLinesAlong(tl.x, br.x, tick, view.FScale.x, view.FOffset.x, canvas.width(), large)) {
        if (off(g.Pos, canvas.width()))
            continue;
        styleFor(g.Cycle);
        canvas.drawLine(TPointF(g.Pos, 0.0f), TPointF(g.Pos, bottom), 0.4f);
    }
    for (const TGridLine& g : gridLinesAlong(tl.y, br.y, tick, view.FScale.y, view.FOffset.y, canvas.height(), large)) {
        if (off(g.Pos, canvas.height()))
            continue;
        styleFor(g.Cycle);
        canvas.drawLine(TPointF(0.0f, g.Pos), TPointF(right, g.Pos), 0.4f);
    }
}

struct TStripCase {
    const char* name;
    float scale;
    float offsetX, offsetY;
    int width, height;
    bool black;
    QImage::Format format;
    QPoint at; // where the area lies on its target (pixels)
};

int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

class GridStrips : public ::testing::TestWithParam<TStripCase> {
protected:
    void SetUp() override
    {
        const TStripCase& c = GetParam();
        ctx.Options = &options;
        ctx.View.FScale = TPointF(c.scale, c.scale);
        ctx.View.FOffset = TPointF(c.offsetX, c.offsetY);
        ctx.FIsBlackBackgroundMode = c.black;
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        ctx.FShowGrid = true;
    }

    // The grid drawn by `draw` on a target somewhat larger than the area,
    // the area placed at the case's point.
    template <typename Draw>
    QImage picture(Draw draw)
    {
        const TStripCase& c = GetParam();
        QImage img = mottled(QSize(c.width + c.at.x() + 7, c.height + c.at.y() + 5), c.format);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(c.at);
        TCanvas canvas(p, c.width, c.height);
        draw(canvas);
        p.end();
        return img;
    }

    THW_Options options;
    TPaintContext ctx;
    float gridTick = 1.0f;
    TPointF prevScale{-1.0f, -1.0f};
};

TEST_P(GridStrips, TheGridIsThePixelsOfEachLineStrokedWhereItLies)
{
    const QImage lineByLine = picture([&](TCanvas& canvas) { strokeGridLineByLine(canvas, ctx); });
    const QImage grid = picture([&](TCanvas& canvas) { paintGrid(canvas, ctx); });
    ASSERT_EQ(grid.size(), lineByLine.size());
    EXPECT_NE(differingPixels(grid, mottled(grid.size(), grid.format())), 0) << "no grid was drawn";
    EXPECT_EQ(differingPixels(grid, lineByLine), 0);
}

// The start-up zoom (whole pixels between lines), zooms whose lines fall on
// many fractions of a pixel, fractional offsets, both backgrounds, every
// target format the screen and the pictures use, the area at the target's
// corner or inside it, and sizes narrow and wide.
const TStripCase kStripCases[] = {
    {"StartView", 10.0f, 0.0f, 0.0f, 640, 480, true, QImage::Format_ARGB32_Premultiplied, QPoint(0, 0)},
    {"StartViewMoved", 10.0f, 0.0f, 0.0f, 283, 197, true, QImage::Format_RGB32, QPoint(25, 50)},
    {"WhiteOnARGB", 10.0f, 0.3f, 0.7f, 283, 197, false, QImage::Format_ARGB32, QPoint(3, 9)},
    {"HalfPixels", 5.0f, 2.5f, 0.5f, 400, 300, false, QImage::Format_ARGB32_Premultiplied, QPoint(1, 2)},
    {"OddZoom", 7.3f, -11.8f, 4.1f, 501, 333, true, QImage::Format_RGB32, QPoint(13, 4)},
    {"FineGrid", 2.5f, 1.25f, 0.6f, 320, 240, false, QImage::Format_ARGB32_Premultiplied, QPoint(0, 30)},
    {"InchLikeZoom", 3.7795f, 123.456f, -77.7f, 777, 411, true, QImage::Format_ARGB32_Premultiplied, QPoint(40, 0)},
    {"CloseUp", 37.8f, 0.25f, 0.75f, 300, 900, false, QImage::Format_RGB32, QPoint(2, 2)},
    {"WideAndFlat", 10.0f, 5.0f, 3.0f, 1280, 64, true, QImage::Format_ARGB32, QPoint(0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Grid, GridStrips, ::testing::ValuesIn(kStripCases),
                         [](const ::testing::TestParamInfo<TStripCase>& i) { return std::string(i.param.name); });

// Rows and columns of every stroke the grid uses, at positions whose
// fractions repeat, next to the edges of the target and off it.
TEST(AcrossLines, StripsLayDownThePixelsOfEachLineAndServeRepeatedFractions)
{
    const QSize area(211, 157);
    struct TStroke {
        float thickness;
        TStrokeDash dash;
        TAlphaColor colour;
        float opacity;
    };
    const TStroke strokes[] = {{1.0f, TStrokeDash::Solid, 0xFFFFFFFFu, 0.4f},
                               {0.75f, TStrokeDash::Solid, 0xFF000000u, 0.4f},
                               {0.5f, TStrokeDash::Dash, 0xFFFFFFFFu, 0.4f},
                               {0.5f, TStrokeDash::Dash, 0xFF20C040u, 1.0f},
                               {1.0f, TStrokeDash::Dot, 0x80FF0000u, 0.7f}};
    const float fractions[] = {0.0f, 0.25f, 0.5f, 0.3f, 0.875f, 0.1f, 0.7f, 0.9999f};
    for (const bool rows : {true, false})
        for (const QPoint at : {QPoint(0, 0), QPoint(6, 11)})
            for (const TStroke& s : strokes) {
                const int extent = rows ? area.height() : area.width();
                auto draw = [&](bool strips, int& fromStrips) {
                    QImage img = mottled(area + QSize(at.x() + 3, at.y() + 3), QImage::Format_ARGB32_Premultiplied);
                    QPainter p(&img);
                    p.setRenderHint(QPainter::Antialiasing, true);
                    p.translate(at);
                    TCanvas canvas(p, area.width(), area.height());
                    canvas.setStroke(s.colour, s.thickness, s.dash);
                    const float end = float((rows ? area.width() : area.height()) - 1);
                    TAcrossLines across(canvas, rows, end);
                    std::vector<float> positions;
                    for (float base = -3.0f; base < float(extent) + 3.0f; base += 7.0f)
                        for (const float f : fractions)
                            positions.push_back(base + f);
                    if (strips)
                        for (const float pos : positions)
                            across.expect(0, pos);
                    for (const float pos : positions) {
                        if (strips)
                            across.draw(0, pos, s.opacity);
                        else if (rows)
                            canvas.drawLine(TPointF(0.0f, pos), TPointF(end, pos), s.opacity);
                        else
                            canvas.drawLine(TPointF(pos, 0.0f), TPointF(pos, end), s.opacity);
                    }
                    fromStrips = across.fromStrips();
                    p.end();
                    return img;
                };
                int fromStrips = 0, none = 0;
                const QImage byStrips = draw(true, fromStrips);
                const QImage byLines = draw(false, none);
                EXPECT_GT(fromStrips, 0);
                EXPECT_EQ(differingPixels(byStrips, byLines), 0)
                    << (rows ? "rows" : "columns") << " at " << at.x() << "," << at.y() << " thickness "
                    << s.thickness << " dash " << int(s.dash);
            }
}

// A target the strips cannot serve alike (a painter moved by part of a pixel
// or scaled, one that clips, pixels that are not premultiplied) or a pen
// wider than a pixel has each line stroked where it lies.
TEST(AcrossLines, ATargetStripsCannotServeAlikeHasEachLineStroked)
{
    for (const int kind : {0, 1, 2, 3, 4}) {
        QImage img(120, 90, kind == 3 ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
        img.fill(0u);
        QPainter p(&img);
        if (kind == 0)
            p.translate(0.5, 0.25);
        else if (kind == 1)
            p.scale(1.5, 1.5);
        else
            p.setClipRect(QRect(10, 10, 50, 50));
        TCanvas canvas(p, 120, 90);
        // A pen wider than a pixel reaches past a strip.
        canvas.setStroke(0xFFFFFFFFu, kind == 4 ? 3.0f : 0.5f, TStrokeDash::Dash);
        TAcrossLines across(canvas, true, 119.0f);
        for (int y = 5; y < 80; y += 10)
            across.expect(0, float(y));
        for (int y = 5; y < 80; y += 10)
            across.draw(0, float(y), 0.4f);
        EXPECT_EQ(across.fromStrips(), 0) << kind;
    }
}

} // namespace
