/*
 * Turns clicks on the canvas into an arc shape and draws a dotted preview while the points are
 * gathered. Clicks and preview both put the points through arcFromClicks, so the preview follows
 * the same rules as the click it foretells. The points live in the canvas state's Clicked_Points:
 * handleArcToolClick appends, corrects or drops them and clears them once the arc is in the
 * document, while the preview only reads them.
 */
#include "canvas/arc_tool.h"

#include "model/length_format.h"
#include "model/options.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/draw_tools.h"
#include "canvas/editor.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The arc about c from s by `sweep` degrees, as a screen polyline.
QPainterPath arcOnScreen(const TViewTransform& view, const TPointF& c, const TPointF& s, double sweep)
{
    const double r = calcDistance(c, s);
    const double a0 = std::atan2(double(s.y) - c.y, double(s.x) - c.x);
    // A segment spans at most 3 degrees, and there are at least 8: a sweep of 90 gives 30
    // segments, one of 10 gives 8. The minimum also keeps n above zero for the division below.
    const int n = std::max(8, int(std::ceil(std::fabs(sweep) / 3.0)));
    QPainterPath path;
    for (int i = 0; i <= n; ++i) {
        // The product is already a double when it meets i / n, so no integer division takes place.
        // A negative sweep walks the other way round.
        const double a = a0 + sweep * kDegToRad * i / n;
        const TPointF p = view.realToScreenPt(TPointF(c.x + r * std::cos(a), c.y + r * std::sin(a)));
        if (i == 0)
            path.moveTo(p.x, p.y);
        else
            path.lineTo(p.x, p.y);
    }
    return path;
}

// The signed sweep in degrees from s to e about c, the shorter way round, above -180 and up to
// 180. From 170 to -170 degrees the raw difference is -340, which becomes 20; an exact half turn
// comes out as 180.
double shortSweepAbout(const TPointF& c, const TPointF& s, const TPointF& e)
{
    const double a = std::atan2(double(s.y) - c.y, double(s.x) - c.x);
    const double b = std::atan2(double(e.y) - c.y, double(e.x) - c.x);
    double d = std::fmod((b - a) / kDegToRad, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

} // namespace

TArcMode arcModeOf(const TEditor& editor)
{
    if (editor.isChecked(QStringLiteral("rbArc_R")))
        return TArcMode::Radius;
    if (editor.isChecked(QStringLiteral("rbArc_HalfMoonRatio")))
        return TArcMode::Ratio;
    return TArcMode::ThreePoints;
}

THW_Path* handleArcToolClick(TEditor& editor, const TPointF& point, bool selectNew, bool returnOnly, TArcMode mode,
                             std::unique_ptr<THW_Path>* returned)
{
    std::vector<TPointF>& cps = editor.canvas().Clicked_Points;
    // Refused before it is stored, so the held points stay finite.
    if (!(std::isfinite(point.x) && std::isfinite(point.y)))
        return nullptr;
    cps.push_back(point);
    if (cps.size() < 2)
        return nullptr;
    const TArcFromClicks a = arcFromClicks(cps, mode, editor.lengthOf(QStringLiteral("nbRforArc1")),
                                           editor.valueOf(QStringLiteral("nbArc_HalfMoonRatio")));
    // Only the new click goes; the earlier points stay held and the user can click again.
    if (a.DropLast) {
        cps.pop_back();
        return nullptr;
    }
    // The corrected point is stored, so the third click and the preview work from it and not from
    // where the user clicked.
    if (a.SecondReplaced && cps.size() >= 2)
        cps[1] = a.End;
    if (!a.Made) {
        // Two points held: wait for the third; never more than three.
        if (cps.size() > 2)
            cps.pop_back();
        return nullptr;
    }
    if (mode == TArcMode::ThreePoints)
        editor.setText(QStringLiteral("lblStatus"), QStringLiteral("Angle=") + QString::number(a.RotationSign));
    THWState& st = editor.state();
    auto arc = st.createPath(editor.getSelectedPalletIndex());
    arc->drawArcPath(a.Center, TPointF(a.Radius, a.Radius), a.Start, a.End, a.Sweep);
    if (returnOnly) {
        THW_Path* raw = arc.get();
        // Without `returned` the arc is destroyed on return, so null is given back instead of a
        // dangling pointer. Clicked_Points is left for the caller to clear.
        if (returned)
            *returned = std::move(arc);
        return returned ? raw : nullptr;
    }
    if (selectNew)
        arc->SetSelected(true);
    // Taken before the move, which leaves `arc` empty; from then on the list owns the shape.
    THW_Path* raw = arc.get();
    st.PathList().add(std::move(arc), st.FActiveLayer);
    // The arc gets its meeting points also in mandala mode.
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
    editor.showPathInfo(raw);
    // Comes after the arc and its meeting points are in the state, so that one step covers both.
    editor.pushUndoSnapshot();
    cps.clear();
    editor.repaintDrawingArea();
    return raw;
}

bool TArcTool::click(TEditor& editor, const TPointF& point, const TShiftState& shift)
{
    TCanvasState& c = editor.canvas();
    TCanvasServices& s = editor.services();
    // In mandala mode the generator copies the arc into every section.
    if (c.FIsMandalaMode && c.Clicked_Points.size() == 2 && s.mandalaToolClick &&
        s.mandalaToolClick(QStringLiteral("sbArc"), c.Clicked_Points, point, shift))
        return true;
    // Mandala mode also comes here for the first two clicks, and for the third when the service is
    // unset or declines it.
    handleArcToolClick(editor, point, true, false, arcModeOf(editor));
    return true;
}

bool TArcTool::followsCursor(const TEditor& editor) const
{
    return !editor.canvas().Clicked_Points.empty();
}

void TArcTool::paintPreview(TCanvas& canvas, const TEditor& editor) const
{
    const TCanvasState& c = editor.canvas();
    const std::vector<TPointF>& cps = c.Clicked_Points;
    if (cps.empty())
        return;
    const TViewTransform& view = c.View;
    TPointF m = c.clickPoint(c.FLastMousePos, c.FLastShiftState.ctrl());
    if (c.FLastShiftState.shift())
        m = constrainToAxis(cps.front(), m, false);
    const float thickness = 1.5f * editor.state().FCurrentThickness;
    const TArcMode mode = arcModeOf(editor);
    auto scr = [&view](const TPointF& p) { return view.realToScreenPt(p); };
    if (mode == TArcMode::ThreePoints) {
        canvas.setStroke(c.Scheme.FColor_Drawing, thickness, TStrokeDash::Dot);
        if (cps.size() == 1) {
            canvas.drawLine(scr(cps.front()), scr(m), 1.0f);
            return;
        }
        const TArcFromClicks a = arcFromClicks({cps[0], cps[1], m}, mode, 0.0, 0.0);
        if (a.Made) {
            canvas.drawPath(arcOnScreen(view, a.Center, a.Start, a.Sweep), 1.0f);
            // The turning sense follows the cursor in the status line (a label,
            // not document state).
            const_cast<TEditor&>(editor).setText(QStringLiteral("lblStatus"),
                                                 QStringLiteral("Angle=") + QString::number(a.RotationSign));
        }
        return;
    }
    // With one point held the cursor stands in for the second; with two, the candidate centres no
    // longer move with the cursor.
    const std::vector<TPointF> ends = {cps[0], cps.size() == 1 ? m : cps[1]};
    const TArcFromClicks a = arcFromClicks(ends, mode, editor.lengthOf(QStringLiteral("nbRforArc1")),
                                           editor.valueOf(QStringLiteral("nbArc_HalfMoonRatio")));
    if (!a.HasCenters || a.Radius <= 0.0f || a.Start == a.End)
        return;
    // A chord of exactly 2r gives centres about 0.0018 mm apart, under this limit. Both sweeps are
    // then near a half turn, where rounding could give them the same sign and draw one half twice,
    // so the second is taken as the opposite of the first.
    const bool twin = calcDistance(a.C1, a.C2) < 0.01f;
    if (cps.size() == 1) {
        // Both candidate arcs.
        canvas.setStroke(c.Scheme.FColor_Drawing, thickness, TStrokeDash::Dot);
        const double s1 = shortSweepAbout(a.C1, a.Start, a.End);
        const double s2 = twin ? -s1 : shortSweepAbout(a.C2, a.Start, a.End);
        canvas.drawPath(arcOnScreen(view, a.C1, a.Start, s1), 1.0f);
        canvas.drawPath(arcOnScreen(view, a.C2, a.Start, s2), 1.0f);
    } else {
        // The arc the third click at the cursor would make.
        const TArcFromClicks made = arcFromClicks({cps[0], cps[1], m}, mode,
                                                  editor.lengthOf(QStringLiteral("nbRforArc1")),
                                                  editor.valueOf(QStringLiteral("nbArc_HalfMoonRatio")));
        canvas.setStroke(c.Scheme.FColor_Centerline, thickness, TStrokeDash::Dot);
        if (made.Made)
            canvas.drawPath(arcOnScreen(view, made.Center, made.Start, made.Sweep), 1.0f);
    }
    // Measured between the corrected ends, so a second point that was pulled in shows the length
    // the arc will really have.
    const float chord = calcDistance(a.Start, a.End);
    if (chord <= 0.0f)
        return;
    const TLengthFormatSettings settings = editor.options().LengthFormatSettings();
    const TPointF mid = scr(TPointF((double(a.Start.x) + a.End.x) / 2.0, (double(a.Start.y) + a.End.y) / 2.0));
    canvas.FillColor = c.Scheme.FStrokeDefs.RulerTextColor;
    drawRotatedText(canvas, mid, editor.translate(QStringLiteral("directdist")) + formatLength(chord, settings, true),
                    20, true, 0.8f, false);
    // The 30 is subtracted after the conversion to screen coordinates, so the gap between the two
    // labels does not change with the zoom.
    drawRotatedText(canvas, mid - TPointF(0.0f, 30.0f), QStringLiteral("R = ") + formatLength(a.Radius, settings, true),
                    20, true, 0.8f, false);
}
