// Glyph outlines of text shapes, measured and drawn through Qt's text layout.
#include "model/text_glyphs.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The text is laid out at this pixel size and scaled to millimetres, so the
// rounding of advances and outlines inside the font engine stays far below
// anything that shows on leather.
constexpr int kLayoutPixelSize = 1000;

// Measures and outline in layout pixels, before FScale is applied; y grows downwards from the top
// of the first line.
struct TLaidOutText {
    double width = 0.0;
    double height = 0.0;
    double ascent = 0.0; // of the first line
    QPainterPath outline;
};

// Lays the text out on unwrapped lines, one under the other, and gives the
// widest line's advance, the first line's ascent and the height of them all.
double layOutUnwrapped(QTextLayout& layout, double* width = nullptr, double* firstAscent = nullptr)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0.0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what fills the line with text, so it must come before the advance,
        // ascent and height are read.
        line.setLineWidth(1.0e7);
        line.setPosition(QPointF(0.0, y));
        // The width only grows from what the caller passed in, so the caller must start it at 0.
        if (width)
            *width = std::max(*width, double(line.horizontalAdvance()));
        if (firstAscent && y == 0.0)
            *firstAscent = double(line.ascent());
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Without wantOutline the glyph runs are not fetched at all, which keeps plain measuring cheaper.
TLaidOutText layOut(const QFont& font, const QString& text, bool wantOutline)
{
    TLaidOutText r;
    QTextLayout layout(text, font);
    r.height = layOutUnwrapped(layout, &r.width, &r.ascent);
    if (wantOutline) {
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (const QGlyphRun& run : runs) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
                QPainterPath g = raw.pathForGlyph(indexes[i]);
                // A glyph without an outline, such as a space, adds nothing here; its advance is
                // already part of the width.
                if (g.isEmpty())
                    continue;
                // The glyph's path starts at its own origin on the baseline; its position carries
                // it to its place in the whole layout.
                g.translate(positions[i]);
                r.outline.addPath(g);
            }
        }
    }
    return r;
}

} // namespace

// The font itself stays at the layout size whatever fontSize is; the size lives in FScale alone. A
// fontSize of 5 gives a scale of 0.005, so a layout width of 2400 becomes 12. A size that is not
// finite gives scale 0, and with it measures of 0 instead of NaN.
TTextOutlineFont::TTextOutlineFont(const QString& family, double fontSize)
{
    FFont.setFamily(family);
    FFont.setPixelSize(kLayoutPixelSize);
    FFont.setStyle(QFont::StyleNormal);
    FFont.setWeight(QFont::Normal);
    FFont.setHintingPreference(QFont::PreferNoHinting);
    FFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    // Letters are placed one by one; pairs are not kerned.
    FFont.setKerning(false);
    FScale = std::isfinite(fontSize) ? fontSize / kLayoutPixelSize : 0.0;
}

// The family the system really matched, which can differ from the one asked for when that is not
// installed.
QString TTextOutlineFont::resolvedFamily() const
{
    return QFontInfo(FFont).family();
}

// For a text of several lines the width is that of the widest and the height is the sum of them
// all.
void TTextOutlineFont::measure(const QString& text, double& width, double& height) const
{
    const TLaidOutText r = layOut(FFont, text, false);
    width = r.width * FScale;
    height = r.height * FScale;
}

double TTextOutlineFont::ascent(const QString& text) const
{
    return layOut(FFont, text, false).ascent * FScale;
}

// The character may be a cluster of several code points; their glyphs go into one outline. The
// outline is measured from the top left of the line and not from the baseline, which is why
// placeTextGlyphs can centre it by half its width and height.
TTextGlyph TTextOutlineFont::glyph(const QString& character) const
{
    TLaidOutText r = layOut(FFont, character, true);
    TTextGlyph g;
    g.Text = character;
    g.Width = r.width * FScale;
    g.Height = r.height * FScale;
    QTransform scale;
    scale.scale(FScale, FScale);
    g.Outline = scale.map(r.outline);
    return g;
}

// Lays the text out as a whole, so that joined letters and right-to-left runs get their true
// shapes and places. Glyphs without an outline keep an entry too, unlike in layOut.
std::vector<TTextRunGlyph> TTextOutlineFont::runGlyphs(const QString& text) const
{
    std::vector<TTextRunGlyph> out;
    QTextLayout layout(text, FFont);
    layOutUnwrapped(layout);
    QTransform scale;
    scale.scale(FScale, FScale);
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            TTextRunGlyph g;
            g.Left = positions[i].x() * FScale;
            g.Advance = i < advances.size() ? advances[i].x() * FScale : 0.0;
            QPainterPath p = raw.pathForGlyph(indexes[i]);
            // The outline keeps its place within the whole text; placeRunGlyphs counts on this and
            // moves it only by the difference.
            p.translate(positions[i]);
            g.Outline = scale.map(p);
            out.push_back(std::move(g));
        }
    }
    // Left to right on the line, whatever the runs' order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TTextRunGlyph& a, const TTextRunGlyph& b) { return a.Left < b.Left; });
    return out;
}

// True at the first character that is written right to left, steers direction, or belongs to a
// script not listed below; such text cannot be set letter by letter. An empty text gives false.
bool textNeedsWholeLayout(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is read as one code point and its low half is skipped, since direction
        // and script belong to the whole.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c < 0x0590)
            continue;  // Latin, Greek, Cyrillic, Armenian and the signs before Hebrew
        // Direction is asked before script because the direction marks, such as U+202E, are of the
        // common script and would pass the list below.
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
        case QChar::DirAN:
            return true;
        default:
            break;
        }
        // The scripts listed can be set one character at a time. Devanagari, for one, falls to the
        // default and asks for whole layout.
        switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Inherited:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
        case QChar::Script_Ethiopic:
        case QChar::Script_Cherokee:
        case QChar::Script_CanadianAboriginal:
        case QChar::Script_Runic:
        case QChar::Script_Ogham:
        case QChar::Script_Yi:
            break;
        default:
            return true;
        }
    }
    return false;
}

// Splits at grapheme boundaries, so a letter and its combining accent stay one entry. The entries
// joined in order give the text again.
QStringList splitTextCharacters(const QString& text)
{
    QStringList result;
    if (text.isEmpty())
        return result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    // Keeps what may remain after the last boundary found, so that no character is lost.
    if (start < text.size())
        result.append(text.mid(start));
    return result;
}

// Gives one matrix for each character, in order, as many as the shorter list has. With a radius
// above 0 the characters stand around a circle starting at the rotation angle; otherwise they
// stand on a level line and the rotation is not used.
std::vector<TMatrix> placeTextGlyphs(const std::vector<double>& widths, const std::vector<double>& heights,
                                     double textWidth, const TPointF& startPt, double rotation, double radius,
                                     double stretch)
{
    const size_t n = std::min(widths.size(), heights.size());
    std::vector<TMatrix> result;
    result.reserve(n);
    const double pi = std::numbers::pi;
    const double theta = rotation * pi / 180.0;
    const bool onCircle = radius > 0.0;
    double s = stretch;
    double alpha = 0.0;
    if (onCircle) {
        // The angle the text takes up, arc length over radius. Width 100 on radius 10 gives 10
        // radians, more than a turn, so alpha becomes 6.283 and s falls to 0.6283.
        alpha = textWidth * s / radius;
        if (alpha > 2.0 * pi) {
            // Longer than one turn: squeeze the spacing so the text closes exactly one turn.
            alpha = 2.0 * pi;
            s = 2.0 * pi * radius / textWidth;
        }
    }
    double sumWidths = 0.0;
    for (size_t i = 0; i < n; ++i)
        sumWidths += widths[i];
    const double span = sumWidths * s;
    // The centre lies one radius to the right of the start point, so at rotation 0 the first
    // character's middle falls on the start point itself.
    const double cx = double(startPt.x) + radius, cy = startPt.y;

    double d = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // On the circle d runs from middle to middle, on the line from left edge to left edge.
        // Widths 4 and 6 with s 1 put the second character at 5 on the circle and at 4 on the
        // line.
        if (i > 0)
            d += onCircle ? (widths[i - 1] + widths[i]) / 2.0 * s : widths[i - 1] * s;
        if (onCircle) {
            // A text without width (only zero-width characters) stays at the start angle.
            const double g = span != 0.0 && std::isfinite(span) ? theta + alpha * d / span : theta;
            const double px = cx + radius * std::cos(g - pi), py = cy + radius * std::sin(g - pi);
            // Moves the middle of the character's box to the origin, turns it there, then carries
            // it to the circle. At g of 90 degrees it stands upright, straight above the centre.
            result.push_back(TMatrix::CreateTranslation(-widths[i] / 2.0, -heights[i] / 2.0) *
                             TMatrix::CreateRotation(g - pi / 2.0) * TMatrix::CreateTranslation(px, py));
        } else {
            result.push_back(TMatrix::CreateTranslation(double(startPt.x) + d, double(startPt.y) - heights[i] / 2.0));
        }
    }
    return result;
}

std::vector<TMatrix> placeRunGlyphs(const std::vector<TTextRunGlyph>& glyphs, double textWidth, double textHeight,
                                    const TPointF& startPt, double rotation, double radius, double stretch)
{
    std::vector<TMatrix> result;
    result.reserve(glyphs.size());
    const double pi = std::numbers::pi;
    // Written as a negation so that a NaN radius also takes the straight line. The outlines
    // already hold their Left, so only the stretch's surplus is added: Left 10 with stretch 1.5
    // moves by 5 more and ends 15 from the start.
    if (!(radius > 0.0)) {
        for (const TTextRunGlyph& g : glyphs)
            result.push_back(TMatrix::CreateTranslation(double(startPt.x) + g.Left * (stretch - 1.0),
                                                        double(startPt.y) - textHeight / 2.0));
        return result;
    }
    const double theta = rotation * pi / 180.0;
    double alpha = textWidth * stretch / radius;
    if (alpha > 2.0 * pi)
        alpha = 2.0 * pi;  // one full turn at most, as for single characters
    const double cx = double(startPt.x) + radius, cy = startPt.y;
    // Angles count from the middle of the first glyph, which therefore sits at theta; this relies
    // on the left-to-right order runGlyphs gives.
    const double first = glyphs.empty() ? 0.0 : glyphs.front().Left + glyphs.front().Advance / 2.0;
    for (const TTextRunGlyph& g : glyphs) {
        const double middle = g.Left + g.Advance / 2.0;
        // With alpha 2, text width 100, first 5 and middle 30 the glyph sits 0.5 radians past
        // theta. A text without width stays at theta and is not divided by zero.
        const double a = textWidth > 0.0 && std::isfinite(textWidth) ? theta + alpha * (middle - first) / textWidth : theta;
        const double px = cx + radius * std::cos(a - pi), py = cy + radius * std::sin(a - pi);
        // Takes off the glyph's own middle, as its outline is placed within the text, but half the
        // height of the whole text, so that the glyphs keep a common baseline.
        result.push_back(TMatrix::CreateTranslation(-middle, -textHeight / 2.0) * TMatrix::CreateRotation(a - pi / 2.0) *
                         TMatrix::CreateTranslation(px, py));
    }
    return result;
}

void appendPainterPath(TPathData& data, const QPainterPath& path, const TMatrix& m)
{
    auto map = [&m](double x, double y) {
        return TPointF(x * m.m11 + y * m.m21 + m.m31, x * m.m12 + y * m.m22 + m.m32);
    };
    const int count = path.elementCount();
    QPointF subStart;
    QPointF last;
    bool open = false;
    // Closes a subpath only when it drew something and came back to its start; a lone move has
    // equal points but is not open. The points are compared before mapping, so the matrix's
    // rounding has no say.
    auto closeIfReturned = [&]() {
        if (open && last == subStart)
            data.ClosePath();
        open = false;
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            data.MoveTo(map(e.x, e.y));
            subStart = last = QPointF(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            data.LineTo(map(e.x, e.y));
            last = QPointF(e.x, e.y);
            open = true;
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements: this one with the first control point, then two data
            // elements with the second control point and the end. Skipping two keeps the loop from
            // meeting those again.
            if (i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                data.CurveTo(map(e.x, e.y), map(c2.x, c2.y), map(end.x, end.y));
                last = QPointF(end.x, end.y);
                open = true;
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    // No move follows the last subpath, so it is closed here.
    closeIfReturned();
}
