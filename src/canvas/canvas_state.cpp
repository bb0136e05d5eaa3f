/*
 * Deletes a held shape here, where THW_Path is fully defined.
 */
#include "canvas/canvas_state.h"

#include "model/hw_path.h"

void TShapeDeleter::operator()(THW_Path* p) const
{
    delete p;
}
