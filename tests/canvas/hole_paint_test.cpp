// Holes are the bulk of a large pattern's paint, so two of their steps take
// shortcuts that must not change a pixel: an outline of straight lines goes
// to the painter as its points (no painter path per hole), and a centre dot
// under a fully opaque outline comes from a picture with its opacity drawn
// into it (the painter's opacity stays put). Each shortcut is compared with
// the long way, pixel for pixel, for holes of every rotation, selected and
// not, on the active layer and another, under the thread simulation, on both
// backgrounds and at zooms from a pixel-sized hole to a thick-penned one.
#include "../../bench/bench_document.h"

#include "plain_paint.h"

#include "canvas/draw_helpers.h"
#include "canvas/shape_painter.h"
#include "canvas/view_transform.h"
#include "model/path_data.h"
#include "model/pricking_iron.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// Fit to view, then zoomed about the middle of the view, or about the shape
// `about` when given (a close view of one hole).
TViewTransform viewOf(const TShapeList& doc, double zoom, const THW_Path* about = nullptr)
{
    TViewTransform v;
    v.zoomToFit(false, THWState::calcBoundaryOfPaths(doc.shapes()), float(kW), float(kH));
    const TPointF at = about ? v.realToScreenPt(about->StoredCenter()) : TPointF(kW / 2.0f, kH / 2.0f);
    if (zoom != 1.0)
        v.zoomAbout(at, zoom, 0.0f, 1e9f);
    if (about) {
        // The hole in the middle of the view.
        const TPointF c = v.realToScreenPt(about->StoredCenter());
        v.FOffset = v.FOffset + TPointF(kW / 2.0f - c.x, kH / 2.0f - c.y);
    }
    return v;
}

struct TSettings {
    bool blackBackground = true;
    bool simulation = false;
    int activeLayer = 0;
};

QImage paintWith(TShapeList& doc, const TViewTransform& view, const TSettings& s, int width = kW, int height = kH)
{
    TPlainPaint plain;
    plain.options.setShowStitchPattern(s.simulation);
    TPaintContext c = plain.context(doc, view);
    c.FIsBlackBackgroundMode = s.blackBackground;
    c.FActiveLayer = s.activeLayer;
    return TPlainPaint::paint(c, width, height);
}

// Holes of 40 rotations, every fifth selected, half on a second layer.
struct THoleFixture {
    THWState st;
    TPrickingIron iron;

    THoleFixture()
    {
        TShapeList& doc = st.PathList();
        doc.addLayer(1, QStringLiteral("second"), true);
        for (int i = 0; i < 40; ++i) {
            auto h = st.createPath(36);
            h->createStichPath(TPointF(3.7f * float(i % 8) + 0.13f * float(i), 4.1f * float(i / 8) + 0.07f * float(i)),
                               false, &iron, 9.0f * float(i), 0.0f);
            h->setSelected(i % 5 == 0);
            doc.add(std::move(h), i % 2);
        }
    }
    TShapeList& doc() { return st.PathList(); }
};

int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

int inkedPixels(const QImage& a, QRgb background)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != background ? 1 : 0;
    return n;
}

// Paints each case with a shortcut on and off and expects the same pixels.
void expectShortcutChangesNoPixel(TShapeList& doc, const std::function<void(bool)>& shortcut,
                                  const std::vector<std::pair<double, const THW_Path*>>& zooms)
{
    const std::vector<std::pair<std::string, TSettings>> cases = {
        {"black background, layer 0 active", {true, false, 0}},
        {"white background, layer 1 active", {false, false, 1}},
        {"thread simulation", {true, true, 0}},
    };
    for (const auto& [name, settings] : cases)
        for (const auto& [zoom, about] : zooms) {
            const TViewTransform v = viewOf(doc, zoom, about);
            shortcut(false);
            const QImage longWay = paintWith(doc, v, settings);
            shortcut(true);
            const QImage shortWay = paintWith(doc, v, settings);
            const QRgb bg = settings.blackBackground ? qRgb(0, 0, 0) : longWay.pixel(0, 0);
            ASSERT_GT(inkedPixels(longWay, bg), 200) << name << ", zoom " << zoom;
            EXPECT_EQ(differingPixels(longWay, shortWay), 0) << name << ", zoom " << zoom;
        }
}

TEST(HoleOutlines, PointListsPaintThePixelsOfPainterPaths)
{
    THoleFixture f;
    // From holes of a few pixels to one hole hundreds of pixels long (the
    // bench drawing below has the hairline pens of fit-to-view).
    const THW_Path* hole = f.doc().shapes()[17];
    expectShortcutChangesNoPixel(f.doc(), setHoleOutlinePolylines,
                                 {{1.0, nullptr}, {3.0, nullptr}, {10.0, nullptr}, {10.0, hole}, {25.0, hole}});
    setHoleOutlinePolylines(true);
}

TEST(HoleOutlines, TheBenchDrawingPaintsAlikeBothWays)
{
    auto bd = buildBenchDocument(60, 4);
    expectShortcutChangesNoPixel(bd->doc(), setHoleOutlinePolylines, {{1.0, nullptr}, {10.0, nullptr}});
    setHoleOutlinePolylines(true);
}

TEST(HoleDotStamps, OpacityDrawnIntoThePictureBlendsAsThePainterOpacityDoes)
{
    THoleFixture f;
    expectShortcutChangesNoPixel(f.doc(), setBakedHoleDotOpacity,
                                 {{1.0, nullptr}, {3.0, nullptr}, {10.0, nullptr}, {10.0, f.doc().shapes()[17]}});
    setBakedHoleDotOpacity(true);
}

// The dot pictures are kept from paint to paint: a dot painted from a picture
// an earlier paint made (of another zoom, colour, background, layer or
// simulation) looks as one painted from a picture made afresh, also once more
// sets were used than are kept.
TEST(HoleDotStamps, PicturesKeptFromEarlierPaintsPaintAsFreshOnes)
{
    THoleFixture f;
    const THW_Path* hole = f.doc().shapes()[17];
    // The holes in their own palette entry's colour, or all in another.
    auto colourHoles = [&](int entry) {
        for (THW_Path* p : f.doc().shapes())
            p->setPalletIndex(entry);
    };
    const std::vector<std::pair<std::string, TSettings>> settings = {
        {"black background, layer 0 active", {true, false, 0}},
        {"white background, layer 1 active", {false, false, 1}},
        {"thread simulation", {true, true, 0}},
    };
    // Eight zooms, each its own dot radius: with the settings and the two
    // colours, more sets of pictures than are kept.
    std::vector<std::pair<double, const THW_Path*>> zooms;
    for (int k = 0; k < 8; ++k)
        zooms.push_back({1.0 + 1.25 * k, k % 3 == 2 ? hole : nullptr});
    struct TCase {
        std::string name;
        int entry;
        TViewTransform view;
        TSettings settings;
        QImage fresh;
    };
    std::vector<TCase> cases;
    for (const int entry : {36, 7})
        for (const auto& [name, s] : settings)
            for (const auto& [zoom, about] : zooms) {
                colourHoles(entry);
                forgetHoleDotStamps();
                const TViewTransform v = viewOf(f.doc(), zoom, about);
                cases.push_back({name + ", entry " + std::to_string(entry) + ", zoom " + std::to_string(zoom), entry,
                                 v, s, paintWith(f.doc(), v, s)});
                ASSERT_GT(keptHoleDotStampSets(), 0) << cases.back().name;
            }
    // Painted again in other orders, from whatever pictures are kept.
    forgetHoleDotStamps();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < cases.size(); ++k) {
            // Backwards, then the two colours interleaved.
            const TCase& c = pass == 0 ? cases[cases.size() - 1 - k]
                                       : cases[(k % 2) * (cases.size() / 2) + k / 2];
            colourHoles(c.entry);
            const QImage kept = paintWith(f.doc(), c.view, c.settings);
            EXPECT_EQ(differingPixels(c.fresh, kept), 0) << c.name << ", pass " << pass;
        }
    EXPECT_LE(keptHoleDotStampSets(), 16);
    forgetHoleDotStamps();
}

// The point list maps the points exactly as the painter path does, drops a
// line to the point it stands on as the path does, and refuses every outline
// that is not one move followed by lines.
TEST(HoleOutlines, PointListHoldsThePainterPathsPoints)
{
    TViewTransform view;
    view.zoomAbout(TPointF(0.0f, 0.0f), 3.7, 0.0f, 1e9f);
    view.FOffset = TPointF(12.25f, -3.5f);
    QPointF pts[kHolePolylinePoints];

    TPathData lines;
    lines.MoveTo(TPointF(1.1f, 2.3f));
    lines.LineTo(TPointF(4.7f, 2.3f));
    lines.LineTo(TPointF(4.7f, 2.3f));  // stands still
    lines.LineTo(TPointF(4.7f, 5.9f));
    lines.LineTo(TPointF(1.1f, 2.3f));
    const int n = screenPolyline(lines, view, view.FOffset, pts, kHolePolylinePoints);
    const QPainterPath path = screenPainterPath(lines, view, view.FOffset);
    ASSERT_EQ(n, path.elementCount());
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(pts[i].x(), path.elementAt(i).x) << i;
        EXPECT_EQ(pts[i].y(), path.elementAt(i).y) << i;
    }

    TPathData closed = lines;
    closed.ClosePath();
    EXPECT_EQ(screenPolyline(closed, view, view.FOffset, pts, kHolePolylinePoints), 0);
    TPathData curved;
    curved.MoveTo(TPointF(0.0f, 0.0f));
    curved.CurveTo(TPointF(1.0f, 0.0f), TPointF(2.0f, 1.0f), TPointF(2.0f, 2.0f));
    EXPECT_EQ(screenPolyline(curved, view, view.FOffset, pts, kHolePolylinePoints), 0);
    TPathData twoParts = lines;
    twoParts.MoveTo(TPointF(9.0f, 9.0f));
    twoParts.LineTo(TPointF(10.0f, 9.0f));
    EXPECT_EQ(screenPolyline(twoParts, view, view.FOffset, pts, kHolePolylinePoints), 0);
    TPathData tooLong;
    tooLong.MoveTo(TPointF(0.0f, 0.0f));
    for (int i = 1; i <= kHolePolylinePoints; ++i)
        tooLong.LineTo(TPointF(float(i), float(i % 2)));
    EXPECT_EQ(screenPolyline(tooLong, view, view.FOffset, pts, kHolePolylinePoints), 0);
    TPathData far;
    far.MoveTo(TPointF(0.0f, 0.0f));
    far.LineTo(TPointF(1e30f, 0.0f));
    EXPECT_EQ(screenPolyline(far, view, view.FOffset, pts, kHolePolylinePoints), 0);
    EXPECT_EQ(screenPolyline(TPathData(), view, view.FOffset, pts, kHolePolylinePoints), 0);
}

}  // namespace
