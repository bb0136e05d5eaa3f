/*
 * Puts a finished shape into the document's list and, on request, has its meeting points computed.
 */
#include "model/place_shape.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

THW_Path* placeNewShape(THWState& state, std::unique_ptr<THW_Path> shape, bool selectNew, bool withIntersections)
{
    if (selectNew)
        shape->SetSelected(true);
    // Taken before the move empties the pointer.
    THW_Path* p = shape.get();
    state.PathList().add(std::move(shape), state.FActiveLayer);
    if (withIntersections)
        state.addPathIntersections(state.PathList().shapes(), state.Intersections(), p);
    return p;
}
