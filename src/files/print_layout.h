#pragma once
// Page layout of printing, free of any window: the paper and its margins, the
// calibration factor, where each page lies over the drawing, tiles, the check
// rulers and cut marks as lines in millimetres, the blank margin strips and
// the transform that puts one page of the drawing on one sheet at true scale.
//
// Page offsets are millimetres from the top-left corner of the drawing's
// bounds (the boundary the print job computes), so that a page stays on the
// same part of the pattern whatever size the preview has.
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <vector>

// Paper size and margins of the page setup.
struct TPageSetup {
    float PageWidth = 297.0f;   // mm
    float PageHeight = 210.0f;  // mm
    // Whole millimetres.
    int MarginLeft = 15;
    int MarginTop = 15;
    int MarginRight = 15;
    int MarginBottom = 15;

    bool landscape() const { return PageWidth > PageHeight; }
    // The paper less the margins (mm, never below 0).
    float printableWidth() const;
    float printableHeight() const;
};

// A straight line in drawing millimetres.
struct TLineMM {
    TPointF A;
    TPointF B;
};

// The calibration factor of a sheet: (100 / CalibrationX, 100 / CalibrationY)
// on a portrait sheet (narrower than high), swapped on a landscape sheet,
// whose long side carries the drawing's x axis. A calibration of 0 or below,
// or not a number, counts as 100.
TPointF printCalibrationScale(double sheetWidth, double sheetHeight, TPointF calibration);

// The drawing (mm) that the calibrated printer puts on a page's printable
// area: the printable size divided by the factor.
TPointF pageAreaSize(const TPageSetup& setup, TPointF calibrationRatio);

// The page rectangle in drawing millimetres: from the boundary's corner plus
// the page offset, one page area wide and high.
TRectF printPageRect(TPointF boundaryTopLeft, TPointF offset, const TPageSetup& setup, TPointF calibrationRatio);

// ---- tiles and pages ------------------------------------------------------------

// Column and row of a tile; `tilesPerRow` below 1 counts as 1.
struct TTileCell {
    int Col = 0;
    int Row = 0;
};
TTileCell tileColRow(int index, int tilesPerRow);

// Places pages 1 ... n - 1 as a grid of tiles after page 0: each step is one
// page area less the overlap (mm). Returns true when some offset moved.
bool placeTiles(std::vector<TPointF>& offsets, TPointF areaSize, float overlap, int tilesPerRow);

// The offset of a page added after the last: one area to the right; when its
// left edge would lie right of the boundary's right edge, a new row starts at
// page 0's x, one area below.
TPointF nextPageOffset(const std::vector<TPointF>& offsets, TPointF areaSize, const TRectF& boundary);

// The ruler position after a click on page `page`: 0, 1, 2, 3, 4 (none), 0 ...
// "None" is skipped while no other page has rulers; 5 or more becomes 0.
int nextRulerPosition(const std::vector<int>& positions, int page);

// After pages were removed: when no page has rulers left, the last gets 0.
// Returns true when a position changed.
bool keepOneRuler(std::vector<int>& positions);

// The last page whose rectangle holds the point (the page drawn on top),
// -1 for none. Rectangles are half open: left and top edges belong to it.
int pageAtPoint(const std::vector<TRectF>& pageRects, TPointF point);

// ---- marks on the sheet ----------------------------------------------------------------

// The eight red cut marks of a page (rectangle in mm) for a tile overlap in
// mm: they cross each edge half the overlap inside it and reach the overlap,
// kept between 8 and 16 mm, to both sides.
std::vector<TLineMM> cutMarkLines(const TRectF& page, float overlap);

// The two 100 mm check rulers of a page with eleven ticks each (4 mm at 0, 50
// and 100, 2 mm between): corner and directions by position (0 bottom-right,
// 1 bottom-left, 2 top-left, 3 top-right; 4 or more: none). They lie 5 mm
// outside the page rectangle, or on its corners when `inside`.
std::vector<TLineMM> rulerLines(const TRectF& page, int position, bool inside);

// The four margin strips of a sheet of `width` x `height` device pixels at
// `pixelsPerMM` paper pixels per millimetre (top, bottom, left, right). Their
// inner edges are the setup's margins in millimetres of its paper; they reach
// the device's edges.
std::vector<TRectF> marginStrips(int width, int height, TPointF pixelsPerMM, const TPageSetup& setup);

// The transform of one sheet: `dotsPerInch` of the device times the
// calibration factor, and the page's corner (mm) at the printable area's
// corner, one margin in from the paper's corner (device 0, 0).
TViewTransform sheetViewTransform(TPointF dotsPerInch, TPointF calibrationRatio, TPointF pageTopLeft,
                                  const TPageSetup& setup);

// ---- the preview's scale ------------------------------------------------------------------

// Pixels per millimetre that fit the larger of the boundary and the paper in a
// box of the given size; 0 when the box or both sizes are empty.
float previewScale(const TRectF& boundary, const TPageSetup& setup, double boxWidth, double boxHeight);

// The print job's boundary: the box of the shapes with left and top moved
// 5 mm out and right and bottom 10 mm out.
TRectF printBoundary(const TRectF& shapesBox);
