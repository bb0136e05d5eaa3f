// A window placed before the window system framed it was placed with an
// allowance for the frame; the frame reported later puts it, frame and all,
// inside the screen's available area.
#include "ui/window_placement.h"

#include <QMargins>
#include <QRect>

#include <gtest/gtest.h>

namespace {

QRect withFrame(const QRect& client, const QMargins& frame)
{
    return client.marginsAdded(frame);
}

} // namespace

// The first start on a 1024 x 600 screen: the client was sized and placed
// with the allowance (4 pixels at the sides and the bottom, 36 above), and
// the window manager's frame is one pixel taller than that.
TEST(ClientWithFrameInArea, TheReportedFrameOfTheFirstStartEndsOnTheScreen)
{
    const QRect area(0, 0, 1024, 600);
    const QRect placed(4, 36, 1016, 560);
    const QMargins reported(1, 23, 1, 18);
    ASSERT_FALSE(area.contains(withFrame(placed, reported))) << "the case does not show the fault";
    const QRect fitted = clientWithFrameInArea(placed, reported, area);
    EXPECT_TRUE(area.contains(withFrame(fitted, reported)));
    // The screen is used: the frame reaches its top and its bottom.
    EXPECT_EQ(withFrame(fitted, reported).top(), area.top());
    EXPECT_EQ(withFrame(fitted, reported).bottom(), area.bottom());
    EXPECT_EQ(fitted.width(), 1016);
}

TEST(ClientWithFrameInArea, KeepsAWindowThatFitsAndMovesOrShrinksOneThatDoesNot)
{
    const QRect area(0, 24, 1600, 976);  // a panel above
    const QMargins frame(4, 30, 4, 6);
    struct TCase {
        const char* what;
        QRect client;
        QRect expected;
    };
    const TCase cases[] = {
        {"fits", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"fits exactly", QRect(4, 54, 1592, 940), QRect(4, 54, 1592, 940)},
        {"title bar above the area", QRect(100, 30, 800, 600), QRect(100, 54, 800, 600)},
        {"bottom border below", QRect(100, 400, 800, 600), QRect(100, 394, 800, 600)},
        {"right border beyond", QRect(900, 100, 800, 600), QRect(796, 100, 800, 600)},
        {"left border beyond", QRect(0, 100, 800, 600), QRect(4, 100, 800, 600)},
        {"taller than the area", QRect(100, 54, 800, 2000), QRect(100, 54, 800, 940)},
        {"larger every way", QRect(-50, -50, 3000, 3000), QRect(4, 54, 1592, 940)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect fitted = clientWithFrameInArea(c.client, frame, area);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_TRUE(area.contains(withFrame(fitted, frame)));
    }
}

TEST(ClientWithFrameInArea, AnInvalidAreaChangesNothing)
{
    const QRect client(10, 10, 300, 200);
    EXPECT_EQ(clientWithFrameInArea(client, QMargins(1, 23, 1, 18), QRect()), client);
}
