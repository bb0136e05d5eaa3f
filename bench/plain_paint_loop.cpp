/*
 * Turns a paint context into a flat list of finished draw calls and replays that list with a
 * QPainter. preparePlainPaint first asks refusal whether the list can stand for the paint at all,
 * then lets a TPreparer walk the shapes and the overlay marks, while its TRecorder appends one op
 * per draw call, with pen, colour and pixel coordinates already settled. Each shape keeps its box
 * and its range of ops, so drawPlainPaint can skip shapes out of view without looking at the
 * document again. Coordinates are fixed for one view, so a changed zoom or offset needs a new
 * list.
 */
#include "plain_paint_loop.h"

#include "canvas/draw_helpers.h"
#include "canvas/filled_outline.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_painter.h"
#include "model/line_palette.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/options.h"
#include "model/path_data.h"
#include "model/shape_list.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

TRectF aroundPoint(const TPointF& p, float r)
{
    // The radius is half the side: point (10, 20) with r 3 gives the box from (7, 17) to (13, 23).
    return TRectF(p.x - r, p.y - r, p.x + r, p.y + r);
}

// Records draw calls as the canvas would make them: a current stroke and fill
// carried from call to call, no call for a stroke whose width is not above 0.
class TRecorder {
public:
    // Keeps a reference to the caller's vector, which has to outlive the recorder or be replaced
    // through target().
    explicit TRecorder(std::vector<TPlainPaintOp>& ops) : FOps(ops) {}

    TAlphaColor stroke = 0xFF000000u;
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    TAlphaColor fill = 0xFF000000u;

    // Leaves the fill colour alone. Callers that want to change one part of the stroke write the
    // public field instead, as the dotted frames do with dash.
    void setStroke(TAlphaColor c, float t, TStrokeDash d)
    {
        stroke = c;
        thickness = t;
        dash = d;
    }
    // Later calls append to the other vector; the current stroke, fill and pen carry over.
    void target(std::vector<TPlainPaintOp>& ops) { FOps = std::ref(ops); }

    void line(const TPointF& a, const TPointF& b, float opacity)
    {
        // The pointer leads into the op vector and holds only until the next op is appended, so it
        // is filled in at once and never kept.
        TPlainPaintOp* op = strokeOp(TPlainPaintOp::Kind::Line, opacity);
        if (op)
            op->line = QLineF(QPointF(a.x, a.y), QPointF(b.x, b.y));
    }
    void path(const QPainterPath& path, float opacity)
    {
        TPlainPaintOp* op = strokeOp(TPlainPaintOp::Kind::Path, opacity);
        if (op)
            op->path = path;
    }
    void rect(const TRectF& r, float opacity)
    {
        TPlainPaintOp* op = strokeOp(TPlainPaintOp::Kind::Rect, opacity);
        if (op)
            op->rect = toQRectF(r);
    }
    void ellipse(const TRectF& r, float opacity)
    {
        TPlainPaintOp* op = strokeOp(TPlainPaintOp::Kind::Ellipse, opacity);
        if (op)
            op->rect = toQRectF(r);
    }
    // Fills do not go through the width check, so a shape with zero thickness still gets its fill.
    void fillPath(const QPainterPath& path, float opacity) { fillOp(TPlainPaintOp::Kind::FillPath, opacity).path = path; }
    void fillEllipse(const TRectF& r, float opacity)
    {
        fillOp(TPlainPaintOp::Kind::FillEllipse, opacity).rect = toQRectF(r);
    }
    void polyline(const QPolygonF& points, float opacity)
    {
        TPlainPaintOp* op = strokeOp(TPlainPaintOp::Kind::Polyline, opacity);
        if (op)
            op->polyline = points;
    }
    // Takes the same picture in two forms: img, to be drawn at the given opacity, and baked, with
    // that opacity already in its pixels. A null baked leaves drawOp with img alone.
    void image(const QImage& img, const QPoint& at, float opacity, const QImage& baked = QImage())
    {
        TPlainPaintOp& op = FOps.get().emplace_back();
        op.kind = TPlainPaintOp::Kind::Image;
        op.opacity = opacity;
        op.image = img;
        op.baked = baked;
        op.at = at;
    }
    void square(const TPointF& p, float opacity) { rect(aroundPoint(p, 3.0f), opacity); }
    void circle(const TPointF& p, float opacity) { ellipse(aroundPoint(p, 3.0f), opacity); }

private:
    TPlainPaintOp* strokeOp(TPlainPaintOp::Kind kind, float opacity)
    {
        // The negated comparison also turns away NaN, which a plain test for thickness <= 0 would
        // let through; isfinite then stops an infinite width. Callers must expect the null result.
        if (!(thickness > 0.0f) || !std::isfinite(thickness))
            return nullptr;
        // The fields are public and change without notice to the recorder, so the cached pen is
        // compared with them at each stroke. QPen shares its data, so ops with an equal stroke
        // hold cheap copies of one pen.
        if (!FPenValid || FPenColor != stroke || FPenThickness != thickness || FPenDash != dash) {
            // One pen object per stroke, shared by the calls that use it.
            FPen = QPen(toQColor(stroke), thickness, penStyleOfDash(dash), Qt::FlatCap, Qt::MiterJoin);
            FPenValid = true;
            FPenColor = stroke;
            FPenThickness = thickness;
            FPenDash = dash;
        }
        TPlainPaintOp& op = FOps.get().emplace_back();
        op.kind = kind;
        op.opacity = opacity;
        op.pen = FPen;
        return &op;
    }
    TPlainPaintOp& fillOp(TPlainPaintOp::Kind kind, float opacity)
    {
        TPlainPaintOp& op = FOps.get().emplace_back();
        op.kind = kind;
        op.opacity = opacity;
        // The colour is copied into the op now; later changes of fill do not reach ops already
        // recorded.
        op.fill = toQColor(fill);
        return op;
    }

    // A reference_wrapper and not a plain reference, because target() has to point it at another
    // vector.
    std::reference_wrapper<std::vector<TPlainPaintOp>> FOps;
    bool FPenValid = false;
    TAlphaColor FPenColor = 0;
    float FPenThickness = 0.0f;
    TStrokeDash FPenDash = TStrokeDash::Solid;
    QPen FPen;
};

// Turns the document into draw calls for one view.
class TPreparer {
public:
    TPreparer(const TPaintContext& ctx, TPlainPaintList& out) : FCtx(ctx), FView(ctx.View), FOut(out), FRec(out.ops) {}

    // Records the shapes one after another, so each owns an unbroken range of ops: with 12 ops in
    // the list and 5 added by a shape, first is 12 and count is 5. A shape that draws nothing
    // still gets an entry, with count 0.
    void shapes()
    {
        if (!FCtx.PathList)
            return;
        for (THW_Path* p : shapesInPaintOrder(FCtx.PathList->shapes())) {
            if (!isShapeShown(*p, FCtx))
                continue;
            TPlainPaintShape s;
            // The box stays in document coordinates, unlike the ops, because drawPlainPaint tests
            // it against the visible document rectangle.
            s.box = p->getBoundary(false);
            s.first = static_cast<std::uint32_t>(FOut.ops.size());
            FRec.dash = TStrokeDash::Solid;
            shape(*p);
            s.count = static_cast<std::uint32_t>(FOut.ops.size()) - s.first;
            FOut.shapes.push_back(s);
        }
    }

    // Has to run after shapes(): it turns the recorder to the overlay vector, and shapes()
    // measures its ranges by the growth of FOut.ops.
    void overlay()
    {
        FRec.target(FOut.overlay);
        if (FCtx.FShow_intersections && FCtx.Intersections) {
            for (const TIntersection* it : FCtx.Intersections->items()) {
                // One hidden shape of the two is enough to hide their meeting point.
                if (!it || hidesMeetingPoint(it->Path1()) || hidesMeetingPoint(it->Path2()))
                    continue;
                // Crossings are red, other meeting points blue.
                const TAlphaColor c = it->IsCrossing() ? 0xFFFF0000u : 0xFF0000FFu;
                FRec.stroke = c;
                FRec.fill = c;
                FRec.fillEllipse(FView.markerRect(it->Point(), 3.0f), 1.0f);
            }
        }
        if (FCtx.SnapPoints) {
            for (const TPointF& p : *FCtx.SnapPoints) {
                FRec.stroke = 0xFF0000FFu;
                FRec.fill = 0xFF0000FFu;
                const TRectF r = FView.markerRect(p, 3.0f);
                FRec.fillEllipse(r, 1.0f);
                FRec.setStroke(0xFFFF0000u, 2.0f, TStrokeDash::Solid);
                // The ring is a widened copy, so the red stroke runs around the blue disc and not
                // over its middle.
                TRectF ring = r;
                ring.Inflate(1.0f, 1.0f);
                FRec.ellipse(ring, 1.0f);
            }
        }
    }

private:
    TPointF screen(const TPointF& p) const { return FView.realToScreenPt(p); }

    float opacityOf(const THW_Path& p) const
    {
        // Half opacity is left for shapes off the active layer, and only while both flags are
        // unset; either flag gives every shape full opacity.
        return FCtx.chkHighlightActiveLayer || FCtx.FIgnoreLayer || p.LayerID() == FCtx.FActiveLayer ? 1.0f : 0.5f;
    }
    // A selected shape in a group (GroupID other than 0) shows no handles of its own.
    bool handles(const THW_Path& p) const { return p.Selected() && p.GroupID() == 0; }

    // Hides the point only on a definite reason: an invisible layer or an invisible palette entry.
    // A null path, an index out of range or an empty palette slot hides nothing.
    bool hidesMeetingPoint(const THW_Path* p) const
    {
        if (!p)
            return false;
        if (FCtx.PathList && !FCtx.PathList->layerVisible(p->LayerID()))
            return true;
        const int i = p->PalletIndex();
        if (!FCtx.Pallets || i < 0 || i >= FCtx.Pallets->count() || !FCtx.Pallets->at(i))
            return false;
        return !FCtx.Pallets->at(i)->IsVisible();
    }

    // The screen stroke of a shape: its palette entry's colour and dash (or
    // its own without one) at its thickness scaled to the view; the
    // selection colour when selected; the centre-line dots for a symmetry
    // target, which keeps the fill colour of the shape before it.
    void strokeOf(const THW_Path& p)
    {
        if (p.IsSymmetryTarget()) {
            FRec.setStroke(FCtx.Scheme.FColor_Centerline, 2.5f, TStrokeDash::Dot);
            return;
        }
        const int i = p.PalletIndex();
        const TDrawPallet* e =
            FCtx.Pallets && i >= 0 && i < FCtx.Pallets->count() ? FCtx.Pallets->at(i) : nullptr;
        const TAlphaColor colour = e ? e->GetColor() : p.Color();
        const TStrokeDash dash = e ? e->Dash() : p.Dash();
        FRec.setStroke(p.Selected() ? FCtx.Scheme.FStrokeDefs.SelectionColor : colour,
                       TShapePainter::screenThickness(p.Thickness(), FView.FScale.x), dash);
        // The fill takes the plain colour even when the stroke has the selection colour, so a
        // selected hole keeps the colour of its centre dot.
        FRec.fill = colour;
    }

    void shape(THW_Path& p)
    {
        if (p.IsDimensionLine() && !FCtx.FShowDimensionShapes)
            return;
        // Must come before the drawing methods, which use the recorder's current stroke and fill
        // and would otherwise inherit those of the shape before.
        strokeOf(p);
        switch (p.kind()) {
        case THW_ShapeKind::Dot:
        case THW_ShapeKind::StitchHole:
            // Holes, and the outline kinds below, return here and so get no direction mark; the
            // four kinds that break go on to it.
            hole(p);
            return;
        case THW_ShapeKind::Bezier:
            bezier(p);
            break;
        case THW_ShapeKind::Line:
            line(p);
            break;
        case THW_ShapeKind::Ellipse:
            ellipse(p);
            break;
        case THW_ShapeKind::Arc:
            arc(p);
            break;
        default:
            fromOutline(p);
            return;
        }
        // Two 10 pixel strokes from the last point, 30 degrees to either side of the way back to
        // the point before it. They are worked out in screen coordinates, so their length does not
        // follow the zoom, and they use the stroke left by the shape, which is the handle stroke
        // if handles were drawn.
        if (FCtx.FShowPathDirec) {
            const auto& pts = p.Data().Points();
            if (pts.size() >= 2) {
                const TPointF last = screen(pts[pts.size() - 1].Point);
                const TPointF v = calcUnitVector(last, screen(pts[pts.size() - 2].Point));
                FRec.line(last, last + rotateUnitVector(v, 30.0) * 10.0, 1.0f);
                FRec.line(last, last + rotateUnitVector(v, -30.0) * 10.0, 1.0f);
            }
        }
    }

    void line(const THW_Path& p)
    {
        const TPointF a = screen(p.StartPt());
        const TPointF b = screen(p.EndPt());
        FRec.line(a, b, opacityOf(p));
        if (handles(p)) {
            FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
            FRec.square(a, 1.0f);
            FRec.square(b, 1.0f);
        }
        // The direction and ArrowLen are in document units and converted afterwards, so these
        // heads grow with the zoom.
        const TPointF dir = calcUnitVector(p.StartPt(), p.EndPt());
        if (p.ShowArrowSt())
            arrowHead(p.StartPt(), dir, p.ArrowLen());
        if (p.ShowArrowEd())
            arrowHead(p.EndPt(), -dir, p.ArrowLen());
    }

    // dir points from the tip back along the line, which is why the end point is given -dir. With
    // the tip at (0, 0), dir (1, 0) and length 10, the strokes end near (8.66, 5) and (8.66, -5).
    void arrowHead(const TPointF& at, const TPointF& dir, float length)
    {
        const TPointF s = screen(at);
        FRec.line(s, screen(at + rotateUnitVector(dir, 30.0f) * length), 1.0f);
        FRec.line(s, screen(at + rotateUnitVector(dir, -30.0f) * length), 1.0f);
    }

    void bezier(const THW_Path& p)
    {
        const TPointF a = screen(p.StartPt());
        const TPointF b = screen(p.EndPt());
        const TPointF c1 = screen(p.BezierCp1());
        const TPointF c2 = screen(p.BezierCp2());
        QPainterPath curve;
        curve.moveTo(a.x, a.y);
        curve.cubicTo(c1.x, c1.y, c2.x, c2.y, b.x, b.y);
        FRec.path(curve, opacityOf(p));
        if (handles(p)) {
            FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
            // Each end is joined to its own control point; the two control points are not joined
            // to each other.
            FRec.line(a, c1, 0.7f);
            FRec.line(c2, b, 0.7f);
            for (const TPointF& q : {a, c1, c2, b})
                FRec.square(q, 0.7f);
        }
    }

    void arc(const THW_Path& p)
    {
        FRec.path(screenArcOutline(p, FView), opacityOf(p));
        // Tests the selection alone and not handles(), so a selected arc shows its centre and ends
        // inside a group too.
        if (p.Selected()) {
            FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Dot);
            const TPointF c = screen(p.StoredCenter());
            const TPointF a = screen(p.StartPt());
            const TPointF b = screen(p.EndPt());
            FRec.circle(c, 1.0f);
            FRec.circle(a, 1.0f);
            FRec.circle(b, 1.0f);
            FRec.line(a, c, 0.8f);
            FRec.line(b, c, 0.8f);
        }
    }

    void ellipse(const THW_Path& p)
    {
        const TPointF c = screen(p.StartPt());
        const TPointF e = screen(p.EndPt());
        // StartPt is the centre and EndPt one corner of the box; the opposite corner is mirrored
        // through the centre. Centre (50, 40) and corner (80, 60) give the box from (20, 20) to
        // (80, 60).
        const TRectF box(c - (e - c), e);
        FRec.ellipse(box, opacityOf(p));
        if (handles(p)) {
            FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
            const TRectF r = box.Normalized();
            FRec.square(c, 1.0f);
            FRec.square(TPointF(r.Left, r.Top), 1.0f);
            FRec.square(TPointF(r.Right, r.Top), 1.0f);
            FRec.square(TPointF(r.Right, r.Bottom), 1.0f);
            FRec.square(TPointF(r.Left, r.Bottom), 1.0f);
            // Only the dash changes; the frame keeps the handle colour and width set above.
            FRec.dash = TStrokeDash::Dot;
            frame(r);
        }
    }

    // Four separate lines, so the dot pattern starts anew at each corner.
    void frame(const TRectF& r)
    {
        FRec.line(TPointF(r.Left, r.Top), TPointF(r.Right, r.Top), 0.7f);
        FRec.line(TPointF(r.Right, r.Top), TPointF(r.Right, r.Bottom), 0.7f);
        FRec.line(TPointF(r.Right, r.Bottom), TPointF(r.Left, r.Bottom), 0.7f);
        FRec.line(TPointF(r.Left, r.Bottom), TPointF(r.Left, r.Top), 0.7f);
    }

    // A hole or dot: its outline, faint under the thread simulation, and a
    // centre dot in the fill colour whose radius follows the zoom.
    void hole(const THW_Path& p)
    {
        const TPointF s = screen(p.StartPt());
        // Only stitch holes can count as simulated, by the global option or by their own flag;
        // dots keep their normal look.
        const bool simulated = p.kind() == THW_ShapeKind::StitchHole &&
                               ((FCtx.Options && FCtx.Options->ShowStitchPattern()) || p.AlwaysShowStitchSimulator());
        const bool faint = simulated && !FCtx.FSelectNextStitchingHoleMode;
        // A selected hole keeps a clear outline under the simulation, though its centre dot below
        // stays faint.
        const float outlineOpacity = faint && !p.Selected() ? 0.1f : opacityOf(p);
        QPointF pts[kHolePolylinePoints];
        // A count of 0, from the switch or from screenPolyline, sends the outline down the slower
        // general way as a painter path.
        const int n =
            holeOutlinePolylines() ? screenPolyline(p.Data(), FView, FView.FOffset, pts, kHolePolylinePoints) : 0;
        if (n > 0)
            FRec.polyline(QPolygonF(QList<QPointF>(pts, pts + n)), outlineOpacity);
        else
            FRec.path(screenPainterPath(p.Data(), FView, FView.FOffset), outlineOpacity);
        const double lg = std::log10(double(FView.FScale.x));
        // The radius grows by 1 pixel for each tenfold zoom: scale 1 gives 2, 10 gives 3, 100
        // gives 4. Under the simulation it hardly moves: 1.9, 2 and 2.1. At scale 0.01 the normal
        // radius is 0, and the tests below then draw no dot; a scale of 0 or less ends there too,
        // as minus infinity or NaN.
        const float r = faint ? float((lg - 1.0) / 10.0 + 2.0) : float(lg + 2.0);
        if (r > 0.0f && holeDotStamps() && holeDotFitsStamp(r)) {
            // The picture goes on whole pixels (at.x, at.y), while qx and qy choose which picture
            // it is, so holes that agree in colour, radius, qx and qy share one.
            const THoleDotPlace at = holeDotPlace(s, r);
            const float dotOpacity = faint ? 0.1f : 0.6f;
            // The lookup inserts a null image for a new key, and the null test then makes the
            // stamp once. The last part of the key is the opacity: 1 here, 0.1 or 0.6 for the
            // baked form.
            QImage& img = FDots[std::make_tuple(FRec.fill, r, at.qx, at.qy, 1.0f)];
            if (img.isNull())
                img = holeDotStamp(FRec.fill, r, at.qx, at.qy);
            QImage baked;
            if (bakedHoleDotOpacity()) {
                // This may insert into the map while img is still in use; std::map keeps
                // references to its other entries valid, which a container that moves its elements
                // would not.
                QImage& b = FDots[std::make_tuple(FRec.fill, r, at.qx, at.qy, dotOpacity)];
                if (b.isNull())
                    b = holeDotStamp(FRec.fill, r, at.qx, at.qy, dotOpacity);
                baked = b;
            }
            FRec.image(img, QPoint(at.x, at.y), dotOpacity, baked);
        } else if (r > 0.0f) {
            FRec.fillEllipse(aroundPoint(s, r), faint ? 0.1f : 0.6f);
        }
        if (handles(p)) {
            FRec.setStroke(FCtx.FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u, 1.0f, TStrokeDash::Solid);
            FRec.square(s, 0.7f);
        }
        if (p.Temp_OnPath()) {
            const TPointF t = p.Temp_vector();
            // The tangent turned by a quarter: for t = (1, 0), v is (0, 1), and the tick runs 5
            // document units to each side of the stored centre, across the path.
            const TPointF v(-t.y, t.x);
            const TPointF c = p.StoredCenter();
            FRec.setStroke(0xFF0000FFu, 1.0f, TStrokeDash::Solid);
            FRec.line(screen(c + v * 5.0), screen(c - v * 5.0), 0.7f);
        }
    }

    // Texts, free outlines and kinds this version does not know: drawn from
    // their outline in pixels.
    void fromOutline(const THW_Path& p)
    {
        // The transform rewrites the shape's points in place, so it works on a copy and leaves the
        // document untouched.
        std::unique_ptr<THW_Path> copy = p.createCopy();
        transformPathToScreen(*copy, FView, FView.FOffset);
        const QPainterPath outline = copy->Data().toPainterPath();
        if (p.kind() == THW_ShapeKind::Text) {
            FRec.path(outline, opacityOf(p));
            if (handles(p)) {
                FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
                const TRectF b = copy->getBoundary(false);
                FRec.square(TPointF(b.Left, b.Top), 1.0f);
                FRec.square(TPointF(b.Right, b.Top), 1.0f);
                FRec.square(TPointF(b.Right, b.Bottom), 1.0f);
                FRec.square(TPointF(b.Left, b.Bottom), 1.0f);
                FRec.dash = TStrokeDash::Dot;
                frame(b);
                if (copy->TextRadius() > 0.0f)
                    FRec.square(screen(copy->StartPt() + TPointF(copy->TextRadius(), 0.0f)), 1.0f);
            }
        } else if (p.kind() == THW_ShapeKind::Other) {
            TOtherShapeFacts f;
            f.Closed = copy->fillPath();
            f.FillOn = FCtx.chkFillOn;
            f.SimulatorOn = FCtx.chkSimulatorOn;
            f.Selected = p.Selected();
            f.GroupID = p.GroupID();
            f.Opacity = p.Opacity();
            // The plan decides on fill, stroke and handles from these facts. The fill is recorded
            // first so that the stroke lies on top of it.
            const TOtherShapePlan plan = planOtherShape(f);
            if (plan.Fill)
                FRec.fillPath(outline, plan.FillOpacity);
            if (plan.Stroke) {
                // Scales the width strokeOf has set; the next shape sets its own width again, so
                // factors do not pile up.
                FRec.thickness *= plan.StrokeFactor;
                FRec.path(outline, opacityOf(p));
            }
            if (plan.Handles) {
                const TPointF a = screen(copy->StartPt());
                const TPointF b = screen(copy->EndPt());
                const TPointF c(a.x, b.y), d(b.x, a.y);
                FRec.setStroke(FCtx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
                for (const TPointF& q : {a, b, c, d})
                    FRec.circle(q, 1.0f);
                FRec.dash = TStrokeDash::Dot;
                FRec.line(a, c, 0.7f);
                FRec.line(b, c, 0.7f);
                FRec.line(b, d, 0.7f);
                FRec.line(a, d, 0.7f);
            }
        } else {
            // Replaces the stroke from strokeOf: own colour, width and dash, with no palette
            // entry, selection colour or view scale.
            FRec.setStroke(p.Color(), p.Thickness() * FCtx.FPrintLineFactor, p.Dash());
            FRec.path(outline, 1.0f);
        }
    }

    const TPaintContext& FCtx;
    const TViewTransform& FView;
    TPlainPaintList& FOut;
    // One recorder for the whole list, so stroke and fill carry from shape to shape in paint
    // order.
    TRecorder FRec;
    // The pictures of the centre dots, one per colour, radius and position.
    std::map<std::tuple<TAlphaColor, float, int, int, float>, QImage> FDots;
};

// Why the list cannot stand for the paint of this context; empty when it can.
QString refusal(const TPaintContext& ctx, int width, int height)
{
    // Has to pass before the list is built, since preparePlainPaint reads the background colour
    // through this pointer.
    if (!ctx.Options)
        return QStringLiteral("no options: the paint draws nothing");
    if (ctx.FIsPrinting || ctx.FIsPrintPreviewing)
        return QStringLiteral("printing or previewing");
    if (ctx.FShowGrid)
        return QStringLiteral("the grid is shown");
    if (ctx.FInLineSymmetryMode)
        return QStringLiteral("the symmetry banner is shown");
    if (ctx.BezierEditing && ctx.FIsMouseDown)
        return QStringLiteral("a curve handle is being dragged");
    const TPaintHooks& h = ctx.Hooks;
    // The backdrop hook counts only when there are backdrops; any other hook refuses by being set.
    // A hook left out of this test would be accepted with its drawing absent from the list.
    if ((ctx.HasBackdrops && h.paintBackdrops) || h.printPageRect || h.drawGroupBoundaries || h.paintMandalaGuides ||
        h.placeNextIronHoles || h.paintCursorPoint || h.paintClickedPoints || h.paintToolPreviews ||
        h.paintRangeRectangle || h.drawRulerOverlay || h.offsetPreview || h.paintTextStartMark ||
        h.drawStitchSimulation || h.paintCursorMarker || h.notchPreview || h.drawScaleBar || h.dragPathEnd ||
        h.snapCircleTangent || h.paintOtherShape || h.leatherPicture || h.leatherPicturePart || h.drawBezierOffsetSupport ||
        h.findOpponentAtNode)
        return QStringLiteral("a paint hook is set");
    // The banner layout wants a canvas, and a canvas wants a painter. One pixel is enough because
    // only the presence of banners is asked for, while the canvas is told the real width and
    // height. The image is declared first so that it outlives the painter on it.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter sp(&scratch);
    TCanvas canvas(sp, width, height);
    if (!layoutBanners(canvas, ctx).empty())
        return QStringLiteral("a status banner is shown");
    return {};
}

// Sets the state an op needs and draws it, relying on nothing from the op before except the
// painter's opacity, which decides between the two forms of an image.
void drawOp(QPainter& p, const TPlainPaintOp& op)
{
    using K = TPlainPaintOp::Kind;
    if (op.kind == K::Image) {
        // As the paint: the picture with its opacity in it where the painter
        // is at full opacity, else the picture at that opacity.
        if (!op.baked.isNull() && p.opacity() == 1.0) {
            // Leaves the opacity untouched. After an outline at 1.0 a dot of 0.6 comes from the
            // baked picture; after an outline at 0.5 the branch below sets 0.6 and draws the plain
            // one.
            p.drawImage(op.at, op.baked);
        } else {
            p.setOpacity(op.opacity);
            p.drawImage(op.at, op.image);
        }
        return;
    }
    if (op.kind == K::FillPath || op.kind == K::FillEllipse) {
        // Without this the pen of the last stroke would outline the fill.
        p.setPen(Qt::NoPen);
        p.setBrush(op.fill);
    } else {
        p.setPen(op.pen);
        // Clears the brush a fill may have left, or paths, rectangles and ellipses would come out
        // filled. drawLine uses no brush, so lines skip the change.
        if (op.kind != K::Line)
            p.setBrush(Qt::NoBrush);
    }
    p.setOpacity(op.opacity);
    switch (op.kind) {
    case K::Line:
        p.drawLine(op.line);
        break;
    case K::Path:
    case K::FillPath:
        p.drawPath(op.path);
        break;
    case K::Polyline:
        p.drawPolyline(op.polyline);
        break;
    case K::Rect:
        p.drawRect(op.rect);
        break;
    case K::Ellipse:
    case K::FillEllipse:
        p.drawEllipse(op.rect);
        break;
    // Not reached, as images have returned above.
    case K::Image:
        break;
    }
}

}  // namespace

bool preparePlainPaint(const TPaintContext& ctx, int width, int height, TPlainPaintList& out, QString* why)
{
    // Cleared before the check, so a refused call leaves an empty list and not the previous one.
    // The reason is written only on refusal and only if why is given.
    out = TPlainPaintList();
    const QString no = refusal(ctx, width, height);
    if (!no.isEmpty()) {
        if (why)
            *why = no;
        return false;
    }
    out.width = width;
    out.height = height;
    out.background = toQColor(ctx.FIsBlackBackgroundMode ? 0xFF000000u : ctx.Options->WhiteBGColor());
    out.visible = ctx.View.getVisibleRealRect(float(width), float(height));
    TPreparer prep(ctx, out);
    prep.shapes();
    prep.overlay();
    return true;
}

// Expects an active painter and leaves it with antialiasing on, opacity 1 and the pen and brush of
// the last op.
void drawPlainPaint(QPainter& p, const TPlainPaintList& list)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setOpacity(1.0);
    // Source mode replaces the old pixels, alpha included, instead of blending over them. It has
    // to go back to SourceOver before the shapes, whose opacities rely on blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRectF(0, 0, list.width, list.height), list.background);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The out-of-view test of the paint: a shape, hole or not, is drawn when
    // its box meets the view.
    const float l = std::min(list.visible.Left, list.visible.Right);
    // Sorting the edges keeps the test right for a rectangle whose Left exceeds its Right or whose
    // Top exceeds its Bottom.
    const float r = std::max(list.visible.Left, list.visible.Right);
    const float t = std::min(list.visible.Top, list.visible.Bottom);
    const float b = std::max(list.visible.Top, list.visible.Bottom);
    for (const TPlainPaintShape& s : list.shapes) {
        const TRectF& box = s.box;
        // Touching counts as meeting: with a view from 0 to 100, a box starting at 100 is drawn
        // and one starting at 101 is skipped. A NaN edge fails its comparison, so such a shape is
        // skipped.
        if (!(box.Left <= r && box.Right >= l && box.Top <= b && box.Bottom >= t))
            continue;
        for (std::uint32_t i = s.first; i < s.first + s.count; ++i)
            drawOp(p, list.ops[i]);
    }
    // Overlay ops carry no box and are drawn without a view test, after the shapes, so that they
    // lie on top.
    for (const TPlainPaintOp& op : list.overlay)
        drawOp(p, op);
    p.setOpacity(1.0);
}
