#pragma once
// Layers: every shape lies on one; the document keeps their order, names,
// visibility and independence, the state keeps the active one (new and pasted
// shapes go there). These routines and commands work on an editor: they change
// the document and the active layer, and the layer list is rebuilt from them
// (TEditor::refreshLayerList), so they run in tests without a window.
#include <QString>

class TEditor;
class THWState;
class THW_Path;
class TShapeList;

// The number of shapes whose layer is this id.
int countPathsOnLayer(const TShapeList& doc, int layer);
// The active layer's index in the list order, -1 when it is no layer.
int activeLayerIndex(const THWState& state);
// Makes a layer active when the active one is gone: the first visible layer,
// else the first layer (one is made when the document has none). Returns
// the active layer.
int settleActiveLayer(THWState& state);

// Makes the layer active and clears the selection, as picking its row does.
void activateLayer(TEditor& editor, int layer);

// Sets the layer of the selected shapes (one per mandala set: the copies of
// the set follow), redoes their meeting points and pushes one undo step.
void moveSelectionToLayer(TEditor& editor, int layer);
// Copies the selected shapes (one per mandala set, whose copies are made
// anew) with fresh ids and group ids onto the layer, which becomes
// independent; all meeting points are redone; one undo step.
void duplicateSelectionToIndependentLayer(TEditor& editor, int layer);
// The first shape under the pixel point that is not on the active layer
// (strict hit test first, then the wider one); null when none.
THW_Path* findShapeOfOtherLayerAt(TEditor& editor, float x, float y);

// The text of a layer's row: its name, between "** " and " **" when it is
// independent.
QString layerRowText(const TShapeList& doc, int layer);

// ---- the commands -----------------------------------------------------------------------
void actLayer_AddNewLayerExecute(TEditor& editor);
void actLayer_DeleteLayerExecute(TEditor& editor);
void actLayer_ChangeNameExecute(TEditor& editor);
void actLayer_MoveUpExecute(TEditor& editor);
void actLayer_MoveDownExecute(TEditor& editor);
void actLayer_ToggleIndependentLayerExecute(TEditor& editor);
void actLayer_HideOtherLayersExecute(TEditor& editor);
void actLayer_ShowAllLayersExecute(TEditor& editor);
void actLayer_IgnoreLayerExecute(TEditor& editor);
void actLayer_HighlightShapesOnCurrentLayerExecute(TEditor& editor);
void actLayer_MergeIntoBelowExecute(TEditor& editor);
void actLayer_FlattenAllLayersExecute(TEditor& editor);
void actLayer_ActivateLayerOfSelectedShapeExecute(TEditor& editor);
void actLayer_MoveSelectedShapesToTheLayerBelowExecute(TEditor& editor);
void actLayer_DuplicateSelectedShapesOnBelowLayerExecute(TEditor& editor);
void actLayer_MoveToAnotherLayerExecute(TEditor& editor);

void registerLayerCommands();
