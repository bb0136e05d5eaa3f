#pragma once
// Small value types shared by every part of the program: single-precision
// points and rectangles in millimetres, ARGB colours, dash styles and GUIDs.
#include <QString>
#include <QUuid>
#include <cmath>
#include <cstdint>
#include <type_traits>

using TAlphaColor = uint32_t;

// Compares two single-precision values the way point equality does:
// equal when they differ by at most 1.25e-6 of the larger magnitude.
bool sameFloatValue(double a, double b);

struct TPointF {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TPointF() = default;
    // Any pair of numbers (float, double or a mix, as computations give them)
    // is stored as single.
    template <typename A, typename B>
        requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    constexpr TPointF(A ax, B ay) : x(static_cast<float>(ax)), y(static_cast<float>(ay)) {}

    TPointF operator+(const TPointF& o) const { return {double(x) + o.x, double(y) + o.y}; }
    TPointF operator-(const TPointF& o) const { return {double(x) - o.x, double(y) - o.y}; }
    TPointF operator*(double f) const { return {x * f, y * f}; }
    TPointF operator/(double f) const { return {x / f, y / f}; }
    TPointF operator-() const { return {-x, -y}; }
    TPointF& operator+=(const TPointF& o) { *this = *this + o; return *this; }
    TPointF& operator-=(const TPointF& o) { *this = *this - o; return *this; }

    // Tolerant equality of the point type (relative 1.25e-6 per coordinate).
    bool operator==(const TPointF& o) const { return sameFloatValue(x, o.x) && sameFloatValue(y, o.y); }
    bool operator!=(const TPointF& o) const { return !(*this == o); }

    // Exact comparison, for tests and caches.
    bool exactlyEquals(const TPointF& o) const { return x == o.x && y == o.y; }
    double length() const { return std::sqrt(double(x) * x + double(y) * y); }
    bool isZero() const { return *this == TPointF(0.0f, 0.0f); }
};

// Left/Top/Right/Bottom; Top is the smaller y.
struct TRectF {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr TRectF() = default;
    constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
    TRectF(const TPointF& tl, const TPointF& br) : Left(tl.x), Top(tl.y), Right(br.x), Bottom(br.y) {}

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    TPointF TopLeft() const { return {Left, Top}; }
    TPointF BottomRight() const { return {Right, Bottom}; }
    TPointF CenterPoint() const { return {(double(Left) + Right) / 2.0, (double(Top) + Bottom) / 2.0}; }
    bool IsEmpty() const { return !(Right > Left) || !(Bottom > Top); }
    bool Contains(const TPointF& p) const { return p.x >= Left && p.x <= Right && p.y >= Top && p.y <= Bottom; }
    TRectF Normalized() const;
    // Smallest rectangle holding both (no special case for empty rectangles).
    TRectF United(const TRectF& o) const;
    bool IntersectsWith(const TRectF& o) const;
    void Offset(float dx, float dy) { Left += dx; Right += dx; Top += dy; Bottom += dy; }
    void Inflate(float dx, float dy) { Left -= dx; Right += dx; Top -= dy; Bottom += dy; }
    bool operator==(const TRectF& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

// One byte, so that a shape keeps it beside its kind and flags.
enum class TStrokeDash : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

// "Solid", "Dash", ... as written in files.
QString strokeDashName(TStrokeDash d);
// Parses a dash name (case-insensitive); unknown names give false and leave `out` alone.
bool strokeDashFromName(const QString& name, TStrokeDash& out);

// GUIDs: QUuid, written upper case in braces.
using TGUID = QUuid;
TGUID newGuid();
QString guidToString(const TGUID& g);
// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); false when malformed.
bool guidFromString(const QString& s, TGUID& out);

// The per-user folder of the program ("hidewright_cad" under the generic data location).
QString userDataFolder();
