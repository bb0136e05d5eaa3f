#pragma once
// The drawing tools that build the everyday shapes from clicks: a line from two
// clicks, a rectangle (four lines) from two corners, a circle or ellipse from
// its centre and a corner of its box, a dot (or a stamped repository part)
// from one click and a cubic Bezier curve from four clicks.
//
// Each click handler appends the clicked point (mm) to the clicked points and,
// at the last click, makes the shapes with the current line type, adds them to
// the document on the active layer, finds their meeting points and pushes one
// undo snapshot. The window calls them with a TDrawToolEnv filled from its
// state and its option boxes; tests fill one by hand.
//
// A click that would give a shape of no size (a radius, width, height or
// length of 0 or below, or not finite) never reaches the document: the click
// is dropped and the construction keeps its earlier points.
#include "model/hw_types.h"

#include <functional>
#include <memory>
#include <vector>

class THW_Path;
class THWState;

// The option boxes of the tools' tabs, lengths in millimetres.
struct TToolOptions {
    // tabTop_Line
    bool chkLineLength = false;
    float nbLineLength1 = 10.0f;
    bool rbLineHorizontal = false;
    bool rbLineRelativeAngle = false;
    float nbLineAngle = 45.0f;
    // tabTop_Rect
    bool chkRectWidth = false;
    float nbRectWidth1 = 30.0f;
    bool chkRectHeight = false;
    float nbRectHeight1 = 30.0f;
    // tabTop_Ellipse
    bool chkEllipseXlen = false;
    float nbEllipseXlen1 = 10.0f;
    bool chkEllipseYlen = false;
    float nbEllipseYlen1 = 10.0f;
};

struct TDrawToolEnv {
    THWState* State = nullptr;                      // document, meeting points, ids, line type
    std::vector<TPointF>* Clicked_Points = nullptr;  // the window's clicked points
    std::vector<TPointF>* FSnapPoints = nullptr;     // the window's extra snap points
    TToolOptions Options;
    int PalletIndex = -1;          // selected palette entry (-1: none)
    bool LineToolActive = false;   // constrainToAxis: axis for the line tool, diagonal otherwise
    bool FIsMandalaMode = false;
    bool FSkipMandalaIntersections = false;
    float DotRadius = 0.45f;
    // Status labels for a new shape.
    std::function<void(THW_Path*)> showPathInfo;
    // Dot tool: stamps the repository part selected in the open repository
    // window at the point (pushing its own undo snapshot); false when no part
    // is offered. `stamped` receives the new shape.
    std::function<bool(const TPointF& point, THW_Path*& stamped)> stampRepositoryPart;
    // Unset: the state's hooks.
    std::function<void()> pushUndoSnapshot;
    std::function<void()> repaint;
};

// The env's undo-snapshot and repaint hooks, else the state's.
void pushUndo(TDrawToolEnv& env);
void requestRepaint(TDrawToolEnv& env);
// Selected when asked, added on the active layer, shown in the status labels
// and, unless said otherwise, given its meeting points. Returns the shape
// (owned by the document).
THW_Path* addToDocument(TDrawToolEnv& env, std::unique_ptr<THW_Path> shape, bool selectNew, bool withIntersections);

// Line and rectangle tools. Returns the last line made, or null.
THW_Path* handleLineToolClick(TDrawToolEnv& env, const TPointF& point, bool isRectangle, bool shift, bool raw,
                              bool pushUndo, bool selectNew, bool repaint);
// Circle and ellipse tool: the shapes made at the second click (one ELLIPSE
// or four BEZIER quarters), else an empty list. With `returnOnly` the shapes
// are moved there instead of into the document (no meeting points, no status).
// Pushes no undo snapshot.
std::vector<THW_Path*> handleCircleToolClick(TDrawToolEnv& env, const TPointF& point, bool shift, bool selectNew,
                                             bool repaint,
                                             std::vector<std::unique_ptr<THW_Path>>* returnOnly = nullptr);
// Dot tool: a DOT at the point, or the stamped repository part; always repaints.
THW_Path* handleDotToolClick(TDrawToolEnv& env, const TPointF& point, bool selectNew);
// Bezier tool: the curve at the fourth click (start, control 1, control 2, end).
THW_Path* handleBezierToolClick(TDrawToolEnv& env, const TPointF& point, bool pushUndo, bool selectNew,
                                bool repaint);

// The Shift constraint of a second point: for the line tool the horizontal or
// vertical line (a tie is horizontal), for other tools the nearest diagonal.
TPointF constrainToAxis(const TPointF& first, const TPointF& second, bool lineToolActive);
// The line's second point after the fixed angle and length options.
TPointF applyFixedLineAngleLength(const TDrawToolEnv& env, const TPointF& first, const TPointF& second,
                                  TPointF& referenceDirection, TPointF& direction, float& angle, bool& isRelative);
// The rectangle's second corner after the fixed width and height options.
TPointF applyFixedRectSize(const TDrawToolEnv& env, const TPointF& second);
// The ellipse's box corner after the fixed width and height options.
TPointF applyFixedEllipseSize(const TDrawToolEnv& env, const TPointF& centre, const TPointF& second);

// Unit direction of the line tool's second point from p towards q; with the
// relative option, turned by +-angle from a line that ends at p (or meets it
// at a meeting point), the candidate nearest q. Clears angle and isRelative
// when no such line is there.
TPointF getRelativeLineDirection(const THWState& state, const TPointF& p, const TPointF& q, float& angle,
                                 bool& isRelative, TPointF& referenceDirection);

