/*
 * Paints the temporary marks of an interaction over the drawing: the sticky point, clicked points,
 * range rectangle, text start cross and the cursor marker with its snap rings. The decisions sit
 * in functions that work on plain values and return discs or rings, and the paint functions feed
 * them from the canvas state and stroke the result. setInteractionMarkerHooks ties the paint
 * functions to the paint hooks and gathers fresh editor settings for those that need them.
 * Painting the cursor marker can also move the sticky point and the stored mouse position.
 */
#include "canvas/interaction_markers.h"

#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/paint_context.h"
#include "canvas/view_transform.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/mandala_geometry.h"
#include "model/options.h"

#include <cmath>

namespace {

constexpr float kStickyRadius = 4.0f;
constexpr float kClickedRadius = 1.0f;
constexpr float kAnchorRadius = 10.0f;
constexpr float kRingRadius = 7.0f;
// Rings are shown when a target lies this close to the marker point (pixels).
constexpr double kRingReach = 150.0;

// Two model points compared as the status shows them: to 0.01 mm.
bool sameToHundredth(const TPointF& a, const TPointF& b)
{
    // Both coordinates are rounded before comparing, so 1.231 and 1.234 match as 1.23, while 1.234
    // and 1.236 differ although they are closer together.
    return roundToHundredths(a.x) == roundToHundredths(b.x) && roundToHundredths(a.y) == roundToHundredths(b.y);
}

double pixelDistance(const TPointF& a, const TPointF& b)
{
    return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
}

}  // namespace

// The discs come in painting order, so copies cover the sticky point where they coincide. Three
// copies give four discs: the point and the first copy in the handle colour, the other two in the
// centre line colour.
std::vector<TMarkerDisc> stickyPointDiscs(bool stickyExists, const TPointF& sticky, bool ctrlHeld,
                                          const std::vector<TPointF>* sectionCopies, const TCanvasScheme& scheme)
{
    std::vector<TMarkerDisc> r;
    if (!stickyExists || ctrlHeld)
        return r;
    r.push_back({sticky, scheme.FHandleColor});
    if (sectionCopies)
        for (size_t i = 0; i < sectionCopies->size(); ++i)
            r.push_back({(*sectionCopies)[i], i == 0 ? scheme.FHandleColor : scheme.FColor_Centerline});
    return r;
}

std::vector<TPointF> mandalaSectionCopies(int n, double rotation, const TPointF& centre, const TPointF& point)
{
    std::vector<TPointF> r;
    // An unusable section count gives an empty list, so the section functions below are not called
    // with it.
    if (!isUsableMandalaSectionCount(n))
        return r;
    const int k = findMandalaSection(n, rotation, centre, point);
    // The point is first brought back to section 0, so that entry i of the result belongs to
    // section i whichever section the point came from. stickyPointDiscs relies on this order when
    // it colours entry 0 differently.
    const TPointF p0 = k != 0 ? rotateFromMandalaSection(n, k, centre, point) : point;
    r.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        r.push_back(rotateToMandalaSection(n, i, centre, p0));
    return r;
}

bool isDrawingToolButton(const QString& buttonName)
{
    static const char* const kTools[] = {"sbLine", "sbDot",           "sbBezier",    "sbCircle",
                                         "sbRect", "sbArc", "sbDimensionLine", "sbCenterLine"};
    // The whole name must match, including case; an empty or unknown name counts as no drawing
    // tool.
    for (const char* t : kTools)
        if (buttonName == QLatin1String(t))
            return true;
    return false;
}

bool cursorMarkerShown(const TCursorMarkerFacts& f)
{
    // ShapeDragging is left out on purpose of this test: a shape drag alone shows no marker, it
    // only adds the circle once another fact holds.
    return f.RotationCenterSpecified || f.EdgeDragging || f.HasClickedPoints || f.ShowRuler || f.DrawingToolActive;
}

// Leaves the canvas state alone and reports a moved sticky point and mouse in the result, which
// the caller has to store.
TSnapRings snapTargetRings(const TViewTransform& view, const TSnapRingInput& in)
{
    TSnapRings out;
    if (in.CtrlHeld || in.Targets.empty())
        return out;
    const TPointF mPx = view.realToScreenPt(in.M);
    bool near = false;
    // One target nearer than 150 pixels is enough to ring all of them, including those further
    // away.
    for (const TPointF& q : in.Targets)
        if (pixelDistance(view.realToScreenPt(q), mPx) < kRingReach) {
            near = true;
            break;
        }
    if (!near)
        return out;
    TPointF mouse = in.LastMousePos;
    const TAlphaColor atCursor = in.BlackBackground ? 0xFFFFFF00u : 0xFFFFA500u;
    for (const TPointF& q : in.Targets) {
        TPointF shown = q;
        if (in.SinglePoint && in.SnappedAt) {
            // The one point of a free outline is caught where the snap search
            // puts it; the cursor is carried along so the next click lands there.
            const TPointF qPx = view.realToScreenPt(q);
            const TPointF r = in.SnappedAt(qPx);
            // Example: the target is at pixel (100,50), the mouse at (101,50), and snapping puts
            // the target at (104,50). The mouse moves by the same 4 pixels to (105,50) and keeps
            // its offset. With the mouse 2 or more pixels away, nothing moves and the ring stays
            // on the target itself.
            if (in.StickyExists && !sameToHundredth(r, q) && pixelDistance(qPx, mouse) < 2.0) {
                out.StickyMoved = true;
                out.NewSticky = r;
                mouse = mouse + (view.realToScreenPt(r) - qPx);
                out.NewMousePos = mouse;
                shown = r;
            }
        }
        // The ring changes colour when its target and the marker point agree to 0.01 mm, which
        // shows that the cursor sits on that target.
        out.Rings.push_back({shown, sameToHundredth(shown, in.M) ? atCursor : 0xFF008000u});
    }
    return out;
}

TPointF cursorPoint(const TCanvasState& c)
{
    return c.cursorPoint();
}

void paintStickyPoint(TCanvas& canvas, const TMarkerEnv& env)
{
    const TCanvasState& c = *env.State;
    const bool ctrl = c.FLastShiftState.ctrl();
    // Tested before the copies are asked for, so no section work is done for a hidden point; this
    // is also why false is passed for Ctrl below.
    if (!c.FStickyExists || ctrl)
        return;
    std::vector<TPointF> copies;
    const bool mandala = c.FIsMandalaMode && env.MandalaCopies;
    if (mandala)
        copies = env.MandalaCopies(c.FStickyPoint);
    for (const TMarkerDisc& d : stickyPointDiscs(true, c.FStickyPoint, false, mandala ? &copies : nullptr, c.Scheme)) {
        canvas.setStroke(d.Color, canvas.Thickness, TStrokeDash::Solid);
        canvas.FillColor = d.Color;
        canvas.fillEllipse(c.View.markerRect(d.Point, kStickyRadius), 0.8f);
    }
}

void paintClickedPoints(TCanvas& canvas, const TCanvasState& c)
{
    // A one-pixel pen: the tiny circles stay crisp whatever the step before left.
    canvas.setStroke(0xFFFFFF00u, 1.0f, TStrokeDash::Solid);
    for (const TPointF& p : c.Clicked_Points)
        canvas.drawEllipse(c.View.markerRect(p, kClickedRadius), 1.0f);
}

void paintRangeRectangle(TCanvas& canvas, const TCanvasState& c)
{
    if (!c.FIsRangeSelecting)
        return;
    canvas.setStroke(c.Scheme.FColor_Drawing, 1.5f, TStrokeDash::Dot);
    // Both corners are pixel positions. Normalizing lets the drag run in any direction: from
    // (50,40) to (10,20) gives the box 10,20 to 50,40.
    canvas.drawRect(TRectF(c.FFirstMousePos, c.FLastMousePos).Normalized(), 0.9f);
}

void paintTextStartMark(TCanvas& canvas, const TMarkerEnv& env)
{
    const TCanvasState& c = *env.State;
    // The cross is drawn only while the edited text belongs to a shape of another kind; a TEXT
    // shape gets none.
    if (!c.FEditingText || c.FEditingText->kind() == THW_ShapeKind::Text)
        return;
    canvas.setStroke(env.CurrentColor, env.CurrentThickness, TStrokeDash::Dot);
    // Only the start point is converted; the arms are added in pixels, so the cross spans 20 by 20
    // pixels at every zoom.
    const TPointF p = c.View.realToScreenPt(c.FEditingText->StartPt());
    canvas.drawLine(p - TPointF(10.0f, 10.0f), p + TPointF(10.0f, 10.0f), 1.0f);
    canvas.drawLine(p - TPointF(10.0f, -10.0f), p + TPointF(10.0f, -10.0f), 1.0f);
}

void paintCursorMarker(TCanvas& canvas, TMarkerEnv& env)
{
    TCanvasState& c = *env.State;
    TCursorMarkerFacts f;
    f.RotationCenterSpecified = c.FIsRotationCenterSpecified;
    f.EdgeDragging = c.FIsEdgeDragging;
    f.ShapeDragging = c.FIsShapeDragging;
    f.HasClickedPoints = !c.Clicked_Points.empty();
    f.ShowRuler = c.FShowRuler;
    // A shape drag switches this fact off, so a drawing tool still chosen in the toolbar does not
    // bring up the marker by itself during the drag.
    f.DrawingToolActive = !c.FIsShapeDragging && isDrawingToolButton(env.ToolName);
    if (!cursorMarkerShown(f))
        return;
    // Falls back to the plain conversion when no snapping service is set, so it can be called
    // without a check.
    auto snapped = [&](const TPointF& px) { return env.SnappedAt ? env.SnappedAt(px) : c.View.screenToRealPt(px); };
    TPointF m;
    // The order matters when several facts hold: an edge drag follows the sticky point if there is
    // one, then the snapped cursor is used, and the rotation centre comes last.
    if (f.EdgeDragging)
        m = c.FStickyExists ? c.FStickyPoint : snapped(c.FLastMousePos);
    else if (f.HasClickedPoints || f.ShowRuler || f.DrawingToolActive)
        m = snapped(c.FLastMousePos);
    else
        m = c.FRotationCenter;

    canvas.setStroke(0xFF0000FFu, 3.0f, TStrokeDash::Solid);
    canvas.FillColor = 0xFF0000FFu;
    if (f.ShapeDragging)
        canvas.drawEllipse(c.View.markerRect(m, kAnchorRadius), 1.0f);

    if (!env.HighlightSnapTargets || !env.SnapHighlightPoints)
        return;
    TSnapRingInput in;
    in.M = m;
    in.Targets = env.SnapHighlightPoints(m, in.SinglePoint);
    in.CtrlHeld = c.FLastShiftState.ctrl();
    in.BlackBackground = c.FIsBlackBackgroundMode;
    in.StickyExists = c.FStickyExists;
    in.LastMousePos = c.FLastMousePos;
    in.SnappedAt = snapped;
    const TSnapRings rings = snapTargetRings(c.View, in);
    // Stored during painting, so that the next click uses the corrected position. This is why env
    // and its state cannot be const here.
    if (rings.StickyMoved) {
        c.FStickyPoint = rings.NewSticky;
        c.FLastMousePos = rings.NewMousePos;
    }
    for (const TMarkerDisc& r : rings.Rings) {
        canvas.setStroke(r.Color, 2.0f, TStrokeDash::Solid);
        canvas.FillColor = r.Color;
        canvas.drawEllipse(c.View.markerRect(r.Point, kRingRadius), 1.0f);
    }
}

void setInteractionMarkerHooks(TPaintHooks& hooks, TEditor& editor, const TMarkerEnv& services)
{
    // The editor is held by reference and must outlive the hooks, while services is copied. The
    // environment is rebuilt at each call, so a change of tool, colour or option shows at the next
    // paint. Fields assigned here replace those the caller filled in; SnappedAt and
    // SnapHighlightPoints come through from services.
    auto envOf = [&editor, services]() {
        TMarkerEnv env = services;
        env.State = &editor.canvas();
        env.ToolName = editor.currentToolName();
        env.HighlightSnapTargets = editor.options().HighlightSnapTargets();
        env.CurrentColor = editor.state().FCurrentColor;
        env.CurrentThickness = editor.state().FCurrentThickness;
        env.MandalaCopies = editor.services().mandalaStickyCopies;
        return env;
    };
    hooks.paintCursorPoint = [envOf](TCanvas& canvas) { paintStickyPoint(canvas, envOf()); };
    hooks.paintClickedPoints = [&editor](TCanvas& canvas) { paintClickedPoints(canvas, editor.canvas()); };
    hooks.paintRangeRectangle = [&editor](TCanvas& canvas) { paintRangeRectangle(canvas, editor.canvas()); };
    hooks.paintTextStartMark = [envOf](TCanvas& canvas) { paintTextStartMark(canvas, envOf()); };
    hooks.paintCursorMarker = [envOf](TCanvas& canvas) {
        // A named copy is needed because paintCursorMarker takes a non-const reference; its
        // changes still reach the editor through the State pointer.
        TMarkerEnv env = envOf();
        paintCursorMarker(canvas, env);
    };
}
