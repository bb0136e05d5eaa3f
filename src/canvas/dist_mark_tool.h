#pragma once
// The distance-marking tool (sbDistMarkLine): from a start point on the
// shapes (an end or a meeting point, or a point inside a path), a mark is put
// on the joined shapes at a set straight-line distance: a short tick across
// the path, or a repository part when one is offered. With continuous marking
// each mark becomes the next start, so repeated clicks walk along an edge.
#include "canvas/canvas_tool.h"

#include <memory>
#include <vector>

class THW_Path;
class TEditor;

// The shapes sharing a meeting point with `path` (crossings only with
// `includeCrossings`), appended to `list` once each; one level only.
void collectLinkedPaths(const TEditor& editor, const THW_Path* path, std::vector<THW_Path*>& list,
                        bool includeCrossings);

// The tick across `path` at `position` (its direction where the point lies),
// or null when the point lies on no straight piece of it. Not added anywhere.
std::unique_ptr<THW_Path> makeDistanceTick(TEditor& editor, const THW_Path& path, const TPointF& position,
                                           double length);

class TDistMarkTool : public TCanvasTool {
public:
    void deactivate(TEditor& editor) override;
    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override;
    bool followsCursor(const TEditor& editor) const override;
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override;

    // The click handler; with `preview` nothing changes and the mark that a
    // click at the point would make is returned (owned by `previewed`).
    THW_Path* handleDistanceMarkToolClick(TEditor& editor, const TPointF& point, bool preview,
                                          std::unique_ptr<THW_Path>* previewed = nullptr);
    // The red tick showing a start inside a path, when there is one.
    const THW_Path* tempTick() const { return FTempTick.get(); }
    void discardTempDistMarkLine(TEditor& editor);

private:
    // Puts the mark on the path at the position; with `preview` it goes to
    // `previewed` instead of the document.
    THW_Path* placeDistanceMark(TEditor& editor, const THW_Path& path, const TPointF& position, bool preview,
                                std::unique_ptr<THW_Path>* previewed);
    // The red tick lives with the tool, never in the document.
    std::unique_ptr<THW_Path> FTempTick;
    // The shape the start inside a path lies on.
    int FStartShapeID = 0;
};
