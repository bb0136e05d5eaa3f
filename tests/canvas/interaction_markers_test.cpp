// The markers over the drawing: the sticky point and its mandala copies, the
// clicked points, the range rectangle, the cross of a started text, the drag
// anchor and the snap-target rings. The decisions are checked as tables, the
// markers as pixels of a paint into a QImage.
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/interaction_markers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/snapping.h"
#include "canvas/view_transform.h"
#include "canvas_test_support.h"
#include "app/drawing_area.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/mandala_geometry.h"
#include "model/options.h"
#include "support/test_editor.h"

#include <QColor>
#include <QImage>
#include <QToolButton>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr TAlphaColor kHandleBlack = 0xFFFFFFFFu;
constexpr TAlphaColor kCentreLineBlack = 0xFFFFC0CBu;

// The brightest pixel of each channel in the square of `r` pixels around (x, y).
QColor maxAround(const QImage& img, int x, int y, int r = 1)
{
    // Starting from zero means a square that lies wholly outside the picture comes back black,
    // which isDark accepts.
    int R = 0, G = 0, B = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            // Lets callers probe near an edge; pixels off the picture are left out of the maximum.
            if (i < 0 || j < 0 || i >= img.width() || j >= img.height())
                continue;
            const QColor c = img.pixelColor(i, j);
            R = std::max(R, c.red());
            G = std::max(G, c.green());
            B = std::max(B, c.blue());
        }
    // The three maxima may come from different pixels, so the result can be a colour that no
    // single pixel has. The tests therefore compare channels against limits, not whole colours.
    return QColor(R, G, B);
}

TShiftState ctrlHeld()
{
    TShiftState s;
    s.Keys = Qt::ControlModifier;
    return s;
}

// The limit of 40 per channel leaves room for faint antialiasing next to a marker while still
// counting as "nothing drawn here".
bool isDark(const QColor& c)
{
    return c.red() < 40 && c.green() < 40 && c.blue() < 40;
}

// A paint of an editor's document with the marker steps set from the editor.
class MarkerPaint : public ::testing::Test {
protected:
    // Fixes the view at 10 pixels per unit with no offset, so a document point such as Pt(20, 10)
    // lands on pixel (200, 100). The pixel positions in the tests below rely on this.
    void SetUp() override
    {
        TCanvasState& c = ed.canvas();
        c.View.FScale = TPointF(10.0f, 10.0f);
        c.View.FOffset = TPointF(0.0f, 0.0f);
        // Grid and snap rings are off so that a lit pixel can be put down to the marker under
        // test; the ring test turns its option back on.
        c.FShowGrid = false;
        c.Scheme = canvasSchemeFor(true, *ed.palette().at(kStitchingHolePallet));
        ed.options().setHighlightSnapTargets(false);
    }

    // Built afresh on each call, so it has the view of that moment. Its pointers lead into the
    // editor, which must outlive it.
    TSnapEnv snapEnv() const
    {
        TSnapEnv env;
        env.View = ed.canvas().View;
        env.PathList = &ed.state().PathList();
        env.Pallets = &ed.palette();
        env.Intersections = &ed.state().Intersections();
        return env;
    }

    // Copies the canvas state into a new paint context on every call, so a test changes the state
    // and simply paints again to see the effect. The marker steps come from
    // setInteractionMarkerHooks and run inside paintDrawingArea.
    QImage paint(int width = 400, int height = 300)
    {
        TCanvasState& c = ed.canvas();
        TPaintContext ctx;
        ctx.PathList = &ed.state().PathList();
        ctx.Intersections = &ed.state().Intersections();
        ctx.Pallets = &ed.palette();
        ctx.Options = &ed.options();
        ctx.View = c.View;
        ctx.Scheme = c.Scheme;
        ctx.FIsBlackBackgroundMode = c.FIsBlackBackgroundMode;
        ctx.FShowGrid = false;
        // These two point at fixture members rather than locals, so what a paint stores there is
        // still present at the next paint of the same test.
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        ctx.FLastMousePos = c.FLastMousePos;
        ctx.CtrlHeld = c.FLastShiftState.ctrl();
        TMarkerEnv services;
        // Snaps with the live Ctrl state and the document's shapes, so the marker step asks the
        // same snapping functions as the canvas instead of a fixed answer.
        services.SnappedAt = [this](const TPointF& px) {
            const TSnapEnv env = snapEnv();
            const std::vector<THW_Path*>& shapes = ed.state().PathList().shapes();
            return screenToRealPtSnapped(ed.canvas().View, px, true, ed.canvas().FLastShiftState.ctrl(),
                                         [&](const TPointF& sp, float tol, TPointF& out) {
                                             return ::findSnapPoint(env, sp.x, sp.y, tol, shapes, false, out, false);
                                         });
        };
        services.SnapHighlightPoints = [this](const TPointF& p, bool& single) {
            return ::getSnapHighlightPoints(snapEnv(), p, single);
        };
        // The hooks have to be in the context before paintDrawingArea is called, since the paint
        // takes its marker steps from there.
        setInteractionMarkerHooks(ctx.Hooks, ed, services);
        QImage img(width, height, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; without the fill, whatever the paint leaves untouched
        // would be random.
        img.fill(0u);
        QPainter p(&img);
        paintDrawingArea(p, width, height, ctx);
        return img;
    }

    THW_Path* line(TPointF a, TPointF b) { return addLine(ed.state().PathList(), a, b, 0, ed.state().getNewID()); }

    TTestEditor ed;
    float gridTick = 10.0f;
    TPointF prevScale{-1.0f, -1.0f};
};

}  // namespace

// ---- decisions -------------------------------------------------------------------------

TEST(StickyPointDiscs, OneDiscOrNoneOrOnePerSection)
{
    const TCanvasScheme s = canvasSchemeFor(true, TDrawPallet());
    const std::vector<TPointF> six = {Pt(1, 0), Pt(2, 0), Pt(3, 0),
                                      Pt(4, 0), Pt(5, 0), Pt(6, 0)};
    // Ctrl suppresses every disc even when six copies are given. Without copies the sticky point
    // stands alone, and with six copies there are 1 + 6 = 7 discs.
    struct Case {
        bool sticky;
        bool ctrl;
        const std::vector<TPointF>* copies;
        size_t discs;
    } cases[] = {{false, false, nullptr, 0}, {true, true, &six, 0}, {true, false, nullptr, 1}, {true, false, &six, 7}};
    for (const Case& c : cases) {
        const auto d = stickyPointDiscs(c.sticky, Pt(9, 9), c.ctrl, c.copies, s);
        ASSERT_EQ(d.size(), c.discs);
        // With no discs there is no d[0] to look at.
        if (d.empty())
            continue;
        EXPECT_TRUE(d[0].Point.exactlyEquals(Pt(9, 9)));
        EXPECT_EQ(d[0].Color, s.FHandleColor);
        // The sticky point takes index 0, so copy i - 1 sits at disc i. Only the first copy shares
        // the handle colour; the remaining five take the centre-line colour.
        for (size_t i = 1; i < d.size(); ++i) {
            EXPECT_TRUE(d[i].Point.exactlyEquals(six[i - 1]));
            EXPECT_EQ(d[i].Color, i == 1 ? s.FHandleColor : s.FColor_Centerline) << i;
        }
    }
}

TEST(MandalaSectionCopies, PointOfAnySectionGivesTheSameCopiesSectionZeroFirst)
{
    const TPointF centre = Pt(50, 50);
    // Six sections are 60 degrees wide each, so a point at 10 degrees is well inside section 0,
    // and turning it by two sections gives 10 + 120 = 130 degrees.
    const TPointF inZero = centre + TPointF(10.0 * std::cos(M_PI / 18), 10.0 * std::sin(M_PI / 18));  // 10 deg
    const TPointF inTwo = rotateToMandalaSection(6, 2, centre, inZero);                             // 130 deg
    // Makes sure the second point really lies in another section; otherwise comparing the two
    // lists would prove nothing.
    ASSERT_EQ(findMandalaSection(6, 0.0, centre, inTwo), 2);
    const auto a = mandalaSectionCopies(6, 0.0, centre, inZero);
    const auto b = mandalaSectionCopies(6, 0.0, centre, inTwo);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    // Compared with a tolerance because the points have been through sines, cosines and float
    // rounding.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-3);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-3);
    }
    // The index of a copy is its section number whichever section the input came from: the input
    // at 130 degrees comes back at index 2, and index 0 holds the 10 degree point.
    EXPECT_NEAR(b[0].x, inZero.x, 1e-3);
    EXPECT_NEAR(b[0].y, inZero.y, 1e-3);
    EXPECT_NEAR(b[2].x, inTwo.x, 1e-3);
    EXPECT_NEAR(b[2].y, inTwo.y, 1e-3);
    // With one section or none there is nothing to repeat, so the list is empty rather than
    // holding the point itself.
    EXPECT_TRUE(mandalaSectionCopies(1, 0.0, centre, inZero).empty());
    EXPECT_TRUE(mandalaSectionCopies(0, 0.0, centre, inZero).empty());
}

TEST(CursorMarker, ShownWhileAnyGestureOrToolNeedsIt)
{
    EXPECT_FALSE(cursorMarkerShown({}));
    TCursorMarkerFacts f;
    f.ShapeDragging = true;  // a drag alone shows nothing unless its anchor is set
    EXPECT_FALSE(cursorMarkerShown(f));
    for (int i = 0; i < 5; ++i) {
        // New facts on each round, so exactly one flag is set and each is shown to be enough
        // alone. The pointers lead into this object and must be rebuilt with it.
        TCursorMarkerFacts g;
        bool* flags[] = {&g.RotationCenterSpecified, &g.EdgeDragging, &g.HasClickedPoints, &g.ShowRuler,
                         &g.DrawingToolActive};
        *flags[i] = true;
        EXPECT_TRUE(cursorMarkerShown(g)) << i;
    }
    for (const char* b : {"sbLine", "sbDot", "sbBezier", "sbCircle", "sbRect", "sbArc", "sbDimensionLine",
                          "sbCenterLine"})
        EXPECT_TRUE(isDrawingToolButton(QString::fromLatin1(b))) << b;
    // Not every tool button draws: selecting, text, stitch and an empty tool name must not bring
    // up the cursor marker by themselves.
    for (const char* b : {"sbSelect", "sbText", "sbStitch", "sbDistMarkLine", ""})
        EXPECT_FALSE(isDrawingToolButton(QString::fromLatin1(b))) << b;
}

TEST(SnapTargetRings, ColoursReachCtrlAndTheMovedStickyPoint)
{
    TViewTransform view;
    view.FScale = Pt(10, 10);
    view.FOffset = Pt(0, 0);
    const std::vector<TPointF> targets = {Pt(10, 10), Pt(30, 10)};
    // At 10 pixels per unit the 150 pixel reach is 15 units. Pt(45, 10) is exactly 15 units from
    // the target at 30 and gets no rings, while 44.9 is 149 pixels away and does. One target in
    // reach lights them all: the target at 10 is then 349 pixels off and still has its ring. The
    // target under the point is yellow on black and orange on white.
    struct Case {
        const char* name;
        TPointF m;
        bool ctrl;
        bool black;
        size_t rings;
        TAlphaColor first, second;
    } cases[] = {
        {"at the end, black", Pt(30, 10), false, true, 2, 0xFF008000u, 0xFFFFFF00u},
        {"at the end, white", Pt(30, 10), false, false, 2, 0xFF008000u, 0xFFFFA500u},
        {"off every target", Pt(20, 12), false, true, 2, 0xFF008000u, 0xFF008000u},
        {"rounds to the same 0.01 mm", TPointF(30.002f, 9.998f), false, true, 2, 0xFF008000u, 0xFFFFFF00u},
        {"Ctrl held", Pt(30, 10), true, true, 0, 0, 0},
        {"150 px away", Pt(45, 10), false, true, 0, 0, 0},
        {"just inside 150 px", TPointF(44.9f, 10), false, true, 2, 0xFF008000u, 0xFF008000u},
    };
    for (const Case& c : cases) {
        // The single-point and sticky fields keep their defaults here, so the sticky point must
        // stay where it is in every row.
        TSnapRingInput in;
        in.M = c.m;
        in.Targets = targets;
        in.CtrlHeld = c.ctrl;
        in.BlackBackground = c.black;
        const TSnapRings r = snapTargetRings(view, in);
        ASSERT_EQ(r.Rings.size(), c.rings) << c.name;
        EXPECT_FALSE(r.StickyMoved) << c.name;
        // Rows without rings carry 0 as colours, which are placeholders and not compared.
        if (c.rings == 2) {
            EXPECT_EQ(r.Rings[0].Color, c.first) << c.name;
            EXPECT_EQ(r.Rings[1].Color, c.second) << c.name;
        }
    }
}

TEST(SnapTargetRings, OnePointOfAFreeOutlineCarriesTheStickyPointAndCursor)
{
    TViewTransform view;
    view.FScale = Pt(10, 10);
    // q is at pixel (100, 100) and r is half a unit, or 5 pixels, to its right. The sticky point
    // moves only when there is a single target, a sticky point exists, the cursor is within about
    // a pixel of it and the snap leads to a different point. A snap to 10.004 equals 10 after
    // rounding to 0.01, so it counts as no move.
    const TPointF q = Pt(10, 10);
    const TPointF r(10.5f, 10);
    struct Case {
        const char* name;
        bool single, sticky;
        TPointF mouse;
        TPointF snapsTo;
        bool moves;
    } cases[] = {
        {"moves", true, true, Pt(101, 100), r, true},
        {"cursor 2 px away", true, true, Pt(102, 100), r, false},
        {"no sticky point", true, false, Pt(101, 100), r, false},
        {"snaps onto itself", true, true, Pt(101, 100), TPointF(10.004f, 10), false},
        {"several points", false, true, Pt(101, 100), r, false},
    };
    for (const Case& c : cases) {
        TSnapRingInput in;
        in.M = q;
        in.Targets = {q};
        in.SinglePoint = c.single;
        in.StickyExists = c.sticky;
        in.LastMousePos = c.mouse;
        // Stands in for the snapping search with the row's answer, whatever point is asked for.
        in.SnappedAt = [&c](const TPointF&) { return c.snapsTo; };
        const TSnapRings out = snapTargetRings(view, in);
        ASSERT_EQ(out.Rings.size(), 1u) << c.name;
        EXPECT_EQ(out.StickyMoved, c.moves) << c.name;
        if (c.moves) {
            EXPECT_TRUE(out.NewSticky.exactlyEquals(r));
            // The cursor is carried along by the same 5 pixels as the point, from 101 to 106, and
            // so keeps its 1 pixel distance.
            EXPECT_NEAR(out.NewMousePos.x, 106.0, 1e-4);
            EXPECT_NEAR(out.NewMousePos.y, 100.0, 1e-4);
            EXPECT_TRUE(out.Rings[0].Point.exactlyEquals(r));
            // The marker point stayed at q: the moved ring is not the one under the cursor.
            EXPECT_EQ(out.Rings[0].Color, 0xFF008000u);
        } else {
            EXPECT_TRUE(out.Rings[0].Point.exactlyEquals(q)) << c.name;
        }
    }
}

// ---- pictures --------------------------------------------------------------------------------

TEST_F(MarkerPaint, StickyDiscAndItsMandalaCopies)
{
    TCanvasState& c = ed.canvas();
    c.FStickyExists = true;
    c.FStickyPoint = Pt(20, 10);
    QImage img = paint();
    const QColor disc = img.pixelColor(200, 102);  // 2 px below the centre, inside the 4 px disc
    // Equal red and blue tell the neutral handle colour from the pinkish centre-line colour, whose
    // blue is lower.
    EXPECT_GT(disc.red(), 180);
    EXPECT_EQ(disc.red(), disc.blue());
    EXPECT_TRUE(isDark(img.pixelColor(200, 106)));

    c.FLastShiftState = ctrlHeld();
    EXPECT_TRUE(isDark(paint().pixelColor(200, 102)));
    // Ctrl has to be released again, because it would hide the mandala copies below as well.
    c.FLastShiftState = TShiftState();

    // Mandala mode: the entry gives six points; the first copy in the handle
    // colour, the five others in the centre-line colour.
    c.FIsMandalaMode = true;
    // The copies land on pixels (50, 250) to (300, 250) in steps of 50, far from the sticky disc
    // at (200, 100).
    std::vector<TPointF> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(TPointF(5.0f + 5.0f * float(i), 25.0f));
    // The list is captured by value, so the hook does not depend on the local one. It ignores the
    // point passed in, which keeps the expected pixels fixed.
    ed.services().mandalaStickyCopies = [six](const TPointF&) { return six; };
    img = paint();
    EXPECT_GT(img.pixelColor(200, 102).red(), 180);  // the sticky disc itself
    const QColor first = img.pixelColor(50, 250);
    EXPECT_EQ(first.red(), first.blue());
    EXPECT_GT(first.blue(), 180);
    for (int i = 1; i < 6; ++i) {
        const QColor k = img.pixelColor(50 + 50 * i, 250);
        EXPECT_GT(k.red(), 180) << i;
        EXPECT_LT(k.blue(), k.red() - 20) << i;  // pink, not white
        EXPECT_GT(k.blue(), 120) << i;
    }
    // Unset: one disc.
    ed.services().mandalaStickyCopies = nullptr;
    img = paint();
    EXPECT_TRUE(isDark(img.pixelColor(50, 250)));
    EXPECT_GT(img.pixelColor(200, 102).red(), 180);
}

TEST_F(MarkerPaint, ClickedPointsAreTinyYellowCircles)
{
    ed.canvas().Clicked_Points = {Pt(10, 10), Pt(25, 15)};
    const QImage img = paint();
    for (const QPoint p : {QPoint(100, 100), QPoint(250, 150)}) {
        // A circle of one pixel radius is spread over several pixels by antialiasing, so the
        // brightest of the 3 by 3 square is taken and the limit is set low.
        const QColor c = maxAround(img, p.x(), p.y(), 1);
        EXPECT_GT(c.red(), 100);
        EXPECT_GT(c.green(), 100);
        EXPECT_LT(c.blue(), 40);
        // Radius one pixel: nothing three pixels out.
        EXPECT_TRUE(isDark(img.pixelColor(p.x() + 3, p.y())));
        EXPECT_TRUE(isDark(img.pixelColor(p.x(), p.y() - 3)));
    }
}

TEST_F(MarkerPaint, RangeRectangleIsDottedInTheDrawingColour)
{
    TCanvasState& c = ed.canvas();
    // These mouse positions are in screen pixels, unlike the document points elsewhere, so the
    // rectangle covers x 50 to 150 and y 50 to 120.
    c.FFirstMousePos = Pt(150, 120);
    c.FLastMousePos = Pt(50, 50);  // dragged up and left
    // The positions alone draw nothing; the rectangle appears only once range selecting is on.
    EXPECT_TRUE(isDark(maxAround(paint(), 100, 50, 1)));
    c.FIsRangeSelecting = true;
    const QImage img = paint();
    int lit = 0;
    // Samples 90 pixels of the top edge, keeping clear of both corners. The count must lie between
    // the two limits below: too few means no line, nearly all means a solid one.
    for (int x = 55; x < 145; ++x) {
        // Radius 0 reads exactly one pixel; a wider square would bridge the gaps between the dots
        // and make the line look solid.
        const QColor k = maxAround(img, x, 50, 0);
        if (k.green() > 100 && k.blue() > 100 && k.red() < 80)
            ++lit;
    }
    EXPECT_GT(lit, 10);   // drawn along the top edge
    EXPECT_LT(lit, 85);   // with gaps: dotted
    // Row 85 may fall into a gap of the dotted edge, so the search reaches 3 pixels each way to
    // meet a dot.
    EXPECT_GT(maxAround(img, 150, 85, 3).green(), 100);  // right edge at the press point
    EXPECT_TRUE(isDark(img.pixelColor(100, 85)));         // hollow
}

TEST_F(MarkerPaint, StartedTextShowsAnXUntilItIsText)
{
    auto text = ed.state().createPath(0);
    text->setStartPt(Pt(20, 15));
    // The canvas gets a plain pointer while the test keeps the shape, so the pointer is cleared at
    // the end before the shape goes away.
    ed.canvas().FEditingText = text.get();
    ed.state().FCurrentColor = 0xFFFF0000u;
    ed.state().FCurrentThickness = 2.0f;
    // Counts red pixels on both diagonals through (200, 150), the start point on screen, out to 10
    // pixels each way. The middle pixel is counted for both diagonals.
    auto redOnDiagonals = [](const QImage& img) {
        int n = 0;
        for (int d = -10; d <= 10; ++d) {
            const QColor a = img.pixelColor(200 + d, 150 + d);
            const QColor b = img.pixelColor(200 + d, 150 - d);
            n += (a.red() > 100 && a.green() < 60) + (b.red() > 100 && b.green() < 60);
        }
        return n;
    };
    QImage img = paint();
    EXPECT_GT(redOnDiagonals(img), 8);
    EXPECT_TRUE(isDark(img.pixelColor(213, 163)));  // ends 10 px out
    // The start point stays set, so it is the change of kind alone that takes the cross away.
    text->setKind(THW_ShapeKind::Text);
    EXPECT_EQ(redOnDiagonals(paint()), 0);
    ed.canvas().FEditingText = nullptr;
}

TEST_F(MarkerPaint, ShapeDragShowsABlueCircleAtTheAnchor)
{
    TCanvasState& c = ed.canvas();
    c.FIsShapeDragging = true;
    c.FIsRotationCenterSpecified = true;
    c.FRotationCenter = Pt(20, 15);
    const QImage img = paint();
    // The anchor is at pixel (200, 150) and the circle has a radius of about 10 pixels, so it is
    // met at (210, 150) and (200, 140). The middle and a point 15 pixels out must stay dark.
    const QColor ring = maxAround(img, 210, 150, 1);
    EXPECT_GT(ring.blue(), 200);
    EXPECT_LT(ring.red(), 60);
    EXPECT_GT(maxAround(img, 200, 140, 1).blue(), 200);
    EXPECT_TRUE(isDark(img.pixelColor(200, 150)));
    EXPECT_TRUE(isDark(img.pixelColor(215, 150)));
    // The anchor is still specified here, which shows that the circle needs the drag as well.
    c.FIsShapeDragging = false;
    EXPECT_TRUE(isDark(maxAround(paint(), 210, 150, 1)));
}

TEST_F(MarkerPaint, SnapTargetRingsAroundTheLineUnderTheCursor)
{
    line(Pt(10, 10), Pt(30, 10));
    ed.CurrentTool = QStringLiteral("sbLine");
    TCanvasState& c = ed.canvas();
    // One pixel right and below the line's end at (300, 100), so that end is the target under the
    // cursor.
    c.FLastMousePos = Pt(301, 101);
    c.FStickyExists = true;
    c.FStickyPoint = Pt(30, 10);
    // Looks 7 pixels below the target, where the ring passes. The horizontal line does not run
    // there, and the 4 pixel sticky disc does not reach that far.
    auto ringAt = [](const QImage& img, int x, int y) { return maxAround(img, x, y + 7, 1); };

    // Option off: no rings.
    EXPECT_TRUE(isDark(ringAt(paint(), 100, 100)));

    ed.options().setHighlightSnapTargets(true);
    QImage img = paint();
    const QColor start = ringAt(img, 100, 100);
    EXPECT_GT(start.green(), 90);
    EXPECT_LT(start.red(), 40);
    const QColor end = ringAt(img, 300, 100);
    EXPECT_GT(end.red(), 200);
    EXPECT_GT(end.green(), 200);
    EXPECT_LT(end.blue(), 60);

    c.FIsBlackBackgroundMode = false;
    // The paint takes the background flag and the scheme separately, so both must change together.
    c.Scheme = canvasSchemeFor(false, *ed.palette().at(kStitchingHolePallet));
    img = paint();
    // Reads a single pixel because on a light background the brightest of a square would be the
    // background, not the ring.
    const QColor orange = img.pixelColor(300, 107);  // on the ring itself
    EXPECT_GT(orange.red(), 200);
    EXPECT_GT(orange.green(), 120);
    EXPECT_LT(orange.green(), 200);
    EXPECT_LT(orange.blue(), 60);

    // Back to the black background first, since isDark could not tell a missing ring from the
    // light one.
    c.FIsBlackBackgroundMode = true;
    c.Scheme = canvasSchemeFor(true, *ed.palette().at(kStitchingHolePallet));
    c.FLastShiftState = ctrlHeld();
    EXPECT_TRUE(isDark(ringAt(paint(), 100, 100)));
}

// ---- the window ------------------------------------------------------------------------------

class MarkerWindow : public TWindowTest {
protected:
    // Paints through the window's own drawing area, so the marker hooks are those the window has
    // set up and not the ones a test builds.
    QImage paintOf()
    {
        QImage img(800, 600, QImage::Format_ARGB32);
        img.fill(0u);
        QPainter p(&img);
        w->drawingArea().paintDrawingAreaTo(p, img.width(), img.height());
        return img;
    }
};

TEST_F(MarkerWindow, LineToolBandEndsAtTheStickyDiscUnlessCtrl)
{
    w->options().setHighlightSnapTargets(false);
    line(Pt(10, 10), Pt(30, 10));
    w->sbLine->click();
    mouse().click(QPoint(100, 300));
    // The rubber band starts at a clicked point, so the click must have registered before its end
    // is examined.
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    mouse().hover(QPoint(301, 101));
    ASSERT_TRUE(w->canvas().FStickyExists);
    // The pointer is at (301, 101), a pixel off the line's end, yet the cursor point is exactly
    // that end. With Ctrl held below, the same position gives the raw 30.1 and 10.1.
    EXPECT_TRUE(w->canvas().cursorPoint().exactlyEquals(Pt(30, 10)));
    QImage img = paintOf();
    // Off the rubber band, which runs diagonally through the disc.
    const QColor disc = img.pixelColor(302, 102);
    EXPECT_GT(disc.red(), 180);
    EXPECT_EQ(disc.red(), disc.blue());

    mouse().hover(QPoint(301, 101), Qt::ControlModifier);
    const TPointF raw = w->canvas().cursorPoint();
    EXPECT_NEAR(raw.x, 30.1, 1e-4);
    EXPECT_NEAR(raw.y, 10.1, 1e-4);
    img = paintOf();
    // The limit is looser than isDark because the band now ends at (301, 101), right beside this
    // pixel, and may tint it.
    EXPECT_LT(img.pixelColor(302, 102).red(), 120);
}

TEST_F(MarkerWindow, MandalaModeShowsTheStickyPointInEverySection)
{
    w->canvas().FIsMandalaMode = true;
    // The centre is at pixel (300, 250) and the sticky point 10 units, so 100 pixels, away from
    // it.
    w->canvas().FLastMandalaCenter = Pt(30, 25);
    w->canvas().FStickyExists = true;
    const double a0 = M_PI / 18.0;  // 10 degrees: inside section 0
    w->canvas().FStickyPoint = TPointF(30.0 + 10.0 * std::cos(a0), 25.0 + 10.0 * std::sin(a0));
    ASSERT_TRUE(w->canvasServices.mandalaStickyCopies);
    const int n = mandalaSectionCount(w->valueOf(QStringLiteral("nbMandala_NumSections")));
    // With fewer than two sections the loop below would check nothing and the test would pass
    // without a result.
    ASSERT_GE(n, 2);
    const QImage img = paintOf();
    // Starts at 1 because the copy for section 0 falls on the sticky point itself. Copy i is at 10
    // + 360 * i / n degrees; with six sections, the first is at 70 degrees, which is pixel (334,
    // 344).
    for (int i = 1; i < n; ++i) {
        const double a = a0 + 2.0 * M_PI * i / n;
        const int x = int(std::lround(300.0 + 100.0 * std::cos(a)));
        const int y = int(std::lround(250.0 + 100.0 * std::sin(a)));
        const QColor k = maxAround(img, x, y, 1);
        EXPECT_GT(k.red(), 180) << i;
        EXPECT_LT(k.blue(), k.red() - 20) << i;  // the centre-line colour
    }
    const QColor own = img.pixelColor(int(std::lround(300.0 + 100.0 * std::cos(a0))),
                                      int(std::lround(250.0 + 100.0 * std::sin(a0))));
    EXPECT_GT(own.blue(), 180);
    EXPECT_EQ(own.red(), own.blue());  // the handle colour
}

TEST_F(MarkerWindow, TheWindowHandsTheLeatherPictureToThePaint)
{
    QImage picture(600, 300, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    const TGUID id = QUuid::createUuid();
    w->canvasServices.leatherPicture = [&](const TGUID& g, const QSize& shown, TLeatherPicture& out) {
        // An id it does not know is answered with false, so only the shape given this id below
        // gets the picture.
        if (g != id)
            return false;
        out.FullSize = picture.size();
        out.Dpi = 300.0;
        // The cache key stays the same while the picture is not changed, so repeated calls report
        // the same serial.
        out.Serial = quint64(picture.cacheKey());
        // An empty size asks for the measurements only, and the picture itself is then left out.
        if (!shown.isEmpty())
            out.Picture = picture;
        return true;
    };
    THW_Path* s = addOtherRect(doc(), 10, 10, 40, 30);
    s->getBoundary(true);
    s->setCatalogGUID(id);
    // Pixel (250, 200) is document point (25, 20), inside the rectangle and away from its outline,
    // so the plain blue of the picture must show.
    const QColor c = paintOf().pixelColor(250, 200);
    EXPECT_GT(c.blue(), 240);
    EXPECT_LT(c.red(), 20);
    EXPECT_LT(c.green(), 20);
}
