#pragma once
// The two buttons of the mandala panel that rebuild or drop the meeting
// points of every mandala shape (mandala ID above 0) in one go, for users who
// draw with the intersection search switched off. Neither is an undo step:
// meeting points are derived from the shapes, not part of them.
class THWState;

// Each mandala shape, in document order, loses its meeting points and gets
// them anew against every shape. Returns the number of mandala shapes.
int recalcMandalaIntersections(THWState& state);
// Each mandala shape loses its meeting points. Returns the number of mandala
// shapes.
int clearMandalaIntersections(THWState& state);
