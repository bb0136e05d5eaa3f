/*
 * Paints a free outline by collecting facts about the shape, letting planOtherShape decide on
 * fill, stroke and handles, and then drawing that plan. A leather fill first works out how large
 * one repeat of the picture is on screen. A large repeat is drawn from the parts in view, a
 * smaller one from a cached tile used as a brush, and a picture without resolution is stretched
 * over the outline's box. Each way reports failure by returning false, and the painter then tries
 * the next one, down to a solid fill.
 */
#include "canvas/filled_outline.h"

#include "canvas/draw_helpers.h"
#include "canvas/paint_context.h"
#include "canvas/shape_painter.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"

#include <QBrush>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <functional>
#include <limits>
#include <list>

namespace {

// A pixel size worth a bitmap: finite, at least one pixel once rounded and
// within what a pixel count can hold.
bool usablePixels(double v)
{
    // With the default rounding 0.6 counts as one pixel and 0.5 as none. The finite test comes
    // first, so NaN and infinity never reach the conversion to int later on.
    return std::isfinite(v) && std::nearbyint(v) >= 1.0 && v <= double(std::numeric_limits<int>::max());
}

// Turn is part of the key because a 90 and a 270 degree tile of one picture have the same width
// and height but different pixels.
struct TTileKey {
    qint64 Picture = 0;
    int Width = 0;
    int Height = 0;
    int Turn = 0;
    bool operator==(const TTileKey& o) const
    {
        return Picture == o.Picture && Width == o.Width && Height == o.Height && Turn == o.Turn;
    }
};

// The tiles of the last paints, most recent first, within a memory budget: a
// few hides at a high zoom, not one per zoom step ever seen.
class TTileCache {
public:
    // Returns the stored tile for an equal key, or calls build and stores its result in front. The
    // list is searched from the front, so the tiles used last are found first. There is no lock:
    // calls must not overlap between threads.
    QImage get(const TTileKey& key, const std::function<QImage()>& build)
    {
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
            if (it->first == key) {
                // Splicing relinks the entry without copying it, and this keeps the order on which
                // the eviction below relies.
                FEntries.splice(FEntries.begin(), FEntries, it);
                return FEntries.front().second;
            }
        QImage img = build();
        ++FBuilt;
        FEntries.emplace_front(key, img);
        FBytes += img.sizeInBytes();
        // The newest entry stays even when it alone is over the budget: a tile of 6000 by 6000
        // pixels takes 144,000,000 bytes against 67,108,864, so it pushes out all the others and
        // remains until the next tile is built.
        while (FEntries.size() > 1 && (FBytes > kBudget || FEntries.size() > kMaxEntries)) {
            FBytes -= FEntries.back().second.sizeInBytes();
            FEntries.pop_back();
        }
        return img;
    }
    std::uint64_t built() const { return FBuilt; }

private:
    static constexpr qsizetype kBudget = qsizetype(64) * 1024 * 1024;
    static constexpr size_t kMaxEntries = 32;
    std::list<std::pair<TTileKey, QImage>> FEntries;
    // The sum of sizeInBytes over the entries held; whatever adds or drops an entry must change it
    // by the same amount.
    qsizetype FBytes = 0;
    // Counts misses and is not lowered when a tile is dropped, so an unchanged number means the
    // cache answered.
    std::uint64_t FBuilt = 0;
};

TTileCache& tileCache()
{
    // One cache for the whole process, created at the first call, so the shapes share the budget.
    static TTileCache cache;
    return cache;
}

}  // namespace

TOtherShapePlan planOtherShape(const TOtherShapeFacts& f)
{
    TOtherShapePlan p;
    if (f.Closed && f.FillOn) {
        p.Fill = true;
        // Leather is drawn opaque, whatever the shape's opacity; that opacity applies to the solid
        // fill.
        p.LeatherFill = f.LeatherFound && f.SimulatorOn;
        p.FillOpacity = p.LeatherFill ? 1.0f : f.Opacity;
    }
    // A closed, filled, unselected shape gets no stroke, as its fill already shows it. An open
    // outline or one with the fill switched off would be invisible without the stroke.
    p.Stroke = !f.Closed || f.Selected || !f.FillOn;
    p.StrokeFactor = f.Selected ? 1.5f : 1.0f;
    p.Handles = f.Selected && f.GroupID == 0 && !f.PrintingOrPreview;
    return p;
}

// Goes from picture pixels to millimetres to screen pixels. For example, 1000 pixels at 254 dpi
// are 100 mm, and at a view scale of 4 with catalog scale 1 one repeat is 400 pixels wide.
TLeatherTile leatherTileFor(int pictureWidth, int pictureHeight, double dpi, const TPointF& catalogScale,
                            float rotation, const TViewTransform& view)
{
    TLeatherTile t;
    // Written as a negated comparison so that a NaN resolution is turned away too.
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(dpi > 0.0) || !std::isfinite(dpi))
        return t;
    const double mmW = double(pictureWidth) / dpi * 25.4 * double(catalogScale.x);
    const double mmH = double(pictureHeight) / dpi * 25.4 * double(catalogScale.y);
    // The screen size of the picture, in double: a huge or broken scale must
    // not wrap an integer.
    const double W = std::nearbyint(std::fabs(mmW * double(view.FScale.x)));
    // The absolute value keeps the size positive when a catalog or view scale is negative.
    const double H = std::nearbyint(std::fabs(mmH * double(view.FScale.y)));
    if (!usablePixels(W) || !usablePixels(H))
        return t;
    double w = W, h = H;
    // Both sides are halved together to keep the proportions nearly the same: 13000 by 5000
    // becomes 6500 by 2500 and then 3250 by 1250. The lower limit of 1 keeps the short side of a
    // very thin picture from reaching 0. W and H stay untouched, as the repeat is still drawn at
    // that size.
    while (w > kMaxLeatherTilePixels || h > kMaxLeatherTilePixels) {
        w = std::max(1.0, std::floor(w / 2.0));
        h = std::max(1.0, std::floor(h / 2.0));
    }
    // The angle is compared exactly and not brought into one turn first, so -90 or 450 counts as
    // no turn.
    const bool swap = rotation == 90.0f || rotation == 270.0f;
    t.Turn = (rotation == 90.0f || rotation == 180.0f || rotation == 270.0f) ? int(rotation) : 0;
    t.Width = int(swap ? h : w);
    t.Height = int(swap ? w : h);
    t.RepeatWidth = swap ? H : W;
    t.RepeatHeight = swap ? W : H;
    t.Valid = true;
    return t;
}

// Keeps the full width for a box wider than high and the full height for the opposite case. With a
// picture of 800 by 600, a box of 200 by 100 gives r = 0.5 and a band of 800 by 300; a box of 100
// by 200 gives r = 2 and a band of 400 by 600.
QRectF leatherCropBand(int pictureWidth, int pictureHeight, double boxWidth, double boxHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return QRectF();
    // The box's height over its width, in double (a very thin box overflows
    // any integer ratio); a box without width takes the whole picture.
    double r = 1.0;
    if (boxWidth > 0.0 && std::isfinite(boxWidth) && std::isfinite(boxHeight))
        r = std::fabs(boxHeight) / boxWidth;
    // Dividing by a tiny width can still overflow to infinity; the whole picture is used then.
    if (!std::isfinite(r))
        r = 1.0;
    if (r <= 1.0)
        return QRectF(0.0, 0.0, double(pictureWidth), std::max(1.0, double(pictureHeight) * r));
    return QRectF(0.0, 0.0, std::max(1.0, double(pictureWidth) / r), double(pictureHeight));
}

QImage leatherTileImage(const QImage& picture, const TLeatherTile& tile)
{
    if (!tile.Valid || picture.isNull())
        return QImage();
    // cacheKey belongs to the image data, so a tile is found again as long as the same image or an
    // unmodified shared copy is passed. A newly decoded picture has another key and gets its own
    // tile.
    const TTileKey key{picture.cacheKey(), tile.Width, tile.Height, tile.Turn};
    return tileCache().get(key, [&] {
        QImage img(tile.Width, tile.Height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, and a picture with transparency would let them
        // show through.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // The picture's own width and height before the turn.
        const bool swap = tile.Turn == 90 || tile.Turn == 270;
        // The drawing below happens in the turned coordinates, so the swap made in leatherTileFor
        // is undone here.
        const int w = swap ? tile.Height : tile.Width;
        const int h = swap ? tile.Width : tile.Height;
        switch (tile.Turn) {
        case 90:
            // Turning by 90 degrees sends the picture's y axis to the left, so the picture would
            // land at negative x; moving by the tile's width first brings it back into the bitmap.
            // The other turns are shifted for the same reason.
            p.translate(tile.Width, 0);
            p.rotate(90);
            break;
        case 270:
            p.translate(0, tile.Height);
            p.rotate(-90);
            break;
        case 180:
            p.translate(tile.Width, tile.Height);
            p.rotate(180);
            break;
        default:
            break;
        }
        p.drawImage(QRectF(0, 0, w, h), picture);
        return img;
    });
}

std::uint64_t leatherTilesBuilt()
{
    return tileCache().built();
}

QSize leatherShownSize(const QSize& fullSize, double dpi, const TPointF& catalogScale, float rotation,
                       const TViewTransform& view, const QSizeF& box)
{
    if (fullSize.isEmpty())
        return QSize();
    if (dpi > 0.0) {
        const TLeatherTile t = leatherTileFor(fullSize.width(), fullSize.height(), dpi, catalogScale, rotation, view);
        // No usable size on screen means a solid fill later, so the smallest possible picture is
        // asked for.
        if (!t.Valid)
            return QSize(1, 1);
        // The repeat's size before the turn.
        const bool swap = t.Turn == 90 || t.Turn == 270;
        // The picture is decoded unturned, so width and height go back to their order before the
        // turn.
        const double w = swap ? t.RepeatHeight : t.RepeatWidth, h = swap ? t.RepeatWidth : t.RepeatHeight;
        // The clamp comes before the conversion, because a double beyond the range of int must not
        // be cast.
        return QSize(int(std::clamp(std::ceil(w), 1.0, 1.0e6)), int(std::clamp(std::ceil(h), 1.0, 1.0e6)));
    }
    // Without resolution a band of the picture is stretched over the box.
    const double bw = std::isfinite(box.width()) ? std::clamp(box.width(), 1.0, 1.0e6) : 1.0;
    const double bh = std::isfinite(box.height()) ? std::clamp(box.height(), 1.0, 1.0e6) : 1.0;
    return QSize(int(std::ceil(bw)), int(std::ceil(bh)));
}

bool leatherDrawnInParts(const QSize& fullSize, double dpi, const TPointF& catalogScale, float rotation,
                         const TViewTransform& view)
{
    if (fullSize.isEmpty() || !(dpi > 0.0))
        return false;
    const TLeatherTile t = leatherTileFor(fullSize.width(), fullSize.height(), dpi, catalogScale, rotation, view);
    // The repeat is compared and not the tile, whose size may already have been halved.
    return t.Valid && (t.RepeatWidth > kMaxTiledRepeatPixels || t.RepeatHeight > kMaxTiledRepeatPixels);
}

// Lays a grid of repeats from the box's corner, finds the cells that the visible area touches, and
// maps the visible share of each cell back into picture pixels.
std::vector<TLeatherPiece> leatherPieces(const QSize& fullSize, double dpi, const TPointF& catalogScale,
                                         float rotation, const TViewTransform& view, const QRectF& box,
                                         const QRectF& visible, bool* tooMany)
{
    std::vector<TLeatherPiece> pieces;
    if (tooMany)
        *tooMany = false;
    const TLeatherTile t = leatherTileFor(fullSize.width(), fullSize.height(), dpi, catalogScale, rotation, view);
    const QRectF shown = box & visible;
    if (!t.Valid || shown.isEmpty())
        return pieces;
    const double rw = t.RepeatWidth, rh = t.RepeatHeight;
    // At a quarter turn the picture's width runs along the repeat's height. A picture of 4000 by
    // 2000 turned by 90 into a repeat of 1000 by 2000 has kx = 2000 / 4000 = 0.5 and ky = 1000 /
    // 2000 = 0.5.
    const bool swap = t.Turn == 90 || t.Turn == 270;
    // Screen pixels per picture pixel, before the turn.
    const double kx = (swap ? rh : rw) / fullSize.width(), ky = (swap ? rw : rh) / fullSize.height();
    // Indexes of the first and last repeat in view. With the box starting at -2000, a repeat of
    // 3000 and a view from 0 to 1920, these are floor(2000 / 3000) = 0 and floor(3920 / 3000) = 1,
    // so two columns.
    const double i0 = std::floor((shown.left() - box.left()) / rw), i1 = std::floor((shown.right() - box.left()) / rw);
    const double j0 = std::floor((shown.top() - box.top()) / rh), j1 = std::floor((shown.bottom() - box.top()) / rh);
    if (!std::isfinite(i0) || !std::isfinite(i1) || !std::isfinite(j0) || !std::isfinite(j1))
        return pieces;
    // Counted in double, since a very thin repeat could give more cells than an integer holds.
    if ((i1 - i0 + 1.0) * (j1 - j0 + 1.0) > double(kMaxLeatherPieces)) {
        if (tooMany)
            *tooMany = true;
        return pieces;
    }
    const QRect whole(QPoint(0, 0), fullSize);
    for (double j = j0; j <= j1; ++j)
        for (double i = i0; i <= i1; ++i) {
            // Each call on the transform acts before the ones already made: a picture pixel is
            // scaled first, then turned, then shifted back into its cell and finally moved to the
            // cell's place on screen.
            QTransform m;
            m.translate(box.left() + i * rw, box.top() + j * rh);
            switch (t.Turn) {
            case 90:
                m.translate(rw, 0);
                m.rotate(90);
                break;
            case 270:
                m.translate(0, rh);
                m.rotate(-90);
                break;
            case 180:
                m.translate(rw, rh);
                m.rotate(180);
                break;
            default:
                break;
            }
            m.scale(kx, ky);
            bool invertible = false;
            const QTransform back = m.inverted(&invertible);
            if (!invertible)
                continue;
            const QRectF inPicture = back.mapRect(shown & QRectF(box.left() + i * rw, box.top() + j * rh, rw, rh));
            // Rounded outwards so that pixels partly in view are included. The corners of a QRect
            // are inclusive, hence the -1: from 10.4 to 20.2 gives pixels 10 to 20. Limiting to
            // the picture before the cast keeps the numbers within int.
            const QRect part = QRect(QPoint(int(std::floor(std::max(inPicture.left(), 0.0))),
                                            int(std::floor(std::max(inPicture.top(), 0.0)))),
                                     QPoint(int(std::ceil(std::min(inPicture.right(), double(fullSize.width())))) - 1,
                                            int(std::ceil(std::min(inPicture.bottom(), double(fullSize.height())))) - 1)) &
                               whole;
            if (part.isEmpty())
                continue;
            TLeatherPiece p;
            p.Part = part;
            // The larger of the two factors is used so that neither direction is decoded too
            // coarsely. At 0.25 a quarter of the resolution is asked for; at 3 the scale stays 1,
            // as the picture has no more detail to give.
            p.Magnification = std::max(kx, ky);
            p.Scale = std::min(1.0, p.Magnification);
            p.ToScreen = m;
            pieces.push_back(p);
        }
    return pieces;
}

bool fillWithLeatherParts(TCanvas& canvas, const QPainterPath& screenOutline, const QSize& fullSize, double dpi,
                          const TPointF& catalogScale, float rotation, const TViewTransform& view,
                          const std::function<bool(const QRect& part, double scale, TLeatherPicture& out)>& partOf)
{
    if (!partOf)
        return false;
    bool tooMany = false;
    const QRectF visible(0.0, 0.0, canvas.width(), canvas.height());
    const std::vector<TLeatherPiece> pieces = leatherPieces(fullSize, dpi, catalogScale, rotation, view,
                                                            screenOutline.boundingRect(), visible, &tooMany);
    if (tooMany)
        return false;
    QPainter& painter = canvas.painter();
    for (const TLeatherPiece& piece : pieces) {
        TLeatherPicture got;
        // Earlier pieces may already be on the canvas at this point, so the caller has to fill the
        // same outline again over them.
        if (!partOf(piece.Part, piece.Scale, got) || got.Picture.isNull())
            return false;
        // The image returned may cover another area than the one asked for, so it is placed by its
        // own Part; an empty Part stands for the whole picture.
        const QRect held = got.Part.isEmpty() ? QRect(QPoint(0, 0), fullSize) : got.Part;
        painter.save();
        painter.setOpacity(1.0);
        // The clip is set before the transform because the outline is in screen coordinates;
        // afterwards it would be read as picture pixels.
        painter.setClipPath(screenOutline, Qt::IntersectClip);
        painter.setWorldTransform(piece.ToScreen, true);
        // Magnified, each of the picture's pixels shows as the square it is.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, piece.Magnification < 2.0);
        painter.drawImage(QRectF(held), got.Picture);
        painter.restore();
    }
    // An outline out of view has no pieces and counts as drawn, which spares the caller decoding
    // the whole picture for nothing.
    return true;
}

bool fillWithLeather(TCanvas& canvas, const QPainterPath& screenOutline, const QImage& picture, double dpi,
                     const TPointF& catalogScale, float rotation, const TViewTransform& view, QSize fullSize)
{
    if (picture.isNull())
        return false;
    if (fullSize.isEmpty())
        fullSize = picture.size();
    const QRectF box = screenOutline.boundingRect();
    QPainter& painter = canvas.painter();
    if (dpi > 0.0) {
        // The true size comes from the picture's own size; the picture held
        // may be decoded smaller and is drawn scaled into the tile.
        const TLeatherTile t = leatherTileFor(fullSize.width(), fullSize.height(), dpi, catalogScale, rotation, view);
        if (!t.Valid)
            return false;
        const QImage tile = leatherTileImage(picture, t);
        if (tile.isNull())
            return false;
        // The repeat anchored at the box's top-left corner; a halved tile is
        // drawn scaled back up to its true size.
        QBrush brush(tile);
        QTransform m;
        m.translate(box.left(), box.top());
        // Worked out from the sizes and not as a power of two, since halving rounds down: a repeat
        // of 13001 has a tile of 3250 and a factor slightly above 4.
        m.scale(t.RepeatWidth / double(t.Width), t.RepeatHeight / double(t.Height));
        brush.setTransform(m);
        painter.save();
        painter.setOpacity(1.0);
        painter.fillPath(screenOutline, brush);
        painter.restore();
        return true;
    }
    if (!(box.width() > 0.0) && !(box.height() > 0.0))
        return false;
    // Measured in the pixels of the picture held, not in fullSize, because drawImage takes its
    // source rectangle from that image.
    const QRectF band = leatherCropBand(picture.width(), picture.height(), box.width(), box.height());
    if (band.isEmpty())
        return false;
    painter.save();
    painter.setOpacity(1.0);
    // drawImage covers the whole box, so the clip is what limits the leather to the outline.
    painter.setClipPath(screenOutline, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(box, picture, band);
    painter.restore();
    return true;
}

void paintOtherShape(TCanvas& canvas, THW_Path& screenCopy, TShapePainter& painter)
{
    const TPaintContext& ctx = painter.context();
    const TViewTransform& view = ctx.View;
    TPointF st, ed;
    float sweep = 0.0f;
    painter.dragPathEnd(screenCopy, st, ed, sweep);
    const TPointF a = view.realToScreenPt(st);
    const TPointF b = view.realToScreenPt(ed);
    const QPainterPath outline = screenCopy.Data().toPainterPath();

    QImage picture;
    double dpi = 0.0;
    QSize fullSize;
    const bool closed = screenCopy.fillPath();
    const bool wantsLeather = closed && ctx.chkFillOn && ctx.chkSimulatorOn && !screenCopy.CatalogGUID().isNull() &&
                              ctx.Hooks.leatherPicture;
    bool found = false;
    bool inParts = false;
    TLeatherPicture leather;
    // The picture no larger than the fill shows it: its size on screen at
    // this zoom, or the outline's box for a picture without resolution.
    auto takeWhole = [&] {
        // Worked out before the hook is called, because the hook writes into the same leather that
        // supplies the size and resolution here.
        const QSize shown = leatherShownSize(leather.FullSize, leather.Dpi, screenCopy.CatalogScale(),
                                             screenCopy.CatalogRotation(), view, outline.boundingRect().size());
        found = ctx.Hooks.leatherPicture(screenCopy.CatalogGUID(), shown, leather) && !leather.Picture.isNull();
        picture = leather.Picture;
        dpi = leather.Dpi;
        fullSize = leather.FullSize;
    };
    // The first call passes an empty size, and just FullSize and Dpi of its answer are used: they
    // decide between parts and the whole picture. Without a size the fill stays solid.
    if (wantsLeather && ctx.Hooks.leatherPicture(screenCopy.CatalogGUID(), QSize(), leather) &&
        !leather.FullSize.isEmpty()) {
        if (ctx.Hooks.leatherPicturePart &&
            leatherDrawnInParts(leather.FullSize, leather.Dpi, screenCopy.CatalogScale(),
                                screenCopy.CatalogRotation(), view)) {
            // Shown larger than a tile holds: the parts in view, at the
            // resolution they are shown at.
            inParts = found = true;
            dpi = leather.Dpi;
            fullSize = leather.FullSize;
        } else {
            takeWhole();
        }
    }

    TOtherShapeFacts f;
    f.Closed = closed;
    f.FillOn = ctx.chkFillOn;
    f.SimulatorOn = ctx.chkSimulatorOn;
    // For a fill in parts this says that the size is known; whether the pieces can be had turns
    // out while drawing.
    f.LeatherFound = found;
    f.Selected = screenCopy.Selected();
    f.GroupID = screenCopy.GroupID();
    f.PrintingOrPreview = ctx.FIsPrinting || ctx.FIsPrintPreviewing;
    f.Opacity = screenCopy.Opacity();
    const TOtherShapePlan plan = planOtherShape(f);

    if (plan.Fill) {
        bool drawn = false;
        if (plan.LeatherFill && inParts) {
            const TGUID guid = screenCopy.CatalogGUID();
            drawn = fillWithLeatherParts(canvas, outline, fullSize, dpi, screenCopy.CatalogScale(),
                                         screenCopy.CatalogRotation(), view,
                                         [&](const QRect& part, double scale, TLeatherPicture& out) {
                                             return ctx.Hooks.leatherPicturePart(guid, part, scale, out);
                                         });
            if (!drawn)
                takeWhole();  // too many pieces, or none to be had: the whole picture
        }
        // takeWhole may have changed found after the plan was made, so it is tested again here.
        if (!drawn && plan.LeatherFill && found && !picture.isNull())
            drawn = fillWithLeather(canvas, outline, picture, dpi, screenCopy.CatalogScale(),
                                    screenCopy.CatalogRotation(), view, fullSize);
        // The plan's opacity of 1 was meant for the leather; when that could not be drawn, the
        // solid fill goes back to the shape's own opacity.
        if (!drawn)
            canvas.fillPath(outline, plan.LeatherFill ? screenCopy.Opacity() : plan.FillOpacity);
    }
    if (plan.Stroke) {
        // Multiplies the width the canvas already holds, so the stroke must be set up before this
        // painter runs.
        canvas.Thickness *= plan.StrokeFactor;
        canvas.drawPath(outline, painter.getPathOpacity(screenCopy));
    }
    if (plan.Handles) {
        canvas.setStroke(ctx.Scheme.FHandleColor, 1.0f, TStrokeDash::Solid);
        // The other two corners of the frame: a = (10, 20) and b = (110, 70) give c = (10, 70) and
        // d = (110, 20).
        const TPointF c(a.x, b.y), d(b.x, a.y);
        for (const TPointF& p : {a, b, c, d})
            painter.drawHandleCircle(p, 1.0f);
        // Set after the circles, which are drawn with the solid stroke.
        canvas.Dash = TStrokeDash::Dot;
        canvas.drawLine(a, c, 0.7f);
        canvas.drawLine(b, c, 0.7f);
        canvas.drawLine(b, d, 0.7f);
        canvas.drawLine(a, d, 0.7f);
    }
}
