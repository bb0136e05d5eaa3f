/*
 * Computes the flat sector that rolls up into a truncated cone, and writes such a sector as
 * SVG-style path text. The two functions share no state: a caller can pass the radii and angle in
 * degrees from the first to the second. Both throw TFrustumArgumentError on unusable values before
 * computing anything.
 */
#include "generators/frustum.h"

#include "model/number_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TFrustumDevelopment calcFrustumDevelopment(double TopDiameter, double BottomDiameter, double Height)
{
    // The negated tests also refuse NaN.
    if (!(TopDiameter > 0.0) || !(BottomDiameter > 0.0) || !(Height > 0.0))
        throw TFrustumArgumentError(
            QStringLiteral("TopDiameter, BottomDiameter, Height は正の値を指定してください。"));
    const double a = TopDiameter / 2.0;
    const double b = BottomDiameter / 2.0;
    // Equal radii would make k zero, and the divisions below need it nonzero.
    if (std::fabs(a - b) <= 1e-12)
        throw TFrustumArgumentError(
            QStringLiteral("上径=下径（円筒）です。扇形ではなく長方形展開になります。"));
    TFrustumDevelopment d;
    d.R = std::max(a, b);
    d.r = std::min(a, b);
    d.H = Height;
    d.slant = std::sqrt(Height * Height + (d.R - d.r) * (d.R - d.r));
    // Diameters 60 and 120 with height 40 give slant 50, k = 30 / 50 = 0.6, radii 100 and 50, and
    // an angle of 216 degrees.
    const double k = (d.R - d.r) / d.slant;
    d.OuterR = d.R / k;
    d.InnerR = d.r / k;
    d.AngleRad = 2.0 * kPi * k;
    d.AngleDeg = d.AngleRad * 180.0 / kPi;
    d.OuterArc = 2.0 * kPi * d.R;
    d.InnerArc = 2.0 * kPi * d.r;
    return d;
}

QString makeAnnularSectorPath(double OuterR, double InnerR, double AngleDeg, double Offset)
{
    if (!(OuterR > 0.0) || !(InnerR >= 0.0))
        throw TFrustumArgumentError(QStringLiteral("OuterR>0, InnerR>=0 を指定してください。"));
    if (!(AngleDeg > 0.0) || !(AngleDeg < 360.0))
        throw TFrustumArgumentError(QStringLiteral("AngleDeg は (0, 360) の範囲で指定してください。"));
    if (!(InnerR < OuterR))
        throw TFrustumArgumentError(QStringLiteral("InnerR は OuterR より小さくしてください。"));
    const double Ro = OuterR + Offset;
    // A negative radius is cut to 0: InnerR 5 with Offset 8 gives 0, a plain pie slice.
    const double Ri = std::max(InnerR - Offset, 0.0);
    const double a = AngleDeg * kPi / 180.0;
    // The large-arc flag: 216 degrees needs "1", or the shorter way round would be drawn.
    const QString L = AngleDeg > 180.0 ? QStringLiteral("1") : QStringLiteral("0");
    auto f = [](double v) { return formatFixed(v, 6); };
    const QString sp = QStringLiteral(" ");
    return QStringLiteral("M ") + f(Ro) + sp + f(0.0) + QStringLiteral(" A ") + f(Ro) + sp + f(Ro) +
           QStringLiteral(" 0 ") + L + QStringLiteral(" 1 ") + f(Ro * std::cos(a)) + sp + f(Ro * std::sin(a)) +
           QStringLiteral(" L ") + f(Ri * std::cos(a)) + sp + f(Ri * std::sin(a)) + QStringLiteral(" A ") + f(Ri) +
           sp + f(Ri) + QStringLiteral(" 0 ") + L + QStringLiteral(" 0 ") + f(Ri) + sp + f(0.0) +
           QStringLiteral(" Z");
}
