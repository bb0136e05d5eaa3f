#pragma once
// Stepping the opacity and the line thickness of the selected shapes (the +
// and - keys, Alt with the wheel). Dots and stitching holes are left out.
#include "canvas/flip_shapes.h"

class THWState;

// Opacity of the selected free outlines ("OTHER"; other kinds keep theirs)
// one tenth up, to at most 1, or down, to at least 0.2. Each changed shape's
// mandala copies follow. Repaints and pushes one undo snapshot when a shape
// changed; returns how many did.
int changeOpacityOfSelection(THWState& state, bool raise, const TUpdateMandalaCopies& updateMandalaCopies = {});

// Thickness of the selected shapes half a millimetre up (wheel delta above 0)
// while below 20, or down while above 1, so a thickness can end between 20
// and 20.5 or between 0.5 and 1. Each changed shape's mandala copies follow.
// Pushes one undo snapshot and repaints whether or not a shape changed.
// Returns how many shapes changed.
int changeThicknessOfSelection(THWState& state, float wheelDelta,
                               const TUpdateMandalaCopies& updateMandalaCopies = {});
