#pragma once
// Aligning the selection to the edges or middles of its common box, and
// moving the selection to the front or the back of the drawing order. A
// group is aligned as one block by its own box, so its members keep their
// arrangement. Works on the state without a window; the window is told
// through the state's hooks (repaint, undo snapshot, busy cursor).
#include "canvas/flip_shapes.h"
#include "model/move_shape.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>

class THW_Path;
class THWState;

enum class TAlignKind { Left, Right, Top, Bottom, MiddleH, MiddleV };

// The kind of the align action of that name ("actAlignLeft" ... "actAlignMiddleV").
bool alignKindOfAction(const QString& actionName, TAlignKind& kind);

// The offset that aligns the reference box `r` to the selection's box `b`.
TPointF alignOffset(TAlignKind kind, const TRectF& b, const TRectF& r);

struct TAlignEnv {
    // How shapes are moved (mandala mode, the mandala centre a moved item takes).
    TMoveShapeOptions MoveOptions;
    // Brings a moved mandala item's copies along, once every shape has moved.
    TUpdateMandalaCopies updateMandalaCopies;
    // The window forgets the first-selected shape.
    std::function<void()> forgetFirstSelection;
};

// Aligns the selected shapes (one per mandala set) when there are at least
// two: each shape by the box of its group (taken before anything moves) or
// by its own box. Meeting points are redone, group boxes dropped; a repaint
// and one undo snapshot. Returns false (nothing done) with fewer than two.
bool alignSelection(THWState& state, TAlignKind kind, const TAlignEnv& env = {});

// The selected shapes other than stitching holes (one per mandala set, whose
// whole set moves with it) are taken out and appended at the end of the
// drawing, in order (front), or inserted at its start one after another, so
// that they end up in reverse order (back). Layers are kept. When anything
// was selected: one undo snapshot and a repaint. Returns how many shapes moved.
int bringSelectionToFront(THWState& state);
int sendSelectionToBack(THWState& state);
