// Opacity and thickness steps of the selection.
#include "editing/line_style_steps.h"

#include "canvas/selection.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <algorithm>

namespace {

// A stepped value may land a rounding error beside a limit; within this it
// counts as at the limit.
constexpr double kLimitSlack = 1e-6;

// The two true flags leave out dots and holes. The count is required by the signature and not
// used.
std::vector<THW_Path*> selectedWithoutDotsAndHoles(THWState& state)
{
    int count = 0;
    return getSelectedPaths(state.PathList().shapes(), true, true, count);
}

}  // namespace

int changeOpacityOfSelection(THWState& state, bool raise, const TUpdateMandalaCopies& updateMandalaCopies)
{
    int changed = 0;
    for (THW_Path* p : selectedWithoutDotsAndHoles(state)) {
        if (p->kind() != THW_ShapeKind::Other)
            continue;
        // The result is clamped: 0.95 goes up to 1.0 and 0.25 down to 0.2. A value such as
        // 0.9999999 counts as full already, so it causes no change and no undo step. An opacity
        // below 0.2 is not lifted by a step down.
        const double op = p->Opacity();
        if (raise && op < 1.0 - kLimitSlack)
            p->setOpacity(static_cast<float>(std::min(op + 0.1, 1.0)));
        else if (!raise && op > 0.2 + kLimitSlack)
            p->setOpacity(std::max(static_cast<float>(op - 0.1), 0.2f));
        else
            continue;
        ++changed;
        if (p->MandalaID() > 0 && updateMandalaCopies)
            updateMandalaCopies(p, false);
    }
    if (changed > 0) {
        if (state.FOnPushUndoSnapshot)
            state.FOnPushUndoSnapshot();
        if (state.FOnRepaint)
            state.FOnRepaint();
    }
    return changed;
}

int changeThicknessOfSelection(THWState& state, float wheelDelta, const TUpdateMandalaCopies& updateMandalaCopies)
{
    // A delta of exactly 0 counts as a step down.
    const double step = wheelDelta > 0.0f ? 0.5 : -0.5;
    int changed = 0;
    for (THW_Path* p : selectedWithoutDotsAndHoles(state)) {
        const double th = p->Thickness();
        // The limit is tested before the step and the result is not clamped: 19.8 becomes 20.3 and
        // then stops, and 1.2 becomes 0.7.
        if ((step > 0.0 && th < 20.0) || (step < 0.0 && th > 1.0)) {
            p->setThickness(static_cast<float>(th + step));
            ++changed;
            if (p->MandalaID() > 0 && updateMandalaCopies)
                updateMandalaCopies(p, false);
        }
    }
    // Either hook may be unset, so each is tested before its call.
    if (state.FOnPushUndoSnapshot)
        state.FOnPushUndoSnapshot();
    if (state.FOnRepaint)
        state.FOnRepaint();
    return changed;
}
