// Free outlines: when they are filled and stroked, the leather tile's size
// and turn, the band of a picture without resolution, and the pictures they
// paint (solid fill, leather at true size, the print preview's own scale).
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/filled_outline.h"
#include "canvas/paint_pipeline.h"
#include "canvas/view_transform.h"
#include "canvas_test_shapes.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Opaque pure green, a colour that greenAround can tell from the fills and outlines around a
// handle.
constexpr TAlphaColor kTestHandle = 0xFF00FF00u;

// The scale is in pixels per millimetre and the offset is zero, so at scale 10 a corner at (10,
// 10) is painted at pixel (100, 100).
TViewTransform viewAt(float scale)
{
    TViewTransform v;
    v.FScale = TPointF(scale, scale);
    v.FOffset = Pt(0, 0);
    return v;
}

// Pixels of pure green in the square of `r` pixels around (x, y).
int greenAround(const QImage& img, int x, int y, int r = 2)
{
    // The default radius of 2 looks at 5 x 5 pixels. The thresholds leave room for antialiased
    // edges, and the whole square must lie inside the image.
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i) {
            const QColor c = img.pixelColor(i, j);
            n += (c.green() > 120 && c.red() < 100 && c.blue() < 100) ? 1 : 0;
        }
    return n;
}

// Wide limits, so that slight blending or smoothing of a scaled picture still counts as red;
// isBlue mirrors them.
bool isRed(const QColor& c)
{
    return c.red() > 200 && c.green() < 50 && c.blue() < 50;
}
bool isBlue(const QColor& c)
{
    return c.blue() > 200 && c.red() < 50 && c.green() < 50;
}

// A picture in blue with a red square of `block` pixels at its top-left corner.
QImage cornerPicture(int w, int h, int block)
{
    // Only one corner is marked, so the place of the red block shows both where a repeat starts
    // and which way the tile is turned.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 255));
    QPainter p(&img);
    p.fillRect(0, 0, block, block, QColor(255, 0, 0));
    return img;
}

// Paints the real drawing area into an image so that tests can read pixels. The context points at
// members of the fixture, so a test changes a member or a context field and paints again to see
// the effect.
class FilledOutlinePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx.PathList = &state.PathList();
        ctx.Intersections = &state.Intersections();
        ctx.Pallets = &pal;
        ctx.Options = &options;
        ctx.View = viewAt(10.0f);
        ctx.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        // Must follow the line above, which replaces the whole scheme and would overwrite the
        // handle colour.
        ctx.Scheme.FHandleColor = kTestHandle;
        ctx.GridTick = &gridTick;
        ctx.PrevScale = &prevScale;
        // Without the grid, the pixels around a shape show the background alone.
        ctx.FShowGrid = false;
        // Stands in for the catalog and knows a single leather. It reads picture and pictureDpi
        // when it is called, so tests may set them after SetUp.
        ctx.Hooks.leatherPicture = [this](const TGUID& g, const QSize& shown, TLeatherPicture& out) {
            if (g != leatherId)
                return false;
            out.FullSize = picture.size();
            out.Dpi = pictureDpi;
            // The key changes when another image is assigned, which lets a stored tile be told
            // apart from one of a different picture.
            out.Serial = quint64(picture.cacheKey());
            // Size, resolution and serial are given in any case; the pixels are handed over only
            // when a size to show is asked for.
            if (!shown.isEmpty())
                out.Picture = picture;
            return true;
        };
    }

    // The edges are in millimetres: 10 to 30 covers pixels 100 to 300 at scale 10.
    THW_Path* square(float l, float t, float r, float b)
    {
        THW_Path* p = addOtherRect(state.PathList(), l, t, r, b);
        p->getBoundary(true);
        return p;
    }

    QImage paint(int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        // Starts fully transparent. QColor compares alpha too, so a test that finds QColor(0, 0,
        // 0) also proves that the paint laid an opaque black background.
        img.fill(0u);
        QPainter p(&img);
        paintDrawingArea(p, w, h, ctx);
        return img;
    }

    THWState state;
    TLinePalette pal;
    THW_Options options;
    TPaintContext ctx;
    float gridTick = 10.0f;
    TPointF prevScale{-1.0f, -1.0f};
    // A fresh id for each test. A shape is filled with leather only when its catalog id equals
    // this one.
    TGUID leatherId = QUuid::createUuid();
    QImage picture;
    double pictureDpi = 300.0;
};

}  // namespace

// ---- decisions -------------------------------------------------------------------------

TEST(PlanOtherShape, FillAndStrokeDecisions)
{
    // The first seven values after the name are the facts, the rest the expected plan. The rows
    // show that an outline is stroked when it is not filled or is selected, and that handles need
    // a selected shape outside any group and no printing.
    struct Case {
        const char* name;
        bool closed, fillOn, simOn, found, selected;
        int group;
        bool printing;
        bool fill, leather;
        float fillOpacity;
        bool stroke;
        float factor;
        bool handles;
    } cases[] = {
        {"closed, no leather", true, true, true, false, false, 0, false, true, false, 0.5f, false, 1.0f, false},
        {"closed, leather", true, true, true, true, false, 0, false, true, true, 1.0f, false, 1.0f, false},
        {"leather, simulation off", true, true, false, true, false, 0, false, true, false, 0.5f, false, 1.0f, false},
        {"fill off", true, false, true, true, false, 0, false, false, false, 0.0f, true, 1.0f, false},
        {"open", false, true, true, true, false, 0, false, false, false, 0.0f, true, 1.0f, false},
        {"selected", true, true, true, false, true, 0, false, true, false, 0.5f, true, 1.5f, true},
        {"selected in a group", true, true, true, false, true, 4, false, true, false, 0.5f, true, 1.5f, false},
        {"selected, printing", true, true, true, false, true, 0, true, true, false, 0.5f, true, 1.5f, false},
    };
    for (const Case& c : cases) {
        TOtherShapeFacts f;
        f.Closed = c.closed;
        f.FillOn = c.fillOn;
        f.SimulatorOn = c.simOn;
        f.LeatherFound = c.found;
        f.Selected = c.selected;
        f.GroupID = c.group;
        f.PrintingOrPreview = c.printing;
        // The same for each row, so the 1.0 expected in the leather row shows that leather is
        // painted opaque whatever the shape's opacity.
        f.Opacity = 0.5f;
        const TOtherShapePlan p = planOtherShape(f);
        EXPECT_EQ(p.Fill, c.fill) << c.name;
        EXPECT_EQ(p.LeatherFill, c.leather) << c.name;
        // The opacity means something only for a filled shape, so it is not checked for the
        // others.
        if (c.fill) {
            EXPECT_EQ(p.FillOpacity, c.fillOpacity) << c.name;
        }
        EXPECT_EQ(p.Stroke, c.stroke) << c.name;
        EXPECT_EQ(p.StrokeFactor, c.factor) << c.name;
        EXPECT_EQ(p.Handles, c.handles) << c.name;
    }
}

TEST(LeatherTile, TrueSizeTurnAndHalving)
{
    // True size is pixels / dpi * 25.4 mm * view scale: 600 / 300 * 25.4 * 10 = 508. Quarter turns
    // swap the sides, other angles count as no turn, and a negative catalog scale counts by its
    // size.
    struct Case {
        const char* name;
        int pw, ph;
        double dpi;
        TPointF scale;
        float rotation;
        float view;
        int w, h;
        double rw, rh;
        int turn;
    } cases[] = {
        {"600x300 at 300 dpi", 600, 300, 300.0, Pt(1, 1), 0.0f, 10.0f, 508, 254, 508, 254, 0},
        {"turned 90", 600, 300, 300.0, Pt(1, 1), 90.0f, 10.0f, 254, 508, 254, 508, 90},
        {"turned 270", 600, 300, 300.0, Pt(1, 1), 270.0f, 10.0f, 254, 508, 254, 508, 270},
        {"turned 180", 600, 300, 300.0, Pt(1, 1), 180.0f, 10.0f, 508, 254, 508, 254, 180},
        {"45 turns nothing", 600, 300, 300.0, Pt(1, 1), 45.0f, 10.0f, 508, 254, 508, 254, 0},
        {"catalog scale", 600, 300, 300.0, TPointF(2, 0.5f), 0.0f, 10.0f, 1016, 127, 1016, 127, 0},
        {"halved, repeat kept", 4000, 3000, 300.0, Pt(1, 1), 0.0f, 20.0f, 3386, 2540, 6773, 5080, 0},
        {"halved twice", 4000, 3000, 300.0, Pt(1, 1), 0.0f, 40.0f, 3386, 2540, 13547, 10160, 0},
        {"negative scale", 600, 300, 300.0, Pt(-1, 1), 0.0f, 10.0f, 508, 254, 508, 254, 0},
    };
    for (const Case& c : cases) {
        const TLeatherTile t = leatherTileFor(c.pw, c.ph, c.dpi, c.scale, c.rotation, viewAt(c.view));
        ASSERT_TRUE(t.Valid) << c.name;
        EXPECT_EQ(t.Width, c.w) << c.name;
        EXPECT_EQ(t.Height, c.h) << c.name;
        // The repeat keeps the full size when the bitmap is halved. 4000 pixels at scale 20 make
        // 6773, over the limit, so the tile is 3386 wide but still repeats every 6773. At scale
        // 40, 13547 is halved twice to 3386.
        EXPECT_EQ(t.RepeatWidth, c.rw) << c.name;
        EXPECT_EQ(t.RepeatHeight, c.rh) << c.name;
        EXPECT_EQ(t.Turn, c.turn) << c.name;
        EXPECT_LE(std::max(t.Width, t.Height), kMaxLeatherTilePixels) << c.name;
    }
}

TEST(LeatherTile, SizesThatAreNoBitmapGiveTheSolidFill)
{
    // A NaN fails ordinary range comparisons without any error, so it has its own row beside zero
    // and infinity.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int pw, ph;
        double dpi;
        TPointF scale;
    } cases[] = {
        {"catalog scale 0", 600, 300, 300.0, Pt(0, 1)},
        {"catalog scale NaN", 600, 300, 300.0, TPointF(nan, 1)},
        {"catalog scale infinite", 600, 300, 300.0, TPointF(1, inf)},
        {"rounds to 0 px", 600, 300, 1e9, Pt(1, 1)},
        {"overflows", 600, 300, 1e-12, Pt(1, 1)},
        {"dpi infinite", 600, 300, double(inf), Pt(1, 1)},
        {"no dpi", 600, 300, 0.0, Pt(1, 1)},
        {"empty picture", 0, 300, 300.0, Pt(1, 1)},
    };
    // Each row must be refused before a bitmap is made. At 1e9 dpi, 600 pixels come to 0.00015 px
    // and round to 0; at 1e-12 dpi they come to about 1.5e17, far beyond an int.
    for (const Case& c : cases)
        EXPECT_FALSE(leatherTileFor(c.pw, c.ph, c.dpi, c.scale, 0.0f, viewAt(10.0f)).Valid) << c.name;
}

TEST(LeatherCropBand, TheBoxProportionsFromTheTopLeft)
{
    // The longer side of the box takes the picture's full side, and the other is cut by the ratio
    // of the box. A box of 200 x 100 on a 400 x 300 picture keeps the width and 300 * 100 / 200 =
    // 150 of the height. The band never gets thinner than 1, and a box without width takes the
    // whole picture.
    struct Case {
        const char* name;
        double bw, bh;
        QRectF band;
    } cases[] = {
        {"twice as wide", 200, 100, QRectF(0, 0, 400, 150)},
        {"twice as high", 100, 200, QRectF(0, 0, 200, 300)},
        {"square", 50, 50, QRectF(0, 0, 400, 300)},
        {"no width", 0, 80, QRectF(0, 0, 400, 300)},
        {"very thin and wide", 1e9, 1, QRectF(0, 0, 400, 1)},
        {"very thin and high", 1, 1e12, QRectF(0, 0, 1, 300)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leatherCropBand(400, 300, c.bw, c.bh), c.band) << c.name;
    // An empty picture has no band at all, not one of the minimum size.
    EXPECT_TRUE(leatherCropBand(0, 300, 10, 10).isEmpty());
}

// ---- pictures ----------------------------------------------------------------------------

TEST_F(FilledOutlinePaint, SolidFillAtHalfOpacityAndTheSelectedLook)
{
    THW_Path* s = square(10, 10, 30, 30);
    const QColor entry = toQColor(pal.at(0)->GetColor());
    QImage img = paint(400, 400);
    const QColor inside = img.pixelColor(200, 200);
    // Half opacity over the black background halves each channel; 3 is the allowance for rounding.
    EXPECT_NEAR(inside.red(), entry.red() / 2, 3);
    EXPECT_NEAR(inside.green(), entry.green() / 2, 3);
    EXPECT_NEAR(inside.blue(), entry.blue() / 2, 3);
    // The fill starts at x = 100, so this is the first pixel outside it, where only a stroke could
    // show.
    EXPECT_EQ(img.pixelColor(99, 200), QColor(0, 0, 0));  // no outline
    EXPECT_EQ(img.pixelColor(98, 98), QColor(0, 0, 0));   // no handles

    s->setSelected(true);
    img = paint(400, 400);
    const QColor sel = toQColor(ctx.Scheme.FStrokeDefs.SelectionColor);
    const QColor edge = img.pixelColor(99, 200);  // outside the fill: the stroke alone
    EXPECT_GT(edge.red() + edge.green() + edge.blue(), 60);
    // The pen is centred on x = 100 and covers 99.25 to 100.75, three quarters of pixel 99. The
    // maximum with 1 avoids a division by zero for a colour without red.
    EXPECT_NEAR(double(edge.red()) / std::max(1, sel.red()), 0.75, 0.2);  // 1.5 px wide pen over x = 100
    // The handles are looked for two pixels outside each corner of the box, clear of the fill.
    for (QPoint corner : {QPoint(98, 98), QPoint(302, 98), QPoint(302, 302), QPoint(98, 302)})
        EXPECT_GT(greenAround(img, corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();

    // The print preview shows the outline but neither circles nor frame.
    ctx.FIsPrinting = true;
    ctx.FIsPrintPreviewing = true;
    img = paint(400, 400);
    for (QPoint corner : {QPoint(98, 98), QPoint(302, 302)})
        EXPECT_EQ(greenAround(img, corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();
}

TEST_F(FilledOutlinePaint, OpenOutlinesAndFillOffAreNeverFilled)
{
    // Built by hand because square() makes a closed outline; this one lacks its left side.
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->Data().MoveTo(Pt(10, 10));
    p->Data().LineTo(Pt(30, 10));
    p->Data().LineTo(Pt(30, 30));
    p->Data().LineTo(Pt(10, 30));
    state.PathList().add(std::move(p), 0);  // open: three sides
    square(50, 10, 70, 30);
    // The background is black, so any clear brightness means that something was painted there.
    auto lit = [](const QColor& c) { return c.red() + c.green() + c.blue() > 100; };
    QImage img = paint(800, 400);
    EXPECT_EQ(img.pixelColor(200, 200), QColor(0, 0, 0));
    EXPECT_TRUE(lit(img.pixelColor(200, 100)));  // its outline
    EXPECT_TRUE(lit(img.pixelColor(600, 200)));  // the closed one is filled

    // Both outlines now go the way of the open one: black inside, with a stroke on the edge.
    ctx.chkFillOn = false;
    img = paint(800, 400);
    EXPECT_EQ(img.pixelColor(600, 200), QColor(0, 0, 0));
    EXPECT_TRUE(lit(img.pixelColor(600, 100)));  // its outline now
}

TEST_F(FilledOutlinePaint, LeatherRepeatsAtTrueSizeTurnedByTheRotation)
{
    // The block is 30 / 300 * 25.4 * 10 = 25.4 px wide on screen.
    picture = cornerPicture(600, 300, 30);  // red block of 25.4 px at scale 10
    // The box does not start at the canvas origin, so the points below also prove that the repeats
    // are counted from the box's own corner.
    THW_Path* s = square(10, 10, 130, 80);  // pixels 100..1300 x 100..800
    s->setCatalogGUID(leatherId);
    // Red points lie in the block of some repeat, blue ones beside it. Unturned, a repeat is 508 x
    // 254, so 618 is 100 + 508 + 10. At 90 degrees it is 254 x 508 with the block at its top
    // right, hence 244; at 180 the block is at the bottom right, and at 270 at the bottom left.
    struct Case {
        float rotation;
        std::vector<QPoint> red, blue;
    } cases[] = {
        {0.0f, {{110, 110}, {618, 110}, {110, 364}, {1126, 618}}, {{140, 110}, {590, 110}, {110, 340}}},
        {45.0f, {{110, 110}, {618, 110}, {110, 364}}, {{140, 110}, {590, 110}}},
        {90.0f, {{100 + 244, 110}, {100 + 254 + 244, 110}, {100 + 244, 110 + 508}}, {{110, 110}, {100 + 254 + 10, 110}}},
        {180.0f, {{100 + 498, 100 + 244}, {100 + 508 + 498, 100 + 244}}, {{110, 110}, {100 + 498, 100 + 200}}},
        {270.0f, {{110, 100 + 498}, {110 + 254, 100 + 498}}, {{110, 110}, {110, 100 + 470}}},
    };
    for (const Case& c : cases) {
        // Only the rotation changes between rounds, so a tile kept from the turn before would put
        // the block in the wrong corner.
        s->setCatalogRotation(c.rotation);
        const QImage img = paint(1400, 900);
        for (const QPoint& p : c.red)
            EXPECT_TRUE(isRed(img.pixelColor(p))) << c.rotation << " red at " << p.x() << "," << p.y();
        for (const QPoint& p : c.blue)
            EXPECT_TRUE(isBlue(img.pixelColor(p))) << c.rotation << " blue at " << p.x() << "," << p.y();
    }
}

TEST_F(FilledOutlinePaint, HalvedTileKeepsTheRepeatAtTrueSize)
{
    picture = cornerPicture(4000, 3000, 100);  // block 169 px at scale 20
    ctx.View = viewAt(20.0f);
    // Wider than one repeat of 6773 px, so the start of the second one can be seen.
    THW_Path* s = square(0, 0, 360, 12);  // 7200 x 240 px
    s->setCatalogGUID(leatherId);
    const QImage img = paint(7100, 240);
    EXPECT_TRUE(isRed(img.pixelColor(50, 50)));
    EXPECT_TRUE(isBlue(img.pixelColor(200, 50)));
    EXPECT_TRUE(isBlue(img.pixelColor(3386 + 50, 50)));  // a halved tile drawn as it is would repeat here
    EXPECT_TRUE(isRed(img.pixelColor(6773 + 50, 50)));
    // The block is 169 px wide again once the halved tile is stretched, so 150 lies inside it and
    // 190 beyond. Unstretched, it would end near 85.
    EXPECT_TRUE(isRed(img.pixelColor(6773 + 150, 50)));
    EXPECT_TRUE(isBlue(img.pixelColor(6773 + 190, 50)));
}

TEST_F(FilledOutlinePaint, PictureWithoutResolutionShowsTheCroppedBand)
{
    picture = QImage(200, 200, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    // The temporary painter ends with this statement, so the picture is no longer being painted on
    // when the hook hands it out.
    QPainter(&picture).fillRect(0, 0, 200, 100, QColor(255, 0, 0));  // top half red
    // Without a resolution there is no true size, so the fill falls back on the band that
    // leatherCropBand gives.
    pictureDpi = 0.0;
    // On screen the box is 400 x 200, so the band of the 200 x 200 picture is 200 x 100: just the
    // red half. Blue anywhere would mean that the whole picture was squeezed in.
    THW_Path* s = square(10, 10, 50, 30);  // twice as wide as high
    s->setCatalogGUID(leatherId);
    const QImage img = paint(600, 400);
    // The grid starts two pixels inside the box, so the blended edge is left out.
    for (int y = 102; y < 299; y += 16)
        for (int x = 102; x < 499; x += 33)
            ASSERT_TRUE(isRed(img.pixelColor(x, y))) << x << "," << y;
}

TEST_F(FilledOutlinePaint, UnknownLeatherOrSimulationOffFillsSolid)
{
    picture = cornerPicture(600, 300, 30);
    THW_Path* s = square(10, 10, 30, 30);
    s->setOpacity(0.8f);
    const QColor entry = toQColor(pal.at(0)->GetColor());
    // Compares the middle of the box with the palette colour at 0.8 over black, give or take 3 for
    // rounding.
    auto solidAt08 = [&](const QImage& img) {
        const QColor c = img.pixelColor(200, 200);
        return std::abs(c.red() - int(entry.red() * 0.8)) <= 3 && std::abs(c.green() - int(entry.green() * 0.8)) <= 3 &&
               std::abs(c.blue() - int(entry.blue() * 0.8)) <= 3;
    };
    // The hook answers false for this id, so the shape counts as having no leather.
    s->setCatalogGUID(QUuid::createUuid());  // no catalog item
    EXPECT_TRUE(solidAt08(paint(400, 400)));
    s->setCatalogGUID(leatherId);
    ctx.chkSimulatorOn = false;
    EXPECT_TRUE(solidAt08(paint(400, 400)));
    ctx.chkSimulatorOn = true;
    // A scale of 0 gives no valid tile, and the solid fill takes its place instead of an empty
    // shape.
    s->setCatalogScale(Pt(0, 1));  // a broken scale
    EXPECT_TRUE(solidAt08(paint(400, 400)));
    s->setCatalogScale(Pt(1, 1));
    // The counter-check: with id, switch and scale all good, the same shape shows leather, so each
    // solid fill above came from the one thing that was broken.
    EXPECT_FALSE(solidAt08(paint(400, 400)));
}

TEST_F(FilledOutlinePaint, PrintPreviewDrawsTheLeatherAtItsOwnScale)
{
    picture = cornerPicture(600, 300, 30);
    THW_Path* s = square(0, 0, 150, 50);
    s->setCatalogGUID(leatherId);
    ctx.FIsPrinting = true;
    ctx.FIsPrintPreviewing = true;
    // A repeat is 203 x 101 px here and the block about 10 px, so 4 is red and 14 is blue. A tile
    // of the screen's scale 10 would repeat at 508 and fail the points at 207 and 410.
    ctx.View = viewAt(4.0f);  // 50.8 mm is 203 px here
    const QImage img = paint(620, 210);
    EXPECT_TRUE(isRed(img.pixelColor(4, 4)));
    EXPECT_TRUE(isBlue(img.pixelColor(14, 4)));
    EXPECT_TRUE(isRed(img.pixelColor(203 + 4, 4)));
    EXPECT_TRUE(isRed(img.pixelColor(406 + 4, 101 + 4)));
    EXPECT_TRUE(isBlue(img.pixelColor(190, 4)));
}

TEST_F(FilledOutlinePaint, ATileIsBuiltOnceForPansAndRepaints)
{
    picture = cornerPicture(600, 300, 30);
    THW_Path* s = square(10, 10, 60, 40);
    s->setCatalogGUID(leatherId);
    // The first paint builds the tile, so the count is read only after it. Only differences in the
    // count are compared, since tiles built by other tests may be in it.
    paint(700, 500);
    const auto built = leatherTilesBuilt();
    ctx.View.FOffset = Pt(13, -7);  // a pan
    paint(700, 500);
    EXPECT_EQ(leatherTilesBuilt(), built);
    // The size of a tile depends on the scale but not on the offset, so exactly one more is built.
    ctx.View = viewAt(11.0f);  // a zoom builds the tile of the new size
    paint(700, 500);
    EXPECT_EQ(leatherTilesBuilt(), built + 1);
}

// Zoomed in far past what a tile holds, the fill shows the picture's own
// pixels: each is a crisp square of the size the zoom gives it, whatever the
// turn, and only the part of the picture in view is asked for.
TEST_F(FilledOutlinePaint, AZoomPastTheTileShowsThePicturesOwnPixelsFromThePartInView)
{
    // Blue, with one red pixel: 6500 pixels across are more than a tile of
    // at most 6000 can show at any zoom.
    picture = QImage(6500, 400, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    // A single pixel is enough to find the place, size and turn of the picture on screen.
    picture.setPixelColor(40, 30, QColor(255, 0, 0));
    struct TAsked {
        QRect part;
        double scale;
    };
    // Each request for a part of the picture, in the order made, so that its size can be checked
    // after the paint.
    std::vector<TAsked> asked;
    ctx.Hooks.leatherPicturePart = [&](const TGUID& g, const QRect& part, double scale, TLeatherPicture& out) {
        if (g != leatherId)
            return false;
        asked.push_back({part, scale});
        out.FullSize = picture.size();
        out.Dpi = pictureDpi;
        // The copy starts at the part's own corner, so Part has to go along to say where in the
        // picture it belongs.
        out.Picture = picture.copy(part);
        out.Part = part;
        return true;
    };
    ctx.View = viewAt(100.0f);
    // About 8.47 screen pixels, so one picture pixel is a square large enough to probe inside and
    // just outside.
    const double k = 100.0 * 25.4 / 300.0;  // screen pixels a picture pixel takes
    THW_Path* s = square(0, 0, 600, 600);
    s->setCatalogGUID(leatherId);
    // The middle is at index + 0.5. A quarter turn puts the old row on the x axis, counted from
    // the right, hence 400 - 30.5; a half turn counts both axes from the far side.
    struct TCase {
        float rotation;
        double cx, cy;  // the red pixel's middle on screen, before the view's offset
    } cases[] = {
        {0.0f, 40.5 * k, 30.5 * k},
        {90.0f, (400.0 - 30.5) * k, 40.5 * k},
        {180.0f, (6500.0 - 40.5) * k, (400.0 - 30.5) * k},
    };
    for (const TCase& c : cases) {
        s->setCatalogRotation(c.rotation);
        // The view moved so that the red pixel lies at (200, 150).
        ctx.View.FOffset = Pt(float(200.0 - c.cx), float(150.0 - c.cy));
        // Emptied for each turn, so that the checks below see the requests of this paint alone.
        asked.clear();
        const QImage img = paint(400, 300);
        // Gives 3: half of 8.47 cut to 4, less one. The probes at 197 and 203 stay within the
        // square, which runs from about 195.8 to 204.2.
        const int r = int(k / 2.0) - 1;  // within the pixel's square
        for (const QPoint& p : {QPoint(200, 150), QPoint(200 - r, 150 - r), QPoint(200 + r, 150 + r)})
            EXPECT_TRUE(isRed(img.pixelColor(p))) << c.rotation << " red at " << p.x() << "," << p.y();
        // Gives 6, which puts the probes about two pixels past the square. Blended pixels there
        // would show that the picture was smoothed.
        const int out = int(k / 2.0) + 2;  // just past it
        for (const QPoint& p : {QPoint(200 - out, 150), QPoint(200 + out, 150), QPoint(200, 150 + out)})
            EXPECT_TRUE(isBlue(img.pixelColor(p))) << c.rotation << " blue at " << p.x() << "," << p.y();
        // What was asked for is the part in view (400 x 300 screen pixels),
        // at the picture's own resolution.
        ASSERT_FALSE(asked.empty()) << c.rotation;
        for (const TAsked& a : asked) {
            EXPECT_EQ(a.scale, 1.0);
            // 400 / 8.47 is 47 picture pixels, with 2 more for those cut by the edges of the view.
            // Asking for the whole picture would give 6500.
            EXPECT_LE(std::max(a.part.width(), a.part.height()), int(400.0 / k) + 2) << c.rotation;
        }
    }
}

TEST(LeatherPieces, ThePiecesInViewOfEveryRepeatTheyMeet)
{
    const TViewTransform view = viewAt(10.0f);
    // 3000 x 3000 pixels at 300 dpi: 254 mm, 2540 px a repeat at 10 px/mm.
    const QSize full(3000, 3000);
    EXPECT_TRUE(leatherDrawnInParts(full, 300.0, Pt(1, 1), 0.0f, view));
    EXPECT_FALSE(leatherDrawnInParts(full, 300.0, Pt(1, 1), 0.0f, viewAt(5.0f)));  // 1270 px: a tile
    // The box from 0; the view over the corner where four repeats meet.
    const QRectF box(0, 0, 10000, 10000);
    // The repeats meet at (2540, 2540), so this view from 2440 to 2640 shows 100 px of each of the
    // four.
    const std::vector<TLeatherPiece> pieces =
        leatherPieces(full, 300.0, Pt(1, 1), 0.0f, view, box, QRectF(2440, 2440, 200, 200));
    ASSERT_EQ(pieces.size(), 4u);
    const double k = 2540.0 / 3000.0;
    for (const TLeatherPiece& p : pieces) {
        // The scale is screen pixels to a picture pixel, 2540 / 3000 = 0.847, the same for each
        // piece, or their edges would not meet.
        EXPECT_NEAR(p.Scale, k, 1e-9);
        // Each piece is the corner of the picture that shows: 100 screen
        // pixels, 118 picture pixels or so, within the picture.
        EXPECT_LE(p.Part.width(), int(100 / k) + 2);
        EXPECT_LE(p.Part.height(), int(100 / k) + 2);
        // A part must not reach over the picture's edge; what lies beyond belongs to the next
        // repeat and its own piece.
        EXPECT_TRUE(QRect(QPoint(0, 0), full).contains(p.Part));
    }
    // The first piece is the upper left repeat, of which the view shows the bottom right corner.
    // The last is the lower right repeat, seen from its top left corner.
    EXPECT_EQ(pieces[0].Part.topLeft(), QPoint(3000 - pieces[0].Part.width(), 3000 - pieces[0].Part.height()));
    EXPECT_EQ(pieces[3].Part.topLeft(), QPoint(0, 0));
    // Out of view: nothing; a view over hundreds of thin repeats: too many.
    EXPECT_TRUE(leatherPieces(full, 300.0, Pt(1, 1), 0.0f, view, box, QRectF(20000, 0, 10, 10)).empty());
    // An empty result has two meanings, nothing in view or too many repeats, and this flag tells
    // them apart. At a height scale of 0.01 a repeat is 25.4 px high, so 5000 px cross nearly 200
    // of them.
    bool tooMany = false;
    EXPECT_TRUE(leatherPieces(full, 300.0, Pt(1, 0.01f), 0.0f, view, box, QRectF(0, 0, 1000, 5000), &tooMany).empty());
    EXPECT_TRUE(tooMany);
}
