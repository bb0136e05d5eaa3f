/*
 * Shifts a circle so that its edge touches nearby straight lines, and draws guides to the nearest
 * two. The snap works through the lines in list order, adding each correction to one running
 * offset, and hands that offset and the guide lines to the caller. Painting takes both back and
 * measures every guide again from the moved centre.
 */
#include "canvas/tangent_snap.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/geometry.h"
#include "model/hw_path.h"

#include <cmath>

bool snapCircleTangent(const std::vector<THW_Path*>& shapes, const THW_Path& circle, float scale,
                       TPointF& screenOffset, TPointF& modelOffset, std::vector<TTangentGuide>* guides)
{
    // Cleared before any test, so a false result comes with zero offsets and no guides left from
    // an earlier call.
    screenOffset = TPointF(0.0f, 0.0f);
    modelOffset = TPointF(0.0f, 0.0f);
    if (guides)
        guides->clear();
    if (circle.kind() != THW_ShapeKind::Ellipse || std::fabs(circle.Width() - circle.Height()) > 0.001f ||
        !(scale > 0.0f))
        return false;
    const TPointF c0 = const_cast<THW_Path&>(circle).GetCenter();
    const double r = double(circle.Width()) / 2.0;
    bool result = false;
    TTangentGuide nearest, second;
    for (const THW_Path* line : shapes) {
        if (line == &circle || line->Selected() || line->kind() != THW_ShapeKind::Line)
            continue;
        // Measures from the centre as already moved by earlier lines, so the order of the shapes
        // affects the result.
        const TPointF c = c0 + modelOffset;
        TPointF n, foot;
        float d = 0.0f;
        if (!projectPointOnLine(c, *line, n, d, foot))
            continue;
        // Distances of 9, 5 and 7 leave 5 as nearest and 7 as second: the 5 pushes the 9 down,
        // then the 7 replaces it.
        if (!nearest.Line || d < nearest.Distance) {
            second = nearest;
            nearest = {line, d};
        } else if (!second.Line || d < second.Distance) {
            second = {line, d};
        }
        // The point of the edge facing the line; its distance to the foot is what the shift has to
        // close.
        const TPointF k = c + n * r;
        const double gap = double(calcDistance(foot, k)) * scale;
        if (gap >= 8.0)
            continue;
        // Away from a line that cuts in, towards one short of the edge.
        if (r > d)
            screenOffset = screenOffset - n * gap;
        else
            screenOffset = screenOffset + n * gap;
        // Derived anew from the total pixel offset so the two stay in step. Radius 10 mm, distance
        // 10.5 mm and scale 10 give a gap of 5 pixels and a shift of 0.5 mm.
        modelOffset = TPointF(double(screenOffset.x) / scale, double(screenOffset.y) / scale);
        result = true;
    }
    // Filled even when nothing snapped, so callers need the return value to know whether the
    // circle moved.
    if (guides) {
        if (nearest.Line)
            guides->push_back(nearest);
        if (second.Line)
            guides->push_back(second);
    }
    return result;
}

void paintTangentGuides(TCanvas& canvas, const TViewTransform& view, const THW_Path& circle,
                        const TPointF& modelOffset, const std::vector<TTangentGuide>& guides)
{
    if (guides.empty())
        return;
    const TAlphaColor stroke = canvas.StrokeColor;
    const float thickness = canvas.Thickness;
    const TStrokeDash dash = canvas.Dash;
    const TAlphaColor fill = canvas.FillColor;
    const TPointF c = const_cast<THW_Path&>(circle).GetCenter() + modelOffset;
    const double r = double(circle.Width()) / 2.0;
    for (const TTangentGuide& g : guides) {
        if (!g.Line)
            continue;
        TPointF n, foot;
        float d = 0.0f;
        if (!projectPointOnLine(c, *g.Line, n, d, foot))
            continue;
        canvas.setStroke(0xFFFF0000u, 1.5f, TStrokeDash::Dot);
        canvas.drawLine(view.realToScreenPt(c), view.realToScreenPt(foot), 1.0f);
        // Tested again because a guide line may be merely near; the tolerance absorbs float
        // rounding.
        if (std::fabs(r - double(d)) <= 0.01) {
            canvas.FillColor = 0xFFEE82EEu;
            canvas.fillEllipse(view.markerRect(foot, 4.0f), 1.0f);
        }
    }
    canvas.setStroke(stroke, thickness, dash);
    canvas.FillColor = fill;
}
