// Group ids, the cached group boxes and selecting or freeing whole groups.
#include "canvas/groups.h"

#include "canvas/draw_helpers.h"
#include "canvas/kept_memory.h"
#include "canvas/selection.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The group ids of groupIdsOf into `ids` (emptied first).
void groupIdsInto(const std::vector<THW_Path*>& shapes, bool selectedOnly, std::vector<int>& ids)
{
    ids.clear();
    QSet<int> seen;
    // The members of a group mostly follow one another: the id met last is
    // known to be listed.
    int last = 0;
    for (const THW_Path* p : shapes) {
        if (!p || p->GroupID() <= 0 || (selectedOnly && !p->Selected()))
            continue;
        const int id = p->GroupID();
        if (id == last)
            continue;
        last = id;
        const qsizetype before = seen.size();
        seen.insert(id);
        if (seen.size() != before)
            ids.push_back(id);
    }
}

std::vector<int> groupIdsOf(const std::vector<THW_Path*>& shapes, bool selectedOnly)
{
    std::vector<int> ids;
    groupIdsInto(shapes, selectedOnly, ids);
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
    // The groups whose box is not cached yet, each with its place in
    // `boxes`, sorted by id. A frame of a large drawing asks for tens of
    // thousands: the lists are kept from one paint to the next.
    TKeptList<struct TMissingGroupsUse, std::pair<int, uint32_t>> keptMissing;
    std::vector<std::pair<int, uint32_t>>& missing = keptMissing.list;
    for (const int id : groupIds)
        if (!state.FGroupBoundary.contains(id))
            missing.emplace_back(id, uint32_t(0));
    if (missing.empty())
        return;
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  missing.end());
    for (size_t i = 0; i < missing.size(); ++i)
        missing[i].second = uint32_t(i);
    // One walk of the document takes the boxes of all of them, each from
    // its members in drawing order, as calcBoundaryOfPaths takes a box.
    TKeptList<struct TMissingBoxesUse, TPathsBoundary> keptBoxes;
    std::vector<TPathsBoundary>& boxes = keptBoxes.list;
    boxes.resize(missing.size());
    int lastId = 0;
    TPathsBoundary* lastBox = nullptr;
    for (THW_Path* p : state.PathList().shapes()) {
        if (!p || p->GroupID() <= 0)
            continue;
        // The members of a group mostly follow one another.
        if (p->GroupID() != lastId) {
            lastId = p->GroupID();
            const auto it = std::lower_bound(missing.begin(), missing.end(), std::make_pair(lastId, uint32_t(0)));
            lastBox = it != missing.end() && it->first == lastId ? &boxes[it->second] : nullptr;
        }
        if (lastBox)
            lastBox->add(*p);
    }
    state.FGroupBoundary.reserve(state.FGroupBoundary.size() + qsizetype(missing.size()));
    for (const auto& [id, slot] : missing)
        state.FGroupBoundary.insert(id, boxes[slot].box());
}

namespace {

// The frames of groupBoundaryFrames into `frames` (emptied first).
void groupBoundaryFramesInto(THWState& state, const TViewTransform& view, std::vector<TRectF>& frames)
{
    frames.clear();
    TKeptList<struct TFramedGroupsUse, int> keptIds;
    std::vector<int>& ids = keptIds.list;
    groupIdsInto(state.PathList().shapes(), true, ids);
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
}

}  // namespace

std::vector<TRectF> groupBoundaryFrames(THWState& state, const TViewTransform& view)
{
    std::vector<TRectF> frames;
    groupBoundaryFramesInto(state, view, frames);
    return frames;
}

void drawGroupBoundaries(TCanvas& canvas, THWState& state, const TViewTransform& view)
{
    TKeptList<struct TGroupFramesUse, TRectF> keptFrames;
    std::vector<TRectF>& frames = keptFrames.list;
    groupBoundaryFramesInto(state, view, frames);
    if (frames.empty())
        return;
    canvas.setStroke(0xFFFFFFFFu, 1.0f, TStrokeDash::Dot);
    // Handed to the painter a few at a time: each is stroked alone, its dots
    // starting at its own corner, as when drawn one by one.
    canvas.drawRects(frames.data(), int(frames.size()), 1.0f);
}
