/*
 * Works out the geometry of a print job as plain functions that keep no state between calls. The
 * factor from printCalibrationScale sets the size of a page area in pageAreaSize; printPageRect
 * puts that size at a page's offset, and placeTiles and nextPageOffset step from page to page by
 * it. sheetViewTransform then maps the page's corner to device dots and has to get the same setup
 * and factor as printPageRect, or the sheet shows a different area than the rectangle. Sums run in
 * double and are narrowed to float for the result.
 */
#include "files/print_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Infinity falls back to 100 as well, so the division in printCalibrationScale gets a finite
// divisor above zero.
double usableCalibration(float c)
{
    return (std::isfinite(c) && c > 0.0f) ? double(c) : 100.0;
}

// The fallback 1 means no correction. pageAreaSize and sheetViewTransform both divide by this
// value, so a bad factor leaves them in agreement.
double usableRatio(float r)
{
    return (std::isfinite(r) && r > 0.0f) ? double(r) : 1.0;
}

}  // namespace

float TPageSetup::printableWidth() const
{
    // Margins wider than the paper give 0, not a negative width. The default setup gives 297 - 15
    // - 15 = 267.
    return std::max(0.0f, PageWidth - float(MarginLeft) - float(MarginRight));
}

float TPageSetup::printableHeight() const
{
    return std::max(0.0f, PageHeight - float(MarginTop) - float(MarginBottom));
}

TPointF printCalibrationScale(double sheetWidth, double sheetHeight, TPointF calibration)
{
    const double cx = 100.0 / usableCalibration(calibration.x);
    const double cy = 100.0 / usableCalibration(calibration.y);
    // A square sheet takes the swapped branch, like a landscape one.
    if (sheetWidth < sheetHeight)
        return TPointF(cx, cy);
    return TPointF(cy, cx);
}

TPointF pageAreaSize(const TPageSetup& setup, TPointF calibrationRatio)
{
    // A printable width of 267 mm with a factor of 1.02 holds about 261.8 mm of drawing.
    return TPointF(double(setup.printableWidth()) / usableRatio(calibrationRatio.x),
                   double(setup.printableHeight()) / usableRatio(calibrationRatio.y));
}

TRectF printPageRect(TPointF boundaryTopLeft, TPointF offset, const TPageSetup& setup, TPointF calibrationRatio)
{
    const TPointF size = pageAreaSize(setup, calibrationRatio);
    const double l = double(boundaryTopLeft.x) + offset.x;
    const double t = double(boundaryTopLeft.y) + offset.y;
    return TRectF(float(l), float(t), float(l + size.x), float(t + size.y));
}

TTileCell tileColRow(int index, int tilesPerRow)
{
    // Cells fill row by row: index 5 with 3 per row is column 2, row 1. The index must not be
    // negative, because % would keep its sign.
    const int n = std::max(1, tilesPerRow);
    return TTileCell{index % n, index / n};
}

bool placeTiles(std::vector<TPointF>& offsets, TPointF areaSize, float overlap, int tilesPerRow)
{
    if (offsets.empty())
        return false;
    const TPointF first = offsets.front();
    // An area of 267 x 180 with an overlap of 10 steps by 257 and 170, so page 4 at 3 per row lies
    // (257, 170) from page 0.
    const double stepX = double(areaSize.x) - overlap;
    const double stepY = double(areaSize.y) - overlap;
    bool moved = false;
    for (size_t k = 1; k < offsets.size(); ++k) {
        const TTileCell cell = tileColRow(int(k), tilesPerRow);
        const TPointF p(double(first.x) + cell.Col * stepX, double(first.y) + cell.Row * stepY);
        if (!p.exactlyEquals(offsets[k])) {
            offsets[k] = p;
            moved = true;
        }
    }
    return moved;
}

TPointF nextPageOffset(const std::vector<TPointF>& offsets, TPointF areaSize, const TRectF& boundary)
{
    if (offsets.empty())
        return TPointF(0.0f, 0.0f);
    TPointF p(double(offsets.back().x) + areaSize.x, offsets.back().y);
    // Offsets count from the boundary's corner, hence the added Left. With Left 0, Right 500 and
    // an area 267 wide, the page after offset 0 goes to 267; the next would start at 534 and
    // wraps.
    if (double(boundary.Left) + p.x > boundary.Right)
        p = TPointF(offsets.front().x, double(p.y) + areaSize.y);
    return p;
}

int nextRulerPosition(const std::vector<int>& positions, int page)
{
    if (page < 0 || page >= int(positions.size()))
        return 0;
    const int next = positions[size_t(page)] + 1;
    if (next == 4) {
        // Going from 3 to 4 needs another page that still shows rulers: {3, 1} gives 4 for page 0,
        // {3, 4} gives 0.
        for (int i = 0; i < int(positions.size()); ++i)
            if (i != page && positions[size_t(i)] < 4)
                return 4;
        return 0;
    }
    return next > 4 ? 0 : next;
}

bool keepOneRuler(std::vector<int>& positions)
{
    if (positions.empty())
        return false;
    for (int p : positions)
        if (p < 4)
            return false;
    // Every position is 4 or more here, so this is a real change.
    positions.back() = 0;
    return true;
}

int pageAtPoint(const std::vector<TRectF>& pageRects, TPointF point)
{
    // Searched from the back, so that the later page wins where tiles overlap.
    for (int i = int(pageRects.size()) - 1; i >= 0; --i) {
        const TRectF& r = pageRects[size_t(i)];
        const double dx = double(point.x) - r.Left;
        const double dy = double(point.y) - r.Top;
        if (dx >= 0.0 && dx < r.Width() && dy >= 0.0 && dy < r.Height())
            return i;
    }
    return -1;
}

std::vector<TLineMM> cutMarkLines(const TRectF& page, float overlap)
{
    // Neighbouring tiles mark the same line of the drawing. With an overlap of 10 and R at 267 the
    // right mark is at 262; the next tile starts at 257 and has its left mark at 257 + 5 = 262.
    const double h = double(overlap) / 2.0;
    const double e = std::clamp(double(overlap), 8.0, 16.0);
    const double L = page.Left, T = page.Top, R = page.Right, B = page.Bottom;
    auto line = [](double x1, double y1, double x2, double y2) {
        return TLineMM{TPointF(x1, y1), TPointF(x2, y2)};
    };
    return {
        line(L - e, T + h, L + e, T + h), line(R - e, T + h, R + e, T + h),
        line(L - e, B - h, L + e, B - h), line(R - e, B - h, R + e, B - h),
        line(L + h, T - e, L + h, T + e), line(L + h, B - e, L + h, B + e),
        line(R - h, T - e, R - h, T + e), line(R - h, B - e, R - h, B + e),
    };
}

std::vector<TLineMM> rulerLines(const TRectF& page, int position, bool inside)
{
    if (position < 0 || position >= 4)
        return {};
    // The gap exceeds the longest tick (4 mm), so outside rulers stay clear of the page rectangle
    // though their ticks point towards it.
    const double gap = inside ? 0.0 : 5.0;
    const double l = double(page.Left) - gap, t = double(page.Top) - gap;
    const double r = double(page.Right) + gap, b = double(page.Bottom) + gap;
    // These values are position 0, which the switch leaves to its default. dx and dy point from
    // the corner into the page.
    double cx = r, cy = b, dx = -1, dy = -1;
    switch (position) {
    case 1: cx = l; cy = b; dx = 1; dy = -1; break;
    case 2: cx = l; cy = t; dx = 1; dy = 1; break;
    case 3: cx = r; cy = t; dx = -1; dy = 1; break;
    default: break;
    }
    std::vector<TLineMM> lines;
    // Two rulers of one base line and eleven ticks each.
    lines.reserve(24);
    lines.push_back({TPointF(cx, cy), TPointF(cx + dx * 100.0, cy)});
    for (int k = 0; k <= 10; ++k) {
        const double len = (k % 5 == 0) ? 4.0 : 2.0;
        const double x = cx + dx * 10.0 * k;
        lines.push_back({TPointF(x, cy), TPointF(x, cy + dy * len)});
    }
    lines.push_back({TPointF(cx, cy), TPointF(cx, cy + dy * 100.0)});
    for (int k = 0; k <= 10; ++k) {
        const double len = (k % 5 == 0) ? 4.0 : 2.0;
        const double y = cy + dy * 10.0 * k;
        lines.push_back({TPointF(cx, y), TPointF(cx + dx * len, y)});
    }
    return lines;
}

std::vector<TRectF> marginStrips(int width, int height, TPointF pixelsPerMM, const TPageSetup& setup)
{
    // The strips are placed in millimetres of paper: a sheet's side is seldom
    // a whole number of device pixels (A4 at 300 dpi is 2,480.3 across), and a
    // far strip measured from the pixel count would start short of the page
    // edge, leaving a gap at a seam of tiles printed without overlap. Each
    // strip still reaches the device's edge, whichever is further.
    const double ppx = double(pixelsPerMM.x), ppy = double(pixelsPerMM.y);
    const double w = std::max(double(width), double(setup.PageWidth) * ppx);
    const double h = std::max(double(height), double(setup.PageHeight) * ppy);
    const double top = setup.MarginTop * ppy;
    const double bottom = (double(setup.PageHeight) - setup.MarginBottom) * ppy;
    const double left = setup.MarginLeft * ppx;
    const double right = (double(setup.PageWidth) - setup.MarginRight) * ppx;
    // The strips overlap at the sheet's corners: top and bottom run the full width, left and right
    // the full height.
    return {
        TRectF(0.0f, 0.0f, float(w), float(top)),
        TRectF(0.0f, float(bottom), float(w), float(h)),
        TRectF(0.0f, 0.0f, float(left), float(h)),
        TRectF(float(right), 0.0f, float(w), float(h)),
    };
}

TViewTransform sheetViewTransform(TPointF dotsPerInch, TPointF calibrationRatio, TPointF pageTopLeft,
                                  const TPageSetup& setup)
{
    // The margins are millimetres of paper; on the drawing they are divided by
    // the factor, so that the printable area shows exactly the page rectangle.
    const double rx = usableRatio(calibrationRatio.x), ry = usableRatio(calibrationRatio.y);
    const double sx = double(dotsPerInch.x) / 25.4 * rx;
    const double sy = double(dotsPerInch.y) / 25.4 * ry;
    // The drawing point that falls on the paper's corner. Scaling cancels the factor again: a 15
    // mm margin at 300 dpi is 177.2 dots whatever rx is.
    const double ox = double(pageTopLeft.x) - setup.MarginLeft / rx;
    const double oy = double(pageTopLeft.y) - setup.MarginTop / ry;
    TViewTransform v;
    v.FScale = TPointF(sx, sy);
    v.FOffset = TPointF(-ox * sx, -oy * sy);
    return v;
}

float previewScale(const TRectF& boundary, const TPageSetup& setup, double boxWidth, double boxHeight)
{
    // The negated comparisons also turn away a NaN, which a plain <= 0 would let through.
    if (!(boxWidth > 0.0) || !(boxHeight > 0.0))
        return 0.0f;
    const double wm = std::max(double(boundary.Width()), double(setup.PageWidth));
    const double hm = std::max(double(boundary.Height()), double(setup.PageHeight));
    if (!(wm > 0.0) || !(hm > 0.0) || !std::isfinite(wm) || !std::isfinite(hm))
        return 0.0f;
    // The tighter axis decides: 297 x 210 mm in a box of 594 x 210 needs 0.5 and 1 mm per pixel,
    // so the scale is 1.
    const double mmPerPixel = std::max(wm / boxWidth, hm / boxHeight);
    return float(1.0 / mmPerPixel);
}

TRectF printBoundary(const TRectF& shapesBox)
{
    // Shapes of 100 x 60 mm give 115 x 75, and a page at offset (0, 0) starts 5 mm left of and
    // above them.
    return TRectF(shapesBox.Left - 5.0f, shapesBox.Top - 5.0f, shapesBox.Right + 10.0f, shapesBox.Bottom + 10.0f);
}
