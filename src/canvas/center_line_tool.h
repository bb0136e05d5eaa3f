#pragma once
// The centre-line tool (sbCenterLine): two clicks on points of shapes (ends,
// meeting points, snap targets) divide the distance between them into equal
// parts, and a short cross line, perpendicular to the connection, marks each
// division point.
#include "canvas/canvas_tool.h"

#include <vector>

class TEditor;

// The cross lines between p1 and p2 for `parts` equal parts of length `length`
// (mm), the two ends included when `withEnds`; each as its two ends.
std::vector<std::pair<TPointF, TPointF>> centerLineCrosses(const TPointF& p1, const TPointF& p2, double parts,
                                                           double length, bool withEnds);

// Takes the click when it lies on a point of a shape; at the second point the
// cross lines are made, each its own undo step. False when the point is not
// on a shape's point (the click then selects).
bool handleCenterLineToolClick(TEditor& editor, const TPointF& point, bool selectNew);

class TCenterLineTool : public TCanvasTool {
public:
    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override;
    bool followsCursor(const TEditor& editor) const override;
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override;
};
