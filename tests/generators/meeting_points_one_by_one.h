#pragma once
// The meeting points a document gets when its shapes come in one by one in
// list order, each meeting the shapes before it: what a generator's insert
// must leave, whichever way it finds them.
#include "meeting_points_check.h"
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
    EXPECT_TRUE(sameMeetingPoints(got, expected));
}
