/*
 * Bundles what the mandala routines and the hit test need from an editor: pointers and callbacks
 * that reach into the live editor, next to numbers read from its boxes at the moment of the call.
 * The editor must outlive both environments, and a box changed later does not show in one already
 * filled.
 */
#include "canvas/editor_envs.h"

#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "model/line_palette.h"
#include "model/hw_state.h"

namespace {

// A box the editor does not have reads as 0: the default stands in.
double boxOr(const TEditor& editor, const char* name, double fallback)
{
    const double v = editor.valueOf(QString::fromLatin1(name));
    // A box that does hold 0 gets the fallback as well, so the section count handed on is never 0.
    return v != 0.0 ? v : fallback;
}

} // namespace

TMandalaEnv mandalaEnvOf(TEditor& editor)
{
    TMandalaEnv env;
    TCanvasState& c = editor.canvas();
    env.Tools.State = &editor.state();
    env.Tools.Clicked_Points = &c.Clicked_Points;
    env.Tools.FSnapPoints = &c.FSnapPoints;
    env.Tools.PalletIndex = editor.getSelectedPalletIndex();
    env.Tools.FIsMandalaMode = c.FIsMandalaMode;
    env.Tools.FSkipMandalaIntersections = c.FSkipMandalaIntersections;
    env.Tools.showPathInfo = [&editor](THW_Path* p) { editor.showPathInfo(p); };
    env.Tools.pushUndoSnapshot = [&editor] { editor.pushUndoSnapshot(); };
    env.Tools.repaint = [&editor] { editor.repaintDrawingArea(); };
    env.NumSectionsValue = boxOr(editor, "nbMandala_NumSections", 6.0);
    // No fallback is needed here, since 0 is already a valid rotation.
    env.Rotation = editor.valueOf(QStringLiteral("nbMandala_Rotation"));
    env.FLastMandalaCenter = c.FLastMandalaCenter;
    return env;
}

THitTestEnv hitTestEnvOf(TEditor& editor)
{
    THitTestEnv env;
    env.PathList = &editor.state().PathList();
    env.View = editor.canvas().View;
    env.FActiveLayer = editor.state().FActiveLayer;
    env.Pallets = &editor.palette();
    return env;
}
