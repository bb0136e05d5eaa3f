/*
 * Turns clicks on the canvas into a run of stitching holes and shows the run's preview. The run
 * itself lives in the tool, while its hole count and next-hole candidates are copied into the
 * editor after each change, where cursor snapping can read the candidates. Clicking, refreshing
 * the candidates and painting first bring the run in step with the editor, then gather the current
 * settings into a fresh environment and pass both to the stitch functions. Clicking and painting
 * share one cached route network, rebuilt only when its key changes.
 */
#include "canvas/stitch_canvas_tool.h"

#include "ui/length_units.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/route_network.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "canvas/stitch_preview.h"

#include <QString>

namespace {

const QString kToolName = QStringLiteral("sbStitch");

// The newest undo entry, or null with an empty history. Sharing ownership matters to the network
// key: while the key holds the snapshot, no later snapshot can take its address and pass for it.
std::shared_ptr<const TUndoSnapshot> topSnapshot(const THWState& st)
{
    const auto& list = st.UndoHistory().UndoList();
    return list.empty() ? nullptr : list.back();
}

}  // namespace

TStitchCanvasTool::TStitchCanvasTool() = default;
TStitchCanvasTool::~TStitchCanvasTool() = default;

void TStitchCanvasTool::activate(TEditor& editor)
{
    endRun(editor);
}

void TStitchCanvasTool::deactivate(TEditor& editor)
{
    endRun(editor);
}

// Clearing the run alone would leave the old count and candidates in the editor, so the cleared
// run is published as well.
void TStitchCanvasTool::endRun(TEditor& editor)
{
    FRun.clear();
    publishRun(editor);
}

// Reads the editor's count rather than the run's, so a run ended by undo stops following the
// cursor even before the tool has synchronised.
bool TStitchCanvasTool::followsCursor(const TEditor& editor) const
{
    return editor.canvas().FStitchingCount > 0;
}

TStitchToolEnv TStitchCanvasTool::envOf(TEditor& editor, const TShiftState& shift) const
{
    return stitchToolEnvOf(editor, shift);
}

// The result points into the editor's state and canvas, including the last stitch ID, so it must
// not outlive them. Callers build one for each action, which keeps it in step with the controls.
TStitchToolEnv stitchToolEnvOf(TEditor& editor, const TShiftState& shift)
{
    TStitchToolEnv env;
    TCanvasState& cs = editor.canvas();
    THWState& st = editor.state();
    env.Maker.State = &st;
    env.Maker.Iron = editor.selectedPrickingIron();
    env.Maker.Inverted = cs.FIsInvertedStitchMode;
    env.Maker.Color = cs.Scheme.FColor_StitchingHole;
    env.Maker.Thickness = 1.0f;
    env.Maker.Dash = TStrokeDash::Dot;
    env.Maker.LastStitchID = &cs.FLastStitchID;
    env.NumOfBlades = editor.selectedNumOfBlades();
    env.ReduceOneBlade = editor.isChecked(QStringLiteral("chkReduceOneBlade"));
    env.FixedPitch = float(editor.lengthOf(QStringLiteral("nbFixedPitchLen1")));
    env.Shift = shift.shift();

    const THW_Options& o = editor.options();
    TPrickSettings& s = env.Settings;
    if (editor.isChecked(QStringLiteral("rbAutoPitchAdjust")))
        s.Mode = TPitchMode::Auto;
    else if (editor.isChecked(QStringLiteral("rbSetNumOfHoles")))
        s.Mode = TPitchMode::SetNumOfHoles;
    else
        s.Mode = TPitchMode::Fixed;
    s.FixedPitch = env.FixedPitch;
    // lround takes halves away from zero, so an entered 7.5 asks for 8 holes.
    s.NumOfHoles = int(std::lround(editor.valueOf(QStringLiteral("nbNumOfStitchingHoles"))));
    s.Precision = o.AutoPitchPrecision();
    s.Steps = o.AutoPitchSteps();
    s.StopGap = o.AutoPitchStopGap();
    s.ForceFitLastPrick = o.ForceFitLastPrick();

    // The view and active layer are captured as values, fixed at this moment; the document and
    // palette are captured as pointers, so shapesAt reads their contents when it is called and
    // needs both still alive.
    const TViewTransform view = cs.View;
    const TShapeList* doc = &st.PathList();
    const TLinePalette* palette = &editor.palette();
    const int active = st.FActiveLayer;
    env.shapesAt = [view, doc, palette, active](const TPointF& p) {
        THitTestEnv hit;
        hit.PathList = doc;
        hit.View = view;
        hit.FActiveLayer = active;
        hit.Pallets = palette;
        return getPathsAtPoint(hit, doc->shapes(), false, p, true, false, false);
    };
    return env;
}

// Only a zero count on the editor's side is taken over. This must run before FRun is read, or a
// click after an undo would continue the ended run.
void TStitchCanvasTool::syncFromEditor(TEditor& editor)
{
    // Undo, redo and choosing a tool end the run on the editor's side.
    if (editor.canvas().FStitchingCount == 0 && FRun.StitchingCount != 0)
        FRun.clear();
}

void TStitchCanvasTool::publishRun(TEditor& editor)
{
    editor.canvas().FStitchingCount = FRun.StitchingCount;
    // The candidates are snap points, so that the cursor lands exactly on one.
    TIntersections& offered = editor.state().StitchIntersections();
    // Emptied first, so candidates of the previous step can no longer attract the cursor.
    offered.clear();
    for (const TPointF& c : FRun.Candidates)
        offered.Add(std::make_unique<TIntersection>(c, nullptr, nullptr));
}

// The tool keeps ownership of the returned network; the pointer holds only until the next rebuild
// or reset.
const TVertexNetwork* TStitchCanvasTool::network(TEditor& editor, const TPointF& end)
{
    const THWState& st = editor.state();
    TNetKey key;
    key.Snapshot = topSnapshot(st);
    key.Shapes = st.PathList().Count();
    key.Intersections = st.Intersections().Count();
    key.Redo = st.UndoHistory().RedoCount();
    key.Origin = FRun.RealOrigin;
    key.End = end;
    key.State = &st;
    // An edit that leaves the shape and meeting point counts alike shows only through the top
    // snapshot or the redo count. The points are compared exactly: moving the end from (10, 0) to
    // (10, 0.1) builds a new network, while repainting with the same end reuses the old one.
    const bool same = FNet && key.Snapshot == FNetKey.Snapshot && key.Shapes == FNetKey.Shapes &&
                      key.Intersections == FNetKey.Intersections && key.Redo == FNetKey.Redo &&
                      key.Origin.exactlyEquals(FNetKey.Origin) && key.End.exactlyEquals(FNetKey.End) &&
                      key.State == FNetKey.State;
    if (same)
        return FNet.get();
    FNet = std::make_unique<TVertexNetwork>(editor.state().PathList().shapes(), &editor.state().Intersections());
    FNet->dpConnect(FRun.RealOrigin, end);
    FNetKey = key;
    ++FNetworkBuilds;
    return FNet.get();
}

bool TStitchCanvasTool::click(TEditor& editor, const TPointF& point, const TShiftState& shift)
{
    syncFromEditor(editor);
    TStitchToolEnv env = envOf(editor, shift);
    // Fetched before the click is handled, because the network starts from the origin the run has
    // now. With no hole placed yet there is nothing to route from.
    const TVertexNetwork* net = FRun.StitchingCount >= 1 ? network(editor, point) : nullptr;
    const TStitchClickResult r = stitchToolClick(FRun, env, point, net);
    // The network may hold shapes the click changed; the next use builds it anew.
    if (r.What == TStitchClick::Route || r.What == TStitchClick::Outline)
        FNet.reset();
    publishRun(editor);
    reportPricking(editor, r, env);
    // Only an outline hands over to the select tool; after a route this tool stays chosen.
    if (r.What == TStitchClick::Outline)
        editor.switchToSelectTool();
    editor.repaintDrawingArea();
    return true;
}

// No key state comes with the pixel, so the last one recorded by the canvas is used.
void TStitchCanvasTool::clickAtPixel(TEditor& editor, float x, float y)
{
    const TCanvasState& cs = editor.canvas();
    click(editor, cs.clickPoint(TPointF(x, y), false), cs.FLastShiftState);
}

void TStitchCanvasTool::reportPricking(TEditor& editor, const TStitchClickResult& r, const TStitchToolEnv& env)
{
    if (r.What != TStitchClick::Route && r.What != TStitchClick::Outline)
        return;
    // An endless result returns before the labels are written, so they keep their earlier text.
    if (r.Prick.Endless) {
        // One message for the command, however many trials ran away.
        TPrompts::messageDlg(editor.translate(QStringLiteral("endlessloop")), TMsgDlgType::Error, mbOK);
        return;
    }
    const TLengthFormatSettings& fmt = editor.options().LengthFormatSettings();
    const QString blanks = QStringLiteral("  ");
    editor.setText(QStringLiteral("lblNumOfStitches"),
                   editor.translate(QStringLiteral("#ofAutoPricks")) + QString::number(r.Prick.Count) + blanks);
    // The estimated pitch is shown only for a route in Fixed mode; an outline in Fixed mode takes
    // the other branch and shows the pitch of the result.
    if (r.What == TStitchClick::Route && env.Settings.Mode == TPitchMode::Fixed)
        editor.setText(QStringLiteral("lblLength"), editor.translate(QStringLiteral("EstimatedBestPitch")) +
                                                        formatLength(r.Prick.EstimatedPitch, fmt, true) + blanks);
    else
        editor.setText(QStringLiteral("lblLength"), editor.translate(QStringLiteral("AutoPitch")) +
                                                        formatLength(r.Prick.Pitch, fmt, true) + blanks);
    // Places left without a hole where the outline runs within half a pitch
    // of itself are told, with the reason.
    if (r.Prick.LeftOut > 0)
        TPrompts::messageDlg(translatedOr(editor, "HolesLeftOutNarrow",
                                          "%1 holes were left out where the outline runs closer than half a pitch "
                                          "to itself (a sharp point): they would overlap holes of the same row. The "
                                          "row still goes round as one loop.")
                                 .arg(r.Prick.LeftOut),
                             TMsgDlgType::Information, mbOK);
}

// Recomputes the candidates with the current settings, without placing a hole. The leading ::
// reaches the free function of the same name, which this method would otherwise hide.
void TStitchCanvasTool::updateNextHoleCandidates(TEditor& editor)
{
    syncFromEditor(editor);
    if (FRun.StitchingCount < 1)
        return;
    const TStitchToolEnv env = envOf(editor, editor.canvas().FLastShiftState);
    ::updateNextHoleCandidates(FRun, env);
    publishRun(editor);
    editor.repaintDrawingArea();
}

void TStitchCanvasTool::paintRunPreview(TCanvas& canvas, TEditor& editor)
{
    syncFromEditor(editor);
    if (FRun.StitchingCount < 1)
        return;
    const TCanvasState& cs = editor.canvas();
    const TStitchToolEnv env = envOf(editor, cs.FLastShiftState);
    // Without a sticky point there is no definite end to route to, so the preview gets no network.
    // Repaints over an unchanged sticky point cost no rebuild.
    const TVertexNetwork* net = cs.FStickyExists ? network(editor, cs.FStickyPoint) : nullptr;
    const TPointF cursor = cs.clickPoint(cs.FLastMousePos, false);
    paintStitchPreview(canvas, cs.View, FRun, env, cursor, net, cs.FStickyExists, cs.FStickyPoint,
                       strokeDefsFor(cs.FIsBlackBackgroundMode));
}

void registerStitchTool()
{
    // Each call of the factory makes a separate tool, with its own run and network cache.
    registerCanvasTool(kToolName, [] { return std::make_unique<TStitchCanvasTool>(); });
}
