/*
 * Carries out the layer commands: it changes which layer shapes lie on, the order, visibility and
 * independence of the layers, and which one is active. A typical command finds the active layer's
 * place in the list, returns early when the step is impossible, changes the document, and then
 * refreshes the list, repaints or records an undo step as needed. Index 0 is the top of the list
 * and "below" means the next index. Layer ids and list indexes are both plain ints and must not be
 * mixed. Code that moves shapes to another layer must also renew their meeting points.
 */
#include "editing/layers.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/hit_test.h"
#include "canvas/selection.h"
#include "canvas/delete_shapes.h"
#include "canvas/editor_envs.h"
#include "editing/shape_commands.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/layer_order.h"
#include "model/shape_list.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

std::vector<THW_Path*> selectedOnePerSet(TEditor& editor)
{
    // The signature demands the count, but callers here need only the vector. The flags are false,
    // whereas the opacity and thickness steps pass true to leave out dots and holes.
    int count = 0;
    return getSelectedPaths(editor.state().PathList().shapes(), false, false, count);
}

// The shapes' meeting points taken away and made anew in one pass: the same
// points in the same order as renewing them one shape after the other.
void renewMeetingPoints(THWState& st, const std::vector<THW_Path*>& shapes)
{
    // During a drag the old points are only removed and no new ones are computed. An unset hook
    // counts as no drag.
    if (st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()) {
        for (THW_Path* s : shapes)
            THWState::removeIntersectionsOf(st.Intersections(), s);
        return;
    }
    renewIntersectionsOf(st.PathList(), st.Intersections(), shapes);
}

// Every shape of `from` (all other layers when from < 0) goes to `to`.
void moveShapesOfLayer(THWState& st, int from, int to)
{
    std::vector<THW_Path*> taken;
    for (THW_Path* s : st.PathList().shapes()) {
        // With from = -1 and to = 4, a shape on layer 7 is taken and one already on 4 is skipped,
        // so its meeting points are not redone for nothing.
        const bool take = from < 0 ? s->LayerID() != to : s->LayerID() == from;
        if (!take)
            continue;
        s->setLayerID(to);
        taken.push_back(s);
    }
    // Waits until the loop is done, so the points are computed with every shape on its final
    // layer.
    renewMeetingPoints(st, taken);
}

// The layer below the active one, -1 when the active one is the last.
int layerBelowActive(const THWState& st)
{
    const std::vector<int>& layers = st.PathList().Layers();
    const int k = activeLayerIndex(st);
    // For layers {5, 2, 9} with 2 active, k is 1 and the result is 9. With 9 active there is no
    // next index, and with an active id that is not in the list k is -1; both give -1.
    return (k >= 0 && k + 1 < int(layers.size())) ? layers[size_t(k + 1)] : -1;
}

} // namespace

int countPathsOnLayer(const TShapeList& doc, int layer)
{
    int n = 0;
    for (const THW_Path* s : doc.shapes())
        n += s->LayerID() == layer ? 1 : 0;
    return n;
}

int activeLayerIndex(const THWState& state)
{
    const std::vector<int>& layers = state.PathList().Layers();
    const auto it = std::find(layers.begin(), layers.end(), state.FActiveLayer);
    return it == layers.end() ? -1 : int(it - layers.begin());
}

int settleActiveLayer(THWState& state)
{
    TShapeList& doc = state.PathList();
    // An existing layer stays active even when it is hidden; visibility counts only in the choice
    // of a replacement.
    if (doc.isLayer(state.FActiveLayer))
        return state.FActiveLayer;
    for (int id : doc.Layers())
        if (doc.layerVisible(id)) {
            state.FActiveLayer = id;
            return id;
        }
    // Reached when no layer is visible. An empty document gets a layer first, because front()
    // needs at least one element.
    if (doc.Layers().empty())
        doc.addLayer(-1, QString(), true);
    state.FActiveLayer = doc.Layers().front();
    return state.FActiveLayer;
}

QString layerRowText(const TShapeList& doc, int layer)
{
    const QString name = doc.LayerName(layer);
    return doc.IsIndependentLayer(layer) ? QStringLiteral("** ") + name + QStringLiteral(" **") : name;
}

void activateLayer(TEditor& editor, int layer)
{
    // The id is stored unchecked, so callers must pass an existing layer. It is set before the
    // refresh because the list is rebuilt from the state. No undo step is recorded here.
    editor.state().FActiveLayer = layer;
    editor.deselectAll();
    editor.refreshLayerList();
    editor.repaintDrawingArea();
}

void moveSelectionToLayer(TEditor& editor, int layer)
{
    THWState& st = editor.state();
    const std::vector<THW_Path*> sel = selectedOnePerSet(editor);
    TMandalaEnv mandala = mandalaEnvOf(editor);
    for (THW_Path* s : sel) {
        s->setLayerID(layer);
        // The copies in the other sections take the layer too.
        if (s->MandalaID() > 0)
            updateMandalaCopies(mandala, s, false);
    }
    // Renewed once after the loop, when all the selected shapes have their new layer, and before
    // the snapshot, so that the recorded step holds the new points.
    renewMeetingPoints(st, sel);
    editor.pushUndoSnapshot();
}

void duplicateSelectionToIndependentLayer(TEditor& editor, int layer)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    if (!doc.isLayer(layer))
        return;
    doc.setIsIndependentLayer(layer, true);
    TMandalaEnv mandala = mandalaEnvOf(editor);
    // Maps each old group id to one new id, so copies stay grouped among themselves without
    // joining the originals. Originals in groups 3, 3 and 8 need two new ids: the first two copies
    // share one and the third gets the other.
    QHash<int, int> groups;
    // The selection is a vector of its own, so adding copies to the document inside the loop does
    // not disturb the iteration.
    for (THW_Path* s : selectedOnePerSet(editor)) {
        std::unique_ptr<THW_Path> copy = s->createCopy();
        copy->updateId(st.getNewID());
        if (copy->GroupID() > 0) {
            auto it = groups.find(copy->GroupID());
            if (it == groups.end())
                it = groups.insert(copy->GroupID(), st.getNewID());
            copy->setGroupID(*it);
        } else {
            copy->setGroupID(0);
        }
        const bool item = copy->MandalaID() > 0;
        // With a new set id the copy starts a mandala set of its own and does not count as a
        // member of the original's.
        if (item)
            copy->setMandalaID(st.getNewID());
        // Saved before the move below, which leaves the unique_ptr empty; the mandala update still
        // needs the shape.
        THW_Path* raw = copy.get();
        doc.add(std::move(copy), layer);
        // A mandala item's copies are made anew around the copied member.
        if (item)
            updateMandalaCopies(mandala, raw, true);
    }
    editor.refreshLayerList();
    // Rebuilds every meeting point (the layer is independent now), repaints
    // and records the command's step.
    st.recalcIntersections();
}

THW_Path* findShapeOfOtherLayerAt(TEditor& editor, float x, float y)
{
    // Only shapes of shown layers are hit: with no layer shown but the active
    // one, no shape of another layer can be under the point, and the search
    // (which would bring the document's index up to date first) is spared.
    const TShapeList& doc = editor.state().PathList();
    const int active = editor.state().FActiveLayer;
    if (std::none_of(doc.Layers().begin(), doc.Layers().end(),
                     [&](int id) { return id != active && doc.layerVisible(id); }))
        return nullptr;
    const THitTestEnv env = hitTestEnvOf(editor);
    const std::vector<THW_Path*>& shapes = editor.state().PathList().shapes();
    std::vector<THW_Path*> hits = getPathsAtScreenPoint(env, shapes, false, x, y, false, false, true);
    // The wider test runs only when the strict one found nothing at all. A strict hit on the
    // active layer alone therefore ends in null, without a wider search.
    if (hits.empty())
        hits = getPathsAtScreenPoint(env, shapes, false, x, y, true, true, true);
    for (THW_Path* h : hits)
        if (h->LayerID() != editor.state().FActiveLayer)
            return h;
    return nullptr;
}

// ---- the commands ---------------------------------------------------------------------------

void actLayer_AddNewLayerExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    const int k = activeLayerIndex(st);
    // The new layer lands at the end of the list, so the move takes it from size - 1. With four
    // layers and the active one at index 1, it starts at 4 and moves to 2; with the active one at
    // index 3 it is already in place.
    const int id = doc.addLayer(-1, QString(), true);
    // Directly below the active layer; the active layer stays.
    if (k >= 0 && k + 1 < int(doc.Layers().size()) - 1)
        moveLayer(doc, int(doc.Layers().size()) - 1, k + 1);
    (void)id;
    editor.refreshLayerList();
    editor.pushUndoSnapshot();
}

void actLayer_DeleteLayerExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    // Kept for later: once the layer is deleted its id can no longer be looked up, and this index
    // picks the successor. The size test below makes sure that one layer remains.
    const int i = activeLayerIndex(st);
    if (doc.Layers().size() < 2 || i < 0)
        return;
    // An empty layer is deleted without a question, since no shapes are lost.
    const int layer = st.FActiveLayer;
    // Only Yes deletes shapes: Esc or closing the question keeps them.
    if (countPathsOnLayer(doc, layer) > 0 &&
        TPrompts::messageDlg(editor.translate(QStringLiteral("confirmDeleteLayer")), TMsgDlgType::Confirmation,
                             mbYes | mbNo) != mrYes)
        return;
    // The shapes go before their layer does, so none is left with the id of a deleted layer.
    removeShapesWhere(st, [layer](const THW_Path* p) { return p->LayerID() == layer; }, deleteEnvOf(editor));
    doc.deleteLayer(layer);
    const std::vector<int>& layers = doc.Layers();
    // The layer that slid into the freed index becomes active, or the new last one if the end was
    // deleted. From {5, 2, 9}, deleting 2 activates 9 and deleting 9 activates 2.
    st.FActiveLayer = i < int(layers.size()) ? layers[size_t(i)] : layers[size_t(i - 1)];
    editor.deselectAll();
    editor.refreshLayerList();
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void actLayer_ChangeNameExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    if (doc.isLayer(st.FActiveLayer)) {
        // The prompt starts from the current name. An empty answer is ignored and the old name
        // stays.
        QString name = doc.LayerName(st.FActiveLayer);
        if (TPrompts::inputQuery(editor.translate(QStringLiteral("CaptionLayerChangeName")),
                                 editor.translate(QStringLiteral("QLayerChangeName")), name) &&
            !name.isEmpty())
            doc.setLayerName(st.FActiveLayer, name);
    }
    // A cancelled rename still records its step, as a confirmed one does.
    editor.refreshLayerList();
    editor.pushUndoSnapshot();
}

namespace {

void moveActiveLayerBy(TEditor& editor, int step)
{
    THWState& st = editor.state();
    const int i = activeLayerIndex(st);
    const int n = int(st.PathList().Layers().size());
    // The first layer cannot go up nor the last one down; such a call returns without an undo
    // step.
    if (i < 0 || i + step < 0 || i + step >= n)
        return;
    // Only the order changes. The active layer is stored as an id, so it stays the same layer at
    // its new index.
    moveLayer(st.PathList(), i, i + step);
    editor.refreshLayerList();
    editor.pushUndoSnapshot();
}

} // namespace

void actLayer_MoveUpExecute(TEditor& editor)
{
    moveActiveLayerBy(editor, -1);
}

void actLayer_MoveDownExecute(TEditor& editor)
{
    moveActiveLayerBy(editor, 1);
}

void actLayer_ToggleIndependentLayerExecute(TEditor& editor)
{
    THWState& st = editor.state();
    if (activeLayerIndex(st) < 0)
        return;
    TShapeList& doc = st.PathList();
    doc.setIsIndependentLayer(st.FActiveLayer, !doc.IsIndependentLayer(st.FActiveLayer));
    editor.refreshLayerList();
    // The rebuild of the meeting points records a step of its own, then the
    // command records its step: two steps of the same state.
    st.recalcIntersections();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void actLayer_HideOtherLayersExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    // Also shows the active layer if it was hidden. Neither this command nor the one that shows
    // all layers pushes an undo snapshot.
    for (int id : doc.Layers())
        doc.setLayerVisible(id, id == st.FActiveLayer);
    editor.refreshLayerList();
    editor.repaintDrawingArea();
}

void actLayer_ShowAllLayersExecute(TEditor& editor)
{
    TShapeList& doc = editor.state().PathList();
    for (int id : doc.Layers())
        doc.setLayerVisible(id, true);
    editor.refreshLayerList();
    editor.repaintDrawingArea();
}

void actLayer_IgnoreLayerExecute(TEditor& editor)
{
    // A flag of the canvas and not of the document, so no snapshot is pushed.
    editor.canvas().FIgnoreLayer = !editor.canvas().FIgnoreLayer;
    editor.repaintDrawingArea();
}

void actLayer_HighlightShapesOnCurrentLayerExecute(TEditor& editor)
{
    // The check box itself holds the setting; there is no second flag to keep in step with it.
    const QString box = QStringLiteral("chkHighlightActiveLayer");
    editor.setChecked(box, !editor.isChecked(box));
    editor.repaintDrawingArea();
}

void actLayer_MergeIntoBelowExecute(TEditor& editor)
{
    THWState& st = editor.state();
    const int below = layerBelowActive(st);
    if (below < 0)
        return;
    // The shapes of the lower layer come up into the active one, not the other way round. The
    // active id thus survives and FActiveLayer needs no change. The emptied layer is deleted only
    // afterwards.
    moveShapesOfLayer(st, below, st.FActiveLayer);
    st.PathList().deleteLayer(below);
    editor.refreshLayerList();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void actLayer_FlattenAllLayersExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    if (doc.Layers().empty())
        return;
    // Copied as a value, because the list shrinks below. The layers are deleted from the back, so
    // this one is the last left.
    const int first = doc.Layers().front();
    moveShapesOfLayer(st, -1, first);
    while (doc.Layers().size() > 1)
        doc.deleteLayer(doc.Layers().back());
    st.FActiveLayer = first;
    editor.refreshLayerList();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void actLayer_ActivateLayerOfSelectedShapeExecute(TEditor& editor)
{
    // Goes by the last mouse position and not by the selection, whatever the command's name
    // suggests.
    const TPointF at = editor.canvas().FLastMousePos;
    if (THW_Path* p = findShapeOfOtherLayerAt(editor, at.x, at.y))
        activateLayer(editor, p->LayerID());
}

void actLayer_MoveSelectedShapesToTheLayerBelowExecute(TEditor& editor)
{
    const int below = layerBelowActive(editor.state());
    if (below < 0)
        return;
    // Must come before activateLayer, which clears the selection. The undo step is pushed in here,
    // while the old layer is still active.
    moveSelectionToLayer(editor, below);
    activateLayer(editor, below);
}

void actLayer_DuplicateSelectedShapesOnBelowLayerExecute(TEditor& editor)
{
    const int below = layerBelowActive(editor.state());
    if (below < 0)
        return;
    // The same order as for moving: the copies are made from the selection before activateLayer
    // clears it.
    duplicateSelectionToIndependentLayer(editor, below);
    activateLayer(editor, below);
}

void actLayer_MoveToAnotherLayerExecute(TEditor& editor)
{
    // Only switches the mode on; no shape changes its layer here and no undo step is recorded.
    editor.canvas().FIsLayerMoveMode = true;
    editor.repaintDrawingArea();
}

void registerLayerCommands()
{
    // Each command takes just the editor, so plain function pointers are enough. A new layer
    // command needs a row here to be found by its name.
    const std::pair<const char*, void (*)(TEditor&)> commands[] = {
        {"actLayer_AddNewLayer", actLayer_AddNewLayerExecute},
        {"actLayer_DeleteLayer", actLayer_DeleteLayerExecute},
        {"actLayer_ChangeName", actLayer_ChangeNameExecute},
        {"actLayer_MoveUp", actLayer_MoveUpExecute},
        {"actLayer_MoveDown", actLayer_MoveDownExecute},
        {"actLayer_ToggleIndependentLayer", actLayer_ToggleIndependentLayerExecute},
        {"actLayer_HideOtherLayers", actLayer_HideOtherLayersExecute},
        {"actLayer_ShowAllLayers", actLayer_ShowAllLayersExecute},
        {"actLayer_IgnoreLayer", actLayer_IgnoreLayerExecute},
        {"actLayer_HighlightShapesOnCurrentLayer", actLayer_HighlightShapesOnCurrentLayerExecute},
        {"actLayer_MergeIntoBelow", actLayer_MergeIntoBelowExecute},
        {"actLayer_FlattenAllLayers", actLayer_FlattenAllLayersExecute},
        {"actLayer_ActivateLayerOfSelectedShape", actLayer_ActivateLayerOfSelectedShapeExecute},
        {"actLayer_MoveSelectedShapesToTheLayerBelow", actLayer_MoveSelectedShapesToTheLayerBelowExecute},
        {"actLayer_DuplicateSelectedShapesOnBelowLayer", actLayer_DuplicateSelectedShapesOnBelowLayerExecute},
        {"actLayer_MoveToAnotherLayer", actLayer_MoveToAnotherLayerExecute},
    };
    for (const auto& c : commands)
        registerCommand(QString::fromLatin1(c.first), c.second);
    // The menu's caption only.
    registerCommand(QStringLiteral("actLayer"), [](TEditor&) {});
}
