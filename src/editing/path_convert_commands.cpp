/*
 * Turns selected shapes into other kinds of shapes and keeps the editor in step with the result.
 * Each command hands the geometry to a model routine that reports whether anything came of it;
 * only then are the selection facts refreshed, the canvas repainted and one undo snapshot pushed,
 * in that order. F9 and F10 share one routine and differ in whether the originals stay. In mandala
 * mode new outlines and separated parts are also given their sector copies before that snapshot.
 */
#include "editing/path_convert_commands.h"

#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/delete_shapes.h"
#include "canvas/path_convert.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/mandala_geometry.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The time between two runs of one key below which the second is a repeat.
constexpr qint64 kKeyRepeatMs = 400;

void runConversion(TEditor& editor, bool keepOriginals)
{
    THWState& st = editor.state();
    // Null means nothing was joined; returning then leaves no empty undo step.
    THW_Path* joined = convertSelectionToPath(st, editor.getSelectedPalletIndex(), keepOriginals);
    if (!joined)
        return;
    if (editor.canvas().FIsMandalaMode) {
        // The outline becomes a mandala item: a copy in every sector instead.
        std::unique_ptr<THW_Path> outline = joined->createCopy();
        // The copy is taken first because joined must not be used once it is removed. Without the
        // removal the plain outline would stay beside the mandala item made from it.
        removeShapesWhere(st, [joined](const THW_Path* p) { return p == joined; }, {});
        TMandalaEnv env = mandalaEnvOf(editor);
        addMandalaPaths(env, *outline, false, false);
    }
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

}  // namespace

void actConvertToPathExecute(TEditor& editor)
{
    // Checked before any change: the new outline is left selected, so a held key would convert it
    // again.
    if (editor.isDebounced(QStringLiteral("F9"), kKeyRepeatMs))
        return;
    // Originals stay while Shift is held.
    runConversion(editor, editor.canvas().FLastShiftState.shift());
}

void actConvertACopyToPathExecute(TEditor& editor)
{
    if (editor.isDebounced(QStringLiteral("F10"), kKeyRepeatMs))
        return;
    // The shift state is left as it was: the next F9 removes its originals.
    runConversion(editor, true);
}

void actSeparateTemplateIntoShapesExecute(TEditor& editor)
{
    if (editor.isDebounced(QStringLiteral("F8"), kKeyRepeatMs))
        return;
    THWState& st = editor.state();
    std::function<void(THW_Path*)> placed;
    TMandalaEnv env;
    if (editor.canvas().FIsMandalaMode) {
        env = mandalaEnvOf(editor);
        // The callback holds env and st by reference, so it may run only while this function does.
        // Outside mandala mode it stays empty.
        placed = [&env, &st](THW_Path* part) {
            // Each part becomes an item of its own, copied into every sector.
            const int n = currentMandalaSections(env);
            part->setMandalaID(st.getNewID());
            part->setMandalaCenter(env.FLastMandalaCenter);
            part->setMandalaRotation(float(env.Rotation));
            part->setNumMandalaSections(n);
            // The section is found with the same count, rotation and centre as were just stored on
            // the part. The copies come last, when the part carries all its mandala values.
            part->setMandalaSectionID(findMandalaSection(n, env.Rotation, env.FLastMandalaCenter, part->StartPt()));
            updateMandalaCopies(env, part, false);
        };
    }
    if (separateSelectedTemplates(st, editor.getSelectedPalletIndex(), placed) == 0)
        return;
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void actConvertArcToBezierExecute(TEditor& editor)
{
    THWState& st = editor.state();
    // The arcs are gathered first, because converting changes the document and its shape list must
    // not change while it is walked.
    std::vector<THW_Path*> arcs;
    for (THW_Path* s : st.PathList().shapes())
        if (s->Selected() && s->kind() == THW_ShapeKind::Arc)
            arcs.push_back(s);
    int converted = 0;
    // Counts arcs, not curves: an arc that becomes three curves adds 1.
    for (THW_Path* arc : arcs)
        converted += convertArcToBeziers(st, arc) > 0 ? 1 : 0;
    if (converted == 0)
        return;
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void registerPathConvertCommands()
{
    registerCommand(QStringLiteral("actConvertToPath"), actConvertToPathExecute);
    registerCommand(QStringLiteral("actConvertACopyToPath"), actConvertACopyToPathExecute);
    registerCommand(QStringLiteral("actSeparateTemplateIntoShapes"), actSeparateTemplateIntoShapesExecute);
    registerCommand(QStringLiteral("actConvertArcToBezier"), actConvertArcToBezierExecute);
}
