#pragma once
// Taking shapes out of the document: the selection of the active layer, whole
// mandala sets, everything at once, and shapes that lie exactly on an equal,
// earlier shape of the same layer (duplicates). Every path removes the
// meeting points of the shapes that go (also from the stitch tool's working
// list) and lets the window forget its pointers before anything is freed.
#include "model/hw_types.h"

#include <functional>
#include <memory>
#include <vector>

class THW_Path;
class THWState;
class TIntersection;
class TIntersections;
class TShapeList;

// What a deletion needs of the window; every entry may be empty.
struct TDeleteEnv {
    // Clears every window field that points at a shape; runs before shapes
    // are freed. Empty: the undo history's shapes-freed hook of the state.
    std::function<void()> forgetShapePointers;
    // The text shape being edited on the canvas (null or empty: none).
    std::function<THW_Path*()> editingText;
    // Leaves canvas text editing. When the edited text is taken out of the
    // document it is handed over here instead of being freed (null otherwise).
    std::function<void(std::unique_ptr<THW_Path> removedText)> leaveTextEditing;
    std::function<void()> refreshSelectionInfo;
};

// Takes the shapes the predicate names out of the document, with their meeting
// points (document list and stitch tool's list), and frees them; the edited
// text goes to the leave routine. Returns how many went. No snapshot, no repaint.
int removeShapesWhere(THWState& state, const std::function<bool(const THW_Path*)>& doomed, const TDeleteEnv& env);

// Deletes the selected shapes of the active layer, and the members on the
// active layer of every mandala set with a selected member (on any layer).
// One undo snapshot when something went; always a repaint and a refresh of the
// selection info. Returns how many shapes went.
int deleteSelectedShapes(THWState& state, const TDeleteEnv& env = {});

// Removes and frees every shape of the document with this mandala id (ids
// above 0 only). No snapshot, no repaint. Returns how many went.
int deleteMandalaSet(THWState& state, int mandalaId, const TDeleteEnv& env = {});

// The outcome of the duplicate search.
struct TDuplicateSearch {
    // Duplicates that belong to no mandala set, in drawing order.
    std::vector<THW_Path*> Shapes;
    // Mandala sets to delete whole, in the order they were first met.
    std::vector<int> MandalaSets;
    // What the user is told: one per shape above plus one per set.
    int count() const { return static_cast<int>(Shapes.size() + MandalaSets.size()); }
};

// A shape is a duplicate when an earlier shape of the same layer is identical
// to it (THW_Path::isIdentical) and is not a member of its own mandala set.
// A mandala set with a duplicate member goes whole, but only when every member
// has an earlier equal shape: a set holding the first of equal shapes (or a
// shape equal to no earlier one) stays, so the first of equal shapes always
// stays and deleting duplicates never loses a drawn outline; a second search
// then finds nothing. Near-linear: shapes are bucketed by a key that is equal
// exactly when isIdentical holds.
TDuplicateSearch findDuplicateShapes(const TShapeList& doc);

// Counts the duplicates and, unless countOnly, deletes them (the listed shapes
// and the doomed mandala sets whole); when something was deleted, a repaint
// and one undo snapshot. Returns the count.
int countOrDeleteDuplicates(THWState& state, bool countOnly, const TDeleteEnv& env = {});

// Empties `out` and fills it with the meeting points of the list whose point
// equals `point` to the hundredth, in list order.
void getIntersectionsAt(const TIntersections& intersections, const TPointF& point, std::vector<TIntersection*>& out);

// Removes every shape, every layer but one new default layer (made active)
// and every meeting point; the memo, the print pages and the document's time
// stamps stay. Pushes an undo snapshot and repaints.
void clearAllShapes(THWState& state, const TDeleteEnv& env = {});
