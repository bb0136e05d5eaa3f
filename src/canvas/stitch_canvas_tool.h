#pragma once
// The stitch tool on the drawing area: it takes the clicks of the tool's
// button, keeps the run open between them, offers the candidate points as snap
// points, paints the preview of the next stroke and the route to the cursor,
// and writes what automatic pricking did into the status bar. The strokes,
// routes and outlines themselves are placed by the window-free routines of
// stitch_tool.h and auto_pricking.h.
#include "canvas/canvas_tool.h"
#include "canvas/stitch_tool.h"

#include <memory>

class TEditor;
class TUndoSnapshot;
class TVertexNetwork;

class TStitchCanvasTool : public TCanvasTool {
public:
    TStitchCanvasTool();
    ~TStitchCanvasTool() override;

    // Choosing the tool (or another one) ends the run and drops its candidates.
    void activate(TEditor& editor) override;
    void deactivate(TEditor& editor) override;
    // One click at a model point: see stitchToolClick. Always taken.
    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override;
    bool followsCursor(const TEditor& editor) const override;
    // The run's preview is painted by the drawing area's stroke step
    // (paintRunPreview), not with the other tools' previews.
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override {}

    // The click of the drawing area at a pixel position: the sticky point
    // when there is one, else the position in millimetres.
    void clickAtPixel(TEditor& editor, float x, float y);
    // The route to the sticky point, the search circle and the holes the
    // next stroke would place towards the cursor.
    void paintRunPreview(TCanvas& canvas, TEditor& editor);
    // The iron or its blade count changed: the new circle's crossings join
    // the candidates (those of the old circle stay until the next click).
    void updateNextHoleCandidates(TEditor& editor);
    // Esc: the run ends, its candidates go.
    void endRun(TEditor& editor);

    const TStitchRun& run() const { return FRun; }
    // The network from the run's origin, made anew only when the origin, the
    // end point or the document changed since the last one.
    const TVertexNetwork* network(TEditor& editor, const TPointF& end);
    // How many networks were built (the preview reuses one while nothing changes).
    int networkBuilds() const { return FNetworkBuilds; }

private:
    TStitchToolEnv envOf(TEditor& editor, const TShiftState& shift) const;
    // The run as the editor knows it: undo, redo and tool changes end it there.
    void syncFromEditor(TEditor& editor);
    void publishRun(TEditor& editor);
    void reportPricking(TEditor& editor, const TStitchClickResult& r, const TStitchToolEnv& env);

    TStitchRun FRun;
    std::unique_ptr<TVertexNetwork> FNet;
    struct TNetKey {
        std::shared_ptr<const TUndoSnapshot> Snapshot;
        int Shapes = -1;
        int Intersections = -1;
        int Redo = -1;
        TPointF Origin;
        TPointF End;
        const void* State = nullptr;
    } FNetKey;
    int FNetworkBuilds = 0;
};

// What a click of the stitch tool works with in this editor: the chosen iron
// and blades, the pitch box, the pitch mode and search settings, the hole
// style and, for the shapes under a click, the hit test of the current view.
TStitchToolEnv stitchToolEnvOf(TEditor& editor, const TShiftState& shift);

// Registers the tool of the button "sbStitch".
void registerStitchTool();
