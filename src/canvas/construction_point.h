#pragma once
// Where the cursor puts the next point of a shape under construction: the
// same for the click that takes it and for the preview that shows it.
#include "canvas/draw_tools.h"
#include "model/hw_types.h"

// The four tools that build a shape from points clicked one after another.
enum class TDrawToolKind { Line, Rect, Circle, Bezier };

// The fixed angle of a line: the line it is measured from and the result.
struct TLineAngleInfo {
    TPointF ReferenceDirection;
    TPointF Direction;
    float Angle = 0.0f;
    bool IsRelative = false;
};

// The point `moving` after what the tool applies to it: Shift or the
// horizontal option keep a line on its axis, then its fixed length and angle;
// Shift keeps a rectangle's corner on a diagonal, then its fixed width and
// height apply; the ellipse takes its fixed sizes, then Shift evens its
// radii. `first` is the first clicked point.
TPointF constructionPoint(const TDrawToolEnv& env, TDrawToolKind tool, const TPointF& first, const TPointF& moving,
                          bool shift, TLineAngleInfo* lineAngle = nullptr);
