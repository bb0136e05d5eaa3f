#pragma once
// Small builders shared by the drawing-area tests that need no window.
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_points.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

inline THW_Path* addLine(TShapeList& doc, TPointF a, TPointF b, int layer = 0, int id = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    p->drawLinePath(a, b);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// Lines from corner to corner and back to the first, a closed outline on
// layer 0, each with a new id of `state`.
inline std::vector<THW_Path*> addClosedLines(TShapeList& doc, THWState& state, const std::vector<TPointF>& corners)
{
    std::vector<THW_Path*> sides;
    for (size_t i = 0; i < corners.size(); ++i)
        sides.push_back(addLine(doc, corners[i], corners[(i + 1) % corners.size()], 0, state.getNewID()));
    return sides;
}

inline THW_Path* addCircle(TShapeList& doc, TPointF c, float diameter, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawEllipsePath(c, diameter, diameter);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

inline THW_Path* addBezier(TShapeList& doc, TPointF a, TPointF c1, TPointF c2, TPointF b, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawBezierPath(a, c1, c2, b);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

inline THW_Path* addDot(TShapeList& doc, TPointF c, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawDotPath(c, 0.45f);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// A free outline: the closed rectangle (l, t) - (r, b).
inline THW_Path* addOtherRect(TShapeList& doc, float l, float t, float r, float b, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->setKind(THW_ShapeKind::Other);
    p->Data().MoveTo(Pt(l, t));
    p->Data().LineTo(Pt(r, t));
    p->Data().LineTo(Pt(r, b));
    p->Data().LineTo(Pt(l, b));
    p->Data().ClosePath();
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// The pixels of `area` painted in the colour (alpha ignored).
inline int countColour(const QImage& img, QRgb rgb, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
    return n;
}
