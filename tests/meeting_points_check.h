#pragma once
// Compares two lists of meeting points entry by entry: the same two shapes,
// the same point to the bit and the same crossing flag, in the same order.
// With two documents given, shapes are matched by their place in their own
// document, so that a list can be held against one built on a twin document.
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult sameMeetingPoints(const TIntersections& got, const TIntersections& want,
                                                    const TShapeList* gotDoc = nullptr,
                                                    const TShapeList* wantDoc = nullptr)
{
    if (got.Count() != want.Count())
        return ::testing::AssertionFailure() << got.Count() << " meeting points where " << want.Count()
                                             << " were expected";
    auto place = [](const TShapeList* doc, const THW_Path* p) -> long long {
        return doc ? doc->indexOf(p) : reinterpret_cast<long long>(p);
    };
    for (int i = 0; i < got.Count(); ++i) {
        const TIntersection& g = *got[i];
        const TIntersection& w = *want[i];
        if (place(gotDoc, g.Path1()) != place(wantDoc, w.Path1()) || place(gotDoc, g.Path2()) != place(wantDoc, w.Path2()))
            return ::testing::AssertionFailure() << "meeting point " << i << " joins other shapes";
        if (!g.Point().exactlyEquals(w.Point()))
            return ::testing::AssertionFailure() << "meeting point " << i << " is at (" << g.Point().x << ", "
                                                 << g.Point().y << ") where (" << w.Point().x << ", " << w.Point().y
                                                 << ") was expected";
        if (g.IsCrossing() != w.IsCrossing())
            return ::testing::AssertionFailure() << "meeting point " << i << " differs in whether it is a crossing";
    }
    return ::testing::AssertionSuccess();
}
