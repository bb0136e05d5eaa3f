// Group ids, the cached group boxes and selecting or freeing whole groups.
#include "canvas/groups.h"

#include "canvas/draw_helpers.h"
#include "canvas/selection.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

std::vector<int> groupIdsOf(const std::vector<THW_Path*>& shapes, bool selectedOnly)
{
    std::vector<int> ids;
    QSet<int> seen;
    for (const THW_Path* p : shapes) {
        if (!p || p->GroupID() <= 0 || (selectedOnly && !p->Selected()))
            continue;
        if (!seen.contains(p->GroupID())) {
            seen.insert(p->GroupID());
            ids.push_back(p->GroupID());
        }
    }
    return ids;
}

void repaintAndPush(THWState& state)
{
    if (state.FOnRepaint)
        state.FOnRepaint();
    if (state.FOnPushUndoSnapshot)
        state.FOnPushUndoSnapshot();
}

}  // namespace

std::vector<int> getSelectedGroupIds(const std::vector<THW_Path*>& shapes)
{
    return groupIdsOf(shapes, true);
}

std::vector<int> getAllGroupIds(const std::vector<THW_Path*>& shapes)
{
    return groupIdsOf(shapes, false);
}

std::vector<THW_Path*> getPathsOfGroup(const std::vector<THW_Path*>& shapes, int groupId)
{
    std::vector<THW_Path*> out;
    for (THW_Path* p : shapes)
        if (p && p->GroupID() == groupId)
            out.push_back(p);
    return out;
}

TRectF getGroupBoundary(THWState& state, int groupId)
{
    const auto it = state.FGroupBoundary.constFind(groupId);
    if (it != state.FGroupBoundary.constEnd())
        return it.value();
    const TRectF r = THWState::calcBoundaryOfPaths(getPathsOfGroup(state.PathList().shapes(), groupId));
    state.FGroupBoundary.insert(groupId, r);
    return r;
}

void invalidateSelectedGroupBoundaries(THWState& state)
{
    if (state.FGroupBoundary.isEmpty())
        return;
    for (const int id : getSelectedGroupIds(state.PathList().shapes()))
        state.FGroupBoundary.remove(id);
}

void invalidateGroupBoundariesOf(THWState& state, const std::vector<THW_Path*>& shapes)
{
    for (const THW_Path* p : shapes)
        if (p && p->GroupID() > 0)
            state.FGroupBoundary.remove(p->GroupID());
}

bool selectGroupMembers(THWState& state, int groupId, bool select)
{
    bool changed = false;
    for (THW_Path* p : state.PathList().shapes()) {
        if (p->GroupID() == groupId && p->Selected() != select) {
            p->setSelected(select);
            changed = true;
        }
    }
    return changed;
}

bool selectGroupMembersOrUngroup(THWState& state, bool ungroup)
{
    const std::vector<int> ids = getSelectedGroupIds(state.PathList().shapes());
    if (ids.empty())
        return false;
    bool changed = false;
    if (ungroup) {
        const QSet<int> doomed(ids.begin(), ids.end());
        for (THW_Path* p : state.PathList().shapes()) {
            if (!doomed.contains(p->GroupID()))
                continue;
            p->setGroupID(0);
            p->setSelected(true);
            changed = true;
        }
        for (const int id : ids)
            state.FGroupBoundary.remove(id);
    } else {
        // Every member of every group met goes in one walk of the document,
        // not one walk per group: a range over a split import meets tens of
        // thousands of groups.
        const QSet<int> met(ids.begin(), ids.end());
        for (THW_Path* p : state.PathList().shapes()) {
            if (p->Selected() || p->GroupID() <= 0 || !met.contains(p->GroupID()))
                continue;
            p->setSelected(true);
            changed = true;
        }
    }
    if (!changed)
        return false;
    if (ungroup) {
        repaintAndPush(state);
    } else if (state.FOnRepaint) {
        // Taking the rest of a group is part of a click or a range selection:
        // a change of the selection alone, which records no step (a step
        // here would throw the redo away and make the next undo look idle).
        state.FOnRepaint();
    }
    return true;
}

int createGroup(THWState& state)
{
    const std::vector<THW_Path*>& shapes = state.PathList().shapes();
    if (countSelectedPaths(shapes, false, false) < 2)
        return 0;
    const int id = state.getNewID();
    for (THW_Path* p : shapes) {
        if (!p->Selected())
            continue;
        // The groups they leave lose members: their boxes are stale.
        if (p->GroupID() > 0)
            state.FGroupBoundary.remove(p->GroupID());
        p->setGroupID(id);
    }
    repaintAndPush(state);
    return id;
}

void cacheGroupBoundaries(THWState& state, const std::vector<int>& groupIds)
{
    // The groups whose box is not cached yet, each with its place in `members`.
    QHash<int, size_t> missing;
    for (const int id : groupIds)
        if (!state.FGroupBoundary.contains(id) && !missing.contains(id))
            missing.insert(id, static_cast<size_t>(missing.size()));
    if (missing.isEmpty())
        return;
    // One walk of the document gathers the members of all of them, in
    // drawing order, so that a box is taken as getGroupBoundary takes it.
    std::vector<std::vector<THW_Path*>> members(static_cast<size_t>(missing.size()));
    std::vector<int> ids(static_cast<size_t>(missing.size()));
    for (auto it = missing.constBegin(); it != missing.constEnd(); ++it)
        ids[it.value()] = it.key();
    for (THW_Path* p : state.PathList().shapes()) {
        if (!p || p->GroupID() <= 0)
            continue;
        const auto it = missing.constFind(p->GroupID());
        if (it != missing.constEnd())
            members[it.value()].push_back(p);
    }
    state.FGroupBoundary.reserve(state.FGroupBoundary.size() + missing.size());
    for (size_t i = 0; i < ids.size(); ++i)
        state.FGroupBoundary.insert(ids[i], THWState::calcBoundaryOfPaths(members[i]));
}

std::vector<TRectF> groupBoundaryFrames(THWState& state, const TViewTransform& view)
{
    std::vector<TRectF> frames;
    const std::vector<int> ids = getSelectedGroupIds(state.PathList().shapes());
    cacheGroupBoundaries(state, ids);
    frames.reserve(ids.size());
    for (const int id : ids) {
        const TRectF r = getGroupBoundary(state, id);
        const TPointF a = view.realToScreenPt(r.TopLeft());
        const TPointF b = view.realToScreenPt(r.BottomRight());
        TRectF f(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        f.Inflate(2.0f, 2.0f);
        frames.push_back(f);
    }
    return frames;
}

void drawGroupBoundaries(TCanvas& canvas, THWState& state, const TViewTransform& view)
{
    const std::vector<TRectF> frames = groupBoundaryFrames(state, view);
    if (frames.empty())
        return;
    canvas.setStroke(0xFFFFFFFFu, 1.0f, TStrokeDash::Dot);
    for (const TRectF& f : frames)
        canvas.drawRect(f, 1.0f);
}
