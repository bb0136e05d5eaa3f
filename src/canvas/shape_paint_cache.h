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
// While a drag only moves the selected shapes (a run of TSelectionMoveLog)
// and they lie above every unchanged shape in paint order, they are painted
// once into a picture of their own, transparent and wider than the area by
// a margin, and each frame lays it down on the first picture where the
// shapes are now, at the nearest whole device pixel: it gives the pixels a
// paint of them there gives (a move by a fraction of a pixel, a snap, shows
// them up to half a pixel off until they are painted again: the drop paints
// them in place). Beyond the margin, or after any other change, it is
// painted again. When every group with a selected member moves whole, it
// holds their frames too. A dotted outline that crosses the edge of the area
// may show its dots shifted along it, as it is cut at the picture's edge
// rather than the area's.
//
// The list of shapes in view is kept too: a frame reads only the change
// marks (and the few values they leave out) of the unchanged shapes in view,
// and while those, the scene and the view are as before it takes the list
// and the pictures as they are, testing again only the changing shapes.
//
// The pictures are dropped by themselves on any change they could show: the view or
// the size of the area, the scheme, the palette, the layers, the options the
// paint reads, the display switches, any shape in it changed, restyled,
// selected, added, taken out or reordered. Printing and the print preview
// never use it; neither does a paint with backdrops or tiled page frames
// (pictures the paint cannot fingerprint).
#include "canvas/kept_memory.h"
#include "model/hw_types.h"
#include "model/populated_memory.h"

#include <QImage>
#include <cstdint>
#include <vector>

class TCanvas;
class THW_Path;
struct TPaintContext;

class TShapePaintCache {
public:
    // A new cache takes the memory of the lists a cache let go of last on
    // this thread, and gives its own back when it goes: each drag or
    // floating paste has a cache of its own, and on a large drawing its
    // lists are megabytes, fresh pages on every gesture otherwise.
    TShapePaintCache();
    ~TShapePaintCache();
    TShapePaintCache(const TShapePaintCache&) = delete;
    TShapePaintCache& operator=(const TShapePaintCache&) = delete;

    // Frees the pictures and their memory; the next paint builds them again.
    void drop();
    bool holdsPicture() const { return !FImage.isNull(); }
    // Whether the picture of the unchanged shapes above the moving ones is kept.
    bool holdsPictureAbove() const { return !FAbove.isNull(); }
    // Whether the last paint took its list of shapes from the one kept
    // (nothing it depends on had changed) rather than reading them anew.
    bool lastPaintKeptShapeList() const { return FPlanLastHeld; }
    // How many pictures of the unchanged shapes were painted so far.
    uint64_t picturesPainted() const { return FGeneration; }
    // Whether the picture of the moving shapes is kept, and whether the last
    // paint laid it down rather than painting those shapes.
    bool holdsMovingPicture() const { return !FMoving.isNull(); }
    bool lastPaintMovedPicture() const { return FMovingLastUsed; }

private:
    friend struct TShapePaintCacheAccess;
    // Lets go of the pictures, keeping the plan of the shapes in view and
    // their memory for the next ones (fresh pages are slow to touch on a
    // busy machine, and a picture the size of the area is thousands of them).
    void dropPictures();
    // Takes the memory the last cache kept for the lists, or keeps theirs.
    void passListMemory(TKeptMemoryWay how);

    QImage FImage;
    uint64_t FKey = 0;
    // The shapes in the picture, in paint order.
    std::vector<THW_Path*> FShapes;
    // The same, sorted by address (asked whether a changed shape is among them).
    std::vector<const THW_Path*> FShapeSet;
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
    std::vector<const THW_Path*> FAboveSet;
    uint64_t FAboveLogSeen = 0;
    // The picture of the moving shapes, what it was painted under (the scene
    // and the interaction, the run and its offset then) and the canvas's
    // stroke and fill after them; its margin in device pixels.
    QImage FMoving;
    uint64_t FMovingKey = 0;
    uint64_t FMovingRun = 0;
    TPointF FMovingOffset;
    TAlphaColor FMovingStrokeColor = 0, FMovingFillColor = 0;
    float FMovingThickness = 0.0f;
    TStrokeDash FMovingDash = TStrokeDash::Solid;
    float FMovingFontSize = 0.0f;
    bool FMovingLastUsed = false;
    // Whether it holds the frames of the groups with a selected member.
    bool FMovingFrames = false;
    // Where a frame paints the pixels the moving shapes reach.
    QImage FSpare;
    // The memory of the pictures let go of last, painted over by the next
    // ones of the same size and format (at most one of each: bounded by the
    // size of the area).
    QImage FFreeImage, FFreeAbove;

    // The shapes in view in paint order as last planned: those the
    // interaction leaves unchanged that are painted, and the changing ones
    // (tested again on every frame); the fingerprint of the scene, the view
    // and the unchanged shapes it was planned for, and a count of plans made.
    // A shape and whether it changes, in one word (a shape's address is
    // even): the plan of a large drawing is megabytes of fresh memory.
    struct TPlanned {
        TPlanned(THW_Path* shape, bool changing) : Bits(reinterpret_cast<std::uintptr_t>(shape) | (changing ? 1u : 0u)) {}
        THW_Path* shape() const { return reinterpret_cast<THW_Path*>(Bits & ~std::uintptr_t(1)); }
        bool changing() const { return (Bits & 1u) != 0; }

    private:
        std::uintptr_t Bits;
    };
    // Mapped whole when large (see populated_memory.h): the first plan of a
    // gesture over a large drawing fills megabytes of it.
    std::vector<TPlanned, TPopulatedAllocator<TPlanned>> FPlan;
    uint64_t FPlanKey = 0;
    bool FPlanHeld = false;
    bool FPlanLastHeld = false;
    uint64_t FPlanGeneration = 0;
    // The plans the pictures were last found good under, and the first
    // picture the one above was painted on.
    uint64_t FImagePlan = 0;
    uint64_t FAbovePlan = 0;
    uint64_t FAboveBase = 0;
    // Scratch of a plan, and the memory of the last frame's list of shapes.
    std::vector<int> FPlanNear;
    std::vector<uint8_t> FPlanChanging;
    std::vector<THW_Path*> FFrameShapes;
    // The memory of the moving shapes' picture let go of last.
    QImage FFreeMoving;
};
