#pragma once
// TShapePaintCache: the picture of what does not change while shapes are
// dragged or the cursor hovers with a drawing tool. The paint draws the
// background, grid, page frames and the leading run of shapes (in paint
// order) that the interaction cannot change once into an image; the next
// frames copy that image and paint only the rest on top, so the picture is
// the one a full paint gives, pixel for pixel.
//
// While shapes are dragged, a second picture keeps the unchanged shapes that
// lie above the moving ones in paint order (the first picture with them
// painted on). A frame copies it and paints again only the pixels the moving
// shapes can reach: there the first picture, then every shape from the first
// moving one on that reaches those pixels, in order, painted into a spare
// image of the same size, so each pixel is the one a full paint gives.
//
// The pictures are dropped by themselves on any change they could show: the view or
// the size of the area, the scheme, the palette, the layers, the options the
// paint reads, the display switches, any shape in it changed, restyled,
// selected, added, taken out or reordered. Printing and the print preview
// never use it; neither does a paint with backdrops or tiled page frames
// (pictures the paint cannot fingerprint).
#include "model/hw_types.h"

#include <QImage>
#include <cstdint>
#include <unordered_set>
#include <vector>

class TCanvas;
class THW_Path;
struct TPaintContext;

class TShapePaintCache {
public:
    // Frees the picture; the next paint builds it again.
    void drop();
    bool holdsPicture() const { return !FImage.isNull(); }
    // Whether the picture of the unchanged shapes above the moving ones is kept.
    bool holdsPictureAbove() const { return !FAbove.isNull(); }

private:
    friend struct TShapePaintCacheAccess;

    QImage FImage;
    uint64_t FKey = 0;
    // The shapes in the picture, in paint order.
    std::vector<THW_Path*> FShapes;
    std::unordered_set<const THW_Path*> FShapeSet;
    uint64_t FLogSeen = 0;
    // The canvas's stroke and fill after the picture was painted.
    TAlphaColor FStrokeColor = 0, FFillColor = 0;
    float FThickness = 0.0f;
    TStrokeDash FDash = TStrokeDash::Solid;
    float FFontSize = 0.0f;
    // Counts the pictures made, so that the one above knows its base.
    uint64_t FGeneration = 0;

    // The picture with the unchanged shapes above the moving ones, and those
    // shapes in paint order.
    QImage FAbove;
    uint64_t FAboveKey = 0;
    std::vector<THW_Path*> FAboveShapes;
    std::unordered_set<const THW_Path*> FAboveSet;
    uint64_t FAboveLogSeen = 0;
    // Where a frame paints the pixels the moving shapes reach.
    QImage FSpare;
};
