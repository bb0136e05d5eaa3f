#pragma once
// Small shape factories shared by the model tests.
#include "model/hw_path.h"

#include <memory>

namespace testshapes {

inline TPointF P(double x, double y)
{
    return TPointF(x, y);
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
