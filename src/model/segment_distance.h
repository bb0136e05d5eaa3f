#pragma once
// Whether a point lies on a straight segment within a distance in
// millimetres, for tests that must hold equally on short and long segments
// and anywhere in the drawing.
#include "model/hw_types.h"

// True when `point` lies within `tolerance` mm of the segment (its nearest
// point between the ends), computed in double: the allowance is the same for
// short and long segments and far from the origin.
bool isPointNearSegment(const TPointF& segStart, const TPointF& segEnd, const TPointF& point, double tolerance);
