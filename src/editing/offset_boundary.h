#pragma once
// The offset tool and the boundary frame. The tool makes a parallel copy of
// every selected line, arc, circle or ellipse and Bezier curve at a fixed
// distance, on the side where the mouse is (seam allowances, stitching
// lines); its preview only draws. After a commit, arc and curve ends lying
// close to a line's end are snapped onto it. The boundary frame surrounds the
// selection, or the whole drawing, with a rectangle at a chosen margin.
#include "model/hw_types.h"
#include "model/offset_shapes.h"

#include <QString>

#include <memory>
#include <vector>

class TCanvas;
class TEditor;
class THWState;
class THW_Path;
class TViewTransform;

// Moves each arc or curve end lying within 0.1 mm of a line end (but not on
// it) onto that end and refreshes the moved shapes' outlines and meeting
// points. Returns how many shapes moved.
int snapNearEndPoints(THWState& state);

// The offset commit: the copies of the selected shapes on the side of the
// mouse, in the current line type (mandala items in mandala mode), the
// end-point snap, one undo step when anything was made, and the selection
// cleared. The copies of a closed outline meet at its corners (offsetCopies).
// Returns how many shapes were made, round joins of corners included. The
// shapes that got no copy (the copy would turn inside out) are told in one
// message, with the reason.
int offsetSelectedShapes(TEditor& editor);
// That message's text.
QString offsetLeftOutText(const TEditor& editor, const TOffsetResult& r, double d);
// Draws the copies the next commit would make. Only draws: no shape changes.
void paintOffsetPreview(TEditor& editor, TCanvas& canvas);
// The offset support ticks of a curve: across it at every 0.5 mm or more of
// its outline, d each side, in orange.
void drawBezierOffsetSupport(TCanvas& canvas, const TViewTransform& view, const THW_Path& curve, double d,
                             double minimumSpacing = 0.5);

// The four lines framing the box (L, T, R, B) at margin g, clockwise from the top-left corner.
std::vector<std::pair<TPointF, TPointF>> boundaryFrame(const TRectF& box, double g);
// The "Draw Boundary" command: frames the selection (or every shape) at the
// margin asked for, in palette entry 37's line type; one undo step.
void btnDrawOuterOffsetEdgeClick(TEditor& editor);

// Registers the boundary command and fills the offset tool's service of the editor.
void registerOffsetCommands();
void installOffsetTool(TEditor& editor);
