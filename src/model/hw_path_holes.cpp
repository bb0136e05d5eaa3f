// Stitching-hole outlines: the mark one blade of a pricking iron leaves in the
// leather, and the two points where the thread passes through it.
#include "model/hw_path.h"
#include "model/pricking_iron.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// The slant of the blade: the iron's angle when the hole is inverted, minus it
// otherwise; none without an iron.
double bladeTurn(const TPrickingIron* iron, bool inverted)
{
    if (!iron)
        return 0.0;
    return inverted ? double(iron->Angle()) : -double(iron->Angle());
}

// The ruler cross of the iron editor's magnified preview, in the hole's own frame.
void addRulerCross(TPathData& d, float rulerLen)
{
    if (!(rulerLen > 0.0f))
        return;
    d.MoveTo(TPointF(-rulerLen, 0.0f));
    d.LineTo(TPointF(rulerLen, 0.0f));
    d.MoveTo(TPointF(0.0f, -rulerLen));
    d.LineTo(TPointF(0.0f, rulerLen));
}

// A W x H rectangle centred on the origin (French and flat blades); a blade of
// no width is the line along its height.
void addRectangleFigure(TPathData& d, float w, float h)
{
    if (w == 0.0f) {
        d.MoveTo(TPointF(0.0, -double(h) / 2.0));
        d.LineTo(TPointF(0.0, double(h) / 2.0));
        return;
    }
    d.MoveTo(TPointF(-double(w) / 2.0, -double(h) / 2.0));
    d.LineToRel(TPointF(w, 0.0f));
    d.LineToRel(TPointF(0.0f, h));
    d.LineToRel(TPointF(-w, 0.0f));
    d.LineTo(TPointF(-double(w) / 2.0, -double(h) / 2.0));
}

// A rhombus whose long diagonal (the height) is the blade.
void addDiamondFigure(TPathData& d, float w, float h)
{
    const double hw = double(w) / 2.0, hh = double(h) / 2.0;
    d.MoveTo(TPointF(0.0, -hh));
    if (w == 0.0f) {
        d.LineTo(TPointF(0.0, hh));
        return;
    }
    d.LineTo(TPointF(hw, 0.0));
    d.LineTo(TPointF(0.0, hh));
    d.LineTo(TPointF(-hw, 0.0));
    d.LineTo(TPointF(0.0, -hh));
}

// Turns the figure built about the origin by `degrees` and moves it to `pt`
// in one step, so every point is rounded to single precision only once.
void placeFigure(TPathData& d, double degrees, const TPointF& pt)
{
    const TMatrix m = TMatrix::CreateRotation(degrees * kDegToRad) * TMatrix::CreateTranslation(pt.x, pt.y);
    d.ApplyMatrix(m);
}

} // namespace

void THW_Path::createStichPath(TPointF center, bool IsInverted, TPrickingIron* APrickingIron, float rotation,
                               float rulerLen)
{
    touch();
    FPrickingIron = APrickingIron;
    if (APrickingIron) {
        const QString& letter = APrickingIron->BladeType();
        if (letter == QLatin1String("D"))
            setAsDiamondHole(center, APrickingIron, IsInverted, rotation, rulerLen);
        else if (letter == QLatin1String("F"))
            setAsFrenchHole(center, APrickingIron, IsInverted, rotation, rulerLen);
        else if (letter == QLatin1String("L"))
            setAsFlatHole(center, APrickingIron, rotation, rulerLen);
        else if (letter == QLatin1String("R"))
            setAsRoundHole(center, APrickingIron, rotation, rulerLen);
        // Any other letter keeps the outline it had.
    }
    FStartPt = center;
    FCenter = center;
    FThickness = 1.0f;
    FPrickingIron = APrickingIron;
    FLine_param_a = 0.0f;
    FLine_param_b = 0.0f;
    FIsVerticalLine = false;
    FIsHorizontalLine = false;
    FRotation = rotation;
    resetBoundary();
}

void THW_Path::beginHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, const QString& bladeLetter,
                         float rulerLen)
{
    touch();
    resetBoundary();
    FDash = TStrokeDash::Solid;
    FCenter = pt;
    FRotation = rotation;
    FKind = THW_ShapeKind::StitchHole;
    FStitchType = bladeLetter;
    FPrickingIron = PrickingIron;
    if (PrickingIron) {
        FWidth = PrickingIron->Width();
        FHeight = PrickingIron->Height();
    }
    FData.Clear();
    addRulerCross(FData, rulerLen);
}

void THW_Path::endHole(double turn, TPointF pt)
{
    touch();
    placeFigure(FData, turn, pt);
    calcStitchInOutPos();
    resetBoundary();
}

void THW_Path::setAsDiamondHole(TPointF pt, TPrickingIron* PrickingIron, bool IsInverted, float rotation,
                                float rulerLen)
{
    touch();
    beginHole(pt, PrickingIron, rotation, QStringLiteral("D"), rulerLen);
    FStitchInversed = IsInverted;
    addDiamondFigure(FData, FWidth, FHeight);
    endHole(double(rotation) + bladeTurn(PrickingIron, IsInverted), pt);
}

void THW_Path::setAsFrenchHole(TPointF pt, TPrickingIron* PrickingIron, bool IsInverted, float rotation,
                               float rulerLen)
{
    touch();
    beginHole(pt, PrickingIron, rotation, QStringLiteral("F"), rulerLen);
    FStitchInversed = IsInverted;
    addRectangleFigure(FData, FWidth, FHeight);
    endHole(double(rotation) + bladeTurn(PrickingIron, IsInverted), pt);
}

void THW_Path::setAsFlatHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, float rulerLen)
{
    touch();
    beginHole(pt, PrickingIron, rotation, QStringLiteral("L"), rulerLen);
    addRectangleFigure(FData, FWidth, FHeight);
    // A flat blade follows the stitching direction alone.
    endHole(rotation, pt);
}

void THW_Path::setAsRoundHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, float rulerLen)
{
    touch();
    beginHole(pt, PrickingIron, rotation, QStringLiteral("R"), rulerLen);
    // A round blade's diameter is its width, whatever height the iron records.
    if (PrickingIron)
        FHeight = PrickingIron->Width();
    // The circle is built about the origin like the other figures and moved to
    // the hole's centre once, so the cross and the circle share that centre.
    const double r = double(FWidth) / 2.0;
    FData.AddEllipse(TRectF(TPointF(-r, -r), TPointF(r, r)));
    endHole(0.0, pt);
}

void THW_Path::calcStitchInOutPos()
{
    touch();
    const double s = bladeTurn(FPrickingIron, FStitchInversed);
    const double w = FWidth, h = FHeight;
    TPointF in, out;
    if (FStitchType.text() == QLatin1String("R")) {
        in = TPointF(0.0, -0.375 * h);
        out = TPointF(0.0, 0.375 * h);
    } else if (FStitchType.text() == QLatin1String("D")) {
        in = TPointF(0.15 * w, -0.325 * h);
        out = TPointF(-0.15 * w, 0.325 * h);
    } else if (FStitchType.text() == QLatin1String("F")) {
        in = TPointF(0.15 * w, -0.375 * h);
        out = TPointF(-0.15 * w, 0.375 * h);
    } else {
        in = TPointF(0.05 * w, -0.375 * h);
        out = TPointF(-0.05 * w, 0.375 * h);
    }
    const TMatrix m =
        TMatrix::CreateRotation((double(FRotation) + s) * kDegToRad) * TMatrix::CreateTranslation(FCenter.x, FCenter.y);
    FStitchIn = m.map(in);
    FStitchOut = m.map(out);
}

void getDefaultHoleSize(const QString& bladeType, float& width, float& height, float& angle)
{
    if (bladeType == QLatin1String("D")) {
        width = 0.8f;
        height = 2.2f;
        angle = 32.0f;
    } else if (bladeType == QLatin1String("F")) {
        width = 0.25f;
        height = 2.0f;
        angle = 45.0f;
    } else if (bladeType == QLatin1String("L")) {
        width = 0.3f;
        height = 2.0f;
        angle = 0.0f;
    } else if (bladeType == QLatin1String("R")) {
        width = 1.2f;
        height = 1.2f;
        angle = 0.0f;
    } else {
        width = 1.0f;
        height = 1.0f;
        angle = 0.0f;
    }
}
