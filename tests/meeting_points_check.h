#pragma once
// Compares two lists of meeting points entry by entry: the same two shapes,
// the same point to the bit and the same crossing flag, in the same order.
// With two documents given, shapes are matched by their place in their own
// document, so that a list can be held against one built on a twin document.
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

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

// Compares two lists of meeting points as sets: each point of one has a point
// of the other with the same two shapes (in the same roles) and crossing flag,
// lying within `tolerance` on each axis; end joints (no crossing) must agree to
// the bit. The order of the lists is not compared.
inline ::testing::AssertionResult sameMeetingPointsWithin(const TIntersections& got, const TIntersections& want,
                                                          float tolerance, float* largestGap = nullptr)
{
    if (got.Count() != want.Count())
        return ::testing::AssertionFailure() << got.Count() << " meeting points where " << want.Count()
                                             << " were expected";
    using TKey = std::tuple<const THW_Path*, const THW_Path*, bool>;
    auto keyOf = [](const TIntersection* it) { return TKey(it->Path1(), it->Path2(), it->IsCrossing()); };
    auto byKey = [&](const TIntersection* a, const TIntersection* b) {
        if (keyOf(a) != keyOf(b))
            return keyOf(a) < keyOf(b);
        return std::make_pair(a->Point().x, a->Point().y) < std::make_pair(b->Point().x, b->Point().y);
    };
    std::vector<const TIntersection*> g(got.begin(), got.end()), w(want.begin(), want.end());
    std::sort(g.begin(), g.end(), byKey);
    std::sort(w.begin(), w.end(), byKey);
    std::vector<bool> taken(w.size(), false);
    float gap = 0;
    for (const TIntersection* a : g) {
        // The nearest unmatched point of the same pair and flag.
        const auto from = std::lower_bound(w.begin(), w.end(), a, [&](const TIntersection* x, const TIntersection* y) {
            return keyOf(x) < keyOf(y);
        });
        size_t best = w.size();
        float bestGap = 0;
        for (auto it = from; it != w.end() && keyOf(*it) == keyOf(a); ++it) {
            const size_t k = size_t(it - w.begin());
            if (taken[k])
                continue;
            const float d = std::max(std::fabs(a->Point().x - (*it)->Point().x),
                                     std::fabs(a->Point().y - (*it)->Point().y));
            if (best == w.size() || d < bestGap) {
                best = k;
                bestGap = d;
            }
        }
        if (best == w.size())
            return ::testing::AssertionFailure() << "no meeting point of the same shapes matches (" << a->Point().x
                                                 << ", " << a->Point().y << ")";
        if (!(bestGap <= tolerance) || (!a->IsCrossing() && !a->Point().exactlyEquals(w[best]->Point())))
            return ::testing::AssertionFailure() << "meeting point (" << a->Point().x << ", " << a->Point().y
                                                 << ") lies " << bestGap << " from the expected ("
                                                 << w[best]->Point().x << ", " << w[best]->Point().y << ")";
        taken[best] = true;
        gap = std::max(gap, bestGap);
    }
    if (largestGap)
        *largestGap = gap;
    return ::testing::AssertionSuccess();
}
