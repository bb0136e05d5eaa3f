#pragma once
// The long strap of a two-piece watch band, sized from the wearer's wrist:
// the calculation of the wizard and the strap's outline as plain shape
// descriptions (no window, no document), so that both are checked by number.
#include "model/hw_types.h"

#include <vector>

// The wizard's inputs, in millimetres.
struct TWatchBandInputs {
    double WatchLength = 44.0;   // the watch body
    double LugWidth = 24.0;      // inner width between the watch's lugs
    double BuckleWidth = 18.0;   // inner width of the buckle
    double BuckleLength = 10.0;  // inner length of the buckle
    double Wrist = 185.0;        // wrist circumference
};

// The calculation's results (mm, single precision as the dialog keeps them).
struct TWatchBandResult {
    float FA_plus_B = 0.0f;        // strap length of both pieces together
    float FA_Len = 0.0f;           // the buckle piece
    float FB_Len_center = 0.0f;    // hole position on the long piece
    float FB_Len_end = 0.0f;       // long piece to its tip
    float FY_Center = 0.0f;        // the strap's centre line
    float FEndTaperLen = 23.0f;    // length of the pointed tip
    float FCenterToEndLen = 55.0f; // from the hole position to the tip
    // Watch body + 4 + 4 + strap: the whole band around the wrist.
    double TotalLen = 0.0;
};

// The wrist factor: T = w (c - k w), k and c single-precision constants.
inline constexpr float kWatchBandK = 0.0011869273148477077f;
float watchBandStrapLength(double wrist);

TWatchBandResult calcWatchBand(const TWatchBandInputs& in);

// One shape of the strap. A line runs from A to B; a dot sits at A with
// radius Radius. Guide shapes (fold line, tab end, centre line) take palette
// entry 4, the others the current line type.
enum class TStrapShapeKind { Line, Dot };
enum class TStrapShapeRole { Outline, Guide };

struct TStrapShape {
    TStrapShapeKind Kind = TStrapShapeKind::Line;
    TPointF A;
    TPointF B;
    float Radius = 0.0f;
    TStrapShapeRole Role = TStrapShapeRole::Outline;
};

// The palette entry of the guide shapes.
inline constexpr int kWatchBandGuidePallet = 4;

// The strap in drawing order: six outline lines (lug end, taper, straight
// part, tip), five adjustment holes, the two tab lines, then the guides: the
// fold line, the tab's end and the centre line.
std::vector<TStrapShape> makeWatchStrapShapes(const TWatchBandResult& r, float lugWidth, float buckleWidth);

// A small record of taper geometry the window keeps from start-up.
struct TWatchBand {
    float FTaperLen = 0.0f;
    float FBuckleWid = 0.0f;
    float FWatchInnerWid = 0.0f;
    float FTaperR = 0.0f;
    float FBandTipR = 0.0f;
    TPointF FBtIs;
    float FRadTip = 0.0f;
    float FRadTaper = 0.0f;
    float FRadToBtIs = 0.0f;
    TPointF FTaperClippingP1;
    TPointF FTaperCircleP;
    TPointF FTaperClippingP2;

    void setDefaults();
    void calcDimensions();
};
