#pragma once
// Typed sizes for drawn shapes: the length of lines, the diameter of circles,
// the radius and sweep of arcs (Edit size), the angle of two lines meeting at
// a corner (Edit angle), and the side panel's length boxes applied to the
// selection on Enter. The geometry is plain functions; the dialog is reached
// through an asker the window sets (tests set their own).
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class TEditor;
class THWState;
class THW_Path;
class TIntersections;

// ---- geometry -------------------------------------------------------------------------------------------

// The line from `start` to `end` given the length n (mm) along its direction:
// with keepEnd the end stays and the start moves, otherwise the start stays.
// False (ends untouched) for a line of no length.
bool lineEndsForLength(const TPointF& start, const TPointF& end, double n, bool keepEnd, TPointF& newStart,
                       TPointF& newEnd);
// The arc about `center` whose start lies on the ray to the old start at
// radius r and whose end is that start turned by `sweep` degrees.
void arcEndsForRadiusAndSweep(const TPointF& center, const TPointF& oldStart, double r, double sweep,
                              TPointF& newStart, TPointF& newEnd);
// The far end of a line of length l leaving the corner P at `angle` degrees
// from the reference direction r (unit), turned on the side given by `sign`.
TPointF cornerLineEnd(const TPointF& P, const TPointF& r, double l, double angle, int sign);
// The unit direction of the line away from P: from the end equal to P (the
// start when it is, else the end) to the other end.
TPointF directionAwayFrom(const THW_Path& line, const TPointF& P);

// ---- reading the selection -------------------------------------------------------------------------------

// The first selected shape (dots and holes left out) when it is a LINE, an
// ELLIPSE or an ARC; else null.
THW_Path* getSizeEditableShape(const std::vector<THW_Path*>& shapes);
// True when exactly two shapes are selected (dots and holes left out), both
// lines forming a corner; line1 is the one selected first.
bool getTwoJoinedSelectedLines(const std::vector<THW_Path*>& shapes, THW_Path* firstSelection, THW_Path*& line1,
                               THW_Path*& line2);
// The number of meeting points at the line's other end from `point`;
// pointIsStart tells whether its start equals the point (to the hundredth).
int countIntersectionsAtOtherEnd(const TIntersections& intersections, const THW_Path& line, const TPointF& point,
                                 bool& pointIsStart);

// ---- the dialog ----------------------------------------------------------------------------------------------

struct TShapeSizeAsk {
    enum class TPage { LineLength, LineAngle, Ellipse, Arc };
    TPage Page = TPage::LineLength;
    // Shown, then read back: the length in mm (line length, circle diameter,
    // arc radius) and the angle in degrees (corner angle, arc sweep).
    double Length = 0.0;
    double Angle = 0.0;
    // Read back: whether the user changed each value from what its box showed
    // (a box rounds what it shows: confirming it unchanged changes nothing).
    bool LengthChanged = false;
    bool AngleChanged = false;
};
// Shows the page with the values and lets the user type; true on OK.
using TShapeSizeAsker = std::function<bool(TEditor& editor, TShapeSizeAsk& ask)>;
// The one asker of the program: the window sets it, tests replace it.
TShapeSizeAsker& shapeSizeAsker();

// The smallest sizes the dialog takes: lengths and radii, and diameters (mm).
constexpr double kMinShapeLength = 0.01;
constexpr double kMinShapeDiameter = 0.1;

// ---- commands ------------------------------------------------------------------------------------------------

// Edit size: the length of the selected lines, the diameter of the selected
// ellipses or the radius and sweep of the selected arcs, by the kind of the
// first selected shape; shapes of other kinds are deselected. One undo step
// when anything changed.
void actEditShapeSizeExecute(TEditor& editor);
// Edit angle: the angle of two selected lines meeting at a corner; the line
// with fewer meeting points at its far end turns about the corner. Without
// such lines the user is told so.
void actEditLineAngleExecute(TEditor& editor);

// Every selected line keeps its start and direction and gets the length n
// (mm); nothing below the smallest length. One undo step when a line changed.
bool setLineLengthFromBox(TEditor& editor, double n);
// Every selected ellipse gets width w and height h about its centre; nothing
// when either is below the smallest diameter. One undo step when one changed.
bool setEllipseSizeFromBox(TEditor& editor, double w, double h);
// Enter in a side-panel box (its text already made its value): the line
// length box sets the selected lines' length, the ellipse boxes the selected
// ellipses' size from the ticked boxes. False for every other box.
bool applySidePanelLengthBox(TEditor& editor, const QString& boxName);

void registerShapeSizeCommands();
