#pragma once
// One walker for every output of an outline: path text is parsed into a sink,
// and stored path data is walked into one. The painter path, the path data
// itself, the SVG path writer and the DXF writers are sinks.
#include "model/hw_types.h"

#include <QString>
#include <stdexcept>
#include <string>
#include <string_view>

class TPathData;

// An elliptic arc as the parser hands it on: the ellipse
// P(t) = c + R(phi) * (rx cos t, ry sin t) from t0 over dt (radians), ending
// exactly at `end`.
struct TPathArc {
    TPathArc() = default;
    TPathArc(double acx, double acy, double arx, double ary, double aphi, double at0, double adt, TPointF aend = {})
        : cx(acx), cy(acy), rx(arx), ry(ary), phi(aphi), t0(at0), dt(adt), end(aend)
    {
    }
    double cx = 0, cy = 0, rx = 0, ry = 0, phi = 0, t0 = 0, dt = 0;
    TPointF end;
};

class TPathSink {
public:
    virtual ~TPathSink() = default;
    virtual void moveTo(const TPointF& p) = 0;
    virtual void lineTo(const TPointF& p) = 0;
    virtual void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& end) = 0;
    // By default an arc becomes cubic pieces of at most a quarter turn each,
    // the last of them ending exactly at the arc's end.
    virtual void arcTo(const TPathArc& arc);
    // Closes the current sub-path; `start` is where it began.
    virtual void close(const TPointF& start) = 0;
};

// The largest coordinate path text may hold (far beyond any pattern, far
// inside what a stored point holds, so arcs and curves built from such points
// stay finite).
inline constexpr double kMaxPathCoordinate = 1e30;

// The one coordinate range of the program's files: a point of a shape record
// and a point of path text are taken when, held as a float, they lie within
// kMaxPathCoordinate held as a float. The test is made on the float, so that
// a stored point at the edge, written with 15 digits, reads back.
inline constexpr float kMaxCoordinate = float(kMaxPathCoordinate);
inline bool isCoordinateInRange(double v)
{
    // Anything beyond twice the edge cannot round down into it (and a double
    // beyond the float range must not be narrowed).
    const double a = v < 0 ? -v : v;
    return a <= 2.0 * kMaxPathCoordinate && static_cast<float>(a) <= kMaxCoordinate;
}
inline bool isCoordinateInRange(const TPointF& p)
{
    return isCoordinateInRange(double(p.x)) && isCoordinateInRange(double(p.y));
}

// Path text refused for a number or point beyond kMaxPathCoordinate (any
// other fault of path text is a plain std::invalid_argument).
class TPathRangeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Parses SVG path data (M L H V C S Q T A Z, absolute and relative, implicit
// repeats) into the sink. A line, curve or arc before any move starts from
// (0, 0) with a move there. Throws std::invalid_argument on malformed text
// and TPathRangeError on numbers or points beyond kMaxPathCoordinate;
// what was handed to the sink before the fault stays there.
void parsePathText(const QString& text, TPathSink& sink);
// The same for text already in Latin-1 (or ASCII) bytes.
void parsePathLatin1(std::string_view latin1, TPathSink& sink);

// Walks stored path data into the sink. A curve lacking its two further points
// becomes a line to its point.
void walkPathData(const TPathData& data, TPathSink& sink);

// Hands the cubic pieces of an arc (start point not emitted) to the sink.
// With `exactEnd` the last piece ends exactly at `arc.end` (a line to it when
// the sweep is 0); otherwise at the computed point of the ellipse.
void arcToCurves(const TPathArc& arc, TPathSink& sink, bool exactEnd = true);

// The stored text form of path data: "M10,20 L30.5,20 C1,2 3,4 5,6 Z " (every
// item followed by one blank; numbers in the plain 15-digit form).
class TPathTextSink : public TPathSink {
public:
    void moveTo(const TPointF& p) override;
    void lineTo(const TPointF& p) override;
    void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& end) override;
    void close(const TPointF& start) override;
    void reserve(size_t bytes) { FText.reserve(bytes); }
    const std::string& text() const { return FText; }
    QString toString() const;

private:
    void xy(const TPointF& p);
    std::string FText;
};
