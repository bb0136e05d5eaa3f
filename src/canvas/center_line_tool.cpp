/*
 * Makes the cross lines that divide the distance between two clicked points of shapes. A click
 * goes through handleCenterLineToolClick(), which collects accepted points in the canvas state's
 * Clicked_Points and, at the second one, turns the result of centerLineCrosses() into paths. The
 * preview calls the same function with the cursor standing in for the second click. The tool class
 * has no fields, so the construction under way lives in Clicked_Points alone.
 */
#include "canvas/center_line_tool.h"

#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/edge_dragging.h"
#include "canvas/editor.h"
#include "canvas/snapping.h"
#include "model/line_palette.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <cmath>

namespace {

constexpr TAlphaColor kYellow = 0xFFFFFF00u;

// The result holds pointers into the editor's state, palette and canvas, so it must not outlive
// them; it is built anew for each query.
TSnapEnv snapEnvOf(const TEditor& editor)
{
    const TCanvasState& c = editor.canvas();
    const THWState& st = editor.state();
    TSnapEnv env;
    env.View = c.View;
    env.PathList = &st.PathList();
    env.Pallets = &editor.palette();
    env.Intersections = &st.Intersections();
    env.StitchIntersections = &const_cast<THWState&>(st).StitchIntersections();
    env.SnapPoints = &c.FSnapPoints;
    env.FShowGrid = c.FShowGrid;
    env.FGridTick = c.GridTick;
    env.SelectToolActive = false;
    env.FIsMandalaMode = c.FIsMandalaMode;
    env.FLastMandalaCenter = c.FLastMandalaCenter;
    return env;
}

// A point of a shape: an end, a meeting point or one of the snap targets there.
bool onAShapesPoint(const TEditor& editor, const TPointF& p)
{
    if (!getEdgeDraggingInfosAt(editor.state(), p).empty())
        return true;
    bool single = false;
    for (const TPointF& t : getSnapHighlightPoints(snapEnvOf(editor), p, single))
        if (isSamePoint(t, p, 0.0f))
            return true;
    return false;
}

} // namespace

std::vector<std::pair<TPointF, TPointF>> centerLineCrosses(const TPointF& p1, const TPointF& p2, double parts,
                                                           double length, bool withEnds)
{
    std::vector<std::pair<TPointF, TPointF>> r;
    const long n = std::lround(parts);
    // The negated comparisons also reject NaN, which would slip through a plain parts <= 0.0 test.
    // A count below 0.5 rounds to 0 and gives no crosses.
    if (!(parts > 0.0) || n < 1 || !(length > 0.0) || !std::isfinite(length))
        return r;
    // From (0, 0) to (30, 0) in 3 parts the step is (10, 0): crosses sit at x = 10 and 20, and
    // with the ends also at 0 and 30.
    const double sx = (double(p2.x) - p1.x) / parts;
    const double sy = (double(p2.y) - p1.y) / parts;
    const TPointF u = rotateUnitVector(calcUnitVector(p1, p2), 90.0);
    for (long i = 0; i <= n; ++i) {
        // A single part has no inner division point, so without the ends nothing is made.
        if ((i == 0 || i == n) && !withEnds)
            continue;
        const TPointF m(p1.x + sx * double(i), p1.y + sy * double(i));
        // Half the length goes to each side: 4 mm reaches 2 mm either way from the connection.
        r.emplace_back(m + u * (length / 2.0), m - u * (length / 2.0));
    }
    return r;
}

bool handleCenterLineToolClick(TEditor& editor, const TPointF& point, bool selectNew)
{
    // A click elsewhere is refused without touching a first point that is already stored.
    if (!onAShapesPoint(editor, point))
        return false;
    std::vector<TPointF>& cps = editor.canvas().Clicked_Points;
    cps.push_back(point);
    if (cps.size() < 2)
        return true;
    THWState& st = editor.state();
    const auto crosses =
        centerLineCrosses(cps[0], cps[1], editor.valueOf(QStringLiteral("nbNumDividingCenter")),
                          editor.lengthOf(QStringLiteral("nbCenterLineLength1")),
                          editor.isChecked(QStringLiteral("chkDrawEdges")));
    // With unusable settings there are no crosses; the two points are still cleared and the click
    // still counts as taken.
    for (const auto& [a, b] : crosses) {
        auto l = st.createPath(editor.getSelectedPalletIndex());
        l->drawLinePath(a, b);
        if (selectNew)
            l->SetSelected(true);
        // The plain pointer is kept because add() takes over the unique_ptr, and the path's
        // intersections are worked out once it is in the list.
        THW_Path* raw = l.get();
        st.PathList().add(std::move(l), st.FActiveLayer);
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
        // Every cross line is an undo step of its own.
        editor.pushUndoSnapshot();
    }
    cps.clear();
    editor.repaintDrawingArea();
    return true;
}

bool TCenterLineTool::click(TEditor& editor, const TPointF& point, const TShiftState&)
{
    const bool taken = handleCenterLineToolClick(editor, point, false);
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    return taken;
}

bool TCenterLineTool::followsCursor(const TEditor& editor) const
{
    return !editor.canvas().Clicked_Points.empty();
}

void TCenterLineTool::paintPreview(TCanvas& canvas, const TEditor& editor) const
{
    const TCanvasState& c = editor.canvas();
    if (c.Clicked_Points.size() != 1)
        return;
    const TViewTransform& view = c.View;
    const TPointF first = c.Clicked_Points.front();
    const TPointF m = c.cursorPoint();
    const TPointF f = view.realToScreenPt(first);
    canvas.setStroke(kYellow, 1.0f, TStrokeDash::Solid);
    // The 5 units are added after the conversion to screen coordinates, so the marker keeps its
    // size at every zoom.
    canvas.drawEllipse(TRectF(f.x - 5.0f, f.y - 5.0f, f.x + 5.0f, f.y + 5.0f), 1.0f);
    canvas.setStroke(kYellow, 2.0f, TStrokeDash::Dot);
    canvas.drawLine(view.realToScreenPt(m), f, 1.0f);
    const THWState& st = editor.state();
    canvas.setStroke(st.FCurrentColor, 2.0f * st.FCurrentThickness, st.FCurrentDash);
    // Counted from the cursor towards the first point.
    for (const auto& [a, b] : centerLineCrosses(m, first, editor.valueOf(QStringLiteral("nbNumDividingCenter")),
                                                editor.lengthOf(QStringLiteral("nbCenterLineLength1")),
                                                editor.isChecked(QStringLiteral("chkDrawEdges"))))
        canvas.drawLine(view.realToScreenPt(a), view.realToScreenPt(b), 1.0f);
}
