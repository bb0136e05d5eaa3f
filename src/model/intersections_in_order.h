#pragma once
// Meeting points of a whole document as if its shapes were added one by one.
#include "model/hw_types.h"

#include <cstddef>
#include <vector>

class TIntersections;
class TShapeList;

// Adds the meeting points of every shape of the document with the shapes
// before it, exactly as adding them one by one in list order with
// addPathIntersectionsOf would (same points, same order: hidden layers and the
// far side of an independent layer are no partners), without looking at pairs
// that cannot meet. With `pairsMet`, it is set to the number of pairs of
// shapes handed to the finder.
void addIntersectionsInDocumentOrder(const TShapeList& doc, TIntersections& intersections,
                                     size_t* pairsMet = nullptr);

class THW_Path;

// Adds the meeting points of each shape of `moved`, in that order, with the
// shapes of `paths`, exactly as calling addPathIntersectionsOf once per moved
// shape would (same points, same order), but in one pass: partners whose box
// lies apart from a moved shape's box are never looked at. Shapes of `moved`
// that take part in no meeting points are skipped.
void addPathIntersectionsOfMany(const TShapeList& doc, const std::vector<THW_Path*>& paths,
                                TIntersections& intersections, const std::vector<THW_Path*>& moved);

// Adds the meeting points of shapes just put into the document, in the order
// they came in, exactly as adding each one's points right after it came in
// would (same points, same order): a shape of `added` meets every shape of
// the document except those of `added` after it. One pass over the boxes;
// a shape with a large box (a long line, a circle, a long curve) looks only
// near its outline for the small shapes it may meet, so that the work grows
// with the shapes and their meeting points, not with the area such boxes
// cover. With `pairsMet`, it is set to the number of pairs of shapes handed
// to the finder.
void addIntersectionsOfAdded(const TShapeList& doc, TIntersections& intersections, const std::vector<THW_Path*>& added,
                             size_t* pairsMet = nullptr);

// Gives each shape of `shapes` its meeting points anew, with the same points
// in the same order as removing its points and adding them against every shape
// of the document would, one shape after the other: a pair of two of them
// ends up found once, in the later one's turn. Other pairs stay as they are.
void renewIntersectionsOf(const TShapeList& doc, TIntersections& intersections, const std::vector<THW_Path*>& shapes);

// After each shape of `moved` was moved by `offset` through its own builder
// and nothing else changed: moves the meeting points among them by the
// offset, then adds the meeting points of each moved shape with the shapes
// that did not move, in the order addPathIntersectionsOfMany gives them. Two
// shapes moved alike are not searched again: the whole drawing moved costs
// no search at all. The points among them are the old ones moved: end
// joints as a search finds them, to the bit; a crossing where a search on the
// rebuilt outlines finds it within single precision's rounding, which a
// crossing at a small angle magnifies (about a hundredth at 0.3 degrees). With `pairsMet`, it is set to the number of pairs
// handed to the finder.
void addIntersectionsAfterTranslation(const TShapeList& doc, TIntersections& intersections,
                                      const std::vector<THW_Path*>& moved, const TPointF& offset,
                                      size_t* pairsMet = nullptr);
