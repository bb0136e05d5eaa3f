#include "model/path_data.h"

#include "model/number_format.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Appends cubic pieces of at most 90 degrees for the ellipse arc
// P(t) = c + R(phi) * (rx cos t, ry sin t), t from t0 over dt (radians).
// The start point is not emitted.
void appendArcCurves(std::vector<TPathPoint>& out, double cx, double cy, double rx, double ry, double phi,
                     double t0, double dt)
{
    if (dt == 0.0 || !std::isfinite(dt))
        return;
    int n = static_cast<int>(std::ceil(std::fabs(dt) / (kPi / 2.0) - 1e-9));
    n = std::max(n, 1);
    const double d = dt / n;
    const double k = 4.0 / 3.0 * std::tan(d / 4.0);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    auto map = [&](double ux, double uy) {
        const double x = rx * ux, y = ry * uy;
        return TPointF(cx + x * cosPhi - y * sinPhi, cy + x * sinPhi + y * cosPhi);
    };
    double t = t0;
    for (int i = 0; i < n; ++i) {
        const double c0 = std::cos(t), s0 = std::sin(t);
        const double t1 = t + d;
        const double c1 = std::cos(t1), s1 = std::sin(t1);
        out.push_back({TPathPointKind::CurveTo, map(c0 - k * s0, s0 + k * c0)});
        out.push_back({TPathPointKind::CurveTo, map(c1 + k * s1, s1 - k * c1)});
        out.push_back({TPathPointKind::CurveTo, map(c1, s1)});
        t = t1;
    }
}

TPointF bezierPoint(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3, double t)
{
    const double mt = 1.0 - t;
    const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

double calcHull(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3)
{
    return (p1 - p0).length() + (p2 - p1).length() + (p3 - p2).length();
}

// Tokenizer of SVG path data, working on the Latin-1 bytes of the text (any other
// character is refused as an unknown command).
class PathLexer {
public:
    explicit PathLexer(const QString& s) : FText(s.toLatin1().toStdString()) {}

    void skipSeparators()
    {
        while (FPos < FText.size() && (isSpace(FText[FPos]) || FText[FPos] == ','))
            ++FPos;
    }
    bool atEnd()
    {
        skipSeparators();
        return FPos >= FText.size();
    }
    bool nextIsCommand()
    {
        skipSeparators();
        if (FPos >= FText.size())
            return false;
        const char c = FText[FPos];
        return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'e' && c != 'E';
    }
    bool nextIsNumber()
    {
        skipSeparators();
        if (FPos >= FText.size())
            return false;
        const char c = FText[FPos];
        return isDigit(c) || c == '-' || c == '+' || c == '.';
    }
    QChar command()
    {
        skipSeparators();
        return QLatin1Char(FText[FPos++]);
    }
    double number()
    {
        skipSeparators();
        const size_t start = FPos;
        size_t p = FPos;
        auto digitAt = [&](size_t i) { return i < FText.size() && isDigit(FText[i]); };
        if (p < FText.size() && (FText[p] == '-' || FText[p] == '+'))
            ++p;
        bool digits = false;
        while (digitAt(p)) { ++p; digits = true; }
        if (p < FText.size() && FText[p] == '.') {
            ++p;
            while (digitAt(p)) { ++p; digits = true; }
        }
        if (!digits)
            fail("number expected");
        if (p < FText.size() && (FText[p] == 'e' || FText[p] == 'E')) {
            size_t q = p + 1;
            if (q < FText.size() && (FText[q] == '-' || FText[q] == '+'))
                ++q;
            if (digitAt(q)) {
                while (digitAt(q)) ++q;
                p = q;
            }
        }
        const char* b = FText.data() + start;
        if (*b == '+')
            ++b;
        double v = 0;
        const auto res = std::from_chars(b, FText.data() + p, v, std::chars_format::general);
        if (res.ec != std::errc() || res.ptr != FText.data() + p || !std::isfinite(v))
            fail("bad number");
        FPos = p;
        return v;
    }
    // An arc flag is a single 0 or 1 that needs no separator after it.
    bool flag()
    {
        skipSeparators();
        if (FPos < FText.size() && (FText[FPos] == '0' || FText[FPos] == '1'))
            return FText[FPos++] == '1';
        fail("arc flag expected");
    }
    [[noreturn]] void fail(const char* what) const
    {
        throw std::invalid_argument("Invalid path data at " + std::to_string(FPos) + ": " + what);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string FText;
    size_t FPos = 0;
};

} // namespace

TMatrix TMatrix::CreateRotation(double radians)
{
    TMatrix m;
    m.m11 = std::cos(radians);
    m.m12 = std::sin(radians);
    m.m21 = -std::sin(radians);
    m.m22 = std::cos(radians);
    return m;
}

TMatrix TMatrix::CreateTranslation(double dx, double dy)
{
    TMatrix m;
    m.m31 = dx;
    m.m32 = dy;
    return m;
}

TMatrix TMatrix::CreateScaling(double sx, double sy)
{
    TMatrix m;
    m.m11 = sx;
    m.m22 = sy;
    return m;
}

TMatrix TMatrix::operator*(const TMatrix& o) const
{
    TMatrix r;
    r.m11 = m11 * o.m11 + m12 * o.m21 + m13 * o.m31;
    r.m12 = m11 * o.m12 + m12 * o.m22 + m13 * o.m32;
    r.m13 = m11 * o.m13 + m12 * o.m23 + m13 * o.m33;
    r.m21 = m21 * o.m11 + m22 * o.m21 + m23 * o.m31;
    r.m22 = m21 * o.m12 + m22 * o.m22 + m23 * o.m32;
    r.m23 = m21 * o.m13 + m22 * o.m23 + m23 * o.m33;
    r.m31 = m31 * o.m11 + m32 * o.m21 + m33 * o.m31;
    r.m32 = m31 * o.m12 + m32 * o.m22 + m33 * o.m32;
    r.m33 = m31 * o.m13 + m32 * o.m23 + m33 * o.m33;
    return r;
}

TPointF TMatrix::map(const TPointF& p) const
{
    return {p.x * m11 + p.y * m21 + m31, p.x * m12 + p.y * m22 + m32};
}

const TPathPoint& TPathData::Point(int index) const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    if (index < 0 || index >= Count())
        throw std::out_of_range("path point index out of range");
    return FPoints[static_cast<size_t>(index)];
}

void TPathData::SetPoint(int index, const TPointF& p)
{
    std::vector<TPathPoint>& FPoints = pts();
    if (index < 0 || index >= Count())
        throw std::out_of_range("path point index out of range");
    FPoints[static_cast<size_t>(index)].Point = p;
}

const std::vector<TPathPoint>& TPathData::emptyPoints()
{
    static const std::vector<TPathPoint> empty;
    return empty;
}

std::vector<TPathPoint>& TPathData::pts()
{
    // Copy on write: a path copied from another shares its points until one of
    // the two changes.
    if (!FShared)
        FShared = std::make_shared<std::vector<TPathPoint>>();
    else if (FShared.use_count() > 1)
        FShared = std::make_shared<std::vector<TPathPoint>>(*FShared);
    return *FShared;
}

void TPathData::RemoveFirst(int count)
{
    std::vector<TPathPoint>& FPoints = pts();
    if (count <= 0)
        return;
    if (count >= Count())
        FPoints.clear();
    else
        FPoints.erase(FPoints.begin(), FPoints.begin() + count);
}

TPointF TPathData::LastPoint() const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    return FPoints.empty() ? TPointF() : FPoints.back().Point;
}

TPointF TPathData::subpathStart() const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    for (auto it = FPoints.rbegin(); it != FPoints.rend(); ++it)
        if (it->Kind == TPathPointKind::MoveTo)
            return it->Point;
    return FPoints.empty() ? TPointF() : FPoints.front().Point;
}

void TPathData::MoveTo(const TPointF& p)
{
    std::vector<TPathPoint>& FPoints = pts();
    FPoints.push_back({TPathPointKind::MoveTo, p});
}

void TPathData::LineTo(const TPointF& p)
{
    std::vector<TPathPoint>& FPoints = pts();
    FPoints.push_back({TPathPointKind::LineTo, p});
}

void TPathData::LineToRel(const TPointF& d)
{
    LineTo(LastPoint() + d);
}

void TPathData::CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end)
{
    std::vector<TPathPoint>& FPoints = pts();
    FPoints.push_back({TPathPointKind::CurveTo, c1});
    FPoints.push_back({TPathPointKind::CurveTo, c2});
    FPoints.push_back({TPathPointKind::CurveTo, end});
}

void TPathData::ClosePath()
{
    std::vector<TPathPoint>& FPoints = pts();
    if (FPoints.empty())
        return;
    FPoints.push_back({TPathPointKind::Close, subpathStart()});
}

void TPathData::AddEllipse(const TRectF& r)
{
    std::vector<TPathPoint>& FPoints = pts();
    const double cx = (double(r.Left) + r.Right) / 2.0, cy = (double(r.Top) + r.Bottom) / 2.0;
    const double rx = (double(r.Right) - r.Left) / 2.0, ry = (double(r.Bottom) - r.Top) / 2.0;
    MoveTo(TPointF(cx - rx, cy));
    // From the left end over the top (angle 180 to 360 degrees, y downwards).
    appendArcCurves(FPoints, cx, cy, rx, ry, 0.0, kPi, 2.0 * kPi);
}

void TPathData::AddArc(const TPointF& center, const TPointF& radius, double startAngle, double sweepAngle)
{
    std::vector<TPathPoint>& FPoints = pts();
    const double t0 = startAngle * kPi / 180.0;
    const double dt = sweepAngle * kPi / 180.0;
    const TPointF first(center.x + radius.x * std::cos(t0), center.y + radius.y * std::sin(t0));
    if (FPoints.empty())
        MoveTo(first);
    else
        LineTo(first);
    appendArcCurves(FPoints, center.x, center.y, radius.x, radius.y, 0.0, t0, dt);
}

void TPathData::AddPath(const TPathData& other)
{
    const std::vector<TPathPoint> add = other.cpts(); // `other` may be this path
    std::vector<TPathPoint>& FPoints = pts();
    FPoints.insert(FPoints.end(), add.begin(), add.end());
}

void TPathData::Flatten(double flatness)
{
    const std::vector<TPathPoint>& FPoints = cpts();
    if (!(flatness >= 0.05))
        flatness = 0.05;
    std::vector<TPathPoint> out;
    out.reserve(FPoints.size());
    TPointF current;
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& pp = FPoints[i];
        if (pp.Kind != TPathPointKind::CurveTo) {
            out.push_back(pp);
            current = pp.Point;
            continue;
        }
        if (i + 2 >= FPoints.size() || FPoints[i + 1].Kind != TPathPointKind::CurveTo ||
            FPoints[i + 2].Kind != TPathPointKind::CurveTo) {
            // A broken curve (fewer than three points) is kept as a line.
            out.push_back({TPathPointKind::LineTo, pp.Point});
            current = pp.Point;
            continue;
        }
        const TPointF p0 = current, p1 = pp.Point, p2 = FPoints[i + 1].Point, p3 = FPoints[i + 2].Point;
        // Arc-length table, then points at equal distances along the curve.
        const double hull = calcHull(p0, p1, p2, p3);
        int samples = std::clamp(static_cast<int>(hull / flatness) * 2, 16, 200000);
        std::vector<double> len(static_cast<size_t>(samples) + 1, 0.0);
        TPointF prev = p0;
        for (int s = 1; s <= samples; ++s) {
            const TPointF q = bezierPoint(p0, p1, p2, p3, double(s) / samples);
            len[static_cast<size_t>(s)] = len[static_cast<size_t>(s) - 1] + (q - prev).length();
            prev = q;
        }
        const double total = len.back();
        const int n = std::max(1, static_cast<int>(std::lround(total / flatness)));
        size_t j = 0;
        for (int k = 1; k < n; ++k) {
            const double target = total * k / n;
            while (j + 1 < len.size() && len[j + 1] < target)
                ++j;
            const double seg = len[j + 1] - len[j];
            const double f = seg > 0 ? (target - len[j]) / seg : 0.0;
            const double t = (double(j) + f) / samples;
            out.push_back({TPathPointKind::LineTo, bezierPoint(p0, p1, p2, p3, t)});
        }
        out.push_back({TPathPointKind::LineTo, p3});
        current = p3;
        i += 2;
    }
    FShared = std::make_shared<std::vector<TPathPoint>>(std::move(out));
}

void TPathData::Translate(float dx, float dy)
{
    std::vector<TPathPoint>& FPoints = pts();
    for (TPathPoint& p : FPoints)
        p.Point = TPointF(double(p.Point.x) + dx, double(p.Point.y) + dy);
}

void TPathData::ApplyMatrix(const TMatrix& m)
{
    std::vector<TPathPoint>& FPoints = pts();
    for (TPathPoint& p : FPoints)
        p.Point = m.map(p.Point);
}

TRectF TPathData::GetBounds() const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    if (FPoints.empty())
        return {};
    TRectF r(FPoints[0].Point.x, FPoints[0].Point.y, FPoints[0].Point.x, FPoints[0].Point.y);
    for (const TPathPoint& p : FPoints) {
        r.Left = std::min(r.Left, p.Point.x);
        r.Top = std::min(r.Top, p.Point.y);
        r.Right = std::max(r.Right, p.Point.x);
        r.Bottom = std::max(r.Bottom, p.Point.y);
    }
    return r;
}

QString TPathData::GetPathString() const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    std::string s;
    s.reserve(FPoints.size() * 24);
    auto xy = [&s](const TPointF& p) {
        appendPlainNumber(s, double(p.x));
        s += ',';
        appendPlainNumber(s, double(p.y));
    };
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& p = FPoints[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            s += 'M';
            xy(p.Point);
            s += ' ';
            break;
        case TPathPointKind::LineTo:
            s += 'L';
            xy(p.Point);
            s += ' ';
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < FPoints.size() && FPoints[i + 1].Kind == TPathPointKind::CurveTo &&
                FPoints[i + 2].Kind == TPathPointKind::CurveTo) {
                s += 'C';
                xy(p.Point);
                s += ' ';
                xy(FPoints[i + 1].Point);
                s += ' ';
                xy(FPoints[i + 2].Point);
                s += ' ';
                i += 2;
            } else {
                // A curve cut short is written as a line so that the text stays readable.
                s += 'L';
                xy(p.Point);
                s += ' ';
            }
            break;
        case TPathPointKind::Close:
            s += "Z ";
            break;
        }
    }
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

void TPathData::SetPathString(const QString& text)
{
    std::vector<TPathPoint> pts;
    PathLexer lx(text);
    TPointF cur, start;
    TPointF lastCubicCtrl, lastQuadCtrl;
    QChar prevCmd;
    bool haveCurrent = false;

    auto moveTo = [&](const TPointF& p) {
        pts.push_back({TPathPointKind::MoveTo, p});
        cur = start = p;
        haveCurrent = true;
    };
    auto lineTo = [&](const TPointF& p) {
        if (!haveCurrent) {
            pts.push_back({TPathPointKind::MoveTo, cur});
            start = cur;
            haveCurrent = true;
        }
        pts.push_back({TPathPointKind::LineTo, p});
        cur = p;
    };
    auto curveTo = [&](const TPointF& c1, const TPointF& c2, const TPointF& e) {
        if (!haveCurrent) {
            pts.push_back({TPathPointKind::MoveTo, cur});
            start = cur;
            haveCurrent = true;
        }
        pts.push_back({TPathPointKind::CurveTo, c1});
        pts.push_back({TPathPointKind::CurveTo, c2});
        pts.push_back({TPathPointKind::CurveTo, e});
        lastCubicCtrl = c2;
        cur = e;
    };

    while (!lx.atEnd()) {
        if (!lx.nextIsCommand())
            lx.fail("command expected");
        const QChar cmd = lx.command();
        const bool rel = cmd.isLower();
        const QChar up = cmd.toUpper();
        auto pt = [&]() {
            const double x = lx.number();
            const double y = lx.number();
            return rel ? TPointF(cur.x + x, cur.y + y) : TPointF(x, y);
        };
        if (up == QLatin1Char('Z')) {
            if (!pts.empty())
                pts.push_back({TPathPointKind::Close, start});
            cur = start;
            prevCmd = up;
            continue;
        }
        if (QStringLiteral("MLHVCSQTA").indexOf(up) < 0)
            lx.fail("unknown command");
        bool first = true;
        do {
            if (up == QLatin1Char('M')) {
                const TPointF p = pt();
                if (first)
                    moveTo(p);
                else
                    lineTo(p);
            } else if (up == QLatin1Char('L')) {
                lineTo(pt());
            } else if (up == QLatin1Char('H')) {
                const double x = lx.number();
                lineTo(TPointF(rel ? cur.x + x : x, double(cur.y)));
            } else if (up == QLatin1Char('V')) {
                const double y = lx.number();
                lineTo(TPointF(double(cur.x), rel ? cur.y + y : y));
            } else if (up == QLatin1Char('C')) {
                const TPointF c1 = pt();
                const TPointF c2 = pt();
                const TPointF e = pt();
                curveTo(c1, c2, e);
            } else if (up == QLatin1Char('S')) {
                const bool smooth = prevCmd == QLatin1Char('C') || prevCmd == QLatin1Char('S');
                const TPointF c1 = smooth ? cur * 2.0 - lastCubicCtrl : cur;
                const TPointF c2 = pt();
                const TPointF e = pt();
                curveTo(c1, c2, e);
            } else if (up == QLatin1Char('Q') || up == QLatin1Char('T')) {
                TPointF q;
                if (up == QLatin1Char('Q')) {
                    q = pt();
                } else {
                    const bool smooth = prevCmd == QLatin1Char('Q') || prevCmd == QLatin1Char('T');
                    q = smooth ? cur * 2.0 - lastQuadCtrl : cur;
                }
                const TPointF e = pt();
                const TPointF p0 = cur;
                const TPointF c1(p0.x + 2.0 / 3.0 * (double(q.x) - p0.x), p0.y + 2.0 / 3.0 * (double(q.y) - p0.y));
                const TPointF c2(e.x + 2.0 / 3.0 * (double(q.x) - e.x), e.y + 2.0 / 3.0 * (double(q.y) - e.y));
                curveTo(c1, c2, e);
                lastQuadCtrl = q;
            } else if (up == QLatin1Char('A')) {
                double rx = std::fabs(lx.number());
                double ry = std::fabs(lx.number());
                const double rotDeg = lx.number();
                const bool largeArc = lx.flag();
                const bool sweep = lx.flag();
                const TPointF e = pt();
                const TPointF p0 = cur;
                if (p0.exactlyEquals(e)) {
                    // An arc to its own start draws nothing.
                } else if (rx == 0.0 || ry == 0.0) {
                    lineTo(e);
                } else {
                    // Endpoint to centre parameterisation.
                    const double phi = rotDeg * kPi / 180.0;
                    const double cp = std::cos(phi), sp = std::sin(phi);
                    const double dx2 = (double(p0.x) - e.x) / 2.0, dy2 = (double(p0.y) - e.y) / 2.0;
                    const double x1 = cp * dx2 + sp * dy2;
                    const double y1 = -sp * dx2 + cp * dy2;
                    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
                    if (lambda > 1.0) {
                        rx *= std::sqrt(lambda);
                        ry *= std::sqrt(lambda);
                    }
                    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
                    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
                    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
                    if (largeArc == sweep)
                        coef = -coef;
                    const double cx1 = coef * rx * y1 / ry;
                    const double cy1 = -coef * ry * x1 / rx;
                    const double cx = cp * cx1 - sp * cy1 + (double(p0.x) + e.x) / 2.0;
                    const double cy = sp * cx1 + cp * cy1 + (double(p0.y) + e.y) / 2.0;
                    auto angle = [](double ux, double uy, double vx, double vy) {
                        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
                    };
                    const double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
                    double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
                    if (!sweep && dt > 0)
                        dt -= 2 * kPi;
                    else if (sweep && dt < 0)
                        dt += 2 * kPi;
                    if (!haveCurrent) {
                        pts.push_back({TPathPointKind::MoveTo, cur});
                        start = cur;
                        haveCurrent = true;
                    }
                    appendArcCurves(pts, cx, cy, rx, ry, phi, t1, dt);
                    // The last point is exactly the given end.
                    pts.back().Point = e;
                    cur = e;
                }
            }
            prevCmd = up;
            first = false;
        } while (lx.nextIsNumber());
    }
    FShared = std::make_shared<std::vector<TPathPoint>>(std::move(pts));
}

QPainterPath TPathData::toPainterPath() const
{
    const std::vector<TPathPoint>& FPoints = cpts();
    QPainterPath path;
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& p = FPoints[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            path.moveTo(p.Point.x, p.Point.y);
            break;
        case TPathPointKind::LineTo:
            path.lineTo(p.Point.x, p.Point.y);
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < FPoints.size()) {
                path.cubicTo(p.Point.x, p.Point.y, FPoints[i + 1].Point.x, FPoints[i + 1].Point.y,
                             FPoints[i + 2].Point.x, FPoints[i + 2].Point.y);
                i += 2;
            } else {
                path.lineTo(p.Point.x, p.Point.y);
            }
            break;
        case TPathPointKind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

bool TPathData::operator==(const TPathData& o) const
{
    if (FShared == o.FShared)
        return true;
    const std::vector<TPathPoint>& FPoints = cpts();
    const std::vector<TPathPoint>& other = o.cpts();
    if (FPoints.size() != other.size())
        return false;
    for (size_t i = 0; i < FPoints.size(); ++i)
        if (FPoints[i].Kind != other[i].Kind || !FPoints[i].Point.exactlyEquals(other[i].Point))
            return false;
    return true;
}

void rotatePathDataAbout(TPathData& data, double degrees, const TPointF& centre)
{
    if (data.IsEmpty())
        return;
    data.Translate(-centre.x, -centre.y);
    data.ApplyMatrix(TMatrix::CreateRotation(degrees * 3.14159265358979323846 / 180.0));
    data.Translate(centre.x, centre.y);
}
