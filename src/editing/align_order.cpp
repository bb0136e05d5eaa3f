// Align and drawing order of the selection.
#include "editing/align_order.h"

#include "canvas/selection.h"
#include "canvas/groups.h"
#include "model/move_shape.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

// Sends the busy signal on construction and its end on destruction, so the end is sent on every
// way out of the scope, an exception included. An unset hook is skipped.
struct TBusy {
    THWState& state;
    explicit TBusy(THWState& s) : state(s)
    {
        if (state.FOnBusy)
            state.FOnBusy(true);
    }
    ~TBusy()
    {
        if (state.FOnBusy)
            state.FOnBusy(false);
    }
};

// Takes the selected shapes (with their mandala sets) out and puts them back
// at the front or at the back, one after another.
int reorderSelection(THWState& state, bool toFront)
{
    TShapeList& doc = state.PathList();
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(doc.shapes(), false, true, count);
    int moved = 0;
    const auto place = [&](THW_Path* p) {
        // Ownership passes through this local between removal and reinsertion, so the raw pointers
        // in the selection stay usable. A null result means nothing was taken out, and the shape
        // is not counted.
        std::unique_ptr<THW_Path> owned = doc.remove(p);
        if (!owned)
            return;
        if (toFront)
            doc.append(std::move(owned));
        else
            doc.insert(0, std::move(owned));
        ++moved;
    };
    for (THW_Path* p : sel) {
        if (p->MandalaID() > 0) {
            for (THW_Path* member : getMandalaItems(doc, p->MandalaID()))
                place(member);
        } else {
            place(p);
        }
    }
    // Tests the selection rather than the moved count, so a snapshot is pushed even if the order
    // ends up as it was. It comes after the moves and so follows the new order.
    if (!sel.empty()) {
        if (state.FOnPushUndoSnapshot)
            state.FOnPushUndoSnapshot();
        if (state.FOnRepaint)
            state.FOnRepaint();
    }
    return moved;
}

}  // namespace

bool alignKindOfAction(const QString& name, TAlignKind& kind)
{
    static const QHash<QString, TAlignKind> kinds{
        {QStringLiteral("actAlignLeft"), TAlignKind::Left},       {QStringLiteral("actAlignRight"), TAlignKind::Right},
        {QStringLiteral("actAlignTop"), TAlignKind::Top},         {QStringLiteral("actAlignBottom"), TAlignKind::Bottom},
        {QStringLiteral("actAlignMiddleH"), TAlignKind::MiddleH}, {QStringLiteral("actAlignMiddleV"), TAlignKind::MiddleV},
    };
    const auto it = kinds.constFind(name);
    // An unknown name leaves the caller's kind untouched.
    if (it == kinds.constEnd())
        return false;
    kind = it.value();
    return true;
}

TPointF alignOffset(TAlignKind kind, const TRectF& b, const TRectF& r)
{
    // Only one axis gets an offset. With b.Left 10 and r.Left 25, Left gives -15 in x; with b from
    // 0 to 100 and r from 20 to 40 vertically, MiddleV gives 50 - 30 = 20 in y.
    switch (kind) {
    case TAlignKind::Left:
        return TPointF(double(b.Left) - r.Left, 0.0);
    case TAlignKind::Right:
        return TPointF(double(b.Right) - r.Right, 0.0);
    case TAlignKind::MiddleH:
        return TPointF((double(b.Left) + b.Right) / 2.0 - (double(r.Left) + r.Right) / 2.0, 0.0);
    case TAlignKind::Top:
        return TPointF(0.0, double(b.Top) - r.Top);
    case TAlignKind::Bottom:
        return TPointF(0.0, double(b.Bottom) - r.Bottom);
    case TAlignKind::MiddleV:
        return TPointF(0.0, (double(b.Top) + b.Bottom) / 2.0 - (double(r.Top) + r.Bottom) / 2.0);
    }
    return TPointF();
}

bool alignSelection(THWState& state, TAlignKind kind, const TAlignEnv& env)
{
    TShapeList& doc = state.PathList();
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(doc.shapes(), false, false, count);
    if (sel.size() < 2)
        return false;
    // Taken once before any move, so every shape is measured against the same fixed target.
    const TRectF b = THWState::calcBoundaryOfPaths(sel);
    {
        TBusy busy(state);
        // Each group's box as it stands before anything moves.
        QHash<int, TRectF> groupBox;
        // Reading a group's box inside the move loop would see members already shifted, giving
        // later ones a different offset and pulling the group apart.
        for (const THW_Path* p : sel)
            if (p->GroupID() > 0 && !groupBox.contains(p->GroupID()))
                groupBox.insert(p->GroupID(), getGroupBoundary(state, p->GroupID()));
        invalidateSelectedGroupBoundaries(state);

        std::vector<const THW_Path*> gone(sel.begin(), sel.end());
        // The old meeting points go before the shapes move; they are computed again below, except
        // while geometry is being dragged.
        state.Intersections().removeOf(gone);
        for (THW_Path* p : sel) {
            // The lookup always finds an entry, since the loop above stored one for every positive
            // group id in the selection.
            const TRectF r = p->GroupID() > 0 ? groupBox.value(p->GroupID()) : p->getBoundary(false);
            const TPointF d = alignOffset(kind, b, r);
            moveShapeBy(*p, d, env.MoveOptions);
        }
        // The copies meet the other shapes where these now stand.
        if (env.updateMandalaCopies)
            for (THW_Path* p : sel)
                if (p->MandalaID() > 0)
                    env.updateMandalaCopies(p, true);
        if (!(state.FIsGeometryBeingDragged && state.FIsGeometryBeingDragged()))
            addPathIntersectionsOfMany(doc, doc.shapes(), state.Intersections(), sel);
    }
    if (env.forgetFirstSelection)
        env.forgetFirstSelection();
    if (state.FOnRepaint)
        state.FOnRepaint();
    if (state.FOnPushUndoSnapshot)
        state.FOnPushUndoSnapshot();
    return true;
}

// The count includes every mandala member put back, so it can exceed the number of selected
// shapes.
int bringSelectionToFront(THWState& state)
{
    return reorderSelection(state, true);
}

// Each insert lands before the previous one: from A B C D, moving B then D gives B A C D, then D B
// A C.
int sendSelectionToBack(THWState& state)
{
    return reorderSelection(state, false);
}
