// Page layout of printing without a window: calibration, page rectangles,
// tiles, added pages, the ruler cycle, hit tests and the geometry of cut marks,
// rulers, margin strips and the sheet transform.
#include "files/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

TPageSetup a4Portrait()
{
    TPageSetup s;
    s.PageWidth = 210.0f;
    s.PageHeight = 297.0f;
    return s;
}

}  // namespace

TEST(PrintLayout, CalibrationFactorSwapsItsAxesOnALandscapeSheet)
{
    struct Case {
        double w, h;
        TPointF cal;
        double fx, fy;
    } cases[] = {
        {2480, 3508, P(100, 100), 1.0, 1.0},
        {2480, 3508, P(98, 100), 100.0 / 98, 1.0},   // portrait: x across
        {3508, 2480, P(98, 100), 1.0, 100.0 / 98},   // landscape: the factor goes to y
        {3508, 2480, P(100, 102), 100.0 / 102, 1.0},
        {2480, 2480, P(98, 100), 1.0, 100.0 / 98},   // square counts as landscape
        {2480, 3508, P(0, -5), 1.0, 1.0},            // unusable values count as 100
    };
    for (const Case& c : cases) {
        const TPointF f = printCalibrationScale(c.w, c.h, c.cal);
        EXPECT_NEAR(f.x, c.fx, 1e-6) << c.w << "x" << c.h << " cal " << c.cal.x << "," << c.cal.y;
        EXPECT_NEAR(f.y, c.fy, 1e-6) << c.w << "x" << c.h << " cal " << c.cal.x << "," << c.cal.y;
    }
    const TPointF nan = printCalibrationScale(1, 2, P(std::nan(""), 100));
    EXPECT_FLOAT_EQ(nan.x, 1.0f);
}

TEST(PrintLayout, PageRectangleIsThePrintableAreaDividedByTheFactor)
{
    TPageSetup s = a4Portrait();
    s.MarginLeft = 10;
    s.MarginRight = 20;
    s.MarginTop = 5;
    s.MarginBottom = 12;
    const TRectF r = printPageRect(P(-5, -5), P(30, 40), s, P(1, 1));
    EXPECT_FLOAT_EQ(r.Left, 25.0f);
    EXPECT_FLOAT_EQ(r.Top, 35.0f);
    EXPECT_FLOAT_EQ(r.Width(), 180.0f);
    EXPECT_FLOAT_EQ(r.Height(), 280.0f);
    // A printer that prints 100 mm as 98 mm gets a page 2 % smaller.
    const TRectF c = printPageRect(P(0, 0), P(0, 0), s, printCalibrationScale(210, 297, P(98, 100)));
    EXPECT_NEAR(c.Width(), 180.0 * 0.98, 1e-4);
    EXPECT_NEAR(c.Height(), 280.0, 1e-4);
    // Margins wider than the paper leave no area, never a negative one.
    s.MarginLeft = 200;
    s.MarginRight = 200;
    EXPECT_FLOAT_EQ(pageAreaSize(s, P(1, 1)).x, 0.0f);
}

TEST(PrintLayout, TilesFollowPageZeroInRowsStepWiseAreaLessOverlap)
{
    // 2 tiles per row, 5 pages, area 180 x 267, overlap 10.
    std::vector<TPointF> off(5, P(0, 0));
    off[0] = P(7, 3);
    EXPECT_TRUE(placeTiles(off, P(180, 267), 10.0f, 2));
    const TPointF want[] = {P(7, 3), P(177, 3), P(7, 260), P(177, 260), P(7, 517)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(off[size_t(i)].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(off[size_t(i)].y, want[i].y) << i;
    }
    // Placing again moves nothing, so the document is not marked changed.
    EXPECT_FALSE(placeTiles(off, P(180, 267), 10.0f, 2));
    // Moving page 0 moves the grid.
    off[0] = P(17, 13);
    EXPECT_TRUE(placeTiles(off, P(180, 267), 10.0f, 2));
    EXPECT_FLOAT_EQ(off[3].x, 187.0f);
    EXPECT_FLOAT_EQ(off[3].y, 270.0f);
}

TEST(PrintLayout, TileCountsBelowOneCountAsOne)
{
    for (int n : {0, -3}) {
        EXPECT_EQ(tileColRow(4, n).Col, 0);
        EXPECT_EQ(tileColRow(4, n).Row, 4);
    }
    EXPECT_EQ(tileColRow(5, 2).Col, 1);
    EXPECT_EQ(tileColRow(5, 2).Row, 2);
    std::vector<TPointF> off(3, P(0, 0));
    placeTiles(off, P(100, 50), 0.0f, 0);
    EXPECT_FLOAT_EQ(off[2].y, 100.0f);
}

TEST(PrintLayout, AddedPagesFillARowThenWrapUnderPageZero)
{
    // Drawing 400 mm wide; pages 180 wide.
    const TRectF bounds(0, 0, 400, 100);
    std::vector<TPointF> off{P(5, 2)};
    for (int i = 0; i < 3; ++i)
        off.push_back(nextPageOffset(off, P(180, 267), bounds));
    EXPECT_FLOAT_EQ(off[1].x, 185.0f);
    EXPECT_FLOAT_EQ(off[2].x, 365.0f);  // 365 is still left of 400
    EXPECT_FLOAT_EQ(off[2].y, 2.0f);
    EXPECT_FLOAT_EQ(off[3].x, 5.0f);    // 545 would start right of the drawing
    EXPECT_FLOAT_EQ(off[3].y, 269.0f);
    // The boundary's left edge counts: a boundary at x 300 puts 185 at 485.
    const TPointF moved = nextPageOffset({P(5, 2)}, P(180, 267), TRectF(300, 0, 400, 100));
    EXPECT_FLOAT_EQ(moved.x, 5.0f);
}

TEST(PrintLayout, RulerCycleNeverLeavesTheDocumentWithoutRulers)
{
    struct Case {
        std::vector<int> pos;
        int page;
        int next;
    } cases[] = {
        {{0}, 0, 1}, {{1}, 0, 2}, {{2}, 0, 3},
        {{3}, 0, 0},          // the only page with rulers skips "none"
        {{3, 0}, 0, 4},       // another page keeps its rulers
        {{3, 4}, 0, 0},       // the other page has none
        {{4, 0}, 0, 0},
        {{7, 0}, 0, 0},       // out of range values start again
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextRulerPosition(c.pos, c.page), c.next) << c.pos[0] << " page " << c.page;

    std::vector<int> none{4, 4};
    EXPECT_TRUE(keepOneRuler(none));
    EXPECT_EQ(none, (std::vector<int>{4, 0}));
    std::vector<int> some{4, 2};
    EXPECT_FALSE(keepOneRuler(some));
}

TEST(PrintLayout, HitTestFindsTheTopPageAndUsesHalfOpenEdges)
{
    const std::vector<TRectF> pages{TRectF(0, 0, 100, 100), TRectF(50, 50, 150, 150)};
    EXPECT_EQ(pageAtPoint(pages, P(60, 60)), 1);   // both: the last drawn wins
    EXPECT_EQ(pageAtPoint(pages, P(10, 10)), 0);
    EXPECT_EQ(pageAtPoint(pages, P(0, 0)), 0);     // left/top edge inside
    EXPECT_EQ(pageAtPoint(pages, P(150, 60)), -1); // right edge outside
    EXPECT_EQ(pageAtPoint(pages, P(-1, 10)), -1);
    EXPECT_EQ(pageAtPoint({}, P(0, 0)), -1);
}

TEST(PrintLayout, CutMarksSitHalfTheOverlapInsideAndReachTheClampedOverlap)
{
    struct Case {
        float overlap, inset, reach;
    } cases[] = {{4, 2, 8}, {10, 5, 10}, {20, 10, 16}, {0, 0, 8}};
    const TRectF page(100, 200, 280, 467);
    for (const Case& c : cases) {
        const std::vector<TLineMM> lines = cutMarkLines(page, c.overlap);
        ASSERT_EQ(lines.size(), 8u);
        int horizontal = 0, vertical = 0;
        for (const TLineMM& l : lines) {
            if (l.A.y == l.B.y) {
                ++horizontal;
                const bool top = std::fabs(l.A.y - (page.Top + c.inset)) < 1e-4;
                const bool bottom = std::fabs(l.A.y - (page.Bottom - c.inset)) < 1e-4;
                EXPECT_TRUE(top || bottom) << c.overlap;
                const float mid = (l.A.x + l.B.x) / 2;
                EXPECT_TRUE(mid == page.Left || mid == page.Right) << c.overlap;
                EXPECT_NEAR(l.B.x - l.A.x, 2 * c.reach, 1e-4) << c.overlap;
            } else {
                ++vertical;
                ASSERT_FLOAT_EQ(l.A.x, l.B.x);
                const bool left = std::fabs(l.A.x - (page.Left + c.inset)) < 1e-4;
                const bool right = std::fabs(l.A.x - (page.Right - c.inset)) < 1e-4;
                EXPECT_TRUE(left || right) << c.overlap;
                EXPECT_NEAR(l.B.y - l.A.y, 2 * c.reach, 1e-4) << c.overlap;
            }
        }
        EXPECT_EQ(horizontal, 4);
        EXPECT_EQ(vertical, 4);
    }
}

TEST(PrintLayout, RulersTakeTheirCornerAndPointIntoThePage)
{
    const TRectF page(0, 0, 180, 267);
    struct Case {
        int pos;
        bool inside;
        TPointF corner;
        double dx, dy;
    } cases[] = {
        {0, false, P(185, 272), -1, -1}, {1, false, P(-5, 272), 1, -1}, {2, false, P(-5, -5), 1, 1},
        {3, false, P(185, -5), -1, 1},   {0, true, P(180, 267), -1, -1}, {2, true, P(0, 0), 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<TLineMM> l = rulerLines(page, c.pos, c.inside);
        ASSERT_EQ(l.size(), 24u) << c.pos;
        // Horizontal ruler: 100 mm from the corner.
        EXPECT_FLOAT_EQ(l[0].A.x, c.corner.x) << c.pos;
        EXPECT_FLOAT_EQ(l[0].A.y, c.corner.y) << c.pos;
        EXPECT_NEAR(l[0].B.x - l[0].A.x, c.dx * 100, 1e-4) << c.pos;
        // Ticks at 0, 10, ... 100: 4 mm at 0, 50 and 100, else 2 mm, towards dy.
        for (int k = 0; k <= 10; ++k) {
            const TLineMM& t = l[size_t(1 + k)];
            EXPECT_NEAR(t.A.x, c.corner.x + c.dx * 10 * k, 1e-3) << c.pos << " tick " << k;
            EXPECT_NEAR(t.B.y - t.A.y, c.dy * (k % 5 == 0 ? 4 : 2), 1e-4) << c.pos << " tick " << k;
        }
        // Vertical ruler.
        EXPECT_NEAR(l[12].B.y - l[12].A.y, c.dy * 100, 1e-4) << c.pos;
        EXPECT_NEAR(l[23].A.y, c.corner.y + c.dy * 100, 1e-3) << c.pos;
        EXPECT_NEAR(l[23].B.x - l[23].A.x, c.dx * 4, 1e-4) << c.pos;
    }
    for (int none : {4, 5, -1})
        EXPECT_TRUE(rulerLines(page, none, false).empty()) << none;
}

TEST(PrintLayout, MarginStripsAreTheMarginsInPaperPixels)
{
    TPageSetup s = a4Portrait();
    s.MarginLeft = 10;
    s.MarginTop = 15;
    s.MarginRight = 20;
    s.MarginBottom = 5;
    const std::vector<TRectF> strips = marginStrips(2100, 2970, P(10, 10), s);
    ASSERT_EQ(strips.size(), 4u);
    EXPECT_EQ(strips[0], TRectF(0, 0, 2100, 150));      // top
    EXPECT_EQ(strips[1], TRectF(0, 2920, 2100, 2970));  // bottom
    EXPECT_EQ(strips[2], TRectF(0, 0, 100, 2970));      // left
    EXPECT_EQ(strips[3], TRectF(1900, 0, 2100, 2970));  // right
}

TEST(PrintLayout, SheetTransformPutsThePageCornerOneMarginInAtTrueScale)
{
    const TPageSetup s = a4Portrait();
    // 254 dpi = 10 pixels per millimetre of paper.
    const TViewTransform v = sheetViewTransform(P(254, 254), P(1, 1), P(40, 70), s);
    EXPECT_FLOAT_EQ(v.FScale.x, 10.0f);
    const TPointF corner = v.realToScreenPt(P(40, 70));
    EXPECT_NEAR(corner.x, 150.0, 1e-3);
    EXPECT_NEAR(corner.y, 150.0, 1e-3);
    const TPointF far = v.realToScreenPt(P(140, 70));
    EXPECT_NEAR(far.x - corner.x, 1000.0, 1e-3);  // 100 mm = 1000 px

    // Calibrated: 100 mm print 100 / 98 wider, and the page corner still
    // lands exactly on the printable area's corner.
    const TPointF f = printCalibrationScale(210, 297, P(98, 100));
    const TViewTransform c = sheetViewTransform(P(254, 254), f, P(40, 70), s);
    const TPointF c0 = c.realToScreenPt(P(40, 70));
    EXPECT_NEAR(c0.x, 150.0, 1e-3);
    EXPECT_NEAR(c0.y, 150.0, 1e-3);
    EXPECT_NEAR(c.realToScreenPt(P(140, 70)).x - c0.x, 1000.0 * 100.0 / 98.0, 1e-2);
    // ... and the page's far corner on the printable area's far corner.
    const TRectF page = printPageRect(P(0, 0), P(40, 70), s, f);
    EXPECT_NEAR(c.realToScreenPt(page.BottomRight()).x, 2100.0 - 150.0, 1e-2);
    EXPECT_NEAR(c.realToScreenPt(page.BottomRight()).y, 2970.0 - 150.0, 1e-2);
}

TEST(PrintLayout, PreviewScaleFitsTheLargerOfDrawingAndPaper)
{
    const TPageSetup s = a4Portrait();
    // A drawing smaller than the paper: the paper decides.
    EXPECT_NEAR(previewScale(TRectF(0, 0, 50, 50), s, 420, 594), 2.0, 1e-5);
    // A wide drawing decides across.
    EXPECT_NEAR(previewScale(TRectF(0, 0, 840, 50), s, 420, 594), 0.5, 1e-5);
    // No box, no scale: nothing is laid out.
    EXPECT_EQ(previewScale(TRectF(0, 0, 50, 50), s, 0, 594), 0.0f);
    EXPECT_EQ(previewScale(TRectF(0, 0, 50, 50), s, 420, -1), 0.0f);
    TPageSetup none;
    none.PageWidth = none.PageHeight = 0;
    EXPECT_EQ(previewScale(TRectF(0, 0, 0, 0), none, 420, 594), 0.0f);
}

TEST(PrintLayout, PrintBoundaryGrowsFiveBeforeAndTenAfter)
{
    EXPECT_EQ(printBoundary(TRectF(10, 20, 110, 220)), TRectF(5, 15, 120, 230));
}
