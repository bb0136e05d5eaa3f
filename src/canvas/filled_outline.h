#pragma once
// Free outlines (shapes of kind OTHER): a closed outline is filled, in its
// palette colour or, when a leather of the catalog is assigned and the leather
// simulation is on, with the leather's picture at true size and turned by the
// shape's catalog rotation, so the user sees the part as it would be cut from
// that hide. The decisions (fill or not, stroke or not, the tile's size, the
// band of a picture without resolution) are plain functions; the painter
// draws what they decide.
#include "canvas/leather_picture.h"
#include "model/hw_types.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <vector>

class QPainterPath;
class TCanvas;
class THW_Path;
class TShapePainter;
class TViewTransform;

// Tiles wider or higher than this many pixels are halved (and drawn scaled
// back up, so the repeat keeps its true size).
constexpr int kMaxLeatherTilePixels = 6000;

struct TOtherShapeFacts {
    bool Closed = false;
    bool FillOn = true;       // chkFillOn
    bool SimulatorOn = true;  // chkSimulatorOn
    bool LeatherFound = false;  // a picture came for the shape's catalog GUID
    bool Selected = false;
    int GroupID = 0;
    bool PrintingOrPreview = false;
    float Opacity = 0.5f;  // the shape's fill opacity
};

struct TOtherShapePlan {
    bool Fill = false;
    bool LeatherFill = false;  // with the picture, else solid
    float FillOpacity = 0.0f;
    bool Stroke = false;
    float StrokeFactor = 1.0f;  // 1.5 for a selected shape
    bool Handles = false;       // corner circles and dotted frame
};
TOtherShapePlan planOtherShape(const TOtherShapeFacts& f);

// The leather tile: the picture at true screen size, turned.
struct TLeatherTile {
    bool Valid = false;
    // The size of the tile bitmap (after the 90/270 swap and the halving).
    int Width = 0;
    int Height = 0;
    // The size one repeat takes on screen (after the swap), pixels.
    double RepeatWidth = 0.0;
    double RepeatHeight = 0.0;
    // 0, 90, 180 or 270: the quarter turns applied; any other rotation turns nothing.
    int Turn = 0;
};
// From the picture's pixel size, its resolution (dots per inch, above 0), the
// shape's catalog scale and rotation and the view. Not valid (solid fill)
// when the size on screen is not a finite number of at least one pixel.
TLeatherTile leatherTileFor(int pictureWidth, int pictureHeight, double dpi, const TPointF& catalogScale,
                            float rotation, const TViewTransform& view);

// A picture without resolution: the band of the picture (from its top-left
// corner) with the proportions of the box, at least one pixel each way.
// Empty for an empty picture.
QRectF leatherCropBand(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight);

// The tile bitmap for a tile: the picture drawn into it, turned. Kept in a
// small cache by (picture, size, turn), so a pan or hover reuses it.
QImage leatherTileImage(const QImage& picture, const TLeatherTile& tile);
// Number of tiles built since start (for tests of the cache).
std::uint64_t leatherTilesBuilt();

// Fills the screen outline with the leather picture (true scale when dpi is
// above 0, else the cropped band stretched over the outline's box). False when
// the picture gives nothing to draw (the caller fills solid).
// `fullSize` is the picture's own size when `picture` was decoded smaller
// (empty: the picture's size).
bool fillWithLeather(TCanvas& canvas, const QPainterPath& screenOutline, const QImage& picture, double dpi,
                     const TPointF& catalogScale, float rotation, const TViewTransform& view,
                     QSize fullSize = QSize());

// The size in pixels a fill shows a picture of `fullSize` at: one repeat at
// true scale (before its turn), or the outline's box for a picture without
// resolution. What the picture needs to be decoded at, no more.
QSize leatherShownSize(const QSize& fullSize, double dpi, const TPointF& catalogScale, float rotation,
                       const TViewTransform& view, const QSizeF& box);

// A repeat wider or higher than this many pixels on screen is drawn from the
// parts of the picture the view shows, each decoded at the resolution it is
// shown at (never above the picture's own), instead of from a tile of the
// whole repeat: a picture far larger than the screen shows its own pixels at
// a high zoom, and what is decoded stays the size of the view.
constexpr int kMaxTiledRepeatPixels = 2048;
// More pieces than this in view (a very thin repeat) are drawn from a tile.
constexpr int kMaxLeatherPieces = 64;

// Whether a picture of `fullSize` at this resolution, scale, turn and zoom is
// drawn in parts.
bool leatherDrawnInParts(const QSize& fullSize, double dpi, const TPointF& catalogScale, float rotation,
                         const TViewTransform& view);

// One piece of a fill drawn in parts: the pixels `Part` of the whole picture,
// taken to the screen by `ToScreen` (from the picture's pixels), asked for at
// `Scale` of their size (the screen pixels a picture pixel takes, at most 1).
struct TLeatherPiece {
    QRect Part;
    double Scale = 1.0;
    // Screen pixels a picture pixel takes (above 1 when magnified).
    double Magnification = 1.0;
    QTransform ToScreen;
};
// The pieces of the picture that the part `visible` (screen pixels) of an
// outline whose box is `box` shows: one for each repeat in view, the repeats
// anchored at the box's top-left corner. Empty when nothing is in view;
// `tooMany` is set (and nothing given) past kMaxLeatherPieces.
std::vector<TLeatherPiece> leatherPieces(const QSize& fullSize, double dpi, const TPointF& catalogScale,
                                         float rotation, const TViewTransform& view, const QRectF& box,
                                         const QRectF& visible, bool* tooMany = nullptr);

// Fills the screen outline with the pieces of the picture in view, each asked
// of `partOf` (the part, the scale; the image and the part it covers back).
// Magnified pieces show the picture's pixels as they are (no smoothing). False
// when a piece cannot be had or there are too many (the caller fills another way).
bool fillWithLeatherParts(TCanvas& canvas, const QPainterPath& screenOutline, const QSize& fullSize, double dpi,
                          const TPointF& catalogScale, float rotation, const TViewTransform& view,
                          const std::function<bool(const QRect& part, double scale, TLeatherPicture& out)>& partOf);

// The painter of a free outline, given its screen copy: fill, stroke and the
// handles of a selected shape.
void paintOtherShape(TCanvas& canvas, THW_Path& screenCopy, TShapePainter& painter);
