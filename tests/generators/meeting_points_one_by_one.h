#pragma once
// The meeting points a document gets when its shapes come in one by one in
// list order, each meeting the shapes before it: what a generator's insert
// must leave, whichever way it finds them.
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>
#include <vector>

inline void expectMeetingPointsAsAddedOneByOne(const TShapeList& doc, const TIntersections& got)
{
    TIntersections expected;
    std::vector<THW_Path*> before;
    for (THW_Path* p : doc.shapes()) {
        before.push_back(p);
        addPathIntersectionsOf(doc, before, expected, p);
    }
    ASSERT_EQ(got.Count(), expected.Count());
    for (int i = 0; i < got.Count(); ++i) {
        EXPECT_EQ(got[i]->Path1(), expected[i]->Path1()) << i;
        EXPECT_EQ(got[i]->Path2(), expected[i]->Path2()) << i;
        EXPECT_TRUE(got[i]->Point().exactlyEquals(expected[i]->Point())) << i;
        EXPECT_EQ(got[i]->IsCrossing(), expected[i]->IsCrossing()) << i;
    }
}
