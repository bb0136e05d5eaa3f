/*
 * Paints the shapes of the drawing one by one on a canvas. paintShape sets the shape's stroke and
 * passes it to the routine for its kind, which asks dragPathEnd for the live ends, turns them into
 * screen points, draws the outline and then adds handle marks to a selected shape. The canvas's
 * stroke and fill are shared by these steps and the marks overwrite them, so the outline has to
 * come first. Centre dots of holes are copied from small pictures kept per thread, and the
 * switches at the top choose between such shortcuts and the plain way of drawing.
 */
#include "canvas/shape_painter.h"

#include "model/options.h"
#include "canvas/draw_helpers.h"
#include "canvas/filled_outline.h"
#include "canvas/paint_context.h"
#include "model/line_palette.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/path_data.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Off, screenArcOutline returns the stored outline without trying to rebuild the arc from its
// values.
bool gNativeCurves = true;
// Off, stampHoleDot returns false and paintHoleShape fills an ellipse for the dot instead.
bool gHoleDotStamps = true;
bool gHolePolylines = true;
// Off, the pictures are made opaque and stampHoleDot sets the opacity on the painter before it
// draws them.
bool gBakedDotOpacity = true;

// The pictures of centre dots of one colour, radius and opacity, made when
// first needed and kept from paint to paint: zoomed in, a paint shows a few
// hundred holes and making the pictures anew each time would be a good part
// of it.
struct TDotStamps {
    TAlphaColor colour = 0;
    float r = 0.0f;
    float opacity = 1.0f;  // the opacity drawn into the pictures
    // Indexed by the quarter-pixel rests of holeDotPlace, x first. A picture stays null until
    // stampHoleDot first needs that position, so a set fills up only as far as it is used.
    QImage at[4][4];
};

// Few sets are in use at a time (a radius per zoom, two opacities, a colour
// or two); past this many, the oldest go.
constexpr size_t kKeptDotStampSets = 16;

std::vector<TDotStamps>& keptDotStamps()
{
    // One list per thread, so no lock is needed. It also means that forgetting or counting the
    // sets reaches only those of the calling thread.
    thread_local std::vector<TDotStamps> kept;
    return kept;
}

// Finds the set for these exact values or adds an empty one. The reference points into the vector,
// so it holds only until the next call that adds or removes a set.
TDotStamps& dotStampsFor(TAlphaColor colour, float r, float opacity)
{
    std::vector<TDotStamps>& kept = keptDotStamps();
    for (TDotStamps& d : kept)
        if (d.colour == colour && d.r == r && d.opacity == opacity)
            return d;
    // New sets go to the back and a hit moves nothing, so the front is the set made first, even if
    // it was used a moment ago.
    if (kept.size() >= kKeptDotStampSets)
        kept.erase(kept.begin());
    TDotStamps& d = kept.emplace_back();
    d.colour = colour;
    d.r = r;
    d.opacity = opacity;
    return d;
}

TRectF aroundPoint(const TPointF& p, float r)
{
    return TRectF(p.x - r, p.y - r, p.x + r, p.y + r);
}

}  // namespace

void setNativeCurveOutlines(bool on)
{
    gNativeCurves = on;
}

bool nativeCurveOutlines()
{
    return gNativeCurves;
}

void setHoleDotStamps(bool on)
{
    gHoleDotStamps = on;
}

bool holeDotStamps()
{
    return gHoleDotStamps;
}

void setHoleOutlinePolylines(bool on)
{
    gHolePolylines = on;
}

bool holeOutlinePolylines()
{
    return gHolePolylines;
}

void forgetHoleDotStamps()
{
    keptDotStamps().clear();
}

int keptHoleDotStampSets()
{
    return int(keptDotStamps().size());
}

void setBakedHoleDotOpacity(bool on)
{
    gBakedDotOpacity = on;
}

bool bakedHoleDotOpacity()
{
    return gBakedDotOpacity;
}

// Gives the whole pixel where the picture's corner goes and which of the 16 quarter-pixel pictures
// to use. With centre.x 10.3 and r 2 the disc starts at 8.3: whole pixel 8, rest 0.3 rounded to
// one quarter, and x becomes 7 once the margin is taken off.
THoleDotPlace holeDotPlace(const TPointF& centre, float r)
{
    // The ellipse's box as the fill would have it, split into whole pixels
    // and a quarter-pixel rest.
    auto split = [](float v, int& whole, int& quarter) {
        // Floor rather than a cast, so that the rest is never negative left of or above the
        // origin: -0.3 gives -1 and a rest of 0.7, which rounds to three quarters.
        const double f = std::floor(double(v));
        whole = int(f);
        quarter = int(std::lround((double(v) - f) * 4.0));
        // A rest of 0.875 or more rounds up to 4, which would index past the 4 by 4 pictures. It
        // is carried instead: 8.9 becomes pixel 9 with quarter 0.
        if (quarter == 4) {
            ++whole;
            quarter = 0;
        }
    };
    THoleDotPlace p;
    split(centre.x - r, p.x, p.qx);
    split(centre.y - r, p.y, p.qy);
    // One transparent pixel around the disc.
    p.x -= 1;
    // This margin has to match the 1.0 that holeDotStamp adds to the ellipse's corner, or the dots
    // would sit beside their centres.
    p.y -= 1;
    return p;
}

// At the upper limit a picture is 67 pixels wide. Dots beyond it, and radii that are zero,
// negative or not a number, are left to the caller.
bool holeDotFitsStamp(float r)
{
    return r > 0.0f && r <= 32.0f;
}

QImage holeDotStamp(TAlphaColor colour, float r, int qx, int qy, float opacity)
{
    // The disc ends at most 1.75 + 2r pixels from the edge (the margin, three quarters of shift,
    // the diameter), so three extra pixels leave its smoothed rim uncut. A radius of 2.3 gives 5 +
    // 3 = 8 pixels.
    const int side = int(std::ceil(2.0 * double(r))) + 3;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(colour));
    p.drawEllipse(QRectF(1.0 + qx / 4.0, 1.0 + qy / 4.0, 2.0 * double(r), 2.0 * double(r)));
    p.end();
    if (opacity >= 1.0f)
        return img;
    // Drawn at the opacity onto nothing, by the very blend that would draw
    // it at that opacity onto the drawing.
    QImage faded(side, side, QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter f(&faded);
    f.setOpacity(opacity);
    f.drawImage(QPoint(0, 0), img);
    f.end();
    return faded;
}

// The arc of a shape's values as cubic pieces on screen, when its stored
// outline runs from the same first to the same last point; otherwise (an
// outline changed apart from its values) the stored outline itself.
QPainterPath screenArcOutline(const THW_Path& path, const TViewTransform& view)
{
    const auto& stored = path.Data().Points();
    // An outline of fewer than two points has no two ends to compare, and a sweep of 0 is no arc
    // to rebuild; both use the stored outline.
    if (gNativeCurves && stored.size() >= 2 && path.SweepAngle() != 0.0f) {
        TPathData arc;
        arc.AddArc(path.StoredCenter(), TPointF(path.Width(), path.Height()), path.StartAngle(), path.SweepAngle());
        const auto& pts = arc.Points();
        // The ends are compared before the view is applied, so the tolerance is in drawing units
        // and the choice does not depend on the zoom.
        if (pts.size() >= 2 && isSamePoint(pts.front().Point, stored.front().Point, 0.01f) &&
            isSamePoint(pts.back().Point, stored.back().Point, 0.01f))
            return screenPainterPath(arc, view, view.FOffset);
    }
    return screenPainterPath(path.Data(), view, view.FOffset);
}

TShapePainter::TShapePainter(TCanvas& canvas, const TPaintContext& ctx) : FCanvas(canvas), FCtx(ctx) {}

// Handle marks are for editing, so the painters ask this before drawing them and leave them off
// paper and preview.
bool TShapePainter::onScreen() const
{
    return !FCtx.FIsPrinting && !FCtx.FIsPrintPreviewing;
}

// Fills the ends and the sweep in every case, with the stored values unless the hook supplies
// others, so callers may ignore the result. True means that at least one value really differs from
// the stored one.
bool TShapePainter::dragPathEnd(const THW_Path& path, TPointF& st, TPointF& ed, float& sweep) const
{
    st = path.StartPt();
    ed = path.EndPt();
    sweep = path.SweepAngle();
    if (!FCtx.Hooks.dragPathEnd)
        return false;
    // The hook works on copies, so whatever it wrote before returning false does not reach the
    // caller.
    TPointF s = st, e = ed;
    float w = sweep;
    if (!FCtx.Hooks.dragPathEnd(path, s, e, w))
        return false;
    st = s;
    ed = e;
    sweep = w;
    // A hook that answers true but changes nothing still counts as unchanged; paintArcShape then
    // keeps to the stored arc and shows no sweep label.
    return !(st.exactlyEquals(path.StartPt()) && ed.exactlyEquals(path.EndPt()) && sweep == path.SweepAngle());
}

// ---- stroke and opacity rules ------------------------------------------------------

float TShapePainter::screenThickness(float thickness, float scale)
{
    return screenThicknessAt(thickness, std::log10(double(scale)) / 2.0);
}

// Lines widen with half the logarithm of the zoom, far slower than the drawing itself. A thickness
// of 1 gives 0.5 at scale 1, 1.0 at scale 10 and 1.5 at scale 100.
float TShapePainter::screenThicknessAt(float thickness, double halfLogScale)
{
    const double t = double(thickness) - 0.5 + halfLogScale;
    // Written as a negation so that a NaN, as the logarithm of a negative scale gives, also ends
    // as 0.
    if (!(t > 0.0))
        return 0.0f;
    return static_cast<float>(t);
}

// A line is kept off paper when its colour, thickness and dash all equal those of one palette
// entry marked so. The match is exact, and without a palette nothing is held back.
bool TShapePainter::isNotForPrinting(TAlphaColor color, float thickness, TStrokeDash dash) const
{
    if (!FCtx.Pallets)
        return false;
    for (int i = 0; i < FCtx.Pallets->count(); ++i) {
        const TDrawPallet* e = FCtx.Pallets->at(i);
        if (e && e->IgnoreInPrinting() && e->GetColor() == color && e->Thickness() == thickness && e->Dash() == dash)
            return true;
    }
    return false;
}

// Works out the stroke without touching the canvas. Printing is tested first, so a symmetry target
// prints like other shapes and its dotted centre-line look appears only in the remaining cases.
TShapeStroke TShapePainter::strokeForPath(const THW_Path& path) const
{
    // The temporary entry: the shape's palette entry with the shape's
    // thickness, or the shape's own colour, thickness and dash.
    TDrawPallet entry;
    const int idx = path.PalletIndex();
    // An index outside the palette, or an empty place in it, falls back to the shape's own colour
    // and dash instead of failing.
    if (FCtx.Pallets && idx >= 0 && idx < FCtx.Pallets->count() && FCtx.Pallets->at(idx)) {
        entry.copyFrom(*FCtx.Pallets->at(idx));
        entry.setThickness(path.Thickness());
    } else {
        entry.SetColor(path.Color());
        entry.setThickness(path.Thickness());
        entry.setDash(path.Dash());
    }
    const TAlphaColor entryColor = entry.GetColor();

    TShapeStroke s;
    if (FCtx.FIsPrinting) {
        s.StrokeColor = FCtx.Print.PrintInColor ? entryColor : 0xFF000000u;
        s.FillColor = s.StrokeColor;
        // In a preview ShowNotForPrintLines can bring these lines back. Hidden ones get thickness
        // 0 here, while paintShape still goes through its steps for them.
        const bool hidden = isNotForPrinting(entryColor, entry.Thickness(), entry.Dash()) &&
                            !(FCtx.FIsPrintPreviewing && FCtx.Print.ShowNotForPrintLines);
        s.Thickness = hidden ? 0.0f : path.Thickness() * FCtx.FPrintLineFactor;
        s.Dash = path.Dash();
    } else if (path.IsSymmetryTarget()) {
        s.StrokeColor = FCtx.Scheme.FColor_Centerline;
        // Leaves the canvas's fill colour as the previous drawing set it; setStrokeForPath checks
        // this flag.
        s.SetFill = false;
        s.Thickness = 2.5f;
        s.Dash = TStrokeDash::Dot;
    } else {
        s.StrokeColor = path.Selected() ? FCtx.Scheme.FStrokeDefs.SelectionColor : entryColor;
        s.FillColor = entryColor;
        s.Dash = entry.Dash();
        const float scale = FCtx.View.FScale.x;
        // The scale is normally the same for a whole run of shapes, so the logarithm is kept and
        // worked out again only when the scale differs from the last one.
        if (!FHalfLogScaleKnown || !(FLogScaleOf == scale)) {
            FHalfLogScale = std::log10(double(scale)) / 2.0;
            FLogScaleOf = scale;
            FHalfLogScaleKnown = true;
        }
        s.Thickness = screenThicknessAt(entry.Thickness(), FHalfLogScale);
    }
    return s;
}

void TShapePainter::setStrokeForPath(const THW_Path& path)
{
    const TShapeStroke s = strokeForPath(path);
    FCanvas.setStroke(s.StrokeColor, s.Thickness, s.Dash);
    if (s.SetFill)
        FCanvas.FillColor = s.FillColor;
}

// Shapes outside the active layer are faded to half on screen. Printing, preview,
// chkHighlightActiveLayer and FIgnoreLayer each turn the fading off.
float TShapePainter::getPathOpacity(const THW_Path& path) const
{
    if (FCtx.FIsPrinting || FCtx.FIsPrintPreviewing || FCtx.chkHighlightActiveLayer || FCtx.FIgnoreLayer ||
        path.LayerID() == FCtx.FActiveLayer)
        return 1.0f;
    return 0.5f;
}

// ---- handle marks -------------------------------------------------------------------

void TShapePainter::drawHandleSquare(const TPointF& p, float opacity)
{
    // The marks are sized in screen pixels, 6 across, so they look the same at any zoom.
    FCanvas.drawRect(aroundPoint(p, 3.0f), opacity);
}

namespace {
bool gHandleBatches = true;
}

void setHandleSquareBatches(bool on)
{
    gHandleBatches = on;
}

bool handleSquareBatches()
{
    return gHandleBatches;
}

// Draws the marks in groups of up to eight, using a fixed array instead of allocating: five marks
// take one call, ten take two, of eight and two.
void TShapePainter::drawHandleSquares(const TPointF* points, int count, float opacity)
{
    if (!gHandleBatches) {
        for (int i = 0; i < count; ++i)
            drawHandleSquare(points[i], opacity);
        return;
    }
    constexpr int kBatch = 8;
    TRectF r[kBatch];
    for (int from = 0; from < count; from += kBatch) {
        const int n = std::min(kBatch, count - from);
        for (int i = 0; i < n; ++i)
            r[i] = aroundPoint(points[from + i], 3.0f);
        FCanvas.drawRects(r, n, opacity);
    }
}

void TShapePainter::drawHandleCircle(const TPointF& p, float opacity)
{
    FCanvas.drawEllipse(aroundPoint(p, 3.0f), opacity);
}

void TShapePainter::drawFrameLines(const TRectF& r, float opacity)
{
    // The sides use the canvas's current stroke, so callers switch the dash to dots before they
    // ask for a frame.
    FCanvas.drawLine(TPointF(r.Left, r.Top), TPointF(r.Right, r.Top), opacity);
    FCanvas.drawLine(TPointF(r.Right, r.Top), TPointF(r.Right, r.Bottom), opacity);
    FCanvas.drawLine(TPointF(r.Right, r.Bottom), TPointF(r.Left, r.Bottom), opacity);
    FCanvas.drawLine(TPointF(r.Left, r.Bottom), TPointF(r.Left, r.Top), opacity);
}

// ---- dispatcher -----------------------------------------------------------------------

void TShapePainter::paintShape(const THW_Path& path, bool ownStroke)
{
    if (path.IsDimensionLine() && !FCtx.FShowDimensionShapes)
        return;
    // With ownStroke the caller has already set the stroke, and it is kept for the kinds that have
    // their own painter below.
    if (!ownStroke)
        setStrokeForPath(path);
    const TViewTransform& view = FCtx.View;

    if (isKind(path, THW_ShapeKind::Dot) || isKind(path, THW_ShapeKind::StitchHole)) {
        paintHoleShape(path);
    } else if (isKind(path, THW_ShapeKind::Bezier)) {
        paintBezierShape(path, false);
    } else if (isKind(path, THW_ShapeKind::Line)) {
        paintLineShape(path);
    } else if (isKind(path, THW_ShapeKind::Ellipse)) {
        paintEllipseShape(path);
    } else if (isKind(path, THW_ShapeKind::Arc)) {
        paintArcShape(path);
    } else {
        // Kinds drawn from their outline work on a screen copy.
        std::unique_ptr<THW_Path> copy = path.createCopy();
        // The transform rewrites the points in place, so it must run on the copy; the document's
        // shape keeps its real coordinates.
        transformPathToScreen(*copy, view, view.FOffset);
        if (isKind(path, THW_ShapeKind::Text)) {
            paintTextShape(*copy);
        } else if (isKind(path, THW_ShapeKind::Other)) {
            // A hook, when set, takes the place of the built-in drawing of this kind rather than
            // adding to it.
            if (FCtx.Hooks.paintOtherShape)
                FCtx.Hooks.paintOtherShape(FCanvas, *copy, *this);
            else
                ::paintOtherShape(FCanvas, *copy, *this);
        } else {
            // A kind with no painter of its own takes its stroke straight from the shape,
            // replacing the one set at the start.
            FCanvas.setStroke(path.Color(), path.Thickness() * FCtx.FPrintLineFactor, path.Dash());
            FCanvas.drawPath(copy->Data().toPainterPath(), 1.0f);
        }
        // Leaves before the direction mark below, which reads real coordinates from the stored
        // outline.
        return;
    }

    if (FCtx.FShowPathDirec && !isKind(path, THW_ShapeKind::Dot) && !isKind(path, THW_ShapeKind::StitchHole)) {
        const auto& pts = path.Data().Points();
        if (pts.size() >= 2)
            paintPathDirection(view.realToScreenPt(pts[pts.size() - 2].Point),
                               view.realToScreenPt(pts[pts.size() - 1].Point));
    }
}

void TShapePainter::paintPathDirection(const QPainterPath& screenOutline)
{
    const int n = screenOutline.elementCount();
    if (n < 2)
        return;
    // On a curve the element before the last is its second control point, so the mark follows the
    // tangent at the end.
    const auto a = screenOutline.elementAt(n - 2);
    const auto b = screenOutline.elementAt(n - 1);
    paintPathDirection(TPointF(a.x, a.y), TPointF(b.x, b.y));
}

void TShapePainter::paintPathDirection(const TPointF& beforeLast, const TPointF& last)
{
    // The unit vector points from the end back along the line. Turned 30 degrees to either side
    // and made 10 pixels long, it gives the two barbs of an open arrow head.
    const TPointF v = calcUnitVector(last, beforeLast);
    FCanvas.drawLine(last, last + rotateUnitVector(v, 30.0) * 10.0, 1.0f);
    FCanvas.drawLine(last, last + rotateUnitVector(v, -30.0) * 10.0, 1.0f);
}

// ---- kinds ----------------------------------------------------------------------------

void TShapePainter::paintLineShape(const THW_Path& path)
{
    const TViewTransform& view = FCtx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    // The result is not needed here: st and ed hold the stored ends when nothing is dragged.
    dragPathEnd(path, st, ed, sweep);
    const TPointF a = view.realToScreenPt(st);
    const TPointF b = view.realToScreenPt(ed);
    FCanvas.drawLine(a, b, getPathOpacity(path));

    // Members of a group show no handles of their own, and nothing selected shows them on paper or
    // in a preview.
    if (path.Selected() && path.GroupID() == 0 && onScreen()) {
        FCanvas.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
        const TPointF ends[2] = {a, b};
        drawHandleSquares(ends, 2, 1.0f);
    }
    if (path.ShowArrowSt() || path.ShowArrowEd()) {
        // The direction runs from start to end. The head at the end takes it reversed, so both
        // vectors point from their tip into the line.
        const TPointF dir = calcUnitVector(path.StartPt(), path.EndPt());
        if (path.ShowArrowSt())
            drawArrowHead(FCanvas, view, path.StartPt(), dir, 30.0f, path.ArrowLen());
        if (path.ShowArrowEd())
            drawArrowHead(FCanvas, view, path.EndPt(), -dir, 30.0f, path.ArrowLen());
    }
}

void TShapePainter::getBezierSupportLine(TPointF& cp1, TPointF& cp2, const THW_Path& path)
{
    // Gives the control points on screen, with the one being dragged replaced by the mouse
    // position. With Shift held it also draws a preview of the neighbouring curve, so it paints as
    // well as computes.
    const TViewTransform& view = FCtx.View;
    cp1 = view.realToScreenPt(path.BezierCp1());
    cp2 = view.realToScreenPt(path.BezierCp2());
    // The edited curve is recognised by address. The preview painted below is a fresh copy, so
    // when paintBezierShape comes back here for it, this test fails and the recursion ends.
    if (!(FCtx.BezierEditing && FCtx.BezierEditPath == &path && FCtx.FIsMouseDown))
        return;
    TPointF node;
    if (FCtx.BezierEditIsCP1) {
        cp1 = FCtx.FLastMousePos;
        node = path.StartPt();
    } else {
        cp2 = FCtx.FLastMousePos;
        node = path.EndPt();
    }
    if (!FCtx.ShiftHeld || !FCtx.Hooks.findOpponentAtNode)
        return;
    bool startAtNode = false;
    THW_Path* opp = FCtx.Hooks.findOpponentAtNode(path, node, startAtNode);
    if (!opp)
        return;
    // The dragged handle mirrored about the node becomes the opposite
    // curve's handle next to the node.
    const TPointF m = screenToRealPtSnapped(view, FCtx.FLastMousePos, true, FCtx.CtrlHeld, FCtx.Hooks.findSnapPoint);
    // Goes from the mouse point through the node and equally far beyond. With the node at (10, 10)
    // and the mouse at (13, 14) the distance is 5 and the new handle lies at (7, 6).
    const TPointF q = node + calcUnitVector(m, node) * double(calcDistance(m, node));
    std::unique_ptr<THW_Path> temp = opp->createCopy();
    // Only the control point next to the shared node is replaced; the neighbour's ends and its far
    // handle stay.
    if (startAtNode)
        temp->drawBezierPath(opp->StartPt(), q, opp->BezierCp2(), opp->EndPt());
    else
        temp->drawBezierPath(opp->StartPt(), opp->BezierCp1(), q, opp->EndPt());
    temp->setColor(FCtx.Scheme.FColor_Centerline);
    temp->setDash(TStrokeDash::Dot);
    // The caller has yet to draw its own curve, so the stroke must be put back after the preview
    // has changed it.
    const TAlphaColor sc = FCanvas.StrokeColor;
    const float st = FCanvas.Thickness;
    const TStrokeDash sd = FCanvas.Dash;
    FCanvas.setStroke(FCtx.Scheme.FColor_Centerline, opp->Thickness(), TStrokeDash::Dot);
    paintBezierShape(*temp, true);
    FCanvas.setStroke(sc, st, sd);
}

void TShapePainter::paintBezierShape(const THW_Path& path, bool forceHandles)
{
    const TViewTransform& view = FCtx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    dragPathEnd(path, st, ed, sweep);
    const TPointF a = view.realToScreenPt(st);
    const TPointF b = view.realToScreenPt(ed);
    TPointF c1, c2;
    // Has to come before the shift below, which adds to the control points it returns.
    getBezierSupportLine(c1, c2, path);
    if (!FCtx.ShiftHeld) {
        // The handles travel with a dragged end.
        c1 += a - view.realToScreenPt(path.StartPt());
        c2 += b - view.realToScreenPt(path.EndPt());
    }
    QPainterPath curve;
    curve.moveTo(a.x, a.y);
    curve.cubicTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
    FCanvas.drawPath(curve, getPathOpacity(path));

    // forceHandles is for the preview of a neighbouring curve, whose handles should show even if
    // that curve is not selected.
    if ((path.Selected() && path.GroupID() == 0 && onScreen()) || forceHandles) {
        FCanvas.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
        FCanvas.drawLine(a, c1, 0.7f);
        FCanvas.drawLine(c2, b, 0.7f);
        const TPointF marks[4] = {a, c1, c2, b};
        drawHandleSquares(marks, 4, 0.7f);
    }
    if (path.ShowBezierOffsetSupport() && FCtx.Hooks.drawBezierOffsetSupport)
        FCtx.Hooks.drawBezierOffsetSupport(FCanvas, path, FCtx.OffsetDistance, 0.5f);
}

void TShapePainter::paintArcShape(const THW_Path& path)
{
    const TViewTransform& view = FCtx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    const bool changed = dragPathEnd(path, st, ed, sweep);
    const TPointF centre = path.StoredCenter();
    if (changed) {
        // The shape itself is const, so the arc with its new ends and sweep is built on a copy
        // that lasts for this one drawing.
        std::unique_ptr<THW_Path> copy = path.createCopy();
        copy->drawArcPath(centre, TPointF(path.Width(), path.Height()), st, ed, sweep);
        FCanvas.drawPath(screenPainterPath(copy->Data(), view, view.FOffset), getPathOpacity(path));
    } else {
        // Not being reshaped: the stored outline is the arc of its values,
        // flattened; the same arc as curves is stroked smoother and faster.
        FCanvas.drawPath(screenArcOutline(path, view), getPathOpacity(path));
    }

    if (path.Selected() && onScreen()) {
        FCanvas.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Dot);
        // The centre is the stored one, while st and ed carry the live values, so during a reshape
        // the end marks move and the centre stays.
        const TPointF c = view.realToScreenPt(centre);
        const TPointF a = view.realToScreenPt(st);
        const TPointF b = view.realToScreenPt(ed);
        drawHandleCircle(c, 1.0f);
        drawHandleCircle(a, 1.0f);
        drawHandleCircle(b, 1.0f);
        FCanvas.drawLine(a, c, 0.8f);
        FCanvas.drawLine(b, c, 0.8f);
    }
    if (changed) {
        // The live sweep label next to the cursor.
        const QString text = QString::asprintf("%.1f", std::fabs(double(sweep))) + QStringLiteral(" degree");
        FCanvas.Dash = TStrokeDash::Solid;
        // The size must be set before the text is measured, since the box is built from that
        // width.
        FCanvas.setFontSize(15.0f);
        FCanvas.FillColor = FCanvas.StrokeColor;
        const float w = FCanvas.textWidth(text);
        // The box is a square with the text's width as its side. With a width of 60 it starts 3
        // pixels left of the cursor and reaches from 40 above to 20 below, which puts the middle
        // of the text 10 above.
        const TPointF tl = FCtx.FLastMousePos - TPointF(3.0f, 2.0f * w / 3.0f);
        FCanvas.fillText(TRectF(tl.x, tl.y, tl.x + w, tl.y + w), text, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void TShapePainter::paintEllipseShape(const THW_Path& path)
{
    const TViewTransform& view = FCtx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    TPointF snapOffset;
    // Tangent snapping applies only to a single selected shape being dragged without Ctrl. The
    // same offset goes on both points, so the ellipse moves but keeps its size.
    if (path.Selected() && FCtx.FIsShapeDragging && FCtx.FSelectionCount == 1 && !FCtx.CtrlHeld &&
        FCtx.Hooks.snapCircleTangent && FCtx.Hooks.snapCircleTangent(FCanvas, path, snapOffset)) {
        st = path.StartPt() + snapOffset;
        ed = path.EndPt() + snapOffset;
    } else {
        dragPathEnd(path, st, ed, sweep);
    }
    const TPointF c = view.realToScreenPt(st);
    const TPointF e = view.realToScreenPt(ed);
    const TPointF d = e - c;
    // The start point is the centre and the end point a corner of the box. Centre (100, 100) and
    // corner (130, 120) give a box from (70, 80) to (130, 120).
    const TRectF box(c - d, e);
    FCanvas.drawEllipse(box, getPathOpacity(path));

    if (path.Selected() && path.GroupID() == 0 && onScreen()) {
        FCanvas.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
        // The corner may lie left of or above the centre, which turns the box round; the marks and
        // the frame need its sides in order.
        const TRectF r = box.Normalized();
        const TPointF marks[5] = {c, TPointF(r.Left, r.Top), TPointF(r.Right, r.Top), TPointF(r.Right, r.Bottom),
                                  TPointF(r.Left, r.Bottom)};
        drawHandleSquares(marks, 5, 1.0f);
        FCanvas.Dash = TStrokeDash::Dot;
        drawFrameLines(r, 0.7f);
        if (FCtx.Hooks.showPathInfo)
            FCtx.Hooks.showPathInfo(path);
    }
}

void TShapePainter::paintHoleShape(const THW_Path& path)
{
    const TViewTransform& view = FCtx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    dragPathEnd(path, st, ed, sweep);
    const TPointF s = view.realToScreenPt(st);
    // How far a drag has moved the hole on screen. Added to the view's offset, it shifts the
    // stored outline without a copy of the shape.
    const TPointF o = s - view.realToScreenPt(path.StartPt());
    const bool isHole = isKind(path, THW_ShapeKind::StitchHole);
    const bool simulated =
        isHole && ((FCtx.Options && FCtx.Options->ShowStitchPattern()) || path.AlwaysShowStitchSimulator());
    const TPointF centre = path.StoredCenter();

    if (FCtx.FIsPrinting && FCtx.Print.PrintStitchingHoleAsDot) {
        // Half a drawing unit across, so the printed dot scales with the drawing and not with the
        // size of the hole.
        const TRectF r(view.realToScreenPt(centre - TPointF(0.25f, 0.25f)),
                       view.realToScreenPt(centre + TPointF(0.25f, 0.25f)));
        FCanvas.drawEllipse(r, 1.0f);
    } else {
        // While stitches are simulated the holes fade to a tenth so that they stay in the
        // background, except selected ones and while the next hole is being picked.
        const float op = (simulated && !path.Selected() && !FCtx.FSelectNextStitchingHoleMode)
                             ? 0.1f
                             : getPathOpacity(path);
        // An outline of straight lines (an iron's hole) goes to the painter
        // as its points, with no painter path built and dropped per hole.
        QPointF pts[kHolePolylinePoints];
        const int n = gHolePolylines
                          ? screenPolyline(path.Data(), view, view.FOffset + o, pts, kHolePolylinePoints)
                          : 0;
        // A count of 0 means that the outline was not given as points, or that the switch is off;
        // the painter path then handles it.
        if (n > 0)
            FCanvas.drawPolyline(pts, n, op);
        else
            FCanvas.drawPath(screenPainterPath(path.Data(), view, view.FOffset + o), op);
    }

    // Centre dot in the fill colour, also when printing.
    if (!(FLogScale.first == view.FScale.x)) {
        FLogScale.first = view.FScale.x;
        FLogScale.second = std::log10(double(view.FScale.x));
    }
    const double lg = FLogScale.second;
    // The radius follows the logarithm of the zoom. At scale 10 it is 2 pixels for a simulated
    // hole and 3 otherwise, at scale 100 it is 2.1 and 4.
    float r, op;
    if (simulated && !FCtx.FSelectNextStitchingHoleMode) {
        r = float((lg - 1.0) / 10.0 + 2.0);
        op = 0.1f;
    } else {
        r = float(lg + 2.0);
        op = 0.6f;
    }
    // Zoomed far out the radius reaches zero (at scale 0.01 for a plain hole) and the dot is left
    // out. The fill is used only when no picture could be.
    if (r > 0.0f && !stampHoleDot(s, r, op))
        FCanvas.fillEllipse(aroundPoint(s, r), op);

    if (path.Selected() && path.GroupID() == 0 && onScreen()) {
        FCanvas.setStroke(FCtx.FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u, 1.0f, TStrokeDash::Solid);
        drawHandleSquare(s, 0.7f);
    }
    if (path.Temp_OnPath()) {
        const TPointF t = path.Temp_vector();
        // Turned by a quarter, so the line crosses the direction of Temp_vector. A vector of (1,
        // 0) gives a line from 5 units on one side of the centre to 5 on the other, in drawing
        // units.
        const TPointF v(-t.y, t.x);
        FCanvas.setStroke(0xFF0000FFu, 1.0f, TStrokeDash::Solid);
        FCanvas.drawLine(view.realToScreenPt(centre + v * 5.0), view.realToScreenPt(centre - v * 5.0), 0.7f);
    }
}

// Draws the dot from a kept picture and returns true, or draws nothing and returns false so that
// the caller fills an ellipse.
bool TShapePainter::stampHoleDot(const TPointF& centre, float r, float opacity)
{
    if (!gHoleDotStamps || !holeDotFitsStamp(r))
        return false;
    QPainter& painter = FCanvas.painter();
    // Tested once and kept for the life of this painter object, so the transform and the device
    // must stay the same between its holes.
    if (FStampable < 0) {
        // Whole device pixels: no transform but a move by whole pixels, at
        // one device pixel per pixel.
        const QTransform t = painter.deviceTransform();
        // A scaled, turned or fractionally moved painter would resample the picture and blur the
        // dot, whose quarter-pixel position is already drawn in.
        const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                           t.dy() == std::floor(t.dy());
        FStampable = whole && painter.device() && painter.device()->devicePixelRatioF() == 1.0 ? 1 : 0;
    }
    if (FStampable == 0)
        return false;
    const TAlphaColor colour = FCanvas.FillColor;
    // Under an outline drawn at full opacity the dot comes from a picture
    // with its opacity in it, so the painter's opacity stays as it is (each
    // change of it makes the painter set up its pen and brush again).
    const float baked = painter.opacity() == 1.0 && gBakedDotOpacity ? opacity : 1.0f;
    TDotStamps& stamps = dotStampsFor(colour, r, baked);
    const THoleDotPlace at = holeDotPlace(centre, r);
    // Refers into the kept sets, which stay untouched until the picture is drawn below.
    QImage& img = stamps.at[at.qx][at.qy];
    if (img.isNull())
        img = holeDotStamp(colour, r, at.qx, at.qy, baked);
    // The picture is opaque in this case, so the fading has to come from the painter.
    if (baked == 1.0f)
        painter.setOpacity(opacity);
    painter.drawImage(QPoint(at.x, at.y), img);
    return true;
}

void TShapePainter::paintTextShape(THW_Path& screenCopy)
{
    // The copy is already in screen coordinates, so its outline and the box below are used without
    // applying the view again.
    FCanvas.drawPath(screenCopy.Data().toPainterPath(), getPathOpacity(screenCopy));
    if (screenCopy.Selected() && screenCopy.GroupID() == 0 && onScreen()) {
        FCanvas.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
        const TRectF b = screenCopy.getBoundary(false);
        const TPointF corners[4] = {TPointF(b.Left, b.Top), TPointF(b.Right, b.Top), TPointF(b.Right, b.Bottom),
                                    TPointF(b.Left, b.Bottom)};
        drawHandleSquares(corners, 4, 1.0f);
        // Only the dash changes: the corner squares are drawn solid first, then the frame in the
        // same colour with dots.
        FCanvas.Dash = TStrokeDash::Dot;
        drawFrameLines(b, 0.7f);
        if (screenCopy.TextRadius() > 0.0f)
            drawHandleSquare(FCtx.View.realToScreenPt(screenCopy.StartPt() + TPointF(screenCopy.TextRadius(), 0.0f)),
                             1.0f);
    }
}
