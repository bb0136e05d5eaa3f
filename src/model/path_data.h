#pragma once
// Path data: the outline of a shape as a list of points, each a move, a line,
// a cubic-curve point (three in a row: control 1, control 2, end) or a close
// (which carries the start point of its subpath).
#include "model/shape_change_log.h"
#include "model/hw_types.h"

#include <QPainterPath>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

enum class TPathPointKind { MoveTo, LineTo, CurveTo, Close };

struct TPathPoint {
    TPathPointKind Kind = TPathPointKind::MoveTo;
    TPointF Point;
};

// A 2-D affine matrix applied to row vectors:
// x' = x*m11 + y*m21 + m31, y' = x*m12 + y*m22 + m32.
struct TMatrix {
    double m11 = 1, m12 = 0, m13 = 0;
    double m21 = 0, m22 = 1, m23 = 0;
    double m31 = 0, m32 = 0, m33 = 1;

    static TMatrix Identity() { return {}; }
    static TMatrix CreateRotation(double radians);
    static TMatrix CreateTranslation(double dx, double dy);
    static TMatrix CreateScaling(double sx, double sy);
    // this, then o
    TMatrix operator*(const TMatrix& o) const;
    TPointF map(const TPointF& p) const;
};

class TPathData {
public:
    TPathData() = default;
    TPathData(const TPathData& o) : FShared(o.FShared) {}
    TPathData(TPathData&& o) noexcept : FShared(std::move(o.FShared)) { o.changed(); }
    TPathData& operator=(const TPathData& o)
    {
        FShared = o.FShared;
        changed();
        return *this;
    }
    TPathData& operator=(TPathData&& o) noexcept
    {
        FShared = std::move(o.FShared);
        changed();
        o.changed();
        return *this;
    }
    // The shape owning this outline learns of every time its points could
    // have changed (written, replaced or emptied) through this note, which
    // counts them (set once by the shape; never copied along).
    void setChangeNote(TShapeChangeNote* note) { FNote = note; }

    void Clear()
    {
        FShared.reset();
        changed();
    }
    bool IsEmpty() const { return cpts().empty(); }
    int Count() const { return static_cast<int>(cpts().size()); }
    const std::vector<TPathPoint>& Points() const { return cpts(); }
    // True when both paths share one point list (a copy not changed since).
    bool sharesPointsWith(const TPathData& o) const { return FShared && FShared == o.FShared; }
    // Checked access: throws std::out_of_range for an index outside the list.
    const TPathPoint& Point(int index) const;
    void SetPoint(int index, const TPointF& p);
    // Removes the first `count` points.
    void RemoveFirst(int count);
    // The last point, or (0, 0) for an empty path.
    TPointF LastPoint() const;

    // Puts `points` in place of the present points in one go.
    void Assign(std::vector<TPathPoint> points);
    void MoveTo(const TPointF& p);
    void LineTo(const TPointF& p);
    void LineToRel(const TPointF& d);
    // A move by `d` from the last point (from (0, 0) on an empty path).
    void MoveToRel(const TPointF& d);
    void CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& end);
    void ClosePath();
    // Four cubic quarter curves inscribed in `r`, starting at the left end of the
    // horizontal axis, going over the top; no closing point.
    void AddEllipse(const TRectF& r);
    // Elliptic arc about `center` with radii `radius`, angles in degrees, as cubic
    // pieces of at most 90 degrees; a move to its first point when the path is
    // empty, a line to it otherwise.
    void AddArc(const TPointF& center, const TPointF& radius, double startAngle, double sweepAngle);
    void AddPath(const TPathData& other);

    // Replaces every curve by straight segments about `flatness` long (at least
    // 0.05); every new point lies on the curve.
    void Flatten(double flatness = 0.25);
    void Translate(float dx, float dy);
    void Translate(const TPointF& d) { Translate(d.x, d.y); }
    void ApplyMatrix(const TMatrix& m);
    // Bounding box of all points (control points included); zero rect when empty.
    TRectF GetBounds() const;

    // Text form: "M10,20 L30.5,20 C... Z " (every item followed by one blank).
    QString GetPathString() const;
    // Appends the same text to `out` (ASCII, nothing a JSON string escapes).
    void AppendPathText(QByteArray& out) const;
    // Accepts SVG path data (M L H V C S Q T A Z, absolute and relative, implicit
    // repeats). Throws std::invalid_argument on malformed text; the path is then
    // left unchanged.
    void SetPathString(const QString& text);
    // The same for text in Latin-1 (or ASCII) bytes.
    void SetPathLatin1(std::string_view latin1);

    QPainterPath toPainterPath() const;

    bool operator==(const TPathData& o) const;

private:
    TPointF subpathStart() const;
    static const std::vector<TPathPoint>& emptyPoints();
    const std::vector<TPathPoint>& cpts() const { return FShared ? *FShared : emptyPoints(); }
    std::vector<TPathPoint>& pts();

    std::shared_ptr<std::vector<TPathPoint>> FShared;
    TShapeChangeNote* FNote = nullptr;
    void changed()
    {
        if (FNote)
            FNote->changed();
    }
};

// Turns the outline about `centre` by `degrees` (towards the positive y axis)
// through one rotation matrix: moved by -centre, turned, moved back, as
// rotatePointByMatrix turns a single point.
void rotatePathDataAbout(TPathData& data, double degrees, const TPointF& centre);
