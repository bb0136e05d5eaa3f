#include "canvas/paint_pipeline.h"

#include "model/options.h"
#include "canvas/draw_helpers.h"
#include "canvas/shape_painter.h"
#include "materials/line_palette.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QString translated(const TPaintContext& ctx, const char* key)
{
    const QString k = QString::fromLatin1(key);
    if (!ctx.Hooks.translate)
        return k;
    return ctx.Hooks.translate(k);
}

bool layerShown(const TPaintContext& ctx, int layer)
{
    return !ctx.PathList || ctx.PathList->layerVisible(layer);
}

// The entry of a palette index inside the palette; null for a negative
// index or one at or beyond the end.
const TDrawPallet* entryAtIndex(const TPaintContext& ctx, int index)
{
    if (!ctx.Pallets || index < 0 || index >= ctx.Pallets->count())
        return nullptr;
    return ctx.Pallets->at(index);
}

void call(const std::function<void(TCanvas&)>& hook, TCanvas& canvas)
{
    if (hook)
        hook(canvas);
}

// The model rectangle under the whole canvas, per axis (a printed sheet's
// scales differ by the calibration).
TRectF sheetRect(const TCanvas& canvas, const TViewTransform& view)
{
    const TPointF a = view.screenToRealExact(TPointF(0.0f, 0.0f));
    const TPointF b = view.screenToRealExact(TPointF(float(canvas.width()), float(canvas.height())));
    return TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool shapeTouchesSheet(THW_Path& p, const TRectF& sheet, const TPaintContext& ctx)
{
    TRectF box = p.getBoundary(false);
    // The stroke is in device pixels; a millimetre more keeps caps, joins and
    // hole outlines that the box leaves out.
    const float scale = std::max(1e-6f, std::min(std::fabs(ctx.View.FScale.x), std::fabs(ctx.View.FScale.y)));
    const float grow = std::fabs(p.Thickness() * ctx.FPrintLineFactor) / scale + 1.0f;
    box.Inflate(grow, grow);
    return box.Left <= sheet.Right && box.Right >= sheet.Left && box.Top <= sheet.Bottom && box.Bottom >= sheet.Top;
}

void paintShapes(TCanvas& canvas, TPaintContext& ctx, const TRectF& visible)
{
    if (!ctx.PathList)
        return;
    const std::vector<THW_Path*> order = shapesInPaintOrder(ctx.PathList->shapes());
    TShapePainter painter(canvas, ctx);
    const bool printing = ctx.FIsPrinting;
    const bool selectedOnly = (ctx.FIsPrinting || ctx.FIsPrintPreviewing) && ctx.Print.PrintSelectedShapesOnly;
    const bool sheetOnly = printing && !ctx.FIsPrintPreviewing;
    const TRectF sheet = sheetRect(canvas, ctx.View);
    for (THW_Path* p : order) {
        if (!p)
            continue;
        if (p->ID() < 0 && ctx.Hooks.getNewID)
            p->updateId(ctx.Hooks.getNewID());
        if (selectedOnly && !p->Selected())
            continue;
        // Shapes out of view are skipped by their boxes on screen; the
        // preview draws every shape; a printed sheet skips the shapes whose
        // box, widened by the stroke, misses its paper.
        if (!printing && !p->inRange(visible.TopLeft(), visible.BottomRight(), true))
            continue;
        if (sheetOnly && !shapeTouchesSheet(*p, sheet, ctx))
            continue;
        if (!isShapeShown(*p, ctx))
            continue;
        canvas.Dash = TStrokeDash::Solid;
        painter.paintShape(*p, false);
    }
}

void paintIntersections(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.Intersections)
        return;
    auto hides = [&](const THW_Path* p) {
        if (!p)
            return false;
        if (!layerShown(ctx, p->LayerID()))
            return true;
        const TDrawPallet* e = entryAtIndex(ctx, p->PalletIndex());
        return e && !e->IsVisible();
    };
    for (const TIntersection* it : ctx.Intersections->items()) {
        if (!it || hides(it->Path1()) || hides(it->Path2()))
            continue;
        const TAlphaColor c = it->IsCrossing() ? 0xFFFF0000u : 0xFF0000FFu;
        canvas.StrokeColor = c;
        canvas.FillColor = c;
        canvas.fillEllipse(ctx.View.markerRect(it->Point(), 3.0f), 1.0f);
    }
}

void paintSnapPoints(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.SnapPoints)
        return;
    for (const TPointF& p : *ctx.SnapPoints) {
        canvas.StrokeColor = 0xFF0000FFu;
        canvas.FillColor = 0xFF0000FFu;
        const TRectF r = ctx.View.markerRect(p, 3.0f);
        canvas.fillEllipse(r, 1.0f);
        canvas.setStroke(0xFFFF0000u, 2.0f, TStrokeDash::Solid);
        TRectF ring = r;
        ring.Inflate(1.0f, 1.0f);
        canvas.drawEllipse(ring, 1.0f);
    }
}

void paintSymmetryBanner(TCanvas& canvas, const TPaintContext& ctx)
{
    canvas.setFontSize(16.0f);
    canvas.setStroke(ctx.Scheme.FColor_Centerline, 1.0f, TStrokeDash::Solid);
    canvas.FillColor = ctx.Scheme.FColor_Centerline;
    const QString text = translated(ctx, "symmetryMode");
    canvas.fillText(TRectF(5.0f, 5.0f, float(canvas.width()), canvas.textHeight(text) + 5.0f), text, 1.0f,
                    Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

std::vector<THW_Path*> shapesInPaintOrder(const std::vector<THW_Path*>& shapes)
{
    std::vector<THW_Path*> r;
    r.reserve(shapes.size());
    for (THW_Path* p : shapes)
        if (p && p->kind() == THW_ShapeKind::StitchHole)
            r.push_back(p);
    for (THW_Path* p : shapes)
        if (p && p->kind() != THW_ShapeKind::StitchHole)
            r.push_back(p);
    return r;
}

bool isShapeShown(const THW_Path& path, const TPaintContext& ctx)
{
    const TDrawPallet* entry = nullptr;
    if (ctx.Pallets) {
        const int idx = path.PalletIndex();
        if (idx < 0)
            entry = ctx.Pallets->getPalletOfPath(&path);
        else if (idx < ctx.Pallets->count())
            entry = ctx.Pallets->at(idx);
    }
    const bool leatherShown = !path.CatalogGUID().isNull() && ctx.chkSimulatorOn && ctx.chkFillOn;
    return (!entry || entry->IsVisible() || leatherShown) && layerShown(ctx, path.LayerID());
}

void paintGrid(TCanvas& canvas, TPaintContext& ctx)
{
    if (!ctx.Options)
        return;
    const TLengthFormatSettings& lf = ctx.Options->LengthFormatSettings();
    const std::vector<float> steps = gridStepsMM(lf.UnitMode == umIN);
    const TViewTransform& view = ctx.View;
    const TPointF tl = view.screenToRealXY(0.0f, 0.0f);
    const TPointF br = view.screenToRealXY(float(canvas.width() - 1), float(canvas.height() - 1));

    canvas.setStroke(ctx.FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u, 0.5f, TStrokeDash::Solid);

    float localTick = 1.0f;
    TPointF localPrev(-1.0f, -1.0f);
    float& tick = ctx.GridTick ? *ctx.GridTick : localTick;
    TPointF& prev = ctx.PrevScale ? *ctx.PrevScale : localPrev;
    if (!view.FScale.exactlyEquals(prev)) {
        tick = chooseGridTick(steps, view.FScale.x);
        prev = view.FScale;
    }
    // A grid finer than two pixels would be a smear of thousands of lines.
    if (!(double(tick) * view.FScale.x >= 2.0) || !std::isfinite(tl.x) || !std::isfinite(br.y))
        return;

    const double M = 10.0 * tick;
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

    const double x0 = std::nearbyint(double(tl.x) / M) * M - M;
    int i = 0;
    for (int k = 0;; ++k) {
        const float x = float(x0 + double(k) * tick);
        if (x > br.x)
            break;
        styleFor(i);
        const float sx = view.realToScreenXY(x, tl.y).x;
        canvas.drawLine(TPointF(sx, 0.0f), TPointF(sx, bottom), 0.4f);
        i = (i + 1) % large;
    }
    const double y0 = std::nearbyint(double(tl.y) / M) * M - M;
    i = 0;
    for (int k = 0;; ++k) {
        const float y = float(y0 + double(k) * tick);
        if (y > br.y)
            break;
        styleFor(i);
        const float sy = view.realToScreenXY(tl.x, y).y;
        canvas.drawLine(TPointF(0.0f, sy), TPointF(right, sy), 0.4f);
        i = (i + 1) % large;
    }
    canvas.Dash = TStrokeDash::Solid;
    canvas.Thickness = 1.0f;
}

void paintPrintAreas(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.FIsPrintAreaAvailable || ctx.FIsPrinting || ctx.FIsPrintPreviewing || !ctx.PathList ||
        !ctx.Hooks.printPageRect)
        return;
    for (int i = 0; i < ctx.PathList->printPageCount(); ++i) {
        const TRectF page = ctx.Hooks.printPageRect(i);
        canvas.setStroke(0xFF0000FFu, 1.0f, TStrokeDash::DashDotDot);
        canvas.drawRect(ctx.View.realToScreenRect(page), 0.9f);
        if (ctx.Print.TilePrint && ctx.Hooks.drawPageCutMarks)
            ctx.Hooks.drawPageCutMarks(canvas, i);
    }
}

std::vector<TBannerLayout> layoutBanners(TCanvas& canvas, const TPaintContext& ctx)
{
    struct TBanner {
        QString text;
        TAlphaColor colour;
        float textTopExtra;
        float step;
    };
    std::vector<TBanner> list;
    const TDrawPallet* selected = ctx.Pallets ? ctx.Pallets->getSelectedPallet() : nullptr;
    const bool layerHidden = ctx.PathList && !ctx.PathList->layerVisible(ctx.FActiveLayer);
    const bool independent = ctx.PathList && ctx.PathList->IsIndependentLayer(ctx.FActiveLayer);

    if (ctx.FSelectNextStitchingHoleMode)
        list.push_back({translated(ctx, "selectNextStitchingHoleMode"), 0xFFFF0000u, 2.0f, 5.0f});
    if (selected && !selected->IsVisible() && !ctx.SelectToolPressed)
        list.push_back({translated(ctx, "palletIsNotVisible"), 0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FShowDblClickLilneTypeChangeWarning)
        list.push_back({translated(ctx, "DblClickLineTypeChangeDisabled"), 0xFFFF0000u, 0.0f, 6.0f});
    if (layerHidden)
        list.push_back({translated(ctx, "LayerIsNotVisible"), 0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FIgnoreLayer)
        list.push_back({translated(ctx, "LayerIgnored") + QStringLiteral("(") +
                            translated(ctx, "Cancel_LayerIgnored_win") + QStringLiteral(")"),
                        0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FIsLayerMoveMode)
        list.push_back({translated(ctx, "LayerMoveModeOn"), 0xFFFFA500u, 0.0f, 6.0f});
    if (independent)
        list.push_back({QStringLiteral("** ") + translated(ctx, "IndependentLayer") + QStringLiteral(" **"),
                        0xFF008000u, 0.0f, 6.0f});

    std::vector<TBannerLayout> result;
    canvas.setFontSize(15.0f);
    float y = 0.0f;
    for (const TBanner& b : list) {
        const float w = canvas.textWidth(b.text);
        const float h = canvas.textHeight(b.text);
        TBannerLayout l;
        l.Text = b.text;
        l.BoxColor = b.colour;
        l.Box = TRectF(0.0f, y, w + 4.0f, y + h + 4.0f);
        l.TextRect = TRectF(2.0f, y + b.textTopExtra, w + 2.0f, y + h + 2.0f);
        result.push_back(l);
        y += h + b.step;
    }
    return result;
}

void paintBanners(TCanvas& canvas, const TPaintContext& ctx)
{
    for (const TBannerLayout& l : layoutBanners(canvas, ctx)) {
        canvas.FillColor = l.BoxColor;
        canvas.fillRect(l.Box, 1.0f);
        canvas.FillColor = 0xFFFFFFFFu;
        canvas.fillText(l.TextRect, l.Text, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void paintDrawingArea(QPainter& painter, int width, int height, TPaintContext& ctx)
{
    TCanvas canvas(painter, width, height);
    paintDrawingArea(canvas, ctx);
}

void paintDrawingArea(TCanvas& canvas, TPaintContext& ctx)
{
    if (!ctx.Options)
        return;
    QPainter& painter = canvas.painter();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // 1. Background.
    if (ctx.FIsPrinting)
        canvas.clear(0xFFFFFFFFu);
    else if (ctx.FIsBlackBackgroundMode)
        canvas.clear(0xFF000000u);
    else
        canvas.clear(ctx.Options->WhiteBGColor());

    // 2. Visible model rectangle.
    const TRectF visible = ctx.View.getVisibleRealRect(float(canvas.width()), float(canvas.height()));

    // 3. Backdrops, also when printing.
    if (ctx.HasBackdrops && ctx.chkOpacity && ctx.Hooks.paintBackdrops)
        ctx.Hooks.paintBackdrops(canvas, ctx);

    // 4. Grid.
    if (ctx.FShowGrid && !ctx.FIsPrinting)
        paintGrid(canvas, ctx);

    // 5. Stroke reset; from here to step 15 a failure leaves the drawing
    // colour as the stroke and ends the paint.
    canvas.Dash = TStrokeDash::Solid;
    try {
        // 6. Print-page frames.
        if (ctx.FShowPrintAreas && ctx.FIsPrintAreaAvailable)
            paintPrintAreas(canvas, ctx);
        // 7. Shapes, holes under everything else.
        paintShapes(canvas, ctx, visible);
        // 8. Frames of groups with a selected member.
        call(ctx.Hooks.drawGroupBoundaries, canvas);
        // 9. Mandala guides.
        if (ctx.FIsMandalaMode)
            call(ctx.Hooks.paintMandalaGuides, canvas);
        // 10. Meeting points.
        if (ctx.FShow_intersections)
            paintIntersections(canvas, ctx);
        // 11. Snap points of the tools.
        paintSnapPoints(canvas, ctx);
        // 12. Holes of the next iron stroke.
        if (ctx.FIsStitchTool && ctx.FStitchingCount > 0)
            call(ctx.Hooks.placeNextIronHoles, canvas);
        // 13. Interaction markers and tool previews.
        call(ctx.Hooks.paintCursorPoint, canvas);
        call(ctx.Hooks.paintClickedPoints, canvas);
        call(ctx.Hooks.paintToolPreviews, canvas);
        call(ctx.Hooks.paintRangeRectangle, canvas);
        // 14. Measuring ruler.
        if (ctx.FShowRuler)
            call(ctx.Hooks.drawRulerOverlay, canvas);
        // 15.
        canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
    } catch (...) {
        canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
        return;
    }

    // 16. Offset preview.
    if (ctx.FIsOffsetMode)
        call(ctx.Hooks.offsetPreview, canvas);
    // 17. Mark of a text being started.
    call(ctx.Hooks.paintTextStartMark, canvas);
    // 18. Symmetry banner (screen only).
    if (!ctx.FIsPrinting && ctx.FInLineSymmetryMode)
        paintSymmetryBanner(canvas, ctx);
    // 19. Thread simulation.
    if (ctx.Options->ShowStitchPattern() || (ctx.PathList && ctx.PathList->NumAlwaysShowStitchSimulator() > 0))
        call(ctx.Hooks.drawStitchSimulation, canvas);
    // 20. Status banners, in every mode.
    paintBanners(canvas, ctx);
    // 21. Cursor marker and snap-target rings.
    call(ctx.Hooks.paintCursorMarker, canvas);
    // 22. Notch preview.
    if (ctx.FIsNotchMode && ctx.HasClickedPoints)
        call(ctx.Hooks.notchPreview, canvas);
    // 23. Scale bar.
    if (!ctx.FIsPrinting)
        call(ctx.Hooks.drawScaleBar, canvas);

    canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
    painter.setOpacity(1.0);
}
