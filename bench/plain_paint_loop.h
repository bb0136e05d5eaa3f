#pragma once
// The plain QPainter loop the paint benchmark holds the drawing area's paint
// against: a list prepared once for one view (outlines and marks already in
// pixels, a pen, a fill colour and an opacity per draw call, each shape's box
// for the out-of-view test), drawn with nothing but QPainter calls. No
// document, palette or painter class sits between the list and QPainter while
// it draws, yet it gives the very pixels paintDrawingArea gives for the same
// context: the same pens (flat caps, mitre joins, dashes; no pen at all for a
// width that is not above 0), the holes first, the selection colour and
// handles, the holes' centre dots (from the same small pictures of the dot
// while those are on), the meeting and snap points, the shapes
// out of view skipped by the same box test.
//
// The list covers the screen paint of the document: contexts that print,
// preview, draw the grid, banners or backdrops, or set any paint hook, are
// refused, since the list would not draw what the paint draws there.
#include "canvas/paint_context.h"
#include "model/hw_types.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

// One QPainter call with its pen or fill and opacity.
struct TPlainPaintOp {
    enum class Kind : std::uint8_t { Line, Path, Polyline, Rect, Ellipse, FillPath, FillEllipse, Image };
    Kind kind = Kind::Path;
    float opacity = 1.0f;
    QPen pen;     // stroked kinds
    QColor fill;  // filled kinds (drawn without a pen)
    QLineF line;
    QRectF rect;
    QPainterPath path;
    QPolygonF polyline;
    QImage image;  // drawn with its top-left at `at`, pen and fill left as they are
    QImage baked;  // the picture with the opacity in it, drawn instead at full opacity
    QPoint at;
};

// The draw calls of one shape, skipped as a whole when its box misses the
// visible rectangle.
struct TPlainPaintShape {
    TRectF box;               // the shape's box in millimetres
    std::uint32_t first = 0;  // its calls in TPlainPaintList::ops
    std::uint32_t count = 0;
};

struct TPlainPaintList {
    int width = 0;
    int height = 0;
    QColor background;
    TRectF visible;  // the model rectangle in view (millimetres)
    std::vector<TPlainPaintShape> shapes;
    std::vector<TPlainPaintOp> ops;
    // Drawn after the shapes: meeting points and snap points.
    std::vector<TPlainPaintOp> overlay;
};

// Prepares the list for a `width` x `height` area. False, with the reason in
// `why`, for a context the list does not reproduce.
bool preparePlainPaint(const TPaintContext& ctx, int width, int height, TPlainPaintList& out, QString* why = nullptr);

// The loop itself: the background, the shapes in view, the overlay.
void drawPlainPaint(QPainter& p, const TPlainPaintList& list);
