// A pattern goes where its points keep their detail as floats, else where it
// goes in an empty drawing.
#include "model/drawable_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DrawablePlace, APatternGoesWhereItsPointsKeepTheirDetail)
{
    const TRectF box(0.0f, 0.0f, 120.0f, 80.0f);
    const TPointF fallback(5.0f, 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        TPointF wanted;
        bool keeps;
    } cases[] = {
        {TPointF(0.0f, 0.0f), true},
        {TPointF(-5000.0f, 2500.0f), true},
        {TPointF(131000.0f, 0.0f), false},  // its right side beyond 131072 mm
        {TPointF(0.0f, -131000.0f), true},
        {TPointF(1e30f, 1e30f), false},
        {TPointF(-1e30f, 0.0f), false},
        {TPointF(inf, 0.0f), false},
        {TPointF(std::nanf(""), 0.0f), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x << "," << c.wanted.y);
        EXPECT_EQ(keepsDetailAt(box, c.wanted), c.keeps);
        const TPointF at = drawablePlacement(box, c.wanted, fallback);
        const TPointF expected = c.keeps ? c.wanted : fallback;
        EXPECT_EQ(at.x, expected.x);
        EXPECT_EQ(at.y, expected.y);
    }
    // Within the distance kept, a float point is never more than 1/128 mm
    // from its neighbour.
    const float edge = std::nextafter(float(kDetailedCoordinate), 0.0f);
    EXPECT_LE(double(std::nextafter(edge, inf)) - double(edge), 1.0 / 128.0);
}
