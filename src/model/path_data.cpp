#include "model/path_data.h"

#include "model/number_format.h"
#include "model/json.h"
#include "model/path_sink.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Most straight segments one curve becomes when flattened.
constexpr int kMaxFlattenPoints = 16384;

// Appends cubic pieces of at most 90 degrees for the ellipse arc
// P(t) = c + R(phi) * (rx cos t, ry sin t), t from t0 over dt (radians).
// The start point is not emitted.
void appendArcCurves(std::vector<TPathPoint>& out, double cx, double cy, double rx, double ry, double phi,
                     double t0, double dt);

// The four Bernstein weights of a cubic at t, as (a, b, c, d).
struct TWeights {
    double a, b, c, d;
};

inline TWeights bezierWeights(double t)
{
    const double mt = 1.0 - t;
    return {mt * mt * mt, 3 * mt * mt * t, 3 * mt * t * t, t * t * t};
}

// The weights at t = s / samples for s = 0 .. samples, made again only when
// the number of samples changes.
struct TBezierWeights {
    int samples = -1;
    std::vector<TWeights> w;
    void prepare(int n)
    {
        if (n == samples)
            return;
        w.resize(static_cast<size_t>(n) + 1);
        for (int s = 0; s <= n; ++s)
            w[static_cast<size_t>(s)] = bezierWeights(double(s) / n);
        samples = n;
    }
};

// A cubic's control points widened to double once; a point on it is the sum
// a*p0 + b*p1 + c*p2 + d*p3, summed left to right for x and y alike (two
// lanes of one vector, each lane the very sum a lone coordinate would give).
struct TBezierControls {
    typedef double V2 __attribute__((vector_size(16)));
    V2 p0, p1, p2, p3;
    TBezierControls(const TPointF& q0, const TPointF& q1, const TPointF& q2, const TPointF& q3)
        : p0{double(q0.x), double(q0.y)}, p1{double(q1.x), double(q1.y)}, p2{double(q2.x), double(q2.y)},
          p3{double(q3.x), double(q3.y)}
    {
    }
    TPointF at(const TWeights& k) const
    {
        const V2 v = p0 * k.a + p1 * k.b + p2 * k.c + p3 * k.d;
        return {v[0], v[1]};
    }
};

double calcHull(const TPointF& p0, const TPointF& p1, const TPointF& p2, const TPointF& p3)
{
    return (p1 - p0).length() + (p2 - p1).length() + (p3 - p2).length();
}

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
    changed();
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

void TPathData::Assign(std::vector<TPathPoint> points)
{
    changed();
    FShared = std::make_shared<std::vector<TPathPoint>>(std::move(points));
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

void TPathData::MoveToRel(const TPointF& d)
{
    MoveTo(LastPoint() + d);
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
    // Room for the start and the four quarter curves at once.
    FPoints.reserve(FPoints.size() + 13);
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
    // The arc-length table and the weights of its sample points are kept
    // between curves: the quarters of an ellipse, and curves of one size, take
    // the same number of samples.
    thread_local std::vector<double> len;
    thread_local TBezierWeights weights;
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
        // A curve longer than kMaxFlattenPoints steps (some 4 m at the usual
        // 0.25 mm) gets longer steps instead of more points, so a drawing at an
        // absurd scale stays a few thousand points a curve and never fills memory.
        const double hull = calcHull(p0, p1, p2, p3);
        const double wanted = std::isfinite(hull) ? hull / flatness * 2.0 : 0.0;
        const int samples = static_cast<int>(std::clamp(wanted, 16.0, 2.0 * kMaxFlattenPoints));
        weights.prepare(samples);
        len.assign(static_cast<size_t>(samples) + 1, 0.0);
        const TBezierControls ctl(p0, p1, p2, p3);
        TPointF prev = p0;
        for (int s = 1; s <= samples; ++s) {
            const TPointF q = ctl.at(weights.w[static_cast<size_t>(s)]);
            len[static_cast<size_t>(s)] = len[static_cast<size_t>(s) - 1] + (q - prev).length();
            prev = q;
        }
        const double total = len.back();
        const double steps = std::isfinite(total) ? std::round(total / flatness) : 1.0;
        const int n = static_cast<int>(std::clamp(steps, 1.0, double(kMaxFlattenPoints)));
        const size_t needed = out.size() + static_cast<size_t>(n) + (FPoints.size() - i - 3);
        if (out.capacity() < needed)
            out.reserve(std::max(needed, 2 * out.capacity()));
        size_t j = 0;
        for (int k = 1; k < n; ++k) {
            const double target = total * k / n;
            while (j + 1 < len.size() && len[j + 1] < target)
                ++j;
            const double seg = len[j + 1] - len[j];
            const double f = seg > 0 ? (target - len[j]) / seg : 0.0;
            const double t = (double(j) + f) / samples;
            out.push_back({TPathPointKind::LineTo, ctl.at(bezierWeights(t))});
        }
        out.push_back({TPathPointKind::LineTo, p3});
        current = p3;
        i += 2;
    }
    changed();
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
    QByteArray text;
    AppendPathText(text);
    return QString::fromLatin1(text);
}

void TPathData::AppendPathText(QByteArray& out) const
{
    // The stored points as walkPathData hands them on (a curve lacking its
    // two further points becomes a line to its point), each item followed by
    // one blank. Numbers go straight into the output.
    const std::vector<TPathPoint>& pts = cpts();
    if (pts.empty())
        return;
    // A point takes at most a letter, two numbers, a comma and a blank; the
    // number writers are given their whole room each time.
    char* d = jsonRoom(out, qsizetype(pts.size()) * (2 * kNumberTextMax + 4));
    auto xy = [&d](const TPointF& p) {
        d = writePlainNumber(d, double(p.x));
        *d++ = ',';
        d = writePlainNumber(d, double(p.y));
    };
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const TPathPoint& p = pts[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            *d++ = 'M';
            xy(p.Point);
            break;
        case TPathPointKind::LineTo:
            *d++ = 'L';
            xy(p.Point);
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < n && pts[i + 1].Kind == TPathPointKind::CurveTo &&
                pts[i + 2].Kind == TPathPointKind::CurveTo) {
                *d++ = 'C';
                xy(p.Point);
                *d++ = ' ';
                xy(pts[i + 1].Point);
                *d++ = ' ';
                xy(pts[i + 2].Point);
                i += 2;
            } else {
                *d++ = 'L';
                xy(p.Point);
            }
            break;
        case TPathPointKind::Close:
            *d++ = 'Z';
            break;
        }
        *d++ = ' ';
    }
    jsonRoomUsed(out, d);
}

namespace {

// Collects what a parse hands on as stored points.
class TPointCollector : public TPathSink {
public:
    explicit TPointCollector(std::vector<TPathPoint>& out) : FOut(out) {}
    void moveTo(const TPointF& p) override { FOut.push_back({TPathPointKind::MoveTo, p}); }
    void lineTo(const TPointF& p) override { FOut.push_back({TPathPointKind::LineTo, p}); }
    void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override
    {
        FOut.push_back({TPathPointKind::CurveTo, c1});
        FOut.push_back({TPathPointKind::CurveTo, c2});
        FOut.push_back({TPathPointKind::CurveTo, e});
    }
    void close(const TPointF& start) override { FOut.push_back({TPathPointKind::Close, start}); }

private:
    std::vector<TPathPoint>& FOut;
};

class TPainterPathSink : public TPathSink {
public:
    QPainterPath path;
    void moveTo(const TPointF& p) override { path.moveTo(p.x, p.y); }
    void lineTo(const TPointF& p) override { path.lineTo(p.x, p.y); }
    void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override
    {
        path.cubicTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
    }
    void close(const TPointF&) override { path.closeSubpath(); }
};

} // namespace

void TPathData::SetPathString(const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    SetPathLatin1(std::string_view(latin1.constData(), size_t(latin1.size())));
}

void TPathData::SetPathLatin1(std::string_view latin1)
{
    // Parsed aside, so that a malformed text leaves the path as it was.
    // A point of the stored form with its full digits takes some 34
    // characters: room for that many from the start spares most of the
    // list's growth; a text of far fewer points hands the rest back.
    std::vector<TPathPoint> parsed;
    parsed.reserve(latin1.size() / 32 + 4);
    TPointCollector collect(parsed);
    parsePathLatin1(latin1, collect);
    if (parsed.capacity() > parsed.size() + parsed.size() / 4 + 8)
        parsed.shrink_to_fit();
    changed();
    FShared = std::make_shared<std::vector<TPathPoint>>(std::move(parsed));
}

QPainterPath TPathData::toPainterPath() const
{
    TPainterPathSink sink;
    walkPathData(*this, sink);
    return sink.path;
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

namespace {

void appendArcCurves(std::vector<TPathPoint>& out, double cx, double cy, double rx, double ry, double phi,
                     double t0, double dt)
{
    TPointCollector collect(out);
    arcToCurves(TPathArc(cx, cy, rx, ry, phi, t0, dt), collect, false);
}

} // namespace
