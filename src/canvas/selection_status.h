#pragma once
// The texts of the status bar and the enabling of the commands that depend on
// the selection. Plain routines that build texts and states from the document
// and a few facts of the window; the window writes them to its labels and
// actions (refreshSelectionInfo and friends).
#include "model/options.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class THW_Path;
class TIntersections;

// Looks up a message of the translator in the interface language ("diameter").
using TMessageFunc = std::function<QString(const QString& key)>;

// The settings with inches forced to decimals (positions and ranges are
// never shown as fractions).
TLengthFormatSettings decimalInchSettings(const TLengthFormatSettings& settings);

// The scale with its fraction beyond two decimals dropped, shortest form:
// 10 -> "10", 1.18099 -> "1.18", 23.3999996 -> "23.39".
QString scaleStatusText(float scaleX);
// "Rotate: -3; Scale: 2", either part only when its counter is not 0.
QString getRotateScaleStatus(int pendingRotate, int pendingScale);
// "Scale 10, Pos: (12.35 mm, 40.00 mm)" followed by "<Sticky>" on a sticky
// point, or by ";  " and the pending rotate/scale text when there is one.
QString cursorStatusText(const TPointF& pos, bool sticky, const QString& rotateScale, float scaleX,
                         const TLengthFormatSettings& settings);

// The facts of one shape for lblID, lblLength and lblRange.
struct TPathInfoTexts {
    QString ID;
    QString Length;
    QString Range;
};
// `selectionCount` is the number of the other selected shapes (the number
// shown includes the shape).
TPathInfoTexts pathInfoTexts(THW_Path& s, int selectionCount, const TLengthFormatSettings& settings,
                             const TMessageFunc& tr);

// With exactly two selected shapes, both LINEs: the angles (0 to 180 degrees)
// between them at each of their meeting points, each line's direction taken
// away from the point. Empty otherwise.
std::vector<float> anglesBetweenSelectedLines(const std::vector<THW_Path*>& shapes,
                                              const TIntersections& intersections);
// "Angle=90.00 degree, "
QString angleStatusText(float degrees);
// The ID label's text with the angles in front, in place of any angle texts
// it already began with (an empty list only takes the old ones away).
QString withAngleStatus(const QString& idText, const std::vector<float>& angles);

// What the window knows beyond the document when it enables the commands.
struct TSelectionFacts {
    int UndoCount = 0;
    int RedoCount = 0;
    bool BackdropToolActive = false;
    // The right-hand tab control is visible with its pricking-iron tab active.
    bool PrickingIronTabActive = false;
    // The row selected in the layer list is not its last row.
    bool LayerRowNotLast = false;
    // A shape of a layer other than the active one lies under the cursor.
    bool OtherLayerShapeUnderCursor = false;
    // The shape lies on a closed loop of joined shapes (unset: never).
    std::function<bool(THW_Path*)> OnClosedLoop;
};

// What the status and the enabling rules read of the selection, gathered in
// one walk over the document: on a large drawing every extra walk costs a
// read of each shape from memory. `Outlines` lists the selected shapes as
// getSelectedPaths(shapes, false, false) does (a mandala set stands once);
// its facts below are read from that list, the kind counts and the box from
// every selected shape.
struct TSelectionScan {
    size_t DocumentSize = 0;
    // Every selected shape, each mandala item counted.
    int Count = 0;
    // The box of every selected shape (valid when Count > 0).
    TRectF Bounds;
    int Arcs = 0;
    int Others = 0;
    int Holes = 0;
    // The listed shapes (one per mandala set): how many, the first two and
    // the last.
    int Listed = 0;
    THW_Path* First = nullptr;
    THW_Path* Second = nullptr;
    THW_Path* Last = nullptr;
    bool Grouped = false;
    bool TwoGroups = false;
    int Outside = 0;
    bool Leather = false;
    bool Bezier = false;
    bool Mandala = false;
    // The listed LINE, BEZIER, ELLIPSE and ARC shapes and their length,
    // summed in double.
    int OutlineCount = 0;
    double OutlineLength = 0.0;
};
TSelectionScan scanSelection(const std::vector<THW_Path*>& shapes);

// The enabled state one action or control should take; `Decided` false
// leaves it as it is.
struct TEnableRule {
    QString Name;
    bool Enabled = false;
    bool Decided = true;
};
// One rule per selection-dependent action or control (the button
// btnLineSymmetry among them), from the document's shapes.
std::vector<TEnableRule> selectionEnableRules(const std::vector<THW_Path*>& shapes, const TSelectionFacts& facts);
std::vector<TEnableRule> selectionEnableRules(const TSelectionScan& scan, const TSelectionFacts& facts);

// The summary labels after a selection change. k counts the LINE, BEZIER,
// ELLIPSE and ARC shapes of the selection (one per mandala set).
struct TSelectionSummary {
    int OutlineCount = 0;
    // k >= 2: "Total Length=... " ; k = 1: empty.
    QString TotalLength;
    // k = 0: the ID, length, range, stitch-count and total labels are emptied,
    // then the range label takes `Range` ("ID=...; Palette=...; Color=...; "
    // for the last selected shape, or empty).
    bool ClearLabels = false;
    QString Range;
};
TSelectionSummary selectionSummary(const std::vector<THW_Path*>& shapes, const TLengthFormatSettings& settings);
TSelectionSummary selectionSummary(const TSelectionScan& scan, const TLengthFormatSettings& settings);
