/*
 * Turns a typed size into guide geometry: the text is parsed and checked, a guide builder walks
 * ten shrinking steps and returns plain pieces, and guideShapes makes path shapes of them. The
 * golden-ratio guide is built on goldenSpiral, so a change to the spiral's steps changes both.
 * Nothing is kept between calls.
 */
#include "generators/ratio_guides.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/number_format.h"

#include <cmath>
#include <utility>

namespace {

TGuidePiece linePiece(const TPointF& a, const TPointF& b)
{
    TGuidePiece line;
    line.Start = a;
    line.End = b;
    return line;
}

}  // namespace

double parseGuideSize(const QString& text)
{
    double v = 0;
    // Text that is no number, and an infinite or NaN value, become 0, which isGuideSizeAccepted
    // refuses. A negative number passes through here and is refused there.
    if (!parseNumber(text, v) || !std::isfinite(v))
        return 0;
    return v;
}

bool isGuideSizeAccepted(double size)
{
    return size > 0 && size <= kMaxGuideSize;
}

double nextGoldenRadius(double r)
{
    // With r = 50 this is sqrt(2500 + 625) - 25 = 30.90, and 50 / 30.90 is 1.618.
    return std::sqrt(r * r + r * r / 4) - r / 2;
}

std::vector<TGuidePiece> goldenRatioGuide(double size, const TPointF& start)
{
    // The spiral's quarter arcs, each followed by the sides of its square.
    std::vector<TGuidePiece> out;
    out.reserve(50);
    for (const TGuidePiece& arc : goldenSpiral(start, start + TPointF(size, 0.0), size, 1.0)) {
        out.push_back(arc);
        const TPointF S = arc.Start, C = arc.Centre, E = arc.End;
        // K closes the square C, S, K, E.
        const TPointF K = C + (S - C) + (E - C);
        for (const auto& side : {std::pair{S, C}, std::pair{E, C}, std::pair{K, S}, std::pair{K, E}})
            out.push_back(linePiece(side.first, side.second));
    }
    return out;
}

std::vector<TGuidePiece> whiteSilverRatioGuide(double size, const TPointF& start)
{
    std::vector<TGuidePiece> out;
    out.reserve(50);
    TPointF S = start;
    TPointF u(1.0f, 0.0f), v(0.0f, 1.0f);
    double c = size;
    for (int step = 0; step < 10; ++step) {
        // c is the long side of this half and w / 2 its short side, so c = 100 gives w = 141.4 and
        // a next c of 70.7.
        const double w = std::sqrt(2.0) * c;
        const TPointF A = u * (w / 2), B = v * c, D = A + B;
        out.push_back(linePiece(S, S + D));
        out.push_back(linePiece(S, S + A));
        out.push_back(linePiece(S, S + B));
        out.push_back(linePiece(S + A, S + D));
        out.push_back(linePiece(S + B, S + D));
        u = rotateUnitVector(u, -90.0);
        v = rotateUnitVector(v, -90.0);
        // S moves to the far end of the diagonal just drawn, so the ten diagonals form one
        // connected chain.
        S = S + D;
        c = w / 2;
    }
    return out;
}

std::vector<TGuidePiece> goldenSpiral(const TPointF& start, const TPointF& centre, double radius, double sweepSign)
{
    std::vector<TGuidePiece> out;
    out.reserve(10);
    const double sweep = sweepSign > 0 ? 90.0 : -90.0;
    TPointF S = start, C = centre;
    double r = radius;
    for (int step = 0; step < 10; ++step) {
        const TPointF E = rotatePointByMatrix(S, sweep, C);
        TGuidePiece arc;
        arc.IsArc = true;
        arc.Start = S;
        arc.End = E;
        arc.Centre = C;
        arc.Radius = r;
        arc.Sweep = sweep;
        out.push_back(arc);
        r = nextGoldenRadius(r);
        // The next centre lies on the line through E and the old centre, so both arcs share a
        // tangent at E and join without a corner. r must already be the new radius here.
        C = E + calcUnitVector(E, C) * r;
        S = E;
    }
    return out;
}

std::vector<std::unique_ptr<THW_Path>> guideShapes(const std::vector<TGuidePiece>& pieces, int palletIndex,
                                                   TAlphaColor color, float thickness, TStrokeDash dash)
{
    std::vector<std::unique_ptr<THW_Path>> out;
    out.reserve(pieces.size());
    for (const TGuidePiece& p : pieces) {
        auto s = std::make_unique<THW_Path>(palletIndex, color, thickness, dash, -1);
        if (p.IsArc)
            s->drawArcPath(p.Centre, TPointF(p.Radius, p.Radius), p.Start, p.End, float(p.Sweep));
        else
            s->drawLinePath(p.Start, p.End);
        out.push_back(std::move(s));
    }
    return out;
}
