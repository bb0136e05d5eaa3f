#pragma once
// The one routine by which a new shape joins the document: on the active
// layer, selected when asked, with its meeting points unless told otherwise.
// It records no undo step, so that a construction of several shapes (the
// four sides of a rectangle) makes one when it is finished.
#include <memory>

class THW_Path;
class THWState;

// Returns the shape (owned by the document).
THW_Path* placeNewShape(THWState& state, std::unique_ptr<THW_Path> shape, bool selectNew = false,
                        bool withIntersections = true);
