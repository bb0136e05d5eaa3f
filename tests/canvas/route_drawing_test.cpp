/*
 * Lays out a small drawing of four lines, has the vertex network find the route between two
 * points, paints that route on a black image and checks single pixels for its colour, its width
 * and the absence of the line off the route.
 */
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/intersections.h"
#include "model/route_network.h"
#include "model/shape_list.h"

#include "canvas_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

struct RouteImage {
    TShapeList doc;
    TIntersections icts;
    TViewTransform view;
    TStrokeDefs defs = strokeDefsFor(true);

    RouteImage()
    {
        // Two pixels per unit plus a 10 pixel shift: (40, 30) lands at (90, 70), and the route
        // runs from (10, 10) to (170, 70), inside the 200 by 120 image.
        view.FScale = TPointF(2.0f, 2.0f);
        view.FOffset = TPointF(10.0f, 10.0f);
        addLine(doc, Pt(0, 0), Pt(40, 0));
        addLine(doc, Pt(40, 0), Pt(40, 30));
        addLine(doc, Pt(40, 30), Pt(80, 30));
        addLine(doc, Pt(0, 0), Pt(0, 60));  // not on the route
        // Comes after the last line is added, since the meeting points are worked out from the
        // shapes present at the call.
        rebuildIntersections(doc, icts);
    }

    QImage draw(const TVertexNetwork& net, const TRouteVertex* end)
    {
        QImage img(200, 120, QImage::Format_ARGB32);
        img.fill(0xFF000000u);
        QPainter p(&img);
        TCanvas canvas(p, img.width(), img.height());
        drawShortestRoute(canvas, view, net, end, defs);
        p.end();
        return img;
    }
};

TEST(DrawShortestRoute, EachJointOfTheRouteInTheRouteColour)
{
    RouteImage r;
    TVertexNetwork net(r.doc.shapes(), &r.icts);
    ASSERT_TRUE(net.dpConnect(Pt(0, 0), Pt(80, 30)));
    ASSERT_NE(net.EndVertex(), nullptr);
    const QImage img = r.draw(net, net.EndVertex());
    auto at = [&](double x, double y) {
        const TPointF s = r.view.realToScreenPt(Pt(x, y));
        return img.pixel(int(std::lround(s.x)), int(std::lround(s.y)));
    };
    const QRgb route = toQColor(r.defs.RulerPathColor).rgb();
    EXPECT_EQ(at(20, 0), route);
    EXPECT_EQ(at(40, 15), route);
    EXPECT_EQ(at(60, 30), route);
    EXPECT_EQ(at(0, 30), 0xFF000000u);  // the line off the route is not drawn
    // Drawn at the selection thickness: two pixels across the first line.
    int rows = 0;
    // Column 50 crosses only the first line, which spans x 10 to 90 at y 10; any pixel that isn't
    // pure black counts, even a faint edge.
    for (int y = 5; y < 16; ++y)
        rows += img.pixel(50, y) != 0xFF000000u;
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, 3);

    // The start vertex alone draws nothing.
    const QImage none = r.draw(net, net.StartVertex());
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            ASSERT_EQ(none.pixel(x, y), 0xFF000000u);
}

}  // namespace
