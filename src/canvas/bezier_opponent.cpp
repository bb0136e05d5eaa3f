// Finding the curve or line that meets an edited Bezier at a node.
#include "canvas/bezier_opponent.h"

#include "model/geometry.h"
#include "model/hw_path.h"

TPointF bezierHandleNode(const TBezierEditingInfo& info)
{
    if (!info.p)
        return TPointF();
    return info.IsCP1 ? info.p->StartPt() : info.p->EndPt();
}

// Matches are gathered before one is chosen, because a lone match wins even when unselected, while
// among several only a selected one counts.
TBezierEditingInfo findOpponentAtNode(const std::vector<THW_Path*>& shapes, const TBezierEditingInfo& info,
                                      bool allowLine)
{
    TBezierEditingInfo result;
    result.p = nullptr;
    if (!info.p)
        return result;
    const TPointF n = bezierHandleNode(info);
    auto pick = [&](THW_ShapeKind kind, bool isLine) {
        std::vector<THW_Path*> found;
        for (THW_Path* s : shapes)
            if (s != info.p && s->kind() == kind &&
                (isSamePoint(s->StartPt(), n, 0.0f) || isSamePoint(s->EndPt(), n, 0.0f)))
                found.push_back(s);
        for (THW_Path* s : found) {
            if (found.size() != 1 && !s->Selected())
                continue;
            // The start is tested first, so a closed curve with both ends at the node is reported
            // by its start.
            if (isSamePoint(s->StartPt(), n, 0.0f)) {
                result.p = s;
                result.IsCP1 = !isLine;
                return true;
            }
            if (isSamePoint(s->EndPt(), n, 0.0f)) {
                result.p = s;
                result.IsCP1 = false;
                return true;
            }
        }
        return false;
    };
    // Lines are tried whenever no curve was picked, which includes the case of several curves at
    // the node with none selected.
    if (!pick(THW_ShapeKind::Bezier, false) && allowLine)
        pick(THW_ShapeKind::Line, true);
    return result;
}
