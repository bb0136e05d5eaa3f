#include "canvas/paint_pipeline.h"

#include "model/options.h"
#include "canvas/background_picture.h"
#include "canvas/draw_helpers.h"
#include "canvas/kept_memory.h"
#include "canvas/shape_paint_cache.h"
#include "canvas/shape_painter.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/memory_release.h"
#include "model/populated_memory.h"
#include "model/shape_index.h"
#include "model/shape_list.h"

#include <QImage>
#include <QPaintEngine>
#include <QTransform>
#include <QPainter>
#include <QPaintDevice>
#include <type_traits>
#include <unordered_set>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace {

QString translated(const TPaintContext& ctx, const char* key)
{
    const QString k = QString::fromLatin1(key);
    if (!ctx.Hooks.translate)
        return k;
    return ctx.Hooks.translate(k);
}

bool layerShown(const TPaintContext& ctx, int layer)
{
    return !ctx.PathList || ctx.PathList->layerVisible(layer);
}

// The entry of a palette index inside the palette; null for a negative
// index or one at or beyond the end.
const TDrawPallet* entryAtIndex(const TPaintContext& ctx, int index)
{
    if (!ctx.Pallets || index < 0 || index >= ctx.Pallets->count())
        return nullptr;
    return ctx.Pallets->at(index);
}

void call(const std::function<void(TCanvas&)>& hook, TCanvas& canvas)
{
    if (hook)
        hook(canvas);
}

// The model rectangle under the whole canvas, per axis (a printed sheet's
// scales differ by the calibration).
TRectF sheetRect(const TCanvas& canvas, const TViewTransform& view)
{
    const TPointF a = view.screenToRealExact(TPointF(0.0f, 0.0f));
    const TPointF b = view.screenToRealExact(TPointF(float(canvas.width()), float(canvas.height())));
    return TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool shapeTouchesSheet(THW_Path& p, const TRectF& sheet, const TPaintContext& ctx)
{
    TRectF box = p.getBoundary(false);
    // The stroke is in device pixels; a millimetre more keeps caps, joins and
    // hole outlines that the box leaves out.
    const float scale = std::max(1e-6f, std::min(std::fabs(ctx.View.FScale.x), std::fabs(ctx.View.FScale.y)));
    const float grow = std::fabs(p.Thickness() * ctx.FPrintLineFactor) / scale + 1.0f;
    box.Inflate(grow, grow);
    return box.Left <= sheet.Right && box.Right >= sheet.Left && box.Top <= sheet.Bottom && box.Bottom >= sheet.Top;
}

// The shapes the paint draws, in paint order: those in view on screen (the
// index gives the shapes whose boxes meet it), the selected ones only when so
// printed, those on a printed sheet's paper, and only shapes that are shown.
// Shapes still waiting for an id get theirs in paint order all the same.
// Shapes still waiting for an id get theirs in paint order.
void numberNewShapes(TPaintContext& ctx)
{
    if (!ctx.PathList || !ctx.Hooks.getNewID)
        return;
    const std::vector<THW_Path*>& all = ctx.PathList->shapes();
    if (std::any_of(all.begin(), all.end(), [](THW_Path* p) { return p && p->ID() < 0; }))
        for (THW_Path* p : shapesInPaintOrder(all))
            if (p->ID() < 0)
                p->updateId(ctx.Hooks.getNewID());
}

// Whether a shape the index gives for the view is painted on screen: its box
// meets the view and it is shown.
bool paintedOnScreen(THW_Path& p, const TRectF& view, const TPaintContext& ctx)
{
    return p.getBoundary(false).IntersectsWith(view) && isShapeShown(p, ctx);
}

// The lists a paint without a kept picture fills, kept from one paint to the
// next: a list of the shapes of a large drawing is hundreds of kilobytes,
// fresh pages on every paint otherwise (slow to touch on a busy machine). A
// paint borrows them and gives them back; a paint within a paint finds them
// lent out and makes its own.
struct TPaintScratch {
    std::vector<int> Near;
    std::vector<THW_Path*> Order;
    std::vector<THW_Path*> List;
};

TPaintScratch& paintScratch()
{
    thread_local TPaintScratch scratch;
    return scratch;
}

// The lists are as long as the largest drawing painted: when a large
// document went, they go too (those of the thread that lets go of it, the
// one that paints).
void dropPaintScratch()
{
    paintScratch() = TPaintScratch();
}

TPaintScratch& keptPaintScratch()
{
    static const bool releasable = (addSpareMemoryRelease(&dropPaintScratch), true);
    (void)releasable;
    return paintScratch();
}

// Lends a kept list for the length of a scope, empty, and takes it back after.
template <class T>
struct TBorrowed {
    std::vector<T>& home;
    std::vector<T> list;
    explicit TBorrowed(std::vector<T>& h) : home(h), list(std::move(h)) { list.clear(); }
    ~TBorrowed() { home = std::move(list); }
    TBorrowed(const TBorrowed&) = delete;
    TBorrowed& operator=(const TBorrowed&) = delete;
};

std::vector<THW_Path*> shapesToPaint(TCanvas& canvas, TPaintContext& ctx, const TRectF& visible)
{
    std::vector<THW_Path*> out = std::move(keptPaintScratch().List);
    out.clear();
    if (!ctx.PathList)
        return out;
    const bool printing = ctx.FIsPrinting;
    const std::vector<THW_Path*>& all = ctx.PathList->shapes();
    numberNewShapes(ctx);
    TBorrowed<int> near(keptPaintScratch().Near);
    TBorrowed<THW_Path*> orderList(keptPaintScratch().Order);
    std::vector<THW_Path*>& order = orderList.list;
    if (!printing && documentShapesNear(ctx.PathList, all, visible.Normalized(), near.list)) {
        // The shapes in view in paint order (as shapesInPaintOrder puts
        // them), read straight from the index's answer.
        order.reserve(near.list.size());
        for (int id : near.list)
            if (THW_Path* p = all[size_t(id)]; p && p->kind() == THW_ShapeKind::StitchHole)
                order.push_back(p);
        for (int id : near.list)
            if (THW_Path* p = all[size_t(id)]; p && p->kind() != THW_ShapeKind::StitchHole)
                order.push_back(p);
    } else {
        order = shapesInPaintOrder(all);
    }
    const bool selectedOnly = (ctx.FIsPrinting || ctx.FIsPrintPreviewing) && ctx.Print.PrintSelectedShapesOnly;
    const bool sheetOnly = printing && !ctx.FIsPrintPreviewing;
    const TRectF sheet = sheetRect(canvas, ctx.View);
    const TRectF view = visible.Normalized();
    out.reserve(order.size());
    for (THW_Path* p : order) {
        if (selectedOnly && !p->Selected())
            continue;
        // Shapes out of view are skipped by their boxes on screen (a hole
        // too: zoomed far in, its box may hold the whole view with no corner
        // in it); the preview draws every shape; a printed sheet skips the
        // shapes whose box, widened by the stroke, misses its paper.
        if (!printing && !p->getBoundary(false).IntersectsWith(view))
            continue;
        if (sheetOnly && !shapeTouchesSheet(*p, sheet, ctx))
            continue;
        if (!isShapeShown(*p, ctx))
            continue;
        out.push_back(p);
    }
    return out;
}

void paintShapeRange(TCanvas& canvas, TPaintContext& ctx, const std::vector<THW_Path*>& shapes, size_t from,
                     size_t to)
{
    TShapePainter painter(canvas, ctx);
    for (size_t i = from; i < to; ++i) {
        canvas.Dash = TStrokeDash::Solid;
        painter.paintShape(*shapes[i], false);
    }
}

// ---- the picture of the unchanged shapes ------------------------------------------------

// A running 64-bit fingerprint, mixed a word at a time (a frame at
// fit-to-view fingerprints every shape in view).
struct TFingerprint {
    uint64_t h = 1469598103934665603ull;
    void word(uint64_t w)
    {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void bytes(const void* data, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        while (n >= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            word(w);
            b += 8;
            n -= 8;
        }
        if (n > 0) {
            uint64_t w = 0;
            std::memcpy(&w, b, n);
            word(w ^ (uint64_t(n) << 56));
        }
    }
    template <class T>
    void add(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof(T));
    }
    void add(const TPointF& p)
    {
        add(p.x);
        add(p.y);
    }
};

// The shapes of a picture as a sorted list, filled in the memory it has
// (a set of thousands of shapes would take a fresh node for each, on every
// new picture), and whether a shape is in it.
void fillSortedSet(std::vector<const THW_Path*>& set, const std::vector<THW_Path*>& shapes)
{
    set.assign(shapes.begin(), shapes.end());
    std::sort(set.begin(), set.end(), std::less<const THW_Path*>());
}

bool inSortedSet(const std::vector<const THW_Path*>& set, const THW_Path* p)
{
    return std::binary_search(set.begin(), set.end(), p, std::less<const THW_Path*>());
}

// Whether an end of the shape is being dragged: drawn away from where it is.
bool endIsDragged(const THW_Path& p, const TPaintContext& ctx)
{
    if (!ctx.Hooks.dragPathEnd)
        return false;
    TPointF st = p.StartPt(), ed = p.EndPt();
    float sweep = p.SweepAngle();
    return ctx.Hooks.dragPathEnd(p, st, ed, sweep) &&
           !(st.exactlyEquals(p.StartPt()) && ed.exactlyEquals(p.EndPt()) && sweep == p.SweepAngle());
}

// Whether the interaction may change how the shape looks from frame to frame:
// selected shapes (dragged, with handles), the curve whose handle is held, a
// shape whose end is being dragged.
bool changesInInteraction(const THW_Path& p, const TPaintContext& ctx)
{
    return p.Selected() || &p == ctx.BezierEditPath || endIsDragged(p, ctx);
}

// The words of a shape's look, gathered first (flags as bits, the rest in
// 32-bit pieces) and then mixed in four independent lanes: a frame at
// fit-to-view reads every shape in view, and one chain of multiplies over
// all of them would be a good part of it.
class TLookWords {
public:
    template <class T>
    void add(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0 && sizeof(T) <= 16);
        std::memcpy(reinterpret_cast<char*>(FWords) + 4 * FCount, &v, sizeof(T));
        FCount += sizeof(T) / 4;
    }
    void add(bool flag) { FFlags = (FFlags << 1) | (flag ? 1u : 0u); }
    void add(TStrokeDash d) { add(int32_t(d)); }
    void add(const TPointF& p)
    {
        add(p.x);
        add(p.y);
    }
    void mixInto(TFingerprint& f)
    {
        add(FFlags);
        // Whole rounds of four words.
        while (FCount % 8 != 0)
            add(uint32_t(0));
        uint64_t lane[4] = {f.h, f.h ^ 0x6A09E667F3BCC908ull, f.h ^ 0xBB67AE8584CAA73Bull, f.h ^ 0x3C6EF372FE94F82Bull};
        for (size_t i = 0; i < FCount / 2; i += 4)
            for (size_t k = 0; k < 4; ++k) {
                lane[k] = (lane[k] ^ FWords[i + k]) * 0x9E3779B97F4A7C15ull;
                lane[k] ^= lane[k] >> 29;
            }
        f.word(FCount);
        for (uint64_t l : lane)
            f.word(l);
    }

private:
    uint64_t FWords[32];
    size_t FCount = 0;  // 32-bit pieces written
    uint32_t FFlags = 1;
};

void addShapeLook(TFingerprint& f, const THW_Path& p)
{
    // The shape's change mark moves with every value it keeps (style, layer,
    // group, geometry, outline, texts, catalog values ...); the few values it
    // leaves out and a paint shows are added one by one. A frame at
    // fit-to-view reads every shape in view: this reads a few words of each.
    const THW_Path::TChangeMark mark = p.changeMark();
    TLookWords w;
    w.add(&p);
    w.add(mark.Shape);
    w.add(mark.Changes);
    w.add(p.Selected());
    w.add(p.ArrowLen());
    w.add(p.Temp_OnPath());
    w.add(p.Temp_vector());
    w.mixInto(f);
}

// The leather picture a closed outline shows is held by the catalog, not by
// the shape: which picture it is (or that there is none) joins the shape's
// look, so an outline whose leather was given a new picture or deleted is
// painted anew rather than taken from a kept picture.
void addLeatherLook(TFingerprint& f, const THW_Path& p, const TPaintContext& ctx)
{
    if (p.kind() != THW_ShapeKind::Other || p.CatalogGUID().isNull() || !ctx.chkFillOn || !ctx.chkSimulatorOn ||
        !ctx.Hooks.leatherPicture)
        return;
    TLeatherPicture picture;
    const bool found = ctx.Hooks.leatherPicture(p.CatalogGUID(), QSize(), picture);
    f.add(found);
    f.add(found ? qint64(picture.Serial) : qint64(0));
    f.add(found ? picture.Dpi : 0.0);
}

// The device pixels a shape can paint on screen (its outline, handles, arrow
// heads, centre dot and tick, strokes and antialiasing, with room to spare);
// false when the painters may draw it elsewhere (an end or handle following
// the cursor, a snapped circle, a hook's own drawing).
bool paintedExtent(THW_Path& p, const TPaintContext& ctx, QRect& out)
{
    const THW_ShapeKind kind = p.kind();
    if ((kind == THW_ShapeKind::Other && ctx.Hooks.paintOtherShape) ||
        (p.ShowBezierOffsetSupport() && ctx.Hooks.drawBezierOffsetSupport) || &p == ctx.BezierEditPath ||
        (kind == THW_ShapeKind::Ellipse && ctx.Hooks.snapCircleTangent) || endIsDragged(p, ctx))
        return false;
    TRectF b = p.getBoundary(false);
    auto grow = [&](const TPointF& q) {
        b.Left = std::min(b.Left, q.x);
        b.Right = std::max(b.Right, q.x);
        b.Top = std::min(b.Top, q.y);
        b.Bottom = std::max(b.Bottom, q.y);
    };
    grow(p.StartPt());
    grow(p.EndPt());
    // A line, curve or text is drawn from its ends, handles and outline: its
    // stored centre may be left from before (often the origin) and would
    // stretch the extent across the drawing.
    if (kind != THW_ShapeKind::Line && kind != THW_ShapeKind::Bezier && kind != THW_ShapeKind::Text)
        grow(p.StoredCenter());
    if (kind == THW_ShapeKind::Bezier) {
        grow(p.BezierCp1());
        grow(p.BezierCp2());
    } else if (kind == THW_ShapeKind::Ellipse) {
        grow(p.StartPt() - (p.EndPt() - p.StartPt()));
    } else if (kind == THW_ShapeKind::Text) {
        grow(p.StartPt() + TPointF(p.TextRadius(), 0.0f));
    }
    float mm = 0.0f;
    if (p.ShowArrowSt() || p.ShowArrowEd())
        mm = std::max(mm, std::fabs(p.ArrowLen()));
    if (p.Temp_OnPath())
        mm = std::max(mm, 5.0f * (std::fabs(p.Temp_vector().x) + std::fabs(p.Temp_vector().y)));
    b.Inflate(mm, mm);
    const TViewTransform& view = ctx.View;
    const TPointF a = view.realToScreenPt(TPointF(b.Left, b.Top));
    const TPointF z = view.realToScreenPt(TPointF(b.Right, b.Bottom));
    const double scale = std::max(std::fabs(double(view.FScale.x)), std::fabs(double(view.FScale.y)));
    const double stroke = TShapePainter::screenThickness(std::max(p.Thickness(), 2.5f), float(scale));
    const double margin = 16.0 + 4.0 * stroke + std::max(0.0, std::log10(scale) + 2.0);
    const double l = std::min(a.x, z.x) - margin, r = std::max(a.x, z.x) + margin;
    const double t = std::min(a.y, z.y) - margin, bt = std::max(a.y, z.y) + margin;
    if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(t) && std::isfinite(bt)) || r - l > 1e6 ||
        bt - t > 1e6 || std::fabs(l) > 1e6 || std::fabs(t) > 1e6)
        return false;
    out = QRect(QPoint(int(std::floor(l)), int(std::floor(t))), QPoint(int(std::ceil(r)), int(std::ceil(bt))));
    return true;
}

// Whether the painters draw the shape from its own values alone, so that a
// shape only moved looks as before, moved: not a curve whose handle is held,
// an end being dragged, a lone circle snapping to lines, the offset support
// of a curve, or a leather picture cut to the view.
bool paintedAsItsOwnPicture(const THW_Path& p, const TPaintContext& ctx)
{
    const THW_ShapeKind kind = p.kind();
    if (&p == ctx.BezierEditPath || (p.ShowBezierOffsetSupport() && ctx.Hooks.drawBezierOffsetSupport) ||
        (kind == THW_ShapeKind::Ellipse && ctx.Hooks.snapCircleTangent) || endIsDragged(p, ctx))
        return false;
    if (kind == THW_ShapeKind::Other && !p.CatalogGUID().isNull() && ctx.chkFillOn && ctx.chkSimulatorOn &&
        ctx.Hooks.leatherPicture)
        return false;
    return true;
}

// Whether every group with a selected member has all its members selected.
bool selectedGroupsWhole(const std::vector<THW_Path*>& shapes)
{
    // Asked at each new picture of a large selection: in the memory of the
    // lists of the last asking.
    TKeptList<struct TSelectedGroupsUse, int> keptSelected;
    TKeptList<struct TOtherGroupsUse, int> keptOthers;
    std::vector<int>& selected = keptSelected.list;
    std::vector<int>& others = keptOthers.list;
    for (const THW_Path* p : shapes)
        if (p && p->GroupID() > 0)
            (p->Selected() ? selected : others).push_back(p->GroupID());
    std::sort(selected.begin(), selected.end());
    std::sort(others.begin(), others.end());
    size_t i = 0, k = 0;
    while (i < selected.size() && k < others.size()) {
        if (selected[i] == others[k])
            return false;
        if (selected[i] < others[k])
            ++i;
        else
            ++k;
    }
    return true;
}

// Everything outside the shapes that the steps up to the shapes read.
uint64_t sceneKey(const TCanvas& canvas, const TPaintContext& ctx, qreal dpr, QImage::Format format)
{
    TFingerprint f;
    f.add(canvas.width());
    f.add(canvas.height());
    f.add(dpr);
    f.add(format);
    f.add(ctx.View.FScale);
    f.add(ctx.View.FOffset);
    f.add(ctx.FIsBlackBackgroundMode);
    f.add(ctx.Options->WhiteBGColor());
    f.add(ctx.Options->ShowStitchPattern());
    const TLengthFormatSettings& lf = ctx.Options->LengthFormatSettings();
    f.add(lf.UnitMode);
    f.add(lf.LargeTickInterval);
    f.add(lf.SmallTickInterval);
    f.add(ctx.FShowGrid);
    f.add(ctx.GridTick ? *ctx.GridTick : 0.0f);
    f.add(ctx.FShowPrintAreas);
    f.add(ctx.FIsPrintAreaAvailable);
    if (ctx.FShowPrintAreas && ctx.FIsPrintAreaAvailable && ctx.PathList && ctx.Hooks.printPageRect)
        for (int i = 0; i < ctx.PathList->printPageCount(); ++i) {
            const TRectF r = ctx.Hooks.printPageRect(i);
            f.add(r.TopLeft());
            f.add(r.BottomRight());
        }
    f.add(ctx.FPrintLineFactor);
    f.add(ctx.FShowDimensionShapes);
    f.add(ctx.FShowPathDirec);
    f.add(ctx.chkFillOn);
    f.add(ctx.chkSimulatorOn);
    f.add(ctx.chkHighlightActiveLayer);
    f.add(ctx.FActiveLayer);
    f.add(ctx.FIgnoreLayer);
    f.add(ctx.FSelectNextStitchingHoleMode);
    f.add(ctx.FSelectionCount);
    f.add(ctx.Scheme.FHandleColor);
    f.add(ctx.Scheme.FColor_Drawing);
    f.add(ctx.Scheme.FColor_Centerline);
    f.add(ctx.Scheme.FColor_StitchingHole);
    f.add(ctx.Scheme.FStrokeDefs.SelectionColor);
    f.add(ctx.Scheme.FStrokeDefs.SelectionThickness);
    if (ctx.Pallets)
        for (int i = 0; i < ctx.Pallets->count(); ++i)
            if (const TDrawPallet* e = ctx.Pallets->at(i)) {
                f.add(e->GetColor());
                f.add(e->Thickness());
                f.add(e->Dash());
                f.add(e->IsVisible());
                f.add(e->IgnoreInPrinting());
            }
    if (ctx.PathList)
        for (int layer : ctx.PathList->Layers()) {
            f.add(layer);
            f.add(ctx.PathList->layerVisible(layer));
        }
    return f.h;
}

// The block of a picture taken mapped whole, given back with the picture.
struct TPictureBlock {
    void* Block;
    size_t Bytes;
};

void givePictureBlock(void* info)
{
    TPictureBlock* b = static_cast<TPictureBlock*>(info);
    givePopulatedMemory(b->Block, b->Bytes);
    delete b;
}

// A new picture (its pixels undefined) whose memory is mapped whole when it
// is large: the first picture of a gesture fills every pixel, thousands of
// fresh pages otherwise faulted in one by one.
QImage newPicture(const QSize& size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return QImage(size, format);
    // Lines aligned as the picture's own would be (to 32 bits).
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes < kPopulatedFromBytes)
        return QImage(size, format);
    void* block = takePopulatedMemory(bytes);
    if (!block)
        return QImage(size, format);
    TPictureBlock* info = new (std::nothrow) TPictureBlock{block, bytes};
    if (!info) {
        givePopulatedMemory(block, bytes);
        return QImage(size, format);
    }
    QImage img(static_cast<uchar*>(block), size.width(), size.height(), bytesPerLine, format, &givePictureBlock,
               info);
    if (img.isNull()) {
        givePictureBlock(info);
        return QImage(size, format);
    }
    return img;
}

}  // namespace

// A plan keeps whether a shape changes in the lowest bit of its address.
static_assert(alignof(THW_Path) >= 2);

struct TShapePaintCacheAccess {
    // The cache this paint may use, or null: only on screen, through a
    // painter without a transform of its own, and without backdrops or tiled
    // page frames.
    static TShapePaintCache* usable(TCanvas& canvas, const TPaintContext& ctx)
    {
        if (!ctx.ShapeCache || ctx.FIsPrinting || ctx.FIsPrintPreviewing || !ctx.Options)
            return nullptr;
        if ((ctx.HasBackdrops && ctx.chkOpacity && ctx.Hooks.paintBackdrops) ||
            (ctx.FShowPrintAreas && ctx.FIsPrintAreaAvailable && ctx.Print.TilePrint)) {
            ctx.ShapeCache->drop();
            return nullptr;
        }
        if (!canvas.painter().worldTransform().isIdentity() || !canvas.painter().device())
            return nullptr;
        return ctx.ShapeCache;
    }

    // Takes back the list of a frame for the next one to fill.
    static void keepList(TShapePaintCache& c, std::vector<THW_Path*>& list) { c.FFrameShapes = std::move(list); }

    // Everything outside the shapes that the picture shows, for this canvas.
    static uint64_t scene(TCanvas& canvas, const TPaintContext& ctx)
    {
        QPaintDevice* device = canvas.painter().device();
        return sceneKey(canvas, ctx, device->devicePixelRatioF(), pictureFormat(canvas.painter()));
    }

    // The shapes the frame paints, in paint order (those of shapesToPaint on
    // screen). The shapes in view that the interaction leaves unchanged are
    // read once for their marks; while they, the scene and the view stay as
    // they were, the list found for them before stands and only the changing
    // shapes are tested again. `held` tells whether it stood.
    static std::vector<THW_Path*> planned(TShapePaintCache& c, TPaintContext& ctx, const TRectF& visible,
                                          uint64_t sceneKey, bool& held)
    {
        held = false;
        // The list of the frame before lends its memory (fresh pages are
        // slow to touch on a busy machine).
        std::vector<THW_Path*> out = std::move(c.FFrameShapes);
        out.clear();
        if (!ctx.PathList)
            return out;
        numberNewShapes(ctx);
        const TRectF view = visible.Normalized();
        const std::vector<THW_Path*>& all = ctx.PathList->shapes();
        std::vector<int>& near = c.FPlanNear;
        const bool indexed = documentShapesNear(ctx.PathList, all, view, near);
        const size_t m = indexed ? near.size() : all.size();
        auto at = [&](size_t k) { return all[indexed ? size_t(near[k]) : k]; };

        TFingerprint f;
        f.add(sceneKey);
        f.add(view.TopLeft());
        f.add(view.BottomRight());
        f.add(m);
        std::vector<uint8_t>& changing = c.FPlanChanging;
        changing.assign(m, 0);
        for (size_t k = 0; k < m; ++k) {
            const THW_Path* p = at(k);
            if (!p) {
                f.add(uint32_t(0));
            } else if (changesInInteraction(*p, ctx)) {
                changing[k] = 1;
                f.add(p);
                f.add(p->kind());
            } else {
                addShapeLook(f, *p);
                addLeatherLook(f, *p, ctx);
            }
        }
        held = c.FPlanHeld && c.FPlanKey == f.h;
        c.FPlanLastHeld = held;
        if (!held) {
            c.FPlan.clear();
            c.FPlan.reserve(m);
            for (const bool holes : {true, false})
                for (size_t k = 0; k < m; ++k) {
                    THW_Path* p = at(k);
                    if (!p || (p->kind() == THW_ShapeKind::StitchHole) != holes)
                        continue;
                    if (changing[k])
                        c.FPlan.emplace_back(p, true);
                    else if (paintedOnScreen(*p, view, ctx))
                        c.FPlan.emplace_back(p, false);
                }
            c.FPlanKey = f.h;
            c.FPlanHeld = true;
            ++c.FPlanGeneration;
        }
        out.reserve(c.FPlan.size());
        for (const TShapePaintCache::TPlanned& e : c.FPlan)
            if (!e.changing() || paintedOnScreen(*e.shape(), view, ctx))
                out.push_back(e.shape());
        return out;
    }

    // Makes sure the picture of the steps before the shapes and the first
    // `count` shapes holds, painting a new one when it does not; false when
    // it could not be painted (the caller paints as usual).
    // `planHeld`: the list of shapes was the one planned before (none of the
    // unchanging shapes in view changed since): a picture made under that
    // plan with the same shapes needs no reading of them.
    static bool prepare(TShapePaintCache& c, TCanvas& canvas, TPaintContext& ctx, const std::vector<THW_Path*>& shapes,
                        size_t count, uint64_t sceneKey, bool planHeld,
                        const std::function<void(TCanvas&)>& stepsBefore)
    {
        QPainter& painter = canvas.painter();
        QPaintDevice* device = painter.device();
        const qreal dpr = device->devicePixelRatioF();
        const QImage::Format format = pictureFormat(painter);
        // The log of changed shapes tells when one of the picture's shapes
        // may have changed; so does a log that no longer reaches back (a
        // drag of more shapes than it holds). Then their looks are read
        // again: the picture stands when they are as it shows them.
        const bool logged =
            shapesChangedSince(c.FLogSeen, [&](const THW_Path* p) { return inSortedSet(c.FShapeSet, p); });
        TFingerprint f;
        if (!logged && planHeld && !c.FImage.isNull() && c.FImagePlan == c.FPlanGeneration) {
            f.h = c.FKey;
        } else {
            f.add(sceneKey);
            f.add(count);
            for (size_t i = 0; i < count; ++i) {
                addShapeLook(f, *shapes[i]);
                addLeatherLook(f, *shapes[i], ctx);
            }
        }
        const bool sameShapes = c.FShapes.size() == count && std::equal(c.FShapes.begin(), c.FShapes.end(), shapes.begin());
        if (c.FImage.isNull() || c.FKey != f.h || !sameShapes) {
            c.dropPictures();
            const QSize size(qRound(canvas.width() * dpr), qRound(canvas.height() * dpr));
            if (size.isEmpty())
                return false;
            // The background fills every pixel: the memory of the picture
            // before is as good as fresh memory, and faster to paint on.
            QImage img = reusedOrNew(c.FFreeImage, size, format);
            if (img.isNull())
                return false;
            img.setDevicePixelRatio(dpr);
            QPainter p(&img);
            p.setFont(painter.font());
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            TCanvas cc(p, canvas.width(), canvas.height());
            try {
                stepsBefore(cc);
                paintShapeRange(cc, ctx, shapes, 0, count);
            } catch (...) {
                return false;
            }
            p.end();
            c.FImage = std::move(img);
            c.FKey = f.h;
            c.FShapes.assign(shapes.begin(), shapes.begin() + std::ptrdiff_t(count));
            fillSortedSet(c.FShapeSet, c.FShapes);
            c.FLogSeen = shapeChangeLogHead();
            c.FStrokeColor = cc.StrokeColor;
            c.FFillColor = cc.FillColor;
            c.FThickness = cc.Thickness;
            c.FDash = cc.Dash;
            c.FFontSize = cc.fontSize();
            ++c.FGeneration;
        }
        c.FImagePlan = c.FPlanGeneration;
        return true;
    }

    // Copies the picture onto the canvas and leaves the canvas's stroke and
    // fill as painting it left them.
    static void show(TShapePaintCache& c, TCanvas& canvas)
    {
        copyOnto(canvas.painter(), c.FImage, c.FImage.rect());
        restoreStroke(c, canvas);
    }

    // Paints the shapes from `count` on (the first of them changes in the
    // interaction) from the picture of the unchanged ones above, repainting
    // only the pixels the changing ones reach; false, with nothing painted,
    // when that cannot stand for painting them (the caller then shows the
    // picture and paints them all).
    static bool paintAbove(TShapePaintCache& c, TCanvas& canvas, TPaintContext& ctx, const std::vector<THW_Path*>& shapes,
                           size_t count, bool planHeld)
    {
        const size_t n = shapes.size();
        QPainter& painter = canvas.painter();
        if (count >= n || c.FImage.isNull() || c.FImage.devicePixelRatio() != 1.0 ||
            painter.device()->devicePixelRatioF() != 1.0)
            return false;
        // The unchanged shapes above the changing ones; without any, there
        // is nothing to keep a picture of.
        std::vector<char> changes(n - count, 0);
        std::vector<THW_Path*> above;
        for (size_t i = count; i < n; ++i) {
            THW_Path& p = *shapes[i];
            // A centre-line target keeps the fill of the shape before it.
            if (p.IsSymmetryTarget())
                return false;
            if (!changesInInteraction(p, ctx))
                above.push_back(&p);
            else
                changes[i - count] = 1;
        }
        if (above.empty())
            return false;
        // The pixels the changing shapes reach.
        QRect reach;
        for (size_t i = count; i < n; ++i) {
            if (!changes[i - count])
                continue;
            QRect r;
            if (!paintedExtent(*shapes[i], ctx, r))
                return false;
            reach |= r;
        }
        reach &= c.FImage.rect();

        // As for the first picture: a change logged (or a log that no
        // longer reaches back) has the shapes' looks read again.
        const bool logged =
            shapesChangedSince(c.FAboveLogSeen, [&](const THW_Path* p) { return inSortedSet(c.FAboveSet, p); });
        TFingerprint f;
        if (!logged && planHeld && !c.FAbove.isNull() && c.FAbovePlan == c.FPlanGeneration &&
            c.FAboveBase == c.FGeneration) {
            f.h = c.FAboveKey;
        } else {
            f.add(c.FKey);
            f.add(c.FGeneration);
            f.add(above.size());
            for (THW_Path* p : above) {
                addShapeLook(f, *p);
                addLeatherLook(f, *p, ctx);
            }
        }
        try {
            if (c.FAbove.isNull() || c.FAboveKey != f.h || c.FAboveShapes != above) {
                if (!c.FAbove.isNull())
                    c.FFreeAbove = std::move(c.FAbove);
                c.FAbove = QImage();
                QImage img = copyOf(c.FImage, c.FFreeAbove);
                if (img.isNull())
                    return false;
                QPainter p(&img);
                TCanvas cc(p, canvas.width(), canvas.height());
                startLike(p, painter, c, cc);
                TShapePainter sp(cc, ctx);
                for (THW_Path* s : above) {
                    cc.Dash = TStrokeDash::Solid;
                    sp.paintShape(*s, false);
                }
                p.end();
                c.FAbove = std::move(img);
                c.FAboveKey = f.h;
                c.FAboveShapes = std::move(above);
                fillSortedSet(c.FAboveSet, c.FAboveShapes);
                c.FAboveLogSeen = shapeChangeLogHead();
                c.FAboveBase = c.FGeneration;
            }
            c.FAbovePlan = c.FPlanGeneration;
            // Under the reach: the first picture, then every shape from
            // `count` on that can paint there, and the last one (its stroke
            // and fill are the canvas's after the shapes), all in paint
            // order and unclipped, into the spare image.
            if (c.FSpare.size() != c.FImage.size() || c.FSpare.format() != c.FImage.format())
                c.FSpare = newPicture(c.FImage.size(), c.FImage.format());
            if (c.FSpare.isNull())
                return false;
            QPainter p(&c.FSpare);
            copyOnto(p, c.FImage, reach);
            TCanvas cc(p, canvas.width(), canvas.height());
            startLike(p, painter, c, cc);
            TShapePainter sp(cc, ctx);
            for (size_t i = count; i < n; ++i) {
                QRect r;
                if (!changes[i - count] && i + 1 < n && paintedExtent(*shapes[i], ctx, r) && !r.intersects(reach))
                    continue;
                cc.Dash = TStrokeDash::Solid;
                sp.paintShape(*shapes[i], false);
            }
            p.end();
            copyOnto(painter, c.FAbove, c.FAbove.rect());
            copyOnto(painter, c.FSpare, reach);
            canvas.StrokeColor = cc.StrokeColor;
            canvas.FillColor = cc.FillColor;
            canvas.Thickness = cc.Thickness;
            canvas.Dash = cc.Dash;
            canvas.setFontSize(cc.fontSize());
        } catch (...) {
            c.FAbove = QImage();
            return false;
        }
        return true;
    }

    // Paints the shapes from `count` on, all of them moving in the run of
    // moves under way, from the picture of the moving shapes laid down on
    // the first picture where they are now; false, with nothing painted,
    // when the picture cannot stand for painting them.
    // `framesDrawn` tells whether the picture holds the frames of the groups
    // with a selected member too (all of them moving whole).
    static bool paintMoving(TShapePaintCache& c, TCanvas& canvas, TPaintContext& ctx,
                            const std::vector<THW_Path*>& shapes, size_t count, uint64_t sceneKey, bool& framesDrawn)
    {
        framesDrawn = false;
        c.FMovingLastUsed = false;
        const size_t n = shapes.size();
        QPainter& painter = canvas.painter();
        const qreal dpr = painter.device()->devicePixelRatioF();
        const int wholeDpr = int(std::lround(dpr));
        if (ctx.MovingRun == 0 || !ctx.PathList || count >= n || c.FImage.isNull() || wholeDpr < 1 ||
            wholeDpr > 4 || dpr != qreal(wholeDpr)) {
            c.FMoving = QImage();
            return false;
        }
        for (size_t i = count; i < n; ++i)
            if (!shapes[i]->Selected() || !paintedAsItsOwnPicture(*shapes[i], ctx))
                return false;
        // The margin (device pixels, whole logical ones at every ratio) and
        // how far a picture may be laid from where it was painted: a shape
        // paints a little beyond its box, and the picture's edge stays off
        // the area.
        constexpr int kMarginDevice = 240;
        constexpr int kReachDevice = 64;
        const int marginLogical = kMarginDevice / wholeDpr;
        TFingerprint f;
        f.add(sceneKey);
        f.add(ctx.CtrlHeld);
        f.add(ctx.ShiftHeld);
        f.add(ctx.FIsMouseDown);
        f.add(ctx.FIsShapeDragging);
        f.add(ctx.BezierEditing);
        f.add(bool(ctx.Hooks.drawGroupBoundaries));
        f.add(c.FStrokeColor);
        f.add(c.FFillColor);
        f.add(c.FThickness);
        f.add(c.FDash);
        f.add(c.FFontSize);
        f.add(painter.font().key().size());
        f.bytes(painter.font().key().constData(), size_t(painter.font().key().size()) * sizeof(QChar));
        const double scaleX = double(ctx.View.FScale.x) * wholeDpr;
        const double scaleY = double(ctx.View.FScale.y) * wholeDpr;
        auto shiftOf = [&](double& dx, double& dy) {
            dx = (double(ctx.MovingOffset.x) - double(c.FMovingOffset.x)) * scaleX;
            dy = (double(ctx.MovingOffset.y) - double(c.FMovingOffset.y)) * scaleY;
        };
        double dx = 0.0, dy = 0.0;
        bool fits = false;
        if (!c.FMoving.isNull() && c.FMovingKey == f.h && c.FMovingRun == ctx.MovingRun) {
            shiftOf(dx, dy);
            fits = std::isfinite(dx) && std::isfinite(dy) && std::fabs(dx) <= kMarginDevice - kReachDevice &&
                   std::fabs(dy) <= kMarginDevice - kReachDevice;
        }
        try {
            if (!fits) {
                // The memory of the picture before (or of the last gesture's)
                // is painted over when it fits.
                QImage img = std::move(c.FMoving.isNull() ? c.FFreeMoving : c.FMoving);
                c.FMoving = QImage();
                c.FFreeMoving = QImage();
                const int w = canvas.width() + 2 * marginLogical;
                const int h = canvas.height() + 2 * marginLogical;
                const TPointF a = ctx.View.screenToRealExact(TPointF(float(-marginLogical), float(-marginLogical)));
                const TPointF b = ctx.View.screenToRealExact(
                    TPointF(float(canvas.width() + marginLogical), float(canvas.height() + marginLogical)));
                const TRectF wide(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
                // Every selected shape under the wide picture, in paint order.
                TKeptList<struct TMovingShapesUse, THW_Path*> kept;
                std::vector<THW_Path*>& moving = kept.list;
                moving.reserve(size_t(std::max(ctx.FSelectionCount, 0)));
                for (const bool holes : {true, false})
                    for (THW_Path* p : ctx.PathList->shapes()) {
                        if (!p || !p->Selected() || (p->kind() == THW_ShapeKind::StitchHole) != holes)
                            continue;
                        if (!p->getBoundary(false).IntersectsWith(wide) || !isShapeShown(*p, ctx))
                            continue;
                        if (!paintedAsItsOwnPicture(*p, ctx))
                            return false;
                        moving.push_back(p);
                    }
                const QSize size(w * wholeDpr, h * wholeDpr);
                if (img.size() != size || img.format() != QImage::Format_ARGB32_Premultiplied || !img.isDetached())
                    img = newPicture(size, QImage::Format_ARGB32_Premultiplied);
                if (img.isNull())
                    return false;
                img.setDevicePixelRatio(dpr);
                img.fill(Qt::transparent);
                // Painted as on the area, moved by the margin (whole device
                // pixels: the same pixels, further along).
                QPainter p(&img);
                p.translate(marginLogical, marginLogical);
                TCanvas cc(p, canvas.width(), canvas.height());
                startLike(p, painter, c, cc);
                paintShapeRange(cc, ctx, moving, 0, moving.size());
                // The frames of the groups with a selected member come next in
                // the paint: they move with the shapes when every such group
                // moves whole.
                c.FMovingFrames = ctx.Hooks.drawGroupBoundaries && selectedGroupsWhole(ctx.PathList->shapes());
                if (c.FMovingFrames)
                    ctx.Hooks.drawGroupBoundaries(cc);
                p.end();
                c.FMoving = std::move(img);
                c.FMovingKey = f.h;
                c.FMovingRun = ctx.MovingRun;
                c.FMovingOffset = ctx.MovingOffset;
                c.FMovingStrokeColor = cc.StrokeColor;
                c.FMovingFillColor = cc.FillColor;
                c.FMovingThickness = cc.Thickness;
                c.FMovingDash = cc.Dash;
                c.FMovingFontSize = cc.fontSize();
                dx = dy = 0.0;
            } else {
                c.FMovingLastUsed = true;
            }
            copyOnto(painter, c.FImage, c.FImage.rect());
            const QPainter::CompositionMode mode = painter.compositionMode();
            const qreal opacity = painter.opacity();
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            // Laid down at whole device pixels, the picture's pixels are those
            // a paint of the shapes there gives; a move by a fraction of a
            // pixel (a snap) shows them at the nearest whole pixel until
            // they are painted again (the drop paints them in place).
            painter.drawImage(QPointF((std::nearbyint(dx) - kMarginDevice) / dpr,
                                      (std::nearbyint(dy) - kMarginDevice) / dpr),
                              c.FMoving);
            painter.setCompositionMode(mode);
            painter.setOpacity(opacity);
            canvas.StrokeColor = c.FMovingStrokeColor;
            canvas.FillColor = c.FMovingFillColor;
            canvas.Thickness = c.FMovingThickness;
            canvas.Dash = c.FMovingDash;
            canvas.setFontSize(c.FMovingFontSize);
            framesDrawn = c.FMovingFrames;
        } catch (...) {
            c.FMoving = QImage();
            c.FMovingLastUsed = false;
            return false;
        }
        return true;
    }

private:
    // The format of the pixels the painter paints into (a widget's are those
    // of its window's picture), so that the picture holds what a paint on
    // the target gives and the background's kept picture, painted in that
    // format too, serves both.
    static QImage::Format pictureFormat(QPainter& painter)
    {
        const QPaintEngine* engine = painter.paintEngine();
        const QPaintDevice* target = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
        if (target && target->devType() == QInternal::Image)
            return static_cast<const QImage*>(target)->format();
        return QImage::Format_ARGB32_Premultiplied;
    }

    // Memory for a picture: the one let go of before when its size and
    // format fit (its pixels are left as they were), otherwise new.
    static QImage reusedOrNew(QImage& spare, const QSize& size, QImage::Format format)
    {
        QImage img;
        if (!spare.isNull() && spare.size() == size && spare.format() == format && spare.isDetached())
            img = std::move(spare);
        spare = QImage();
        if (img.isNull())
            img = newPicture(size, format);
        return img;
    }

    // A copy of a picture, in the memory of the one let go of before when it fits.
    static QImage copyOf(const QImage& from, QImage& spare)
    {
        QImage img = reusedOrNew(spare, from.size(), from.format());
        if (img.isNull() || img.bytesPerLine() != from.bytesPerLine())
            return from.copy();
        img.setDevicePixelRatio(from.devicePixelRatio());
        std::memcpy(img.bits(), from.constBits(), size_t(from.sizeInBytes()));
        return img;
    }

    // Copies `part` of a picture onto the same pixels of the painter's device.
    static void copyOnto(QPainter& painter, const QImage& img, const QRect& part)
    {
        if (part.isEmpty())
            return;
        const QPainter::CompositionMode mode = painter.compositionMode();
        const qreal opacity = painter.opacity();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(1.0);
        if (part == img.rect())
            painter.drawImage(QPointF(0.0, 0.0), img);
        else
            painter.drawImage(part.topLeft(), img, part);
        painter.setCompositionMode(mode);
        painter.setOpacity(opacity);
    }

    static void restoreStroke(const TShapePaintCache& c, TCanvas& canvas)
    {
        canvas.StrokeColor = c.FStrokeColor;
        canvas.FillColor = c.FFillColor;
        canvas.Thickness = c.FThickness;
        canvas.Dash = c.FDash;
        canvas.setFontSize(c.FFontSize);
    }

    // A painter over one of the pictures set up as the picture's own was,
    // its canvas carrying on from the first picture.
    static void startLike(QPainter& p, const QPainter& target, const TShapePaintCache& c, TCanvas& cc)
    {
        p.setFont(target.font());
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        restoreStroke(c, cc);
    }
};

namespace {

// The uses of the memory a cache keeps for the next one.
struct TCacheShapesUse;
struct TCacheShapeSetUse;
struct TCacheAboveShapesUse;
struct TCacheAboveSetUse;
struct TCacheFrameShapesUse;
struct TCachePlanUse;
struct TCachePlanNearUse;
struct TCachePlanChangingUse;

// The pictures' memory, kept as the lists' is: their size follows the area,
// not the drawing, but a picture of the area is thousands of fresh pages.
struct TKeptPictures {
    QImage Image, Above, Moving, Spare;
};

// Null once the thread's kept pictures went (it ends): a cache that goes
// later lets go of its own.
struct TKeptPicturesHome {
    TKeptPictures pictures;
    ~TKeptPicturesHome() { ended() = true; }
    static bool& ended()
    {
        thread_local bool gone = false;
        return gone;
    }
};

TKeptPictures* keptPictures()
{
    if (TKeptPicturesHome::ended())
        return nullptr;
    thread_local TKeptPicturesHome home;
    return &home.pictures;
}

void dropKeptPictures()
{
    if (TKeptPictures* kept = keptPictures())
        *kept = TKeptPictures();
}

// The picture of the two whose memory can be painted over (not shared).
QImage& spareOf(QImage& a, QImage& b)
{
    return !a.isNull() && a.isDetached() ? a : b;
}

}  // namespace

void TShapePaintCache::passListMemory(TKeptMemoryWay how)
{
    passKeptMemory<TCacheShapesUse>(how, FShapes);
    passKeptMemory<TCacheShapeSetUse>(how, FShapeSet);
    passKeptMemory<TCacheAboveShapesUse>(how, FAboveShapes);
    passKeptMemory<TCacheAboveSetUse>(how, FAboveSet);
    passKeptMemory<TCacheFrameShapesUse>(how, FFrameShapes);
    passKeptMemory<TCachePlanUse>(how, FPlan);
    passKeptMemory<TCachePlanNearUse>(how, FPlanNear);
    passKeptMemory<TCachePlanChangingUse>(how, FPlanChanging);
}

TShapePaintCache::TShapePaintCache()
{
    passListMemory(TKeptMemoryWay::TakeKept);
    if (TKeptPictures* pictures = keptPictures()) {
        FFreeImage = std::move(pictures->Image);
        FFreeAbove = std::move(pictures->Above);
        FFreeMoving = std::move(pictures->Moving);
        FSpare = std::move(pictures->Spare);
        *pictures = TKeptPictures();
    }
}

TShapePaintCache::~TShapePaintCache()
{
    passListMemory(TKeptMemoryWay::KeepForNext);
    if (TKeptPictures* pictures = keptPictures()) {
        static const bool releasable = (addSpareMemoryRelease(&dropKeptPictures), true);
        (void)releasable;
        pictures->Image = std::move(spareOf(FImage, FFreeImage));
        pictures->Above = std::move(spareOf(FAbove, FFreeAbove));
        pictures->Moving = std::move(spareOf(FMoving, FFreeMoving));
        pictures->Spare = std::move(FSpare);
    }
}

void TShapePaintCache::drop()
{
    dropPictures();
    FFreeImage = QImage();
    FFreeAbove = QImage();
    FSpare = QImage();
    FMoving = QImage();
    FFreeMoving = QImage();
    FMovingLastUsed = false;
    FPlanHeld = false;
    FPlanLastHeld = false;
    FPlan.clear();
}

void TShapePaintCache::dropPictures()
{
    if (!FImage.isNull())
        FFreeImage = std::move(FImage);
    FImage = QImage();
    FKey = 0;
    FShapes.clear();
    FShapeSet.clear();
    FAbove = QImage();
    FAboveKey = 0;
    FAboveShapes.clear();
    FAboveSet.clear();
    if (!FAbove.isNull())
        FFreeAbove = std::move(FAbove);
    FAbove = QImage();
}

namespace {

void paintIntersections(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.Intersections)
        return;
    auto hides = [&](const THW_Path* p) {
        if (!p)
            return false;
        if (!layerShown(ctx, p->LayerID()))
            return true;
        const TDrawPallet* e = entryAtIndex(ctx, p->PalletIndex());
        return e && !e->IsVisible();
    };
    // Zoomed in, most points lie off the canvas: a point whose dot (with its
    // antialiased rim) misses the canvas paints nothing and is passed over
    // before its shapes are looked up.
    const TRectF area(-2.0f, -2.0f, float(canvas.width()) + 2.0f, float(canvas.height()) + 2.0f);
    auto offCanvas = [&](const TRectF& r) {
        const TRectF n = r.Normalized();
        return n.Right < area.Left || n.Left > area.Right || n.Bottom < area.Top || n.Top > area.Bottom;
    };
    // Zoomed in, nearly every point of a large drawing lies far off the
    // canvas: a first test on the model point, against the model rectangle
    // under the canvas widened by many pixels more than a dot and its
    // rounding can reach, passes over those without mapping them.
    const TViewTransform& view = ctx.View;
    const double sx = view.FScale.x, sy = view.FScale.y;
    double near[4] = {0.0, 0.0, 0.0, 0.0};  // left, right, top, bottom (mm)
    const bool quick = std::isfinite(sx) && std::isfinite(sy) && std::fabs(sx) > 1e-12 && std::fabs(sy) > 1e-12 &&
                       std::isfinite(view.FOffset.x) && std::isfinite(view.FOffset.y);
    if (quick) {
        auto span = [&](double pixels) {
            const double x0 = (-2.0 - pixels - view.FOffset.x) / sx;
            const double x1 = (double(canvas.width()) + 2.0 + pixels - view.FOffset.x) / sx;
            const double y0 = (-2.0 - pixels - view.FOffset.y) / sy;
            const double y1 = (double(canvas.height()) + 2.0 + pixels - view.FOffset.y) / sy;
            near[0] = std::min(x0, x1);
            near[1] = std::max(x0, x1);
            near[2] = std::min(y0, y1);
            near[3] = std::max(y0, y1);
        };
        // The dot's reach (three pixels across x, scaled by the axes' ratio
        // across y), then the single-precision mapping's error far from the
        // origin, each many times over.
        const double dot = 3.0 * std::max(1.0, std::fabs(sy / sx));
        span(16.0 + 4.0 * dot);
        const double far = std::max({std::fabs(near[0]), std::fabs(near[1]), std::fabs(near[2]), std::fabs(near[3])});
        span(16.0 + 4.0 * dot + 1e-4 * far * std::max(std::fabs(sx), std::fabs(sy)));
    }
    const std::vector<TIntersection*>& items = ctx.Intersections->items();
    for (const TIntersection* it : items) {
        if (!it)
            continue;
        if (quick) {
            const TPointF q = it->Point();
            if (q.x < near[0] || q.x > near[1] || q.y < near[2] || q.y > near[3])
                continue;
        }
        const TRectF dot = view.markerRect(it->Point(), 3.0f);
        if (offCanvas(dot) || hides(it->Path1()) || hides(it->Path2()))
            continue;
        const TAlphaColor c = it->IsCrossing() ? 0xFFFF0000u : 0xFF0000FFu;
        canvas.StrokeColor = c;
        canvas.FillColor = c;
        canvas.fillEllipse(dot, 1.0f);
    }
    // The colours are those of the last point shown, on the canvas or not.
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
        const TIntersection* it = *i;
        if (!it || hides(it->Path1()) || hides(it->Path2()))
            continue;
        const TAlphaColor c = it->IsCrossing() ? 0xFFFF0000u : 0xFF0000FFu;
        canvas.StrokeColor = c;
        canvas.FillColor = c;
        break;
    }
}

void paintSnapPoints(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.SnapPoints)
        return;
    for (const TPointF& p : *ctx.SnapPoints) {
        canvas.StrokeColor = 0xFF0000FFu;
        canvas.FillColor = 0xFF0000FFu;
        const TRectF r = ctx.View.markerRect(p, 3.0f);
        canvas.fillEllipse(r, 1.0f);
        canvas.setStroke(0xFFFF0000u, 2.0f, TStrokeDash::Solid);
        TRectF ring = r;
        ring.Inflate(1.0f, 1.0f);
        canvas.drawEllipse(ring, 1.0f);
    }
}

void paintSymmetryBanner(TCanvas& canvas, const TPaintContext& ctx)
{
    canvas.setFontSize(16.0f);
    canvas.setStroke(ctx.Scheme.FColor_Centerline, 1.0f, TStrokeDash::Solid);
    canvas.FillColor = ctx.Scheme.FColor_Centerline;
    const QString text = translated(ctx, "symmetryMode");
    canvas.fillText(TRectF(5.0f, 5.0f, float(canvas.width()), canvas.textHeight(text) + 5.0f), text, 1.0f,
                    Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

std::vector<THW_Path*> shapesInPaintOrder(const std::vector<THW_Path*>& shapes)
{
    std::vector<THW_Path*> r;
    r.reserve(shapes.size());
    for (THW_Path* p : shapes)
        if (p && p->kind() == THW_ShapeKind::StitchHole)
            r.push_back(p);
    for (THW_Path* p : shapes)
        if (p && p->kind() != THW_ShapeKind::StitchHole)
            r.push_back(p);
    return r;
}

bool isShapeShown(const THW_Path& path, const TPaintContext& ctx)
{
    const TDrawPallet* entry = nullptr;
    if (ctx.Pallets) {
        const int idx = path.PalletIndex();
        if (idx < 0)
            entry = ctx.Pallets->getPalletOfPath(&path);
        else if (idx < ctx.Pallets->count())
            entry = ctx.Pallets->at(idx);
    }
    const bool leatherShown = !path.CatalogGUID().isNull() && ctx.chkSimulatorOn && ctx.chkFillOn;
    return (!entry || entry->IsVisible() || leatherShown) && layerShown(ctx, path.LayerID());
}

std::vector<TGridLine> gridLinesAlong(float first, float last, float tick, float scale, float offset, int pixels,
                                      int large)
{
    std::vector<TGridLine> out;
    const double step = double(tick) * scale;
    if (!(step >= 2.0) || !std::isfinite(step) || !std::isfinite(first) || !std::isfinite(last) || pixels <= 0)
        return out;
    large = std::max(1, large);
    const double M = 10.0 * tick;
    const double x0 = std::nearbyint(double(first) / M) * M - M;
    // The span covers at most `pixels` pixels, so at most pixels / step ticks,
    // and the start lies at most one and a half times ten ticks before it.
    const qint64 most = qint64(std::floor(double(std::max(pixels - 1, 0)) / step)) + 17;
    out.reserve(size_t(std::min<qint64>(most, 4096)));
    int i = 0;
    for (qint64 k = 0; k < most; ++k) {
        const float x = float(x0 + double(k) * tick);
        if (!(x <= last))
            break;
        // Same expression as the view's model-to-screen mapping.
        out.push_back({x * scale + offset, i});
        i = (i + 1) % large;
    }
    return out;
}

namespace {

// How far from its centre a grid line can touch pixels, in the painter's
// units: half of the widest grid pen (one unit) and a wide margin besides.
constexpr double kGridLineReach = 4.0;

// The part of the target a paint can change, in the painter's units: the
// whole target, cut to the part the window repaints.
// Its edges are pushed out by two device pixels for the smoothing.
QRectF gridPaintedRect(const QPainter& painter, int width, int height)
{
    const QRectF whole(0.0, 0.0, double(width), double(height));
    const QTransform toDevice = painter.deviceTransform();
    if (!toDevice.isInvertible())
        return whole;
    // A clip set on the painter itself is left alone: dashes stroked under it
    // can land a shade apart from those of an unclipped paint.
    QRectF device = toDevice.mapRect(whole);
    if (const QPaintEngine* engine = painter.paintEngine()) {
        const QRegion system = engine->systemClip();
        if (!system.isEmpty())
            device &= QRectF(system.boundingRect());
    }
    if (device.isEmpty())
        return QRectF();
    return toDevice.inverted().mapRect(device.adjusted(-2.0, -2.0, 2.0, 2.0));
}

} // namespace

namespace {

// Rows of a strip above and below the row of its line: a line of a pen at
// most a pixel wide, smoothed, reaches no further than the next row.
constexpr int kStripReach = 2;
constexpr int kStripThickness = 2 * kStripReach + 1;
// Device coordinates beyond which a strip is not used.
constexpr double kStripDeviceLimit = 1e7;

} // namespace

TAcrossLines::TAcrossLines(TCanvas& canvas, bool rows, float end) : FCanvas(canvas), FRows(rows), FEnd(end)
{
    QPainter& p = canvas.painter();
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() || p.hasClipping() ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    // Only a move by whole device pixels keeps a line's pixels when it is
    // stroked elsewhere and moved there.
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
        std::fabs(t.dx()) > kStripDeviceLimit || std::fabs(t.dy()) > kStripDeviceLimit)
        return;
    if (!(end >= 0.0f) || !(double(end) < kStripDeviceLimit))
        return;
    // A strip is blended as the line's own pixels are only onto premultiplied
    // pixels (the screen's and the pictures'): any other target is converted
    // on the way, in its own steps.
    const QPaintDevice* device = engine->paintDevice();
    if (device->devType() != QInternal::Image)
        return;
    const QImage::Format format = static_cast<const QImage*>(device)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return;
    FDx = int(t.dx());
    FDy = int(t.dy());
    FDeviceW = device->width();
    FDeviceH = device->height();
    FLength = int(std::ceil(double(end))) + 1;
    // The whole line lies on the device, so that stroking it there cuts none
    // of it away.
    const int from = rows ? FDx : FDy;
    const int room = rows ? FDeviceW : FDeviceH;
    FUsable = from >= 0 && from + FLength <= room;
}

bool TAcrossLines::placeOf(float pos, double& fraction, int& first) const
{
    if (!FUsable || !std::isfinite(pos))
        return false;
    const double device = double(pos) + (FRows ? FDy : FDx);
    if (std::fabs(device) > kStripDeviceLimit)
        return false;
    const double whole = std::floor(device);
    fraction = device - whole;
    first = int(whole) - kStripReach;
    // The strip lies on the device: no edge cuts the line stroked there.
    return first >= 0 && first + kStripThickness <= (FRows ? FDeviceH : FDeviceW);
}

TAcrossLines::TStrip* TAcrossLines::find(int style, double fraction)
{
    for (TStrip& s : FStrips)
        if (s.Style == style && s.Fraction == fraction)
            return &s;
    return nullptr;
}

void TAcrossLines::expect(int style, float pos)
{
    double fraction = 0.0;
    int first = 0;
    if (!placeOf(pos, fraction, first))
        return;
    if (TStrip* s = find(style, fraction)) {
        ++s->Lines;
        return;
    }
    TStrip s;
    s.Style = style;
    s.Fraction = fraction;
    s.Lines = 1;
    FStrips.push_back(std::move(s));
}

void TAcrossLines::draw(int style, float pos, float opacity)
{
    double fraction = 0.0;
    int first = 0;
    TStrip* strip = placeOf(pos, fraction, first) ? find(style, fraction) : nullptr;
    // A strip holds what a pen at most a pixel wide can reach.
    if (strip && !(FCanvas.currentPen().widthF() <= 1.0))
        strip = nullptr;
    if (!strip || strip->Lines < 2) {
        if (FRows)
            FCanvas.drawLine(TPointF(0.0f, pos), TPointF(FEnd, pos), opacity);
        else
            FCanvas.drawLine(TPointF(pos, 0.0f), TPointF(pos, FEnd), opacity);
        return;
    }
    QPainter& p = FCanvas.painter();
    const QPen pen = FCanvas.currentPen();
    if (pen.style() == Qt::NoPen)
        return;
    if (strip->Picture.isNull()) {
        // The line stroked as the canvas strokes it, moved by whole pixels:
        // its row (or column) of pixels lies kStripReach from the strip's edge.
        // A column is the row of the same line turned over its diagonal: a
        // row is stroked in a few runs of pixels, where a column takes one
        // run a pixel and hands the blending of so many to other threads.
        QImage picture(QSize(FLength, kStripThickness), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter sp(&picture);
        sp.setRenderHints(p.renderHints());
        sp.setPen(pen);
        sp.setOpacity(opacity);
        const double at = fraction + kStripReach;
        sp.drawLine(QPointF(0.0, at), QPointF(double(FEnd), at));
        sp.end();
        if (FRows) {
            strip->Picture = std::move(picture);
        } else {
            QImage column(QSize(kStripThickness, FLength), QImage::Format_ARGB32_Premultiplied);
            uchar* bits = column.bits();
            const qsizetype perLine = column.bytesPerLine();
            for (int y = 0; y < kStripThickness; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < FLength; ++x)
                    reinterpret_cast<QRgb*>(bits + x * perLine)[y] = row[x];
            }
            strip->Picture = std::move(column);
        }
    }
    p.setOpacity(1.0);
    if (FRows)
        p.drawImage(QPointF(0.0, double(first - FDy)), strip->Picture);
    else
        p.drawImage(QPointF(double(first - FDx), 0.0), strip->Picture);
    // The painter is left as a stroke of the line would leave it.
    p.setOpacity(opacity);
    ++FFromStrips;
}

namespace {

// The tick the grid is drawn at: chosen again when the zoom changed since the
// grid was last drawn.
float gridTickNow(TPaintContext& ctx, const std::vector<float>& steps)
{
    const TViewTransform& view = ctx.View;
    float localTick = 1.0f;
    TPointF localPrev(-1.0f, -1.0f);
    float& tick = ctx.GridTick ? *ctx.GridTick : localTick;
    TPointF& prev = ctx.PrevScale ? *ctx.PrevScale : localPrev;
    if (!view.FScale.exactlyEquals(prev)) {
        tick = chooseGridTick(steps, view.FScale.x);
        prev = view.FScale;
    }
    return tick;
}

} // namespace

void paintGrid(TCanvas& canvas, TPaintContext& ctx)
{
    if (!ctx.Options)
        return;
    const TLengthFormatSettings& lf = ctx.Options->LengthFormatSettings();
    const std::vector<float> steps = gridStepsMM(lf.UnitMode == umIN);
    const TViewTransform& view = ctx.View;
    const TPointF tl = view.screenToRealXY(0.0f, 0.0f);
    const TPointF br = view.screenToRealXY(float(canvas.width() - 1), float(canvas.height() - 1));

    canvas.setStroke(ctx.FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u, 0.5f, TStrokeDash::Solid);

    const float tick = gridTickNow(ctx, steps);
    // A grid finer than two pixels would be a smear of thousands of lines.
    if (!(double(tick) * view.FScale.x >= 2.0) || !std::isfinite(tl.x) || !std::isfinite(br.y))
        return;

    const int large = std::max(1, lf.LargeTickInterval);
    auto styleFor = [&](int i) {
        if (i == lf.SmallTickInterval) {
            canvas.Dash = TStrokeDash::Solid;
            canvas.Thickness = 0.75f;
        } else if (i == 0) {
            canvas.Dash = TStrokeDash::Solid;
            canvas.Thickness = 1.0f;
        } else {
            canvas.Dash = TStrokeDash::Dash;
            canvas.Thickness = 0.5f;
        }
    };
    const float bottom = float(canvas.height() - 1);
    const float right = float(canvas.width() - 1);

    // A repaint of part of the area (a label over it drawn again) changes only
    // the pixels inside that part: lines wholly outside it are not stroked,
    // which leaves every pixel as a full paint leaves it.
    const QRectF shown = gridPaintedRect(canvas.painter(), canvas.width(), canvas.height());
    const auto outside = [](float pos, double from, double to) {
        return double(pos) + kGridLineReach < from || double(pos) - kGridLineReach > to;
    };

    // The lines of one style at the same fraction of a pixel are alike: each
    // is stroked once and laid down at the others.
    const auto styleOf = [&](int cycle) { return cycle == lf.SmallTickInterval ? 1 : cycle == 0 ? 0 : 2; };
    const auto drawAcross = [&](bool rows, const std::vector<TGridLine>& lines, double from, double to, float end) {
        TAcrossLines across(canvas, rows, end);
        for (const TGridLine& g : lines)
            if (!outside(g.Pos, from, to))
                across.expect(styleOf(g.Cycle), g.Pos);
        for (const TGridLine& g : lines) {
            if (outside(g.Pos, from, to))
                continue;
            styleFor(g.Cycle);
            across.draw(styleOf(g.Cycle), g.Pos, 0.4f);
        }
    };
    drawAcross(false, gridLinesAlong(tl.x, br.x, tick, view.FScale.x, view.FOffset.x, canvas.width(), large),
               shown.left(), shown.right(), bottom);
    drawAcross(true, gridLinesAlong(tl.y, br.y, tick, view.FScale.y, view.FOffset.y, canvas.height(), large),
               shown.top(), shown.bottom(), right);
    canvas.Dash = TStrokeDash::Solid;
    canvas.Thickness = 1.0f;
}

void paintPrintAreas(TCanvas& canvas, const TPaintContext& ctx)
{
    if (!ctx.FIsPrintAreaAvailable || ctx.FIsPrinting || ctx.FIsPrintPreviewing || !ctx.PathList ||
        !ctx.Hooks.printPageRect)
        return;
    for (int i = 0; i < ctx.PathList->printPageCount(); ++i) {
        const TRectF page = ctx.Hooks.printPageRect(i);
        canvas.setStroke(0xFF0000FFu, 1.0f, TStrokeDash::DashDotDot);
        canvas.drawRect(ctx.View.realToScreenRect(page), 0.9f);
        if (ctx.Print.TilePrint && ctx.Hooks.drawPageCutMarks)
            ctx.Hooks.drawPageCutMarks(canvas, i);
    }
}

std::vector<TBannerLayout> layoutBanners(TCanvas& canvas, const TPaintContext& ctx)
{
    struct TBanner {
        QString text;
        TAlphaColor colour;
        float textTopExtra;
        float step;
    };
    std::vector<TBanner> list;
    const TDrawPallet* selected = ctx.Pallets ? ctx.Pallets->getSelectedPallet() : nullptr;
    const bool layerHidden = ctx.PathList && !ctx.PathList->layerVisible(ctx.FActiveLayer);
    const bool independent = ctx.PathList && ctx.PathList->IsIndependentLayer(ctx.FActiveLayer);

    if (ctx.FSelectNextStitchingHoleMode)
        list.push_back({translated(ctx, "selectNextStitchingHoleMode"), 0xFFFF0000u, 2.0f, 5.0f});
    if (selected && !selected->IsVisible() && !ctx.SelectToolPressed)
        list.push_back({translated(ctx, "palletIsNotVisible"), 0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FShowDblClickLilneTypeChangeWarning)
        list.push_back({translated(ctx, "DblClickLineTypeChangeDisabled"), 0xFFFF0000u, 0.0f, 6.0f});
    if (layerHidden)
        list.push_back({translated(ctx, "LayerIsNotVisible"), 0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FIgnoreLayer)
        list.push_back({translated(ctx, "LayerIgnored") + QStringLiteral("(") +
                            translated(ctx, "Cancel_LayerIgnored_win") + QStringLiteral(")"),
                        0xFFFF0000u, 0.0f, 6.0f});
    if (ctx.FIsLayerMoveMode)
        list.push_back({translated(ctx, "LayerMoveModeOn"), 0xFFFFA500u, 0.0f, 6.0f});
    if (independent)
        list.push_back({QStringLiteral("** ") + translated(ctx, "IndependentLayer") + QStringLiteral(" **"),
                        0xFF008000u, 0.0f, 6.0f});

    std::vector<TBannerLayout> result;
    canvas.setFontSize(15.0f);
    float y = 0.0f;
    for (const TBanner& b : list) {
        const float w = canvas.textWidth(b.text);
        const float h = canvas.textHeight(b.text);
        TBannerLayout l;
        l.Text = b.text;
        l.BoxColor = b.colour;
        l.Box = TRectF(0.0f, y, w + 4.0f, y + h + 4.0f);
        l.TextRect = TRectF(2.0f, y + b.textTopExtra, w + 2.0f, y + h + 2.0f);
        result.push_back(l);
        y += h + b.step;
    }
    return result;
}

void paintBanners(TCanvas& canvas, const TPaintContext& ctx)
{
    for (const TBannerLayout& l : layoutBanners(canvas, ctx)) {
        canvas.FillColor = l.BoxColor;
        canvas.fillRect(l.Box, 1.0f);
        canvas.FillColor = 0xFFFFFFFFu;
        canvas.fillText(l.TextRect, l.Text, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

struct TBackgroundPictureAccess {
    // Lays the kept picture of `steps` (the background and the grid) down on
    // the canvas, painting it first when it does not show them as they are
    // now; false, with nothing painted, when a picture cannot stand for them
    // on this canvas (the caller paints them).
    static bool lay(TBackgroundPicture& b, TCanvas& canvas, TPaintContext& ctx,
                    const std::function<void(TCanvas&)>& steps)
    {
        if (ctx.FIsPrinting || ctx.FIsPrintPreviewing || !ctx.Options)
            return false;
        if (ctx.HasBackdrops && ctx.chkOpacity && ctx.Hooks.paintBackdrops) {
            b.drop();
            return false;
        }
        QPainter& painter = canvas.painter();
        const QPaintDevice* device = painter.device();
        const QPaintEngine* engine = painter.paintEngine();
        if (!device || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
            engine->paintDevice()->devType() != QInternal::Image || painter.hasClipping() ||
            !painter.worldTransform().isIdentity() ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        // The grid's lines are laid down from strips on these formats only;
        // the picture is painted in the target's own format, so that it holds
        // the pixels a paint on the target gives.
        const QImage::Format format = static_cast<const QImage*>(engine->paintDevice())->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
            return false;
        // Only whole device pixels, moved by whole device pixels, keep the
        // pixels of a picture painted elsewhere.
        const qreal dpr = device->devicePixelRatioF();
        const QTransform t = painter.deviceTransform();
        const double w = double(canvas.width()) * dpr;
        const double h = double(canvas.height()) * dpr;
        if (!(dpr > 0.0) || t.type() > QTransform::TxScale || t.m11() != dpr || t.m22() != dpr ||
            t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || w != std::floor(w) ||
            h != std::floor(h) || !(w >= 1.0) || !(h >= 1.0) || w > 32767.0 || h > 32767.0)
            return false;

        const std::vector<float> ticks = gridStepsMM(ctx.Options->LengthFormatSettings().UnitMode == umIN);
        const float tick = ctx.FShowGrid ? gridTickNow(ctx, ticks) : 0.0f;
        TFingerprint f;
        f.add(canvas.width());
        f.add(canvas.height());
        f.add(dpr);
        f.add(format);
        f.add(int(painter.renderHints()));
        f.add(ctx.View.FScale);
        f.add(ctx.View.FOffset);
        f.add(ctx.FIsBlackBackgroundMode);
        f.add(ctx.Options->WhiteBGColor());
        f.add(ctx.FShowGrid);
        f.add(tick);
        const TLengthFormatSettings& lf = ctx.Options->LengthFormatSettings();
        f.add(lf.UnitMode);
        f.add(lf.LargeTickInterval);
        f.add(lf.SmallTickInterval);
        const QSize size{int(w), int(h)};
        if (b.FImage.isNull() || b.FKey != f.h || b.FImage.size() != size || b.FImage.format() != format ||
            b.FImage.devicePixelRatio() != dpr) {
            b.FImage = QImage();
            QImage img(size, format);
            if (img.isNull())
                return false;
            img.setDevicePixelRatio(dpr);
            QPainter p(&img);
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            TCanvas cc(p, canvas.width(), canvas.height());
            try {
                steps(cc);
            } catch (...) {
                return false;
            }
            // The grid sets the stroke and leaves the painter at the opacity
            // of its lines; the background alone leaves both alone.
            b.FStrokeSet = ctx.FShowGrid;
            b.FStrokeColor = cc.StrokeColor;
            b.FThickness = cc.Thickness;
            b.FDash = int(cc.Dash);
            b.FOpacitySet = p.opacity() != 1.0;
            b.FOpacity = p.opacity();
            p.end();
            b.FImage = std::move(img);
            b.FKey = f.h;
            ++b.FPainted;
        } else {
            ++b.FLaid;
        }
        const QPainter::CompositionMode mode = painter.compositionMode();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(1.0);
        painter.drawImage(QPointF(0.0, 0.0), b.FImage);
        painter.setCompositionMode(mode);
        painter.setOpacity(b.FOpacitySet ? b.FOpacity : 1.0);
        if (b.FStrokeSet) {
            canvas.StrokeColor = b.FStrokeColor;
            canvas.Thickness = b.FThickness;
            canvas.Dash = TStrokeDash(b.FDash);
        }
        return true;
    }
};

void paintDrawingArea(QPainter& painter, int width, int height, TPaintContext& ctx)
{
    TCanvas canvas(painter, width, height);
    paintDrawingArea(canvas, ctx);
}

void paintDrawingArea(TCanvas& canvas, TPaintContext& ctx)
{
    if (!ctx.Options)
        return;
    QPainter& painter = canvas.painter();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // 2. Visible model rectangle.
    const TRectF visible = ctx.View.getVisibleRealRect(float(canvas.width()), float(canvas.height()));
    const std::function<void(TCanvas&)> backgroundSteps = [&](TCanvas& target) {
        // 1. Background.
        if (ctx.FIsPrinting)
            target.clear(0xFFFFFFFFu);
        else if (ctx.FIsBlackBackgroundMode)
            target.clear(0xFF000000u);
        else
            target.clear(ctx.Options->WhiteBGColor());
        // 3. Backdrops, also when printing.
        if (ctx.HasBackdrops && ctx.chkOpacity && ctx.Hooks.paintBackdrops)
            ctx.Hooks.paintBackdrops(target, ctx);
        // 4. Grid.
        if (ctx.FShowGrid && !ctx.FIsPrinting)
            paintGrid(target, ctx);
    };
    auto background = [&](TCanvas& target) {
        // On screen the steps come from the picture kept of them while they
        // show the same.
        if (!ctx.Background || !TBackgroundPictureAccess::lay(*ctx.Background, target, ctx, backgroundSteps))
            backgroundSteps(target);
        target.Dash = TStrokeDash::Solid;
    };
    auto pageFrames = [&](TCanvas& target) {
        // 6. Print-page frames.
        if (ctx.FShowPrintAreas && ctx.FIsPrintAreaAvailable)
            paintPrintAreas(target, ctx);
    };

    // While an interaction goes on, the steps up to the shapes and the
    // shapes it cannot change come from the picture kept of them.
    std::vector<THW_Path*> shapes;
    TShapePaintCache* listOwner = nullptr;
    struct TListBack {
        TShapePaintCache*& owner;
        std::vector<THW_Path*>& list;
        ~TListBack()
        {
            if (owner)
                TShapePaintCacheAccess::keepList(*owner, list);
            else
                keptPaintScratch().List = std::move(list);
        }
    } listBack{listOwner, shapes};
    size_t from = 0;
    bool fromPicture = false;
    bool framesFromPicture = false;
    if (TShapePaintCache* cache = TShapePaintCacheAccess::usable(canvas, ctx)) {
        listOwner = cache;
        try {
            const uint64_t scene = TShapePaintCacheAccess::scene(canvas, ctx);
            bool planHeld = false;
            shapes = TShapePaintCacheAccess::planned(*cache, ctx, visible, scene, planHeld);
            size_t count = 0;
            while (count < shapes.size() && !changesInInteraction(*shapes[count], ctx))
                ++count;
            fromPicture = TShapePaintCacheAccess::prepare(*cache, canvas, ctx, shapes, count, scene, planHeld,
                                                          [&](TCanvas& target) {
                                                              background(target);
                                                              pageFrames(target);
                                                          });
            if (fromPicture &&
                TShapePaintCacheAccess::paintMoving(*cache, canvas, ctx, shapes, count, scene, framesFromPicture)) {
                from = shapes.size();
            } else if (fromPicture &&
                       TShapePaintCacheAccess::paintAbove(*cache, canvas, ctx, shapes, count, planHeld)) {
                from = shapes.size();
            } else if (fromPicture) {
                TShapePaintCacheAccess::show(*cache, canvas);
                from = count;
            }
        } catch (...) {
            cache->drop();
            fromPicture = false;
        }
    }

    if (!fromPicture)
        background(canvas);

    // 5. Stroke reset; from here to step 15 a failure leaves the drawing
    // colour as the stroke and ends the paint.
    if (!fromPicture)
        canvas.Dash = TStrokeDash::Solid;
    try {
        if (!fromPicture) {
            pageFrames(canvas);
            // 7. Shapes, holes under everything else.
            shapes = shapesToPaint(canvas, ctx, visible);
        }
        paintShapeRange(canvas, ctx, shapes, from, shapes.size());
        // 8. Frames of groups with a selected member.
        if (!framesFromPicture)
            call(ctx.Hooks.drawGroupBoundaries, canvas);
        // 9. Mandala guides.
        if (ctx.FIsMandalaMode)
            call(ctx.Hooks.paintMandalaGuides, canvas);
        // 10. Meeting points.
        if (ctx.FShow_intersections)
            paintIntersections(canvas, ctx);
        // 11. Snap points of the tools.
        paintSnapPoints(canvas, ctx);
        // 12. Holes of the next iron stroke.
        if (ctx.FIsStitchTool && ctx.FStitchingCount > 0)
            call(ctx.Hooks.placeNextIronHoles, canvas);
        // 13. Interaction markers and tool previews.
        call(ctx.Hooks.paintCursorPoint, canvas);
        call(ctx.Hooks.paintClickedPoints, canvas);
        call(ctx.Hooks.paintToolPreviews, canvas);
        call(ctx.Hooks.paintRangeRectangle, canvas);
        // 14. Measuring ruler.
        if (ctx.FShowRuler)
            call(ctx.Hooks.drawRulerOverlay, canvas);
        // 15.
        canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
    } catch (...) {
        canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
        return;
    }

    // 16. Offset preview.
    if (ctx.FIsOffsetMode)
        call(ctx.Hooks.offsetPreview, canvas);
    // 17. Mark of a text being started.
    call(ctx.Hooks.paintTextStartMark, canvas);
    // 18. Symmetry banner (screen only).
    if (!ctx.FIsPrinting && ctx.FInLineSymmetryMode)
        paintSymmetryBanner(canvas, ctx);
    // 19. Thread simulation.
    if (ctx.Options->ShowStitchPattern() || (ctx.PathList && ctx.PathList->NumAlwaysShowStitchSimulator() > 0))
        call(ctx.Hooks.drawStitchSimulation, canvas);
    // 20. Status banners, in every mode.
    paintBanners(canvas, ctx);
    // 21. Cursor marker and snap-target rings.
    call(ctx.Hooks.paintCursorMarker, canvas);
    // 22. Notch preview.
    if (ctx.FIsNotchMode && ctx.HasClickedPoints)
        call(ctx.Hooks.notchPreview, canvas);
    // 23. Scale bar.
    if (!ctx.FIsPrinting)
        call(ctx.Hooks.drawScaleBar, canvas);

    canvas.StrokeColor = ctx.Scheme.FColor_Drawing;
    painter.setOpacity(1.0);
}
