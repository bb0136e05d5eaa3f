/*
 * Turns drawing primitives and path data into DXF text in two dialects. Both writers append
 * finished entities to a text buffer as they are added, and toBytes later puts the header and
 * tables in front and the end marks behind. TDXFR14Writer also collects the layers, line types and
 * handles its entities use, because the tables that precede the entities must list them. Its
 * public overloads differ in how the line type is given and lead to the private add methods, which
 * mirror y. Paths go through a sink that maps each segment to entities: splines stay curves in the
 * R14 writer, while TDXFR12List flattens them to lines first.
 */
#include "files/dxf_writers.h"

#include "files/project_file.h"

#include "model/geometry.h"
#include "model/number_format.h"
#include "model/path_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees folded into [0, 360).
double fold360(double a)
{
    // For -90 the floor is -1 and the result 270; for 725 it is 2 and the result 5.
    double r = a - std::floor(a / 360.0) * 360.0;
    if (r < 0)
        r += 360.0;
    // A tiny negative angle such as -1e-20 rounds to exactly 360 after the addition, which has to
    // become 0 to stay inside the half-open range.
    if (r >= 360.0)
        r -= 360.0;
    return r;
}

// DXF has y pointing up. Mirroring also reverses the sense of rotation, so angles must be taken
// from mirrored points or negated, as addArc and addEllipse do.
TPointF flipY(TPointF p)
{
    return TPointF(p.x, -p.y);
}

// "%.3f" whatever the locale.
std::string fixed3(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 3);
    std::string s(buf, res.ptr);
    // Small negatives such as -0.0004, and the negative zero that y inversion makes of 0, would
    // otherwise be written with a minus sign.
    if (s == "-0.000")
        s = "0.000";
    return s;
}

} // namespace

QString formatDxfNumber(double v)
{
    // Negative zero compares equal to 0.0 as well, so the -0 that flipY makes of y = 0 is passed
    // on as plain 0. The test also keeps log10 below from seeing 0 or a non-finite value.
    if (!std::isfinite(v) || v == 0.0)
        return formatPlainNumber(v == 0.0 ? 0.0 : v);
    const double a = std::fabs(v);
    if (a < 1e-5 || a >= 1e15)
        return formatPlainNumber(v); // scientific there as well
    // Fixed notation with 15 significant digits, trailing zeros dropped.
    const int exponent = static_cast<int>(std::floor(std::log10(a)));
    // The digits before the point and the decimals add up to 15: 123.456 has exponent 2 and gets
    // 12 decimals, 0.5 has exponent -1 and gets 15.
    const int decimals = std::clamp(14 - exponent, 0, 20);
    char buf[96];
    const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    // Zeros are dropped only behind a decimal point. A value of 1.2e14 is printed with no
    // decimals, and stripping its zeros would change the number.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // Rounding to 15 digits may carry into a 16th (9.99999999999999999 -> 10.000...).
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// ---- R14 ------------------------------------------------------------------------------

// Walks path data into LINE and SPLINE entities of the writer.
class TDxfR14PathSink : public TPathSink {
public:
    // The layer is held by reference and the line type by pointer, so both must outlive the sink;
    // addPath uses it for a single walk within one call.
    TDxfR14PathSink(TDXFR14Writer& w, const QString& layer, int aci, const QString* lt)
        : FW(w), FLayer(layer), FAci(aci), FLt(lt)
    {
    }
    // A move writes nothing; it only sets where the next segment begins and where close returns
    // to.
    void moveTo(const TPointF& p) override { FCur = FStart = p; }
    void lineTo(const TPointF& p) override
    {
        FW.addLine(FCur, p, FLayer, FAci, FLt);
        FCur = p;
    }
    void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override
    {
        // A cubic segment becomes one SPLINE with the same four points, so no accuracy is lost to
        // flattening.
        FW.addSpline(FCur, c1, c2, e, FLayer, FAci, FLt);
        FCur = e;
    }
    void close(const TPointF&) override
    {
        // The closing line is written only when the outline has not already returned to its start,
        // which avoids a zero-length LINE. From start (0,0), an outline ending at (10,0) gets one
        // and an outline ending at (0,0) gets none.
        if (std::fabs(double(FCur.x) - FStart.x) > 0.000001 || std::fabs(double(FCur.y) - FStart.y) > 0.000001)
            FW.addLine(FCur, FStart, FLayer, FAci, FLt);
        // A segment that follows without a new move continues from the start of the closed piece.
        FCur = FStart;
    }

private:
    TDXFR14Writer& FW;
    const QString& FLayer;
    int FAci;
    const QString* FLt;
    TPointF FCur, FStart;
};

TDXFR14Writer::TDXFR14Writer()
{
    // Construction goes through Clear, so a fresh writer and a cleared one begin with the same
    // default layer and line type.
    Clear();
}

void TDXFR14Writer::Clear()
{
    FEntities.clear();
    FEntityCount = 0;
    FEntityHandles = 0;
    FLayers.clear();
    FLinetypes.clear();
    FLTypeDef.clear();
    // These two entries must come after the lists are emptied: toBytes gives each layer record the
    // line type CONTINUOUS, so that name has to be in the table.
    addSorted(FLayers, QStringLiteral("0"));
    registerLineType(QStringLiteral("CONTINUOUS"));
}

// Keeps the list sorted and free of names that differ only in case, since DXF names ignore case.
// The first spelling stays: adding "WALLS" after "Walls" changes nothing. The binary search relies
// on the list being filled through this method alone.
void TDXFR14Writer::addSorted(QStringList& list, const QString& name)
{
    const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    const auto it = std::lower_bound(list.begin(), list.end(), name, less);
    if (it != list.end() && it->compare(name, Qt::CaseInsensitive) == 0)
        return;
    list.insert(it, name);
}

// Makes sure a line type given by name has a table entry. An unknown name gets an empty pattern,
// which is written as a line without dashes; a pattern already registered is left as it is.
void TDXFR14Writer::registerLineType(const QString& name)
{
    const QString up = name.toUpper();
    addSorted(FLinetypes, up);
    if (!FLTypeDef.contains(up))
        FLTypeDef.insert(up, {});
}

// Maps a dash style to a line type name and its pattern, where positive lengths are drawn and
// negative ones are gaps. Custom shares the pattern of Dash, because the style value carries no
// lengths of its own. The names are in upper case to match the keys registerLineType makes.
QString TDXFR14Writer::registerDash(TStrokeDash dash)
{
    QString name;
    std::vector<double> pattern;
    switch (dash) {
    case TStrokeDash::Solid:
        name = QStringLiteral("CONTINUOUS");
        break;
    case TStrokeDash::Dash:
    case TStrokeDash::Custom:
        name = QStringLiteral("FMX_DASH");
        pattern = {0.5, -0.25};
        break;
    case TStrokeDash::Dot:
        name = QStringLiteral("FMX_DOT");
        pattern = {0.05, -0.25};
        break;
    case TStrokeDash::DashDot:
        name = QStringLiteral("FMX_DASHDOT");
        pattern = {0.5, -0.2, 0.05, -0.2};
        break;
    case TStrokeDash::DashDotDot:
        name = QStringLiteral("FMX_DASHDOTDOT");
        pattern = {0.5, -0.2, 0.05, -0.2, 0.05, -0.2};
        break;
    }
    // The first pattern registered for a name stays.
    if (!FLTypeDef.contains(name))
        FLTypeDef.insert(name, pattern);
    addSorted(FLinetypes, name);
    return name;
}

// Gives out the next entity handle in hexadecimal: the first is 10, the eleventh 1A. toBytes
// relies on FEntityHandles counting each one given out.
QString TDXFR14Writer::nextHandle()
{
    // Entities are numbered from 0x10 on; the tables and their records, written
    // last, take the handles above them.
    return QString::number(0x10 + FEntityHandles++, 16).toUpper();
}

// A DXF group is two lines, the numeric code and then its value; a missing half would shift the
// meaning of everything after it.
void TDXFR14Writer::code(int c, const QString& value)
{
    FEntities += std::to_string(c);
    FEntities += "\r\n";
    FEntities += value.toStdString();
    FEntities += "\r\n";
}

void TDXFR14Writer::code(int c, const char* value)
{
    FEntities += std::to_string(c);
    FEntities += "\r\n";
    FEntities += value;
    FEntities += "\r\n";
}

void TDXFR14Writer::number(int c, double v)
{
    code(c, formatDxfNumber(v));
}

// DXF spreads a point over three codes ten apart, so point(11, p) writes 11, 21 and 31, with z
// always 0. The y value is written as given, so callers mirror it first.
void TDXFR14Writer::point(int c, TPointF p)
{
    number(c, double(p.x));
    number(c + 10, double(p.y));
    number(c + 20, 0.0);
}

// Writes the groups common to the entities and records the layer and line type for the tables.
// Each call must be followed by the entity's own groups and then endEntity, with no other entity
// in between, because everything goes straight into the shared buffer.
void TDXFR14Writer::beginEntity(const char* kind, const QString& layer, int colorACI, const QString* lineTypeName)
{
    const QString name = layer.isEmpty() ? QStringLiteral("0") : layer;
    addSorted(FLayers, name);
    code(0, kind);
    code(5, nextHandle());
    code(100, "AcDbEntity");
    code(8, layer);
    // Colour 256 means "by layer", which is also what a DXF reader assumes when group 62 is
    // absent.
    if (colorACI != 256)
        code(62, QString::number(colorACI));
    // Without a line type name group 6 is left out, and the entity follows its layer's line type.
    if (lineTypeName && !lineTypeName->isEmpty()) {
        const QString up = lineTypeName->toUpper();
        code(6, up);
        registerLineType(up);
    }
}

void TDXFR14Writer::endEntity()
{
    // The extrusion direction (0, 0, 1) states that the entity lies in the ordinary xy plane.
    code(210, "0");
    code(220, "0");
    code(230, "1");
    ++FEntityCount;
}

void TDXFR14Writer::addLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, const QString* lt)
{
    beginEntity("LINE", layer, colorACI, lt);
    code(100, "AcDbLine");
    point(10, flipY(p1));
    point(11, flipY(p2));
    endEntity();
}

void TDXFR14Writer::addCircle(TPointF c, double r, const QString& layer, int colorACI, const QString* lt)
{
    beginEntity("CIRCLE", layer, colorACI, lt);
    code(100, "AcDbCircle");
    point(10, flipY(c));
    number(40, r);
    endEntity();
}

void TDXFR14Writer::addEllipse(TPointF c, double rx, double ry, double rot, const QString& layer, int colorACI,
                               const QString* lt)
{
    // Returning before beginEntity leaves no half-written entity and uses no handle. It also keeps
    // the axis ratio below from dividing by zero.
    if (rx == 0.0 || ry == 0.0 || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // The rotation is mirrored with the y axis.
    double theta = -rot * kPi / 180.0;
    // DXF describes an ellipse by its major axis and a ratio of at most 1, so the larger radius
    // must become the major one. With rx 10, ry 20 and rot 30, theta goes from -30 to -120
    // degrees, major is 20 and the ratio 0.5.
    double major = rx, minor = ry;
    if (ry > rx) {
        // The major axis lies on the larger radius: turned by a quarter.
        major = ry;
        minor = rx;
        theta -= kPi / 2.0;
    }
    beginEntity("ELLIPSE", layer, colorACI, lt);
    code(100, "AcDbEllipse");
    point(10, flipY(c));
    // This is a vector from the centre, not a position, and theta is already mirrored, so flipY
    // must not be applied. In the example above it is about (-10, -17.32).
    point(11, TPointF(float(major * std::cos(theta)), float(major * std::sin(theta))));
    number(40, minor / major);
    // Groups 41 and 42 are the start and end parameters; 0 to two pi gives the whole ellipse.
    number(41, 0.0);
    code(42, "6.28318530717959");
    endEntity();
}

// Writes a cubic Bezier segment as a B-spline of degree 3. Four knots at 0 and four at 1 clamp the
// curve to its end points, which makes the two forms identical.
void TDXFR14Writer::addSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colorACI,
                              const QString* lt)
{
    beginEntity("SPLINE", layer, colorACI, lt);
    code(100, "AcDbSpline");
    code(70, "8");
    code(71, "3");
    // Degree, knot count, control point count and fit point count must agree with the loops below:
    // 4 control points and degree 3 need 4 + 3 + 1 = 8 knots.
    code(72, "8");
    code(73, "4");
    code(74, "0");
    for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"})
        code(40, k);
    for (const TPointF& p : {p0, p1, p2, p3})
        point(10, flipY(p));
    endEntity();
}

// Writes the arc between two points around a centre. A DXF arc runs counterclockwise from start to
// end, so the two points alone allow two arcs, and the absolute sweep decides which one is meant.
void TDXFR14Writer::addArc(TPointF center, TPointF a, TPointF b, double sweepDeg, const QString& layer,
                           int colorACI, const QString* lt, double angleTol)
{
    const TPointF c = flipY(center), pa = flipY(a), pb = flipY(b);
    float rA = calcDistance(c, pa), rB = calcDistance(c, pb);
    if (rA <= 0 && rB <= 0)
        return;
    // A point lying on the centre gives no radius and borrows the other one; when both lie there,
    // the test above has already returned.
    if (rA <= 0)
        rA = rB;
    if (rB <= 0)
        rB = rA;
    // The points need not be equally far from the centre: radii 10 and 10.02 give an arc of radius
    // 10.01.
    const double radius = (double(rA) + rB) / 2.0;
    const double aA = fold360(std::atan2(double(pa.y) - c.y, double(pa.x) - c.x) * 180.0 / kPi);
    const double aB = fold360(std::atan2(double(pb.y) - c.y, double(pb.x) - c.x) * 180.0 / kPi);
    // The sign of the sweep is dropped, so -90 and 90 mean the same. Zero and whole multiples of
    // 360 fold to 0 and write nothing.
    const double sweep = fold360(std::fabs(sweepDeg));
    if (sweep == 0.0 || !std::isfinite(sweep))
        return;
    // The counterclockwise sweeps from a to b and from b to a; unless both angles coincide they
    // add up to 360.
    const double sAB = fold360(aB - aA), sBA = fold360(aA - aB);
    // Difference of two angles the short way round, so 350 and 10 are 20 apart and not 340.
    auto dist = [](double x, double y) {
        double d = std::fabs(x - y);
        return d > 180.0 ? 360.0 - d : d;
    };
    const double eAB = dist(sAB, sweep), eBA = dist(sBA, sweep);
    double start = aB, end = aA;
    // The order whose sweep lies closer to the wanted one wins. With a at 0 and b at 90 degrees, a
    // sweep of 90 gives errors 0 and 180 and runs from a to b; a sweep of 270 runs from b to a.
    // Near a half turn both errors are about equal, and the tolerance settles for a to b so that
    // rounding does not decide.
    if (eBA > eAB || std::fabs(eAB - eBA) <= angleTol) {
        start = aA;
        end = aB;
    }
    beginEntity("ARC", layer, colorACI, lt);
    // An ARC carries two subclass parts: centre and radius belong to the circle part, the angles
    // to the arc part that must follow it.
    code(100, "AcDbCircle");
    point(10, c);
    number(40, radius);
    code(100, "AcDbArc");
    number(50, start);
    number(51, end);
    endEntity();
}

void TDXFR14Writer::addPath(const TPathData* path, const QString& layer, int colorACI, const QString* lt)
{
    if (!path)
        return;
    TDxfR14PathSink sink(*this, layer, colorACI, lt);
    // A curve cut short ends the walk: its point is no end of a piece.
    const auto& pts = path->Points();
    // The whole point list is checked before the walk, so a path with an incomplete curve writes
    // no entity at all rather than its first pieces. A curve takes three CurveTo points in a row;
    // a move followed by only two of them fails here.
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        if (p.Kind == TPathPointKind::CurveTo &&
            (i + 2 >= pts.size() || pts[i + 1].Kind != TPathPointKind::CurveTo ||
             pts[i + 2].Kind != TPathPointKind::CurveTo))
            return;
        // Together with the loop's own increment this steps over all three points of the curve.
        if (p.Kind == TPathPointKind::CurveTo)
            i += 2;
    }
    walkPathData(*path, sink);
}

// ---- public overloads ----

void TDXFR14Writer::AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI)
{
    // The null line type leaves group 6 out of the entity.
    addLine(p1, p2, layer, colorACI, nullptr);
}
void TDXFR14Writer::AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, TStrokeDash dash)
{
    // The dash has to be registered before the entity is written: beginEntity registers an unknown
    // name with an empty pattern, and the first pattern for a name stays.
    const QString lt = registerDash(dash);
    addLine(p1, p2, layer, colorACI, &lt);
}
void TDXFR14Writer::AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, const QString& lt)
{
    // The caller's own name is used; beginEntity puts it in upper case and adds it to the table.
    addLine(p1, p2, layer, colorACI, &lt);
}
void TDXFR14Writer::AddCircle(TPointF c, double r, const QString& layer, int colorACI)
{
    addCircle(c, r, layer, colorACI, nullptr);
}
void TDXFR14Writer::AddCircle(TPointF c, double r, const QString& layer, int colorACI, TStrokeDash dash)
{
    const QString lt = registerDash(dash);
    addCircle(c, r, layer, colorACI, &lt);
}
void TDXFR14Writer::AddCircle(TPointF c, double r, const QString& layer, int colorACI, const QString& lt)
{
    addCircle(c, r, layer, colorACI, &lt);
}
void TDXFR14Writer::AddEllipse(TPointF c, double rx, double ry, double rot, const QString& layer, int colorACI)
{
    addEllipse(c, rx, ry, rot, layer, colorACI, nullptr);
}
void TDXFR14Writer::AddEllipse(TPointF c, double rx, double ry, double rot, const QString& layer, int colorACI,
                               TStrokeDash dash)
{
    // The line type is registered even when addEllipse then writes nothing for a zero radius, so
    // the table may list a type that no entity uses.
    const QString lt = registerDash(dash);
    addEllipse(c, rx, ry, rot, layer, colorACI, &lt);
}
void TDXFR14Writer::AddEllipse(TPointF c, double rx, double ry, double rot, const QString& layer, int colorACI,
                               const QString& lt)
{
    addEllipse(c, rx, ry, rot, layer, colorACI, &lt);
}
void TDXFR14Writer::AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer,
                                    int colorACI)
{
    // p0 and p3 are the ends of the curve, p1 and p2 its inner control points.
    addSpline(p0, p1, p2, p3, layer, colorACI, nullptr);
}
void TDXFR14Writer::AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer,
                                    int colorACI, TStrokeDash dash)
{
    const QString lt = registerDash(dash);
    addSpline(p0, p1, p2, p3, layer, colorACI, &lt);
}
void TDXFR14Writer::AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer,
                                    int colorACI, const QString& lt)
{
    addSpline(p0, p1, p2, p3, layer, colorACI, &lt);
}
void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF c, TPointF a, TPointF b, double sweep,
                                                  const QString& layer, int colorACI, TStrokeDash dash,
                                                  double angleTolDeg, double /*radiusTol*/)
{
    const QString lt = registerDash(dash);
    addArc(c, a, b, sweep, layer, colorACI, &lt, angleTolDeg);
}
void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF c, TPointF a, TPointF b, double sweep,
                                                  const QString& layer, int colorACI, const QString& lt,
                                                  double angleTolDeg, double /*radiusTol*/)
{
    addArc(c, a, b, sweep, layer, colorACI, &lt, angleTolDeg);
}
void TDXFR14Writer::AddPathData(const TPathData* path, const QString& layer, int colorACI)
{
    addPath(path, layer, colorACI, nullptr);
}
void TDXFR14Writer::AddPathData(const TPathData* path, const QString& layer, int colorACI, TStrokeDash dash)
{
    // Registered once for the path; each line and spline made from it then names the same line
    // type.
    const QString lt = registerDash(dash);
    addPath(path, layer, colorACI, &lt);
}
void TDXFR14Writer::AddPathData(const TPathData* path, const QString& layer, int colorACI, const QString& lt)
{
    addPath(path, layer, colorACI, &lt);
}

// Assembles the complete file from the collected state without changing it, so it can be called
// again, also after more entities have been added.
QByteArray TDXFR14Writer::toBytes() const
{
    // Built in the returned text itself, so the entities are copied once.
    QByteArray out;
    out.reserve(qsizetype(FEntities.size()) + 4096);
    auto put = [&out](int c, const QString& v) {
        out += QByteArray::number(c);
        out += "\r\n";
        // UTF-8 here matches toStdString in code(), so a layer name has the same bytes in the
        // table and in its entities.
        out += v.toUtf8();
        out += "\r\n";
    };
    // Every handle is unique: tables and records follow the entities' handles.
    unsigned handle = 0x10 + FEntityHandles;
    auto h = [&handle] { return QString::number(handle++, 16).toUpper(); };
    // The header comes before the tables, so the first free handle has to be worked out in
    // advance: one for each of the two tables and one for each record. With 3 entities, 1 layer
    // and 1 line type, handles 13 to 16 are used by the tables and the seed is 17, all
    // hexadecimal. Another call of h() below needs this sum changed too.
    const unsigned handSeed = handle + 2u + unsigned(FLayers.size() + FLinetypes.size());
    put(0, QStringLiteral("SECTION"));
    put(2, QStringLiteral("HEADER"));
    put(9, QStringLiteral("$ACADVER"));
    put(1, QStringLiteral("AC1014"));
    put(9, QStringLiteral("$HANDSEED"));
    put(5, QString::number(handSeed, 16).toUpper());
    put(0, QStringLiteral("ENDSEC"));
    put(0, QStringLiteral("SECTION"));
    put(2, QStringLiteral("TABLES"));
    put(0, QStringLiteral("TABLE"));
    put(2, QStringLiteral("LTYPE"));
    put(5, h());
    put(100, QStringLiteral("AcDbSymbolTable"));
    put(70, QString::number(FLinetypes.size()));
    for (const QString& name : FLinetypes) {
        const std::vector<double> pattern = FLTypeDef.value(name);
        // The pattern length counts gaps as well as dashes, hence the absolute values: 0.5, -0.2,
        // 0.05, -0.2 give 0.95.
        double total = 0;
        for (double d : pattern)
            total += std::fabs(d);
        put(0, QStringLiteral("LTYPE"));
        put(5, h());
        put(100, QStringLiteral("AcDbSymbolTableRecord"));
        put(100, QStringLiteral("AcDbLinetypeTableRecord"));
        put(2, name);
        put(70, QStringLiteral("0"));
        put(3, QStringLiteral("FMX dash"));
        // DXF fixes this alignment code at 65, the letter A.
        put(72, QStringLiteral("65"));
        // The number of elements must equal the number of 49 groups that follow; an empty pattern
        // writes 0 and none of them.
        put(73, QString::number(pattern.size()));
        put(40, formatDxfNumber(total));
        for (double d : pattern)
            put(49, formatDxfNumber(d));
    }
    put(0, QStringLiteral("ENDTAB"));
    put(0, QStringLiteral("TABLE"));
    put(2, QStringLiteral("LAYER"));
    put(5, h());
    put(100, QStringLiteral("AcDbSymbolTable"));
    put(70, QString::number(FLayers.size()));
    for (const QString& name : FLayers) {
        put(0, QStringLiteral("LAYER"));
        put(5, h());
        put(100, QStringLiteral("AcDbSymbolTableRecord"));
        put(100, QStringLiteral("AcDbLayerTableRecord"));
        put(2, name);
        put(70, QStringLiteral("0"));
        // Entities without a colour or line type of their own take these layer values: colour 7
        // and an unbroken line.
        put(62, QStringLiteral("7"));
        put(6, QStringLiteral("CONTINUOUS"));
    }
    put(0, QStringLiteral("ENDTAB"));
    put(0, QStringLiteral("ENDSEC"));
    put(0, QStringLiteral("SECTION"));
    put(2, QStringLiteral("ENTITIES"));
    // The buffer already holds complete groups with their line ends, so it is copied unchanged
    // between the section's start and end.
    out.append(FEntities.data(), qsizetype(FEntities.size()));
    put(0, QStringLiteral("ENDSEC"));
    put(0, QStringLiteral("EOF"));
    return out;
}



bool TDXFR14Writer::SaveToFile(const QString& fileName, QString* error) const
{
    // The text is complete in memory before any writing begins.
    return writeFileAtomically(fileName, toBytes(), error);
}

// ---- R12 ----------------------------------------------------------------------------------

namespace {

class TDxfR12PathSink : public TPathSink {
public:
    // Only the current point is tracked, since closing draws nothing here. The layer is held by
    // reference and must outlive the walk.
    TDxfR12PathSink(TDXFR12List& list, const QString& layer) : FList(list), FLayer(layer) {}
    void moveTo(const TPointF& p) override { FCur = p; }
    void lineTo(const TPointF& p) override
    {
        FList.addLine(FCur, p, FLayer);
        FCur = p;
    }
    // The flattened outline holds no curves; one cut short draws a line.
    void curveTo(const TPointF&, const TPointF&, const TPointF& e) override { lineTo(e); }
    // Closing segments are not part of the outline as it is measured.
    void close(const TPointF&) override {}

private:
    TDXFR12List& FList;
    const QString& FLayer;
    TPointF FCur;
};

} // namespace

void TDXFR12List::pair(int c, const QString& value)
{
    FEntities += std::to_string(c);
    FEntities += "\r\n";
    FEntities += value.toStdString();
    FEntities += "\r\n";
}

void TDXFR12List::addLine(TPointF p1, TPointF p2, const QString& layer)
{
    // The sign is read for each entity, so a change of FInvertY affects only entities added
    // afterwards. Inverted, a y of 12.5 is written as -12.500.
    const double s = FInvertY ? -1.0 : 1.0;
    pair(0, QStringLiteral("LINE"));
    pair(8, layer);
    pair(10, QString::fromStdString(fixed3(p1.x)));
    pair(20, QString::fromStdString(fixed3(p1.y * s)));
    pair(11, QString::fromStdString(fixed3(p2.x)));
    pair(21, QString::fromStdString(fixed3(p2.y * s)));
    ++FEntityCount;
}

void TDXFR12List::addCircle(TPointF c, double r, const QString& layer)
{
    const double s = FInvertY ? -1.0 : 1.0;
    pair(0, QStringLiteral("CIRCLE"));
    pair(8, layer);
    pair(10, QString::fromStdString(fixed3(c.x)));
    pair(20, QString::fromStdString(fixed3(c.y * s)));
    // The radius is a length and keeps its sign whether or not y is inverted.
    pair(40, QString::fromStdString(fixed3(r)));
    ++FEntityCount;
}

void TDXFR12List::addPathData(const TPathData& path, const QString& layer)
{
    // Flatten changes the path it is called on, so it works on a copy and the caller's curves stay
    // intact.
    TPathData flat = path;
    flat.Flatten(0.25);
    TDxfR12PathSink sink(*this, layer);
    walkPathData(flat, sink);
}

QByteArray TDXFR12List::toBytes() const
{
    // Entries alternate between group code and value, so additions must come in pairs. The last
    // pair opens the ENTITIES section that the text after the entities closes.
    static const char* const head[] = {
        "999", "DXF R12 generated by Hidewright CAD v3.0.2.",
        "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",
        "0", "SECTION", "2", "TABLES",
        "0", "TABLE", "2", "LAYER", "70", "1",
        "0", "LAYER", "2", "Layer1", "70", "0", "62", "5", "6", "CONTINUOUS",
        "0", "ENDTAB", "0", "ENDSEC",
        "0", "SECTION", "2", "ENTITIES"};
    QByteArray out;
    out.reserve(qsizetype(FEntities.size()) + 512);
    for (const char* line : head) {
        out += line;
        out += "\r\n";
    }
    out.append(FEntities.data(), qsizetype(FEntities.size()));
    out += "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    return out;
}
