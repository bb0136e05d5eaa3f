#pragma once
// Groups: shapes bound together by a shared group id (0 = in no group). There
// is no group object; the state keeps only a cache of each group's bounding
// box (THWState::FGroupBoundary). These routines read and change group ids
// and the selection of whole groups, work on the state without a window, and
// tell the window through the state's hooks (repaint, undo snapshot).
#include "model/hw_types.h"

#include <vector>

class TCanvas;
class THW_Path;
class THWState;
class TViewTransform;

// The distinct group ids above 0 of the selected shapes (all shapes for
// getAllGroupIds), in drawing order of first appearance.
std::vector<int> getSelectedGroupIds(const std::vector<THW_Path*>& shapes);
std::vector<int> getAllGroupIds(const std::vector<THW_Path*>& shapes);
// The shapes with this group id, in drawing order.
std::vector<THW_Path*> getPathsOfGroup(const std::vector<THW_Path*>& shapes, int groupId);

// The group's bounding box: the cached one, or the box of its shapes, which is
// then cached.
TRectF getGroupBoundary(THWState& state, int groupId);
// Drops the cached boxes of every group that has a selected member.
void invalidateSelectedGroupBoundaries(THWState& state);
// Drops the cached box of the group of each listed shape that has one.
void invalidateGroupBoundariesOf(THWState& state, const std::vector<THW_Path*>& shapes);

// Sets the selection flag of every member of the group to `select`; true when
// any flag changed.
bool selectGroupMembers(THWState& state, int groupId, bool select);
// With `ungroup`: every shape of a group with a selected member leaves its
// group and is selected. Without: every member of such a group is selected.
// When any shape changed: a repaint and one undo snapshot. Returns whether
// any shape changed.
bool selectGroupMembersOrUngroup(THWState& state, bool ungroup);

// Group: with at least two shapes selected, every selected shape (on any
// layer) gets one fresh group id, whatever group it was in; groups do not
// nest. A repaint and one undo snapshot. Returns the new id, 0 when nothing
// was grouped.
int createGroup(THWState& state);

// Caches the box of every listed group that has none yet, all of them in one
// walk of the document.
void cacheGroupBoundaries(THWState& state, const std::vector<int>& groupIds);
// The frames drawn around the groups with a selected member: each group's
// box in pixels, widened by 2 pixels on every side, in the order of
// getSelectedGroupIds.
std::vector<TRectF> groupBoundaryFrames(THWState& state, const TViewTransform& view);
// Draws those frames: white, dotted, one pixel, at full opacity.
void drawGroupBoundaries(TCanvas& canvas, THWState& state, const TViewTransform& view);
