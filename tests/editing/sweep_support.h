#pragma once
// Small helpers shared by the editing tests that sweep random shapes: points
// from plain numbers, and the check that a shape came out sound.
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_list.h"
#include "test_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Points from plain numbers.
struct P2 {
    double x = 0, y = 0;
    operator TPointF() const { return TPointF(x, y); }
};
// Every coordinate finite, no line of zero length, and the record surviving
// its JSON round trip (where the user clicked the shape is not part of it).
inline void expectSoundShape(const THW_Path& p, int step)
{
    for (const TPointF& q : {p.StartPt(), p.EndPt(), p.BezierCp1(), p.BezierCp2()})
        ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << step << ' ' << p.kindText().toStdString();
    ASSERT_TRUE(std::isfinite(p.SweepAngle())) << step;
    for (const TPathPoint& q : p.Data().Points())
        ASSERT_TRUE(std::isfinite(q.Point.x) && std::isfinite(q.Point.y)) << step;
    if (p.kind() == THW_ShapeKind::Line) {
        ASSERT_GT(calcDistance(p.StartPt(), p.EndPt()), 0.0f) << step;
    }
    THW_Path back(0, 0, 1, TStrokeDash::Solid, 0);
    back.loadJson(p.toJson(), nullptr);
    back.setClickedPoint(p.ClickedPoint());
    ASSERT_TRUE(back.sameFieldsAs(p, false)) << step << ' ' << p.kindText().toStdString();
}

// The shapes of the document of one kind (THW_ShapeKind::Arc), in drawing order.
inline std::vector<THW_Path*> shapesOfKind(const TShapeList& doc, THW_ShapeKind kind)
{
    std::vector<THW_Path*> out;
    for (THW_Path* p : doc.shapes())
        if (p->kind() == kind)
            out.push_back(p);
    return out;
}
