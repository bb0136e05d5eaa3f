/*
 * Checks tool previews in two stages: first the point a preview runs to, then the pixels it
 * paints. Both tests fill one TToolPreview and change it step by step, so a setting stays in force
 * until it is overwritten. The preview holds pointers to the clicked points and the state, which
 * therefore have to outlive it.
 */
#include "canvas/tool_previews.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "canvas_test_shapes.h"
#include "model/hw_state.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(ToolPreviews, MovingPointFollowsShiftAndFixedSizes)
{
    THWState state;
    std::vector<TPointF> clicked{Pt(0, 0)};
    TToolPreview p;
    p.Clicked = &clicked;
    p.State = &state;
    p.Moving = Pt(10, 3);
    p.Tool = TPreviewTool::Line;
    EXPECT_TRUE(previewMovingPoint(p).exactlyEquals(Pt(10, 3)));
    p.ShiftHeld = true;
    // The cursor is further away in x (10) than in y (3), so Shift keeps x and drops y.
    EXPECT_TRUE(previewMovingPoint(p).exactlyEquals(Pt(10, 0)));
    // Other tools follow the diagonal with Shift.
    p.Tool = TPreviewTool::Rect;
    EXPECT_TRUE(previewMovingPoint(p).exactlyEquals(Pt(10, 10)));
    p.ShiftHeld = false;
    p.Options.chkRectHeight = true;
    p.Options.nbRectHeight1 = 7;
    // Only the height is fixed; the width of 10 still comes from the cursor.
    EXPECT_TRUE(previewMovingPoint(p).exactlyEquals(Pt(10, 7)));
    p.Tool = TPreviewTool::Circle;
    p.Options.chkEllipseXlen = true;
    p.Options.nbEllipseXlen1 = 40;
    // The length of 40 is halved and used on both axes, and the rectangle height set above has no
    // effect on a circle.
    EXPECT_TRUE(previewMovingPoint(p).exactlyEquals(Pt(20, 20)));
    p.Tool = TPreviewTool::Line;
    p.Options.chkLineLength = true;
    p.Options.nbLineLength1 = 5;
    p.Moving = Pt(0, -30);
    // The cursor gives only the direction: 30 mm upwards is shortened to the fixed 5.
    EXPECT_NEAR(previewMovingPoint(p).y, -5.0, 1e-5);
}

TEST(ToolPreviews, DottedOutlineTowardsTheMovingPoint)
{
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::black);
    std::vector<TPointF> clicked{Pt(5, 10)};
    TToolPreview p;
    p.Clicked = &clicked;
    p.Moving = Pt(35, 10);
    p.Tool = TPreviewTool::Line;
    p.DrawingColor = 0xFF00FFFFu;
    p.CurrentThickness = 2.0f;
    TViewTransform view;
    view.initViewTransform();
    {
        // The painter goes out of scope before the pixels are counted, so the painting is finished
        // by then.
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        paintToolPreview(canvas, view, p);
    }
    // The line from (50,100) to (350,100) px is drawn, dotted: some pixels on it, not all.
    const int on = countColour(img, 0x00FFFF, QRect(60, 98, 280, 5));
    EXPECT_GT(on, 100);
    EXPECT_EQ(countColour(img, 0x00FFFF, QRect(0, 200, 400, 100)), 0);
    // A rectangle preview outlines its box.
    img.fill(Qt::black);
    p.Tool = TPreviewTool::Rect;
    p.Moving = Pt(25, 25);
    {
        QPainter painter(&img);
        TCanvas canvas(painter, img.width(), img.height());
        paintToolPreview(canvas, view, p);
    }
    // The rows 110 to 239 leave out the corners at y = 100 and y = 250, so the horizontal sides
    // cannot add to the count.
    EXPECT_GT(countColour(img, 0x00FFFF, QRect(48, 110, 5, 130)), 20);   // left side x=50
    EXPECT_GT(countColour(img, 0x00FFFF, QRect(248, 110, 5, 130)), 20);  // right side x=250
    EXPECT_EQ(countColour(img, 0x00FFFF, QRect(100, 150, 100, 50)), 0);  // inside stays empty
}

} // namespace
