#pragma once
// The jigsaw puzzle: a grid of square pieces whose inner edges (and, unless
// they are drawn straight, the border edges) carry one random tab each: two
// Bezier shoulders and a round knob. The puzzle is drawn from a seed by a
// small generator of our own, so that one seed gives the same puzzle on every
// machine and after every update. Pure: no window, no document.
#include "model/hw_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class THW_Path;

// A 32-bit linear congruential generator. Its state is the seed as a
// two's-complement 32-bit value; each draw advances the state
// (state * 134775813 + 1, modulo 2^32) and reads it as an unsigned number:
// random() = state / 2^32 in [0, 1), random(n) = floor(n * random()).
class TJigsawRandom {
public:
    explicit TJigsawRandom(int32_t seed = 0) : FState(static_cast<uint32_t>(seed)) {}
    double random();
    int random(int n);
    uint32_t state() const { return FState; }

private:
    void next() { FState = FState * 134775813u + 1u; }
    uint32_t FState;
};

// A seed of either sign: a = random(2^31 - 1), then random(2) gives the sign
// (1: a, else -a). "Randomize Seed" draws it from a generator seeded by the clock.
int32_t randomizedSeed(TJigsawRandom& rng);

// The line type of the shapes made.
struct TJigsawStyle {
    int PalletIndex = -1;
    TAlphaColor Color = 0xFF000000u;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
};

struct TJigsawSettings {
    double PieceLength = 30.0;  // mm
    int NumX = 2;
    int NumY = 2;
    int32_t Seed = 65535;
    bool FlatEdge = true;      // the border edges are straight lines
    bool FlattenPath = false;  // each row and column becomes one free outline
};

// One tab edge from (0, 0) to (L, 0): the left shoulder, the right shoulder
// and the knob between them.
struct TJigsawEdge {
    std::unique_ptr<THW_Path> FBezier1;
    std::unique_ptr<THW_Path> FBezier2;
    std::unique_ptr<THW_Path> FLoop;
};

using TJigsawIdSource = std::function<int()>;

// One shoulder: a Bezier curve from (0, 0) to the neck point on the knob's
// circle about `centre` with radius r. Draws four numbers: the neck angle
// (degrees, 35 to 45, returned), the length of the neck's tangent, then the
// height and the reach of the first control point.
void makeJigsawTab(TJigsawRandom& rng, double L, double ratio, double loopRatio, double r, const TPointF& centre,
                   double& neckAngle, THW_Path& path);
// Every x becomes L - x; with `reverse` the curve runs the other way.
void mirrorBezierX(THW_Path& path, double L, bool reverse);
// Every y becomes -y.
void flipBezierY(THW_Path& path);
// The arc mirrored across the x axis (centre and ends; the sweep negated).
void flipArcY(THW_Path& path);

// One edge of length L: nine draws (four per shoulder and the side the knob
// lies on). A vertical edge is turned +90 degrees about the origin, so that
// it runs from (0, 0) to (0, L). Takes three ids from `newId`.
TJigsawEdge makeJigsawEdge(TJigsawRandom& rng, const TJigsawIdSource& newId, const TJigsawStyle& style, double L,
                           double ratio, double loopRatio, bool vertical);

// The puzzle's shapes in the order they go into the document, its top-left
// corner at (0, 0). Rows first (top to bottom), then columns (left to right);
// without vector paths each row and each column is one group (the shapes
// carry its id), with them each row and column is one "OTHER" shape. Every
// edge is drawn, also those then drawn straight, so the random sequence does
// not depend on the check boxes.
std::vector<std::unique_ptr<THW_Path>> generateJigsaw(const TJigsawSettings& settings, const TJigsawStyle& style,
                                                      const TJigsawIdSource& newId);
