#include "files/svg_import.h"
#include "files/svg_style_sheet.h"
#include "files/svg_xml_reader.h"

#include "canvas/path_convert.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/number_format.h"
#include "model/path_composition.h"
#include "model/text_glyphs.h"

#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The size of texts where the file gives none ("medium", in user units).
constexpr double kSvgDefaultFontSize = 16.0;

// What an element shows and how its texts are set, as it inherits it.
struct TSvgStyle {
    double fontSize = kSvgDefaultFontSize; // in the element's user units
    int anchor = 0;                        // text-anchor: 0 start, 1 middle, 2 end
    bool rtl = false;                      // direction: the paragraph runs right to left
    double letterSpacing = 0.0;            // added between characters, in user units
    bool invisible = false;                // visibility hidden or collapse (a child may show again)
    bool none = false;                     // display:none on it or on an ancestor
};

struct TBadNumber {};

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
// Kinds of elements left out that the message names; the rest it counts.
constexpr int kSvgSkippedNamesShown = 10;

bool inRange(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kSvgMaxCoordinate;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool pathInRange(const TPathData& d)
{
    for (const TPathPoint& p : d.Points())
        if (!inRange(p.Point.x) || !inRange(p.Point.y))
            return false;
    return true;
}

// A coordinate written as a bare number (signs, digits, a point, an
// exponent and nothing else), read straight from the attribute's characters
// as parseNumber reads it. False for any other text, and for one that does
// not read: the full reading then decides.
bool bareDigits(const char* b, const char* e, double& out)
{
    if (*b == '+')
        ++b;
    double v = 0;
    const auto res = std::from_chars(b, e, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != e || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// An attribute's value as a bare number, read from its bytes.
bool bareNumber(std::string_view text, double& out)
{
    const size_t n = text.size();
    if (n == 0 || n > 64)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return bareDigits(text.data(), text.data() + n, out);
}

using TAttrs = TSvgXmlReader::TAttributes;

// Attributes, found by their qualified names.
bool hasAttr(const TSvgXmlReader::TAttributes& attrs, const char* name)
{
    return attrs.hasAttribute(name);
}

QString attrText(const TSvgXmlReader::TAttributes& attrs, const char* name)
{
    return attrs.value(name);
}

bool attrNull(const TSvgXmlReader::TAttributes& attrs, const char* name)
{
    return !attrs.hasAttribute(name);
}

// A path's data into `d`; bytes that need no decoding are read as they stand.
bool asciiOnly(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void setPathAttr(TPathData& d, const TSvgXmlReader::TAttributes& attrs)
{
    const TSvgXmlReader::TAttribute* a = attrs.find("d");
    if (asciiOnly(a->value))
        d.SetPathLatin1(a->value);
    else
        d.SetPathString(attrs.value("d"));
}

double coordRounded(double v)
{
    if (!inRange(v))
        throw TBadNumber();
    return double(std::llround(v * 10000.0)) / 10000.0;
}

// An attribute as a coordinate: rounded to 0.0001 user units; unreadable text
// gives the default; numbers out of range are refused.
double coordFrom(const QString& t, double def)
{
    // Non-finite spellings must not pass as "unreadable".
    const QString low = t.trimmed().toLower();
    if (low.contains(QLatin1String("inf")) || low.contains(QLatin1String("nan")))
        throw TBadNumber();
    double v = def;
    if (!parseNumber(t, v))
        v = def;
    return coordRounded(v);
}

double coord(const TSvgXmlReader::TAttributes& attrs, const char* name, double def)
{
    const TSvgXmlReader::TAttribute* a = attrs.find(name);
    double v = def;
    if (a && !bareNumber(a->value, v))
        return coordFrom(attrs.value(name), def);
    return coordRounded(v);
}

double coordText(const QString& t)
{
    double v = 0;
    if (!parseNumber(t, v))
        v = 0;
    return coordRounded(v);
}

// The properties an element's style reads, each from its declaration in the
// style attribute (the last one of that name) over the rules of the file's
// style sheets for its classes (display and visibility) over its
// presentation attribute; null where it has none.
struct TStyleProperties {
    QString display, visibility, fontSize, textAnchor, direction, letterSpacing;
};

TStyleProperties stylePropertiesOf(const TAttrs& attrs, const TSvgStyleSheet* sheet)
{
    TStyleProperties p;
    static const char* const names[] = {"display",     "visibility", "font-size",
                                        "text-anchor", "direction",  "letter-spacing"};
    QString* const values[] = {&p.display, &p.visibility, &p.fontSize, &p.textAnchor, &p.direction, &p.letterSpacing};
    if (hasAttr(attrs, "style")) {
        const QString style = attrText(attrs, "style");
        // Most styles hold only paint: nothing to take apart.
        bool named = false;
        for (const char* n : names)
            named = named || style.contains(QLatin1String(n), Qt::CaseInsensitive);
        for (const QStringView decl : named ? QStringView(style).split(QLatin1Char(';')) : QList<QStringView>()) {
            const qsizetype colon = decl.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QStringView name = decl.left(colon).trimmed();
            for (size_t i = 0; i < std::size(names); ++i) {
                if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) != 0)
                    continue;
                QStringView v = decl.mid(colon + 1).trimmed();
                const qsizetype bang = v.indexOf(QLatin1Char('!'));
                if (bang >= 0)
                    v = v.left(bang).trimmed();
                *values[i] = v.toString();
                if (values[i]->isNull())
                    *values[i] = QLatin1String("");
            }
        }
    }
    if (sheet && !sheet->empty() && hasAttr(attrs, "class")) {
        QString display, visibility;
        sheet->propertiesFor(attrText(attrs, "class"), display, visibility);
        if (p.display.isNull())
            p.display = display;
        if (p.visibility.isNull())
            p.visibility = visibility;
    }
    for (size_t i = 0; i < std::size(names); ++i)
        if (values[i]->isNull() && hasAttr(attrs, names[i]))
            *values[i] = attrText(attrs, names[i]).trimmed();
    return p;
}

// A number with a CSS length unit in user units (96 to the inch); em and ex
// are shares of `fontSize`, no unit or px the number itself.
double cssLengthInUserUnits(double v, const QString& unit, double fontSize)
{
    if (unit == QLatin1String("pt"))
        return v * 96.0 / 72.0;
    if (unit == QLatin1String("pc"))
        return v * 16.0;
    if (unit == QLatin1String("mm"))
        return v * 96.0 / 25.4;
    if (unit == QLatin1String("cm"))
        return v * 96.0 / 2.54;
    if (unit == QLatin1String("in"))
        return v * 96.0;
    if (unit == QLatin1String("em"))
        return v * fontSize;
    if (unit == QLatin1String("ex"))
        return v * fontSize / 2.0;
    return v;
}

// A font size in user units: a number with an optional unit, a share of
// the inherited size (em, ex, %) or a size keyword; the inherited size for
// anything else.
double fontSizeFrom(const QString& text, double inherited)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return inherited;
    static const std::pair<const char*, double> keywords[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16}, {"large", 18},
        {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    for (const auto& [k, v] : keywords)
        if (t == QLatin1String(k))
            return v;
    if (t == QLatin1String("larger"))
        return inherited * 1.2;
    if (t == QLatin1String("smaller"))
        return inherited / 1.2;
    static const QRegularExpression re(
        QStringLiteral("^([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:e[-+]?\\d+)?)\\s*(px|pt|pc|mm|cm|in|em|ex|%)?$"));
    const QRegularExpressionMatch m = re.match(t);
    double v = 0;
    if (!m.hasMatch() || !parseNumber(m.captured(1), v) || !std::isfinite(v) || v < 0)
        return inherited;
    const QString unit = m.captured(2);
    v = unit == QLatin1String("%") ? v * inherited / 100.0 : cssLengthInUserUnits(v, unit, inherited);
    return std::isfinite(v) && v <= kSvgMaxCoordinate ? v : inherited;
}

// A letter spacing in user units: "normal", or a length with an optional
// unit (em and ex as shares of the font size); the inherited spacing for
// anything else.
double letterSpacingFrom(const QString& text, double fontSize, double inherited)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("normal"))
        return 0.0;
    static const QRegularExpression re(
        QStringLiteral("^([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:e[-+]?\\d+)?)\\s*(px|pt|pc|mm|cm|in|em|ex)?$"));
    const QRegularExpressionMatch m = re.match(t);
    double v = 0;
    if (!m.hasMatch() || !parseNumber(m.captured(1), v) || !std::isfinite(v))
        return inherited;
    v = cssLengthInUserUnits(v, m.captured(2), fontSize);
    return std::isfinite(v) && std::fabs(v) <= kSvgMaxCoordinate ? v : inherited;
}

// The style an element has: its own properties over what it inherits.
TSvgStyle styleOf(const TAttrs& attrs, const TSvgStyle& parent, const TSvgStyleSheet* sheet = nullptr)
{
    TSvgStyle s = parent;
    const TStyleProperties p = stylePropertiesOf(attrs, sheet);
    if (p.display.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        s.none = true;
    const QString visibility = p.visibility.toLower();
    if (visibility == QLatin1String("hidden") || visibility == QLatin1String("collapse"))
        s.invisible = true;
    else if (visibility == QLatin1String("visible"))
        s.invisible = false;
    if (!p.fontSize.isNull())
        s.fontSize = fontSizeFrom(p.fontSize, parent.fontSize);
    const QString anchor = p.textAnchor.toLower();
    if (anchor == QLatin1String("start"))
        s.anchor = 0;
    else if (anchor == QLatin1String("middle"))
        s.anchor = 1;
    else if (anchor == QLatin1String("end"))
        s.anchor = 2;
    const QString direction = p.direction.toLower();
    if (direction == QLatin1String("rtl"))
        s.rtl = true;
    else if (direction == QLatin1String("ltr"))
        s.rtl = false;
    if (!p.letterSpacing.isNull())
        s.letterSpacing = letterSpacingFrom(p.letterSpacing, s.fontSize, parent.letterSpacing);
    return s;
}

// Elements that draw something of their own.
bool drawsShape(const TSvgXmlReader::TName& name)
{
    for (const char* n : {"path", "line", "rect", "polygon", "polyline", "circle", "ellipse", "text"})
        if (name == QLatin1String(n))
            return true;
    return false;
}

// The walk over the reader's tokens, element by element.
class TSvgWalker {
    using TXml = TSvgXmlReader;

public:
    TSvgWalker(TXml& xml, bool split, TSvgImportEnv& env) : FXml(xml), FSplit(split), FEnv(env)
    {
    }

    TSvgReadResult run()
    {
        TSvgReadResult r = runWalk();
        finishSkipped();
        r.skipped = std::move(FSkipped);
        return r;
    }

private:
    TSvgReadResult runWalk()
    {
        TSvgReadResult r;
        try {
            walk();
        } catch (const TBadNumber&) {
            fail(r, "SVGImportBadNumber", "a number is not finite or lies beyond 1e9");
            return r;
        }
        if (!FErrorKey.isEmpty()) {
            r.errorKey = FErrorKey;
            r.errorText = FErrorText;
            return r;
        }
        // The file is broken, or what Expat built for it is more than the import takes.
        if (FXml.hasError()) {
            r.errorKey = FXml.errorKey();
            r.errorText = FXml.errorText();
            r.shapes.clear();
            return r;
        }
        try {
            finishPaths();
        } catch (const TBadNumber&) {
            fail(r, "SVGImportBadNumber", "a number is not finite or lies beyond 1e9");
            return r;
        }
        if (FShapes.empty()) {
            fail(r, "SVGImportNothing", "the file holds nothing that can be imported");
            return r;
        }
        r.shapes = std::move(FShapes);
        return r;
    }

    struct TFrame {
        int childGroup = 0;
        bool pushed = false;
        TSvgStyle style;
    };
    // Characters of a text element placed from one point on.
    struct TTextRun {
        QString text;
        double x = 0, y = 0;
        double size = kSvgDefaultFontSize;
        int anchor = 0;
        bool rtl = false;
        double spacing = 0.0;  // letter spacing, user units
    };

    static void fail(TSvgReadResult& r, const char* key, const QString& text)
    {
        r.errorKey = QLatin1String(key);
        r.errorText = text;
        r.shapes.clear();
    }
    static void fail(TSvgReadResult& r, const char* key, const char* text) { fail(r, key, QLatin1String(text)); }
    void stop(const char* key, const char* text)
    {
        FErrorKey = QLatin1String(key);
        FErrorText = QLatin1String(text);
    }

    // The check of every start element the walks meet: not nested too deep
    // (the reader has counted its attributes). False when the file is refused.
    bool enterElement(int& depth)
    {
        if (++depth > kSvgMaxDepth) {
            stop("SVGImportTooDeep", "elements are nested deeper than 256 levels");
            return false;
        }
        return true;
    }

    // The next token. The reader counts what it builds for an element
    // (attributes of the tag, the document type's defaults, an entity's
    // text) and ends where that passes what the import takes.
    auto next() { return FXml.readNext(); }

    int newId() { return FEnv.state->getNewID(); }

    // Notes one thing left out. `detail` tells kinds of one key apart (an
    // element's name, put for "%1" in the text); `example` keeps the first
    // one met.
    void skip(const char* key, const char* text, const QString& detail = QString(), const QString& example = QString())
    {
        const QString k = QLatin1String(key);
        QString t = QLatin1String(text);
        if (!detail.isEmpty())
            t = t.arg(detail);
        const QString id = k + QChar(0) + t;
        const auto found = FSkippedAt.constFind(id);
        if (found != FSkippedAt.constEnd()) {
            ++FSkipped[*found].count;
            return;
        }
        // A hostile attribute must not make the message a page long.
        auto shorten = [](const QString& s) { return s.size() > 60 ? s.left(57) + QStringLiteral("...") : s; };
        if (!detail.isEmpty() && ++FNamedKinds[k] > kSvgSkippedNamesShown) {
            // Kinds told apart by a name: a few are named, the rest are
            // counted together ("and 49,990 more"), the first of them shown.
            if (FMoreAt < 0) {
                FMoreAt = int(FSkipped.size());
                FSkipped.push_back({QStringLiteral("SVGSkipMoreElements"), QString(), 0, shorten(detail), QString()});
            }
            ++FMoreKinds;
            ++FSkipped[size_t(FMoreAt)].count;
            FSkippedAt.insert(id, FMoreAt);
            return;
        }
        FSkippedAt.insert(id, int(FSkipped.size()));
        FSkipped.push_back({k, t, 1, shorten(example), detail});
    }

    // The line of the kinds beyond those named, with their number.
    void finishSkipped()
    {
        if (FMoreAt < 0)
            return;
        TSvgSkipped& more = FSkipped[size_t(FMoreAt)];
        more.detail = QLocale(QLocale::English).toString(FMoreKinds);
        more.text = QStringLiteral("and %1 more kinds of elements, which are not read").arg(more.detail);
    }

    void countShape()
    {
        if (++FCount > kSvgMaxShapes)
            stop("SVGImportTooMany", "the file holds more than 100,000 shapes");
    }

    void readRoot()
    {
        const auto attrs = FXml.attributes();
        if (FXml.name() != QLatin1String("svg"))
            return;
        QString widthText;
        const bool hasWidth = hasAttr(attrs, "width");
        if (hasWidth)
            widthText = attrText(attrs, "width");
        if (!hasAttr(attrs, "viewBox"))
            return;
        const QStringList items =
            attrText(attrs, "viewBox").split(QRegularExpression(QStringLiteral("[,\\s]+")),
                                                                   Qt::SkipEmptyParts);
        double vbWidth = 0;
        if (items.size() < 3 || !parseNumber(items[2], vbWidth)) {
            stop("SVGImportBadViewBox", "the viewBox is not valid");
            return;
        }
        if (!std::isfinite(vbWidth)) {
            stop("SVGImportBadViewBox", "the viewBox is not valid");
            return;
        }
        if (vbWidth > 0 && hasWidth) {
            const double w = firstNumberInText(widthText);
            const double factor = w / vbWidth;
            if (!std::isfinite(w) || !std::isfinite(factor) || std::fabs(w) > kSvgMaxCoordinate ||
                !std::isfinite(float(factor)))
                throw TBadNumber();
            FFactor = float(factor);
        }
    }

    void walk()
    {
        std::vector<TFrame> frames;
        int depth = 0;
        while (!FXml.atEnd() && FErrorKey.isEmpty()) {
            const auto t = next();
            if (!FErrorKey.isEmpty())
                return;
            if (t == TXml::StartElement) {
                if (!enterElement(depth))
                    return;
                if (depth == 1) {
                    // A root of another namespace is no SVG drawing (an SVG
                    // namespace mistyped makes every element foreign).
                    if (foreign()) {
                        FErrorKey = QStringLiteral("SVGImportNotSvg");
                        FErrorText = QStringLiteral("the root element <%1> belongs to the namespace \"%2\", not to "
                                                    "SVG's (%3)")
                                         .arg(FXml.qualifiedName().toString(), FXml.namespaceUri().toString(),
                                              QLatin1String(kSvgNamespace));
                        return;
                    }
                    // The root's own transform is not read.
                    readRoot();
                    TFrame root;
                    root.style = styleOf(FXml.attributes(), TSvgStyle());
                    frames.push_back(root);
                    continue;
                }
                if (foreign()) {
                    skipForeign();
                    --depth;
                    continue;
                }
                if (FXml.name() == QLatin1String("style")) {
                    readStyleSheet();
                    --depth;
                    continue;
                }
                const int group = frames.size() == 1 ? newId() : frames.back().childGroup;
                TFrame f;
                const auto attrs = FXml.attributes();
                noteClasses(attrs);
                f.style = styleOf(attrs, frames.back().style, &FSheet);
                FStyle = f.style;
                if (hasAttr(attrs, "transform")) {
                    const QString tt = attrText(attrs, "transform");
                    bool ok = true;
                    const TMatrix m = svgTransformToMatrix(tt, &ok);
                    if (!ok)
                        skip("SVGSkipTransform", "transforms that cannot be read", QString(), tt);
                    for (double v : {m.m11, m.m12, m.m21, m.m22, m.m31, m.m32})
                        if (!inRange(v))
                            throw TBadNumber();
                    FStack.push_back(FStack.empty() ? m : m * FStack.back());
                    f.pushed = true;
                }
                bool consumed = false;
                if (f.style.none || f.style.invisible) {
                    // Not shown, so not imported (it would land at its own
                    // coordinates, apart from the drawing); told at the end.
                    if (drawsShape(FXml.name()))
                        skip("SVGSkipHidden", "hidden elements (display:none or visibility:hidden)");
                } else {
                    consumed = element(attrs, group);
                }
                f.childGroup = newId();
                if (consumed) {
                    // A text element was read to its end: nothing of it is walked.
                    --depth;
                    if (f.pushed)
                        FStack.pop_back();
                    continue;
                }
                frames.push_back(f);
            } else if (t == TXml::EndElement) {
                --depth;
                if (!frames.empty()) {
                    if (frames.back().pushed)
                        FStack.pop_back();
                    frames.pop_back();
                }
            }
        }
    }

    // Whether the current element belongs to a namespace other than SVG's
    // (an element of no namespace is taken for SVG's own).
    bool foreign() const
    {
        return FXml.foreign();
    }

    // An element of another namespace, read to its end: neither it nor
    // what it holds is SVG's to draw (an <x:style> is no style sheet).
    // Where it holds anything the import would have drawn, that is told at
    // the end.
    void skipForeign()
    {
        const QString shown = QLatin1Char('<') + FXml.qualifiedName().toString() + QLatin1Char('>');
        bool draws = drawsShape(FXml.name());
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            const auto t = next();
            if (t == TXml::StartElement) {
                ++depth;
                draws = draws || drawsShape(FXml.name());
            } else if (t == TXml::EndElement) {
                --depth;
            }
        }
        if (draws && !FXml.hasError())
            skip("SVGSkipElement", "%1 elements, which are not read", shown);
    }

    // A style element, read to its end: the rules that hide elements by
    // class are kept for the elements after it; the rules it cannot apply
    // (other selectors, or classes of elements already read) are told at the end.
    void readStyleSheet()
    {
        QString css;
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            const auto t = next();
            if (t == TXml::StartElement)
                ++depth;
            else if (t == TXml::EndElement)
                --depth;
            else if (t == TXml::Characters && depth == 1)
                css += FXml.text();
        }
        if (FXml.hasError())
            return;
        const TSvgStyleSheet::TAdded added = FSheet.add(css);
        int notApplied = added.notApplied;
        for (const QString& c : added.classes)
            if (FClassesSeen.contains(c))
                ++notApplied;
        for (int i = 0; i < notApplied; ++i)
            skip("SVGSkipStyleRule", "style sheet rules that show or hide elements, which are not applied");
    }

    // The classes of the elements read so far (a rule that comes after an
    // element does not reach it).
        void noteClasses(const TAttrs& attrs)
    {
        if (!hasAttr(attrs, "class"))
            return;
        // Each name is looked up where it stands; only a new one is copied.
        const QString classes = attrText(attrs, "class");
        for (const QStringView c : QStringView(classes).tokenize(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!FClassesSeen.contains(QString::fromRawData(c.data(), c.size())))
                FClassesSeen.insert(c.toString());
    }

    TMatrix current() const { return FStack.empty() ? TMatrix::Identity() : FStack.back(); }

    void finish(TPathData&& data, int group)
    {
        // An element without points (a polygon of none) would be an empty outline.
        if (data.IsEmpty())
            return;
        if (!FStack.empty())
            data.ApplyMatrix(FStack.back());
        if (!pathInRange(data))
            throw TBadNumber();
        FPaths.push_back({std::move(data), group});
        countShape();
    }

    // A circle or ellipse about (cx, cy) with radii rx, ry in the element's
    // coordinates. Where the transforms keep its axes upright it becomes an
    // ellipse shape of the size they give it (a circle where both come out
    // equal); turned or skewed it is the curve the transforms make of it.
    void addRound(double cx, double cy, double rx, double ry, int group)
    {
        const TMatrix m = current();
        // Where the two half axes go.
        const double ax = rx * m.m11, ay = rx * m.m12;
        const double bx = ry * m.m21, by = ry * m.m22;
        const double size = std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by);
        auto nought = [size](double v) { return std::fabs(v) <= size * 1e-12; };
        double width = 0, height = 0;
        if (nought(ay) && nought(bx)) {
            width = 2 * std::fabs(ax);
            height = 2 * std::fabs(by);
        } else if (nought(ax) && nought(by)) {
            width = 2 * std::fabs(bx);
            height = 2 * std::fabs(ay);
        } else if (rx == ry && ((nought(m.m11 - m.m22) && nought(m.m12 + m.m21)) ||
                                (nought(m.m11 + m.m22) && nought(m.m12 - m.m21)))) {
            // A circle turned (or mirrored) and scaled alike in every direction.
            width = height = 2 * rx * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
        } else {
            TPathData d;
            d.AddEllipse(TRectF(float(cx - rx), float(cy - ry), float(cx + rx), float(cy + ry)));
            finish(std::move(d), group);
            return;
        }
        TPointF c = m.map(TPointF(cx, cy));
        if (FSplit) {
            c = TPointF(double(c.x) * FFactor, double(c.y) * FFactor);
            width *= FFactor;
            height *= FFactor;
        }
        if (!inRange(c.x) || !inRange(c.y) || !inRange(width) || !inRange(height))
            throw TBadNumber();
        auto shape = FEnv.state->createPath(FEnv.palletIndex);
        const float w = float(width), h = float(height);
        if (FLastCircle && sameBits(c.x, FLastCircleCentre.x) && sameBits(c.y, FLastCircleCentre.y) &&
            sameBits(w, FLastCircleWidth) && sameBits(h, FLastCircleHeight)) {
            // The one before drawn again (holes over each other): its
            // outline is shared, not worked out anew; id and GUID are the new shape's.
            auto again = FLastCircle->createCopy();
            again->updateId(shape->ID());
            again->setGUID(shape->GUID());
            shape = std::move(again);
        } else {
            shape->drawEllipsePath(c, w, h);
            FLastCircleCentre = c;
            FLastCircleWidth = w;
            FLastCircleHeight = h;
        }
        shape->setGroupID(group);
        FLastCircle = shape.get();
        FShapes.push_back(std::move(shape));
        countShape();
    }

    // Handles one element; true when it read the element to its end.
        bool element(const TAttrs& attrs, int group)
    {
        const auto name = FXml.name();
        if (name == QLatin1String("path")) {
            if (!hasAttr(attrs, "d"))
                return false;
            TPathData d;
            try {
                setPathAttr(d, attrs);
            } catch (const std::invalid_argument&) {
                skip("SVGSkipPath", "paths whose data cannot be read");
                return false;
            }
            if (!pathInRange(d))
                throw TBadNumber();
            finish(std::move(d), group);
        } else if (name == QLatin1String("circle")) {
            const double cx = coord(attrs, "cx", 0), cy = coord(attrs, "cy", 0), r = coord(attrs, "r", 1);
            addRound(cx, cy, r, r, group);
        } else if (name == QLatin1String("ellipse")) {
            // A radius not given is the other one; with neither there is nothing to draw.
            const bool hasRx = hasAttr(attrs, "rx"), hasRy = hasAttr(attrs, "ry");
            if (!hasRx && !hasRy)
                return false;
            const double cx = coord(attrs, "cx", 0), cy = coord(attrs, "cy", 0);
            const double rx = coord(attrs, hasRx ? "rx" : "ry", 0), ry = coord(attrs, hasRy ? "ry" : "rx", 0);
            addRound(cx, cy, rx, ry, group);
        } else if (name == QLatin1String("line")) {
            TPathData d;
            d.MoveTo(TPointF(coord(attrs, "x1", 0), coord(attrs, "y1", 0)));
            d.LineTo(TPointF(coord(attrs, "x2", 0), coord(attrs, "y2", 0)));
            finish(std::move(d), group);
        } else if (name == QLatin1String("rect")) {
            const double x = coord(attrs, "x", 0), y = coord(attrs, "y", 0);
            const double w = coord(attrs, "width", 0), h = coord(attrs, "height", 0);
            TPathData d;
            d.MoveTo(TPointF(x, y));
            d.LineTo(TPointF(x + w, y));
            d.LineTo(TPointF(x + w, y + h));
            d.LineTo(TPointF(x, y + h));
            d.LineTo(TPointF(x, y));
            finish(std::move(d), group);
        } else if (name == QLatin1String("polygon") || name == QLatin1String("polyline")) {
            if (!hasAttr(attrs, "points"))
                return false;
            const bool polygon = name == QLatin1String("polygon");
            TPathData d;
            int n = 0;
            TPointF first;
            const QStringList items = attrText(attrs, "points").split(QLatin1Char(' '));
            for (const QString& item : items) {
                const QStringList xy = item.split(QLatin1Char(','));
                if (xy.size() != 2)
                    continue;
                const TPointF p(coordText(xy[0]), coordText(xy[1]));
                if (n == 0) {
                    d.MoveTo(p);
                    first = p;
                } else {
                    d.LineTo(p);
                }
                ++n;
            }
            if (polygon && n > 1)
                d.LineTo(first);
            finish(std::move(d), group);
        } else if (name == QLatin1String("text")) {
            readText(attrs, group);
            return true;
        } else if (name == QLatin1String("use") || name == QLatin1String("image")) {
            skip("SVGSkipElement", "%1 elements, which are not read",
                 QLatin1Char('<') + name.toString() + QLatin1Char('>'));
        }
        return false;
    }

    // A text element: one text shape per run of text that the file places on
    // its own, each standing on its baseline where the file puts it (its x
    // and y, or those of the tspan that starts it, taken through the
    // transforms), at the file's font size and anchor. Every text is set in
    // the chosen font.
        void readText(const TAttrs& attrs, int group)
    {
        const TSvgStyle textStyle = FStyle;
        std::vector<TTextRun> runs;
        runs.push_back({QString(), listCoord(attrs, "x") + listCoord(attrs, "dx"),
                        listCoord(attrs, "y") + listCoord(attrs, "dy"), textStyle.fontSize, textStyle.anchor,
                        textStyle.rtl, textStyle.letterSpacing});
        // For each element open inside the text: whether its characters are
        // part of the text (tspans are; titles, descriptions and the like are not).
        std::vector<bool> shown;
        bool unreadable = false;
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            const auto t = next();
            if (t == TXml::StartElement) {
                if (!enterElement(depth))
                    return;
                // An element of another namespace is no part of the text,
                // nor is anything in it.
                const bool parentShown = (shown.empty() || shown.back()) && !foreign();
                const bool tspan = parentShown && FXml.name() == QLatin1String("tspan");
                if (parentShown && FXml.name() == QLatin1String("textPath"))
                    skip("SVGSkipElement", "%1 elements, which are not read", QStringLiteral("<textPath>"));
                shown.push_back(tspan);
                if (tspan)
                    startTspan(FXml.attributes(), textStyle, runs);
            } else if (t == TXml::EndElement) {
                --depth;
                if (!shown.empty())
                    shown.pop_back();
            } else if (t == TXml::Characters) {
                if (shown.empty() || shown.back())
                    runs.back().text += FXml.text();
            } else if (t == TXml::EntityReference) {
                // An entity the reader does not expand (an outside file) is
                // never fetched; the text it was part of is left out.
                unreadable = true;
            }
        }
        if (FXml.hasError())
            return;
        if (unreadable) {
            skip("SVGSkipText", "texts that cannot be read");
            return;
        }
        for (const TTextRun& run : runs) {
            const QString text = collapsedText(run.text).trimmed();
            if (!text.isEmpty())
                addText(text, run, group);
        }
    }

    // A tspan that gives a position starts a new run there. Without an x it
    // goes on after the text before it.
        void startTspan(const TAttrs& attrs, const TSvgStyle& textStyle, std::vector<TTextRun>& runs)
    {
        noteClasses(attrs);
        const TSvgStyle style = styleOf(attrs, textStyle, &FSheet);
        const bool hasX = hasAttr(attrs, "x"), hasY = hasAttr(attrs, "y");
        const bool hasDx = hasAttr(attrs, "dx"), hasDy = hasAttr(attrs, "dy");
        if (!hasX && !hasY && !hasDx && !hasDy)
            return; // its characters go on in the current run
        TTextRun& cur = runs.back();
        const QString before = collapsedText(cur.text);
        double x = hasX ? listCoord(attrs, "x") : cur.x + textAdvance(before, cur.size, cur.spacing);
        double y = hasY ? listCoord(attrs, "y") : cur.y;
        x += listCoord(attrs, "dx");
        y += listCoord(attrs, "dy");
        if (!inRange(x) || !inRange(y))
            throw TBadNumber();
        if (before.trimmed().isEmpty()) {
            // Only blanks so far (the line breaks between tspans): the run
            // starts here instead.
            cur.text.clear();
            cur.x = x;
            cur.y = y;
            cur.size = style.fontSize;
            cur.anchor = style.anchor;
            cur.rtl = style.rtl;
            cur.spacing = style.letterSpacing;
        } else {
            runs.push_back({QString(), x, y, style.fontSize, style.anchor, style.rtl, style.letterSpacing});
        }
    }

    // The first number of a list attribute (x="10 20 30" places the first
    // character at 10; the others are not read), rounded like every
    // coordinate; 0 when missing or unreadable.
        static double listCoord(const TAttrs& attrs, const char* name)
    {
        if (attrNull(attrs, name))
            return 0.0;
        const QString first = attrText(attrs, name).section(QRegularExpression(QStringLiteral("[,\\s]+")), 0, 0,
                                                   QString::SectionSkipEmpty);
        const QString low = first.toLower();
        if (low.contains(QLatin1String("inf")) || low.contains(QLatin1String("nan")))
            throw TBadNumber();
        return coordText(first);
    }

    // Blanks as SVG shows them: line breaks dropped, tabs as spaces, runs of
    // spaces as one.
    static QString collapsedText(const QString& raw)
    {
        QString t;
        t.reserve(raw.size());
        for (const QChar c : raw) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                continue;
            const QChar d = c == QLatin1Char('\t') ? QLatin1Char(' ') : c;
            if (d == QLatin1Char(' ') && t.endsWith(QLatin1Char(' ')))
                continue;
            t += d;
        }
        return t;
    }

    // How far a text set at `size` reaches, in the file's units, with
    // `spacing` after each of its characters.
    double textAdvance(const QString& text, double size, double spacing)
    {
        // The blank a run may start with is not set (see readText).
        const QString t = text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text;
        // Only texts that can be set are measured, so a file of many tspans
        // costs no more than its texts do.
        if (t.isEmpty() || t.size() > kSvgMaxTextLength || FMeasuredCharacters + t.size() > kSvgMaxTextCharacters)
            return 0.0;
        FMeasuredCharacters += t.size();
        double w = 0, h = 0;
        TTextOutlineFont(FEnv.fontFamily, size).measure(t, w, h);
        w += spacing * double(splitTextCharacters(t).size());
        return std::isfinite(w) ? w : 0.0;
    }

    // Whether two layouts put the same glyphs in the same places.
    // Whether two layouts put the same glyphs in the same places (glyphs
    // that draw nothing, such as a mark's, left out).
    static bool sameGlyphPlaces(const std::vector<TTextRunGlyph>& a, const std::vector<TTextRunGlyph>& b)
    {
        auto drawn = [](const std::vector<TTextRunGlyph>& all) {
            std::vector<const TTextRunGlyph*> r;
            for (const TTextRunGlyph& g : all)
                if (!g.Outline.isEmpty())
                    r.push_back(&g);
            return r;
        };
        const std::vector<const TTextRunGlyph*> x = drawn(a), y = drawn(b);
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::fabs(x[i]->Left - y[i]->Left) > 1e-6 ||
                x[i]->Outline.boundingRect() != y[i]->Outline.boundingRect())
                return false;
        return true;
    }

    // One text shape for a run: its baseline starts (or, as its anchor
    // says, is centred or ends) at the run's point of the element's
    // coordinates; its size and turn are those the transforms give it.
    void addText(const QString& text, const TTextRun& run, int group)
    {
        if (text.size() > kSvgMaxTextLength || FTextCharacters + text.size() > kSvgMaxTextCharacters) {
            skip("SVGSkipLongText", "texts beyond 256 characters each or 1024 in all");
            return;
        }
        FTextCharacters += text.size();
        const TMatrix m = current();
        const double unit = FSplit ? double(FFactor) : 1.0;
        TPointF at = m.map(TPointF(run.x, run.y));
        at = TPointF(double(at.x) * unit, double(at.y) * unit);
        // The size grows as the transforms grow areas; the turn is that of
        // the element's x axis.
        const double size = run.size * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21)) * unit;
        const double angle = (m.m11 == 0.0 && m.m12 == 0.0) ? 0.0 : std::atan2(m.m12, m.m11) * 180.0 / kPi;
        if (!inRange(at.x) || !inRange(at.y) || !inRange(size))
            throw TBadNumber();
        if (!(size > 0.0)) {
            skip("SVGSkipText", "texts that cannot be read");
            return;
        }
        try {
            // The paragraph runs the way the file says (left to right unless
            // it says rtl), not the way the text's first strong letter would
            // take it: where the two differ a mark of the file's direction
            // leads the text, so the text shape keeps that order when it is
            // set again. The anchor's start and end follow the direction.
            const TTextOutlineFont font(FEnv.fontFamily, size);
            QString shown = text;
            if (run.rtl != text.isRightToLeft()) {
                // Only where the order changes (a text of one direction
                // alone reads the same either way and is kept as it is).
                const QString marked = (run.rtl ? QChar(0x200F) : QChar(0x200E)) + text;
                if (!sameGlyphPlaces(font.runGlyphs(text), font.runGlyphs(marked)))
                    shown = marked;
            }
            const int anchor = run.rtl && run.anchor != 1 ? 2 - run.anchor : run.anchor;
            double textWidth = 0, textHeight = 0;
            font.measure(shown, textWidth, textHeight);
            // A text shape's line box is centred on its start point: the
            // baseline lies this far below it.
            const double below = font.ascent(shown) - textHeight / 2.0;
            auto shape = FEnv.state->createPath(FEnv.palletIndex);
            // Set upright first: its width gives the anchor's shift.
            const TPointF upright(at.x, double(at.y) - below);
            shape->drawTextPath(shown, upright, float(size), 0.0f, FEnv.fontFamily, 0.0f, 1.0f);
            // Letter spacing widens each gap between characters; the text
            // shape spreads its characters by a stretch that puts the first
            // and the last where the spacing puts them.
            double width = double(shape->Width());
            float stretch = 1.0f;
            const QStringList characters = splitTextCharacters(text);
            const double spacing = run.spacing * size / run.size;
            if (spacing != 0.0 && std::isfinite(spacing) && characters.size() > 1) {
                const double gaps = spacing * double(characters.size() - 1);
                const double beforeLast = width - font.glyph(characters.last()).Width;
                if (beforeLast > 0.0) {
                    stretch = float(std::clamp(1.0 + gaps / beforeLast, 0.05, 20.0));
                    width += double(stretch - 1.0f) * beforeLast;
                    shape->drawTextPath(shown, upright, float(size), 0.0f, FEnv.fontFamily, 0.0f, stretch);
                }
            }
            const double shift = anchor == 1 ? width / 2.0 : anchor == 2 ? width : 0.0;
            double sx = double(at.x) - shift, sy = double(at.y) - below;
            if (angle != 0.0) {
                // A turned text turns about the centre of its outline; it is
                // set where that turn brings the anchor back onto its point.
                const TPointF c0 = shape->getMinMaxRect().CenterPoint();
                const double cx = double(c0.x) - shift, cy = c0.y;
                const double cs = std::cos(angle * kPi / 180.0), sn = std::sin(angle * kPi / 180.0);
                const double px = at.x - cx, py = at.y - cy;
                sx -= cx + px * cs - py * sn - at.x;
                sy -= cy + px * sn + py * cs - at.y;
            }
            if (!inRange(sx) || !inRange(sy))
                throw TBadNumber();
            if (shift != 0.0 || angle != 0.0)
                shape->drawTextPath(shown, TPointF(sx, sy), float(size), float(angle), FEnv.fontFamily, 0.0f,
                                    stretch);
            shape->setGroupID(group);
            FShapes.push_back(std::move(shape));
            countShape();
        } catch (const std::exception&) {
            skip("SVGSkipText", "texts that cannot be read");
        }
    }

    void finishPaths()
    {
        // Room for every piece at once: a path gives at most one per point.
        size_t pieces = FShapes.size();
        for (const TPathEntry& e : FPaths)
            pieces += FSplit ? e.data.Points().size() : 1;
        FShapes.reserve(pieces);
        for (TPathEntry& e : FPaths) {
            if (FSplit) {
                pathDataToShapes(*FEnv.state, FEnv.palletIndex, e.data, e.group, FFactor, FShapes);
            } else {
                auto shape = makeFreeOutline(*FEnv.state, FEnv.palletIndex, e.data.GetPathString(), false);
                shape->setGroupID(e.group);
                FShapes.push_back(std::move(shape));
            }
        }
        for (const auto& s : FShapes)
            for (const TPathPoint& p : s->Data().Points())
                if (!std::isfinite(p.Point.x) || !std::isfinite(p.Point.y))
                    throw TBadNumber();
    }

    struct TPathEntry {
        TPathData data;
        int group = 0;
    };

    TXml& FXml;
    bool FSplit;
    TSvgImportEnv& FEnv;
    float FFactor = 1.0f;
    std::vector<TMatrix> FStack; // the combined transform at each level
    std::vector<TPathEntry> FPaths;
    std::vector<std::unique_ptr<THW_Path>> FShapes;
    // The last circle made, and the centre and width it was drawn with.
    const THW_Path* FLastCircle = nullptr;
    TPointF FLastCircleCentre;
    float FLastCircleWidth = 0.0f;
    float FLastCircleHeight = 0.0f;
    // The style of the element being read.
    TSvgStyle FStyle;
    TSvgStyleSheet FSheet;
    QSet<QString> FClassesSeen;
    int FCount = 0;
    qsizetype FTextCharacters = 0;
    qsizetype FMeasuredCharacters = 0;
    QString FErrorKey, FErrorText;
    std::vector<TSvgSkipped> FSkipped;
    // Where each kind met so far is told, by its key and text.
    QHash<QString, int> FSkippedAt;
    // Kinds named so far, by key; the kinds beyond those named and their line.
    QHash<QString, int> FNamedKinds;
    qsizetype FMoreKinds = 0;
    int FMoreAt = -1;
};

} // namespace

double firstNumberInText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("[-+]?\\d*\\.?\\d+(?:[eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0.0;
    double v = 0;
    return parseNumber(m.captured(0), v) ? v : 0.0;
}

namespace {

// Reads an SVG transform list character by character.
class TTransformListReader {
public:
    explicit TTransformListReader(const QString& text) : FText(text) {}

    // The whole list as one matrix; false for anything that is not a list.
    bool read(TMatrix& out)
    {
        TMatrix acc = TMatrix::Identity();
        skipBlanks();
        bool first = true;
        while (!atEnd()) {
            if (!first) {
                // Between two transforms: blanks, at most one comma, blanks.
                if (peek() == QLatin1Char(',')) {
                    ++FPos;
                    skipBlanks();
                    if (atEnd())
                        return false;
                }
            }
            TMatrix m;
            if (!readOne(m))
                return false;
            // The later transform is nearer to the points: it applies first.
            acc = m * acc;
            first = false;
            skipBlanks();
        }
        out = acc;
        return true;
    }

private:
    bool atEnd() const { return FPos >= FText.size(); }
    QChar peek() const { return atEnd() ? QChar() : FText[FPos]; }
    static bool isBlank(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++FPos;
    }
    qsizetype skipDigits()
    {
        const qsizetype from = FPos;
        while (!atEnd() && isDigit(peek()))
            ++FPos;
        return FPos - from;
    }

    // An SVG number: sign, digits with an optional point ("5", "5.", ".5",
    // "-1.5"), an optional exponent. "1.5.5" reads as 1.5 then .5.
    bool readNumber(double& v)
    {
        const qsizetype from = FPos;
        if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
            ++FPos;
        qsizetype digits = skipDigits();
        if (peek() == QLatin1Char('.')) {
            ++FPos;
            digits += skipDigits();
        }
        if (digits == 0) {
            FPos = from;
            return false;
        }
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            const qsizetype e = FPos;
            ++FPos;
            if (peek() == QLatin1Char('+') || peek() == QLatin1Char('-'))
                ++FPos;
            if (skipDigits() == 0)
                FPos = e; // not an exponent
        }
        // The library's reader takes ".5" and "5." as SVG does.
        return parseNumber(FText.mid(from, FPos - from), v);
    }

    bool readOne(TMatrix& m)
    {
        const qsizetype from = FPos;
        while (!atEnd() && peek().isLetter())
            ++FPos;
        const QString name = FText.mid(from, FPos - from);
        skipBlanks();
        if (peek() != QLatin1Char('('))
            return false;
        ++FPos;
        skipBlanks();
        std::vector<double> v;
        while (peek() != QLatin1Char(')')) {
            if (!v.empty()) {
                // Between two numbers: blanks, at most one comma, blanks (none
                // needed where a sign or point starts the next number).
                if (peek() == QLatin1Char(',')) {
                    ++FPos;
                    skipBlanks();
                }
            }
            double x = 0;
            if (v.size() >= 6 || !readNumber(x))
                return false;
            v.push_back(x);
            skipBlanks();
        }
        ++FPos;
        m = TMatrix::Identity();
        const size_t n = v.size();
        if (name == QLatin1String("matrix") && n == 6) {
            m.m11 = v[0], m.m12 = v[1], m.m21 = v[2], m.m22 = v[3], m.m31 = v[4], m.m32 = v[5];
        } else if (name == QLatin1String("translate") && (n == 1 || n == 2)) {
            m.m31 = v[0];
            m.m32 = n == 2 ? v[1] : 0.0;
        } else if (name == QLatin1String("scale") && (n == 1 || n == 2)) {
            m.m11 = v[0];
            m.m22 = n == 2 ? v[1] : v[0];
        } else if (name == QLatin1String("rotate") && (n == 1 || n == 3)) {
            const double a = v[0] * kPi / 180.0;
            const double cs = std::cos(a), sn = std::sin(a);
            m.m11 = cs, m.m12 = sn, m.m21 = -sn, m.m22 = cs;
            if (n == 3) {
                // About (cx, cy): moved there, turned, moved back.
                const double cx = v[1], cy = v[2];
                m.m31 = cx - cs * cx + sn * cy;
                m.m32 = cy - sn * cx - cs * cy;
            }
        } else if (name == QLatin1String("skewX") && n == 1) {
            m.m21 = std::tan(v[0] * kPi / 180.0);
        } else if (name == QLatin1String("skewY") && n == 1) {
            m.m12 = std::tan(v[0] * kPi / 180.0);
        } else {
            return false;
        }
        return true;
    }

    const QString& FText;
    qsizetype FPos = 0;
};

} // namespace

bool parseSvgTransform(const QString& text, double& a, double& b, double& c, double& d, double& e, double& f)
{
    TMatrix m;
    const bool ok = TTransformListReader(text).read(m);
    if (!ok)
        m = TMatrix::Identity();
    a = m.m11, b = m.m12, c = m.m21, d = m.m22, e = m.m31, f = m.m32;
    return ok;
}

TMatrix svgTransformToMatrix(const QString& text, bool* ok)
{
    double a, b, c, d, e, f;
    const bool read = parseSvgTransform(text, a, b, c, d, e, f);
    if (ok)
        *ok = read;
    TMatrix m;
    m.m11 = a;
    m.m12 = b;
    m.m21 = c;
    m.m22 = d;
    m.m31 = e;
    m.m32 = f;
    return m;
}

TSvgReadResult readSvgShapes(QIODevice& in, bool split, TSvgImportEnv& env)
{
    TSvgXmlReader::TLimits limits;
    limits.maxAttributes = kSvgMaxAttributes;
    TSvgXmlReader reader(in.readAll(), limits);
    TSvgWalker walker(reader, split, env);
    return walker.run();
}

namespace {

// A key equal for identical shapes (ends to the hundredth in either order,
// other values exactly), so that equal shapes are only looked for among few.
// Numbers for the kinds that are held by their points; the path text for the rest.
struct TDuplicateKey {
    int kind = 0;
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    QString text;
    bool operator==(const TDuplicateKey& o) const
    {
        return kind == o.kind && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3] &&
               text == o.text;
    }
};

struct TDuplicateKeyHash {
    size_t operator()(const TDuplicateKey& k) const
    {
        size_t h = std::hash<int>()(k.kind);
        for (double x : k.v)
            h = h * 1000003u ^ std::hash<double>()(x);
        return h ^ size_t(qHash(k.text));
    }
};

TDuplicateKey duplicateBucket(THW_Path& p)
{
    const THW_ShapeKind t = p.kind();
    TDuplicateKey k;
    k.kind = static_cast<int>(t);
    // To the hundredth; -0 and 0 alike.
    auto r = [](float v) { return std::nearbyint(double(v) * 100.0) + 0.0; };
    if (t == THW_ShapeKind::Line || t == THW_ShapeKind::Arc || t == THW_ShapeKind::Bezier) {
        double a[2] = {r(p.StartPt().x), r(p.StartPt().y)}, b[2] = {r(p.EndPt().x), r(p.EndPt().y)};
        if (b[0] < a[0] || (b[0] == a[0] && b[1] < a[1]))
            std::swap(a, b);
        k.v[0] = a[0], k.v[1] = a[1], k.v[2] = b[0], k.v[3] = b[1];
        return k;
    }
    if (t == THW_ShapeKind::Dot || t == THW_ShapeKind::Ellipse) {
        k.v[0] = r(p.GetCenter().x), k.v[1] = r(p.GetCenter().y);
        return k;
    }
    if (t == THW_ShapeKind::StitchHole) {
        k.v[0] = r(p.StartPt().x), k.v[1] = r(p.StartPt().y);
        return k;
    }
    // An unknown kind adds its text.
    k.text = (t == THW_ShapeKind::Unknown ? p.kindText() + QLatin1Char(' ') : QString()) + p.Data().GetPathString();
    return k;
}

} // namespace

namespace {

// Grows [lo, hi] by a cubic curve's coordinate over 0 < t < 1: its ends and
// the turning points between.
void widenByCubic(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    auto grow = [&](double v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    grow(p0);
    grow(p3);
    // The derivative over 3: a t^2 + b t + c.
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    auto at = [&](double t) {
        if (!(t > 0.0 && t < 1.0))
            return;
        const double u = 1.0 - t;
        grow(u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3);
    };
    const double scale = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (std::fabs(a) <= scale * 1e-12) {
        if (b != 0.0)
            at(-c / b);
        return;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
        return;
    const double r = std::sqrt(disc);
    at((-b + r) / (2.0 * a));
    at((-b - r) / (2.0 * a));
}

struct TBox {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    void add(double x, double y)
    {
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
            return;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    void addCubic(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3)
    {
        add(p0.x, p0.y);
        widenByCubic(p0.x, p1.x, p2.x, p3.x, minX, maxX);
        widenByCubic(p0.y, p1.y, p2.y, p3.y, minY, maxY);
    }
};

} // namespace

TRectF outlineBoundsOfShapes(const std::vector<THW_Path*>& shapes)
{
    TBox box;
    for (THW_Path* s : shapes) {
        if (!s)
            continue;
        if (s->kind() == THW_ShapeKind::Ellipse) {
            const TPointF c = s->GetCenter();
            const double hw = double(s->Width()) / 2.0, hh = double(s->Height()) / 2.0;
            box.add(c.x - hw, c.y - hh);
            box.add(c.x + hw, c.y + hh);
            continue;
        }
        if (s->kind() == THW_ShapeKind::Bezier) {
            box.addCubic(s->StartPt(), s->BezierCp1(), s->BezierCp2(), s->EndPt());
            continue;
        }
        const std::vector<TPathPoint>& pts = s->Data().Points();
        TPointF last;
        for (size_t i = 0; i < pts.size(); ++i) {
            const TPathPoint& p = pts[i];
            switch (p.Kind) {
            case TPathPointKind::MoveTo:
                last = p.Point;
                break;
            case TPathPointKind::LineTo:
                box.add(last.x, last.y);
                box.add(p.Point.x, p.Point.y);
                last = p.Point;
                break;
            case TPathPointKind::CurveTo:
                if (i + 2 < pts.size() && pts[i + 1].Kind == TPathPointKind::CurveTo &&
                    pts[i + 2].Kind == TPathPointKind::CurveTo) {
                    box.addCubic(last, p.Point, pts[i + 1].Point, pts[i + 2].Point);
                    last = pts[i + 2].Point;
                    i += 2;
                } else {
                    box.add(last.x, last.y);
                    box.add(p.Point.x, p.Point.y);
                    last = p.Point;
                }
                break;
            case TPathPointKind::Close:
                break;
            }
        }
    }
    if (!box.any)
        return TRectF();
    return TRectF(float(box.minX), float(box.minY), float(box.maxX), float(box.maxY));
}

int removeDuplicateShapes(std::vector<std::unique_ptr<THW_Path>>& list)
{
    // Shapes of one key can only be identical among themselves: the shapes
    // are taken in groups of one hash of their key (in list order within a
    // group), and each one is held against the first shape of each earlier
    // class of its group whose key is its own, as a table of keys would.
    const size_t n = list.size();
    std::vector<TDuplicateKey> keys;
    keys.reserve(n);
    std::vector<std::pair<size_t, uint32_t>> order; // (hash of the key, place in the list)
    order.reserve(n);
    const TDuplicateKeyHash hash;
    for (size_t i = 0; i < n; ++i) {
        keys.push_back(duplicateBucket(*list[i]));
        order.emplace_back(hash(keys.back()), uint32_t(i));
    }
    std::sort(order.begin(), order.end());
    struct TClass {
        uint32_t first;
        int members;
    };
    std::vector<TClass> classes;
    std::vector<char> duplicate(n, 0);
    int pairs = 0;
    for (size_t g = 0; g < order.size();) {
        size_t end = g + 1;
        while (end < order.size() && order[end].first == order[g].first)
            ++end;
        classes.clear();
        for (size_t k = g; k < end; ++k) {
            const uint32_t i = order[k].second;
            bool found = false;
            for (TClass& c : classes) {
                if (keys[c.first] == keys[i] && list[c.first]->isIdentical(*list[i])) {
                    pairs += c.members;
                    ++c.members;
                    found = true;
                    break;
                }
            }
            if (found)
                duplicate[i] = 1;
            else
                classes.push_back({i, 1});
        }
        g = end;
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (!duplicate[i]) {
            if (kept != i)
                list[kept] = std::move(list[i]);
            ++kept;
        }
    list.resize(kept); // the duplicates are freed here
    return pairs;
}
