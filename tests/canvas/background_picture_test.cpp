// The picture kept of the background and the grid, laid down in place of
// painting them, gives the very pixels of a paint from scratch (shapes drawn
// over it included) on every kind of target, and any change of the view or of
// a setting they show paints it anew rather than laying a stale one. A
// widget painted now through the picture of its shapes and now without keeps
// one background picture for both.
#include "canvas_test_shapes.h"
#include "picture_difference.h"
#include "plain_paint.h"

#include "canvas/background_picture.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_context.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_paint_cache.h"
#include "model/options.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct BackgroundPictureTest : ::testing::Test {
    THWState st;
    TPlainPaint plain;
    TBackgroundPicture picture;

    BackgroundPictureTest()
    {
        TShapeList& doc = st.PathList();
        addLine(doc, Pt(0, 0), Pt(80, 10));
        addBezier(doc, Pt(10, 20), Pt(30, 60), Pt(60, -10), Pt(90, 30));
        addCircle(doc, Pt(70, 60), 25.0f)->setSelected(true);
        addOtherRect(doc, 5, 70, 25, 90);
        addDot(doc, Pt(85, 85));
    }

    TPaintContext context(float scale, float ox, float oy, bool black)
    {
        TViewTransform view;
        view.FScale = TPointF(scale, scale);
        view.FOffset = TPointF(ox, oy);
        TPaintContext c = plain.context(st.PathList(), view);
        c.FIsBlackBackgroundMode = black;
        c.Scheme = canvasSchemeFor(!black, *plain.pal.at(kStitchingHolePallet));
        c.FShowGrid = true;
        return c;
    }

    // A paint into a fresh image of that size, format and device pixel ratio,
    // with the kept picture or without.
    static QImage paint(TPaintContext c, TBackgroundPicture* kept, int w, int h, QImage::Format format, qreal dpr)
    {
        c.Background = kept;
        QImage img(int(w * dpr), int(h * dpr), format);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::magenta);
        QPainter p(&img);
        paintDrawingArea(p, w, h, c);
        p.end();
        return img;
    }
};

struct TTarget {
    const char* name;
    float scale, ox, oy;
    bool black;
    int w, h;
    QImage::Format format;
    qreal dpr;
};

TEST_F(BackgroundPictureTest, LaidDownPictureGivesThePixelsOfAPaintFromScratch)
{
    const TTarget targets[] = {
        {"fine grid, black", 4.0f, 13.0f, 7.0f, true, 320, 240, QImage::Format_ARGB32_Premultiplied, 1.0},
        {"coarse grid, white", 0.9f, -40.5f, 22.25f, false, 300, 200, QImage::Format_ARGB32_Premultiplied, 1.0},
        {"grid too fine to show", 0.01f, 0.0f, 0.0f, false, 200, 150, QImage::Format_ARGB32_Premultiplied, 1.0},
        {"opaque target", 3.0f, 5.5f, -9.0f, false, 257, 131, QImage::Format_RGB32, 1.0},
        {"double ratio", 2.5f, 17.0f, 3.0f, true, 160, 120, QImage::Format_ARGB32_Premultiplied, 2.0},
    };
    for (const TTarget& t : targets) {
        SCOPED_TRACE(t.name);
        TBackgroundPicture kept;
        const QImage scratch = paint(context(t.scale, t.ox, t.oy, t.black), nullptr, t.w, t.h, t.format, t.dpr);
        const QImage made = paint(context(t.scale, t.ox, t.oy, t.black), &kept, t.w, t.h, t.format, t.dpr);
        const QImage laid = paint(context(t.scale, t.ox, t.oy, t.black), &kept, t.w, t.h, t.format, t.dpr);
        EXPECT_EQ(kept.picturesPainted(), 1);
        EXPECT_EQ(kept.picturesLaid(), 1);
        ASSERT_EQ(made.size(), scratch.size());
        ASSERT_EQ(laid.size(), scratch.size());
        EXPECT_EQ(largestChannelDifference(made, scratch), 0);
        EXPECT_EQ(largestChannelDifference(laid, scratch), 0);
        EXPECT_TRUE(laid == scratch);
    }
}

TEST_F(BackgroundPictureTest, AnyChangeOfViewOrSettingPaintsThePictureAnew)
{
    struct TChange {
        const char* name;
        std::function<void(TPaintContext&)> apply;
    };
    const TChange changes[] = {
        {"zoom", [](TPaintContext& c) { c.View.FScale = TPointF(3.0f, 3.0f); }},
        {"scroll", [](TPaintContext& c) { c.View.FOffset = TPointF(c.View.FOffset.x + 3.0f, c.View.FOffset.y); }},
        {"grid off", [](TPaintContext& c) { c.FShowGrid = false; }},
        {"black background", [](TPaintContext& c) { c.FIsBlackBackgroundMode = true; }},
        {"white colour", [this](TPaintContext&) { plain.options.setWhiteBGColor(0xFFE0F0E0u); }},
        {"inches", [this](TPaintContext&) { plain.options.setLengthFormatSettings(lengthFormatForUnitMode(umIN)); }},
        {"intervals",
         [this](TPaintContext&) {
             TLengthFormatSettings lf = plain.options.LengthFormatSettings();
             lf.LargeTickInterval += 3;
             plain.options.setLengthFormatSettings(lf);
         }},
    };
    const TAlphaColor whiteColour = plain.options.WhiteBGColor();
    const TLengthFormatSettings lengths = plain.options.LengthFormatSettings();
    for (const TChange& ch : changes) {
        SCOPED_TRACE(ch.name);
        plain.options.setWhiteBGColor(whiteColour);
        plain.options.setLengthFormatSettings(lengths);
        TBackgroundPicture kept;
        TPaintContext before = context(2.0f, 11.0f, 6.0f, false);
        const QImage old = paint(before, &kept, 240, 180, QImage::Format_ARGB32_Premultiplied, 1.0);
        TPaintContext after = context(2.0f, 11.0f, 6.0f, false);
        ch.apply(after);
        const QImage withPicture = paint(after, &kept, 240, 180, QImage::Format_ARGB32_Premultiplied, 1.0);
        const QImage scratch = paint(after, nullptr, 240, 180, QImage::Format_ARGB32_Premultiplied, 1.0);
        // The change shows, and the paint with the picture shows it as a paint
        // from scratch does.
        EXPECT_GT(largestChannelDifference(scratch, old), 0);
        EXPECT_EQ(largestChannelDifference(withPicture, scratch), 0);
        EXPECT_EQ(kept.picturesPainted(), 2);
        EXPECT_EQ(kept.picturesLaid(), 0);
    }
    // A change of the area's size paints it anew too.
    TBackgroundPicture kept;
    paint(context(2.0f, 11.0f, 6.0f, false), &kept, 240, 180, QImage::Format_ARGB32_Premultiplied, 1.0);
    const QImage wider = paint(context(2.0f, 11.0f, 6.0f, false), &kept, 250, 180, QImage::Format_ARGB32_Premultiplied, 1.0);
    EXPECT_EQ(largestChannelDifference(
                  wider, paint(context(2.0f, 11.0f, 6.0f, false), nullptr, 250, 180, QImage::Format_ARGB32_Premultiplied, 1.0)),
              0);
    EXPECT_EQ(kept.picturesPainted(), 2);
}

TEST_F(BackgroundPictureTest, PrintingAndBackdropsPaintTheBackgroundThemselves)
{
    TBackgroundPicture kept;
    TPaintContext printing = context(2.0f, 0.0f, 0.0f, false);
    printing.FIsPrinting = true;
    paint(printing, &kept, 200, 150, QImage::Format_ARGB32_Premultiplied, 1.0);
    EXPECT_FALSE(kept.holdsPicture());

    paint(context(2.0f, 0.0f, 0.0f, false), &kept, 200, 150, QImage::Format_ARGB32_Premultiplied, 1.0);
    ASSERT_TRUE(kept.holdsPicture());
    TPaintContext backdrop = context(2.0f, 0.0f, 0.0f, false);
    int backdropPaints = 0;
    backdrop.HasBackdrops = true;
    backdrop.chkOpacity = true;
    backdrop.Hooks.paintBackdrops = [&](TCanvas& canvas, const TPaintContext&) {
        ++backdropPaints;
        canvas.FillColor = 0xFF3366CCu;
        canvas.fillRect(TRectF(10.0f, 10.0f, 60.0f, 40.0f), 1.0f);
    };
    const QImage shown = paint(backdrop, &kept, 200, 150, QImage::Format_ARGB32_Premultiplied, 1.0);
    EXPECT_EQ(backdropPaints, 1);
    EXPECT_FALSE(kept.holdsPicture());
    EXPECT_GT(countColour(shown, qRgb(0x33, 0x66, 0xCC), QRect(10, 10, 50, 30)), 0);
}

// A drawing area whose paint runs the whole paint with the pictures given.
class TAreaWidget : public QWidget {
public:
    std::function<void(QPainter&)> Paint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Paint(p);
    }
};

TEST_F(BackgroundPictureTest, AWidgetPaintedWithAndWithoutThePictureOfItsShapesKeepsOneBackground)
{
    // While an interaction goes on, the shapes come from a picture of them
    // painted in the format of the window's pixels; so does the background's
    // picture laid under them, which the paints in between lay as well.
    TBackgroundPicture kept;
    TShapePaintCache shapes;
    bool interacting = true;
    TAreaWidget area;
    area.resize(300, 200);
    area.Paint = [&](QPainter& p) {
        TPaintContext c = context(2.0f, 5.0f, 5.0f, true);
        c.Background = &kept;
        c.ShapeCache = interacting ? &shapes : nullptr;
        paintDrawingArea(p, area.width(), area.height(), c);
    };
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    kept.drop();
    const int before = kept.picturesPainted(), laidBefore = kept.picturesLaid();
    for (int i = 0; i < 4; ++i) {
        interacting = i % 2 == 0;
        area.repaint();
    }
    // Painted for the first picture of the shapes, laid by the two paints
    // without it (the second picture of the shapes is the first, kept).
    EXPECT_EQ(kept.picturesPainted() - before, 1);
    EXPECT_EQ(kept.picturesLaid() - laidBefore, 2);
}

} // namespace
