#include "files/svg_import.h"

#include "canvas/path_convert.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/number_format.h"
#include "model/path_composition.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TBadNumber {};

bool inRange(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kSvgMaxCoordinate;
}

bool pathInRange(const TPathData& d)
{
    for (const TPathPoint& p : d.Points())
        if (!inRange(p.Point.x) || !inRange(p.Point.y))
            return false;
    return true;
}

// An attribute as a coordinate: rounded to 0.0001 user units; unreadable text
// gives the default; numbers out of range are refused.
double coord(const QXmlStreamAttributes& attrs, const char* name, double def)
{
    const QStringView text = attrs.value(QLatin1String(name));
    double v = def;
    if (!text.isNull()) {
        const QString t = text.toString();
        // Non-finite spellings must not pass as "unreadable".
        const QString low = t.trimmed().toLower();
        if (low.contains(QLatin1String("inf")) || low.contains(QLatin1String("nan")))
            throw TBadNumber();
        if (!parseNumber(t, v))
            v = def;
    }
    if (!inRange(v))
        throw TBadNumber();
    return double(std::llround(v * 10000.0)) / 10000.0;
}

double coordText(const QString& t)
{
    double v = 0;
    if (!parseNumber(t, v))
        v = 0;
    if (!inRange(v))
        throw TBadNumber();
    return double(std::llround(v * 10000.0)) / 10000.0;
}

class TSvgWalker {
public:
    TSvgWalker(QIODevice& in, bool split, TSvgImportEnv& env) : FXml(&in), FSplit(split), FEnv(env) {}

    TSvgReadResult run()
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
        if (FXml.hasError()) {
            fail(r, "SVGImportMalformed",
                 QStringLiteral("the file is not well-formed XML (line %1: %2)")
                     .arg(FXml.lineNumber())
                     .arg(FXml.errorString()));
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

private:
    struct TFrame {
        int childGroup = 0;
        bool pushed = false;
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

    int newId() { return FEnv.state->getNewID(); }

    void countShape()
    {
        if (++FCount > kSvgMaxShapes)
            stop("SVGImportTooMany", "the file holds more than 100,000 shapes");
    }

    void readRoot()
    {
        const QXmlStreamAttributes attrs = FXml.attributes();
        if (FXml.name() != QLatin1String("svg"))
            return;
        QString widthText;
        const bool hasWidth = attrs.hasAttribute(QLatin1String("width"));
        if (hasWidth)
            widthText = attrs.value(QLatin1String("width")).toString();
        if (!attrs.hasAttribute(QLatin1String("viewBox")))
            return;
        const QStringList items =
            attrs.value(QLatin1String("viewBox")).toString().split(QRegularExpression(QStringLiteral("[,\\s]+")),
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
            const QXmlStreamReader::TokenType t = FXml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (++depth > kSvgMaxDepth) {
                    stop("SVGImportTooDeep", "elements are nested deeper than 256 levels");
                    return;
                }
                if (depth == 1) {
                    // The root's own transform is not read.
                    readRoot();
                    frames.push_back({});
                    continue;
                }
                const int group = frames.size() == 1 ? newId() : frames.back().childGroup;
                TFrame f;
                const QXmlStreamAttributes attrs = FXml.attributes();
                if (attrs.hasAttribute(QLatin1String("transform"))) {
                    const QString tt = attrs.value(QLatin1String("transform")).toString();
                    bool ok = true;
                    const TMatrix m = svgTransformToMatrix(tt, &ok);
                    if (!ok && FEnv.warn)
                        FEnv.warn(QStringLiteral("Warning: Invalid transform string format: ") + tt);
                    for (double v : {m.m11, m.m12, m.m21, m.m22, m.m31, m.m32})
                        if (!inRange(v))
                            throw TBadNumber();
                    FStack.push_back(FStack.empty() ? m : m * FStack.back());
                    f.pushed = true;
                }
                const bool consumed = element(attrs, group);
                f.childGroup = newId();
                if (consumed) {
                    // A text element was read to its end: nothing of it is walked.
                    --depth;
                    if (f.pushed)
                        FStack.pop_back();
                    continue;
                }
                frames.push_back(f);
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
                if (!frames.empty()) {
                    if (frames.back().pushed)
                        FStack.pop_back();
                    frames.pop_back();
                }
            }
        }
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

    // Handles one element; true when it read the element to its end.
    bool element(const QXmlStreamAttributes& attrs, int group)
    {
        const QStringView name = FXml.name();
        if (name == QLatin1String("path")) {
            if (!attrs.hasAttribute(QLatin1String("d")))
                return false;
            TPathData d;
            try {
                d.SetPathString(attrs.value(QLatin1String("d")).toString());
            } catch (const std::invalid_argument&) {
                return false; // a path that does not parse is skipped
            }
            if (!pathInRange(d))
                throw TBadNumber();
            finish(std::move(d), group);
        } else if (name == QLatin1String("circle")) {
            const double cx = coord(attrs, "cx", 0), cy = coord(attrs, "cy", 0), r = coord(attrs, "r", 1);
            const TMatrix m = current();
            // The centre goes through the transforms, the radius grows with
            // the square root of the area scale.
            TPointF c = m.map(TPointF(cx, cy));
            double radius = r * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
            if (FSplit) {
                c = TPointF(double(c.x) * FFactor, double(c.y) * FFactor);
                radius *= FFactor;
            }
            if (!inRange(c.x) || !inRange(c.y) || !inRange(radius))
                throw TBadNumber();
            auto shape = FEnv.state->createPath(FEnv.palletIndex);
            shape->drawEllipsePath(c, float(2 * radius), float(2 * radius));
            shape->setGroupID(group);
            FShapes.push_back(std::move(shape));
            countShape();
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
            if (!attrs.hasAttribute(QLatin1String("points")))
                return false;
            const bool polygon = name == QLatin1String("polygon");
            TPathData d;
            int n = 0;
            TPointF first;
            const QStringList items = attrs.value(QLatin1String("points")).toString().split(QLatin1Char(' '));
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
            readText(group);
            return true;
        }
        return false;
    }

    // A text element whose content is one text: a text shape at the mapped
    // origin. Anything else inside it drops the element without a message.
    void readText(int group)
    {
        QString text;
        bool plain = true;
        int depth = 1;
        while (depth > 0 && !FXml.atEnd()) {
            const QXmlStreamReader::TokenType t = FXml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                plain = false;
                if (++depth > kSvgMaxDepth) {
                    stop("SVGImportTooDeep", "elements are nested deeper than 256 levels");
                    return;
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::Characters && depth == 1) {
                text += FXml.text();
            } else if (t == QXmlStreamReader::EntityReference) {
                plain = false;
            }
        }
        if (FXml.hasError() || !plain || text.isEmpty())
            return;
        if (text.size() > kSvgMaxTextLength || FTextCharacters + text.size() > kSvgMaxTextCharacters) {
            if (!FWarnedLongText && FEnv.warn)
                FEnv.warn(QStringLiteral("Warning: texts beyond %1 characters each or %2 in all were left out.")
                              .arg(kSvgMaxTextLength)
                              .arg(kSvgMaxTextCharacters));
            FWarnedLongText = true;
            return;
        }
        FTextCharacters += text.size();
        TPointF at = current().map(TPointF(0.0f, 0.0f));
        if (FSplit)
            at = TPointF(double(at.x) * FFactor, double(at.y) * FFactor);
        if (!inRange(at.x) || !inRange(at.y))
            throw TBadNumber();
        try {
            auto shape = FEnv.state->createPath(FEnv.palletIndex);
            shape->drawTextPath(text, at, 10.0f, 0.0f, FEnv.fontFamily, 0.0f, 1.0f);
            shape->setGroupID(group);
            FShapes.push_back(std::move(shape));
            countShape();
        } catch (const std::exception&) {
            // A text that cannot be set is dropped.
        }
    }

    void finishPaths()
    {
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

    QXmlStreamReader FXml;
    bool FSplit;
    TSvgImportEnv& FEnv;
    float FFactor = 1.0f;
    std::vector<TMatrix> FStack; // the combined transform at each level
    std::vector<TPathEntry> FPaths;
    std::vector<std::unique_ptr<THW_Path>> FShapes;
    int FCount = 0;
    bool FWarnedLongText = false;
    qsizetype FTextCharacters = 0;
    QString FErrorKey, FErrorText;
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

bool parseSvgTransform(const QString& text, double& a, double& b, double& c, double& d, double& e, double& f)
{
    static const QString num = QStringLiteral("(-?\\d+(?:\\.\\d+)?(?:[eE][+-]?\\d+)?)");
    static const QRegularExpression matrixComma(QStringLiteral("^matrix\\(") + num + QStringLiteral(",\\s*") + num +
                                                QStringLiteral(",\\s*") + num + QStringLiteral(",\\s*") + num +
                                                QStringLiteral(",\\s*") + num + QStringLiteral(",\\s*") + num +
                                                QStringLiteral("\\)$"));
    static const QRegularExpression matrixBlank(QStringLiteral("^matrix\\(") + num + QStringLiteral(" +") + num +
                                                QStringLiteral(" +") + num + QStringLiteral(" +") + num +
                                                QStringLiteral(" +") + num + QStringLiteral(" +") + num +
                                                QStringLiteral("\\)$"));
    static const QRegularExpression translate(QStringLiteral("^translate\\(") + num + QStringLiteral(",\\s*") + num +
                                              QStringLiteral("\\)$"));
    static const QRegularExpression scale(QStringLiteral("^scale\\(") + num + QStringLiteral(",\\s*") + num +
                                          QStringLiteral("\\)$"));
    static const QRegularExpression skew(QStringLiteral("^skew([A-Za-z0-9])\\(") + num + QStringLiteral("\\)$"));
    auto n = [](const QRegularExpressionMatch& m, int i) {
        double v = 0;
        parseNumber(m.captured(i), v);
        return v;
    };
    a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    QRegularExpressionMatch m = matrixComma.match(text);
    if (!m.hasMatch())
        m = matrixBlank.match(text);
    if (m.hasMatch()) {
        a = n(m, 1), b = n(m, 2), c = n(m, 3), d = n(m, 4), e = n(m, 5), f = n(m, 6);
        return true;
    }
    if ((m = translate.match(text)).hasMatch()) {
        e = n(m, 1), f = n(m, 2);
        return true;
    }
    if ((m = scale.match(text)).hasMatch()) {
        a = n(m, 1), d = n(m, 2);
        return true;
    }
    if ((m = skew.match(text)).hasMatch()) {
        const double t = std::tan(n(m, 2) * kPi / 180.0);
        const QString axis = m.captured(1);
        if (axis == QLatin1String("x") || axis == QLatin1String("X"))
            c = t;
        else
            b = t;
        return true;
    }
    return false;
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
    TSvgWalker walker(in, split, env);
    return walker.run();
}

namespace {

// A key equal for identical shapes (ends to the hundredth in either order,
// other values exactly), so that equal shapes are only looked for among few.
QString duplicateBucket(THW_Path& p)
{
    const THW_ShapeKind t = p.kind();
    // The kind opens the key; an unknown one adds its text.
    const QString kind =
        QString::number(static_cast<int>(t)) + (t == THW_ShapeKind::Unknown ? p.kindText() : QString());
    auto r = [](float v) { return QString::number(double(std::nearbyint(double(v) * 100.0)) + 0.0, 'g', 17); };
    auto pt = [&](const TPointF& q) { return r(q.x) + QLatin1Char(',') + r(q.y); };
    if (t == THW_ShapeKind::Line || t == THW_ShapeKind::Arc || t == THW_ShapeKind::Bezier) {
        QString a = pt(p.StartPt()), b = pt(p.EndPt());
        if (b < a)
            std::swap(a, b);
        return kind + QLatin1Char(' ') + a + QLatin1Char(' ') + b;
    }
    if (t == THW_ShapeKind::Dot || t == THW_ShapeKind::Ellipse)
        return kind + QLatin1Char(' ') + pt(p.GetCenter());
    if (t == THW_ShapeKind::StitchHole)
        return kind + QLatin1Char(' ') + pt(p.StartPt());
    return kind + QLatin1Char(' ') + p.Data().GetPathString();
}

} // namespace

int removeDuplicateShapes(std::vector<std::unique_ptr<THW_Path>>& list)
{
    struct TClass {
        THW_Path* first;
        int members;
    };
    QHash<QString, std::vector<TClass>> buckets;
    int pairs = 0;
    std::vector<std::unique_ptr<THW_Path>> kept;
    kept.reserve(list.size());
    for (std::unique_ptr<THW_Path>& p : list) {
        std::vector<TClass>& classes = buckets[duplicateBucket(*p)];
        bool duplicate = false;
        for (TClass& c : classes) {
            if (c.first->isIdentical(*p)) {
                pairs += c.members;
                ++c.members;
                duplicate = true;
                break;
            }
        }
        if (duplicate)
            continue; // freed with the old list
        classes.push_back({p.get(), 1});
        kept.push_back(std::move(p));
    }
    list = std::move(kept);
    return pairs;
}
