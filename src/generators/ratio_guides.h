#pragma once
// Proportion guides: the golden-ratio guide (a golden rectangle cut into ten
// squares, each with its quarter arc of the golden spiral), the
// white-silver-ratio guide (a 1 : sqrt 2 rectangle halved ten times, each
// half with its diagonal) and the golden spiral grown from an arc. Turning
// is done with y pointing down, as the drawing is. Pure: no window.
#include "model/hw_types.h"

#include <QString>

#include <memory>
#include <vector>

class THW_Path;

// One piece of a guide: a straight line from Start to End, or an arc about
// Centre with Radius from Start to End over Sweep degrees.
struct TGuidePiece {
    bool IsArc = false;
    TPointF Start;
    TPointF End;
    TPointF Centre;
    double Radius = 0;
    double Sweep = 0;
};

// The largest guide size accepted, in millimetres: beyond it the arcs would
// be flattened into more points than a drawing can hold.
inline constexpr double kMaxGuideSize = 10000.0;

// The size typed into the prompt: a number with a point (anything else is 0).
double parseGuideSize(const QString& text);
// True for a size the guides draw: above 0 and at most kMaxGuideSize.
bool isGuideSizeAccepted(double size);

// The next radius of the golden spiral: sqrt(r^2 + r^2 / 4) - r / 2, that is
// r / 1.618...
double nextGoldenRadius(double r);

// Ten steps from `start`, each an arc and the four sides of its square (50
// pieces): side s first, the first square above the x axis, then inwards.
std::vector<TGuidePiece> goldenRatioGuide(double size, const TPointF& start = TPointF(0.0f, 0.0f));
// Ten steps from `start`, each the diagonal and four sides of one half of
// the remaining rectangle (50 lines): the first c / sqrt 2 wide and c high.
std::vector<TGuidePiece> whiteSilverRatioGuide(double size, const TPointF& start = TPointF(0.0f, 0.0f));
// Ten quarter arcs from `start` about `centre`, the first with `radius`,
// turning the way `sweepSign` says (+90 for a positive sign, else -90), each
// next one golden-ratio smaller and starting where the last one ended.
std::vector<TGuidePiece> goldenSpiral(const TPointF& start, const TPointF& centre, double radius, double sweepSign);

// The pieces as temporary shapes ("ARC" and "LINE", id -1) in one line type.
std::vector<std::unique_ptr<THW_Path>> guideShapes(const std::vector<TGuidePiece>& pieces, int palletIndex,
                                                   TAlphaColor color, float thickness, TStrokeDash dash);
