// The view transform: millimetres to pixels and back, the 0.001 mm rounding,
// snapping, zoom about a point, zoom to fit and the visible rectangle.
#include "canvas/view_transform.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

TViewTransform view(float scale, float ox, float oy)
{
    TViewTransform v;
    v.FScale = TPointF(scale, scale);
    v.FOffset = TPointF(ox, oy);
    return v;
}

}  // namespace

TEST(ViewTransform, StartViewIsTenPixelsPerMillimetreAtTheOrigin)
{
    TViewTransform v = view(3.0f, 7.0f, 9.0f);
    v.initViewTransform();
    EXPECT_EQ(v.FScale.x, 10.0f);
    EXPECT_EQ(v.FScale.y, 10.0f);
    EXPECT_EQ(v.FOffset.x, 0.0f);
    EXPECT_EQ(v.FOffset.y, 0.0f);
    EXPECT_TRUE(TViewTransform() == v);
}

TEST(ViewTransform, RealToScreenUsesEachAxisOnItsOwn)
{
    TViewTransform v;
    v.FScale = TPointF(2.5f, 4.0f);  // as a calibrated printer sets it
    v.FOffset = TPointF(100.0f, -20.0f);
    const TPointF s = v.realToScreenPt(TPointF(10.0f, 10.0f));
    EXPECT_FLOAT_EQ(s.x, 125.0f);
    EXPECT_FLOAT_EQ(s.y, 20.0f);
    // No rounding on the way to the screen.
    const TPointF t = v.realToScreenXY(0.1234f, 0.0f);
    EXPECT_FLOAT_EQ(t.x, 100.3085f);
}

TEST(ViewTransform, ScreenToRealRoundsToAThousandthOfAMillimetre)
{
    const TViewTransform v = view(10.0f, 0.0f, 0.0f);
    // 12.34567 mm: 12345.67 thousandths round to 12346.
    const TPointF p = v.screenToRealPt(TPointF(123.4567f, 0.0f));
    EXPECT_FLOAT_EQ(p.x, 12.346f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    // Negative side and offset.
    const TViewTransform w = view(3.0f, 50.0f, 50.0f);
    const TPointF q = w.screenToRealXY(0.0f, 51.0f);
    EXPECT_FLOAT_EQ(q.x, -16.667f);
    EXPECT_FLOAT_EQ(q.y, 0.333f);
}

TEST(ViewTransform, RoundingOfHalvesGoesToEven)
{
    // Values exact in single whose thousandths are exact halves.
    struct Case {
        float in;
        float out;
    } cases[] = {
        {0.0625f, 0.062f},   // 62.5 -> 62
        {0.1875f, 0.188f},   // 187.5 -> 188
        {-0.0625f, -0.062f},
        {2.5f, 2.5f},
        {-1.23449f, -1.234f},
        {1.23451f, 1.235f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TViewTransform::roundToThousandth(c.in), c.out) << c.in;
    // The same rule reaches the conversion: pixel 0.625 at scale 10 is 0.0625 mm.
    EXPECT_EQ(view(10.0f, 0.0f, 0.0f).screenToRealPt(TPointF(0.625f, 1.875f)).x, 0.062f);
    EXPECT_EQ(view(10.0f, 0.0f, 0.0f).screenToRealPt(TPointF(0.625f, 1.875f)).y, 0.188f);
}

TEST(ViewTransform, RoundTripStaysWithinHalfAThousandthTimesTheScale)
{
    const TViewTransform v = view(37.3f, 12.5f, -8.25f);
    for (float x = -50.0f; x < 50.0f; x += 3.37f) {
        const TPointF px(x * 11.1f, x * -7.3f);
        const TPointF m = v.screenToRealPt(px);
        const TPointF back = v.realToScreenPt(m);
        EXPECT_LE(std::fabs(back.x - px.x), 0.0005 * 37.3 + 1e-3);
        EXPECT_LE(std::fabs(back.y - px.y), 0.0005 * 37.3 + 1e-3);
    }
}

TEST(ViewTransform, SnappingReturnsTheCandidateExactlyUnlessCtrlIsHeld)
{
    const TViewTransform v = view(10.0f, 0.0f, 0.0f);
    float askedTolerance = 0.0f;
    const TSnapFinder finder = [&](const TPointF&, float tol, TPointF& c) {
        askedTolerance = tol;
        c = TPointF(1.23456f, 7.65432f);  // not a multiple of 0.001
        return true;
    };
    const TPointF snapped = screenToRealPtSnapped(v, TPointF(12.0f, 77.0f), true, false, finder);
    EXPECT_TRUE(snapped.exactlyEquals(TPointF(1.23456f, 7.65432f)));
    EXPECT_EQ(askedTolerance, 5.0f);
    // Ctrl: the unsnapped, rounded point although a candidate lies there.
    const TPointF plain = screenToRealPtSnapped(v, TPointF(12.3456f, 77.0f), true, true, finder);
    EXPECT_FLOAT_EQ(plain.x, 1.235f);
    EXPECT_FLOAT_EQ(plain.y, 7.7f);
    // Without the snap flag the finder is not asked.
    askedTolerance = 0.0f;
    screenToRealPtSnapped(v, TPointF(12.0f, 77.0f), false, false, finder);
    EXPECT_EQ(askedTolerance, 0.0f);
    // No candidate: rounded point.
    const TSnapFinder none = [](const TPointF&, float, TPointF&) { return false; };
    EXPECT_FLOAT_EQ(screenToRealPtSnapped(v, TPointF(0.00049f, 0.0f), true, false, none).x, 0.0f);
}

TEST(ViewTransform, ZoomAboutAPointKeepsTheModelPointUnderIt)
{
    TViewTransform v = view(10.0f, 33.0f, -12.0f);
    const TPointF cursor(417.0f, 263.0f);
    const TPointF before = v.screenToRealPt(cursor);
    for (int notch = 0; notch < 6; ++notch) {
        v.wheelZoom(cursor, 120);
        const TPointF after = v.realToScreenPt(before);
        EXPECT_NEAR(after.x, cursor.x, 1e-3);
        EXPECT_NEAR(after.y, cursor.y, 1e-3);
    }
    // One notch multiplies by 2^(120/500).
    TViewTransform w = view(10.0f, 0.0f, 0.0f);
    w.wheelZoom(TPointF(0.0f, 0.0f), 120);
    EXPECT_NEAR(w.FScale.x, 11.8099, 1e-4);
    EXPECT_EQ(w.FScale.x, w.FScale.y);
    w.wheelZoom(TPointF(0.0f, 0.0f), -120);
    w.wheelZoom(TPointF(0.0f, 0.0f), -120);
    EXPECT_NEAR(w.FScale.x, 8.4675, 1e-4);
}

TEST(ViewTransform, ZoomIsClampedAndStillKeepsThePointUnderTheCursor)
{
    TViewTransform v = view(150.0f, 10.0f, 10.0f);
    const TPointF cursor(300.0f, 200.0f);
    const TPointF m = v.screenToRealPt(cursor);
    v.wheelZoom(cursor, 120);
    v.wheelZoom(cursor, 120);
    EXPECT_EQ(v.FScale.x, 200.0f);
    EXPECT_EQ(v.FScale.y, 200.0f);
    EXPECT_NEAR(v.realToScreenPt(m).x, cursor.x, 0.2);  // m is rounded to 0.001 mm = 0.2 px here

    TViewTransform w = view(0.55f, 0.0f, 0.0f);
    w.wheelZoom(cursor, -120);
    EXPECT_EQ(w.FScale.x, 0.5f);
    // From a fitted view below the limit any notch that leaves it below sets 0.5.
    TViewTransform f = view(0.1f, 0.0f, 0.0f);
    f.wheelZoom(cursor, 120);
    EXPECT_EQ(f.FScale.x, 0.5f);
}

TEST(ViewTransform, FitOfAnEmptyDocumentIsTheStartView)
{
    TViewTransform v = view(3.0f, 40.0f, 40.0f);
    EXPECT_TRUE(v.zoomToFit(true, TRectF(), 800.0f, 600.0f));
    EXPECT_TRUE(v == TViewTransform());
}

TEST(ViewTransform, FitOfAHorizontalLine)
{
    // A line from (0, 0) to (20, 0) in a 702 x 437 area: the box grows to
    // (-5, -5)-(25, 5); s = min(701 / 30, 436 / 10) = 23.37 lowered to 23.3;
    // the grown box's corner lands on the area's corner (5 mm = 116.5 px,
    // taken to the next whole pixel).
    TViewTransform v;
    ASSERT_TRUE(v.zoomToFit(false, TRectF(0.0f, 0.0f, 20.0f, 0.0f), 702.0f, 437.0f));
    EXPECT_EQ(v.FScale.x, 23.3f);
    EXPECT_EQ(v.FScale.y, 23.3f);
    EXPECT_EQ(v.FOffset.x, 117.0f);
    EXPECT_EQ(v.FOffset.y, 117.0f);
    const TPointF end = v.realToScreenPt(TPointF(25.0f, 5.0f));
    EXPECT_LE(end.x, 702.0f);
    EXPECT_LE(end.y, 437.0f);
}

TEST(ViewTransform, FitLowersTheScaleToATenth)
{
    struct Case {
        float areaW;   // area width for a 100 mm wide box (grown to 110)
        float scale;   // expected
    } cases[] = {
        {134.1f, 1.2f},    // 1.21 -> 1.2
        {133.0f, 1.2f},    // exactly 1.2 stays
        {132.0f, 1.1f},    // 1.1909 -> 1.1
        {111.0f, 1.0f},    // 1 stays
        {110.0f, 0.99f},   // below one pixel: hundredths, 0.9909 -> 0.99
        {33.0f, 0.29f},    // 0.2909 -> 0.29
        {5.4f, 0.04f},     // 0.04 stays
        {1.55f, 0.005f},   // below a hundredth: the fit itself
    };
    for (const Case& c : cases) {
        TViewTransform v;
        ASSERT_TRUE(v.zoomToFit(false, TRectF(0.0f, 0.0f, 100.0f, 0.0f), c.areaW, 10000.0f));
        EXPECT_NEAR(v.FScale.x, c.scale, 1e-6) << c.areaW;
        // The grown box's corner lies on the area's corner, less than a pixel inside.
        const TPointF corner = v.realToScreenPt(TPointF(-5.0f, -5.0f));
        EXPECT_GE(corner.x, -1e-3f);
        EXPECT_LT(corner.x, 1.0f);
        EXPECT_GE(corner.y, -1e-3f);
        EXPECT_LT(corner.y, 1.0f);
        EXPECT_LE(v.realToScreenPt(TPointF(105.0f, 5.0f)).x, c.areaW) << c.areaW;
        EXPECT_EQ(v.FOffset.x, std::nearbyint(v.FOffset.x));
    }
}

TEST(ViewTransform, FitShowsTheWholeDrawing)
{
    TViewTransform v;
    const TRectF box(-120.0f, 40.0f, 310.0f, 260.0f);
    ASSERT_TRUE(v.zoomToFit(false, box, 1000.0f, 700.0f));
    const TRectF seen = v.getVisibleRealRect(1000.0f, 700.0f);
    EXPECT_LE(seen.Left, box.Left - 5.0f);
    EXPECT_LE(seen.Top, box.Top - 5.0f);
    EXPECT_GE(seen.Right, box.Right + 5.0f);
    EXPECT_GE(seen.Bottom, box.Bottom + 5.0f);
}

TEST(ViewTransform, FitKeepsEveryDrawingInsideEveryArea)
{
    auto Pt = [](double x, double y) { return TPointF(float(x), float(y)); };
    const TPointF areas[] = {Pt(928, 595), Pt(702, 437), Pt(300, 200), Pt(1920, 1080), Pt(595, 928)};
    const TPointF sizes[] = {Pt(20, 0), Pt(20, 20), Pt(0, 35), Pt(150, 80), Pt(600, 300),
                             Pt(927, 411), Pt(2000, 1000), Pt(1000, 2000), Pt(2000, 3)};
    for (const TPointF& area : areas) {
        for (const TPointF& size : sizes) {
            for (const TPointF& at : {Pt(0, 0), Pt(-313.37, 71.5), Pt(1234.5, -987.25)}) {
                const TRectF box(at.x, at.y, at.x + size.x, at.y + size.y);
                TViewTransform v;
                ASSERT_TRUE(v.zoomToFit(false, box, area.x, area.y));
                const TPointF a = v.realToScreenPt(TPointF(box.Left - 5.0f, box.Top - 5.0f));
                const TPointF b = v.realToScreenPt(TPointF(box.Right + 5.0f, box.Bottom + 5.0f));
                EXPECT_GE(a.x, -1e-3f) << area.x << "x" << area.y << " " << size.x << "x" << size.y;
                EXPECT_GE(a.y, -1e-3f) << area.x << "x" << area.y << " " << size.x << "x" << size.y;
                EXPECT_LE(b.x, area.x) << area.x << "x" << area.y << " " << size.x << "x" << size.y;
                EXPECT_LE(b.y, area.y) << area.x << "x" << area.y << " " << size.x << "x" << size.y;
            }
        }
    }
}

TEST(ViewTransform, FitIntoAnAreaWithoutSizeKeepsTheView)
{
    TViewTransform v = view(4.0f, 8.0f, 9.0f);
    const TViewTransform before = v;
    EXPECT_FALSE(v.zoomToFit(false, TRectF(0.0f, 0.0f, 10.0f, 10.0f), 0.0f, 300.0f));
    EXPECT_TRUE(v == before);
    EXPECT_FALSE(v.zoomToFit(false, TRectF(0.0f, 0.0f, 10.0f, 10.0f), 300.0f, 0.0f));
    EXPECT_TRUE(v == before);
}

TEST(ViewTransform, VisibleRectangleAndMarkers)
{
    const TViewTransform v = view(4.0f, 40.0f, -80.0f);
    const TRectF r = v.getVisibleRealRect(800.0f, 600.0f);
    EXPECT_FLOAT_EQ(r.Left, -10.0f);
    EXPECT_FLOAT_EQ(r.Top, 20.0f);
    EXPECT_FLOAT_EQ(r.Right, 190.0f);
    EXPECT_FLOAT_EQ(r.Bottom, 170.0f);
    // A marker of 3 pixels is 6 pixels across at every zoom.
    for (float s : {0.5f, 10.0f, 200.0f}) {
        const TRectF m = view(s, 1.0f, 2.0f).markerRect(TPointF(3.0f, 4.0f), 3.0f);
        EXPECT_NEAR(m.Width(), 6.0f, 1e-3) << s;
        EXPECT_NEAR(m.Height(), 6.0f, 1e-3) << s;
    }
    const TRectF sr = v.realToScreenRect(TRectF(0.0f, 0.0f, 10.0f, 5.0f));
    EXPECT_EQ(sr, TRectF(40.0f, -80.0f, 80.0f, -60.0f));
}

TEST(ViewTransform, CentringPutsThePointInTheMiddleAtThreePixels)
{
    TViewTransform v;
    v.centerOn(TPointF(100.0f, 50.0f), 3.0f, 800.0f, 600.0f);
    EXPECT_EQ(v.FScale.x, 3.0f);
    const TPointF c = v.realToScreenPt(TPointF(100.0f, 50.0f));
    EXPECT_FLOAT_EQ(c.x, 400.0f);
    EXPECT_FLOAT_EQ(c.y, 300.0f);
}
