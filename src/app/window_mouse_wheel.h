#pragma once
// The wheel over the drawing area: zoom about the cursor, pan with Shift,
// rotate (Ctrl) or scale (Ctrl+Shift) the selection with the undo step left
// to the next key release, step the arc tool's radius or ratio or the
// selection's thickness with Alt, and stretch the leather picture of one
// shape with Shift or Ctrl.
#include <Qt>

class TfrmHidewright;

void installMouseWheel(TfrmHidewright& w);
// The wheel handler with the turn already read (y, or x when y is 0).
void pboxMouseWheel(TfrmHidewright& w, Qt::KeyboardModifiers modifiers, int wheelDelta);
