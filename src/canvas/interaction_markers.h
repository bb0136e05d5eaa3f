#pragma once
// The markers the paint draws over the drawing to show where the user is and
// what the next click will use: the sticky point the cursor has caught (with
// its copies in every mandala section), the points clicked so far, the rubber
// band of a range selection, the cross of a text being started, the anchor of
// a shape drag and the rings around the points the cursor would snap to.
//
// The decisions (which discs, which rings in which colour, where a ring moves
// the sticky point) are plain functions; the painters draw what they decide.
#include "canvas/colour_scheme.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class TCanvas;
class TEditor;
class TViewTransform;
struct TCanvasState;
struct TPaintHooks;

// A filled disc or an open ring around a model point, radius in pixels.
struct TMarkerDisc {
    TPointF Point;
    TAlphaColor Color = 0;
};

// The discs that mark the sticky point: none without one or while Ctrl is
// held; else one in the handle colour, followed by one per mandala section
// when `sectionCopies` (section 0 first) is given: the first in the handle
// colour, the others in the centre-line colour.
std::vector<TMarkerDisc> stickyPointDiscs(bool stickyExists, const TPointF& sticky, bool ctrlHeld,
                                          const std::vector<TPointF>* sectionCopies, const TCanvasScheme& scheme);

// The point carried into each of the n sections about the centre, section 0
// first: the point is brought back into section 0, then turned into every
// section. Empty for a section count no mandala may have.
std::vector<TPointF> mandalaSectionCopies(int n, double rotation, const TPointF& centre, const TPointF& point);

// True for the buttons of the tools that draw towards the cursor.
bool isDrawingToolButton(const QString& buttonName);

// Step 21 of the paint runs while one of these holds.
struct TCursorMarkerFacts {
    bool RotationCenterSpecified = false;
    bool EdgeDragging = false;
    bool ShapeDragging = false;
    bool HasClickedPoints = false;
    bool ShowRuler = false;
    bool DrawingToolActive = false;  // a drawing tool pressed, no shape drag
};
bool cursorMarkerShown(const TCursorMarkerFacts& f);

// The snap-target rings around the marker point `m` (mm) and what they do
// to the sticky point.
struct TSnapRingInput {
    TPointF M;                        // marker point (mm)
    std::vector<TPointF> Targets;     // from the snap-highlight search
    bool SinglePoint = false;         // the targets come from an OTHER or TEXT shape
    bool CtrlHeld = false;
    bool BlackBackground = true;
    bool StickyExists = false;
    TPointF LastMousePos;             // pixels
    // The snapped model point under a pixel point.
    std::function<TPointF(const TPointF& pixel)> SnappedAt;
};
struct TSnapRings {
    std::vector<TMarkerDisc> Rings;   // radius 7 px, 2 px wide
    bool StickyMoved = false;
    TPointF NewSticky;                // mm, when moved
    TPointF NewMousePos;              // pixels, when moved
};
TSnapRings snapTargetRings(const TViewTransform& view, const TSnapRingInput& in);

// What the marker painters read beyond the canvas state.
struct TMarkerEnv {
    TCanvasState* State = nullptr;     // read; the snap rings may move its sticky point
    QString ToolName;                  // the pressed tool button
    bool HighlightSnapTargets = false; // option
    TAlphaColor CurrentColor = 0xFF000000u;
    float CurrentThickness = 1.0f;
    // The sticky point carried into every mandala section, section 0 first
    // (unset or outside mandala mode: no copies).
    std::function<std::vector<TPointF>(const TPointF& sticky)> MandalaCopies;
    // screenToRealPt with snapping.
    std::function<TPointF(const TPointF& pixel)> SnappedAt;
    // The snap targets around a model point; `singlePoint` as for TSnapRingInput.
    std::function<std::vector<TPointF>(const TPointF& p, bool& singlePoint)> SnapHighlightPoints;
};

// The point the previews draw towards: the sticky point unless Ctrl is held,
// else the cursor in millimetres without snapping.
TPointF cursorPoint(const TCanvasState& c);

void paintStickyPoint(TCanvas& canvas, const TMarkerEnv& env);
void paintClickedPoints(TCanvas& canvas, const TCanvasState& c);
void paintRangeRectangle(TCanvas& canvas, const TCanvasState& c);
void paintTextStartMark(TCanvas& canvas, const TMarkerEnv& env);
void paintCursorMarker(TCanvas& canvas, TMarkerEnv& env);

// Sets the marker steps of a paint from the editor's state. `env` is filled
// except State, ToolName, CurrentColor/Thickness and MandalaCopies, which come
// from the editor at each paint.
void setInteractionMarkerHooks(TPaintHooks& hooks, TEditor& editor, const TMarkerEnv& services);
