// What the tools show beside their previews: the guides of a circle snapping
// to lines, and the turning sense of a three-point arc in the status line.
#include "canvas/arc_tool.h"
#include "canvas/draw_helpers.h"
#include "canvas/tangent_snap.h"
#include "canvas/view_transform.h"
#include "canvas_test_shapes.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "support/test_editor.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each channel may be off by up to 24, so a slightly blended pixel still passes. Pure red fails,
// because its green of 0 is far from 0x82 (130).
bool isViolet(const QColor& c)
{
    return std::abs(c.red() - 0xEE) < 25 && std::abs(c.green() - 0x82) < 25 && std::abs(c.blue() - 0xEE) < 25;
}
// Accepts red dimmed down to 81 of 255, as antialiasing over black leaves it at the edge of a thin
// stroke. The violet of the dot does not count, since its green is near 130.
bool isRedish(const QColor& c)
{
    return c.red() > 80 && c.green() < 30 && c.blue() < 30;
}

// Counts the rows from y0 to y1, both included. An antialiased stroke centred on x spreads over
// the pixel columns x - 1 and x, so a hit in either counts the row, and a hit in both counts it
// once.
int redPixelsOnColumn(const QImage& img, int x, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += isRedish(img.pixelColor(x, y)) || isRedish(img.pixelColor(x - 1, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(TangentGuides, DottedRedToTheFootAndAVioletDotWhereTheCircleTouches)
{
    TShapeList doc;
    addLine(doc, Pt(0, 60), Pt(100, 60));        // 0.5 mm below the circle's edge
    addLine(doc, Pt(80, 0), Pt(80, 100));        // 20 mm to the right of its edge
    // The last argument acts as a diameter: the lower edge lies at 49.5 + 20 / 2 = 59.5, which
    // leaves the 0.5 mm to the line at y = 60.
    THW_Path* circle = addCircle(doc, Pt(50, 49.5), 20.0f);
    circle->SetSelected(true);
    TViewTransform view;
    view.FScale = Pt(10, 10);
    TPointF screen, model;
    std::vector<TTangentGuide> guides;
    ASSERT_TRUE(snapCircleTangent(doc.shapes(), *circle, 10.0f, screen, model, &guides));
    ASSERT_EQ(guides.size(), 2u);

    QImage img(1000, 800, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    TCanvas canvas(p, img.width(), img.height());
    // Values the guides do not use themselves, set before painting so that the checks at the end
    // can tell a restored canvas from a changed one.
    canvas.setStroke(0xFF123456u, 3.0f, TStrokeDash::Dash);
    canvas.FillColor = 0xFF654321u;
    paintTangentGuides(canvas, view, *circle, model, guides);
    p.end();

    // The centre moved to (50, 50): down to the touched line at (50, 60) ...
    const int lit = redPixelsOnColumn(img, 500, 505, 590);
    // The column has 86 rows, from 5 px below the centre to 10 px above the touched line. A solid
    // stroke would light all 86 and break the upper bound.
    EXPECT_GT(lit, 15);
    EXPECT_LT(lit, 80);  // dotted
    EXPECT_TRUE(isViolet(img.pixelColor(502, 600)));
    // ... and across to the far line at (80, 50), which it does not touch.
    int across = 0;
    for (int x = 505; x < 795; ++x)
        across += isRedish(img.pixelColor(x, 500)) ? 1 : 0;
    EXPECT_GT(across, 40);
    EXPECT_FALSE(isViolet(img.pixelColor(802, 500)));
    // The canvas keeps its stroke and fill.
    EXPECT_EQ(canvas.StrokeColor, 0xFF123456u);
    EXPECT_EQ(canvas.Thickness, 3.0f);
    EXPECT_EQ(canvas.Dash, TStrokeDash::Dash);
    EXPECT_EQ(canvas.FillColor, 0xFF654321u);
}

TEST(TangentGuides, NoGuideWhereTheFootMissesTheLine)
{
    TShapeList doc;
    addLine(doc, Pt(0, 60), Pt(30, 60));  // ends left of the circle's centre
    THW_Path* circle = addCircle(doc, Pt(50, 49.5), 20.0f);
    TViewTransform view;
    view.FScale = Pt(10, 10);
    QImage img(1000, 800, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    TCanvas canvas(p, img.width(), img.height());
    // The guide is built by hand instead of by the snap, so the painter itself has to leave it
    // out. 10.5 is the distance from the centre at y = 49.5 to the line at y = 60.
    std::vector<TTangentGuide> guides = {{doc.shapes().front(), 10.5f}};
    paintTangentGuides(canvas, view, *circle, Pt(0, 0), guides);
    p.end();
    EXPECT_EQ(redPixelsOnColumn(img, 500, 500, 600), 0);
}

TEST(ArcToolStatus, ThreePointArcShowsItsTurningSense)
{
    for (double side : {-1.0, 1.0}) {
        TTestEditor ed;
        const TPointF s = Pt(0, 0), e = Pt(20, 0), q = Pt(10, 10 * side);
        handleArcToolClick(ed, s, true, false, TArcMode::ThreePoints);
        handleArcToolClick(ed, e, true, false, TArcMode::ThreePoints);
        EXPECT_TRUE(ed.textOf(QStringLiteral("lblStatus")).isEmpty());
        ASSERT_NE(handleArcToolClick(ed, q, true, false, TArcMode::ThreePoints), nullptr);
        // The three points lie on a circle about (10, 0) with radius 10, so that centre can be
        // written down. The expected sign comes from the same helper for either side; which side
        // is positive is not fixed here.
        const int sign = getRotationSign(s, q, Pt(10, 0));
        ASSERT_TRUE(sign == 1 || sign == -1);
        EXPECT_EQ(ed.textOf(QStringLiteral("lblStatus")), QStringLiteral("Angle=") + QString::number(sign)) << side;
    }
}

TEST(ArcToolStatus, ThePreviewShowsTheSenseTowardsTheCursor)
{
    TTestEditor ed;
    TCanvasState& c = ed.canvas();
    c.View.FScale = Pt(10, 10);
    c.Clicked_Points = {Pt(0, 0), Pt(20, 0)};
    QImage img(400, 300, QImage::Format_ARGB32);
    QPainter p(&img);
    TCanvas canvas(p, img.width(), img.height());
    TArcTool tool;
    QStringList seen;
    // At 10 px per mm these cursors are (10, -10) and (10, 10) mm, the same two half circles as in
    // the click test.
    for (float y : {-100.0f, 100.0f}) {
        c.FLastMousePos = TPointF(100, y);
        tool.paintPreview(canvas, ed);
        seen << ed.textOf(QStringLiteral("lblStatus"));
    }
    // Sorting leaves open which side gives which sign and demands only that the two differ.
    // "Angle=-1" sorts first because '-' comes before '1'.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, QStringList({QStringLiteral("Angle=-1"), QStringLiteral("Angle=1")}));
    // Radius mode shows no sense.
    ed.Texts.clear();
    // The clicked points and the cursor stay as they were, and the old text is cleared, so a text
    // left from the loop cannot hide the result. A radius of 20 is enough for points 20 mm apart,
    // which need at least 10.
    ed.setChecked(QStringLiteral("rbArc_R"), true);
    ed.setValue(QStringLiteral("nbRforArc1"), 20);
    tool.paintPreview(canvas, ed);
    EXPECT_TRUE(ed.textOf(QStringLiteral("lblStatus")).isEmpty());
}
