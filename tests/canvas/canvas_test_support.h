#pragma once
// Small builders shared by the drawing-area tests.
#include "app/frm_hidewright.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QTest>
#include <memory>

// A point from any numbers (TPointF(int, int) would be ambiguous).
inline TPointF Pt(double x, double y)
{
    return TPointF(x, y);
}

inline THW_Path* addLine(TShapeList& doc, TPointF a, TPointF b, int layer = 0, int id = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    p->drawLinePath(a, b);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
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
    p->setShapeType(QStringLiteral("OTHER"));
    p->Data().MoveTo(Pt(l, t));
    p->Data().LineTo(Pt(r, t));
    p->Data().LineTo(Pt(r, b));
    p->Data().LineTo(Pt(l, b));
    p->Data().ClosePath();
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// Shows the window active, with 10 pixels per millimetre, the model origin at
// the drawing area's corner and no grid, so that pixels and millimetres map
// by hand. False when the window never became active.
inline bool showWithPlainView(TfrmHidewright& w)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.view().FScale = TPointF(10.0f, 10.0f);
    w.view().FOffset = TPointF(0.0f, 0.0f);
    w.FShowGrid = false;
    return true;
}
