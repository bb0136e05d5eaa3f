#pragma once
// The flat development of a truncated cone: the annular sector whose two arcs
// roll up into the cone's two end circles, and its outline as path text.
#include <QString>

#include <stdexcept>
#include <string>

// A value that gives no development. what() is the message shown to the user
// (UTF-8).
class TFrustumArgumentError : public std::invalid_argument {
public:
    explicit TFrustumArgumentError(const QString& message)
        : std::invalid_argument(message.toStdString()), FMessage(message)
    {
    }
    const QString& message() const { return FMessage; }

private:
    QString FMessage;
};

// The development of a truncated cone (double precision).
struct TFrustumDevelopment {
    double R = 0.0;         // the larger end radius
    double r = 0.0;         // the smaller end radius
    double H = 0.0;         // the height
    double slant = 0.0;     // the slant height
    double OuterR = 0.0;    // radius of the arc that rolls into the larger end
    double InnerR = 0.0;    // radius of the arc that rolls into the smaller end
    double AngleRad = 0.0;  // the sector angle
    double AngleDeg = 0.0;
    double OuterArc = 0.0;  // 2 pi R
    double InnerArc = 0.0;  // 2 pi r
};

// Throws TFrustumArgumentError when a value is 0 or less, or when the two
// diameters are equal (a cylinder unrolls into a rectangle, not a sector).
TFrustumDevelopment calcFrustumDevelopment(double TopDiameter, double BottomDiameter, double Height);

// The annular sector about the origin: the outer arc from (OuterR + Offset, 0)
// to the angle, the straight side in, the inner arc back to the x axis, closed.
// Offset widens the ring on both arcs (the inner radius stops at 0). Throws
// TFrustumArgumentError for radii or an angle that give no sector.
QString makeAnnularSectorPath(double OuterR, double InnerR, double AngleDeg, double Offset);
