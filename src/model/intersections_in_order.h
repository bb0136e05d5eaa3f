#pragma once
// Meeting points of a whole document as if its shapes were added one by one.
class TIntersections;
class TShapeList;

// Adds the meeting points of every shape of the document with the shapes
// before it, exactly as adding them one by one in list order with
// addPathIntersectionsOf would (same points, same order: hidden layers and the
// far side of an independent layer are no partners), without looking at pairs
// whose boxes lie apart.
void addIntersectionsInDocumentOrder(const TShapeList& doc, TIntersections& intersections);
