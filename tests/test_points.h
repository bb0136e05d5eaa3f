#pragma once
// A point from any numbers (TPointF(int, int) would be ambiguous, and integers
// would not choose between float and double).
#include "model/hw_types.h"

inline TPointF Pt(double x, double y)
{
    return TPointF(x, y);
}
