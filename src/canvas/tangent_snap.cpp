#include "canvas/tangent_snap.h"

#include "model/geometry.h"
#include "model/hw_path.h"

#include <cmath>

bool snapCircleTangent(const std::vector<THW_Path*>& shapes, const THW_Path& circle, float scale,
                       TPointF& screenOffset, TPointF& modelOffset, std::vector<TTangentGuide>* guides)
{
    screenOffset = TPointF(0.0f, 0.0f);
    modelOffset = TPointF(0.0f, 0.0f);
    if (guides)
        guides->clear();
    if (circle.ShapeType() != QLatin1String("ELLIPSE") || std::fabs(circle.Width() - circle.Height()) > 0.001f ||
        !(scale > 0.0f))
        return false;
    const TPointF c0 = const_cast<THW_Path&>(circle).GetCenter();
    const double r = double(circle.Width()) / 2.0;
    bool result = false;
    TTangentGuide nearest, second;
    for (const THW_Path* line : shapes) {
        if (line == &circle || line->Selected() || line->ShapeType() != QLatin1String("LINE"))
            continue;
        const TPointF c = c0 + modelOffset;
        TPointF n, foot;
        float d = 0.0f;
        if (!projectPointOnLine(c, *line, n, d, foot))
            continue;
        if (!nearest.Line || d < nearest.Distance) {
            second = nearest;
            nearest = {line, d};
        } else if (!second.Line || d < second.Distance) {
            second = {line, d};
        }
        const TPointF k = c + n * r;
        const double gap = double(calcDistance(foot, k)) * scale;
        if (gap >= 8.0)
            continue;
        // Away from a line that cuts in, towards one short of the edge.
        if (r > d)
            screenOffset = screenOffset - n * gap;
        else
            screenOffset = screenOffset + n * gap;
        modelOffset = TPointF(double(screenOffset.x) / scale, double(screenOffset.y) / scale);
        result = true;
    }
    if (guides) {
        if (nearest.Line)
            guides->push_back(nearest);
        if (second.Line)
            guides->push_back(second);
    }
    return result;
}
