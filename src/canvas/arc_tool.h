#pragma once
// The arc tool (sbArc): an ARC from three clicks, with a fixed radius, a
// half-moon ratio, or through three points, as the tool's tab says.
#include "canvas/arc_geometry.h"
#include "canvas/canvas_tool.h"

#include <memory>

class THW_Path;
class TEditor;

// The mode the tab's radio buttons choose.
TArcMode arcModeOf(const TEditor& editor);

// Takes the click at `point`; at the third the arc is made. With
// `returnOnly` the arc goes to `returned` instead of the document (no meeting
// points, no undo step) and the clicked points stay; otherwise it is selected
// when `selectNew`, added on the active layer with its meeting points (also
// in mandala mode), shown, and recorded as one undo step. Returns the arc.
THW_Path* handleArcToolClick(TEditor& editor, const TPointF& point, bool selectNew, bool returnOnly,
                             TArcMode mode, std::unique_ptr<THW_Path>* returned = nullptr);

class TArcTool : public TCanvasTool {
public:
    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override;
    bool followsCursor(const TEditor& editor) const override;
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override;
};
