/*
 * Checks that moveLayer changes the order of layer ids for valid positions, and returns false and
 * leaves the order alone for bad ones. Layer properties must stay with their id either way. Every
 * row builds a fresh document, so moves do not add up.
 */
#include "model/layer_order.h"

#include "model/shape_list.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LayerOrder, MovingALayerReordersOnlyTheListAndRefusesBadIndexes)
{
    struct Row {
        int from, to;
        bool ok;
        std::vector<int> expect;
    };
    // The target is the position after the move: 0 to 3 takes id 0 out and puts it last, giving 1,
    // 2, 3, 0.
    const Row rows[] = {
        {3, 1, true, {0, 3, 1, 2}},  // a new last layer goes below the first
        {0, 3, true, {1, 2, 3, 0}},
        {2, 2, true, {0, 1, 2, 3}},
        {1, 0, true, {1, 0, 2, 3}},  // one up
        {-1, 0, false, {0, 1, 2, 3}},
        {0, 4, false, {0, 1, 2, 3}},
        {4, 0, false, {0, 1, 2, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        TShapeList doc;
        // Three added layers make ids 0 to 3, as the list starts with one.
        for (int i = 0; i < 3; ++i)
            doc.addLayer(-1, QString(), true);
        doc.setLayerName(2, QStringLiteral("Lining"));
        doc.setIsIndependentLayer(2, true);
        doc.setLayerVisible(1, false);
        EXPECT_EQ(moveLayer(doc, r.from, r.to), r.ok);
        EXPECT_EQ(doc.Layers(), r.expect);
        // Ids keep their properties wherever they went.
        EXPECT_EQ(doc.LayerName(2), QStringLiteral("Lining"));
        EXPECT_TRUE(doc.IsIndependentLayer(2));
        EXPECT_FALSE(doc.IsIndependentLayer(3));
        EXPECT_FALSE(doc.layerVisible(1));
        EXPECT_TRUE(doc.layerVisible(3));
        EXPECT_EQ(doc.LayerName(3), QStringLiteral("Layer 4"));
    }
}
