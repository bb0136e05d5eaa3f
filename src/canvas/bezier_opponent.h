#pragma once
// The shape that meets an edited Bezier curve at the node of its grabbed
// handle (the curve's start for control point 1, its end for control point 2):
// the handle commands and the handle drag make the two meet smoothly.
#include "canvas/hit_test.h"

#include <vector>

class THW_Path;

// The node of the grabbed handle.
TPointF bezierHandleNode(const TBezierEditingInfo& info);

// First the BEZIER shapes other than the edited curve with an end at the node
// (equal after rounding to 0.01 mm), in document order: the only one, or else
// the first selected one; then, when `allowLine`, the LINE shapes by the same
// rule. The result's `p` is that shape (null when none) and `IsCP1` tells
// whether its start (true) or its end (false) lies at the node; a line
// opponent always has IsCP1 false.
TBezierEditingInfo findOpponentAtNode(const std::vector<THW_Path*>& shapes, const TBezierEditingInfo& info,
                                      bool allowLine);
