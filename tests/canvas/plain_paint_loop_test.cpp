// The paint benchmark's plain QPainter loop against the drawing area's paint:
// both paint a small document of every shape kind (widths that vanish and
// widths that show, selected and not, holes, another layer, dashes) and the
// benchmark's own document, at fit-to-view and zoomed in, and the two
// pictures must agree pixel for pixel.
#include "bench_paint_context.h"
#include "plain_paint_loop.h"

#include "canvas/paint_pipeline.h"
#include "canvas/shape_painter.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/options.h"
#include "model/pricking_iron.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// Where two pictures differ: the count of pixels and the first one.
struct TPictureDiff {
    int count = 0;
    QPoint first{-1, -1};
    QRgb a = 0, b = 0;
};

TPictureDiff comparePictures(const QImage& a, const QImage& b)
{
    TPictureDiff d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] == lb[x])
                continue;
            if (d.count++ == 0) {
                d.first = QPoint(x, y);
                d.a = la[x];
                d.b = lb[x];
            }
        }
    }
    return d;
}

std::string describe(const TPictureDiff& d)
{
    return std::to_string(d.count) + " pixels differ, the first at (" + std::to_string(d.first.x()) + ", " +
           std::to_string(d.first.y()) + "): paint " + QString::number(d.a, 16).toStdString() + ", loop " +
           QString::number(d.b, 16).toStdString();
}

// Pixels that are not the background colour.
int paintedPixels(const QImage& img, QRgb background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += l[x] != background ? 1 : 0;
    }
    return n;
}

// Both pictures start from a colour neither paints, so a pixel left out by
// one of them shows.
QImage viaPaint(TPaintContext& ctx, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF123456u);
    QPainter p(&img);
    paintDrawingArea(p, w, h, ctx);
    p.end();
    return img;
}

QImage viaLoop(const TPlainPaintList& list)
{
    QImage img(list.width, list.height, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF123456u);
    QPainter p(&img);
    drawPlainPaint(p, list);
    p.end();
    return img;
}

TViewTransform fitView(TShapeList& doc, int w, int h)
{
    TViewTransform v;
    v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc.shapes()), float(w), float(h));
    return v;
}

TViewTransform zoomedView(const TViewTransform& fit, int w, int h, double factor)
{
    TViewTransform v = fit;
    v.zoomAbout(TPointF(w / 2.0f, h / 2.0f), factor, 0.0f, 1e9f);
    return v;
}

class PlainPaintLoopTest : public ::testing::Test {
protected:
    static constexpr int kW = 480;
    static constexpr int kH = 360;

    void SetUp() override
    {
        ctx.PathList = &state.PathList();
        ctx.Intersections = &state.Intersections();
        ctx.Pallets = &pal;
        ctx.Options = &options;
        ctx.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        ctx.FShowGrid = false;
        buildDocument();
        ctx.View = fitView(state.PathList(), kW, kH);
    }

    THW_Path* add(int entry, float thickness, const std::function<void(THW_Path&)>& draw, int layer = 0)
    {
        const TDrawPallet* e = entry >= 0 && entry < pal.count() ? pal.at(entry) : nullptr;
        auto p = std::make_unique<THW_Path>(entry, e ? e->GetColor() : 0xFF33CC99u, thickness,
                                            e ? e->Dash() : TStrokeDash::DashDot, state.getNewID());
        draw(*p);
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), layer);
        return raw;
    }

    // About 120 x 90 mm: every kind, each once plain and once selected, some
    // widths that vanish at fit-to-view and show when zoomed in, a width of
    // 0, shapes with dashes, one without a palette entry, one on another
    // layer, a grouped selected shape, a symmetry target, arrows, holes.
    void buildDocument()
    {
        for (int sel = 0; sel < 2; ++sel) {
            const float y = sel * 45.0f;
            const bool s = sel == 1;
            add(0, 1.2f, [&](THW_Path& p) { p.drawLinePath(P(0, y), P(30, y + 10)); })->setSelected(s);
            add(1, 0.0f, [&](THW_Path& p) { p.drawLinePath(P(0, y + 5), P(30, y + 20)); })->setSelected(s);
            add(2, 0.1f, [&](THW_Path& p) { p.drawLinePath(P(0, y + 12), P(28, y + 30)); })->setSelected(s);
            add(3, 1.0f, [&](THW_Path& p) { p.drawBezierPath(P(35, y), P(40, y + 25), P(55, y - 5), P(60, y + 20)); })
                ->setSelected(s);
            add(4, 0.7f, [&](THW_Path& p) { p.drawEllipsePath(P(75, y + 10), 18.0f, 18.0f); })->setSelected(s);
            add(5, 1.5f, [&](THW_Path& p) { p.drawEllipsePath(P(100, y + 12), 24.0f, 12.0f); })->setSelected(s);
            add(6, 0.9f, [&](THW_Path& p) {
                p.drawArcPath(P(15, y + 35), P(8, 8), P(23, y + 35), P(15, y + 43), 90.0f);
            })->setSelected(s);
            add(7, 0.8f, [&](THW_Path& p) {
                p.drawArcPath(P(45, y + 35), P(9, 9), P(54, y + 35), P(45, y + 26), -250.0f);
            })->setSelected(s);
            add(8, 0.6f, [&](THW_Path& p) {
                p.drawTextPath(QStringLiteral("Hw"), P(60, y + 28), 9.0f, 10.0f, QStringLiteral("DejaVu Sans"),
                               s ? 20.0f : 0.0f, 1.0f);
                p.setKind(THW_ShapeKind::Text);
            })->setSelected(s);
            THW_Path* other = add(9, 1.0f, [&](THW_Path& p) {
                p.setKind(THW_ShapeKind::Other);
                p.Data().MoveTo(P(80, y + 28));
                p.Data().LineTo(P(95, y + 28));
                p.Data().LineTo(P(95, y + 40));
                p.Data().LineTo(P(80, y + 40));
                p.Data().ClosePath();
            });
            other->setSelected(s);
            other->setOpacity(0.4f);
            add(10, 0.8f, [&](THW_Path& p) {
                p.setKind(THW_ShapeKind::Other);
                p.Data().MoveTo(P(100, y + 28));
                p.Data().LineTo(P(110, y + 40));
                p.Data().LineTo(P(118, y + 30));
            })->setSelected(s);
            add(11, 0.5f, [&](THW_Path& p) { p.drawDotPath(P(112, y + 5), 0.45f); })->setSelected(s);
            for (int k = 0; k < 6; ++k) {
                THW_Path* h = add(kStitchingHolePallet, pal.at(kStitchingHolePallet)->Thickness(), [&](THW_Path& p) {
                    p.createStichPath(P(2 + 4 * k, y + 2 + 1.3 * k), false, &iron, 33.0f, 0.0f);
                });
                h->setSelected(s && k % 2 == 0);
            }
        }
        // Without a palette entry: its own colour and dash.
        add(-1, 1.1f, [](THW_Path& p) { p.drawLinePath(P(5, 85), P(60, 80)); });
        // On a layer that is not the active one: half opacity.
        add(0, 1.0f, [](THW_Path& p) { p.drawEllipsePath(P(30, 70), 10.0f, 10.0f); }, 1);
        // Selected in a group: the selection colour without handles.
        THW_Path* grouped = add(1, 1.0f, [](THW_Path& p) { p.drawLinePath(P(65, 85), P(118, 75)); });
        grouped->setSelected(true);
        grouped->setGroupID(4);
        // A symmetry target: centre-line dots.
        add(2, 1.0f, [](THW_Path& p) { p.drawLinePath(P(60, 2), P(60, 88)); })->setIsSymmetryTarget(true);
        // A dimension line with arrows at both ends.
        THW_Path* dim = add(3, 1.0f, [](THW_Path& p) { p.drawLinePath(P(5, 60), P(40, 62)); });
        dim->setIsDimensionLine(true);
        dim->setShowArrowSt(true);
        dim->setShowArrowEd(true);
        dim->setArrowLen(3.0f);
        // A hole beside the outline it was set on, with its tick.
        THW_Path* outline = state.PathList().shapes().front();
        THW_Path* ticked = add(kStitchingHolePallet, 0.4f, [&](THW_Path& p) {
            p.createStichPath(P(15, 5), false, &iron, 18.0f, 0.0f);
        });
        ticked->setTemp_OnPath(outline);
        ticked->setTemp_vector(P(0.6, 0.8));
        // A kind this version does not know, kept as its outline.
        add(12, 0.9f, [](THW_Path& p) {
            p.setKind(THW_ShapeKind::Unknown);
            p.Data().MoveTo(P(100, 60));
            p.Data().LineTo(P(115, 70));
        });
    }

    // Paints the document both ways and checks that every pixel agrees and
    // that the picture is not empty.
    void expectSamePixels(const std::string& what)
    {
        TPlainPaintList list;
        QString why;
        ASSERT_TRUE(preparePlainPaint(ctx, kW, kH, list, &why)) << what << ": " << why.toStdString();
        const QImage paint = viaPaint(ctx, kW, kH);
        const QImage loop = viaLoop(list);
        const TPictureDiff d = comparePictures(paint, loop);
        EXPECT_EQ(d.count, 0) << what << ": " << describe(d);
        const QRgb background = paint.pixel(kW - 1, kH - 1);
        EXPECT_GT(paintedPixels(paint, background), 300) << what << ": the paint drew almost nothing";
    }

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

TEST_F(PlainPaintLoopTest, DocumentOfEveryKindPaintsTheSamePixels)
{
    const TViewTransform fit = ctx.View;
    struct TCase {
        const char* name;
        std::function<void(TPaintContext&, THW_Options&)> set;
    };
    const std::vector<TCase> cases = {
        {"black background", [](TPaintContext&, THW_Options&) {}},
        {"white background and path directions",
         [](TPaintContext& c, THW_Options&) {
             c.FIsBlackBackgroundMode = false;
             c.FShowPathDirec = true;
         }},
        {"meeting points and snap points",
         [this](TPaintContext& c, THW_Options&) {
             rebuildIntersections(state.PathList(), state.Intersections());
             snapPoints = {P(10, 10), P(50, 40), P(119, 89)};
             c.SnapPoints = &snapPoints;
             c.FShow_intersections = true;
         }},
        {"thread simulation of the holes, dimension shapes hidden, layer highlight off",
         [](TPaintContext& c, THW_Options& o) {
             o.setShowStitchPattern(true);
             c.FShowDimensionShapes = false;
             c.chkHighlightActiveLayer = true;
         }},
        {"fills off", [](TPaintContext& c, THW_Options&) { c.chkFillOn = false; }},
    };
    for (const TCase& c : cases) {
        TPaintContext saved = ctx;
        c.set(ctx, options);
        if (options.ShowStitchPattern()) {
            ASSERT_TRUE(ctx.Hooks.drawStitchSimulation == nullptr);  // the thread itself is not drawn
        }
        for (const auto& [view, label] :
             {std::pair{fit, "fit-to-view"}, std::pair{zoomedView(fit, kW, kH, 10.0), "10x zoom"},
              std::pair{zoomedView(fit, kW, kH, 3.0), "3x zoom"}}) {
            ctx.View = view;
            expectSamePixels(std::string(c.name) + ", " + label);
        }
        ctx = saved;
        options.setShowStitchPattern(false);
        snapPoints.clear();
    }
}

// Meeting points whose dots lie just inside, across and just outside every
// edge of the canvas paint as the loop (which draws every point) paints them:
// zoomed in, with the two axes scaled apart (a calibrated print scale) and
// far from the origin.
TEST_F(PlainPaintLoopTest, MeetingPointsAroundTheCanvasEdgesPaintAlike)
{
    THW_Path* a = state.PathList().shapes()[0];
    THW_Path* b = state.PathList().shapes()[1];
    TViewTransform tenTimes = zoomedView(ctx.View, kW, kH, 10.0);
    TViewTransform apart = tenTimes;
    apart.FScale.y = apart.FScale.y * 1.37f;
    TViewTransform farAway = tenTimes;
    farAway.FOffset = farAway.FOffset - TPointF(2.0e5f * farAway.FScale.x, -1.5e5f * farAway.FScale.y);
    for (const auto& [view, label] : {std::pair{tenTimes, "10x zoom"}, std::pair{apart, "axes scaled apart"},
                                      std::pair{farAway, "far from the origin"}}) {
        state.Intersections().clear();
        // Screen points from 9 pixels outside to 9 inside each edge, along
        // all four edges and at the corners.
        int added = 0;
        for (float d = -9.0f; d <= 9.0f; d += 1.5f)
            for (float along = -6.0f; along <= float(kW) + 6.0f; along += 37.0f) {
                const float x = std::min(along, float(kW));
                const float y = std::min(along * kH / kW, float(kH));
                for (const TPointF s : {TPointF(-d, y), TPointF(float(kW) + d, y), TPointF(x, -d),
                                        TPointF(x, float(kH) + d)}) {
                    auto it = std::make_unique<TIntersection>(view.screenToRealExact(s), a, b);
                    it->setIsCrossing(added % 2 == 0);
                    added += state.Intersections().Add(std::move(it)) >= 0 ? 1 : 0;
                }
            }
        ASSERT_GT(added, 300) << label;
        ctx.View = view;
        ctx.FShow_intersections = true;
        expectSamePixels(label);
        // Dots were drawn on the canvas's very rim.
        const QImage paint = viaPaint(ctx, kW, kH);
        int rim = 0;
        for (int x = 0; x < kW; ++x)
            rim += (qRed(paint.pixel(x, 0)) > 128 || qBlue(paint.pixel(x, 0)) > 128) ? 1 : 0;
        EXPECT_GT(rim, 10) << label;
    }
}

// The document really holds what the comparison is meant to cover: strokes
// that vanish at fit-to-view (the paint sets no pen at all for them) and show
// when zoomed in, and shapes the zoomed view leaves out.
TEST_F(PlainPaintLoopTest, DocumentHoldsVanishingWidthsAndShapesOutOfView)
{
    const TViewTransform fit = ctx.View;
    const TViewTransform zoomed = zoomedView(fit, kW, kH, 10.0);
    int vanishAtFit = 0, showWhenZoomed = 0;
    for (THW_Path* p : state.PathList().shapes()) {
        const float atFit = TShapePainter::screenThickness(p->Thickness(), fit.FScale.x);
        vanishAtFit += atFit == 0.0f ? 1 : 0;
        showWhenZoomed += atFit == 0.0f && TShapePainter::screenThickness(p->Thickness(), zoomed.FScale.x) > 0.0f;
    }
    EXPECT_GE(vanishAtFit, 4);
    EXPECT_GE(showWhenZoomed, 2);

    TPlainPaintList atFit, atZoom;
    ASSERT_TRUE(preparePlainPaint(ctx, kW, kH, atFit));
    ctx.View = zoomed;
    ASSERT_TRUE(preparePlainPaint(ctx, kW, kH, atZoom));
    // Fewer calls at fit-to-view: the vanished strokes make none.
    EXPECT_LT(atFit.ops.size(), atZoom.ops.size());
}

// The comparison sees the fault the loop once had: a one-pixel cosmetic pen
// for a stroke the paint leaves out.
TEST_F(PlainPaintLoopTest, CosmeticPenOnAVanishedStrokeShowsInTheComparison)
{
    THW_Path* thin = nullptr;
    for (THW_Path* p : state.PathList().shapes())
        if (p->kind() == THW_ShapeKind::Line && p->Thickness() == 0.0f && !p->Selected())
            thin = p;
    ASSERT_NE(thin, nullptr);
    TPlainPaintList list;
    ASSERT_TRUE(preparePlainPaint(ctx, kW, kH, list));
    TPlainPaintOp op;
    op.kind = TPlainPaintOp::Kind::Line;
    op.pen = QPen(toQColor(pal.at(thin->PalletIndex())->GetColor()), 0);
    op.line = QLineF(QPointF(ctx.View.realToScreenPt(thin->StartPt()).x, ctx.View.realToScreenPt(thin->StartPt()).y),
                     QPointF(ctx.View.realToScreenPt(thin->EndPt()).x, ctx.View.realToScreenPt(thin->EndPt()).y));
    list.overlay.push_back(op);
    EXPECT_GT(comparePictures(viaPaint(ctx, kW, kH), viaLoop(list)).count, 20);
}

// Zoomed (past the window's own limit) so far that the view lies inside one
// hole's box: both draw the hole (its centre dot is in the middle of the
// view), since a hole is out of view only when its box misses the view.
TEST_F(PlainPaintLoopTest, ViewInsideAHoleIsPaintedAlike)
{
    THW_Path* hole = nullptr;
    for (THW_Path* p : state.PathList().shapes())
        if (p->kind() == THW_ShapeKind::StitchHole && !hole)
            hole = p;
    ASSERT_NE(hole, nullptr);
    TViewTransform v = ctx.View;
    v.zoomAbout(v.realToScreenPt(hole->StoredCenter()), 2000.0, 0.0f, 1e9f);
    ctx.View = v;
    const TRectF seen = v.getVisibleRealRect(float(kW), float(kH));
    const TRectF box = hole->getBoundary(false);
    ASSERT_TRUE(box.Left < seen.Left && seen.Right < box.Right && box.Top < seen.Top && seen.Bottom < box.Bottom);
    TPlainPaintList list;
    ASSERT_TRUE(preparePlainPaint(ctx, kW, kH, list));
    const QImage paint = viaPaint(ctx, kW, kH);
    const TPictureDiff d = comparePictures(paint, viaLoop(list));
    EXPECT_EQ(d.count, 0) << describe(d);
    const TPointF mid = v.realToScreenPt(hole->StoredCenter());
    EXPECT_NE(paint.pixel(int(mid.x), int(mid.y)), paint.pixel(0, 0)) << "the hole's centre dot is missing";
}

// Contexts whose paint the list does not reproduce are refused, not drawn
// differently.
TEST_F(PlainPaintLoopTest, RefusesContextsItDoesNotReproduce)
{
    const std::vector<std::pair<const char*, std::function<void(TPaintContext&)>>> cases = {
        {"grid", [](TPaintContext& c) { c.FShowGrid = true; }},
        {"printing", [](TPaintContext& c) { c.FIsPrinting = true; }},
        {"preview", [](TPaintContext& c) { c.FIsPrintPreviewing = true; }},
        {"symmetry banner", [](TPaintContext& c) { c.FInLineSymmetryMode = true; }},
        {"status banner", [](TPaintContext& c) { c.FIsLayerMoveMode = true; }},
        {"a hook", [](TPaintContext& c) { c.Hooks.drawScaleBar = [](TCanvas&) {}; }},
        {"no options", [](TPaintContext& c) { c.Options = nullptr; }},
    };
    for (const auto& [name, set] : cases) {
        TPaintContext c = ctx;
        set(c);
        TPlainPaintList list;
        QString why;
        EXPECT_FALSE(preparePlainPaint(c, kW, kH, list, &why)) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
        EXPECT_TRUE(list.ops.empty()) << name;
    }
}

// The benchmark's document and context, at both of its views and at the
// benchmark's size.
TEST(PlainPaintLoopBench, BenchDocumentPaintsTheSamePixelsAtBothViews)
{
    constexpr int w = 1920, h = 1080;
    TBenchPaintSetup setup;
    const TViewTransform fit = fitView(setup.doc->doc(), w, h);
    for (const auto& [view, label] :
         {std::pair{fit, "fit-to-view"}, std::pair{zoomedView(fit, w, h, 10.0), "10x zoom"}}) {
        TPaintContext ctx = setup.context(view);
        TPlainPaintList list;
        QString why;
        ASSERT_TRUE(preparePlainPaint(ctx, w, h, list, &why)) << label << ": " << why.toStdString();
        const QImage paint = viaPaint(ctx, w, h);
        const TPictureDiff d = comparePictures(paint, viaLoop(list));
        EXPECT_EQ(d.count, 0) << label << ": " << describe(d);
        EXPECT_GT(paintedPixels(paint, 0xFF000000u), 10000) << label;
    }
}
