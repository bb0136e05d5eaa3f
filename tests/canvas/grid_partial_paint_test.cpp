// The grid painted again over part of the drawing area (a label over it drawn
// again) leaves exactly the pixels a whole paint leaves there.
#include "canvas/colour_scheme.h"
#include "canvas/paint_pipeline.h"
#include "canvas/view_transform.h"
#include "model/hw_state.h"
#include "model/line_palette.h"
#include "model/options.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TGridCase {
    const char* name;
    float scale;
    float offsetX, offsetY;
    bool black;
    QRect part; // the part painted again, in widget pixels
};

class TGridBox : public QWidget {
public:
    explicit TGridBox(TPaintContext& c) : ctx(c) {}
    TPaintContext& ctx;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintDrawingArea(p, width(), height(), ctx);
    }
};

class GridPartialPaint : public ::testing::TestWithParam<TGridCase> {
protected:
    void SetUp() override
    {
        const TGridCase& c = GetParam();
        ctx.PathList = &state.PathList();
        ctx.Intersections = &state.Intersections();
        ctx.Pallets = &pal;
        ctx.Options = &options;
        ctx.View.FScale = TPointF(c.scale, c.scale);
        ctx.View.FOffset = TPointF(c.offsetX, c.offsetY);
        ctx.FIsBlackBackgroundMode = c.black;
        ctx.Scheme = canvasSchemeFor(!c.black, *pal.at(kStitchingHolePallet));
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        ctx.FShowGrid = true;
    }

    THWState state;
    TLinePalette pal;
    THW_Options options;
    TPaintContext ctx;
    float gridTick = 1.0f;
    TPointF prevScale{-1.0f, -1.0f};
};

constexpr QRgb kUntouched = 0xFF12AB34u;

QImage blank(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(kUntouched);
    return img;
}

// Pixels inside `part` that differ between the two pictures, and pixels
// outside it that the partial paint changed.
void comparePictures(const QImage& whole, const QImage& partial, const QRect& part, int& differing, int& strayed,
                     int& gridPixels)
{
    differing = strayed = gridPixels = 0;
    const QRgb background = whole.pixel(whole.width() - 1, 0);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            if (part.contains(x, y)) {
                differing += whole.pixel(x, y) != partial.pixel(x, y) ? 1 : 0;
                gridPixels += whole.pixel(x, y) != background ? 1 : 0;
            } else {
                strayed += partial.pixel(x, y) != kUntouched ? 1 : 0;
            }
        }
}

TEST_P(GridPartialPaint, ARepaintedPartOfTheWindowMatchesTheWholePaint)
{
    const TGridCase& c = GetParam();
    TGridBox box(ctx);
    box.resize(283, 197);
    QImage whole = blank(box.size());
    box.render(&whole);
    QImage partial = blank(box.size());
    box.render(&partial, c.part.topLeft(), QRegion(c.part));
    int differing = 0, strayed = 0, gridPixels = 0;
    comparePictures(whole, partial, c.part, differing, strayed, gridPixels);
    EXPECT_GT(gridPixels, 0) << "the part holds no grid line to compare";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(strayed, 0);
}

// Parts that cut grid lines at fractions of a pixel, lie between two lines,
// touch an edge of the area, or span it; a grid in dashes and one on black.
const TGridCase kGridCases[] = {
    {"LabelSizedPart", 5.0f, 0.3f, 0.7f, false, QRect(113, 39, 129, 14)},
    {"NarrowColumn", 5.0f, 2.45f, 0.0f, false, QRect(41, 0, 12, 197)},
    {"ThinRow", 5.0f, 0.0f, 2.55f, false, QRect(0, 60, 283, 12)},
    {"CornerPart", 7.3f, -11.8f, 4.1f, false, QRect(250, 170, 33, 27)},
    {"FinerGrid", 2.5f, 1.25f, 0.6f, false, QRect(10, 10, 60, 40)},
    {"OnBlack", 5.0f, 0.3f, 0.7f, true, QRect(113, 39, 129, 14)},
    {"WholeArea", 5.0f, 0.3f, 0.7f, false, QRect(0, 0, 283, 197)},
};

INSTANTIATE_TEST_SUITE_P(Grid, GridPartialPaint, ::testing::ValuesIn(kGridCases),
                         [](const ::testing::TestParamInfo<TGridCase>& i) { return std::string(i.param.name); });

} // namespace
