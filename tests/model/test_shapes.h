#pragma once
// Small shape factories shared by the model tests.
#include "model/hw_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace testshapes {

inline TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The point `r` away from `c` in the direction of `degrees`.
inline TPointF pointAtAngle(const TPointF& c, double r, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    return TPointF(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

inline void expectNearPoint(const TPointF& p, double x, double y, double tol = 1e-3)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

inline std::unique_ptr<THW_Path> newPath(int id)
{
    return std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
}

inline std::unique_ptr<THW_Path> line(int id, TPointF a, TPointF b)
{
    auto p = newPath(id);
    p->drawLinePath(a, b);
    return p;
}

}  // namespace testshapes
