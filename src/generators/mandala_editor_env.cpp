/*
 * Gathers what the mandala routines need from one editor. The document, clicked points and snap
 * points go in by address and stay live, while modes, pallet index, section count, rotation and
 * centre are copied at the call. The callbacks hold the editor by reference, so the result must
 * not outlive it.
 */
#include "generators/mandala_editor_env.h"

#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "model/hw_state.h"

#include <QString>

TMandalaEnv mandalaEnvOf(TEditor& editor)
{
    TMandalaEnv env;
    TCanvasState& cs = editor.canvas();
    TDrawToolEnv& t = env.Tools;
    t.State = &editor.state();
    t.Clicked_Points = &cs.Clicked_Points;
    t.FSnapPoints = &cs.FSnapPoints;
    t.PalletIndex = editor.getSelectedPalletIndex();
    t.FIsMandalaMode = cs.FIsMandalaMode;
    t.FSkipMandalaIntersections = cs.FSkipMandalaIntersections;
    t.showPathInfo = [&editor](THW_Path* p) { editor.showPathInfo(p); };
    t.pushUndoSnapshot = [&editor] { editor.pushUndoSnapshot(); };
    t.repaint = [&editor] { editor.repaintDrawingArea(); };
    env.NumSectionsValue = editor.valueOf(QStringLiteral("nbMandala_NumSections"));
    env.Rotation = editor.valueOf(QStringLiteral("nbMandala_Rotation"));
    env.FLastMandalaCenter = cs.FLastMandalaCenter;
    return env;
}
