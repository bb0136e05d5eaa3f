#pragma once
// Paints the thread of the hole chains: each stitch as a line between the two
// holes' thread points, in its hole's thread colour, with an arrow head at
// its far end while holes are being linked by hand.
#include "model/hole_chains.h"

#include <vector>

class TCanvas;
class TShapeList;
class TViewTransform;

// `thickness` in pixels, `opacity` 0..1.
void paintStitches(TCanvas& canvas, const TViewTransform& view, const std::vector<TStitchLine>& stitches,
                   float thickness, float opacity);

// The chains of the document as the settings show them.
void drawStitchSimulation(TCanvas& canvas, const TViewTransform& view, const TShapeList& doc,
                          const TStitchPaintSettings& settings, float thickness, float opacity);
