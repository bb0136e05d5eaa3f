#pragma once
// Reordering the layers of a document: only the order of their ids changes;
// names, visibility, independence and the shapes' layers stay.
class TShapeList;

// Moves the layer id at `fromIndex` of the document's layer order to
// `toIndex` (the others keep their order). False, with nothing changed, when
// either index lies outside the order.
bool moveLayer(TShapeList& doc, int fromIndex, int toIndex);
