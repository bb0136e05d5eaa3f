#pragma once
// The leather-picture simulation on the document: giving closed free outlines
// a leather of the catalog, merging closed chains of lines, curves, arcs and
// circles into such outlines, turning the picture by quarter turns, and the
// simulate command that prepares outlines for a leather. All of it works over
// the editor, so it runs without a window.
#include "model/hw_types.h"

#include <functional>
#include <vector>

class TEditor;
class THW_Path;

// The outcome of one merge.
struct TLeatherMerge {
    // The outline added to the document, selected (null in mandala mode and
    // when nothing could be joined).
    THW_Path* shape = nullptr;
    // Shapes added to the document: the outline, or its mandala copies.
    int added = 0;
};

// Joins the chain into one closed free outline on the active layer. Unless
// `keepOriginals`, the chain leaves the document (a mandala member takes its
// whole set along). A non-empty `leather` is given to the outline before it
// is placed, so that in mandala mode its copies carry it too. Pushes no
// snapshot.
TLeatherMerge mergeShapesForLeatherSim(TEditor& editor, std::vector<THW_Path*> shapes, bool keepOriginals,
                                       const TGUID& leather = TGUID());

// What a click on a leather of the list did.
struct TLeatherAssign {
    int changed = 0;        // outlines that took the leather
    int merged = 0;         // outlines made from chains (mandala copies counted)
    bool notClosed = false; // the "ShapesNotClosed" message was shown
};

// Gives the selected closed free outlines the leather (the empty GUID takes
// it away); when none changed, merges the selected closed chains into new
// outlines showing it. One undo snapshot when anything changed; the message
// "ShapesNotClosed" when only open chains were selected.
TLeatherAssign assignLeatherToSelection(TEditor& editor, const TGUID& leather);

// Turns the leather picture of every selected shape that shows a leather by
// 90 degrees clockwise; one snapshot when any turned. Returns how many did.
int rotateSelectedLeatherPictures(TEditor& editor);

// Merges the closed chains among the selected shapes into free outlines
// showing `leather` (none for the empty GUID), left selected; the chains are
// unselected. One snapshot when outlines were added. Returns the number of
// shapes added.
int simulateSelectionWithLeather(TEditor& editor, const TGUID& leather = TGUID());
