// Rulers, measuring ruler and scale bar of the drawing area.
#include "canvas/rulers.h"

#include <QHash>

#include "model/length_format.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/route_network.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <limits>

namespace {

constexpr double kDegPerRad = 57.29577951308232;
// Ticks closer than this (pixels) are thinned to whole major divisions.
constexpr double kMinTickSpacing = 2.0;
// Tick indexes are kept well inside 64 bits.
constexpr double kIndexLimit = 1e17;
// Least gap between two ruler labels (pixels).
constexpr double kLabelGap = 5.0;

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

int64_t clampIndex(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int64_t>(std::clamp(v, -kIndexLimit, kIndexLimit));
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Ticks to step over so that the ones drawn are at least kMinTickSpacing
// pixels apart: 1 when they are, else a major division times a power of ten.
// 0 when no stride is small enough to be worth drawing.
int64_t tickStride(double pxPerTick, int large)
{
    if (pxPerTick >= kMinTickSpacing)
        return 1;
    const double need = kMinTickSpacing / (pxPerTick * large);
    double stride = large;
    if (need > 1.0)
        stride = large * std::pow(10.0, std::ceil(std::log10(need)));
    if (!isFiniteValue(stride) || stride > kIndexLimit)
        return 0;
    return static_cast<int64_t>(stride);
}

double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

QString rulerLabel(double value, const TLengthFormatSettings& s)
{
    QString text = formatLength(value + 0.0, s, false);
    const int dot = text.indexOf(QStringLiteral(".0"));
    if (dot >= 0)
        text.remove(dot, 2);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

}  // namespace

// ---- rulers -------------------------------------------------------------------------------------

TLengthFormatSettings rulerLabelSettings(const TLengthFormatSettings& user)
{
    TLengthFormatSettings s = user;
    if (s.UnitMode == umIN)
        s.InchDisplayMode = idmFraction;
    else
        s.MmDecimalDigits = 1;
    return s;
}

namespace {

// The longest run of blanks inside a label.
QString innerBlank(const QString& label)
{
    qsizetype longest = 0, run = 0;
    for (const QChar c : label) {
        run = c == QLatin1Char(' ') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return QString(longest, QLatin1Char(' '));
}

}  // namespace

TRulerLabelStep chooseRulerLabelStep(const TRulerTickInput& in,
                                     const std::function<double(const QString&)>& textWidth)
{
    TRulerLabelStep r;
    const int large = std::max(1, in.Settings.LargeTickInterval);
    const int small = in.Settings.SmallTickInterval;
    if (!(in.Tick > 0.0) || !(in.Scale > 0.0) || !(in.PixelLength > 0.0) || !isFiniteValue(in.Tick) ||
        !isFiniteValue(in.Scale) || !isFiniteValue(in.Reference) || !isFiniteValue(in.VisibleStart) ||
        !isFiniteValue(in.VisibleEnd))
        return r;
    const int64_t stride = tickStride(in.Tick * in.Scale, large);
    if (stride == 0)
        return r;
    const bool inches = in.Settings.UnitMode == umIN;
    // A label sits on a drawn tick, and in inches on a middle mark at the
    // least (every `SmallTickInterval`-th tick).
    int64_t unit = stride;
    if (inches && small > 0)
        unit = std::lcm(unit, int64_t(small));

    // The steps in millimetres, smallest first: whole millimetres as 1, 2, 5
    // x 10^n; in inches the halvings of an inch, then 1, 2, 5 x 10^n inches.
    std::vector<double> steps;
    const double perUnit = inches ? 25.4 : 1.0;
    if (inches)
        for (int k = 6; k >= 1; --k)
            steps.push_back(perUnit / double(1 << k));
    for (double p = 1.0; p < 1e18; p *= 10.0)
        for (const double m : {1.0, 2.0, 5.0})
            steps.push_back(m * p * perUnit);

    for (const double S : steps) {
        const double ticks = S / in.Tick;
        if (ticks > kIndexLimit)
            break;
        const double every = std::nearbyint(ticks);
        if (every < 1.0 || std::fabs(ticks - every) > 1e-6 * every)
            continue;
        const int64_t e = static_cast<int64_t>(every);
        if (e % unit != 0)
            continue;
        const double px = S * in.Scale;
        if (!(px > kLabelGap))
            continue;
        // The widest label this step would draw, including those cut by
        // either end of the ruler.
        const double from = std::floor((in.VisibleStart - in.Reference) / S) - 1.0;
        const double to = std::ceil((in.VisibleEnd - in.Reference) / S) + 1.0;
        if (!(to - from < 1e5))
            continue;
        // Counted in whole steps: far from the origin k + 1 may equal k.
        // The first label too wide for the step rules it out; the others
        // need not be measured.
        // A label with a blank inside ("1 1/8") reads as one number only
        // while the space between labels is plainly wider than that blank:
        // the least gap is then counted on top of the blank.
        double widest = 0.0;
        double gap = kLabelGap;
        const int count = int(to - from);
        for (int n = 0; n <= count && px > widest + gap; ++n) {
            const double k = from + n;
            const QString label = rulerLabel(k * every * in.Tick, in.Settings);
            widest = std::max(widest, round4(textWidth ? textWidth(label) : 0.0));
            if (textWidth && label.contains(QLatin1Char(' ')))
                gap = std::max(gap, kLabelGap + round4(textWidth(innerBlank(label))));
        }
        if (px > widest + gap) {
            r.Step = S;
            r.Every = e;
            return r;
        }
    }
    return r;
}

std::vector<TRulerTick> layoutRulerTicks(const TRulerTickInput& in,
                                         const std::function<double(const QString&)>& textWidth)
{
    std::vector<TRulerTick> out;
    const int large = std::max(1, in.Settings.LargeTickInterval);
    const int small = in.Settings.SmallTickInterval;
    if (!(in.Tick > 0.0) || !(in.Scale > 0.0) || !(in.PixelLength > 0.0) || !isFiniteValue(in.Tick) || !isFiniteValue(in.Scale) ||
        !isFiniteValue(in.Reference) || !isFiniteValue(in.VisibleStart) || !isFiniteValue(in.VisibleEnd) || !isFiniteValue(in.Offset))
        return out;
    const int64_t stride = tickStride(in.Tick * in.Scale, large);
    if (stride == 0)
        return out;

    // A whole number of major divisions before the reference, at or before
    // the visible start; thinned ticks fall on multiples of their stride.
    const int64_t i0 = clampIndex((in.Reference - in.VisibleStart) / in.Tick);
    const int64_t k = i0 / large + 1;
    int64_t first = -int64_t(large) * k;
    if (stride > 1)
        first = floorDiv(first, stride) * stride;

    const double maxCount = std::min(in.PixelLength, 1e7) + large + 3;
    std::vector<int64_t> index;  // each tick's count from the reference
    int64_t i = first;
    for (int n = 0; n < maxCount; ++n, i += stride) {
        const double value = double(i) * in.Tick;  // exactly 0 at the reference
        const double t = in.Reference + value;
        if (t > in.VisibleEnd)
            break;
        TRulerTick tick;
        tick.Value = value + 0.0;
        tick.Pixel = in.Offset + t * in.Scale;
        const int64_t c = floorMod(i, large);
        if (c == small)
            tick.Length = in.Thickness / 3.0;
        else if (c != 0)
            tick.Length = in.Thickness / 5.0;
        else
            tick.Length = in.Thickness;
        index.push_back(i);
        out.push_back(std::move(tick));
    }

    // Labels go on every `Every`-th tick counted from the reference, so they
    // read evenly; one wholly off the ruler is not drawn.
    const TRulerLabelStep step = chooseRulerLabelStep(in, textWidth);
    if (step.Every <= 0)
        return out;
    for (size_t k = 0; k < out.size(); ++k) {
        if (floorMod(index[k], step.Every) != 0)
            continue;
        QString label = rulerLabel(out[k].Value, in.Settings);
        const double half = (textWidth ? textWidth(label) : 0.0) / 2.0;
        if (out[k].Pixel + half <= 0.0 || out[k].Pixel - half >= in.PixelLength)
            continue;
        out[k].Labelled = true;
        out[k].Label = std::move(label);
    }
    return out;
}

double rulerReference(const TRulerState& st, bool vertical, bool& band, double& bandFrom, double& bandTo)
{
    band = false;
    bandFrom = bandTo = 0.0;
    if (st.HasClickedPoint)
        return vertical ? st.FirstClickedPoint.y : st.FirstClickedPoint.x;
    if (st.SelectionCount > 0) {
        band = true;
        const TPointF a = st.View.realToScreenPt(st.SelectedBoundary.TopLeft());
        const TPointF b = st.View.realToScreenPt(st.SelectedBoundary.BottomRight());
        bandFrom = vertical ? a.y : a.x;
        bandTo = vertical ? b.y : b.x;
        return vertical ? st.SelectedBoundary.Top : st.SelectedBoundary.Left;
    }
    return 0.0;
}

namespace {

constexpr int kRulerFontSize = 15;

TRulerTickInput rulerTickInput(const TRulerState& st, bool vertical, int w, int h, double reference)
{
    const TPointF a = st.View.screenToRealExact(TPointF(0.0f, 0.0f));
    const TPointF b = st.View.screenToRealExact(TPointF(float(w), float(h)));
    const TLengthFormatSettings settings = rulerLabelSettings(st.Settings);
    TRulerTickInput in;
    in.Reference = reference;
    in.VisibleStart = vertical ? a.y : a.x;
    in.VisibleEnd = vertical ? b.y : b.x;
    in.Scale = vertical ? st.View.FScale.y : st.View.FScale.x;
    in.Offset = vertical ? st.View.FOffset.y : st.View.FOffset.x;
    in.Thickness = std::min(w, h);
    in.PixelLength = vertical ? h : w;
    in.Tick = chooseGridTick(gridStepsMM(settings.UnitMode == umIN), st.View.FScale.x);
    in.Settings = settings;
    return in;
}

// Where a label of the x ruler (upright, centred on its tick, along the top)
// or of the y ruler (turned along the ruler, centred on its tick, against
// the outer edge) is drawn.
TPointF rulerLabelAnchor(const TRulerTick& t, bool vertical)
{
    return vertical ? TPointF(0.0f, float(t.Pixel)) : TPointF(float(t.Pixel), 0.0f);
}

}  // namespace

namespace {

// A ruler's layout on a canvas, with the advance of every label text it
// measured (in the canvas's font of the labels' size).
TRulerPaintLayout layoutRulerPaint(TCanvas& canvas, const TRulerState& st, bool vertical,
                                   QHash<QString, double>& advances)
{
    bool band = false;
    double bandFrom = 0, bandTo = 0;
    const double reference = rulerReference(st, vertical, band, bandFrom, bandTo);
    const TRulerTickInput in = rulerTickInput(st, vertical, canvas.width(), canvas.height(), reference);
    TRulerPaintLayout l;
    l.Tick = float(in.Tick);
    // The label step tries several steps whose labels repeat: each text is
    // measured once per layout, as TCanvas::textWidth measures it.
    canvas.setFontSize(float(kRulerFontSize));
    const QFontMetricsF fm(canvas.font());
    const auto width = [&](const QString& s) {
        auto it = advances.constFind(s);
        if (it == advances.constEnd())
            it = advances.insert(s, fm.horizontalAdvance(s));
        return double(float(*it));
    };
    l.Ticks = layoutRulerTicks(in, width);
    l.LabelBoxes.resize(l.Ticks.size());
    const float height = float(fm.height());
    // A label cut by the ruler's end would read as another number ("10" for
    // 100): it is drawn whole or not at all.
    const float length = float(vertical ? canvas.height() : canvas.width());
    for (size_t i = 0; i < l.Ticks.size(); ++i) {
        if (!l.Ticks[i].Labelled)
            continue;
        const TRectF box = rotatedTextRect(rulerLabelAnchor(l.Ticks[i], vertical), float(width(l.Ticks[i].Label)),
                                           height, true, vertical);
        const float from = vertical ? std::min(box.Top, box.Bottom) : std::min(box.Left, box.Right);
        const float to = vertical ? std::max(box.Top, box.Bottom) : std::max(box.Left, box.Right);
        if (from < 0.0f || to > length) {
            l.Ticks[i].Labelled = false;
            continue;
        }
        l.LabelBoxes[i] = box;
    }
    return l;
}

}  // namespace

TRulerPaintLayout layoutRulerPaint(TCanvas& canvas, const TRulerState& st, bool vertical)
{
    QHash<QString, double> advances;
    return layoutRulerPaint(canvas, st, vertical, advances);
}

float paintRuler(TCanvas& canvas, const TRulerState& st, bool vertical)
{
    const int w = canvas.width(), h = canvas.height();
    canvas.clear(st.BlackBackground ? 0xFF303030u : st.WhiteBGColor);

    const TAlphaColor ink = st.BlackBackground ? 0xFFFFFFFFu : 0xFF000000u;
    canvas.setStroke(ink, 0.75f, TStrokeDash::Solid);
    canvas.FillColor = ink;

    bool band = false;
    double bandFrom = 0, bandTo = 0;
    rulerReference(st, vertical, band, bandFrom, bandTo);
    const double thickness = std::min(w, h);
    if (band) {
        const TAlphaColor keep = canvas.FillColor;
        canvas.FillColor = 0xFF0000FFu;
        const TRectF r = vertical ? TRectF(float(w - 10), float(bandFrom), float(w - 1), float(bandTo))
                                  : TRectF(float(bandFrom), float(h - 10), float(bandTo), float(h - 1));
        canvas.fillRect(r.Normalized(), 0.6f);
        canvas.FillColor = keep;
    }

    // Cursor mark.
    canvas.setStroke(0xFFFFFF00u, 2.0f, TStrokeDash::Solid);
    if (vertical)
        canvas.drawLine(TPointF(0.0f, st.CursorMark.y), TPointF(float(w), st.CursorMark.y), 1.0f);
    else
        canvas.drawLine(TPointF(st.CursorMark.x, 0.0f), TPointF(st.CursorMark.x, float(h)), 1.0f);
    canvas.setStroke(ink, 0.75f, TStrokeDash::Solid);

    // Labels are drawn into the boxes laid out, with the advances measured
    // for them: upright ones filled as text, turned ones as glyph outlines.
    QHash<QString, double> advances;
    const TRulerPaintLayout l = layoutRulerPaint(canvas, st, vertical, advances);
    canvas.setFontSize(float(kRulerFontSize));
    QFont glyphFont;
    std::optional<QFontMetricsF> glyphMetrics;
    bool measured = false;  // the layout's advances are those of the glyph font
    if (vertical) {
        glyphFont = canvas.painter().font();
        glyphFont.setPixelSize(kRulerFontSize);
        glyphMetrics.emplace(glyphFont);
        measured = glyphFont == canvas.font();
    }
    const float inner = float(thickness - 1.0);
    for (size_t i = 0; i < l.Ticks.size(); ++i) {
        const TRulerTick& t = l.Ticks[i];
        const float p = float(t.Pixel);
        const float outer = float(thickness - 1.0 - t.Length);
        if (vertical)
            canvas.drawLine(TPointF(inner, p), TPointF(outer, p), 0.4f);
        else
            canvas.drawLine(TPointF(p, inner), TPointF(p, outer), 0.4f);
        if (!t.Labelled)
            continue;
        const TRectF& r = l.LabelBoxes[i];
        if (!vertical) {
            canvas.fillText(r, t.Label, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
            continue;
        }
        // Laid out anew on every paint: Qt's glyph outlines of a text can
        // differ in their last fractions of a pixel with what the font's
        // face drew before, so outlines kept from an earlier paint would not
        // be the pixels of this one.
        const auto advance = advances.constFind(t.Label);
        QPainterPath glyphs;
        glyphs.addText(turnedLabelGlyphsOrigin(r,
                                               measured && advance != advances.constEnd()
                                                   ? *advance
                                                   : glyphMetrics->horizontalAdvance(t.Label),
                                               *glyphMetrics),
                       glyphFont, t.Label);
        drawTurnedLabelGlyphs(canvas, r, glyphs);
    }
    canvas.setStroke(ink, 1.0f, TStrokeDash::Solid);
    return l.Tick;
}

// ---- measuring ruler ----------------------------------------------------------------------------

TRulerOverlayGeometry layoutRulerOverlay(const TRulerOverlayInput& in)
{
    TRulerOverlayGeometry g;
    const TPointF S = in.Start;
    TPointF E;
    if (in.Shift) {
        E = in.SnappedCursor;
        if (std::fabs(double(E.x) - S.x) > std::fabs(double(E.y) - S.y))
            E.y = S.y;
        else
            E.x = S.x;
    } else {
        E = in.HasSticky ? in.StickyPoint : in.SnappedCursor;
    }
    g.End = E;
    const double dx = double(E.x) - S.x, dy = double(E.y) - S.y;
    if (dx != 0.0)
        g.AngleDeg = std::atan2(dy, dx) * kDegPerRad;
    else
        g.AngleDeg = dy > 0.0 ? 90.0 : 270.0;
    g.Distance = std::sqrt(dx * dx + dy * dy);
    g.RulerLength = g.Distance < 150.0 ? 150.0 : std::trunc(g.Distance / 10.0 + 1.0) * 10.0;

    // Ticks in millimetres along the ruler, turned by its angle, in pixels;
    // only those whose base lies inside the area (grown by the longest tick).
    const double scale = in.View.FScale.x;
    const double tick = in.Tick;
    const int large = std::max(1, in.LargeTickInterval);
    const int small = in.SmallTickInterval;
    if (!(tick > 0.0) || !(scale > 0.0) || !isFiniteValue(g.RulerLength) || !isFiniteValue(g.AngleDeg))
        return g;
    const double th = g.AngleDeg / kDegPerRad;
    const double ux = std::cos(th), uy = std::sin(th);
    const double nx = -uy, ny = ux;
    const TPointF s = in.View.realToScreenPt(S);
    const double sx = s.x, sy = s.y;
    if (!isFiniteValue(sx) || !isFiniteValue(sy))
        return g;
    const double m = 6.0 * scale;
    // Clip base(t) = s + t * scale * u, t in [0, L], to the grown area.
    double t0 = 0.0, t1 = g.RulerLength;
    auto clip = [&](double p0, double dir, double lo, double hi) {
        if (dir == 0.0)
            return p0 >= lo && p0 <= hi;
        double a = (lo - p0) / dir, b = (hi - p0) / dir;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!clip(sx, ux * scale, -m, in.AreaWidth + m) || !clip(sy, uy * scale, -m, in.AreaHeight + m))
        return g;
    const int64_t stride = tickStride(tick * scale, large);
    if (stride == 0)
        return g;
    int64_t i = clampIndex(std::ceil(t0 / tick));
    if (stride > 1)
        i = -floorDiv(-i, stride) * stride;  // up to a multiple of the stride
    const int64_t last = clampIndex(std::floor(t1 / tick));
    for (; i <= last; i += stride) {
        const double t = double(i) * tick;
        const int64_t c = floorMod(i, large);
        const double len = c == 0 ? 6.0 : (small > 0 && c % small == 0) ? 3.0 : 1.5;
        const TPointF base(sx + t * ux * scale, sy + t * uy * scale);
        const TPointF tip(sx + (t * ux - len * nx) * scale, sy + (t * uy - len * ny) * scale);
        g.Ticks.emplace_back(base, tip);
    }
    return g;
}

QString routeLengthText(const TVertexNetwork& net, const TLengthFormatSettings& settings,
                        const std::function<QString(const QString&)>& translate)
{
    if (!net.EndVertex())
        return QString();
    const QString label = translate ? translate(QStringLiteral("TotalLen")) : QString();
    return QStringLiteral("(") + (label.isEmpty() ? QStringLiteral("Total Len=") : label) +
           formatLength(net.EndVertex()->MinDist(), settings, true) + QStringLiteral(")");
}

TRulerOverlayTextPlace placeRulerOverlayTexts(const TPointF& mouse, const TPointF& distanceSize,
                                              const TPointF& routeSize, int areaWidth, int areaHeight,
                                              const std::vector<TRectF>& keepClear)
{
    constexpr double kBeside = 20.0, kBelow = 40.0;
    const bool route = routeSize.x > 0.0f || routeSize.y > 0.0f;
    const double w = std::max(double(distanceSize.x), route ? double(routeSize.x) : 0.0);
    const double h = route ? std::max(double(distanceSize.y), kBelow + routeSize.y) : double(distanceSize.y);
    double x = double(mouse.x) + kBeside;
    if (x + w > areaWidth)
        x = double(mouse.x) - kBeside - w;
    // An area too small for the texts keeps their start in view.
    x = std::max(0.0, std::min(x, double(areaWidth) - w));
    double y = std::max(0.0, std::min(double(mouse.y), double(areaHeight) - h));
    // Clear of the panels and the scale bar: below a box the pair meets, 3
    // pixels off; where the area ends first, left of it. Each move is down or
    // left, once per box at the most.
    constexpr double kClear = 3.0;
    const auto meets = [&](const TRectF& r) {
        return x < r.Right && r.Left < x + w && y < r.Bottom && r.Top < y + h;
    };
    for (size_t pass = 0; pass < 2 * keepClear.size(); ++pass) {
        const auto hit = std::find_if(keepClear.begin(), keepClear.end(), meets);
        if (hit == keepClear.end())
            break;
        if (double(hit->Bottom) + kClear + h <= areaHeight)
            y = double(hit->Bottom) + kClear;
        else if (double(hit->Left) - kClear - w >= 0.0)
            x = double(hit->Left) - kClear - w;
        else
            break;  // no room either way: the texts stay readable over it
    }
    TRulerOverlayTextPlace place;
    place.Distance = TPointF(x, y);
    place.Route = TPointF(x, y + kBelow);
    return place;
}

namespace {

// The measuring ruler's texts and where they go on the canvas.
struct TOverlayTexts {
    QString Distance, Route;
    TRulerOverlayTextPlace Place;
    TPointF DistanceSize, RouteSize;
};

TOverlayTexts layoutOverlayTexts(TCanvas& canvas, const TRulerOverlayPaint& p, const TRulerOverlayGeometry& g,
                                 const TVertexNetwork& net)
{
    TOverlayTexts t;
    t.Distance = formatLength(g.Distance, p.Settings, true);
    t.Route = routeLengthText(net, p.Settings, p.Translate);
    auto sizeOf = [&](const QString& text, int fontSize) {
        const TRectF r = rotatedTextRect(canvas, TPointF(0.0f, 0.0f), text, fontSize, false, false);
        return TPointF(r.Width(), r.Height());
    };
    t.DistanceSize = sizeOf(t.Distance, 30);
    t.RouteSize = t.Route.isEmpty() ? TPointF() : sizeOf(t.Route, 25);
    t.Place = placeRulerOverlayTexts(p.MousePos, t.DistanceSize, t.RouteSize, canvas.width(), canvas.height(),
                                     p.KeepClear);
    return t;
}

} // namespace

std::vector<TRectF> rulerOverlayTextBoxes(TCanvas& canvas, const TRulerOverlayPaint& p)
{
    const TRulerOverlayGeometry g = layoutRulerOverlay(p.Geometry);
    static const std::vector<THW_Path*> kNoShapes;
    TVertexNetwork net(p.Shapes ? *p.Shapes : kNoShapes, p.Intersections);
    net.dpConnect(p.Geometry.Start, g.End);
    const TOverlayTexts t = layoutOverlayTexts(canvas, p, g, net);
    std::vector<TRectF> boxes{
        rotatedTextRect(canvas, t.Place.Distance, t.Distance, 30, false, false)};
    if (!t.Route.isEmpty())
        boxes.push_back(rotatedTextRect(canvas, t.Place.Route, t.Route, 25, false, false));
    return boxes;
}

void drawRulerOverlay(TCanvas& canvas, const TRulerOverlayPaint& p, const TStrokeDefs& defs)
{
    const TRulerOverlayGeometry g = layoutRulerOverlay(p.Geometry);
    canvas.setStroke(p.Color, p.Thickness, p.Dash);
    canvas.FillColor = p.Color;

    static const std::vector<THW_Path*> kNoShapes;
    TVertexNetwork net(p.Shapes ? *p.Shapes : kNoShapes, p.Intersections);
    net.dpConnect(p.Geometry.Start, g.End);

    const TOverlayTexts t = layoutOverlayTexts(canvas, p, g, net);
    drawRotatedText(canvas, t.Place.Distance, t.Distance, 30, false, 1.0f, false);
    if (!t.Route.isEmpty())
        drawRotatedText(canvas, t.Place.Route, t.Route, 25, false, 1.0f, false);
    if (const TRouteVertex* end = net.GetVertex(g.End))
        drawShortestRoute(canvas, p.Geometry.View, net, end, defs);

    canvas.setStroke(defs.RulerColor, defs.RulerThickness, TStrokeDash::Solid);
    for (const auto& t : g.Ticks)
        canvas.drawLine(t.first, t.second, 1.0f);
}

// ---- scale bar ------------------------------------------------------------------------------------

TRectF TScaleBarLayout::Box() const
{
    const float left = std::min(P1.x, LabelRect.Left);
    const float right = std::max(P2.x, LabelRect.Right);
    return TRectF(left - 3.0f, P1.y - 7.0f, right + 3.0f, P2.y + 17.0f);
}

namespace {

// The scale bar's label of a length: as many decimals as the length needs in
// millimetres (2.5 mm stays 2.5 mm), the user's format in inches.
QString scaleBarLabel(double lengthMm, const TLengthFormatSettings& settings)
{
    TLengthFormatSettings s = settings;
    if (s.UnitMode != umIN) {
        int digits = 0;
        while (digits < 6) {
            const double x = lengthMm * std::pow(10.0, digits);
            if (std::fabs(x - std::round(x)) <= 1e-4 * std::max(1.0, std::fabs(x)))
                break;
            ++digits;
        }
        s.MmDecimalDigits = digits;
    }
    return formatLength(lengthMm, s, true);
}

}  // namespace

TScaleBarLayout layoutScaleBar(const TViewTransform& view, int areaWidth, float gridTick,
                               const TLengthFormatSettings& settings, const std::vector<TRectF>& keepClear,
                               const std::function<double(const QString&)>& textWidth)
{
    TScaleBarLayout l;
    const bool mm = settings.UnitMode != umIN;
    const double w = areaWidth;
    // The view maps lengths linearly: the bar's pixels are its millimetres
    // times the scale. (The difference of two converted points would lose
    // the length to rounding where the view lies far from the origin.)
    const double scale = view.FScale.x;
    const double tick = gridTick;
    if (!(scale > 0.0) || !std::isfinite(scale) || !(tick > 0.0) || !std::isfinite(tick) || !(w > 0.0)) {
        l.Shown = false;
        return l;
    }
    double n = mm ? 10.0 : 8.0;
    n *= 2.0;
    double ell = w;
    for (int guard = 0; ell > w / 4.0 && guard < 200; ++guard) {
        n /= 2.0;
        ell = tick * n * scale;
    }
    l.LengthMm = tick * n;
    l.Label = scaleBarLabel(l.LengthMm, settings);
    // Zoomed far out the bar is shorter than its label and would be drawn
    // across it: it grows to the first of 2, 5, 10, 20 ... times its length
    // (2, 4, 8 ... in inches) that is at least as wide as its own label and
    // still fits in the area. Where none does (or the bar cannot be told
    // from a point) no bar is shown rather than one that lies.
    auto widthOf = [&textWidth](const QString& t) { return textWidth ? std::max(0.0, textWidth(t)) : 0.0; };
    const double base = l.LengthMm;
    const double room = w - 20.0;
    constexpr double kMinBarPixels = 1.0;
    for (int k = 1; ell < std::max(widthOf(l.Label), kMinBarPixels); ++k) {
        double factor = 0.0;
        if (mm) {
            static const double kSteps[3] = {1.0, 2.0, 5.0};
            factor = kSteps[k % 3] * std::pow(10.0, k / 3);
        } else {
            factor = std::pow(2.0, k);
        }
        const double length = base * factor;
        ell = length * scale;
        if (!std::isfinite(length) || !std::isfinite(ell) || ell > room || k > 1000) {
            l.Shown = false;
            return l;
        }
        l.LengthMm = length;
        l.Label = scaleBarLabel(length, settings);
    }
    // At small scales the bar is a few pixels long and its label much wider:
    // the label, centred under the bar, would run over the area's right edge
    // and be cut. Bar and label then move left together until the label's
    // box ends as far inside the edge as the bar's would.
    const double labelWidth = widthOf(l.Label);
    const double labelSpan = std::max(ell, labelWidth);
    double left = w - ell - 10.0;
    const double overhang = (left + ell / 2.0 + labelSpan / 2.0) - (w - 10.0);
    if (overhang > 0.0)
        left -= overhang;
    double top = 10.0;
    l.P1 = TPointF(left, top);
    l.P2 = TPointF(double(l.P1.x) + ell, top);
    const double labelLeft = left + ell / 2.0 - labelSpan / 2.0;
    l.LabelRect = TRectF(float(labelLeft), float(top), float(labelLeft + labelSpan), float(top + 15.0));
    // Below every panel the box would touch, 3 pixels clear of it; each move
    // is down, so this ends after at most one move per panel.
    for (size_t pass = 0; pass <= keepClear.size(); ++pass) {
        double lowest = top;
        const TRectF box = l.Box();
        for (const TRectF& r : keepClear)
            if (box.Left < r.Right && r.Left < box.Right && box.Top < r.Bottom && r.Top < box.Bottom)
                lowest = std::max(lowest, double(r.Bottom) + 3.0 + 7.0);
        if (lowest == top)
            break;
        top = lowest;
        l.P1.y = l.P2.y = float(top);
        l.LabelRect.Top = float(top);
        l.LabelRect.Bottom = float(top + 15.0);
    }
    return l;
}

void drawScaleBar(TCanvas& canvas, const TScaleBarPaint& p)
{
    canvas.setFontSize(15.0f);
    const TScaleBarLayout l = layoutScaleBar(p.View, canvas.width(), p.GridTick, p.Settings, p.KeepClear,
                                             [&canvas](const QString& t) { return double(canvas.textWidth(t)); });
    if (!l.Shown)
        return;
    canvas.setStroke(p.Color, p.Thickness, p.Dash);
    const TAlphaColor keep = canvas.FillColor;
    canvas.FillColor = p.BlackBackground ? 0xFF000000u : 0xFFFFFFFFu;
    canvas.fillRect(l.Box(), 0.5f);
    canvas.FillColor = keep;
    canvas.drawLine(TPointF(l.P1.x, l.P1.y - 5.0f), TPointF(l.P1.x, l.P1.y + 5.0f), 1.0f);
    canvas.drawLine(TPointF(l.P2.x, l.P2.y - 5.0f), TPointF(l.P2.x, l.P2.y + 5.0f), 1.0f);
    canvas.drawLine(l.P1, l.P2, 1.0f);
    canvas.FillColor = p.Color;
    canvas.fillText(l.LabelRect, l.Label, 1.0f, Qt::AlignHCenter | Qt::AlignVCenter);
}
