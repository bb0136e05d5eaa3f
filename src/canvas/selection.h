#pragma once
// The selection: not a list of its own but the shapes of the document whose
// selected flag is set. These plain routines read it (the selected shapes with
// one shape per mandala set, counts, the bounding rectangle) and change it
// (select all, the range rectangle, the chain of joined shapes, deselecting).
// The window wraps them with its hit test, status labels and repaint; tests
// call them on a document directly.
#include "model/hw_types.h"
#include "model/shape_kind.h"

#include <QString>
#include <vector>

class THW_Path;
class TLinePalette;
class TShapeList;

struct TSelectionEnv {
    const TShapeList* PathList = nullptr;
    // Palette entries: a shape on a hidden entry is left out. None: all shown.
    const TLinePalette* Pallets = nullptr;
    int FActiveLayer = 0;
};

// The selected shapes in document order, one per mandala set (its first
// selected member that is not left out). `selectionCount` receives the number
// of selected shapes, every mandala item and every left-out dot or hole counted.
std::vector<THW_Path*> getSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles,
                                        int& selectionCount);
// The same into `out` (emptied first), in the memory it holds.
void getSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles, int& selectionCount,
                      std::vector<THW_Path*>& out);
// Every selected shape counted (each mandala item), DOT and S_HOLE shapes left
// out on request.
int countSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles);
// `count` := the number of selected shapes of the type; true when there is any.
bool countSelectedShapesOfType(const std::vector<THW_Path*>& shapes, THW_ShapeKind type, int& count);
// The number of selected shapes; when it is not 0, `bounds` := the box around
// their bounding boxes (left as it was otherwise).
int calcSelectionBounds(const std::vector<THW_Path*>& shapes, TRectF& bounds);

// Whether the shape's palette entry lets it be shown (no entry: shown).
bool palletVisibleFor(const TSelectionEnv& env, const THW_Path* path);

// Select all: every shape of the active layer that is on a visible layer and
// whose palette entry is missing or visible is selected. Returns those shapes
// in document order (their facts go to the status line).
std::vector<THW_Path*> selectAllShapes(const TSelectionEnv& env);

// Range selection over the model rectangle of the corners p and q (mm). Only
// shapes whose bounding box lies wholly inside count. A counting shape is
// selected when it lies on the active, visible layer and its palette entry is
// missing or visible or it carries a leather picture; with `shift` stitching
// holes are left out of that rule; with `alt` a shape still unselected is
// selected on any visible layer whatever its entry (holes included). Returns
// the counting shapes that are selected afterwards (also those that already were).
std::vector<THW_Path*> selectShapesInRange(const TSelectionEnv& env, const TPointF& p, const TPointF& q, bool shift,
                                           bool alt);

// The first LINE, BEZIER or ARC of the hit list: where a chain starts; null when none.
THW_Path* chainStartShape(const std::vector<THW_Path*>& hits);
// Selects the shapes joined end to end (ends within 0.1 mm) with `start`,
// following from both of its ends; at every point the first joined LINE,
// BEZIER or ARC that lies on the start's layer (any layer with `anyLayer`),
// whose palette entry is visible and that is not yet in the chain is taken.
// The start itself is not selected here. True when a shape was selected.
bool selectChainFrom(const TSelectionEnv& env, THW_Path* start, bool anyLayer);

// Clears the manual-click mark of every shape and unselects the selected ones
// (their temporary stitching marks cleared). True when `editingText` is a
// shape of the list (its text editing must end).
bool deselectShapes(const std::vector<THW_Path*>& shapes, const THW_Path* editingText);
