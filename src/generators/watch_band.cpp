/*
 * Computes a watch strap in two stages: calcWatchBand turns the wrist and hardware sizes into
 * lengths, and makeWatchStrapShapes lays those lengths out as lines and dots with the lug end at x
 * = 0. TWatchBand is separate from both and works out where a rounding circle touches a taper.
 */
#include "generators/watch_band.h"

#include <algorithm>
#include <cmath>

// The share of the wrist taken by the strap falls as the wrist grows: at 200 mm it is 0.8092,
// which gives 161.8 mm.
float watchBandStrapLength(double wrist)
{
    // T = w (0.827027 - k (w - 185)) = w (c - k w), with c rounded to single
    // precision as it is kept: a 185 mm wrist gives 153.0 mm.
    const float k = kWatchBandK;
    const float c = static_cast<float>(0.827027 + 185.0 * static_cast<double>(k));
    return static_cast<float>(wrist * (static_cast<double>(c) - static_cast<double>(k) * wrist));
}

TWatchBandResult calcWatchBand(const TWatchBandInputs& in)
{
    TWatchBandResult r;
    r.FEndTaperLen = 23.0f;
    r.FCenterToEndLen = 55.0f;
    r.FA_plus_B = watchBandStrapLength(in.Wrist);
    const double T = r.FA_plus_B;
    // The strap length is split three fifths to two fifths, and the buckle counts as part of the
    // first piece. With the default inputs T = 153.0, so the buckle piece is 91.8 - 10 = 81.8, the
    // hole position 61.2 and the tip 116.2.
    r.FA_Len = static_cast<float>(T / 5.0 * 3.0 - in.BuckleLength);
    r.FB_Len_center = static_cast<float>(T / 5.0 * 2.0);
    r.FB_Len_end = static_cast<float>(static_cast<double>(r.FB_Len_center) + r.FCenterToEndLen);
    r.FY_Center = static_cast<float>(in.LugWidth / 2.0);
    r.TotalLen = in.WatchLength + 4.0 + 4.0 + T;
    return r;
}

// r must come from the same lug width, since FY_Center is half of it. The guides must stay last:
// the caller changes the line style at the first guide and keeps it for all shapes after it.
std::vector<TStrapShape> makeWatchStrapShapes(const TWatchBandResult& r, float lugWidth, float buckleWidth)
{
    const float wL = lugWidth;
    const float wB = buckleWidth;
    // Centres the narrower part on the strap: widths 24 and 18 give edges at y = 3 and y = 21.
    const float yOff = (wL - wB) / 2.0f;
    const float E = r.FB_Len_end;
    const float C = r.FB_Len_center;
    const float Y = r.FY_Center;
    const float tipStart = E - r.FEndTaperLen;
    const float yFar = yOff + wB;

    std::vector<TStrapShape> out;
    out.reserve(16);
    auto line = [&out](TPointF a, TPointF b, TStrapShapeRole role) {
        TStrapShape s;
        s.Kind = TStrapShapeKind::Line;
        s.A = a;
        s.B = b;
        s.Role = role;
        out.push_back(s);
    };
    const auto O = TStrapShapeRole::Outline;
    const auto G = TStrapShapeRole::Guide;
    // Outline: taper from the lug, straight part, the tip, and back.
    line(TPointF(0.0f, 0.0f), TPointF(20.0f, yOff), O);
    line(TPointF(20.0f, yOff), TPointF(tipStart, yOff), O);
    line(TPointF(tipStart, yOff), TPointF(E, Y), O);
    line(TPointF(E, Y), TPointF(tipStart, yFar), O);
    line(TPointF(tipStart, yFar), TPointF(20.0f, yFar), O);
    line(TPointF(20.0f, yFar), TPointF(0.0f, wL), O);
    // Five adjustment holes, 7 mm apart, the middle one at the hole position.
    for (int k = 0; k <= 4; ++k) {
        TStrapShape d;
        d.Kind = TStrapShapeKind::Dot;
        // A hole position of 61.2 puts the holes at 47.2, 54.2, 61.2, 68.2 and 75.2.
        d.A = TPointF(C - 14.0f + 7.0f * static_cast<float>(k), Y);
        d.B = d.A;
        d.Radius = 0.5f;
        d.Role = O;
        out.push_back(d);
    }
    // The 10 mm fold-over tab at the lug end.
    line(TPointF(0.0f, 0.0f), TPointF(-10.0f, 0.0f), O);
    line(TPointF(0.0f, wL), TPointF(-10.0f, wL), O);
    // Guides: fold line, tab end, centre line.
    line(TPointF(0.0f, 0.0f), TPointF(0.0f, wL), G);
    line(TPointF(-10.0f, 0.0f), TPointF(-10.0f, wL), G);
    line(TPointF(-5.0f, wL / 2.0f), TPointF(E + 5.0f, wL / 2.0f), G);
    return out;
}

void TWatchBand::setDefaults()
{
    FTaperLen = 20.0f;
    FBuckleWid = 20.0f;
    FWatchInnerWid = 24.0f;
    FTaperR = 30.0f;
    FBandTipR = 2.0f;
}

// Needs the sizes set first, as with all fields at 0 the slope would be 0 / 0.
void TWatchBand::calcDimensions()
{
    const double pi = 3.14159265358979323846;
    FBtIs = TPointF(FTaperLen, FBuckleWid / 2.0f);
    FRadTip = static_cast<float>(std::atan(static_cast<double>(FBtIs.y) / FBtIs.x));
    FRadTaper = static_cast<float>(pi - FRadTip);
    FRadToBtIs = static_cast<float>(pi / 2.0 - FRadTaper / 2.0);
    // d is the distance from the corner FBtIs to both touching points of a circle of radius
    // FTaperR. The defaults give the corner (20, 10), an angle of 26.57 degrees and d = tan(13.28
    // degrees) * 30 = 7.08, so the circle touches at (27.08, 10) and (13.67, 6.83).
    const double d = std::tan(static_cast<double>(FRadToBtIs)) * FTaperR;
    FTaperClippingP1 = TPointF(FBtIs.x + d, static_cast<double>(FBtIs.y));
    FTaperCircleP = TPointF(static_cast<double>(FTaperClippingP1.x), static_cast<double>(FBtIs.y) - FTaperR);
    FTaperClippingP2 = TPointF(FBtIs.x - std::cos(static_cast<double>(FRadTip)) * d,
                               FBtIs.y - std::sin(static_cast<double>(FRadTip)) * d);
}
