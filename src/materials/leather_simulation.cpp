/*
 * Turns closed loops of drawn shapes into fillable outlines that carry a leather's GUID, and
 * changes or turns the leather on shapes that are already there. Both entry points that start from
 * the selection find the loop around each shape and pass it to one merge routine, which builds the
 * outline and places it in the document. They keep a list of shapes already used so that one loop
 * gives one outline. The merge leaves repainting and the undo snapshot to its caller, so a run
 * over several loops ends in a single undo step.
 */
#include "materials/leather_simulation.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/selection.h"
#include "canvas/path_convert.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool isChainKind(const THW_Path* p)
{
    return isKind(p, THW_ShapeKind::Line) || isKind(p, THW_ShapeKind::Bezier) || isKind(p, THW_ShapeKind::Arc) || isKind(p, THW_ShapeKind::Ellipse);
}

bool isCircle(const THW_Path* p)
{
    // Width and height may differ by up to 0.01, so float rounding does not turn a circle into an
    // ellipse.
    return isKind(p, THW_ShapeKind::Ellipse) && std::fabs(p->Width() - p->Height()) <= 0.01f;
}

bool contains(const std::vector<THW_Path*>& list, const THW_Path* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

std::vector<THW_Path*> selectedShapes(TEditor& editor)
{
    int count = 0;
    return getSelectedPaths(editor.state().PathList().shapes(), true, true, count);
}

// The closed loop of a shape; a circle is a loop of its own.
std::vector<THW_Path*> loopOf(TEditor& editor, THW_Path* shape)
{
    // An empty result is how callers recognise an open shape.
    std::vector<THW_Path*> loop = getClosedLoopOf(editor.state().PathList().shapes(), shape, &editor.state().PathList());
    if (isCircle(shape) && !contains(loop, shape))
        loop.push_back(shape);
    return loop;
}

} // namespace

// Callers test added for zero to detect that nothing was built. In mandala mode added counts the
// items created and shape is not set, so use shape only after checking it.
TLeatherMerge mergeShapesForLeatherSim(TEditor& editor, std::vector<THW_Path*> shapes, bool keepOriginals,
                                       const TGUID& leather)
{
    TLeatherMerge r;
    if (shapes.empty())
        return r;
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    std::unique_ptr<THW_Path> outline =
        convertShapesToPath(st, editor.getSelectedPalletIndex(), doc.shapes(), shapes, false, true);
    if (!outline)
        return r;
    if (!keepOriginals)
        removeJoinedShapes(st, shapes);
    outline->resetBoundary();
    outline->getBoundary(true);
    outline->setCatalogGUID(leather);
    outline->setCatalogRotation(0.0f);
    if (editor.canvas().FIsMandalaMode) {
        // The outline becomes a mandala item: a copy in every sector instead.
        TMandalaEnv env = mandalaEnvOf(editor);
        r.added = int(addMandalaPaths(env, *outline, false, false).size());
        return r;
    }
    outline->setSelected(true);
    // Taken before the move below, which leaves outline null; the document's list owns the shape
    // from then on.
    THW_Path* placed = outline.get();
    doc.add(std::move(outline), st.FActiveLayer);
    st.addPathIntersections(doc.shapes(), st.Intersections(), placed);
    r.shape = placed;
    r.added = 1;
    return r;
}

TLeatherAssign assignLeatherToSelection(TEditor& editor, const TGUID& leather)
{
    TLeatherAssign r;
    const std::vector<THW_Path*> sel = selectedShapes(editor);
    for (THW_Path* p : sel) {
        // A shape that already has this leather is skipped, so choosing the same one again resets
        // neither its rotation nor its scale.
        if (!isKind(p, THW_ShapeKind::Other) || !p->fillPath() || p->CatalogGUID() == leather)
            continue;
        p->setCatalogGUID(leather);
        p->setCatalogRotation(0.0f);
        p->setCatalogScale(TPointF(1.0f, 1.0f));
        ++r.changed;
    }
    // New outlines are built only when no existing fill took the leather; a mixed selection
    // therefore just recolours its fills.
    if (r.changed == 0) {
        std::vector<THW_Path*> handled;
        for (THW_Path* p : sel) {
            if (!isChainKind(p) || contains(handled, p))
                continue;
            const std::vector<THW_Path*> loop = loopOf(editor, p);
            if (loop.empty()) {
                r.notClosed = true;
                continue;
            }
            // The originals must stay, because sel and handled still point to them.
            const TLeatherMerge m = mergeShapesForLeatherSim(editor, loop, true, leather);
            if (m.added == 0)
                continue;
            r.merged += m.added;
            for (THW_Path* s : loop) {
                // With four selected lines forming a square, the first builds the outline and the
                // other three are then skipped.
                handled.push_back(s);
                s->setSelected(false);
            }
        }
        // One successful merge suppresses the message about open shapes.
        if (r.merged > 0)
            r.notClosed = false;
        if (r.notClosed)
            TPrompts::messageDlg(editor.translate(QStringLiteral("ShapesNotClosed")), TMsgDlgType::Error, mbOK);
    }
    if (r.changed > 0 || r.merged > 0) {
        editor.refreshSelectionInfo();
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
    }
    return r;
}

int rotateSelectedLeatherPictures(TEditor& editor)
{
    int turned = 0;
    for (THW_Path* p : editor.state().PathList().shapes()) {
        if (!p->Selected() || p->CatalogGUID().isNull())
            continue;
        float r = p->CatalogRotation() + 90.0f;
        // Keeps a full turn at zero: 270 + 90 gives 360, stored as 0.
        if (r >= 360.0f)
            r -= 360.0f;
        p->setCatalogRotation(r);
        ++turned;
    }
    if (turned > 0) {
        editor.repaintDrawingArea();
        editor.pushUndoSnapshot();
    }
    return turned;
}

int simulateSelectionWithLeather(TEditor& editor, const TGUID& leather)
{
    int added = 0;
    std::vector<THW_Path*> handled;
    for (THW_Path* p : selectedShapes(editor)) {
        // Deselects even shapes that are skipped below, which is why the selection info is
        // refreshed even when nothing was added.
        p->setSelected(false);
        if (isKind(p, THW_ShapeKind::Other) || contains(handled, p))
            continue;
        const std::vector<THW_Path*> loop = loopOf(editor, p);
        if (loop.empty())
            continue;
        const TLeatherMerge m = mergeShapesForLeatherSim(editor, loop, true, leather);
        if (m.added == 0)
            continue;
        added += m.added;
        for (THW_Path* s : loop) {
            handled.push_back(s);
            s->setSelected(false);
        }
    }
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    if (added > 0)
        editor.pushUndoSnapshot();
    return added;
}
