/*
 * Moves the selected shapes by an offset and keeps the meeting points, mandala copies and group
 * boundaries in step, and holds the fixed table of action shortcuts. moveSelectionBy does the work
 * on the document; nudgeSelection supplies the canvas's mandala settings and adds the undo
 * snapshot and the repaint. Whether the meeting points can be shifted or must be found again is
 * decided before the first shape moves, because in the second case the old ones are removed first.
 */
#include "canvas/keyboard.h"

#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/groups.h"
#include "model/move_shape.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <functional>
#include <utility>
#include <vector>

// ---- nudging ------------------------------------------------------------------------------

std::vector<THW_Path*> moveSelectionBy(THWState& st, const TPointF& d, const TMoveShapeOptions& options,
                                       const std::function<void(THW_Path*)>& updateMandalaCopies)
{
    int count = 0;
    const std::vector<THW_Path*> paths = getSelectedPaths(st.PathList().shapes(), false, false, count);
    if (paths.empty())
        return paths;
    // A mandala item's copies are made anew around the centre: those shapes
    // change otherwise than by the offset. A shape of a kind this version
    // does not know stays where it is.
    bool translatedOnly = true;
    // One shape that does not simply shift sends the whole selection the other way. Without
    // updateMandalaCopies a mandala item counts as translated, as its copies are not remade here.
    for (const THW_Path* p : paths)
        translatedOnly = translatedOnly && !(p->MandalaID() > 0 && updateMandalaCopies) &&
                         !isKind(p, THW_ShapeKind::Unknown);
    // The old points go before the pass after the loop adds new ones, which would otherwise join
    // stale entries. For a pure translation they must stay, because that pass works from them and
    // d.
    if (!translatedOnly)
        st.Intersections().removeOf(std::vector<const THW_Path*>(paths.begin(), paths.end()));
    for (THW_Path* p : paths) {
        moveShapeBy(*p, d, options);
        // The callback runs after the shape has moved, so the copies follow its new position. The
        // test for an unset callback is needed, as calling an empty std::function throws.
        if (p->MandalaID() > 0 && updateMandalaCopies)
            updateMandalaCopies(p);
    }
    // Meeting points of all the moved shapes in one pass; those among the
    // moved shapes move with them.
    if (translatedOnly)
        addIntersectionsAfterTranslation(st.PathList(), st.Intersections(), paths, d);
    else
        addPathIntersectionsOfMany(st.PathList(), st.PathList().shapes(), st.Intersections(), paths);
    // This comes after the move, so a boundary computed again later sees the new positions.
    invalidateGroupBoundariesOf(st, paths);
    return paths;
}

int nudgeSelection(TEditor& editor, float dx, float dy)
{
    TCanvasState& c = editor.canvas();
    TMoveShapeOptions o;
    o.MandalaMode = c.FIsMandalaMode;
    // The options hold the address of the canvas's own centre, not a copy of it.
    o.LastMandalaCenter = &c.FLastMandalaCenter;
    const std::vector<THW_Path*> moved =
        moveSelectionBy(editor.state(), TPointF(dx, dy), o, editor.services().updateMandalaCopies);
    // Nothing selected: no step is recorded and the document stays untouched.
    if (moved.empty())
        return 0;
    // The snapshot is taken after the move, so it records the shapes in their new place.
    editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
    return static_cast<int>(moved.size());
}

// ---- shortcuts ----------------------------------------------------------------------------

const std::vector<std::pair<const char*, const char*>>& actionShortcutTable()
{
    // Built at the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
    static const std::vector<std::pair<const char*, const char*>> table = {
        {"actSelectAll", "Ctrl+A"}, {"actBackToSelectMode", "Ctrl+B"}, {"actCopyToClipboard", "Ctrl+C"},
        {"actDeselectAll", "Ctrl+D"}, {"actReversePath", "Ctrl+F"}, {"actCreateGroup", "Ctrl+G"},
        {"actChangeStitchingHoleShape", "Ctrl+H"}, {"actFlipHorizontally", "Ctrl+I"},
        {"actFlipVertically", "Ctrl+J"}, {"actLineSymmetry", "Ctrl+L"}, {"actNewProject", "Ctrl+N"},
        {"actLoadProject", "Ctrl+O"}, {"actPrint", "Ctrl+P"}, {"actResetView", "Ctrl+R"},
        {"actSaveProject", "Ctrl+S"}, {"actUngroup", "Ctrl+U"}, {"actPasteFromClipboard", "Ctrl+V"},
        {"actCutToClipboard", "Ctrl+X"}, {"actMirrorMandalaItem", "Ctrl+Y"}, {"actUndo", "Ctrl+Z"},
        {"actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del"},
        {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"}, {"actSaveProjectAs", "Ctrl+Shift+S"},
        {"actRedo", "Ctrl+Shift+Z"},
        {"actLayer_ShowAllLayers", "Ctrl+Alt+A"}, {"actAlignBottom", "Ctrl+Alt+B"},
        {"actLayer_ChangeName", "Ctrl+Alt+C"}, {"actLayer_DeleteLayer", "Ctrl+Alt+D"},
        {"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E"}, {"actLayer_FlattenAllLayers", "Ctrl+Alt+F"},
        {"actAlignMiddleH", "Ctrl+Alt+H"}, {"actLayer_IgnoreLayer", "Ctrl+Alt+I"},
        {"actLayer_MoveDown", "Ctrl+Alt+J"}, {"actAlignLeft", "Ctrl+Alt+L"},
        {"actLayer_MergeIntoBelow", "Ctrl+Alt+M"}, {"actLayer_AddNewLayer", "Ctrl+Alt+N"},
        {"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q"}, {"actAlignRight", "Ctrl+Alt+R"},
        {"actAlignTop", "Ctrl+Alt+T"}, {"actLayer_MoveUp", "Ctrl+Alt+U"}, {"actAlignMiddleV", "Ctrl+Alt+V"},
        {"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y"},
        {"actShowHideDimensionLines", "F5"}, {"actShowHideStitchingSimulator", "F6"},
        {"actShowHidePrintAreas", "F7"}, {"actSeparateTemplateIntoShapes", "F8"}, {"actConvertToPath", "F9"},
        {"actConvertACopyToPath", "F10"}, {"actClose", "Alt+F4"},
    };
    return table;
}
