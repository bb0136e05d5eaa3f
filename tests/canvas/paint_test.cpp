// Pictures of the drawing area painted into QImages and checked by pixel:
// selection colour and handles, paint order, hidden entries and layers, the
// stroke rule on screen and in print, schemes, grid, banners and markers.
#include "model/options.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_painter.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/pricking_iron.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Points from integer or float literals.
TPointF P(double x, double y)
{
    return TPointF(x, y);
}

constexpr TAlphaColor kBlack = 0xFF000000u;
constexpr TAlphaColor kWhite = 0xFFFFFFFFu;
constexpr TAlphaColor kSelection = 0xFFFF5500u;

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx.PathList = &state.PathList();
        ctx.Intersections = &state.Intersections();
        ctx.SnapPoints = &snapPoints;
        ctx.Pallets = &pal;
        ctx.Options = &options;
        // 10 pixels per millimetre, model points on pixel centres.
        ctx.View.FScale = P(10.0f, 10.0f);
        ctx.View.FOffset = P(0.5f, 0.5f);
        ctx.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        ctx.FShowGrid = false;
        ctx.Hooks.getNewID = [this] { return state.getNewID(); };
        ctx.Hooks.translate = [](const QString& key) {
            if (key == QLatin1String("LayerIsNotVisible"))
                return QStringLiteral("Warning: The selected layer is set as invisible.");
            if (key == QLatin1String("IndependentLayer"))
                return QStringLiteral("Independent Layer");
            return key;
        };
    }

    // A shape of the palette entry's colour, thickness and dash.
    THW_Path* addLine(TPointF a, TPointF b, int entry, int layer = 0)
    {
        const TDrawPallet* e = pal.at(entry);
        auto p = std::make_unique<THW_Path>(entry, e->GetColor(), e->Thickness(), e->Dash(), state.getNewID());
        p->drawLinePath(a, b);
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), layer);
        return raw;
    }

    THW_Path* addHole(TPointF c, float rotation)
    {
        const TDrawPallet* e = pal.at(kStitchingHolePallet);
        auto p = std::make_unique<THW_Path>(kStitchingHolePallet, e->GetColor(), e->Thickness(), e->Dash(),
                                            state.getNewID());
        p->createStichPath(c, false, &iron, rotation, 0.0f);
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), 0);
        return raw;
    }

    QImage paint(int w = 400, int h = 300)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(0xFF123456u);
        QPainter p(&img);
        paintDrawingArea(p, w, h, ctx);
        p.end();
        return img;
    }

    static TAlphaColor px(const QImage& img, int x, int y) { return img.pixel(x, y); }

    TPrickingIron iron;
    THWState state;
    TLinePalette pal;
    THW_Options options;
    std::vector<TPointF> snapPoints;
    float gridTick = 1.0f;
    TPointF prevScale{-1.0f, -1.0f};
    TPaintContext ctx;
};

}  // namespace

// ---- shapes -------------------------------------------------------------------------

TEST_F(PaintTest, SelectedLineIsOrangeWithSixBySixHandleSquaresAtItsEnds)
{
    THW_Path* line = addLine(P(10, 10), P(30, 10), 0);
    line->setThickness(1.5f);
    line->setSelected(true);
    const QImage img = paint();

    // The line body in the selection colour.
    EXPECT_EQ(px(img, 200, 100), kSelection);
    EXPECT_EQ(px(img, 150, 100), kSelection);
    // Handle squares in the handle colour, 3 pixels around each end (100, 100)
    // and (300, 100): edges on columns/rows 97 and 103, nothing beyond.
    for (int endX : {100, 300}) {
        // (Corner pixels are antialiased: only their brightness is checked.)
        for (int c : {-3, 3})
            for (int r : {-3, 3})
                EXPECT_GT(QColor::fromRgba(px(img, endX + c, 100 + r)).blue(), 150) << endX << " corner";
        for (int d = -2; d <= 2; ++d) {
            EXPECT_EQ(px(img, endX - 3, 100 + d), kWhite) << endX << " left edge " << d;
            EXPECT_EQ(px(img, endX + 3, 100 + d), kWhite) << endX << " right edge " << d;
            EXPECT_EQ(px(img, endX + d, 97), kWhite) << endX << " top edge " << d;
            EXPECT_EQ(px(img, endX + d, 103), kWhite) << endX << " bottom edge " << d;
        }
        EXPECT_EQ(px(img, endX, 95), kBlack);
        EXPECT_EQ(px(img, endX, 105), kBlack);
    }
    EXPECT_EQ(px(img, 95, 100), kBlack);   // before the start
    EXPECT_EQ(px(img, 305, 100), kBlack);  // after the end
    // The model was not moved to the screen.
    EXPECT_TRUE(line->StartPt().exactlyEquals(P(10, 10)));
    EXPECT_EQ(line->Data().Points()[0].Point.x, 10.0f);
}

TEST_F(PaintTest, UnselectedAndGroupedLinesGetNoHandles)
{
    THW_Path* line = addLine(P(10, 10), P(30, 10), 0);
    line->setThickness(1.5f);
    QImage img = paint();
    EXPECT_EQ(px(img, 200, 100), pal.at(0)->GetColor());
    EXPECT_EQ(px(img, 97, 100), kBlack);

    line->setSelected(true);
    line->setGroupID(5);
    img = paint();
    EXPECT_EQ(px(img, 200, 100), kSelection);
    EXPECT_EQ(px(img, 97, 100), kBlack);

    // In the print preview there are no handles either, and the colour is black.
    line->setGroupID(0);
    ctx.FIsPrinting = ctx.FIsPrintPreviewing = true;
    img = paint();
    EXPECT_EQ(px(img, 97, 100), kWhite);  // white paper, no handle
    EXPECT_EQ(px(img, 97, 97), kWhite);
    EXPECT_EQ(px(img, 200, 100), kBlack);
}

TEST_F(PaintTest, ScreenThicknessFollowsTheZoomAndNeverGoesBelowZero)
{
    EXPECT_FLOAT_EQ(TShapePainter::screenThickness(1.5f, 10.0f), 1.5f);
    EXPECT_FLOAT_EQ(TShapePainter::screenThickness(1.5f, 100.0f), 2.0f);
    EXPECT_FLOAT_EQ(TShapePainter::screenThickness(1.5f, 1.0f), 1.0f);
    EXPECT_EQ(TShapePainter::screenThickness(0.3f, 0.5f), 0.0f);

    // A width that comes out below zero draws nothing at all (no cosmetic
    // one-pixel line).
    THW_Path* line = addLine(P(10, 10), P(30, 10), 0);
    line->setThickness(0.3f);
    ctx.View.FScale = P(1.0f, 1.0f);
    ctx.View.FOffset = P(0.5f, 50.5f);
    const QImage img = paint();
    for (int y = 55; y <= 65; ++y)
        EXPECT_EQ(px(img, 20, y), kBlack) << y;
}

TEST_F(PaintTest, NotForPrintingLinesVanishInPrintUnlessThePreviewShowsThem)
{
    TDrawPallet* entry = pal.at(5);
    entry->setIgnoreInPrinting(true);
    addLine(P(10, 10), P(30, 10), 5);
    THW_Path* other = addLine(P(10, 20), P(30, 20), 0);
    other->setThickness(2.0f);

    ctx.FIsPrinting = true;
    QImage img = paint();
    EXPECT_EQ(px(img, 200, 100), kWhite);      // thickness 0: nothing
    EXPECT_EQ(px(img, 200, 200), kBlack);      // printed in black
    EXPECT_EQ(px(img, 5, 5), kWhite);          // white paper

    ctx.FIsPrintPreviewing = true;
    ctx.Print.ShowNotForPrintLines = true;
    img = paint();
    EXPECT_NE(px(img, 200, 100), kWhite);

    // In colour the palette colour for the current background is used.
    ctx.Print.PrintInColor = true;
    img = paint();
    EXPECT_EQ(px(img, 200, 200), pal.at(0)->GetColor());
}

TEST_F(PaintTest, HolesArePaintedBeforeEveryOtherShape)
{
    // The line comes first in the document, the hole after it.
    THW_Path* line = addLine(P(10, 20), P(30, 20), 0);
    line->setThickness(6.0f);  // 6 pixels at scale 10
    addHole(P(20, 20), 0.0f);

    // Control: without the line the hole shows at its centre.
    pal.at(0)->setIsVisible(false);
    QImage img = paint();
    EXPECT_NE(px(img, 200, 200), kBlack);
    pal.at(0)->setIsVisible(true);

    img = paint();
    // The line covers the hole's centre dot and outline where they cross.
    for (int y = 198; y <= 202; ++y)
        EXPECT_EQ(px(img, 200, y), pal.at(0)->GetColor()) << y;

    const std::vector<THW_Path*> order = shapesInPaintOrder(state.PathList().shapes());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->kind(), THW_ShapeKind::StitchHole);
    EXPECT_EQ(order[1], line);
}

TEST_F(PaintTest, ShapeOnAHiddenPaletteEntryIsAbsentUnlessItsLeatherIsShown)
{
    THW_Path* line = addLine(P(10, 10), P(30, 10), 2);
    line->setThickness(2.0f);
    QImage img = paint();
    EXPECT_EQ(px(img, 200, 100), pal.at(2)->GetColor());

    pal.at(2)->setIsVisible(false);
    img = paint();
    EXPECT_EQ(px(img, 200, 100), kBlack);

    // A leather-filled shape stays while both fill and simulation are shown.
    line->setCatalogGUID(newGuid());
    img = paint();
    EXPECT_EQ(px(img, 200, 100), pal.at(2)->GetColor());
    ctx.chkFillOn = false;
    img = paint();
    EXPECT_EQ(px(img, 200, 100), kBlack);
    ctx.chkFillOn = true;
    ctx.chkSimulatorOn = false;
    img = paint();
    EXPECT_EQ(px(img, 200, 100), kBlack);
}

TEST_F(PaintTest, ShapesOnHiddenLayersAreAbsentAndOtherLayersAreHalfOpaque)
{
    const int layer1 = state.PathList().addLayer(-1, QString(), true);
    THW_Path* a = addLine(P(10, 10), P(30, 10), 2, 0);
    THW_Path* b = addLine(P(10, 20), P(30, 20), 2, layer1);
    a->setThickness(2.0f);
    b->setThickness(2.0f);
    ctx.FActiveLayer = 0;
    QImage img = paint();
    EXPECT_EQ(px(img, 200, 100), kWhite);  // entry 2 is white on black
    const QColor half = QColor::fromRgba(px(img, 200, 200));
    EXPECT_NEAR(half.red(), 128, 3);  // white at opacity 0.5 over black

    ctx.chkHighlightActiveLayer = true;  // "No layer highlight"
    img = paint();
    EXPECT_EQ(px(img, 200, 200), kWhite);

    state.PathList().setLayerVisible(layer1, false);
    img = paint();
    EXPECT_EQ(px(img, 200, 200), kBlack);

    // A negative palette index on a hidden layer is not drawn either.
    b->setPalletIndex(-1);
    img = paint();
    EXPECT_EQ(px(img, 200, 200), kBlack);
}

TEST_F(PaintTest, PrintSelectedOnlyFiltersThePreviewButNotTheScreen)
{
    THW_Path* a = addLine(P(10, 10), P(30, 10), 2);
    THW_Path* b = addLine(P(10, 20), P(30, 20), 2);
    a->setThickness(2.0f);
    b->setThickness(2.0f);
    a->setSelected(true);
    ctx.Print.PrintSelectedShapesOnly = true;
    QImage img = paint();
    EXPECT_EQ(px(img, 200, 200), kWhite);  // screen: both
    ctx.FIsPrinting = ctx.FIsPrintPreviewing = true;
    img = paint();
    EXPECT_EQ(px(img, 200, 100), kBlack);
    EXPECT_EQ(px(img, 200, 200), kWhite);  // unselected: gone from the preview
}

TEST_F(PaintTest, DimensionShapesFollowTheirSwitchAndSymmetryTargetsTheCentreLineColour)
{
    THW_Path* d = addLine(P(10, 10), P(30, 10), 2);
    d->setThickness(2.0f);
    d->setIsDimensionLine(true);
    ctx.FShowDimensionShapes = false;
    EXPECT_EQ(px(paint(), 200, 100), kBlack);
    ctx.FShowDimensionShapes = true;
    EXPECT_EQ(px(paint(), 200, 100), kWhite);

    // A symmetry target: centre-line colour, 2.5 wide, dotted.
    d->setIsSymmetryTarget(true);
    QImage img = paint();
    int pink = 0, dark = 0;
    for (int x = 110; x < 290; ++x) {
        const TAlphaColor c = px(img, x, 100);
        pink += c == ctx.Scheme.FColor_Centerline;
        dark += c == kBlack;
    }
    EXPECT_GT(pink, 30);
    EXPECT_GT(dark, 30);  // the dots leave gaps
}

TEST_F(PaintTest, PaintingNumbersShapesWithoutIdAndChangesNothingElse)
{
    THW_Path* line = addLine(P(10, 10), P(30, 15), 0);
    line->setSelected(true);
    THW_Path* hole = addHole(P(20, 20), 30.0f);
    hole->setSelected(true);
    auto bez = std::make_unique<THW_Path>(1, 0xFF00FF00u, 1.5f, TStrokeDash::Solid, -1);
    bez->drawBezierPath(P(1, 1), P(5, 20), P(15, -5), P(25, 8));
    bez->setSelected(true);
    THW_Path* bezRaw = bez.get();
    state.PathList().add(std::move(bez), 0);
    auto arc = std::make_unique<THW_Path>(3, 0xFFFF0000u, 1.5f, TStrokeDash::Dash, state.getNewID());
    arc->drawArcPath(P(15, 15), P(8, 8), P(23, 15), P(15, 23), 90.0f);
    arc->setSelected(true);
    state.PathList().add(std::move(arc), 0);

    std::vector<QByteArray> before;
    for (THW_Path* p : state.PathList())
        before.push_back(writeJson(p->toJson()));
    ctx.FShowPathDirec = true;
    paint();
    EXPECT_GT(bezRaw->ID(), 0);  // numbered at its first paint
    bezRaw->updateId(-1);
    int i = 0;
    for (THW_Path* p : state.PathList())
        EXPECT_EQ(writeJson(p->toJson()), before[size_t(i++)]) << p->kindText().toStdString();
}

TEST_F(PaintTest, IntersectionMarksSkipShapesOnHiddenLayers)
{
    const int layer1 = state.PathList().addLayer(-1, QString(), true);
    THW_Path* a = addLine(P(10, 5), P(10, 25), 2, 0);
    THW_Path* b = addLine(P(0, 10), P(20, 10), 2, 0);
    THW_Path* c = addLine(P(0, 20), P(20, 20), 2, layer1);
    for (THW_Path* p : {a, b, c})
        p->setThickness(0.0f);  // no stroke at all: only the marks
    auto i1 = std::make_unique<TIntersection>(P(10, 10), a, b);
    i1->setIsCrossing(true);
    state.Intersections().Add(std::move(i1));
    auto i2 = std::make_unique<TIntersection>(P(10, 20), a, c);
    state.Intersections().Add(std::move(i2));
    ctx.FShow_intersections = true;
    QImage img = paint();
    EXPECT_EQ(px(img, 100, 100), 0xFFFF0000u);  // crossing: red
    EXPECT_EQ(px(img, 100, 200), 0xFF0000FFu);  // touching: blue
    state.PathList().setLayerVisible(layer1, false);
    img = paint();
    EXPECT_EQ(px(img, 100, 200), kBlack);
    ctx.FShow_intersections = false;
    img = paint();
    EXPECT_EQ(px(img, 100, 100), kBlack);
}

// Meeting points off the canvas are passed over; the steps after them still
// find the colours of the last point shown, wherever it lies.
TEST_F(PaintTest, MeetingPointsOffTheCanvasLeaveTheColoursOfTheLastOneShown)
{
    THW_Path* a = addLine(P(10, 5), P(10, 25), 2, 0);
    THW_Path* b = addLine(P(0, 10), P(20, 10), 2, 0);
    for (THW_Path* p : {a, b})
        p->setThickness(0.0f);
    state.Intersections().Add(std::make_unique<TIntersection>(P(10, 10), a, b));
    auto far = std::make_unique<TIntersection>(P(5000, 5000), a, b);
    far->setIsCrossing(true);
    state.Intersections().Add(std::move(far));
    ctx.FShow_intersections = true;
    TAlphaColor fillAfter = 0, strokeAfter = 0;
    ctx.Hooks.paintCursorPoint = [&](TCanvas& c) {
        fillAfter = c.FillColor;
        strokeAfter = c.StrokeColor;
    };
    const QImage img = paint();
    EXPECT_EQ(px(img, 100, 100), 0xFF0000FFu);  // the one on the canvas: touching, blue
    EXPECT_EQ(fillAfter, 0xFFFF0000u);          // the last one: crossing, red
    EXPECT_EQ(strokeAfter, 0xFFFF0000u);
}

TEST_F(PaintTest, SnapPointsAreBlueDotsInRedRings)
{
    snapPoints.push_back(P(10, 10));
    const QImage img = paint();
    EXPECT_EQ(px(img, 100, 100), 0xFF0000FFu);
    // The ring of radius 4, 2 pixels wide, left and right of the dot.
    EXPECT_EQ(QColor::fromRgba(px(img, 96, 100)).red(), 255);
    EXPECT_EQ(QColor::fromRgba(px(img, 104, 100)).red(), 255);
    EXPECT_EQ(px(img, 100, 92), kBlack);
}

// ---- schemes and grid ---------------------------------------------------------------------

TEST_F(PaintTest, SchemesFollowTheBackground)
{
    const TCanvasScheme black = canvasSchemeFor(true, *pal.at(36));
    const TCanvasScheme white = canvasSchemeFor(false, *pal.at(36));
    EXPECT_EQ(black.FColor_Drawing, 0xFF00FFFFu);
    EXPECT_EQ(white.FColor_Drawing, 0xFF00BBBBu);
    EXPECT_EQ(black.FHandleColor, 0xFFFFFFFFu);
    EXPECT_EQ(white.FHandleColor, 0xFF666666u);
    EXPECT_EQ(black.FColor_Centerline, 0xFFFFC0CBu);
    EXPECT_EQ(white.FColor_Centerline, 0xFFFF4500u);
    EXPECT_EQ(white.FMandalaSectionColor, 0xFFA9A9A9u);
    EXPECT_EQ(black.FColor_StitchingHole, pal.at(36)->Color_BlackMode());
    EXPECT_EQ(white.FColor_StitchingHole, pal.at(36)->Color_WhiteMode());
    EXPECT_EQ(black.FStrokeDefs.RulerColor, 0xFFFFA500u);
    EXPECT_EQ(white.FStrokeDefs.RulerColor, 0xFFFF8C00u);
    EXPECT_EQ(white.FStrokeDefs.RulerTextColor, 0xFF333333u);
    EXPECT_EQ(white.FStrokeDefs.OffsetTempColor, 0xFFBB00BBu);
    EXPECT_EQ(white.FStrokeDefs.SelectionColor, kSelection);
    EXPECT_EQ(white.FStrokeDefs.SelectionThickness, 2.0f);
    EXPECT_EQ(white.FStrokeDefs.DotRadius, 0.45f);

    // The canvas: black, or the options' white; a selected line keeps the
    // selection colour and its handles turn grey on white.
    THW_Path* line = addLine(P(10, 10), P(30, 10), 0);
    line->setThickness(1.5f);
    line->setSelected(true);
    QImage img = paint();
    EXPECT_EQ(px(img, 5, 5), kBlack);
    ctx.FIsBlackBackgroundMode = false;
    ctx.Scheme = white;
    pal.setBlackBackgroundMode(false);
    options.setWhiteBGColor(0xFFF8F8F8u);
    img = paint();
    EXPECT_EQ(px(img, 5, 5), 0xFFF8F8F8u);
    EXPECT_EQ(px(img, 200, 100), kSelection);
    EXPECT_EQ(px(img, 97, 100), 0xFF666666u);
    line->setSelected(false);
    img = paint();
    EXPECT_EQ(px(img, 200, 100), pal.at(0)->Color_WhiteMode());
}

TEST_F(PaintTest, GridChoosesItsStepAndDrawsMajorMediumAndMinorLines)
{
    EXPECT_FLOAT_EQ(chooseGridTick(gridStepsMM(false), 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(chooseGridTick(gridStepsMM(false), 0.5f), 10.0f);
    EXPECT_FLOAT_EQ(chooseGridTick(gridStepsMM(false), 200.0f), 0.1f);
    EXPECT_NEAR(chooseGridTick(gridStepsMM(true), 10.0f), 1.5875f, 1e-5);

    ctx.FShowGrid = true;
    QImage img = paint();
    EXPECT_EQ(gridTick, 1.0f);
    EXPECT_TRUE(prevScale.exactlyEquals(ctx.View.FScale));
    // Lines every millimetre (10 px): a major line (1.0 px, opacity 0.4) on
    // x = 10 mm, a medium one (0.75) on 5 mm; nothing between lines.
    const int major = QColor::fromRgba(px(img, 100, 53)).red();
    const int medium = QColor::fromRgba(px(img, 50, 53)).red();
    EXPECT_NEAR(major, 102, 3);
    EXPECT_GT(major, medium);
    EXPECT_GT(medium, 40);
    EXPECT_EQ(px(img, 103, 53), kBlack);
    EXPECT_EQ(QColor::fromRgba(px(img, 153, 100)).red(), major);  // horizontal major line

    // Not drawn while printing.
    ctx.FIsPrinting = true;
    img = paint();
    EXPECT_EQ(px(img, 100, 53), kWhite);
    ctx.FIsPrinting = false;

    // On white, the lines are black.
    ctx.FIsBlackBackgroundMode = false;
    img = paint();
    EXPECT_NEAR(QColor::fromRgba(px(img, 100, 53)).red(), int(0xF8 * 0.6), 3);

    // The step is chosen again only when the scale changes.
    ctx.View.FScale = P(0.5f, 0.5f);
    paint();
    EXPECT_EQ(gridTick, 10.0f);
    options.setUnitMode(umIN);
    paint();
    EXPECT_EQ(gridTick, 10.0f);
    ctx.View.FScale = P(10.0f, 10.0f);
    paint();
    EXPECT_NEAR(gridTick, 1.5875f, 1e-5);
}

TEST_F(PaintTest, GridLinesAreBoundedByThePixelsWhateverTheCoordinates)
{
    // Near the origin: one line per millimetre across 500 pixels at 10 px/mm,
    // from the multiple of ten ticks before the view, thick every tenth.
    const std::vector<TGridLine> near = gridLinesAlong(0.0f, 49.9f, 1.0f, 10.0f, 0.0f, 500, 10);
    ASSERT_EQ(near.size(), 60u);
    EXPECT_FLOAT_EQ(near.front().Pos, -100.0f);
    EXPECT_EQ(near.front().Cycle, 0);
    EXPECT_FLOAT_EQ(near[10].Pos, 0.0f);
    EXPECT_EQ(near[10].Cycle, 0);
    EXPECT_EQ(near[15].Cycle, 5);
    EXPECT_FLOAT_EQ(near.back().Pos, 490.0f);

    // Around 1e16 mm single precision steps by about a thousand kilometres:
    // the list still ends within the pixels' bound.
    for (const double at : {1e12, 1e16, -1e16, 3e37}) {
        const float first = float(at), last = float(at + 50.0);
        const float offset = float(-at * 10.0);
        const std::vector<TGridLine> far = gridLinesAlong(first, last, 1.0f, 10.0f, offset, 500, 10);
        EXPECT_LE(far.size(), 500u / 2 + 17) << at;
    }
    // A view whose two ends are a single step of single precision apart.
    const float a = 1e16f, b = std::nextafter(a, 2e16f);
    EXPECT_LE(gridLinesAlong(a, b, 1.0f, 10.0f, -1e17f, 800, 10).size(), 800u / 2 + 17);
    // No lines closer than two pixels, nor for spans that are not numbers.
    EXPECT_TRUE(gridLinesAlong(0.0f, 50.0f, 0.1f, 10.0f, 0.0f, 500, 10).empty());
    EXPECT_TRUE(gridLinesAlong(0.0f, std::nanf(""), 1.0f, 10.0f, 0.0f, 500, 10).empty());
}

// ---- banners ----------------------------------------------------------------------------------

TEST_F(PaintTest, BannersStackFromTheTopLeftCorner)
{
    state.PathList().setLayerVisible(0, false);
    state.PathList().setIsIndependentLayer(0, true);
    ctx.FActiveLayer = 0;
    QImage img = paint(800, 200);

    QImage probe(10, 10, QImage::Format_ARGB32);
    QPainter pp(&probe);
    TCanvas canvas(pp, 10, 10);
    const std::vector<TBannerLayout> banners = layoutBanners(canvas, ctx);
    pp.end();
    ASSERT_EQ(banners.size(), 2u);
    const float h = banners[0].Box.Height() - 4.0f;
    EXPECT_EQ(banners[0].Box.Top, 0.0f);
    EXPECT_EQ(banners[0].BoxColor, 0xFFFF0000u);
    EXPECT_EQ(banners[0].Text, QStringLiteral("Warning: The selected layer is set as invisible."));
    EXPECT_EQ(banners[1].Box.Top, h + 6.0f);
    EXPECT_EQ(banners[1].BoxColor, 0xFF008000u);
    EXPECT_EQ(banners[1].Text, QStringLiteral("** Independent Layer **"));
    EXPECT_EQ(banners[0].Box.Left, 0.0f);
    EXPECT_EQ(banners[0].Box.Right, banners[0].TextRect.Right + 2.0f);

    // In the picture: red box from the top, a gap, the green box below.
    const int gh = int(h);
    EXPECT_EQ(px(img, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(px(img, 1, gh + 2), 0xFFFF0000u);
    EXPECT_EQ(px(img, 1, gh + 5), kBlack);
    EXPECT_EQ(px(img, 1, gh + 7), 0xFF008000u);
    EXPECT_EQ(px(img, 1, 2 * gh + 9), 0xFF008000u);
    EXPECT_EQ(px(img, 1, 2 * gh + 11), kBlack);
    // White text inside the red box.
    bool whiteText = false;
    for (int x = 2; x < int(banners[0].Box.Right) && !whiteText; ++x)
        for (int y = 2; y < gh; ++y)
            whiteText = whiteText || px(img, x, y) == kWhite;
    EXPECT_TRUE(whiteText);

    // Only the independent layer: its banner at the very top.
    state.PathList().setLayerVisible(0, true);
    img = paint(800, 200);
    EXPECT_EQ(px(img, 1, 1), 0xFF008000u);
    // Banners are painted while printing too.
    ctx.FIsPrinting = true;
    img = paint(800, 200);
    EXPECT_EQ(px(img, 1, 1), 0xFF008000u);
}

TEST_F(PaintTest, BannerOrderAndSteps)
{
    ctx.FSelectNextStitchingHoleMode = true;
    ctx.FShowDblClickLilneTypeChangeWarning = true;
    ctx.FIgnoreLayer = true;
    ctx.FIsLayerMoveMode = true;
    pal.selectPallet(pal.at(4));
    pal.at(4)->setIsVisible(false);
    ctx.SelectToolPressed = false;
    QImage probe(10, 10, QImage::Format_ARGB32);
    QPainter pp(&probe);
    TCanvas canvas(pp, 10, 10);
    const std::vector<TBannerLayout> b = layoutBanners(canvas, ctx);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].Text, QStringLiteral("selectNextStitchingHoleMode"));
    EXPECT_EQ(b[1].Text, QStringLiteral("palletIsNotVisible"));
    EXPECT_EQ(b[2].Text, QStringLiteral("DblClickLineTypeChangeDisabled"));
    EXPECT_EQ(b[3].Text, QStringLiteral("LayerIgnored(Cancel_LayerIgnored_win)"));
    EXPECT_EQ(b[4].Text, QStringLiteral("LayerMoveModeOn"));
    EXPECT_EQ(b[4].BoxColor, 0xFFFFA500u);
    const float h = b[0].Box.Height() - 4.0f;
    EXPECT_EQ(b[0].TextRect.Top, 2.0f);     // the first text sits 2 lower
    EXPECT_EQ(b[1].Box.Top, h + 5.0f);      // the first step is 5
    EXPECT_EQ(b[2].Box.Top, 2 * h + 11.0f); // then 6
    EXPECT_EQ(b[2].TextRect.Top, b[2].Box.Top);
    // The select tool hides the palette warning.
    ctx.SelectToolPressed = true;
    EXPECT_EQ(layoutBanners(canvas, ctx).size(), 4u);
    pp.end();
}

// ---- hooks and failures ------------------------------------------------------------------------

TEST_F(PaintTest, StepsRunInOrderAndAFailingPainterEndsThePaintQuietly)
{
    std::vector<std::string> calls;
    auto rec = [&](const char* name) { return [&calls, name](TCanvas&) { calls.push_back(name); }; };
    ctx.HasBackdrops = true;
    ctx.Hooks.paintBackdrops = [&calls](TCanvas&, const TPaintContext&) { calls.push_back("backdrops"); };
    ctx.Hooks.drawGroupBoundaries = rec("groups");
    ctx.Hooks.paintCursorPoint = rec("cursor");
    ctx.Hooks.paintClickedPoints = rec("clicked");
    ctx.Hooks.paintToolPreviews = rec("previews");
    ctx.Hooks.paintRangeRectangle = rec("range");
    ctx.Hooks.paintTextStartMark = rec("textmark");
    ctx.Hooks.paintCursorMarker = rec("marker");
    ctx.Hooks.drawScaleBar = rec("scalebar");
    ctx.Hooks.drawRulerOverlay = rec("ruler");
    paint();
    const std::vector<std::string> expected = {"backdrops", "groups",   "cursor", "clicked",
                                               "previews",  "range",    "textmark", "marker", "scalebar"};
    EXPECT_EQ(calls, expected);

    // Backdrops only while "Opacity" is checked; scale bar not in print.
    calls.clear();
    ctx.chkOpacity = false;
    ctx.FIsPrinting = true;
    paint();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "backdrops"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "scalebar"), 0);

    // A failure in the guarded steps ends the paint without escaping.
    calls.clear();
    ctx.FIsPrinting = false;
    ctx.Hooks.paintClickedPoints = [](TCanvas&) { throw std::runtime_error("broken"); };
    state.PathList().setIsIndependentLayer(0, true);
    QImage img;
    EXPECT_NO_THROW(img = paint());
    EXPECT_EQ(calls, (std::vector<std::string>{"groups", "cursor"}));
    EXPECT_NE(px(img, 1, 1), 0xFF008000u);  // the banners were not reached
}

TEST_F(PaintTest, NothingIsPaintedWithoutOptions)
{
    ctx.Options = nullptr;
    const QImage img = paint();
    EXPECT_EQ(px(img, 5, 5), 0xFF123456u);
}

// ---- drawing helpers -----------------------------------------------------------------------------

TEST_F(PaintTest, LabelsAndArrowHeads)
{
    QImage img(300, 200, QImage::Format_ARGB32);
    img.fill(kBlack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    TCanvas canvas(p, 300, 200);
    const TRectF centred = rotatedTextRect(canvas, P(100, 50), QStringLiteral("Hide"), 15, true, false);
    const float w = canvas.textWidth(QStringLiteral("Hide"));
    EXPECT_FLOAT_EQ(centred.Left, 100.0f - w / 2.0f);
    EXPECT_FLOAT_EQ(centred.Right, 100.0f + w / 2.0f);
    EXPECT_FLOAT_EQ(centred.Top, 50.0f);
    const TRectF plain = rotatedTextRect(canvas, P(100, 50), QStringLiteral("Hide"), 15, false, false);
    EXPECT_FLOAT_EQ(plain.Left, 100.0f);
    const TRectF vertical = rotatedTextRect(canvas, P(100, 50), QStringLiteral("Hide"), 15, true, true);
    EXPECT_FLOAT_EQ(vertical.Left, 100.0f);
    EXPECT_FLOAT_EQ(vertical.Top, 50.0f - vertical.Height() / 2.0f);

    // An arrowhead of 30 degrees and 2 mm at 10 px/mm: arms 20 px long, 60 degrees apart.
    TViewTransform view;
    canvas.setStroke(kWhite, 1.0f, TStrokeDash::Solid);
    drawArrowHead(canvas, view, P(5, 10), P(1, 0), 30.0f, 2.0f);
    p.end();
    // Arms end at (50 + 20 cos 30, 100 +- 20 sin 30) = (67.3, 110) and (67.3, 90).
    double farthest = 0.0;
    int upper = 0, lower = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 40; x < 80; ++x)
            if (px(img, x, y) == kWhite) {
                farthest = std::max(farthest, std::hypot(x + 0.5 - 50.0, y + 0.5 - 100.0));
                upper += y < 100;
                lower += y > 100;
                // Every lit pixel lies on one of the two arms (30 degrees off the axis).
                const double ang = std::atan2(std::fabs(y + 0.5 - 100.0), x + 0.5 - 50.0) * 180.0 / M_PI;
                if (std::hypot(x + 0.5 - 50.0, y + 0.5 - 100.0) > 8.0) {
                    EXPECT_NEAR(ang, 30.0, 5.0) << x << "," << y;
                }
            }
    EXPECT_NEAR(farthest, 20.0, 1.5);
    EXPECT_GT(upper, 10);
    EXPECT_GT(lower, 10);
    EXPECT_EQ(px(img, 60, 100), kBlack);  // nothing between the arms
}

TEST_F(PaintTest, VerticalLabelIsStrokedInTheStrokeColour)
{
    QImage img(100, 200, QImage::Format_ARGB32);
    img.fill(kBlack);
    QPainter p(&img);
    TCanvas canvas(p, 100, 200);
    canvas.setStroke(0xFF00FF00u, 1.0f, TStrokeDash::Solid);
    canvas.FillColor = 0xFFFF0000u;
    drawRotatedText(canvas, P(40, 100), QStringLiteral("123 mm"), 14, true, 0.2f, true);
    p.end();
    int green = 0, red = 0, minY = 200, maxY = 0, minX = 100, maxX = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) {
            const QColor c = QColor::fromRgba(px(img, x, y));
            if (c.green() > 200) {
                ++green;
                minY = std::min(minY, y), maxY = std::max(maxY, y);
                minX = std::min(minX, x), maxX = std::max(maxX, x);
            }
            red += c.red() > 100;
        }
    EXPECT_GT(green, 20);
    EXPECT_EQ(red, 0);
    // Turned upright: taller than wide.
    EXPECT_GT(maxY - minY, 2 * (maxX - minX));
}

TEST_F(PaintTest, ScreenOutlineMatchesTheTransformedCopy)
{
    THW_Path* line = addLine(P(1.25f, 2.5f), P(30, 10), 0);
    auto copy = line->createCopy();
    TViewTransform view;
    view.FScale = P(7.3f, 7.3f);
    view.FOffset = P(11.0f, -4.0f);
    transformPathToScreen(*copy, view, view.FOffset);
    const QPainterPath direct = screenPainterPath(line->Data(), view, view.FOffset);
    const QPainterPath viaCopy = copy->Data().toPainterPath();
    ASSERT_EQ(direct.elementCount(), viaCopy.elementCount());
    for (int i = 0; i < direct.elementCount(); ++i) {
        EXPECT_FLOAT_EQ(float(direct.elementAt(i).x), float(viaCopy.elementAt(i).x));
        EXPECT_FLOAT_EQ(float(direct.elementAt(i).y), float(viaCopy.elementAt(i).y));
    }
    // At scale 1 the outline is only moved.
    view.FScale = P(1.0f, 1.0f);
    auto c2 = line->createCopy();
    transformPathToScreen(*c2, view, P(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(c2->Data().Points()[0].Point.x, 4.25f);
    EXPECT_FLOAT_EQ(c2->Data().Points()[0].Point.y, 6.5f);
}

TEST_F(PaintTest, ScreenDashComesFromThePaletteEntry)
{
    ASSERT_EQ(pal.at(3)->Dash(), TStrokeDash::Dash);
    THW_Path* line = addLine(P(10, 10), P(30, 10), 3);
    line->setDash(TStrokeDash::Solid);  // the entry's dash wins on screen
    line->setThickness(2.0f);
    for (bool selected : {false, true}) {
        line->setSelected(selected);
        const QImage img = paint();
        int lit = 0, dark = 0;
        for (int x = 110; x < 290; ++x) {
            const TAlphaColor c = px(img, x, 100);
            lit += c == (selected ? kSelection : pal.at(3)->GetColor());
            dark += c == kBlack;
        }
        EXPECT_GT(lit, 60) << selected;
        EXPECT_GT(dark, 30) << selected;
    }
}

TEST_F(PaintTest, ShapesOutOfViewAreSkippedOnScreenButNotInThePreview)
{
    addLine(P(10, 10), P(30, 10), 0);
    addLine(P(500, 500), P(520, 500), 0);  // far outside a 400 x 300 area at 10 px/mm
    int painted = 0;
    ctx.Hooks.dragPathEnd = [&](const THW_Path&, TPointF&, TPointF&, float&) {
        ++painted;
        return false;
    };
    paint();
    EXPECT_EQ(painted, 1);
    painted = 0;
    ctx.FIsPrinting = ctx.FIsPrintPreviewing = true;
    paint();
    EXPECT_EQ(painted, 2);
}

// Zoomed so far in that the view lies inside one hole's box, with no corner
// of the box in view: the hole is still painted, its centre dot when the view
// is about its centre, its outline when the view is about a point of it.
TEST_F(PaintTest, HoleWhoseBoxHoldsTheWholeViewIsPainted)
{
    THW_Path* hole = addHole(P(20, 15), 33.0f);
    const auto& pts = hole->Data().Points();
    ASSERT_GE(pts.size(), 2u);
    const TPointF onOutline = (pts[0].Point + pts[1].Point) * 0.5;
    const struct {
        const char* what;
        TPointF at;
    } cases[] = {{"about the centre", hole->StoredCenter()}, {"about a point of the outline", onOutline}};
    const TViewTransform start = ctx.View;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.View = start;
        ctx.View.zoomAbout(ctx.View.realToScreenPt(c.at), 2000.0, 0.0f, 1e9f);
        const TRectF seen = ctx.View.getVisibleRealRect(400.0f, 300.0f).Normalized();
        const TRectF box = hole->getBoundary(false);
        ASSERT_TRUE(box.Left < seen.Left && seen.Right < box.Right && box.Top < seen.Top && seen.Bottom < box.Bottom);
        // The outline is dotted: count what is drawn over the whole view
        // (nothing at all when the hole is taken for out of view).
        const QImage img = paint();
        const TAlphaColor background = px(img, 0, 0);
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += px(img, x, y) != background;
        EXPECT_GT(drawn, 60);
    }
}

TEST_F(PaintTest, DraggedLineEndIsDrawnAtTheCursorWithoutChangingTheShape)
{
    THW_Path* line = addLine(P(10, 10), P(30, 10), 2);
    line->setThickness(2.0f);
    ctx.Hooks.dragPathEnd = [&](const THW_Path& p, TPointF&, TPointF& ed, float&) {
        if (&p != line)
            return false;
        ed = P(10, 25);  // the end pulled down
        return true;
    };
    const QImage img = paint();
    EXPECT_EQ(px(img, 100, 200), kWhite);  // along the dragged line
    EXPECT_EQ(px(img, 200, 100), kBlack);  // the stored line is not drawn
    EXPECT_TRUE(line->EndPt().exactlyEquals(P(30, 10)));
}

TEST_F(PaintTest, SelectedArcsShowHandlesEvenInAGroup)
{
    auto arc = std::make_unique<THW_Path>(2, pal.at(2)->GetColor(), 1.0f, TStrokeDash::Solid, state.getNewID());
    arc->drawArcPath(P(20, 15), P(8, 8), P(28, 15), P(20, 23), 90.0f);
    THW_Path* a = arc.get();
    state.PathList().add(std::move(arc), 0);
    auto litNearCentre = [&] {
        const QImage img = paint();
        int lit = 0;
        for (int y = 146; y <= 154; ++y)
            for (int x = 196; x <= 204; ++x)
                lit += px(img, x, y) != kBlack;
        return lit;
    };
    EXPECT_EQ(litNearCentre(), 0);
    a->setSelected(true);
    a->setGroupID(3);
    EXPECT_GT(litNearCentre(), 4);
    ctx.FIsPrinting = ctx.FIsPrintPreviewing = true;
    ctx.FIsBlackBackgroundMode = true;
    const QImage img = paint();
    int marks = 0;
    for (int y = 146; y <= 154; ++y)
        for (int x = 196; x <= 204; ++x)
            marks += px(img, x, y) != kWhite;
    EXPECT_EQ(marks, 0);  // no handles in print
}
