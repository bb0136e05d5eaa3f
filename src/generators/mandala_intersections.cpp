#include "generators/mandala_intersections.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <vector>

namespace {

// The mandala shapes of the document, taken before any meeting point changes.
std::vector<THW_Path*> mandalaShapes(THWState& state)
{
    std::vector<THW_Path*> out;
    for (THW_Path* p : state.PathList().shapes())
        if (p && p->MandalaID() > 0)
            out.push_back(p);
    return out;
}

}  // namespace

int recalcMandalaIntersections(THWState& state)
{
    // The same points as taking the shapes one by one (remove, then add
    // against every shape), in one sweep over the boxes.
    const std::vector<THW_Path*> shapes = mandalaShapes(state);
    if (state.FIsGeometryBeingDragged && state.FIsGeometryBeingDragged()) {
        clearMandalaIntersections(state);
        return int(shapes.size());
    }
    renewIntersectionsOf(state.PathList(), state.Intersections(), shapes);
    return int(shapes.size());
}

int clearMandalaIntersections(THWState& state)
{
    const std::vector<THW_Path*> shapes = mandalaShapes(state);
    for (THW_Path* p : shapes)
        THWState::removeIntersectionsOf(state.Intersections(), p);
    return int(shapes.size());
}
